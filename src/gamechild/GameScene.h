#pragma once
// The game's scene: a window that is never shown, rendered by a render control with the software
// adaptation straight into the frame buffer the app shares with the child. The scene has the
// view's pixel size; the game's root, authored at 1280x720, is scaled uniformly and centred in it
// by the rule the app's pages follow, so the pointer, which arrives in scene pixels, reaches the
// game through its items' transforms.

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

class QKeyEvent;
class QQuickRenderControl;
class QQuickWindow;

namespace gamechild {

class GameScene : public QObject
{
    Q_OBJECT
public:
    explicit GameScene(QObject *parent = nullptr);
    ~GameScene() override;

    QQuickWindow *window() const { return m_window; }
    // The item the game's root goes into.
    QQuickItem *stage() const { return m_stage; }
    // Puts the game's root into the scene, fitted to it.
    void setRoot(QQuickItem *root);
    // Draws into pixels of the given size from now on (memory owned by the caller, ARGB32
    // premultiplied, rows of width * 4 bytes). The whole scene is drawn for the next frame.
    void setTarget(uchar *pixels, const QSize &size);
    // The app has copied the last frame: the next may be drawn.
    void frameTaken();

    // Input in scene pixels, delivered as the scene's window would get it. A type that is not
    // one of the kind is dropped.
    void mouse(QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers);
    void wheel(const QPointF &pos, const QPoint &angleDelta, const QPoint &pixelDelta, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers);
    // To the item of the scene that has the focus, and on up its parents until one takes it.
    void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text, bool autoRepeat);
    // The pointer left the game: a press ends where it was, hovered items see it go.
    void leave();

    // Renders now when the scene changed and the last frame was taken.
    void renderNow();

    // The design size every game is fitted by; a root with no size of its own gets it.
    static constexpr int DESIGN_WIDTH = 1280;
    static constexpr int DESIGN_HEIGHT = 720;

Q_SIGNALS:
    // A new picture is in the target.
    void frameReady();

private:
    void schedule();
    void startFrameTimer();
    void render();
    void fit();
    void deliver(QEvent *event);

    QQuickRenderControl *m_control = nullptr;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_stage = nullptr;
    QPointer<QQuickItem> m_root;
    QTimer m_timer;
    QElapsedTimer m_lastRender;
    QImage m_target;
    bool m_dirty = true;
    bool m_waitingTake = false;
    Qt::MouseButtons m_buttons;
};

} // namespace gamechild
