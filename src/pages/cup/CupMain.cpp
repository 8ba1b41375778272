/*
 * Uses the cup clip's timeline as a gauge, where the frame number is the fill percent. buildPage()
 * readies the clips, reads the waiting count and sets the cup without motion. A tap goes through
 * slotClick(), which writes both counts, and after a delay through AhromFinish(), which plays the
 * scene, moves the cup and runs the counter down to 0. m_waiting, m_pulsing and m_poured carry the
 * state between these steps, and onRemovedFromStage() stops pending calls and the cup and pulse
 * tweens.
 */
#include "pages/cup/CupMain.h"

#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionGame.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QDebug>
#include <cmath>

DORVI_REGISTER_PAGE("cup", CupMain);

namespace {
// Names of dynamic properties that the tweens move as plain numbers; the update callbacks turn the
// value into a frame or a text.
const char *const kCupFrame = "dorviCupFrame";
const char *const kCountValue = "dorviCountValue";

void setText(QQuickItem *item, quint32 n)
{
    if (item)
        item->setProperty("text", QString::number(n));
}
}

CupMain::CupMain(QQuickItem *root) : stage::PageController(root)
{
    SharedFunctionGame::setLibrarySoundUrl(POUR_SOUND, SharedDorviPavrelLib::soundEffectUrl(QStringLiteral("Wining.mp3")));
}

int CupMain::fillPercent(quint64 bars, quint32 grade)
{
    // Adding half the divisor before dividing does the rounding: 4 bars of 160 are 2.5%, and (800
    // + 160) / 320 gives 3. Limiting bars to twice the capacity keeps the product from overflowing
    // and changes no result, as anything above the capacity ends at 100 anyway.
    const quint64 capacity = grade == 1 ? CAPACITY_GRADE_1 : CAPACITY_OTHER;
    // Whole numbers only: bars / capacity x 100, halves up.
    const quint64 percent = (200 * std::min<quint64>(bars, capacity * 2) + capacity) / (2 * capacity);
    return int(std::min<quint64>(percent, 100));
}

quint32 CupMain::storedCount(const QString &key)
{
    return GlobalStorageTableList::goldBars(GlobalStorage::load(key));
}

stage::Clip *CupMain::gameClip(const QString &name) const
{
    // Null when the child is absent or is not a Clip, so callers test the result.
    return qobject_cast<stage::Clip *>(stage::child(child(QStringLiteral("game_mc")), name));
}

void CupMain::buildPage()
{
    ScaleManager::myAutoFit(child(QStringLiteral("bg_mc")));
    auto *game = qobject_cast<stage::Clip *>(child(QStringLiteral("game_mc")));
    if (game) {
        game->gotoAndStop(1);
        ScaleManager::scaleSameAsSource(game);
        ScaleManager::setCenter(game, true, false);
        game->setY(ScaleManager::getStageHeight(game));
    }
    if (stage::Clip *cup = gameClip(QStringLiteral("cup_mc"))) {
        // Frame 100 is what fillPercent() yields at its cap, so the final animation belongs to a
        // full cup. It starts from frame 2 because frame 1 is its resting frame.
        cup->addFrameScript(100, this, [this, cup] {
            cup->stop();
            if (stage::Clip *final = gameClip(QStringLiteral("final_anim_mc")))
                final->gotoAndPlay(2);
        });
        cup->gotoAndStop(1);
    }
    if (stage::Clip *sound = gameClip(QStringLiteral("sound_mc"))) {
        sound->gotoAndStop(1);
        // Frame 1 is the silent rest; loadShemshUsetGet() sends the clip to frame 2 when the cup
        // starts to move, which triggers the sound.
        sound->addFrameScript(2, this, [] { SharedFunctionGame::playSoundFromlibrary(POUR_SOUND, false); });
    }
    if (stage::Clip *finalAnim = gameClip(QStringLiteral("final_anim_mc")))
        finalAnim->gotoAndStop(1);
    loadShemsh();
    loadShemshUsetGet(false);
}

void CupMain::loadShemsh()
{
    const quint32 grade = Model::getInstance().Section;
    m_waiting = storedCount(GlobalStorageTableList::totalShemshKey(grade));
    setText(stage::findDescendant(child(QStringLiteral("game_mc")), QStringLiteral("shemsh_txt")), m_waiting);
    stage::Clip *slot = gameClip(QStringLiteral("slot_mc"));
    if (!slot)
        return;
    slot->gotoAndStop(1);
    stage::setMouseChildren(slot, false);
    stage::Events::on(slot, stage::EventType::Click, this, [this](stage::Event &) {
        // Tested before the count: pouring sets m_waiting to 0, so a second tap would otherwise
        // bring up the message about too few bars.
        if (m_poured)
            return;
        if (m_waiting == 0) {
            ToastManager::show(NOT_ENOUGH_BARS);
            return;
        }
        slotClick();
    });
    if (m_waiting > 0) {
        m_pulsing = true;
        pulse(true);
    }
}

// Pulsing, slotClick() and the removal handler all ask here, so the tween is killed on the same
// item it was started on.
stage::Clip *CupMain::pulsedPart() const
{
    // The slot's box; its label is left out, or a white label would vanish at the white peak.
    stage::Clip *slot = gameClip(QStringLiteral("slot_mc"));
    stage::Clip *body = slot ? stage::asClip(stage::child(slot, QStringLiteral("body_mc"))) : nullptr;
    return body ? body : slot;
}

