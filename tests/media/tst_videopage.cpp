// The video page in an offscreen window on the stage's clock: the desktop control bar (hiding,
// showing, progress, end, scrubbing, play/pause) over a scripted video loader, leaving the page,
// and the device branch with the native player stand-in.

#include "media/MediaFixture.h"
#include "pages/video/VideoLoader.h"
#include "pages/video/VideoMain.h"
#include "platform/LoaderRegistry.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

using namespace mediafix;

namespace {

// A loader whose time the test sets; it records what the page asks of it.
class ScriptedLoader : public VideoLoader
{
public:
    using VideoLoader::VideoLoader;
    // Records the request as text, for example "load <path> 1280x720", and counts as playing at
    // once, before finishLoading() has run. A page that is left early therefore still has
    // something to stop.
    void load(const QString &path, QQuickItem *holder, double width, double height) override
    {
        log << QStringLiteral("load %1 %2x%3").arg(path).arg(width).arg(height);
        m_holder = holder;
        playing = true;
    }
    // Stands in for the moment the video becomes ready. Duration and loaded flag are set before
    // the signal goes out, so a slot that runs on it already reads the right values.
    void finishLoading(double seconds)
    {
        dur = seconds;
        m_loaded = true;
        Q_EMIT loaded();
    }
    bool isLoaded() const override { return m_loaded; }
    double time() const override { return t; }
    double duration() const override { return dur; }
    // Stays false even when t reaches dur, so a test reaches the end through time() and duration()
    // alone.
    bool atEnd() const override { return false; }
    bool isPlaying() const override { return playing; }
    void play() override { log << QStringLiteral("play"); playing = true; }
    void pause() override { log << QStringLiteral("pause"); playing = false; }
    // The new time holds at once, so a test can read t straight after the page has asked for a
    // seek. Whole seconds are logged without decimals: 10.0 gives "seek 10".
    void seek(double seconds) override
    {
        log << QStringLiteral("seek %1").arg(seconds);
        t = seconds;
    }
    void unload() override { log << QStringLiteral("unload"); playing = false; }

    double t = 0, dur = 0;
    bool playing = false;
    QStringList log;
    // Held weakly, because the item belongs to the page and can go before the loader does.
    QPointer<QQuickItem> m_holder;

private:
    bool m_loaded = false;
};

// The loader made last by the factory set in init(). It turns null when that loader is deleted, so
// null means that no scripted loader is alive.
QPointer<ScriptedLoader> g_loader;

// Native player that only writes down its calls. All of them go into one log, so comparing the
// list checks their order and number as well as their arguments.
class SessionPlayer : public platform::NativeVideoPlayer
{
public:
    bool play(const QString &path) override { log << QStringLiteral("play ") + path; return true; }
    bool createPlayer(const QString &path, double x, double y, double w, double h, bool fullScreen,
                      const QString &options, bool autoPlay) override
    {
        // The last arg() call fills %6 to %8 in one go. A full-screen call gives "create <path> 0
        // 0 1280 720 true controls:fullscreen true".
        log << QStringLiteral("create %1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(path).arg(x).arg(y).arg(w).arg(h)
                   .arg(fullScreen ? "true" : "false", options, autoPlay ? "true" : "false");
        return true;
    }
    void removePlayer() override { log << QStringLiteral("remove"); }
    void releaseService() override { log << QStringLiteral("release"); }
    QStringList log;
};

} // namespace

// Each test gets its own Stage, and time moves only when the test steps or advances the ticker.
// Desktop tests drive the page through g_loader; the device tests switch the profile first and
// look at the native player's log instead.
class TestVideoPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<Stage> m_stage;

    // The path goes into the model before the page opens, since the page takes its video from
    // there. Returns null when the page did not come or its controller is not a VideoMain, so
    // callers check the result first.
    VideoMain *openVideo()
    {
        Model::getInstance().Final_Video_Path = m_stage->storage() + QStringLiteral("/books/em01-01.mpx");
        if (!m_stage->open(QStringLiteral("video")))
            return nullptr;
        return qobject_cast<VideoMain *>(XLoading::currentModule()->controller());
    }

