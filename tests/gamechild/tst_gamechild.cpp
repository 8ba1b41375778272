// The game child, dorvigame, started for real with a socket pair on fd 3 as the app starts it:
// it gets ready, loads a sample game into the frame buffer the test shares with it, scaled and
// centred at two sizes, sends frames only when the scene changed and the last one was taken,
// passes input to the game and the game's calls back, beats, and exits on Quit or a broken link.

#include "ChildRun.h"
#include "support/SampleGames.h"

#include <QDir>
#include <QtTest>
#include <cmath>

using namespace gamechildtest;

namespace {

QString sampleGame(const QString &name)
{
    return testenv::sourceDir() + QStringLiteral("/tools/demo/games/") + name;
}

QString fixture(const QString &name)
{
    return testenv::sourceDir() + QStringLiteral("/tests/gamechild/fixtures/") + name;
}

// The page rule at the test's sizes: the factor and where the 1280x720 design lands.
struct Fit
{
    double scale;
    QPointF offset;
    QPointF toScene(const QPointF &design) const { return offset + design * scale; }
};

bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QColor at(const QImage &img, const QPointF &p)
{
    return img.pixelColor(p.toPoint());
}

void save(const QImage &img, const QString &name)
{
    QDir().mkpath(testenv::artefactDir());
    img.save(testenv::artefactDir() + QStringLiteral("/gamechild_") + name + QStringLiteral(".png"));
}

} // namespace

class TestGameChild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spareBeatsAndQuits();
    void brokenLinkEndsIt();
    void sampleGameScaledAndCentred();
    void rootWithNoSizeFillsTheDesign();
    void framesOnlyWhenChangedAndTaken();
    void tapOnAnAnswer();
    void gameCallsGoOutRaw();
    void inputReachesTheGame_data();
    void inputReachesTheGame();
    void badModules_data();
    void badModules();
};

void TestGameChild::spareBeatsAndQuits()
{
    ChildRun child;
    QVERIFY2(child.waitFor(Msg::Ready), "no Ready");
    qInfo("spare ready after %lld ms", child.elapsed());
    const int before = child.beats();
    QTest::qWait(1000);
    // BEAT_MS 200: about five a second.
    QVERIFY2(child.beats() - before >= 3, qPrintable(QString::number(child.beats() - before)));
    child.channel().send(Msg::Quit);
    QCOMPARE(child.waitExit(2000), 0);
}

void TestGameChild::brokenLinkEndsIt()
{
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    child.channel().close();
    QCOMPARE(child.waitExit(2000), 0);
}

void TestGameChild::sampleGameScaledAndCentred()
{
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    // A wide phone (height-bound), then a 4:3 tablet (width-bound), then a new buffer of the same
    // size (a change of the device pixel ratio alone): it starts as the whole picture.
    struct Size
    {
        QSize pixels;
        Fit fit;
    };
    const Size sizes[] = {{QSize(2340, 1080), {1.5, QPointF(210, 0)}},
                          {QSize(1024, 768), {0.8, QPointF(0, 96)}},
                          {QSize(1024, 768), {0.8, QPointF(0, 96)}}};
    QElapsedTimer clock;
    clock.start();
    QVERIFY(child.load(sampleGame(QStringLiteral("which_bigger.dpm")), sizes[0].pixels));
    QVERIFY2(child.waitFor(Msg::Loaded), qPrintable(child.notes().join('\n')));
    qInfo("loaded %lld ms after the load was sent", clock.elapsed());
    for (const Size &size : sizes) {
        if (&size != &sizes[0])
            QVERIFY(child.resize(size.pixels));
        QImage frame;
        QVERIFY(child.takeFrame(&frame));
        save(frame, QStringLiteral("%1x%2").arg(size.pixels.width()).arg(size.pixels.height()));
        QCOMPARE(frame.size(), size.pixels);
        const Fit &f = size.fit;
        const QColor basket("#fff3b0");
        // Inside answer_2 (design 160,200 420x380, its balls start 40 down) and answer_4.
        QVERIFY2(near(at(frame, f.toScene({370, 222})), basket), qPrintable(at(frame, f.toScene({370, 222})).name()));
        QVERIFY(near(at(frame, f.toScene({910, 222})), basket));
        // The background gradient fills the design box to its edges, nothing outside it.
        const QPointF topLeft = f.toScene({0, 0});
        const QPointF bottomRight = f.toScene({1280, 720});
        QCOMPARE(at(frame, topLeft + QPointF(1, 1)).alpha(), 255);
        QCOMPARE(at(frame, bottomRight - QPointF(2, 2)).alpha(), 255);
        if (topLeft.x() > 0) {
            QCOMPARE(at(frame, {topLeft.x() - 2, 500}).alpha(), 0);
            QCOMPARE(at(frame, {bottomRight.x() + 1, 500}).alpha(), 0);
        }
        if (topLeft.y() > 0) {
            QCOMPARE(at(frame, {500, topLeft.y() - 2}).alpha(), 0);
            QCOMPARE(at(frame, {500, bottomRight.y() + 1}).alpha(), 0);
        }
    }
}

