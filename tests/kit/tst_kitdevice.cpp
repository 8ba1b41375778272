// Device helpers on the Android profile with the platform stand-ins: the runtime-permission
// branch, the crash form, the attribution service's start; and a settings save the disk refuses.
#include "platform/NativeServices.h"
#include "platform/AppState.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "support/TestEnv.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/extension/ExtensionProcessManager.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <memory>

using platform::PermissionStatus;

namespace {

const QString kCamera = QStringLiteral("android.permission.CAMERA");

void useProfile(platform::Profile p)
{
    platform::Services::setProfileForTest(p);
    platform::Services::installAllStandIns();
}

platform::StandInPermissions *permissions()
{
    return platform::Services::as<platform::StandInPermissions>(platform::Services::permissions());
}

// Texts in the order shown. Callers compare the whole list, so an unexpected extra toast fails
// them as well.
QStringList toasts()
{
    QStringList out;
    for (const auto &t : platform::Services::as<platform::StandInToast>(platform::Services::toast())->shown)
        out << t.text;
    return out;
}

// Takes the first field of that name. The marker keeps an absent field apart from an empty one:
// the row expecting an empty device_name would fail if the field were left out.
QString valueOf(const platform::FormFields &form, const QString &name)
{
    for (const auto &f : form) {
        if (f.first == name)
            return f.second;
    }
    return QStringLiteral("<missing>");
}

} // namespace

class TestKitDevice : public QObject
{
    Q_OBJECT

    int m_granted = 0;
    // The callback counts in a member, not a local, so one that arrives late through the event
    // loop still has somewhere valid to write.
    std::function<void()> countGrant()
    {
        return [this] { ++m_granted; };
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so every row starts at zero
    // grants on Android. Tests for another profile call useProfile again themselves.
    void init()
    {
        m_granted = 0;
        useProfile(platform::Profile::Android);
    }
    void cleanupTestCase()
    {
        platform::Services::resetProfileForTest();
    }

    // The count is read with no turn of the event loop, so the callback must run inside
    // checkPermission. The empty log shows that the service is not even asked whether it is
    // available.
    void permissionOffAndroidIsGrantedAtOnce()
    {
        useProfile(platform::Profile::Desktop);
        AirBaseUtil::checkPermission(kCamera, countGrant());
        QCOMPARE(m_granted, 1);
        QVERIFY(permissions()->log.isEmpty());
    }

    // The first answer comes from reading the status; later ones from the user's answers.
    void permissionFollowsTheStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariant>("answer");
        // grantedAtOnce is the count when checkPermission returns, grantedLater the count after
        // the event loop has run.
        QTest::addColumn<int>("grantedAtOnce");
        QTest::addColumn<int>("grantedLater");
        QTest::addColumn<QStringList>("log");
        // The steps common to all rows, in order. The watch is registered before the status is
        // read, and only an undecided or explain status adds a request.
        const QStringList start{"available", "watch " + kCamera, "status " + kCamera};
        const QString request = "request " + kCamera;
        QTest::newRow("already granted: at once, no question")
            << int(PermissionStatus::Granted) << QVariant() << 1 << 1 << start;
        // Traced: the status is Unknown, so a request is logged and the count is 0 on return; the
        // queued Granted arrives in the event loop and makes it 1.
        QTest::newRow("undecided, the user grants")
            << int(PermissionStatus::Unknown) << QVariant(int(PermissionStatus::Granted)) << 0 << 1
            << start + QStringList{request};
        QTest::newRow("explanation first, the user grants")
            << int(PermissionStatus::ShouldExplain) << QVariant(int(PermissionStatus::Granted)) << 0 << 1
            << start + QStringList{request};
        QTest::newRow("undecided, the user refuses")
            << int(PermissionStatus::Unknown) << QVariant(int(PermissionStatus::Denied)) << 0 << 0
            << start + QStringList{request};
        QTest::newRow("refused before: nothing asked") << int(PermissionStatus::Denied) << QVariant() << 0 << 0 << start;
    }
    void permissionFollowsTheStatus()
    {
        QFETCH(int, status);
        QFETCH(QVariant, answer);
        QFETCH(int, grantedAtOnce);
        QFETCH(int, grantedLater);
        QFETCH(QStringList, log);
        auto *p = permissions();
        p->statuses.insert(kCamera, PermissionStatus(status));
        // An invalid QVariant marks a row where no question is expected, so no answer is queued.
        if (answer.isValid())
            p->answers << PermissionStatus(answer.toInt());
        AirBaseUtil::checkPermission(kCamera, countGrant());
        QCOMPARE(m_granted, grantedAtOnce);
        QTest::qWait(20);
        QCOMPARE(m_granted, grantedLater);
        QCOMPARE(p->log, log);
        QVERIFY(toasts().isEmpty());
        // Granted once is called back once: a later grant changes nothing.
        if (grantedLater == 1) {
            p->change(kCamera, PermissionStatus::Granted);
            QTest::qWait(20);
            QCOMPARE(m_granted, 1);
        }
    }

