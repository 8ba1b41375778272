// TEST_NEEDS_XVFB: a sample game on the five screens a child meets (1280x720, 1920x1080, a wide
// phone 2340x1080, the tablets 1024x768 and 2732x2048) and on the device profile at 2340x1080,
// each on an X screen of exactly that size with the app full screen, driven by real X input
// (xdotool). The game's 1280x720 design is scaled by the pages' rule and centred: the X screen's
// own pixels show the game's background over the whole design area, black bars of equal width
// around it, and taps on the answers where they are drawn land (the game answers with its
// sounds); the stars and the way back to the book page follow.
//
// Run without DORVI_GAME_SCREEN, the program starts an X server of each size itself and runs
// once on each, one after another.

#include "pages/book/BookMain.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "sharedfunction/Coins.h"
#include "stage/Clip.h"
#include "support/SampleGames.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <QScreen>

namespace {

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

// A press and release at a point of the X screen, as a finger does.
void xTap(QPoint global)
{
    // No --sync: it waits for a motion that never comes when the pointer is there already.
    xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())});
    QTest::qWait(30);
    xdotool({"mousedown", "1"});
    QTest::qWait(40);
    xdotool({"mouseup", "1"});
}

bool isBlack(const QColor &c)
{
    return c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

stage::Clip *cellOf(const QString &code)
{
    if (!BookMain::instance || !BookMain::instance->isStarted())
        return nullptr;
    for (QQuickItem *c : BookMain::instance->strip()->childItems()) {
        if (c->property("file_name").toString() == code && c->isVisible())
            return qobject_cast<stage::Clip *>(c);
    }
    return nullptr;
}

QSize screenUnderTest()
{
    const QStringList wh = qEnvironmentVariable("DORVI_GAME_SCREEN").split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

} // namespace

class TestGameScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;
    QSize m_screen;
    QString m_tag;
    const samplegames::Game &m_game = *samplegames::byName(QStringLiteral("count_apples"));

    QQuickWindow *window() const { return m_app->view(); }
    QPoint global(QPointF windowPos) const { return window()->mapToGlobal(windowPos.toPoint()); }

    void tapItem(QQuickItem *item)
    {
        QVERIFY(item);
        QTRY_VERIFY2(testenv::hitAt(window(), testenv::tapPoint(item)) != nullptr, qPrintable(testenv::describe(item)));
        xTap(global(testenv::tapPoint(item)));
    }

    QImage screenShot(const QString &what) const
    {
        // What the X server shows, not what the app thinks it drew.
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        shot.save(testenv::artefactDir() + QStringLiteral("/gamescreen_%1_%2.png").arg(m_tag, what));
        return shot;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_screen = screenUnderTest();
        QVERIFY2(m_screen.isValid(), "run without DORVI_GAME_SCREEN: the program starts its own X servers");
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), m_screen);
        const bool device = qEnvironmentVariable("DORVIPAVREL_PLATFORM") == QLatin1String("android");
        m_tag = QStringLiteral("%1x%2%3").arg(m_screen.width()).arg(m_screen.height()).arg(device ? "_android" : "");
        AppLauncher::initApplication();
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        pagestest::setPlatform(device ? platform::Profile::Android : platform::Profile::Desktop);
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 1));
        // Full screen, as the app runs on a device.
        window()->setGeometry(QGuiApplication::primaryScreen()->geometry());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_COMPARE(window()->contentItem()->size(), QSizeF(m_screen));
        QTRY_VERIFY_WITH_TIMEOUT(pagestest::currentModuleName() == QLatin1String("main"), 10000);

        const QString stored = AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS
                               + QStringLiteral("%1%2/lesson%3/%4.dpm").arg(m_game.book).arg(m_game.grade).arg(m_game.lesson, m_game.code);
        QDir().mkpath(QFileInfo(stored).path());
        QVERIFY(QFile::copy(testenv::buildDir() + QStringLiteral("/content/assets/") + m_game.contentPath(), stored));
    }

    void cleanupTestCase() { m_app.reset(); }

    void gameFillsTheScreenAndTakesRealTaps()
    {
        Model &m = Model::getInstance();
        m.Spider_book_name = m_game.book;
        m.Spider_lesson_id = m_game.lesson;
        m.Spider_unit_name = QStringLiteral("mylesson");
        XLoading::loadMovie(QStringLiteral("book"));
        QTRY_VERIFY_WITH_TIMEOUT(pagestest::currentModuleName() == QLatin1String("book") && cellOf(m_game.code), 10000);

        samplegames::Hooks hooks = samplegames::appHooks(window());
        hooks.tap = [this](QPointF p) { xTap(global(p)); };
        QTest::qWait(800);   // the strip's cells come in
        tapItem(stage::child(cellOf(m_game.code), "hit_mc"));
        QTRY_VERIFY_WITH_TIMEOUT(XLoading::CurrentPage.endsWith(m_game.code), 5000);
        // Its first question is read: it is on screen and running.
        QTRY_VERIFY_WITH_TIMEOUT(hooks.sounds() >= 1, 8000);
        QTest::qWait(300);

        const QImage shot = screenShot(QStringLiteral("game"));
        QCOMPARE(shot.size(), m_screen);
        const QTransform fit = samplegames::designToWindow(m_screen);
        const QRectF design = fit.mapRect(QRectF(0, 0, 1280, 720));
        auto at = [&](qreal x, qreal y) { return shot.pixelColor(fit.map(QPointF(x, y)).toPoint()); };
        // The game's background over the whole design area: its sky in the top corners, its
        // grass along the bottom ones (the back button sits over the top right).
        for (const QPointF p : {QPointF(4, 4), QPointF(640, 140), QPointF(1000, 4)})
            QVERIFY2(at(p.x(), p.y()).blue() > 190 && !isBlack(at(p.x(), p.y())), qPrintable(at(p.x(), p.y()).name()));
        for (const QPointF p : {QPointF(4, 716), QPointF(640, 700), QPointF(1276, 716)})
            QVERIFY2(near(at(p.x(), p.y()), QColor("#95d5b2")), qPrintable(at(p.x(), p.y()).name()));
        // Centred: along the middle row and the middle column the game starts and ends where the
        // rule puts it, with black bars of equal size on both sides.
        auto firstLit = [&](QPoint from, QPoint step, int count) {
            for (int i = 0; i < count; ++i) {
                if (!isBlack(shot.pixelColor(from + step * i)))
                    return i;
            }
            return count;
        };
        const int midY = m_screen.height() / 2, midX = m_screen.width() / 2;
        const int left = firstLit({0, midY}, {1, 0}, m_screen.width());
        const int right = firstLit({m_screen.width() - 1, midY}, {-1, 0}, m_screen.width());
        const int top = firstLit({midX, 0}, {0, 1}, m_screen.height());
        const int bottom = firstLit({midX, m_screen.height() - 1}, {0, -1}, m_screen.height());
        QVERIFY2(std::abs(left - design.left()) <= 2 && std::abs(right - (m_screen.width() - design.right())) <= 2,
                 qPrintable(QStringLiteral("left %1 right %2, design %3..%4").arg(left).arg(right).arg(design.left()).arg(design.right())));
        QVERIFY2(std::abs(top - design.top()) <= 2 && std::abs(bottom - (m_screen.height() - design.bottom())) <= 2,
                 qPrintable(QStringLiteral("top %1 bottom %2, design %3..%4").arg(top).arg(bottom).arg(design.top()).arg(design.bottom())));
        QVERIFY(std::abs(left - right) <= 2 && std::abs(top - bottom) <= 2);

        // Real taps on the answers where they are drawn: one wrong, then every round right.
        QString why;
        QVERIFY2(samplegames::play(m_game, {0}, hooks, &why), qPrintable(why));
        screenShot(QStringLiteral("won"));

        // Two stars, over the whole screen; back through the window to the book page.
        QTRY_VERIFY_WITH_TIMEOUT(Coins::instance->clip()->isVisible() && BackButtonClip::takingPresses(), 10000);
        QTest::qWait(800);
        const QImage stars = screenShot(QStringLiteral("stars"));
        QVERIFY(!isBlack(stars.pixelColor(2, midY)) && !isBlack(stars.pixelColor(m_screen.width() - 3, m_screen.height() - 3)));
        tapItem(BackButtonClip::instance->clip());
        QTRY_VERIFY_WITH_TIMEOUT(pagestest::currentModuleName() == QLatin1String("book") && cellOf(m_game.code), 10000);
        auto *coin = qobject_cast<stage::Clip *>(stage::childPath(cellOf(m_game.code), "holder_mc.Coin_mc"));
        QVERIFY(coin);
        QCOMPARE(coin->currentLabel(), QStringLiteral("star2"));
        QTest::qWait(600);
        screenShot(QStringLiteral("book"));
    }
};

