/*
 * Shows a message with one or two buttons, through the native alert service off the desktop and
 * through a dialog clip on it. On the desktop setRootContainer() must come first, since it builds
 * the single hidden box that later calls reuse. Each showing runs layout(), which fills the texts,
 * places the parts and attaches the click listeners; close() hides the box and undoes the changes
 * to veil, background and listeners. The accept callback waits in the box until accept() takes it
 * out, closes the box and runs it.
 */
#include "utility/usefulfunction/MsgBox.h"

#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDebug>

// Where the run's message box shows: a part of the app state.
struct MsgBox::State
{
    QPointer<QQuickItem> rootContainer;
    QPointer<MsgBox> instance;
};

// Both names are references into the app state, so assigning to them writes the state itself.
QPointer<QQuickItem> &MsgBox::rootContainer = platform::AppState::part<MsgBox::State>().rootContainer;
QPointer<MsgBox> &MsgBox::s_instance = platform::AppState::part<MsgBox::State>().instance;

namespace {
constexpr double kButtonGap = 20;   // between the cancel and the accept button
constexpr double kRowGap = 15;      // between the message and the button row

QQuickItem *part(QQuickItem *clip, const char *path)
{
    return stage::childPath(clip, QString::fromLatin1(path));
}

QQuickItem *field(QQuickItem *textClip)
{
    return stage::child(textClip, QStringLiteral("_txt"));
}

// Returns false when the clip has no text field; layout() has checked the fields it measures and
// lets the title or cancel text go unshown.
bool setUpText(QQuickItem *textClip, const QString &text)
{
    QQuickItem *f = field(textClip);
    if (!f)
        return false;
    f->setProperty("text", text);
    return true;
}

void note(const QString &what)
{
    qDebug().noquote() << "MsgBox:" << what;
}
} // namespace

void MsgBox::setRootContainer(QQuickItem *root)
{
    rootContainer = root;
    // The box is built once. A later call with another root only changes the pointer, and the next
    // layout() adds the existing clip to that root.
    if (root && SharedFunctionDevice::isDESKTOP() && !clip())
        place(root);
}

MsgBox *MsgBox::place(QQuickItem *root)
{
    if (!root)
        return nullptr;
    QQuickItem *c = stage::ModuleHost::createSymbol(SYMBOL, root);
    if (!c) {
        note(QStringLiteral("the dialog clip could not be created"));
        return nullptr;
    }
    // Ownership runs root, clip, box: the box is a QObject child of the clip, so it is destroyed
    // with it and the guarded instance pointer turns null.
    c->setParent(root);
    return new MsgBox(c);
}

MsgBox::MsgBox(QQuickItem *clip)
    : QObject(clip)
    , m_clip(clip)
{
    s_instance = this;
    clip->setVisible(false);
    // Records the authored sizes, so it must run before any fitHalo() or layout() changes them.
    setUp();
    ScaleManager::onStageResize(clip, this, [this] {
        if (!m_clip)
            return;
        ScaleManager::scaleSameAsSource(m_clip);
        if (!m_open)
            return;
        // Keep the box centred and the veil over the whole window at the new size.
        if (QQuickItem *halo = part(m_clip, "halo_mc")) {
            halo->setPosition(m_haloAuthored.topLeft());
            halo->setSize(m_haloAuthored.size());
        }
        // Centring comes before the fit, because fitHalo() maps the stage through the position the
        // dialog has at that moment.
        ScaleManager::setCenter(m_clip, true, true);
        fitHalo();
    });
}

void MsgBox::setUp()
{
    ScaleManager::scaleSameAsSource(m_clip);
    // layout() overwrites the background's height; this property keeps the authored one for
    // close() to put back.
    if (QQuickItem *bg = part(m_clip, "box_mc.bg_mc"))
        bg->setProperty("hX", bg->height());
    if (QQuickItem *halo = part(m_clip, "halo_mc"))
        m_haloAuthored = QRectF(halo->position(), halo->size());
}

