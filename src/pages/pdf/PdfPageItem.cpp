/*
 * Draws one page of a document into the item and keeps the rendered image between paints.
 * setDocument(), setPage() and a size change only ask for a repaint; paint() takes its target from
 * pageRect() and renders again when the page or the pixel size differs from what the image was
 * made for.
 */
#include "pages/pdf/PdfPageItem.h"

#include <QPainter>
#include <QPdfDocument>
#include <QQuickWindow>

PdfPageItem::PdfPageItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(QColor(0x2d, 0x34, 0x36));
    setAntialiasing(false);
}

void PdfPageItem::setDocument(QPdfDocument *document)
{
    m_doc = document;
    // paint() compares only page and size, so without this a new document with the same page
    // number would show the old picture.
    m_image = QImage();
    update();
}

void PdfPageItem::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    update();
}

QRectF PdfPageItem::pageRect() const
{
    if (!m_doc || m_page < 1 || m_page > m_doc->pageCount() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF points = m_doc->pagePointSize(m_page - 1);
    if (points.isEmpty())
        return {};
    // A 600 x 800 page in an 800 x 600 item becomes 450 x 600 and starts at x = 175.
    const QSizeF fitted = points.scaled(size(), Qt::KeepAspectRatio);
    // Whole pixels, so the picture is not resampled once more when it is drawn.
    const QSizeF whole(std::floor(fitted.width()), std::floor(fitted.height()));
    return QRectF(std::floor((width() - whole.width()) / 2), std::floor((height() - whole.height()) / 2),
                  whole.width(), whole.height());
}

void PdfPageItem::paint(QPainter *painter)
{
    const QRectF target = pageRect();
    if (target.isEmpty())
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (target.size() * dpr).toSize();
    if (m_image.isNull() || m_imageFor != pixels || m_imagePage != m_page) {
        m_image = m_doc->render(m_page - 1, pixels);
        m_image.setDevicePixelRatio(dpr);
        m_imageFor = pixels;
        m_imagePage = m_page;
    }
    // The page itself is white where the file draws nothing.
    painter->fillRect(target, Qt::white);
    painter->drawImage(target.topLeft(), m_image);
}

void PdfPageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}
