#pragma once
// The page "pdf": the grade's PDF worksheets. A stored sheet opens in the system's PDF
// application, or in the page's own viewer (bar_mc) where none takes it.

#include "pages/song/ContentPage.h"

class PdfMain : public ContentPage
{
    Q_OBJECT
public:
    explicit PdfMain(QQuickItem *root);

protected:
    Folders folders() const override;
    void initButton() override;
};
