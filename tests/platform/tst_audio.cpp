// The audio bus on the fake backend, stepped with a test clock.
#include "platform/Audio.h"
#include "platform/NativeServices.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

// Takes sound players through load, play, pause, seek and stop and checks their positions, volumes
// and signals. On the fake backend time stands still until advance() raises m_now and polls, so a
// test decides to the millisecond when playback moves; the tests that drop the clock or use the
// real backend wait on the event loop instead. init() resets the backend, the clock and both group
// volumes before each test, because a group is one shared object per name and keeps what an
// earlier test set.
class TestAudio : public QObject
{
    Q_OBJECT

    qint64 m_now = 0;
    void advance(qint64 ms)
    {
        // The time goes up before the poll, so that the poll already sees the new time.
        m_now += ms;
        fakeaudio::poll();
    }

private Q_SLOTS:
    void init()
    {
        fakeaudio::reset();
        m_now = 0;
        // The lambda reads m_now on each call, so later steps count without setting the clock
        // again.
        fakeaudio::setClock([this] { return m_now; });
        group("global")->setVolume(1.0);
        group("holder")->setVolume(1.0);
    }

    void offscreenChoosesFake() { QVERIFY(isFakeBackend()); }

    void groupsAreNamedSingletons()
    {
        QCOMPARE(group("global"), group("global"));
        QVERIFY(group("global") != group("holder"));
        QCOMPARE(group("holder")->name(), QStringLiteral("holder"));
    }

    void effectiveVolumeIsPlayerTimesGroup()
    {
        SoundPlayer a(group("holder"));
        SoundPlayer b(group("global"));
        a.load(QUrl("mem:a"));
        b.load(QUrl("mem:b"));
        a.setVolume(0.5);
        // Drops the entries from loading and from setVolume(0.5), so the log below holds only what
        // the group change caused.
        fakeaudio::clearLog();
        // tweened by property name, the way a fade drives it
        QVERIFY(group("holder")->setProperty("volume", 0.4));
        // 0.5 of the player times 0.4 of the group gives 0.2, while b stays at 1.0 under its own
        // group.
        QCOMPARE(a.effectiveVolume(), 0.2);
        QCOMPARE(b.effectiveVolume(), 1.0);
        QCOMPARE(fakeaudio::log(), QStringList{"volume mem:a 0.2"}); // only the holder's player
        a.setVolume(2.0); // clamped
        QCOMPARE(a.volume(), 1.0);
        QCOMPARE(a.effectiveVolume(), 0.4);
        group("holder")->setVolume(-1);
        QCOMPARE(a.effectiveVolume(), 0.0);
    }

