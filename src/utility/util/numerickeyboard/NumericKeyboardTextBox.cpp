/*
 * Holds the typed text in a child field and fades the keypad in and out. The field's "text"
 * property is the only store of the value: keys are appended as they come, and text() converts the
 * digits on reading. The keypad moves through Closed, Opening, Open and Closing. A click on the
 * box starts the fade-in, and its end installs a click listener on the stage. That listener closes
 * the keypad on a click outside the box and keypad area, and is removed again before the fade-out.
 */
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Tween.h"

#include <QCursor>
#include <QDebug>
#include <cmath>
#include <limits>

namespace {

constexpr quint64 kMax = std::numeric_limits<quint64>::max();

// Digits only, no sign: the text as a whole number compared with the cap exactly, however long.
bool isDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Compares digit strings, so a text too long for quint64 cannot overflow. Without leading zeros
// the longer number is the larger, and at equal length string order is numeric order: "0120"
// against 100 becomes "120" > "100", which is above.
bool aboveCap(const QString &asciiText, quint64 cap)
{
    if (!isDigits(asciiText))
        return false;   // not a number: reads as 0
    QString digits = asciiText;
    // The last character stays, so "000" becomes "0" and not an empty string.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    const QString capText = QString::number(cap);
    if (digits.size() != capText.size())
        return digits.size() > capText.size();
    return digits > capText;
}

} // namespace

QString NumericKeyboardTextBox::toAsciiDigits(const QString &s)
{
    QString out = s;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(char16_t('0' + (u - 0x06F0)));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(char16_t('0' + (u - 0x0660)));
    }
    return out;
}

QString NumericKeyboardTextBox::toPersianDigits(const QString &s)
{
    // Going through ASCII first turns Arabic-Indic digits into Persian ones too.
    QString out = toAsciiDigits(s);
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            c = QChar(char16_t(0x06F0 + (u - '0')));
    }
    return out;
}

quint64 NumericKeyboardTextBox::readCap(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    // Text is read digit by digit because a double cannot hold every whole number above 2^53
    // exactly.
    if (v.typeId() == QMetaType::QString) {
        const QString s = toAsciiDigits(v.toString().trimmed());
        if (!isDigits(s))
            return 0;
        quint64 value = 0;
        for (const QChar c : s) {
            const quint64 d = quint64(c.unicode() - '0');
            // Tests for overflow before multiplying. With value 1844674407370955161, a next digit
            // 5 still fits and gives exactly kMax, while a 6 saturates.
            if (value > (kMax - d) / 10)
                return kMax;
            value = value * 10 + d;
        }
        return value;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || std::isnan(d) || d <= 0)
        return 0;
    // As a double this literal rounds to 2^64, and converting that or more to quint64 is
    // undefined. The fraction of smaller values is cut off, so 0.5 ends as 0, no cap.
    if (d >= 18446744073709551615.0)
        return kMax;
    return quint64(d);
}

