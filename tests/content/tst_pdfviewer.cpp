// The pdf page's viewer: on devices the native view stand-in under the app's pager bar (pager
// texts, slider and paging, close), on the desktop the outside viewer program when installed.
// The worksheets are real PDF files made here; the page count comes from the file.

#include "ContentFixture.h"
#include "platform/NativeServices.h"

#include "pages/mother/BackButtonClip.h"
#include "pages/pdf/PdfViewer.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/Ticker.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

using namespace contentfix;

namespace {
// Returns false when the file cannot be written. The folder is made first because the writer does
// not create it.
bool writePdf(const QString &path, int pages)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter w(path);
    QPainter p(&w);
    if (!p.isActive())
        return false;
    for (int i = 1; i <= pages; ++i) {
        if (i > 1)
            w.newPage();   // the writer starts with a page open
        p.drawText(200, 200, QStringLiteral("page %1").arg(i));
    }
    return p.end();
}

void setProfile(platform::Profile p)
{
    platform::Services::setProfileForTest(p);
    platform::Services::installAllStandIns();
}

// Reads a text inside the viewer's bar. A pdf page must have been opened first, because
// PdfViewer::instance is used without a check.
QString text(const char *path)
{
    return stage::childPath(PdfViewer::instance->item(), QString::fromLatin1(path))->property("text").toString();
}

// The position is in the units of line_mc, where the slider runs from 0 to 900. Page n of N stands
// at 900 * n / N.
qreal sliderX()
{
    return stage::childPath(PdfViewer::instance->item(), "line_mc.slider_mc")->x();
}

// Sends a pointer event straight to the target, with lineX given in the units of line_mc. Mapping
// it to the scene accounts for the scale of the bar, and because the target is passed separately,
// a drag can go on over an item other than the slider.
void pointer(const QString &type, QQuickItem *target, qreal lineX)
{
    QQuickItem *line = stage::childPath(PdfViewer::instance->item(), "line_mc");
    stage::Event e(type, true);
    e.stagePos = line->mapToScene(QPointF(lineX, 0));
    stage::Events::dispatch(target, e);
}

// The folder 1/ is the grade, which matches the App app(1) used by each test here.
QString sheet(const QString &code)
{
    return App::local(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PDF + QStringLiteral("1/") + code + QStringLiteral(".pdf"));
}
} // namespace

class TestPdfViewer : public QObject
{
    Q_OBJECT

private slots:
    // The ticker runs on real time here, because the pager texts and the slider are brought up to
    // date by frames that the tests wait for.
    void init()
    {
        installToastCapture();
        stage::Ticker::instance().setManual(false);
    }

    // The profile and the services are global, so a test that switched to Android has to be undone
    // even when it fails halfway.
    void cleanup() { setProfile(platform::Profile::Desktop); }

