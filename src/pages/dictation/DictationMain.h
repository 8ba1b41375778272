#pragma once
// The page "dictation": the grade's dictation audio in two tabs, "dictationout" (chosen at start)
// and "dictationin"; grade 4 has only the first.

#include "pages/song/ContentPage.h"

class DictationMain : public ContentPage
{
    Q_OBJECT
public:
    explicit DictationMain(QQuickItem *root);

protected:
    Folders folders() const override;
    void checkEmptyUnit() override;
    void initButton() override;
    void masterbuttonClicked(stage::Event *event) override;
};
