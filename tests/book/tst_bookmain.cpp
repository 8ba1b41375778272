// The book page on its real layout in an offscreen window: the strip, stars and island, the
// lesson chooser, the dialogs, and the item actions against the real content server.

#include "book/BookFixture.h"
#include "pages/book/BookDownloads.h"
#include "pages/book/DialogBox.h"
#include "pages/book/DownloadListDialogClip.h"
#include "pages/mother/BackButtonClip.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"
#include "model/GlobalStorageTableList.h"

using namespace bookfix;

namespace {
QByteArray structure()
{
    QStringList twelve, thirty;
    for (int i = 1; i <= 12; ++i)
        twelve << (i % 2 ? QStringLiteral("em02-%1").arg(i, 2, 10, QLatin1Char('0')) : QStringLiteral("gpz1-%1=بازی %1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 1; i <= 30; ++i)
        thirty << QStringLiteral("gcnt-%1=بازی").arg(i, 2, 10, QLatin1Char('0'));
    QString xml = QStringLiteral("\uFEFF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<OmbrinCompany>\n<mathematics>\n");
    const QStringList lessons = {
        QStringLiteral("em01-01=آموزش شمارش,gpz1-01=شمارش سیب‌ها,gpz1-02,imch-01=سرگرمی,gzzz-01=ناشناس"),
        twelve.join(QLatin1Char(',')),
        QStringLiteral("em03-01=فیلم,em03-02"),
        QString(),
        QStringLiteral("gpz1-05=اول,gpz1-05=دوم"),
        thirty.join(QLatin1Char(',')),
        QStringLiteral("g../x-01=بد,gpz1-07"),
    };
    for (int i = 0; i < lessons.size(); ++i)
        xml += QStringLiteral("<Lesson Id=\"%1\" LessonStructure_mylesson=\"%2\"/>\n").arg(i + 1).arg(lessons[i]);
    xml += QStringLiteral("</mathematics>\n</OmbrinCompany>\n");
    return xml.toUtf8();
}

QQuickItem *part(QQuickItem *cell, const char *name)
{
    return stage::child(cell, QString::fromLatin1(name));
}

QQuickItem *kindPicture(QQuickItem *holder)
{
    const QList<QQuickItem *> kids = holder->childItems();
    const auto it = std::find_if(kids.cbegin(), kids.cend(), [](QQuickItem *k) { return k->inherits("QQuickImage"); });
    return it == kids.cend() ? nullptr : *it;
}
} // namespace

class TestBookMain : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::DevServer> m_server;

    void pointAtServer()
    {
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("assets/"),
                                     QStringLiteral("http://127.0.0.1:1/"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        installToastCapture();
        m_server = std::make_unique<testenv::DevServer>(testenv::DevServer::Content);
        QVERIFY(m_server->ok());
    }

    void cleanup()
    {
        platform::AppState::renew<book::BookDownloads::State>();
        stage::Clock::setManual(false);
        stage::Ticker::instance().setManual(false);
    }

    void stripZigzagIconsAndStars()
    {
        Page env(structure());
        saveStar(QStringLiteral("1"), QStringLiteral("gpz1-01"), 2);
        BookMain *page = env.open();
        QVERIFY(page);
        const QList<stage::Clip *> list = cells(page);
        QCOMPARE(list.size(), 5);
        const QStringList labels = {"e", "gpz1", "gpz1", "gmch", "empty"};
        const QStringList kindNames = {"video", "puzzle", "puzzle", "match", "empty"};
        for (int i = 0; i < list.size(); ++i) {
            QTRY_COMPARE(list[i]->y(), i % 2 ? 112.0 : 60.0);   // once the entrance is over
            if (i > 0)
                QCOMPARE(list[i]->x(), list[i - 1]->x() + list[i - 1]->width() - 170);
            QCOMPARE(clip(part(list[i], "holder_mc"))->currentLabel(), labels[i]);
            // The kind's drawing, decoded off the GUI thread, arrives.
            QQuickItem *picture = kindPicture(part(list[i], "holder_mc"));
            QVERIFY(picture);
            QCOMPARE(picture->property("source").toUrl().fileName(), QStringLiteral("kind_%1.svg").arg(kindNames.at(i)));
            QCOMPARE(picture->property("status").toInt(), 1);   // Image.Ready
            QCOMPARE(list[i]->currentFrame(), 1);           // nothing stored yet
            QVERIFY(!part(list[i], "remove_mc")->isVisible());
        }
        QQuickItem *coin = stage::child(part(list[1], "holder_mc"), QStringLiteral("Coin_mc"));
        QVERIFY(coin->isVisible());
        QCOMPARE(clip(coin)->currentLabel(), QStringLiteral("star2"));
        QVERIFY(!stage::child(part(list[0], "holder_mc"), QStringLiteral("Coin_mc"))->isVisible());
        QCOMPARE(list[0]->property("extension").toString(), QStringLiteral(".mpx"));
        QCOMPARE(list[1]->property("extension").toString(), Model::MODULE_EXTENSION);
        // A titled item keeps its text field; gpz1-02 has no title and no board.
        QVERIFY(part(list[1], "_txt"));
        QVERIFY(!part(list[2], "_txt"));
        QVERIFY(!part(list[2], "board_mc")->isVisible());
        // The strip lies under the foreground, the chooser on top; its lower third off screen.
        QQuickItem *root = page->root();
        QVERIFY(stage::childIndex(page->strip()) < stage::childIndex(stage::child(root, "foreground_mc")));
        QVERIFY(stage::childIndex(stage::child(root, "select_lesson_mc")) > stage::childIndex(stage::child(root, "foreground_mc")));
        QVERIFY(stage::childIndex(stage::child(root, "select_lesson_mc")) > stage::childIndex(stage::child(root, "dialog_mc")));
        const qreal h = page->strip()->height() * page->strip()->scale();
        QCOMPARE(page->strip()->y(), 720 - h + h / 3);
        QVERIFY(page->scroller());
    }

    // The title pill grows with the page and keeps to the middle of the top edge on every screen;
    // the cloud bands keep to the bottom edge.
    static void screenSizes()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("factor");
        QTest::newRow("1280x720") << QSize(1280, 720) << 1.0;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.5;
        QTest::newRow("2340x1080") << QSize(2340, 1080) << 1.5;
        QTest::newRow("1024x768") << QSize(1024, 768) << 0.8;
        QTest::newRow("2732x2048") << QSize(2732, 2048) << 2732.0 / 1280;
    }
    void titleScalesAndCentres_data() { screenSizes(); }
    void titleScalesAndCentres()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, factor);
        Page env(structure(), size);
        BookMain *page = env.open();
        QVERIFY(page);
        const QRectF title = stage::boundsInParent(stage::child(page->root(), "title_mc"));
        QCOMPARE(title.width(), 400 * factor);
        QCOMPARE(title.height(), 90 * factor);
        QCOMPARE(title.center().x(), size.width() / 2.0);
        QCOMPARE(title.y(), 24 * factor);
        // The cloud bands' frame grows alike and rests on the bottom edge, centred across it.
        QQuickItem *fg = stage::child(page->root(), "foreground_mc");
        QCOMPARE(fg->scale(), factor);
        const QRectF frame = fg->mapRectToItem(env.window()->contentItem(), QRectF(0, 0, 1280, 720));
        QCOMPARE(frame.bottom(), qreal(size.height()));
        QCOMPARE(frame.center().x(), size.width() / 2.0);
    }

    // The help hand takes no presses but would hide the download-all label: all through its swipe
    // it stays below the label and inside the window.
    void helpHandKeepsClearOfTheDownloadAllLabel_data() { screenSizes(); }
    void helpHandKeepsClearOfTheDownloadAllLabel()
    {
        QFETCH(QSize, size);
        Page env(structure(), size);
        Model::getInstance().Spider_lesson_id = QStringLiteral("2");   // wider than the screen
        stage::Clock::setManual(true);
        stage::Ticker::instance().setManual(true);
        BookMain *page = env.open();
        QVERIFY(page);
        QQuickItem *stageItem = env.window()->contentItem();
        QQuickItem *hand = stage::child(page->root(), "hand_mc");
        QVERIFY(hand->isVisible());
        QQuickItem *art = stage::child(hand, "art_mc");
        QQuickItem *label = stage::child(stage::child(page->root(), "lside_mc"), "download_mc");
        QVERIFY(label && label->isVisible());
        const QRectF labelRect = label->mapRectToItem(stageItem, QRectF(0, 0, label->width(), label->height()));
        const QRectF windowRect(QPointF(0, 0), QSizeF(size));
        for (int step = 0; step <= 8; ++step) {   // at rest, then through the first swipe
            const QRectF drawn = art->mapRectToItem(stageItem, QRectF(0, 0, art->width(), art->height()));
            QVERIFY2(!drawn.intersects(labelRect), qPrintable(QStringLiteral("step %1").arg(step)));
            QVERIFY(windowRect.contains(drawn));
            stage::Ticker::instance().advance(200);
        }
        stage::Ticker::instance().advance(3000);   // the entrance and the swipes are over
        env.window()->grabWindow().save(testenv::artefactDir()
                                        + QStringLiteral("/book-%1x%2.png").arg(size.width()).arg(size.height()));
    }

    void entranceDelaysAndStoredState()
    {
        Page env(structure());
        Model::getInstance().Spider_lesson_id = QStringLiteral("2");
        QVERIFY(Page::store(env.lessonFolder("2") + QStringLiteral("gpz1-02.dpm")));
        stage::Clock::setManual(true);
        stage::Ticker::instance().setManual(true);
        BookMain *page = env.open();
        QVERIFY(page);
        const QList<stage::Clip *> list = cells(page);
        QCOMPARE(list.size(), 12);
        QCOMPARE(list[1]->currentFrame(), 100);
        QVERIFY(part(list[1], "remove_mc")->isVisible());
        QCOMPARE(list[11]->opacity(), 0.0);
        stage::Ticker::instance().advance(1190);
        QCOMPARE(list[11]->opacity(), 0.0);   // the 12th starts after 1.2 s
        QVERIFY(list[10]->opacity() > 0);
        stage::Ticker::instance().advance(1000);
        QCOMPARE(list[11]->opacity(), 1.0);
        QCOMPARE(list[11]->y(), 112.0);
        // Wider than the screen: the help hand shows, once per run.
        QVERIFY(Model::getInstance().IsShowHandHelp);
        QVERIFY(stage::child(page->root(), "hand_mc")->isVisible());
    }

    // The help hand swipes on the stage's clock: four times left and back, then it fades away.
    void helpHandSwipesOnTheStageClock()
    {
        Page env(structure());
        Model::getInstance().Spider_lesson_id = QStringLiteral("2");   // wider than the screen
        stage::Clock::setManual(true);
        stage::Ticker::instance().setManual(true);
        BookMain *page = env.open();
        QVERIFY(page);
        QQuickItem *hand = stage::child(page->root(), "hand_mc");
        QVERIFY(hand->isVisible());
        QQuickItem *art = stage::child(hand, "art_mc");
        QVERIFY(art);
        auto after = [&](qint64 ms) {
            stage::Ticker::instance().advance(ms);
            return art->x();
        };
        for (int round = 0; round < 4; ++round) {
            QCOMPARE(art->x(), -200.0);
            QCOMPARE(after(450), -310.0);   // half way, eased in and out
            QCOMPARE(after(450), -420.0);
            QCOMPARE(after(250), -420.0);   // a rest on the left
            QCOMPARE(after(250), -310.0);   // back at an even pace
            QCOMPARE(after(250), -200.0);
        }
        QCOMPARE(after(3000), -200.0);
        QVERIFY(!stage::Tween::isTweening(art));
        // Then it goes: it is not left over the island's label until the page is left.
        QVERIFY(!hand->isVisible());
    }

    void islandPercent_data()
    {
        QTest::addColumn<QList<int>>("stars");   // for gpz1-01, gpz1-02, imch-01, gzzz-01; 0 = no row
        QTest::addColumn<int>("frame");
        QTest::newRow("8 of 12") << QList<int>{3, 3, 2, 0} << 67;
        QTest::newRow("none") << QList<int>{0, 0, 0, 0} << 1;
        QTest::newRow("all") << QList<int>{3, 3, 3, 3} << 100;
    }
    void islandPercent()
    {
        QFETCH(QList<int>, stars);
        QFETCH(int, frame);
        Page env(structure());
        const QStringList codes = {"gpz1-01", "gpz1-02", "imch-01", "gzzz-01"};
        for (int i = 0; i < codes.size(); ++i) {
            if (stars[i])
                saveStar(QStringLiteral("1"), codes[i], stars[i]);
        }
        BookMain *page = env.open();
        QVERIFY(page);
        QQuickItem *island = stage::child(page->strip(), QStringLiteral("main_island"));
        QVERIFY(island);
        QCOMPARE(clip(stage::childPath(island, "star_mc.percent_mc"))->currentFrame(), frame);
        QCOMPARE(clip(stage::child(island, "box_mc"))->currentFrame(), frame == 100 ? 2 : 1);
        tap(island);
        if (frame < 100) {
            QCOMPARE(toasts().last(), BookMain::ISLAND_NOT_YET);
            return;
        }
        // The first tap pays three bars once; a later tap opens the cup and pays nothing.
        const QString key = QStringLiteral("dorvi_shemsh1_mathematics_1");
        QCOMPARE(GlobalStorage::load(key).toString(), QStringLiteral("check"));
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::TOTAL_SHEMSH + "1").toInt(), 3);
        // No interlude exists here: its load fails within the tap and gives the back button back.
        QTRY_VERIFY(BackButtonClip::showing);
        tap(island);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("cup"));
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::TOTAL_SHEMSH + "1").toInt(), 3);
    }

    void oddLessons()
    {
        Page env(structure());
        Model &m = Model::getInstance();
        m.Spider_lesson_id = QStringLiteral("3");   // videos only: no island
        BookMain *page = env.open();
        QVERIFY(page);
        QCOMPARE(cells(page).size(), 2);
        QVERIFY(!stage::child(page->strip(), QStringLiteral("main_island")));

        m.Spider_lesson_id = QStringLiteral("4");   // empty: the head alone
        page = env.open();
        QVERIFY(page);
        QCOMPARE(cells(page).size(), 0);
        QVERIFY(stage::child(page->strip(), QStringLiteral("logo_mc")));

        m.Spider_lesson_id = QStringLiteral("5");   // one code twice: one file, one state
        QVERIFY(Page::store(env.lessonFolder("5") + QStringLiteral("gpz1-05.dpm")));
        saveStar(QStringLiteral("5"), QStringLiteral("gpz1-05"), 3);
        page = env.open();
        QVERIFY(page);
        const auto twice = cells(page);
        QCOMPARE(twice.size(), 2);
        QCOMPARE(twice[0]->currentFrame(), 100);
        QCOMPARE(twice[1]->currentFrame(), 100);
        QCOMPARE(clip(stage::childPath(stage::child(page->strip(), "main_island"), "star_mc.percent_mc"))->currentFrame(), 100);

        m.Spider_lesson_id = QStringLiteral("6");   // thirty items
        page = env.open();
        QVERIFY(page);
        QCOMPARE(cells(page).size(), 30);

        m.Spider_lesson_id = QStringLiteral("7");   // a code that is not a plain name
        page = env.open();
        QVERIFY(page);
        const auto bad = cells(page);
        QCOMPARE(bad.size(), 2);
        QCOMPARE(bad[0]->currentFrame(), 1);
        toasts().clear();
        tap(part(bad[0], "download_mc"));
        QCOMPARE(toasts(), QStringList{Model::SHOW_MESSAGE_DOWNLOAD_ERROR});
        QVERIFY(!bad[0]->property("inProgress").toBool());
    }

    // A long strip shows with the cells the screen shows, from where it was left; the others
    // follow on the next frames, and a strip replaced on its way stops making cells.
    void farCellsFollowOnLaterFrames_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("pose");
        QTest::newRow("1280x720") << QSize(1280, 720) << 0.0;
        QTest::newRow("2340x1080 scrolled") << QSize(2340, 1080) << -2400.0;
        QTest::newRow("1024x768 scrolled") << QSize(1024, 768) << -1500.0;
    }
    void farCellsFollowOnLaterFrames()
    {
        QFETCH(QSize, size);
        QFETCH(double, pose);
        Page env(structure(), size);
        Model &m = Model::getInstance();
        m.Spider_lesson_id = QStringLiteral("6");   // thirty items
        QVERIFY(env.open());
        m.Master_Scroll_LAST_X = pose;              // as the page keeps it when an item opens
        QVERIFY(env.testenv::PageStage::open(QStringLiteral("book")));
        BookMain *page = BookMain::instance;
        QVERIFY(page && !page->stripComplete());
        QSet<QString> first;
        for (stage::Clip *c : cells(page))
            first << c->property("file_name").toString();
        QVERIFY(first.size() < 30);
        QTRY_VERIFY(page->stripComplete());
        const QList<stage::Clip *> all = cells(page);
        QCOMPARE(all.size(), 30);
        QQuickItem *strip = page->strip();
        QCOMPARE(strip->x(), pose);
        int seen = 0;
        for (int i = 0; i < all.size(); ++i) {
            if (i > 0)
                QCOMPARE(all[i]->x(), all[i - 1]->x() + all[i - 1]->width() - 170);
            // A cell draws in its right half.
            const qreal left = strip->x() + (all[i]->x() + 170) * strip->scale();
            const qreal right = strip->x() + (all[i]->x() + all[i]->width()) * strip->scale();
            if (right > 0 && left < size.width()) {
                ++seen;
                QVERIFY2(first.contains(all[i]->property("file_name").toString()), qPrintable(QString::number(i)));
            }
        }
        QVERIFY(seen >= 3);
        QVERIFY(stage::child(strip, QStringLiteral("main_island")));
        QCOMPARE(strip->width(), stage::childrenExtent(strip).width());

        // The chooser swaps the lesson while the strip is on its way: the new one alone is built.
        m.Master_Scroll_LAST_X = 0;
        QVERIFY(env.testenv::PageStage::open(QStringLiteral("book")));
        page = BookMain::instance;
        QVERIFY(page && !page->stripComplete());
        QQuickItem *chooser = stage::child(page->root(), QStringLiteral("select_lesson_mc"));
        tap(stage::childPath(page->root(), "lside_mc.selectlesson_mc"));
        tap(stage::findDescendant(chooser, QStringLiteral("_mc3")));
        QVERIFY(page->stripComplete());
        QCOMPARE(cells(page).size(), 2);
        QTest::qWait(200);
        QCOMPARE(cells(page).size(), 2);
    }

    void chooserOpensClosesAndChooses()
    {
        Page env(structure());
        BookMain *page = env.open();
        QVERIFY(page);
        QQuickItem *chooser = stage::child(page->root(), QStringLiteral("select_lesson_mc"));
        QVERIFY(!chooser->isVisible());
        chooser->setVisible(true);   // to see the buttons' own visibility
        for (int i = 1; i <= 7; ++i) {
            QQuickItem *b = stage::findDescendant(chooser, QStringLiteral("_mc%1").arg(i));
            QVERIFY(b);
            QVERIFY(b->isVisible());
            QCOMPARE(clip(stage::child(b, "holder_mc"))->currentFrame(), i);
            QCOMPARE(stage::mouseEnabled(b), i != 1);   // the current lesson cannot be pressed
        }
        QVERIFY(!stage::findDescendant(chooser, QStringLiteral("_mc8")));
        chooser->setVisible(false);

        tap(stage::childPath(page->root(), "lside_mc.selectlesson_mc"));
        QVERIFY(chooser->isVisible());
        QVERIFY(!BackButtonClip::showing);
        QVERIFY(page->scroller()->isLocked());
        QQuickItem *stripBefore = page->strip();
        tap(stage::child(chooser, "exit_mc"));
        QVERIFY(!chooser->isVisible());
        QVERIFY(BackButtonClip::showing);
        QVERIFY(!page->scroller()->isLocked());
        QCOMPARE(page->strip(), stripBefore);

        tap(stage::childPath(page->root(), "lside_mc.selectlesson_mc"));
        tap(stage::findDescendant(chooser, QStringLiteral("_mc3")));
        QCOMPARE(Model::getInstance().Spider_lesson_id, QStringLiteral("3"));
        QVERIFY(!chooser->isVisible());
        QVERIFY(BackButtonClip::showing);
        QCOMPARE(cells(page).size(), 2);
        QCOMPARE(clip(stage::childPath(page->root(), "lside_mc.selectedLesson_mc"))->currentFrame(), 3);
        QVERIFY(!stage::mouseEnabled(stage::findDescendant(chooser, QStringLiteral("_mc3"))));
        QVERIFY(stage::mouseEnabled(stage::findDescendant(chooser, QStringLiteral("_mc1"))));
    }

    // The seven lesson buttons stand in two rows, four over three, each row centred on the
    // chooser, none over another, all on the screen.
    void chooserRowsAreBalanced()
    {
        Page env(structure());
        BookMain *page = env.open();
        QVERIFY(page);
        QQuickItem *chooser = stage::child(page->root(), QStringLiteral("select_lesson_mc"));
        tap(stage::childPath(page->root(), "lside_mc.selectlesson_mc"));
        QVERIFY(chooser->isVisible());
        QMap<int, QList<QRectF>> rows;   // by the row's top on screen
        QList<QRectF> all;
        QQuickItem *contentItem = page->root()->window()->contentItem();
        for (int i = 1; i <= 7; ++i) {
            QQuickItem *b = stage::findDescendant(chooser, QStringLiteral("_mc%1").arg(i));
            QVERIFY(b);
            const QRectF r = b->mapRectToItem(contentItem, QRectF(0, 0, b->width(), b->height()));
            QVERIFY2(QRectF(0, 0, 1280, 720).contains(r), qPrintable(QStringLiteral("button %1 off the screen").arg(i)));
            for (const QRectF &other : std::as_const(all))
                QVERIFY2(!other.intersects(r.adjusted(1, 1, -1, -1)), qPrintable(QStringLiteral("button %1 covers another").arg(i)));
            all << r;
            rows[qRound(r.top())] << r;
        }
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().size(), 4);
        QCOMPARE(rows.last().size(), 3);
        const QRectF area = chooser->mapRectToItem(contentItem, QRectF(0, 0, 1280, 720));
        for (const QList<QRectF> &row : std::as_const(rows)) {
            QRectF span;
            for (const QRectF &r : row)
                span = span.united(r);
            QVERIFY2(qAbs(span.center().x() - area.center().x()) < 2,
                     qPrintable(QStringLiteral("row centred at %1, the chooser at %2").arg(span.center().x()).arg(area.center().x())));
        }
        // Right to left, as the child reads: lesson 1 at the top right.
        QCOMPARE(all[0].top(), rows.firstKey() * 1.0);
        QVERIFY(all[0].left() > all[1].left());
        tap(stage::child(chooser, "exit_mc"));
    }

    void returnFromGameKeepsPlaceAndHighlights()
    {
        Page env(structure());
        Model &m = Model::getInstance();
        m.Spider_lesson_id = QStringLiteral("2");
        m.Anim_Lesson_Item = false;
        m.Master_Scroll_LAST_X = -300;
        m.Prev_item_Click_Main = QStringLiteral("gpz1-04");
        BookMain *page = env.open();
        QVERIFY(page);
        const auto list = cells(page);
        QCOMPARE(list.size(), 12);
        for (stage::Clip *c : list)
            QCOMPARE(c->opacity(), 1.0);   // no entrance animation, for the cells made later too
        QCOMPARE(page->strip()->x(), -300.0);
        QVERIFY(!stage::Tween::isTweening(list[1]));
        QTRY_VERIFY(stage::Tween::isTweening(list[3]));   // the game's cell blinks after 0.3 s
        QCOMPARE(m.Prev_item_Click_Main, QString());
        QCOMPARE(m.Master_Scroll_LAST_X, 0.0);
        QVERIFY(m.Anim_Lesson_Item);
        QTRY_VERIFY(!stage::Tween::isTweening(list[3]));
        QCOMPARE(list[3]->y(), 112.0);
        QCOMPARE(list[3]->brightness(), 0.0);
    }

    void openChecks()
    {
        Page env(structure());
        BookMain *page = env.open();
        QVERIFY(page);
        auto list = cells(page);
        // Not stored: a toast and a bounce, nothing opens, no offset kept.
        tap(part(list[1], "hit_mc"));
        QCOMPARE(toasts().last(), Model::SHOW_MESSAGE_FILE_EXIST_ERROR);
        QVERIFY(stage::Tween::isTweening(part(list[1], "download_mc")));
        QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));

        // The cell says stored but the file went: the file decides.
        QVERIFY(Page::store(env.lessonFolder() + QStringLiteral("gpz1-02.dpm")));
        page = env.open();
        list = cells(page);
        QCOMPARE(list[2]->currentFrame(), 100);
        QFile::remove(env.lessonFolder() + QStringLiteral("gpz1-02.dpm"));
        toasts().clear();
        tap(part(list[2], "hit_mc"));
        QCOMPARE(toasts(), QStringList{Model::SHOW_MESSAGE_FILE_EXIST_ERROR});
        QCOMPARE(list[2]->currentFrame(), 1);
        QVERIFY(!part(list[2], "remove_mc")->isVisible());

        // A folder where the item's file would be is no file: the cell offers the download.
        QVERIFY(QDir().mkpath(env.lessonFolder() + QStringLiteral("gpz1-02.dpm")));
        page = env.open();
        list = cells(page);
        QCOMPARE(list[2]->currentFrame(), 1);
        QVERIFY(!part(list[2], "remove_mc")->isVisible());
        toasts().clear();
        tap(part(list[2], "hit_mc"));
        QCOMPARE(toasts(), QStringList{Model::SHOW_MESSAGE_FILE_EXIST_ERROR});
        QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));
        QVERIFY(QDir().rmdir(env.lessonFolder() + QStringLiteral("gpz1-02.dpm")));

        // A stored lesson video opens the video page with its native path.
        QVERIFY(Page::store(env.lessonFolder() + QStringLiteral("em01-01.mpx")));
        page = env.open();
        list = cells(page);
        tap(part(list[0], "hit_mc"));
        Model &m = Model::getInstance();
        QCOMPARE(m.Final_Video_Path, env.lessonFolder() + QStringLiteral("em01-01.mpx"));
        QVERIFY(m.Spider_enter_book_part);
        QCOMPARE(m.Prev_item_Click_Main, QStringLiteral("em01-01"));
        QCOMPARE(XLoading::LastRequest, QStringLiteral("video"));
    }

    // The child presses the download button while it still bounces after "download first": the
    // press starts the download, and the button ends where and as big as it was laid out.
    void downloadPressedMidBounceStartsAndTheButtonEndsAtItsSize()
    {
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("slow/assets/"),
                                     QStringLiteral("http://127.0.0.1:1/"));
        Page env(structure());
        BookMain *page = env.open();
        QVERIFY(page);
        stage::Clip *cell = cells(page)[1];
        QQuickItem *download = part(cell, "download_mc");
        QTRY_VERIFY(!stage::Tween::isTweening(cell));   // the entrance is over
        const QRectF laidOut = stage::boundsInParent(download);

        stage::Clock::setManual(true);
        stage::Ticker::instance().setManual(true);
        tap(part(cell, "hit_mc"));
        QCOMPARE(toasts().last(), Model::SHOW_MESSAGE_FILE_EXIST_ERROR);
        stage::Ticker::instance().advance(100);   // half way up the first lift
        QVERIFY(download->y() < laidOut.y() - 2);
        tap(download, 120);
        QVERIFY(cell->property("inProgress").toBool());
        QCOMPARE(clip(download)->currentLabel(), QStringLiteral("inProgress"));

        stage::Ticker::instance().advance(2000);   // bounce and press effect both over
        QTRY_COMPARE_WITH_TIMEOUT(cell->currentFrame(), 100, 10000);
        QVERIFY(!cell->property("inProgress").toBool());
        stage::Ticker::instance().advance(2000);
        QVERIFY(!stage::Tween::isTweening(download));
        QCOMPARE(stage::boundsInParent(download), laidOut);
        QCOMPARE(download->scale(), 1.0);
        QCOMPARE(clip(download)->brightness(), 0.0);
        QVERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-01.dpm")));
    }

    void storedGameOpensAndABrokenOneFailsSoftly()
    {
        Page env(structure());
        QFile game(testenv::sourceDir() + QStringLiteral("/tools/demo/games/count_apples.dpm"));
        QVERIFY(game.open(QIODevice::ReadOnly));
        QVERIFY(Page::store(env.lessonFolder() + QStringLiteral("gpz1-01.dpm"), game.readAll()));
        QVERIFY(Page::store(env.lessonFolder() + QStringLiteral("gpz1-02.dpm"), "this is not a game {"));
        BookMain *page = env.open();
        QVERIFY(page);
        // A stored file that is not a game: the loader keeps the page.
        tap(part(cells(page)[2], "hit_mc"));
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QVERIFY(BookMain::instance == page);
        QVERIFY(page->strip());

        tap(part(cells(page)[1], "hit_mc"));
        QCOMPARE(stage::Ticker::instance().frameRate(), 30);
        QVERIFY(Model::getInstance().Spider_enter_book_part);
        QCOMPARE(XLoading::LastRequest, QUrl::fromLocalFile(env.lessonFolder() + QStringLiteral("gpz1-01")).toString());
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame());
        stage::Ticker::instance().setFrameRate(60);
    }

    void downloadShowsProgressAndOutlivesThePage()
    {
        // Slow bodies: a small file from a local server could be complete before the next tap.
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("slow/assets/"),
                                     QStringLiteral("http://127.0.0.1:1/"));
        Page env(structure());
        BookMain *page = env.open();
        QVERIFY(page);
        stage::Clip *video = cells(page)[0];
        stage::Clip *game = cells(page)[1];
        tap(part(video, "download_mc"));
        tap(part(game, "download_mc"));   // two at once
        QVERIFY(game->property("inProgress").toBool());
        QCOMPARE(clip(part(game, "download_mc"))->currentLabel(), QStringLiteral("inProgress"));
        QVERIFY(!stage::mouseEnabled(part(game, "download_mc")));
        toasts().clear();
        tap(part(game, "hit_mc"));
        QCOMPARE(toasts(), QStringList{BookMain::FILE_IS_DOWNLOADING});
        QTRY_COMPARE(game->currentFrame(), 100);
        QTRY_COMPARE(video->currentFrame(), 100);
        QVERIFY(part(game, "remove_mc")->isVisible());
        QVERIFY(!game->property("inProgress").toBool());
        QVERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-01.dpm")));
        QVERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("em01-01.mpx")));

        // A missing file on the server: back to frame 1 with the error toast.
        toasts().clear();
        tap(part(cells(page)[3], "download_mc"));   // imch-01 is not on the server
        QTRY_COMPARE(toasts(), QStringList{Model::SHOW_MESSAGE_DOWNLOAD_ERROR});
        QCOMPARE(cells(page)[3]->currentFrame(), 1);
        QVERIFY(stage::mouseEnabled(part(cells(page)[3], "download_mc")));

        // Started in lesson 1, finished after the page went: saved in lesson 1's folder.
        QFile::remove(env.lessonFolder() + QStringLiteral("gpz1-02.dpm"));
        tap(part(cells(page)[2], "download_mc"));
        Model::getInstance().Spider_lesson_id = QStringLiteral("5");
        XLoading::loadMovie(QStringLiteral("blank"));
        QTRY_VERIFY(!BookMain::instance);   // the page is gone
        QTRY_VERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-02.dpm")));
        QVERIFY(!QFile::exists(env.lessonFolder("5") + QStringLiteral("gpz1-02.dpm")));
    }

    void askAgainAndDelete()
    {
        pointAtServer();
        Page env(structure());
        QVERIFY(Page::store(env.lessonFolder() + QStringLiteral("gpz1-01.dpm"), "old"));
        BookMain *page = env.open();
        QVERIFY(page);
        stage::Clip *cell = cells(page)[1];
        DialogBox *dialog = DialogBox::instance;
        QVERIFY(dialog);
        // Stored: download asks first; no changes nothing.
        tap(part(cell, "download_mc"));
        QVERIFY(dialog->isShown());
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "title_mc"))->currentLabel(), QStringLiteral("file_exist"));
        QVERIFY(!BackButtonClip::showing);
        tap(stage::findDescendant(dialog->item(), "no_mc"));
        QVERIFY(!dialog->isShown());
        QVERIFY(BackButtonClip::showing);
        QVERIFY(!cell->property("inProgress").toBool());
        // Yes fetches it again.
        tap(part(cell, "download_mc"));
        tap(stage::findDescendant(dialog->item(), "yes_mc"));
        QVERIFY(cell->property("inProgress").toBool());
        QTRY_VERIFY(!cell->property("inProgress").toBool());
        QFile f(env.lessonFolder() + QStringLiteral("gpz1-01.dpm"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("count_apples"));
        f.close();
        // Delete with yes.
        tap(part(cell, "remove_mc"));
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "title_mc"))->currentLabel(), QStringLiteral("confirm_delete"));
        tap(stage::findDescendant(dialog->item(), "yes_mc"));
        QVERIFY(!QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-01.dpm")));
        QCOMPARE(cell->currentFrame(), 1);
        QVERIFY(!part(cell, "remove_mc")->isVisible());
        QVERIFY(part(cell, "download_mc")->isVisible());
        QVERIFY(BackButtonClip::showing);
    }

    // A stored item whose new download fails still looks stored, and its file is kept.
    void failedRedownloadKeepsTheStoredLook()
    {
        pointAtServer();
        Page env(structure());
        const QString stored = env.lessonFolder() + QStringLiteral("imch-01.dpm");   // not on the server
        QVERIFY(Page::store(stored, "the stored game"));
        BookMain *page = env.open();
        QVERIFY(page);
        stage::Clip *cell = cells(page)[3];
        QCOMPARE(cell->currentFrame(), 100);
        tap(part(cell, "download_mc"));
        QCOMPARE(clip(stage::findDescendant(DialogBox::instance->item(), "title_mc"))->currentLabel(), QStringLiteral("file_exist"));
        toasts().clear();
        tap(stage::findDescendant(DialogBox::instance->item(), "yes_mc"));
        QTRY_COMPARE(toasts(), QStringList{Model::SHOW_MESSAGE_DOWNLOAD_ERROR});
        QCOMPARE(cell->currentFrame(), 100);
        QVERIFY(part(cell, "remove_mc")->isVisible());
        QVERIFY(stage::mouseEnabled(part(cell, "download_mc")));
        QFile f(stored);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the stored game"));
    }

    // A question answered is over: a "no" to deleting is not taken up again by the "yes" that
    // asks for a new download of the same item.
    void anAnsweredDialogActsNoMore()
    {
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("slow/assets/"),
                                     QStringLiteral("http://127.0.0.1:1/"));
        Page env(structure());
        const QString stored = env.lessonFolder() + QStringLiteral("gpz1-01.dpm");
        QVERIFY(Page::store(stored, "old"));
        BookMain *page = env.open();
        QVERIFY(page);
        stage::Clip *cell = cells(page)[1];
        DialogBox *dialog = DialogBox::instance;
        tap(part(cell, "remove_mc"));
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "title_mc"))->currentLabel(), QStringLiteral("confirm_delete"));
        tap(stage::findDescendant(dialog->item(), "no_mc"));
        QVERIFY(QFile::exists(stored));
        tap(part(cell, "download_mc"));
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "title_mc"))->currentLabel(), QStringLiteral("file_exist"));
        tap(stage::findDescendant(dialog->item(), "yes_mc"));
        QVERIFY(cell->property("inProgress").toBool());
        QVERIFY(QFile::exists(stored));   // the old file stays until the new one is whole
        QVERIFY(part(cell, "download_mc")->isVisible());
        QVERIFY(part(cell, "remove_mc")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!cell->property("inProgress").toBool(), 10000);
        QCOMPARE(cell->currentFrame(), 100);
        QVERIFY(part(cell, "download_mc")->isVisible());
        QFile f(stored);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("count_apples"));
    }

    // A reply that is not the file (each of the content server's refused kinds): the stored game
    // stays and still opens, the cell shows it stored, and the child sees the failure toast.
    void refusedReplyKeepsTheStoredFile_data()
    {
        QTest::addColumn<QString>("fault");
        for (const char *f : {"html", "json", "empty", "chunkbadhex", "gzip", "nolength", "cut40nolength", "chunkcut", "206"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void refusedReplyKeepsTheStoredFile()
    {
        QFETCH(QString, fault);
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("fault/") + fault
                                                      + QStringLiteral("/assets/"),
                                                  QStringLiteral("http://127.0.0.1:1/"));
        Page env(structure());
        const QByteArray old = "import QtQuick\nItem { }\n";
        QVERIFY(Page::store(env.lessonFolder() + QStringLiteral("gpz1-01.dpm"), old));
        BookMain *page = env.open();
        QVERIFY(page);
        stage::Clip *cell = cells(page)[1];
        tap(part(cell, "download_mc"));
        toasts().clear();
        tap(stage::findDescendant(DialogBox::instance->item(), "yes_mc"));
        // A body cut inside a chunk-size line is not always reported when the server closes;
        // then the 30 s stall limit ends it (seen on a loaded machine).
        QTRY_COMPARE_WITH_TIMEOUT(toasts(), QStringList{Model::SHOW_MESSAGE_DOWNLOAD_ERROR}, 40000);
        QVERIFY(!cell->property("inProgress").toBool());
        QCOMPARE(cell->currentFrame(), 100);
        QVERIFY(part(cell, "remove_mc")->isVisible());
        QFile f(env.lessonFolder() + QStringLiteral("gpz1-01.dpm"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        QCOMPARE(QDir(env.lessonFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("gpz1-01.dpm")});
    }

    void downloadAllOpensOnlyWithAList()
    {
        pointAtServer();
        Page env(structure());
        Model::getInstance().Spider_lesson_id = QStringLiteral("4");   // empty lesson
        BookMain *page = env.open();
        QVERIFY(page);
        DownloadListDialogClip *dialog = DownloadListDialogClip::instance;
        QVERIFY(dialog);
        tap(stage::childPath(page->root(), "lside_mc.download_mc"));
        QCOMPARE(toasts().last(), BookMain::NOTHING_TO_DOWNLOAD);
        QVERIFY(!dialog->item()->isVisible());

        Model::getInstance().Spider_lesson_id = QStringLiteral("3");
        page = env.open();
        dialog = DownloadListDialogClip::instance;
        tap(stage::childPath(page->root(), "lside_mc.download_mc"));
        QVERIFY(dialog->item()->isVisible());
        QCOMPARE(dialog->fileList().size(), 2);
        // Addresses on the content server, not paths below it.
        for (const QString &entry : dialog->fileList())
            QVERIFY2(entry.startsWith(m_server->base().toString() + "assets/books/mathematics") && entry.contains("/lesson3/"),
                     qPrintable(entry));
        QCOMPARE(stage::findDescendant(dialog->item(), "filenum_txt")->property("text").toString(), QStringLiteral("2"));
        QVERIFY(!BackButtonClip::showing);
        tap(stage::findDescendant(dialog->item(), "exit_mc"));
        QVERIFY(!dialog->item()->isVisible());
        QVERIFY(BackButtonClip::showing);
    }
};

QTEST_MAIN(TestBookMain)
#include "tst_bookmain.moc"
