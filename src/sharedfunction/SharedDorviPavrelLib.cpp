/*
 * Gives controls their press effect and runs the background tune. initDownUpEffect attaches
 * listeners that start a tween for each press and release, and a press also goes through
 * playClick, which asks for the effects switch at that moment. The tune has a single player, held
 * in State and reached through bgSound; initMasterBgSound creates it, bgsoundPlayPause only fades
 * it, and dropBg is the one place that ends it.
 */
#include "sharedfunction/SharedDorviPavrelLib.h"

#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "platform/LoaderRegistry.h"
#include "stage/Clip.h"
#include "stage/Event.h"
#include "stage/Events.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"

#include <QCoreApplication>
#include <QUrl>

namespace {
// Stops the background music at once and lets its player go.
void dropBg(QPointer<platform::SoundPlayer> &bg)
{
    if (!bg)
        return;
    platform::SoundPlayer *player = bg;
    // Cleared first, so whatever runs while the player is being stopped already finds no tune.
    bg = nullptr;
    // A fade still running would otherwise go on with a player that is about to be deleted.
    stage::Tween::killTweensOf(player);
    player->stop();
    platform::LoaderRegistry::remove(QStringLiteral("bg_master"));
    delete player;
}
} // namespace

// The background music of the run.
struct SharedDorviPavrelLib::State
{
    QPointer<platform::SoundPlayer> bgSound;

    State() = default;
    State(const State &) = delete;
    // Discarding the state ends the music too, so no player is left running without a holder.
    ~State() { dropBg(bgSound); }
};

QPointer<platform::SoundPlayer> &SharedDorviPavrelLib::bgSound = platform::AppState::part<SharedDorviPavrelLib::State>().bgSound;

namespace {

bool switchOn(const QString &key)
{
    return GlobalStorageTableList::switchOn(GlobalStorage::load(key));
}

// Both states name the same properties, so the release tween takes back exactly what the press
// tween changed.
QVariantMap pressLook(QQuickItem *control, bool pressed)
{
    QVariantMap props{{QStringLiteral("scale"), pressed ? 1.2 : 1.0}};
    // Only clips can be darkened; other items just grow.
    if (qobject_cast<stage::Clip *>(control))
        props.insert(QStringLiteral("brightness"), pressed ? -0.2 : 0.0);
    return props;
}

void playClick()
{
    // Asked on each press, so changing the switch works at once for controls that are already
    // wired.
    if (!SharedDorviPavrelLib::effectsOn())
        return;
    // A player per press, so quick presses overlap; each one goes when it has played.
    auto *player = new platform::SoundPlayer(platform::group(QStringLiteral("global")), QCoreApplication::instance());
    QObject::connect(player, &platform::SoundPlayer::finished, player, &QObject::deleteLater);
    QObject::connect(player, &platform::SoundPlayer::error, player, &QObject::deleteLater);
    platform::LoaderRegistry::put(QStringLiteral("button_effect"), player);
    player->load(SharedDorviPavrelLib::soundEffectUrl(QStringLiteral("click.mp3")));
    player->play();
}

// The keypad's keys get the same press effect as every other control.
void giveKeypadsThePressEffect()
{
    QObject::connect(&NumericKeyboard::notifier(), &NumericKeyboardSignals::keysWired,
                     [](const QList<QQuickItem *> &keys) { SharedDorviPavrelLib::initDownUpEffect(keys); });
}
// Runs when the application object is created, so the connection stands before a keypad reports
// its keys.
Q_COREAPP_STARTUP_FUNCTION(giveKeypadsThePressEffect)

} // namespace

bool SharedDorviPavrelLib::effectsOn()
{
    return switchOn(GlobalStorageTableList::MUSIC_EFFECT);
}

bool SharedDorviPavrelLib::musicOn()
{
    return switchOn(GlobalStorageTableList::MUSIC_BACKGROUND);
}

QUrl SharedDorviPavrelLib::soundEffectUrl(const QString &fileName)
{
    return QUrl::fromLocalFile(platform::appFolder() + QLatin1Char('/') + Model::FOLDER_PATH_SOUNDS_EFFECT + fileName);
}

void SharedDorviPavrelLib::initDownUpEffect(const QList<QQuickItem *> &controls)
{
    for (QQuickItem *control : controls) {
        // Once per control: a second call must not add a second click.
        if (!control || control->property("dorviPressEffect").toBool())
            continue;
        // The mark is stored on the control itself and so disappears with it; no separate list has
        // to be kept up to date.
        control->setProperty("dorviPressEffect", true);
        QPointer<QQuickItem> weak(control);
        stage::Events::on(control, stage::EventType::MouseDown, control, [weak](stage::Event &) {
            if (!weak)
                return;
            stage::Tween::to(weak, pressLook(weak, true), 0.3, stage::Ease::backOut);
            playClick();
        });
        // Used for both ways a press can end. Without ReleaseOutside, a control would stay
        // enlarged when the pointer leaves it before letting go.
        const auto release = [weak](stage::Event &) {
            if (weak)
                stage::Tween::to(weak, pressLook(weak, false), 0.3, stage::Ease::backOut);
        };
        stage::Events::on(control, stage::EventType::MouseUp, control, release);
        stage::Events::on(control, stage::EventType::ReleaseOutside, control, release);
    }
}

void SharedDorviPavrelLib::initMasterBgSound()
{
    // A held player means the tune is already there, even if it is faded to silence, so a second
    // one is not started on top of it.
    if (!musicOn() || bgSound)
        return;
    auto *player = new platform::SoundPlayer(platform::group(QStringLiteral("global")), QCoreApplication::instance());
    // Playback begins silent, and the tween below brings it up to full volume within a second
    // after its short delay.
    player->setVolume(0);
    bgSound = player;
    platform::LoaderRegistry::put(QStringLiteral("bg_master"), player);
    player->load(soundEffectUrl(QStringLiteral("bg.mp3")));
    player->play(0, 999999);
    stage::TweenOptions o;
    o.delay = 0.2;
    stage::Tween::to(player, {{QStringLiteral("volume"), 1.0}}, 1.0, o);
}

void SharedDorviPavrelLib::offBg()
{
    dropBg(bgSound);
}

void SharedDorviPavrelLib::bgsoundPlayPause(bool pauseSound)
{
    // Without a tune the request is not remembered: a later initMasterBgSound still fades up to
    // full volume.
    if (!bgSound)
        return;
    // Same target and property: this fade replaces one still running.
    stage::TweenOptions o;
    o.delay = 0.2;
    stage::Tween::to(bgSound, {{QStringLiteral("volume"), pauseSound ? 0.0 : 1.0}}, 1.0, o);
}
