// Cost of one pointer move over the book page's strip (30 items) in the whole app: from the
// window's event to the end of our dispatch (the router's hit test, the Flash-style dispatch
// and the pointer signal the scroller follows), and the whole move through Qt, which also
// delivers it to Qt Quick's own items when one takes it. Moves with the button up, and while
// dragging the strip.
// Aim: under 30 us for the whole move. Run: build/bench_pointer

#include "BenchApp.h"
#include "pages/book/BookMain.h"
#include "stage/PointerRouter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

// Installed after the router, so it sees each move first: the clock starts there.
class MoveClock : public QObject
{
public:
    QElapsedTimer timer;
    qint64 start = 0;
    QList<qint64> spans;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseMove)
            start = timer.nsecsElapsed();
        return false;
    }
};

double median(QList<qint64> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    benchapp::prepareEnvironment(QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    benchapp::Session session;
    if (!session.start())
        return 1;
    QQuickView *view = session.view();
    XLoading::loadMovie(QStringLiteral("book"));
    while (XLoading::hasPendingLoad())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTest::qWait(4000);   // the cells' entrance and the swipe help
    BookMain *book = BookMain::instance;
    if (!book || !book->strip()) {
        std::fprintf(stderr, "bench_pointer: the book page did not open\n");
        return 1;
    }

    stage::PointerRouter *router = stage::PointerRouter::of(view);
    MoveClock clock;
    clock.timer.start();
    view->installEventFilter(&clock);
    QObject::connect(router, &stage::PointerRouter::pointer, &clock, [&](const stage::Event &e) {
        if (e.type == stage::EventType::MouseMove)
            clock.spans << clock.timer.nsecsElapsed() - clock.start;
    });

    const int y = int(view->height() * 0.8);   // across the strip's cells
    const int moves = 3000;
    const auto run = [&](bool pressed, double *whole) {
        clock.spans.clear();
        if (pressed)
            QTest::mousePress(view, Qt::LeftButton, {}, QPoint(900, y));
        QList<qint64> all;
        for (int i = 0; i < moves; ++i) {
            const QPoint at(pressed ? 900 - (i % 300) : 200 + (i * 7) % 900, y);
            const qint64 t0 = clock.timer.nsecsElapsed();
            QTest::mouseMove(view, at);
            all << clock.timer.nsecsElapsed() - t0;
            if (i % 50 == 0)
                QCoreApplication::processEvents();   // frames: the strip moves while dragging
        }
        if (pressed)
            QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(600, y));
        *whole = median(all);
        return median(clock.spans);
    };
    double wholeUp = 0, wholeDrag = 0;
    const double oursUp = run(false, &wholeUp);
    const double oursDrag = run(true, &wholeDrag);
    std::printf("pointer move over the book page's strip (30 items), median of %d moves\n", moves);
    std::printf("  button up : event to our dispatch done %7.2f us; whole move through Qt %7.2f us\n", oursUp, wholeUp);
    std::printf("  dragging  : event to our dispatch done %7.2f us; whole move through Qt %7.2f us\n", oursDrag, wholeDrag);
    std::printf("  aim under 30 us for the whole move: %s\n", std::max(wholeUp, wholeDrag) < 30 ? "met" : "NOT met");
    return 0;
}