    // Two queued explanations give three requests: the first, and one after each explanation. The
    // third finds no answer left, so the check stays pending until change() reports a grant.
    void explanationAsksAgainUntilGranted()
    {
        auto *p = permissions();
        p->answers = {PermissionStatus::ShouldExplain, PermissionStatus::ShouldExplain};
        AirBaseUtil::checkPermission(kCamera, countGrant());
        QTRY_COMPARE(p->log.count("request " + kCamera), 3);   // the first, then once after each explanation
        // QTRY_COMPARE stops as soon as the count is 3; the extra wait shows that no fourth
        // request follows.
        QTest::qWait(20);
        QCOMPARE(p->log.count("request " + kCamera), 3);
        QCOMPARE(m_granted, 0);
        p->change(kCamera, PermissionStatus::Granted);
        QTRY_COMPARE(m_granted, 1);
    }

    // A refusal ends the asking but not the watching. Both changes are made before the event loop
    // runs, so the second is already queued when the first is handled and must still not count.
    void refusedThenGrantedInTheSettingsCallsBack()
    {
        permissions()->statuses.insert(kCamera, PermissionStatus::Denied);
        AirBaseUtil::checkPermission(kCamera, countGrant());
        permissions()->change(kCamera, PermissionStatus::Granted);
        permissions()->change(kCamera, PermissionStatus::Granted);   // two notices on their way
        QTRY_COMPARE(m_granted, 1);
        QTest::qWait(20);
        QCOMPARE(m_granted, 1);
    }

    // The stored status is Granted, yet nothing is called back: the check stops after the
    // availability question and never reads the status.
    void permissionWithoutTheServiceDoesNothing()
    {
        permissions()->isAvailable = false;
        permissions()->statuses.insert(kCamera, PermissionStatus::Granted);
        AirBaseUtil::checkPermission(kCamera, countGrant());
        QTest::qWait(20);
        QCOMPARE(m_granted, 0);
        QCOMPARE(permissions()->log, QStringList{"available"});
        QVERIFY(toasts().isEmpty());
    }

