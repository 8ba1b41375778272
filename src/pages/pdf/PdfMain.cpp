/*
 * Prepares the worksheet page: the viewer bar starts hidden, ContentPage receives the grade's
 * device and server folders, and the unit is changed once the standard start calls back.
 */
#include "pages/pdf/PdfMain.h"

#include "model/Model.h"
#include "pages/pdf/PdfViewer.h"

DORVI_REGISTER_PAGE("pdf", PdfMain);

PdfMain::PdfMain(QQuickItem *root) : ContentPage(root, QStringLiteral("pdf"))
{
    if (QQuickItem *bar = child(QStringLiteral("bar_mc"))) {
        bar->setVisible(false);
        // The viewer is a child of the bar, so nothing here has to delete it.
        new PdfViewer(bar);
    }
}

ContentPage::Folders PdfMain::folders() const
{
    return {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PDF + grade() + QLatin1Char('/'),
            Model::FOLDER_PATH_SERVER_PDF + grade() + QLatin1Char('/'), QStringLiteral(".pdf"), QStringLiteral(".pdf")};
}

void PdfMain::initButton()
{
    standardStart([this] {
        Model &m = Model::getInstance();
        m.Spider_unit_name = QStringLiteral("pdf");
        changeUnit(m.Spider_lesson_id, QStringLiteral("pdf"), QStringLiteral("pdf"));
    });
}
