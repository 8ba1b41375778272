// The phone registration page against the development user-management server: local checks,
// both steps, refused codes, textual replies and connection failures.

#include "PageFixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include "platform/NativeServices.h"
#include "platform/StandIns.h"

#include "pages/phone/PhoneMain.h"
#include "pages/setting/SettingMain.h"
#include "services/UserServerScript.h"
#include "model/GlobalStorageTableList.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

using pagefix::tap;
using pagefix::Pages;
using pagefix::toasts;
using services_test::UserServerScript;

namespace {

// Eleven digits starting with 0, the shape the page's own check lets through. The rows that test a
// bad code need it, since the number is checked first.
const QString kNumber = QStringLiteral("09121234567");

// The tests tell that no number has been saved by a null variant, so a refused or failed
// registration must leave this entry untouched.
QVariant storedPhone()
{
    return GlobalStorage::load(GlobalStorageTableList::PHONE_NUMBER);
}

// Looks only at the mouse flag. The dimming of the button is animated separately, so tests that
// care about it compare brightness() on their own.
bool takesTaps(PhoneMain *page)
{
    return stage::mouseEnabled(page->registerButton());
}

} // namespace

// One server serves the whole run, while each test that needs a page builds its own Pages. The
// Model singleton outlives them, so a test sets the Model fields it depends on before it acts.
class TestPhonePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void replyReading_data();
    void replyReading();
    void opening();
    void localChecks_data();
    void localChecks();
    void fromSettingsBothSteps();
    void textualReplyCountsAsAccepted();
    void hugeReplyIsCutAndNeverBlocks();
    void registrationFromAnotherPage();
    void registrationEventReachesTheAttributionService();
    void stepOneConnectionFailure();
    void stepTwoConnectionFailure();
    void stepOneRefusedNumber();

private:
    // Opens the phone page as the settings page does.
    PhoneMain *openFromSettings(Pages &pages, const QString &returnPage = QStringLiteral("setting"));
    // Types and sends the number, and waits for step 2.
    bool reachStepTwo(PhoneMain *page);
    // Declared before m_script, which is built on a reference to this server. Members are
    // destroyed in reverse order, so the script goes first and its reference stays valid until
    // then.
    std::unique_ptr<testenv::DevServer> m_server;
    std::unique_ptr<UserServerScript> m_script;
};

void TestPhonePage::initTestCase()
{
    m_server = std::make_unique<testenv::DevServer>(testenv::DevServer::User);
    // Must pass before the script is built on the server. A failure here makes Qt Test skip the
    // test functions, and the server's log becomes the failure message.
    QVERIFY2(m_server->ok(), qPrintable(m_server->log()));
    m_script = std::make_unique<UserServerScript>(*m_server);
}

// Runs before each test function and again before each data row. The reset drops scripted replies
// and recorded requests, so a request count in one test starts from zero whatever ran earlier.
void TestPhonePage::init()
{
    QVERIFY(m_script->reset());
    platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), m_server->base().toString());
}

// The return page is written to the Model before the page opens, so it is in place whenever the
// page reads it. The result is null if the page did not load or has another controller type, and
// callers check that first.
PhoneMain *TestPhonePage::openFromSettings(Pages &pages, const QString &returnPage)
{
    Model::getInstance().Prev_page_lotteryOrBuyOrChangePhoneNumber = returnPage;
    return pages.open<PhoneMain>(QStringLiteral("phone"));
}

// Returns a bool because QVERIFY can only leave a void function; the caller wraps the call
// instead. It needs a page in step one and a server that accepts the number.
bool TestPhonePage::reachStepTwo(PhoneMain *page)
{
    page->phoneBox()->setText(kNumber);
    tap(page->registerButton());
    // Polls isCheckStep and not the visibility of the code box, which turns true while the box is
    // still fading in. qWait keeps the event loop running, so the reply and the fade can progress;
    // after 5 seconds the loop gives up and the result is false.
    QDeadlineTimer d(5000);
    while (!page->isCheckStep && !d.hasExpired())
        QTest::qWait(10);
    return page->isCheckStep;
}

