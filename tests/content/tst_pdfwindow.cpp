// A stored worksheet opened by pressing its cell in a real window: what the window shows of the
// page must be the page as pdftoppm renders it, on the desktop without any PDF program and on the
// device profile. Next and close are pressed through the window too.

#include "ContentFixture.h"
#include "platform/NativeServices.h"

#include "pages/mother/BackButtonClip.h"
#include "pages/pdf/PdfPageItem.h"
#include "pages/pdf/PdfReaderView.h"
#include "pages/pdf/PdfViewer.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/PointerRouter.h"

#include <QPageSize>
#include <QPainter>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QPdfWriter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

using namespace contentfix;

namespace {

// Two pages that differ everywhere: shapes and colours pdftoppm and QtPdf must agree on.
bool writeSheet(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter w(path);
    // At 72 dots per inch one drawing unit is one PDF point, so the sizes below are in points.
    w.setResolution(72);
    QPainter p(&w);
    if (!p.isActive())
        return false;
    const QRect r = p.viewport();
    p.fillRect(QRect(r.x() + 20, r.y() + 20, r.width() / 3, r.height() / 4), QColor(220, 40, 40));
    p.setBrush(QColor(30, 90, 200));
    p.drawEllipse(r.center(), r.width() / 4, r.width() / 4);
    QFont f = p.font();
    f.setPixelSize(80);
    p.setFont(f);
    p.drawText(QRect(0, r.height() * 3 / 4, r.width(), 120), Qt::AlignCenter, QStringLiteral("Page 1"));
    // The painter carries on across the page break and keeps its font, so Page 2 is written at the
    // same size but at the top, with the block in the opposite corner.
    w.newPage();
    p.fillRect(QRect(r.width() / 2, r.height() / 2, r.width() / 2 - 20, r.height() / 2 - 20), QColor(30, 160, 60));
    p.drawText(QRect(0, 40, r.width(), 120), Qt::AlignCenter, QStringLiteral("Page 2"));
    return p.end();
}

// Renders one page at exactly the given size, so that it can be compared pixel by pixel with the
// window. Setting -f and -l to the same number limits the run to that page, and -singlefile makes
// the name page.png without a page number. A failure gives a null image.
QImage pdftoppm(const QString &pdf, int page, QSize size)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-scale-to-x"), QString::number(size.width()), QStringLiteral("-scale-to-y"),
             QString::number(size.height()), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
             dir.filePath(QStringLiteral("page"))});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // The picture is loaded into memory here, before the temporary folder is deleted on return.
    return QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
}

// A part of the page, drawn by pdftoppm with the whole page at size.
QImage pdftoppmPart(const QString &pdf, int page, QSize size, const QRect &part)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-scale-to-x"), QString::number(size.width()), QStringLiteral("-scale-to-y"),
             QString::number(size.height()), QStringLiteral("-x"), QString::number(part.x()), QStringLiteral("-y"),
             QString::number(part.y()), QStringLiteral("-W"), QString::number(part.width()), QStringLiteral("-H"),
             QString::number(part.height()), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
             dir.filePath(QStringLiteral("page"))});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
}

// Mean difference per channel (0..255) and the share of pixels off by more than 64 anywhere.
struct Diff { double mean = 255; double farShare = 1; };

// Pictures of different sizes, or empty ones, keep the worst result of 255 and 1. For two pixels,
// one equal and one off by 90 in red alone, the sum is 90, the mean is 90 / (3 * 2) = 15 and the
// far share is 1 / 2 = 0.5.
Diff compare(const QImage &a, const QImage &b)
{
    Diff d;
    if (a.size() != b.size() || a.isNull())
        return d;
    double sum = 0;
    qint64 far = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reading the rows as QRgb needs 32-bit pixels, which is why both sides are converted to
        // Format_RGB32 beforehand.
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = qAbs(qRed(pa[x]) - qRed(pb[x]));
            const int dg = qAbs(qGreen(pa[x]) - qGreen(pb[x]));
            const int db = qAbs(qBlue(pa[x]) - qBlue(pb[x]));
            sum += dr + dg + db;
            // The largest of the three channel differences decides, so a pixel counts once however
            // many channels are off.
            if (qMax(dr, qMax(dg, db)) > 64)
                ++far;
        }
    }
    const double n = double(a.width()) * a.height();
    d.mean = sum / (3 * n);
    d.farShare = far / n;
    return d;
}

