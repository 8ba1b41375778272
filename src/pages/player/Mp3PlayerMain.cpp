/*
 * Plays one audio file in an overlay above a book page. loadInto() loads the overlay module, hangs
 * it into the page and enters it in the registry under LOADER_NAME; buildPage() lays it out and
 * starts an Mp3Player, which owns the sound. The player moves between Playing, Paused and Ended; a
 * frame callback lets the bar follow the sound, and the seek bar suspends it while it sets the
 * position itself. exit() gives the page back, stops the sound and unloads the module later.
 * stopAll() is reached from several ends and must stay repeatable.
 */
#include "pages/player/Mp3PlayerMain.h"

#include "model/Model.h"
#include "pages/book/BookMain.h"
#include "pages/mother/BackButtonClip.h"
#include "platform/Audio.h"
#include "platform/LoaderRegistry.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Event.h"
#include "stage/Events.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDebug>
#include <QTimer>
#include <cmath>

using stage::Clip;
using stage::Event;
namespace EventType = stage::EventType;
using stage::Events;

DORVI_REGISTER_PAGE("mp3player", Mp3PlayerMain);

// ---- Mp3PlayerMain -------------------------------------------------------------------------

stage::ModuleLoad *Mp3PlayerMain::loadInto(BookMain *page)
{
    // The returned load deletes itself after loaded or failed, so a caller must not keep the
    // pointer past that.
    if (!page || !page->root())
        return nullptr;
    stage::ModuleLoad *load = stage::ModuleHost::loadPage(MODULE_NAME, page);
    QPointer<BookMain> weakPage(page);
    QObject::connect(load, &stage::ModuleLoad::loaded, page, [weakPage, load](stage::Module *module) {
        load->deleteLater();
        if (!weakPage || !weakPage->root()) {
            // The page went away while loading: nobody would own the module, so it is dropped
            // here.
            module->unload();
            module->deleteLater();
            return;
        }
        module->setParent(weakPage); // unloaded with the page at the latest
        stage::addChild(weakPage->root(), module->root());
        platform::LoaderRegistry::put(LOADER_NAME, module);
    });
    QObject::connect(load, &stage::ModuleLoad::failed, page, [load](const QString &error) {
        load->deleteLater();
        qWarning() << "audio overlay did not load:" << error;
        // The child must not be left behind a hidden back button.
        if (BookMain::instance)
            BookMain::instance->unlockScroll();
        BackButtonClip::show();
        SharedDorviPavrelLib::bgsoundPlayPause(false);
    });
    return load;
}

Mp3PlayerMain::Mp3PlayerMain(QQuickItem *root) : stage::PageController(root) {}

Mp3PlayerMain::~Mp3PlayerMain()
{
    if (m_player)
        m_player->stopAll();
}

void Mp3PlayerMain::buildPage()
{
    if (QQuickItem *bg = child(QStringLiteral("bg_mc"))) {
        bg->setWidth(ScaleManager::getStageWidth(root()));
        bg->setHeight(ScaleManager::getStageHeight(root()));
    }
    // Without controls no player is created; the other methods therefore test m_player.
    QQuickItem *controls = child(QStringLiteral("controls"));
    if (!controls) {
        qWarning() << "audio overlay: its layout has no controls";
        return;
    }
    ScaleManager::scaleSameAsSource(controls);
    ScaleManager::setCenter(controls);

    if (QQuickItem *exitButton = stage::child(controls, QStringLiteral("exit_mc"))) {
        stage::setMouseChildren(exitButton, false);
        SharedDorviPavrelLib::initDownUpEffect(exitButton);
        Events::on(exitButton, EventType::Click, this, [this](Event &) { exit(); });
    }
    m_player = new Mp3Player(controls);
    m_player->start();
}

void Mp3PlayerMain::onRemovedFromStage()
{
    // The sound must end when the overlay leaves the stage by another way than exit().
    if (m_player)
        m_player->stopAll();
}

