// Toasts and message boxes on a real offscreen window with the authored clips: timing on the
// manual clock, pointer input through and under them, the button-row layout, callbacks, the veil
// over the whole window at several window sizes (rendered), and the native stand-ins of the
// device profile.
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "stage/PointerRouter.h"
#include "stage/Ticker.h"
#include "support/TestEnv.h"
#include "utility/usefulfunction/MsgBox.h"
#include "utility/usefulfunction/ToastManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

class TestKitFeedback : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine, so it is destroyed before it even if cleanupTestCase() never ran.
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_root = nullptr;
    QQuickItem *m_under = nullptr;   // a button under the toast and the veil
    int m_underClicks = 0;
    // Context object for the click subscription on m_under, which ties that handler to the life of
    // the test object.
    QObject m_owner;

    stage::Ticker &ticker() { return stage::Ticker::instance(); }
    // Resolves a dotted path of child names starting from the message box clip, so it can be used
    // only once MsgBox has its root container.
    QQuickItem *part(const char *path) { return stage::childPath(MsgBox::clip(), QString::fromLatin1(path)); }
    // The visible string lives in a child named _txt; reading it as a property spares the test
    // from knowing the item's concrete type.
    QString fieldText(QQuickItem *textClip) { return stage::child(textClip, "_txt")->property("text").toString(); }

    // A failing QTRY_COMPARE returns from this helper, not from the test that called it: the
    // failure is recorded but the caller runs on.
    void resizeWindow(int w, int h)
    {
        m_window->resize(w, h);
        // The content item takes its new size when the resize event arrives, so the size has to be
        // waited for before anything is measured.
        QTRY_COMPARE(m_window->contentItem()->width(), double(w));
        QTRY_COMPARE(m_window->contentItem()->height(), double(h));
    }

    void clickAt(const QPointF &scenePos)
    {
        // Press and release enter at the window, so hit testing decides who gets them; a handler
        // is never called directly.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, scenePos.toPoint());
    }
    void clickItem(QQuickItem *item)
    {
        // Buttons grow to the left of their origin: click the middle of what is drawn.
        clickAt(item->mapRectToScene(item->childrenRect()).center());
    }

    void setDesktop()
    {
        platform::Services::setProfileForTest(platform::Profile::Desktop);
        platform::Services::installStandIns();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDesktop();
        stage::registerQmlTypes();
        // From here on clip time stands still until a test advances it, which makes the opacity
        // checks below independent of machine speed.
        ticker().setManual(true);
        m_engine = std::make_unique<QQmlEngine>();
        // The host gets a bare pointer; the engine stays owned by the test and must be set before
        // the clips are placed.
        stage::ModuleHost::setEngine(m_engine.get());
        m_window = std::make_unique<QQuickWindow>();
        m_window->setColor(Qt::white);
        m_window->resize(1280, 720);
        m_window->show();
        QTRY_COMPARE(m_window->contentItem()->width(), 1280.0);
        stage::PointerRouter::install(m_window.get());
        m_root = new QQuickItem(m_window->contentItem());
        m_root->setObjectName("shell");
        m_root->setSize(QSizeF(1280, 720));
        // First child of the shell, so the toast and the box, added later, stack above it. It
        // fills the whole 1280x720 design area, which means a click that passes through a clip
        // there is counted.
        m_under = new QQuickItem(m_root);
        m_under->setObjectName("under");
        m_under->setPosition(QPointF(0, 0));
        m_under->setSize(QSizeF(1280, 720));
        stage::Events::on(m_under, stage::EventType::Click, &m_owner, [this](stage::Event &) { ++m_underClicks; });
    }

    void cleanupTestCase()
    {
        // The items go with their window while the engine still exists. Only then is the host's
        // pointer cleared, before m_engine itself dies with the test object.
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
    }

    // Must run first: the shell has not handed over its root yet.
    void toastBeforeTheRootIsOnlyLogged()
    {
        QVERIFY(!ToastManager::rootContainer);
        // ignoreMessage() is also a check: the test fails if the announced message does not
        // arrive. Calls made without a root must therefore log and return without a crash.
        QTest::ignoreMessage(QtDebugMsg, "toast: پیش از ریشه");
        ToastManager::show("پیش از ریشه");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("MsgBox: no root container yet"));
        MsgBox::showDialogWithSingleButton("x");

        // Handing over the root is what places the clips. Both start hidden and stay in the tree,
        // and later tests reuse the same two items.
        ToastManager::setRootContainer(m_root);
        MsgBox::setRootContainer(m_root);
        QVERIFY(ToastManager::clip());
        QVERIFY(MsgBox::clip());
        QCOMPARE(ToastManager::clip()->parentItem(), m_root);
        QVERIFY(!ToastManager::clip()->isVisible());
        QVERIFY(!MsgBox::clip()->isVisible());
        // A second hand-over places nothing new.
        QQuickItem *toast = ToastManager::clip();
        ToastManager::setRootContainer(m_root);
        // The same pointer means that the first clip was kept, so pointers to it held elsewhere
        // stay good after a repeated hand-over.
        QCOMPARE(ToastManager::clip(), toast);
    }

    void toastFadesInStaysAndFadesOut()
    {
        QQuickItem *toast = ToastManager::clip();
        ToastManager::show("دریافت فایل با مشکل مواجه شد.");
        QCOMPARE(fieldText(stage::child(toast, "tost_mc")), QString("دریافت فایل با مشکل مواجه شد."));
        QVERIFY(toast->isVisible());
        // Showing raises the toast to the last child of the root, which is the topmost among
        // siblings.
        QCOMPARE(stage::childIndex(toast), stage::numChildren(m_root) - 1);   // above everything
        ticker().advance(250);
        // The fade-in takes 500 ms, so 250 ms is half way. The 0.05 margin avoids depending on the
        // exact frame at which the value was last set.
        QVERIFY(qAbs(toast->opacity() - 0.5) < 0.05);
        ticker().advance(250);
        QCOMPARE(toast->opacity(), 1.0);
        ticker().advance(2000);   // 2.5 s
        QCOMPARE(toast->opacity(), 1.0);
        ticker().advance(500);    // 3.0 s
        // The fade-out runs from 2.5 s to 3.5 s, so at 3.0 s it is half done.
        QVERIFY(qAbs(toast->opacity() - 0.5) < 0.05);
        // The extra 20 ms carries the clock past the last frame: 250 + 250 + 2000 + 500 + 520 =
        // 3520 ms. Full transparency alone is not enough, the clip must also be hidden.
        ticker().advance(520);    // 3.5 s and a frame
        QCOMPARE(toast->opacity(), 0.0);
        QVERIFY(!toast->isVisible());
    }

    void secondToastRestartsTheTiming()
    {
        QQuickItem *toast = ToastManager::clip();
        ToastManager::show("یک");
        ticker().advance(1000);
        ToastManager::show("دو");
        QCOMPARE(fieldText(stage::child(toast, "tost_mc")), QString("دو"));
        ticker().advance(2400);   // 3.4 s after the first call: the first fade-out would be running
        // On the first call's timing the toast would be at about 0.1 by now, being 0.9 s into a
        // one second fade. Full opacity shows that the second call dropped the old sequence.
        QCOMPARE(toast->opacity(), 1.0);
        ticker().advance(200);    // 2.6 s after the second call
        // 0.1 s into the second call's fade-out the opacity is about 0.9, so the new sequence is
        // counted from the second call and not from the end of the first.
        QVERIFY(toast->opacity() < 1.0 && toast->opacity() > 0.8);
        ticker().advance(1000);
        QVERIFY(!toast->isVisible());
    }

    void serverTextIsShownAsItIs()
    {
        // A reply the registration page shows must not be read as markup.
        QQuickItem *toast = ToastManager::clip();
        ToastManager::show("<b>خطا</b> & <img src=x>");
        QQuickItem *field = stage::child(stage::child(toast, "tost_mc"), "_txt");
        QCOMPARE(field->property("text").toString(), QString("<b>خطا</b> & <img src=x>"));
        // The text comparison alone would pass for a rich text field too, since the property
        // returns the source string; the format is what keeps the tags from being interpreted.
        QCOMPARE(field->property("textFormat").toInt(), int(Qt::PlainText));
        // Longer than the 3.5 s a toast lasts, so the next test starts with the clip hidden.
        ticker().advance(4000);
    }

    void toastIsPlacedAtTheBottomAndLetsClicksThrough()
    {
        QQuickItem *toast = ToastManager::clip();
        QQuickItem *pill = stage::child(toast, "tost_mc");
        ToastManager::show("ستاره‌ی کافی نداری");
        // Past the 500 ms fade-in, so the pill is measured and clicked while fully shown.
        ticker().advance(600);
        const QRectF drawn = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
        // The lower edge has to lie between 520 and 720, that is inside the window and in its
        // bottom 200 px.
        QVERIFY2(drawn.bottom() < 720 && drawn.bottom() > 720 - 200, qPrintable(QString("toast %1,%2 %3x%4")
            .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
        QVERIFY(qAbs(drawn.center().x() - 640) < 1);
        m_underClicks = 0;
        clickAt(drawn.center());
        // The click is aimed at the middle of the pill, yet the item below it gets it: a toast
        // must not block the app while it is up.
        QCOMPARE(m_underClicks, 1);
        ticker().advance(4000);
    }

    void twoButtonBoxCallsBackAfterClosing_data()
    {
        // An invalid QVariant stands for a call without an argument, and the callback has to
        // receive it as invalid, not as 0 or an empty string.
        QTest::addColumn<QVariant>("arg");
        QTest::newRow("no argument") << QVariant();
        QTest::newRow("argument 5") << QVariant(5);
    }
    void twoButtonBoxCallsBackAfterClosing()
    {
        QFETCH(QVariant, arg);
        QList<QVariant> calls;
        bool closedWhenCalled = false;
        // The lambda captures locals by reference. That holds because the click that runs it is
        // sent further down in this same function.
        MsgBox::showDialogTwoButton("فایل حذف شود؟", [&](const QVariant &a) {
            calls.append(a);
            // Read inside the callback, because the second box opened just below would make
            // isOpen() true again before the test could look.
            closedWhenCalled = !MsgBox::isOpen();
            // The box is closed by now, so the callback may open another.
            MsgBox::showDialogWithSingleButton("حذف شد");
        }, arg, "بله");
        QVERIFY(MsgBox::isOpen());
        QQuickItem *deny = part("box_mc.holder_mc.deny_mc");
        QQuickItem *accept = part("box_mc.holder_mc.accept_mc");
        QVERIFY(deny->isVisible());
        QCOMPARE(fieldText(deny), QString("انصراف"));
        QCOMPARE(fieldText(part("box_mc.holder_mc.title_mc")), QString("توجه!"));
        // The cancel button sits 20 px left of the accept label.
        QCOMPARE(deny->x(), accept->x() - stage::child(accept, "_txt")->width() - 20);
        clickItem(accept);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().isValid(), arg.isValid());
        if (arg.isValid())
            QCOMPARE(calls.first().toInt(), 5);
        QVERIFY(closedWhenCalled);
        // If the box closed after the callback instead of before it, this second box would be
        // closed along with the first.
        QVERIFY(MsgBox::isOpen());   // the box the callback opened
        QCOMPARE(fieldText(part("box_mc.holder_mc.message_mc")), QString("حذف شد"));
        // Both boxes are drawn by the same clip, so the accept pointer taken for the first one
        // also serves the second.
        clickItem(accept);
        QVERIFY(!MsgBox::isOpen());
        // The second box was opened without a callback. A count of 2 would mean that the first
        // box's handler had survived its closing.
        QCOMPARE(calls.size(), 1);
    }

    void cancelOnlyCloses()
    {
        int calls = 0;
        // This overload takes a callback without an argument, followed by the accept label, the
        // cancel label and the title.
        MsgBox::showDialogTwoButton("خروج؟", [&] { ++calls; }, "بله", "خیر", "پرسش");
        QCOMPARE(fieldText(part("box_mc.holder_mc.title_mc")), QString("پرسش"));
        clickItem(part("box_mc.holder_mc.deny_mc"));
        QVERIFY(!MsgBox::isOpen());
        QCOMPARE(calls, 0);
        // Handlers went with the close: a click where the button was does nothing.
        clickItem(part("box_mc.holder_mc.accept_mc"));
        QCOMPARE(calls, 0);
    }

    void callbackOfAGoneContextIsNotCalled()
    {
        int calls = 0;
        auto context = std::make_unique<QObject>();
        MsgBox::showDialogTwoButton("؟", [&](const QVariant &) { ++calls; }, QVariant(), "بله",
                                    MsgBox::DEFAULT_CANCEL, MsgBox::DEFAULT_TITLE, context.get());
        // The context dies while the box is open. The button must still close the box, but the
        // callback, whose captures could be gone with the context, is skipped.
        context.reset();
        clickItem(part("box_mc.holder_mc.accept_mc"));
        QVERIFY(!MsgBox::isOpen());
        QCOMPARE(calls, 0);
    }

    void longMessageMovesTheButtonRowDown()
    {
        QQuickItem *bg = part("box_mc.bg_mc");
        QQuickItem *message = part("box_mc.holder_mc.message_mc");
        QQuickItem *accept = part("box_mc.holder_mc.accept_mc");
        // The clip keeps its designed background height in the property hX. The box is closed
        // here, so the actual height has to equal it.
        const double authored = bg->property("hX").toDouble();
        QVERIFY(authored > 0);
        QCOMPARE(bg->height(), authored);

        MsgBox::showDialogWithSingleButton("یک خط");
        const double oneLineText = stage::child(message, "_txt")->height();
        const double oneLineRow = accept->y();
        // The row follows the measured text: top of the message, plus the height of its text, plus
        // a 15 px gap.
        QCOMPARE(oneLineRow, message->y() + oneLineText + 15);
        // The background's height equals the row's y.
        QCOMPARE(bg->height(), oneLineRow);

        // Called while the first box is still open: the new message replaces the old one and the
        // layout is worked out afresh, not added to the earlier shift.
        MsgBox::showDialogWithSingleButton("خط اول\nخط دوم\nخط سوم");
        const double threeLineText = stage::child(message, "_txt")->height();
        QVERIFY(threeLineText > 2.5 * oneLineText);
        // The row moves by exactly the growth of the text. If one line were 40 px high and three
        // were 120, it would move down by 80.
        QCOMPARE(accept->y(), oneLineRow + (threeLineText - oneLineText));
        // The cancel button is hidden in this box but is moved as well, so the two buttons share
        // one row whichever kind of box is shown.
        QCOMPARE(part("box_mc.holder_mc.deny_mc")->y(), accept->y());
        QCOMPARE(bg->height(), accept->y());

        // Single button: one button, and a click on it closes without calling anything.
        QVERIFY(!part("box_mc.holder_mc.deny_mc")->isVisible());
        QCOMPARE(fieldText(accept), QString("تایید"));
        clickItem(accept);
        QVERIFY(!MsgBox::isOpen());
        // Closing undoes the stretch; otherwise a long message would leave its height on the
        // closed clip.
        QCOMPARE(bg->height(), authored);
    }

    void veilCoversTheWholeWindow_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("1280x720") << 1280 << 720;
        QTest::newRow("wide 2340x1080") << 2340 << 1080;
        QTest::newRow("4:3 1024x768") << 1024 << 768;
        QTest::newRow("portrait 720x1280") << 720 << 1280;
    }
    void veilCoversTheWholeWindow()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        // Each row opens the box at the design size and changes the window afterwards, so the
        // fitting on resize is tested and not just the one on opening.
        resizeWindow(1280, 720);
        MsgBox::showDialogWithSingleButton("پرده همه‌جا را می‌پوشاند");
        resizeWindow(w, h);   // re-fitted while open
        QQuickItem *halo = part("halo_mc");
        const QRectF covered = halo->mapRectToScene(QRectF(0, 0, halo->width(), halo->height()));
        // The test does not resize the shell with the window, so the veil has to reach beyond its
        // 1280x720 parent. The 0.01 px margin absorbs rounding in the scene mapping.
        QVERIFY2(covered.adjusted(-0.01, -0.01, 0.01, 0.01).contains(QRectF(0, 0, w, h)), qPrintable(QString("veil %1,%2 %3x%4").arg(covered.x())
            .arg(covered.y()).arg(covered.width()).arg(covered.height())));
        // The box stays centred.
        QQuickItem *box = part("box_mc");
        const QRectF boxOnScreen = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        // The centre is that of the window, not of the shell: at 2340 px wide it is 1170, where
        // the shell's own is 640.
        QVERIFY(qAbs(boxOnScreen.center().x() - w / 2.0) < 1);

        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        QDir().mkpath(testenv::artefactDir());
        shot.save(testenv::artefactDir() + QString("/kit_msgbox_%1x%2.png").arg(w).arg(h));
        const QColor veil = shot.pixelColor(2, 2);
        // The window is white with a lightness of 255, so a value under 200 can only come from
        // something drawn over it.
        QVERIFY2(veil.lightness() < 200, "the corner is veiled, not the white window");
        // The other corners must match the first exactly, which catches a veil that stops short on
        // one side as well as one that is drawn unevenly.
        for (const QPoint &p : {QPoint(shot.width() - 3, 2), QPoint(2, shot.height() - 3),
                                QPoint(shot.width() - 3, shot.height() - 3)})
            QCOMPARE(shot.pixelColor(p), veil);

        // Nothing under the veil takes a click.
        m_underClicks = 0;
        // This point lies inside the click counter at each tested size, so without the veil the
        // click would be counted.
        clickAt(QPointF(3, 3));
        QCOMPARE(m_underClicks, 0);
        clickItem(part("box_mc.holder_mc.accept_mc"));
        QVERIFY(!MsgBox::isOpen());
        // Closed: the veil is back at its authored size.
        QCOMPARE(halo->size(), QSizeF(1280, 720));
        QCOMPARE(halo->position(), QPointF(0, 0));
        // Later tests expect the centre at 640 and the lower edge at 720.
        resizeWindow(1280, 720);
    }

    void deviceUsesTheNativeStandIns()
    {
        platform::Services::setProfileForTest(platform::Profile::Android);
        platform::Services::installAllStandIns();
        auto *toast = platform::Services::as<platform::StandInToast>(platform::Services::toast());
        auto *alert = platform::Services::as<platform::StandInAlert>(platform::Services::alert());
        QVERIFY(toast && alert);

        ToastManager::show("سلام");
        QCOMPARE(toast->shown.size(), 1);
        QCOMPARE(toast->shown.first().text, QString("سلام"));
        // The Android profile sends the text to the native service instead of the clip, so the two
        // never show together.
        QVERIFY(!ToastManager::clip()->isVisible());

        QList<QVariant> calls;
        MsgBox::showDialogTwoButton("حذف؟", [&](const QVariant &a) { calls.append(a); }, 5, "بله");
        QCOMPARE(alert->openCount(), 1);
        // Buttons are listed with accept first, which fixes the answer index: 0 accepts and 1
        // cancels.
        QVERIFY(alert->log.last().contains("بله,انصراف"));
        QVERIFY(alert->answer(1));
        QTRY_COMPARE(alert->openCount(), 0);
        // Gives a callback that is wrongly queued time to arrive before the list is checked for
        // being empty.
        QTest::qWait(10);
        QVERIFY(calls.isEmpty());
        MsgBox::showDialogTwoButton("حذف؟", [&](const QVariant &a) { calls.append(a); }, 5, "بله");
        QVERIFY(alert->answer(0));
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls.first().toInt(), 5);

        MsgBox::showDialogWithSingleButton("خبر", "عنوان", "باشه");
        QVERIFY(alert->log.last().endsWith("|باشه"));
        // -1 is no button's index: the alert is closed without a choice.
        QVERIFY(alert->answer(-1));
        QVERIFY(!MsgBox::isOpen());   // the placed clip is never used on devices
        setDesktop();
    }

    // The stand-ins draw what the device would, over the app's window.
    void deviceToastIsDrawnNearTheBottomForItsDuration()
    {
        platform::Services::setProfileForTest(platform::Profile::Android);
        platform::Services::installAllStandIns();
        auto *toast = platform::Services::as<platform::StandInToast>(platform::Services::toast());
        QVERIFY(toast);
        ToastManager::show("فایل پی دی اف ذخیره شد");
        QVERIFY(toast->item() && toast->item()->isVisible());
        QQuickItem *pill = stage::child(toast->item(), "toast_pill");
        QVERIFY(pill);
        const QRectF drawn = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
        // Centred within 2 px and wholly between 504 (70 % of 720) and 720. The minimum width
        // shows that the pill was sized to its text.
        QVERIFY2(qAbs(drawn.center().x() - 640) < 2 && drawn.bottom() < 720 && drawn.top() > 720 * 0.7
                     && drawn.width() > 150,
                 qPrintable(QStringLiteral("toast drawn at %1,%2 %3x%4").arg(drawn.x()).arg(drawn.y())
                                .arg(drawn.width()).arg(drawn.height())));
        const QImage shot = m_window->grabWindow();
        shot.save(testenv::artefactDir() + "/standin_toast.png");
        // Drawn: the dark pill inside its rounded end, the white window beside it.
        const int inside = int(drawn.right()) - int(drawn.height() / 2);
        // The sample is taken half the pill's height in from its right edge, past the curve of the
        // rounded end, and 4 px outside that edge for the check that follows.
        QVERIFY(qGray(shot.pixel(inside, int(drawn.center().y()))) < 80);
        QVERIFY(qGray(shot.pixel(int(drawn.right()) + 4, int(drawn.center().y()))) > 240);
        // It takes no touch: the app below gets the press.
        m_underClicks = 0;
        clickAt(drawn.center());
        QCOMPARE(m_underClicks, 1);

        // One at a time, each for its duration.
        toast = new platform::StandInToast;
        platform::Services::setToast(std::unique_ptr<platform::NativeToast>(toast));
        auto shownText = [toast] { return toast->item() ? toast->item()->property("text").toString() : QString(); };
        QElapsedTimer clock;
        clock.start();
        toast->show("یک", 1);
        toast->show("دو", 1);
        // The second text waits its turn: it neither replaces the first nor is lost.
        QCOMPARE(shownText(), QString("یک"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(), QString("دو"), 3000);
        // The duration is one second, measured in real time and not on the manual clock. The 50 ms
        // of slack allow for a timer that fires slightly early.
        QVERIFY(clock.elapsed() >= 950);
        QTRY_VERIFY_WITH_TIMEOUT(!toast->item(), 3000);
        // Both durations in sequence: twice one second, less the same slack. If they overlapped,
        // the item would be gone after about one.
        QVERIFY(clock.elapsed() >= 1950);
        setDesktop();
    }

    void deviceAlertIsAnsweredByAPressThroughTheWindow_data()
    {
        QTest::addColumn<QString>("press");   // a button of the alert, or "outside" the box
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accept") << "button0" << true;
        QTest::newRow("cancel") << "button1" << false;
        QTest::newRow("outside") << "outside" << false;
    }
    void deviceAlertIsAnsweredByAPressThroughTheWindow()
    {
        QFETCH(QString, press);
        QFETCH(bool, accepted);
        platform::Services::setProfileForTest(platform::Profile::Android);
        platform::Services::installAllStandIns();
        auto *alert = platform::Services::as<platform::StandInAlert>(platform::Services::alert());
        QVERIFY(alert);
        QList<QVariant> calls;
        MsgBox::showDialogTwoButton("این فایل حذف شود؟", [&](const QVariant &a) { calls.append(a); }, 5, "بله");
        // The QPointer turns null when the item is deleted, which is how the test sees below that
        // the alert has really gone and is not merely hidden.
        QPointer<QQuickItem> drawn = alert->item();
        QVERIFY(drawn && drawn->isVisible());
        QCOMPARE(stage::findDescendant(drawn, "alert_title")->property("text").toString(), QString("توجه!"));
        QCOMPARE(stage::findDescendant(drawn, "alert_message")->property("text").toString(), QString("این فایل حذف شود؟"));
        QQuickItem *accept = stage::findDescendant(drawn, "button0");
        QQuickItem *cancel = stage::findDescendant(drawn, "button1");
        QVERIFY(accept && cancel && !stage::findDescendant(drawn, "button2"));
        QQuickItem *box = stage::child(drawn, "alert_box");
        const QRectF boxRect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        QVERIFY(qAbs(boxRect.center().x() - 640) < 2 && qAbs(boxRect.center().y() - 360) < 2);
        // The picture is the same for the three rows, so it is rendered and checked once.
        if (press == "button0") {
            const QImage shot = m_window->grabWindow();
            shot.save(testenv::artefactDir() + "/standin_alert.png");
            QCOMPARE(shot.pixelColor(boxRect.center().toPoint()), QColor(Qt::white));
            QVERIFY(shot.pixelColor(3, 3).lightness() < 200);   // the app lies under a veil
        }

        m_underClicks = 0;
        QQuickItem *target = press == "button0" ? accept : cancel;
        clickAt(press == "outside" ? QPointF(3, 3) : target->mapRectToScene(target->boundingRect()).center());
        // Deletion may come later through the event loop, so it is waited for.
        QTRY_VERIFY(!drawn);
        QCOMPARE(alert->openCount(), 0);
        QTRY_COMPARE(calls.size(), accepted ? 1 : 0);
        // For the two refusing rows the comparison above passes at once with 0 calls. The wait and
        // the second comparison catch a late callback, or a second one after accepting.
        QTest::qWait(20);
        QCOMPARE(calls.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(calls.first().toInt(), 5);
        QCOMPARE(m_underClicks, 0);   // the press was the alert's, never the app's

        // A single-button alert draws its one button, and a press on it closes it.
        MsgBox::showDialogWithSingleButton("خبر", "عنوان", "باشه");
        drawn = alert->item();
        QVERIFY(drawn);
        QQuickItem *ok = stage::findDescendant(drawn, "button0");
        QVERIFY(ok && !stage::findDescendant(drawn, "button1"));
        clickAt(ok->mapRectToScene(ok->boundingRect()).center());
        QTRY_VERIFY(!drawn);
        // A lone button has index 0, the same as accept in a two-button alert.
        QCOMPARE(alert->log.last(), QString("answer 0"));
        setDesktop();
    }
};

// Supplies main() with the application object. The moc output is included after it because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestKitFeedback)
#include "tst_kitfeedback.moc"