// An A4 worksheet of three pages, upright, in 12 pt text as a printed sheet has it, each page with
// a block of its own colour.
bool writeTextSheet(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter w(path);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(72);
    QPainter p(&w);
    if (!p.isActive())
        return false;
    const QList<QColor> colours{QColor(220, 40, 40), QColor(30, 160, 60), QColor(30, 90, 200)};
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);   // 12 pt at 72 dpi
    p.setFont(f);
    for (int n = 0; n < 3; ++n) {
        if (n > 0)
            w.newPage();
        const QRect r = p.viewport();
        p.fillRect(QRect(40, 40, r.width() - 80, 120), colours.at(n));
        for (int line = 0; line < 40; ++line)
            p.drawText(40, 200 + line * 15, QStringLiteral("Page %1, line %2: 12 + 30 = 42").arg(n + 1).arg(line + 1));
    }
    return p.end();
}

void wheel(QQuickWindow *w, QPointF at, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(w, &e);
}

void touchTap(QQuickWindow *w, QPoint at)
{
    QTest::touchEvent(w, testenv::touchScreen()).press(0, at, w);
    QTest::touchEvent(w, testenv::touchScreen()).release(0, at, w);
}

// Where a point of the page (its fraction across and down) lies in the scene.
QPointF onPage(PdfPageItem *picture, QPointF fraction)
{
    const QRectF r = picture->mapRectToScene(picture->pageRect());
    return r.topLeft() + QPointF(fraction.x() * r.width(), fraction.y() * r.height());
}

QPointF fractionOf(PdfPageItem *picture, QPointF scenePoint)
{
    const QRectF r = picture->mapRectToScene(picture->pageRect());
    return QPointF((scenePoint.x() - r.left()) / r.width(), (scenePoint.y() - r.top()) / r.height());
}

// Clicks the middle of the item through the window, so the press has to find its way to the item
// as a real one would. The item must therefore be visible and uncovered there.
void press(QQuickWindow *w, QQuickItem *item)
{
    QVERIFY2(item, "nothing to press");
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

QString sheet(const QString &code)
{
    return App::local(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PDF + QStringLiteral("1/") + code + QStringLiteral(".pdf"));
}

void setProfile(platform::Profile p)
{
    platform::Services::setProfileForTest(p);
    platform::Services::installAllStandIns();
}

} // namespace

