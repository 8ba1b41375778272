// Dispatch order, propagation stops, listener changes during a dispatch, lifetimes,
// stage notifications and the display-tree helpers.
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

using namespace stage;

namespace {

// Gives the short words used in the log entries. None falls to the default, so a listener called
// outside the three phases would show up as "none".
QString phaseName(EventPhase p)
{
    switch (p) {
    case EventPhase::Capturing: return QStringLiteral("capture");
    case EventPhase::AtTarget: return QStringLiteral("target");
    case EventPhase::Bubbling: return QStringLiteral("bubble");
    default: return QStringLiteral("none");
    }
}

} // namespace

// Dispatches events through a small three-level tree and compares the order of listener calls,
// kept as text in m_log, with the expected list. Most listeners are registered through record()
// under m_owner. That object outlives the individual tests, so cleanup() has to remove its
// listeners and empty the log between them.
class TestEvents : public QObject
{
    Q_OBJECT

private:
    // root > mid > leaf, named; positions give each a distinct local frame.
    struct Tree
    {
        // Must stay declared before mid and leaf, because members are initialised in this order
        // and each of those takes the one above as parent. The parent also owns it, so destroying
        // root frees the whole tree.
        std::unique_ptr<QQuickItem> root{new QQuickItem};
        QQuickItem *mid = new QQuickItem(root.get());
        QQuickItem *leaf = new QQuickItem(mid);
        Tree()
        {
            root->setObjectName("root");
            mid->setObjectName("mid");
            leaf->setObjectName("leaf");
            mid->setPosition({10, 20});
            leaf->setPosition({5, 5});
        }
    };

    QStringList m_log;
    QObject m_owner;

    // Adds a listener that logs the node, the phase and the tag, for example "mid:bubble-2". Node
    // and phase are read from the event during the call, so the entry shows what dispatch reported
    // and not what was registered.
    void record(QObject *node, const QString &type, bool capture, const QString &tag = {}, int priority = 0)
    {
        Events::on(node, type, &m_owner, [this, tag](Event &e) {
            m_log << e.currentTarget->objectName() + ":" + phaseName(e.eventPhase) + tag;
        }, capture, priority);
    }

private Q_SLOTS:
    // QtTest calls this after every test function and data row, even one that failed halfway, so
    // leftovers cannot leak into the next.
    void cleanup()
    {
        Events::offAllOwnedBy(&m_owner);
        m_log.clear();
    }

    void captureTargetBubbleOrder_data()
    {
        QTest::addColumn<bool>("bubbles");
        QTest::addColumn<QStringList>("expected");
        // The leaf appears twice because at the target both its capture and its ordinary listener
        // run, and both see the target phase. Without bubbling the capture walk down from the root
        // still takes place.
        QTest::newRow("bubbling") << true
            << QStringList{"root:capture", "mid:capture", "leaf:target", "leaf:target", "mid:bubble", "root:bubble"};
        QTest::newRow("not bubbling") << false
            << QStringList{"root:capture", "mid:capture", "leaf:target", "leaf:target"};
    }
    void captureTargetBubbleOrder()
    {
        QFETCH(bool, bubbles);
        QFETCH(QStringList, expected);
        Tree t;
        for (QQuickItem *n : {t.root.get(), t.mid, t.leaf}) {
            record(n, "ping", true);
            record(n, "ping", false);
        }
        Event e("ping", bubbles);
        Events::dispatch(t.leaf, e);
        QCOMPARE(m_log, expected);
        // The target stays readable after the dispatch, while the current node and the phase are
        // reset.
        QCOMPARE(e.target, t.leaf);
        QCOMPARE(e.currentTarget, nullptr);
        QCOMPARE(e.eventPhase, EventPhase::None);
    }

    void priorityThenRegistrationOrder()
    {
        Tree t;
        // Higher priority runs first and equal priorities keep the order of registration: b and d
        // with 5, then a and c with 0.
        record(t.leaf, "ping", false, "-a", 0);
        record(t.leaf, "ping", false, "-b", 5);
        record(t.leaf, "ping", false, "-c", 0);
        record(t.leaf, "ping", false, "-d", 5);
        Event e("ping");
        Events::dispatch(t.leaf, e);
        QCOMPARE(m_log, (QStringList{"leaf:target-b", "leaf:target-d", "leaf:target-a", "leaf:target-c"}));
    }

