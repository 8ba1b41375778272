#include "platform/Audio.h"

#include "platform/NativeServices.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMediaPlayer>
#include <QSet>
#include <QTimer>

namespace platform {

// ---- groups ----------------------------------------------------------------------------------

AudioGroup::AudioGroup(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    setObjectName(name);
}

void AudioGroup::setVolume(double v)
{
    // Clamping comes before the comparison, so asking for 1.5 while already at 1.0 counts as no
    // change and emits nothing.
    v = qBound(0.0, v, 1.0);
    // qFuzzyCompare is relative and useless near zero, so both sides are shifted by 1: 0 and 1e-13
    // then count as equal.
    if (qFuzzyCompare(1.0 + v, 1.0 + m_volume))
        return;
    m_volume = v;
    // The new value is stored first, because connected players read volume() back from the group
    // while handling this signal.
    Q_EMIT volumeChanged(m_volume);
}

AudioGroup *group(const QString &name)
{
    static QHash<QString, QPointer<AudioGroup>> groups;
    // The reference points into the hash, so the assignment below fills the entry itself. The
    // application owns the group; once it is deleted the QPointer reads null and the next call
    // makes a new one.
    QPointer<AudioGroup> &g = groups[name];
    if (!g)
        g = new AudioGroup(name, QCoreApplication::instance());
    return g;
}

// ---- fake backend ----------------------------------------------------------------------------

namespace {

class FakeBackend;

// State common to all fake backends. The live set does not own its members: each backend enters in
// its constructor and leaves in its destructor, which lets poll() tell whether a pointer it holds
// is still good.
struct FakeState
{
    fakeaudio::Clock clock;
    QHash<QUrl, qint64> durations;
    qint64 defaultDuration = 1000;
    QStringList log;
    QSet<FakeBackend *> live;
    QPointer<QTimer> pollTimer;
};

FakeState &fake()
{
    static FakeState s;
    return s;
}

// The timer starts at the first reading, so times count from about 0 at that moment and only
// differences between readings mean anything.
qint64 elapsedNow()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t.elapsed();
}

// Declared ahead because play() and resume() call it, while its body needs the complete
// FakeBackend.
void ensurePollTimer();

class FakeBackend : public AudioBackend
{
public:
    FakeBackend() { fake().live.insert(this); }
    ~FakeBackend() override { fake().live.remove(this); }

    void setEvents(Events events) override { m_events = std::move(events); }

    // Events fire from inside this call, so they must be set beforehand. Only local files and qrc
    // URLs are checked for existence, with qrc:/a.mp3 looked up as :/a.mp3; another scheme is
    // accepted as it is. A missing file leaves the duration at 0, which turns later play and seek
    // calls into log entries only.
    void load(const QUrl &url) override
    {
        stopState();
        m_url = url;
        fake().log << QStringLiteral("load ") + url.toString();
        const QString local = url.isLocalFile() ? url.toLocalFile()
                              : url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path()
                                                                     : QString();
        if (!local.isEmpty() && !QFileInfo::exists(local)) {
            m_duration = 0;
            if (m_events.error)
                m_events.error(QStringLiteral("cannot open %1").arg(url.toString()));
            return;
        }
        // The duration is fixed at load time; a later setDuration() for this URL takes effect at
        // the next load.
        m_duration = fake().durations.value(url, fake().defaultDuration);
        if (m_events.durationChanged)
            m_events.durationChanged();
    }

    void play(qint64 fromMs, int loops) override
    {
        // Logged before the duration check, so the log shows what was asked for even when nothing
        // can play.
        fake().log << QStringLiteral("play %1 %2 %3").arg(m_url.toString()).arg(fromMs).arg(loops);
        if (m_duration <= 0)
            return;
        // A start at the very end is allowed: with one loop the total is then 0 and the next poll
        // finishes the sound.
        m_from = qBound<qint64>(0, fromMs, m_duration);
        m_loops = qMax(0, loops);
        m_consumed = 0;
        m_resumedAt = fakeaudio::now();
        m_playing = true;
        m_paused = false;
        ensurePollTimer();
    }

