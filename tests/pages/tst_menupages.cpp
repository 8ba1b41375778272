// The splash, the grade choice and the main menu, each in the real shell with its real layout.

#include "pages/main/MainPageButtonManager.h"
#include "pages/main/MainPageNew6.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "support/PageStage.h"
#include "pages/section/SectionMain.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "service/Service.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/Ticker.h"
#include "support/TestEnv.h"
#include "utility/usefulfunction/AnimateBubble.h"

namespace {
stage::Ticker &ticker()
{
    return stage::Ticker::instance();
}
// Searches the page on show at the moment of the call, so the result belongs to that page only:
// look it up again after a page change. Gives null when the name is missing or the item is not a
// Clip, which most callers dereference without a check.
stage::Clip *clipNamed(const char *name)
{
    return qobject_cast<stage::Clip *>(stage::findDescendant(pagestest::pageRoot(), name));
}
// The button of that name on the current frame of books_movie.
QQuickItem *booksButton(const QString &name)
{
    // Different frames can hold buttons of the same name, so a plain search of the whole clip
    // could return one that is not on show. Groups outside the current frame are skipped; null
    // means the current frame has no such button.
    stage::Clip *books = clipNamed("books_movie");
    for (QQuickItem *group : books->childItems()) {
        if (!stage::Clip::childShownOnFrame(group, books->currentFrame()))
            continue;
        if (QQuickItem *b = stage::findDescendant(group, name))
            return b;
    }
    return nullptr;
}
// Waits until the button accepts presses. A failed wait returns from this helper only: the failure
// is recorded, but the calling test carries on with its next line.
void waitActive(QQuickItem *button)
{
    // The manager is looked up again on each poll and tested for null first, so a button that has
    // no manager yet is waited for rather than dereferenced.
    QTRY_VERIFY(MainPageButtonManager::of(button) && MainPageButtonManager::of(button)->isActive());
}
} // namespace

