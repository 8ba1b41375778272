/*
 * Gives the scroll events their type strings, passes type and propagation flags to the base event,
 * and keeps the free flags and offset as plain public fields.
 */
#include "utility/scrollmanager/ScrollMTEvent.h"

const QString ScrollMTEvent::YOU_ARE_SCROLLING_FROM_YOUR_PARENT = QStringLiteral("YOU_ARE_SCROLLING_FROM_YOUR_PARENT");
const QString ScrollMTEvent::SCROLL_THE_SCROLLER = QStringLiteral("SCROLL_THE_SCROLLER");
const QString ScrollMTEvent::TRY_TO_SCROLL = QStringLiteral("TRY_TO_SCROLL");

ScrollMTEvent::ScrollMTEvent(const QString &type_, bool bubbles_, bool cancelable_, bool td, bool lr,
                             double dx_, double dy_)
    : stage::Event(type_, bubbles_, cancelable_), freeScrollOnTarget_TD(td), freeScrollOnTarget_LR(lr),
      dx(dx_), dy(dy_)
{
}

QString ScrollMTEvent::toString() const
{
    // Each arg() call fills the lowest marker left, so the calls follow the order %1 to %5; an
    // offset of 0, 12.5 ends as dx=0 dy=12.5].
    return QStringLiteral("[ScrollMTEvent type=\"%1\" TD=%2 LR=%3 dx=%4 dy=%5]")
        .arg(type)
        .arg(freeScrollOnTarget_TD ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(freeScrollOnTarget_LR ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(dx)
        .arg(dy);
}
