// TEST_NEEDS_XVFB: the app in a real X window with real X input (xdotool): the child's first
// road from the grade choice to a book and back, and the Escape key as the X server sends it.

#include "pages/main/MainPageButtonManager.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "support/PageStage.h"
#include "platform/NativeServices.h"
#include "stage/Clip.h"
#include "support/TestEnv.h"

#include <QKeyEvent>
#include <QProcess>

namespace {
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

QStringList asArgs(const QPointF &p)
{
    return {QString::number(qRound(p.x())), QString::number(qRound(p.y()))};
}

// Counts the releases of a key that reach the window. A key that nothing acts on, sent after the
// keys under test, marks where they end: once its release has arrived, every event the X server
// sent before it has been handled too, however slowly the app reads them.
class ReleaseCounter : public QObject
{
public:
    ReleaseCounter(QWindow *window, int key) : m_window(window), m_key(key) { window->installEventFilter(this); }
    ~ReleaseCounter() override { m_window->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyRelease) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == m_key)
                ++m_count;
        }
        return false;
    }

private:
    QWindow *m_window;
    int m_key;
    int m_count = 0;
};
} // namespace

class TestRealWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;

    void shot(const QString &name)
    {
        QVERIFY(testenv::waitForPictures(m_app->view()->contentItem()));
        const QImage img = m_app->view()->grabWindow();
        QVERIFY(!img.isNull());
        QVERIFY(img.save(testenv::artefactDir() + "/pages_" + name + ".png"));
    }
    // A real pointer click at the item's centre, in screen coordinates.
    void tap(QQuickItem *item)
    {
        QVERIFY(item);
        const QPoint global = m_app->view()->mapToGlobal(testenv::tapPoint(item).toPoint());
        QVERIFY(xdotool(QStringList{"mousemove", "--sync"} + asArgs(global)));
        QVERIFY(xdotool({"click", "1"}));
    }
    void tapWhenActive(QQuickItem *button)
    {
        QTRY_VERIFY(MainPageButtonManager::of(button) && MainPageButtonManager::of(button)->isActive());
        tap(button);
    }
    void focusWindow()
    {
        m_app->view()->requestActivate();
        QVERIFY(xdotool({"windowfocus", "--sync", QString::number(m_app->view()->winId())}));
        QTRY_VERIFY(m_app->view()->isActive());
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        pagestest::setPlatform(platform::Profile::Desktop);
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 0));
        QVERIFY(QTest::qWaitForWindowExposed(m_app->view()));
        focusWindow();
    }
    void cleanupTestCase() { m_app.reset(); }

    void firstRoadFromGradeChoiceToABookAndBack()
    {
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("section"));
        QTest::qWait(100);
        shot("1_section");
        // Escape is no way out of the grade choice.
        QVERIFY(xdotool({"key", "Escape"}));
        QTest::qWait(150);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("section"));

        QQuickItem *page = pagestest::pageRoot();
        tap(stage::findDescendant(page, "_mc3"));
        QTRY_COMPARE(qobject_cast<stage::Clip *>(stage::findDescendant(stage::findDescendant(page, "_mc3"), "check_mc"))->currentFrame(), 2);
        shot("2_grade3_chosen");
        tap(stage::findDescendant(page, "section_register_mc"));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        QCOMPARE(Model::getInstance().Section, 3u);
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SECTION).toUInt(), 3u);

        QQuickItem *menu = pagestest::pageRoot();
        auto *lessons = qobject_cast<stage::Clip *>(stage::findDescendant(menu, "lessons_mc"));
        QCOMPARE(lessons->currentFrame(), 3);
        const DbResult<quint32> total = MyDb::calculateAllStar();
        QVERIFY2(total.ok(), qPrintable(total.message));
        QCOMPARE(stage::findDescendant(menu, "score_txt")->property("text").toString(), QString::number(total.value));
        QTest::qWait(200);
        shot("3_main_grade3");

        tapWhenActive(stage::findDescendant(menu, "lessons"));
        auto *books = qobject_cast<stage::Clip *>(stage::findDescendant(menu, "books_movie"));
        QTRY_COMPARE(books->currentLabel(), QStringLiteral("section3"));
        QTest::qWait(200);
        shot("4_books_grade3");
        QQuickItem *maths = nullptr;
        for (QQuickItem *g : books->childItems())
            if (stage::Clip::childShownOnFrame(g, books->currentFrame()))
                maths = maths ? maths : stage::findDescendant(g, "mathematics");
        tapWhenActive(maths);
        QTRY_COMPARE(XLoading::LastRequest, QStringLiteral("book"));
        QCOMPARE(Model::getInstance().Spider_book_name, QStringLiteral("mathematics"));
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QTest::qWait(700);   // the back button grows in
        shot("5_book");

        // Back with the real Escape key: the menu of grade 3 again, its books sub-menu remembered.
        focusWindow();
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_COMPARE(XLoading::LastRequest, QStringLiteral("main"));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        QVERIFY(!BackButtonClip::showing);
        QQuickItem *again = pagestest::pageRoot();
        QCOMPARE(qobject_cast<stage::Clip *>(stage::findDescendant(again, "lessons_mc"))->currentFrame(), 3);
        if (again != menu)   // the book page replaced the menu, so the menu was rebuilt
            QCOMPARE(qobject_cast<stage::Clip *>(stage::findDescendant(again, "books_movie"))->currentLabel(),
                     QStringLiteral("section3"));
        QTest::qWait(300);
        shot("6_back_to_main");
    }

    void heldEscapeActsOnceAndOtherKeysPass()
    {
        focusWindow();
        Model &m = Model::getInstance();
        m.Spider_enter_book_part = false;
        m.Spider_unit_name = "song";
        XLoading::CurrentPage = XLoading::LastRequest = "video";
        ReleaseCounter marks(m_app->view(), Qt::Key_Shift);
        // Held long enough for the X server to repeat it.
        QVERIFY(xdotool({"keydown", "Escape"}));
        QTest::qWait(900);
        QVERIFY(xdotool({"keyup", "Escape", "key", "shift"}));
        QTRY_COMPARE(marks.count(), 1);   // the press, its repeats and the release all handled
        QCOMPARE(XLoading::LastRequest, QStringLiteral("song"));
        XLoading::CurrentPage = XLoading::LastRequest = "book";
        QVERIFY(xdotool({"key", "a", "Return", "shift"}));
        QTRY_COMPARE(marks.count(), 2);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_COMPARE(XLoading::LastRequest, QStringLiteral("main"));
    }

    // Qt knows a repeat by the press it finds queued behind each release; when that press is
    // read a moment too late, the pair comes through as a release and a new press, with the one
    // time the X server gave both. Such a pair is still the held key.
    void repeatReadTooLateActsNoMore()
    {
        Model &m = Model::getInstance();
        m.Spider_enter_book_part = false;
        m.Spider_unit_name = "song";
        XLoading::CurrentPage = "video";
        const quint32 escapeKeycode = 9;
        auto send = [this, escapeKeycode](QEvent::Type type, quint64 time) {
            QKeyEvent e(type, Qt::Key_Escape, Qt::NoModifier, escapeKeycode, 0, 0);
            e.setTimestamp(time);
            QCoreApplication::sendEvent(m_app->view(), &e);
        };
        send(QEvent::KeyPress, 9000000);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("song"));
        XLoading::CurrentPage = "video";
        for (quint64 t : {9000660, 9000700, 9000740}) {
            send(QEvent::KeyRelease, t);
            send(QEvent::KeyPress, t);
        }
        send(QEvent::KeyRelease, 9000765);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("video"));
        // A new press, a moment after the release, acts again.
        send(QEvent::KeyPress, 9000900);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("song"));
        send(QEvent::KeyRelease, 9000950);
        QTest::qWait(300);   // let the page the presses asked for arrive
    }
};

QTEST_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
