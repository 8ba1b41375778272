/*
 * Runs a yes/no dialog on an item that the page layout already contains. Layout happens once, when
 * the item is on the stage, and also wires the two buttons, so they answer nothing before that.
 * show() picks the title frame and reveals the item without waiting; the answer arrives later as a
 * DIALOG_YES or DIALOG_NO event dispatched on that same item, after which the dialog hides.
 */
#include "pages/book/DialogBox.h"

#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "utility/usefulfunction/ScaleManager.h"

// Follows the dialog constructed last and becomes null when that one is destroyed.
QPointer<DialogBox> DialogBox::instance;

DialogBox::DialogBox(QQuickItem *item) : QObject(item), m_item(item)
{
    instance = this;
    Q_ASSERT_X(item, "DialogBox", "the page layout needs a dialog_mc child");
    if (stage::isOnStage(item)) {
        layOut();
        return;
    }
    // Laid out once, when it first reaches the stage; later size changes do not move it.
    stage::Events::on(item, stage::EventType::AddedToStage, this, [this](stage::Event &) {
        stage::Events::off(m_item, stage::EventType::AddedToStage, this);
        layOut();
    });
}

void DialogBox::layOut()
{
    if (m_laidOut || !m_item)
        return;
    // Set before the work, since a second pass would attach the button handlers again.
    m_laidOut = true;
    QQuickItem *content = stage::child(m_item, QStringLiteral("content_mc"));
    QQuickItem *halo = stage::child(m_item, QStringLiteral("halo_mc"));
    if (content)
        ScaleManager::scaleSameAsSource(content);
    if (halo) {
        halo->setSize(QSizeF(ScaleManager::getStageWidth(m_item), ScaleManager::getStageHeight(m_item)));
        halo->setPosition(QPointF(0, 0));
    }
    m_item->setPosition(QPointF(0, 0));
    if (content && halo) {
        const QRectF b = stage::boundsInParent(content);
        // Centres by size alone: a halo 800 wide and content 300 wide give x = 400 - 150 = 250.
        content->setPosition(QPointF(halo->width() / 2 - b.width() / 2, halo->height() / 2 - b.height() / 2));
    }
    for (const QString &name : {QStringLiteral("yes_mc"), QStringLiteral("no_mc")}) {
        QQuickItem *button = content ? stage::findDescendant(content, name) : nullptr;
        if (!button)
            continue;
        stage::setMouseChildren(button, false);
        stage::Events::on(button, stage::EventType::Click, this,
                          [this, button](stage::Event &) { buttonClicked(button); });
        SharedDorviPavrelLib::initDownUpEffect(button);
    }
}

void DialogBox::show(const QString &labelToJump)
{
    if (!m_item)
        return;
    if (auto *title = qobject_cast<stage::Clip *>(stage::findDescendant(m_item, QStringLiteral("title_mc")))) {
        bool isNumber = false;
        // "3" selects frame 3; text that does not parse as an integer is used as a frame label.
        const int frame = labelToJump.toInt(&isNumber);
        if (isNumber)
            title->gotoAndStop(frame);
        else
            title->gotoAndStop(labelToJump);
    }
    m_item->setVisible(true);
}

void DialogBox::hide()
{
    if (m_item)
        m_item->setVisible(false);
}

bool DialogBox::isShown() const
{
    return m_item && m_item->isVisible();
}

void DialogBox::buttonClicked(QQuickItem *button)
{
    if (!m_item || !m_item->isVisible())
        return;
    // The event goes out first, so listeners run while the dialog is still shown.
    QPointer<DialogBox> self(this);
    stage::Event e(button->objectName() == QLatin1String("no_mc") ? DIALOG_NO : DIALOG_YES);
    stage::Events::dispatch(m_item, e);
    // A listener may have destroyed this dialog, so no member is touched unless the guarded
    // pointer still holds.
    if (self)
        hide();
}