    void permissionFailuresShowTheErrorToast_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("registering") << "watch";
        QTest::newRow("reading the status") << "status";
        QTest::newRow("asking") << "request";
    }
    void permissionFailuresShowTheErrorToast()
    {
        QFETCH(QString, step);
        auto *p = permissions();
        p->failStep = step;
        p->failMessage = "no such permission";
        // A grant is queued so that a check which carried on past the failed step could show up in
        // m_granted.
        p->answers << PermissionStatus::Granted;
        AirBaseUtil::checkPermission(kCamera, countGrant());
        QTest::qWait(20);
        QCOMPARE(toasts(), QStringList{"Error:no such permission"});
        QCOMPARE(m_granted, 0);
        QCOMPARE(p->watcherCount(kCamera), 0);   // nothing left waiting
    }

    // The check starts from Denied, so it passes without a request. The failure is armed only
    // afterwards and hits the request that the later ShouldExplain notice sets off.
    void askingAgainAfterAnExplanationCanFailToo()
    {
        auto *p = permissions();
        p->statuses.insert(kCamera, PermissionStatus::Denied);
        AirBaseUtil::checkPermission(kCamera, countGrant());
        p->failStep = "request";
        p->change(kCamera, PermissionStatus::ShouldExplain);
        QTRY_COMPARE(toasts(), QStringList{"Error:permission service failed"});
        QTRY_COMPARE(p->watcherCount(kCamera), 0);
        QCOMPARE(m_granted, 0);
    }

    // The third argument ties the callback to an object's lifetime. The answer is still on its way
    // when that object is destroyed, so both the callback and the watcher must go.
    void aGoneCallerIsNotCalledBack()
    {
        auto context = std::make_unique<QObject>();
        permissions()->answers << PermissionStatus::Granted;
        AirBaseUtil::checkPermission(kCamera, countGrant(), context.get());
        // Shows that the check was really pending; without this, the zero at the end would prove
        // nothing.
        QCOMPARE(permissions()->watcherCount(kCamera), 1);
        context.reset();
        QTest::qWait(20);
        QCOMPARE(m_granted, 0);
        QCOMPARE(permissions()->watcherCount(kCamera), 0);
    }

    void crashFormNamesTheManufacturer_data()
    {
        QTest::addColumn<QVariant>("manufacturer");
        QTest::addColumn<QString>("deviceName");
        QTest::newRow("manufacturer") << QVariant("Samsung") << "Samsung";
        QTest::newRow("none reported: not the brand") << QVariant() << "";
    }
    void crashFormNamesTheManufacturer()
    {
        QFETCH(QVariant, manufacturer);
        QFETCH(QString, deviceName);
        platform::DeviceFacts facts;
        facts.ok = true;
        if (manufacturer.isValid())
            facts.manufacturer = manufacturer.toString();
        // Differs from both expected device names, so falling back to the brand would be noticed.
        facts.brand = "galaxy";
        facts.model = "SM-T500";
        facts.osName = "Android";
        facts.osVersion = "13";
        facts.apiLevel = "33";
        const platform::FormFields form =
            ExtensionProcessManager::crashForm({"TypeError", "x + y", "stack"}, facts, "09120000000");
        QStringList names;
        for (const auto &f : form)
            names << f.first;
        // Comparing the full list fixes the order of the fields and rules out missing or extra
        // ones. The outer parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(names, (QStringList{"err_name", "err_reason", "err_report", "device_name", "device_model", "os_name",
                                     "os_version", "os_api_level", "user_phone"}));
        QCOMPARE(valueOf(form, "device_name"), deviceName);
        QCOMPARE(valueOf(form, "device_model"), QString("SM-T500"));
        QCOMPARE(valueOf(form, "os_api_level"), QString("33"));
        QCOMPARE(valueOf(form, "user_phone"), QString("09120000000"));
    }

    void attributionStartsOnAndroidOnly_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QStringList>("log");
        // The store is passed on after the start, and an empty store leaves that entry out. The
        // iOS and desktop rows do name a store, so their empty logs come from the profile alone.
        QTest::newRow("android with a store") << int(platform::Profile::Android) << "bazaar"
                                              << QStringList{"appId abcde", "start", "store bazaar"};
        QTest::newRow("android without") << int(platform::Profile::Android) << "" << QStringList{"appId abcde", "start"};
        QTest::newRow("ios") << int(platform::Profile::Ios) << "bazaar" << QStringList{};
        QTest::newRow("desktop") << int(platform::Profile::Desktop) << "bazaar" << QStringList{};
    }
    void attributionStartsOnAndroidOnly()
    {
        QFETCH(int, profile);
        QFETCH(QString, store);
        QFETCH(QStringList, log);
        useProfile(platform::Profile(profile));
        ExtensionProcessManager::initMetrix("abcde", store);
        QCOMPARE(platform::Services::as<platform::StandInAttribution>(platform::Services::attribution())->log, log);
    }

    // The store is written whole or not at all, and says so: a save the disk refuses is a failure
    // and leaves the earlier file as it was.
    void aRefusedSaveIsAFailureAndKeepsTheFile_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("disk full") << true;
        QTest::newRow("the file may not be replaced") << false;
    }
    void aRefusedSaveIsAFailureAndKeepsTheFile()
    {
        QFETCH(bool, diskFull);
        // Declared at function level because the store is still read at the very end.
        testenv::FreshHome home;
        QVERIFY(GlobalStorage::save("grade", 3));
        QFile before(GlobalStorage::storeFile());
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray kept = before.readAll();
        before.close();
        const QString folder = QFileInfo(GlobalStorage::storeFile()).path();
        if (diskFull) {
            // The 40-character value cannot fit under a limit of 8. The guard lives only in this
            // block, before the file is read back.
            testenv::FileSizeLimit full(8);
            QVERIFY(!GlobalStorage::save("name", QString(40, QChar('x'))));
        } else {
            // In an append-only directory new files can be created but existing ones cannot be
            // renamed over or removed. The store therefore stays, while a copy beside it is still
            // possible.
            testenv::AppendOnlyDir locked(folder);
            if (!locked.ok())
                QSKIP("chattr +a is not available here");
            QVERIFY(!GlobalStorage::save("name", QString(40, QChar('x'))));
        }
        QFile after(GlobalStorage::storeFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), kept);
        // The next start has what was refused when it could be kept aside (a new file beside the
        // store); a full disk took that too.
        platform::AppState::renew<GlobalStorage::State>();
        // With the disk full, "name" is lost and loads as null; with the locked folder it was kept
        // aside and loads. The renewed state makes this an answer from disk, not from memory.
        QCOMPARE(GlobalStorage::load("name").isNull(), diskFull);
        QCOMPARE(GlobalStorage::load("grade").toInt(), 3);
    }
};

// Written out instead of using a QTEST macro so that both names are set before any test runs; Qt's
// standard per-application paths are built from them.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("selunombrin"));
    QCoreApplication::setApplicationName(QStringLiteral("dorvipavrel"));
    TestKitDevice t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_kitdevice.moc"