    void pause() override
    {
        fake().log << QStringLiteral("pause ") + m_url.toString();
        if (!m_playing)
            return;
        // Must be read while m_playing is still true, or the stretch since the last start would be
        // lost. Played at 100 and paused at 400, 300 ms are consumed; resumed at 1000, the elapsed
        // time at 1200 is 300 + 200 = 500.
        m_consumed = elapsed();
        m_playing = false;
        m_paused = true;
    }

    void resume() override
    {
        fake().log << QStringLiteral("resume ") + m_url.toString();
        if (!m_paused)
            return;
        m_resumedAt = fakeaudio::now();
        m_playing = true;
        m_paused = false;
        ensurePollTimer();
    }

    void stop() override
    {
        fake().log << QStringLiteral("stop ") + m_url.toString();
        stopState();
    }

    void seek(qint64 ms) override
    {
        fake().log << QStringLiteral("seek %1 %2").arg(m_url.toString()).arg(ms);
        if (m_duration <= 0)
            return;
        ms = qBound<qint64>(0, ms, m_duration);
        if (!m_playing && !m_paused) {
            m_from = ms;
            m_consumed = 0;
            return;
        }
        // Restart the current loop at ms, keeping the loops still to come.
        const qint64 e = elapsed();
        // Rounds already completed. With duration 1000, start 200, 3 loops and 1900 ms elapsed
        // this is 2100 / 1000 = 2, leaving one loop; a seek to 500 then has 500 ms to go. The
        // lower bound of 1 matters when time has passed the end but no poll has seen it: a count
        // of 0 would mean forever.
        const qint64 loopIndex = (m_from + e) / m_duration;
        if (m_loops > 0)
            m_loops = int(qMax<qint64>(1, m_loops - loopIndex));
        m_from = ms;
        m_consumed = 0;
        m_resumedAt = fakeaudio::now();
    }

    qint64 position() const override
    {
        if (m_duration <= 0)
            return 0;
        if (!m_playing && !m_paused)
            return m_ended ? m_duration : m_from;
        const qint64 e = elapsed();
        // The end may be reached before a poll notices it. Without this case the modulo below
        // would wrap a finished 1000 ms sound back to 0.
        if (m_loops > 0 && e >= total())
            return m_duration;
        return (m_from + e) % m_duration;
    }

    qint64 duration() const override { return m_duration; }
    bool isPlaying() const override { return m_playing; }

    void setVolume(double effective) override
    {
        fake().log << QStringLiteral("volume %1 %2").arg(m_url.toString(), QString::number(effective));
        m_volume = effective;
    }

    // True when it just ran out; the caller fires finished.
    bool checkEnd()
    {
        // Endless sounds must be ruled out before total() is used, since with 0 loops it gives 0
        // or less and they would end at once.
        if (!m_playing || m_loops == 0 || elapsed() < total())
            return false;
        // The state is settled here, before fireFinished() runs, so a handler that plays the sound
        // again is not undone.
        m_playing = false;
        m_paused = false;
        m_ended = true;
        return true;
    }

    void fireFinished()
    {
        if (m_events.finished)
            m_events.finished();
    }

    bool playing() const { return m_playing; }

private:
    qint64 elapsed() const
    {
        return m_playing ? m_consumed + (fakeaudio::now() - m_resumedAt) : m_consumed;
    }
    // The first round is short by the start offset and the others are full: duration 1000, start
    // 200 and 3 loops give 800 + 2000 = 2800. Valid only for one loop or more.
    qint64 total() const { return (m_duration - m_from) + qint64(m_loops - 1) * m_duration; }
    void stopState()
    {
        m_playing = false;
        m_paused = false;
        m_ended = false;
        m_from = 0;
        m_consumed = 0;
    }