void Mp3PlayerMain::exit()
{
    // Giving the page back must not fail the exit: no page or no button is fine.
    if (BookMain::instance)
        BookMain::instance->unlockScroll();
    BackButtonClip::show();
    SharedDorviPavrelLib::bgsoundPlayPause(false);

    if (m_player)
        m_player->stopAll();
    if (root())
        root()->setVisible(false);

    // Unloaded on the next turn of the loop: this runs inside a click on one of its own items.
    QPointer<stage::Module> module = platform::LoaderRegistry::getAs<stage::Module>(LOADER_NAME);
    // The registry may hold a different overlay by now; only a module whose controller is this one
    // may be unloaded through it.
    if (!module || module->controller() != this) {
        // Not loaded through the registry (or replaced): unload what we can reach.
        QPointer<QQuickItem> weakRoot(root());
        QTimer::singleShot(0, [weakRoot] {
            if (weakRoot) {
                stage::removeChild(weakRoot);
                weakRoot->deleteLater();
            }
        });
        return;
    }
    // Removed before the delayed unload, so no lookup finds a module that is about to go.
    platform::LoaderRegistry::remove(LOADER_NAME);
    QTimer::singleShot(0, [module] {
        if (!module)
            return;
        module->unload();
        module->deleteLater();
    });
}

// ---- Mp3Player -----------------------------------------------------------------------------

Mp3Player::Mp3Player(QQuickItem *clip) : QObject(clip), m_clip(clip) {}

Mp3Player::~Mp3Player()
{
    stopAll();
}

QQuickItem *Mp3Player::inner() const
{
    // m_clip is the page's controls item and holds a child of the same name; play button, hit bar
    // and progress bar sit in that inner one, the exit button directly in m_clip.
    return stage::child(m_clip, QStringLiteral("controls"));
}

QQuickItem *Mp3Player::exitButton() const
{
    return stage::child(m_clip, QStringLiteral("exit_mc"));
}

Clip *Mp3Player::playPause() const
{
    return qobject_cast<Clip *>(stage::child(inner(), QStringLiteral("playPause")));
}

QQuickItem *Mp3Player::hitBar() const
{
    return stage::child(inner(), QStringLiteral("hitBar"));
}

Clip *Mp3Player::progressBar() const
{
    return qobject_cast<Clip *>(stage::child(inner(), QStringLiteral("progressBar")));
}

void Mp3Player::start()
{
    // A second start would create a second sound and register the handlers twice.
    if (m_started || !m_clip)
        return;
    m_started = true;

    m_sound = new platform::SoundPlayer(platform::group(QStringLiteral("holder")), this);
    platform::LoaderRegistry::put(SOUND_NAME, m_sound);
    connect(m_sound, &platform::SoundPlayer::finished, this, &Mp3Player::playbackEnded);
    connect(m_sound, &platform::SoundPlayer::error, this, [](const QString &message) {
        // Not reported to the child: nothing is heard and the bar stays on frame 1.
        qWarning() << "audio overlay:" << message;
    });
    const QString path = Model::getInstance().Final_Mp3_Path;
    // A path without a scheme becomes a local file URL; one with a scheme is used unchanged.
    const QUrl url = QUrl(path).isRelative() ? QUrl::fromLocalFile(path) : QUrl(path);
    m_sound->load(url);
    m_sound->play();
    m_state = State::Playing;
    if (Clip *pp = playPause())
        pp->gotoAndStop(QStringLiteral("pause"));

    setControlsEnabled(true);
    if (Clip *bar = progressBar())
        bar->gotoAndStop(1);
    m_seek = new stage::SeekBar(hitBar(), this,
                                {[this] { return m_state != State::Ended; },
                                 [this] {
                                     // While the callback is gone, progressUpdate() cannot pull
                                     // the bar back to the sound's position.
                                     stage::Ticker::instance().remove(m_progressFrame);
                                     m_progressFrame = 0;
                                 },
                                 [this](double fraction) { scrubTo(fraction); },
                                 [this] {
                                     // The zero test keeps a second frame callback from being
                                     // registered beside a running one.
                                     if (m_state != State::Ended && !m_progressFrame)
                                         m_progressFrame = stage::Ticker::instance().onFrame(this, [this] { progressUpdate(); });
                                 }});
    if (Clip *pp = playPause()) {
        stage::setMouseChildren(pp, false);
        Events::on(pp, EventType::Click, this, [this](Event &) { togglePlay(); });
        SharedDorviPavrelLib::initDownUpEffect(pp);
    }
    m_progressFrame = stage::Ticker::instance().onFrame(this, [this] { progressUpdate(); });
}

