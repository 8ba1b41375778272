// Memory of the video page opened and left again and again in a real window (run it under
// xvfb-run with DORVI_APP_DIR set, like the tests): the resident size after each round, and the
// growth per round once the first rounds have warmed the caches.
//   xvfb-run -a -s "-screen 0 1280x720x24" env DORVI_APP_DIR=build/app QT_QPA_PLATFORM=xcb
//       DORVI_AUDIO=fake build/bench_videoleak [rounds]   (one command line)

#include "media/MediaFixture.h"
#include "pages/video/VideoLoader.h"
#include "pages/video/VideoMain.h"

#include <QGuiApplication>
#include <QMediaPlayer>
#include <QProcess>
#include <cstdio>
#include <malloc.h>

namespace {
double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer d(ms);
    while (!done() && !d.hasExpired())
        QTest::qWait(10);
    return done();
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("em01-01.mpx"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=5",
                                           "-pix_fmt", "yuv420p", "-c:v", "libx264", "-f", "mp4", video});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    mediafix::Stage stage;
    Model::getInstance().Final_Video_Path = video;
    QList<double> rss;
    for (int i = 0; i < rounds; ++i) {
        if (!stage.open(QStringLiteral("video"))) {
            std::fprintf(stderr, "round %d: the video page did not open\n", i + 1);
            return 1;
        }
        auto *page = qobject_cast<VideoMain *>(XLoading::currentModule()->controller());
        auto *loader = page ? qobject_cast<MediaVideoLoader *>(page->loader()) : nullptr;
        if (!loader || !waitFor([&] { return loader->mediaPlayer()->position() > 300; }, 10000)) {
            std::fprintf(stderr, "round %d: the video did not play\n", i + 1);
            return 1;
        }
        stage.open(QStringLiteral("blank"));
        QTest::qWait(200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);   // what is freed goes back, so the figure shows what is kept
        rss << rssMb();
        std::printf("round %2d: %.1f MB\n", i + 1, rss.last());
        std::fflush(stdout);
    }
    // Least-squares slope over the second half: the early rounds fill caches.
    const int from = int(rss.size()) / 2;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const int n = int(rss.size()) - from;
    for (int i = from; i < rss.size(); ++i) {
        sx += i;
        sy += rss[i];
        sxx += double(i) * i;
        sxy += i * rss[i];
    }
    const double slope = n > 1 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0;
    std::printf("round 1: %.1f MB; round %d: %.1f MB; last: %.1f MB; growth per round over rounds %d-%d: %.3f MB\n",
                rss.first(), from + 1, rss[from], rss.last(), from + 1, int(rss.size()), slope);
    return 0;
}
