#pragma once
// One page of a PDF drawn with QtPdf, fitted inside the item and centred on a dark ground: the
// picture of the app's own PDF view. It takes the pointer input over its whole area, as a native
// view above the app would.

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>

class QPdfDocument;

class PdfPageItem : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit PdfPageItem(QQuickItem *parent = nullptr);

    void setDocument(QPdfDocument *document);
    // 1-based; out of range draws nothing.
    void setPage(int page);
    int page() const { return m_page; }
    // Where the page lies inside the item, in item coordinates (empty when nothing is drawn).
    QRectF pageRect() const;

    void paint(QPainter *painter) override;

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QPointer<QPdfDocument> m_doc;
    int m_page = 0;
    QImage m_image;   // the rendered page, at device pixels
    QSize m_imageFor;
    int m_imagePage = 0;
};
