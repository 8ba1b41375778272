#pragma once
// The cup page: the grade's cup filled in proportion to the gold bars poured into it, and the
// bars still waiting. A tap on the slot pours every waiting bar into the cup, with an animation;
// the bars are stored at the tap, so leaving during the animation loses nothing.

#include "stage/ModuleHost.h"

#include <QPointer>

namespace stage {
class Clip;
}

class CupMain : public stage::PageController
{
    Q_OBJECT
public:
    static inline const QString NOT_ENOUGH_BARS = QStringLiteral("تعداد شمش های شما کافی نیست");
    static inline const QString POUR_SOUND = QStringLiteral("cup_pour");
    static constexpr quint32 CAPACITY_GRADE_1 = 160;
    static constexpr quint32 CAPACITY_OTHER = 90;
    // Pouring: the scene starts AHROM_DELAY after the tap, the cup moves CUP_DELAY after that
    // for CUP_SECONDS, the counter runs COUNT_DELAY after the scene starts for COUNT_SECONDS.
    static constexpr double AHROM_DELAY = 3;
    static constexpr double CUP_DELAY = 1.5;
    static constexpr double CUP_SECONDS = 1;
    static constexpr double COUNT_DELAY = 1;
    static constexpr double COUNT_SECONDS = 1;
    static constexpr double PULSE_SECONDS = 1;

    explicit CupMain(QQuickItem *root);
    void buildPage() override;
    void onRemovedFromStage() override;

    // Fill percent of a cup holding bars in grade: rounded, halves up, at most 100.
    static int fillPercent(quint64 bars, quint32 grade);
    // The stored count under key + grade; 0 when unset or not a whole number >= 0.
    static quint32 storedCount(const QString &key);

    // Shows the fill of the current grade's cup, moved there over time when animate is set.
    void loadShemshUsetGet(bool animate);
    void slotClick();

    bool isPulsing() const { return m_pulsing; }
    quint32 waiting() const { return m_waiting; }

private:
    void loadShemsh();
    void pulse(bool toWhite);
    stage::Clip *pulsedPart() const;
    void AhromFinish(quint32 poured);
    stage::Clip *gameClip(const QString &name) const;
    bool m_pulsing = false;
    bool m_poured = false;
    quint32 m_waiting = 0;
};
