#include "pages/video/VideoLoader.h"

#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "platform/VideoSurface.h"
#include "stage/DisplayTree.h"
#include "stage/ModuleHost.h"
#include "util/project/XLoading.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>

namespace {
// Whether a player of this run has played a video: the media backend and the decoders are
// loaded, and a player is made without waiting for the page to be drawn.
bool g_mediaWarm = false;

// While the app is idle: a silent video of a few frames played into a sink nobody shows, dropped
// after its first frame, so the first video of a run does not load the media backend and its
// decoders (libav and some thirty libraries, 70-130 ms) after its page is built. Headless runs
// on the fake audio backend skip it.
void warmMedia()
{
    static bool done = false;
    const QString file = platform::appFolder() + QStringLiteral("/assets/media/warmup.mp4");
    if (done || platform::isFakeBackend() || !QFileInfo::exists(file))
        return;
    done = true;
    auto *player = new QMediaPlayer(QCoreApplication::instance());
    auto *sink = new QVideoSink(player);
    player->setVideoSink(sink);
    player->setAudioOutput(new QAudioOutput(player));   // the sound track's decoder and output too
    const auto drop = [player] {
        if (player->property("dorviDropped").toBool())
            return;
        player->setProperty("dorviDropped", true);
        g_mediaWarm = true;
        player->deleteLater();
    };
    QObject::connect(sink, &QVideoSink::videoFrameChanged, player, drop, Qt::QueuedConnection);
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, drop);
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [drop](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia)
            drop();
    });
    QTimer::singleShot(3000, player, drop);
    player->setSource(QUrl::fromLocalFile(file));
    player->play();
}

const bool kMediaWarmUp = (XLoading::registerWarmStep(QStringLiteral("media"), [](const QString &) { warmMedia(); }), true);
} // namespace

VideoLoader *VideoLoader::create(QObject *parent)
{
    if (const Factory seam = platform::Services::factory<Factory>())
        return seam(parent);
    return new MediaVideoLoader(parent);
}

MediaVideoLoader::MediaVideoLoader(QObject *parent) : VideoLoader(parent) {}

void MediaVideoLoader::makePlayer()
{
    m_player = new QMediaPlayer(this);
    // Headless runs have no sound device; the fake audio backend stands for that choice.
    if (!platform::isFakeBackend()) {
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // An end that comes after a rewind was asked for is the old end, not a new one.
        if (status == QMediaPlayer::EndOfMedia && !seekPending()) {
            // The old end can also come once the rewind has landed (the player reports the
            // place it went back to, not the end) and stop the pipeline: a replay pressed in
            // that moment is started again instead of being ended.
            if (m_wantsPlay && m_player->position() < m_player->duration() - END_TOLERANCE_MS)
                QMetaObject::invokeMethod(this, [this] {
                    if (m_wantsPlay && m_player && m_player->playbackState() != QMediaPlayer::PlayingState)
                        play();
                }, Qt::QueuedConnection);
            else
                m_atEnd = true;
        }
        checkLoaded();
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64) { checkLoaded(); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // The seek has arrived once the player reports a position near it.
        if (m_seekTarget >= 0 && qAbs(ms - m_seekTarget) < 250)
            m_seekTarget = -1;
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error, const QString &message) {
        // Not shown to the child: the surface stays black and Back leaves the page.
        qWarning() << "video:" << message;
    });
}

MediaVideoLoader::~MediaVideoLoader()
{
    unload();
}

void MediaVideoLoader::load(const QString &path, QQuickItem *holder, double width, double height)
{
    m_source = QUrl(path).scheme() == QLatin1String("file") ? QUrl(path) : QUrl::fromLocalFile(path);
    m_holder = holder;
    m_size = QSizeF(width, height);
    // The first player of a run starts the media backend, a tenth to a third of a second: unless
    // the idle warm-up or an earlier video has done that, the page is drawn first and the player
    // is made after its first frame (or soon, for a window that draws nothing); otherwise as soon
    // as the page's set-up has returned.
    QQuickWindow *window = holder ? holder->window() : nullptr;
    if (!window) {
        start();
        return;
    }
    if (g_mediaWarm) {
        QMetaObject::invokeMethod(this, &MediaVideoLoader::start, Qt::QueuedConnection);
        return;
    }
    connect(window, &QQuickWindow::frameSwapped, this, &MediaVideoLoader::start,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(START_AT_LATEST_MS, this, &MediaVideoLoader::start);
}

void MediaVideoLoader::start()
{
    if (m_player || m_unloaded)
        return;
    makePlayer();
    g_mediaWarm = true;
    m_surface = platform::videosurface::attach(m_player, m_holder, m_size.width(), m_size.height());
    m_player->setSource(m_source);
    if (m_seekTarget >= 0) {
        m_seekClock.start();
        m_player->setPosition(m_seekTarget);
    }
    if (m_wantsPlay)
        m_player->play();
}

void MediaVideoLoader::checkLoaded()
{
    if (m_loaded || m_player->duration() <= 0)
        return;
    const QMediaPlayer::MediaStatus s = m_player->mediaStatus();
    if (s != QMediaPlayer::LoadedMedia && s != QMediaPlayer::BufferedMedia && s != QMediaPlayer::BufferingMedia)
        return;
    m_loaded = true;
    Q_EMIT loaded();
}

bool MediaVideoLoader::seekPending() const
{
    // A player that never reports the position asked for is believed again after a while.
    return m_seekTarget >= 0 && m_seekClock.isValid() && m_seekClock.elapsed() < 1000;
}

double MediaVideoLoader::time() const
{
    if (m_atEnd)
        return duration();
    // Until a seek has arrived the player still reports the old position, for a rewind at the end
    // the end itself, which would end the replay at once.
    if (seekPending())
        return double(m_seekTarget) / 1000.0;
    return m_player ? double(m_player->position()) / 1000.0 : 0.0;
}

double MediaVideoLoader::duration() const
{
    return m_player ? double(m_player->duration()) / 1000.0 : 0.0;
}

bool MediaVideoLoader::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaVideoLoader::play()
{
    m_wantsPlay = true;
    if (!m_player)
        return;
    // A player that reached the end of the media must be moved off it to play again.
    if (m_atEnd || m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
        if (!seekPending()) {
            m_seekTarget = 0;
            m_seekClock.start();
        }
        m_player->setPosition(m_seekTarget);
    }
    m_atEnd = false;
    m_player->play();
}

void MediaVideoLoader::pause()
{
    m_wantsPlay = false;
    if (m_player)
        m_player->pause();
}

void MediaVideoLoader::seek(double seconds)
{
    m_atEnd = false;
    m_seekTarget = qMax<qint64>(0, qint64(seconds * 1000.0));
    m_seekClock.start();
    if (m_player)
        m_player->setPosition(m_seekTarget);
}

void MediaVideoLoader::unload()
{
    m_unloaded = true;
    QQuickItem *surface = m_surface;
    QMediaPlayer *player = m_player;
    m_surface = nullptr;
    m_player = nullptr;
    platform::videosurface::destroy(player, surface);
}
