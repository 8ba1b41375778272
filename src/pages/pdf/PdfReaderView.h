#pragma once
// The devices' native PDF reader view, as the PDF viewer uses it: created from options, placed in
// a viewport, paged by the app's own bar. The default view stands in for the native one: it opens
// the file through platform::Services::pdfView() and reads the page count from the file itself.

#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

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
    int scrollDirection = 1;   // vertical
    int fitMode = 2;           // whole page width
};

class PdfReaderView
{
public:
    virtual ~PdfReaderView() = default;
    // False when the file cannot be opened; the view then stays empty.
    virtual bool open(const PdfViewOptions &options) = 0;
    virtual void setViewport(const QRectF &stageRect) = 0;
    virtual void show() = 0;
    // Pages run from 1; 0 while no document is open.
    virtual int currentPage() const = 0;
    virtual int pageCount() const = 0;
    virtual void setPage(int page) = 0;
    virtual void dispose() = 0;

    using Factory = std::function<std::unique_ptr<PdfReaderView>()>;
    static std::unique_ptr<PdfReaderView> create();
    // Tests replace the view; an empty factory restores the default one.
    static void setFactoryForTest(Factory factory);
};

class StandInPdfReaderView : public PdfReaderView
{
public:
    bool open(const PdfViewOptions &options) override;
    void setViewport(const QRectF &stageRect) override { m_viewport = stageRect; }
    void show() override { m_shown = true; }
    int currentPage() const override { return m_page; }
    int pageCount() const override { return m_count; }
    void setPage(int page) override;
    void dispose() override;

    QRectF viewport() const { return m_viewport; }
    bool isShown() const { return m_shown; }

private:
    QRectF m_viewport;
    bool m_shown = false;
    bool m_open = false;
    int m_page = 0;
    int m_count = 0;
};
