// The star bank on its real layout: the total it shows, the one-time link bonuses, the vote
// button's visibility, and where its other buttons lead.

#include "rewards/RewardsFixture.h"
#include "data/DataTestUtil.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/bank/BankMain.h"
#include "platform/NativeServices.h"
#include "utility/usefulfunction/SharedFunctionGame.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace rewardsfix;

namespace {
// The buttons named here are telegram, instagram, vote and lottery. The film buttons sit directly
// under content_mc and are not found this way.
QQuickItem *button(QQuickItem *page, const QString &name)
{
    return stage::childPath(page, QStringLiteral("content_mc.btn_mc.") + name);
}

// Reads the number as the child sees it, not from the database. If the text item is missing,
// text() gives "<missing>", which fails the comparison with a readable message.
QString shownTotal(QQuickItem *page)
{
    return text(stage::findDescendant(stage::child(page, QStringLiteral("star_mc")), QStringLiteral("score_txt")));
}

// Frame 1 is the caption of a bonus still to be had, frame 2 that of a collected one. -1 stands
// for no caption clip and so matches neither.
int captionFrame(QQuickItem *page, const QString &name)
{
    stage::Clip *c = clip(stage::child(button(page, name), QStringLiteral("_txt")));
    return c ? c->currentFrame() : -1;
}

// saveGameStar is passed just the count, so the game it belongs to is set in the Model first. A
// failed QVERIFY in here leaves this helper alone: the failure is recorded, but the calling test
// goes on.
void saveGameStars(const QString &code, quint32 stars)
{
    Model &m = Model::getInstance();
    m.Spider_book_name = QStringLiteral("mathematics");
    m.Spider_lesson_id = QStringLiteral("1");
    m.Spider_file_name = code;
    QVERIFY(MyDb::saveGameStar(stars).ok());
}
} // namespace

