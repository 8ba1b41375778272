#pragma once
// The desktop video loader: plays one local file into a container at a given size, kept in
// proportion inside that rectangle on black, starting by itself. Times are in seconds.
// The real one is a QMediaPlayer shown through a QML VideoOutput; tests may install another.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QUrl>
#include <QString>
#include <functional>
#include <memory>

class QMediaPlayer;
class QAudioOutput;

class VideoLoader : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<VideoLoader *(QObject *parent)>;
    // The loader the video page makes: the real one, or what a test set with
    // platform::Services::setFactoryForTest<Factory>.
    static VideoLoader *create(QObject *parent);

    explicit VideoLoader(QObject *parent = nullptr) : QObject(parent) {}
    ~VideoLoader() override = default;

    virtual void load(const QString &path, QQuickItem *holder, double width, double height) = 0;
    virtual bool isLoaded() const = 0;
    virtual double time() const = 0;      // current position
    virtual double duration() const = 0;  // 0 until known
    virtual bool atEnd() const = 0;       // playback ran to the end of the media
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double seconds) = 0;
    // Stops, forgets the media and removes the surface; safe to call twice.
    virtual void unload() = 0;

Q_SIGNALS:
    // The media is loaded and its duration is known (once).
    void loaded();
};

class MediaVideoLoader : public VideoLoader
{
    Q_OBJECT
public:
    explicit MediaVideoLoader(QObject *parent = nullptr);
    ~MediaVideoLoader() override;

    void load(const QString &path, QQuickItem *holder, double width, double height) override;
    bool isLoaded() const override { return m_loaded; }
    double time() const override;
    double duration() const override;
    bool atEnd() const override { return m_atEnd; }
    bool isPlaying() const override;
    void play() override;
    void pause() override;
    void seek(double seconds) override;
    void unload() override;

    QMediaPlayer *mediaPlayer() const { return m_player; }
    QQuickItem *surface() const { return m_surface; }

private:
    static constexpr int START_AT_LATEST_MS = 100;
    static constexpr qint64 END_TOLERANCE_MS = 250;   // a real end is told at the duration
    void makePlayer();
    void start();
    void checkLoaded();
    bool seekPending() const;

    QMediaPlayer *m_player = nullptr;      // owned (child); made once the page is drawn
    QAudioOutput *m_audio = nullptr;       // owned (child); none with the fake audio backend
    QPointer<QQuickItem> m_surface;
    QUrl m_source;
    QPointer<QQuickItem> m_holder;
    QSizeF m_size;
    bool m_wantsPlay = true;
    bool m_unloaded = false;
    bool m_loaded = false;
    bool m_atEnd = false;
    qint64 m_seekTarget = -1;   // ms of a seek the player has not reported yet
    QElapsedTimer m_seekClock;
};
