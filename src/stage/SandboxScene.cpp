/*
 * Draws a game's items in a window of their own and carries the picture to the app's scene, with
 * input going the other way. A change in the game's scene marks it dirty and starts a short timer;
 * when it fires, the scene is rendered into an image and the view is told to upload that image as
 * its texture. The size comes from the app window's content item through the view to the scene,
 * and nothing is drawn until a non-empty size has arrived. Mouse and wheel events reach the view
 * as an item, while keys are picked up by a filter on the app's window.
 */
#include "stage/SandboxScene.h"

#include "stage/GameFit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointingDevice>
#include <QQuickGraphicsDevice>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>

namespace stage {

namespace {
// The shortest wait between a change and its frame: 1000 / 16 gives at most about 62 timed frames
// a second.
constexpr int FRAME_MS = 16;

// The scene's own mouse: with the app's device, the app's grab of the press (the view) would be
// the target inside the scene too.
const QPointingDevice *sceneMouse()
{
    // Made at first use, shared by every scene and never deleted, so events may point to it at any
    // time.
    static const QPointingDevice *device = new QPointingDevice(
        QStringLiteral("game scene mouse"), 0x67616d65, QInputDevice::DeviceType::Mouse,
        QPointingDevice::PointerType::Generic,
        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll | QInputDevice::Capability::Hover, 1, 3);
    return device;
}

bool softwareRenderer(QQuickWindow *w)
{
    QSGRendererInterface *ri = w->rendererInterface();
    return ri && ri->graphicsApi() == QSGRendererInterface::Software;
}
} // namespace

GameScene::GameScene(QObject *parent)
    : QObject(parent)
{
    m_control = new QQuickRenderControl(this);
    m_window = new QQuickWindow(m_control);
    // What the game leaves unpainted stays transparent in the picture, so the app's scene shows
    // through there.
    m_window->setColor(Qt::transparent);
    m_timer.setSingleShot(true);
    m_timer.setInterval(FRAME_MS);
    connect(&m_timer, &QTimer::timeout, this, &GameScene::render);
    // Both signals end in the same full pass of polish, sync and render, so they need not be told
    // apart.
    connect(m_control, &QQuickRenderControl::renderRequested, this, &GameScene::schedule);
    connect(m_control, &QQuickRenderControl::sceneChanged, this, &GameScene::schedule);
    // Focus within the scene works as in a window that has it.
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(m_window, &in);
}

GameScene::~GameScene()
{
    // No frame may start while the objects it draws with are being taken down.
    m_timer.stop();
    if (m_context && m_surface)
        m_context->makeCurrent(m_surface);
    // The window's items go before the window (the module deletes its root first), the window
    // before its render control, and GL objects while their context is current.
    delete m_window;
    // From here on contentItem() returns null instead of an item of the deleted window.
    m_window = nullptr;
    releaseTarget();
    delete m_control;
    m_control = nullptr;
    if (m_context)
        m_context->doneCurrent();
    delete m_context;
    delete m_surface;
}

QQuickItem *GameScene::contentItem() const
{
    return m_window ? m_window->contentItem() : nullptr;
}

// An empty size is ignored and the last good one stays. The picture or texture is not remade here
// but by prepareTarget() at the next frame, which sees that its size differs from m_size.
void GameScene::setSize(const QSize &size)
{
    if (size == m_size || size.isEmpty())
        return;
    m_size = size;
    m_window->setGeometry(QRect(QPoint(0, 0), size));
    m_window->contentItem()->setSize(size);
    fitGameRoot();
    schedule();
}

void GameScene::setGameRoot(QQuickItem *root)
{
    m_gameRoot = root;
    // One missing side replaces both: a root of 800x0 becomes 1280x720.
    if (root && !(root->width() > 0 && root->height() > 0))
        root->setSize(QSizeF(1280, 720));
    fitGameRoot();
}

// Runs after a new size and after a new root, so the two may come in either order; it does nothing
// until both are there.
void GameScene::fitGameRoot()
{
    if (!m_gameRoot || m_size.isEmpty())
        return;
    const DesignFit fit = fitDesign(QSizeF(m_size));
    // The offset is meant for the scaled root's top left corner. With the default centre origin, a
    // root 1280 wide at scale 1.5 would start 320 to the left of its position.
    m_gameRoot->setTransformOrigin(QQuickItem::TopLeft);
    m_gameRoot->setScale(fit.scale);
    m_gameRoot->setPosition(fit.offset);
}

void GameScene::deliver(QEvent *event)
{
    QCoreApplication::sendEvent(m_window, event);
}

void GameScene::deliverKey(QKeyEvent *event)
{
    // The scene's window is never the active one: its focus item is the one its focus scopes
    // lead to.
    QQuickItem *target = m_window->activeFocusItem();
    // Walks down from the content item through nested focus scopes and stops at the first item
    // that is no scope, or at a scope in which nothing has the focus.
    if (!target) {
        target = m_window->contentItem();
        while (target->isFocusScope() && target->scopedFocusItem())
            target = target->scopedFocusItem();
    }
    for (; target; target = target->parentItem()) {
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), event->text(),
                       event->isAutoRepeat(), event->count());
        // A new event starts out accepted, which the check below would read as a key taken by this
        // item.
        copy.setAccepted(false);
        // To the item, not the window: the app's key handler watches windows.
        QCoreApplication::sendEvent(target, &copy);
        if (copy.isAccepted())
            return;
    }
}

