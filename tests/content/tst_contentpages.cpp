// The content pages on their real layouts: the two-row grid, each page's folders and cell
// symbols (checked by downloading from a real server on 127.0.0.1), the dictation tabs, the
// film purchases and opening stored items.

#include "ContentFixture.h"
#include "data/DataTestUtil.h"

#include "pages/mother/BackButtonClip.h"
#include "platform/NativeServices.h"
#include "platform/StandIns.h"
#include "stage/Ticker.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QUrl>

using namespace contentfix;

namespace {
// Lesson 1 holds an odd number of songs, so the two-row grid ends in a half-filled column. Lesson
// 2 has an empty list and serves the test of a page without cells.
const QByteArray FIVE_SONGS = R"(<?xml version="1.0" encoding="utf-8"?>
<books>
  <song>
    <Lesson Id="1" LessonStructure_song="so01-01=a,so01-02=b,so01-03=c,so01-04=d,so01-05=e"/>
    <Lesson Id="2" LessonStructure_song=""/>
  </song>
</books>
)";

// Twenty songs: a grid of ten columns, wider than every screen.
QByteArray manySongs()
{
    // The number is padded to two digits, giving so01-01 up to so01-20, the same shape as the
    // codes in FIVE_SONGS.
    QStringList items;
    for (int i = 1; i <= 20; ++i)
        items << QStringLiteral("so01-%1=s").arg(i, 2, 10, QLatin1Char('0'));
    // join puts commas only between the items, so the list has no empty entry at its end.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<books><song><Lesson Id=\"1\" LessonStructure_song=\"")
           + items.join(QLatin1Char(',')).toUtf8() + QByteArrayLiteral("\"/></song></books>\n");
}

// A finger's drag across the window, through it, then the stage's clock runs on for settleMs.
void drag(QQuickWindow *w, QPointF from, qreal dx, int settleMs)
{
    // The caller is expected to have put the ticker in manual mode, so that the drag's speed comes
    // from the steps below and not from how fast the machine runs.
    QTest::mousePress(w, Qt::LeftButton, {}, from.toPoint());
    // One move for every 20 px: a drag of 700 px makes 35 moves. With 16 ms of stage time after
    // each, that is 560 ms, or 1250 px per second. Below 20 px there are no steps, so the loop and
    // its division by steps are skipped and only press and release are sent.
    const int steps = int(qAbs(dx) / 20);
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(w, (from + QPointF(dx * i / steps, 0)).toPoint());
        stage::Ticker::instance().advance(16);
    }
    // Released at the exact end point, whatever the rounding of the steps, and with no pause after
    // the last move, so the grid is let go while still in motion.
    QTest::mouseRelease(w, Qt::LeftButton, {}, (from + QPointF(dx, 0)).toPoint());
    stage::Ticker::instance().advance(settleMs);
}

// Tells whether the cell as drawn lies entirely inside the window. It works in scene coordinates,
// so scaling and scrolling of the strip are taken into account.
bool wholeOnScreen(QQuickItem *cell, QQuickWindow *w)
{
    // The window's rectangle is grown by one pixel on each side, so that rounding in the scaled
    // layout does not count as being off the screen.
    return QRectF(QPointF(0, 0), w->size()).adjusted(-1, -1, 1, 1).contains(testenv::drawnSceneRect(cell));
}

// A null cell gives an empty string. With cells(page).value(0) on an empty grid, the comparison
// then fails with a message instead of crashing the test.
QString symbolOf(QQuickItem *cell)
{
    return cell ? cell->property("symbol").toString() : QString();
}
} // namespace

