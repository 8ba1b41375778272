/*
 * Drives the pager bar and the reader view that it owns. show() hands the file to the outside
 * program or builds a fresh view; buttons and slider then change the page through the view, whose
 * onChanged callback leads to sync(), which writes the page texts and the slider position. During
 * a drag the direction turns round: the slider decides the page and sync() stays out until
 * dragEnd(). close() drops the view, hides the bar, collapses the halo and shows the back button
 * again.
 */
#include "pages/pdf/PdfViewer.h"

#include "pages/mother/BackButtonClip.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/DisplayTree.h"
#include "stage/Event.h"
#include "stage/Events.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>

using stage::Event;
using stage::Events;
namespace EventType = stage::EventType;

QPointer<PdfViewer> PdfViewer::instance;

PdfViewer::PdfViewer(QQuickItem *bar) : QObject(bar), m_bar(bar)
{
    // The newest viewer takes this pointer over; as a QPointer it turns null when that viewer is
    // destroyed.
    instance = this;
    Q_ASSERT_X(bar, "PdfViewer", "the pdf page layout needs a bar_mc child");
    if (stage::isOnStage(bar)) {
        setUp();
        return;
    }
    // setUp() needs the stage width, so a bar that is not on the stage yet waits for its arrival;
    // the handler removes itself first and runs once.
    Events::on(bar, EventType::AddedToStage, this, [this](Event &) {
        Events::off(m_bar, EventType::AddedToStage, this);
        setUp();
    });
}

PdfViewer::~PdfViewer()
{
    // The native view goes with its page at the latest.
    if (m_view)
        m_view->dispose();
}

QQuickItem *PdfViewer::part(const QString &path) const
{
    return m_bar ? stage::childPath(m_bar, path) : nullptr;
}

QQuickItem *PdfViewer::halo() const
{
    QQuickItem *page = m_bar ? m_bar->parentItem() : nullptr;
    return page ? stage::child(page, QStringLiteral("halo_mc")) : nullptr;
}

void PdfViewer::setUp()
{
    // Called from the constructor path and again from show(); the flag keeps the handlers from
    // being registered twice.
    if (m_setUp || !m_bar)
        return;
    m_setUp = true;
    // A bar 1000 wide on a stage 1500 wide gets scale 1.5; a width of 0 would divide by zero.
    if (m_bar->width() > 0)
        m_bar->setScale(ScaleManager::getStageWidth(m_bar) / m_bar->width());
    m_bar->setTransformOrigin(QQuickItem::TopLeft);
    if (QQuickItem *close = part(QStringLiteral("close_mc"))) {
        stage::setMouseChildren(close, false);
        SharedDorviPavrelLib::initDownUpEffect(close);
        Events::on(close, EventType::Click, this, [this](Event &) { this->close(); });
    }
    if (QQuickItem *slider = part(QStringLiteral("line_mc.slider_mc"))) {
        stage::setMouseChildren(slider, false);
        Events::on(slider, EventType::MouseDown, this, [this](Event &e) { dragStart(e); });
        Events::on(slider, EventType::MouseUp, this, [this](Event &) { dragEnd(); });
        Events::on(slider, EventType::ReleaseOutside, this, [this](Event &) { dragEnd(); });
        Events::on(slider, EventType::MouseMove, this, [this](Event &e) { dragMove(e); });
    }
    if (QQuickItem *n = part(QStringLiteral("pager_mc.next_mc"))) {
        stage::setMouseChildren(n, false);
        Events::on(n, EventType::Click, this, [this](Event &) { next(); });
    }
    if (QQuickItem *b = part(QStringLiteral("pager_mc.back_mc"))) {
        stage::setMouseChildren(b, false);
        Events::on(b, EventType::Click, this, [this](Event &) { back(); });
    }
}

void PdfViewer::show(const QString &filePath)
{
    if (!m_bar)
        return;
    // A false result, for a missing program or a failed start, falls through to the built-in view.
    if (SharedFunctionDevice::isDESKTOP() && startDesktopViewer(filePath))
        return;
    // Devices, and a desktop without the outside program: the app's own view under the bar.
    setUp();
    if (m_view)
        m_view->dispose();
    m_bar->setVisible(true);
    const qreal stageW = ScaleManager::getStageWidth(m_bar);
    const qreal stageH = ScaleManager::getStageHeight(m_bar);
    // The height as seen on the stage: a bar 80 high at scale 1.5 takes 120, and the view starts
    // there.
    const qreal barH = m_bar->height() * m_bar->scale();
    m_view = PdfReaderView::create();
    // Set before open(), which reports the first page through it; m_view is already assigned
    // because sync() reads it.
    m_view->onChanged = [this] { sync(); };
    m_view->setHost(m_bar->parentItem(), halo());
    PdfViewOptions options;
    options.path = filePath;
    if (!m_view->open(options))
        qDebug().noquote() << "pdf: the view cannot open" << filePath;
    // Below the bar, down to the bottom of the screen.
    m_view->setViewport(QRectF(0, barH, stageW, qMax<qreal>(0, stageH - barH)));
    m_view->show();
    BackButtonClip::hide();
    if (QQuickItem *h = halo()) {
        h->setPosition(QPointF(0, 0));
        h->setSize(QSizeF(stageW, stageH));
    }
}

