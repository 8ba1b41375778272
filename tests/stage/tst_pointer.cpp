// The pointer router on a real QQuickView (offscreen): click rules, release outside, touch,
// cancellation, wheel notches; and the key router.
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/KeyRouter.h"
#include "stage/PointerRouter.h"

#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

using namespace stage;


// The tests share one window, one engine and one scene, set up once in initTestCase, while the log
// and the owner of the listeners are new for each test. Counters inside the scene and the place of
// the mouse therefore carry over from test to test, so a test compares with a value read
// beforehand or moves the mouse to a known place first. Qt Test runs the slots in the order they
// are declared, and the key test at the end replaces the scene: a test that needs a, b or the
// group has to stand before it.
class TestPointer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickWindow> m_view;
    QQmlEngine m_engine;
    // A QPointer turns null when the item is deleted, so deleting through it again, in setData or
    // in cleanupTestCase, does nothing.
    QPointer<QQuickItem> m_root;

    // Replaces the window's content with the QML item.
    bool setData(const QByteArray &qml)
    {
        // The old item goes first, so pointers that item() returned earlier dangle after this
        // call. On a failed load m_root stays null and the window has no test content.
        delete m_root;
        QQmlComponent c(&m_engine);
        c.setData(qml, QUrl());
        m_root = qobject_cast<QQuickItem *>(c.create());
        if (!m_root) {
            qWarning() << c.errorString();
            return false;
        }
        // This sets the visual parent, not the QObject parent, so the item still belongs to this
        // class and has to be deleted by hand. The content item fills the window from its top left
        // corner, so positions in the scene are also the window positions the tests click on.
        m_root->setParentItem(m_view->contentItem());
        return true;
    }
    QStringList m_log;
    // Owner of the Events listeners and context object of the signal connections a test makes.
    // Deleting it ends them all at once.
    QObject *m_owner = nullptr;
    QPointingDevice *m_touch = nullptr;

    QQuickItem *item(const char *name) { return findDescendant(m_root, name); }

    // Logs "type@currentTarget>target" for the given items and the stage.
    void watch(const QStringList &types, const QList<QQuickItem *> &nodes)
    {
        // One listener is added for each pair of node and type, so an event that bubbles through
        // two watched nodes writes two lines. The order of the log is the order of delivery, not
        // the order of the arguments here.
        for (QQuickItem *n : nodes) {
            for (const QString &type : types) {
                Events::on(n, type, m_owner, [this](Event &e) {
                    // The content item has no object name, so it gets the name "stage" in the log.
                    // A press on g1 heard by its parent reads "mouseDown@group>g1".
                    const QString current = e.currentTarget == m_view->contentItem() ? "stage" : e.currentTarget->objectName();
                    const QString target = e.target == m_view->contentItem() ? "stage" : e.target->objectName();
                    m_log << e.type + "@" + current + ">" + target;
                });
            }
        }
    }

    // The vertical step comes first because most calls need nothing else. Steps are in Qt's angle
    // units, where 120 is one notch of an ordinary wheel; the pixel delta stays empty, so the
    // angle is all a receiver can go by.
    void sendWheel(int dy, int dx = 0)
    {
        const QPointF pos(50, 50);
        QWheelEvent e(pos, m_view->mapToGlobal(pos), QPoint(), QPoint(dx, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so a test can check its results right after the
        // call without waiting.
        QCoreApplication::sendEvent(m_view.get(), &e);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_touch = QTest::createTouchDevice();
        m_view = std::make_unique<QQuickWindow>();
        m_view->resize(400, 400);
        // The positions used by the tests come from this layout: a covers x 0 to 100 and b x 200
        // to 300, both at y 0 to 100; g1 and g2 lie side by side at y 200 to 300, from x 0 and x
        // 100; h covers x 300 to 400 at y 150 to 190. Points such as (350, 350) and (250, 350) hit
        // none of them and count as the empty stage, although the root item covers them.
        setData(R"(
import QtQuick
Item {
    width: 400; height: 400
    property int areaClicks: 0
    Rectangle {
        objectName: "a"; width: 100; height: 100
        MouseArea { objectName: "area"; anchors.fill: parent; onClicked: areaClicks++; onPositionChanged: areaMoves++ }
    }
    property int areaMoves: 0
    property int hoverMoves: 0
    Rectangle {
        objectName: "h"; x: 300; y: 150; width: 100; height: 40
        MouseArea { anchors.fill: parent; hoverEnabled: true; onPositionChanged: hoverMoves++ }
    }
    Rectangle { objectName: "b"; x: 200; width: 100; height: 100 }
    Item {
        objectName: "group"; y: 200
        Rectangle { objectName: "g1"; width: 100; height: 100 }
        Rectangle { objectName: "g2"; x: 100; width: 100; height: 100 }
    }
}
)");
        // The result of setData is not looked at above; a scene that failed to load shows here as
        // a null root.
        QVERIFY(m_root);
        m_root->setObjectName("root");
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        PointerRouter *router = PointerRouter::install(m_view.get());
        QVERIFY(router);
        // A second install has to hand back the same router. Two routers on one window would each
        // report every press.
        QCOMPARE(PointerRouter::install(m_view.get()), router);
        QCOMPARE(PointerRouter::of(m_view.get()), router);
    }
    void init()
    {
        m_owner = new QObject;
        m_log.clear();
    }
    // Runs after each test, so lambdas that captured a test's local variables by reference are
    // disconnected before the next test sends events.
    void cleanup() { delete m_owner; }
    void cleanupTestCase()
    {
        // The item is deleted while the window showing it and the engine that made it both still
        // exist.
        delete m_root;
        m_view.reset();
    }

    void clickOnOneObject()
    {
        const QStringList types{EventType::MouseDown, EventType::MouseUp, EventType::Click, EventType::ReleaseOutside};
        watch(types, {item("a"), m_view->contentItem()});
        QStringList stageSeen;
        // The signal comes once per event, while the log gets a line for each watched node on the
        // way up. One click therefore gives three entries here and six in the log.
        connect(PointerRouter::of(m_view.get()), &PointerRouter::pointer, m_owner,
                [&](const Event &e) { stageSeen << e.type; });
        const int clicksBefore = m_root->property("areaClicks").toInt();
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(50, 50));
        // The target is the MouseArea, the deepest item under the pointer, and a hears the events
        // as its parent. Each event finishes its way up to the stage before the next one starts.
        // There is no releaseOutside, since press and release hit the same object.
        QCOMPARE(m_log, (QStringList{"mouseDown@a>area", "mouseDown@stage>area", "mouseUp@a>area",
                                     "mouseUp@stage>area", "click@a>area", "click@stage>area"}));
        stageSeen.removeAll(EventType::MouseMove);   // QTest moves the pointer there first
        QCOMPARE(stageSeen, (QStringList{"mouseDown", "mouseUp", "click"}));
        // The router does not consume: the QML MouseArea under it still clicks.
        QCOMPARE(m_root->property("areaClicks").toInt(), clicksBefore + 1);
    }

    void pressAndReleaseOnDifferentObjects_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QStringList>("expected");
        // The press hits g1 and the release g2. Neither was both pressed and released, so the
        // click goes to their nearest common parent, the group, and bubbles on to the stage.
        QTest::newRow("siblings in a group: the group clicks")
            << QPoint(50, 250) << QPoint(150, 250)
            << QStringList{"mouseDown@g1>g1", "mouseUp@g2>g2", "releaseOutside@g1>g1", "click@group>group",
                            "click@stage>group"};
        QTest::newRow("onto empty stage: only the stage clicks")
            << QPoint(250, 50) << QPoint(350, 350)
            << QStringList{"mouseDown@b>b", "releaseOutside@b>b", "click@stage>stage"};
    }
    void pressAndReleaseOnDifferentObjects()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QStringList, expected);
        const QStringList types{EventType::MouseDown, EventType::MouseUp, EventType::Click, EventType::ReleaseOutside};
        watch(types, {item("b"), item("g1"), item("g2"), item("group")});
        // On the stage just the click is watched. That is why the second row expects no mouseUp:
        // that event has the stage as its target and is not logged.
        watch({EventType::Click}, {m_view->contentItem()});
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(m_view.get(), to);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, to);
        // The group also hears its children's events bubbling; keep what the test is about.
        QStringList seen;
        for (const QString &line : std::as_const(m_log)) {
            // Drops lines such as "mouseDown@group>g1" but keeps "click@group>group", because a
            // digit has to follow the g of the target.
            if (!line.contains(QRegularExpression("@group>g\\d")))
                seen << line;
        }
        QCOMPARE(seen, expected);
    }

    // What comes on screen while a press is held (a page the press's own control opened) does
    // not take that press's release: it counts as a release over the stage.
    void contentShownDuringAPressTakesNoRelease()
    {
        const QStringList types{EventType::MouseUp, EventType::Click, EventType::ReleaseOutside};
        watch(types, {item("b")});
        watch({EventType::Click}, {m_view->contentItem()});
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(250, 350));   // on the empty stage
        // The release below lands on b, yet b logs neither mouseUp nor click, because it was
        // announced while the press was held.
        PointerRouter::of(m_view.get())->contentShown(item("b"));
        QTest::mouseMove(m_view.get(), QPoint(250, 50));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(250, 50));
        QCOMPARE(m_log, (QStringList{"click@stage>stage"}));
        // The next press there is the person's own.
        m_log.clear();
        // The mark on b lasts no longer than the press it was made in: a full click now reaches b
        // and bubbles to the stage as usual.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(250, 50));
        QCOMPARE(m_log, (QStringList{"mouseUp@b>b", "click@b>b", "click@stage>b"}));
    }

    // A mouse moving from one object onto another: mouseOut on the one left and mouseOver on the
    // one entered (both bubble), rollOut to each object left and rollOver to each one entered
    // (their common parent neither), as Flash sends them.
    void overAndOutFollowTheMouse()
    {
        const QStringList types{EventType::MouseOver, EventType::MouseOut, EventType::RollOver, EventType::RollOut};
        // The mouse may still rest on some object from the test before. Moving it away before the
        // listeners are added keeps those leftover events out of the log.
        QTest::mouseMove(m_view.get(), QPoint(350, 350));   // the empty stage
        watch(types, {item("g1"), item("g2"), item("group")});
        QTest::mouseMove(m_view.get(), QPoint(50, 250));    // onto g1
        m_log.clear();
        QTest::mouseMove(m_view.get(), QPoint(150, 250));   // onto g2, in the same group
        // The group hears the out and over events of its children by bubbling, but gets no rollOut
        // or rollOver of its own, since the pointer stays inside it.
        QCOMPARE(m_log, (QStringList{"mouseOut@g1>g1", "mouseOut@group>g1", "rollOut@g1>g1", "mouseOver@g2>g2",
                                     "mouseOver@group>g2", "rollOver@g2>g2"}));
        m_log.clear();
        QTest::mouseMove(m_view.get(), QPoint(350, 350));   // off the group
        // Now the pointer leaves both, so each gets a rollOut with itself as target, the inner
        // object first and then the group.
        QCOMPARE(m_log, (QStringList{"mouseOut@g2>g2", "mouseOut@group>g2", "rollOut@g2>g2", "rollOut@group>group"}));
    }

    void moveReportsButtonState()
    {
        QList<bool> buttons;
        Events::on(m_view->contentItem(), EventType::MouseMove, m_owner, [&](Event &e) { buttons << e.buttonDown; });
        QTest::mouseMove(m_view.get(), QPoint(20, 20));
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(m_view.get(), QPoint(30, 30));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        // QTest may add moves of its own around a press or release, so the test asks for a minimum
        // and checks the first and last state instead of an exact count.
        QVERIFY(buttons.size() >= 2);
        QCOMPARE(buttons.first(), false);
        QCOMPARE(buttons.last(), true);
    }

    // While no node listens for moves a move is not hit-tested (the signal names the stage);
    // a listener anywhere brings the hit test back, and its removal drops it again.
    void movesAreHitTestedOnlyWhileSomeoneListens()
    {
        QList<QObject *> targets;
        connect(PointerRouter::of(m_view.get()), &PointerRouter::pointer, m_owner, [&](const Event &e) {
            if (e.type == EventType::MouseMove)
                targets << e.target;
        });
        QTest::mouseMove(m_view.get(), QPoint(250, 50));   // over "b"
        // b lies under the pointer, but with nobody listening for moves the event names the stage.
        QCOMPARE(targets, (QList<QObject *>{m_view->contentItem()}));

        // This listener has its own owner so that it can be removed separately from the one on the
        // group, which belongs to m_owner.
        auto *listener = new QObject;
        watch({EventType::MouseMove}, {item("group")});
        Events::on(item("b"), EventType::MouseMove, listener, [](Event &) {});
        QTest::mouseMove(m_view.get(), QPoint(150, 250));  // over "g2", in the group
        QTest::mouseMove(m_view.get(), QPoint(260, 60));   // over "b"
        // The listener on b writes nothing, and b is not inside the group, so the move over b
        // leaves no line here. It shows in the targets below, where the first entry, the stage
        // from before, is skipped.
        QCOMPARE(m_log, (QStringList{"mouseMove@group>g2"}));
        QCOMPARE(targets.mid(1), (QList<QObject *>{item("g2"), item("b")}));

        delete listener;
        // This removes the Events listeners of m_owner but leaves its signal connection in place,
        // which the last check needs to receive the move at all. Both listeners have to be gone
        // before moves stop being hit-tested.
        Events::offAllOwnedBy(m_owner);
        targets.clear();
        QTest::mouseMove(m_view.get(), QPoint(250, 50));
        QCOMPARE(targets, (QList<QObject *>{m_view->contentItem()}));
    }

    // Qt Quick gets the moves of a press one of its items took, and moves with no button down
    // only while an item that follows the pointer (a game's view) holds a HoverTaker.
    void qtQuickGetsOnlyTheMovesSomeoneTakes()
    {
        const int areaBefore = m_root->property("areaMoves").toInt();
        // The MouseArea in a accepts this press and so takes it, which is why the two moves that
        // follow have to reach it.
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(m_view.get(), QPoint(30, 30));
        QTest::mouseMove(m_view.get(), QPoint(40, 40));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(40, 40));
        QVERIFY(m_root->property("areaMoves").toInt() >= areaBefore + 2);

        const auto hoverMovesOver = [this] {
            const int before = m_root->property("hoverMoves").toInt();
            // Four moves, at x 310, 330, 350 and 370, all inside h. The check with a taker asks
            // for at least three, which leaves room for the first one, the move that enters the
            // area.
            for (int x = 310; x < 390; x += 20)
                QTest::mouseMove(m_view.get(), QPoint(x, 170));
            return m_root->property("hoverMoves").toInt() - before;
        };
        QCOMPARE(hoverMovesOver(), 0);
        {
            // The lifetime of this object is the switch: hover moves get through until the closing
            // brace destroys it, and the last check sees them stop again.
            PointerRouter::HoverTaker game;
            QVERIFY(hoverMovesOver() >= 3);
        }
        QCOMPARE(hoverMovesOver(), 0);
    }

    void touchIsDeliveredOnce()
    {
        watch({EventType::MouseDown, EventType::MouseUp, EventType::Click, EventType::MouseMove}, {item("b")});
        // The sequence is a temporary that sends its event when it is destroyed, so each of these
        // statements delivers one touch event.
        QTest::touchEvent(m_view.get(), m_touch).press(0, QPoint(250, 50));
        QTest::touchEvent(m_view.get(), m_touch).move(0, QPoint(260, 60));
        QTest::touchEvent(m_view.get(), m_touch).release(0, QPoint(260, 60));
        QCOMPARE(m_log, (QStringList{"mouseDown@b>b", "mouseMove@b>b", "mouseUp@b>b", "click@b>b"}));
        // Mouse events that Qt makes from touch points are not delivered a second time.
        m_log.clear();
        const QPointF p(250, 50);
        // The same press again, marked as made by Qt from a touch. The router has to go by this
        // mark, since position and button look like those of a real mouse.
        QMouseEvent press(QEvent::MouseButtonPress, p, p, m_view->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
        QMouseEvent release(QEvent::MouseButtonRelease, p, p, m_view->mapToGlobal(p), Qt::LeftButton, {},
                            Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
        QCoreApplication::sendEvent(m_view.get(), &press);
        QCoreApplication::sendEvent(m_view.get(), &release);
        QVERIFY(m_log.isEmpty());
    }

    void secondTouchPointIsIgnored()
    {
        watch({EventType::MouseDown, EventType::MouseUp, EventType::Click}, {item("a"), item("b")});
        QTest::touchEvent(m_view.get(), m_touch).press(0, QPoint(250, 50));
        // A touch event lists all fingers that are down, so the first one is named as stationary
        // while the second presses on a. Nothing on a may show in the log.
        QTest::touchEvent(m_view.get(), m_touch).stationary(0).press(1, QPoint(50, 50));
        QTest::touchEvent(m_view.get(), m_touch).stationary(0).release(1, QPoint(50, 50));
        QTest::touchEvent(m_view.get(), m_touch).release(0, QPoint(250, 50));
        QCOMPARE(m_log, (QStringList{"mouseDown@b>b", "mouseUp@b>b", "click@b>b"}));
    }

    void cancellationReleasesWithoutClick_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("touch cancel") << 0;
        QTest::newRow("window deactivated") << 1;
        QTest::newRow("focus lost") << 2;
    }
    void cancellationReleasesWithoutClick()
    {
        QFETCH(int, how);
        watch({EventType::MouseDown, EventType::MouseUp, EventType::Click, EventType::ReleaseOutside}, {item("b")});
        // All three ways have to end the press at once, as the checks below run without waiting
        // for the event loop.
        PointerRouter *router = PointerRouter::of(m_view.get());
        if (how == 0) {
            QTest::touchEvent(m_view.get(), m_touch).press(0, QPoint(250, 50));
            QTouchEvent cancel(QEvent::TouchCancel, m_touch);
            QCoreApplication::sendEvent(m_view.get(), &cancel);
        } else {
            QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(250, 50));
            if (how == 1) {
                QEvent deactivate(QEvent::WindowDeactivate);
                QCoreApplication::sendEvent(m_view.get(), &deactivate);
            } else {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QCoreApplication::sendEvent(m_view.get(), &out);
            }
        }
        QVERIFY(!router->isPressed());
        // The object gets mouseUp, so it can drop its pressed look, then releaseOutside in place
        // of a click.
        QCOMPARE(m_log, (QStringList{"mouseDown@b>b", "mouseUp@b>b", "releaseOutside@b>b"}));
        // The late real release finds nothing pressed.
        if (how == 0)
            QTest::touchEvent(m_view.get(), m_touch).release(0, QPoint(250, 50));
        else
            QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(250, 50));
        QCOMPARE(m_log.size(), 3);
    }

    // Closing a window while a finger is still down: the window's destructor deletes the stage
    // and then still sends hide and focus-out, which must reach nothing of the gone stage. A
    // router still reading the half-destroyed window is undefined behaviour that the sanitizer
    // build (DORVI_SANITIZE) stops on.
    void windowDestroyedWhilePressed()
    {
        // This test destroys its window, so it makes one of its own and leaves the shared one
        // alone.
        auto window = std::make_unique<QQuickWindow>();
        window->resize(200, 200);
        QQmlComponent c(&m_engine);
        c.setData("import QtQuick\nRectangle { width: 100; height: 100 }", QUrl());
        auto *button = qobject_cast<QQuickItem *>(c.create());
        QVERIFY(button);
        button->setParentItem(window->contentItem());
        // With the stage as QObject parent too, the button is deleted together with the window and
        // needs no delete here.
        button->setParent(window->contentItem());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        PointerRouter *router = PointerRouter::install(window.get());
        QStringList seen;
        QStringList afterStageGone;
        bool stageGone = false;
        // The flag splits the events in two: those before the stage was deleted go to seen, those
        // after it to afterStageGone, which has to stay empty.
        connect(window->contentItem(), &QObject::destroyed, m_owner, [&] { stageGone = true; });
        connect(router, &PointerRouter::pointer, m_owner, [&](const Event &e) {
            (stageGone ? afterStageGone : seen) << e.type;
        });
        QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(50, 50));
        // Makes sure a press really is held; without one, closing the window would not exercise
        // the case.
        QVERIFY(router->isPressed());
        QVERIFY(seen.contains(EventType::MouseDown));
        window.reset();
        // Without this check an empty afterStageGone would prove nothing, as the list is filled
        // only once the flag is set.
        QVERIFY(stageGone);
        QCOMPARE(afterStageGone, QStringList());
    }

    void wheelGathersNotches()
    {
        QList<int> notches;
        Events::on(m_view->contentItem(), EventType::MouseWheel, m_owner, [&](Event &e) {
            notches << e.wheelDelta;
        });
        // Three steps of 40 make 120, one notch; 120 is one more, and -240 gives -2 in a single
        // event. Later 100 is gathered without a notch, -20 drops it and starts again, and -100
        // brings the sum to -120, so -1. Had the 100 been kept, the sum would be -20 and the last
        // notch would not come.
        for (int i = 0; i < 3; ++i)
            sendWheel(40);           // a touchpad: three small steps make one notch
        sendWheel(120);
        sendWheel(-240);
        sendWheel(0, 120);           // horizontal only: ignored
        sendWheel(100);
        sendWheel(-20);              // turning back drops the gathered 100
        sendWheel(-100);
        QCOMPARE(notches, (QList<int>{1, 1, -2, -1}));
    }

    void keysAreRoutedOnceAndCanBeConsumed()
    {
        KeyRouter::instance().install();
        // Installed twice on purpose: each key must still be seen once.
        KeyRouter::instance().install();
        // Replaces the whole scene. The handler calls keysChanged itself because pushing onto a
        // JavaScript array does not tell QML that the property changed.
        setData(R"(
import QtQuick
Item {
    width: 100; height: 100
    property var keys: []
    focus: true
    Keys.onPressed: (e) => { keys.push(e.key); keysChanged() }
}
)");
        // An item gets active focus, and with it key events, only in an active window, so
        // activation comes before forceActiveFocus.
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_root->forceActiveFocus();
        QStringList seen;
        Events::on(&KeyRouter::instance(), EventType::KeyDown, m_owner, [&](Event &e) {
            seen << "down:" + QString::number(e.keyCode) + (e.isAutoRepeat ? "r" : "");
            if (e.keyCode == Qt::Key_Escape)
                e.preventDefault();
        }, true);
        Events::on(&KeyRouter::instance(), EventType::KeyUp, m_owner, [&](Event &e) {
            seen << "up:" + QString::number(e.keyCode);
        }, true);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTest::keyClick(m_view.get(), Qt::Key_A);
        QCOMPARE(seen, (QStringList{"down:" + QString::number(Qt::Key_Escape), "up:" + QString::number(Qt::Key_Escape),
                                    "down:" + QString::number(Qt::Key_A), "up:" + QString::number(Qt::Key_A)}));
        // The item's handler sees just A, although the router's listeners saw both keys go down
        // and up.
        const QVariantList reached = m_root->property("keys").toList();
        QCOMPARE(reached, (QVariantList{int(Qt::Key_A)}));   // Escape was consumed
    }
};

QTEST_MAIN(TestPointer)
#include "tst_pointer.moc"
