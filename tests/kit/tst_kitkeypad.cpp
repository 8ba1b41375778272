// The numeric keypad component from its authored symbol on a real offscreen window: typing
// through real clicks, digit conversion, the length limit, the value cap (with saturation), and
// the keypad's opening and closing on the manual clock, also when reopened during its fade-out.
#include "platform/Platform.h"
#include "platform/NativeServices.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "stage/PointerRouter.h"
#include "stage/Ticker.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardEvent.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>
#include <limits>
#include <memory>

using State = NumericKeyboardTextBox::KeypadState;

// Builds a fresh keypad on a new page in init() and drives it in one window that lasts the whole
// run. Input takes two routes: clickItem() and clickAt() send mouse events through the window, so
// they need a visible target at the right place, while press() hands key names straight to the
// keyboard and works with the keypad closed. Time is manual, so fades and press effects move when
// a test advances the ticker. Results are read from the text box, as shown text and as ASCII text,
// and from its state, its clip frame and the keypad's opacity.
class TestKitKeypad : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // A QPointer turns null once the page is gone, so the delete in init() is harmless on the
    // first run.
    QPointer<QQuickItem> m_page;
    // Overwritten by init(). The test that takes the component off the stage deletes it by hand
    // and nulls this, so that no stale pointer stays behind.
    NumericKeyboardMain *m_kb = nullptr;

    stage::Ticker &ticker() { return stage::Ticker::instance(); }
    QQuickItem *box() { return stage::child(m_kb->component(), "_txt"); }
    QQuickItem *keypad() { return stage::child(m_kb->component(), "simplekeyboard_mc"); }
    // Looked up afresh on each call, because init() replaces the component. "one" becomes the path
    // "keys_mc.one" below the keypad.
    QQuickItem *key(const char *name) { return stage::childPath(keypad(), QString("keys_mc.") + name); }

    void clickAt(const QPointF &scenePos) { QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, scenePos.toPoint()); }
    // The centre is taken in the item's own coordinates and then mapped, so position and scale of
    // its parents are accounted for.
    void clickItem(QQuickItem *item) { clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2))); }
    // Needs no open keypad and no geometry, which keeps the limit and cap tests independent of the
    // fade.
    void press(const QStringList &keys)
    {
        for (const QString &k : keys)
            m_kb->keyboard()->press(k);
    }
    QString frameOfBox() { return qobject_cast<stage::Clip *>(box())->currentLabel(); }
    // 250 ms lies past the end of the fade-in, which opensAndClosesOnTheClock() finds complete
    // after 220 ms.
    void openFully()
    {
        clickItem(box());
        ticker().advance(250);
        QCOMPARE(m_kb->textBox()->keypadState(), State::Open);
    }

