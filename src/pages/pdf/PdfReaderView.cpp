#include "pages/pdf/PdfReaderView.h"

#include "pages/pdf/PdfPageItem.h"
#include "platform/NativeServices.h"
#include "stage/DisplayTree.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <cmath>

std::unique_ptr<PdfReaderView> PdfReaderView::create()
{
    if (const Factory seam = platform::Services::factory<Factory>())
        return seam();
    return std::make_unique<QtPdfReaderView>();
}

QtPdfReaderView::QtPdfReaderView() : m_doc(std::make_unique<QPdfDocument>()) {}

QtPdfReaderView::~QtPdfReaderView()
{
    dispose();
}

PdfPageItem *QtPdfReaderView::picture() const
{
    return m_picture;
}

void QtPdfReaderView::setHost(QQuickItem *host, QQuickItem *above)
{
    m_host = host;
    m_above = above;
}

bool QtPdfReaderView::open(const PdfViewOptions &options)
{
    dispose();
    // Devices: the native service takes the file first; where it refuses, the view stays empty.
    if (!SharedFunctionDevice::isDESKTOP()) {
        if (!platform::Services::pdfView().open(options.path))
            return false;
        // Noted before QtPdf loads the file, so dispose() closes the service even when that load
        // fails.
        m_native = true;
    }
    if (m_doc->load(options.path) != QPdfDocument::Error::None)
        return false;   // an empty view
    m_count = m_doc->pageCount();
    m_page = m_count > 0 ? 1 : 0;
    if (onChanged)
        onChanged();
    return m_count > 0;
}

void QtPdfReaderView::setViewport(const QRectF &stageRect)
{
    m_viewport = stageRect;
    place();
}

void QtPdfReaderView::show()
{
    m_shown = true;
    if (!m_picture && m_host) {
        m_picture = new PdfPageItem(m_host);
        m_picture->setObjectName(QStringLiteral("pdf_view"));
        if (m_above && m_above->parentItem() == m_host)
            m_picture->stackAfter(m_above);
        // A scroll or a zoom of the child's brings another page to the middle: the pager follows.
        QObject::connect(m_picture, &PdfPageItem::pageChanged, m_picture, [this](int page) {
            if (page < 1 || page == m_page)
                return;
            m_page = page;
            if (onChanged)
                onChanged();
        });
    }
    if (!m_picture)
        return;
    place();   // the pages are laid out to the view's width
    const int page = m_page;
    m_picture->setDocument(m_count > 0 ? m_doc.get() : nullptr);
    m_picture->setPage(page);
}

void QtPdfReaderView::place()
{
    if (!m_picture || !m_host)
        return;
    // The viewport is in stage pixels; the host may sit anywhere under the stage.
    // On whole screen pixels, so the pages are not resampled on their way to the screen.
    const QPointF topLeft = m_host->mapFromScene(QPointF(std::ceil(m_viewport.left()), std::ceil(m_viewport.top())));
    const QPointF bottomRight = m_host->mapFromScene(QPointF(std::floor(m_viewport.right()), std::floor(m_viewport.bottom())));
    m_picture->setPosition(topLeft);
    m_picture->setSize(QSizeF(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

void QtPdfReaderView::setPage(int page)
{
    if (m_count <= 0)
        return;
    const int before = m_page;
    const int wanted = qBound(1, page, m_count);
    m_page = wanted;
    if (m_picture)
        m_picture->setPage(wanted);
    if (wanted != before && onChanged)
        onChanged();
}

void QtPdfReaderView::dispose()
{
    if (m_native)
        platform::Services::pdfView().close();
    m_native = m_shown = false;
    m_page = m_count = 0;
    if (m_picture) {
        // The member is cleared before the item leaves the tree, and deletion waits for the event
        // loop.
        PdfPageItem *p = m_picture;
        m_picture = nullptr;
        stage::removeChild(p);
        p->deleteLater();
    }
    m_doc->close();
}
