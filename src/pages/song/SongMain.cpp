/*
 * Supplies the song page's folders, one per grade both locally and on the server, and starts the
 * page on its unit; ContentPage does the rest.
 */
#include "pages/song/SongMain.h"

#include "model/Model.h"

DORVI_REGISTER_PAGE("song", SongMain);

SongMain::SongMain(QQuickItem *root) : ContentPage(root, QStringLiteral("song")) {}

ContentPage::Folders SongMain::folders() const
{
    return {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG + grade() + QLatin1Char('/'), Model::FOLDER_PATH_SERVER_SONG + grade() + QLatin1Char('/'),
            Model::EXTENSTION_FOR_LOCAL_mp3, QStringLiteral(".mp3")};
}

void SongMain::initButton()
{
    standardStart([this] {
        Model &m = Model::getInstance();
        // Set before changeUnit, because changeOtherPages picks the cell symbol by this name.
        m.Spider_unit_name = QStringLiteral("song");
        changeUnit(m.Spider_lesson_id, QStringLiteral("song"), QStringLiteral("song"));
    });
}
