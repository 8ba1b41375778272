// The shared press effect on real items in an offscreen window, and the background music on the
// fake audio backend.

#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "platform/LoaderRegistry.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/PointerRouter.h"
#include "stage/Ticker.h"
#include "support/TestEnv.h"
#include "model/GlobalStorageTableList.h"
#include "utility/usefulfunction/GlobalStorage.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QProcess>
#include <QtTest>

namespace {
// The clock that drives the effects and fades. While it is in manual mode, time passes only
// through advance(ms), so a test can stop at an exact moment of a tween.
stage::Ticker &ticker()
{
    return stage::Ticker::instance();
}
// Counts the log entries that begin with "play" and name click.mp3, since the last clearLog(). A
// test that wants an exact number clears the log first.
int clicksLogged()
{
    return platform::fakeaudio::log().filter(QRegularExpression("^play .*click\\.mp3")).size();
}
int bgPlaysLogged()
{
    return platform::fakeaudio::log().filter(QRegularExpression("^play .*bg\\.mp3")).size();
}
} // namespace

// Qt Test runs the slots in the order they are declared, and they share the window, the two items
// and the static bgSound. musicStartsOnceAndFadesIn leaves the music playing for
// pauseAndResumeFade, so moving or dropping one of these tests affects the next.
class TestPressEffect : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<stage::Clip> m_clip;
    QPointer<QQuickItem> m_plain;

    // Sends the press alone. The caller sends the release, so the held state can be checked in
    // between.
    void press(QQuickItem *item) { QTest::mousePress(m_window.get(), Qt::LeftButton, {}, centre(item)); }
    // In window coordinates, as QTest's mouse calls expect: at rest the clip gives (160, 140) and
    // the plain rectangle (460, 140).
    QPoint centre(QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the component is created, as the QML below imports DorviStage.
        stage::registerQmlTypes();
        m_home = std::make_unique<testenv::FreshHome>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(800, 600);
        QQmlComponent c(&m_engine);
        c.setData("import QtQuick\nimport DorviStage 1.0\nItem { width: 800; height: 600\n"
                  " Clip { objectName: \"clip\"; x: 100; y: 100; width: 120; height: 80; Rectangle { anchors.fill: parent; color: \"red\" } }\n"
                  " Rectangle { objectName: \"plain\"; x: 400; y: 100; width: 120; height: 80; color: \"blue\" }\n}\n",
                  QUrl("file:///presseffect.qml"));
        auto *root = qobject_cast<QQuickItem *>(c.create());
        QVERIFY2(root, qPrintable(c.errorString()));
        // create() returns an item that belongs to no scene. Without this parent it would be
        // neither shown nor reached by the mouse.
        root->setParentItem(m_window->contentItem());
        stage::PointerRouter::install(m_window.get());
        m_window->show();
        m_clip = qobject_cast<stage::Clip *>(root->findChild<QQuickItem *>("clip"));
        m_plain = root->findChild<QQuickItem *>("plain");
        QVERIFY(m_clip && m_plain);
        SharedDorviPavrelLib::initDownUpEffect(m_clip.data(), m_plain.data());
        // The check for exactly one click per press on this clip would show a doubled effect.
        SharedDorviPavrelLib::initDownUpEffect(m_clip.data());   // a second call adds nothing
        ticker().setManual(true);
    }
    // Also stops music that a failed test left playing, since a failed check leaves its slot at
    // once.
    void cleanupTestCase()
    {
        ticker().setManual(false);
        SharedDorviPavrelLib::offBg();
    }

    // Only a stored boolean false silences the click. The text "false" has a row of its own
    // because QVariant::toBool() would turn it into false too.
    void pressGrowsDarkensAndClicks_data()
    {
        QTest::addColumn<QVariant>("effects");
        QTest::addColumn<int>("clicks");
        QTest::newRow("unset") << QVariant() << 1;
        QTest::newRow("true") << QVariant(true) << 1;
        QTest::newRow("text false is not false") << QVariant("false") << 1;
        QTest::newRow("false") << QVariant(false) << 0;
    }
    void pressGrowsDarkensAndClicks()
    {
        QFETCH(QVariant, effects);
        QFETCH(int, clicks);
        // The invalid QVariant of the "unset" row stands for a key that is not stored at all,
        // which must count as switched on.
        if (effects.isValid())
            GlobalStorage::save(GlobalStorageTableList::MUSIC_EFFECT, effects);
        else
            GlobalStorage::Delete(GlobalStorageTableList::MUSIC_EFFECT);
        platform::fakeaudio::clearLog();
        press(m_clip);
        ticker().advance(320);
        QCOMPARE(m_clip->scale(), 1.2);
        QCOMPARE(m_clip->brightness(), -0.2);
        // The growing and darkening above are expected in every row; the setting decides only
        // about the sound.
        QCOMPARE(clicksLogged(), clicks);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, centre(m_clip));
        ticker().advance(320);
        QCOMPARE(m_clip->scale(), 1.0);
        QCOMPARE(m_clip->brightness(), 0.0);
        if (clicks)
            QVERIFY(platform::LoaderRegistry::has("button_effect"));
    }

    // The clock is not advanced between the presses, so each comes while the effect of the one
    // before is unfinished, and each must still play its own click.
    void quickPressesOverlap()
    {
        GlobalStorage::Delete(GlobalStorageTableList::MUSIC_EFFECT);
        platform::fakeaudio::clearLog();
        for (int i = 0; i < 3; ++i) {
            press(m_plain);
            QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, centre(m_plain));
        }
        QCOMPARE(clicksLogged(), 3);
    }

    void releasedOutsideReturnsToRest()
    {
        press(m_plain);
        ticker().advance(150);
        QVERIFY(m_plain->scale() > 1.0);
        // The point lies outside the rectangle, which covers x 400 to 520 and y 100 to 180, so the
        // release does not happen over the pressed item.
        QTest::mouseMove(m_window.get(), QPoint(700, 500));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(700, 500));
        ticker().advance(320);
        QCOMPARE(m_plain->scale(), 1.0);
    }

    void musicStartsOnceAndFadesIn()
    {
        GlobalStorage::Delete(GlobalStorageTableList::MUSIC_BACKGROUND);
        platform::fakeaudio::clearLog();
        SharedDorviPavrelLib::initMasterBgSound();
        SharedDorviPavrelLib::initMasterBgSound();   // the menu built a second time
        QVERIFY(SharedDorviPavrelLib::bgSound);
        QCOMPARE(bgPlaysLogged(), 1);
        QVERIFY(platform::fakeaudio::log().filter("999999").size() == 1);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 0.0);
        // The steps add up from the start of the music: still silent at 190 ms, partway up at 710
        // ms, full at 1210 ms.
        ticker().advance(190);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 0.0);
        ticker().advance(520);
        QVERIFY(SharedDorviPavrelLib::bgSound->volume() > 0.3 && SharedDorviPavrelLib::bgSound->volume() < 0.8);
        ticker().advance(500);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 1.0);
        QCOMPARE(platform::LoaderRegistry::get("bg_master"), SharedDorviPavrelLib::bgSound.data());
    }

    void pauseAndResumeFade()
    {
        QVERIFY(SharedDorviPavrelLib::bgSound);
        // Here true fades the music out and false brings it back.
        SharedDorviPavrelLib::bgsoundPlayPause(true);
        ticker().advance(1250);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 0.0);
        QVERIFY(SharedDorviPavrelLib::bgSound->isPlaying());   // silent, not paused
        // A new fade replaces a running one: resume halfway through the pause.
        SharedDorviPavrelLib::bgsoundPlayPause(false);
        ticker().advance(700);
        // Both calls fall on the same tick, 700 ms into the fade in. The last one must win: a
        // pause fade still running would keep the volume from reaching 1.0.
        SharedDorviPavrelLib::bgsoundPlayPause(true);
        SharedDorviPavrelLib::bgsoundPlayPause(false);
        ticker().advance(1250);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 1.0);
    }

    void offAndOnStartsFromTheBeginning()
    {
        SharedDorviPavrelLib::offBg();
        QVERIFY(!SharedDorviPavrelLib::bgSound);
        QVERIFY(!platform::LoaderRegistry::has("bg_master"));
        SharedDorviPavrelLib::offBg();                  // nothing to stop
        SharedDorviPavrelLib::bgsoundPlayPause(true);   // nothing to fade
        platform::fakeaudio::clearLog();
        // offBg() has cleared both the pointer and the registry entry, so this call has to create
        // the sound again and fade it in from silence.
        SharedDorviPavrelLib::initMasterBgSound();
        QVERIFY(platform::fakeaudio::log().filter(QRegularExpression("^play .*bg\\.mp3 0 ")).size() == 1);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 0.0);
        ticker().advance(1250);
        QCOMPARE(SharedDorviPavrelLib::bgSound->volume(), 1.0);
        SharedDorviPavrelLib::offBg();
    }

    void switchedOffMusicDoesNotStart()
    {
        GlobalStorage::save(GlobalStorageTableList::MUSIC_BACKGROUND, false);
        SharedDorviPavrelLib::initMasterBgSound();
        // Means something only because the test before ended with offBg(), which left bgSound
        // null.
        QVERIFY(!SharedDorviPavrelLib::bgSound);
        GlobalStorage::save(GlobalStorageTableList::MUSIC_BACKGROUND, true);
        SharedDorviPavrelLib::initMasterBgSound();
        QVERIFY(SharedDorviPavrelLib::bgSound);
        SharedDorviPavrelLib::offBg();
    }

    void soundFilesShipWithTheApp()
    {
        for (const char *f : {"click.mp3", "bg.mp3", "Wining.mp3"}) {
            // QFileInfo::size() is 0 for a file that does not exist, so this catches missing files
            // as well as empty ones.
            const QString path = SharedDorviPavrelLib::soundEffectUrl(f).toLocalFile();
            QVERIFY2(QFileInfo(path).size() > 100, qPrintable(path));
        }
        // The background music is a piece of a minute and more, not a short loop, as ffprobe
        // measures it.
        QProcess probe;
        // With csv=p=0 ffprobe prints the bare number of seconds without a section name, so the
        // output can be converted directly. The program must be on the PATH, or waitForFinished()
        // below returns false and the test fails.
        probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                                                SharedDorviPavrelLib::soundEffectUrl(QStringLiteral("bg.mp3")).toLocalFile()});
        QVERIFY(probe.waitForFinished(10000));
        const double seconds = probe.readAllStandardOutput().trimmed().toDouble();
        QVERIFY2(seconds >= 60, qPrintable(QString::number(seconds)));
    }
};

QTEST_MAIN(TestPressEffect)
#include "tst_presseffect.moc"
