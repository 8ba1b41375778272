#include "pages/video/VideoLoader.h"

#include "platform/Audio.h"
#include "stage/DisplayTree.h"
#include "stage/ModuleHost.h"

#include <QAudioOutput>
#include <QDebug>
#include <QMediaPlayer>
#include <QUrl>

namespace {
VideoLoader::Factory &factory()
{
    static VideoLoader::Factory f;
    return f;
}
} // namespace

void VideoLoader::setFactoryForTest(Factory f)
{
    factory() = std::move(f);
}

VideoLoader *VideoLoader::create(QObject *parent)
{
    if (factory())
        return factory()(parent);
    return new MediaVideoLoader(parent);
}

MediaVideoLoader::MediaVideoLoader(QObject *parent) : VideoLoader(parent)
{
    m_player = new QMediaPlayer(this);
    // Headless runs have no sound device; the fake audio backend stands for that choice.
    if (!platform::isFakeBackend()) {
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            m_atEnd = true;
        checkLoaded();
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64) { checkLoaded(); });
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
    if (holder) {
        m_surface = stage::ModuleHost::createSymbol(QStringLiteral("video_surface"), holder);
        if (m_surface) {
            m_surface->setSize(QSizeF(width, height));
            if (QObject *output = m_surface->findChild<QObject *>(QStringLiteral("video_output")))
                m_player->setVideoOutput(output);
        }
    }
    const QUrl url = QUrl(path).scheme() == QLatin1String("file") ? QUrl(path) : QUrl::fromLocalFile(path);
    m_player->setSource(url);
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

double MediaVideoLoader::time() const
{
    if (m_atEnd)
        return duration();
    return double(m_player->position()) / 1000.0;
}

double MediaVideoLoader::duration() const
{
    return double(m_player->duration()) / 1000.0;
}

bool MediaVideoLoader::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaVideoLoader::play()
{
    m_atEnd = false;
    m_player->play();
}

void MediaVideoLoader::pause()
{
    m_player->pause();
}

void MediaVideoLoader::seek(double seconds)
{
    m_atEnd = false;
    m_player->setPosition(qint64(seconds * 1000.0));
}

void MediaVideoLoader::unload()
{
    if (m_player) {
        m_player->stop();
        m_player->setVideoOutput(nullptr);
        m_player->setSource(QUrl());
    }
    if (m_surface) {
        QQuickItem *surface = m_surface;
        m_surface = nullptr;
        stage::removeChild(surface);
        surface->deleteLater();
    }
}