// The rows pin one rule: a numeric reply is accepted when its whole part is 0, and text that is
// not a number is accepted as it stands.
void TestPhonePage::replyReading_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << "0" << true << true;
    QTest::newRow("0 with newline") << "0\n" << true << true;
    QTest::newRow("1") << "1" << true << false;
    // The fraction is dropped: 0.5 counts as 0 and is accepted, while 2.5 in the next row counts
    // as 2 and is refused.
    QTest::newRow("0.5") << "0.5" << true << true;
    QTest::newRow("2.5") << "2.5" << true << false;
    QTest::newRow("negative") << "-1" << true << false;
    // This is 2 to the power 32, which would wrap to 0 in a 32-bit integer and pass as accepted.
    // The row holds the conversion to a wider range.
    QTest::newRow("huge") << "4294967296" << true << false;
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("sentence") << "شماره شما ثبت شد" << false << true;
    QTest::newRow("html") << "<html>error</html>" << false << true;
}

// Both readers are static, so the rows run without a page or a request.
void TestPhonePage::replyReading()
{
    QFETCH(QString, reply);
    QFETCH(bool, numeric);
    QFETCH(bool, accepted);
    QCOMPARE(PhoneMain::isNumericReply(reply), numeric);
    QCOMPARE(PhoneMain::isAccepted(reply), accepted);
}

void TestPhonePage::opening()
{
    Pages pages;
    PhoneMain *page = openFromSettings(pages);
    QVERIFY(page);
    QVERIFY(page->phoneBox());
    QVERIFY(page->codeBox());
    QVERIFY(!page->isCheckStep);
    QVERIFY(!page->codeBox()->component()->isVisible());
    // Hidden and fully transparent are separate states. The box has to start at 0 so that step two
    // can fade it in to 1.
    QCOMPARE(page->codeBox()->component()->opacity(), 0.0);
    QCOMPARE(page->registerButton()->currentFrame(), 1);
    QVERIFY(!stage::child(stage::child(page->root(), QStringLiteral("content_mc")), QStringLiteral("title2_mc"))->isVisible());
    QVERIFY(takesTaps(page));
    // With its children deaf, the button itself is the target of a tap, so switching off its own
    // mouse flag is enough to block it.
    QVERIFY(!stage::mouseChildren(page->registerButton()));
    // Typing through the keypad lands in the number box as ASCII digits.
    page->phoneBox()->textBox()->openKeypad();
    // Keys are pressed by name through the keyboard object, which covers the path from keypad to
    // text that setText() skips in the other tests.
    for (const char *key : {"zero", "nine"})
        page->phoneBox()->keyboard()->press(QLatin1String(key));
    QCOMPARE(page->phoneBox()->text(), QStringLiteral("09"));
    pages.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/phone_page.png"));
}

void TestPhonePage::localChecks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("stepTwo");
    QTest::addColumn<QString>("toast");
    QTest::newRow("10 digits") << "0912123456" << "" << false << PhoneMain::BAD_NUMBER;
    QTest::newRow("11 digits, no leading 0") << "19121234567" << "" << false << PhoneMain::BAD_NUMBER;
    QTest::newRow("empty") << "" << "" << false << PhoneMain::BAD_NUMBER;
    QTest::newRow("3-digit code") << kNumber << "123" << true << PhoneMain::BAD_CODE;
    // At step two both fields are checked on each tap, and the first failure ends it: a short
    // number and a short code give one toast, the one about the number.
    QTest::newRow("both wrong: number first") << "0912" << "12" << true << PhoneMain::BAD_NUMBER;
}

void TestPhonePage::localChecks()
{
    QFETCH(QString, number);
    QFETCH(QString, code);
    QFETCH(bool, stepTwo);
    QFETCH(QString, toast);
    Pages pages;
    PhoneMain *page = openFromSettings(pages);
    QVERIFY(page);
    if (stepTwo) {
        QVERIFY(reachStepTwo(page));
        // Getting to step two has already sent one registration request. It has to be forgotten
        // here, or the final check for no requests would find it.
        QVERIFY(m_script->reset());
    }
    // The number box is disabled at step two, but setText() still changes it, which is how the
    // last row gets a bad number in there.
    page->phoneBox()->setText(number);
    page->codeBox()->setText(code);
    toasts().clear();
    tap(page->registerButton());
    QCOMPARE(toasts(), QStringList{toast});
    QVERIFY(!page->isWaiting());
    QVERIFY(takesTaps(page));
    // A request sent by mistake would need a moment to reach the server. Asking at once could miss
    // it.
    QTest::qWait(100);
    QVERIFY(m_script->requests(QStringLiteral("user_register.php")).isEmpty());
}

