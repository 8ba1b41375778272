// TEST_NEEDS_XVFB: the brightness effect needs a GPU scene graph, which Xvfb gives through Mesa.
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/Events.h"
#include "stage/PointerRouter.h"
#include "support/TestEnv.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace stage;

// The suite pins the software renderer, which draws no effects; this test needs the real one.
struct UseGpuRenderer
{
    // The constructor does the work, so the variable is removed as soon as an object of this type
    // exists, and no test has to call anything.
    UseGpuRenderer() { qunsetenv("QT_QUICK_BACKEND"); }
};
// A static object is built before main() runs, so the variable is gone before the application and
// the first QQuickWindow exist. Clearing it inside a test could come too late, because Qt Quick
// picks its backend once for the whole process.
static UseGpuRenderer s_useGpuRenderer;

// Each test builds a small QML scene in a window of its own and skips if Qt still fell back to the
// software backend. Effects are judged from grabbed pixels, taps from counted Click events.
class TestClipEffect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void brightnessDarkensAndLightensTheDrawing()
    {
        // Must come before the component is compiled, or the DorviStage import below would not
        // resolve.
        registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent c(&engine);
        // The colour is written in fractions of 255 so the drawn pixel is (200, 100, 50), which
        // keeps the expected values below easy to work out.
        c.setData("import QtQuick\nimport DorviStage 1.0\n"
                  "Item { width: 200; height: 200\n"
                  "  Clip { objectName: 'clip'; width: 100; height: 100\n"
                  "    Rectangle { width: 100; height: 100; color: Qt.rgba(200/255, 100/255, 50/255, 1) } } }\n",
                  QUrl());
        // The visual parent set below does not own the item. The window is declared later and so
        // is destroyed first, and root is deleted here afterwards.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        QVERIFY2(root, qPrintable(c.errorString()));
        QQuickWindow window;
        window.resize(200, 200);
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (QQuickWindow::sceneGraphBackend() == QLatin1String("software"))
            QSKIP("no GPU scene graph here");
        auto *clip = root->findChild<Clip *>("clip");
        QVERIFY(clip);

        // Every call renders and grabs a new frame, so repeated calls see the effect progress. The
        // point lies well inside the 100 by 100 clip.
        auto pixel = [&] { return QColor(window.grabWindow().pixel(50, 50)); };
        // Two steps of slack per channel absorb the rounding of the shader and of the grab.
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
        };
        QVERIFY(near(pixel(), QColor(200, 100, 50)));
        clip->setBrightness(-0.5);
        // Negative brightness scales each channel towards black: at -0.5, 200, 100 and 50 are
        // halved to 100, 50 and 25. The check is retried because the change shows only in a later
        // frame.
        QTRY_VERIFY2(near(pixel(), QColor(100, 50, 25)), qPrintable(pixel().name()));
        clip->setBrightness(0.5);
        // Positive brightness moves each channel towards white by that share of what is left: 200
        // + 55 * 0.5 = 227.5, 100 + 155 * 0.5 = 177.5 and 50 + 205 * 0.5 = 152.5, rounded up here.
        QTRY_VERIFY2(near(pixel(), QColor(228, 178, 153)), qPrintable(pixel().name()));
        clip->setBrightness(0);
        QTRY_VERIFY2(near(pixel(), QColor(200, 100, 50)), qPrintable(pixel().name()));
    }

    // The press effect darkens any control, not only clips: a plain rectangle held down is
    // drawn 20 % darker, and comes back when released.
    void pressEffectDarkensAPlainItem()
    {
        testenv::FreshHome home;
        registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQuick\n"
                  "Item { width: 300; height: 200\n"
                  "  Rectangle { objectName: 'plain'; x: 100; y: 60; width: 100; height: 80; color: Qt.rgba(200/255, 100/255, 50/255, 1) } }\n",
                  QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        QVERIFY2(root, qPrintable(c.errorString()));
        QQuickWindow window;
        window.resize(300, 200);
        root->setParentItem(window.contentItem());
        PointerRouter::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (QQuickWindow::sceneGraphBackend() == QLatin1String("software"))
            QSKIP("no GPU scene graph here");
        auto *plain = root->findChild<QQuickItem *>("plain");
        SharedDorviPavrelLib::initDownUpEffect(plain);
        // The sampled point is the centre of the rectangle (x 100 to 200, y 60 to 140) and also
        // the point pressed below.
        auto pixel = [&] { return QColor(window.grabWindow().pixel(150, 100)); };
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
        };
        QVERIFY(near(pixel(), QColor(200, 100, 50)));
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(150, 100));
        // 20 % darker is a factor of 0.8: 200, 100 and 50 become 160, 80 and 40.
        QTRY_VERIFY2(near(pixel(), QColor(160, 80, 40)), qPrintable(pixel().name()));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(150, 100));
        QTRY_VERIFY2(near(pixel(), QColor(200, 100, 50)), qPrintable(pixel().name()));
    }

    // The tint is drawn by items Qt puts beside the clip; a press held while it shows, a second
    // tap while it fades, and a tap on a clip whose brightness pulses must all reach the clip.
    void tintedClipsStillTakeTaps()
    {
        testenv::FreshHome home;
        registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nimport DorviStage 1.0\n"
                  "Item { width: 400; height: 200\n"
                  "  Clip { objectName: 'button'; x: 20; y: 40; width: 120; height: 80\n"
                  "    Rectangle { anchors.fill: parent; radius: 20; color: 'orange' } }\n"
                  "  Clip { objectName: 'pulse'; x: 220; y: 40; width: 120; height: 80\n"
                  "    Rectangle { anchors.fill: parent; color: 'green' } } }\n",
                  QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        QVERIFY2(root, qPrintable(c.errorString()));
        QQuickWindow window;
        window.resize(400, 200);
        root->setParentItem(window.contentItem());
        PointerRouter::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (QQuickWindow::sceneGraphBackend() == QLatin1String("software"))
            QSKIP("no GPU scene graph here");
        auto *button = root->findChild<Clip *>("button");
        auto *pulse = root->findChild<Clip *>("pulse");
        SharedDorviPavrelLib::initDownUpEffect(button);
        // Reading a missing key gives 0, so a clip that never got its click fails the comparison
        // with a plain count.
        QMap<QObject *, int> clicks;
        QObject owner;
        for (Clip *clip : {button, pulse})
            Events::on(clip, EventType::Click, &owner, [&clicks, clip](Event &) { ++clicks[clip]; });

        // The centres of the two clips: 20 + 120 / 2 = 80 and 220 + 120 / 2 = 280 across, 40 + 80
        // / 2 = 80 down.
        const QPoint atButton(80, 80), atPulse(280, 80);
        QTest::mousePress(&window, Qt::LeftButton, {}, atButton);
        QTRY_VERIFY(button->brightness() < -0.1);   // the tint is on
        QTest::qWait(150);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, atButton);
        // Compared without a retry: the click must have been delivered by the time the release
        // call returns.
        QCOMPARE(clicks[button], 1);
        QTest::qWait(50);                           // still fading back
        // Proves that the second tap really lands during the fade. Had the brightness already
        // returned to 0, the tap would test nothing new.
        QVERIFY(button->brightness() < 0);
        QTest::mouseClick(&window, Qt::LeftButton, {}, atButton);
        QCOMPARE(clicks[button], 2);

        // This clip has no press effect; its brightness is set directly, so the tap meets a
        // lightened clip rather than a darkened one.
        pulse->setBrightness(0.6);
        QTest::qWait(50);
        QTest::mouseClick(&window, Qt::LeftButton, {}, atPulse);
        QCOMPARE(clicks[pulse], 1);
    }
};

QTEST_MAIN(TestClipEffect)
#include "tst_clipeffect.moc"
