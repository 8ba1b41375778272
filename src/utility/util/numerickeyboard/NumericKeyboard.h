#pragma once
// The keypad: a controller on the authored keypad item ("simplekeyboard_mc"), whose child
// "keys_mc" holds one button per key, each named by a key of the table below. A click on a key
// raises NumericKeyboardEvent on the keypad item.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

// What the keypad tells the layers above it.
class NumericKeyboardSignals : public QObject
{
    Q_OBJECT
signals:
    // The keys just wired: the app gives them its press effect.
    void keysWired(const QList<QQuickItem *> &keys);
};

class NumericKeyboard : public QObject
{
    Q_OBJECT
public:
    // Wires every key of keypad (once; a second call returns the same controller).
    static NumericKeyboard *attach(QQuickItem *keypad);
    // The keypad constructed last.
    static QPointer<NumericKeyboard> instance;
    static NumericKeyboardSignals &notifier();

    // The text a key button sends, by its instance name; a null QString for an unknown name.
    static QString pressedKeyFor(const QString &buttonName);

    QQuickItem *keypad() const { return m_keypad; }
    // What a click on the named key does (tests and keyboard shortcuts).
    void press(const QString &buttonName);

private:
    explicit NumericKeyboard(QQuickItem *keypad);
    QPointer<QQuickItem> m_keypad;
};
