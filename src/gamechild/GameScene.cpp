#include "gamechild/GameScene.h"

#include "stage/GameFit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointingDevice>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <algorithm>
#include <cstring>

namespace gamechild {

namespace {
constexpr int FRAME_MS = 16;

// The scene's own mouse, so that no grab or state of another device leaks into the game.
const QPointingDevice *sceneMouse()
{
    static const QPointingDevice *device = new QPointingDevice(
        QStringLiteral("game scene mouse"), 0x67616d65, QInputDevice::DeviceType::Mouse,
        QPointingDevice::PointerType::Generic,
        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll | QInputDevice::Capability::Hover, 1, 3);
    return device;
}
} // namespace

GameScene::GameScene(QObject *parent)
    : QObject(parent)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    m_control = new QQuickRenderControl(this);
    m_window = new QQuickWindow(m_control);
    m_window->setColor(Qt::transparent);
    m_stage = new QQuickItem(m_window->contentItem());
    m_stage->setObjectName(QStringLiteral("game_stage"));
    m_stage->setTransformOrigin(QQuickItem::TopLeft);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GameScene::render);
    connect(m_control, &QQuickRenderControl::renderRequested, this, &GameScene::schedule);
    connect(m_control, &QQuickRenderControl::sceneChanged, this, &GameScene::schedule);
    // Focus within the scene works as in a window that has it.
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(m_window, &in);
}

GameScene::~GameScene()
{
    m_timer.stop();
    delete m_root.data();
    delete m_window;
    m_window = nullptr;
}

void GameScene::setRoot(QQuickItem *root)
{
    m_root = root;
    if (root) {
        root->setParentItem(m_stage);
        // A root with no size is laid out at the design size, as a page is.
        if (!(root->width() > 0 && root->height() > 0))
            root->setSize(QSizeF(DESIGN_WIDTH, DESIGN_HEIGHT));
    }
    fit();
}

void GameScene::setTarget(uchar *pixels, const QSize &size)
{
    QImage next(pixels, size.width(), size.height(), size.width() * 4, QImage::Format_ARGB32_Premultiplied);
    // The renderer repaints in full only when the size changes; a new buffer of the same size
    // starts as the old picture, and the renderer draws what changed on it.
    if (!m_target.isNull() && m_target.size() == size && m_target.constBits() != next.constBits())
        std::memcpy(next.bits(), m_target.constBits(), size_t(m_target.sizeInBytes()));
    m_target = next;
    m_window->setGeometry(QRect(QPoint(0, 0), size));
    m_window->contentItem()->setSize(size);
    m_window->setRenderTarget(QQuickRenderTarget::fromPaintDevice(&m_target));
    // The app dropped the old buffer with its frame: nothing is waiting to be taken.
    m_waitingTake = false;
    fit();
    schedule();
}

void GameScene::fit()
{
    const QSizeF screen = m_window->contentItem()->size();
    if (screen.isEmpty())
        return;
    // The pages' rule, for the 1280x720 design whatever the root's own size.
    const stage::DesignFit f = stage::fitDesign(screen);
    m_stage->setScale(f.scale);
    m_stage->setPosition(f.offset);
}

void GameScene::frameTaken()
{
    m_waitingTake = false;
    if (m_dirty)
        startFrameTimer();
}

void GameScene::startFrameTimer()
{
    if (m_timer.isActive())
        return;
    // At most one frame each FRAME_MS; after a quiet spell the change is drawn at once (input
    // after a pause shows on the next turn of the loop).
    const qint64 since = m_lastRender.isValid() ? m_lastRender.elapsed() : FRAME_MS;
    m_timer.start(int(std::clamp<qint64>(FRAME_MS - since, 0, FRAME_MS)));
}

void GameScene::deliver(QEvent *event)
{
    QCoreApplication::sendEvent(m_window, event);
}

void GameScene::mouse(QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers)
{
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
        && type != QEvent::MouseButtonDblClick)
        return;
    m_buttons = buttons;
    QMouseEvent event(type, pos, pos, pos, button, buttons, modifiers, sceneMouse());
    deliver(&event);
}

void GameScene::wheel(const QPointF &pos, const QPoint &angleDelta, const QPoint &pixelDelta, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(pos, pos, pixelDelta, angleDelta, buttons, modifiers, Qt::NoScrollPhase, false,
                      Qt::MouseEventNotSynthesized, sceneMouse());
    deliver(&event);
}

void GameScene::leave()
{
    const QPointF outside(-1, -1);
    if (m_buttons != Qt::NoButton) {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (!(m_buttons & b))
                continue;
            m_buttons &= ~b;
            QMouseEvent release(QEvent::MouseButtonRelease, outside, outside, outside, b, m_buttons, Qt::NoModifier,
                                sceneMouse());
            deliver(&release);
        }
        m_buttons = Qt::NoButton;
    }
    QMouseEvent move(QEvent::MouseMove, outside, outside, outside, Qt::NoButton, Qt::NoButton, Qt::NoModifier, sceneMouse());
    deliver(&move);
}

void GameScene::key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text, bool autoRepeat)
{
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return;
    // The scene's window is never the active one: its focus item is the one its focus scopes
    // lead to.
    QQuickItem *target = m_window->activeFocusItem();
    if (!target) {
        target = m_window->contentItem();
        while (target->isFocusScope() && target->scopedFocusItem())
            target = target->scopedFocusItem();
    }
    for (QPointer<QQuickItem> item = target; item; item = item->parentItem()) {
        QKeyEvent copy(type, key, modifiers, text, autoRepeat);
        copy.setAccepted(false);
        QCoreApplication::sendEvent(item, &copy);
        if (copy.isAccepted())
            return;
    }
}

void GameScene::schedule()
{
    m_dirty = true;
    if (!m_waitingTake)
        startFrameTimer();
}

void GameScene::renderNow()
{
    m_timer.stop();
    render();
}

void GameScene::render()
{
    if (!m_dirty || m_waitingTake || m_target.isNull())
        return;
    m_dirty = false;
    m_lastRender.start();
    m_control->polishItems();
    m_control->beginFrame();
    m_control->sync();
    m_control->render();
    m_control->endFrame();
    m_waitingTake = true;
    Q_EMIT frameReady();
}

} // namespace gamechild
