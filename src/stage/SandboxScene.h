#pragma once
// A game's items live in a scene of their own, so that nothing a game's script can reach (its
// items' parents, their window, the window's content item) leads to an item of the app. The
// scene is a window that is never shown, rendered by a render control into a picture; the app's
// scene shows that picture through a GameView and forwards the pointer and keys to it.
// The software renderer draws straight into the picture; with OpenGL (desktop and devices) the
// scene renders into a texture of a context of its own, read back after each frame.

#include "stage/PointerRouter.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

class QOffscreenSurface;
class QOpenGLContext;
class QQuickRenderControl;
class QQuickWindow;

namespace stage {

class GameScene : public QObject
{
    Q_OBJECT
public:
    explicit GameScene(QObject *parent = nullptr);
    ~GameScene() override;

    QQuickWindow *window() const { return m_window; }
    QQuickItem *contentItem() const;
    void setSize(const QSize &size);
    // The game's root, authored at the 1280x720 design: it is scaled and centred in the scene
    // as the app's pages are on the screen (a root with no size of its own gets the design's).
    void setGameRoot(QQuickItem *root);
    QImage frame() const { return m_frame; }
    // Delivers an input event to the scene as its window would get it.
    void deliver(QEvent *event);
    // Delivers a key to the item of the scene that has the focus, and on up its parents until
    // one takes it.
    void deliverKey(QKeyEvent *event);
    // Renders now when the scene changed since the last frame (tests).
    void renderNow();

Q_SIGNALS:
    void frameReady();

private:
    void schedule();
    void fitGameRoot();
    bool prepareTarget();
    void releaseTarget();
    void render();

    QQuickRenderControl *m_control = nullptr;
    QQuickWindow *m_window = nullptr;
    QPointer<QQuickItem> m_gameRoot;
    QTimer m_timer;
    QSize m_size;
    QImage m_frame;
    bool m_dirty = true;
    bool m_initialized = false;
    bool m_failed = false;
    // OpenGL only.
    QOpenGLContext *m_context = nullptr;
    QOffscreenSurface *m_surface = nullptr;
    unsigned m_texture = 0;
    unsigned m_fbo = 0;
    QSize m_textureSize;
};

// The game as the app's scene sees it: one item that shows the game's frames and passes the
// pointer, the wheel and keys on to the game's scene, in the item's own coordinates.
class GameView : public QQuickItem
{
    Q_OBJECT
public:
    explicit GameView(GameScene *scene, QQuickItem *parent = nullptr);
    ~GameView() override;
    GameScene *scene() const { return m_scene; }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void forwardMouse(QMouseEvent *event);
    void followWindow(QQuickWindow *window);
    void fitToStage();

    QPointer<GameScene> m_scene;
    QPointer<QQuickWindow> m_appWindow;
    bool m_newFrame = false;
    bool m_pressed = false;
    PointerRouter::HoverTaker m_hoverTaker;   // a game follows the pointer with no button down
};

} // namespace stage
