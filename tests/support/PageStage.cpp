/*
 * Puts together a throwaway application folder out of symbolic links, starts the app's model,
 * loader and QML engine on it, and drives the loaded pages with synthetic input. The fixture hands
 * the engine, the page holder and the folder path to app-wide statics, so one PageStage should
 * live at a time, and its destructor takes them back in a set order. Waiting is done by polling
 * while the event loop runs, because loads finish there. The free functions below need only an
 * item on a window: they work out where it draws, ask the stage's hit test who would get a press
 * there, and then send it.
 */
#include "support/PageStage.h"
#include "platform/AppState.h"

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "service/Service.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/ModuleHost.h"
#include "stage/PointerRouter.h"
#include "support/PageTest.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/farsi/UiFont.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

namespace testenv {

namespace {

// Nothing is copied, so a write through a linked folder would land in the real assets. QFile::link
// does not replace an existing name, so a page listed twice keeps its first link.
void link(const QString &from, const QString &to)
{
    QFile::link(from, to);
}

} // namespace

// m_home is built before this body runs, so HOME already points at the temporary folder here. The
// body then goes from files to app state to window, each step using what the earlier ones set.
PageStage::PageStage(const PageOptions &options) : m_grade(options.grade), m_ownProfile(options.profile.has_value())
{
    installToastCapture();
    if (options.profile)
        setPlatform(*options.profile);
    const QString real = qEnvironmentVariable("DORVI_APP_DIR");
    const QString assets = m_app.path() + QStringLiteral("/assets/");
    // A real folder, not a link: single page links and the blank page are put into it.
    QDir().mkpath(assets + QStringLiteral("pages"));
    for (const char *dir : {"symbols", "art", "fonts", "db", "layouts", "sounds"})
        link(real + QStringLiteral("/assets/") + QLatin1String(dir), assets + QLatin1String(dir));
    if (options.xml.isEmpty()) {
        link(real + QStringLiteral("/assets/xml_v5"), assets + QStringLiteral("xml_v5"));
    } else {
        // Also a real folder, so that writing the test's structure cannot overwrite the app's own
        // file. It then holds one grade only: grade 2 gives just bookstructure2.xml.
        QDir().mkpath(assets + QStringLiteral("xml_v5"));
        platform::writeFileAtomic(assets + QStringLiteral("xml_v5/bookstructure%1.xml").arg(options.grade), options.xml);
    }
    QStringList pages = options.pages;
    // The star replaces the whole list, other names included. The extension is cut off because the
    // loop below adds it again.
    if (pages.contains(QStringLiteral("*"))) {
        pages.clear();
        for (const QString &f : QDir(real + QStringLiteral("/assets/pages")).entryList({QStringLiteral("*") + Model::MODULE_EXTENSION}))
            pages << f.chopped(Model::MODULE_EXTENSION.size());
    }
    for (const QString &page : pages)
        link(real + QStringLiteral("/assets/pages/") + page + Model::MODULE_EXTENSION,
             assets + QStringLiteral("pages/") + page + Model::MODULE_EXTENSION);
    platform::writeFileAtomic(assets + QStringLiteral("pages/blank") + Model::MODULE_EXTENSION,
                              "import QtQuick\nItem { objectName: \"blank\"; width: 1280; height: 720 }\n");
    platform::Services::setAppFolderForTest(m_app.path());

    // Comes before the storage path and the model fields are set, so the renewal cannot discard
    // them.
    platform::AppState::renew();
    AirModel::storagePath = m_home.path() + QStringLiteral("/storage");
    QDir().mkpath(AirModel::storagePath);
    Model &m = Model::getInstance();
    m.Running = true;
    m.Section = options.grade;
    MyDb::CopyDB();
    if (options.readStructure)
        Service::LoadXMLFromLocal();

    stage::registerQmlTypes();
    // Pages draw in the app's screen font, as the app does.
    UiFont::install();
    m_engine = std::make_unique<QQmlEngine>();
    // ModuleHost gets a plain pointer; m_engine stays the owner, which is why the destructor has
    // to withdraw it.
    stage::ModuleHost::setEngine(m_engine.get());
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(options.size);
    // Device profiles read the screen at first use; resize() makes the window the screen.
    platform::AppState::renew<ScaleManager::State>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("page stage: the window was not exposed");
    stage::PointerRouter::install(m_window.get());
    // The content item is both visual and QObject parent, so the holder is deleted with the
    // window.
    m_holder = new QQuickItem(m_window->contentItem());
    m_holder->setObjectName(QStringLiteral("MainLoader"));
    XLoading::MainLoader = m_holder;
    // The list is static and outlives fixtures. Clearing it last drops toasts of earlier tests and
    // of the setup.
    toasts().clear();
}

// The loader's state goes first, while window and engine still exist; then the window with its
// items; then the host lets go of the engine before the member is destroyed. FreshHome, the first
// member, is destroyed last and restores HOME.
PageStage::~PageStage()
{
    platform::AppState::renew<XLoading::State>();
    m_window.reset();
    stage::ModuleHost::setEngine(nullptr);
    platform::Services::setAppFolderForTest(QString());
    platform::AppState::renew<ScaleManager::State>();
    // Goes to Desktop, not to whichever profile was active before the fixture.
    if (m_ownProfile)
        setPlatform(platform::Profile::Desktop);
}

QQuickItem *PageStage::open(const QString &page, int timeoutMs)
{
    XLoading::loadMovie(page);
    return waitForPage(page, timeoutMs);
}

QQuickItem *PageStage::waitForPage(const QString &page, int timeoutMs)
{
    QDeadlineTimer d(timeoutMs);
    while (!d.hasExpired()) {
        stage::Module *mod = XLoading::currentModule();
        // While a load is pending the holder may still have the old module, which could match by
        // name when a page is reopened.
        if (!XLoading::hasPendingLoad() && mod && mod->name() == page) {
            QQuickItem *root = mod->root();
            // Pictures get what is left of the same time: a page that took 4200 of 5000 ms leaves
            // them 800. The root is returned even if they are late.
            if (root && root->window())
                waitForPictures(root->window()->contentItem(), int(std::max<qint64>(d.remainingTime(), 1)));
            return root;
        }
        // qWait runs the event loop, so the load can go on; a plain sleep would stall it.
        QTest::qWait(5);
    }
    return nullptr;
}

namespace {
// Goes by class name because QQuickImageBase is not public Qt API. Hidden pictures count too.
bool anyPictureLoading(QQuickItem *item)
{
    // QQuickImageBase's status: Null, Ready, Loading, Error.
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
        return true;
    const QList<QQuickItem *> kids = item->childItems();
    return std::any_of(kids.cbegin(), kids.cend(), anyPictureLoading);
}
} // namespace

bool waitForPictures(QQuickItem *root, int timeoutMs)
{
    if (!root)
        return true;
    QDeadlineTimer d(timeoutMs);
    // Looks before checking the clock, so a tree with nothing loading succeeds even with a timeout
    // of 0.
    while (anyPictureLoading(root)) {
        if (d.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

QString PageStage::currentName()
{
    stage::Module *mod = XLoading::currentModule();
    return mod && !XLoading::hasPendingLoad() ? mod->name() : QString();
}

bool PageStage::waitForStructure(int timeoutMs) const
{
    QDeadlineTimer d(timeoutMs);
    while (Service::loadedSection() != m_grade && !d.hasExpired())
        QTest::qWait(10);
    // Asks again after the loop, so a structure that arrives during the last wait still counts.
    return Service::loadedSection() == m_grade;
}

QString PageStage::storage(const QString &relative)
{
    return relative.isEmpty() ? AirModel::storagePath : AirModel::storagePath + QLatin1Char('/') + relative;
}

// The path is used as given; combine it with storage() for a file under the storage root.
bool PageStage::store(const QString &path, const QByteArray &data)
{
    return platform::writeFileAtomic(path, data);
}

void PageStage::resize(const QSize &size)
{
    m_window->resize(size);
    ScaleManager::setstageWidthHeightFromMotherStage(size.width(), size.height());
    // The window takes its new size through events, so this retries. On failure the macro leaves
    // only this function; the caller runs on.
    QTRY_COMPARE(m_window->contentItem()->size(), QSizeF(size));
}

// The grade is not set here: Section keeps what the fixture took from its options.
void lessonOne(Model &m)
{
    m.Spider_book_name = QStringLiteral("mathematics");
    m.Spider_lesson_id = QStringLiteral("1");
    m.Spider_unit_name = QStringLiteral("mylesson");
}

void firstLesson(Model &m)
{
    m.Spider_lesson_id = QStringLiteral("1");
}

// --- Input -------------------------------------------------------------------------------------

namespace {

// isVisible() already includes the parents, but opacity() is the item's own value, so callers must
// check every level themselves.
bool shown(const QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0;
}

// The clip is passed by value, so it narrows on the way down without touching siblings. With a
// clip from x 0 to 100, a child from 80 to 130 adds only 80 to 100.
void unite(const QQuickItem *item, QRectF clipRect, bool clipped, QRectF &out)
{
    if (!shown(item) || stage::isEffectLayer(item))
        return;
    const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->clip()) {
        // The flag tells "no clip yet" from an empty clip; intersecting with the initial empty
        // rectangle would wipe out everything.
        clipRect = clipped ? clipRect.intersected(own) : own;
        clipped = true;
    }
    // Plain containers draw nothing and add nothing, but their children are still visited.
    if (item->flags().testFlag(QQuickItem::ItemHasContents) && !own.isEmpty())
        out |= clipped ? own.intersected(clipRect) : own;
    for (const QQuickItem *kid : item->childItems())
        unite(kid, clipRect, clipped, out);
}

} // namespace

QRectF drawnSceneRect(const QQuickItem *item)
{
    QRectF out;
    if (item)
        unite(item, QRectF(), false, out);
    return out;
}

// A non-drawing 100 by 100 item whose one picture fills its top left 40 by 40 is tapped at (20,
// 20), not (50, 50). Items that draw nothing fall back to their geometric middle. The item must
// not be null.
QPointF tapPoint(const QQuickItem *item)
{
    const QRectF drawn = drawnSceneRect(item);
    if (!drawn.isEmpty())
        return drawn.center();
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("<nothing>");
    QStringList names;
    // Stops below the parentless top item and after the five nearest names. Unnamed items show
    // their class up to the first underscore, so Clip_QMLTYPE_3 reads Clip.
    for (const QQuickItem *i = item; i && i->parentItem(); i = i->parentItem()) {
        QString n = i->objectName();
        if (n.isEmpty())
            n = QString::fromLatin1(i->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
        names.prepend(n);
        if (names.size() == 5)
            break;
    }
    return names.join(QLatin1Char('.'));
}

namespace {

// Depth first, parent before children. A hidden item ends the search of its whole branch, so a
// hidden namesake does not mask a shown one elsewhere.
QQuickItem *shownNamedBelow(QQuickItem *item, const QString &name)
{
    if (!shown(item))
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *kid : item->childItems()) {
        if (QQuickItem *found = shownNamedBelow(kid, name))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem *shownNamed(QQuickItem *root, const QString &name)
{
    for (const QQuickItem *i = root ? root->parentItem() : nullptr; i; i = i->parentItem()) {
        if (!shown(i))
            return nullptr;
    }
    return root ? shownNamedBelow(root, name) : nullptr;
}

QQuickItem *hitAt(QQuickWindow *window, const QPointF &scenePos)
{
    return window ? stage::hitTest(window->contentItem(), scenePos) : nullptr;
}

// Why the item itself cannot take a press, if something on its chain says so.
QString whyNotHittable(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible())
            return describe(i) + QStringLiteral(" is hidden");
        if (i->opacity() <= 0)
            return describe(i) + QStringLiteral(" has opacity 0");
        // On an ancestor, mouseEnabled off does not matter as long as mouseChildren is on; on the
        // item itself it does.
        if (!stage::mouseEnabled(i) && (i == item || !stage::mouseChildren(i)))
            return describe(i) + QStringLiteral(" takes no presses");
        // This ancestor takes the press in place of its children, so the walk ends with no reason
        // to add.
        if (i != item && !stage::mouseChildren(i))
            return QString();
    }
    return QString();
}

void pressAndRelease(QQuickItem *item, int holdMs)
{
    QVERIFY2(item, "nothing to press");
    QQuickWindow *w = item->window();
    QVERIFY2(w, qPrintable(describe(item) + QStringLiteral(" is not on a window")));
    // Worked out once, so press and release hit the same spot even if the item moves while held.
    const QPoint p = tapPoint(item).toPoint();
    QTest::mouseMove(w, p);
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    if (holdMs > 0)
        QTest::qWait(holdMs);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

void tap(QQuickItem *item, int holdMs)
{
    QVERIFY2(item, "nothing to tap");
    QQuickWindow *w = item->window();
    QVERIFY2(w, qPrintable(describe(item) + QStringLiteral(" is not on a window")));
    // A person waits for a control that is still fading or sliding in.
    QPointF p;
    QQuickItem *hit = nullptr;
    bool inside = false;
    QDeadlineTimer patience(2000);
    for (;;) {
        // Taken anew each round, since the item may still be sliding.
        p = tapPoint(item);
        hit = hitAt(w, p);
        // A hit on a descendant counts, such as the label on a button.
        for (QQuickItem *i = hit; i && !inside; i = i->parentItem())
            inside = i == item;
        if (inside || patience.hasExpired())
            break;
        QTest::qWait(10);
    }
    const QString why = whyNotHittable(item);
    QVERIFY2(inside, qPrintable(QStringLiteral("%1 at (%2, %3) is covered by %4%5")
                                    .arg(describe(item)).arg(p.x()).arg(p.y()).arg(describe(hit),
                                         why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'))));
    pressAndRelease(item, holdMs);
}

// Created once and shared, so that press and release come from the same device.
QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// Unlike tap(), neither waits for the item nor checks what covers it. Each event is sent when its
// temporary sequence object is destroyed at the end of the statement, so the press goes out before
// the hold.
void touchTap(QQuickItem *item, int holdMs)
{
    QVERIFY2(item && item->window(), "nothing to touch");
    QQuickWindow *w = item->window();
    const QPoint p = tapPoint(item).toPoint();
    QTest::touchEvent(w, touchScreen()).press(0, p, w);
    if (holdMs > 0)
        QTest::qWait(holdMs);
    QTest::touchEvent(w, touchScreen()).release(0, p, w);
}

} // namespace testenv
