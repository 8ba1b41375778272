// The audio overlay over a real book page in an offscreen window, on the fake audio backend with
// the stage's clock: playing, pausing, scrubbing, the end of the sound, exit and leaving.

#include "media/MediaFixture.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/player/Mp3PlayerMain.h"
#include "platform/LoaderRegistry.h"
#include "sharedfunction/SharedDorviPavrelLib.h"

using namespace mediafix;

// Each test gets a fresh Stage and a ten-second fake song from init, opens the overlay over the
// book page with openOverlay, and then drives it with synthetic pointer events. Sound time moves
// only when a test calls advance or steps the ticker, so positions and bar frames can be compared
// exactly. Loading and deleting items still depend on the real event loop, which is why those
// waits use qWait or QTRY_VERIFY instead of advance. Results are read from the player's state, the
// progress bar's frame, the fake audio log and the loader registry.
class TestMp3Player : public QObject
{
    Q_OBJECT
    std::unique_ptr<Stage> m_stage;
    // The fake backend's duration is registered under this URL and its log entries are matched by
    // this URL's string, so tests must pass the same value to openOverlay.
    QUrl m_url;

    // The book page with the overlay loaded as the song page does it.
    Mp3PlayerMain *openOverlay(const QString &fileUrl)
    {
        if (!m_stage->open(QStringLiteral("book")) || !BookMain::instance)
            return nullptr;
        // loadInto takes only the parent page, so the path has to be in the Model before the load
        // starts.
        Model::getInstance().Final_Mp3_Path = fileUrl;
        // Sets up what the overlay finds when it opens; playsPausesAndExits checks that the button
        // is hidden and the scroller locked meanwhile, and that exit undoes both.
        BackButtonClip::hide();
        if (BookMain::instance->scroller())
            BookMain::instance->scroller()->lock(false);
        Mp3PlayerMain::loadInto(BookMain::instance);
        // Counts real time, since the manual clock stands still here. qWait keeps the event loop
        // running so the load can finish; after 5 s without a registered module the result is
        // null, which callers catch with QVERIFY.
        QDeadlineTimer d(5000);
        while (!platform::LoaderRegistry::has(Mp3PlayerMain::LOADER_NAME) && !d.hasExpired())
            QTest::qWait(5);
        auto *module = platform::LoaderRegistry::getAs<stage::Module>(Mp3PlayerMain::LOADER_NAME);
        return module ? qobject_cast<Mp3PlayerMain *>(module->controller()) : nullptr;
    }

    // True only if the item itself is what the stage's hit test finds at its centre; an item that
    // is covered or no longer takes the pointer gives false.
    bool hits(QQuickItem *item)
    {
        const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        return stage::hitTest(m_stage->window()->contentItem(), p) == item;
    }

    // Press on the scrub area at x (its own coordinates, may lie outside it), one frame, release.
    void scrubTo(Mp3Player *player, double x)
    {
        // The press lands in the middle of the bar whatever x is, so a target outside the bar is
        // reached by dragging, as with a real pointer. A failed QVERIFY in here leaves only this
        // helper, not the calling test.
        QQuickItem *hit = player->hitBar();
        const double midY = hit->height() / 2;
        QTest::mousePress(m_stage->window(), Qt::LeftButton, {}, scenePoint(hit, hit->width() / 2, midY));
        QTest::mouseMove(m_stage->window(), scenePoint(hit, x, midY));
        stage::Ticker::instance().step();
        QVERIFY(player->isScrubbing());
        QTest::mouseRelease(m_stage->window(), Qt::LeftButton, {}, scenePoint(hit, x, midY));
        QVERIFY(!player->isScrubbing());
    }

private Q_SLOTS:
    void init()
    {
        // Stage's constructor resets the fake audio, so the duration must be registered after it.
        // The file holds no real sound; its length comes solely from setDuration. With 10000 ms,
        // one percent of the bar is 100 ms.
        m_stage = std::make_unique<Stage>();
        const QString file = m_stage->storage() + QStringLiteral("/song-01.mpx3");
        QVERIFY(platform::writeFileAtomic(file, "ID3 fake song"));
        m_url = QUrl::fromLocalFile(file);
        platform::fakeaudio::setDuration(m_url, 10000);
        manualTime(true);
    }

