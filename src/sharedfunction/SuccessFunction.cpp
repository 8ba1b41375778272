#include "sharedfunction/SuccessFunction.h"

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/Audio.h"
#include "sharedfunction/Coins.h"
#include "stage/Tween.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <limits>

// The star award of the run.
struct SuccessFunction::State
{
    quint32 lastFinalAttackDelay = 0;
    int finalAttackCount = 0;
    quint32 lastStars = 0;
    // Owns the award's timer and fade; killing its calls drops the award.
    QPointer<QObject> owner;
    QPointer<stage::Tween> fade;
    bool pending = false;

    State() = default;
    State(const State &) = delete;
    ~State()
    {
        if (fade)
            fade->kill();
        if (owner)
            stage::Tween::killDelayedCallsTo(owner);
        delete owner.data();
    }
};

namespace {
SuccessFunction::State &state()
{
    return platform::AppState::part<SuccessFunction::State>();
}
} // namespace

quint32 &SuccessFunction::lastFinalAttackDelay = state().lastFinalAttackDelay;
int &SuccessFunction::finalAttackCount = state().finalAttackCount;
quint32 &SuccessFunction::lastStars = state().lastStars;

namespace {
QObject *awardOwner()
{
    QPointer<QObject> &owner = state().owner;
    if (!owner)
        owner = new QObject(QCoreApplication::instance());
    return owner;
}

void runAward()
{
    Model &m = Model::getInstance();
    const quint32 stars = SuccessFunction::starsFor(m.TotalIncorrect);
    SuccessFunction::lastStars = stars;
    // Computed once: the saved and the shown result are the same.
    const DbStatus saved = MyDb::saveGameStar(stars);
    if (!saved.ok())
        qWarning() << "star award: the result of" << m.Spider_book_name << m.Spider_lesson_id << m.Spider_file_name
                   << "was not saved:" << saved.code << saved.message;
    stage::TweenOptions o;
    o.onComplete = [stars] {
        state().pending = false;
        Coins::Show(stars);
    };
    state().fade = stage::Tween::to(platform::group(QStringLiteral("holder")), {{QStringLiteral("volume"), 0.0}}, 1.0, o);
}
} // namespace

void SuccessFunction::HalkIncorrectCall(quint32 step)
{
    quint32 &total = Model::getInstance().TotalIncorrect;
    total = step > std::numeric_limits<quint32>::max() - total ? std::numeric_limits<quint32>::max() : total + step;
}

quint32 SuccessFunction::starsFor(quint32 wrongAnswers)
{
    if (wrongAnswers == 0)
        return Model::TOTAL_GAME_STAR;
    return wrongAnswers == 1 ? 2 : 1;
}

void SuccessFunction::FinalAttack(quint32 delay)
{
    lastFinalAttackDelay = delay;
    ++finalAttackCount;
    cancelPending();
    state().pending = true;
    // At least 1 ms: a delay of 0 runs on the next turn, never inside the game's event.
    const double seconds = std::max(0.001, double(delay));
    stage::Tween::delayedCall(seconds, awardOwner(), runAward);
}

void SuccessFunction::cancelPending()
{
    stage::Tween::killDelayedCallsTo(awardOwner());
    const bool fading = !state().fade.isNull();
    if (state().fade)
        state().fade->kill();
    state().fade = nullptr;
    state().pending = false;
    // The game's sound was on its way down: the next page gets it back.
    if (fading)
        stage::Tween::to(platform::group(QStringLiteral("holder")), {{QStringLiteral("volume"), 1.0}}, 1.0);
}

bool SuccessFunction::isPending()
{
    return state().pending;
}