    void stopPropagationFinishesTheNode_data()
    {
        QTest::addColumn<bool>("immediate");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stopPropagation") << false << QStringList{"leaf:target", "mid:bubble-1", "mid:bubble-2"};
        QTest::newRow("stopImmediatePropagation") << true << QStringList{"leaf:target", "mid:bubble-1"};
    }
    void stopPropagationFinishesTheNode()
    {
        QFETCH(bool, immediate);
        QFETCH(QStringList, expected);
        Tree t;
        record(t.leaf, "ping", false);
        // Registered before "-2" at the same priority, so it runs first and can decide whether the
        // second listener of mid is still called.
        Events::on(t.mid, "ping", &m_owner, [&](Event &e) {
            m_log << "mid:bubble-1";
            immediate ? e.stopImmediatePropagation() : e.stopPropagation();
        });
        record(t.mid, "ping", false, "-2");
        // The control: this would log "root:bubble" if either kind of stop failed to end the
        // climb.
        record(t.root.get(), "ping", false);
        Event e("ping", true);
        Events::dispatch(t.leaf, e);
        QCOMPARE(m_log, expected);
    }

    void stopInCapturePhaseSkipsTarget()
    {
        Tree t;
        // The root is the first node on the way down, so stopping here keeps the event from
        // reaching the leaf at all.
        Events::on(t.root.get(), "ping", &m_owner, [](Event &e) { e.stopPropagation(); }, true);
        record(t.leaf, "ping", false);
        Event e("ping", true);
        Events::dispatch(t.leaf, e);
        QVERIFY(m_log.isEmpty());
    }

    void listenersChangedDuringDispatch()
    {
        Tree t;
        // Captured by reference, because the id is assigned after the listener that uses it has
        // been registered. That listener must come first to remove the other in time.
        Events::ListenerId later = 0;
        Events::on(t.leaf, "ping", &m_owner, [&](Event &) {
            m_log << "first";
            Events::off(later);                                   // removed: not called
            record(t.leaf, "ping", false, "-added-same-node");    // this node is snapshotted
            record(t.root.get(), "ping", false, "-added-ancestor");     // not reached yet: called
        });
        later = Events::on(t.leaf, "ping", &m_owner, [&](Event &) { m_log << "removed-one"; });
        Event e("ping", true);
        Events::dispatch(t.leaf, e);
        QCOMPARE(m_log, (QStringList{"first", "root:bubble-added-ancestor"}));
    }

    void pathIsFixedAtDispatchStart()
    {
        Tree t;
        // Cuts the link between leaf and root while the leaf is being served. The root is called
        // all the same, since the path was taken before the first listener ran.
        Events::on(t.leaf, "ping", &m_owner, [&](Event &) { t.mid->setParentItem(nullptr); });
        record(t.root.get(), "ping", false);
        Event e("ping", true);
        Events::dispatch(t.leaf, e);
        QCOMPARE(m_log, QStringList{"root:bubble"});
        // Only the visual parent was cleared above; this puts the tree back together.
        t.mid->setParentItem(t.root.get());
    }

    void handlerDeletingItsNode()
    {
        Tree t;
        // A deleted child leaves its parent's list, so the tree's own clean-up does not free it
        // again. Dispatch has to notice the loss and carry on to the root.
        Events::on(t.leaf, "ping", &m_owner, [&](Event &) { delete t.leaf; });
        record(t.leaf, "ping", false);   // later listener of the dead node: skipped
        record(t.root.get(), "ping", false);
        Event e("ping", true);
        Events::dispatch(t.leaf, e);
        QCOMPARE(m_log, QStringList{"root:bubble"});
    }

    void ownerOrNodeDestructionRemovesListeners()
    {
        Tree t;
        int calls = 0;
        {
            QObject owner;
            Events::on(t.leaf, "ping", &owner, [&](Event &) { ++calls; });
            QVERIFY(Events::hasListener(t.leaf, "ping"));
        }
        QVERIFY(!Events::hasListener(t.leaf, "ping"));
        Event e("ping");
        Events::dispatch(t.leaf, e);
        QCOMPARE(calls, 0);

        // A dead node takes its listeners along; the owner's later clean-up must not trip over them.
        QObject owner;
        // A plain QObject, not an item: listeners can be attached to either.
        auto *node = new QObject;
        Events::on(node, "ping", &owner, [&](Event &) { ++calls; });
        delete node;
        Events::offAllOwnedBy(&owner);
        QVERIFY(!Events::hasListener(t.leaf, "ping"));

        // off(node, type, owner) removes only that owner's listeners of the type.
        QObject other;
        Events::on(t.leaf, "ping", &owner, [&](Event &) { calls += 10; });
        Events::on(t.leaf, "ping", &other, [&](Event &) { calls += 1; });
        // Had the listener adding 10 survived, calls would be 11 instead of 1.
        Events::off(t.leaf, "ping", &owner);
        Event again("ping");
        Events::dispatch(t.leaf, again);
        QCOMPARE(calls, 1);
        Events::offAllOwnedBy(&other);
    }

