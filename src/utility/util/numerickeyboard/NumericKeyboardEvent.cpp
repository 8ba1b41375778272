/*
 * Keeps the key's text both as a member and in the base event's data, where generic listeners read
 * it.
 */
#include "utility/util/numerickeyboard/NumericKeyboardEvent.h"

NumericKeyboardEvent::NumericKeyboardEvent(const QString &key)
    : stage::Event(KEYDOWN, false, true)
    , pressedKey(key)
{
    data.insert(QStringLiteral("pressedKey"), key);
}

QString NumericKeyboardEvent::toString() const
{
    return QStringLiteral("[NumericKeyboardEvent pressedKey=%1]").arg(pressedKey);
}