void Mp3Player::setControlsEnabled(bool on)
{
    stage::setMouseEnabled(hitBar(), on);
    stage::setMouseEnabled(playPause(), on);
}

void Mp3Player::progressUpdate()
{
    if (!m_sound)
        return;
    // Position 30500 of 200000 ms is 15.25 %, shown as frame 16. At 0 or with an unknown length
    // the bar stays where it is.
    const double durationMs = double(m_sound->duration());
    const double percentage = durationMs > 0 ? 100.0 * double(m_sound->position()) / durationMs : 0.0;
    if (percentage > 0 && std::isfinite(percentage)) {
        if (Clip *bar = progressBar())
            bar->gotoAndStop(std::clamp(int(std::ceil(percentage)), 1, 100));
    }
    // scrubTo() relies on this value; until a length is known it is 0 and a scrub seeks to the
    // start.
    m_durationMs = qint64(durationMs);
}

void Mp3Player::scrubTo(double fraction)
{
    if (!m_sound)
        return;
    // Fraction 0.25 of 200000 ms seeks to 50000 and shows frame 25; fraction 0 would give frame 0,
    // so it is raised to 1.
    m_sound->seek(qint64(std::llround(double(m_durationMs) * fraction)));
    if (Clip *bar = progressBar())
        bar->gotoAndStop(std::max(1, int(std::ceil(fraction * 100.0))));
}

void Mp3Player::togglePlay()
{
    Clip *pp = playPause();
    if (!pp || !m_sound || m_state == State::Ended)
        return;
    // The label names what the next tap does, so it is the opposite of the state.
    if (m_state == State::Playing) {
        pp->gotoAndStop(QStringLiteral("play"));
        m_sound->pause();
        m_state = State::Paused;
    } else {
        pp->gotoAndStop(QStringLiteral("pause"));
        m_sound->resume();
        m_state = State::Playing;
    }
}

void Mp3Player::playbackEnded()
{
    if (m_state == State::Ended)
        return;
    // Set before the seek bar stops: its last callback checks for Ended and then leaves the frame
    // callback off.
    m_state = State::Ended;
    if (Clip *pp = playPause())
        pp->gotoAndStop(QStringLiteral("play"));
    if (m_seek)
        m_seek->stop();
    setControlsEnabled(false);
    // The bar stays on its last frame.
    stage::Ticker::instance().remove(m_progressFrame);
    m_progressFrame = 0;
}

void Mp3Player::stopAll()
{
    // Also runs from the destructors, after exit() may have run it; a second pass finds m_sound
    // null and has no sound left to stop.
    stage::Ticker::instance().removeAllOwnedBy(this);
    m_progressFrame = 0;
    if (m_seek)
        m_seek->stop();
    if (m_clip)
        stage::Tween::killTweensOf(m_clip);
    if (m_sound) {
        platform::SoundPlayer *sound = m_sound;
        m_sound = nullptr;
        // The name may already belong to a newer player's sound, which must stay registered.
        if (platform::LoaderRegistry::get(SOUND_NAME) == sound)
            platform::LoaderRegistry::remove(SOUND_NAME);
        // Cut first, so stopping cannot reach playbackEnded().
        sound->disconnect(this);
        sound->stop();
        sound->deleteLater();
    }
}