QQuickItem *MsgBox::clip()
{
    return s_instance ? s_instance->m_clip.data() : nullptr;
}

MsgBox *MsgBox::instance()
{
    return s_instance;
}

bool MsgBox::isOpen()
{
    return s_instance && s_instance->m_open && s_instance->m_clip && s_instance->m_clip->isVisible();
}

void MsgBox::showDialogWithSingleButton(const QString &prompt, const QString &title, const QString &btn_txt)
{
    if (!SharedFunctionDevice::isDESKTOP()) {
        platform::Services::alert().show(title, prompt, {btn_txt}, [](int) {});
        return;
    }
    if (!rootContainer || !s_instance || !s_instance->m_clip) {
        note(QStringLiteral("no root container yet; not shown: ") + prompt);
        return;
    }
    if (!s_instance->layout(prompt, title, btn_txt, SINGLE_DENY, false))
        note(QStringLiteral("the dialog clip lacks a part; not shown: ") + prompt);
}

void MsgBox::showDialogTwoButton(const QString &prompt, Callback callback_accept, const QVariant &arg,
                                 const QString &acceptButtonText, const QString &cancelButtonText,
                                 const QString &title, QObject *context)
{
    const QPointer<QObject> guard(context);
    // A null guard alone is ambiguous: no context was given, or it has been destroyed. This flag
    // tells them apart, so a call without context still gets its callback.
    const bool hasContext = context != nullptr;
    if (!SharedFunctionDevice::isDESKTOP()) {
        platform::Services::alert().show(
            title, prompt, {acceptButtonText, cancelButtonText},
            [callback_accept, arg, guard, hasContext](int index) {
                // The accept text is first in the button list, so index 0 means accept; any other
                // index does nothing.
                if (index != 0 || !callback_accept || (hasContext && !guard))
                    return;
                callback_accept(arg);
            },
            context);
        return;
    }
    if (!rootContainer || !s_instance || !s_instance->m_clip) {
        note(QStringLiteral("no root container yet; not shown: ") + prompt);
        return;
    }
    MsgBox *box = s_instance;
    box->m_callback = std::move(callback_accept);
    box->m_arg = arg;
    box->m_context = guard;
    box->m_hasContext = hasContext;
    if (!box->layout(prompt, title, acceptButtonText, cancelButtonText, true))
        note(QStringLiteral("the dialog clip lacks a part; not shown: ") + prompt);
}

void MsgBox::showDialogTwoButton(const QString &prompt, std::function<void()> callback_accept,
                                 const QString &acceptButtonText, const QString &cancelButtonText,
                                 const QString &title, QObject *context)
{
    // An empty function stays an empty Callback, which the accept paths test for and skip.
    // Wrapping it regardless would make a callable that throws std::bad_function_call when run.
    Callback wrapped;
    if (callback_accept)
        wrapped = [callback_accept](const QVariant &) { callback_accept(); };
    showDialogTwoButton(prompt, std::move(wrapped), QVariant(), acceptButtonText, cancelButtonText, title, context);
}