class TestPdfWindow : public QObject
{
    Q_OBJECT

private slots:
    // Skipping here skips every test in the class, since there would be nothing to compare with.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
    }

    void cleanup() { setProfile(platform::Profile::Desktop); }

    void pageShownMatchesPdftoppm_data()
    {
        QTest::addColumn<bool>("device");
        QTest::newRow("desktop without a PDF program") << false;
        QTest::newRow("device profile") << true;
    }

    void pageShownMatchesPdftoppm()
    {
        QFETCH(bool, device);
        setProfile(device ? platform::Profile::Android : platform::Profile::Desktop);
        App app(1);
        QVERIFY(writeSheet(sheet("pd01-01")));
        stage::PointerRouter::install(app.window());
        // A device app fills its screen, and the device pages measure the screen.
        if (device) {
            app.window()->resize(QGuiApplication::primaryScreen()->size());
            QTRY_COMPARE(app.window()->contentItem()->size(), QSizeF(QGuiApplication::primaryScreen()->size()));
        }
        BookMain *page = app.open("pdf");
        QVERIFY(page);
        BackButtonClip::show();
        QQuickWindow *w = app.window();

        press(w, stage::child(cellOf(page, "pd01-01"), "hit_mc"));
        QVERIFY(PdfViewer::instance);
        QTRY_VERIFY(PdfViewer::instance->view());
        auto *view = static_cast<QtPdfReaderView *>(PdfViewer::instance->view());
        PdfPageItem *picture = view->picture();
        QVERIFY(picture);
        QVERIFY(PdfViewer::instance->item()->isVisible());
        QVERIFY(!BackButtonClip::showing);

        for (int pageNo : {1, 2}) {
            QTRY_COMPARE(picture->page(), pageNo);
            // The page as wide as the window; what the view shows of it, below the bar.
            const QRect rect = picture->mapRectToScene(picture->pageRect()).toRect();
            const QRect view = picture->mapRectToScene(picture->boundingRect()).toRect();
            QVERIFY(qAbs(rect.width() - w->width()) <= 1);
            const QRect visible = rect.intersected(view);
            QVERIFY(visible.width() > 200 && visible.height() > 200);
            QVERIFY(QRect(QPoint(0, 0), w->size()).contains(visible));
            QVERIFY(visible.top() >= int(PdfViewer::instance->item()->height() * PdfViewer::instance->item()->scale()));
            QCOMPARE(visible.top(), view.top());   // the page asked for starts at the top of the view
            QTest::qWait(50);
            const QImage shot = w->grabWindow().convertToFormat(QImage::Format_RGB32);
            const QString name = QStringLiteral("/pdfwindow_%1_page%2.png").arg(device ? "device" : "desktop").arg(pageNo);
            shot.save(testenv::artefactDir() + name);
            const QImage shown = shot.copy(visible);
            const QRect part = visible.translated(-rect.topLeft());
            const QImage judge = pdftoppm(sheet("pd01-01"), pageNo, rect.size()).copy(part);
            QVERIFY2(!judge.isNull(), "pdftoppm gave no picture");
            const Diff same = compare(shown, judge);
            const Diff other = compare(shown, pdftoppm(sheet("pd01-01"), 3 - pageNo, rect.size()).copy(part));
            qInfo("page %d: mean %.2f far %.4f; against the other page: mean %.2f far %.4f", pageNo, same.mean,
                  same.farShare, other.mean, other.farShare);
            QVERIFY2(same.mean < 4 && same.farShare < 0.01, qPrintable(QStringLiteral("page %1 differs from pdftoppm").arg(pageNo)));
            QVERIFY(other.mean > 10);   // the comparison tells pages apart
            if (pageNo == 1)
                press(w, stage::childPath(PdfViewer::instance->item(), "pager_mc.next_mc"));
        }

        press(w, stage::child(PdfViewer::instance->item(), "close_mc"));
        QVERIFY(!PdfViewer::instance->item()->isVisible());
        QVERIFY(!PdfViewer::instance->view());
        QTRY_VERIFY(!stage::findDescendant(page->root(), QStringLiteral("pdf_view")));
        QVERIFY(BackButtonClip::showing);
        if (device) {
            auto *native = platform::Services::as<platform::StandInPdfView>(platform::Services::pdfView());
            QCOMPARE(native->log, (QStringList{"open " + sheet("pd01-01"), "close"}));
        }
    }

    // A worksheet must be readable on a phone: the page fits the width (12 pt text at least
    // 16 px high on every screen), a drag and the wheel scroll down the pages with the pager
    // following, and a pinch, the wheel with Ctrl and a double tap zoom around the finger, the
    // zoomed page as poppler draws it. At the five screen sizes, through the window.
    void readableOnEveryScreen_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize &size : {QSize(1280, 720), QSize(1920, 1080), QSize(2340, 1080), QSize(1024, 768), QSize(2732, 2048)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
    }
    void readableOnEveryScreen()
    {
        QFETCH(QSize, size);
        setProfile(platform::Profile::Desktop);
        App app(1);
        app.resize(size);
        QVERIFY(writeTextSheet(sheet("pd01-01")));
        stage::PointerRouter::install(app.window());
        BookMain *page = app.open("pdf");
        QVERIFY(page);
        QQuickWindow *w = app.window();
        QQuickItem *cell = cellOf(page, "pd01-01");
        press(w, stage::child(cell, "hit_mc"));
        const QPointF cellAt = cell->mapToScene(QPointF(0, 0));
        QTRY_VERIFY(PdfViewer::instance && PdfViewer::instance->view());
        auto *view = static_cast<QtPdfReaderView *>(PdfViewer::instance->view());
        PdfPageItem *picture = view->picture();
        QVERIFY(picture);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        auto shoot = [&](const char *what) {
            QTest::qWait(30);
            w->grabWindow().save(testenv::artefactDir() + QStringLiteral("/pdfview_%1_%2.png").arg(tag, QLatin1String(what)));
        };
        auto currentText = [] {
            return stage::childPath(PdfViewer::instance->item(), "pager_mc.current_txt")->property("text").toString();
        };

        // Fit to the width: 12 pt of an A4 page's 595 is at least 16 px.
        const QRectF rect = picture->mapRectToScene(picture->pageRect());
        QVERIFY2(qAbs(rect.width() - size.width()) <= 1, qPrintable(QString::number(rect.width())));
        const qreal textPx = rect.width() / 595.0 * 12;
        qInfo("12 pt text is %.1f px high", textPx);
        QVERIFY(textPx >= 16);
        shoot("fit");
        const QRectF viewRect = picture->mapRectToScene(picture->boundingRect());
        const QPointF middle = viewRect.center();

        // A wheel notch scrolls down by part of the view; notches on reach page 2 and the pager
        // says so.
        const qreal top = picture->scrollPosition().y();
        wheel(w, middle, -1);
        const qreal step = picture->scrollPosition().y() - top;
        QVERIFY2(step > viewRect.height() * 0.05 && step < viewRect.height() * 0.5, qPrintable(QString::number(step)));
        for (int i = 0; i < 200 && picture->page() < 2; ++i)
            wheel(w, middle, -1);
        QCOMPARE(picture->page(), 2);
        QTRY_COMPARE(currentText(), QStringLiteral("2"));
        wheel(w, middle, -400);   // to the end: the last page
        QCOMPARE(picture->page(), 3);
        QTRY_COMPARE(currentText(), QStringLiteral("3"));
        QVERIFY(picture->pageRect().bottom() <= picture->height() + 0.5);
        wheel(w, middle, 400);   // back to the top
        QCOMPARE(picture->scrollPosition().y(), 0.0);
        QTRY_COMPARE(currentText(), QStringLiteral("1"));

        // A mouse drag up scrolls down by as much.
        QTest::mousePress(w, Qt::LeftButton, {}, middle.toPoint());
        for (int dy = 20; dy <= 200; dy += 20)
            QTest::mouseMove(w, (middle - QPointF(0, dy)).toPoint());
        QTest::mouseRelease(w, Qt::LeftButton, {}, (middle - QPointF(0, 200)).toPoint());
        QVERIFY2(qAbs(picture->scrollPosition().y() - 200) <= 2, qPrintable(QString::number(picture->scrollPosition().y())));

        // Ctrl and the wheel zoom in around the pointer: the spot under it stays.
        const QPointF at = viewRect.topLeft() + QPointF(viewRect.width() * 0.3, viewRect.height() * 0.4);
        QPointF spot = fractionOf(picture, at);
        wheel(w, at, 1, Qt::ControlModifier);
        QVERIFY(picture->zoom() > 1.1);
        QVERIFY(QLineF(onPage(picture, spot), at).length() < 1.5);
        wheel(w, at, -1, Qt::ControlModifier);
        QVERIFY(qAbs(picture->zoom() - 1) < 0.01);
        // Out as far as it goes, a whole page is on screen, in the middle.
        wheel(w, at, -30, Qt::ControlModifier);
        QCOMPARE(picture->zoom(), picture->minZoom());
        const QRectF whole = picture->mapRectToScene(picture->pageRect());
        QVERIFY(whole.height() <= viewRect.height() + 0.5 && whole.width() <= viewRect.width() + 0.5);
        QVERIFY(qAbs(whole.center().x() - viewRect.center().x()) < 1);
        shoot("whole");
        wheel(w, at, 30, Qt::ControlModifier);
        QCOMPARE(picture->zoom(), PdfPageItem::MAX_ZOOM);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at.toPoint());   // back to the width
        QVERIFY(qAbs(picture->zoom() - 1) < 0.01);
        QTest::qWait(500);

        // A pinch: two fingers moving apart twice as far zoom twice as close, around them.
        const QPointF c = viewRect.center();
        spot = fractionOf(picture, c);
        QPointingDevice *touch = testenv::touchScreen();
        QTest::touchEvent(w, touch).press(0, (c - QPointF(50, 0)).toPoint(), w).press(1, (c + QPointF(50, 0)).toPoint(), w);
        for (int d = 60; d <= 100; d += 10)
            QTest::touchEvent(w, touch).move(0, (c - QPointF(d, 0)).toPoint(), w).move(1, (c + QPointF(d, 0)).toPoint(), w);
        QTest::touchEvent(w, touch).release(0, (c - QPointF(100, 0)).toPoint(), w).release(1, (c + QPointF(100, 0)).toPoint(), w);
        QVERIFY2(qAbs(picture->zoom() - 2) < 0.05, qPrintable(QString::number(picture->zoom())));
        QVERIFY(QLineF(onPage(picture, spot), c).length() < 2);
        // Once the fingers rest, the zoomed page is drawn afresh as poppler draws it.
        QTest::qWait(300);
        shoot("pinched");
        {
            // The page may sit a fraction of a pixel off a whole one: the best of the nine
            // placements a pixel apart is taken.
            const QRect pageOnScreen = picture->mapRectToScene(picture->pageRect()).toRect();
            const QRect visible = pageOnScreen.intersected(viewRect.toRect()).adjusted(2, 2, -2, -2);
            const QImage shot = w->grabWindow().convertToFormat(QImage::Format_RGB32).copy(visible);
            const QRect part = visible.translated(-pageOnScreen.topLeft()).adjusted(-1, -1, 1, 1);
            const QImage judge = pdftoppmPart(sheet("pd01-01"), picture->page(), pageOnScreen.size(), part);
            QVERIFY2(judge.size() == part.size(), "pdftoppm gave no picture");
            Diff d;
            for (int dy = 0; dy <= 2; ++dy)
                for (int dx = 0; dx <= 2; ++dx) {
                    const Diff here = compare(shot, judge.copy(dx, dy, shot.width(), shot.height()));
                    if (here.mean < d.mean)
                        d = here;
                }
            // Lines of small text differ in their antialiased edges between the two renderers
            // more than large shapes do; half a line out of place differs far more.
            const QRect lower = part.translated(0, int(pageOnScreen.height() * 7.5 / 842));
            const Diff off = compare(shot, pdftoppmPart(sheet("pd01-01"), picture->page(), pageOnScreen.size(), lower)
                                               .copy(1, 1, shot.width(), shot.height()));
            qInfo("zoomed page against pdftoppm: mean %.2f far %.4f; half a line lower: mean %.2f", d.mean, d.farShare, off.mean);
            QVERIFY(d.mean < 3 && d.farShare < 0.02);
            QVERIFY(off.mean > 3 * d.mean);
        }

        // A double tap goes back to the width, another comes close around the finger.
        const QPoint tapAt = (viewRect.topLeft() + QPointF(viewRect.width() * 0.25, viewRect.height() * 0.6)).toPoint();
        touchTap(w, tapAt);
        QTest::qWait(60);
        touchTap(w, tapAt);
        QVERIFY2(qAbs(picture->zoom() - 1) < 0.01, qPrintable(QString::number(picture->zoom())));
        QTest::qWait(500);   // no third tap of the same double tap
        spot = fractionOf(picture, tapAt);
        touchTap(w, tapAt);
        QTest::qWait(60);
        touchTap(w, tapAt);
        QCOMPARE(picture->zoom(), PdfPageItem::DOUBLE_TAP_ZOOM);
        QVERIFY(QLineF(onPage(picture, spot), tapAt).length() < 2);
        // A finger drags the zoomed page sideways and down.
        const QPointF before = picture->scrollPosition();
        QTest::touchEvent(w, touch).press(0, tapAt, w);
        for (int k = 1; k <= 5; ++k)
            QTest::touchEvent(w, touch).move(0, tapAt - QPoint(20 * k, 30 * k), w);
        QTest::touchEvent(w, touch).release(0, tapAt - QPoint(100, 150), w);
        QVERIFY(picture->scrollPosition().y() > before.y() + 100);
        QVERIFY(picture->scrollPosition().x() != before.x());
        QTest::qWait(200);
        shoot("doubletapped");

        // With a mouse, a double click does what a double tap does.
        QTest::mouseDClick(w, Qt::LeftButton, {}, tapAt);
        QVERIFY2(qAbs(picture->zoom() - 1) < 0.01, qPrintable(QString::number(picture->zoom())));
        QTest::qWait(500);
        QTest::mouseDClick(w, Qt::LeftButton, {}, tapAt);
        QCOMPARE(picture->zoom(), PdfPageItem::DOUBLE_TAP_ZOOM);

        // The drags moved the pages only, not the list of sheets under the view.
        QCOMPARE(cell->mapToScene(QPointF(0, 0)), cellAt);
        press(w, stage::child(PdfViewer::instance->item(), "close_mc"));
        QTRY_VERIFY(!stage::findDescendant(page->root(), QStringLiteral("pdf_view")));
    }
};

QTEST_MAIN(TestPdfWindow)
#include "tst_pdfwindow.moc"
