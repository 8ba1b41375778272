#include "sharedfunction/SuccessFunction.h"

#include "model/Model.h"

#include <limits>

quint32 SuccessFunction::lastFinalAttackDelay = 0;
int SuccessFunction::finalAttackCount = 0;

void SuccessFunction::HalkIncorrectCall(quint32 step)
{
    quint32 &total = Model::getInstance().TotalIncorrect;
    total = step > std::numeric_limits<quint32>::max() - total ? std::numeric_limits<quint32>::max() : total + step;
}

void SuccessFunction::FinalAttack(quint32 delay)
{
    lastFinalAttackDelay = delay;
    ++finalAttackCount;
    // starAwardNotBuiltYet: the stars, their row and the overlay come with the star award.
}
