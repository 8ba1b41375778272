// The run's state in one object: one call gives a fresh run, one part can be renewed alone, and
// what holds a part keeps a valid reference across a renewal.

#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/LoaderRegistry.h"
#include "service/Service.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/BackControl.h"
#include "stage/Ticker.h"
#include "support/TestEnv.h"
#include "util/project/AdvanceReportManager.h"
#include "util/project/FireBaseManager.h"
#include "util/project/ProjectAdverts.h"
#include "util/project/XLoading.h"
#include "util/versioncontroller/myVersionController.h"
#include "utility/admobutils/AdMobManager.h"
#include "utility/admobutils/AdNetwork.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/MsgBox.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QtTest>

class TestAppState : public QObject
{
    Q_OBJECT

    QQuickItem m_root;

    // A run that has been used: every part away from its start.
    void useTheRun()
    {
        ToastManager::rootContainer = &m_root;
        MsgBox::rootContainer = &m_root;
        SuccessFunction::FinalAttack(1); // an award on its way
        stage::BackControl::instance().show();
        myVersionController::AttackURL = QStringLiteral("https://example.org/app");
        AdvanceReportManager::attackURL = QStringLiteral("http://127.0.0.1:1/report");
        AirModel::storagePath = QStringLiteral("/nowhere");
        SharedDorviPavrelLib::initMasterBgSound();
        QVERIFY(SharedDorviPavrelLib::bgSound);
        Model &m = Model::getInstance();
        m.Section = 4;
        m.Spider_unit_name = QStringLiteral("song");
        m.TotalIncorrect = 7;
        XLoading::CurrentPage = QStringLiteral("book");
        XLoading::LastRequest = QStringLiteral("book");
        AdMobManager::forceDisable = true;
        AdMobManager::admobAppId = QStringLiteral("an id");
        ProjectAdverts::advertIsReady = true;
        ProjectAdverts::playOnceAtime = true;
        FireBaseManager::initSuccess = true;
        Service::lessonS.append(LessonStructureModel());
    }

private Q_SLOTS:
    void oneCallGivesAFreshRun()
    {
        useTheRun();
        Model *before = &Model::getInstance();
        platform::AppState::renew();
        Model &m = Model::getInstance();
        QCOMPARE(&m, before); // references held across the renewal stay valid
        QCOMPARE(m.Section, 1u);
        QCOMPARE(m.Spider_unit_name, QStringLiteral("learn"));
        QCOMPARE(m.TotalIncorrect, 0u);
        QVERIFY(XLoading::CurrentPage.isEmpty());
        QVERIFY(XLoading::LastRequest.isEmpty());
        QVERIFY(!AdMobManager::forceDisable);
        QVERIFY(AdMobManager::admobAppId.isEmpty());
        QVERIFY(!ProjectAdverts::advertIsReady);
        QVERIFY(!ProjectAdverts::playOnceAtime);
        QVERIFY(!FireBaseManager::initSuccess);
        QVERIFY(Service::lessonS.isEmpty());
        QVERIFY(!ToastManager::rootContainer);
        QVERIFY(!MsgBox::rootContainer);
        QVERIFY(!SuccessFunction::isPending());
        QCOMPARE(SuccessFunction::finalAttackCount, 0);
        QVERIFY(!SharedDorviPavrelLib::bgSound); // the music stopped with the run
        QVERIFY(!platform::LoaderRegistry::has(QStringLiteral("bg_master")));
        QVERIFY(!stage::BackControl::instance().showing());
        QVERIFY(!stage::BackControl::instance().takingPresses());
        QVERIFY(myVersionController::AttackURL.isEmpty());
        QVERIFY(AdvanceReportManager::attackURL.isEmpty());
        QCOMPARE(AirModel::storagePath, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The award that was on its way never comes.
        stage::Ticker::instance().setManual(true);
        stage::Ticker::instance().advance(3000);
        QCOMPARE(SuccessFunction::lastStars, 0u);
        stage::Ticker::instance().setManual(false);
    }

    void onePartAlone()
    {
        platform::AppState::renew();
        useTheRun();
        platform::AppState::renew<XLoading::State>();
        QVERIFY(XLoading::CurrentPage.isEmpty());
        QCOMPARE(Model::getInstance().Section, 4u);
        QVERIFY(ProjectAdverts::advertIsReady);
        platform::AppState::renew<Model>();
        QCOMPARE(Model::getInstance().Section, 1u);
        QVERIFY(AdMobManager::forceDisable);
    }

    void serverAddressesFollowTheSeamAcrossARenewal()
    {
        // What a test put in place is no part of the run: a fresh run keeps its test servers.
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/a/", "http://127.0.0.1:2/u/");
        QCOMPARE(Model::FOLDER_PATH_SERVER_BOOKS, QString("http://127.0.0.1:1/a/books/"));
        QCOMPARE(Model::USER_SETTINGS, QString("http://127.0.0.1:2/u/util/user_managment/user_settings.php"));
        platform::AppState::renew();
        QCOMPARE(Model::FOLDER_PATH_SERVER_PDF, QString("http://127.0.0.1:1/a/pdf/"));
        QCOMPARE(Model::USER_SERVER_BASE, QString("http://127.0.0.1:2/u/"));
    }

    void theSettingsCacheIsReadAgainWhenRenewed()
    {
        testenv::FreshHome home;
        QVERIFY(GlobalStorage::save(QStringLiteral("k"), 1));
        QFile f(GlobalStorage::storeFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray first = f.readAll();
        f.close();
        QVERIFY(GlobalStorage::save(QStringLiteral("k"), 2));
        // Another hand puts the first file back: the run keeps what it has in memory...
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(first);
        f.close();
        QCOMPARE(GlobalStorage::load(QStringLiteral("k")).toInt(), 2);
        // ...until the cache is renewed.
        platform::AppState::renew<GlobalStorage::State>();
        QCOMPARE(GlobalStorage::load(QStringLiteral("k")).toInt(), 1);
    }
};

QTEST_MAIN(TestAppState)
#include "tst_appstate.moc"