    Events m_events;
    QUrl m_url;
    qint64 m_duration = 0;
    qint64 m_from = 0;
    int m_loops = 1;
    // Milliseconds played before the latest pause; the running stretch is added by elapsed().
    qint64 m_consumed = 0;
    qint64 m_resumedAt = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_ended = false;
    double m_volume = 1.0;
};

void ensurePollTimer()
{
    // With a test clock only poll() moves things on, so runs stay exact.
    if (fake().clock || fake().pollTimer || !QCoreApplication::instance())
        return;
    auto *t = new QTimer(QCoreApplication::instance());
    t->setInterval(15);
    QObject::connect(t, &QTimer::timeout, t, [t] {
        // Polling comes before the search for playing backends, because a finished handler may
        // start one, and that must keep the timer going. Paused sounds do not keep it; resume()
        // asks for it again.
        fakeaudio::poll();
        bool any = false;
        for (FakeBackend *b : std::as_const(fake().live))
            any = any || b->playing();
        // Deleted later, since this runs inside the timer's own signal. A clock set while the
        // timer runs retires it here too.
        if (!any || fake().clock)
            t->deleteLater();
    });
    fake().pollTimer = t;
    t->start();
}

// ---- real backend ----------------------------------------------------------------------------

class RealBackend : public AudioBackend
{
public:
    RealBackend() { makePlayer(); }
    ~RealBackend() override
    {
        // Cut the signals first, so that stopping cannot call back into a backend being destroyed.
        // Deleting the player also discards a queued loop restart, which holds a pointer to this
        // object.
        m_player->disconnect();
        if (!failed())
            m_player->stop();
        delete m_player;
    }

    void setEvents(Events events) override { m_events = std::move(events); }
    void load(const QUrl &url) override
    {
        m_pendingSeek = -1;
        m_restartPending = false;
        m_url = url;
        if (failed())
            renewPlayer();
        m_player->setSource(url);
    }
    void play(qint64 fromMs, int loops) override
    {
        // A source that failed gets a fresh try on a fresh player: the file may be there now.
        if (failed()) {
            renewPlayer();
            m_player->setSource(m_url);
        }
        // The loops are counted here: with the player's own looping (a rewind at the end) the
        // sound output falls silent for good after a few rounds while the player still reports
        // playing, and a tune meant for the whole run would be lost.
        m_player->setLoops(1);
        m_loopsLeft = qMax(0, loops);
        m_restartPending = false;
        m_from = fromMs;
        m_silentStartsLeft = SILENT_START_RETRIES;
        const auto status = m_player->mediaStatus();
        if (status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::NoMedia)
            m_pendingSeek = fromMs;
        else
            m_player->setPosition(fromMs);
        m_player->play();
    }
    void pause() override
    {
        m_restartPending = false;
        m_player->pause();
    }
    void resume() override
    {
        if (m_player->playbackState() == QMediaPlayer::PausedState)
            m_player->play();
    }
    void stop() override
    {
        m_restartPending = false;
        if (failed())
            renewPlayer();
        else
            m_player->stop();
    }
    void seek(qint64 ms) override { m_player->setPosition(ms); }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    bool isPlaying() const override
    {
        return m_player->playbackState() == QMediaPlayer::PlayingState && !failed();
    }
    void setVolume(double effective) override
    {
        m_volume = float(effective);
        m_player->audioOutput()->setVolume(m_volume);
    }

private:
    // A player whose source failed to open still says it plays, and stopping it or giving it a
    // new source waits a whole second for its pipeline to change state; dropping it is instant.
    bool failed() const
    {
        return m_player->mediaStatus() == QMediaPlayer::InvalidMedia || m_player->error() != QMediaPlayer::NoError;
    }