void TestPhonePage::fromSettingsBothSteps()
{
    Pages pages;
    Model::getInstance().Section = 3;
    PhoneMain *page = openFromSettings(pages);
    QVERIFY(page);
    page->phoneBox()->setText(kNumber);
    tap(page->registerButton());
    // While waiting: button dark and deaf, number fixed.
    QVERIFY(page->isWaiting());
    QVERIFY(!takesTaps(page));
    // The number is locked from the tap onwards, so what the user sees stays the number that was
    // sent.
    QVERIFY(page->phoneBox()->textBox()->isDisabled());
    QTRY_VERIFY(page->codeBox()->component()->isVisible());
    // The box becomes visible at the start of the fade and isCheckStep turns true at its end. This
    // line relies on the fade lasting longer than the polling gap of the check above.
    QVERIFY(!page->isCheckStep);   // still fading in
    QTRY_VERIFY_WITH_TIMEOUT(page->isCheckStep, 5000);
    QCOMPARE(page->codeBox()->component()->opacity(), 1.0);
    QCOMPARE(page->registerButton()->currentFrame(), 2);
    QCOMPARE(page->registerButton()->y(), 654.0);
    // Brightness is animated back to normal, so it is polled, while the frame and position are
    // compared directly.
    QTRY_COMPARE(page->registerButton()->brightness(), 0.0);
    QVERIFY(takesTaps(page));
    QVERIFY(stage::child(stage::child(page->root(), QStringLiteral("content_mc")), QStringLiteral("title2_mc"))->isVisible());
    QVERIFY(page->phoneBox()->textBox()->isDisabled());

    QList<services_test::SeenRequest> seen = m_script->requests(QStringLiteral("user_register.php"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].field(QStringLiteral("phone_number")), kNumber);
    QCOMPARE(seen[0].field(QStringLiteral("imei")), QStringLiteral("DESKTOP_SERIAL"));
    // Both steps call the same script on the server. A step one request carries neither the type
    // nor the code, and these two fields are what mark step two.
    QVERIFY(!seen[0].has(QStringLiteral("type")));
    QVERIFY(!seen[0].has(QStringLiteral("send_active_code_from_user")));
    const double rnd = seen[0].field(QStringLiteral("rnd")).toDouble();
    QVERIFY(rnd >= 0 && rnd < 9999);

    // A wrong code: refused, still step 2, button usable at once.
    toasts().clear();
    // Four digits pass the local check, so this code really goes to the server and is refused
    // there.
    page->codeBox()->setText(QStringLiteral("9999"));
    tap(page->registerButton());
    QTRY_COMPARE(toasts(), QStringList{PhoneMain::CODE_REFUSED});
    QVERIFY(page->isCheckStep);
    QVERIFY(takesTaps(page));
    QCOMPARE(page->codeBox()->text(), QStringLiteral("9999"));
    QVERIFY(storedPhone().isNull());
    QCOMPARE(Pages::currentName(), QStringLiteral("phone"));

    // The right code: stored, the change toast, back to the settings with the return page cleared.
    toasts().clear();
    page->codeBox()->setText(QStringLiteral("1234"));
    tap(page->registerButton());
    // Only the stored number is polled. The toast and the cleared return page are compared right
    // after it, so they must be in place by the time the number can be read.
    QTRY_COMPARE(storedPhone(), QVariant(kNumber));
    QCOMPARE(toasts(), QStringList{PhoneMain::NUMBER_CHANGED});
    QCOMPARE(Model::getInstance().Prev_page_lotteryOrBuyOrChangePhoneNumber, QString());
    QTRY_COMPARE(Pages::currentName(), QStringLiteral("setting"));
    seen = m_script->requests(QStringLiteral("user_register.php"));
    // One request from step one, one with the refused 9999 and one with the accepted 1234, so
    // index 2 is the last.
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[2].field(QStringLiteral("type")), QStringLiteral("check"));
    QCOMPARE(seen[2].field(QStringLiteral("send_active_code_from_user")), QStringLiteral("1234"));
    QCOMPARE(seen[2].field(QStringLiteral("phone_number")), kNumber);
    // The settings page shows the new number.
    QVERIFY(SettingMain::instance);
    QCOMPARE(stage::child(SettingMain::instance->content(), QStringLiteral("phone_txt"))->property("text").toString(), kNumber);
}

