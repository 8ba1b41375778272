// The video page on the real media player with a short video made by ffmpeg: it loads and plays
// by itself, rewinds and pauses at the end, and leaving the page stops and releases it.

#include "media/MediaFixture.h"
#include "pages/video/VideoLoader.h"
#include "pages/video/VideoMain.h"
#include "platform/LoaderRegistry.h"

#include <QElapsedTimer>
#include <QMediaPlayer>

using namespace mediafix;

class TestVideoPlayback : public QObject
{
    Q_OBJECT
    std::unique_ptr<Stage> m_stage;
    QTemporaryDir m_dir;
    QString m_video;

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        // Stored videos keep their local extension; the player must not need ".mp4".
        m_video = m_dir.filePath(QStringLiteral("em01-01.mpx"));
        QVERIFY(makeTestVideo(m_video, 1.5));
    }

    void init() { m_stage = std::make_unique<Stage>(); }
    void cleanup() { m_stage.reset(); }

    void playsToTheEndAndRewinds()
    {
        Model::getInstance().Final_Video_Path = m_video;
        QVERIFY(m_stage->open(QStringLiteral("video")));
        auto *page = qobject_cast<VideoMain *>(XLoading::currentModule()->controller());
        QVERIFY(page);
        auto *loader = qobject_cast<MediaVideoLoader *>(page->loader());
        QVERIFY(loader);
        // The page is in the holder before the player is made: that waits for its first frame.
        QVERIFY(!loader->mediaPlayer());
        QTRY_VERIFY(loader->mediaPlayer() && loader->surface());
        QCOMPARE(loader->surface()->size(), QSizeF(1280, 720));
        QTRY_VERIFY_WITH_TIMEOUT(loader->isLoaded(), 10000);
        QVERIFY(page->bar()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(loader->mediaPlayer()->playbackState(), QMediaPlayer::PlayingState, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(loader->mediaPlayer()->position() > 200, 5000);
        QVERIFY(qAbs(loader->duration() - 1.5) < 0.1);

        // The end: back to the start, paused, "play" shown.
        QTRY_COMPARE_WITH_TIMEOUT(page->playPause()->currentLabel(), QStringLiteral("play"), 10000);
        QVERIFY(!page->isPlaying());
        QVERIFY(loader->mediaPlayer()->playbackState() != QMediaPlayer::PlayingState);
        QTRY_VERIFY_WITH_TIMEOUT(loader->mediaPlayer()->position() < 100, 3000);
        QTest::qWait(300);
        QVERIFY(loader->mediaPlayer()->playbackState() != QMediaPlayer::PlayingState);
    }

    void leavingStopsAndReleases()
    {
        Model::getInstance().Final_Video_Path = m_video;
        QVERIFY(m_stage->open(QStringLiteral("video")));
        auto *page = qobject_cast<VideoMain *>(XLoading::currentModule()->controller());
        QPointer<MediaVideoLoader> loader = qobject_cast<MediaVideoLoader *>(page->loader());
        QVERIFY(loader);
        QTRY_VERIFY(loader->mediaPlayer());
        QPointer<QMediaPlayer> player = loader->mediaPlayer();
        QPointer<QQuickItem> surface = loader->surface();
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 10000);
        // Leaving takes the player down at once: stopping a playing pipeline first waited a whole
        // second for its sink here (destroying it takes about 10 ms).
        QElapsedTimer leaving;
        leaving.start();
        QVERIFY(m_stage->open(QStringLiteral("blank")));
        QVERIFY2(leaving.elapsed() < 500, qPrintable(QString::number(leaving.elapsed())));
        QVERIFY(!player);
        QTRY_VERIFY(!loader);
        QTRY_VERIFY(!surface);
        QVERIFY(!platform::LoaderRegistry::has(VideoMain::LOADER_NAME));
    }
};

QTEST_MAIN(TestVideoPlayback)
#include "tst_videoplayback.moc"
