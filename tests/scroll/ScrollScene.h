#pragma once
// A small stage for the scroller tests: one window with a router, a page item per test case,
// strips of leaf cells, pointer input through QTest (so through Qt and the router), and the
// ticker stepped by hand.

#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/PointerRouter.h"
#include "stage/Ticker.h"
#include "utility/scrollmanager/ScrollMT.h"

#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

namespace scrolltest {

inline QQuickItem *box(QQuickItem *parent, const QString &name, qreal x, qreal y, qreal w, qreal h)
{
    auto *item = new QQuickItem;
    item->setObjectName(name);
    item->setParent(parent);
    item->setParentItem(parent);
    item->setPosition(QPointF(x, y));
    item->setSize(QSizeF(w, h));
    return item;
}

// A strip of n leaf cells, "cell0", "cell1", ..., laid out along one axis.
inline QQuickItem *strip(QQuickItem *parent, const QString &name, int n, qreal cellW, qreal cellH,
                         bool horizontal = true)
{
    QQuickItem *s = box(parent, name, 0, 0, horizontal ? n * cellW : cellW, horizontal ? cellH : n * cellH);
    for (int i = 0; i < n; ++i) {
        box(s, QStringLiteral("cell%1").arg(i), horizontal ? i * cellW : 0, horizontal ? 0 : i * cellH,
            cellW - 4, cellH - 4);
    }
    return s;
}

class Scene
{
public:
    std::unique_ptr<QQuickWindow> window;
    QPointer<QQuickItem> page;
    QPointingDevice *touch = nullptr;

    void start(bool show = true)
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(1280, 720);
        if (show) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
        stage::PointerRouter::install(window.get());
        touch = QTest::createTouchDevice();
    }
    void newPage()
    {
        page = box(window->contentItem(), QStringLiteral("page"), 0, 0, 1280, 720);
    }
    void endPage()
    {
        // Never leave a press behind for the next case.
        if (router() && router()->isPressed())
            QTest::mouseRelease(window.get(), Qt::LeftButton, {}, router()->lastPos().toPoint());
        delete page.data();
    }
    stage::PointerRouter *router() const { return stage::PointerRouter::of(window.get()); }
    QQuickItem *stageItem() const { return window->contentItem(); }

    static void frames(int n = 1) { stage::Ticker::instance().step(n); }

    void press(QPoint p) { QTest::mousePress(window.get(), Qt::LeftButton, {}, p); }
    void move(QPoint p) { QTest::mouseMove(window.get(), p); }
    void release(QPoint p) { QTest::mouseRelease(window.get(), Qt::LeftButton, {}, p); }
    // Press, then moves in equal steps with one frame between, then release where it ended.
    void drag(QPoint from, QPoint to, int steps, bool releaseAtEnd = true)
    {
        press(from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * i / steps);
            frames(1);
        }
        if (releaseAtEnd)
            release(to);
    }
    void wheel(QPoint p, int dy, int dx = 0)
    {
        const QPointF pos(p);
        QWheelEvent e(pos, window->mapToGlobal(pos), QPoint(), QPoint(dx, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &e);
    }
};

} // namespace scrolltest
