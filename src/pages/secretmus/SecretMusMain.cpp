/*
 * Registers the page and tells ContentPage where its videos are kept and fetched from. Its start
 * handler writes the unit name to Model before changeUnit and reuses the lesson id that Model
 * already holds.
 */
#include "pages/secretmus/SecretMusMain.h"

#include "model/Model.h"

DORVI_REGISTER_PAGE("secret_mus", SecretMusMain);

SecretMusMain::SecretMusMain(QQuickItem *root) : ContentPage(root, QStringLiteral("secret_mus")) {}

ContentPage::Folders SecretMusMain::folders() const
{
    return {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_SECRET_MUS, Model::FOLDER_PATH_SERVER_FILM_SECRET_MUS,
            Model::EXTENSTION_FOR_LOCAL_VIDEO, QStringLiteral(".mp4")};
}

void SecretMusMain::initButton()
{
    standardStart([this] {
        Model &m = Model::getInstance();
        m.Spider_unit_name = QStringLiteral("secret_mus");
        changeUnit(m.Spider_lesson_id, QStringLiteral("secret_mus"), QStringLiteral("secret_mus"));
    });
}
