// Hit testing by Flash rules, stacking and the lookup helpers, on trees built from QML.
#include "stage/Clip.h"
#include "stage/DisplayTree.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>
#include <memory>

using namespace stage;

// Builds item trees from QML and checks which item a point hits, how children are stacked and
// moved, how items are found by name, and what bounds and visibility they report. Most tests load
// a tree through the shared engine and then call the free functions on it; the stacking test makes
// its items by hand. initTestCase registers the QML module before the first load, which would
// otherwise fail on its import.
class TestDisplayTree : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    // Accepts a root of any Item type and hands it to the caller, who must let go of it before the
    // engine is destroyed. A failed load prints the QML errors and returns null, so the tests
    // verify the result before using it.
    std::unique_ptr<QQuickItem> load(const QByteArray &qml)
    {
        QQmlComponent c(&m_engine);
        c.setData("import QtQuick\nimport DorviStage 1.0\n" + qml, QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(c.create()));
        if (!item)
            qWarning() << c.errorString();
        return item;
    }

private Q_SLOTS:
    void initTestCase() { registerQmlTypes(); }

    // Points are in the coordinates of the 400 by 400 root. The tree is laid out in bands, with
    // stacking at y 0, mouse flags and visibility at 100, clipping at 200 and effect layers at
    // 300, so that one rule can be tried without the others interfering.
    void hitTest_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leaf by its bounds") << QPointF(10, 10) << "low";
        // x 60 lies in low, which spans 0 to 100, and in high, which spans 50 to 100.
        QTest::newRow("later sibling is on top") << QPointF(60, 10) << "high";
        // zLow covers the same square and comes later, but its z is 0 against 1.
        QTest::newRow("higher z beats later sibling") << QPointF(160, 10) << "zTop";
        QTest::newRow("invisible is skipped") << QPointF(10, 110) << "under";
        QTest::newRow("opacity 0 is skipped") << QPointF(60, 110) << "under";
        QTest::newRow("mouseEnabled false passes through") << QPointF(110, 110) << "under";
        QTest::newRow("children of a disabled item still hit") << QPointF(210, 110) << "insideDisabled";
        QTest::newRow("mouseChildren false is hit as a whole") << QPointF(310, 110) << "button";
        // The icon spans x 350 to 370, wholly outside the button's own 300 to 350, yet the hit is
        // still credited to the button.
        QTest::newRow("...also where only its child covers") << QPointF(360, 110) << "button";
        // The point lies inside the root, but a plain Item does not count as a hit for its size
        // alone.
        QTest::newRow("container not hit by its own bounds") << QPointF(390, 390) << "";
        // The child reaches down to y 300 and right to x 100, but its clipping parent ends at x 40
        // and y 240.
        QTest::newRow("clip hides children outside") << QPointF(50, 260) << "";
        QTest::newRow("clip keeps children inside") << QPointF(10, 210) << "clipped";
        QTest::newRow("Clip with mouseChildren false") << QPointF(310, 210) << "clipButton";
        QTest::newRow("an effect layer never takes the press") << QPointF(10, 310) << "underGlow";
        // glowSpark covers this point and carries no flag itself; the effectLayer of its parent
        // rules it out too.
        QTest::newRow("...nor do its children") << QPointF(60, 310) << "underGlow";
        QTest::newRow("nothing") << QPointF(250, 350) << "";
    }
    void hitTest()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, expected);
        auto root = load(R"(
Item {
    width: 400; height: 400
    Item {
        objectName: "row"
        Rectangle { objectName: "low"; width: 100; height: 50 }
        Rectangle { objectName: "high"; x: 50; width: 50; height: 50 }
        Rectangle { objectName: "zTop"; x: 150; width: 50; height: 50; z: 1 }
        Rectangle { objectName: "zLow"; x: 150; width: 50; height: 50 }
    }
    Rectangle { objectName: "under"; y: 100; width: 400; height: 50 }
    Rectangle { objectName: "hidden"; y: 100; width: 50; height: 50; visible: false }
    Rectangle { objectName: "transparent"; x: 50; y: 100; width: 50; height: 50; opacity: 0 }
    Rectangle { objectName: "label"; x: 100; y: 100; width: 50; height: 50; property bool mouseEnabled: false }
    Item {
        objectName: "disabled"; x: 200; y: 100; width: 50; height: 50
        property bool mouseEnabled: false
        Rectangle { objectName: "insideDisabled"; width: 50; height: 50 }
    }
    Rectangle {
        objectName: "button"; x: 300; y: 100; width: 50; height: 50
        property bool mouseChildren: false
        Rectangle { objectName: "icon"; x: 50; width: 20; height: 50 }
    }
    Item {
        objectName: "clipper"; y: 200; width: 40; height: 40; clip: true
        Rectangle { objectName: "clipped"; width: 100; height: 100 }
    }
    Clip {
        objectName: "clipButton"; x: 300; y: 200; width: 50; height: 50
        mouseChildren: false
        Rectangle { width: 50; height: 50 }
    }
    Rectangle { objectName: "underGlow"; y: 300; width: 100; height: 30 }
    Rectangle {
        objectName: "glow"; y: 300; width: 100; height: 30; color: "yellow"; opacity: 0.5
        property bool effectLayer: true
        Rectangle { objectName: "glowSpark"; x: 50; width: 20; height: 20 }
    }
}
)");
        QVERIFY(root);
        // The qualifier is needed because the test slot of the same name hides the free function
        // inside this class.
        QQuickItem *hit = stage::hitTest(root.get(), point);
        // No hit is written as an empty name. An unnamed item would read the same, so a wrong hit
        // on the nameless rectangle inside clipButton still fails its row.
        QCOMPARE(hit ? hit->objectName() : QString(), expected);
    }

    // A Clip has real properties for the flags while a plain item does not, yet the free functions
    // must work on both. For a clip, a value written by one route is read back by the other.
    void mouseFlagsShareStorage()
    {
        auto root = load("Item { Clip { objectName: \"c\"; mouseEnabled: false } Item { objectName: \"i\" } }");
        QVERIFY(root);
        auto *clip = qobject_cast<Clip *>(child(root.get(), "c"));
        QQuickItem *item = child(root.get(), "i");
        QVERIFY(clip && item);
        QVERIFY(!mouseEnabled(clip));
        setMouseEnabled(clip, true);
        QVERIFY(clip->mouseEnabled());
        setMouseChildren(clip, false);
        QVERIFY(!clip->mouseChildren());
        // With nothing set on a plain item, both flags count as true.
        QVERIFY(mouseEnabled(item) && mouseChildren(item));
        setMouseEnabled(item, false);
        QVERIFY(!mouseEnabled(item));
    }

    void stackingOrder()
    {
        QQuickItem parent;
        QList<QQuickItem *> kids;
        for (int i = 0; i < 4; ++i) {
            kids << new QQuickItem;
            kids.last()->setObjectName(QString::number(i));
            addChild(&parent, kids.last());
        }
        // Lists the names from index 0, the bottom of the stack, to the top, reading the order
        // afresh on each call.
        auto names = [&] {
            QStringList out;
            for (int i = 0; i < numChildren(&parent); ++i)
                out << childAt(&parent, i)->objectName();
            return out.join(',');
        };
        QCOMPARE(names(), "0,1,2,3");
        addChild(&parent, kids[0]);        // already a child: moves to the top
        QCOMPARE(names(), "1,2,3,0");
        setChildIndex(kids[0], 0);
        QCOMPARE(names(), "0,1,2,3");
        // Index 99 is beyond the last of four children, so item 1 ends up at index 3 and the ones
        // above it move down.
        setChildIndex(kids[1], 99);        // clamped to the top
        QCOMPARE(names(), "0,2,3,1");
        auto *extra = new QQuickItem;
        extra->setObjectName("x");
        // Takes index 1 and pushes 2, 3 and 1 up by one place.
        addChildAt(&parent, extra, 1);
        QCOMPARE(names(), "0,x,2,3,1");
        QCOMPARE(childIndex(extra), 1);
        // Detaches the item without deleting it, which is why the test deletes it below. An item
        // without a parent reports index -1.
        removeChild(extra);
        QCOMPARE(extra->parentItem(), nullptr);
        QCOMPARE(childIndex(extra), -1);
        QCOMPARE(names(), "0,2,3,1");
        delete extra;
        // Done while the parent is still alive; an item withdraws from its parent when it is
        // destroyed.
        qDeleteAll(kids);
    }

    void lookups()
    {
        auto root = load(R"(
Item {
    Item { objectName: "a"; Item { objectName: "b"; Item { objectName: "c" } } }
    Repeater { model: 3; Item { objectName: "rep" + index } }
}
)");
        QVERIFY(root);
        QVERIFY(child(root.get(), "rep2"));           // Repeater-made items are seen
        QVERIFY(!child(root.get(), "b"));              // one level only
        QCOMPARE(childPath(root.get(), "a.b.c")->objectName(), "c");
        // A missing step ends the search with null, even though a c does exist further down.
        QVERIFY(!childPath(root.get(), "a.x.c"));
        // Searches at any depth, unlike child(), so no path is needed.
        QCOMPARE(findDescendant(root.get(), "c")->objectName(), "c");
        QVERIFY(!findDescendant(root.get(), "none"));
    }

    void boundsAndVisibleChain()
    {
        auto root = load(R"(
Item {
    Item {
        objectName: "p"; opacity: 0.5
        Rectangle { objectName: "tl"; x: 10; y: 20; width: 100; height: 50; scale: 2; transformOrigin: Item.TopLeft }
        Rectangle { objectName: "mid"; x: 10; y: 20; width: 100; height: 50; scale: 2 }
    }
    Item { objectName: "gone"; opacity: 0; Item { objectName: "kid" } }
}
)");
        QVERIFY(root);
        // Scaling about the top left keeps the corner at 10, 20 and doubles the size to 200 by
        // 100.
        QCOMPARE(boundsInParent(childPath(root.get(), "p.tl")), QRectF(10, 20, 200, 100));
        // Scaled about its centre: the same size, grown around the centre.
        QCOMPARE(boundsInParent(childPath(root.get(), "p.mid")), QRectF(-40, -5, 200, 100));
        // The parent's opacity of 0.5 still counts as visible; it takes 0 to break the chain.
        QVERIFY(visibleChain(childPath(root.get(), "p.tl")));
        // The kid itself is opaque and visible, so the answer comes from its parent.
        QVERIFY(!visibleChain(childPath(root.get(), "gone.kid")));
    }
};

QTEST_MAIN(TestDisplayTree)
#include "tst_displaytree.moc"
