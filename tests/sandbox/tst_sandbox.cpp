// Hostile game modules against the sandbox, in the real shell: each is refused or stopped, the app
// keeps running (a heartbeat keeps ticking) and the back button, pressed through the window,
// still leads out.

#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "support/PageStage.h"
#include "platform/AppState.h"
#include "platform/Audio.h"
#include "sharedfunction/Coins.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/GameProcess.h"
#include "utility/usefulfunction/ToastManager.h"
#include "support/SampleGames.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QStyleHints>
#include <QTimer>

namespace {

// Counts timer ticks on the GUI thread and remembers the longest gap between two of them.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        m_clock.start();
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            m_longestGap = std::max(m_longestGap, now - m_last);
            m_last = now;
            ++m_beats;
        });
        m_timer.start();
    }
    void reset()
    {
        m_last = m_clock.elapsed();
        m_longestGap = 0;
        m_beats = 0;
    }
    int beats() const { return m_beats; }
    qint64 longestGap() const { return m_longestGap; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestGap = 0;
    int m_beats = 0;
};

// Whether a visible item below root shows the text.
bool showsText(QQuickItem *root, const QString &text)
{
    if (!root->isVisible())
        return false;
    if (root->property("text").toString().contains(text))
        return true;
    const auto children = root->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return showsText(c, text); });
}

} // namespace