// Many changes share one frame. A running timer is not restarted, so a steady stream of changes
// cannot keep putting the frame off.
void GameScene::schedule()
{
    m_dirty = true;
    if (!m_timer.isActive())
        m_timer.start();
}

void GameScene::renderNow()
{
    m_timer.stop();
    render();
}

// Sets up what is missing for a frame and returns false when none can be drawn. An empty size is
// only a wait for setSize(), but m_failed is final: later calls give up at once.
bool GameScene::prepareTarget()
{
    if (m_failed || m_size.isEmpty())
        return false;
    if (softwareRenderer(m_window)) {
        if (m_frame.size() != m_size) {
            m_frame = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
            m_frame.fill(Qt::transparent);
            // The target refers to m_frame itself, so the software renderer paints into the image
            // that frame() hands out and nothing is read back.
            m_window->setRenderTarget(QQuickRenderTarget::fromPaintDevice(&m_frame));
        }
        return true;
    }
    if (!m_context) {
        m_context = new QOpenGLContext;
        // Only the format is taken over. The contexts share no textures, which is why render()
        // passes the frame on as an image.
        if (QOpenGLContext *shared = QOpenGLContext::globalShareContext())
            m_context->setFormat(shared->format());
        m_surface = new QOffscreenSurface;
        if (!m_context->create()) {
            qWarning("game scene: no OpenGL context; the game is not drawn");
            m_failed = true;
            return false;
        }
        m_surface->setFormat(m_context->format());
        m_surface->create();
        // The window must have its device before initialize() below, or the render control would
        // not use this context.
        m_window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(m_context));
    }
    if (!m_context->makeCurrent(m_surface)) {
        m_failed = true;
        return false;
    }
    if (!m_initialized) {
        if (!m_control->initialize()) {
            qWarning("game scene: the renderer did not start; the game is not drawn");
            m_failed = true;
            return false;
        }
        m_initialized = true;
    }
    // A resize remakes only the texture and framebuffer; the context and the started renderer are
    // kept.
    if (m_textureSize != m_size) {
        releaseTarget();
        QOpenGLFunctions *f = m_context->functions();
        f->glGenTextures(1, &m_texture);
        f->glBindTexture(GL_TEXTURE_2D, m_texture);
        // The default filter expects mipmaps; with the single level uploaded here the texture
        // would count as incomplete.
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_size.width(), m_size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        f->glBindTexture(GL_TEXTURE_2D, 0);
        // This framebuffer serves the read-back in render(); the scene itself gets the texture as
        // its render target.
        f->glGenFramebuffers(1, &m_fbo);
        f->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        f->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
        m_textureSize = m_size;
        m_window->setRenderTarget(QQuickRenderTarget::fromOpenGLTexture(m_texture, m_size));
    }
    return true;
}

// Clearing the ids and the size makes a second call harmless and lets prepareTarget() build anew.
// With the software renderer there is no context and nothing to release.
void GameScene::releaseTarget()
{
    if (!m_context || !QOpenGLContext::currentContext())
        return;
    QOpenGLFunctions *f = m_context->functions();
    if (m_fbo)
        f->glDeleteFramebuffers(1, &m_fbo);
    if (m_texture)
        f->glDeleteTextures(1, &m_texture);
    m_fbo = 0;
    m_texture = 0;
    m_textureSize = QSize();
}

