// Idle cost of each page in the whole app: the page is opened, left 2 s without input
// (BENCH_SETTLE_MS), and then for 3 s with nothing touched the process's CPU time, the frames
// drawn and whether the ticker still runs are recorded. "video-paused" is the video page with a
// video paused by a press on its button. The idle warm-up is over before the first page. Aim:
// at most 1 % of one core. Sound runs on the fake backend unless DORVI_AUDIO says otherwise
// (background music is decoding, not idling). With BENCH_SIZES (e.g. "1280x720,2732x2048") every
// page is measured at each window size, to show whether its cost follows what moves on it or the
// size of the window. Runs on the display it finds (a real window under Xvfb:
// xvfb-run -a -s "-screen 0 2732x2048x24" build/bench_idle), else offscreen.
// Run: build/bench_idle [page ...]

#include "BenchApp.h"
#include "pages/video/VideoLoader.h"
#include "pages/video/VideoMain.h"
#include "stage/Clip.h"
#include "stage/ModuleHost.h"
#include "stage/Ticker.h"
#include "util/project/XLoading.h"

#include <QDirIterator>
#include <QTest>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <cstdio>
#include <ctime>

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString anyVideo()
{
    QDirIterator it(platform::appFolder() + QStringLiteral("/../content"), {QStringLiteral("*.mp4")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// Opens the video page, waits for the video to load and pauses it with a press on its button.
QString g_video;   // found before the session's own application folder replaces the built one

bool openPausedVideo(QQuickView *view)
{
    Model::getInstance().Final_Video_Path = g_video;
    XLoading::loadMovie(QStringLiteral("video"));
    QElapsedTimer t;
    t.start();
    VideoMain *page = nullptr;
    while (t.elapsed() < 10000) {
        runFor(20);
        if (!XLoading::hasPendingLoad() && XLoading::currentModule())
            page = qobject_cast<VideoMain *>(XLoading::currentModule()->controller());
        if (page && page->loader() && page->loader()->isLoaded() && page->isPlaying())
            break;
    }
    if (!page || !page->isPlaying() || !page->playPause())
        return false;
    runFor(500);
    QQuickItem *button = page->playPause();
    const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    return !page->isPlaying();
}

QList<QSize> sizes(const QSize &current)
{
    QList<QSize> out;
    for (const QString &s : qEnvironmentVariable("BENCH_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList wh = s.split(QLatin1Char('x'));
        if (wh.size() == 2)
            out << QSize(wh[0].toInt(), wh[1].toInt());
    }
    if (out.isEmpty())
        out << current;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    benchapp::prepareEnvironment(qEnvironmentVariableIsEmpty("DISPLAY") ? QByteArrayLiteral("offscreen")
                                                                       : QByteArrayLiteral("xcb"));
    if (qEnvironmentVariableIsEmpty("DORVI_AUDIO"))
        qputenv("DORVI_AUDIO", "fake");
    QGuiApplication app(argc, argv);
    g_video = anyVideo();
    benchapp::Session session;
    if (!session.start())
        return 1;
    QQuickView *view = session.view();
    int frames = 0;
    QObject::connect(view, &QQuickWindow::frameSwapped, view, [&] { ++frames; });

    const int settleMs = qEnvironmentVariableIntValue("BENCH_SETTLE_MS") ? qEnvironmentVariableIntValue("BENCH_SETTLE_MS") : 2000, measureMs = 3000;
    runFor(500);   // the first frame, so the renderer is known
    // The idle warm-up (pages made ahead, once a run) is work, not idling: it is over first.
    QElapsedTimer warm;
    warm.start();
    while (XLoading::warmingUp() && warm.elapsed() < 30000)
        runFor(50);
    std::printf("platform %s, renderer %s; each page settles %.1f s, then %.1f s untouched\n",
                qPrintable(QGuiApplication::platformName()),
                view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "rhi",
                settleMs / 1000.0, measureMs / 1000.0);
    std::printf("%-18s %10s %8s %8s %8s\n", "page", "window", "CPU %", "frames/s", "ticker");
    double worst = 0;
    QString busiest;
    QStringList pages = session.pages(app.arguments().mid(1));
    if (app.arguments().size() <= 1)
        pages << QStringLiteral("video-paused");
    for (const QSize &size : sizes(view->size())) {
        if (view->size() != size) {
            view->resize(size);
            runFor(500);
        }
        for (const QString &page : std::as_const(pages)) {
            if (page == QLatin1String("video-paused")) {
                if (!openPausedVideo(view)) {
                    std::printf("%-18s (no video could be paused)\n", qPrintable(page));
                    continue;
                }
            } else {
                XLoading::loadMovie(page);
            }
            runFor(settleMs);
            frames = 0;
            const double cpu0 = cpuSeconds();
            runFor(measureMs);
            const double cpu = 100.0 * (cpuSeconds() - cpu0) / (measureMs / 1000.0);
            if (cpu > worst) {
                worst = cpu;
                busiest = page;
            }
            std::printf("%-18s %10s %8.2f %8.1f %8s\n", qPrintable(page),
                        qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())), cpu,
                        frames * 1000.0 / measureMs, stage::Ticker::instance().hasCallbacks() ? "running" : "stopped");
            std::fflush(stdout);
        }
    }
    std::printf("busiest idle page: %s, %.2f %% of one core (aim: at most 1 %%)\n", qPrintable(busiest), worst);
    return 0;
}
