// The real audio backend (GStreamer) playing into a PulseAudio null sink of the test's own: a
// sound whose file failed is left at once (stopped, loaded anew or deleted), and the same player
// then plays a good file, at the volume it was given.
#include "platform/Audio.h"
#include "support/PulseSink.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace platform;

namespace {

bool g_pulseUp = false;

// The background music the build makes: long enough to be heard playing on.
QUrl goodSound() { return QUrl::fromLocalFile(testenv::buildDir() + QStringLiteral("/app/assets/sounds/effect/bg.mp3")); }

// Records the null sink (22050 Hz mono, 16 bit) from start() on and measures what it took in.
class SinkRecorder
{
public:
    explicit SinkRecorder(const QString &raw) : m_raw(raw) {}
    ~SinkRecorder()
    {
        m_parec.terminate();
        m_parec.waitForFinished(5000);
    }
    bool start()
    {
        m_parec.setStandardOutputFile(m_raw);
        m_parec.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("dorvi_null.monitor"), QStringLiteral("--raw"),
                                                QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
                                                QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
        if (!m_parec.waitForStarted())
            return false;
        // parec takes a moment to connect; the recording has begun once bytes come in.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && QFileInfo(m_raw).size() == 0)
            QTest::qWait(20);
        return QFileInfo(m_raw).size() > 0;
    }
    // Loudness (RMS, 0..1) of the last ms recorded; -1 while fewer have come in.
    double lastLoudness(int ms) const
    {
        QFile f(m_raw);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const qint64 bytes = qint64(ms) * 22050 / 1000 * 2;
        if (f.size() < bytes)
            return -1;
        f.seek((f.size() - bytes) & ~qint64(1));
        const QByteArray data = f.read(bytes);
        const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
        const qsizetype n = data.size() / 2;
        double sum = 0;
        for (qsizetype i = 0; i < n; ++i)
            sum += double(samples[i]) * samples[i];
        return n ? std::sqrt(sum / n) / 32768.0 : -1;
    }

private:
    QString m_raw;
    QProcess m_parec;
};

} // namespace

class TestAudioPulse : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Sources that fail, each in its own way: no file, a file that is no sound, a folder.
    QUrl badSource(const QString &kind)
    {
        const QString path = m_dir.filePath(kind + QStringLiteral(".mp3"));
        if (kind == QLatin1String("noise")) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(4000, 'x'));
        } else if (kind == QLatin1String("folder")) {
            QDir().mkpath(path);
        }
        return QUrl::fromLocalFile(path);
    }

    // Waits until the player's position passes ms while it plays.
    static bool playsPast(SoundPlayer &p, qint64 ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && !(p.isPlaying() && p.position() > ms))
            QTest::qWait(20);
        return p.isPlaying() && p.position() > ms;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!g_pulseUp)
            QSKIP("no PulseAudio server could be started here");
        QVERIFY(!isFakeBackend());
        QVERIFY(QFile::exists(goodSound().toLocalFile()));
    }

    void failedSoundIsLeftAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("playAgain");  // play() once more after the failure was told
        QTest::addColumn<QString>("leave");   // stop, load (the good file) or delete
        QTest::newRow("missing, stopped") << "missing" << false << "stop";
        QTest::newRow("not a sound, loaded anew") << "noise" << false << "load";
        QTest::newRow("folder, played again, stopped") << "folder" << true << "stop";
        QTest::newRow("missing, played again, loaded anew") << "missing" << true << "load";
        QTest::newRow("missing, deleted") << "missing" << false << "delete";
    }

    void failedSoundIsLeftAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(bool, playAgain);
        QFETCH(QString, leave);
        auto p = std::make_unique<SoundPlayer>(group(QStringLiteral("global")));
        QSignalSpy err(p.get(), &SoundPlayer::error);
        // Played right after the load, as the pages do: the failure comes while it "plays".
        p->load(badSource(kind));
        p->play();
        QTRY_VERIFY_WITH_TIMEOUT(!err.isEmpty(), 5000);
        QTest::qWait(200);
        if (playAgain) {
            p->play();
            QTest::qWait(300);
        }
        QVERIFY(!p->isPlaying());

        QElapsedTimer t;
        t.start();
        if (leave == QLatin1String("stop"))
            p->stop();
        else if (leave == QLatin1String("load"))
            p->load(goodSound());
        else
            p.reset();
        const qint64 took = t.elapsed();
        QVERIFY2(took < 100, qPrintable(QStringLiteral("leaving took %1 ms").arg(took)));
        if (!p)
            return;
        QVERIFY(!p->isPlaying());

        // The same player goes on with a good file.
        if (leave == QLatin1String("stop"))
            p->load(goodSound());
        p->play();
        QVERIFY2(playsPast(*p, 300), qPrintable(QStringLiteral("at %1 ms, playing: %2").arg(p->position()).arg(p->isPlaying())));
        t.restart();
        p->stop();
        QVERIFY(t.elapsed() < 100);
        QVERIFY(!p->isPlaying());
    }

    // A sound whose file comes only after the failure (a download finishing) plays on the next
    // play(), at the volume it was given: silent at 0, heard once turned up.
    void fileThatComesLaterPlaysAtItsVolume()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            QSKIP("parec is missing");
        SinkRecorder sink(m_dir.filePath(QStringLiteral("sink.raw")));
        QVERIFY(sink.start());
        SoundPlayer p(group(QStringLiteral("global")));
        QSignalSpy err(&p, &SoundPlayer::error);
        p.setVolume(0.0);
        const QUrl later = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("later.mp3")));
        p.load(later);
        p.play(0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!err.isEmpty(), 5000);
        QVERIFY(QFile::copy(goodSound().toLocalFile(), later.toLocalFile()));
        p.play(0, 0);
        QVERIFY(playsPast(p, 1000));
        const double muted = sink.lastLoudness(800);
        QVERIFY2(muted >= 0 && muted < 0.005, qPrintable(QStringLiteral("loudness at volume 0: %1").arg(muted)));
        // Sound from silence takes a while to come through the output.
        p.setVolume(1.0);
        QTRY_VERIFY_WITH_TIMEOUT(sink.lastLoudness(300) > 0.02, 5000);
    }
};

int main(int argc, char **argv)
{
    testenv::PulseNullSink pulse;
    g_pulseUp = pulse.ok();
    qputenv("DORVI_AUDIO", "real");
    QGuiApplication app(argc, argv);
    TestAudioPulse t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_audio_pulse.moc"
