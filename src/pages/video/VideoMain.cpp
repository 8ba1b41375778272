/*
 * Plays one video for the page, from its arrival on the stage until leave() tears everything down,
 * with m_started and m_left making this a single pass that cannot be run again. On devices the
 * work ends once the native player has the path. On the desktop a VideoLoader is made first, and
 * its loaded signal brings the controls to life. From then on progressUpdate() follows the loader
 * frame by frame, moves the progress bar and notices the end, while togglePlay() and scrubTo()
 * pass the child's input to the loader.
 */
#include "pages/video/VideoMain.h"

#include "model/Model.h"
#include "pages/video/VideoLoader.h"
#include "platform/LoaderRegistry.h"
#include "platform/NativeServices.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Event.h"
#include "stage/Events.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QCursor>
#include <QDebug>
#include <cmath>

using stage::Clip;
using stage::Event;
using stage::Events;
using stage::Ticker;
using stage::Tween;
namespace EventType = stage::EventType;

DORVI_REGISTER_PAGE("video", VideoMain);

VideoMain::VideoMain(QQuickItem *root) : stage::PageController(root) {}

VideoMain::~VideoMain()
{
    // Covers a page destroyed without having been taken off the stage; after a normal removal
    // m_left turns this into a no-op.
    leave();
}

QQuickItem *VideoMain::bar() const
{
    return child(QStringLiteral("controls"));
}

QQuickItem *VideoMain::inner() const
{
    // The bar holds a child that is also named "controls", and the button and both bars are looked
    // up inside that one.
    return stage::child(bar(), QStringLiteral("controls"));
}

Clip *VideoMain::playPause() const
{
    return qobject_cast<Clip *>(stage::child(inner(), QStringLiteral("playPause")));
}

QQuickItem *VideoMain::hitBar() const
{
    return stage::child(inner(), QStringLiteral("hitBar"));
}

QQuickItem *VideoMain::progressBar() const
{
    return stage::child(inner(), QStringLiteral("progressBar"));
}

double VideoMain::barShownY() const
{
    return ScaleManager::getStageHeight(root());
}

double VideoMain::barHiddenY() const
{
    QQuickItem *b = bar();
    // QQuickItem's height does not include its scale, so the two are multiplied: on a stage 800
    // high, a bar of height 60 at scale 1.5 hides at 800 + 90 + 10 = 900.
    const double height = b ? b->height() * b->scale() : 0;
    return barShownY() + height + 10;
}

void VideoMain::onAddedToStage()
{
    if (m_started || m_left)
        return;
    m_started = true;
    m_stage = stage::stageOf(root());
    if (SharedFunctionDevice::isDESKTOP())
        startDesktop();
    else
        startDevice();
}

void VideoMain::onRemovedFromStage()
{
    leave();
}

// ---- devices --------------------------------------------------------------------------------

void VideoMain::startDevice()
{
    // Set before the player is asked for, and kept if it refuses, so leave() removes the player
    // and releases the service in either case.
    m_native = true;
    const QString path = Model::getInstance().Final_Video_Path;
    const double w = ScaleManager::getStageWidth(root());
    const double h = ScaleManager::getStageHeight(root());
    platform::NativeVideoPlayer &player = platform::Services::videoPlayer();
    if (!player.createPlayer(path, 0, 0, w, h, true, NATIVE_OPTIONS, true))
        qWarning() << "video: the native player did not take" << path;
    // The hardware Back key must reach the page while the player covers the screen.
    if (m_stage)
        m_stage->forceActiveFocus();
}

// ---- desktop --------------------------------------------------------------------------------

void VideoMain::startDesktop()
{
    if (m_stage)
        m_stageClick = Events::on(m_stage, EventType::Click, this, [this](Event &) { showControls(); });

    const double w = ScaleManager::getStageWidth(root());
    const double h = ScaleManager::getStageHeight(root());
    m_loader = VideoLoader::create(this);
    platform::LoaderRegistry::put(LOADER_NAME, m_loader);
    // Connected before load(), so the signal cannot be missed however early the loader sends it.
    connect(m_loader, &VideoLoader::loaded, this, &VideoMain::videoLoaded);
    m_loader->load(Model::getInstance().Final_Video_Path, child(QStringLiteral("video_holder_mc")), w, h);

    if (QQuickItem *b = bar()) {
        ScaleManager::scaleSameAsSource(b);
        ScaleManager::setCenter(b, true, false);
        b->setY(barShownY());
    }
    // No input on the bar's parts until there is a video to control.
    stage::setMouseEnabled(hitBar(), false);
    stage::setMouseEnabled(playPause(), false);
    armHide();
}

void VideoMain::armHide()
{
    QQuickItem *b = bar();
    if (!b || m_left)
        return;
    stage::TweenOptions options;
    options.ease = stage::Ease::backInOut;
    // The countdown is the delay of this tween itself; killing the bar's tweens, as showControls()
    // does, is what cancels it.
    options.delay = HIDE_DELAY_S;
    Tween::to(b, {{QStringLiteral("y"), barHiddenY()}}, SLIDE_S, options);
}

void VideoMain::showControls()
{
    QQuickItem *b = bar();
    if (!b || m_left || m_native)
        return;
    // Drops a waiting hide as well as a slide under way, which would otherwise pull the bar down
    // again.
    Tween::killTweensOf(b);
    stage::TweenOptions options;
    options.ease = stage::Ease::backInOut;
    options.onComplete = [this] { armHide(); };
    Tween::to(b, {{QStringLiteral("y"), barShownY()}}, SLIDE_S, options);
}

