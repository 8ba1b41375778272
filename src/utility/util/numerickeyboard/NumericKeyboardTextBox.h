#pragma once
// The keypad's text box: a controller on the authored box clip ("_txt", frame labels "normal" and
// "selected", child text field "_txt"). It shows what was typed in Persian digits, gives it back
// in ASCII digits, caps the value, and opens and closes the keypad.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

namespace stage {
class Clip;
}

class NumericKeyboardTextBox : public QObject
{
    Q_OBJECT
public:
    enum class KeypadState { Closed, Opening, Open, Closing };

    static NumericKeyboardTextBox *attach(QQuickItem *box);

    // Persian (U+06F0..) and Arabic-Indic (U+0660..) digits to ASCII; everything else unchanged.
    static QString toAsciiDigits(const QString &s);
    static QString toPersianDigits(const QString &s);
    // A cap from any stored form: a number or digit text, saturating at the largest value
    // instead of wrapping; anything else (negative, not a number) is 0, no cap.
    static quint64 readCap(const QVariant &v);

    void setMaxChars(uint charnum) { m_maxChars = charnum; }
    uint maxChars() const { return m_maxChars; }
    void setMaxNumberCanInput(quint64 max) { m_cap = max; }
    quint64 maxNumberCanInput() const { return m_cap; }
    void appendText(const QString &str);
    void removeLastChar();
    QString text() const;               // ASCII digits
    void setText(const QString &value); // stored with ASCII digits
    QString shownText() const;          // what the field shows
    void disableClip(bool bln) { m_disabled = bln; }
    bool isDisabled() const { return m_disabled; }

    // The keypad it opens and the component whose bounds keep it open.
    void setKeypad(QQuickItem *keypad, QQuickItem *component);
    void openKeypad();
    void closeKeypad();
    KeypadState keypadState() const { return m_state; }
    bool isWatchingClicks() const { return m_watchId != 0; }

    static constexpr double FADE_SECONDS = 0.2;

private:
    explicit NumericKeyboardTextBox(QQuickItem *box);
    QQuickItem *field() const;
    void setShown(const QString &s);
    void startWatching();
    void stopWatching();
    void onStageClick(const QPointF &scenePos);

    QPointer<QQuickItem> m_box;
    QPointer<QQuickItem> m_keypad;
    QPointer<QQuickItem> m_component;
    uint m_maxChars = 999;
    quint64 m_cap = 0;
    bool m_disabled = false;
    KeypadState m_state = KeypadState::Closed;
    quint64 m_watchId = 0;
};