NumericKeyboardTextBox *NumericKeyboardTextBox::attach(QQuickItem *box)
{
    if (!box)
        return nullptr;
    if (auto *existing = box->findChild<NumericKeyboardTextBox *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NumericKeyboardTextBox(box);
}

NumericKeyboardTextBox::NumericKeyboardTextBox(QQuickItem *box)
    : QObject(box)
    , m_box(box)
{
    // One button: a hand cursor, and its children never take the click from it.
    box->setCursor(Qt::PointingHandCursor);
    stage::setMouseChildren(box, false);
    // A box that is a plain item has no frames; the cast gives null and the frame change is
    // skipped.
    if (auto *clip = qobject_cast<stage::Clip *>(box))
        clip->gotoAndStop(QStringLiteral("normal"));
    stage::Events::on(box, stage::EventType::Click, this, [this](stage::Event &) { openKeypad(); });
    // The click listener sits on the stage, not on the box, so it has to be taken off when the box
    // leaves.
    stage::Events::on(box, stage::EventType::RemovedFromStage, this, [this](stage::Event &) { stopWatching(); });
}

QQuickItem *NumericKeyboardTextBox::field() const
{
    return stage::child(m_box, QStringLiteral("_txt"));
}

QString NumericKeyboardTextBox::shownText() const
{
    QQuickItem *f = field();
    return f ? f->property("text").toString() : QString();
}

void NumericKeyboardTextBox::setShown(const QString &s)
{
    if (QQuickItem *f = field())
        f->setProperty("text", s);
}

QString NumericKeyboardTextBox::text() const
{
    return toAsciiDigits(shownText());
}

void NumericKeyboardTextBox::setText(const QString &value)
{
    // Neither the length limit nor the cap is applied here; appendText is where both are checked.
    setShown(toAsciiDigits(value));
}

void NumericKeyboardTextBox::appendText(const QString &str)
{
    const QString current = shownText();
    // Looks at the length already shown, so with a limit of 3 the fourth key is dropped.
    if (current.size() >= qsizetype(m_maxChars))
        return;
    setShown(current + str);
    // A number above the cap is replaced by the cap itself: with a cap of 50, typing 5 and then 1
    // shows 50 in Persian digits. A text such as "5+1" is not a plain number and is left alone.
    if (m_cap != 0 && aboveCap(text(), m_cap))
        setShown(toPersianDigits(QString::number(m_cap)));
}

void NumericKeyboardTextBox::removeLastChar()
{
    const QString current = shownText();
    if (!current.isEmpty())
        setShown(current.left(current.size() - 1));
}

void NumericKeyboardTextBox::setKeypad(QQuickItem *keypad, QQuickItem *component)
{
    m_keypad = keypad;
    m_component = component;
}

void NumericKeyboardTextBox::openKeypad()
{
    if (m_disabled || !m_box)
        return;
    if (auto *clip = qobject_cast<stage::Clip *>(m_box.data()))
        clip->gotoAndStop(QStringLiteral("selected"));
    // A keypad already open or fading in is left as it is, since a second start would restart the
    // fade.
    if (!m_keypad || m_state == KeypadState::Opening || m_state == KeypadState::Open)
        return;
    // A tap during the fade-out turns it round: the keypad fades back in from where it is.
    if (m_state == KeypadState::Closed)
        m_keypad->setOpacity(0);
    // Drops a running fade-out, whose end would hide the keypad and set the state to Closed.
    stage::Tween::killTweensOf(m_keypad);
    m_keypad->setVisible(true);
    m_state = KeypadState::Opening;
    stage::Tween::to(m_keypad, {{QStringLiteral("opacity"), 1.0}}, FADE_SECONDS, stage::Ease::linear, [this] {
        m_state = KeypadState::Open;
        // Only now: the tap that opened the keypad must not close it.
        startWatching();
    });
}

void NumericKeyboardTextBox::closeKeypad()
{
    if (m_state == KeypadState::Closed || m_state == KeypadState::Closing || !m_keypad)
        return;
    stopWatching();
    m_state = KeypadState::Closing;
    // Closing during the fade-in drops that tween too, so its end cannot start the stage listener.
    stage::Tween::killTweensOf(m_keypad);
    // The guarded copy keeps the callback on the item being faded, even if setKeypad changes the
    // member or the item is destroyed meanwhile.
    QPointer<QQuickItem> keypad = m_keypad;
    stage::Tween::to(m_keypad, {{QStringLiteral("opacity"), 0.0}}, FADE_SECONDS, stage::Ease::backOut, [this, keypad] {
        if (keypad)
            keypad->setVisible(false);
        m_state = KeypadState::Closed;
    });
    // The box plays its way back from "normal" (the authored settling, if any).
    if (auto *clip = qobject_cast<stage::Clip *>(m_box.data()))
        clip->gotoAndPlay(QStringLiteral("normal"));
}

void NumericKeyboardTextBox::startWatching()
{
    // m_watchId holds one id; overwriting a live one would leave a listener that can no longer be
    // removed.
    stopWatching();
    QQuickItem *st = stage::stageOf(m_box);
    if (!st)
        return;
    m_watchId = stage::Events::on(st, stage::EventType::Click, this,
                                  [this](stage::Event &e) { onStageClick(e.stagePos); }, true);
}

void NumericKeyboardTextBox::stopWatching()
{
    if (m_watchId)
        stage::Events::off(m_watchId);
    m_watchId = 0;
}

void NumericKeyboardTextBox::onStageClick(const QPointF &scenePos)
{
    QRectF bounds;
    if (m_box)
        bounds = m_box->mapRectToScene(QRectF(0, 0, m_box->width(), m_box->height()));
    // The keypad's children may reach past its own width and height, so their rectangle is added.
    // The result is one bounding rectangle in scene coordinates, so the gap between box and keypad
    // counts as inside: with a box at y 0 to 40 and a keypad at 60 to 200, a click at y 50 between
    // them closes nothing.
    if (m_keypad)
        bounds = bounds.united(m_keypad->mapRectToScene(m_keypad->childrenRect().united(
            QRectF(0, 0, m_keypad->width(), m_keypad->height()))));
    if (bounds.contains(scenePos))
        return;
    closeKeypad();
}