    void cleanup()
    {
        // Stops the background music while the stage still exists. Destroying the stage then
        // switches manual time off again, so the next test starts from the normal clock.
        SharedDorviPavrelLib::offBg();
        m_stage.reset();
    }

    void playsPausesAndExits()
    {
        Mp3PlayerMain *overlay = openOverlay(m_url.toString());
        QVERIFY(overlay);
        Mp3Player *player = overlay->player();
        QVERIFY(player && player->sound());
        QVERIFY(platform::fakeaudio::log().contains(QStringLiteral("play %1 0 1").arg(m_url.toString())));
        QCOMPARE(platform::LoaderRegistry::get(Mp3Player::SOUND_NAME), player->sound());
        QCOMPARE(player->playPause()->currentLabel(), QStringLiteral("pause"));
        QCOMPARE(player->progressBar()->currentFrame(), 1);
        // The background covers the whole stage.
        QQuickItem *bg = overlay->child(QStringLiteral("bg_mc"));
        QCOMPARE(bg->width(), 1280.0);
        QCOMPARE(bg->height(), 720.0);

        // 2510 lies just past a frame boundary: 2500 would give exactly 25 %, hence frame 25.
        advance(2510);
        QCOMPARE(player->progressBar()->currentFrame(), 26);   // ceil(25.1 %)
        QCOMPARE(player->durationMs(), 10000);

        testenv::tap(player->playPause());
        QCOMPARE(player->state(), Mp3Player::State::Paused);
        QCOMPARE(player->playPause()->currentLabel(), QStringLiteral("play"));
        advance(3000);
        QCOMPARE(player->progressBar()->currentFrame(), 26);
        testenv::tap(player->playPause());
        QCOMPARE(player->state(), Mp3Player::State::Playing);
        advance(1000);
        // The 3000 ms spent paused do not count: 2510 + 1000 = 3510 ms, or 35.1 %, rounded up to
        // 36.
        QCOMPARE(player->progressBar()->currentFrame(), 36);

        // The music was faded out for the overlay; exit brings it back.
        SharedDorviPavrelLib::initMasterBgSound();
        QVERIFY(SharedDorviPavrelLib::bgSound);
        SharedDorviPavrelLib::bgsoundPlayPause(true);
        advance(2000);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 0.0);

