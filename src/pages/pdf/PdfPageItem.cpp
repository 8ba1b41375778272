#include "pages/pdf/PdfPageItem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QQuickWindow>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr qreal kGapPoints = 10;        // between two pages, in page points
constexpr qreal kWheelStep = 0.12;      // of the view's height, per notch
constexpr qreal kWheelZoomStep = 1.2;   // per notch, with Ctrl
constexpr int kDoubleTapMs = 350;
constexpr qreal kTapSlop = 24;          // a finger that moves less than this still taps
constexpr qreal kDoubleTapReach = 60;   // the second tap lands this near the first
}

PdfPageItem::PdfPageItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(QColor(0x2d, 0x34, 0x36));
    setAntialiasing(false);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_gesture = false;
        update();
    });
}

void PdfPageItem::setDocument(QPdfDocument *document)
{
    m_doc = document;
    m_tiles.clear();
    m_zoom = 1;
    m_scroll = QPointF();
    layOutPages();
    const int before = m_page;
    m_page = m_layout.isEmpty() ? 0 : 1;
    clampScroll();
    update();
    if (m_page != before)
        Q_EMIT pageChanged(m_page);
}

void PdfPageItem::layOutPages()
{
    m_layout.clear();
    if (!m_doc || width() <= 0)
        return;
    qreal widest = 0;
    for (int i = 0; i < m_doc->pageCount(); ++i)
        widest = qMax(widest, m_doc->pagePointSize(i).width());
    if (widest <= 0)
        return;
    const qreal scale = width() / widest;   // fit to width
    qreal y = 0;
    for (int i = 0; i < m_doc->pageCount(); ++i) {
        const QSizeF points = m_doc->pagePointSize(i);
        const QSizeF size = points * scale;
        m_layout << QRectF((width() - size.width()) / 2, y, size.width(), size.height());
        y += size.height() + kGapPoints * scale;
    }
}

QSizeF PdfPageItem::contentSize() const
{
    if (m_layout.isEmpty())
        return {};
    return QSizeF(width(), m_layout.last().bottom()) * m_zoom;
}

QRectF PdfPageItem::pageRectOf(int page) const
{
    if (page < 1 || page > m_layout.size())
        return {};
    const QRectF r = m_layout.at(page - 1);
    return QRectF(r.topLeft() * m_zoom - m_scroll, r.size() * m_zoom);
}

qreal PdfPageItem::minZoom() const
{
    // Down to the tallest page whole on screen, never wider than the width.
    qreal tallest = 0;
    for (const QRectF &r : m_layout)
        tallest = qMax(tallest, r.height());
    return tallest > 0 ? qMin<qreal>(1, height() / tallest) : 1;
}

void PdfPageItem::clampScroll()
{
    const QSizeF content = contentSize();
    auto clampAxis = [](qreal v, qreal contentLen, qreal viewLen) {
        if (contentLen <= viewLen)
            return -(viewLen - contentLen) / 2;   // centred
        return qBound<qreal>(0, v, contentLen - viewLen);
    };
    m_scroll = QPointF(clampAxis(m_scroll.x(), content.width(), width()),
                       clampAxis(m_scroll.y(), content.height(), height()));
}

void PdfPageItem::followScroll()
{
    if (m_layout.isEmpty())
        return;
    const QSizeF content = contentSize();
    int page = 0;
    if (content.height() > height() && m_scroll.y() >= content.height() - height() - 0.5) {
        page = int(m_layout.size());   // at the end: the last page, however short
    } else if (content.height() > height() && m_scroll.y() <= 0.5) {
        page = 1;
    } else {
        // The page across the middle of the view (the one below, in a gap).
        const qreal middle = (m_scroll.y() + height() / 2) / m_zoom;
        page = int(m_layout.size());
        for (int i = 0; i < m_layout.size(); ++i) {
            if (middle <= m_layout.at(i).bottom()) {
                page = i + 1;
                break;
            }
        }
    }
    if (page != m_page) {
        m_page = page;
        Q_EMIT pageChanged(m_page);
    }
}

void PdfPageItem::setPage(int page)
{
    if (page < 1 || page > m_layout.size())
        return;
    m_scroll.setY(m_layout.at(page - 1).top() * m_zoom);
    clampScroll();
    update();
    if (page != m_page) {
        m_page = page;
        Q_EMIT pageChanged(m_page);
    }
}

void PdfPageItem::setZoom(qreal zoom, const QPointF &anchor)
{
    if (m_layout.isEmpty())
        return;
    const qreal z = qBound(minZoom(), zoom, MAX_ZOOM);
    // The content under the anchor stays under it.
    const QPointF content = (m_scroll + anchor) / m_zoom;
    m_zoom = z;
    m_scroll = content * m_zoom - anchor;
    clampScroll();
    update();
    followScroll();
}

void PdfPageItem::scrollBy(const QPointF &delta)
{
    if (m_layout.isEmpty())
        return;
    const QPointF before = m_scroll;
    m_scroll += delta;
    clampScroll();
    if (m_scroll != before) {
        update();
        followScroll();
    }
}

void PdfPageItem::toggleZoom(const QPointF &at)
{
    // Fit to width, or a closer look at the tapped spot.
    setZoom(m_zoom > 1.01 ? 1.0 : DOUBLE_TAP_ZOOM, at);
}

void PdfPageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    // The same place of the pages stays at the top of the view.
    const qreal oldWidth = oldGeometry.width();
    layOutPages();
    if (oldWidth > 0)
        m_scroll *= newGeometry.width() / oldWidth;
    m_tiles.clear();
    clampScroll();
    update();
}

// --- Pointer ------------------------------------------------------------------------------------

void PdfPageItem::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    m_last = event->position();
    event->accept();
}

void PdfPageItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    scrollBy(m_last - event->position());
    m_last = event->position();
    event->accept();
}

void PdfPageItem::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

void PdfPageItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    toggleZoom(event->position());
    event->accept();
}

void PdfPageItem::touchEvent(QTouchEvent *event)
{
    QList<QEventPoint> down;
    for (const QEventPoint &p : event->points()) {
        if (p.state() != QEventPoint::Released)
            down << p;
    }
    const int count = int(down.size());
    if (event->type() == QEvent::TouchCancel) {
        m_touchPoints = 0;
        endGesture();
        return;
    }
    if (count >= 2) {
        const QPointF a = down.at(0).position(), b = down.at(1).position();
        const QPointF middle = (a + b) / 2;
        const qreal distance = QLineF(a, b).length();
        if (m_touchPoints < 2 || m_pinchDistance <= 0) {
            // A pinch begins: remember the content under the fingers.
            m_pinchDistance = qMax<qreal>(distance, 1);
            m_pinchZoom = m_zoom;
            m_pinchContent = (m_scroll + middle) / m_zoom;
            m_gesture = true;
            m_touchMoved = true;   // no tap
        } else if (!m_layout.isEmpty()) {
            m_zoom = qBound(minZoom(), m_pinchZoom * distance / m_pinchDistance, MAX_ZOOM);
            m_scroll = m_pinchContent * m_zoom - middle;   // follows the fingers as they move too
            clampScroll();
            update();
            followScroll();
        }
        m_last = middle;
    } else if (count == 1) {
        const QPointF at = down.at(0).position();
        if (m_touchPoints == 0) {
            // A finger comes down: a drag, or a tap.
            m_touchStart = at;
            m_touchMoved = false;
        } else if (m_touchPoints >= 2) {
            endGesture();   // back to one finger: it drags on from here
        } else {
            if (QLineF(at, m_touchStart).length() > kTapSlop)
                m_touchMoved = true;
            if (m_touchMoved)
                scrollBy(m_last - at);
        }
        m_last = at;
    } else {
        // The last finger is up.
        const bool wasPinch = m_touchPoints >= 2 || m_gesture;
        endGesture();
        if (!wasPinch && !m_touchMoved && m_touchPoints == 1) {
            const QPointF at = m_last;
            if (m_tapClock.isValid() && m_tapClock.elapsed() < kDoubleTapMs
                && QLineF(at, m_tapAt).length() < kDoubleTapReach) {
                m_tapClock.invalidate();
                toggleZoom(at);
            } else {
                m_tapClock.start();
                m_tapAt = at;
            }
        }
    }
    m_touchPoints = count;
    event->accept();
}

void PdfPageItem::endGesture()
{
    m_pinchDistance = 0;
    if (m_gesture)
        m_settle.start();
}

void PdfPageItem::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (angle.y() != 0)
            setZoom(m_zoom * std::pow(kWheelZoomStep, angle.y() / 120.0), event->position());
        event->accept();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    const QPointF step = !pixels.isNull() ? QPointF(pixels) : QPointF(angle) / 120.0 * height() * kWheelStep;
    scrollBy(-step);
    event->accept();
}

// --- Drawing ------------------------------------------------------------------------------------

void PdfPageItem::paint(QPainter *painter)
{
    if (!m_doc || m_layout.isEmpty())
        return;
    const QRectF view = boundingRect();
    QHash<int, Tile> kept;
    for (int i = 0; i < m_layout.size(); ++i) {
        const QRectF rect = pageRectOf(i + 1);
        if (!rect.intersects(view))
            continue;
        drawPage(painter, i, rect);
        kept.insert(i, m_tiles.value(i));
    }
    m_tiles = kept;   // pages off screen let their pictures go
}

void PdfPageItem::drawPage(QPainter *painter, int index, const QRectF &rect)
{
    const QRectF view = boundingRect();
    // The page itself is white where the file draws nothing.
    painter->fillRect(rect.intersected(view), Qt::white);
    const QRectF visible = rect.intersected(view).translated(-rect.topLeft());   // in page pixels
    if (visible.isEmpty())
        return;
    Tile &tile = m_tiles[index];
    const bool current = tile.zoom == m_zoom && tile.area.contains(visible);
    if (!current && m_gesture && !tile.image.isNull()) {
        // While the fingers move, the last picture is stretched; it is rendered once they rest.
        const qreal k = m_zoom / tile.zoom;
        const QRectF area(tile.area.topLeft() * k, tile.area.size() * k);
        painter->drawImage(area.translated(rect.topLeft()), tile.image);
        return;
    }
    if (!current) {
        // What is on screen and a quarter of a screen above and below, so a scroll seldom renders.
        const QRectF wanted = visible.adjusted(0, -height() / 4, 0, height() / 4).intersected(QRectF(QPointF(), rect.size()));
        const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        const QRect pixels = QRectF(wanted.topLeft() * dpr, wanted.size() * dpr).toAlignedRect();
        QPdfDocumentRenderOptions options;
        options.setScaledSize((rect.size() * dpr).toSize());
        options.setScaledClipRect(pixels);
        tile.image = m_doc->render(index, pixels.size(), options);
        tile.image.setDevicePixelRatio(dpr);
        tile.zoom = m_zoom;
        tile.area = QRectF(QPointF(pixels.topLeft()) / dpr, QSizeF(pixels.size()) / dpr);
    }
    // On whole device pixels, so the picture is not resampled once more when it is drawn.
    const qreal dpr = tile.image.devicePixelRatio();
    const QPointF at = tile.area.topLeft() + rect.topLeft();
    painter->save();
    painter->setClipRect(rect.intersected(view));
    painter->drawImage(QPointF(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr), tile.image);
    painter->restore();
}
