// A game's own process as the app runs it: a spare made ready ahead, the watchdog that kills a
// child that stops beating, crashes, sends garbage, floods or stops reading (and never stalls the
// app's loop doing so), what the child reports checked before it becomes a game event, the
// pictures shown at the view's size, input passed on in its pixels, and the game's sounds with
// their disk cap and their cleanup. The child is this executable as a stand-in that speaks the
// link (support/FakeGameChild.h).

#include "platform/Audio.h"
#include "platform/NativeServices.h"
#include "stage/Events.h"
#include "stage/GameEvent.h"
#include "stage/GameProcess.h"
#include "stage/GameSounds.h"
#include "stage/GameView.h"
#include "support/FakeGameChild.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using stage::GameProcess;
using stage::GameSounds;
using stage::GameView;

namespace {

// Tells whether the process id is still in use. A child that has exited but has not been waited
// for still counts, so waiting for false also checks that the app reaped it.
bool alive(qint64 pid)
{
    // Signal 0 delivers nothing and only checks that the process can be signalled. The test for a
    // positive pid matters because kill() takes 0 and negative values as process groups.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// Longest time the event loop went without turning while it lives.
class LoopGap
{
public:
    // A 5 ms timer ticks on the event loop, and each tick notes the time since the one before. If
    // something blocks the loop for 600 ms, the next tick comes late and records about 600.
    LoopGap()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_max = std::max(m_max, m_since.restart());
        });
        // Started before the timer, so the first restart() has a valid starting point to measure
        // from.
        m_since.start();
        m_timer.start();
    }
    // A stall is counted only once the timer fires again, so the loop has to turn after the work
    // being measured and before this is read.
    qint64 max() const { return m_max; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_max = 0;
};

// Every message logged while keepLog is installed. Tests that look for a line of their own clear
// it first, since it otherwise grows over the whole run.
QStringList g_log;
QtMessageHandler g_previous = nullptr;
void keepLog(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    g_log << msg;
    // Passing the message on keeps the normal test output. The pointer is still null until
    // qInstallMessageHandler() has returned and its result has been stored.
    if (g_previous)
        g_previous(type, ctx, msg);
}