void VideoMain::videoLoaded()
{
    if (m_left)
        return;
    if (QQuickItem *progress = progressBar())
        progress->setProperty("scaleX", 0.0);
    if (QQuickItem *b = bar())
        b->setVisible(true);
    // The per-frame update is stopped while scrubbing, since it would overwrite the fraction set
    // by scrubTo() and would take a drag to the far end for the end of the video.
    m_seek = new stage::SeekBar(hitBar(), this,
                                {[this] { return m_loader != nullptr; },
                                 [this] { stopProgress(); },
                                 [this](double fraction) { scrubTo(fraction); },
                                 [this] {
                                     // A paused video stays where it was dropped and needs no
                                     // frames.
                                     if (m_playing)
                                         startProgress();
                                 }});
    if (Clip *pp = playPause()) {
        pp->setCursor(Qt::PointingHandCursor);
        pp->gotoAndStop(QStringLiteral("pause"));
        stage::setMouseChildren(pp, false);
        Events::on(pp, EventType::MouseDown, this, [this](Event &) { togglePlay(); });
    }
    // The loader starts playing without being told, so the page's own flag and the "pause" label
    // are set to match.
    m_playing = true;
    startProgress();
    stage::setMouseEnabled(hitBar(), true);
    stage::setMouseEnabled(playPause(), true);
}

// A paused video does not move: the bar is set where it stops, and asks for no frames until the
// video plays again (a ticker left running kept the window drawing at 5 % of a core).
void VideoMain::startProgress()
{
    // A handle other than 0 means the bar is already followed; a second start must not add a
    // second ticker.
    if (!m_left && !m_progressFrame)
        m_progressFrame = Ticker::instance().onFrame(this, [this] { progressUpdate(); });
}

void VideoMain::stopProgress()
{
    Ticker::instance().remove(m_progressFrame);
    m_progressFrame = 0;
}

void VideoMain::progressUpdate()
{
    if (!m_loader)
        return;
    const double duration = m_loader->duration();
    const double time = m_loader->time();
    // Kept for scrubTo(), which turns a fraction into a time without asking the loader.
    m_durationMs = qint64(std::llround(duration * 1000.0));
    const double fraction = duration > 0 ? std::clamp(time / duration, 0.0, 1.0) : 0.0;
    if (QQuickItem *progress = progressBar())
        progress->setProperty("scaleX", fraction);
    // An unknown duration is not an end.
    if (duration <= 0 || (time < duration && !m_loader->atEnd())) {
        // Paused at the end: followed until the rewind has surely arrived (a rewind asked for
        // at the very end is sometimes lost, and the next update asks again), then no frames.
        if (!m_playing && m_rewoundAt >= 0 && stage::Clock::now() - m_rewoundAt >= REWIND_FOLLOW_MS)
            stopProgress();
        return;
    }
    m_loader->seek(0);
    m_loader->pause();
    m_playing = false;
    // Following goes on for 2000 ms from here. MediaVideoLoader::time() reports the seek target
    // for up to 1000 ms, so a lost rewind shows the old end again within that span and lands here
    // once more, which restarts the wait.
    m_rewoundAt = stage::Clock::now();
    if (Clip *pp = playPause())
        pp->gotoAndStop(QStringLiteral("play"));
    if (QQuickItem *progress = progressBar())
        progress->setProperty("scaleX", 0.0);
}

void VideoMain::togglePlay()
{
    Clip *pp = playPause();
    if (!pp || !m_loader)
        return;
    showControls();
    if (m_playing) {
        pp->gotoAndStop(QStringLiteral("play"));
        m_loader->pause();
        m_playing = false;
        // Where it stopped, then nothing more until it plays again.
        progressUpdate();
        stopProgress();
    } else {
        pp->gotoAndStop(QStringLiteral("pause"));
        // No rewind is needed here for a replay: MediaVideoLoader::play() moves off the end by
        // itself.
        m_loader->play();
        m_playing = true;
        m_rewoundAt = -1;
        startProgress();
    }
}

void VideoMain::scrubTo(double fraction)
{
    showControls();
    if (!m_loader)
        return;
    // With 120000 ms and a fraction of 0.25 this seeks to 30 s; before the first progressUpdate()
    // the duration is 0 and the seek goes to the start.
    m_loader->seek(double(m_durationMs) * fraction / 1000.0);
    if (QQuickItem *progress = progressBar())
        progress->setProperty("scaleX", fraction);
}

// ---- leaving --------------------------------------------------------------------------------

void VideoMain::leave()
{
    if (m_left || !m_started)
        return;
    // Set before the teardown, so that armHide(), showControls() and startProgress() do nothing if
    // something calls them from here on.
    m_left = true;
    if (m_native) {
        platform::Services::videoPlayer().removePlayer();
        platform::Services::videoPlayer().releaseService();
        return;
    }
    if (m_stageClick)
        Events::off(m_stageClick);
    m_stageClick = 0;
    if (m_seek)
        m_seek->stop();
    Ticker::instance().removeAllOwnedBy(this);
    m_progressFrame = 0;
    // The tween's completion handler captures this page and must not outlive it.
    if (QQuickItem *b = bar())
        Tween::killTweensOf(b);
    if (m_loader) {
        VideoLoader *loader = m_loader;
        m_loader = nullptr;
        // The entry is removed only while it is still this loader; another one may have been put
        // under the same name since.
        if (platform::LoaderRegistry::get(LOADER_NAME) == loader)
            platform::LoaderRegistry::remove(LOADER_NAME);
        // Cut off before unload(), so no late signal reaches a page that has left.
        loader->disconnect(this);
        loader->unload();
        loader->deleteLater();
    }
    // Goes after the loader, whose unload() still has to take its surface out of this holder.
    if (QQuickItem *holder = child(QStringLiteral("video_holder_mc"))) {
        stage::removeChild(holder);
        holder->deleteLater();
    }
}
