// The shell hands its root to the toast and the message box at start-up, and shows the
// new-features message once per version (the whole app in an offscreen window).
#include "AppLauncher.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "stage/DisplayTree.h"
#include "stage/Ticker.h"
#include "support/TestEnv.h"
#include "model/GlobalStorageTableList.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/MsgBox.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QQuickView>
#include <QtTest>

class TestKitShell : public QObject
{
    Q_OBJECT

    void startApp(AppLauncher &app)
    {
        platform::AppState::renew();
        QVERIFY(app.start(true));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        qputenv("DORVIPAVREL_WINDOWED", "1");
        // Nothing answers here: the start-up's requests fail, which it ignores.
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        platform::Services::setProfileForTest(platform::Profile::Desktop);
        platform::Services::installStandIns();
    }

    void feedbackClipsLiveOnTheShellRoot()
    {
        testenv::FreshHome home;
        AppLauncher app;
        startApp(app);
        QQuickItem *root = app.view()->rootObject();
        QCOMPARE(ToastManager::rootContainer.data(), root);
        QCOMPARE(MsgBox::rootContainer.data(), root);
        QVERIFY(ToastManager::clip() && MsgBox::clip());
        QCOMPARE(ToastManager::clip()->parentItem(), root);
        QCOMPARE(MsgBox::clip()->parentItem(), root);
        QVERIFY(!MsgBox::isOpen());   // the new-features text is empty

        // Shown from a page, the toast goes above the page holder and the shell's clips.
        ToastManager::show("سلام");
        QCOMPARE(stage::childIndex(ToastManager::clip()), stage::numChildren(root) - 1);
        MsgBox::showDialogWithSingleButton("پیام");
        QCOMPARE(stage::childIndex(MsgBox::clip()), stage::numChildren(root) - 1);
    }

    void newFeaturesShownOncePerVersion()
    {
        testenv::FreshHome home;
        const QString saved = StringTable::NEW_FEATURE_TEXT;
        StringTable::NEW_FEATURE_TEXT = QStringLiteral("بازی‌های تازه");
        const QString key = GlobalStorageTableList::newFeatureKey(DorviPavrelDevice::getAppVersion());
        {
            AppLauncher app;
            startApp(app);
            QVERIFY(MsgBox::isOpen());
            QQuickItem *box = MsgBox::clip();
            QCOMPARE(stage::childPath(box, "box_mc.holder_mc.title_mc._txt")->property("text").toString(),
                     QString("امکانات جدید"));
            QCOMPARE(stage::childPath(box, "box_mc.holder_mc.message_mc._txt")->property("text").toString(),
                     QString("بازی‌های تازه"));
            QCOMPARE(GlobalStorage::load(key).toString(), QString("Full"));
        }
        {
            AppLauncher app;
            startApp(app);
            QVERIFY(!MsgBox::isOpen());
        }
        StringTable::NEW_FEATURE_TEXT = saved;
    }
};

QTEST_MAIN(TestKitShell)
#include "tst_kitshell.moc"
