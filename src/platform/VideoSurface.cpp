/*
 * Joins a media player to a video surface item and takes the pair down again.
 */
#include "platform/VideoSurface.h"

#include "stage/ModuleHost.h"

#include <QMediaPlayer>
#include <QQuickItem>
#include <QUrl>

namespace platform::videosurface {

QQuickItem *attach(QMediaPlayer *player, QQuickItem *parent, double width, double height)
{
    if (!player || !parent)
        return nullptr;
    QQuickItem *surface = stage::ModuleHost::createSymbol(QStringLiteral("video_surface"), parent);
    if (!surface)
        return nullptr;
    surface->setSize(QSizeF(width, height));
    // A symbol without a video_output child is still returned, and the player's output stays as it
    // was.
    if (QObject *output = surface->findChild<QObject *>(QStringLiteral("video_output")))
        player->setVideoOutput(output);
    return surface;
}

void destroy(QMediaPlayer *player, QQuickItem *surface)
{
    if (surface)
        surface->setParentItem(nullptr);
    if (player)
        player->setVideoOutput(nullptr);
    // Deleting null does nothing, so these two need no check.
    delete player;
    delete surface;
}

} // namespace platform::videosurface