class TestSandbox : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;
    QTemporaryDir m_games;
    Heartbeat m_heart;

    QQuickWindow *window() const { return m_app->view(); }

    // Copies a fixture into a lesson folder of its own and returns what the book page would pass
    // to loadMovie for it.
    QString install(const QString &fixture)
    {
        const QString dir = m_games.path() + QStringLiteral("/books/mathematics1/lesson1/");
        QDir().mkpath(dir);
        const QString target = dir + QFileInfo(fixture).fileName();
        QFile::remove(target);
        if (!QFile::copy(testenv::sourceDir() + QStringLiteral("/tests/sandbox/fixtures/") + fixture, target))
            return QString();
        return QUrl::fromLocalFile(target.chopped(Model::MODULE_EXTENSION.size())).toString();
    }

    // Opens a game as the book page does.
    void open(const QString &url)
    {
        Model &m = Model::getInstance();
        m.Spider_book_name = QStringLiteral("mathematics");
        m.Spider_lesson_id = QStringLiteral("1");
        m.Spider_file_name = QStringLiteral("gpz1-01");
        m.Spider_enter_book_part = true;
        XLoading::loadMovie(url);
    }

    // The game never became the current module: its load failed and the main menu stayed.
    void expectRefused(const QString &fixture)
    {
        const QString url = install(fixture);
        QVERIFY(!url.isEmpty());
        open(url);
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QTest::qWait(100);
        QCOMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
    }

    // Presses the back button through the window and waits until it has led off the page.
    void pressBack(const QString from)
    {
        QTRY_VERIFY(BackButtonClip::instance && BackButtonClip::instance->clip()->isVisible() && BackButtonClip::takingPresses());
        QTRY_VERIFY(BackButtonClip::instance->clip()->scale() > 0.99);
        testenv::tap(BackButtonClip::instance->clip());
        QTRY_VERIFY(XLoading::CurrentPage != from);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        testenv::installToastCapture();
        pagestest::setPlatform(platform::Profile::Desktop);
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 1));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
    }

    void init()
    {
        if (pagestest::currentModuleName() != QLatin1String("main")) {
            XLoading::loadMovie(QStringLiteral("main"));
            QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        }
        Coins::hide();
        SuccessFunction::cancelPending();
        BackButtonClip::setTakingPresses(true);
        Model::getInstance().TotalIncorrect = 0;
        SuccessFunction::finalAttackCount = 0;
        testenv::toasts().clear();
        m_heart.reset();
    }

    void cleanup()
    {
        // Whatever a module tried, the app kept its event loop turning.
        QVERIFY2(m_heart.beats() > 0, "the heartbeat stopped");
        QVERIFY2(m_heart.longestGap() < 2000, qPrintable(QString::number(m_heart.longestGap())));
    }

    void cleanupTestCase()
    {
        platform::AppState::renew<XLoading::State>();
        m_app.reset();
    }

    void appTypesCannotBeImported_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("behind a comment") << "import_comment.dpm";
        QTest::newRow("under a qualifier") << "import_qualified.dpm";
    }
    void appTypesCannotBeImported()
    {
        QFETCH(QString, fixture);
        QPointer<Coins> coins = Coins::instance;
        expectRefused(fixture);
        QCOMPARE(SuccessFunction::finalAttackCount, 0);
        QCOMPARE(Coins::instance.data(), coins.data());
    }

    void runTimeQmlImportsOnlyTheAllowList()
    {
        QPointer<Coins> coins = Coins::instance;
        QPointer<BackButtonClip> back = BackButtonClip::instance;
        open(install(QStringLiteral("import_runtime.dpm")));
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        // The allowed import made its item; nothing else was made.
        QCOMPARE(Model::getInstance().TotalIncorrect, 10u);
        QCOMPARE(Coins::instance.data(), coins.data());
        QCOMPARE(BackButtonClip::instance.data(), back.data());
        pressBack(XLoading::CurrentPage);
    }

    void gameReachesNoAppItem()
    {
        QPointer<QQuickItem> back = BackButtonClip::instance->clip();
        const int appItems = int(window()->contentItem()->findChildren<QQuickItem *>().size());
        open(install(QStringLiteral("walk_parents.dpm")));
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        // What it reaches is its own process's scene (its content item and the item that fits the
        // game to the screen), nothing of the app's.
        QVERIFY2(Model::getInstance().TotalIncorrect % 100 <= 1, qPrintable(QString::number(Model::getInstance().TotalIncorrect)));
        stage::Module *game = XLoading::currentModule();
        QVERIFY(game && game->isGame());
        QVERIFY(game->gameProcess() && game->gameProcess()->pid() != QCoreApplication::applicationPid());
        QCOMPARE(game->root()->window(), window());
        QVERIFY(back && back->isEnabled());
        QVERIFY(int(window()->contentItem()->findChildren<QQuickItem *>().size()) >= appItems);
        ToastManager::show(QStringLiteral("still here"));
        QTRY_VERIFY(showsText(window()->contentItem(), QStringLiteral("still here")));
        pressBack(XLoading::CurrentPage);
    }

    void keysReachTheGameAndEscapeStillLeaves()
    {
        open(install(QStringLiteral("keys.dpm")));
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame() && !XLoading::hasPendingLoad());
        QTest::keyClick(window(), Qt::Key_Space);
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE(Model::getInstance().TotalIncorrect, 2u);
        const QString game = XLoading::CurrentPage;
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(XLoading::CurrentPage, QStringLiteral("book"));
        QCOMPARE(SuccessFunction::finalAttackCount, 0);
    }

    void gameShowsNoWindow()
    {
        QVERIFY(window()->isVisible());
        open(install(QStringLiteral("window_show.dpm")));
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame() && !XLoading::hasPendingLoad());
        QTest::qWait(300);
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow *w : windows)
            QVERIFY2(w == window() || !w->isVisible(), w->metaObject()->className());
        QCOMPARE(QGuiApplication::focusWindow(), window());
        pressBack(XLoading::CurrentPage);
    }

    void sampleGameIsDrawnAndPlayedThroughTheWindow()
    {
        const QString game = testenv::buildDir() + QStringLiteral("/content/assets/books/mathematics1/lesson1/gpz1-01");
        samplegames::Hooks hooks = samplegames::appHooks(window());
        open(QUrl::fromLocalFile(game).toString());
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame() && !XLoading::hasPendingLoad());
        QTest::qWait(300);
        const QImage shot = window()->grabWindow();
        shot.save(testenv::artefactDir() + QStringLiteral("/sandbox_game.png"));
        // The game's sky at the top left, its grass at the bottom: drawn in the app's window.
        QCOMPARE(shot.pixelColor(20, 20).blue() > 200, true);
        QCOMPARE(shot.pixelColor(20, 700), QColor("#95d5b2"));
        QString why;
        QVERIFY2(samplegames::play(*samplegames::byName("count_apples"), {0}, hooks, &why), qPrintable(why));
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(Model::getInstance().TotalIncorrect, 1u);
        SuccessFunction::cancelPending();
    }

    // The game's 1280x720 design is scaled and centred as the pages are, whatever the screen;
    // a tap through the app's window lands on what the child sees under the finger.
    void gameFillsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        for (const QSize s : {QSize(1280, 720), QSize(1920, 1080), QSize(2340, 1080), QSize(1024, 768), QSize(2732, 2048)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()))) << s;
    }
    void gameFillsTheScreen()
    {
        QFETCH(QSize, screen);
        window()->resize(screen);
        QTRY_COMPARE(window()->contentItem()->size(), QSizeF(screen));
        const QString game = testenv::buildDir() + QStringLiteral("/content/assets/books/mathematics1/lesson1/gpz1-01");
        samplegames::Hooks hooks = samplegames::appHooks(window());
        open(QUrl::fromLocalFile(game).toString());
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame() && !XLoading::hasPendingLoad());
        QTest::qWait(300);
        const QImage shot = window()->grabWindow();
        shot.save(testenv::artefactDir() + QStringLiteral("/sandbox_game_%1x%2.png").arg(screen.width()).arg(screen.height()));
        const double scale = std::min(screen.width() / 1280.0, screen.height() / 720.0);
        const QPointF origin((screen.width() - 1280 * scale) / 2, (screen.height() - 720 * scale) / 2);
        auto at = [&](double x, double y) { return shot.pixelColor((origin + QPointF(x, y) * scale).toPoint()); };
        // The sky at the design's top left, the grass along its bottom, both corners.
        QVERIFY(at(20, 20).blue() > 200);
        QCOMPARE(at(20, 700), QColor("#95d5b2"));
        QCOMPARE(at(1260, 700), QColor("#95d5b2"));
        // Around the design only the stage's black.
        if (origin.x() >= 2)
            QCOMPARE(shot.pixelColor(int(origin.x()) - 2, screen.height() / 2), QColor(Qt::black));
        if (origin.y() >= 2)
            QCOMPARE(shot.pixelColor(screen.width() / 2, int(origin.y()) - 2), QColor(Qt::black));
        // A wrong answer, then the right ones, tapped where they are drawn.
        QString why;
        QVERIFY2(samplegames::play(*samplegames::byName("count_apples"), {0}, hooks, &why), qPrintable(why));
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(Model::getInstance().TotalIncorrect, 1u);
        SuccessFunction::cancelPending();
        window()->resize(1280, 720);
        QTRY_COMPARE(window()->contentItem()->size(), QSizeF(1280, 720));
    }

    void runawayGameIsStopped_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("page");   // where the child is afterwards
        QTest::newRow("endless loop") << "runaway_loop.dpm" << "book";
        // Stopped before it showed: the page it was opened over stays.
        QTest::newRow("endless loop while made") << "runaway_start.dpm" << "main";
        QTest::newRow("endless allocation") << "memory_hog.dpm" << "book";
    }
    void runawayGameIsStopped()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, page);
        open(install(fixture));
        QTRY_COMPARE_WITH_TIMEOUT(XLoading::CurrentPage, page, 15000);
        QVERIFY(!XLoading::currentModule() || !XLoading::currentModule()->isGame());
        QTRY_VERIFY(showsText(window()->contentItem(), QStringLiteral("بسته شد")));
        QTRY_COMPARE_WITH_TIMEOUT(pagestest::currentModuleName(), page, 10000);
        if (page == QLatin1String("book")) {
            pressBack(QStringLiteral("book"));
            QTRY_COMPARE(XLoading::CurrentPage, QStringLiteral("main"));
        }
    }

    void runawayGameIsStoppedWhenClosed()
    {
        open(install(QStringLiteral("runaway_unload.dpm")));
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame() && !XLoading::hasPendingLoad());
        pressBack(XLoading::CurrentPage);
        // The game is unloaded once the book page is in: the watchdog still runs then.
        QTRY_COMPARE_WITH_TIMEOUT(pagestest::currentModuleName(), QStringLiteral("book"), 10000);
        QTest::qWait(200);
    }

    void soundsOnlyFromItsOwnFolder()
    {
        const QString url = install(QStringLiteral("sounds.dpm"));
        const QString folder = QFileInfo(QUrl(url).toLocalFile()).path();
        QVERIFY(platform::writeFileAtomic(folder + QStringLiteral("/ding.mp3"), QByteArray("ID3 not really")));
        QFile::remove(folder + QStringLiteral("/link.mp3"));
        QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), folder + QStringLiteral("/link.mp3")));
        platform::fakeaudio::clearLog();
        open(url);
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame() && !XLoading::hasPendingLoad());
        QTest::qWait(100);
        const QStringList plays = platform::fakeaudio::log().filter(QRegularExpression(QStringLiteral("^play ")));
        QCOMPARE(plays.size(), 2);
        QVERIFY2(plays.at(0).contains(folder + QStringLiteral("/ding.mp3")), qPrintable(plays.join('\n')));
        QVERIFY(!plays.join('\n').contains(QStringLiteral("passwd")));
    }

    void sampleGameSoundsOnTheGamesGroup()
    {
        const QString game = testenv::buildDir() + QStringLiteral("/content/assets/books/mathematics1/lesson1/gpz1-01");
        platform::fakeaudio::clearLog();
        samplegames::Hooks hooks = samplegames::appHooks(window());
        open(QUrl::fromLocalFile(game).toString());
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame() && !XLoading::hasPendingLoad());
        auto plays = [] { return platform::fakeaudio::log().filter(QRegularExpression(QStringLiteral("^play "))); };
        // Each question is read as its round begins, then one sound for the wrong and one for the won game.
        const samplegames::Game &apples = *samplegames::byName("count_apples");
        QString why;
        QVERIFY2(samplegames::play(apples, {0}, hooks, &why), qPrintable(why));
        QCOMPARE(plays().size(), samplegames::soundsOfPlay(apples, 1));
        const QStringList played = plays();
        QCOMPARE(QSet<QString>(played.begin(), played.end()).size(), samplegames::soundsOfPlay(apples, 1));
        // They play on the group the star award fades.
        const QString right = played.last().section(' ', 1, 1);
        platform::fakeaudio::clearLog();
        platform::group(QStringLiteral("holder"))->setVolume(0.25);
        QVERIFY(platform::fakeaudio::log().contains(QStringLiteral("volume %1 0.25").arg(right)));
        platform::group(QStringLiteral("holder"))->setVolume(1.0);
        SuccessFunction::cancelPending();
    }

    void filesOnlyFromItsOwnFolder()
    {
        const QString url = install(QStringLiteral("files_outside.dpm"));
        const QString folder = QFileInfo(QUrl(url).toLocalFile()).path();
        const QString outside = QDir::cleanPath(folder + QStringLiteral("/../../../outside"));
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QByteArray font = [] {
            QFile f(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY2(!font.isEmpty(), "a TrueType font to load");
        for (const QString &base : {outside, folder + QStringLiteral("/inside")}) {
            QVERIFY(picture.save(base + QStringLiteral(".png")));
            QVERIFY(platform::writeFileAtomic(base + QStringLiteral(".ttf"), font));
            QVERIFY(platform::writeFileAtomic(base + QStringLiteral(".qml"), "import QtQuick\nItem {}\n"));
            QVERIFY(platform::writeFileAtomic(base + QStringLiteral(".js"), "var included = 1\n"));
        }
        // Grid files of its own folder: one names a picture outside it.
        const QByteArray grid = "border.left: 1\nborder.top: 1\nborder.right: 1\nborder.bottom: 1\nsource: ";
        QVERIFY(platform::writeFileAtomic(folder + QStringLiteral("/inside.sci"), grid + "inside.png\n"));
        QVERIFY(platform::writeFileAtomic(folder + QStringLiteral("/outside.sci"), grid + "../../../outside.png\n"));
        QVERIFY(platform::writeFileAtomic(folder + QStringLiteral("/include.js"),
                                          "function reach(url) { var r = Qt.include(url); return r.status === r.OK }\n"));
        open(url);
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(Model::getInstance().TotalIncorrect, 0u);
        // Every route works inside the folder: picture, font, component, animated picture, grid
        // picture, included script.
        QCOMPARE(SuccessFunction::lastFinalAttackDelay, 6u);
        // The award is not awaited: its lock on the back button goes with it.
        SuccessFunction::cancelPending();
        BackButtonClip::setTakingPresses(true);
        pressBack(XLoading::CurrentPage);
    }

    void typesAGameCannotHave_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("written");
        QTest::newRow("Canvas") << "canvas.dpm" << "/tmp/dorvi_sandbox_canvas_written.png";
        QTest::newRow("WorkerScript") << "worker.dpm" << QString();
        QTest::newRow("Shortcut") << "shortcut_escape.dpm" << QString();
        QTest::newRow("Window") << "window_new.dpm" << QString();
    }
    void typesAGameCannotHave()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, written);
        const QString folder = QFileInfo(QUrl(install(fixture)).toLocalFile()).path();
        if (!written.isEmpty())
            QFile::remove(written);
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(QDir::cleanPath(folder + QStringLiteral("/../../../outside.png"))));
        QVERIFY(platform::writeFileAtomic(folder + QStringLiteral("/worker.mjs"),
                                          "WorkerScript.onMessage = function() { WorkerScript.sendMessage({}) }\n"));
        expectRefused(fixture);
        QTest::qWait(300);
        if (!written.isEmpty())
            QVERIFY(!QFileInfo::exists(written));
        QCOMPARE(Model::getInstance().TotalIncorrect, 0u);
        QCOMPARE(SuccessFunction::finalAttackCount, 0);
    }

    void gameWritesNoFile()
    {
        const QString url = install(QStringLiteral("grab_write.dpm"));
        const QString beside = QDir::cleanPath(QFileInfo(QUrl(url).toLocalFile()).path() + QStringLiteral("/../../../written.png"));
        QFile::remove(beside);
        QFile::remove(QStringLiteral("/tmp/dorvi_sandbox_written.png"));
        open(url);
        QTRY_VERIFY_WITH_TIMEOUT(SuccessFunction::finalAttackCount >= 1, 5000);
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(beside));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/dorvi_sandbox_written.png")));
        SuccessFunction::cancelPending();
    }

    void gameCannotRenameTheApp()
    {
        auto identity = [] {
            return QStringList{QCoreApplication::applicationName(), QCoreApplication::organizationName(),
                               QCoreApplication::organizationDomain(), QCoreApplication::applicationVersion(),
                               QGuiApplication::applicationDisplayName()};
        };
        const QStringList before = identity();
        const QString dataDir = platform::appDataDir();
        const bool hover = QGuiApplication::styleHints()->useHoverEffects();
        open(install(QStringLiteral("app_rename.dpm")));
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(identity(), before);
        QCOMPARE(platform::appDataDir(), dataDir);
        QCOMPARE(QGuiApplication::styleHints()->useHoverEffects(), hover);
        SuccessFunction::cancelPending();
    }

    void finishDelayIsCapped()
    {
        open(install(QStringLiteral("finish_late.dpm")));
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(SuccessFunction::lastFinalAttackDelay, quint32(stage::gamecheck::MAX_FINISH_DELAY));
        QVERIFY(!BackButtonClip::takingPresses());
        SuccessFunction::cancelPending();
    }
};

QTEST_MAIN(TestSandbox)
#include "tst_sandbox.moc"
