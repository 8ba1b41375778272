#pragma once
// The page "tilmaro": one of the two Tilmaro video series, chosen by Model::tilmaroIndex.

#include "pages/song/ContentPage.h"

class TilmaroMain : public ContentPage
{
    Q_OBJECT
public:
    explicit TilmaroMain(QQuickItem *root);

protected:
    Folders folders() const override;
    void initButton() override;
};