void TestPhonePage::textualReplyCountsAsAccepted()
{
    Pages pages;
    PhoneMain *page = openFromSettings(pages);
    QVERIFY(page);
    QVERIFY(reachStepTwo(page));
    const QString sentence = QStringLiteral("کد شما تایید شد");
    // Scripted only after step two is reached, so that step one still gets the server's normal
    // reply.
    QVERIFY(m_script->script(QStringLiteral("register"), sentence));
    toasts().clear();
    page->codeBox()->setText(QStringLiteral("5555"));
    tap(page->registerButton());
    QTRY_COMPARE(storedPhone(), QVariant(kNumber));
    // The server's sentence is shown first and the page's own message follows. The code 5555 is
    // accepted purely because the reply is not a number.
    QCOMPARE(toasts(), (QStringList{sentence, PhoneMain::NUMBER_CHANGED}));
}

// A reply of 889k characters without a space: the toast shows its first 200 and the event loop
// never stops for more than a frame or two while it arrives and shows.
void TestPhonePage::hugeReplyIsCutAndNeverBlocks()
{
    Pages pages;
    PhoneMain *page = openFromSettings(pages);
    QVERIFY(page);
    QVERIFY(reachStepTwo(page));
    const QString huge(889000, QLatin1Char('x'));
    QVERIFY(m_script->script(QStringLiteral("register"), huge));
    toasts().clear();
    page->codeBox()->setText(QStringLiteral("5555"));
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer beat;
    // Each beat measures the time since the previous one. If handling the reply held the loop for
    // 80 ms, the next beat would come about 80 ms late, longest would record that, and the limit
    // of 60 would fail.
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    // Started before the timer, because the lambda reads the clock on its first beat and an
    // unstarted QElapsedTimer gives no meaningful value.
    clock.start();
    beat.start(5);
    tap(page->registerButton());
    QTRY_VERIFY(!toasts().isEmpty());
    QTest::qWait(1500); // the toast fades in and lays out
    beat.stop();
    QCOMPARE(toasts().first().size(), 200);
    // The ellipsis is counted in the 200, so 199 characters are left for the reply itself.
    QVERIFY(toasts().first().endsWith(QChar(0x2026)));
    QVERIFY2(longest < 60, qPrintable(QStringLiteral("the event loop stopped for %1 ms").arg(longest)));
    qInfo().noquote() << "longest stop of the event loop:" << longest << "ms";
}

void TestPhonePage::registrationFromAnotherPage()
{
    Pages pages;
    PhoneMain *page = openFromSettings(pages, QStringLiteral("blank"));
    QVERIFY(page);
    QVERIFY(reachStepTwo(page));
    page->codeBox()->setText(QStringLiteral("1234"));
    toasts().clear();
    tap(page->registerButton());
    QTRY_COMPARE(Pages::currentName(), QStringLiteral("blank"));
    // The wording follows the return page: coming from the settings gives NUMBER_CHANGED even when
    // nothing was stored before, and coming from elsewhere gives REGISTERED.
    QCOMPARE(toasts(), QStringList{PhoneMain::REGISTERED});
    QCOMPARE(storedPhone(), QVariant(kNumber));
    QVERIFY(Model::getInstance().Prev_page_lotteryOrBuyOrChangePhoneNumber.isEmpty());
}

