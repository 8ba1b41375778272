// Per-frame cost of one touch scroller over a strip of 200 cells: gliding frames (friction and
// spring), frames while pressed, and pointer moves through the router while dragging.
// Aim: under 50 microseconds a frame. Run: ./bench_scroll [-platform offscreen]
#include "stage/DisplayTree.h"
#include "stage/PointerRouter.h"
#include "stage/Ticker.h"
#include "utility/scrollmanager/ScrollMT.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <cstdio>

namespace {

QQuickItem *box(QQuickItem *parent, qreal x, qreal y, qreal w, qreal h)
{
    auto *item = new QQuickItem;
    item->setParent(parent);
    item->setParentItem(parent);
    item->setPosition(QPointF(x, y));
    item->setSize(QSizeF(w, h));
    return item;
}

double perFrameMicros(qint64 nanos, int frames)
{
    return double(nanos) / 1000.0 / frames;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    stage::Ticker &ticker = stage::Ticker::instance();
    ticker.setManual(true);

    QQuickWindow window;
    window.resize(1280, 720);
    window.show();
    stage::PointerRouter::install(&window);
    QQuickItem *page = box(window.contentItem(), 0, 0, 1280, 720);
    QQuickItem *strip = box(page, 0, 0, 200 * 150, 300);
    for (int i = 0; i < 200; ++i) {
        // A cell as the lesson strip builds it: a frame, a picture, a caption, a star row.
        QQuickItem *cell = box(strip, i * 150, 0, 140, 300);
        box(cell, 0, 0, 140, 200);
        box(cell, 0, 200, 140, 60);
        box(cell, 0, 260, 140, 40);
    }
    auto *sc = new ScrollMT(strip, QRectF(0, 200, 1280, 300), {.FreeScrollOnTarget_LR = true});
    ticker.step(1);

    const int frames = 20000;
    QElapsedTimer t;

    // Gliding: kick it every 100 frames so friction and spring always have work.
    sc->setPose(-10000, 0);
    t.start();
    for (int i = 0; i < frames; ++i) {
        if (i % 100 == 0)
            sc->stepSlide(i % 200 ? 60 : -60, 0);
        ticker.step(1);
    }
    const double glide = perFrameMicros(t.nsecsElapsed(), frames);
    const qreal glidedTo = strip->x();

    // Pressed and engaged: frame updates run the drag step.
    sc->setPose(-10000, 0);
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(900, 300));
    QTest::mouseMove(&window, QPoint(870, 300));
    QTest::mouseMove(&window, QPoint(860, 300));
    t.start();
    ticker.step(frames);
    const double pressed = perFrameMicros(t.nsecsElapsed(), frames);
    const bool wasPressed = sc->isScrolling();

    // Pointer moves while dragging: Qt's event, the router's hit test and dispatch, our update.
    const int moves = 5000;
    t.start();
    for (int i = 0; i < moves; ++i)
        QTest::mouseMove(&window, QPoint(860 - (i % 400), 300));
    const double move = perFrameMicros(t.nsecsElapsed(), moves);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(500, 300));

    std::printf("scroller over 200 cells (%d frames each)\n", frames);
    std::printf("  gliding frame : %8.2f us (back at x %.1f after alternating kicks)\n", glide, glidedTo);
    std::printf("  pressed frame : %8.2f us (press tracked: %s)\n", pressed, wasPressed ? "yes" : "no");
    std::printf("  pointer move  : %8.2f us (Qt event + router hit test + dispatch + update)\n", move);
    std::printf("  aim: under 50 us a frame: %s\n", glide < 50 && pressed < 50 ? "met" : "NOT met");
    return 0;
}
