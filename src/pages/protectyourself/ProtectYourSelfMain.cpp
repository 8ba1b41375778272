/*
 * Registers the page and gives ContentPage its two folders, its file extensions and a start
 * handler. The handler stores the unit name in Model, then calls changeUnit with the lesson id
 * already held there, so that id must be set beforehand.
 */
#include "pages/protectyourself/ProtectYourSelfMain.h"

#include "model/Model.h"

DORVI_REGISTER_PAGE("protect_your_self", ProtectYourSelfMain);

ProtectYourSelfMain::ProtectYourSelfMain(QQuickItem *root) : ContentPage(root, QStringLiteral("protect_your_self")) {}

ContentPage::Folders ProtectYourSelfMain::folders() const
{
    return {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PROTECT_YOUR_SELF, Model::FOLDER_PATH_SERVER_FILM_PROTECT_YOUR_SELF,
            Model::EXTENSTION_FOR_LOCAL_VIDEO, QStringLiteral(".mp4")};
}

void ProtectYourSelfMain::initButton()
{
    standardStart([this] {
        Model &m = Model::getInstance();
        m.Spider_unit_name = QStringLiteral("protect_your_self");
        changeUnit(m.Spider_lesson_id, QStringLiteral("protect_your_self"), QStringLiteral("protect_your_self"));
    });
}
