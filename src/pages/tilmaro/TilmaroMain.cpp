/*
 * Supplies the folders of the series selected in Model and starts the page on that series; the
 * grid and file handling come from ContentPage.
 */
#include "pages/tilmaro/TilmaroMain.h"

#include "model/Model.h"

DORVI_REGISTER_PAGE("tilmaro", TilmaroMain);

TilmaroMain::TilmaroMain(QQuickItem *root) : ContentPage(root, QStringLiteral("tilmaro")) {}

ContentPage::Folders TilmaroMain::folders() const
{
    // Any index but 1 is the second series.
    const bool first = Model::getInstance().tilmaroIndex == 1;
    // One flag picks both folders, so local and server always belong to the same series.
    return {first ? Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO1 : Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO2,
            first ? Model::FOLDER_PATH_SERVER_FILM_TILMARO1 : Model::FOLDER_PATH_SERVER_FILM_TILMARO2,
            Model::EXTENSTION_FOR_LOCAL_VIDEO, QStringLiteral(".mp4")};
}

void TilmaroMain::initButton()
{
    standardStart([this] {
        Model &m = Model::getInstance();
        // Kept without the index: changeOtherPages compares this bare name and appends the index
        // itself.
        m.Spider_unit_name = QStringLiteral("tilmaro");
        const QString series = QStringLiteral("tilmaro") + QString::number(m.tilmaroIndex);
        changeUnit(m.Spider_lesson_id, series, series);
    });
}
