#pragma once
// The pages of a PDF drawn with QtPdf, one under the other on a dark ground, each as wide as the
// item at zoom 1 (fit to width): the picture of the app's own PDF view. It takes the pointer input
// over its whole area, as a native view above the app would: a drag or the wheel scrolls, a pinch,
// the wheel with Ctrl or a double tap zooms. Only what is on screen is rendered, at the screen's
// pixels, so a zoomed page never becomes one huge picture.

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>

class QPdfDocument;

class PdfPageItem : public QQuickPaintedItem
{
    Q_OBJECT
public:
    static constexpr qreal MAX_ZOOM = 5;
    static constexpr qreal DOUBLE_TAP_ZOOM = 2.5;

    explicit PdfPageItem(QQuickItem *parent = nullptr);

    void setDocument(QPdfDocument *document);
    // 1-based; scrolls so that the page's top is at the top of the view. Out of range: ignored.
    void setPage(int page);
    // The page shown: the last one asked for, or the one a scroll or zoom brought to the middle.
    int page() const { return m_page; }
    // Where the current page lies, in item coordinates (it may reach past the item's edges);
    // empty when nothing is drawn.
    QRectF pageRect() const { return pageRectOf(m_page); }
    QRectF pageRectOf(int page) const;

    // 1: the widest page fills the width. Anchor: the point of the item that stays in place.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom, const QPointF &anchor);
    qreal minZoom() const;
    // The view's top-left corner in the zoomed content (negative while the content is narrower
    // or shorter than the item and is centred).
    QPointF scrollPosition() const { return m_scroll; }
    void scrollBy(const QPointF &delta);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void pageChanged(int page);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Tile
    {
        QImage image;     // at device pixels
        qreal zoom = 0;
        QRectF area;      // the part of the page it shows, in page pixels at that zoom
    };

    void layOutPages();
    QSizeF contentSize() const;
    void clampScroll();
    void followScroll();   // the current page after the user moved the pages
    void toggleZoom(const QPointF &at);
    void endGesture();
    void drawPage(QPainter *painter, int index, const QRectF &rect);

    QPointer<QPdfDocument> m_doc;
    QList<QRectF> m_layout;   // every page's place in the content at zoom 1
    int m_page = 0;
    qreal m_zoom = 1;
    QPointF m_scroll;
    QHash<int, Tile> m_tiles;   // by page index, only pages on screen
    bool m_gesture = false;     // a pinch is under way: tiles are stretched, not rendered
    QTimer m_settle;            // renders the tiles afresh once the zoom rests

    // Pointer state.
    QPointF m_last;                 // where the drag or pinch was last seen
    bool m_dragging = false;
    qreal m_pinchDistance = 0;      // between the two fingers when the pinch began
    qreal m_pinchZoom = 1;          // the zoom then
    QPointF m_pinchContent;         // the content point (at zoom 1) under the fingers then
    QElapsedTimer m_tapClock;       // since the last tap ended
    QPointF m_tapAt;
    QPointF m_touchStart;
    bool m_touchMoved = false;
    int m_touchPoints = 0;
};
