#pragma once
// The scroller's events that carry data: the sender's free flags and a scroll request's offset.

#include "stage/Event.h"

class ScrollMTEvent : public stage::Event
{
public:
    // A scroller whose drag engages tells every container inside its content.
    static const QString YOU_ARE_SCROLLING_FROM_YOUR_PARENT;
    // Code inside a scrolled content asks the nearest scroller around it to move by dx, dy.
    static const QString SCROLL_THE_SCROLLER;
    // A pressed scroller still in its dead zone asks the scrollers around it to yield.
    static const QString TRY_TO_SCROLL;

    explicit ScrollMTEvent(const QString &type, bool bubbles = false, bool cancelable = false,
                           bool freeScrollOnTarget_TD = false, bool freeScrollOnTarget_LR = false,
                           double dx = 0, double dy = 0);

    bool freeScrollOnTarget_TD = false;
    bool freeScrollOnTarget_LR = false;
    double dx = 0;
    double dy = 0;

    QString toString() const override;
};