    void playAdvancesWithClockAndFinishesOnce()
    {
        // Set before load(), which reports the duration within the call: the spy has its signal
        // before any event loop runs.
        fakeaudio::setDuration(QUrl("mem:song"), 1000);
        SoundPlayer p(group("global"));
        QSignalSpy finished(&p, &SoundPlayer::finished);
        QSignalSpy dur(&p, &SoundPlayer::durationChanged);
        p.load(QUrl("mem:song"));
        QCOMPARE(dur.size(), 1);
        QCOMPARE(p.duration(), qint64(1000));
        // Starting at 200, 300 ms lead to 500. The pause holds that through 5000 ms, then 499 ms
        // lead to 999 and one more to the end at 1000.
        p.play(200);
        advance(300);
        QCOMPARE(p.position(), qint64(500));
        p.pause();
        advance(5000);
        QCOMPARE(p.position(), qint64(500));
        QCOMPARE(finished.size(), 0);
        p.resume();
        advance(499);
        QCOMPARE(finished.size(), 0);
        advance(1);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!p.isPlaying());
        advance(1000);
        QCOMPARE(finished.size(), 1);
        // The log also takes other entries, such as volume changes, so only the transport calls
        // are compared.
        const QStringList calls = fakeaudio::log().filter(QRegularExpression("^(play|pause|resume) "));
        QCOMPARE(calls, (QStringList{"play mem:song 200 1", "pause mem:song", "resume mem:song"}));
    }

    void loopsAndForever()
    {
        fakeaudio::setDefaultDuration(100);
        SoundPlayer p(group("global"));
        QSignalSpy finished(&p, &SoundPlayer::finished);
        p.load(QUrl("mem:loop"));
        // Three rounds of 100 ms: at 250 two are over and the third stands at 50, and finished
        // comes once, at 300.
        p.play(0, 3);
        advance(250);
        QCOMPARE(p.position(), qint64(50));
        QCOMPARE(finished.size(), 0);
        advance(50);
        QCOMPARE(finished.size(), 1);

        p.play(0, 0); // forever
        advance(100000);
        QCOMPARE(finished.size(), 1);
        QVERIFY(p.isPlaying());
        p.stop();
        QVERIFY(!p.isPlaying());
        QCOMPARE(p.position(), qint64(0));
    }

    void seekKeepsPlaying()
    {
        fakeaudio::setDefaultDuration(1000);
        SoundPlayer p(group("global"));
        QSignalSpy finished(&p, &SoundPlayer::finished);
        p.load(QUrl("mem:s"));
        p.play();
        advance(100);
        // The jump leaves 100 ms to play, so the next step lands exactly on the end.
        p.seek(900);
        QCOMPARE(p.position(), qint64(900));
        advance(100);
        QCOMPARE(finished.size(), 1);
    }

    void missingFileReportsError()
    {
        QTemporaryDir dir;
        SoundPlayer p(group("global"));
        QSignalSpy err(&p, &SoundPlayer::error);
        QSignalSpy finished(&p, &SoundPlayer::finished);
        p.load(QUrl::fromLocalFile(dir.filePath("nothing.mp3")));
        QCOMPARE(err.size(), 1);
        // Playing after a failed load does nothing: no playback, and no finished signal however
        // far time moves.
        p.play();
        advance(5000);
        QVERIFY(!p.isPlaying());
        QCOMPARE(finished.size(), 0);
    }

    void finishedHandlerMayDeleteAnotherPlayer()
    {
        fakeaudio::setDefaultDuration(100);
        auto *a = new SoundPlayer(group("global"));
        auto *b = new SoundPlayer(group("global"));
        QPointer<SoundPlayer> pb(b);
        int finishedB = 0;
        // Both sounds end in the same poll, so b can be deleted while the backend is still working
        // through the players that are due.
        connect(a, &SoundPlayer::finished, this, [b] { delete b; });
        connect(b, &SoundPlayer::finished, this, [&] { ++finishedB; });
        a->load(QUrl("mem:a"));
        b->load(QUrl("mem:b"));
        a->play();
        b->play();
        advance(100);
        // whichever ran first, nothing ran on a deleted player
        QVERIFY(pb.isNull());
        // If a ends first, b is gone before its own signal and the count stays 0; if b ends first,
        // it is 1.
        QVERIFY(finishedB <= 1);
        delete a;
    }

    void defaultClockFinishesByItself()
    {
        // Without a test clock the sound ends in real time, with no call to poll() here.
        fakeaudio::setClock(nullptr);
        fakeaudio::setDefaultDuration(50);
        SoundPlayer p(group("global"));
        QSignalSpy finished(&p, &SoundPlayer::finished);
        p.load(QUrl("mem:real-time"));
        p.play();
        QTRY_COMPARE(finished.size(), 1);
    }

    // The real backend reports a file it cannot open instead of failing silently.
    void realBackendReportsMissingFile()
    {
        QTemporaryDir dir;
        Services::setAudioBackendForTest([] { return makeRealBackend(); });
        SoundPlayer p(group("global"));
        // The backend is made in the player's constructor, so the override can go at once and p
        // keeps the real one.
        Services::setAudioBackendForTest(nullptr);
        QSignalSpy err(&p, &SoundPlayer::error);
        p.load(QUrl::fromLocalFile(dir.filePath("nothing.mp3")));
        QTRY_VERIFY_WITH_TIMEOUT(err.size() >= 1, 5000);
        QVERIFY(!p.isPlaying());
    }

    void backendCanBeReplaced()
    {
        int made = 0;
        // The lambda holds a reference to the local counter, so it must be taken out again before
        // this test returns.
        Services::setAudioBackendForTest([&made] {
            ++made;
            return makeFakeBackend();
        });
        SoundPlayer p(group("global"));
        QCOMPARE(made, 1);
        Services::setAudioBackendForTest(nullptr);
        SoundPlayer q(group("global"));
        QCOMPARE(made, 1);
    }
};

QTEST_MAIN(TestAudio)
#include "tst_audio.moc"