    // With the default of 10 seconds the progress bar's scaleX is simply the time divided by ten.
    // Where no scripted loader was made, the page comes back as it opened.
    VideoMain *openLoaded(double seconds = 10)
    {
        VideoMain *page = openVideo();
        if (page && g_loader)
            g_loader->finishLoading(seconds);
        return page;
    }

    // Presses at localX, halfway down the item, and leaves the button down. A test that needs the
    // release sends it itself, at a place of its choice.
    void pressOn(QQuickItem *item, double localX)
    {
        QTest::mousePress(m_stage->window(), Qt::LeftButton, {}, scenePoint(item, localX, item->height() / 2));
    }

private Q_SLOTS:
    // The factory has to be in place before a page opens. Manual time is switched on anew for each
    // test, because destroying the previous Stage switched it off.
    void init()
    {
        m_stage = std::make_unique<Stage>();
        platform::Services::setFactoryForTest<VideoLoader::Factory>([](QObject *parent) {
            auto *loader = new ScriptedLoader(parent);
            g_loader = loader;
            return loader;
        });
        manualTime(true);
    }

    // QtTest runs this after a failed test too, so a device profile never leaks into the next one.
    // The stage goes before the profile is set back, so the page is torn down under the profile it
    // was opened with.
    void cleanup()
    {
        platform::Services::setFactoryForTest<VideoLoader::Factory>({});
        m_stage.reset();
        platform::Services::setProfileForTest(platform::Profile::Desktop);
        platform::Services::installStandIns();
    }

    void startsTheVideoAtStageSize()
    {
        VideoMain *page = openVideo();
        QVERIFY(page && g_loader);
        QCOMPARE(g_loader->log.value(0), QStringLiteral("load %1 1280x720").arg(Model::getInstance().Final_Video_Path));
        QCOMPARE(g_loader->m_holder.data(), page->child(QStringLiteral("video_holder_mc")));
        QCOMPARE(platform::LoaderRegistry::get(VideoMain::LOADER_NAME), g_loader.data());
        // The bar waits for the video; then it shows with an empty progress bar, playing.
        QVERIFY(!page->bar()->isVisible());
        g_loader->finishLoading(10);
        QVERIFY(page->bar()->isVisible());
        QCOMPARE(page->progressBar()->property("scaleX").toDouble(), 0.0);
        QCOMPARE(page->playPause()->currentLabel(), QStringLiteral("pause"));
        QVERIFY(page->isPlaying());
        // 2.5 of 10 seconds gives a scale of 0.25 after a single step.
        g_loader->t = 2.5;
        stage::Ticker::instance().step();
        QCOMPARE(page->progressBar()->property("scaleX").toDouble(), 0.25);
        QCOMPARE(page->durationMs(), 10000);
    }

    void barHidesAfterTenSecondsAndComesBackOnClick()
    {
        VideoMain *page = openLoaded();
        QVERIFY(page);
        QQuickItem *bar = page->bar();
        QCOMPARE(bar->y(), 720.0);
        QCOMPARE(page->barHiddenY(), 720.0 + 130 + 10);
        // Stops 10 ms short of the ten seconds. The next 520 ms end at 10510, which covers the
        // rest of the wait and the slide down to 860.
        advance(9990);
        QCOMPARE(bar->y(), 720.0);
        advance(520);
        QCOMPARE(bar->y(), page->barHiddenY());

        // A click anywhere brings it back in 0.5 s; it leaves again 10 s after it arrived.
        testenv::pressAndRelease(page->child(QStringLiteral("bg_mc")));
        advance(250);
        // Halfway through the slide only a range is checked: the bar has left its hidden place,
        // and may overshoot its resting place by less than 30 pixels.
        QVERIFY(bar->y() < page->barHiddenY() && bar->y() > 720.0 - 30);
        advance(260);
        QCOMPARE(bar->y(), 720.0);
        // Counted from the click, the bar arrives at 500 ms and is due to leave at 10500. This
        // stops at 10490; the next 540 ms end at 11030, after the slide out is over.
        advance(9980);
        QCOMPARE(bar->y(), 720.0);
        advance(540);
        QCOMPARE(bar->y(), page->barHiddenY());
    }

