// Time of one loadMovie of every authored page until it is in the page holder and built, inside
// the whole app (offscreen, fresh home): the first open of each page and the later ones. The book
// page shows a lesson of 30 items. Aim: under 30 ms (two frames at 60 Hz) for every open.
// Run: build/bench_loadmovie [page ...]   (QT_QPA_PLATFORM defaults to offscreen)

#include "BenchApp.h"
#include "util/project/XLoading.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

QQuickWindow *g_window = nullptr;
double g_lastFrameMs = 0;   // the last open until its first frame was drawn

// Runs the event loop until the window has drawn a frame (or half a second has gone).
void waitForFrame()
{
    bool drawn = false;
    const QMetaObject::Connection c = QObject::connect(g_window, &QQuickWindow::afterRendering, g_window,
                                                       [&] { drawn = true; }, Qt::DirectConnection);
    g_window->update();
    QElapsedTimer t;
    t.start();
    while (!drawn && t.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
}

double openOnce(const QString &page)
{
    // The previous page's frame is drawn before the clock starts: it is no part of this open.
    waitForFrame();
    QElapsedTimer t;
    t.start();
    XLoading::loadMovie(page);
    // Only the events posted to this thread (the load's own steps, the layout compiler's
    // replies): a timer's frame drawn in the same turn of the loop is no part of the open, its
    // time is in the frame columns.
    while (XLoading::hasPendingLoad() && t.elapsed() < 5000) {
        QCoreApplication::sendPostedEvents();
        if (XLoading::hasPendingLoad())
            QThread::yieldCurrentThread();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    waitForFrame();
    g_lastFrameMs = t.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    benchapp::prepareEnvironment(QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    benchapp::Session session;
    if (!session.start())
        return 1;
    g_window = session.view();

    const QStringList pages = session.pages(app.arguments().mid(1));

    // A child's first tap comes well after the first page has drawn: by then the idle warm-up
    // has made the layouts' and symbols' types, as here (its time is printed).
    QElapsedTimer warm;
    warm.start();
    while (XLoading::warmingUp() && warm.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("idle warm-up of layouts and symbols done %lld ms after start-up\n", warm.elapsed());

    const int opens = 10;
    double worst = 0;
    std::printf("ms until the page is in the holder and built (first open, median and slowest of %d later\n"
                "opens), and until its first frame is drawn (first open, median of the later ones)\n",
                opens - 1);
    std::printf("%-18s %8s %8s %8s | %8s %8s\n", "page", "first", "median", "slowest", "frame 1", "frame");
    for (const QString &page : std::as_const(pages)) {
        QList<double> later, frames;
        // Between two opens of the same page another page is shown, so every open builds anew.
        const double first = openOnce(page);
        const double firstFrame = g_lastFrameMs;
        for (int i = 1; i < opens; ++i) {
            openOnce(page == QLatin1String("main") ? QStringLiteral("section") : QStringLiteral("main"));
            later << openOnce(page);
            frames << g_lastFrameMs;
        }
        std::sort(later.begin(), later.end());
        std::sort(frames.begin(), frames.end());
        worst = std::max({worst, first, later.last()});
        std::printf("%-18s %8.2f %8.2f %8.2f | %8.2f %8.2f%s\n", qPrintable(page), first, later.at(later.size() / 2),
                    later.last(), firstFrame, frames.at(frames.size() / 2),
                    page == QLatin1String("book") ? "   (30 items)" : "");
        std::fflush(stdout);
    }
    std::printf("slowest open: %.2f ms; aim under 30 ms: %s\n", worst, worst < 30 ? "met" : "NOT met");
    return 0;
}