// With the attribution service switched on, a first registration reaches it as its event, with
// the grade; switched off (as it ships) nothing is sent.
void TestPhonePage::registrationEventReachesTheAttributionService()
{
    for (bool on : {false, true}) {
        Pages pages;
        platform::Services::installAllStandIns();
        auto *attribution = platform::Services::as<platform::StandInAttribution>(platform::Services::attribution());
        QVERIFY(attribution);
        attribution->log.clear();
        Model::getInstance().metrixIsActive = on;
        PhoneMain *page = openFromSettings(pages, QStringLiteral("blank"));
        QVERIFY(page);
        QVERIFY(reachStepTwo(page));
        page->codeBox()->setText(QStringLiteral("1234"));
        tap(page->registerButton());
        QTRY_COMPARE(Pages::currentName(), QStringLiteral("blank"));
        // With Section at 3 the expected entry is the registration slug followed by section=3. The
        // whole log is compared, so a second event would fail as well.
        const QStringList expected = on ? QStringList{QStringLiteral("event %1 section=%2").arg(Model::METRIX_SLUG_USER_REGISTER).arg(Model::getInstance().Section)}
                                        : QStringList{};
        QCOMPARE(attribution->log, expected);
        // The flag lives in the shared Model and would otherwise stay on for later tests.
        Model::getInstance().metrixIsActive = false;
    }
    platform::Services::installStandIns();
}

void TestPhonePage::stepOneConnectionFailure()
{
    Pages pages;
    PhoneMain *page = openFromSettings(pages);
    QVERIFY(page);
    QVERIFY(m_script->script(QStringLiteral("register"), QString(), {{QStringLiteral("close"), QStringLiteral("1")}}));
    page->phoneBox()->setText(kNumber);
    toasts().clear();
    tap(page->registerButton());
    QVERIFY(page->phoneBox()->textBox()->isDisabled());
    QTRY_COMPARE(toasts(), QStringList{PhoneMain::NO_CONNECTION});
    QVERIFY(!page->isCheckStep);
    QVERIFY(takesTaps(page));
    QVERIFY(!page->phoneBox()->textBox()->isDisabled());   // the number can be edited again
    QTRY_COMPARE(page->registerButton()->brightness(), 0.0);
    QVERIFY(!page->codeBox()->component()->isVisible());

    // And a retry goes through once the server answers.
    QVERIFY(m_script->reset());
    // The same page is used again without reopening, which shows that the failure left no waiting
    // state behind.
    QVERIFY(reachStepTwo(page));
}

void TestPhonePage::stepTwoConnectionFailure()
{
    Pages pages;
    PhoneMain *page = openFromSettings(pages);
    QVERIFY(page);
    QVERIFY(reachStepTwo(page));
    // An error status counts as a failed connection and is not read as a reply, so the rules for
    // accepted text do not apply to it.
    QVERIFY(m_script->script(QStringLiteral("register"), QString(), {{QStringLiteral("status"), QStringLiteral("500")}}));
    page->codeBox()->setText(QStringLiteral("1234"));
    toasts().clear();
    tap(page->registerButton());
    QTRY_COMPARE(toasts(), QStringList{PhoneMain::NO_CONNECTION});
    // Unlike a failure in step one, this keeps the page where it is: the code can be sent again,
    // but the number stays locked because step one has already been accepted for it.
    QVERIFY(page->isCheckStep);
    QVERIFY(takesTaps(page));
    QVERIFY(page->phoneBox()->textBox()->isDisabled());   // the number stays fixed
    QVERIFY(storedPhone().isNull());
    QCOMPARE(Pages::currentName(), QStringLiteral("phone"));
}

void TestPhonePage::stepOneRefusedNumber()
{
    Pages pages;
    PhoneMain *page = openFromSettings(pages);
    QVERIFY(page);
    // A numeric reply other than 0 is a refusal. In step one it shows the same toast as a number
    // that fails the local check; in step two it would show CODE_REFUSED.
    QVERIFY(m_script->script(QStringLiteral("register"), QStringLiteral("1")));
    page->phoneBox()->setText(kNumber);
    toasts().clear();
    tap(page->registerButton());
    QTRY_COMPARE(toasts(), QStringList{PhoneMain::BAD_NUMBER});
    QVERIFY(!page->isCheckStep);
    QVERIFY(takesTaps(page));
    QVERIFY(!page->phoneBox()->textBox()->isDisabled());
    // That something does not happen cannot be polled for, so the test waits long enough for a
    // wrongly started fade to show itself.
    QTest::qWait(1200);
    QVERIFY(!page->codeBox()->component()->isVisible());
    QCOMPARE(page->registerButton()->currentFrame(), 1);
}

// Supplies main() and the application object. The moc output is included below because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestPhonePage)
#include "tst_phonepage.moc"