    void endRewindsAndPauses()
    {
        VideoMain *page = openLoaded(4);
        QVERIFY(page);
        // Time equal to the duration is what counts as the end here. One step must rewind, pause
        // and empty the bar together.
        g_loader->t = 4;
        stage::Ticker::instance().step();
        QCOMPARE(g_loader->t, 0.0);
        QVERIFY(!g_loader->playing);
        QVERIFY(!page->isPlaying());
        QCOMPARE(page->playPause()->currentLabel(), QStringLiteral("play"));
        QCOMPARE(page->progressBar()->property("scaleX").toDouble(), 0.0);
        // Nothing plays until play is pressed; then from the start. Once the rewind has surely
        // arrived the page asks for no more frames.
        advance(1000);
        QVERIFY(!g_loader->playing);
        advance(1500);
        QVERIFY(!page->followsProgress());
        pressOn(page->playPause(), 45);
        QVERIFY(g_loader->playing);
        QCOMPARE(page->playPause()->currentLabel(), QStringLiteral("pause"));
    }

    void playPauseToggles()
    {
        VideoMain *page = openLoaded();
        QVERIFY(page);
        advance(8000);
        g_loader->t = 3;
        pressOn(page->playPause(), 45);
        QVERIFY(!g_loader->playing);
        QCOMPARE(page->playPause()->currentLabel(), QStringLiteral("play"));
        QTest::mouseRelease(m_stage->window(), Qt::LeftButton, {}, scenePoint(page->playPause(), 45, 45));
        // Paused, the bar shows where it stopped and asks for no frames, also after a scrub.
        QCOMPARE(page->progressBar()->property("scaleX").toDouble(), 0.3);
        QVERIFY(!page->followsProgress());
        QQuickItem *hit = page->hitBar();
        pressOn(hit, hit->width() / 2);
        QTest::mouseRelease(m_stage->window(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!page->followsProgress());
        // The press counts as showing the bar: it stays 10 s after that, not 10 s after the start.
        advance(9000);
        QCOMPARE(page->bar()->y(), 720.0);
        pressOn(page->playPause(), 45);
        QVERIFY(g_loader->playing);
        QCOMPARE(page->playPause()->currentLabel(), QStringLiteral("pause"));
        QVERIFY(page->followsProgress());
    }

    // "at" is a fraction of the hit bar's width and "seconds" the expected seek in a 10 second
    // video. Positions outside the bar are held to its ends, so -0.15 gives 0 and 1.06 gives 10.
    void scrubbing_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<double>("seconds");
        QTest::newRow("before the start") << -0.15 << 0.0;
        QTest::newRow("quarter") << 0.25 << 2.5;
        QTest::newRow("past the end") << 1.06 << 10.0;
    }