// Adds up the real file sizes under dir, subfolders included, as a check independent of the count
// GameSounds keeps itself.
qint64 folderBytes(const QString &dir)
{
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

// Most tests write a short script, open it as a game, and then watch the process state, the
// stopped signal, the view's frame, the events or g_log. Tests end their games with quit(), which
// also makes the GameProcess object go away.
class TstGameProcess : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Created in initTestCase() rather than with the test object, and kept until that object is
    // destroyed.
    std::unique_ptr<testenv::FreshHome> m_home;
    // Numbers the script files, so each game gets a path of its own: g1.dpm, g2.dpm and so on.
    int m_files = 0;

    // Writes the script where a game module would be and returns its path, or an empty string if
    // the file cannot be opened. The QFile closes on return, so the text is flushed before anyone
    // uses the path.
    QString module(const QString &script)
    {
        const QString file = m_dir.filePath(QStringLiteral("g%1.dpm").arg(++m_files));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(script.toUtf8());
        return file;
    }

    // A view in a window of its own, its game loaded from script.
    struct Game
    {
        // The window is the only part of the game itself that is owned here. It is declared first,
        // so it is destroyed last, after the spy.
        std::unique_ptr<QQuickWindow> window;
        // Not owned: the object disappears some time after quit(). Tests that go on looking at it
        // hold a QPointer instead.
        GameProcess *process = nullptr;
        GameView *view = nullptr;
        std::unique_ptr<QSignalSpy> stopped;
        QList<QPair<QString, QVariant>> events;   // type, step or delay
    };
    // Sets up a game in the order the tests rely on: window, process, spy, view, event handlers,
    // and only then start(). It does not wait for anything to load, so callers use QTRY checks for
    // the first frame or the stop.
    std::unique_ptr<Game> open(const QString &script, QSize size = QSize(320, 200))
    {
        auto g = std::make_unique<Game>();
        g->window = std::make_unique<QQuickWindow>();
        g->window->resize(size);
        g->window->show();
        // Hands out the prepared spare when there is one, which
        // spareIsTakenAndShowsFramesAtTheViewsSize() checks by comparing pointers.
        g->process = GameProcess::take(g->window.get());
        // Attached before start(), so that a stop raised while the game is starting is counted
        // too.
        g->stopped = std::make_unique<QSignalSpy>(g->process, &GameProcess::stopped);
        g->view = new GameView(g->process, g->window->contentItem());
        g->process->setEventTarget(g->view);
        // The handlers keep this address. It stays valid when the unique_ptr is returned, because
        // moving the pointer does not move the Game.
        Game *raw = g.get();
        // The two events carry their number under different keys: the finish event has a delay,
        // the incorrect call a step. Each handler picks the key for its type and stores the pair
        // in events.
        for (const QString &type : {stage::GameEvent::GAME_INCORRECT_CALL, stage::GameEvent::GAME_FINISH}) {
            stage::Events::on(g->view, type, g->view, [raw, type](stage::Event &e) {
                raw->events.append({type, e.data.value(type == stage::GameEvent::GAME_FINISH ? QStringLiteral("delayForshowDialog")
                                                                                             : QStringLiteral("step"))});
            });
        }
        g->view->start(module(script), g->window.get());
        // Plays the part of the app accepting the loaded view. Events raised during loading are
        // held until setDelivered(), so without this the scripts that report before "loaded" would
        // never be seen to do so.
        connect(g->process, &GameProcess::loaded, g->process, [p = g->process] { p->setDelivered(); });
        return g;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_home = std::make_unique<testenv::FreshHome>();
        fakegame::useFakeChild();
        g_previous = qInstallMessageHandler(keepLog);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
    }

    void spareIsTakenAndShowsFramesAtTheViewsSize()
    {
        GameProcess::prepareSpare();
        QPointer<GameProcess> spare = GameProcess::spare();
        QVERIFY(spare);
        // The spare must be Ready before it is taken, otherwise the time measured below would
        // include starting the process.
        QTRY_COMPARE(spare->state(), GameProcess::State::Ready);
        // Read now because the object is gone by the time the end of the process is checked.
        const qint64 pid = spare->pid();
        QElapsedTimer tap;
        tap.start();
        auto g = open(QStringLiteral("loaded\nframe ff0000\n"));
        QCOMPARE(g->process, spare.data());
        // Taking the spare empties its place; a new one is not made at once.
        QVERIFY(!GameProcess::spare());
        QTRY_VERIFY(g->view->hasFrame());
        qDebug() << "take to first frame (stand-in child):" << tap.elapsed() << "ms";
        const qreal dpr = g->window->effectiveDevicePixelRatio();
        // Frames are in device pixels, not window units: at a ratio of 2, a 320 by 200 view gives
        // a 640 by 400 frame.
        QCOMPARE(g->view->frame().size(), (QSizeF(320, 200) * dpr).toSize());
        QCOMPARE(g->view->frame().pixel(10, 10), qRgb(255, 0, 0));
        // A new size: a new buffer, and the next picture is of it.
        g->window->resize(400, 300);
        QTRY_COMPARE(g->view->frame().size(), (QSizeF(400, 300) * dpr).toSize());
        QCOMPARE(g->view->serial(), 1);
        // This point lies outside the old 320 by 200 view, so it shows that the new picture covers
        // the added area and is not just the old one in a larger buffer.
        QCOMPARE(g->view->frame().pixel(399, 299), qRgb(255, 0, 0));
        // Closing: Quit, then the process is gone without the app waiting for it.
        QElapsedTimer closing;
        closing.start();
        QPointer<GameProcess> p = g->process;
        p->quit();
        // quit() may only ask the child to end. Waiting for it here would freeze the app each time
        // a game is closed.
        QVERIFY(closing.elapsed() < 50);
        // The window goes while the child may still be ending, so the process has to finish its
        // shutdown without its view.
        g.reset();
        QTRY_VERIFY(!p);
        QTRY_VERIFY(!alive(pid));
        // A normal close must not be reported as a forced stop. The log has not been cleared, so
        // this covers everything since the handler was installed.
        QCOMPARE(g_log.filter(QStringLiteral("was stopped")).size(), 0);
    }

    void theGameProgramShowsASampleGameSoon()
    {
        // The real program, as the app starts it: a spare, then a sample game to its first picture.
        platform::Services::setGameProgramForTest({});
        auto restore = qScopeGuard([] { fakegame::useFakeChild(); });
        QVERIFY2(!GameProcess::program().isEmpty(), "dorvigame is built with the app");
        GameProcess::prepareSpare();
        QPointer<GameProcess> spare = GameProcess::spare();
        QVERIFY(spare);
        QTRY_COMPARE_WITH_TIMEOUT(spare->state(), GameProcess::State::Ready, 10000);
        auto window = std::make_unique<QQuickWindow>();
        window->resize(1280, 720);
        window->show();
        QElapsedTimer tap;
        tap.start();
        GameProcess *process = GameProcess::take(window.get());
        QCOMPARE(process, spare.data());
        auto *view = new GameView(process, window->contentItem());
        QVERIFY(view->start(testenv::buildDir() + QStringLiteral("/content/assets/books/mathematics1/lesson1/gpz1-01.dpm"), window.get()));
        QSignalSpy stopped(process, &GameProcess::stopped);
        // Both are needed: a picture alone does not show that the process has reached its Running
        // state.
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFrame() && process->state() == GameProcess::State::Running, 5000);
        const qint64 ms = tap.elapsed();
        qDebug() << "spare taken to the game's first picture:" << ms << "ms";
        // The design's sky at its top left: a picture of the game, not an empty buffer.
        QVERIFY(view->frame().pixelColor(20, 20).blue() > 200);
        QTest::qWait(1500);   // it beats on its own
        QCOMPARE(stopped.count(), 0);
        process->quit();
    }

    // Each row gives a script, a piece of text the stop reason must contain, and the earliest time
    // at which the stop may come. A time of 0 sets no lower limit.
    void watchdogKillsAChildThatMisbehaves_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("atLeastMs");
        QTest::newRow("stops beating") << "loaded\nframe 00ff00\nstopbeat" << "no beat" << GameProcess::BEAT_TIMEOUT_MS;
        QTest::newRow("hangs") << "loaded\nframe 00ff00\nhang" << "no beat" << GameProcess::BEAT_TIMEOUT_MS;
        // Here the child hangs before it says "loaded", so the limit for making a module applies
        // and not the shorter story of a missed beat.
        QTest::newRow("hangs while its module is made") << "hang" << "was not made" << GameProcess::LOAD_TIMEOUT_MS;
        QTest::newRow("crashes") << "loaded\nframe 00ff00\ncrash" << "" << 0;
        QTest::newRow("aborts") << "loaded\nabort" << "" << 0;
        // Even a clean exit status counts as a stop when the app did not ask the child to quit.
        QTest::newRow("exits") << "loaded\nexit 0" << "" << 0;
        QTest::newRow("sends garbage") << "loaded\ngarbage" << "broke" << 0;
        // Ready is a valid message, but only once. This row checks that the order of messages is
        // enforced as well as their form.
        QTest::newRow("says Ready again") << "loaded\nready" << "not one" << 0;
        QTest::newRow("floods") << "loaded\nflood 20000" << "flooded" << 0;
    }
    void watchdogKillsAChildThatMisbehaves()
    {
        QFETCH(QString, script);
        QFETCH(QString, reason);
        QFETCH(int, atLeastMs);
        // Created before the game opens, so that a stall while starting the child is measured as
        // well.
        LoopGap gap;
        QElapsedTimer t;
        // Started before the child, so the elapsed time is never shorter than the time the child
        // was given.
        t.start();
        auto g = open(script);
        // Kept because the process object may no longer know its pid after the kill.
        const qint64 pid = g->process->pid();
        QVERIFY(pid > 0);
        // The slowest row sits out the whole load timeout, so the wait is that long plus 3 seconds
        // for starting and killing.
        QTRY_COMPARE_WITH_TIMEOUT(g->stopped->count(), 1, GameProcess::LOAD_TIMEOUT_MS + 3000);
        const QString why = g->stopped->at(0).at(0).toString();
        QVERIFY2(why.contains(reason), qPrintable(why));
        // Guards against the opposite mistake: a watchdog that fires too early would kill games
        // that are merely slow.
        QVERIFY2(t.elapsed() >= atLeastMs, qPrintable(QString::number(t.elapsed())));
        QTRY_VERIFY(!alive(pid));
        // Killing and reaping must not hold up the app: no turn of the event loop may come half a
        // second or more after the one before.
        QVERIFY2(gap.max() < 500, qPrintable(QString::number(gap.max())));
        // Once: nothing more comes of it, and quit() still ends it.
        QTest::qWait(50);
        // A kill is followed by the end of the process, which could be reported a second time; the
        // count shows that it is not.
        QCOMPARE(g->stopped->count(), 1);
        QPointer<GameProcess> p = g->process;
        // After a stop the object stays until quit() is called, so the reason can still be shown.
        p->quit();
        QTRY_VERIFY(!p);
    }

    void aChildThatStopsReadingIsKilled()
    {
        LoopGap gap;
        auto g = open(QStringLiteral("loaded\nframe 0000ff\nstopreading"));
        QTRY_VERIFY(g->view->hasFrame());
        // Gives the child time to reach the stopreading line, so the messages below are not read.
        QTest::qWait(100);
        const QString big(100000, QLatin1Char('k'));
        // Up to 400 messages of 100000 characters make 40 million characters, far more than the
        // system buffers for a pipe or socket. The loop ends early once the process is Gone. Since
        // send() runs without returning to the event loop, a send that waited for the child would
        // hang right here.
        for (int i = 0; i < 400 && g->process->state() != GameProcess::State::Gone; ++i)
            g->process->send(stage::game::Msg::Key, {int(QEvent::KeyPress), int(Qt::Key_A), 0, big, false});
        QTRY_COMPARE(g->stopped->count(), 1);
        QVERIFY2(g->stopped->at(0).at(0).toString().contains(QStringLiteral("stopped reading")),
                 qPrintable(g->stopped->at(0).at(0).toString()));
        QVERIFY(gap.max() < 500);
        g->process->quit();
    }

    void whatTheChildReportsIsChecked_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        // Values out of range are replaced and still raised as events. A step loses its fraction
        // and is kept within 0 to 1000; a delay keeps its fraction and is at most 10.
        const QString wrong = stage::GameEvent::GAME_INCORRECT_CALL, finish = stage::GameEvent::GAME_FINISH;
        QTest::newRow("one wrong") << "incorrect 1" << wrong << 1.0;
        // Cut off, not rounded: 2.7 becomes 2 and not 3.
        QTest::newRow("fraction dropped") << "incorrect 2.7" << wrong << 2.0;
        QTest::newRow("negative") << "incorrect -3" << wrong << 0.0;
        QTest::newRow("no number") << "incorrect nan" << wrong << 1.0;
        // Infinity is treated like a value that is no number and becomes 1. It is not cut down to
        // the upper limit of 1000.
        QTest::newRow("infinite") << "incorrect inf" << wrong << 1.0;
        QTest::newRow("too many") << "incorrect 5000" << wrong << 1000.0;
        QTest::newRow("finish default") << "finish 0.5" << finish << 0.5;
        QTest::newRow("finish 2.9") << "finish 2.9" << finish << 2.9;
        QTest::newRow("finish no number") << "finish nan" << finish << 0.5;
        // Unlike a negative step, which becomes 0, a negative delay falls back to the default of
        // 0.5.
        QTest::newRow("finish negative") << "finish -1" << finish << 0.5;
        QTest::newRow("finish infinite") << "finish inf" << finish << 0.5;
        QTest::newRow("finish too late") << "finish 99" << finish << 10.0;
    }
    void whatTheChildReportsIsChecked()
    {
        QFETCH(QString, line);
        QFETCH(QString, type);
        QFETCH(double, value);
        // Raised while the module was being made: it waits until the view is delivered.
        auto g = open(line + QStringLiteral("\nloaded\nframe 123456"));
        // Exactly one event per report: holding it back during loading must neither lose it nor
        // raise it twice.
        QTRY_COMPARE(g->events.size(), 1);
        QCOMPARE(g->events.at(0).first, type);
        QCOMPARE(g->events.at(0).second.toDouble(), value);
        // A strange number is corrected, not punished: the child keeps running.
        QCOMPARE(g->stopped->count(), 0);
        g->process->quit();
    }

    void inputGoesOverInTheViewsPixels()
    {
        auto g = open(QStringLiteral("loaded\nframe 00ffff\necho"));
        QTRY_VERIFY(g->view->hasFrame());
        // Leaves only this test's echoes in the log, since the checks below search it by text.
        g_log.clear();
        const qreal dpr = g->window->effectiveDevicePixelRatio();
        QTest::mouseClick(g->window.get(), Qt::LeftButton, {}, QPoint(30, 40));
        // The child gets positions in frame pixels: the click at (30, 40) arrives as "60,80" at a
        // ratio of 2. An echo line starts with the message number and the event type, followed by
        // the position or the key.
        const QString at = QStringLiteral("%1,%2").arg(30 * dpr).arg(40 * dpr);
        // Retried because the echo has to travel to the child and back.
        QTRY_VERIFY(!g_log.filter(QStringLiteral("echo %1 %2 %3").arg(int(stage::game::Msg::Mouse)).arg(int(QEvent::MouseButtonPress)).arg(at)).isEmpty());
        QTRY_VERIFY(!g_log.filter(QStringLiteral("echo %1 %2 %3").arg(int(stage::game::Msg::Mouse)).arg(int(QEvent::MouseButtonRelease)).arg(at)).isEmpty());
        QTest::keyClick(g->window.get(), Qt::Key_B);
        QTRY_VERIFY(!g_log.filter(QStringLiteral("echo %1 %2 %3").arg(int(stage::game::Msg::Key)).arg(int(QEvent::KeyPress)).arg(int(Qt::Key_B))).isEmpty());
        // Escape is the app's.
        QTest::keyClick(g->window.get(), Qt::Key_Escape);
        // Something that must not arrive cannot be waited for, so the test allows a fixed time.
        // The echo of Key_B just above shows that keys do get through in far more ordinary
        // conditions.
        QTest::qWait(300);
        QVERIFY(g_log.filter(QStringLiteral("echo %1 %2 %3").arg(int(stage::game::Msg::Key)).arg(int(QEvent::KeyPress)).arg(int(Qt::Key_Escape))).isEmpty());
        g->process->quit();
    }

    void aNoteIsLoggedOnceARun()
    {
        g_log.clear();
        // Two children send the same note, one after the other. The second must add no line, so
        // what has been logged is remembered by the app and not by each game.
        for (int i = 0; i < 2; ++i) {
            auto g = open(QStringLiteral("note Landlock is not in this kernel\nloaded\nframe 000000"));
            QTRY_VERIFY(g->view->hasFrame());
            QTest::qWait(50);
            g->process->quit();
        }
        QCOMPARE(g_log.filter(QStringLiteral("Landlock is not in this kernel")).size(), 1);
    }

    void soundSources_data()
    {
        // A row is what a game passes as a sound's source, with whether it may play. Only plain
        // names in the module's own folder and base64 audio data are accepted.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("plays");
        // Just enough bytes to look like the start of a WAV file. These rows test which sources
        // are accepted, and nothing is decoded.
        const QByteArray wav = QByteArray("RIFF0000WAVE").toBase64();
        QTest::newRow("own file") << QByteArray("right.mp3") << true;
        QTest::newRow("missing file") << QByteArray("nothere.mp3") << false;
        QTest::newRow("parent folder") << QByteArray("../outside.mp3") << false;
        QTest::newRow("absolute") << QByteArray("/etc/passwd") << false;
        // The test creates this file, so it is refused for lying in a subfolder and not for being
        // absent.
        QTest::newRow("sub folder") << QByteArray("sub/right.mp3") << false;
        QTest::newRow("link out of the folder") << QByteArray("link.mp3") << false;
        QTest::newRow("file url") << QByteArray("file:///etc/passwd") << false;
        QTest::newRow("web") << QByteArray("http://127.0.0.1/a.mp3") << false;
        QTest::newRow("data audio") << "data:audio/wav;base64," + wav << true;
        // The scheme, the media type and the base64 mark are all matched without regard to case.
        QTest::newRow("data upper case") << "DATA:Audio/WAV;BASE64," + wav << true;
        QTest::newRow("data not audio") << "data:text/html;base64," + wav << false;
        QTest::newRow("data not base64") << QByteArray("data:audio/wav,RIFF") << false;
        QTest::newRow("data empty") << QByteArray("data:audio/wav;base64,") << false;
        // Exactly at the limit, which is still allowed.
        QTest::newRow("data 4 MB") << "data:audio/wav;base64," + QByteArray(GameSounds::MAX_SOUND_BYTES, 'w').toBase64() << true;
        // Three more bytes add exactly four base64 characters, so the encoded text is longer too.
        // A single extra byte might only replace padding and leave the length unchanged.
        QTest::newRow("data over 4 MB") << "data:audio/wav;base64," + QByteArray(GameSounds::MAX_SOUND_BYTES + 3, 'w').toBase64() << false;
    }
    void soundSources()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, plays);
        QTemporaryDir outside;
        const QString folder = m_dir.filePath(QStringLiteral("soundmodule"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        for (const QString &f : {folder + "/right.mp3", folder + "/sub/right.mp3", outside.filePath("outside.mp3")}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("ID3");
        }
        QFile::link(outside.filePath("outside.mp3"), folder + "/link.mp3");
        GameSounds sounds(folder);
        const QString file = sounds.fileFor(source);
        // An empty path means that the source was refused.
        QCOMPARE(!file.isEmpty(), plays);
        // An accepted source must resolve to a file in the module's folder or, for data, under the
        // GameSounds root. The folder is made canonical because the temporary path may itself
        // contain links, and the added slash keeps a folder whose name merely begins the same from
        // matching.
        if (plays)
            QVERIFY(file.startsWith(QFileInfo(folder).canonicalFilePath() + "/") || file.startsWith(GameSounds::root() + "/"));
    }

    void soundsPlayOnTheHoldersGroupEightAtOnce()
    {
        platform::fakeaudio::clearLog();
        auto g = open(QStringLiteral("loaded\nframe 000000\nsounddata 100\nsound nothere.mp3"));
        QTRY_VERIFY(!platform::fakeaudio::log().filter(QStringLiteral("play ")).isEmpty());
        QVERIFY(g->process->sounds());
        // Only the data sound counts; the missing file from the same script takes up no place.
        QCOMPARE(g->process->sounds()->playing(), 1);
        const QString folder = g->process->sounds()->folder();
        // The folder name contains the app's process id, which lets removeLeftovers() tell a
        // running app's files from those of one that has ended.
        QVERIFY(folder.startsWith(GameSounds::root() + QStringLiteral("/%1/").arg(QCoreApplication::applicationPid())));
        QVERIFY(QFileInfo(folder).isDir());
        GameSounds *sounds = g->process->sounds();
        // The number is repeated nine times, so every sound has different content, "000000000" for
        // the first. With the one already playing, 13 are asked for; play() accepts each of them,
        // yet the number playing stays at the cap.
        for (int i = 0; i < 12; ++i)
            QVERIFY(sounds->play(QByteArray("data:audio/wav;base64,") + QByteArray::number(i).repeated(9).toBase64()));
        QCOMPARE(sounds->playing(), GameSounds::MAX_PLAYING);
        // The game closes: its sounds go with it.
        g->process->quit();
        // Checked without a retry: the folder must be gone when quit() returns, even though the
        // process itself may end later.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void dataSoundsTakeAtMost32MbOnDisk()
    {
        GameSounds sounds(m_dir.path());
        const qint64 each = GameSounds::MAX_SOUND_BYTES;
        // With sounds of 4 MB and a cap of 32 MB, 8 sounds fill the space exactly.
        const int fit = int(GameSounds::MAX_DISK_BYTES / each);
        auto sound = [](int i, qint64 bytes) {
            // Each index fills its sound with a letter of its own, 'a' for 0 and 'b' for 1, so
            // different sounds differ in content and the same index always gives the same data.
            QByteArray b(bytes, char('a' + i));
            return QByteArray("data:audio/mpeg;base64,") + b.toBase64();
        };
        for (int i = 0; i < fit; ++i)
            QVERIFY2(!sounds.fileFor(sound(i, each)).isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(sounds.bytesOnDisk(), GameSounds::MAX_DISK_BYTES);
        // The files really on disk must agree with the count that GameSounds keeps, or the cap
        // would be applied to a wrong number.
        QCOMPARE(folderBytes(sounds.folder()), GameSounds::MAX_DISK_BYTES);
        // Full: one byte more is refused, with a line in the log; a sound already there still plays.
        g_log.clear();
        QVERIFY(sounds.fileFor(sound(fit, 1)).isEmpty());
        QCOMPARE(g_log.filter(QStringLiteral("refused a sound")).size(), 1);
        // The same content as the first sound is found again and needs no new space, so it is
        // accepted even when the disk share is used up. The folder size below confirms that
        // nothing was written.
        QVERIFY(!sounds.fileFor(sound(0, each)).isEmpty());
        QCOMPARE(folderBytes(sounds.folder()), GameSounds::MAX_DISK_BYTES);
    }

    void whatACrashedRunLeftIsRemovedAtStart()
    {
        // A run that has ended: a process that has exited.
        const pid_t dead = ::fork();
        // _exit() ends the forked copy without running destructors or exit handlers, which would
        // otherwise act on the test's own state, such as deleting its temporary folders.
        if (dead == 0)
            ::_exit(0);
        ::waitpid(dead, nullptr, 0);
        const QString root = GameSounds::root();
        const QString crashed = root + QStringLiteral("/%1/game1").arg(dead);
        // The parent process is certainly running and is not this app, so it stands for a second
        // copy of the app whose sounds must be kept.
        const QString running = root + QStringLiteral("/%1/game1").arg(::getppid());
        const QString own = root + QStringLiteral("/%1/game7").arg(QCoreApplication::applicationPid());
        const QString stray = root + QStringLiteral("/not-a-run");
        // Each folder holds a file, so the cleanup has to remove folders that are not empty.
        for (const QString &d : {crashed, running, own, stray}) {
            QVERIFY(QDir().mkpath(d));
            QFile f(d + QStringLiteral("/s"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1000, 's'));
        }
        GameSounds::removeLeftovers();
        // The whole folder of the ended process must go, not only the game folder inside it.
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/%1").arg(dead)));
        QVERIFY(!QFileInfo::exists(stray));
        QVERIFY(QFileInfo::exists(running + QStringLiteral("/s")));
        QVERIFY(QFileInfo::exists(own + QStringLiteral("/s")));
        // The cleanup rightly leaves this folder alone, so the test has to remove it itself.
        QDir(root + QStringLiteral("/%1").arg(::getppid())).removeRecursively();
    }
};

// Provides main() in place of the usual QTEST_MAIN, because the same executable is also started as
// the game's child.
FAKE_GAME_CHILD_MAIN(TstGameProcess)
#include "tst_gameprocess.moc"
