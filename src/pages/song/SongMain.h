/*
 * Declares the song page, a ContentPage that adds only folders and start.
 */
#pragma once
// The page "song": 

#include "pages/song/ContentPage.h"

class SongMain : public ContentPage
{
    Q_OBJECT
public:
    explicit SongMain(QQuickItem *root);

protected:
    Folders folders() const override;
    void initButton() override;
};
