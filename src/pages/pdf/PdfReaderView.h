#pragma once
// The PDF reader view as the PDF viewer uses it: created from options, placed in a viewport,
// paged by the app's own bar. The default view draws the pages with QtPdf: it is the app's own
// view where no outside program takes the file, and on devices it draws what the native view
// would, after the native service (platform::Services::pdfView()) has taken the file.

#include <QPdfDocument>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

class PdfPageItem;

struct PdfViewOptions
{
    QString path;
    // The native view's own controls are all off: the app's bar is the only page control.
    bool doneButton = false;
    bool title = false;
    bool thumbnails = false;
    bool pageBar = false;
    bool emailButton = false;
    bool bookmarks = false;
    // The app's own view lays the pages out this way: one under the other, scrolled
    // vertically, each as wide as the view until the child zooms.
    int scrollDirection = 1;   // vertical
    int fitMode = 2;           // whole page width
};

class PdfReaderView
{
public:
    virtual ~PdfReaderView() = default;
    // The item the view's picture goes into, stacked just above `above` (null: on top).
    virtual void setHost(QQuickItem *host, QQuickItem *above) { Q_UNUSED(host) Q_UNUSED(above) }
    // False when the file cannot be opened; the view then stays empty.
    virtual bool open(const PdfViewOptions &options) = 0;
    virtual void setViewport(const QRectF &stageRect) = 0;
    virtual void show() = 0;
    // Pages run from 1; 0 while no document is open.
    virtual int currentPage() const = 0;
    virtual int pageCount() const = 0;
    virtual void setPage(int page) = 0;
    virtual void dispose() = 0;

    // Called whenever the current page or the page count changes, so a pager follows without
    // asking every frame.
    std::function<void()> onChanged;

    using Factory = std::function<std::unique_ptr<PdfReaderView>()>;
    // The default view, or what a test set with platform::Services::setFactoryForTest<Factory>.
    static std::unique_ptr<PdfReaderView> create();
};

class QtPdfReaderView : public PdfReaderView
{
public:
    QtPdfReaderView();
    ~QtPdfReaderView() override;
    void setHost(QQuickItem *host, QQuickItem *above) override;
    bool open(const PdfViewOptions &options) override;
    void setViewport(const QRectF &stageRect) override;
    void show() override;
    int currentPage() const override { return m_page; }
    int pageCount() const override { return m_count; }
    void setPage(int page) override;
    void dispose() override;

    QRectF viewport() const { return m_viewport; }
    bool isShown() const { return m_shown; }
    PdfPageItem *picture() const;

private:
    void place();

    std::unique_ptr<QPdfDocument> m_doc;
    QPointer<QQuickItem> m_host;
    QPointer<QQuickItem> m_above;
    QPointer<PdfPageItem> m_picture;
    QRectF m_viewport;
    bool m_shown = false;
    bool m_native = false;   // the device's native service holds the file
    int m_page = 0;
    int m_count = 0;
};
