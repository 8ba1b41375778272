// TEST_NEEDS_XVFB: the video page on the real media player in a real X window (the video surface
// draws only with a GPU-style renderer, Mesa here). The video plays to its end, play is pressed
// through the window, and the frames read back from the surface's sink must run again from the
// start, several times in a row. Leaving the page must release the pipeline without GStreamer
// complaining about it.

#include "media/MediaFixture.h"
#include "pages/video/VideoLoader.h"
#include "pages/video/VideoMain.h"

#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <fcntl.h>
#include <unistd.h>

using namespace mediafix;

namespace {

// What GStreamer and GLib print goes to file descriptor 2, past Qt's message handler.
class StderrCapture
{
public:
    StderrCapture()
    {
        fflush(stderr);
        m_saved = dup(2);
        m_fd = open(path().toLocal8Bit().constData(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
        dup2(m_fd, 2);
    }
    ~StderrCapture() { restore(); }
    QByteArray take()
    {
        restore();
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        close(m_fd);
        m_saved = -1;
    }
    QString path() const { return m_dir.filePath(QStringLiteral("stderr.txt")); }
    QTemporaryDir m_dir;
    int m_saved = -1;
    int m_fd = -1;
};

} // namespace

class TestVideoReplay : public QObject
{
    Q_OBJECT
    std::unique_ptr<Stage> m_stage;
    QTemporaryDir m_dir;
    QString m_video;

    VideoMain *page() const { return qobject_cast<VideoMain *>(XLoading::currentModule()->controller()); }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        m_video = m_dir.filePath(QStringLiteral("em01-01.mpx"));
        QVERIFY(makeTestVideo(m_video, 1.2));
    }

    // The sink every frame the page's surface shows passes through, once the surface is made.
    static QVideoSink *sinkOf(MediaVideoLoader *loader)
    {
        if (!QTest::qWaitFor([loader] { return loader->surface() != nullptr; }))
            return nullptr;
        QObject *output = loader->surface()->findChild<QObject *>(QStringLiteral("video_output"));
        return output ? output->property("videoSink").value<QVideoSink *>() : nullptr;
    }

    void init() { m_stage = std::make_unique<Stage>(); }
    void cleanup() { m_stage.reset(); }

    void replayAfterTheEndPlaysFromTheStart()
    {
        Model::getInstance().Final_Video_Path = m_video;
        QVERIFY(m_stage->open(QStringLiteral("video")));
        VideoMain *p = page();
        auto *loader = qobject_cast<MediaVideoLoader *>(p->loader());
        QVERIFY(loader);
        QVideoSink *sink = sinkOf(loader);
        QVERIFY(sink);
        QList<qint64> frames;   // start times in ms of the frames that reached the surface
        connect(sink, &QVideoSink::videoFrameChanged, this, [&frames](const QVideoFrame &f) {
            if (f.isValid())
                frames << f.startTime() / 1000;
        });
        QTRY_VERIFY_WITH_TIMEOUT(loader->isLoaded(), 10000);

        QWindow *w = m_stage->window();
        for (int round = 0; round < 4; ++round) {
            // Watched closely, so the first press comes in the very frames the end is seen, while
            // the player is still finishing; later presses come when it has settled.
            QDeadlineTimer end(10000);
            while (p->playPause()->currentLabel() != QLatin1String("play") && !end.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QCOMPARE(p->playPause()->currentLabel(), QStringLiteral("play"));
            QTest::qWait(round * 150);
            frames.clear();
            QVERIFY(p->bar()->isVisible());
            const QPoint at = scenePoint(p->playPause(), p->playPause()->width() / 2, p->playPause()->height() / 2);
            QTest::mouseClick(w, Qt::LeftButton, {}, at);
            QCOMPARE(p->playPause()->currentLabel(), QStringLiteral("pause"));
            // The picture moves again from the start: frames early in the video, then later ones.
            QTRY_VERIFY2_WITH_TIMEOUT(!frames.isEmpty() && frames.last() > 600,
                                      qPrintable(QStringLiteral("round %1: frames %2").arg(round).arg(
                                          [&] { QStringList s; for (qint64 t : frames) s << QString::number(t); return s.join(' '); }())),
                                      5000);
            QVERIFY2(frames.first() < 300, qPrintable(QStringLiteral("round %1 began at %2 ms").arg(round).arg(frames.first())));
            const QImage a = m_stage->window()->grabWindow();
            QTest::qWait(200);
            const QImage b = m_stage->window()->grabWindow();
            if (round == 0) {
                a.save(testenv::artefactDir() + QStringLiteral("/videoreplay.png"));
                // Something of the test picture is drawn on the surface: not all black.
                QVERIFY(a.pixelColor(640, 360) != QColor(Qt::black));
            }
            QVERIFY2(a != b || p->playPause()->currentLabel() == QStringLiteral("play"), "the picture froze");
        }
    }

    // The end rewinds: the picture goes back to the first frame and stays there until play.
    void theEndShowsTheFirstFrameAgain()
    {
        Model::getInstance().Final_Video_Path = m_video;
        QVERIFY(m_stage->open(QStringLiteral("video")));
        VideoMain *p = page();
        auto *loader = qobject_cast<MediaVideoLoader *>(p->loader());
        QVERIFY(loader);
        QVideoSink *sink = sinkOf(loader);
        QVERIFY(sink);
        qint64 shown = -1;   // start time in ms of the frame on the surface
        connect(sink, &QVideoSink::videoFrameChanged, this, [&shown](const QVideoFrame &f) {
            if (f.isValid())
                shown = f.startTime() / 1000;
        });
        QTRY_VERIFY_WITH_TIMEOUT(loader->isLoaded(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shown > 900, 10000);   // played on to the last frames
        QTRY_COMPARE_WITH_TIMEOUT(p->playPause()->currentLabel(), QStringLiteral("play"), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(shown >= 0 && shown < 300, qPrintable(QStringLiteral("showing %1 ms").arg(shown)), 3000);
        QTest::qWait(500);
        QVERIFY2(shown < 300, qPrintable(QStringLiteral("moved on to %1 ms").arg(shown)));
        QCOMPARE(p->playPause()->currentLabel(), QStringLiteral("play"));
        QVERIFY(!loader->isPlaying());
        m_stage->window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/video-end.png"));
    }

    void leavingReleasesThePipelineQuietly()
    {
        Model::getInstance().Final_Video_Path = m_video;
        QVERIFY(m_stage->open(QStringLiteral("video")));
        auto *loader = qobject_cast<MediaVideoLoader *>(page()->loader());
        QVERIFY(loader);
        QTRY_VERIFY(loader->mediaPlayer());
        QTRY_COMPARE_WITH_TIMEOUT(loader->mediaPlayer()->playbackState(), QMediaPlayer::PlayingState, 10000);
        QTest::qWait(200);
        StderrCapture capture;
        QVERIFY(m_stage->open(QStringLiteral("blank")));
        QTest::qWait(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(100);
        const QByteArray err = capture.take();
        QVERIFY2(!err.contains("CRITICAL"), err.constData());
    }
};

QTEST_MAIN(TestVideoReplay)
#include "tst_videoreplay_x11.moc"
