#pragma once
// The page "film_animation": the grade's cartoon or "magic" films (the unit the star bank set),
// each bought once with stars before it can be downloaded.

#include "pages/song/ContentPage.h"

class FilmAnimationMain : public ContentPage
{
    Q_OBJECT
public:
    explicit FilmAnimationMain(QQuickItem *root);

protected:
    Folders folders() const override;
    void initButton() override;
};
