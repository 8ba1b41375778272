// TEST_NEEDS_XVFB: taps held as a child holds them, with real X input (xdotool) on the app in a
// real window drawn by the GPU scene graph, where the press effect's tint is really drawn. A tap
// held 150 ms or 400 ms must act exactly as a quick click does: on the grade page's confirm
// button, the main menu's toolbar, the settings switches, the back button, the cup and the book
// page's download and delete badges.

#include "pages/book/DialogBox.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "platform/NativeServices.h"
#include "stage/Clip.h"
#include "support/PageStage.h"
#include "support/TestEnv.h"
#include "model/GlobalStorageTableList.h"

#include <QProcess>

namespace {

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

stage::Clip *clipNamed(const char *name)
{
    return qobject_cast<stage::Clip *>(stage::findDescendant(pagestest::pageRoot(), QString::fromLatin1(name)));
}

} // namespace

class TestHeldTap : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;

    // A real press at the middle of the item, held for holdMs, then released.
    void hold(QQuickItem *item, int holdMs)
    {
        QVERIFY(item);
        // Wait for it to come in, as a child would.
        QTRY_VERIFY2(testenv::hitAt(m_app->view(), testenv::tapPoint(item)) != nullptr, qPrintable(testenv::describe(item)));
        const QPoint global = m_app->view()->mapToGlobal(testenv::tapPoint(item).toPoint());
        // No --sync: it waits for a motion that never comes when the pointer is there already.
        QVERIFY(xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}));
        QTest::qWait(30);
        QVERIFY(xdotool({"mousedown", "1"}));
        QTest::qWait(holdMs);
        QVERIFY(xdotool({"mouseup", "1"}));
        QTest::qWait(50);
    }

    bool waitForPage(const QString &page)
    {
        QDeadlineTimer d(8000);
        while (pagestest::currentModuleName() != page && !d.hasExpired())
            QTest::qWait(20);
        QTest::qWait(700);   // the page's entrance and the back button growing in
        return pagestest::currentModuleName() == page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        pagestest::setPlatform(platform::Profile::Desktop);
    }

    void heldTapsActAsClicks_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::newRow("quick") << 0;
        QTest::newRow("held 150 ms") << 150;
        QTest::newRow("held 400 ms") << 400;
    }

    // The app in a real window with the keyboard focus; grade 0 starts on the grade page.
    void startApp(quint32 grade)
    {
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, grade));
        QVERIFY(QTest::qWaitForWindowExposed(m_app->view()));
        m_app->view()->requestActivate();
        QVERIFY(xdotool({"windowfocus", "--sync", QString::number(m_app->view()->winId())}));
    }

    static bool tintDrawn() { return QQuickWindow::sceneGraphBackend() != QLatin1String("software"); }

    void heldTapsActAsClicks()
    {
        QFETCH(int, holdMs);
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        if (!tintDrawn())
            QSKIP("no GPU scene graph here: the tint would not be drawn");

        // The grade page: a grade, then its confirm button.
        QVERIFY(waitForPage(QStringLiteral("section")));
        hold(stage::findDescendant(pagestest::pageRoot(), "_mc3"), holdMs);
        QTRY_COMPARE(qobject_cast<stage::Clip *>(stage::findDescendant(stage::findDescendant(pagestest::pageRoot(), "_mc3"), "check_mc"))->currentFrame(), 2);
        hold(stage::findDescendant(pagestest::pageRoot(), "section_register_mc"), holdMs);
        QVERIFY(waitForPage(QStringLiteral("main")));
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SECTION).toUInt(), 3u);

        // The toolbar's settings button, then both sound switches there, twice each.
        hold(stage::findDescendant(pagestest::pageRoot(), "setting_mc"), holdMs);
        QVERIFY(waitForPage(QStringLiteral("setting")));
        for (const char *name : {"music_mc", "effect_mc"}) {
            stage::Clip *sw = clipNamed(name);
            QVERIFY(sw);
            const int before = sw->currentFrame();
            hold(sw, holdMs);
            QTRY_VERIFY2(sw->currentFrame() != before, name);
            hold(sw, holdMs);
            QTRY_COMPARE(sw->currentFrame(), before);
        }

        // The back button, and at once the cup with bars waiting.
        hold(BackButtonClip::instance->clip(), holdMs);
        QVERIFY(waitForPage(QStringLiteral("main")));
        GlobalStorage::save(GlobalStorageTableList::TOTAL_SHEMSH + QStringLiteral("3"), 4);
        XLoading::loadMovie(QStringLiteral("cup"));
        QVERIFY(waitForPage(QStringLiteral("cup")));
        QTest::qWait(400);   // the pour control's pulse is well on its way
        if (holdMs == 0) {
            // At the white peak of the pulse its label still reads: drawn dark-edged on white.
            stage::Clip *box = qobject_cast<stage::Clip *>(stage::child(clipNamed("slot_mc"), QStringLiteral("body_mc")));
            QQuickItem *label = stage::child(clipNamed("slot_mc"), QStringLiteral("label_txt"));
            QVERIFY(box && label);
            QTRY_VERIFY(box->brightness() > 0.97);
            const QImage shot = m_app->view()->grabWindow();
            shot.save(testenv::artefactDir() + QStringLiteral("/cup_pour_at_its_white_peak.png"));
            const QRect r = label->mapRectToScene(QRectF(0, 0, label->width(), label->height())).toRect() & shot.rect();
            int dark = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
            QVERIFY2(dark > r.width() * r.height() / 50, qPrintable(QString::number(dark)));
        }
        hold(clipNamed("slot_mc"), holdMs);
        QTRY_COMPARE(GlobalStorage::load(GlobalStorageTableList::TOTAL_SHEMSH + QStringLiteral("3")).toInt(), 0);

        m_app.reset();
        m_home.reset();
    }

    void heldBookBadgesActAsClicks_data() { heldTapsActAsClicks_data(); }

    // The book page with one stored item: its delete badge and its download badge each ask
    // first, in the yes/no dialog; "no" closes it.
    void heldBookBadgesActAsClicks()
    {
        QFETCH(int, holdMs);
        startApp(1);
        if (QTest::currentTestFailed())
            return;
        if (!tintDrawn())
            QSKIP("no GPU scene graph here: the tint would not be drawn");
        QVERIFY(waitForPage(QStringLiteral("main")));

        testenv::lessonOne(Model::getInstance());
        const QString lesson = AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS
                               + QStringLiteral("mathematics1/lesson1/");
        QVERIFY(QDir().mkpath(lesson));
        QVERIFY(platform::writeFileAtomic(lesson + QStringLiteral("gpz1-01.dpm"), "stored"));
        XLoading::loadMovie(QStringLiteral("book"));
        QVERIFY(waitForPage(QStringLiteral("book")));
        QTRY_VERIFY(testenv::shownNamed(pagestest::pageRoot(), QStringLiteral("remove_mc")));
        QQuickItem *remove = testenv::shownNamed(pagestest::pageRoot(), QStringLiteral("remove_mc"));
        QQuickItem *download = stage::child(remove->parentItem(), QStringLiteral("download_mc"));
        QVERIFY(DialogBox::instance);
        auto *title = qobject_cast<stage::Clip *>(stage::findDescendant(DialogBox::instance->item(), QStringLiteral("title_mc")));
        QVERIFY(title);
        for (const auto &[badge, question] : {std::pair{remove, "confirm_delete"}, std::pair{download, "file_exist"}}) {
            QTest::qWait(900);   // the badge's own bounce after the last answer
            hold(badge, holdMs);
            QTRY_VERIFY2(DialogBox::instance->isShown(), question);
            QCOMPARE(title->currentLabel(), QString::fromLatin1(question));
            QTest::qWait(300);
            hold(stage::findDescendant(DialogBox::instance->item(), QStringLiteral("no_mc")), holdMs);
            QTRY_VERIFY(!DialogBox::instance->isShown());
        }
        QVERIFY(QFileInfo::exists(lesson + QStringLiteral("gpz1-01.dpm")));
        m_app.reset();
        m_home.reset();
    }
};

QTEST_MAIN(TestHeldTap)
#include "tst_heldtap_x11.moc"
