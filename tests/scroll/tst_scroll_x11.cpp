// TEST_NEEDS_XVFB: real X pointer events (xdotool) into a real window: drag, tap and wheel.
// The ticker and clock run in real time here, so the checks are about direction and taps,
// not exact numbers (those are in tst_scrollmt).
#include "scroll/ScrollScene.h"

#include <QProcess>
#include <QStandardPaths>

using namespace scrolltest;
using stage::Event;
using stage::Events;

class TestScrollX11 : public QObject
{
    Q_OBJECT
    Scene s;

    bool xdo(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        const bool ok = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        QTest::qWait(25);   // let the X events arrive and a frame or two run
        return ok;
    }
    bool moveTo(QPoint local)
    {
        const QPoint g = s.window->mapToGlobal(local);
        return xdo({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())});
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool is not installed");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        s.start(false);
        s.window->setPosition(0, 0);
        s.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    }
    void init() { s.newPage(); }
    void cleanup()
    {
        xdo({"mouseup", "1"});
        s.endPage();
    }

    void dragMovesStripAndSwallowsTheTap()
    {
        QQuickItem *c = strip(s.page, "strip", 200, 100, 100);
        auto *sc = new ScrollMT(c, QRectF(0, 100, 1280, 400), {.FreeScrollOnTarget_LR = true});
        QTest::qWait(50);
        int taps = 0;
        Events::on(stage::child(c, "cell8"), stage::EventType::Click, sc, [&](Event &) { ++taps; });
        Events::on(stage::child(c, "cell4"), stage::EventType::Click, sc, [&](Event &) { ++taps; });
        QVERIFY(moveTo(QPoint(850, 150)));
        QVERIFY(xdo({"mousedown", "1"}));
        for (int x = 830; x >= 450; x -= 20)
            QVERIFY(moveTo(QPoint(x, 150)));
        QVERIFY(sc->blockerShown());
        QVERIFY(xdo({"mouseup", "1"}));
        QVERIFY(!sc->blockerShown());
        QCOMPARE(taps, 0);
        // Behind the finger by the dead zone and the engaging step, never ahead of it.
        QVERIFY2(c->x() <= -300 && c->x() >= -400 - 200, qPrintable(QString::number(c->x())));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(sc->Vx()) < 0.01, 5000);

        // A real tap on a cell reaches it.
        sc->setPose(0, 0);
        QVERIFY(moveTo(QPoint(850, 150)));
        QVERIFY(xdo({"click", "1"}));
        QTRY_COMPARE(taps, 1);
        QCOMPARE(c->x(), 0.0);
    }

    void wheelScrollsAStack()
    {
        QQuickItem *stack = strip(s.page, "stack", 10, 600, 300, false);
        auto *sc = new ScrollMT(stack, QRectF(100, 100, 600, 450), {.FreeScrollOnTarget_TD = true});
        QTest::qWait(50);
        QVERIFY(moveTo(QPoint(300, 300)));
        for (int i = 0; i < 5; ++i)
            QVERIFY(xdo({"click", "5"}));   // wheel towards the user: content moves up
        QTRY_VERIFY(stack->y() < 100 - 50);
        const qreal down = stack->y();
        for (int i = 0; i < 5; ++i)
            QVERIFY(xdo({"click", "4"}));
        QTRY_VERIFY(stack->y() > down);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(sc->Vy()) < 0.01, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(sc->isInRange(), 5000);
        // Outside the window the wheel does nothing.
        const qreal rest = stack->y();
        QVERIFY(moveTo(QPoint(1000, 300)));
        QVERIFY(xdo({"click", "5"}));
        QTest::qWait(100);
        QVERIFY(qAbs(stack->y() - rest) < 0.5);   // only the last of the glide
    }
};

QTEST_MAIN(TestScrollX11)
#include "tst_scroll_x11.moc"
