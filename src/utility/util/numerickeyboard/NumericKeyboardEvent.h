#pragma once
// Raised by the keypad for every key pressed: type "nk_keydown", the key's text in pressedKey.
// It does not bubble and is cancelable.

#include "stage/Event.h"

class NumericKeyboardEvent : public stage::Event
{
public:
    static inline const QString KEYDOWN = QStringLiteral("nk_keydown");
    explicit NumericKeyboardEvent(const QString &pressedKey);
    QString pressedKey;
    QString toString() const override;
};
