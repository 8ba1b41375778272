// Clip: frames and labels, jumps, frame scripts, children shown by their frames, playing on
// the ticker.
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Ticker.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <memory>

using namespace stage;

// Loads small Clip items from QML text and drives them by jumps and ticks, then compares the
// frame, label, visible children and script calls with fixed values. The tests share one QML
// engine and the process-wide Ticker, which initTestCase switches to manual before the first test.
// From then on the tests move time themselves with step(), so frame counts are exact. The type
// registration there has to come first too, because load() imports the module it provides.
class TestClip : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    // Puts the two imports in front of the fragment, so line numbers in a QML error are two higher
    // than in the text passed in. The result is null when creation fails or the root is not a
    // Clip. The caller owns the clip, which outlives the local component but not the engine.
    std::unique_ptr<Clip> load(const QByteArray &qml)
    {
        QQmlComponent c(&m_engine);
        c.setData("import QtQuick\nimport DorviStage 1.0\n" + qml, QUrl());
        std::unique_ptr<Clip> clip(qobject_cast<Clip *>(c.create()));
        if (!clip)
            qWarning() << c.errorString();
        return clip;
    }

    // Child a shows on frame 1, b on 2, 3 and 5, and c, which has no frames property, throughout.
    // Frame 4 is therefore the one where c stands alone.
    std::unique_ptr<Clip> fiveFrames()
    {
        return load(R"(
Clip {
    totalFrames: 5
    labels: [{"name": "Select", "frame": 3}, {"name": "Done", "frame": 5}]
    Rectangle { objectName: "a"; property string frames: "1" }
    Rectangle { objectName: "b"; property string frames: "2-3, 5" }
    Rectangle { objectName: "c" }
}
)");
    }

    // Gives one character per child in the order a, b, c, with a dash for a hidden one: frame 3
    // reads "-bc". All three children must exist, as the lookup result is used unchecked.
    static QString shown(Clip *clip)
    {
        QString out;
        for (const char *name : {"a", "b", "c"})
            out += child(clip, name)->isVisible() ? name : "-";
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        registerQmlTypes();
        Ticker::instance().setManual(true);
    }

    void framesLabelsAndChildren()
    {
        auto clip = fiveFrames();
        QVERIFY(clip);
        QCOMPARE(clip->currentFrame(), 1);
        QCOMPARE(clip->currentLabel(), QString());
        QCOMPARE(shown(clip.get()), "a-c");
        clip->gotoAndStop("Select");
        QCOMPARE(clip->currentFrame(), 3);
        QCOMPARE(clip->currentLabel(), "Select");
        QCOMPARE(shown(clip.get()), "-bc");
        // Has to precede the call that warns. It also makes the warning compulsory, since QtTest
        // fails a test whose expected message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no label \"Selcet\""));
        clip->gotoAndStop("Selcet");   // a misspelt label is reported and moves nothing
        QCOMPARE(clip->currentFrame(), 3);
        clip->gotoAndStop(4);
        QCOMPARE(clip->currentLabel(), "Select");   // nearest label at or before
        QCOMPARE(shown(clip.get()), "--c");
        // Tried from frame 4, which has no label of its own, so a fallback to the labelled frame 3
        // would be noticed.
        clip->gotoAndStop("NoSuchLabel");
        QCOMPARE(clip->currentFrame(), 4);
        // Out-of-range numbers are clamped to the ends: 99 becomes 5, the total, and 0 below
        // becomes 1.
        clip->gotoAndStop(99);
        QCOMPARE(clip->currentFrame(), 5);
        QCOMPARE(clip->currentLabel(), "Done");
        clip->gotoAndStop(0);
        QCOMPARE(clip->currentFrame(), 1);
        QCOMPARE(clip->frameOfLabel("Done"), 5);
        QVERIFY(!clip->hasLabel("Other"));
        // New labels tell the frame's listeners only when the current label changes with them.
        QSignalSpy frameSpy(clip.get(), &Clip::currentFrameChanged);
        // The new table replaces the old one instead of adding to it, so "Done" is gone
        // afterwards. A map of name to frame is accepted as well as the list form used in the QML.
        clip->setLabels(QVariantMap{{"Other", 2}});
        QCOMPARE(frameSpy.count(), 0);   // frame 1 has no label before or after
        QCOMPARE(clip->frameOfLabel("Other"), 2);
        QVERIFY(!clip->hasLabel("Done"));
        // The frame number stays 1 while its label goes from empty to "First", and that alone
        // raises currentFrameChanged.
        clip->setLabels(QVariantMap{{"First", 1}});
        QCOMPARE(frameSpy.count(), 1);
        QCOMPARE(clip->currentLabel(), "First");
    }

    void childAddedLaterGetsItsFrame()
    {
        auto clip = fiveFrames();
        clip->gotoAndStop(2);
        auto *late = new QQuickItem;
        // Set before parenting, so the clip can read it as the child arrives. The clip stands on
        // frame 2 and must hide the item without waiting for a jump.
        late->setProperty("frames", "4");
        late->setParentItem(clip.get());
        QVERIFY(!late->isVisible());
        clip->gotoAndStop(4);
        QVERIFY(late->isVisible());
    }

    void childShownOnFrame_data()
    {
        QTest::addColumn<QVariant>("frames");
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no property") << QVariant() << 7 << true;
        QTest::newRow("single") << QVariant("2") << 2 << true;
        QTest::newRow("single other") << QVariant("2") << 3 << false;
        // Both ends of a range belong to it, so frame 100 still counts.
        QTest::newRow("range") << QVariant("1-100") << 100 << true;
        QTest::newRow("list") << QVariant("1,3,5-7") << 6 << true;
        QTest::newRow("list gap") << QVariant("1,3,5-7") << 4 << false;
        QTest::newRow("number") << QVariant(3) << 3 << true;
        // An empty string restricts nothing, just like a missing property.
        QTest::newRow("empty") << QVariant("") << 3 << true;
    }
    void childShownOnFrame()
    {
        QFETCH(QVariant, frames);
        QFETCH(int, frame);
        QFETCH(bool, shown);
        QQuickItem item;
        if (frames.isValid())
            item.setProperty("frames", frames);
        QCOMPARE(Clip::childShownOnFrame(&item, frame), shown);
    }

    void frameScriptsOnJumpsAndPlay()
    {
        auto clip = fiveFrames();
        QList<int> reached;
        QObject owner;
        clip->addFrameScript(3, &owner, [&] { reached << 3; });
        clip->addFrameScript(5, &owner, [&] { reached << 5; });
        {
            // Dies before the first jump to frame 3 and takes its script along. Had the script
            // survived, -3 would appear in the list.
            QObject shortLived;
            clip->addFrameScript(3, &shortLived, [&] { reached << -3; });
        }
        clip->gotoAndStop("Select");
        QCOMPARE(reached, QList<int>{3});
        clip->gotoAndStop(3);                       // already there: not entered again
        QCOMPARE(reached, QList<int>{3});
        clip->gotoAndStop(1);
        clip->gotoAndStop(3);
        QCOMPARE(reached, (QList<int>{3, 3}));
        clip->play();
        // Two ticks lead from 3 through 4 to 5. Starting to play on frame 3 does not run its
        // script again, so 5 is the one new entry.
        Ticker::instance().step(2);
        QCOMPARE(clip->currentFrame(), 5);
        QCOMPARE(reached, (QList<int>{3, 3, 5}));
        clip->stop();
        clip->clearFrameScripts(3);
        // A real entry, coming from frame 5, so the unchanged list shows that the script was
        // cleared.
        clip->gotoAndStop(3);
        QCOMPARE(reached, (QList<int>{3, 3, 5}));
    }

    void scriptStopsAGotoAndPlay()
    {
        auto clip = fiveFrames();
        clip->addFrameScript(4, clip.get(), [&] { clip->stop(); });
        clip->gotoAndPlay(2);
        QVERIFY(clip->isPlaying());
        // Two of the five ticks reach frame 4, where the script stops the clip; the other three
        // must then change nothing.
        Ticker::instance().step(5);
        QCOMPARE(clip->currentFrame(), 4);
        QVERIFY(!clip->isPlaying());
    }

    void playingAdvancesPerTickAndLoops_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QList<int>>("frames");
        QTest::newRow("loop") << true << QList<int>{2, 3, 1, 2};
        QTest::newRow("no loop") << false << QList<int>{2, 3, 3, 3};
    }
    void playingAdvancesPerTickAndLoops()
    {
        QFETCH(bool, loop);
        QFETCH(QList<int>, frames);
        auto clip = load("Clip { totalFrames: 3; autoPlay: true }");
        QVERIFY(clip);
        clip->setLoop(loop);
        QVERIFY(clip->isPlaying());
        QList<int> seen;
        for (int i = 0; i < frames.size(); ++i) {
            Ticker::instance().step();
            // Sampled after the tick, so the first value is 2 although the clip starts on 1.
            seen << clip->currentFrame();
        }
        QCOMPARE(seen, frames);
        // Without looping the clip stops itself on its last frame instead of playing on there
        // unseen.
        QCOMPARE(clip->isPlaying(), loop);
        clip.reset();
        Ticker::instance().step();   // a destroyed clip leaves no callback behind
    }

    void brightnessIsKeptAndClamped()
    {
        auto clip = load("Clip { brightness: -0.2 }");
        QVERIFY(clip);
        QCOMPARE(clip->brightness(), -0.2);
        QSignalSpy spy(clip.get(), &Clip::brightnessChanged);
        clip->setBrightness(3);
        QCOMPARE(clip->brightness(), 1.0);
        // Equals the value already stored after clamping 3 to 1.0, so no second signal may follow.
        clip->setBrightness(1);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(TestClip)
#include "tst_clip.moc"
