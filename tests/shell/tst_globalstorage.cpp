// The settings store keeps types across real processes, survives a damaged file, and the small
// device helpers give their documented texts.

#include "AppLauncher.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "support/TestEnv.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/extension/ExtensionProcessManager.h"
#include "utility/usefulfunction/DeviceUtil.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TestGlobalStorage : public QObject
{
    Q_OBJECT

    // Runs this executable again as "--child <mode>" with the same home; returns its stdout.
    QByteArray child(const QString &mode)
    {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
        // waitForFinished() is also false when the program could not be started, so "timeout"
        // covers that case too. It is returned as if it were output: the caller's QCOMPARE then
        // fails and shows it beside the expected text.
        if (!p.waitForFinished(20000))
            return "timeout";
        // Only stdout is returned; warnings the child writes to stderr stay out of the comparison.
        return p.readAllStandardOutput().trimmed();
    }

private Q_SLOTS:
    void typesSurviveAnotherProcess()
    {
        testenv::FreshHome home;
        QCOMPARE(child("save"), QByteArray("saved"));
        // What this process holds in memory knows nothing of the child's saves; after the renewal
        // the next load reads the file the child wrote.
        platform::AppState::renew<GlobalStorage::State>();
        const QVariant f = GlobalStorage::load("switch");
        QCOMPARE(f.typeId(), QMetaType::Bool);
        QCOMPARE(f.toBool(), false);
        QVERIFY(!f.isNull());
        // The child saved an int. A whole number comes back from the file as LongLong, so callers
        // must not test for QMetaType::Int, while the text "5" below stays a string and is not
        // turned into a number.
        QCOMPARE(GlobalStorage::load("count").typeId(), QMetaType::LongLong);
        QCOMPARE(GlobalStorage::load("count").toLongLong(), 5);
        QCOMPARE(GlobalStorage::load("text").typeId(), QMetaType::QString);
        QCOMPARE(GlobalStorage::load("text").toString(), QStringLiteral("5"));
        QCOMPARE(GlobalStorage::load("persian").toString(), QStringLiteral("کلاس اول"));
        QCOMPARE(GlobalStorage::load("fraction").toDouble(), 2.5);
        QVERIFY(GlobalStorage::load("never").isNull());
        QVERIFY(GlobalStorage::load("nulled").isNull());
        // The child saved 1, deleted the key as its last act and exited, so the file still holds
        // the 1.
        QVERIFY(GlobalStorage::load("deleted-after-save").isNull() == false); // Delete does not flush
        // And back the other way: this process writes, the child reads.
        GlobalStorage::save("from-parent", true);
        // Any mode other than "save" and "unreadable" makes runChild() print the type and value of
        // "from-parent". The "bool:" in front shows that the type crossed over, not just a text
        // reading "true".
        QCOMPARE(child("read"), QByteArray("bool:true"));
    }

    void deleteAndUnsetAreNull()
    {
        testenv::FreshHome home;
        GlobalStorage::save("k", false);
        // A stored false must stay distinct from a key that was never set: both convert to false,
        // but only the latter is null.
        QCOMPARE(GlobalStorage::load("k"), QVariant(false));
        GlobalStorage::Delete("k");
        QVERIFY(GlobalStorage::load("k").isNull());
        // Saving an invalid QVariant over a key reads back as null, the same as a deleted key.
        GlobalStorage::save("k", QVariant());
        QVERIFY(GlobalStorage::load("k").isNull());
        GlobalStorage().Clear("k");
        QVERIFY(GlobalStorage::load("k").isNull());
    }

    void damagedFileIsKeptAsideAndStoreStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The three rows fail at different points: JSON that breaks off inside a string, JSON that
        // parses but has an array at its top, and bytes that are no text.
        QTest::newRow("truncated") << QByteArray("{\"user_guid\": \"abc");
        QTest::newRow("not an object") << QByteArray("[1,2,3]");
        // The length is given because the first byte is zero: without it the constructor would
        // stop there and the row would be empty. Three escaped bytes and the seven letters of
        // "garbage" make 10.
        QTest::newRow("binary") << QByteArray("\x00\xff\x13garbage", 10);
    }
    void damagedFileIsKeptAsideAndStoreStartsEmpty()
    {
        QFETCH(QByteArray, bytes);
        testenv::FreshHome home;
        // QFile creates a missing file but not a missing folder, and in a fresh home the store's
        // folder may not exist yet.
        QDir().mkpath(QFileInfo(GlobalStorage::storeFile()).path());
        QFile f(GlobalStorage::storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The first load is what meets the damaged file. It has to answer null like any unset key,
        // and the save after it has to succeed.
        QVERIFY(GlobalStorage::load("user_guid").isNull());
        QVERIFY(GlobalStorage::save("a", 1));
        // The end of the name varies, hence the wildcard. One match is expected after both a load
        // and a save: the save must not move a second file aside.
        const QStringList aside = QDir(QFileInfo(GlobalStorage::storeFile()).path())
                                      .entryList({"dorviPavrelStorage.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(GlobalStorage::storeFile()).path() + "/" + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The bytes are kept exactly as they were found, so whatever can still be read from them
        // is not lost.
        QCOMPARE(kept.readAll(), bytes);
    }

    // The copy beside the store follows every save, so a damaged store loses nothing saved.
    void damagedFileFallsBackToTheLastGoodCopy()
    {
        testenv::FreshHome home;
        QVERIFY(GlobalStorage::save("section", 3));
        QVERIFY(GlobalStorage::save("phone", QStringLiteral("09120000000")));
        QVERIFY(GlobalStorage::save("goldbar_3_mathematics_1", QStringLiteral("yes")));
        QFile f(GlobalStorage::storeFile());
        // Cuts the store off in the middle of its second key, while the copy beside it still holds
        // all three settings.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"section\": 3, \"ph");
        f.close();
        platform::AppState::renew<GlobalStorage::State>();
        // Both messages have to be announced before the load that gives them. A message announced
        // here that never comes fails the test, so these lines also prove that the load took the
        // fallback path.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("settings store: damaged file moved to"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("settings store: using the last good copy"));
        QCOMPARE(GlobalStorage::load("section").toLongLong(), 3);
        QCOMPARE(GlobalStorage::load("phone").toString(), QStringLiteral("09120000000"));
        QCOMPARE(GlobalStorage::load("goldbar_3_mathematics_1").toString(), QStringLiteral("yes"));
        const QString aside = GlobalStorage::takeDamageNotice();
        QVERIFY(aside.contains(".corrupt-"));
        QVERIFY(GlobalStorage::takeDamageNotice().isEmpty());   // told once
        // A save after the recovery must write the recovered settings too, not the new value
        // alone: after another read from the file, section is 4 and phone is still there. The
        // empty notice at the end shows that this read found no damage.
        QVERIFY(GlobalStorage::save("section", 4));
        platform::AppState::renew<GlobalStorage::State>();
        QCOMPARE(GlobalStorage::load("section").toLongLong(), 4);
        QCOMPARE(GlobalStorage::load("phone").toString(), QStringLiteral("09120000000"));
        QVERIFY(GlobalStorage::takeDamageNotice().isEmpty());
    }

    // A store that exists but cannot be read may still hold every setting: it is never written
    // over. Root reads anything, so a child run as root first gives up the two capabilities that
    // let it (it stays root, so it still reaches this binary wherever the tree was cloned).
    void unreadableFileIsNeverOverwritten()
    {
        testenv::FreshHome home;
        QVERIFY(GlobalStorage::save("section", 2));
        QVERIFY(GlobalStorage::save("phone", QStringLiteral("09121111111")));
        const QString file = GlobalStorage::storeFile();
        QByteArray before;
        {
            // The block closes the file before its permissions are changed.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        // Writable but not readable: only the store itself can refuse the write.
        const auto writeOnly = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(file, writeOnly));
        // The copy beside the store is made unreadable as well; otherwise the child could take
        // section from it, and the expected "section:null" would not hold.
        QVERIFY(QFile::setPermissions(GlobalStorage::backupFile(), writeOnly));
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {"--child", "unreadable"});
        QVERIFY(p.waitForFinished(20000));
        // The store must report the refused save as false, and section reads as null in the child
        // although the file holds 2.
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("saved:false section:null"));
        // Reading is allowed again so that this process can compare the file with the bytes taken
        // before.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // The setting the child's run could not write is kept beside it for the next run.
        platform::AppState::renew<GlobalStorage::State>();
        // The store file still holds 09121111111, as the comparison above has just shown, so this
        // value can only come from what the child put beside it, and it wins over the older one.
        QCOMPARE(GlobalStorage::load("phone").toString(), QStringLiteral("09129999999"));
    }

    void deviceLabel_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QVariant>("manufacturer");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("label");
        // The desktop label is fixed, whatever the manufacturer. On Android it is
        // manufacturer::model, with the brand in place of a missing manufacturer, and a native
        // failure gives the fixed fallback text, spelled as it is here.
        QTest::newRow("desktop") << "desktop" << QVariant("Acme") << false << "DESKTOP_SERIAL";
        QTest::newRow("android") << "android" << QVariant("Samsung") << false << "Samsung::SM-T500";
        QTest::newRow("android, no manufacturer") << "android" << QVariant() << false << "galaxy::SM-T500";
        QTest::newRow("android, native failure") << "android" << QVariant("Samsung") << true << "unknow";
    }
    void deviceLabel()
    {
        QFETCH(QString, profile);
        QFETCH(QVariant, manufacturer);
        QFETCH(bool, fail);
        QFETCH(QString, label);
        platform::Services::setProfileForTest(profile == "desktop" ? platform::Profile::Desktop : platform::Profile::Android);
        platform::Services::installAllStandIns();
        auto *info = platform::Services::as<platform::StandInDeviceInfo>(platform::Services::deviceInfo());
        QVERIFY(info);
        info->fail = fail;
        // A null in the row becomes nullopt, a device that names no manufacturer, which is not the
        // same as one that gives an empty text.
        info->manufacturer = manufacturer.isNull() ? std::nullopt : std::optional<QString>(manufacturer.toString());
        info->brand = "galaxy";
        info->model = "SM-T500";
        QCOMPARE(DeviceUtil::grabPhoneBrandWithName(), label);
        QCOMPARE(SharedFunctionDevice::isDESKTOP(), profile == "desktop");
        QCOMPARE(SharedFunctionDevice::isANDROID(), profile == "android");
        platform::Services::resetProfileForTest();
    }

    void crashReportIsTakenOnceOnDevicesOnly()
    {
        testenv::FreshHome home;
        platform::Services::setProfileForTest(platform::Profile::Android);
        platform::Services::installAllStandIns();
        auto *cap = platform::Services::as<platform::StandInCrashCapture>(platform::Services::crashCapture());
        QVERIFY(cap);
        // One planted report can be taken once: the first call returns true and leaves nothing
        // pending, the second finds nothing and returns false.
        cap->plantReport({"NullPointer", "boom", "stack"});
        QVERIFY(ExtensionProcessManager::manageException(QString(), "09120000000"));
        QVERIFY(!cap->hasPendingReport());
        QVERIFY(cap->handlerInstalled());
        QVERIFY(!ExtensionProcessManager::manageException(QString(), "09120000000"));

        platform::Services::setProfileForTest(platform::Profile::Desktop);
        // A report is waiting again, so the false that follows comes from the desktop profile and
        // not from an empty capture.
        cap->plantReport({"X", "Y", "Z"});
        QVERIFY(!ExtensionProcessManager::manageException(QString(), QString()));
        platform::Services::resetProfileForTest();
    }

    void modificationDateHasTwoDigits()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/f.txt";
        AirBaseUtil::saveText(file, "x");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // setFileTime() works only on an open file. March and the 9th are both single digits, so a
        // missing zero would show in either place; noon keeps the date clear of a day change.
        QVERIFY(f.setFileTime(QDateTime(QDate(2024, 3, 9), QTime(12, 0)), QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(AirBaseUtil::getFileModificationDate(file), QStringLiteral("2024/03/09"));
    }
};