    void preventDefaultOnlyWhenCancelable()
    {
        Tree t;
        Events::on(t.leaf, "ask", &m_owner, [](Event &e) { e.preventDefault(); });
        // The flags after the type are bubbles and cancelable. dispatch() returns false when the
        // default was prevented, and the same listener has no such effect on the second event,
        // which is not cancelable.
        Event cancelable("ask", false, true);
        QVERIFY(!Events::dispatch(t.leaf, cancelable));
        Event plain("ask", false, false);
        QVERIFY(Events::dispatch(t.leaf, plain));
    }

    void localPosAndWillTrigger()
    {
        Tree t;
        QPointF atLeaf, atMid;
        Events::on(t.leaf, "pt", &m_owner, [&](Event &e) { atLeaf = e.localPos; });
        Events::on(t.mid, "pt", &m_owner, [&](Event &e) { atMid = e.localPos; });
        Event e("pt", true);
        e.stagePos = {100, 100};
        Events::dispatch(t.leaf, e);
        // The stage point is mapped into the node being served: 100 - 10 - 5 = 85 and 100 - 20 - 5
        // = 75 for the leaf. For mid only its own offset of 10, 20 comes off.
        QCOMPARE(atLeaf, QPointF(85, 75));
        QCOMPARE(atMid, QPointF(90, 80));
        QVERIFY(Events::willTrigger(t.leaf, "pt"));
        // Listeners below a node do not count, and here the root has none of its own.
        QVERIFY(!Events::willTrigger(t.root.get(), "pt"));
    }

    void stageNotificationsReachTheSubtreeParentsFirst()
    {
        QQuickWindow window;
        Tree t;
        auto *leaf2 = new QQuickItem(t.mid);
        leaf2->setObjectName("leaf2");
        QList<bool> onStageDuringRemoval;
        for (QQuickItem *n : {t.root.get(), t.mid, t.leaf, leaf2}) {
            record(n, EventType::AddedToStage, false);
            Events::on(n, EventType::RemovedFromStage, &m_owner, [&, n](Event &) {
                m_log << n->objectName() + ":removed";
                // Records the state at the moment of the call. The expected values are all true,
                // so the notice has to go out before the item is detached.
                onStageDuringRemoval << isOnStage(n);
            });
        }
        // One call puts four items on stage, and each gets its own event, parents before children
        // and siblings in stacking order.
        addChild(window.contentItem(), t.root.get());
        QCOMPARE(m_log, (QStringList{"root:target", "mid:target", "leaf:target", "leaf2:target"}));
        m_log.clear();
        addChild(window.contentItem(), t.root.get());   // already there: only restacked
        QVERIFY(m_log.isEmpty());
        removeChild(t.mid);
        QCOMPARE(m_log, (QStringList{"mid:removed", "leaf:removed", "leaf2:removed"}));
        QCOMPARE(onStageDuringRemoval, (QList<bool>{true, true, true}));
        QVERIFY(!isOnStage(t.leaf));
        // Removing mid leaves the root in place; its stage is the content item of the window.
        QCOMPARE(stageOf(t.root.get()), window.contentItem());
        // Triggers the root's removal listener, which writes to a local list, so it has to happen
        // while that list still exists.
        removeChild(t.root.get());
    }

    // Only a few nodes of a page listen; a node that does not is skipped, but a capture listener
    // above a subtree still hears each of its nodes arrive and leave, and a listener that comes
    // and goes with its owner is heard only while the owner lives.
    void stageNotificationsReachCaptureListenersAboveTheSubtree()
    {
        QQuickWindow window;
        Tree t;
        addChild(window.contentItem(), t.root.get());
        auto *sub = new QQuickItem;
        sub->setObjectName("sub");
        (new QQuickItem(sub))->setObjectName("subleaf");
        // The events are aimed at sub and its child, so mid hears them only as a capturing
        // ancestor.
        record(t.mid, EventType::AddedToStage, true);
        record(t.mid, EventType::RemovedFromStage, true);
        {
            // Gone before sub arrives on stage, so "gone owner" must be missing from the log.
            QObject owner;
            Events::on(sub, EventType::AddedToStage, &owner, [this](Event &) { m_log << "gone owner"; });
        }
        // Two entries, one for sub and one for subleaf: each has an event of its own that passes
        // mid on the way down.
        addChild(t.leaf, sub);
        QCOMPARE(m_log, (QStringList{"mid:capture", "mid:capture"}));
        m_log.clear();
        removeChild(sub);
        QCOMPARE(m_log, (QStringList{"mid:capture", "mid:capture"}));
        // After removeChild() the detached subtree belongs to the test; deleting sub frees subleaf
        // with it.
        delete sub;
        removeChild(t.root.get());
    }
};

QTEST_MAIN(TestEvents)
#include "tst_events.moc"