        QVERIFY(!BackButtonClip::showing);
        QVERIFY(BookMain::instance->scroller()->isLocked());
        // QPointers turn null when their object is deleted, so they can be tested safely after
        // exit. The sound may be already gone or merely stopped at that point, and both are
        // accepted.
        QPointer<QQuickItem> overlayRoot = overlay->root();
        QPointer<platform::SoundPlayer> sound = player->sound();
        testenv::tap(player->exitButton());
        QVERIFY(BackButtonClip::showing);
        QVERIFY(!BookMain::instance->scroller()->isLocked());
        QVERIFY(!sound || !sound->isPlaying());
        QTRY_VERIFY(!overlayRoot);
        QVERIFY(!platform::LoaderRegistry::has(Mp3PlayerMain::LOADER_NAME));
        QVERIFY(!platform::LoaderRegistry::has(Mp3Player::SOUND_NAME));
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("book"));
        advance(1500);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 1.0);
    }

    void scrubbing_data()
    {
        QTest::addColumn<double>("at");          // fraction of the bar's width, may lie outside
        QTest::addColumn<qint64>("seekMs");
        QTest::addColumn<int>("frame");
        // Targets outside the bar are clamped to the song's ends. The frame never drops below 1,
        // even at 0 ms, while 5000 of 10000 ms gives 50.
        QTest::newRow("before the start") << -0.5 << qint64(0) << 1;
        QTest::newRow("at the start") << 0.0 << qint64(0) << 1;
        QTest::newRow("middle") << 0.5 << qint64(5000) << 50;
        QTest::newRow("past the end") << 1.3 << qint64(10000) << 100;
    }

    void scrubbing()
    {
        QFETCH(double, at);
        QFETCH(qint64, seekMs);
        QFETCH(int, frame);
        Mp3PlayerMain *overlay = openOverlay(m_url.toString());
        QVERIFY(overlay);
        Mp3Player *player = overlay->player();
        advance(100);   // the duration is known after the first update
        platform::fakeaudio::clearLog();
        scrubTo(player, at * player->hitBar()->width());
        // The press in the middle and the drag may each log a seek, so only the last one has to
        // match the target.
        const QStringList seeks = platform::fakeaudio::log().filter(QStringLiteral("seek "));
        QVERIFY(!seeks.isEmpty());
        QCOMPARE(seeks.last(), QStringLiteral("seek %1 %2").arg(m_url.toString()).arg(seekMs));
        QCOMPARE(player->progressBar()->currentFrame(), frame);
        // Holds for the "past the end" row too: no time is advanced after the release.
        QCOMPARE(player->state(), Mp3Player::State::Playing);
    }

    void pausedScrubStaysPaused()
    {
        Mp3PlayerMain *overlay = openOverlay(m_url.toString());
        QVERIFY(overlay);
        Mp3Player *player = overlay->player();
        advance(1000);
        testenv::tap(player->playPause());
        QCOMPARE(player->state(), Mp3Player::State::Paused);
        scrubTo(player, 0.6 * player->hitBar()->width());
        QCOMPARE(player->state(), Mp3Player::State::Paused);
        QVERIFY(!player->sound()->isPlaying());
        advance(1000);
        // 0.6 of 10000 ms is 6000, and the second just advanced must not move a paused sound.
        QCOMPARE(player->sound()->position(), 6000);
        // Play goes on from the new position.
        testenv::tap(player->playPause());
        advance(1000);
        QCOMPARE(player->sound()->position(), 7000);
        QCOMPARE(player->progressBar()->currentFrame(), 70);
    }

    void endDisablesAllButExit()
    {
        Mp3PlayerMain *overlay = openOverlay(m_url.toString());
        QVERIFY(overlay);
        Mp3Player *player = overlay->player();
        advance(9990);
        // Taken 10 ms before the end, so that a bar jumping back once the sound ends would be
        // noticed.
        const int lastFrame = player->progressBar()->currentFrame();
        advance(100);
        QCOMPARE(player->state(), Mp3Player::State::Ended);
        QCOMPARE(player->playPause()->currentLabel(), QStringLiteral("play"));
        QCOMPARE(player->progressBar()->currentFrame(), lastFrame);
        QVERIFY(!hits(player->playPause()));
        QVERIFY(!hits(player->hitBar()));
        // Sends the pointer events even though the button no longer takes the hit; the ended
        // player must not restart.
        testenv::pressAndRelease(player->playPause());
        QCOMPARE(player->state(), Mp3Player::State::Ended);
        QVERIFY(hits(player->exitButton()));
        QPointer<QQuickItem> overlayRoot = overlay->root();
        testenv::tap(player->exitButton());
        QTRY_VERIFY(!overlayRoot);
        QVERIFY(BackButtonClip::showing);
    }

    void unplayableFileIsSilent()
    {
        // No file is written and no duration registered for this path. The overlay must still
        // open, stay at frame 1 and close by its exit button.
        Mp3PlayerMain *overlay = openOverlay(QUrl::fromLocalFile(m_stage->storage() + QStringLiteral("/missing.mpx3")).toString());
        QVERIFY(overlay);
        Mp3Player *player = overlay->player();
        advance(2000);
        QVERIFY(!player->sound()->isPlaying());
        QCOMPARE(player->progressBar()->currentFrame(), 1);
        QPointer<QQuickItem> overlayRoot = overlay->root();
        testenv::tap(player->exitButton());
        QTRY_VERIFY(!overlayRoot);
        QVERIFY(BackButtonClip::showing);
    }

    void leavingThePageStopsTheSound()
    {
        Mp3PlayerMain *overlay = openOverlay(m_url.toString());
        QVERIFY(overlay);
        QPointer<platform::SoundPlayer> sound = overlay->player()->sound();
        QVERIFY(sound && sound->isPlaying());
        // Clears the earlier entries, so the "stop" found below must come from leaving the page.
        platform::fakeaudio::clearLog();
        QVERIFY(m_stage->open(QStringLiteral("blank")));
        QVERIFY(!sound || !sound->isPlaying());
        QVERIFY(platform::fakeaudio::log().contains(QStringLiteral("stop ") + m_url.toString()));
        // Deletion may need further event loop turns after the page change, hence the retrying
        // check.
        QTRY_VERIFY(!sound);
        QVERIFY(!platform::LoaderRegistry::has(Mp3Player::SOUND_NAME));
    }
};

QTEST_MAIN(TestMp3Player)
#include "tst_mp3player.moc"