bool PdfViewer::startDesktopViewer(const QString &filePath)
{
    // The outside program where the installation ships it; the app then changes nothing.
    const QString program = platform::appFolder() + QLatin1Char('/') + DESKTOP_VIEWER;
    if (!QFileInfo(program).isFile())
        return false;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (platform::Services::processStarter().start(program, {filePath}, documents))
        return true;
    qDebug().noquote() << "pdf: the viewer program did not start";
    return false;
}

void PdfViewer::close()
{
    if (m_view) {
        m_view->dispose();
        m_view.reset();
    }
    // Also ends a drag in progress, so later moves find nothing to do.
    m_dragging = false;
    if (!m_bar)
        return;
    m_bar->setVisible(false);
    BackButtonClip::show();
    if (QQuickItem *h = halo())
        h->setSize(QSizeF(0, 0));
    if (QQuickItem *slider = part(QStringLiteral("line_mc.slider_mc")))
        slider->setX(0);
    if (QQuickItem *current = part(QStringLiteral("pager_mc.current_txt")))
        current->setProperty("text", QStringLiteral("1"));
}

void PdfViewer::updateTexts(int current, int total)
{
    if (QQuickItem *c = part(QStringLiteral("pager_mc.current_txt")))
        c->setProperty("text", QString::number(current));
    if (QQuickItem *t = part(QStringLiteral("pager_mc.total_txt")))
        t->setProperty("text", QString::number(total));
}

void PdfViewer::sync()
{
    // A view that does not know its pages yet is skipped until it does.
    if (!m_view || m_dragging)
        return;
    const int total = m_view->pageCount();
    const int current = m_view->currentPage();
    if (total <= 0 || current <= 0)
        return;
    // With 10 pages the slider moves 90 units a page, so page 3 puts it at 270 and the last page
    // at 900.
    updateTexts(current, total);
    if (QQuickItem *slider = part(QStringLiteral("line_mc.slider_mc")))
        slider->setX(TRACK_WIDTH / total * current);
}

void PdfViewer::next()
{
    if (m_view && m_view->pageCount() > 0 && m_view->currentPage() < m_view->pageCount())
        m_view->setPage(m_view->currentPage() + 1);
}

void PdfViewer::back()
{
    if (m_view && m_view->currentPage() > 1)
        m_view->setPage(m_view->currentPage() - 1);
}

void PdfViewer::dragStart(Event &e)
{
    QQuickItem *slider = part(QStringLiteral("line_mc.slider_mc"));
    QQuickItem *line = part(QStringLiteral("line_mc"));
    if (!slider || !line || !m_view)
        return;
    m_dragging = true;
    // The distance between slider origin and pointer is kept, so the slider does not jump on the
    // press: slider at 200 and pointer at 210 give -10, and a pointer at 310 then gives 300.
    m_dragOffset = slider->x() - line->mapFromScene(e.stagePos).x();
    // Moves are followed anywhere on the stage while the slider is held, not only over it.
    if (QQuickItem *stageItem = stage::stageOf(m_bar)) {
        // A handler left from an earlier drag goes first, so one at most listens on the stage.
        Events::off(m_stageMove);
        m_stageMove = Events::on(stageItem, EventType::MouseMove, this, [this](Event &ev) { dragMove(ev); });
    }
}

void PdfViewer::dragMove(Event &e)
{
    QQuickItem *slider = part(QStringLiteral("line_mc.slider_mc"));
    QQuickItem *line = part(QStringLiteral("line_mc"));
    if (!m_dragging || !slider || !line || !m_view)
        return;
    e.stopPropagation();   // one move, one page change, also when it bubbles to the stage
    const qreal x = qBound<qreal>(0, line->mapFromScene(e.stagePos).x() + m_dragOffset, TRACK_WIDTH);
    slider->setX(x);
    slider->setY(0);
    const int total = m_view->pageCount();
    if (total <= 0)
        return;
    // With 10 pages, x = 300 gives 3.33 and so page 3, x = 900 gives page 10, and x = 50 gives 0,
    // which is raised to 1.
    const int page = qMax(1, int(std::floor(x / TRACK_WIDTH * total)));
    m_view->setPage(page);
    // Written directly because sync() does nothing while m_dragging is set.
    updateTexts(page, total);
}

void PdfViewer::dragEnd()
{
    if (!m_dragging)
        return;
    // Cleared before sync(), which would otherwise return at once.
    m_dragging = false;
    Events::off(m_stageMove);
    m_stageMove = 0;
    sync();   // the page the view settled on, which the drag did not show
}
