/*
 * Shows and puts away the star award on top of the shell. Show switches the overlay to frame 2,
 * lays it out and fades it in; when the fade completes, startStars schedules the stars one after
 * another. hide can come at any moment in between, so the fade is tied to the clip and the star
 * calls to the controller, and hide cancels both by those targets. The static methods reach the
 * one controller through instance.
 */
#include "sharedfunction/Coins.h"

#include "model/Model.h"
#include "platform/Audio.h"
#include "platform/LoaderRegistry.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/BackControl.h"
#include "stage/DisplayTree.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QtQml>

QPointer<Coins> Coins::instance;

DORVI_REGISTER_SHELL_PART(QStringLiteral("CoinStructure_mc"), Coins);

namespace {

// The player belongs to the application and not to the overlay, and deletes itself after finished
// or error. Both are connected before load, so an early error is not missed.
void playWinSound()
{
    // Not silenced by the effects switch; a file that cannot be played stays silent.
    auto *player = new platform::SoundPlayer(platform::group(QStringLiteral("global")), QCoreApplication::instance());
    QObject::connect(player, &platform::SoundPlayer::finished, player, &QObject::deleteLater);
    QObject::connect(player, &platform::SoundPlayer::error, player, &QObject::deleteLater);
    platform::LoaderRegistry::put(QStringLiteral("sfx"), player);
    player->load(SharedDorviPavrelLib::soundEffectUrl(QStringLiteral("Wining.mp3")));
    player->play();
}
} // namespace

Coins::Coins(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
    if (stage::Clip *c = clip())
        c->gotoAndStop(1);
    root->setVisible(false);
}

stage::Clip *Coins::star(int i) const
{
    QQuickItem *panel = find(QStringLiteral("coin_mc"));
    return qobject_cast<stage::Clip *>(stage::findDescendant(panel, QStringLiteral("C%1").arg(i)));
}

// Takes the size of obj from its bounds in the parent, so scaling counts: 300 wide in a mother_mc
// of 800 gives x = 250. The position set is that of the top left corner.
void Coins::alignToCenter(QQuickItem *obj, QQuickItem *mother_mc)
{
    if (!obj || !mother_mc)
        return;
    const QRectF own = stage::boundsInParent(obj);
    obj->setX(mother_mc->width() / 2 - own.width() / 2);
    obj->setY(mother_mc->height() / 2 - own.height() / 2);
}

void Coins::Show(quint32 coinCount)
{
    stage::Clip *c = instance ? instance->clip() : nullptr;
    if (!c) {
        qWarning("Coins::Show: no star overlay in the shell layout (CoinStructure_mc)");
        return;
    }
    playWinSound();
    // Comes before the lookups below, because the background and the panel belong to frame 2.
    c->gotoAndStop(2);
    QQuickItem *bg = stage::child(c, QStringLiteral("bg_mc"));
    QQuickItem *panel = stage::child(c, QStringLiteral("coin_mc"));
    if (bg) {
        bg->setSize(QSizeF(ScaleManager::getStageWidth(c), ScaleManager::getStageHeight(c)));
        if (panel) {
            // With another origin the scaled panel would grow away from its x and y, and
            // alignToCenter would place it off centre.
            panel->setTransformOrigin(QQuickItem::TopLeft);
            ScaleManager::scaleSameAsSource(panel);
            alignToCenter(panel, bg);
        }
    }
    // Made transparent before it becomes visible, so the overlay does not flash up at full
    // strength.
    c->setOpacity(0);
    c->setVisible(true);
    QPointer<Coins> self(instance);
    stage::Tween::to(c, {{QStringLiteral("opacity"), 1.0}}, 2.0, stage::Ease::linear, [self, coinCount] {
        if (self)
            self->startStars(coinCount);
    });
}

void Coins::startStars(quint32 coinCount)
{
    const int n = int(std::min<quint32>(coinCount, Model::TOTAL_GAME_STAR));
    for (int i = 1; i <= n; ++i) {
        QPointer<stage::Clip> s = star(i);
        // Star 1 lights after 0.1 s, star 2 after 0.3 s and star 3 after 0.5 s. Passing this as
        // the owner is what lets hide cancel the waiting ones.
        stage::Tween::delayedCall((i - 0.5) * 0.2, this, [s] {
            if (s)
                s->gotoAndPlay(2);
        });
    }
    stage::BackControl::instance().setTakingPresses(true);
}

// Independent of instance, so listeners can connect before an overlay exists.
CoinsSignals &Coins::notifier()
{
    static CoinsSignals *n = new CoinsSignals; // lives for the run
    return *n;
}

void Coins::hide()
{
    stage::Clip *c = instance ? instance->clip() : nullptr;
    // Makes a second call harmless: the signal and the volume fade happen once per award.
    if (!c || !c->isVisible())
        return;
    c->setVisible(false);
    // The fade-in and any star still waiting to light belong to this award only.
    stage::Tween::killTweensOf(c);
    stage::Tween::killDelayedCallsTo(instance);
    for (int i = 1; i <= int(Model::TOTAL_GAME_STAR); ++i) {
        if (stage::Clip *s = instance->star(i))
            s->gotoAndStop(1);
    }
    Model::getInstance().TotalIncorrect = 0;
    stage::Tween::to(platform::group(QStringLiteral("holder")), {{QStringLiteral("volume"), 1.0}}, 1.0);
    emit notifier().hidden();
    // Left until the stars are reset, since star() looks for them in the panel of frame 2.
    c->gotoAndStop(1);
}

int Coins::litStars()
{
    int lit = 0;
    if (!instance)
        return 0;
    for (int i = 1; i <= int(Model::TOTAL_GAME_STAR); ++i) {
        if (stage::Clip *s = instance->star(i); s && s->currentFrame() > 1)
            ++lit;
    }
    return lit;
}