// Starts an X server of each size (Xvfb picks a free display and says which) and runs this
// program on it; the result is that of every run.
static int runOnEveryScreen(int argc, char **argv)
{
    struct Screen { const char *size; bool device; };
    const Screen screens[] = {{"1280x720", false}, {"1920x1080", false}, {"2340x1080", false},
                              {"1024x768", false}, {"2732x2048", false}, {"2340x1080", true}};
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int failed = 0;
    for (const Screen &s : screens) {
        QProcess x;
        x.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", QStringLiteral("%1x24").arg(s.size), "-nolisten", "tcp"});
        QByteArray display;
        while (x.waitForReadyRead(10000)) {
            display += x.readAllStandardOutput();
            if (display.endsWith('\n'))
                break;
        }
        display = display.trimmed();
        const QString tag = QStringLiteral("%1%2").arg(s.size, s.device ? " android" : "");
        if (display.isEmpty()) {
            printf("FAIL!  : no X server of %s could be started\n", qPrintable(tag));
            ++failed;
            continue;
        }
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
        env.insert(QStringLiteral("DORVI_GAME_SCREEN"), QString::fromLatin1(s.size));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (s.device)
            env.insert(QStringLiteral("DORVIPAVREL_PLATFORM"), QStringLiteral("android"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QString::fromLocal8Bit(argv[0]), args);
        const bool ended = run.waitForFinished(240000);
        printf("==== screen %s (display :%s)\n%s", qPrintable(tag), display.constData(), run.readAll().constData());
        if (!ended || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            printf("FAIL!  : the run on %s failed\n", qPrintable(tag));
            ++failed;
        }
        run.kill();
        x.terminate();
        if (!x.waitForFinished(3000))
            x.kill();
    }
    fflush(stdout);
    return failed;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DORVI_GAME_SCREEN")) {
        QCoreApplication app(argc, argv);
        return runOnEveryScreen(argc, argv);
    }
    QGuiApplication app(argc, argv);
    TestGameScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gamescreens_x11.moc"
