/*
 * Specialises ContentPage for one unit through its folders and its start handler.
 */
#pragma once
// The page "secret_mus": 

#include "pages/song/ContentPage.h"

class SecretMusMain : public ContentPage
{
    Q_OBJECT
public:
    explicit SecretMusMain(QQuickItem *root);

protected:
    Folders folders() const override;
    void initButton() override;
};
