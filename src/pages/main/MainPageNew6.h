#pragma once
// The main menu: the grade menu with its sub-menus of books and video series, the toolbar, the
// star total and the grade's waiting gold bars. It opens every other page by name, remembers
// which menu was open, and holds the app's only exit.

#include "stage/ModuleHost.h"

#include <QPointer>
#include <functional>

namespace stage {
class Clip;
class Event;
}

class MainPageNew6 : public stage::PageController
{
    Q_OBJECT
public:
    explicit MainPageNew6(QQuickItem *root);
    ~MainPageNew6() override;

    static QPointer<MainPageNew6> instance;
    // How the exit button ends the app (tests replace it).
    static std::function<void()> exitApp;

    void buildPage() override;

    // The one click handler of the menu buttons, the toolbar and the star counter.
    void itemClick(stage::Event &event);
    void routeByName(const QString &name);
    void shemshClick();

    stage::Clip *lessonsMc() const;
    stage::Clip *booksMovie() const;
    stage::Clip *sectionMc() const;

    // Star total shown, or "0" when it could not be computed.
    static QString starTotalText();
    // Gold bars waiting for the grade, 0 when unset or unreadable.
    static quint32 goldBars(quint32 grade);

private:
    void build();
    void layOut();
    void applyLockLook();
    void showBooksFrame(const QString &label);
    void makeButtonManagers(QQuickItem *container, bool onlyCurrentFrame);
    void onBooksFrameChanged();
};
