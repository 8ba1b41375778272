#pragma once
// The one page fixture: a real window with the pointer router on it, a page holder, a fresh home
// with its own storage root and progress database, and an application folder that offers only
// the pages a test names (plus a blank page to leave for). Any other page name is a missing
// module, whose load leaves the current page in place. Taps go through the window as a person's
// do: press, hold, release, through Qt's event delivery and the stage's hit test.

#include "platform/Platform.h"
#include "support/TestEnv.h"

#include <QByteArray>
#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class Model;
class QQmlEngine;
class QQuickWindow;
class QPointingDevice;

namespace stage {
class Module;
}

namespace testenv {

struct PageOptions
{
    QStringList pages;          // page modules offered; "*" offers every page of the app
    quint32 grade = 1;
    QByteArray xml;             // the grade's book-structure file; empty: the app's own five
    bool readStructure = true;  // starts reading the grade's structure, as the shell does
    QSize size{1280, 720};      // the window
    // Switched to for the fixture's life; unset: the profile the test has chosen stays.
    std::optional<platform::Profile> profile;
};

class PageStage
{
public:
    explicit PageStage(const PageOptions &options);
    virtual ~PageStage();
    PageStage(const PageStage &) = delete;
    PageStage &operator=(const PageStage &) = delete;

    // Opens a page through the page loader and waits until it is the current module; its root,
    // or null when it did not come within the time.
    QQuickItem *open(const QString &page, int timeoutMs = 5000);
    static QQuickItem *waitForPage(const QString &page, int timeoutMs = 5000);
    // The name of the module in the holder, empty while a load is pending.
    static QString currentName();
    bool waitForStructure(int timeoutMs = 5000) const;

    QQuickWindow *window() const { return m_window.get(); }
    QString appPath() const { return m_app.path(); }
    QString home() const { return m_home.path(); }
    static QString storage(const QString &relative = QString());
    static bool store(const QString &path, const QByteArray &data = "stored");
    // Resizes the window and waits for the new size to reach the stage.
    void resize(const QSize &size);

private:
    FreshHome m_home;
    QTemporaryDir m_app;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_holder;
    quint32 m_grade = 1;
    bool m_ownProfile = false;
};

// A page to open, and what the model must hold before it opens.
struct PageCase
{
    const char *page;
    std::function<void(Model &)> prepare;
};

// The first grade's mathematics book at lesson 1, its lesson unit: what the book page shows.
void lessonOne(Model &m);
// Lesson 1 of a content page (songs, dictations, films ...).
void firstLesson(Model &m);

// Pictures decode off the GUI thread: waits until no Image under root (root included) is still
// loading, so a screenshot or a look at what is drawn sees them. False when the time ran out.
bool waitForPictures(QQuickItem *root, int timeoutMs = 5000);

// --- Input through the window -----------------------------------------------------------------

// What the item and its shown descendants draw, in scene coordinates (clipping honoured).
QRectF drawnSceneRect(const QQuickItem *item);
// Where a person would put a finger on the item: the middle of what it draws.
QPointF tapPoint(const QQuickItem *item);
// "page.panel.button": the item's object names up to the stage, for messages.
QString describe(const QQuickItem *item);
// The first item of that name under root (root included) that is on screen now: it and every
// item above it shown, none fully transparent. Null when none is.
QQuickItem *shownNamed(QQuickItem *root, const QString &name);
// The item the stage's hit test finds at the scene point of the item's window.
QQuickItem *hitAt(QQuickWindow *window, const QPointF &scenePos);

// Press, hold for holdMs, release at the middle of the item, through its window. Waits a little
// for a control that is still coming in; fails the test (and presses nothing) when something
// else would take the press there.
void tap(QQuickItem *item, int holdMs = 0);
// The same press, whatever takes it: for controls that must not react (disabled, covered).
void pressAndRelease(QQuickItem *item, int holdMs = 0);
// A tap with the primary touch point.
void touchTap(QQuickItem *item, int holdMs = 0);
QPointingDevice *touchScreen();

} // namespace testenv
