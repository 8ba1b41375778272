// First picture of a video: the video page opened from the book page ten times in one run of the
// whole app in a real window (run it under Xvfb: VideoOutput draws nothing offscreen), each time
// from the page being built (in the page holder) to the video's first frame reaching the player's
// sink and to the first window frame drawn after it. The first open is the first video of the
// run, made once the idle warm-up has ended. Aim: 100 ms every time. Sound goes to a null sink of a PulseAudio server of the bench's
// own when one can be started (else DORVI_AUDIO=fake: no sound output in the pipeline). The media
// registry and Mesa's caches live in <build>/bench-cache unless XDG_CACHE_HOME is set, so a
// second run is a home that has played before; delete it for a fresh home.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_video [--music-off] [video file]

#include "BenchApp.h"
#include "model/GlobalStorageTableList.h"
#include "pages/video/VideoLoader.h"
#include "pages/video/VideoMain.h"
#include "stage/ModuleHost.h"
#include "support/PulseSink.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QQuickView>
#include <QTimer>
#include <QVideoSink>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop in 1 ms steps until done() or the time is up.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        runFor(1);
    }
    return true;
}

QString anyVideo()
{
    QDirIterator it(platform::appFolder() + QStringLiteral("/../content"), {QStringLiteral("*.mp4")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

int main(int argc, char **argv)
{
    benchapp::prepareEnvironment(QByteArrayLiteral("xcb"));
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", QDir::cleanPath(platform::appFolder() + QStringLiteral("/../bench-cache")).toUtf8());
    const bool freshRegistry = !QDir(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/gstreamer-1.0")).exists();
    std::unique_ptr<testenv::PulseNullSink> pulse;
    if (qEnvironmentVariableIsEmpty("DORVI_AUDIO")) {
        pulse = std::make_unique<testenv::PulseNullSink>();
        qputenv("DORVI_AUDIO", pulse->ok() ? "real" : "fake");
    }
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool musicOff = args.removeAll(QStringLiteral("--music-off")) > 0;
    const QString video = args.isEmpty() ? anyVideo() : args.first();
    if (!QFileInfo::exists(video)) {
        std::fprintf(stderr, "no video to play (pass one, or build the demo content)\n");
        return 1;
    }
    benchapp::Session session;
    if (musicOff)
        session.settings.insert(GlobalStorageTableList::MUSIC_BACKGROUND, false);
    if (!session.start())
        return 1;
    QQuickView *view = session.view();
    std::printf("video %s\nsound %s, music %s, media registry %s\n", qPrintable(QFileInfo(video).fileName()),
                qgetenv("DORVI_AUDIO") == "real" ? "to a null sink" : "none (fake audio)", musicOff ? "off" : "on",
                freshRegistry ? "made in this run (a fresh home)" : "kept from an earlier run");
    runFor(3000);   // the main menu has drawn and its music runs
    // Videos are opened from a list: the book page's lesson. The idle warm-up has time to end, a
    // child looks at the list for a moment before a tap.
    XLoading::loadMovie(QStringLiteral("book"));
    runFor(2000);
    QElapsedTimer warm;
    warm.start();
    while (XLoading::warmingUp() && warm.elapsed() < 30000)
        runFor(50);
    runFor(1000);   // the warm-up's own video is still being played by then

    QList<double> toFrame, toShown;
    for (int round = 0; round < 10; ++round) {
        Model::getInstance().Final_Video_Path = video;
        QElapsedTimer asked;
        asked.start();
        XLoading::loadMovie(QStringLiteral("video"));
        if (!waitUntil([] { return !XLoading::hasPendingLoad(); }, 5000))
            return 1;
        const double buildMs = asked.nsecsElapsed() / 1e6;
        QElapsedTimer t;
        t.start();
        auto *page = qobject_cast<VideoMain *>(XLoading::currentModule()->controller());
        std::atomic<qint64> frameNs{-1};
        double shownMs = -1;
        QMediaPlayer *player = nullptr;
        QMetaObject::Connection swapped;
        waitUntil([&] {
            if (!player && page && page->loader()) {
                player = page->loader()->findChild<QMediaPlayer *>();
                if (player && player->videoSink()) {
                    QObject::connect(player->videoSink(), &QVideoSink::videoFrameChanged, player->videoSink(),
                                     [&](const QVideoFrame &) {
                                         qint64 none = -1;
                                         frameNs.compare_exchange_strong(none, t.nsecsElapsed());
                                     },
                                     Qt::DirectConnection);
                    swapped = QObject::connect(view, &QQuickWindow::frameSwapped, view, [&] {
                        if (frameNs >= 0 && shownMs < 0)
                            shownMs = t.nsecsElapsed() / 1e6;
                    });
                }
            }
            return shownMs >= 0;
        }, 5000);
        QObject::disconnect(swapped);
        toFrame << (frameNs >= 0 ? frameNs / 1e6 : -1);
        toShown << shownMs;
        std::printf("open %2d: page asked for to built %5.1f ms; then first frame at the sink %6.1f ms, "
                    "on the window %6.1f ms\n",
                    round + 1, buildMs, toFrame.last(), toShown.last());
        std::fflush(stdout);
        if (player && player->videoSink())
            player->videoSink()->disconnect();
        XLoading::loadMovie(QStringLiteral("book"));
        waitUntil([] { return !XLoading::hasPendingLoad(); }, 5000);
        runFor(1500);
    }
    const double first = toShown.first();
    QList<double> sorted = toShown;
    std::sort(sorted.begin(), sorted.end());
    std::printf("first video of the run %.1f ms; all ten: median %.1f ms, slowest %.1f ms (aim: 100 ms every time)\n",
                first, (sorted[4] + sorted[5]) / 2, sorted.last());
    return 0;
}