    void devicePagerFollowsTheView()
    {
        setProfile(platform::Profile::Android);
        auto *opener = platform::Services::as<platform::StandInFileOpener>(platform::Services::fileOpener());
        QVERIFY(opener);
        opener->result = false;   // no application for PDF files: the viewer takes over
        App app(1);
        QVERIFY(writePdf(sheet("pd01-01"), 10));
        QVERIFY(writePdf(sheet("pd01-02"), 1));
        BookMain *page = app.open("pdf");
        QVERIFY(page);
        QVERIFY(PdfViewer::instance);
        QQuickItem *bar = PdfViewer::instance->item();
        QVERIFY(!bar->isVisible());
        // Shown on purpose, so that finding it hidden after the tap proves that the viewer hid it.
        BackButtonClip::show();

        tap(stage::child(cellOf(page, "pd01-01"), "hit_mc"));
        QCOMPARE(opener->log, QStringList{"open " + sheet("pd01-01")});
        auto *native = platform::Services::as<platform::StandInPdfView>(platform::Services::pdfView());
        // Both logs hold the same request: the default application was tried, declined, and the
        // native view took the file.
        QCOMPARE(native->log.value(0), "open " + sheet("pd01-01"));
        QVERIFY(bar->isVisible());
        const qreal sw = ScaleManager::getStageWidth(bar), sh = ScaleManager::getStageHeight(bar);
        QCOMPARE(bar->width() * bar->scale(), sw);
        QVERIFY(!BackButtonClip::showing);
        QQuickItem *halo = stage::child(page->root(), "halo_mc");
        // While a sheet is open the halo covers the whole stage. On closing it shrinks to nothing,
        // and the cells can be tapped again.
        QCOMPARE(halo->size(), QSizeF(sw, sh));
        auto *view = static_cast<QtPdfReaderView *>(PdfViewer::instance->view());
        const qreal barH = bar->height() * bar->scale();
        // The view gets what the bar leaves free. On a stage of 1280 by 720 with a bar 100 high,
        // that is a 1280 by 620 area starting at y = 100.
        QCOMPARE(view->viewport(), QRectF(0, barH, sw, sh - barH));
        QCOMPARE(view->pageCount(), 10);

        // The total arrives with a later sync, so it is waited for. Once it is there, page 1 of 10
        // puts the slider at 900 * 1 / 10 = 90.
        QTRY_COMPARE(text("pager_mc.total_txt"), QStringLiteral("10"));
        QCOMPARE(text("pager_mc.current_txt"), QStringLiteral("1"));
        QCOMPARE(sliderX(), 90.0);
        // A sheet that nothing moves asks for no frames.
        QTRY_VERIFY(!stage::Ticker::instance().hasCallbacks());

        // back on page 1 does nothing; next pages on.
        tap(stage::childPath(bar, "pager_mc.back_mc"));
        QCOMPARE(view->currentPage(), 1);
        tap(stage::childPath(bar, "pager_mc.next_mc"));
        QCOMPARE(view->currentPage(), 2);
        // The view turns the page at once, but the slider follows with the next sync, to 900 * 2 /
        // 10 = 180.
        QTRY_COMPARE(sliderX(), 180.0);

        // Dragging: the texts follow the slider, the sync waits for the release.
        QQuickItem *slider = stage::childPath(bar, "line_mc.slider_mc");
        // The press lands where the slider already is, so it starts a drag without moving
        // anything.
        pointer(stage::EventType::MouseDown, slider, 180);
        QVERIFY(PdfViewer::instance->isDragging());
        pointer(stage::EventType::MouseMove, slider, 450);
        QCOMPARE(sliderX(), 450.0);
        // The page comes from the slider's share of the line: 450 of 900 is half of 10 pages, so
        // page 5.
        QCOMPARE(view->currentPage(), 5);
        QCOMPARE(text("pager_mc.current_txt"), QStringLiteral("5"));
        pointer(stage::EventType::MouseMove, page->root(), -300);   // off the slider, past the left end
        QCOMPARE(sliderX(), 0.0);
        // The slider stops at 0, where the share of the line would give page 0, so the page is
        // held at 1.
        QCOMPARE(view->currentPage(), 1);
        pointer(stage::EventType::MouseMove, slider, 2000);   // past the right end
        QCOMPARE(sliderX(), 900.0);
        QCOMPARE(view->currentPage(), 10);
        pointer(stage::EventType::MouseMove, slider, 300);
        // 300 / 900 * 10 is about 3.3, which gives page 3.
        QCOMPARE(view->currentPage(), 3);
        view->setPage(4);   // the view settles on another page than the slider says
        pointer(stage::EventType::ReleaseOutside, slider, 300);
        QVERIFY(!PdfViewer::instance->isDragging());
        // During the drag the slider was in charge, and the view's move to page 4 left it alone.
        // After the release the view leads again and pulls the slider to 900 * 4 / 10 = 360.
        QTRY_COMPARE(sliderX(), 360.0);
        QCOMPARE(text("pager_mc.current_txt"), QStringLiteral("4"));
        // Six of the eight taps go from page 4 to page 10 and the last two have nowhere to go.
        for (int i = 0; i < 8; ++i)
            tap(stage::childPath(bar, "pager_mc.next_mc"));
        QCOMPARE(view->currentPage(), 10);   // next on the last page does nothing

        tap(stage::child(bar, "close_mc"));
        QVERIFY(!bar->isVisible());
        QVERIFY(BackButtonClip::showing);
        QCOMPARE(halo->size(), QSizeF(0, 0));
        QCOMPARE(sliderX(), 0.0);
        QCOMPARE(text("pager_mc.current_txt"), QStringLiteral("1"));
        // Closing resets the slider and the current page but leaves the old total standing until
        // another sheet is opened.
        QCOMPARE(text("pager_mc.total_txt"), QStringLiteral("10"));
        QCOMPARE(native->log.value(1), QStringLiteral("close"));
        QVERIFY(!PdfViewer::instance->view());
        // The list is usable again: the next sheet opens from the start.
        tap(stage::child(cellOf(page, "pd01-02"), "hit_mc"));
        QVERIFY(bar->isVisible());
        QCOMPARE(text("pager_mc.total_txt"), QStringLiteral("1"));
        // Page 1 of 1 is 900 * 1 / 1 = 900.
        QCOMPARE(sliderX(), 900.0);   // a one-page sheet: the slider at the right end
        tap(stage::childPath(bar, "pager_mc.next_mc"));
        tap(stage::childPath(bar, "pager_mc.back_mc"));
        // On a single page both buttons are at their limit, so neither changes the page.
        QCOMPARE(PdfViewer::instance->view()->currentPage(), 1);
    }

