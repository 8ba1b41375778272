#pragma once
// The splash shown at start on devices once a grade is stored: it holds for a moment, fades out
// and opens the main menu inside a page holder that fades in.

#include "stage/ModuleHost.h"

class SplashMain : public stage::PageController
{
    Q_OBJECT
public:
    explicit SplashMain(QQuickItem *root);
    void buildPage() override;

private:
};
