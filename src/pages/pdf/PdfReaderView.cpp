#include "pages/pdf/PdfReaderView.h"

#include "platform/NativeServices.h"

#include <QPdfDocument>

namespace {
PdfReaderView::Factory &factory()
{
    static PdfReaderView::Factory f;
    return f;
}
} // namespace

std::unique_ptr<PdfReaderView> PdfReaderView::create()
{
    if (factory())
        return factory()();
    return std::make_unique<StandInPdfReaderView>();
}

void PdfReaderView::setFactoryForTest(Factory f)
{
    factory() = std::move(f);
}

bool StandInPdfReaderView::open(const PdfViewOptions &options)
{
    dispose();
    if (!platform::Services::pdfView().open(options.path))
        return false;
    m_open = true;
    QPdfDocument doc;
    if (doc.load(options.path) != QPdfDocument::Error::None)
        return false;   // the native view shows an empty page
    m_count = doc.pageCount();
    m_page = m_count > 0 ? 1 : 0;
    return m_count > 0;
}

void StandInPdfReaderView::setPage(int page)
{
    if (m_count > 0)
        m_page = qBound(1, page, m_count);
}

void StandInPdfReaderView::dispose()
{
    if (m_open)
        platform::Services::pdfView().close();
    m_open = m_shown = false;
    m_page = m_count = 0;
}
