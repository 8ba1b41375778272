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

#include <QPainter>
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

// Opens a two-page sheet with real clicks, photographs the window on each page and compares the
// page area with pdftoppm's rendering at the same size. The same steps run once for the desktop
// and once for the device profile.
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
        // The router turns the window's mouse events into stage events. The clicks made by press()
        // depend on it, so it is installed before the first one.
        stage::PointerRouter::install(app.window());
        // A device app fills its screen, and the device pages measure the screen.
        if (device) {
            app.window()->resize(QGuiApplication::primaryScreen()->size());
            // A resize may take effect later, so the test waits for it before opening a page that
            // measures the screen.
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
            // After the click on next, the picture changes to page 2 with some delay.
            QTRY_COMPARE(picture->page(), pageNo);
            // The rectangle is used twice, to cut the page out of the window picture and as the
            // size asked of pdftoppm, so both images have equal dimensions.
            const QRect rect = picture->mapRectToScene(picture->pageRect()).toRect();
            // A tiny area could match by chance, so the page must be reasonably large.
            QVERIFY(rect.width() > 200 && rect.height() > 200);
            QVERIFY(QRect(QPoint(0, 0), w->size()).contains(rect));
            // The page lies below the bar, inside the window.
            QVERIFY(rect.top() >= int(PdfViewer::instance->item()->height() * PdfViewer::instance->item()->scale()));
            // Gives the page time to be drawn, since the page number can change before the picture
            // does.
            QTest::qWait(50);
            const QImage shot = w->grabWindow().convertToFormat(QImage::Format_RGB32);
            const QString name = QStringLiteral("/pdfwindow_%1_page%2.png").arg(device ? "device" : "desktop").arg(pageNo);
            shot.save(testenv::artefactDir() + name);
            const QImage shown = shot.copy(rect);
            const QImage judge = pdftoppm(sheet("pd01-01"), pageNo, rect.size());
            QVERIFY2(!judge.isNull(), "pdftoppm gave no picture");
            const Diff same = compare(shown, judge);
            // 3 - pageNo is the other page: 2 for page 1 and 1 for page 2.
            const Diff other = compare(shown, pdftoppm(sheet("pd01-01"), 3 - pageNo, rect.size()));
            qInfo("page %d: mean %.2f far %.4f; against the other page: mean %.2f far %.4f", pageNo, same.mean,
                  same.farShare, other.mean, other.farShare);
            // The two renderers smooth edges differently, so a small difference is allowed: a mean
            // below 4 of 255 and fewer than one pixel in a hundred far off.
            QVERIFY2(same.mean < 4 && same.farShare < 0.01, qPrintable(QStringLiteral("page %1 differs from pdftoppm").arg(pageNo)));
            QVERIFY(other.mean > 10);   // the comparison tells pages apart
            // Only page 1 needs the click; after page 2 the loop is done.
            if (pageNo == 1)
                press(w, stage::childPath(PdfViewer::instance->item(), "pager_mc.next_mc"));
        }

        press(w, stage::child(PdfViewer::instance->item(), "close_mc"));
        QVERIFY(!PdfViewer::instance->item()->isVisible());
        QVERIFY(!PdfViewer::instance->view());
        // The viewer drops its view at once, but the item leaves the page a little later, so its
        // removal is waited for.
        QTRY_VERIFY(!stage::findDescendant(page->root(), QStringLiteral("pdf_view")));
        QVERIFY(BackButtonClip::showing);
        if (device) {
            auto *native = platform::Services::as<platform::StandInPdfView>(platform::Services::pdfView());
            // The whole log is compared: one open and one close, with nothing added by turning the
            // page.
            QCOMPARE(native->log, (QStringList{"open " + sheet("pd01-01"), "close"}));
        }
    }
};

QTEST_MAIN(TestPdfWindow)
#include "tst_pdfwindow.moc"
