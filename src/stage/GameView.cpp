/*
 * Shows the pictures a game process draws and sends the user's input back to it. Each accepted
 * frame is copied from shared memory into m_image, and updatePaintNode() turns that image into a
 * texture on the next scene graph sync. Size and pixel ratio changes lead to a new buffer with the
 * next serial, which tells late frames from current ones. Positions are sent in buffer pixels, not
 * in the item's logical units.
 */
#include "stage/GameView.h"

#include "stage/GameProcess.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QWheelEvent>
#include <cstring>

namespace stage {

using game::Msg;

GameView::GameView(GameProcess *process, QQuickItem *parent)
    : QQuickItem(parent)
    , m_process(process)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    if (process)
        connect(process, &GameProcess::frame, this, &GameView::onFrame);
}

GameView::~GameView()
{
    if (m_appWindow)
        m_appWindow->removeEventFilter(this);
}

// Before the item is in a scene window() is null, so the window given to start() supplies the
// ratio.
qreal GameView::ratio() const
{
    if (QQuickWindow *w = window())
        return w->effectiveDevicePixelRatio();
    return m_appWindow ? m_appWindow->effectiveDevicePixelRatio() : 1.0;
}

// At a ratio of 1.5, (100, 50) becomes (150, 75), matching a buffer sized by the same ratio.
QPointF GameView::pixels(const QPointF &pos) const
{
    return pos * ratio();
}

// Works once: later calls return false. m_started stays false until the buffer exists, so the
// setSize() calls here do not make resizeBuffer() send a resize before the load.
bool GameView::start(const QString &moduleFile, QQuickWindow *window)
{
    if (!m_process || m_started)
        return false;
    if (window) {
        followWindow(window);
        const QSizeF content = window->contentItem()->size();
        setSize(content.isEmpty() ? QSizeF(window->size()) : content);
    }
    QSize pixels = (size() * ratio()).toSize();
    if (pixels.isEmpty())
        pixels = QSize(1280, 720);
    if (!m_buffer.create(pixels))
        return false;
    m_started = true;
    m_serial = 0;
    m_process->load(moduleFile, pixels, ratio(), m_buffer.fd());
    return true;
}

void GameView::onFrame(int serial)
{
    if (!m_process)
        return;
    // A frame drawn before the child had the newest buffer is dropped: a newer one follows.
    const bool current = (serial == m_serial || serial < 0) && m_buffer.isValid();
    if (current) {
        const QSize px = m_buffer.pixels();
        if (m_image.size() != px)
            m_image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        std::memcpy(m_image.bits(), m_buffer.data(), size_t(game::frameBytes(px)));
        m_image.setDevicePixelRatio(ratio());
        m_newFrame = true;
        update();
    }
    // Sent after the copy, because the child may then draw into that buffer again. Dropped frames
    // are acknowledged as well, under their own serial.
    m_process->frameTaken(serial < 0 ? m_serial : serial);
    if (current)
        Q_EMIT frameShown();
}

void GameView::resizeBuffer()
{
    if (!m_started || !m_process)
        return;
    const QSize px = (size() * ratio()).toSize();
    // Moving the item without resizing it ends here. An item of 800 x 600 at ratio 1.5 needs 1200
    // x 900 pixels.
    if (px.isEmpty() || px == m_buffer.pixels())
        return;
    if (!m_buffer.create(px))
        return;
    // Raised only once the new buffer exists, so the serial always matches the buffers announced
    // to the child.
    ++m_serial;
    m_process->resize(px, ratio(), m_serial, m_buffer.fd());
}

void GameView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // On leaving a scene the window is null, and followWindow() then just lets go of the old one.
    if (change == ItemSceneChange)
        followWindow(value.window);
    else if (change == ItemDevicePixelRatioHasChanged)
        resizeBuffer();
}

