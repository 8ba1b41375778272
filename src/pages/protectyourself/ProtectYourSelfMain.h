/*
 * Adapts ContentPage to one unit by overriding its folders and its start-up.
 */
#pragma once
// The page "protect_your_self": 

#include "pages/song/ContentPage.h"

class ProtectYourSelfMain : public ContentPage
{
    Q_OBJECT
public:
    explicit ProtectYourSelfMain(QQuickItem *root);

protected:
    Folders folders() const override;
    void initButton() override;
};
