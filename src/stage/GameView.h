#pragma once
// A game as the app's scene sees it: one item that shows the pictures the game's process draws
// and passes the pointer, the wheel and keys on to it. The picture is as large as the item in
// device pixels; the game fits itself into it. Positions go over in the same pixels.

#include "stage/GameProtocol.h"
#include "stage/PointerRouter.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>

namespace stage {

class GameProcess;

class GameView : public QQuickItem
{
    Q_OBJECT
public:
    explicit GameView(GameProcess *process, QQuickItem *parent = nullptr);
    ~GameView() override;

    GameProcess *process() const { return m_process; }
    // Sends the module to the game's process with a buffer of the view's size: the size of the
    // window (its content item) of window, or of the item's own window once it has one.
    bool start(const QString &moduleFile, QQuickWindow *window);

    QImage frame() const { return m_image; }
    bool hasFrame() const { return !m_image.isNull(); }
    QSize pixelSize() const { return m_buffer.pixels(); }
    int serial() const { return m_serial; }

Q_SIGNALS:
    void frameShown();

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
    void hoverLeaveEvent(QHoverEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void onFrame(int serial);
    void forwardMouse(QMouseEvent *event);
    void followWindow(QQuickWindow *window);
    void fitToStage();
    void resizeBuffer();
    qreal ratio() const;
    QPointF pixels(const QPointF &pos) const;

    QPointer<GameProcess> m_process;
    QPointer<QQuickWindow> m_appWindow;
    game::FrameBuffer m_buffer;
    int m_serial = 0;
    bool m_started = false;
    QImage m_image;
    bool m_newFrame = false;
    bool m_pressed = false;
    PointerRouter::HoverTaker m_hoverTaker;   // a game follows the pointer with no button down
};

} // namespace stage
