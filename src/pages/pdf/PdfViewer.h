#pragma once
// The pager bar of the page "pdf". It shows a stored PDF in the reader view under the bar (close,
// next, back, page texts and a slider on a 900-unit track that follows the page shown). On the
// desktop the outside viewer program takes the file instead where the installation ships one;
// without it the child still sees the pages in the app's own view.

#include "pages/pdf/PdfReaderView.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <memory>

namespace stage {
class Event;
}

class PdfViewer : public QObject
{
    Q_OBJECT
public:
    static constexpr qreal TRACK_WIDTH = 900;
    // The outside viewer program, in the application folder.
    static inline const QString DESKTOP_VIEWER = QStringLiteral("data/SumatraPDF/SumatraPDF.exe");

    // The bar of the current pdf page.
    static QPointer<PdfViewer> instance;

    // bar: the page's "bar_mc"; the viewer belongs to it.
    explicit PdfViewer(QQuickItem *bar);
    ~PdfViewer() override;

    // filePath: native path of a stored PDF.
    void show(const QString &filePath);
    void close();

    QQuickItem *item() const { return m_bar; }
    PdfReaderView *view() const { return m_view.get(); }
    bool isDragging() const { return m_dragging; }
    // Shows the view's page and page count on the pager (the view calls it on every change).
    void sync();

private:
    void setUp();
    bool startDesktopViewer(const QString &filePath);
    void updateTexts(int current, int total);
    void next();
    void back();
    void dragStart(stage::Event &e);
    void dragMove(stage::Event &e);
    void dragEnd();
    QQuickItem *part(const QString &path) const;
    QQuickItem *halo() const;

    QPointer<QQuickItem> m_bar;
    std::unique_ptr<PdfReaderView> m_view;
    quint64 m_stageMove = 0;
    bool m_setUp = false;
    bool m_dragging = false;
    qreal m_dragOffset = 0;
};
