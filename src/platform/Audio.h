#pragma once
// A small audio bus: players belong to a group ("global", "holder") so a whole group can be faded
// by tweening its "volume". Effective volume = player volume x group volume.
// Two backends: QMediaPlayer + QAudioOutput, and a fake for headless runs (default when
// DORVI_AUDIO=fake or QT_QPA_PLATFORM=offscreen) that keeps state, takes time from a settable
// clock and records its calls.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {

class AudioGroup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
public:
    explicit AudioGroup(const QString &name, QObject *parent = nullptr);
    QString name() const { return m_name; }
    double volume() const { return m_volume; }
    void setVolume(double v); // clamped to [0, 1]

Q_SIGNALS:
    void volumeChanged(double volume);

private:
    QString m_name;
    double m_volume = 1.0;
};

// The named group, made on first use and kept for the run.
AudioGroup *group(const QString &name);

// What a player drives. One backend object per player.
class AudioBackend
{
public:
    struct Events
    {
        std::function<void()> finished;
        std::function<void()> durationChanged;
        std::function<void(const QString &)> error;
    };
    virtual ~AudioBackend() = default;
    virtual void setEvents(Events events) = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void play(qint64 fromMs, int loops) = 0; // loops 0: forever
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void setVolume(double effective) = 0;
};

using AudioBackendFactory = std::function<std::unique_ptr<AudioBackend>()>;

// A test chooses the backend of players made from now on through Services::setAudioBackendForTest.
bool isFakeBackend();              // the default choice is the fake
std::unique_ptr<AudioBackend> makeRealBackend();
std::unique_ptr<AudioBackend> makeFakeBackend();

// The fake backend's shared controls.
namespace fakeaudio {
using Clock = std::function<qint64()>;
void setClock(Clock clock);        // empty: back to a QElapsedTimer
qint64 now();
void setDuration(const QUrl &url, qint64 ms); // default 1000 ms for any URL
void setDefaultDuration(qint64 ms);
// Fires finished() of every fake player whose playing time ran out; tests with a set clock call
// it after moving the clock. With the default clock a timer calls it too.
void poll();
QStringList log();                 // "load <url>", "play <url> <from> <loops>", "pause <url>",
                                   // "resume <url>", "stop <url>", "seek <url> <ms>",
                                   // "volume <url> <effective>"
void clearLog();
void reset();                      // log, durations, clock
} // namespace fakeaudio

class SoundPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
public:
    explicit SoundPlayer(AudioGroup *group, QObject *parent = nullptr);
    ~SoundPlayer() override;

    void load(const QUrl &url);
    QUrl source() const { return m_url; }
    void play(qint64 fromMs = 0, int loops = 1); // loops 0: forever
    void pause();
    void resume();
    void stop();
    void seek(qint64 ms);
    qint64 position() const;
    qint64 duration() const;
    bool isPlaying() const;

    double volume() const { return m_volume; }
    void setVolume(double v);          // clamped to [0, 1]
    double effectiveVolume() const;
    AudioGroup *audioGroup() const { return m_group; }

Q_SIGNALS:
    void finished();
    void durationChanged();
    void error(const QString &message);
    void volumeChanged(double volume);

private:
    void applyVolume();

    QPointer<AudioGroup> m_group;
    std::unique_ptr<AudioBackend> m_backend;
    QUrl m_url;
    double m_volume = 1.0;
};

} // namespace platform