void CupMain::pulse(bool toWhite)
{
    stage::Clip *slot = gameClip(QStringLiteral("slot_mc"));
    if (!slot || !m_pulsing)
        return;
    QPointer<CupMain> self(this);
    // Each completed half starts the opposite one, until m_pulsing is cleared or the page is gone.
    stage::Tween::to(pulsedPart(), {{QStringLiteral("brightness"), toWhite ? 1.0 : 0.0}}, PULSE_SECONDS, stage::Ease::linear,
                     [self, toWhite] {
                         if (self)
                             self->pulse(!toWhite);
                     });
}

void CupMain::loadShemshUsetGet(bool animate)
{
    stage::Clip *cup = gameClip(QStringLiteral("cup_mc"));
    if (!cup)
        return;
    const quint32 grade = Model::getInstance().Section;
    // Frames count from 1, so an empty cup at 0 percent still needs frame 1. In grade 1, 80 bars
    // of 160 give frame 50.
    const int frame = std::max(1, fillPercent(storedCount(GlobalStorageTableList::totalGetShemshKey(grade)), grade));
    if (!animate) {
        cup->gotoAndStop(frame);
        return;
    }
    QPointer<stage::Clip> weakCup(cup);
    stage::Tween::delayedCall(CUP_DELAY, this, [this, weakCup, frame] {
        if (!weakCup)
            return;
        if (stage::Clip *sound = gameClip(QStringLiteral("sound_mc")))
            sound->gotoAndPlay(2);
        // Starts from the frame on display, so the cup moves on from its present level.
        weakCup->setProperty(kCupFrame, double(weakCup->currentFrame()));
        stage::TweenOptions options;
        options.onUpdate = [weakCup] {
            if (weakCup)
                weakCup->gotoAndStop(qRound(weakCup->property(kCupFrame).toDouble()));
        };
        // One more update at the end sets the frame from the final value.
        options.onComplete = options.onUpdate;
        stage::Tween::to(weakCup, {{QString::fromLatin1(kCupFrame), double(frame)}}, CUP_SECONDS, options);
    });
}

void CupMain::slotClick()
{
    // Repeats the tests of the click handler, since this method is public and can be called
    // without it.
    if (m_poured || m_waiting == 0)
        return;
    m_poured = true;
    m_pulsing = false;
    if (stage::Clip *pulsed = pulsedPart()) {
        // m_pulsing is already false, so no new half can start. The kill may catch the brightness
        // midway, which is why it is set back to 0.
        stage::Tween::killTweensOf(pulsed);
        pulsed->setBrightness(0);
    }
    if (stage::Clip *slot = gameClip(QStringLiteral("slot_mc"))) {
        stage::setMouseEnabled(slot, false);
        slot->gotoAndPlay(2);
    }
    const quint32 grade = Model::getInstance().Section;
    // Kept apart because m_waiting is cleared before the delayed AhromFinish() needs the number
    // for the counter.
    const quint32 poured = m_waiting;
    // Added as doubles, since the sum of two 32-bit counts may not fit in 32 bits.
    const double inCup = double(storedCount(GlobalStorageTableList::totalGetShemshKey(grade))) + poured;
    // Stored at the tap: leaving during the animation loses nothing.
    if (!GlobalStorage::save(GlobalStorageTableList::totalGetShemshKey(grade), inCup)
        || !GlobalStorage::save(GlobalStorageTableList::totalShemshKey(grade), 0.0))
        qWarning() << "cup: the poured bars could not be written; they hold for this run";
    m_waiting = 0;
    stage::Tween::delayedCall(AHROM_DELAY, this, [this, poured] { AhromFinish(poured); });
}

void CupMain::AhromFinish(quint32 poured)
{
    if (auto *game = qobject_cast<stage::Clip *>(child(QStringLiteral("game_mc"))))
        game->gotoAndPlay(2);
    // The stored total already includes the poured bars. With 40 in a grade 1 cup and 40 poured,
    // the cup goes from frame 25 to 50.
    loadShemshUsetGet(true);
    QPointer<QQuickItem> text = stage::findDescendant(child(QStringLiteral("game_mc")), QStringLiteral("shemsh_txt"));
    if (!text)
        return;
    text->setProperty(kCountValue, double(poured));
    stage::TweenOptions options;
    options.delay = COUNT_DELAY;
    options.onUpdate = [text] {
        if (text)
            setText(text, quint32(qRound(text->property(kCountValue).toDouble())));
    };
    options.onComplete = options.onUpdate;
    stage::Tween::to(text, {{QString::fromLatin1(kCountValue), 0.0}}, COUNT_SECONDS, options);
}

void CupMain::onRemovedFromStage()
{
    // Cleared first, so a pulse that completes during the teardown does not start another half.
    m_pulsing = false;
    // Drops the pending AhromFinish() and cup calls, which were both registered with this page as
    // their target.
    stage::Tween::killDelayedCallsTo(this);
    if (stage::Clip *cup = gameClip(QStringLiteral("cup_mc")))
        stage::Tween::killTweensOf(cup);
    if (stage::Clip *pulsed = pulsedPart())
        stage::Tween::killTweensOf(pulsed);
    SharedFunctionGame::stopAllClips(root());
    SharedFunctionGame::stopAllSound(false);
}