void TestGameChild::rootWithNoSizeFillsTheDesign()
{
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    QVERIFY(child.load(fixture(QStringLiteral("nosize.dpm")), QSize(1024, 768)));
    QVERIFY(child.waitFor(Msg::Loaded));
    QImage frame;
    QVERIFY(child.takeFrame(&frame));
    // 1280x720 at 0.8 from y = 96.
    const QColor red(255, 0, 0);
    QVERIFY(near(at(frame, {1, 97}), red));
    QVERIFY(near(at(frame, {1022, 670}), red));
    QCOMPARE(at(frame, {500, 94}).alpha(), 0);
    QCOMPARE(at(frame, {500, 673}).alpha(), 0);
}

void TestGameChild::framesOnlyWhenChangedAndTaken()
{
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    const Fit f{1.0, QPointF(0, 0)};
    QVERIFY(child.load(sampleGame(QStringLiteral("which_bigger.dpm")), QSize(1280, 720)));
    QVERIFY(child.waitFor(Msg::Loaded));
    QVERIFY(child.takeFrame(nullptr));
    // Nothing moves: no frame.
    QTest::qWait(400);
    QCOMPARE(child.take(Msg::Frame).size(), 0);
    // A wrong answer shakes its basket for 280 ms: one frame, and no other until it is taken.
    QElapsedTimer sinceTap;
    sinceTap.start();
    child.tap(f.toScene({370, 222}));
    QVERIFY(child.waitFor(Msg::Frame));
    qInfo("the tap's frame came %lld ms after it", sinceTap.elapsed());
    QTest::qWait(100);
    QCOMPARE(child.take(Msg::Frame).size(), 0);
    // A taken note for a buffer that is not the child's is stale.
    QVERIFY(child.channel().send(Msg::FrameTaken, {child.serial() + 1}));
    QTest::qWait(100);
    QCOMPARE(child.take(Msg::Frame).size(), 0);
    QVERIFY(child.channel().send(Msg::FrameTaken, {child.serial()}));
    int frames = 0;
    QImage last;
    while (child.takeFrame(&last, 500))
        ++frames;
    // The rest of the shake, and the basket back upright at the end.
    QVERIFY2(frames >= 1, qPrintable(QString::number(frames)));
    QVERIFY(near(at(last, f.toScene({370, 222})), QColor("#fff3b0")));
}

void TestGameChild::tapOnAnAnswer()
{
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    const Fit f{1.5, QPointF(210, 0)};
    QVERIFY(child.load(sampleGame(QStringLiteral("which_bigger.dpm")), QSize(2340, 1080)));
    QVERIFY(child.waitFor(Msg::Loaded));
    QVERIFY(child.takeFrame(nullptr));
    // Design (100, 100) is the background, left of the baskets: no call.
    child.tap(f.toScene({100, 100}));
    // In the first round "2" is the wrong basket, "4" the right one.
    child.tap(f.toScene({370, 400}));
    Message m;
    QVERIFY(child.waitFor(Msg::Incorrect, &m));
    QCOMPARE(m.fields.value(0).toDouble(), 1.0);
    // Every round's right basket; the last finishes the game with a delay of 2.
    const samplegames::Game &game = *samplegames::byName(QStringLiteral("which_bigger"));
    for (const samplegames::Round &round : game.rounds) {
        child.tap(f.toScene(round.right.first().at));
        QTest::qWait(900);   // the right basket shows, then the next round comes
    }
    QVERIFY(child.waitFor(Msg::Finish, &m));
    QCOMPARE(m.fields.value(0).toDouble(), 2.0);
    QCOMPARE(child.take(Msg::Incorrect).size(), 0);
}