    void makePlayer()
    {
        m_player = new QMediaPlayer;
        // Each player has an output of its own: an output handed on from a failed player may
        // carry its broken state over.
        auto *output = new QAudioOutput(m_player);
        output->setVolume(m_volume);
        m_player->setAudioOutput(output);
        // The player is sender and context of these connections, so disconnecting or deleting it
        // ends every lambda holding this.
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                         [this](QMediaPlayer::MediaStatus s) { onStatus(s); });
        QObject::connect(m_player, &QMediaPlayer::durationChanged, m_player, [this](qint64) {
            if (m_events.durationChanged)
                m_events.durationChanged();
        });
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player,
                         [this](QMediaPlayer::Error, const QString &text) {
                             if (m_events.error)
                                 m_events.error(text);
                         });
    }

    // Swaps the failed player for a fresh one without a source. The old one goes later: this may
    // run inside one of its own signals (an error handler that stops the sound). Calls queued on
    // it (a loop's restart) are dropped, since they would outlive this backend.
    void renewPlayer()
    {
        QMediaPlayer *old = m_player;
        old->disconnect();
        QCoreApplication::removePostedEvents(old, QEvent::MetaCall);
        old->deleteLater();
        makePlayer();
    }

    void onStatus(QMediaPlayer::MediaStatus s)
    {
        if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia) {
            if (m_pendingSeek > 0)
                m_player->setPosition(m_pendingSeek);
            m_pendingSeek = -1;
        } else if (s == QMediaPlayer::EndOfMedia) {
            // A real end is told at the sound's last position. An end at 0 played nothing: now
            // and then (more often after another player failed) a fresh pipeline's decoder
            // sends its first data before its output is linked and the stream ends unheard.
            // That start is made again on a fresh player.
            if (m_player->position() <= 0 && m_silentStartsLeft > 0) {
                --m_silentStartsLeft;
                m_restartPending = true;
                QMetaObject::invokeMethod(m_player, [this, player = m_player] {
                    if (!m_restartPending || player != m_player)
                        return;
                    m_restartPending = false;
                    renewPlayer();
                    m_player->setSource(m_url);
                    m_pendingSeek = m_from;
                    m_player->play();
                }, Qt::QueuedConnection);
                return;
            }
            if (m_loopsLeft == 0 || --m_loopsLeft > 0) {
                // A fresh start of the source: a rewind or a stop and play on the ended pipeline
                // goes silent after some rounds in the same way. Queued, since the player is
                // still finishing its own end when it tells of it.
                m_restartPending = true;
                QMetaObject::invokeMethod(m_player, [this, player = m_player] {
                    if (!m_restartPending || player != m_player)
                        return;   // stopped, paused or loaded anew meanwhile
                    m_restartPending = false;
                    m_silentStartsLeft = SILENT_START_RETRIES;
                    const QUrl url = m_player->source();
                    m_player->setSource(QUrl());
                    m_player->setSource(url);
                    m_player->play();
                }, Qt::QueuedConnection);
                return;
            }
            if (m_events.finished)
                m_events.finished();
        } else if (s == QMediaPlayer::InvalidMedia) {
            if (m_events.error)
                m_events.error(m_player->errorString());
        }
    }

    QMediaPlayer *m_player = nullptr;   // owned; its output is its child
    Events m_events;
    QUrl m_url;
    float m_volume = 1.0f;
    qint64 m_pendingSeek = -1;
    int m_loopsLeft = 1;   // 0: forever
    bool m_restartPending = false;
    qint64 m_from = 0;
    static constexpr int SILENT_START_RETRIES = 3;
    int m_silentStartsLeft = 0;
};

} // namespace

namespace fakeaudio {

void setClock(Clock clock) { fake().clock = std::move(clock); }

qint64 now() { return fake().clock ? fake().clock() : elapsedNow(); }

void setDuration(const QUrl &url, qint64 ms) { fake().durations.insert(url, ms); }
void setDefaultDuration(qint64 ms) { fake().defaultDuration = ms; }

void poll()
{
    // Collect first: a finished handler may create or delete players.
    QList<FakeBackend *> ended;
    for (FakeBackend *b : std::as_const(fake().live)) {
        if (b->checkEnd())
            ended << b;
    }
    for (FakeBackend *b : ended) {
        // An earlier handler in this loop may have deleted this backend, so the pointer is looked
        // up before it is used.
        if (fake().live.contains(b))
            b->fireFinished();
    }
}

QStringList log() { return fake().log; }
void clearLog() { fake().log.clear(); }

// Existing backends stay registered and keep the duration they loaded with.
void reset()
{
    fake().log.clear();
    fake().durations.clear();
    fake().defaultDuration = 1000;
    fake().clock = nullptr;
}

} // namespace fakeaudio