class TestBank : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setPlatform(platform::Profile::Desktop); }
    void cleanupTestCase() { platform::Services::resetProfileForTest(); }

    void totalIsFlooredAtZero()
    {
        Stage env({QStringLiteral("bank")});
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        QCOMPARE(shownTotal(page), QStringLiteral("0"));

        // Deductions beyond the stars and bonuses still show 0.
        saveGameStars(QStringLiteral("gpz1-01"), 3);
        // The sum is 3 stars + 50 bonus - 500 lottery = -447, which must be shown as 0.
        QVERIFY(MyDb::saveToBank(QStringLiteral("instagram"), QStringLiteral("50")).ok());
        QVERIFY(MyDb::saveToLottery(QStringLiteral("gift-1"), QStringLiteral("500")).ok());
        // Leaves for the blank page and returns, so that the bank is opened anew and reads the
        // rows just stored. If the first step fails, page is null and the next check stops the
        // test.
        page = env.open(QStringLiteral("blank")) ? env.open(QStringLiteral("bank")) : nullptr;
        QVERIFY(page);
        QCOMPARE(shownTotal(page), QStringLiteral("0"));
    }

    void layoutPlacesCounterAndFloatsButtons()
    {
        Stage env({QStringLiteral("bank")});
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        QQuickItem *star = stage::child(page, QStringLiteral("star_mc"));
        // The counter is anchored to the top right corner: its x equals the window's width,
        // whatever that is.
        QCOMPARE(star->x(), qreal(env.window()->width()));
        QCOMPARE(star->y(), 0.0);
        QQuickItem *btn = stage::childPath(page, QStringLiteral("content_mc.btn_mc"));
        for (QQuickItem *b : btn->childItems()) {
            QVERIFY2(SharedFunctionGame::isFloating(b), qPrintable(b->objectName()));
            // The parts inside a button must not take the press themselves, so that a tap on its
            // caption still counts as a tap on the button.
            QVERIFY(!stage::mouseChildren(b));
        }
        // Floating really moves them, each by its own speed.
        QQuickItem *telegram = button(page, QStringLiteral("telegram"));
        QQuickItem *instagram = button(page, QStringLiteral("instagram"));
        const qreal t0 = telegram->y(), i0 = instagram->y();
        // Under manual control the ticker moves by exactly the steps asked for, so the result does
        // not depend on how fast the test runs. It is switched back straight after.
        ticker().setManual(true);
        ticker().step(10);
        ticker().setManual(false);
        QVERIFY(telegram->y() != t0);
        QVERIFY(instagram->y() != i0);
        // A negative product means the two moved in opposite directions.
        QVERIFY((telegram->y() - t0) * (instagram->y() - i0) < 0);   // speeds 0.09 and -0.15
    }

    // The profile is carried as an int and cast back in the test. Vote is tried on Android because
    // the button is hidden on the desktop.
    void linkBonusIsPaidOnce_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("telegram") << int(platform::Profile::Desktop) << "telegram" << Model::URL_DORVIPAVREL_TELEGRAM << true;
        QTest::newRow("instagram") << int(platform::Profile::Desktop) << "instagram" << Model::URL_DORVIPAVREL_INSTAGRAM << true;
        QTest::newRow("vote on android") << int(platform::Profile::Android) << "vote" << Model::URL_DORVIPAVREL_GOOGLE_PLAY << true;
        // The bonus belongs to the tap, even when no browser could open the link.
        QTest::newRow("link fails") << int(platform::Profile::Desktop) << "telegram" << Model::URL_DORVIPAVREL_TELEGRAM << false;
    }
    void linkBonusIsPaidOnce()
    {
        QFETCH(int, profile);
        QFETCH(QString, name);
        QFETCH(QString, link);
        QFETCH(bool, opens);
        setPlatform(platform::Profile(profile));
        Stage env({QStringLiteral("bank")});
        urlOpener()->result = opens;
        saveGameStars(QStringLiteral("gpz1-01"), 2);
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        QCOMPARE(shownTotal(page), QStringLiteral("2"));
        QCOMPARE(captionFrame(page, name), 1);

        tap(button(page, name));
        // 2 game stars + 50 for the link.
        QCOMPARE(shownTotal(page), QStringLiteral("52"));
        QCOMPARE(captionFrame(page, name), 2);
        QCOMPARE(urlOpener()->log, QStringList{QStringLiteral("open ") + link});

        tap(button(page, name));
        QCOMPARE(shownTotal(page), QStringLiteral("52"));
        // The second tap opens the link again but pays nothing: two log entries, still 52.
        QCOMPARE(urlOpener()->log.size(), 2);
        // The bank's own sum leaves out the 2 game stars, so this proves that one bonus was stored
        // and not two.
        QCOMPARE(MyDb::calculateBankStar().value, 50u);
        // Opening a link asks for no other page.
        QCOMPARE(XLoading::LastRequest, QStringLiteral("bank"));
    }

    // A bonus whose row could not be stored (the database refuses the write) is not shown as
    // collected and the child is told to tap again; the tap after the fault is paid.
    void bonusThatWasNotSavedStaysToBeHad()
    {
        setPlatform(platform::Profile::Desktop);
        testenv::installToastCapture();
        Stage env({QStringLiteral("bank")});
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        QString err;
        // A second SQLite connection adds a trigger that aborts inserts into tbl_bank. Reading
        // still works, so the page can refresh its total and show that nothing was added.
        datatest::sqlite3Rows(MyDb::workingPath(),
                              "CREATE TRIGGER refuse BEFORE INSERT ON tbl_bank BEGIN SELECT RAISE(ABORT, 'disk full'); END;", &err);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // Cleared so that the list below holds nothing but the messages of the tap.
        testenv::toasts().clear();
        tap(button(page, QStringLiteral("telegram")));
        QCOMPARE(captionFrame(page, QStringLiteral("telegram")), 1);
        QCOMPARE(shownTotal(page), QStringLiteral("0"));
        QCOMPARE(testenv::toasts(), QStringList{BankMain::BONUS_NOT_SAVED});

        datatest::sqlite3Rows(MyDb::workingPath(), "DROP TRIGGER refuse;", &err);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        tap(button(page, QStringLiteral("telegram")));
        QCOMPARE(captionFrame(page, QStringLiteral("telegram")), 2);
        QCOMPARE(shownTotal(page), QStringLiteral("50"));
        // Still the one message from the failed tap: the paid one adds none.
        QCOMPARE(testenv::toasts().size(), 1);
    }

    // A bonus the disk could not take now (another program holds the file past the wait) is kept
    // to be written later and counts already: shown collected, no "tap again"; written at the
    // next save that can be made.
    void bonusKeptForLaterCountsAtOnce()
    {
        setPlatform(platform::Profile::Desktop);
        testenv::installToastCapture();
        Stage env({QStringLiteral("bank")});
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        QTemporaryDir dir;
        const QString held = dir.filePath(QStringLiteral("held"));
        QProcess shell;
        // Commands are piped to sqlite3 one after another: it takes an exclusive lock, creates the
        // marker file, then waits 7 seconds before it commits and lets go.
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("( echo 'BEGIN EXCLUSIVE;'; echo '.system touch %1'; sleep 7; echo 'COMMIT;' ) | sqlite3 '%2'")
                         .arg(held, MyDb::workingPath())});
        QVERIFY(shell.waitForStarted());
        // The marker is created after the lock is taken, so from here on the tap is sure to meet a
        // locked database.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(held), 5000);
        testenv::toasts().clear();
        tap(button(page, QStringLiteral("telegram")));
        QCOMPARE(MyDb::pendingCount(), 1);
        QCOMPARE(captionFrame(page, QStringLiteral("telegram")), 2);
        QCOMPARE(shownTotal(page), QStringLiteral("50"));
        QVERIFY(!testenv::toasts().contains(BankMain::BONUS_NOT_SAVED));
        // The lock ends with the shell. Flushing before that would run into it again.
        QTRY_COMPARE_WITH_TIMEOUT(shell.state(), QProcess::NotRunning, 10000);
        QVERIFY(MyDb::flushPending().ok());
        QString err;
        // One row: the kept bonus was written once.
        QCOMPARE(datatest::sqlite3Rows(MyDb::workingPath(), "SELECT COUNT(*) FROM tbl_bank;", &err), QStringList{QStringLiteral("1")});
    }

    void bonusCountsInEveryGrade()
    {
        Stage env({QStringLiteral("bank")}, 1);
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        tap(button(page, QStringLiteral("telegram")));
        QCOMPARE(shownTotal(page), QStringLiteral("50"));

        // Changes the grade while the bank is open, so the page has to be left and opened again to
        // be built for grade 3.
        Model::getInstance().Section = 3;
        QVERIFY(env.open(QStringLiteral("blank")));
        page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        QCOMPARE(captionFrame(page, QStringLiteral("telegram")), 2);
        // An uncollected bonus stays open, so the caption above follows the stored row and not the
        // mere existence of any bonus.
        QCOMPARE(captionFrame(page, QStringLiteral("instagram")), 1);
        QCOMPARE(shownTotal(page), QStringLiteral("50"));
    }

    // The button needs both conditions, Android and a market other than bazaar. The desktop row
    // has the market that shows it on Android and still hides it.
    void voteVisibility_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("market");
        QTest::addColumn<bool>("shown");
        QTest::newRow("desktop") << int(platform::Profile::Desktop) << "apall" << false;
        QTest::newRow("android bazaar") << int(platform::Profile::Android) << "bazaar" << false;
        QTest::newRow("android apall") << int(platform::Profile::Android) << "apall" << true;
    }
    void voteVisibility()
    {
        QFETCH(int, profile);
        QFETCH(QString, market);
        QFETCH(bool, shown);
        setPlatform(platform::Profile(profile));
        Stage env({QStringLiteral("bank")});
        // Set after the Stage is built and before the page opens, which is when the button's
        // visibility is checked.
        Model::getInstance().ATTACK_MARKET = market;
        // A vote bonus of an earlier build still counts where the button is hidden.
        QVERIFY(MyDb::saveToBank(QStringLiteral("vote"), QStringLiteral("50")).ok());
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        QCOMPARE(button(page, QStringLiteral("vote"))->isVisible(), shown);
        QVERIFY(button(page, QStringLiteral("telegram"))->isVisible());
        QCOMPARE(shownTotal(page), QStringLiteral("50"));
    }

    void lotteryRefreshesThenLeaves()
    {
        Stage env({QStringLiteral("bank")});
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        // Stars earned meanwhile show at the tap, before the page is replaced.
        saveGameStars(QStringLiteral("gpz1-02"), 3);
        tap(button(page, QStringLiteral("lottery")));
        // The page was opened with no stars stored, so a 3 can only come from a refresh made by
        // the tap.
        QCOMPARE(shownTotal(page), QStringLiteral("3"));
        QCOMPARE(XLoading::LastRequest, QStringLiteral("lottery"));
        QVERIFY(urlOpener()->log.isEmpty());
        // Unlike the link buttons, this one pays no bonus.
        QCOMPARE(MyDb::calculateBankStar().value, 0u);
        // The lottery is not offered here: its refused load leaves the bank current, so the
        // first Back leaves the bank instead of opening it again.
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        // While the load is pending, CurrentPage already names the lottery, so the test waits for
        // it to return to the bank. Back from there must lead to main.
        QTRY_COMPARE(XLoading::CurrentPage, QStringLiteral("bank"));
        QCOMPARE(BackButtonClip::routeFor(XLoading::CurrentPage), QStringLiteral("main"));
    }

    // The item is the clip's name in the layout, the unit is what the tap must leave in the Model
    // for the film page.
    void filmButtonsSetTheUnit_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("unit");
        QTest::newRow("cartoon") << "cartoon_mc" << "cartoon";
        QTest::newRow("magic") << "magic_mc" << "magic";
    }
    void filmButtonsSetTheUnit()
    {
        QFETCH(QString, item);
        QFETCH(QString, unit);
        Stage env({QStringLiteral("bank")});
        QQuickItem *page = env.open(QStringLiteral("bank"));
        QVERIFY(page);
        // A real press and release in the window, on the film button's drawing.
        QQuickItem *film = stage::childPath(page, QStringLiteral("content_mc.") + item);
        QVERIFY(film);
        // The middle of the button in window coordinates, rounded to whole pixels as mouseClick
        // needs.
        const QPoint at = film->mapToScene(QPointF(film->width() / 2, film->height() / 2)).toPoint();
        QTest::mouseClick(env.window(), Qt::LeftButton, {}, at);
        // The fixture has no film_animation page, so the request is checked and not a loaded page.
        QTRY_COMPARE(XLoading::LastRequest, QStringLiteral("film_animation"));
        QCOMPARE(Model::getInstance().Spider_unit_name, unit);
    }
};

QTEST_MAIN(TestBank)
#include "tst_bank.moc"
