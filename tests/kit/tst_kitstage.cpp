// Kit operations on a real offscreen window: scaling and centring at the table's window sizes
// (and with no size at all), background fitting, the attention bounce's keyframes, the floating
// motion and stopping every clip.
#include "stage/Clip.h"
#include "platform/AppState.h"
#include "platform/Audio.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Ticker.h"
#include "utility/usefulfunction/AnimateBubble.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunction.h"
#include "utility/usefulfunction/SharedFunctionGame.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

// Checks layout, sound and motion helpers against numbers worked out by hand. Layout tests put
// items into one shared window, resize it and compare scale and position, or the rectangle
// actually drawn. Motion tests step a manual ticker frame by frame, so an expected pose belongs to
// an exact frame number. Sound tests read the log of a fake audio backend whose clock is a local
// variable. Some helpers keep state between calls, such as a stored stage size, the selected clip
// and the running bounce, so tests renew or stop what they have changed.
class TestKitStage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickWindow> m_window;
    QQmlEngine m_engine;

    // A resize may take effect later, so both dimensions are waited for. The window is shared
    // between tests, so a test that depends on its size sets it first.
    void resizeWindow(int w, int h)
    {
        m_window->resize(w, h);
        QTRY_COMPARE(m_window->contentItem()->width(), double(w));
        QTRY_COMPARE(m_window->contentItem()->height(), double(h));
    }

    // A fresh 1280x720 design item on the stage.
    std::unique_ptr<QQuickItem> designItem(double w = 1280, double h = 720)
    {
        auto item = std::make_unique<QQuickItem>();
        item->setSize(QSizeF(w, h));
        // This sets the visual parent and not the QObject owner: the returned unique_ptr keeps
        // ownership, and the item leaves the scene when it is destroyed.
        item->setParentItem(m_window->contentItem());
        return item;
    }

    // Mapping through scaled parents leaves small rounding errors, so edges are compared with an
    // absolute tolerance of a thousandth of a unit.
    static bool near(const QRectF &a, const QRectF &b)
    {
        const double e = 1e-3;
        return qAbs(a.x() - b.x()) < e && qAbs(a.y() - b.y()) < e && qAbs(a.width() - b.width()) < e
            && qAbs(a.height() - b.height()) < e;
    }
    static bool near(double a, double b) { return qAbs(a - b) < 1e-3; }

    // Returns null after printing the component's errors if the QML does not load or its root is
    // no item. The caller owns the result and checks it.
    QQuickItem *createQml(const QByteArray &qml)
    {
        QQmlComponent c(&m_engine);
        c.setData(qml, QUrl());
        auto *item = qobject_cast<QQuickItem *>(c.create());
        if (!item)
            qWarning() << c.errorString();
        else
            item->setParentItem(m_window->contentItem());
        return item;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before a test loads QML that imports DorviStage.
        stage::registerQmlTypes();
        stage::Ticker::instance().setManual(true);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
    }

    void scalesAndCentresTheDesign_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("1920x1080 fills exactly") << 1920 << 1080 << 1.5 << 0.0 << 0.0;
        // The width would allow 2340 / 1280 = 1.828, but the design would then be 1316.25 high,
        // far more than 1080. So the height decides: 1.5 makes it 1920 wide, and (2340 - 1920) / 2
        // = 210.
        QTest::newRow("2340x1080 leaves 210 at each side") << 2340 << 1080 << 1.5 << 210.0 << 0.0;
        // Here the width decides: 720 x 1.6 = 1152, and (1536 - 1152) / 2 = 192.
        QTest::newRow("2048x1536 leaves 192 above and below") << 2048 << 1536 << 1.6 << 0.0 << 192.0;
        // 720 x 1366 / 1280 = 768.375. The overhang of 0.375 pixels is accepted and split between
        // top and bottom, which gives a slightly negative y.
        QTest::newRow("1366x768 is 768.375 high") << 1366 << 768 << 1366.0 / 1280 << 0.0 << (768 - 768.375) / 2;
        // The height ratio, 1112 / 720 = 1.544, is the smaller one, yet the width ratio is used:
        // 720 x 1.5625 = 1125 overhangs by 13 pixels. The factor is therefore not simply the
        // smaller ratio; a small overhang is preferred to bars at the sides.
        QTest::newRow("2000x1112 is 13 px too high") << 2000 << 1112 << 1.5625 << 0.0 << -6.5;
        QTest::newRow("1280x800") << 1280 << 800 << 1.0 << 0.0 << 40.0;
    }
    void scalesAndCentresTheDesign()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, factor);
        QFETCH(double, x);
        QFETCH(double, y);
        resizeWindow(w, h);
        auto item = designItem();
        QCOMPARE(ScaleManager::getStageWidth(item.get()), double(w));
        QCOMPARE(ScaleManager::getScaleSize(item.get()), factor);
        // Scaling comes before centring, because the position depends on the scaled size.
        ScaleManager::scaleSameAsSource(item.get());
        ScaleManager::setCenter(item.get());
        QCOMPARE(item->scale(), factor);
        QCOMPARE(item->x(), x);
        QCOMPARE(item->y(), y);
        // item->width() stays 1280 whatever the scale; the bounds in the parent show the size as
        // drawn.
        const QRectF drawn = stage::boundsInParent(item.get());
        QCOMPARE(drawn.width(), 1280 * factor);
    }

    void zeroSizedWindowDividesByNothing()
    {
        // A window not shown yet has no size: its stage is 0 x 0.
        platform::AppState::renew<ScaleManager::State>();
        // This window is never shown, so its content item stays at 0 x 0. The state was renewed
        // above so that no stage size stored earlier takes part.
        QQuickWindow unsized;
        QCOMPARE(unsized.contentItem()->width(), 0.0);
        auto item = std::make_unique<QQuickItem>();
        item->setSize(QSizeF(1280, 720));
        item->setParentItem(unsized.contentItem());
        // The screen the window will fill stands in for it.
        const double w = ScaleManager::getStageWidth(item.get());
        const double h = ScaleManager::getStageHeight(item.get());
        QVERIFY(w > 0 && h > 0);
        ScaleManager::scaleSameAsSource(item.get());
        ScaleManager::setCenter(item.get());
        ScaleManager::myAutoFit(item.get());
        // A division by the zero size would show up here as an infinity or a NaN, and both fail
        // isfinite().
        QVERIFY(std::isfinite(item->scale()) && item->scale() > 0);
        QVERIFY(std::isfinite(item->x()) && std::isfinite(item->y()));

        // No size anywhere: the operations leave the item alone.
        ScaleManager::setstageWidthHeightFromMotherStage(0, 0);
        auto other = std::make_unique<QQuickItem>();
        other->setSize(QSizeF(1280, 720));
        other->setParentItem(unsized.contentItem());
        ScaleManager::scaleSameAsSource(other.get());
        ScaleManager::setCenter(other.get());
        ScaleManager::myAutoFit(other.get());
        QCOMPARE(other->scale(), 1.0);
        QCOMPARE(other->position(), QPointF(0, 0));
        // A factor of 0 stands for "no size known". It must not be applied as a scale, or the item
        // would vanish; hence the untouched 1.0 above.
        QCOMPARE(ScaleManager::getScaleSize(other.get()), 0.0);
        // Drops the stored 0 x 0, which would otherwise reach later tests.
        platform::AppState::renew<ScaleManager::State>();

        // A zero-sized item cannot be fitted.
        auto empty = designItem(0, 0);
        // Here the divisor is the item's own size, and 1280 / 0 must not become its scale.
        ScaleManager::myAutoFit(empty.get());
        QCOMPARE(empty->scale(), 1.0);
    }

    void offStageItemsUseTheScreen()
    {
        ScaleManager::setstageWidthHeightFromMotherStage(1024, 600);
        // An item without a window has no stage to measure, so the stored size answers for it.
        QQuickItem loose;
        QCOMPARE(ScaleManager::getStageWidth(&loose), 1024.0);
        QCOMPARE(ScaleManager::getStageHeight(&loose), 600.0);
        platform::AppState::renew<ScaleManager::State>();
    }

    void backgroundCoversBottomAligned()
    {
        resizeWindow(2340, 1080);
        auto bg = designItem();
        // With no further arguments the fit covers the stage: the larger ratio is used and the
        // overhang goes off the top.
        ScaleManager::myAutoFit(bg.get());
        // Covers both dimensions: 2340/1280 wins over 1080/720.
        QCOMPARE(bg->scale(), 2340.0 / 1280.0);
        QCOMPARE(bg->x(), 0.0);
        QCOMPARE(bg->y() + 720 * bg->scale(), 1080.0);   // sits on the bottom edge
        // 720 x 1.828125 = 1316.25, so y is 1080 - 1316.25 = -236.25.
        QVERIFY(bg->y() < 0);

        auto inside = designItem();
        // The inside fit takes the smaller ratio, 1.5, and leaves (2340 - 1920) / 2 = 210 at each
        // side.
        ScaleManager::myAutoFit(inside.get(), ScaleManager::ALIGN_CENTER, ScaleManager::PROPORTIONAL_INSIDE);
        QCOMPARE(inside->scale(), 1.5);
        QCOMPARE(inside->x(), 210.0);
        QCOMPARE(inside->y(), 0.0);
        resizeWindow(1280, 720);
    }

    void alignToCenterUsesTheStage()
    {
        resizeWindow(1000, 500);
        auto item = designItem(200, 100);
        // With the default centre origin, x and y would not be the corner of the scaled drawing,
        // and the expected position would differ.
        item->setTransformOrigin(QQuickItem::TopLeft);
        item->setScale(2);
        SharedFunction::alignToCenter(item.get());
        // Drawn at 400 x 200, the item gets (1000 - 400) / 2 = 300 and (500 - 200) / 2 = 150.
        QCOMPARE(item->position(), QPointF(300, 150));
        QQuickItem loose;
        loose.setPosition(QPointF(7, 8));
        SharedFunction::alignToCenter(&loose);   // on no stage: left alone
        QCOMPARE(loose.position(), QPointF(7, 8));
        resizeWindow(1280, 720);
    }

    // A nested object inside a moved, scaled container: centred by where it shows.
    void nestedObjectIsCentredWhereItShows()
    {
        resizeWindow(1000, 500);
        auto box = designItem(400, 200);
        box->setTransformOrigin(QQuickItem::TopLeft);
        box->setPosition(QPointF(100, 50));
        box->setScale(2);
        // Constructed with a parent, these items belong to the box and are deleted with it, unlike
        // those from designItem().
        auto *inner = new QQuickItem(box.get());
        inner->setPosition(QPointF(20, 20));
        auto *obj = new QQuickItem(inner);
        obj->setSize(QSizeF(50, 25));
        obj->setPosition(QPointF(10, 10));

        SharedFunction::alignNestedToCenter(obj);
        // The box's scale of 2 draws the object at 100 x 50, so its corner belongs at (1000 - 100)
        // / 2 = 450 and (500 - 50) / 2 = 225.
        QVERIFY(near(obj->mapRectToScene(QRectF(0, 0, 50, 25)), QRectF(450, 225, 100, 50)));

        // Through an area of the screen's size at the container's origin: centred in that area,
        // which the container's scale makes 2000 x 1000 on screen.
        SharedFunction::alignToCenterInArea(obj, box.get());
        // In the box's own units the area is 1000 x 500 and the object 50 x 25, which gives (1000
        // - 50) / 2 = 475 and (500 - 25) / 2 = 237.5.
        QVERIFY(near(obj->mapRectToItem(box.get(), QRectF(0, 0, 50, 25)), QRectF(475, 237.5, 50, 25)));
        // The same corner on screen: 100 + 2 x 475 = 1050 and 50 + 2 x 237.5 = 525.
        QVERIFY(near(obj->mapRectToScene(QRectF(0, 0, 50, 25)), QRectF(1050, 525, 100, 50)));

        // Left alone: off stage, no container, a container on another stage.
        const QPointF kept = obj->position();
        SharedFunction::alignToCenterInArea(obj, nullptr);
        QQuickWindow elsewhere;
        // Sits in another window, so there is no common scene to map through.
        QQuickItem foreign(elsewhere.contentItem());
        SharedFunction::alignToCenterInArea(obj, &foreign);
        QCOMPARE(obj->position(), kept);
        QQuickItem loose;
        QQuickItem looseChild(&loose);
        looseChild.setPosition(QPointF(3, 4));
        SharedFunction::alignNestedToCenter(&looseChild);
        SharedFunction::alignToCenterInArea(&looseChild, &loose);
        QCOMPARE(looseChild.position(), QPointF(3, 4));
        resizeWindow(1280, 720);
    }

    void secondFitTakesAnyParent()
    {
        resizeWindow(2340, 1080);
        // The parent is a Clip at the origin with no scale, so its coordinates equal the window's
        // and the numbers of the plain fit apply again.
        std::unique_ptr<QQuickItem> holder(createQml("import QtQuick\nimport DorviStage 1.0\nClip { totalFrames: 2 }"));
        QVERIFY(holder);
        auto *bg = new QQuickItem(holder.get());
        bg->setSize(QSizeF(1280, 720));
        ScaleManager::myAutoFitContainer(bg);
        QCOMPARE(bg->scale(), 2340.0 / 1280.0);
        QCOMPARE(bg->x(), 0.0);
        QCOMPARE(bg->y() + 720 * bg->scale(), 1080.0);
        auto *inside = new QQuickItem(holder.get());
        inside->setSize(QSizeF(1280, 720));
        ScaleManager::myAutoFitContainer(inside, ScaleManager::ALIGN_CENTER, ScaleManager::PROPORTIONAL_INSIDE);
        QCOMPARE(inside->scale(), 1.5);
        QCOMPARE(inside->position(), QPointF(210, 0));
        resizeWindow(1280, 720);
    }

    void overAndOutPlayTheirFrames()
    {
        std::unique_ptr<QQuickItem> row(createQml(R"(
import QtQuick
import DorviStage 1.0
Item {
    Clip { objectName: "a"; totalFrames: 9; labels: ({ "Select": 1, "Over": 2, "Out": 5 }) }
    Clip { objectName: "b"; totalFrames: 9; labels: ({ "Select": 1, "Over": 2, "Out": 5 }) }
}
)"));
        QVERIFY(row);
        auto *a = qobject_cast<stage::Clip *>(stage::child(row.get(), "a"));
        auto *b = qobject_cast<stage::Clip *>(stage::child(row.get(), "b"));
        QObject owner;
        // One handler serves both pairs of event names, so it has to tell over from out by the
        // event's type.
        for (const QString &type : {stage::EventType::RollOver, stage::EventType::RollOut, QString("mouseOver"),
                                    QString("mouseOut")}) {
            stage::Events::on(a, type, &owner, &SharedFunction::OverOutManager);
            stage::Events::on(b, type, &owner, &SharedFunction::OverOutManager);
        }
        auto send = [](QQuickItem *target, const QString &type) {
            stage::Event e(type, true);
            stage::Events::dispatch(target, e);
        };
        send(a, stage::EventType::RollOver);
        QCOMPARE(a->currentFrame(), 2);
        QVERIFY(a->isPlaying());
        send(a, stage::EventType::RollOut);
        // Out jumps to its own label from wherever the over animation has got to.
        QCOMPARE(a->currentFrame(), 5);
        QVERIFY(a->isPlaying());
        send(b, "mouseOver");
        QCOMPARE(b->currentFrame(), 2);
        send(b, "mouseOut");
        QCOMPARE(b->currentFrame(), 5);

        // The selected one takes no pointer input: over and out leave its frame.
        SharedFunction::ChangeSelectedClip(a);
        QCOMPARE(a->currentLabel(), QString("Select"));
        send(a, stage::EventType::RollOver);
        send(a, stage::EventType::RollOut);
        QCOMPARE(a->currentLabel(), QString("Select"));
        QVERIFY(!a->isPlaying());
        // Selecting the other gives it back: out plays again.
        SharedFunction::ChangeSelectedClip(b);
        // Selection is shared state: choosing b releases a, so a answers to over again.
        send(a, stage::EventType::RollOver);
        QCOMPARE(a->currentFrame(), 2);
        // Other events and targets that are no clips are ignored.
        send(b, stage::EventType::Click);
        // b is now the selected clip, so its "Select" frame was set by the selection, and the
        // click must not move it.
        QCOMPARE(b->currentLabel(), QString("Select"));
        QQuickItem plain(row.get());
        stage::Event e(stage::EventType::RollOver);
        // The handler is called directly, without a dispatch, so the target is filled in by hand.
        // The plain item makes its cast to Clip fail, which it has to survive.
        e.target = &plain;
        SharedFunction::OverOutManager(e);
    }

    // The two library-sound operations: the current one keeps one player per name, the older
    // one makes a new player on every call; both chain "s1" after "s0" once.
    void librarySoundsPlayOnceRegistered()
    {
        using namespace platform;
        if (!isFakeBackend())
            QSKIP("needs the fake audio backend");
        qint64 now = 0;
        fakeaudio::reset();
        // The clock reads now by reference, so adding to the variable is what moves audio time.
        fakeaudio::setClock([&now] { return now; });
        fakeaudio::setDefaultDuration(500);
        QTemporaryDir dir;
        // The file is closed when f goes out of scope, so its content is written before the URL is
        // used.
        auto soundFile = [&dir](const QString &name) {
            QFile f(dir.filePath(name + ".mp3"));
            f.open(QIODevice::WriteOnly);
            f.write("ID3");
            return QUrl::fromLocalFile(f.fileName());
        };
        const QUrl pour = soundFile("pour");
        const QUrl s0 = soundFile("s0");
        const QUrl s1 = soundFile("s1");
        SharedFunctionGame::setLibrarySoundUrl("pour", pour);
        SharedFunctionGame::setLibrarySoundUrl("s0", s0);
        SharedFunctionGame::setLibrarySoundUrl("s1", s1);
        // Counts log entries that begin with the prefix. The anchor keeps a match further along an
        // entry from being counted.
        auto count = [](const QString &prefix) { return fakeaudio::log().filter(QRegularExpression("^" + prefix)).size(); };

        SharedFunctionGame::playSoundFromlibrary("pour", false, false, 0.5);
        SharedFunctionGame::playSoundFromlibrary("pour", false, true);
        // Two plays share one load: the player made for the name is used again.
        QCOMPARE(count("load " + pour.toString()), 1);
        QCOMPARE(count("play " + pour.toString()), 2);
        QVERIFY(fakeaudio::log().contains("play " + pour.toString() + " 0 0"));   // looped

        SharedFunctionGame::stopAllSound();
        fakeaudio::clearLog();
        SharedFunctionGame::playSoundFromlibraryOld("pour", false);
        SharedFunctionGame::playSoundFromlibraryOld("pour", false);
        QCOMPARE(count("load " + pour.toString()), 2);
        // Both calls load, and the second has to stop the player it replaces, or two copies would
        // sound together.
        QCOMPARE(count("stop " + pour.toString()), 1);   // the first player goes
        QCOMPARE(SharedFunctionGame::soundNames(), QStringList{"pour"});

        // Default arguments do not apply through a function pointer, so the calls in the loop pass
        // all four.
        for (auto play : {&SharedFunctionGame::playSoundFromlibrary, &SharedFunctionGame::playSoundFromlibraryOld}) {
            SharedFunctionGame::stopAllSound();
            fakeaudio::clearLog();
            play("s0", true, false, 1);
            // The second start checks that the chaining is not registered twice, which would play
            // "s1" two times.
            play("s0", true, false, 1);
            // Sounds last 500 ms here, so 600 ms carries the clock past the end of "s0". The poll
            // then lets the backend notice it.
            now += 600;
            fakeaudio::poll();
            QCOMPARE(count("play " + s1.toString()), 1);
        }
        SharedFunctionGame::stopAllSound();
        fakeaudio::reset();
    }

    void bounceKeyframes_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("sy");
        QTest::newRow("0 rest") << 0 << 0.0 << 1.0 << 1.0;
        // Half way through the first six frames a quadratic ease-in has covered 0.5 x 0.5 = 0.25
        // of the 54 units.
        QTest::newRow("3 eases in") << 3 << 54 * 0.25 << 1.0 << 1.0;
        QTest::newRow("6 down") << 6 << 54.0 << 1.0 << 1.0;
        QTest::newRow("9 squashed") << 9 << 64.0 << 1.913 << 0.6;
        // Frame 15 is half way from 9 to 21. The ease-out has a quarter of the way left, so a
        // quarter of the offset and of both scale changes remains.
        QTest::newRow("15 eases out") << 15 << 64 * 0.25 << 1 + 0.913 * 0.25 << 1 - 0.4 * 0.25;
        QTest::newRow("21 rest") << 21 << 0.0 << 1.0 << 1.0;
    }
    void bounceKeyframes()
    {
        QFETCH(int, frame);
        QFETCH(double, dy);
        QFETCH(double, sx);
        QFETCH(double, sy);
        const AnimateBubble::Pose p = AnimateBubble::poseAt(frame);
        // QCOMPARE treats doubles as equal within a relative margin, which breaks down around
        // zero. Adding 1 to both sides makes the rows with dy = 0 comparable.
        QCOMPARE(p.dy + 1, dy + 1);
        QCOMPARE(p.scaleX, sx);
        QCOMPARE(p.scaleY, sy);
    }

    // The drawn button: squashed on its base at frame 9, at rest after two plays.
    void bounceMovesTheRealItem()
    {
        auto button = designItem(100, 50);
        button->setTransformOrigin(QQuickItem::TopLeft);
        button->setPosition(QPointF(300, 200));
        button->setScale(2);
        const QRectF rest = stage::boundsInParent(button.get());
        // A point of the button near its bottom centre. It is followed through the bounce to show
        // that the squash does not shift it sideways.
        const QPointF base = button->mapToItem(m_window->contentItem(), QPointF(49.98, 49.79));

        AnimateBubble::createBubble(button.get());
        QVERIFY(AnimateBubble::isRunning());
        stage::Ticker::instance().step(9);
        const QRectF squashed = stage::boundsInParent(button.get());
        // At rest the button is drawn 200 x 100, so the squash multiplies its existing scale of 2
        // instead of replacing it.
        QVERIFY(near(squashed.width(), rest.width() * 1.913));
        QVERIFY(near(squashed.height(), rest.height() * 0.6));
        // The bottom centre only moves down by the offset: the squash is on the base.
        const QPointF baseNow = button->mapToItem(m_window->contentItem(), QPointF(49.98, 49.79));
        QVERIFY(near(baseNow.x(), base.x()));
        // The offset counts in the parent's units: 64, not 128, in spite of the button's own
        // scale.
        QVERIFY(near(baseNow.y(), base.y() + 64));

        // One play covers frames 0 to 21, which makes 22 steps. 9 + 22 = 31 is therefore the same
        // pose in the second play.
        stage::Ticker::instance().step(22);   // frame 9 of the second play
        QVERIFY(near(stage::boundsInParent(button.get()).width(), rest.width() * 1.913));
        stage::Ticker::instance().step(13);   // 44 frames: done
        QVERIFY(!AnimateBubble::isRunning());
        QVERIFY(near(stage::boundsInParent(button.get()), rest));
        // Besides the drawn bounds, the stored position itself must be back at its start value.
        QCOMPARE(button->y(), 200.0);
    }

    void secondBounceStartsFromRest()
    {
        auto button = designItem(100, 50);
        button->setPosition(QPointF(10, 100));
        const QRectF rest = stage::boundsInParent(button.get());
        AnimateBubble::createBubble(button.get());
        stage::Ticker::instance().step(12);   // 0.2 s at 60 fps, mid-bounce
        QVERIFY(button->y() != 100);
        // A restart in mid-bounce must put the button back before it takes the rest pose.
        // Otherwise the displaced pose would become the new base and the button would creep with
        // each call.
        AnimateBubble::createBubble(button.get());
        QCOMPARE(button->y(), 100.0);
        QVERIFY(near(stage::boundsInParent(button.get()), rest));
        stage::Ticker::instance().step(44);
        QVERIFY(near(stage::boundsInParent(button.get()), rest));   // no drift

        // Another object's bounce stops this one at rest.
        auto other = designItem(10, 10);
        AnimateBubble::createBubble(button.get());
        stage::Ticker::instance().step(6);
        // One bounce runs at a time, so starting another has to bring the first target back to
        // rest at once.
        AnimateBubble::createBubble(other.get());
        QCOMPARE(button->y(), 100.0);
        QCOMPARE(AnimateBubble::runningTarget(), other.get());
        // The bounced object may go mid-bounce.
        other.reset();
        // The target was destroyed with its bounce still running. The next step has to notice that
        // and end the bounce without touching the item.
        stage::Ticker::instance().step(3);
        QVERIFY(!AnimateBubble::isRunning());
    }

    void floatingMotion()
    {
        auto star = designItem(50, 50);
        star->setY(100);
        SharedFunctionGame::floatingAnimation(star.get());
        QVERIFY(SharedFunctionGame::isFloating(star.get()));
        stage::Ticker::instance().step();
        QCOMPARE(star->y(), 100.0);   // sin(0): the first frame leaves it at its base
        double highest = 0;
        int peakFrame = 0;
        int moves = 0;
        connect(star.get(), &QQuickItem::yChanged, this, [&] { ++moves; });
        // Starts at 1 because the step above was frame 0.
        for (int f = 1; f < 36; ++f) {
            const double before = star->y();
            stage::Ticker::instance().step();
            // Placed every other frame only, in whole pixels, never more than half a pixel from
            // the exact curve of that frame.
            const double offset = star->y() - 100;
            // Odd frames must leave y exactly where the previous even frame put it.
            if (f % 2) {
                QCOMPARE(star->y(), before);
                continue;
            }
            QCOMPARE(offset, std::round(offset));
            QVERIFY(qAbs(offset - 5 * std::sin(f * 0.09)) <= 0.5);
            if (offset > highest) {
                highest = offset;
                peakFrame = f;
            }
        }
        QCOMPARE(highest, 5.0);
        // The rounded offset reaches 5 before the curve peaks: frame 12 gives 4.41, rounded to 4,
        // and frame 14 gives 4.76, rounded to 5. Only a higher value updates peakFrame, so it
        // keeps the first of these frames.
        QVERIFY(peakFrame >= 13 && peakFrame <= 18);   // the top of the curve, about frame 17.5
        // Up to 5 and back to 0 is ten pixel steps: the other frames left it alone.
        QCOMPARE(moves, 10);
        // Ends the counting before the star is moved again below.
        star->disconnect(this);

        // Under a scaled parent the steps are the screen's pixels, not the design's units.
        auto holder = designItem(100, 100);
        holder->setScale(2);
        auto scaled = designItem(50, 50);
        scaled->setParentItem(holder.get());
        scaled->setY(10);
        SharedFunctionGame::floatingAnimation(scaled.get());
        stage::Ticker::instance().step(9);   // 5 sin(8 x 0.09) = 3.29: 6.5 screen pixels
        // Nine steps end on frame 8. The 6.59 screen pixels round to 7, and the parent's scale of
        // 2 turns them into 3.5 units.
        QCOMPARE(scaled->y(), 10 + 3.5);
        SharedFunctionGame::RemovefloatingAnimation(scaled.get());

        // Starting again takes the current y as the new base.
        star->setY(300);
        SharedFunctionGame::floatingAnimation(star.get(), -0.09, 5);
        stage::Ticker::instance().step(5);
        // Five steps end on frame 4: 5 sin(-0.36) = -1.76 rounds to -2, so the star stands at 298.
        // A negative speed starts it upwards.
        QCOMPARE(star->y(), 300 + std::round(5 * std::sin(-4 * 0.09)));
        SharedFunctionGame::RemovefloatingAnimation(star.get());
        // Read after the removal, so the check is that nothing moves it from here on.
        const double stopped = star->y();
        stage::Ticker::instance().step(5);
        QCOMPARE(star->y(), stopped);
        QVERIFY(!SharedFunctionGame::isFloating(star.get()));

        // Several floats at other speeds move in the same frames: at most every other frame
        // needs a new picture, however many there are.
        std::vector<std::unique_ptr<QQuickItem>> many;
        QSet<int> changed;
        // The listeners below capture this by reference, and the loop after them uses it as its
        // counter, so changes are filed under the frame being stepped.
        int frame = 0;
        for (double speed : {0.09, -0.09, -0.15, 0.15, -0.2}) {
            many.push_back(designItem(50, 50));
            SharedFunctionGame::floatingAnimation(many.back().get(), speed);
            connect(many.back().get(), &QQuickItem::yChanged, this, [&] { changed.insert(frame); });
        }
        for (frame = 0; frame < 60; ++frame)
            stage::Ticker::instance().step();
        // Sixty frames allow at most 30 with changes if the five floats keep to the same alternate
        // frames; floats out of step would go beyond that. The lower bound shows that they moved
        // at all.
        QVERIFY2(changed.size() > 10 && changed.size() <= 30, qPrintable(QString::number(changed.size())));
        for (auto &item : many)
            SharedFunctionGame::RemovefloatingAnimation(item.get());

        // Leaving the stage ends the motion.
        SharedFunctionGame::floatingAnimation(star.get());
        stage::removeChild(star.get());
        // Carries out pending deleteLater() calls now, since no event loop runs between the
        // removal and the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SharedFunctionGame::isFloating(star.get()));
    }

    void stopsEveryClip()
    {
        // "leaf" and "deep" sit below plain Items, so the stop has to search through items that
        // are no clips themselves.
        std::unique_ptr<QQuickItem> root(createQml(R"(
import QtQuick
import DorviStage 1.0
Clip {
    objectName: "top"; totalFrames: 5; autoPlay: true
    Item {
        Clip { objectName: "leaf"; totalFrames: 5; autoPlay: true }
        Item { Clip { objectName: "deep"; totalFrames: 5; autoPlay: true; Rectangle {} } }
    }
}
)"));
        QVERIFY(root);
        stage::Ticker::instance().step();
        const QStringList names = {"leaf", "deep"};
        auto *top = qobject_cast<stage::Clip *>(root.get());
        // Confirms that the clip was running, so that the stopped state below is the work of
        // stopAllClips().
        QVERIFY(top->isPlaying());
        SharedFunctionGame::stopAllClips(root.get());
        QVERIFY(!top->isPlaying());
        // Passing the name as the message tells which clip kept playing.
        for (const QString &n : names)
            QVERIFY2(!qobject_cast<stage::Clip *>(stage::findDescendant(root.get(), n))->isPlaying(), qPrintable(n));
    }
};

QTEST_MAIN(TestKitStage)
#include "tst_kitstage.moc"