bool isFakeBackend()
{
    // An explicit choice wins, in upper or lower case; another value falls through to the platform
    // checks.
    const QString choice = qEnvironmentVariable("DORVI_AUDIO").toLower();
    if (choice == QLatin1String("fake"))
        return true;
    if (choice == QLatin1String("real"))
        return false;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
        return true;
    // Catches offscreen chosen without the variable, such as by a command-line argument. Without a
    // GUI application the cast gives null and the real backend is the default.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
           && QGuiApplication::platformName() == QLatin1String("offscreen");
}

std::unique_ptr<AudioBackend> makeRealBackend() { return std::make_unique<RealBackend>(); }
std::unique_ptr<AudioBackend> makeFakeBackend() { return std::make_unique<FakeBackend>(); }

// ---- player ----------------------------------------------------------------------------------

SoundPlayer::SoundPlayer(AudioGroup *g, QObject *parent) : QObject(parent), m_group(g)
{
    Q_ASSERT_X(g, "SoundPlayer", "pass a group, e.g. platform::group(\"global\")");
    if (const AudioBackendFactory &seam = Services::seams().audioBackend)
        m_backend = seam();
    else
        m_backend = isFakeBackend() ? makeFakeBackend() : makeRealBackend();
    QPointer<SoundPlayer> self(this);
    AudioBackend::Events ev;
    ev.finished = [self] { if (self) Q_EMIT self->finished(); };
    ev.durationChanged = [self] { if (self) Q_EMIT self->durationChanged(); };
    ev.error = [self](const QString &m) { if (self) Q_EMIT self->error(m); };
    m_backend->setEvents(std::move(ev));
    if (m_group)
        connect(m_group, &AudioGroup::volumeChanged, this, &SoundPlayer::applyVolume);
    applyVolume();
}

SoundPlayer::~SoundPlayer()
{
    // The callbacks' QPointer does not protect here: it clears only in ~QObject, after m_backend
    // is gone. Dropping them now keeps signals from leaving a half-destroyed player.
    m_backend->setEvents({});
}

void SoundPlayer::load(const QUrl &url)
{
    // Set before the backend loads, since the fake reports from inside load() and a handler may
    // ask for source().
    m_url = url;
    m_backend->load(url);
    applyVolume();
}

void SoundPlayer::play(qint64 fromMs, int loops) { m_backend->play(fromMs, loops); }
void SoundPlayer::pause() { m_backend->pause(); }
void SoundPlayer::resume() { m_backend->resume(); }
void SoundPlayer::stop() { m_backend->stop(); }
void SoundPlayer::seek(qint64 ms) { m_backend->seek(ms); }
qint64 SoundPlayer::position() const { return m_backend->position(); }
qint64 SoundPlayer::duration() const { return m_backend->duration(); }
bool SoundPlayer::isPlaying() const { return m_backend->isPlaying(); }

void SoundPlayer::setVolume(double v)
{
    v = qBound(0.0, v, 1.0);
    if (qFuzzyCompare(1.0 + v, 1.0 + m_volume))
        return;
    m_volume = v;
    applyVolume();
    // Carries the player's own volume, not the product sent to the backend.
    Q_EMIT volumeChanged(m_volume);
}

double SoundPlayer::effectiveVolume() const
{
    // A player at 0.5 in a group at 0.4 sounds at 0.2. If the group is gone, the player's volume
    // counts alone.
    return m_volume * (m_group ? m_group->volume() : 1.0);
}

void SoundPlayer::applyVolume() { m_backend->setVolume(effectiveVolume()); }

} // namespace platform