void TestGameChild::gameCallsGoOutRaw()
{
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    QVERIFY(child.load(fixture(QStringLiteral("input.dpm")), QSize(1280, 720)));
    QVERIFY(child.waitFor(Msg::Loaded));
    QTest::qWait(200);
    // Made in Component.onCompleted: out after Loaded, in order, as the game passed them.
    QList<Message> calls;
    for (Message &m : child.take(Msg::Incorrect) + child.take(Msg::Finish))
        calls << m;
    QCOMPARE(calls.size(), 4);
    const QList<Message> incorrect = {calls[0], calls[1]};
    QVERIFY(std::isnan(incorrect[0].fields.value(0).toDouble()));
    QCOMPARE(incorrect[1].fields.value(0).toDouble(), 1.0);
    QCOMPARE(calls[2].fields.value(0).toDouble(), 0.5);
    QCOMPARE(calls[3].fields.value(0).toDouble(), 2.5);
    // A sound larger than a message may be is not sent; a note says so.
    QCOMPARE(child.take(Msg::PlaySound).size(), 0);
    QVERIFY2(child.notes().filter(QStringLiteral("was not sent")).size() == 1, qPrintable(child.notes().join('\n')));
}

void TestGameChild::inputReachesTheGame_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // At 2340x1080 the design is 1.5 times as large from x = 210.
    QTest::newRow("press and release") << "tap 1170,540" << "press 640,360 1|release 640,360";
    QTest::newRow("near the corner") << "tap 360,75" << "press 100,50 1|release 100,50";
    QTest::newRow("right button") << "right 1170,540" << "press 640,360 2|release 640,360";
    QTest::newRow("double click") << "double 1170,540" << "press 640,360 1|release 640,360|press 640,360 1|double 640,360|release 640,360";
    QTest::newRow("wheel") << "wheel 1170,540" << "wheel 120";
    QTest::newRow("key") << "key A" << "key 65 A";
    QTest::newRow("left while pressed") << "press 1170,540|leave" << "press 640,360 1|release -141,-1|exited";
    QTest::newRow("the letterbox is not the game") << "tap 100,540" << "";
}

void TestGameChild::inputReachesTheGame()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    QVERIFY(child.load(fixture(QStringLiteral("input.dpm")), QSize(2340, 1080)));
    QVERIFY(child.waitFor(Msg::Loaded));
    QVERIFY(child.takeFrame(nullptr));
    // The pointer comes in from a hover first, as it does on a screen.
    child.mouse(QEvent::MouseMove, QPointF(1100, 500), Qt::NoButton, Qt::NoButton);
    for (const QString &step : input.split('|')) {
        const QStringList words = step.split(' ');
        const QStringList xy = words.value(1).split(',');
        const QPointF pos(xy.value(0).toDouble(), xy.value(1).toDouble());
        if (words[0] == QLatin1String("tap")) {
            child.tap(pos);
        } else if (words[0] == QLatin1String("press")) {
            child.mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        } else if (words[0] == QLatin1String("right")) {
            child.mouse(QEvent::MouseButtonPress, pos, Qt::RightButton, Qt::RightButton);
            child.mouse(QEvent::MouseButtonRelease, pos, Qt::RightButton, Qt::NoButton);
        } else if (words[0] == QLatin1String("double")) {
            child.tap(pos);
            child.mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
            child.mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
            child.mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        } else if (words[0] == QLatin1String("wheel")) {
            child.channel().send(Msg::Wheel, {pos, QPoint(0, 120), QPoint(), 0, 0});
        } else if (words[0] == QLatin1String("key")) {
            child.channel().send(Msg::Key, {int(QEvent::KeyPress), int(Qt::Key_A), 0, QStringLiteral("A"), false});
            child.channel().send(Msg::Key, {int(QEvent::KeyRelease), int(Qt::Key_A), 0, QStringLiteral("A"), false});
        } else if (words[0] == QLatin1String("leave")) {
            child.channel().send(Msg::Leave);
        }
    }
    QTest::qWait(300);
    QStringList reports;
    for (const Message &m : child.take(Msg::PlaySound))
        reports << QString::fromUtf8(m.fields.value(0).toByteArray());
    QCOMPARE(reports.join('|'), expected);
}

void TestGameChild::badModules_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("no such file") << "/nonexistent/game.dpm" << "no game file";
    QTest::newRow("does not compile") << sampleGame(QStringLiteral("broken.dpm")) << "broken.dpm";
    QTest::newRow("an import not allowed") << sampleGame(QStringLiteral("evil_import.dpm")) << "evil_import.dpm";
}

void TestGameChild::badModules()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    QVERIFY(child.load(file, QSize(1280, 720)));
    Message m;
    QVERIFY(child.waitFor(Msg::Failed, &m));
    QVERIFY2(m.fields.value(0).toString().contains(error), qPrintable(m.fields.value(0).toString()));
    // The child lives on and beats until the app ends it.
    const int before = child.beats();
    QTest::qWait(500);
    QVERIFY(child.beats() > before);
}

QTEST_GUILESS_MAIN(TestGameChild)
#include "tst_gamechild.moc"