// Every test builds its own App, whose constructor sets the lesson to "1" and switches off the
// cells' entrance. Model is a singleton, so a test that needs another lesson, unit or index must
// set it after building the App and before opening the page, because the grid is built from these
// values.
class TestContentPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installToastCapture();
        platform::Services::installAllStandIns();
    }
    // Runs after each test and each data row, also after a failed one. gridStopsAtItsEnds stops
    // the clock by hand and may leave early through a failed check; without this the following
    // tests would wait on animations that never move.
    void cleanup() { stage::Ticker::instance().setManual(false); }

    void songGridLayout()
    {
        App app(1, FIVE_SONGS);
        // Stored before the page opens, so the grid finds the file when it builds the cells and
        // shows the second one as downloaded from the start.
        QVERIFY(App::store(App::local(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG + "1/so01-02.mpx3")));
        BookMain *page = app.open("song");
        QVERIFY(page);
        const QList<stage::Clip *> cs = cells(page);
        QCOMPARE(cs.size(), 5);
        // The cells fill column by column, two to a column: x = 240 + 180 * (i / 2) and y = 180 *
        // (i % 2), with whole-number division. For i = 3 that is 240 + 180 = 420 and 180; for i =
        // 4 it is 600 and 0.
        const QList<QPointF> expected{{240, 0}, {240, 180}, {420, 0}, {420, 180}, {600, 0}};
        for (int i = 0; i < cs.size(); ++i) {
            QCOMPARE(cs[i]->position(), expected[i]);
            QCOMPARE(symbolOf(cs[i]), QStringLiteral("song_cell_mc"));
            QCOMPARE(clip(stage::child(cs[i], "imgfull_mc"))->currentFrame(), 1);   // grade
            // The picture follows the song's place in the list, counted from one: so01-01 stands
            // on frame 1 and so01-05 on frame 5.
            QCOMPARE(clip(stage::childPath(cs[i], "imgfull_mc.section_mc"))->currentFrame(), i + 1);
            // Index 1 is so01-02, the one file stored above.
            const bool stored = i == 1;
            QCOMPARE(stage::child(cs[i], "remove_mc")->isVisible(), stored);
            // The cell's timeline doubles as its progress bar: frame 1 is nothing downloaded and
            // frame 100 is complete. A stored file goes straight to 100.
            QCOMPARE(cs[i]->currentFrame(), stored ? 100 : 1);
        }
        QQuickItem *strip = page->strip();
        QCOMPARE(stage::child(strip, "logo_mc")->y(), 60.0);
        QQuickItem *end = stage::child(strip, "hit_scroll_mc");
        QVERIFY(end);
        QCOMPARE(end->x(), 600.0 + cs[4]->width());   // right after the last column
        QCOMPARE(end->width(), 240.0);                 // a margin as wide as the head
        // 360 is half the stage's height of 720. The strip's height is multiplied by its scale
        // because y is measured on the stage, while height is in the strip's own units.
        QCOMPARE(strip->width(), end->x() + end->width());
        // Vertically centred on the stage, beneath the foreground.
        QCOMPARE(strip->y(), 360 - strip->height() * strip->scale() / 2);
        // Among siblings, the one with the lower index is painted first, so the foreground covers
        // the strip.
        QVERIFY(stage::childIndex(strip) < stage::childIndex(stage::child(page->root(), "foreground_mc")));
        // The standard start took both side panels off the page.
        QVERIFY(!stage::child(page->root(), "lside_mc"));
        QVERIFY(!stage::child(page->root(), "rside_mc"));
        QCOMPARE(Model::getInstance().Spider_unit_name, QStringLiteral("song"));
        app.window()->grabWindow().save(testenv::artefactDir() + "/content_song_page.png");
    }

    void gridStopsAtItsEnds_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("many");
        // Every screen size is paired with a short and a long grid, which makes ten rows. The
        // sizes range from 4:3 to wider than 2:1, as the visible width of the stage changes with
        // the shape of the window.
        for (const QSize sz : {QSize(1280, 720), QSize(1920, 1080), QSize(2340, 1080), QSize(1024, 768), QSize(2732, 2048)}) {
            for (bool many : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2, %3 songs").arg(sz.width()).arg(sz.height()).arg(many ? 20 : 5)))
                    << sz << many;
        }
    }

    // Thrown either way as far as a finger goes, the grid comes to rest with its first or last
    // column on the screen, never off it.
    void gridStopsAtItsEnds()
    {
        QFETCH(QSize, size);
        QFETCH(bool, many);
        App app(1, many ? manySongs() : FIVE_SONGS);
        // Resized before the page is opened, so that the strip and its scroller are laid out for
        // this size from the beginning.
        app.resize(size);
        BookMain *page = app.open("song");
        QVERIFY(page);
        QTest::qWait(100);   // the scroller's clipping comes a moment after the strip
        // From here on stage time passes only through advance(), so a throw runs the same way on a
        // slow machine. It must come after the page is open, because open() and the wait above
        // rely on real time.
        stage::Ticker::instance().setManual(true);
        stage::Ticker::instance().advance(1000);
        const QList<stage::Clip *> cs = cells(page);
        QVERIFY(wholeOnScreen(cs.first(), app.window()));
        const QPointF middle(size.width() / 2.0, size.height() / 2.0);
        // Three throws of 700 px pull the grid 2100 px by finger alone, besides what it glides on
        // afterwards. The 100 ms between them is too short to count on it coming to rest.
        for (int i = 0; i < 3; ++i)
            drag(app.window(), middle, -700, 100);
        // Time for the glide and any spring back from the edge to finish; the check is about where
        // the grid rests, not about how far it swings on the way.
        stage::Ticker::instance().advance(5000);
        app.window()->grabWindow().save(testenv::artefactDir()
                                        + QStringLiteral("/content_grid_thrown_%1x%2_%3.png").arg(size.width()).arg(size.height()).arg(cs.size()));
        QVERIFY2(wholeOnScreen(cs.last(), app.window()), qPrintable(testenv::describe(cs.last())));
        // The same way back, which brings the grid to its other end from wherever the first throws
        // left it.
        for (int i = 0; i < 3; ++i)
            drag(app.window(), middle, 700, 100);
        stage::Ticker::instance().advance(5000);
        QVERIFY(wholeOnScreen(cs.first(), app.window()));
    }

    void songOpensOverlayOrAsksForDownload()
    {
        App app(1, FIVE_SONGS);
        const QString file = App::local(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG + "1/so01-03.mpx3");
        QVERIFY(App::store(file));
        BookMain *page = app.open("song");
        QVERIFY(page);
        // Model outlives a single test, so the path is compared with its value before the tap and
        // not assumed to be empty.
        const QString before = Model::getInstance().Final_Mp3_Path;
        // This song is not stored. The tap must lead to the message alone and leave the path
        // untouched.
        tap(stage::child(cellOf(page, "so01-01"), "hit_mc"));
        QCOMPARE(toasts().value(0), Model::SHOW_MESSAGE_FILE_EXIST_ERROR);
        QCOMPARE(Model::getInstance().Final_Mp3_Path, before);

        tap(stage::child(cellOf(page, "so01-03"), "hit_mc"));
        const Model &m = Model::getInstance();
        // A sound is handed on as a file URL, while a video is handed on as a plain path; see the
        // last branch of foldersAndSymbols.
        QCOMPARE(m.Final_Mp3_Path, QUrl::fromLocalFile(file).toString());
        QCOMPARE(m.Prev_item_Click_Main, QStringLiteral("so01-03"));
        QVERIFY(BookMain::instance == page);   // the page stays under the overlay
    }

    void emptyListGivesHeadAndEndOnly()
    {
        App app(1, FIVE_SONGS);
        // Overrides the "1" set by App's constructor, and so has to stand between building the App
        // and opening the page.
        Model::getInstance().Spider_lesson_id = "2";
        BookMain *page = app.open("song");
        QVERIFY(page);
        QCOMPARE(cells(page).size(), 0);
        // Read from the strip itself, because cells() leaves out the head and the scroll end that
        // are checked here.
        const QList<QQuickItem *> parts = page->strip()->childItems();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0]->objectName(), QStringLiteral("logo_mc"));
        QCOMPARE(parts[1]->objectName(), QStringLiteral("hit_scroll_mc"));
    }

    // Each page downloads from its server folder into its local folder, with its own cell symbol.
    void foldersAndSymbols_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<quint32>("grade");
        QTest::addColumn<quint32>("tilmaro");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("symbol");
        // In the rows below the local path differs from the server's in its ending: mp3 is stored
        // as mpx3 and mp4 as mpx, while pdf keeps its name. Songs, worksheets and dictation have a
        // folder for each grade; the other pages have none.
        const QString a = Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS;
        QTest::newRow("song") << "song" << 2u << 1u << "so02-01" << "sounds/song/2/so02-01.mp3"
                              << a + "sounds/song/2/so02-01.mpx3" << "song_cell_mc";
        QTest::newRow("pdf") << "pdf" << 3u << 1u << "pd03-02" << "pdf/3/pd03-02.pdf" << a + "pdf/3/pd03-02.pdf"
                             << "pdf_cell_mc";
        QTest::newRow("protect") << "protect_your_self" << 2u << 1u << "py01-01" << "videos/protect_your_self/py01-01.mp4"
                                 << a + "videos/protect_your_self/py01-01.mpx" << "protect_your_self_cell_mc";
        QTest::newRow("series") << "secret_mus" << 5u << 1u << "sm01-02" << "videos/secret_mus/sm01-02.mp4"
                                << a + "videos/secret_mus/sm01-02.mpx" << "secret_mus_cell_mc";
        QTest::newRow("tilmaro 1") << "tilmaro" << 1u << 1u << "tm01-03" << "videos/tilmaro1/tm01-03.mp4"
                                   << a + "videos/tilmaro1/tm01-03.mpx" << "tilmaro_cell_tilmaro1";
        QTest::newRow("tilmaro 2") << "tilmaro" << 1u << 2u << "tm02-02" << "videos/tilmaro2/tm02-02.mp4"
                                   << a + "videos/tilmaro2/tm02-02.mpx" << "tilmaro_cell_tilmaro2";
        // The folder 3/2 is grade 3 and then the dictationout tab. The dictationin tab uses folder
        // 1, which dictationTabs checks.
        QTest::newRow("dictation") << "dictation" << 3u << 1u << "do03-04" << "sounds/dictation/3/2/do03-04.mp3"
                                   << a + "sounds/dictation/3/2/do03-04.mpx3" << "dictation_cell_dictationout";
    }

    void foldersAndSymbols()
    {
        QFETCH(QString, page);
        QFETCH(quint32, grade);
        QFETCH(quint32, tilmaro);
        QFETCH(QString, code);
        QFETCH(QString, server);
        QFETCH(QString, local);
        QFETCH(QString, symbol);

        // Declared before the server, so it is destroyed after it and the folder exists for as
        // long as files are served from it.
        QTemporaryDir root;
        const QByteArray body = testenv::sampleBody(server, 100);
        // Placed under assets/ because the content base set below ends in that folder; the page
        // adds only the path given in the row.
        QVERIFY(platform::writeFileAtomic(root.path() + "/assets/" + server, body));
        testenv::DevServer srv(testenv::DevServer::Content, root.path());
        QVERIFY2(srv.ok(), qPrintable(srv.log()));
        platform::Services::setServerBasesForTest(srv.base().toString() + "assets/", srv.base().toString());

        // No structure is passed, so the app's own book files are used and the code in each row
        // must be listed there for its grade.
        App app(grade);
        Model::getInstance().tilmaroIndex = tilmaro;
        BookMain *p = app.open(page);
        QVERIFY(p);
        stage::Clip *cell = cellOf(p, code);
        QVERIFY2(cell, qPrintable(code));
        QCOMPARE(symbolOf(cell), symbol);
        tap(stage::child(cell, "download_mc"));
        QTRY_COMPARE_WITH_TIMEOUT(cell->currentFrame(), 100, 5000);
        QFile f(App::local(local));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        // The whole file is compared, which shows that only the name changes on the way to storage
        // and not the content.
        QCOMPARE(f.readAll(), body);
        QVERIFY(stage::child(cell, "remove_mc")->isVisible());
        QVERIFY(toasts().isEmpty());

        // Stored, it opens as the page's kind of file: a worksheet in place, a sound over the
        // page, a video in the video page.
        Model &m = Model::getInstance();
        // Emptied so that the checks below can only be met by this tap and not by something left
        // from an earlier row.
        m.Final_Video_Path.clear();
        m.Final_Mp3_Path.clear();
        auto *opener = platform::Services::as<platform::StandInFileOpener>(platform::Services::fileOpener());
        QVERIFY(opener);
        opener->log.clear();
        XLoading::LastRequest.clear();
        tap(stage::child(cell, "hit_mc"));
        if (local.endsWith(".pdf")) {
            QCOMPARE(opener->log.value(0), QStringLiteral("open ") + App::local(local));
            // A worksheet is not remembered as the last item, since no page change follows from
            // which the child would return to it.
            QVERIFY(m.Prev_item_Click_Main.isEmpty());   // the page stays as it is
        } else if (local.endsWith(".mpx3")) {
            QCOMPARE(m.Final_Mp3_Path, QUrl::fromLocalFile(App::local(local)).toString());
            QCOMPARE(m.Prev_item_Click_Main, code);
        } else {
            // What is left here ends in .mpx. The test for .mpx3 above does not catch it, as
            // endsWith compares the whole ending.
            QCOMPARE(m.Final_Video_Path, App::local(local));
            // The fixture offers no video page, so the request is checked and not the arrival.
            QCOMPARE(XLoading::LastRequest, QStringLiteral("video"));
            QCOMPARE(m.Prev_item_Click_Main, code);
        }
    }

    void dictationTabs()
    {
        App app(3);
        BookMain *page = app.open("dictation");
        QVERIFY(page);
        Model &m = Model::getInstance();
        QQuickItem *side = stage::child(page->root(), "rside_mc");
        QVERIFY(side && side->isVisible());
        QCOMPARE(side->y(), 0.0);
        // The panel is centred on the stage: 640 is half of 1280, and half the scaled width is
        // taken off.
        QCOMPARE(side->x(), 640 - side->width() * side->scale() / 2);
        QVERIFY(!stage::child(page->root(), "lside_mc")->isVisible());
        stage::Clip *out = clip(stage::child(side, "dictationout_mc"));
        stage::Clip *in = clip(stage::child(side, "dictationin_mc"));
        QVERIFY(out && in);
        QCOMPARE(m.Spider_unit_name, QStringLiteral("dictationout"));
        QCOMPARE(out->currentFrame(), 2);   // selected
        // The selected tab takes no presses, so it cannot be chosen a second time. The other one
        // becomes free when the selection moves, as checked below.
        QVERIFY(!stage::mouseEnabled(out));
        QCOMPARE(cells(page).size(), 4);
        QCOMPARE(symbolOf(cells(page).value(0)), QStringLiteral("dictation_cell_dictationout"));

        // The second tab: its own list, symbol and folder "1".
        const QString inFile = App::local(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DICTATION + "3/1/di03-02.mpx3");
        // Has to be stored before the tab is tapped, because the tap builds the new grid and that
        // is when stored files are looked for.
        QVERIFY(App::store(inFile));
        tap(in);
        QCOMPARE(m.Spider_unit_name, QStringLiteral("dictationin"));
        QCOMPARE(in->currentFrame(), 2);
        QCOMPARE(out->currentFrame(), 1);
        QVERIFY(stage::mouseEnabled(out));
        // Fetched again after the tap: the tab has its own list, with three cells in place of
        // four, and the earlier ones no longer stand for what is shown.
        const QList<stage::Clip *> cs = cells(page);
        QCOMPARE(cs.size(), 3);
        QCOMPARE(symbolOf(cs[0]), QStringLiteral("dictation_cell_dictationin"));
        QCOMPARE(cs[0]->property("file_name").toString(), QStringLiteral("di03-01"));
        QVERIFY(stage::child(cs[1], "remove_mc")->isVisible());
        tap(stage::child(cs[1], "hit_mc"));
        QCOMPARE(m.Final_Mp3_Path, QUrl::fromLocalFile(inFile).toString());
    }

    void dictationGradeFourHasOneTab()
    {
        App app(4);
        BookMain *page = app.open("dictation");
        QVERIFY(page);
        QQuickItem *side = stage::child(page->root(), "rside_mc");
        QVERIFY(stage::child(side, "dictationout_mc"));
        // In this grade the second tab is taken off the panel and not merely hidden, so the lookup
        // gives null.
        QVERIFY(!stage::child(side, "dictationin_mc"));
        QCOMPARE(Model::getInstance().Spider_unit_name, QStringLiteral("dictationout"));
        QCOMPARE(cells(page).size(), 4);
    }

    void filmPricesAndPurchases()
    {
        App app(3);
        Model &m = Model::getInstance();
        // Bought in grade 1 only: not bought in grade 3.
        m.Section = 1;
        // A purchase is recorded under the grade in Model at the moment of saving, hence the
        // switch to 1 before this line and back to 3 after it.
        QVERIFY(MyDb::saveToFilmAnimation("mg03-01", "50").ok());
        m.Section = 3;
        QVERIFY(MyDb::saveToFilmAnimation("mg03-02", "75").ok());
        // The page has more than one kind of film and shows the one named here, so it is set
        // before opening.
        m.Spider_unit_name = "magic";
        BookMain *page = app.open("film_animation");
        QVERIFY(page);
        QCOMPARE(m.Spider_unit_name, QStringLiteral("magic"));
        const QList<stage::Clip *> cs = cells(page);
        QCOMPARE(cs.size(), 2);
        QCOMPARE(symbolOf(cs[0]), QStringLiteral("film_animation_cell_magic"));
        QCOMPARE(stage::childPath(cs[0], "buy_mc.film_animation_star_mc._txt")->property("text").toString(), QStringLiteral("50"));
        QCOMPARE(stage::childPath(cs[1], "buy_mc.film_animation_star_mc._txt")->property("text").toString(), QStringLiteral("75"));
        // A film shows either its buy button or its download button. The first film's purchase
        // belongs to grade 1, so in grade 3 it is still for sale.
        QVERIFY(stage::child(cs[0], "buy_mc")->isVisible());
        QVERIFY(!stage::child(cs[0], "download_mc")->isVisible());
        QVERIFY(!stage::child(cs[1], "buy_mc")->isVisible());
        QVERIFY(stage::child(cs[1], "download_mc")->isVisible());

        tap(stage::child(cs[0], "hit_mc"));
        QCOMPARE(toasts().value(0), BookMain::BUY_FIRST);
        tap(stage::child(cs[0], "buy_mc"));   // the fresh database holds no stars
        // The list was not cleared after the first message, so this one is at index 1.
        QCOMPARE(toasts().value(1), BookMain::NOT_ENOUGH_STARS);
        QVERIFY(stage::child(cs[0], "buy_mc")->isVisible());
    }

    // What goes wrong in a purchase is told as it is, and nothing is bought: a film without a
    // price, a star total the database could not give, a purchase it could not store.
    void filmPurchaseFaultsAreTold_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("toast");
        // The structure used by this test lists three films but only two prices, "50,75", which
        // leaves the third film without one.
        QTest::newRow("no price") << "mg03-03" << "" << BookMain::FILM_WITHOUT_PRICE;
        // The stars spent are kept in this table, so with the table renamed the total cannot be
        // worked out.
        QTest::newRow("stars not read") << "mg03-01" << "ALTER TABLE tbl_lottery RENAME TO tbl_lottery_gone;" << BookMain::STARS_NOT_READ;
        // The trigger refuses only new rows. The stars can still be read and suffice, so the
        // purchase gets as far as being stored and fails there.
        QTest::newRow("purchase not saved") << "mg03-01"
                                            << "CREATE TRIGGER refuse BEFORE INSERT ON tbl_film_animation BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
                                            << BookMain::PURCHASE_NOT_SAVED;
    }
    void filmPurchaseFaultsAreTold()
    {
        QFETCH(QString, film);
        QFETCH(QString, sql);
        QFETCH(QString, toast);
        App app(3, R"(<?xml version="1.0" encoding="utf-8"?>
<books><film_animation><Lesson Id="1" LessonStructure_magic="mg03-01=a,mg03-02=b,mg03-03=c" LessonStructure_star_magic="50,75"/></film_animation></books>
)");
        // Together the two bonuses give 100 stars, more than either price, so a refusal cannot
        // come from a lack of stars.
        QVERIFY(MyDb::saveToBank("bonus1", "50").ok());
        QVERIFY(MyDb::saveToBank("bonus2", "50").ok());
        Model::getInstance().Spider_unit_name = "magic";
        BookMain *page = app.open("film_animation");
        QVERIFY(page);
        stage::Clip *cell = cellOf(page, film);
        QVERIFY(cell);
        QString err;
        // The database is changed only after the page is open, so the grid is built from intact
        // tables and the fault is met by the purchase alone.
        if (!sql.isEmpty())
            datatest::sqlite3Rows(MyDb::workingPath(), sql, &err);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        toasts().clear();
        tap(stage::child(cell, "buy_mc"));
        // The whole list is compared: exactly one message, with no second one on top of it.
        QCOMPARE(toasts(), QStringList{toast});
        QVERIFY(stage::child(cell, "buy_mc")->isVisible());
        QVERIFY(!stage::child(cell, "download_mc")->isVisible());
        QCOMPARE(datatest::sqlite3Rows(MyDb::workingPath(), "SELECT name FROM tbl_film_animation;"), QStringList());
    }

    void filmIsBoughtWithTheWholePrice_data()
    {
        QTest::addColumn<int>("spent");   // stars already spent, from the bank's bonus of 50
        QTest::addColumn<bool>("bought");
        // With nothing spent, 50 stars meet the price of 50 and the film is bought. With one
        // spent, 49 are left and it is refused, so the limit itself counts as enough.
        QTest::newRow("exactly the price") << 0 << true;
        QTest::newRow("one star short") << 1 << false;
    }
    void filmIsBoughtWithTheWholePrice()
    {
        QFETCH(int, spent);
        QFETCH(bool, bought);
        App app(3);
        QVERIFY(MyDb::saveToBank("bonus1", "50").ok());
        // With nothing spent no row is written at all, so the first case also covers an empty
        // lottery table.
        if (spent)
            QVERIFY(MyDb::saveToLottery("gift1", QString::number(spent)).ok());
        Model::getInstance().Spider_unit_name = "magic";
        BookMain *page = app.open("film_animation");
        QVERIFY(page);
        stage::Clip *film = cellOf(page, "mg03-01");
        QVERIFY(film);
        QCOMPARE(stage::childPath(film, "buy_mc.film_animation_star_mc._txt")->property("text").toString(), QStringLiteral("50"));
        toasts().clear();
        tap(stage::child(film, "buy_mc"));
        QCOMPARE(stage::child(film, "buy_mc")->isVisible(), !bought);
        QCOMPARE(stage::child(film, "download_mc")->isVisible(), bought);
        QCOMPARE(toasts(), bought ? QStringList() : QStringList{BookMain::NOT_ENOUGH_STARS});
        // The stored file as another program reads it.
        QCOMPARE(datatest::sqlite3Rows(MyDb::workingPath(), "SELECT name, section, star_dec FROM tbl_film_animation;"),
                 bought ? QStringList{"mg03-01|3|50"} : QStringList());
    }

    void storedVideoOpensVideoPageAndBlinksOnReturn()
    {
        App app(2);
        Model &m = Model::getInstance();
        const QString file = App::local(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PROTECT_YOUR_SELF + "py01-02.mpx");
        QVERIFY(App::store(file));
        BookMain *page = app.open("protect_your_self");
        QVERIFY(page);
        tap(stage::child(cellOf(page, "py01-02"), "hit_mc"));
        QCOMPARE(m.Final_Video_Path, file);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("video"));
        // The way back from the video page leads to the page the video was opened from.
        QCOMPARE(BackButtonClip::routeFor("video"), QStringLiteral("protect_your_self"));

        // Opening the page again stands in for the child's return from the video. The cell is then
        // looked up anew, because it belongs to the newly built grid.
        page = app.open("protect_your_self");
        QVERIFY(page);
        stage::Clip *cell = cellOf(page, "py01-02");
        QVERIFY(cell);
        // Polled because the brightness rises and falls during the blink; it is enough to catch it
        // once above 0.1.
        QTRY_VERIFY_WITH_TIMEOUT(cell->property("brightness").toDouble() > 0.1, 3000);
        // The remembered item is used up by the blink, so a later visit to the page does not
        // highlight it again.
        QVERIFY(m.Prev_item_Click_Main.isEmpty());
    }
};

QTEST_MAIN(TestContentPages)
#include "tst_contentpages.moc"
