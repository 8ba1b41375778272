// The usage report as the development user-management server on 127.0.0.1 decoded it.

#include "AppLauncher.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "support/TestEnv.h"
#include "util/project/AdvanceReportManager.h"
#include "model/GlobalStorageTableList.h"
#include "util/project/ProjectAdverts.h"
#include "util/project/XLoading.h"
#include "utility/admobutils/AdMobManager.h"
#include "utility/admobutils/AdNetwork.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "UserServerScript.h"

#include <QtTest>

using services_test::SeenRequest;
using services_test::UserServerScript;

namespace {
// The server's record is filtered by this name, so other requests of a start do not count as
// reports.
const QString kReportScript = QStringLiteral("user_advance_report.php");
// The full set of report fields. The test compares the count as well as each name, so an
// additional field fails just like a missing one.
const QStringList kFields = {"app_version", "attack_market", "device_name", "device_model", "os_name",
                             "device_serial", "section", "phone_number", "guid"};
}

class TestUsageReport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::DevServer> m_users;
    std::unique_ptr<UserServerScript> m_script;
    // Kept because one test puts other bases in place; init() restores this one.
    QString m_base;

    void setPlatform(platform::Profile p)
    {
        platform::Services::setProfileForTest(p);
        platform::Services::installAllStandIns();
    }

    platform::StandInDeviceInfo *device()
    {
        return platform::Services::as<platform::StandInDeviceInfo>(platform::Services::deviceInfo());
    }

    // The one report the server received.
    SeenRequest onlyReport()
    {
        QList<SeenRequest> seen;
        // Asks up to 100 times at 20 ms, about two seconds, and stops at the first report.
        for (int i = 0; i < 100 && seen.isEmpty(); ++i) {
            QTest::qWait(20);
            seen = m_script->requests(kReportScript);
        }
        // The helper returns a value and cannot use QVERIFY, so a wrong count is only logged here.
        if (seen.size() != 1)
            qWarning() << "reports received:" << seen.size();
        // value(0) yields an empty request when nothing came, so the caller's field checks fail
        // instead of reading past the end.
        return seen.value(0);
    }

    // Nothing arrives within a moment.
    bool noReport()
    {
        QTest::qWait(200);
        return m_script->requests(kReportScript).isEmpty();
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        qputenv("DORVIPAVREL_WINDOWED", "1");
        m_users = std::make_unique<testenv::DevServer>(testenv::DevServer::User);
        QVERIFY2(m_users->ok(), qPrintable(m_users->log()));
        m_script = std::make_unique<UserServerScript>(*m_users);
        m_base = m_users->base().toString();
        platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), m_base);
    }

    void init()
    {
        QVERIFY(m_script->reset());
        // Tests write the market into the model; a new one starts from the defaults.
        platform::AppState::renew<Model>();
        platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), m_base);
        // The address is static and one test overwrites it, so it is set again each time.
        AdvanceReportManager::attackURL = Model::USER_ADVANCE_REPORT_ADDRESS;
        // Reports go out on devices only; tests for other profiles switch after this.
        setPlatform(platform::Profile::Android);
    }

    void cleanup()
    {
        platform::AppState::renew<XLoading::State>();
        platform::AppState::renew<ProjectAdverts::State>();
        platform::AppState::renew<AdMobManager::State>();
        platform::Services::resetProfileForTest();
    }

    void fieldsAsTheServerDecodedThem_data()
    {
        QTest::addColumn<QVariant>("grade");
        QTest::addColumn<QVariant>("phone");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("phoneNumber");
        // A missing grade and a missing phone number are both sent as 0, not left out or empty.
        QTest::newRow("nothing stored") << QVariant() << QVariant() << "0" << "0";
        QTest::newRow("grade 3 and a phone") << QVariant(3) << QVariant("09121234567") << "3" << "09121234567";
        // The stored type must not matter: the text 5 arrives just like a number would.
        QTest::newRow("grade stored as text") << QVariant("5") << QVariant() << "5" << "0";
    }
    void fieldsAsTheServerDecodedThem()
    {
        QFETCH(QVariant, grade);
        QFETCH(QVariant, phone);
        QFETCH(QString, section);
        QFETCH(QString, phoneNumber);
        testenv::FreshHome home;
        if (grade.isValid())
            GlobalStorage::save(GlobalStorageTableList::SECTION, grade);
        if (phone.isValid())
            GlobalStorage::save(GlobalStorageTableList::PHONE_NUMBER, phone);
        // 49 letters and a plus make 50 characters, the length of a real install id. In a form
        // body a bare plus decodes to a space, so it has to be sent encoded.
        const QString guid = QStringLiteral("g").repeated(49) + QStringLiteral("+");   // '+' must survive
        GlobalStorage::save(GlobalStorageTableList::SO_USER_GUID, guid);
        Model::getInstance().ATTACK_MARKET = QStringLiteral("bazaar");
        platform::Services::setDescriptorForTest(QStringLiteral("2.3.1"), QStringLiteral("bazaar"));
        // The & here and the = in the model would cut the body into wrong fields if they were not
        // encoded.
        device()->manufacturer = QStringLiteral("Sam & Sons");
        // Differs from the manufacturer, so a report that used the brand would be noticed.
        device()->brand = QStringLiteral("other-brand");
        device()->model = QStringLiteral("SM-A=52");
        device()->osName = QStringLiteral("Android");
        device()->osVersion = QStringLiteral("13");

        // True says only that the report was sent off; what arrived is checked on the server's
        // side.
        QVERIFY(AdvanceReportManager::sendUserReportToServer());
        const SeenRequest r = onlyReport();
        // Put back before the first check, because a failing check leaves the function at once and
        // cleanup() does not restore the descriptor.
        platform::Services::setDescriptorForTest(QStringLiteral("1.0.0"), QStringLiteral("apall"));
        QCOMPARE(r.fields.size(), kFields.size());
        for (const QString &name : kFields)
            QVERIFY2(r.has(name), qPrintable(name));
        QCOMPARE(r.field("app_version"), QStringLiteral("2.3.1"));
        QCOMPARE(r.field("attack_market"), QStringLiteral("bazaar"));
        QCOMPARE(r.field("device_name"), QStringLiteral("Sam & Sons"));
        QCOMPARE(r.field("device_model"), QStringLiteral("SM-A=52"));
        // The serial is made of manufacturer and model joined by two colons.
        QCOMPARE(r.field("device_serial"), QStringLiteral("Sam & Sons::SM-A=52"));
        // Name and version of the system share one field, separated by a space.
        QCOMPARE(r.field("os_name"), QStringLiteral("Android 13"));
        QCOMPARE(r.field("section"), section);
        QCOMPARE(r.field("phone_number"), phoneNumber);
        QCOMPARE(r.field("guid"), guid);
    }

    void unreportedDevicePropertiesAreSentAsText_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::newRow("no manufacturer, no model") << false;
        QTest::newRow("device information unreadable") << true;
    }
    void unreportedDevicePropertiesAreSentAsText()
    {
        QFETCH(bool, readFails);
        testenv::FreshHome home;
        // The manufacturer is absent and the model is an empty text; both have to arrive as the
        // same unknown value.
        device()->manufacturer = std::nullopt;   // never the brand instead
        device()->model.clear();
        device()->fail = readFails;
        QVERIFY(AdvanceReportManager::sendUserReportToServer());
        const SeenRequest r = onlyReport();
        const QString unknown = AdvanceReportManager::UNKNOWN_DEVICE_VALUE;
        QCOMPARE(r.field("device_name"), unknown);
        QCOMPARE(r.field("device_model"), unknown);
        // The serial is still joined from both parts, so unknown appears twice around the colons.
        QCOMPARE(r.field("device_serial"), unknown + QStringLiteral("::") + unknown);
        // Only a failed reading makes the system unknown too; in the other row its values were not
        // touched.
        if (readFails)
            QCOMPARE(r.field("os_name"), unknown);
    }

    void desktopAndWebSendNothing_data()
    {
        QTest::addColumn<int>("profile");
        QTest::newRow("desktop") << int(platform::Profile::Desktop);
        QTest::newRow("web") << int(platform::Profile::Web);
    }
    void desktopAndWebSendNothing()
    {
        QFETCH(int, profile);
        testenv::FreshHome home;
        // Replaces the Android profile that init() has set.
        setPlatform(platform::Profile(profile));
        QVERIFY(!AdvanceReportManager::sendUserReportToServer());
        QVERIFY(noReport());
    }

    void onlyTheConfiguredServerGetsTheReport_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("unset") << "";
        QTest::newRow("other port") << "http://127.0.0.1:1/util/user_managment/user_advance_report.php";
        QTest::newRow("other host, plain http") << "http://example.com/util/user_managment/user_advance_report.php";
        // Host and port are those of the configured server; the user info alone has to be enough
        // for a refusal.
        QTest::newRow("with user info") << QString(m_base).replace("http://", "http://a:b@") + "x.php";
        QTest::newRow("not a web address") << "file:///etc/passwd";
    }
    void onlyTheConfiguredServerGetsTheReport()
    {
        QFETCH(QString, address);
        testenv::FreshHome home;
        AdvanceReportManager::attackURL = address;
        // Registered before the call that logs it. The test also fails if the message never comes,
        // so an unset address has to be reported.
        if (address.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(AdvanceReportManager::ADDRESS_NOT_SET));
        QVERIFY(!AdvanceReportManager::sendUserReportToServer());
        // Tags go through the same address check as the report.
        QVERIFY(!AdvanceReportManager::sendTag(QVariantMap{{"a", 1}}));
        QVERIFY(noReport());
    }

    void configuredBaseMustBeHttpsUnlessLoopback_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https base") << "https://users.example.org/" << "https://users.example.org/util/x.php" << true;
        // Differs from the row above only in the scheme: plain http is accepted for loopback, as
        // the next row shows, but not for other hosts.
        QTest::newRow("plain http base elsewhere") << "http://users.example.org/" << "http://users.example.org/util/x.php" << false;
        QTest::newRow("loopback http") << "http://127.0.0.1:9/" << "http://127.0.0.1:9/util/x.php" << true;
        // An https address without a port means 443, so 8443 is another server.
        QTest::newRow("https, other port") << "https://users.example.org/" << "https://users.example.org:8443/util/x.php" << false;
        QTest::newRow("below a base path") << "https://h.org/api/" << "https://h.org/api/util/x.php" << true;
        // The text starts with the base, but the two dots lead out of it: resolved, the path is
        // /x.php.
        QTest::newRow("escaping a base path") << "https://h.org/api/" << "https://h.org/api/../x.php" << false;
        // apix starts with api but not with api/, so the comparison has to end at the slash.
        QTest::newRow("beside a base path") << "https://h.org/api/" << "https://h.org/apix/util/x.php" << false;
    }
    void configuredBaseMustBeHttpsUnlessLoopback()
    {
        QFETCH(QString, base);
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), base);
        // Asks the check directly, so nothing is sent to the hosts in the table.
        QCOMPARE(AdvanceReportManager::isUserServerAddress(QUrl(url)), allowed);
    }

    void sendTagPostsJson()
    {
        testenv::FreshHome home;
        GlobalStorage::save(GlobalStorageTableList::SO_USER_GUID, QStringLiteral("abc"));
        QVERIFY(AdvanceReportManager::sendTag(QVariantMap{{"level", 2}, {"name", "x&y"}}));
        const SeenRequest r = onlyReport();
        // QVariantMap keeps its keys sorted, so level comes before name and the text can be
        // compared exactly. The & inside the value must not split the form field.
        QCOMPARE(r.field("set_user_tag"), QStringLiteral("{\"level\":2,\"name\":\"x&y\"}"));
        QCOMPARE(r.field("guid"), QStringLiteral("abc"));
        // The default market of the model that init() renewed.
        QCOMPARE(r.field("attack_market"), QStringLiteral("apall"));
    }

    // The shell sends one report per start on a device, after it has written the install id.
    void everyDeviceStartSendsOneReportWithTheSameInstallId()
    {
        // One home for both starts, so the second one finds the install id that the first has
        // stored.
        testenv::FreshHome home;
        for (int start = 0; start < 2; ++start) {
            // Drops what is held in memory; the second start has to take the id from the store.
            platform::AppState::renew();
            AppLauncher app;
            QVERIFY(app.start(false));
            // One more report per start, so the first round expects 1 and the second 2.
            QTRY_COMPARE(m_script->requests(kReportScript).size(), start + 1);
            // Stored after the first report has arrived, so only the second can carry grade 2.
            if (start == 0)
                GlobalStorage::save(GlobalStorageTableList::SECTION, 2);
        }
        const auto seen = m_script->requests(kReportScript);
        QCOMPARE(seen.at(0).field("section"), QStringLiteral("0"));
        QCOMPARE(seen.at(1).field("section"), QStringLiteral("2"));
        QCOMPARE(seen.at(0).field("guid").size(), 50);
        QCOMPARE(seen.at(0).field("guid"), seen.at(1).field("guid"));
        // The id sent is the one on disk, not one made up for the report.
        QCOMPARE(seen.at(0).field("guid"), GlobalStorage::load(GlobalStorageTableList::SO_USER_GUID).toString());
    }

    void desktopStartSendsNoReport()
    {
        testenv::FreshHome home;
        setPlatform(platform::Profile::Desktop);
        AppLauncher app;
        QVERIFY(app.start(false));
        // The address is in place, so it is the desktop profile and not a missing address that
        // keeps the report back.
        QCOMPARE(AdvanceReportManager::attackURL, Model::USER_ADVANCE_REPORT_ADDRESS);
        QVERIFY(noReport());
    }
};

QTEST_MAIN(TestUsageReport)
#include "tst_usagereport.moc"