bool MsgBox::layout(const QString &prompt, const QString &title, const QString &acceptText,
                    const QString &denyText, bool twoButtons)
{
    QQuickItem *halo = part(m_clip, "halo_mc");
    QQuickItem *bg = part(m_clip, "box_mc.bg_mc");
    QQuickItem *titleMc = part(m_clip, "box_mc.holder_mc.title_mc");
    QQuickItem *message = part(m_clip, "box_mc.holder_mc.message_mc");
    QQuickItem *acceptMc = part(m_clip, "box_mc.holder_mc.accept_mc");
    QQuickItem *denyMc = part(m_clip, "box_mc.holder_mc.deny_mc");
    // Everything needed is looked up before anything is changed, so a false return leaves the clip
    // as it was. The message and accept fields are required too, as their sizes place the button
    // row.
    if (!halo || !bg || !titleMc || !message || !acceptMc || !denyMc || !field(message) || !field(acceptMc))
        return false;

    // A box shown again while open is laid out afresh from its authored state.
    stage::Events::offAllOwnedBy(this);
    halo->setPosition(m_haloAuthored.topLeft());
    halo->setSize(m_haloAuthored.size());
    halo->setScale(1);

    ScaleManager::setCenter(m_clip, true, true);
    fitHalo();
    stage::addChild(rootContainer, m_clip);

    setUpText(titleMc, title);
    setUpText(message, prompt);
    setUpText(acceptMc, acceptText);
    setUpText(denyMc, denyText);

    // The cancel button goes left of the accept button by that button's text width plus the gap:
    // accept at x 300 with a field 120 wide gives 300 - 120 - 20 = 160.
    denyMc->setX(acceptMc->x() - field(acceptMc)->width() - kButtonGap);
    // The texts are set above, so this reads the message height after the new prompt is in. With
    // the message at y 80 and a field 60 high the row is at 80 + 60 + 15 = 155, and the background
    // gets that number as its height.
    const double rowY = message->y() + field(message)->height() + kRowGap;
    acceptMc->setY(rowY);
    denyMc->setY(rowY);
    bg->setHeight(rowY);

    if (twoButtons) {
        // Registering with this as owner lets close() and the next layout() remove the listeners
        // together; otherwise a click could still reach a handler from an earlier showing.
        stage::Events::on(acceptMc, stage::EventType::Click, this, [this](stage::Event &) { accept(); });
        stage::Events::on(denyMc, stage::EventType::Click, this, [this](stage::Event &) { close(); });
    } else {
        // With one button the accept clip serves as the close button, and no callback is involved.
        stage::Events::on(acceptMc, stage::EventType::Click, this, [this](stage::Event &) { close(); });
    }
    denyMc->setVisible(twoButtons);
    m_clip->setVisible(true);
    m_clip->setOpacity(1);
    m_open = true;
    return true;
}

void MsgBox::fitHalo()
{
    QQuickItem *halo = part(m_clip, "halo_mc");
    QQuickItem *parent = halo ? halo->parentItem() : nullptr;
    if (!halo || !parent)
        return;
    QQuickItem *st = stage::stageOf(m_clip);
    const QRectF stageRect(0, 0, ScaleManager::getStageWidth(m_clip), ScaleManager::getStageHeight(m_clip));
    // The stage rectangle in the veil's parent coordinates, whatever scale and offset the
    // dialog has.
    const QRectF r = st ? parent->mapRectFromItem(st, stageRect) : parent->mapRectFromScene(stageRect);
    halo->setScale(1);
    halo->setPosition(r.topLeft());
    halo->setSize(r.size());
}

void MsgBox::close()
{
    if (!m_clip)
        return;
    // The clip is hidden, not deleted, so that the next showing can reuse it.
    m_clip->setVisible(false);
    m_open = false;
    if (QQuickItem *halo = part(m_clip, "halo_mc")) {
        halo->setScale(1);
        halo->setPosition(m_haloAuthored.topLeft());
        halo->setSize(m_haloAuthored.size());
    }
    if (QQuickItem *bg = part(m_clip, "box_mc.bg_mc")) {
        // Invalid when setUp() found no background to record; the height is then left alone.
        const QVariant h = bg->property("hX");
        if (h.isValid())
            bg->setHeight(h.toDouble());
    }
    stage::Events::offAllOwnedBy(this);
}

void MsgBox::accept()
{
    // Taken before closing: the callback may open another box, which replaces them.
    const Callback callback = std::move(m_callback);
    const QVariant arg = m_arg;
    // Same rule as for the native alert: a context that was given and has since been destroyed
    // cancels the callback, though the box still closes.
    const bool contextGone = m_hasContext && !m_context;
    // A moved-from std::function is valid but unspecified, so it is emptied explicitly.
    m_callback = nullptr;
    m_arg = QVariant();
    close();
    // Runs last, so that a box opened by the callback is not hidden again by the close() above.
    if (callback && !contextGone)
        callback(arg);
}