void GameScene::render()
{
    if (!m_dirty || !prepareTarget())
        return;
    // Cleared before the pass, so a change reported while it runs marks the scene dirty again and
    // brings another frame.
    m_dirty = false;
    m_control->polishItems();
    m_control->beginFrame();
    m_control->sync();
    m_control->render();
    m_control->endFrame();
    if (m_context) {
        // At four bytes a pixel, rows need no padding in the image or in OpenGL's default packing,
        // so the pixels can be read straight into it.
        QImage rgba(m_size, QImage::Format_RGBA8888_Premultiplied);
        QOpenGLFunctions *f = m_context->functions();
        f->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        f->glReadPixels(0, 0, m_size.width(), m_size.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.bits());
        f->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
        // OpenGL's rows run bottom to top.
        m_frame = rgba.mirrored();
    }
    Q_EMIT frameReady();
}

// ---------------------------------------------------------------------------------------------

GameView::GameView(GameScene *scene, QQuickItem *parent)
    : QQuickItem(parent)
    , m_scene(scene)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    // The flag tells a new picture from other reasons to repaint, so updatePaintNode() uploads
    // only when there is one.
    connect(scene, &GameScene::frameReady, this, [this] {
        m_newFrame = true;
        update();
    });
}

GameView::~GameView()
{
    if (m_appWindow)
        m_appWindow->removeEventFilter(this);
}

void GameView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        followWindow(value.window);
}

// Also called with null when the view leaves its window. The old window's filter and connections
// go first, or its keys and resizes would still reach this view.
void GameView::followWindow(QQuickWindow *window)
{
    if (m_appWindow) {
        m_appWindow->removeEventFilter(this);
        disconnect(m_appWindow->contentItem(), nullptr, this, nullptr);
    }
    m_appWindow = window;
    if (!window)
        return;
    // Keys go to the focus item of the app's window, which is never the game: they are taken
    // from the window on their way there.
    window->installEventFilter(this);
    connect(window->contentItem(), &QQuickItem::widthChanged, this, &GameView::fitToStage);
    connect(window->contentItem(), &QQuickItem::heightChanged, this, &GameView::fitToStage);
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
    // Rounded to whole pixels: a width of 1280.4 gives a scene 1280 wide.
    if (m_scene)
        m_scene->setSize(newGeometry.size().toSize());
}

bool GameView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_appWindow && m_scene && isVisible()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        m_scene->deliverKey(static_cast<QKeyEvent *>(event));
    // The key is never held back: the app's window handles it as well, whatever the game did with
    // its copy.
    return false;
}

QSGNode *GameView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const QImage frame = m_scene ? m_scene->frame() : QImage();
    if (frame.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its old texture when it gets the next one, so frames do not pile up.
        node->setOwnsTexture(true);
        // A fresh node has no texture, so it needs an upload even if the picture was shown before.
        m_newFrame = true;
    }
    if (m_newFrame) {
        node->setTexture(window()->createTextureFromImage(frame));
        m_newFrame = false;
    }
    // Drawn at the picture's own size, so after a resize the old frame is not stretched while the
    // new one is pending.
    node->setRect(QRectF(QPointF(0, 0), QSizeF(frame.size())));
    return node;
}

void GameView::forwardMouse(QMouseEvent *event)
{
    if (!m_scene)
        return;
    // The view's coordinates serve as both local and scene position, as the scene has the view's
    // size and the same origin.
    QMouseEvent copy(event->type(), event->position(), event->position(), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers(), sceneMouse());
    m_scene->deliver(&copy);
    // Accepted even if the game ignored it: the view must keep the press to be sent the moves and
    // the release.
    event->setAccepted(true);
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
    // Lowered before the grab ends, so the ungrab after an ordinary release does not send a second
    // one.
    m_pressed = false;
    forwardMouse(event);
}

void GameView::mouseDoubleClickEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void GameView::mouseUngrabEvent()
{
    // A press the app took away (a touch cancel, a popup): the game sees it end where it was.
    if (!m_pressed || !m_scene)
        return;
    m_pressed = false;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier, sceneMouse());
    m_scene->deliver(&release);
}

// Hover goes in as a mouse move with no button down, the form in which a window gets it; the
// scene's window works out the hover of its own items.
void GameView::hoverMoveEvent(QHoverEvent *event)
{
    if (!m_scene)
        return;
    QMouseEvent move(QEvent::MouseMove, event->position(), event->position(), mapToGlobal(event->position()),
                     Qt::NoButton, Qt::NoButton, event->modifiers(), sceneMouse());
    m_scene->deliver(&move);
}

void GameView::wheelEvent(QWheelEvent *event)
{
    if (!m_scene)
        return;
    QWheelEvent copy(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                     event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source(),
                     sceneMouse());
    m_scene->deliver(&copy);
    event->setAccepted(true);
}

} // namespace stage
