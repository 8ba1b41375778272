/*
 * Joins the text box and the keypad of one component. attach finds both child items, gives each
 * its controller and hands the keypad to the box, which from then on opens and closes it. Key
 * events raised on the keypad item arrive in onKey, which edits the box. The other methods forward
 * to the box and do nothing, or return an empty text, once it is gone.
 */
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"

#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardEvent.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

#include <QDebug>
#include <limits>

NumericKeyboardMain *NumericKeyboardMain::attach(QQuickItem *component)
{
    if (!component)
        return nullptr;
    if (auto *existing = component->findChild<NumericKeyboardMain *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    QQuickItem *boxItem = stage::child(component, QStringLiteral("_txt"));
    QQuickItem *keypadItem = stage::child(component, QStringLiteral("simplekeyboard_mc"));
    if (!boxItem || !keypadItem) {
        qDebug() << "keypad component" << component->objectName() << "lacks _txt or simplekeyboard_mc";
        return nullptr;
    }
    // Matches the box's initial Closed state: opening makes the keypad visible and fades its
    // opacity up from 0.
    keypadItem->setVisible(false);
    keypadItem->setOpacity(0);
    NumericKeyboardTextBox *box = NumericKeyboardTextBox::attach(boxItem);
    NumericKeyboard *keyboard = NumericKeyboard::attach(keypadItem);
    box->setKeypad(keypadItem, component);
    return new NumericKeyboardMain(component, box, keyboard);
}

NumericKeyboardMain *NumericKeyboardMain::create(QQuickItem *parent, uint maxchar)
{
    QQuickItem *item = stage::ModuleHost::createSymbol(SYMBOL, parent);
    if (!item)
        return nullptr;
    // With a QObject parent the item is destroyed together with that parent.
    if (parent)
        item->setParent(parent);
    // The property is an int, so a larger value is clamped: 3000000000 is stored as 2147483647
    // instead of turning negative.
    item->setProperty("maxchar", int(qMin<uint>(maxchar, uint(std::numeric_limits<int>::max()))));
    return attach(item);
}

NumericKeyboardMain::NumericKeyboardMain(QQuickItem *component, NumericKeyboardTextBox *box, NumericKeyboard *keyboard)
    : QObject(component)
    , m_component(component)
    , m_box(box)
    , m_keyboard(keyboard)
{
    // The text is read from the event's data by name, so no cast to the derived event type is
    // needed.
    stage::Events::on(keyboard->keypad(), KEYDOWN_EVENT, this, [this](stage::Event &e) {
        onKey(e.data.value(QStringLiteral("pressedKey")).toString());
    });
}

uint NumericKeyboardMain::maxchar() const
{
    if (!m_component)
        return 0;
    bool ok = false;
    const double v = m_component->property("maxchar").toDouble(&ok);
    // Written as !(v > 0) so that NaN also ends here, along with zero and negative values.
    if (!ok || !(v > 0))
        return 0;
    return v >= double(std::numeric_limits<uint>::max()) ? std::numeric_limits<uint>::max() : uint(v);
}

void NumericKeyboardMain::onKey(const QString &pressedKey)
{
    if (!m_box)
        return;
    // Read again on every key, so a changed property counts from the next key on. With 0 the box
    // accepts no further character, but backspace and clear still work.
    m_box->setMaxChars(maxchar());
    if (pressedKey == QLatin1String("backspace")) {
        m_box->removeLastChar();
        return;
    }
    // No page needs these three; "clear" empties the box, the other two type nothing.
    if (pressedKey == QLatin1String("clear")) {
        m_box->setText(QString());
        return;
    }
    if (pressedKey == QLatin1String("check") || pressedKey == QLatin1String("skip"))
        return;
    m_box->appendText(pressedKey);
}

QString NumericKeyboardMain::text() const
{
    return m_box ? m_box->text() : QString();
}

void NumericKeyboardMain::setText(const QString &value)
{
    if (m_box)
        m_box->setText(value);
}

void NumericKeyboardMain::setMaxNumberCanInput(quint64 max)
{
    if (m_box)
        m_box->setMaxNumberCanInput(max);
}

void NumericKeyboardMain::setMaxNumberCanInput(const QVariant &max)
{
    setMaxNumberCanInput(NumericKeyboardTextBox::readCap(max));
}

void NumericKeyboardMain::disableclip(bool bln)
{
    if (m_box)
        m_box->disableClip(bln);
}
