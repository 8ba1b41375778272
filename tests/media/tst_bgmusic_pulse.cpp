// TEST_NEEDS_XVFB: the background music heard for real: the app plays through a PulseAudio server
// of the test's own whose only sink is a null sink, parec records that sink's monitor, and sox
// measures the loudness of every second of the recording. The tune is a short tone, so that it
// goes round dozens of times within the run: the music must be heard in every second while pages
// come and go, be silent while an item plays, and come back afterwards.

#include "media/MediaFixture.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "support/PulseSink.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace mediafix;

namespace {

bool g_pulseUp = false;

bool run(const QString &program, const QStringList &args, QByteArray *err = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return false;
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Loudness (RMS, 0..1) of [from, from+length) seconds of the recording, by sox.
double rms(const QString &raw, double from, double length)
{
    QByteArray err;
    run(QStringLiteral("sox"),
        {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-e"),
         QStringLiteral("signed"), QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("1"), raw,
         QStringLiteral("-n"), QStringLiteral("trim"), QString::number(from), QString::number(length), QStringLiteral("stat")},
        &err);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.eE+-]+)")).match(QString::fromLatin1(err));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

class TestBgMusic : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        if (!g_pulseUp)
            QSKIP("no PulseAudio server could be started here");
        for (const char *tool : {"parec", "sox", "lame"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("a sound tool is missing");
        }
    }

    void musicRunsTheWholeRunAndFadesForAnItem()
    {
        // A longer run by hand: DORVI_BGMUSIC_SCALE=3 makes it about three minutes.
        const double scale = qMax(1.0, qEnvironmentVariable("DORVI_BGMUSIC_SCALE").toDouble());
        auto wait = [scale](int ms) { QTest::qWait(int(ms * scale)); };
        Stage stage;
        // A 1.5 s tone as the tune, in the application folder of the fixture.
        const QString sounds = stage.appPath() + QStringLiteral("/assets/sounds");
        const QString real = QFileInfo(sounds).symLinkTarget();
        QVERIFY(QFile::remove(sounds));
        QVERIFY(QDir().mkpath(sounds + QStringLiteral("/effect")));
        QFile::link(real + QStringLiteral("/effect/click.mp3"), sounds + QStringLiteral("/effect/click.mp3"));
        const QString wav = m_dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                            QStringLiteral("1"), wav, QStringLiteral("synth"), QStringLiteral("1.5"),
                                            QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")}));
        QVERIFY(run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, sounds + QStringLiteral("/effect/bg.mp3")}));

        // A video without sound as the item.
        const QString video = m_dir.filePath(QStringLiteral("em01-01.mpx"));
        QVERIFY(run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                               QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25:duration=60"),
                                               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"),
                                               QStringLiteral("libx264"), QStringLiteral("-f"), QStringLiteral("mp4"), video}));

        const QString raw = m_dir.filePath(QStringLiteral("sink.raw"));
        QProcess parec;
        parec.setStandardOutputFile(raw);
        parec.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("dorvi_null.monitor"), QStringLiteral("--raw"),
                                              QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"), QStringLiteral("--channels=1"),
                                              QStringLiteral("--latency-msec=20")});
        QVERIFY(parec.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(500);

        // What should be heard when, in seconds of the recording.
        struct Span { double from, to; bool audible; };
        QList<Span> spans;
        auto at = [&] { return clock.elapsed() / 1000.0; };

        // Started as the main menu starts it, then the pages come and go.
        SharedDorviPavrelLib::initMasterBgSound();
        double t = at();
        QVERIFY(stage.open(QStringLiteral("book")));
        wait(14000);
        QVERIFY(stage.open(QStringLiteral("blank")));
        wait(8000);
        QVERIFY(stage.open(QStringLiteral("book")));
        wait(12000);
        spans << Span{t + 2.0, at(), true};

        // An item opens: the book page fades the music out as it leaves.
        SharedDorviPavrelLib::bgsoundPlayPause(true);
        Model::getInstance().Final_Video_Path = video;
        t = at();
        QVERIFY(stage.open(QStringLiteral("video")));
        wait(9000);
        spans << Span{t + 2.0, at(), false};

        // Back on the book page the music comes back and goes on.
        t = at();
        QVERIFY(stage.open(QStringLiteral("book")));
        wait(12000);
        spans << Span{t + 2.0, at(), true};

        SharedDorviPavrelLib::offBg();
        parec.terminate();
        QVERIFY(parec.waitForFinished(5000));

        // The recording starts a little after the clock: the end of both lines them up.
        const double late = at() - QFileInfo(raw).size() / 44100.0;
        QStringList report;
        QStringList faults;
        for (const Span &s : spans) {
            for (double from = s.from; from + 1.0 <= s.to; from += 1.0) {
                const double level = rms(raw, qMax(0.0, from - late), 1.0);
                report << QStringLiteral("%1:%2").arg(from, 0, 'f', 0).arg(level, 0, 'f', 3);
                if (s.audible ? level < 0.1 : level > 0.01)
                    faults << QStringLiteral("%1 s: %2 (%3 expected)").arg(from, 0, 'f', 1).arg(level, 0, 'f', 4)
                                  .arg(s.audible ? QStringLiteral("music") : QStringLiteral("silence"));
            }
        }
        qInfo().noquote() << "loudness per second:" << report.join(QLatin1Char(' '));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

int main(int argc, char **argv)
{
    testenv::PulseNullSink pulse;
    g_pulseUp = pulse.ok();
    qputenv("DORVI_AUDIO", "real");
    QGuiApplication app(argc, argv);
    TestBgMusic t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_bgmusic_pulse.moc"
