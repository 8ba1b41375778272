// Idle cost of each page in the whole app: the page is opened, left to settle (its entrance
// tweens and the book's one-time swipe help end), and then for a few seconds with nothing touched
// the process's CPU time, the frames drawn and whether the ticker still runs are recorded. The
// idle warm-up is over before the first page. Aim: under 1 % CPU on a static page. Sound runs on
// the fake backend unless DORVI_AUDIO says otherwise (background music is decoding, not idling).
// Runs on the display it finds (a real window under Xvfb:
// xvfb-run -a -s "-screen 0 1280x720x24" build/bench_idle), else offscreen.
// Run: build/bench_idle [page ...]

#include "BenchApp.h"
#include "stage/Ticker.h"
#include "util/project/XLoading.h"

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

} // namespace

int main(int argc, char **argv)
{
    benchapp::prepareEnvironment(qEnvironmentVariableIsEmpty("DISPLAY") ? QByteArrayLiteral("offscreen")
                                                                       : QByteArrayLiteral("xcb"));
    if (qEnvironmentVariableIsEmpty("DORVI_AUDIO"))
        qputenv("DORVI_AUDIO", "fake");
    QGuiApplication app(argc, argv);
    benchapp::Session session;
    if (!session.start())
        return 1;
    QQuickView *view = session.view();
    int frames = 0;
    QObject::connect(view, &QQuickWindow::frameSwapped, view, [&] { ++frames; });

    const int settleMs = qEnvironmentVariableIntValue("BENCH_SETTLE_MS") ? qEnvironmentVariableIntValue("BENCH_SETTLE_MS") : 7500, measureMs = 3000;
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
    std::printf("%-18s %8s %8s %8s\n", "page", "CPU %", "frames/s", "ticker");
    double worst = 0;
    for (const QString &page : session.pages(app.arguments().mid(1))) {
        XLoading::loadMovie(page);
        runFor(settleMs);
        frames = 0;
        const double cpu0 = cpuSeconds();
        runFor(measureMs);
        const double cpu = 100.0 * (cpuSeconds() - cpu0) / (measureMs / 1000.0);
        worst = std::max(worst, cpu);
        std::printf("%-18s %8.2f %8.1f %8s\n", qPrintable(page), cpu, frames * 1000.0 / measureMs,
                    stage::Ticker::instance().hasCallbacks() ? "running" : "stopped");
        std::fflush(stdout);
    }
    std::printf("busiest idle page: %.2f %% CPU (aim under 1 %% on a static page)\n", worst);
    return 0;
}