    // The viewer opens even when the file cannot be read, so the user must still be able to get
    // out of it: the bar shows, close works and the back button returns.
    void unreadableFileStillCloses()
    {
        setProfile(platform::Profile::Android);
        platform::Services::as<platform::StandInFileOpener>(platform::Services::fileOpener())->result = false;
        App app(1);
        QVERIFY(App::store(sheet("pd01-03"), "not a pdf"));
        BookMain *page = app.open("pdf");
        QVERIFY(page);
        tap(stage::child(cellOf(page, "pd01-03"), "hit_mc"));
        QQuickItem *bar = PdfViewer::instance->item();
        QVERIFY(bar->isVisible());
        QTest::qWait(50);   // a few syncs with no page count: nothing changes
        // Without a page count there is no share of the line to work out, so the slider keeps its
        // starting place.
        QCOMPARE(sliderX(), 0.0);
        tap(stage::child(bar, "close_mc"));
        QVERIFY(!bar->isVisible());
        QVERIFY(BackButtonClip::showing);
    }

    void defaultApplicationFirst()
    {
        setProfile(platform::Profile::Android);
        auto *opener = platform::Services::as<platform::StandInFileOpener>(platform::Services::fileOpener());
        opener->result = true;   // a device with a PDF application
        App app(1);
        QVERIFY(writePdf(sheet("pd01-01"), 2));
        BookMain *page = app.open("pdf");
        QVERIFY(page);
        tap(stage::child(cellOf(page, "pd01-01"), "hit_mc"));
        // The default application accepted the file, so nothing further is tried: the bar stays
        // hidden and the native view is never asked.
        QCOMPARE(opener->log.size(), 1);
        QVERIFY(!PdfViewer::instance->item()->isVisible());
        QVERIFY(platform::Services::as<platform::StandInPdfView>(platform::Services::pdfView())->log.isEmpty());
        // A sheet that is not stored opens nothing.
        tap(stage::child(cellOf(page, "pd01-02"), "hit_mc"));
        // Still one entry: a missing file is turned away before the opener is asked.
        QCOMPARE(opener->log.size(), 1);
    }

    void desktopOutsideViewerWhenInstalledElseOwnView()
    {
        setProfile(platform::Profile::Desktop);
        // The services take ownership of these objects, so the plain pointers fetched below last
        // only until the services are replaced again.
        platform::Services::setFileOpener(std::make_unique<platform::StandInFileOpener>());
        platform::Services::setProcessStarter(std::make_unique<platform::StandInProcessStarter>());
        auto *opener = platform::Services::as<platform::StandInFileOpener>(platform::Services::fileOpener());
        auto *starter = platform::Services::as<platform::StandInProcessStarter>(platform::Services::processStarter());
        opener->result = false;
        App app(1);
        QVERIFY(writePdf(sheet("pd01-01"), 2));
        BookMain *page = app.open("pdf");
        QVERIFY(page);
        BackButtonClip::show();
        QQuickItem *hit = stage::child(cellOf(page, "pd01-01"), "hit_mc");
        tap(hit);
        QVERIFY(starter->started.isEmpty());   // not installed: the app's own view shows the pages
        QVERIFY(PdfViewer::instance->item()->isVisible());
        QCOMPARE(PdfViewer::instance->view()->pageCount(), 2);
        tap(stage::child(PdfViewer::instance->item(), "close_mc"));
        QVERIFY(!PdfViewer::instance->view());

        const QString program = app.appPath() + "/" + PdfViewer::DESKTOP_VIEWER;
        QVERIFY(App::store(program, "viewer"));
        // The same cell on the same page now takes the other way, which shows that the program is
        // looked for at each tap and not once when the page opens.
        tap(hit);
        QCOMPARE(starter->started.size(), 1);
        QCOMPARE(starter->started[0].program, program);
        QCOMPARE(starter->started[0].args, QStringList{sheet("pd01-01")});
        QCOMPARE(starter->started[0].workingDir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // With the outside program started, the app keeps its list as it was: no bar, the back
        // button still showing and the page unchanged.
        QVERIFY(!PdfViewer::instance->item()->isVisible());
        QVERIFY(BackButtonClip::showing);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("pdf"));
    }
};

QTEST_MAIN(TestPdfViewer)
#include "tst_pdfviewer.moc"