// Runs the whole application once per test. Each test, and each data row, gets a fresh home from
// init(), starts the application through restart(), drives it by taps, and reads the outcome from
// XLoading::LastRequest, Model, GlobalStorage or the clips. The requested page name is often
// checked instead of the page itself, because only the menu pages are set up here.
class TestMenuPages : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    // Declared after m_home so that it is destroyed first: the application must not outlive the
    // folder it stores into.
    std::unique_ptr<AppLauncher> m_app;
    // Counts calls of the exit hook. QtTest uses one object for all tests, so a test must zero it
    // before counting.
    int m_exits = 0;

    // Starts the application again within the same home, so what an earlier start stored is still
    // there. Grade 0 stands for no grade chosen: with nothing stored the grade page opens,
    // otherwise the stored grade is used.
    void restart(quint32 grade, platform::Profile p = platform::Profile::Desktop)
    {
        // The old launcher must go first. Assigning the new one straight away would build it while
        // the old one still lives. The platform is set between the two, so the new launcher sees
        // it from its construction on.
        m_app.reset();
        pagestest::setPlatform(p);
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, grade));
    }
    QWindow *win() { return m_app->view(); }
    void openMain()
    {
        XLoading::loadMovie("main");
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
    }
    // For tests where the ticker runs by itself. A tap made before the button is active would be
    // ignored, so the wait has to come first.
    void clickWhenActive(QQuickItem *button)
    {
        waitActive(button);
        testenv::tap(button);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        pagestest::useMenuOnlyAppFolder();
        // Both bases point at the local machine, so no test depends on a real server's answers.
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        // Replaces the real exit, which would end the test run, with a counter.
        MainPageNew6::exitApp = [this] { ++m_exits; };
    }
    void init() { m_home = std::make_unique<testenv::FreshHome>(); }
    // Also runs after a failed check, which leaves the test early; the ticker is therefore
    // released here even though some tests do it themselves. The application goes before its home,
    // and the platform profile is put back last, once nothing is running on it.
    void cleanup()
    {
        ticker().setManual(false);
        m_app.reset();
        SharedDorviPavrelLib::offBg();
        m_home.reset();
        platform::Services::resetProfileForTest();
    }

    // ---- grade choice ----
    void confirmWithoutChoosingRegistersGradeOne()
    {
        restart(0);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("section"));
        QCOMPARE(Service::loadedSection(), 0u);   // nothing read before a grade is chosen
        QVERIFY(!BackButtonClip::showing);
        QQuickItem *confirm = stage::findDescendant(pagestest::pageRoot(), "section_register_mc");
        testenv::tap(confirm);
        // Storage, Model and the page request are all checked right after the tap without waiting,
        // so registering must finish within the click. Only the reading of the grade's data,
        // below, may come later.
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SECTION).toUInt(), 1u);
        QCOMPARE(Model::getInstance().Section, 1u);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
        QTRY_COMPARE(Service::loadedSection(), 1u);
    }

    void choosingMovesTheOneCheckMark()
    {
        restart(0);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("section"));
        QQuickItem *radio = stage::findDescendant(pagestest::pageRoot(), "sectionradio_mc");
        // Frame of the check mark inside item g: 2 when ticked, 1 when not.
        auto check = [radio](int g) {
            return qobject_cast<stage::Clip *>(stage::child(stage::child(radio, QStringLiteral("_mc%1").arg(g)), "check_mc"))->currentFrame();
        };
        for (int g = 1; g <= 5; ++g)   // each item shows its own grade
            QCOMPARE(qobject_cast<stage::Clip *>(stage::child(radio, QStringLiteral("_mc%1").arg(g)))->currentFrame(), g);
        // Grade 1 is ticked before any tap, which is why confirming without a choice registers 1.
        QCOMPARE(check(1), 2);
        // Two taps in a row show that the mark leaves the earlier choice: after 3 and then 5 the
        // frames are 1, 1, 1, 1, 2.
        testenv::tap(stage::child(radio, "_mc3"));
        testenv::tap(stage::child(radio, "_mc5"));
        for (int g = 1; g <= 5; ++g)
            QCOMPARE(check(g), g == 5 ? 2 : 1);
        QQuickItem *confirm = stage::findDescendant(pagestest::pageRoot(), "section_register_mc");
        // Taken before the click: the menu may replace the page as soon as it has loaded.
        QPointer<SectionMain> page = qobject_cast<SectionMain *>(XLoading::currentModule()->controller());
        QVERIFY(page);
        testenv::tap(confirm);
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SECTION).toUInt(), 5u);
        // A second registration stores nothing more.
        GlobalStorage::Delete(GlobalStorageTableList::SECTION);
        // The first registration has already asked for the menu. Both names are put back to the
        // grade page so that a second request would show up as a change.
        XLoading::CurrentPage = XLoading::LastRequest = "section";
        if (page)
            page->registerSection();
        // The key was deleted just above, so a null value proves that the second call wrote
        // nothing.
        QVERIFY(GlobalStorage::load(GlobalStorageTableList::SECTION).isNull());
        QCOMPARE(XLoading::LastRequest, QStringLiteral("section"));
    }

    void theGradeChoiceFollowsTheWindowsLaterSize()
    {
        // A device window reaches its full size only after the first page is built.
        restart(0);
        // The page is built at the starting size here; the resize must come after this wait, or
        // the test would only cover a page built at the final size.
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("section"));
        QQuickItem *confirm = stage::findDescendant(pagestest::pageRoot(), "section_register_mc");
        QQuickItem *first = stage::findDescendant(pagestest::pageRoot(), "_mc1");
        const QSize size(2340, 1080);
        win()->resize(size);
        // A resize can reach the scene later than the call, so positions are read only once the
        // content item has the new size.
        QTRY_COMPARE(m_app->view()->contentItem()->size(), QSizeF(size));
        // Centred on the wide screen at its height's scale, as when built at that size.
        const QPointF c = testenv::tapPoint(confirm);
        // Half of 2340 is 1170, so the button's centre must lie between 1168 and 1172.
        QVERIFY2(qAbs(c.x() - size.width() / 2.0) < 2, qPrintable(QString::number(c.x())));
        QVERIFY2(c.y() > size.height() * 0.7 && c.y() < size.height() * 0.85, qPrintable(QString::number(c.y())));
        // The stage is 720 units high, and 1080 / 720 gives the scale of 1.5.
        QCOMPARE(confirm->mapRectToScene(confirm->boundingRect()).height(), confirm->height() * 1.5);
        // And a press there still chooses.
        const QPointF f = testenv::tapPoint(first);
        // The first grade sits in the right half, between 1170 and 2340.
        QVERIFY(f.x() < size.width() && f.x() > size.width() / 2.0);
        testenv::tap(confirm);
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SECTION).toUInt(), 1u);
    }

    // With a grade stored, a desktop start goes straight to the menu while an Android start shows
    // the splash first.
    void theNextStartSkipsTheGradeChoice_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("first");
        QTest::newRow("desktop") << int(platform::Profile::Desktop) << "main";
        QTest::newRow("android") << int(platform::Profile::Android) << "splash";
    }
    void theNextStartSkipsTheGradeChoice()
    {
        QFETCH(int, profile);
        QFETCH(QString, first);
        restart(0, platform::Profile(profile));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("section"));
        testenv::tap(stage::findDescendant(pagestest::pageRoot(), "_mc4"));
        testenv::tap(stage::findDescendant(pagestest::pageRoot(), "section_register_mc"));
        m_app.reset();
        // Drops the storage state held in memory while the home stays, so the grade seen by the
        // next start has to come from what was written there.
        platform::AppState::renew<GlobalStorage::State>();
        restart(0, platform::Profile(profile));
        QCOMPARE(XLoading::LastRequest, first);
        // restart() was given 0, so the 4 can only be the stored choice.
        QCOMPARE(Model::getInstance().Section, 4u);
    }

    // ---- splash ----
    void splashOpensTheMenuAfterTwoSeconds()
    {
        // Set before the start so that the splash is timed by the hand-driven ticker from its
        // first moment. The checks below fall at 950, 1950, 2050 and 3100 ms.
        ticker().setManual(true);
        restart(3, platform::Profile::Android);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("splash"));
        QQuickItem *splash = pagestest::pageRoot();
        // Touching it changes nothing.
        QTest::mouseClick(win(), Qt::LeftButton, {}, QPoint(640, 360));
        ticker().advance(950);
        QCOMPARE(splash->opacity(), 1.0);
        // Now at 1950 ms: the splash stayed opaque for about a second and has almost faded out,
        // but the menu is not requested until the two seconds are over.
        ticker().advance(1000);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("splash"));
        QVERIFY(splash->opacity() < 0.1);
        ticker().advance(100);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
        // The holder of the loaded page starts almost transparent when the menu is requested and
        // fades in over about a second, so it is opaque at 3100 ms.
        QQuickItem *holder = DorviPavrelDevice::GetMainLoader();
        QVERIFY(holder->opacity() < 0.1);
        ticker().advance(1050);
        QCOMPARE(holder->opacity(), 1.0);
        ticker().setManual(false);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
    }

    // ---- main menu ----
    void firstVisitShowsTheGradeMenuWithCounters()
    {
        // Gold bars are stored per grade, with the grade number appended to the key. Saved before
        // the start because the menu reads them when it is built.
        GlobalStorage::save(GlobalStorageTableList::TOTAL_SHEMSH + "2", 4);
        // Stars of two grade-2 items and one of grade 3, which the grade-2 counter leaves out.
        restart(2);
        Model &m = Model::getInstance();
        const struct { quint32 grade; const char *item; quint32 stars; } won[] = {
            {2, "gpz2-01", 3}, {2, "gpz2-02", 2}, {3, "gpz3-01", 3}};
        // saveGameStar() takes only the stars; which item they belong to comes from these Model
        // fields, so they are set before each call.
        for (const auto &w : won) {
            m.Section = w.grade;
            m.Spider_book_name = QStringLiteral("mathematics");
            m.Spider_lesson_id = QStringLiteral("1");
            m.Spider_file_name = QLatin1String(w.item);
            QVERIFY(MyDb::saveGameStar(w.stars).ok());
        }
        // The loop left Model at grade 3. Starting again brings back grade 2 and builds the
        // counters from the stored stars.
        restart(2);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        QVERIFY(clipNamed("lessons_mc")->isVisible());
        // The frame number of the grade menu is the grade.
        QCOMPARE(clipNamed("lessons_mc")->currentFrame(), 2);
        QCOMPARE(clipNamed("books_movie")->currentLabel(), QStringLiteral("empty"));
        QQuickItem *root = pagestest::pageRoot();
        // 3 + 2 from the grade-2 items; the 3 stars of grade 3 would have made it 8.
        QCOMPARE(stage::findDescendant(root, "score_txt")->property("text").toString(), QStringLiteral("5"));
        QCOMPARE(stage::findDescendant(root, "shemsh_txt")->property("text").toString(), QStringLiteral("4"));
        QCOMPARE(Model::getInstance().exit_mc.data(), stage::findDescendant(root, "exit_mc"));
        QVERIFY(!BackButtonClip::showing);
        QVERIFY(SharedDorviPavrelLib::bgSound);
        // Counters sit in the top right corner, the gold bars left of the stars.
        QQuickItem *star = stage::child(root, "star_mc");
        QQuickItem *shemsh = stage::child(root, "shemsh_mc");
        QCOMPARE(star->x(), 1280.0);
        QCOMPARE(shemsh->x(), 1280.0 - shemsh->width());
        // Presses go to the counter as a whole, not to the text inside it.
        QVERIFY(!stage::mouseChildren(star));
    }

    // Whatever is stored, the counter shows a whole number of zero or more: 2.8 is cut to 2, not
    // rounded to 3, and -3 becomes 0.
    void goldBarsDefaultToZero_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unset") << QVariant() << "0";
        QTest::newRow("text number") << QVariant("7") << "7";
        QTest::newRow("not a number") << QVariant("x") << "0";
        QTest::newRow("negative") << QVariant(-3) << "0";
        QTest::newRow("fraction") << QVariant(2.8) << "2";
    }
    void goldBarsDefaultToZero()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        // The invalid value of the "unset" row saves nothing, so that row covers a missing key
        // rather than an empty value.
        if (stored.isValid())
            GlobalStorage::save(GlobalStorageTableList::TOTAL_SHEMSH + "3", stored);
        restart(3);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        QCOMPARE(stage::findDescendant(pagestest::pageRoot(), "shemsh_txt")->property("text").toString(), shown);
    }

    void menuMemoryAcrossABookVisit()
    {
        restart(2);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        clickWhenActive(stage::findDescendant(pagestest::pageRoot(), "lessons"));
        // The sub-menu's label is made from the grade, here 2.
        QCOMPARE(clipNamed("books_movie")->currentLabel(), QStringLiteral("section2"));
        QVERIFY(!clipNamed("lessons_mc")->isVisible());
        clickWhenActive(booksButton("science"));
        QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));
        QCOMPARE(Model::getInstance().Spider_book_name, QStringLiteral("science"));
        // Whether or not the book page is there to replace it, the menu remembers its sub-menu
        // once it has left.
        XLoading::loadMovie("splash");
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("splash"));
        // The label is written as the menu leaves, so it is read only after another page has taken
        // its place.
        QCOMPARE(Model::getInstance().MainContentPrevPage, QStringLiteral("section2"));
        openMain();
        QCOMPARE(clipNamed("books_movie")->currentLabel(), QStringLiteral("section2"));
        QVERIFY(!clipNamed("lessons_mc")->isVisible());
        // Its back button brings the grade menu back, and that is remembered next time.
        clickWhenActive(booksButton("back_mc"));
        QVERIFY(clipNamed("lessons_mc")->isVisible());
        // Frame 1 is the one labelled "empty", meaning that no sub-menu is open.
        QCOMPARE(clipNamed("books_movie")->currentFrame(), 1);
        XLoading::loadMovie("splash");
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("splash"));
        QCOMPARE(Model::getInstance().MainContentPrevPage, QStringLiteral("empty"));
        openMain();
        QVERIFY(clipNamed("lessons_mc")->isVisible());
    }

    void rememberedFrameOfTheGradeMenu()
    {
        restart(1);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        // Moved off its first frame, so that a menu which forgot the frame would be told apart
        // from one that restored it.
        clipNamed("section_mc")->gotoAndStop(2);
        QQuickItem *star = stage::child(pagestest::pageRoot(), "star_mc");
        testenv::tap(star);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("bank"));
        QCOMPARE(Model::getInstance().MainPage_PrevPageClickedFrameNumber, 2.0);
        openMain();
        QCOMPARE(clipNamed("section_mc")->currentFrame(), 2);
    }

    void aButtonTakesNoPressInItsFirstMoment()
    {
        // The waiting time of a button runs on the ticker. Driving it by hand fixes the moments: a
        // press at 350 ms is ignored, one at 450 ms is taken.
        ticker().setManual(true);
        restart(1);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        // The grade menu's buttons are made when the page is built.
        QQuickItem *song = stage::findDescendant(pagestest::pageRoot(), "song");
        ticker().advance(350);
        testenv::tap(song);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
        ticker().advance(100);
        testenv::tap(song);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("song"));
        // A sub-menu's buttons are made anew each time it is shown.
        XLoading::CurrentPage = XLoading::LastRequest = "main";
        // This button was made with the page and has already waited its 450 ms, so it takes the
        // press at once.
        testenv::tap(stage::findDescendant(pagestest::pageRoot(), "lessons"));
        QCOMPARE(clipNamed("books_movie")->currentLabel(), QStringLiteral("section1"));
        // Looked up only after the sub-menu is open, since its buttons are new. Their wait starts
        // from zero here: if it were counted from the page's start, the press at 350 ms would
        // already open the book.
        QQuickItem *maths = booksButton("mathematics");
        ticker().advance(350);
        testenv::tap(maths);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
        ticker().advance(100);
        testenv::tap(maths);
        QCOMPARE(XLoading::LastRequest, QStringLiteral("book"));
        QCOMPARE(Model::getInstance().Spider_book_name, QStringLiteral("mathematics"));
    }

    // The server switch decides whether the button is visible, and any of the non-zero values here
    // shows it. The stored text decides the lock, and only "yes" opens it: "true" does not.
    void protectYourSelfButton_data()
    {
        QTest::addColumn<uint>("serverSwitch");
        QTest::addColumn<QString>("unlock");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("label");
        QTest::newRow("server off") << 0u << "" << false << "lock";
        QTest::newRow("locked") << 1u << "" << true << "lock";
        QTest::newRow("unlocked") << 1u << "yes" << true << "unlock";
        QTest::newRow("other text stays locked") << 2u << "true" << true << "lock";
    }
    void protectYourSelfButton()
    {
        QFETCH(uint, serverSwitch);
        QFETCH(QString, unlock);
        QFETCH(bool, visible);
        QFETCH(QString, label);
        // An empty text stands for nothing stored.
        if (!unlock.isEmpty())
            GlobalStorage::save(GlobalStorageTableList::PROTECT_YOUR_SELF_IS_UNLOCK, unlock);
        restart(1);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        // Set after the start but before the sub-menu is opened, because the button takes its
        // state when the sub-menu is shown.
        Model::getInstance().show_body_protect = serverSwitch;
        clickWhenActive(stage::findDescendant(pagestest::pageRoot(), "danesh"));
        QCOMPARE(clipNamed("books_movie")->currentLabel(), QStringLiteral("movie"));
        auto *lock = qobject_cast<stage::Clip *>(booksButton("protect_your_self"));
        QVERIFY(lock);
        QCOMPARE(lock->isVisible(), visible);
        QCOMPARE(lock->currentLabel(), label);
        if (!visible)
            return;
        waitActive(lock);
        testenv::tap(lock);
        // A locked button opens no page; it runs a bubble on the settings button instead. The
        // bubble is stopped here so that it does not run on into the teardown.
        if (label == "lock") {
            QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
            QVERIFY(AnimateBubble::isRunning());
            QCOMPARE(AnimateBubble::runningTarget(), stage::findDescendant(pagestest::pageRoot(), "setting_mc"));
            AnimateBubble::stop();
        } else {
            QCOMPARE(XLoading::LastRequest, QStringLiteral("protect_your_self"));
        }
    }

    // The page name is not always the button's name. With grade 4 the worksheet builder opens
    // "examplebuilder4", and "tilmaro2" opens the page "tilmaro" with its index in Model. A button
    // without a page leaves the request at "main".
    void routingOfTheMenuAndToolbar_data()
    {
        QTest::addColumn<QString>("sub");      // sub-menu to open first, "" for the grade menu
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::newRow("dictation") << "" << "dictation" << "dictation";
        QTest::newRow("bank") << "" << "bank" << "bank";
        QTest::newRow("worksheet builder") << "" << "examplebuilder" << "examplebuilder4";
        QTest::newRow("secret_mus") << "danesh" << "secret_mus" << "secret_mus";
        QTest::newRow("tilmaro2") << "danesh" << "tilmaro2" << "tilmaro";
        QTest::newRow("persian book") << "lessons" << "persian" << "book";
        QTest::newRow("pdf") << "" << "pdf_mc" << "pdf";
        QTest::newRow("setting") << "" << "setting_mc" << "setting";
        QTest::newRow("timetable") << "" << "lessonprogram_mc" << "lessonprogram";
        QTest::newRow("news has no page") << "" << "news_mc" << "main";
    }
    void routingOfTheMenuAndToolbar()
    {
        QFETCH(QString, sub);
        QFETCH(QString, button);
        QFETCH(QString, page);
        restart(4);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        if (!sub.isEmpty())
            clickWhenActive(stage::findDescendant(pagestest::pageRoot(), sub));
        // Sub-menu buttons are searched on the current frame only, as other frames can hold the
        // same name.
        QQuickItem *b = sub.isEmpty() ? stage::findDescendant(pagestest::pageRoot(), button) : booksButton(button);
        QVERIFY(b);
        // Not every button has a manager. One without it has no waiting time, and waiting for it
        // to become active would run into the timeout.
        if (MainPageButtonManager::of(b))
            waitActive(b);
        testenv::tap(b);
        QCOMPARE(XLoading::LastRequest, page);
        if (button == "tilmaro2")
            QCOMPARE(Model::getInstance().tilmaroIndex, 2u);
        if (button == "persian")
            QCOMPARE(Model::getInstance().Spider_book_name, QStringLiteral("persian"));
    }

    void exitAndCupAndBazaar()
    {
        restart(1);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        QQuickItem *root = pagestest::pageRoot();
        // The counter is shared by all tests of this object, so it starts from zero here.
        m_exits = 0;
        testenv::tap(stage::findDescendant(root, "exit_mc"));
        QCOMPARE(m_exits, 1);
        // The cup from the counter returns here on back.
        testenv::tap(stage::child(root, "shemsh_mc"));
        QCOMPARE(XLoading::LastRequest, QStringLiteral("cup"));
        QVERIFY(Model::getInstance().ClickOnCupIconFromMainPage);
        XLoading::CurrentPage = "cup";   // the cup is not offered here: as if it had come
        // Acts on XLoading::CurrentPage, which is why that name had to be set to the cup by hand
        // first.
        BackButtonClip::action();
        QCOMPARE(XLoading::LastRequest, QStringLiteral("main"));
        QVERIFY(!BackButtonClip::showing);
        // A Bazaar build has no PDF button.
        QVERIFY(stage::findDescendant(root, "pdf_mc")->isVisible());
        // Set before the menu is opened again, because the PDF button's visibility is settled when
        // the page is built.
        Model::getInstance().ATTACK_MARKET = "bazaar";
        openMain();
        QVERIFY(!stage::findDescendant(pagestest::pageRoot(), "pdf_mc")->isVisible());
    }

    void aStaleMenuLabelFallsBackToTheGradeMenu()
    {
        restart(1);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        // No frame of the sub-menus has this label. The menu has to ignore it and stay on frame 1
        // instead of hiding the grade menu with nothing in its place.
        Model::getInstance().MainContentPrevPage = "section9";
        openMain();
        QVERIFY(clipNamed("lessons_mc")->isVisible());
        QCOMPARE(clipNamed("books_movie")->currentFrame(), 1);
    }

    void everyGradeHasItsBooksInTheLayout()
    {
        // The book buttons are named by the books of each grade's book structure.
        restart(1);
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        stage::Clip *books = clipNamed("books_movie");
        // The clip is moved to each grade's frame directly, without a restart, so the application
        // stays in grade 1 throughout. Only the layout is compared with the book files, not the
        // menu's own choice of frame.
        for (quint32 g = 1; g <= 5; ++g) {
            const auto doc = Service::readFile(Service::bookStructurePath(g));
            QVERIFY(doc);
            books->gotoAndStop(QStringLiteral("section%1").arg(g));
            // These entries of the book structure are not textbooks, so no button is expected for
            // them on a grade's frame. A new entry of this kind must be added here, or the check
            // below will ask for its button.
            const QStringList sections = {"dictation", "film_animation", "pdf", "protect_your_self",
                                          "secret_mus", "song", "tilmaro1", "tilmaro2"};
            QStringList textbooks;
            for (const QString &id : doc->books.keys()) {
                if (!sections.contains(id))
                    textbooks << id;
            }
            // Without this, a structure with no textbooks would pass, as the loop below would have
            // nothing to check.
            QVERIFY(!textbooks.isEmpty());
            for (const QString &id : textbooks)
                QVERIFY2(booksButton(id), qPrintable(QStringLiteral("grade %1 has no button %2").arg(g).arg(id)));
        }
    }
};

// Supplies main() and creates the application object before any test function runs. The moc
// include has to stay after the class, because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same file.
QTEST_MAIN(TestMenuPages)
#include "tst_menupages.moc"
