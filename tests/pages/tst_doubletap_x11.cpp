// TEST_NEEDS_XVFB: a child taps back twice in a row, with real X input (xdotool) on the app in
// a real window. The first tap leads to the main menu; the second, meant for the page that was
// left, must not open what the main menu has under that point (the star counter sits under the
// back button).

#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "platform/NativeServices.h"
#include "support/PageStage.h"
#include "support/TestEnv.h"

#include <QProcess>

namespace {

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

bool xtap()
{
    return xdotool({"mousedown", "1"}) && xdotool({"mouseup", "1"});
}

} // namespace

class TestDoubleTap : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;
    qint64 m_menuAtMs = 0;

    bool waitForPage(const QString &page, int settleMs = 900)
    {
        QDeadlineTimer d(8000);
        while (pagestest::currentModuleName() != page && !d.hasExpired())
            QTest::qWait(20);
        QTest::qWait(settleMs);   // the page's entrance and the back button growing in
        return pagestest::currentModuleName() == page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        pagestest::setPlatform(platform::Profile::Desktop);
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 1));
        QVERIFY(QTest::qWaitForWindowExposed(m_app->view()));
        m_app->view()->requestActivate();
        QVERIFY(xdotool({"windowfocus", "--sync", QString::number(m_app->view()->winId())}));
    }

    // Each case starts on the main menu, whatever the last one left.
    void init()
    {
        if (pagestest::currentModuleName() != QLatin1String("main"))
            BackButtonClip::instance->action();
    }

    void cleanupTestCase()
    {
        m_app.reset();
        m_home.reset();
    }

    void backTappedTwice_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("gapMs");
        // The gaps a child left (0.35 s from the timetable, 0.6 s from the songs) and a quicker one.
        for (const auto &[page, gap] : {std::pair{"lessonprogram", 350}, std::pair{"lessonprogram", 600}, std::pair{"song", 600},
                                        std::pair{"setting", 150}})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 ms").arg(QLatin1String(page)).arg(gap))) << QString::fromLatin1(page) << gap;
    }

    void backTappedTwice()
    {
        QFETCH(QString, page);
        QFETCH(int, gapMs);
        QVERIFY(waitForPage(QStringLiteral("main")));
        testenv::firstLesson(Model::getInstance());
        XLoading::loadMovie(page);
        QVERIFY(waitForPage(page));
        QQuickItem *back = BackButtonClip::instance->clip();
        QTRY_VERIFY(testenv::hitAt(m_app->view(), testenv::tapPoint(back)) != nullptr);
        const QPoint global = m_app->view()->mapToGlobal(testenv::tapPoint(back).toPoint());
        QVERIFY(xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}));
        QTest::qWait(30);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(xtap());
        // The second tap lands where the first did, gapMs after it.
        while (clock.elapsed() < gapMs) {
            QTest::qWait(5);
            if (pagestest::currentModuleName() == QLatin1String("main") && !m_menuAtMs)
                m_menuAtMs = clock.elapsed();
        }
        QVERIFY(xtap());
        QVERIFY(m_menuAtMs > 0);   // the menu was there before the second tap
        m_menuAtMs = 0;
        QTest::qWait(1500);
        QCOMPARE(pagestest::currentModuleName(), QStringLiteral("main"));

        // A tap there once the menu has settled is the child's own, and opens the star bank.
        QTest::qWait(500);
        QVERIFY(xtap());
        QVERIFY(waitForPage(QStringLiteral("bank"), 300));
        BackButtonClip::instance->action();
    }
};

QTEST_MAIN(TestDoubleTap)
#include "tst_doubletap_x11.moc"