// Child mode: the second process of typesSurviveAnotherProcess.
static int runChild(const char *mode)
{
    int argc = 1;
    // QCoreApplication keeps references to argc and argv, so these locals are declared before it
    // and outlive it. The child's own arguments are not passed on.
    char name[] = "tst_globalstorage";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    AppLauncher::initApplication();
    QTextStream out(stdout);
    if (std::strcmp(mode, "save") == 0) {
        GlobalStorage::save("switch", false);
        GlobalStorage::save("count", 5);
        GlobalStorage::save("text", QStringLiteral("5"));
        GlobalStorage::save("persian", QStringLiteral("کلاس اول"));
        GlobalStorage::save("fraction", 2.5);
        GlobalStorage::save("nulled", QVariant());
        GlobalStorage::save("deleted-after-save", 1);
        // Has to stay the last change: a save after it could write the removal to the file, and
        // the parent would then find null.
        GlobalStorage::Delete("deleted-after-save");
        out << "saved";
    } else if (std::strcmp(mode, "unreadable") == 0) {
        // Comes before the first use of the store, since a root process that still had these
        // capabilities would read the file in spite of its permissions. On failure the text goes
        // to stdout, where the parent's comparison shows it.
        if (!testenv::dropFileOverrides()) {
            out << "could not give up the file capabilities";
            return 1;
        }
        const bool saved = GlobalStorage::save("phone", QStringLiteral("09129999999"));
        const QVariant section = GlobalStorage::load("section");
        out << "saved:" << (saved ? "true" : "false") << " section:" << (section.isNull() ? "null" : section.toString());
    } else {
        const QVariant v = GlobalStorage::load("from-parent");
        out << v.typeName() << ":" << v.toString();
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Decided before any application object exists, because runChild() makes its own and a process
    // may have only one. Test options such as a function name do not match and go on to qExec().
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2]);
    QCoreApplication app(argc, argv);
    AppLauncher::initApplication();
    TestGlobalStorage t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_globalstorage.moc"
