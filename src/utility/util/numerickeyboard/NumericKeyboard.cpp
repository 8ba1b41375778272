/*
 * Turns clicks on the buttons under a keypad item into key events. The constructor looks up each
 * button's object name in one table and wires a click handler for every name found. The handler
 * calls press, which looks the name up again and dispatches the resulting text on the keypad item.
 * The controller is a QObject child of the keypad, so it dies with it and attach can find it
 * again. The wired buttons are announced from inside the constructor, so a listener has to be
 * connected to notifier() before attach runs.
 */
#include "utility/util/numerickeyboard/NumericKeyboard.h"

#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "utility/util/numerickeyboard/NumericKeyboardEvent.h"

#include <QCursor>
#include <QDebug>
#include <QHash>

QPointer<NumericKeyboard> NumericKeyboard::instance;

QString NumericKeyboard::pressedKeyFor(const QString &buttonName)
{
    // Digit keys send Persian digits. The text does not always follow the name: "div" sends "@"
    // and "radix" sends "/". The last four entries are command words, which the component's key
    // handler tells apart from text to type.
    static const QHash<QString, QString> table = {
        {QStringLiteral("zero"), QStringLiteral("\u06F0")},  {QStringLiteral("one"), QStringLiteral("\u06F1")},
        {QStringLiteral("two"), QStringLiteral("\u06F2")},   {QStringLiteral("three"), QStringLiteral("\u06F3")},
        {QStringLiteral("four"), QStringLiteral("\u06F4")},  {QStringLiteral("five"), QStringLiteral("\u06F5")},
        {QStringLiteral("six"), QStringLiteral("\u06F6")},   {QStringLiteral("seven"), QStringLiteral("\u06F7")},
        {QStringLiteral("eight"), QStringLiteral("\u06F8")}, {QStringLiteral("nine"), QStringLiteral("\u06F9")},
        {QStringLiteral("plus"), QStringLiteral("+")},       {QStringLiteral("sub"), QStringLiteral("-")},
        {QStringLiteral("less"), QStringLiteral("<")},       {QStringLiteral("greater"), QStringLiteral(">")},
        {QStringLiteral("multi"), QStringLiteral("*")},      {QStringLiteral("div"), QStringLiteral("@")},
        {QStringLiteral("equal"), QStringLiteral("=")},      {QStringLiteral("radix"), QStringLiteral("/")},
        {QStringLiteral("backspace"), QStringLiteral("backspace")},
        {QStringLiteral("clear"), QStringLiteral("clear")},
        {QStringLiteral("check"), QStringLiteral("check")},
        {QStringLiteral("skip"), QStringLiteral("skip")},
    };
    // A missing name gives a null QString, which both callers test with isNull.
    return table.value(buttonName);
}

NumericKeyboard *NumericKeyboard::attach(QQuickItem *keypad)
{
    if (!keypad)
        return nullptr;
    if (auto *existing = keypad->findChild<NumericKeyboard *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NumericKeyboard(keypad);
}

NumericKeyboardSignals &NumericKeyboard::notifier()
{
    static NumericKeyboardSignals *n = new NumericKeyboardSignals; // lives for the run
    return *n;
}

NumericKeyboard::NumericKeyboard(QQuickItem *keypad)
    : QObject(keypad)
    , m_keypad(keypad)
{
    // Set before the check below, so a keypad without keys_mc still becomes the current instance.
    instance = this;
    QQuickItem *keys = stage::child(keypad, QStringLiteral("keys_mc"));
    if (!keys) {
        qDebug() << "keypad" << keypad->objectName() << "has no keys_mc";
        return;
    }
    const QList<QQuickItem *> buttons = keys->childItems();
    QList<QQuickItem *> wired;
    for (QQuickItem *button : buttons) {
        if (pressedKeyFor(button->objectName()).isNull()) {
            qDebug() << "keypad: no key named" << button->objectName();
            continue;
        }
        button->setCursor(Qt::PointingHandCursor);
        const QString name = button->objectName();
        // The handler keeps the name, not the button pointer, and takes the same route as a direct
        // call to press.
        stage::Events::on(button, stage::EventType::Click, this, [this, name](stage::Event &) { press(name); });
        wired.append(button);
    }
    emit notifier().keysWired(wired);
}

void NumericKeyboard::press(const QString &buttonName)
{
    const QString key = pressedKeyFor(buttonName);
    // m_keypad turns null once the item is destroyed.
    if (key.isNull() || !m_keypad)
        return;
    NumericKeyboardEvent event(key);
    stage::Events::dispatch(m_keypad, event);
}