    void scrubbing()
    {
        QFETCH(double, at);
        QFETCH(double, seconds);
        VideoMain *page = openLoaded();
        QVERIFY(page);
        stage::Ticker::instance().step();   // the duration is known after the first update
        QQuickItem *hit = page->hitBar();
        pressOn(hit, hit->width() / 2);
        QVERIFY(page->isScrubbing());
        QTest::mouseMove(m_stage->window(), scenePoint(hit, at * hit->width(), hit->height() / 2));
        stage::Ticker::instance().step();
        // Only the newest seek counts, since the press in the middle of the bar may have caused
        // one of its own.
        QCOMPARE(g_loader->log.filter(QStringLiteral("seek ")).last(), QStringLiteral("seek %1").arg(seconds));
        QCOMPARE(page->progressBar()->property("scaleX").toDouble(), seconds / 10);
        // A release anywhere ends scrubbing; the progress update runs again.
        QTest::mouseRelease(m_stage->window(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!page->isScrubbing());
        g_loader->t = 7;
        stage::Ticker::instance().step();
        QCOMPARE(page->progressBar()->property("scaleX").toDouble(), 0.7);
    }

    void leavingBeforeTheVideoLoadedStopsIt()
    {
        VideoMain *page = openVideo();
        QVERIFY(page && g_loader);
        QPointer<ScriptedLoader> loader = g_loader;
        QPointer<QQuickItem> holder = page->child(QStringLiteral("video_holder_mc"));
        // Points into the loader, so it may be used only while the loader lives; hence the check
        // on the weak pointer below.
        QStringList *log = &loader->log;
        QVERIFY(m_stage->open(QStringLiteral("blank")));
        if (loader) {
            QVERIFY(log->contains(QStringLiteral("unload")));
            QVERIFY(!loader->playing);
        }
        // Deletion may wait for the event loop, so this keeps trying, while the holder must be
        // gone by the time the loader is.
        QTRY_VERIFY(!loader);
        QVERIFY(!holder);
        QVERIFY(!platform::LoaderRegistry::has(VideoMain::LOADER_NAME));
        QCOMPARE(stage::Tween::activeCount(), 0);
    }

    void devicesUseTheNativePlayer()
    {
        platform::Services::setProfileForTest(platform::Profile::Android);
        auto *session = new SessionPlayer;
        // Services takes ownership; the plain pointer is kept only to read the log. Player and
        // profile are both set before the page opens.
        platform::Services::setVideoPlayer(std::unique_ptr<platform::NativeVideoPlayer>(session));
        ScaleManager::setstageWidthHeightFromMotherStage(1280, 720);
        VideoMain *page = openVideo();
        QVERIFY(page);
        QVERIFY(!g_loader);
        const QString path = Model::getInstance().Final_Video_Path;
        QCOMPARE(session->log, QStringList{QStringLiteral("create %1 0 0 1280 720 true controls:fullscreen true").arg(path)});
        QVERIFY(m_stage->window()->contentItem()->hasActiveFocus());
        QVERIFY(m_stage->open(QStringLiteral("blank")));
        // Skips the create entry. The player must be removed before its service is released, with
        // no other call between or after.
        QCOMPARE(session->log.mid(1), (QStringList{QStringLiteral("remove"), QStringLiteral("release")}));
    }

    void theDeviceStandInPlaysAndIsReleasedOnLeaving()
    {
        platform::Services::setProfileForTest(platform::Profile::Android);
        platform::Services::installAllStandIns();
        VideoMain *page = openVideo();
        QVERIFY(page);
        auto *player = platform::Services::as<platform::StandInVideoPlayer>(platform::Services::videoPlayer());
        QVERIFY(player);
        QCOMPARE(player->log.size(), 1);
        QVERIFY(player->log[0].startsWith(QStringLiteral("create ") + Model::getInstance().Final_Video_Path));
        // It shows the video over the window, as the device's player would.
        QVERIFY(player->surface());
        QCOMPARE(player->surface()->window(), m_stage->window());
        QPointer<QQuickItem> surface = player->surface();
        // The fixture has no such video: leaving a player whose file failed must not wait for its
        // pipeline (a stop took a whole second).
        QTRY_COMPARE_WITH_TIMEOUT(player->mediaPlayer()->mediaStatus(), QMediaPlayer::InvalidMedia, 5000);
        // Measures real time, as the stage's own clock stands still unless the test moves it.
        QElapsedTimer leaving;
        leaving.start();
        QVERIFY(m_stage->open(QStringLiteral("blank")));
        QVERIFY2(leaving.elapsed() < 500, qPrintable(QStringLiteral("leaving took %1 ms").arg(leaving.elapsed())));
        QCOMPARE(player->log.mid(1), (QStringList{QStringLiteral("remove"), QStringLiteral("release")}));
        QVERIFY(!surface);
        QVERIFY(!player->mediaPlayer());
    }
};

QTEST_MAIN(TestVideoPage)
#include "tst_videopage.moc"