void GameView::followWindow(QQuickWindow *window)
{
    // start() and the scene change can both bring the same window; returning here avoids
    // connecting its signals twice.
    if (window == m_appWindow)
        return;
    if (m_appWindow) {
        m_appWindow->removeEventFilter(this);
        if (QQuickItem *content = m_appWindow->contentItem())
            disconnect(content, nullptr, this, nullptr);
    }
    m_appWindow = window;
    if (!window)
        return;
    // Keys go to the focus item of the app's window, which is never the game: they are taken
    // from the window on their way there.
    window->installEventFilter(this);
    connect(window->contentItem(), &QQuickItem::widthChanged, this, &GameView::fitToStage);
    connect(window->contentItem(), &QQuickItem::heightChanged, this, &GameView::fitToStage);
    // The signals report only later changes, so the present size is taken over at once.
    fitToStage();
}

void GameView::fitToStage()
{
    if (m_appWindow)
        setSize(m_appWindow->contentItem()->size());
}

void GameView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    resizeBuffer();
}

// Returns false on every path: the game gets a copy of the key, and the app's own handling goes
// on.
bool GameView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_appWindow || !m_process || !isVisible())
        return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto *k = static_cast<QKeyEvent *>(event);
    // Escape and the Back key are the app's: they lead back, never into the game.
    if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Back)
        return false;
    m_process->send(Msg::Key, {int(k->type()), k->key(), int(k->modifiers()), k->text(), k->isAutoRepeat()});
    return false;
}

// Runs on the render thread under the threaded render loop while the GUI thread is blocked, which
// is why m_image and m_newFrame need no lock.
QSGNode *GameView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its former texture whenever a new one is set.
        node->setOwnsTexture(true);
        // A new node has no texture, so the last picture is uploaded again even when no frame has
        // arrived since.
        m_newFrame = true;
    }
    if (m_newFrame) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_newFrame = false;
    }
    // Back to logical units: 1920 x 1080 pixels at ratio 1.5 fill 1280 x 720.
    node->setRect(QRectF(QPointF(0, 0), QSizeF(m_image.size()) / m_image.devicePixelRatio()));
    return node;
}

// Accepting the press makes this item the mouse grabber, so the moves and the release come here
// too.
void GameView::forwardMouse(QMouseEvent *event)
{
    event->setAccepted(true);
    if (m_process)
        m_process->send(Msg::Mouse, {int(event->type()), pixels(event->position()), int(event->button()), int(event->buttons()),
                                     int(event->modifiers())});
}

void GameView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    forwardMouse(event);
}

void GameView::mouseMoveEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void GameView::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the ungrab that follows a normal release, so mouseUngrabEvent() does not
    // report it as a Leave.
    m_pressed = false;
    forwardMouse(event);
}

void GameView::mouseDoubleClickEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void GameView::mouseUngrabEvent()
{
    // A press the app took away (a touch cancel, a popup): the game sees the pointer go.
    if (!m_pressed || !m_process)
        return;
    m_pressed = false;
    m_process->send(Msg::Leave);
}

// Hover arrives as a different event type, so it is sent as a mouse move with no buttons held.
void GameView::hoverMoveEvent(QHoverEvent *event)
{
    if (m_process)
        m_process->send(Msg::Mouse, {int(QEvent::MouseMove), pixels(event->position()), int(Qt::NoButton), int(Qt::NoButton),
                                     int(event->modifiers())});
}

void GameView::hoverLeaveEvent(QHoverEvent *)
{
    // During a press the pointer still belongs to the game, even outside the item, so no Leave is
    // sent.
    if (m_process && !m_pressed)
        m_process->send(Msg::Leave);
}

void GameView::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(true);
    // Only the position is scaled to buffer pixels; both deltas go as Qt reports them.
    if (m_process)
        m_process->send(Msg::Wheel, {pixels(event->position()), event->angleDelta(), event->pixelDelta(), int(event->buttons()),
                                     int(event->modifiers())});
}

} // namespace stage
