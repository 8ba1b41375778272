/*
 * Turns each child of the holder into a book button and passes the choice on to the model, the
 * page and the panel. A button's object name is the book id, and it also serves as the frame label
 * of the button's text. start() ends with a click on Mathematics, so the first choice runs through
 * chooseBook() like any later one.
 */
#include "pages/examplebuilder/BookSelector.h"

#include "pages/examplebuilder/ExamConstants.h"
#include "pages/examplebuilder/ExamMain.h"
#include "pages/examplebuilder/ExampleBuilderModel.h"
#include "pages/examplebuilder/Panel.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"

#include <QCursor>

namespace {
void play(QQuickItem *item, const QString &label)
{
    if (auto *c = qobject_cast<stage::Clip *>(item))
        c->gotoAndPlay(label);
}
}

BookSelector::BookSelector(ExamMain *page, QQuickItem *holder) : QObject(holder), m_page(page), m_holder(holder) {}

QQuickItem *BookSelector::button(const QString &bookId) const
{
    return stage::child(m_holder, bookId);
}

void BookSelector::start()
{
    if (!m_holder)
        return;
    for (QQuickItem *b : m_holder->childItems()) {
        b->setCursor(Qt::PointingHandCursor);
        stage::setMouseChildren(b, false);
        // "Over" rests on the frame before "Out" begins.
        if (auto *clip = qobject_cast<stage::Clip *>(b); clip && clip->frameOfLabel(QStringLiteral("Out")) > 1) {
            // With "Out" on frame 11 the script sits on frame 10 and stops the clip there. A label
            // on frame 1 has no frame before it and gets no script.
            QPointer<stage::Clip> weakClip(clip);
            clip->addFrameScript(clip->frameOfLabel(QStringLiteral("Out")) - 1, this, [weakClip] {
                if (weakClip && weakClip->currentLabel() == QLatin1String("Over"))
                    weakClip->stop();
            });
        }
        if (auto *text = qobject_cast<stage::Clip *>(stage::child(b, QStringLiteral("Text_mc"))))
            text->gotoAndStop(b->objectName());
        QPointer<QQuickItem> weak(b);
        stage::Events::on(b, stage::EventType::Click, this, [this, weak](stage::Event &) {
            if (weak)
                chooseBook(weak);
        });
        SharedDorviPavrelLib::initDownUpEffect(b);
    }
    // Has to follow the loop, because the click needs the listener attached there.
    if (QQuickItem *first = button(ExamConstants::BOOK_MATHEMATICS)) {
        stage::Event click(stage::EventType::Click, true);
        stage::Events::dispatch(first, click);
    }
}

void BookSelector::chooseBook(QQuickItem *b)
{
    // Choosing the same book again must do nothing, as it would throw away the sheets and reset
    // the panel.
    if (!b || b == m_chosen)
        return;
    // Written before the page and the panel are called, since ExamMain builds the name of the
    // question bank from it.
    ExampleBuilderModel::getInstance().AttackBook = b->objectName();
    if (m_page) {
        m_page->ChangeBook();
        if (Panel *panel = m_page->panel())
            panel->InitAndReset();
    }
    // The previous button gets its presses back while m_chosen still points to it; on the very
    // first choice there is none.
    if (m_chosen) {
        stage::setMouseEnabled(m_chosen, true);
        play(m_chosen, QStringLiteral("Out"));
    }
    m_chosen = b;
    play(b, QStringLiteral("Over"));
    stage::setMouseEnabled(b, false);
}