private Q_SLOTS:
    void initTestCase()
    {
        platform::Services::setProfileForTest(platform::Profile::Desktop);
        stage::registerQmlTypes();
        // From here the clock stands still between advance() calls, so opacity and scale can be
        // compared at chosen moments.
        ticker().setManual(true);
        m_engine = std::make_unique<QQmlEngine>();
        stage::ModuleHost::setEngine(m_engine.get());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
        // The new size may reach the content item some time after show(), so wait for it. Clicks
        // such as (20, 700) need the full 720 pixels of height.
        QTRY_COMPARE(m_window->contentItem()->width(), 1280.0);
        stage::PointerRouter::install(m_window.get());
    }

    // Runs before every test function and every data row. Deleting the old page takes the old
    // component with it, so text, limits and caps do not carry over.
    void init()
    {
        delete m_page;
        m_page = new QQuickItem(m_window->contentItem());
        m_page->setSize(QSizeF(1280, 720));
        m_kb = NumericKeyboardMain::create(m_page, 11);
        QVERIFY(m_kb);
        // Leaves the lower left of the page free: (20, 700) serves the tests as a click outside
        // the keypad.
        m_kb->component()->setPosition(QPointF(400, 60));
    }

    // Order matters: the page goes while its window still lives, and the module host lets go of
    // the engine before m_engine is destroyed with this object.
    void cleanupTestCase()
    {
        delete m_page;
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
    }

    void typingShowsPersianAndReadsAscii()
    {
        // The shared instance must be the keyboard init() has just made, not that of an earlier
        // page.
        QCOMPARE(NumericKeyboard::instance.data(), m_kb->keyboard());
        QVERIFY(!keypad()->isVisible());
        openFully();
        for (const char *k : {"one", "two", "three"})
            clickItem(key(k));
        // The same content is read twice: shownText() keeps the Persian digits as typed, text()
        // gives them in ASCII.
        QCOMPARE(m_kb->textBox()->shownText(), QString("۱۲۳"));
        QCOMPARE(m_kb->text(), QString("123"));
        clickItem(key("backspace"));
        QCOMPARE(m_kb->text(), QString("12"));
        clickItem(key("clear"));
        // QString equality does not tell null from empty, so this accepts either.
        QCOMPARE(m_kb->text(), QString());
    }

    void aHeldKeyGrowsAndComesBack()
    {
        // The keys take the app's press effect, as every other control does.
        openFully();
        QQuickItem *k = key("seven");
        // Taken once, before the key grows, so that press and release land on the same pixel.
        const QPoint at = k->mapToScene(QPointF(k->width() / 2, k->height() / 2)).toPoint();
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, at);
        ticker().advance(320);
        QCOMPARE(k->scale(), 1.2);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, at);
        ticker().advance(320);
        QCOMPARE(k->scale(), 1.0);
        // Holding the key through the whole effect still enters a single digit.
        QCOMPARE(m_kb->text(), QString("7"));
    }

    void keypadEventIsCancelableAndDoesNotBubble()
    {
        QStringList seen;
        QObject owner;
        // The event does not bubble, so the listener has to sit on the keypad itself.
        stage::Events::on(keypad(), NumericKeyboardMain::KEYDOWN_EVENT, &owner, [&](stage::Event &e) {
            QVERIFY(!e.bubbles);
            QVERIFY(e.cancelable);
            // The cast is unchecked and relies on this event type carrying a NumericKeyboardEvent.
            seen << static_cast<NumericKeyboardEvent &>(e).pressedKey;
        });
        press({"nine", "div", "radix", "backspace"});
        // The event carries the character to type, not the key's name: "radix" arrives as "/".
        // Backspace has no character and keeps its name.
        QCOMPARE(seen, (QStringList{"۹", "@", "/", "backspace"}));
        QCOMPARE(NumericKeyboard::pressedKeyFor("div"), QString("@"));
        // A null string, not merely an empty one, marks an unknown key name.
        QVERIFY(NumericKeyboard::pressedKeyFor("slash").isNull());
    }

    void digitConversion_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("Persian four five") << "۴۵" << "45";
        QTest::newRow("Arabic-Indic three") << "٣" << "3";
        QTest::newRow("all Persian digits") << "۰۱۲۳۴۵۶۷۸۹" << "0123456789";
        QTest::newRow("all Arabic-Indic digits") << "٠١٢٣٤٥٦٧٨٩" << "0123456789";
        // Characters are converted one by one: a Persian 1 and an Arabic-Indic 2 change, while the
        // letter, the ASCII 3 and the plus pass through.
        QTest::newRow("mixed with other characters") << "a۱٢3+" << "a123+";
        QTest::newRow("empty") << "" << "";
    }
    void digitConversion()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        m_kb->setText(written);
        QCOMPARE(m_kb->text(), read);
        QCOMPARE(m_kb->textBox()->shownText(), read);   // stored in ASCII digits
        // Round trip: "45" becomes "۴۵" and must come back as "45". Letters and signs have to
        // survive both directions too.
        QCOMPARE(NumericKeyboardTextBox::toAsciiDigits(NumericKeyboardTextBox::toPersianDigits(read)), read);
    }

    void lengthLimit()
    {
        // Set on the live component, so the limit must be picked up after creation.
        m_kb->component()->setProperty("maxchar", 4);
        press({"one", "two", "three", "four", "five"});
        QCOMPARE(m_kb->text(), QString("1234"));
        // Backspace leaves "123", which makes room for one more character.
        press({"backspace", "nine"});
        QCOMPARE(m_kb->text(), QString("1239"));
        // Five presses on four characters: the last one meets an empty text and must do nothing.
        press({"backspace", "backspace", "backspace", "backspace", "backspace"});
        QCOMPARE(m_kb->text(), QString());

        // A placement without maxchar takes no key at all (backspace still works).
        m_kb->component()->setProperty("maxchar", 0);
        press({"one", "backspace"});
        QCOMPARE(m_kb->text(), QString());
    }

    void valueCap_data()
    {
        QTest::addColumn<QVariant>("cap");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("shown");
        // Typing 5 after 1 would make 15, above 12, so the whole text is replaced by the cap
        // rather than the key being refused.
        QTest::newRow("cap 12: 15 is above") << QVariant(12) << QStringList{"one", "five"} << "۱۲";
        QTest::newRow("cap 12: 12 is not above") << QVariant(12) << QStringList{"one", "two"} << "۱۲";
        QTest::newRow("cap 12: 3 stays") << QVariant(12) << QStringList{"three"} << "۳";
        QTest::newRow("cap 0: no cap") << QVariant(0) << QStringList{"nine", "nine", "nine"} << "۹۹۹";
        // "+55" does not parse as a number and counts as 0, which is below the cap, so the text
        // stays as typed.
        QTest::newRow("not a number reads 0") << QVariant(12) << QStringList{"plus", "five", "five"} << "+۵۵";
        // "009" is compared as 9, but its zeros are kept in the text.
        QTest::newRow("leading zeros") << QVariant(12) << QStringList{"zero", "zero", "nine"} << "۰۰۹";
        // The cap itself may come as text in Persian digits, which is why the column is a
        // QVariant.
        QTest::newRow("cap as text") << QVariant("۱۲") << QStringList{"one", "five"} << "۱۲";
        QTest::newRow("negative cap is none") << QVariant(-3) << QStringList{"eight", "eight"} << "۸۸";
    }
    void valueCap()
    {
        QFETCH(QVariant, cap);
        QFETCH(QStringList, keys);
        QFETCH(QString, shown);
        m_kb->setMaxNumberCanInput(cap);
        press(keys);
        // Compares the shown text, so a cap that replaces the input must appear in Persian digits
        // as well.
        QCOMPARE(m_kb->textBox()->shownText(), shown);
    }

    void hugeCapSaturates()
    {
        constexpr quint64 max = std::numeric_limits<quint64>::max();
        QCOMPARE(NumericKeyboardTextBox::readCap(QVariant("99999999999999999999")), max);
        // This double lies above 2^64. Converting it to quint64 directly would be undefined, so it
        // has to be clamped first.
        QCOMPARE(NumericKeyboardTextBox::readCap(QVariant(99999999999999999999.0)), max);
        QCOMPARE(NumericKeyboardTextBox::readCap(QVariant("18446744073709551615")), max);
        // One below the maximum must stay exact. Read through a double it would round up to 2^64
        // and be lost.
        QCOMPARE(NumericKeyboardTextBox::readCap(QVariant("18446744073709551614")), max - 1);
        QCOMPARE(NumericKeyboardTextBox::readCap(QVariant("abc")), quint64(0));

        // Twenty digits have to fit, or the length limit would refuse the key before the cap is
        // tested.
        m_kb->component()->setProperty("maxchar", 30);
        m_kb->setMaxNumberCanInput(QVariant("99999999999999999999"));
        QStringList nines;
        for (int i = 0; i < 19; ++i)
            nines << "nine";
        press(nines);   // 19 nines lie below the saturated cap
        QCOMPARE(m_kb->text(), QString(19, QChar('9')));
        // Wrapped to 64 bits, 99999999999999999999 would read as 7766279631452241919, which is
        // below the cap and would wrongly be let through.
        press({"nine"});   // 20 nines lie above it: replaced by the cap, not wrapped round
        QCOMPARE(m_kb->text(), QString::number(max));

        // A typed value far beyond any integer against a small cap.
        m_kb->setText("");
        m_kb->setMaxNumberCanInput(12);
        // With maxchar at 30, 28 digits still leave room for one key, so the length limit does not
        // hide the cap's work.
        m_kb->setText(QString(28, QChar('7')));
        press({"seven"});
        QCOMPARE(m_kb->text(), QString("12"));
    }

    void opensAndClosesOnTheClock()
    {
        QQuickItem *pad = keypad();
        clickItem(box());
        QCOMPARE(frameOfBox(), QString("selected"));
        QVERIFY(pad->isVisible());
        // Label, visibility and state change with the click itself, while the opacity waits for
        // the clock.
        QCOMPARE(pad->opacity(), 0.0);
        QCOMPARE(m_kb->textBox()->keypadState(), State::Opening);
        QVERIFY(!m_kb->textBox()->isWatchingClicks());
        // Clicks are watched only after the fade-in: one now does not close it.
        clickAt(QPointF(20, 700));
        ticker().advance(100);
        // Half way after 100 ms puts the whole fade near 200 ms. The tolerance allows for frame
        // steps.
        QVERIFY(qAbs(pad->opacity() - 0.5) < 0.1);
        ticker().advance(120);
        QCOMPARE(pad->opacity(), 1.0);
        QCOMPARE(m_kb->textBox()->keypadState(), State::Open);
        QVERIFY(m_kb->textBox()->isWatchingClicks());

        // Its own keys and the box keep it open.
        clickItem(key("five"));
        clickItem(box());
        QCOMPARE(m_kb->textBox()->keypadState(), State::Open);
        QCOMPARE(m_kb->text(), QString("5"));

        clickAt(QPointF(20, 700));
        QCOMPARE(m_kb->textBox()->keypadState(), State::Closing);
        // Watching ends as soon as closing starts, not when the fade is done.
        QVERIFY(!m_kb->textBox()->isWatchingClicks());
        // The box plays its way back from "normal" and comes to rest on its last frame.
        auto *boxClip = qobject_cast<stage::Clip *>(box());
        QCOMPARE(boxClip->currentFrame(), boxClip->frameOfLabel("normal"));
        QVERIFY(boxClip->isPlaying());
        ticker().advance(220);
        QVERIFY(!pad->isVisible());
        QCOMPARE(m_kb->textBox()->keypadState(), State::Closed);
        QVERIFY(!boxClip->isPlaying());
        QCOMPARE(boxClip->currentFrame(), boxClip->totalFrames());
        // A label holds until the next labelled frame, so the last frame still reports "normal".
        QCOMPARE(frameOfBox(), QString("normal"));
    }

    void reopensDuringTheFadeOut()
    {
        QQuickItem *pad = keypad();
        openFully();
        clickAt(QPointF(20, 700));
        ticker().advance(100);
        QVERIFY(pad->isVisible());
        clickItem(box());
        QCOMPARE(m_kb->textBox()->keypadState(), State::Opening);
        // Long enough for both the rest of the old fade and the new fade-in. A leftover end of the
        // fade-out would hide the pad or set it to Closed within this time.
        ticker().advance(400);   // past where the fade-out would have hidden it
        QVERIFY(pad->isVisible());
        QCOMPARE(pad->opacity(), 1.0);
        QCOMPARE(m_kb->textBox()->keypadState(), State::Open);
        QVERIFY(m_kb->textBox()->isWatchingClicks());
        QCOMPARE(frameOfBox(), QString("selected"));
        clickItem(key("seven"));
        QCOMPARE(m_kb->text(), QString("7"));
    }

    void disableclipOnlyStopsOpening()
    {
        openFully();
        m_kb->disableclip(true);
        // Disabling leaves an open keypad open, and the outside click below still closes it.
        QCOMPARE(m_kb->textBox()->keypadState(), State::Open);
        clickAt(QPointF(20, 700));
        ticker().advance(250);
        QCOMPARE(m_kb->textBox()->keypadState(), State::Closed);
        clickItem(box());
        ticker().advance(250);
        QCOMPARE(m_kb->textBox()->keypadState(), State::Closed);
        QVERIFY(!keypad()->isVisible());
        m_kb->disableclip(false);
        // Clearing the flag restores opening; openFully() makes the check itself.
        openFully();
    }

    void leavingTheStageStopsWatching()
    {
        openFully();
        QVERIFY(m_kb->textBox()->isWatchingClicks());
        // Detaches the component without destroying it, so its text box can still be asked.
        stage::removeChild(m_kb->component());
        QVERIFY(!m_kb->textBox()->isWatchingClicks());
        clickAt(QPointF(20, 700));   // nothing left to react
        // Off the page, it is no longer reached by the page's deletion in init(), so it is deleted
        // here.
        delete m_kb->component();
        m_kb = nullptr;
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated moc source must be included after
// it.
QTEST_MAIN(TestKitKeypad)
#include "tst_kitkeypad.moc"
