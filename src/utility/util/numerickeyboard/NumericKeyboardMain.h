#pragma once
// The numeric keypad component placed in a page's layout (library symbol "NumericKeyboardMain"):
// a controller on the component item, whose children are the text box "_txt" and the keypad
// "simplekeyboard_mc". Each placement carries `property int maxchar`; pages read `text`, which is
// always in ASCII digits.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

class NumericKeyboard;
class NumericKeyboardTextBox;

class NumericKeyboardMain : public QObject
{
    Q_OBJECT
public:
    static inline const QString KEYDOWN_EVENT = QStringLiteral("nk_keydown");
    static inline const QString SYMBOL = QStringLiteral("NumericKeyboardMain");

    // Controller for a placed component (once; a second call returns the same one). Null when
    // the item lacks its box or keypad.
    static NumericKeyboardMain *attach(QQuickItem *component);
    // Creates the library symbol in parent with the given maxchar and attaches to it.
    static NumericKeyboardMain *create(QQuickItem *parent, uint maxchar);

    QString text() const;
    void setText(const QString &value);
    // 0 removes the cap. The QVariant form reads numbers and digit text with saturation.
    void setMaxNumberCanInput(quint64 max);
    void setMaxNumberCanInput(const QVariant &max);
    // true: a tap on the box no longer opens the keypad; it neither opens nor closes it.
    void disableclip(bool bln);
    // The placement's maxchar, 0 when it has none.
    uint maxchar() const;

    QQuickItem *component() const { return m_component; }
    NumericKeyboardTextBox *textBox() const { return m_box; }
    NumericKeyboard *keyboard() const { return m_keyboard; }

private:
    NumericKeyboardMain(QQuickItem *component, NumericKeyboardTextBox *box, NumericKeyboard *keyboard);
    void onKey(const QString &pressedKey);

    QPointer<QQuickItem> m_component;
    QPointer<NumericKeyboardTextBox> m_box;
    QPointer<NumericKeyboard> m_keyboard;
};
