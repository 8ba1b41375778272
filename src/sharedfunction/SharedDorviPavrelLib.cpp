#include "sharedfunction/SharedDorviPavrelLib.h"

#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "platform/LoaderRegistry.h"
#include "platform/NativeServices.h"
#include "stage/Clip.h"
#include "stage/ItemTint.h"
#include "stage/DisplayTree.h"
#include "stage/Event.h"
#include "stage/Events.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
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
    // Asked for before the window's first picture: started once it is shown. Deleting it
    // cancels the start.
    QPointer<QObject> bgStart;
    double bgTarget = 1.0;   // where the tune fades to when it starts

    State() = default;
    State(const State &) = delete;
    ~State()
    {
        delete bgStart.data();
        dropBg(bgSound);
    }
};

namespace {
SharedDorviPavrelLib::State &bgState()
{
    return platform::AppState::part<SharedDorviPavrelLib::State>();
}
} // namespace

QPointer<platform::SoundPlayer> &SharedDorviPavrelLib::bgSound = bgState().bgSound;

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

// Grows and darkens the control; a plain item is darkened through a tint of its own, as a clip is.
void tweenPressLook(QQuickItem *control, bool pressed)
{
    stage::Tween::to(control, pressLook(control, pressed), 0.3, stage::Ease::backOut);
    if (!qobject_cast<stage::Clip *>(control))
        stage::Tween::to(stage::ItemTint::of(control), {{QStringLiteral("brightness"), pressed ? -0.2 : 0.0}}, 0.3,
                         stage::Ease::backOut);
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
        control->setProperty("dorviPressEffect", true);
        QPointer<QQuickItem> weak(control);
        stage::Events::on(control, stage::EventType::MouseDown, control, [weak](stage::Event &) {
            if (!weak)
                return;
            tweenPressLook(weak, true);
            playClick();
        });
        const auto release = [weak](stage::Event &) {
            if (weak)
                tweenPressLook(weak, false);
        };
        stage::Events::on(control, stage::EventType::MouseUp, control, release);
        stage::Events::on(control, stage::EventType::ReleaseOutside, control, release);
    }
}

namespace {
void startBg()
{
    auto *player = new platform::SoundPlayer(platform::group(QStringLiteral("global")), QCoreApplication::instance());
    player->setVolume(0);
    SharedDorviPavrelLib::bgSound = player;
    platform::LoaderRegistry::put(QStringLiteral("bg_master"), player);
    player->load(SharedDorviPavrelLib::soundEffectUrl(QStringLiteral("bg.mp3")));
    player->play(0, 999999);
    stage::TweenOptions o;
    o.delay = 0.2;
    stage::Tween::to(player, {{QStringLiteral("volume"), bgState().bgTarget}}, 1.0, o);
}

// The window of the app before its first picture, or null. The first real player of a run loads
// the media backend (a tenth of a second and 22 libraries, more on a fresh home), which the
// daily start's main menu would wait for.
QQuickWindow *windowBeforeFirstPicture()
{
    if (platform::isFakeBackend() || platform::Services::seams().audioBackend)
        return nullptr;
    QQuickItem *root = Model::getInstance().Root;
    QQuickWindow *window = root ? root->window() : nullptr;
    return window && !stage::hasDrawn(window) ? window : nullptr;
}
} // namespace

void SharedDorviPavrelLib::initMasterBgSound()
{
    if (!musicOn() || bgSound || bgState().bgStart)
        return;
    bgState().bgTarget = 1.0;
    if (QQuickWindow *window = windowBeforeFirstPicture()) {
        auto *start = new QObject(window);
        bgState().bgStart = start;
        const auto go = [start] {
            if (bgState().bgStart != start)
                return;
            start->deleteLater();
            bgState().bgStart = nullptr;
            startBg();
        };
        QObject::connect(window, &QQuickWindow::frameSwapped, start, go,
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        // A window that draws nothing (hidden, minimised) still gets its music.
        QTimer::singleShot(BG_START_AT_LATEST_MS, start, go);
        return;
    }
    startBg();
}

void SharedDorviPavrelLib::offBg()
{
    delete bgState().bgStart.data();
    dropBg(bgSound);
}

bool SharedDorviPavrelLib::bgStarting()
{
    return !bgState().bgStart.isNull();
}

void SharedDorviPavrelLib::bgsoundPlayPause(bool pauseSound)
{
    if (bgState().bgStart)
        bgState().bgTarget = pauseSound ? 0.0 : 1.0;
    if (!bgSound)
        return;
    // Same target and property: this fade replaces one still running.
    stage::TweenOptions o;
    o.delay = 0.2;
    stage::Tween::to(bgSound, {{QStringLiteral("volume"), pauseSound ? 0.0 : 1.0}}, 1.0, o);
}
