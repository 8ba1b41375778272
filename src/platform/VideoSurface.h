#pragma once
// A video picture on the app's surface symbol "video_surface" (black, the picture kept in
// proportion inside): shown by the desktop video loader and by the devices' player stand-in.

#include <QString>

class QMediaPlayer;
class QQuickItem;

namespace platform::videosurface {

// The surface under parent at the given size, the player's picture on it; null when the symbol
// is missing (the player then plays unseen).
QQuickItem *attach(QMediaPlayer *player, QQuickItem *parent, double width, double height);

// Takes player and surface down in the one order GStreamer accepts, and fast: stopping a playing
// pipeline (or one whose file failed) waits for its sink up to a second, while destroying the
// player takes it down at once. The surface leaves its window first (without a window it trades
// its sink element for a new one, which must still be in the pipeline when the pipeline goes),
// the output is detached, then the player and the surface are deleted. Either may be null.
void destroy(QMediaPlayer *player, QQuickItem *surface);

} // namespace platform::videosurface
