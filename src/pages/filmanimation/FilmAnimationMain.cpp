#include "pages/filmanimation/FilmAnimationMain.h"

#include "model/Model.h"

DORVI_REGISTER_PAGE("film_animation", FilmAnimationMain);

FilmAnimationMain::FilmAnimationMain(QQuickItem *root) : ContentPage(root, QStringLiteral("film_animation")) {}

ContentPage::Folders FilmAnimationMain::folders() const
{
    return {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_FILM_ANIMATION + grade() + QLatin1Char('/'),
            Model::FOLDER_PATH_SERVER_FILM_ANIMATION + grade() + QLatin1Char('/'), Model::EXTENSTION_FOR_LOCAL_VIDEO,
            QStringLiteral(".mp4")};
}

void FilmAnimationMain::initButton()
{
    // The unit stays "cartoon" or "magic", as the star bank set it; no fade before the grid.
    standardStart(
        [this] {
            const Model &m = Model::getInstance();
            changeUnit(m.Spider_lesson_id, QStringLiteral("film_animation"), m.Spider_unit_name);
        },
        false);
}
