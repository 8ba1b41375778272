// Platform profile, runtime strings, the service registry and its stand-ins, the loader registry.
#include "platform/DesktopServices.h"
#include "platform/FileUtil.h"
#include "platform/LoaderRegistry.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the first test, so code that finds its files through QStandardPaths works in
    // test locations and not in the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup()
    {
        // Both steps are needed: a profile stays in force once decided, so unsetting the variable
        // alone would carry it into the next row.
        qunsetenv("DORVIPAVREL_PLATFORM");
        Services::resetProfileForTest();
    }

    void profileFromEnvironment_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<int>("expected");
        // A null QString marks "leave the variable unset", which an empty string could not express
        // apart from "set to nothing".
        QTest::newRow("unset") << QString() << int(Profile::Desktop);
        QTest::newRow("android") << "android" << int(Profile::Android);
        QTest::newRow("mixed case") << "AnDroid" << int(Profile::Android);
        QTest::newRow("ios") << "IOS" << int(Profile::Ios);
        QTest::newRow("web") << "web" << int(Profile::Web);
        QTest::newRow("desktop") << "desktop" << int(Profile::Desktop);
        QTest::newRow("unknown") << "windows" << int(Profile::Desktop);
    }
    void profileFromEnvironment()
    {
        QFETCH(QString, env);
        QFETCH(int, expected);
        if (!env.isNull())
            qputenv("DORVIPAVREL_PLATFORM", env.toUtf8());
        // Drops any earlier decision, so the profile() call below has to read the variable just
        // set.
        Services::resetProfileForTest();
        QCOMPARE(int(profile()), expected);
        // decided once: a later change of the environment does not move it
        qputenv("DORVIPAVREL_PLATFORM", "ios");
        // The ios row expects Ios both times, so it is the other rows that would expose a second
        // read of the environment.
        QCOMPARE(int(profile()), expected);
    }

    // The four flags of the app test these strings; each profile must set exactly its own flag.
    void runtimeStringsKeepFlagMeaning_data()
    {
        QTest::addColumn<int>("p");
        QTest::addColumn<QString>("name");
        QTest::newRow("desktop") << int(Profile::Desktop) << "desktop";
        QTest::newRow("android") << int(Profile::Android) << "android";
        QTest::newRow("ios") << int(Profile::Ios) << "ios";
        QTest::newRow("web") << int(Profile::Web) << "web";
    }
    void runtimeStringsKeepFlagMeaning()
    {
        QFETCH(int, p);
        QFETCH(QString, name);
        const Profile pr = Profile(p);
        Services::setProfileForTest(pr);
        QCOMPARE(profileName(), name);
        // Comparing two booleans checks absence as well as presence. In the android row
        // runtimeVersion() must contain "AND", while osDescription() may hold neither "iPhone" nor
        // "Win" and playerType() may not be "PlugIn".
        QCOMPARE(osDescription().contains("iPhone"), pr == Profile::Ios);
        QCOMPARE(runtimeVersion().contains("AND"), pr == Profile::Android);
        QCOMPARE(osDescription().contains("Win"), pr == Profile::Desktop);
        QCOMPARE(playerType() == "PlugIn", pr == Profile::Web);
        QCOMPARE(isDesktop(), pr == Profile::Desktop);
        QCOMPARE(isAndroid(), pr == Profile::Android);
        QCOMPARE(isIos(), pr == Profile::Ios);
        QCOMPARE(isWeb(), pr == Profile::Web);
    }

    void registryFollowsProfile()
    {
        Services::setProfileForTest(Profile::Desktop);
        Services::installStandIns();
        QVERIFY(Services::as<desktop::UrlOpenerImpl>(Services::urlOpener()));
        QVERIFY(!Services::crashCapture().hasPendingReport());
        QVERIFY(!Services::playServices().available());

        Services::setProfileForTest(Profile::Android);
        Services::installStandIns();
        QVERIFY(Services::as<StandInUrlOpener>(Services::urlOpener()));
        QVERIFY(Services::as<StandInToast>(Services::toast()));
        QVERIFY(Services::as<StandInDeviceInfo>(Services::deviceInfo()));

        // The registry takes ownership on the next line. The raw pointer is kept only to read the
        // log and must not be deleted here.
        auto *mine = new StandInToast;
        Services::setToast(std::unique_ptr<NativeToast>(mine));
        Services::toast().show("سلام", 3);
        QCOMPARE(mine->log, QStringList{"show سلام 3"});
        QCOMPARE(mine->shown.size(), 1);
    }

    void urlOpenersRefuseAllButWeb_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://t.me/x" << true;
        QTest::newRow("http") << "http://example.com/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("intent") << "intent://scan/#Intent;end" << false;
        QTest::newRow("market") << "market://details?id=x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void urlOpenersRefuseAllButWeb()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        StandInUrlOpener s;
        QCOMPARE(s.open(QUrl(url)), opens);
        // A refused address is still logged but never enters opened, so opened counts only what
        // was let through.
        QCOMPARE(s.opened.size(), opens ? 1 : 0);
        QCOMPARE(s.log.first().startsWith("refused"), !opens);
        // Only refused rows reach the desktop opener, since an accepted one would start a real
        // browser on the test machine.
        if (!opens) {
            desktop::UrlOpenerImpl d; // must refuse before reaching QDesktopServices
            QVERIFY(!d.open(QUrl(url)));
        }
    }

    void deviceInfoScripting()
    {
        StandInDeviceInfo d;
        DeviceFacts f = d.read();
        QVERIFY(f.ok);
        QCOMPARE(f.manufacturer.value(), QStringLiteral("DorviPhone"));
        // An absent manufacturer is a valid answer: the read still succeeds and the field simply
        // has no value.
        d.manufacturer.reset();
        d.brand = "brandy";
        f = d.read();
        QVERIFY(f.ok);
        QVERIFY(!f.manufacturer.has_value());
        QCOMPARE(f.brand, QStringLiteral("brandy"));
        d.fail = true;
        f = d.read();
        QVERIFY(!f.ok);
        QVERIFY(!f.error.isEmpty());
        // The failed read is logged too, so three reads give three entries.
        QCOMPARE(d.log.size(), 3);
    }

    void crashReportTakenOnce()
    {
        // The report lives in a file that outlasts the process, so one left by an earlier run
        // would break the first check.
        QFile::remove(StandInCrashCapture::reportPath());
        StandInCrashCapture c;
        QVERIFY(!c.hasPendingReport());
        QVERIFY(!c.takePendingReport().has_value());

        // Planted after c was constructed and still found, so the pending report is looked up at
        // call time and not cached by the object.
        QVERIFY(StandInCrashCapture::plantReport({"TypeError", "null ref", "at Main.init()"}));
        QVERIFY(c.hasPendingReport());
        QString err;
        auto r = c.takePendingReport(&err);
        QVERIFY(r.has_value());
        QCOMPARE(r->name, QStringLiteral("TypeError"));
        QCOMPARE(r->reason, QStringLiteral("null ref"));
        QCOMPARE(r->report, QStringLiteral("at Main.init()"));
        QVERIFY(err.isEmpty());
        QVERIFY(!c.hasPendingReport());
        QVERIFY(!c.takePendingReport().has_value());

        // an unreadable report is an error value and is cleared all the same
        QVERIFY(StandInCrashCapture::plantRaw("{broken"));
        QVERIFY(!c.takePendingReport(&err).has_value());
        QVERIFY(!err.isEmpty());
        QVERIFY(!c.hasPendingReport());

        // a crash becomes the next run's report only once the handler is installed
        QVERIFY(!c.simulateCrash({"E", "r", "t"}));
        QVERIFY(!c.hasPendingReport());
        c.installHandler();
        QVERIFY(c.handlerInstalled());
        QVERIFY(c.simulateCrash({"E", "r", "t"}));
        // A second object plays the next start of the app. It finds the report through storage
        // alone and needs no handler of its own to read it.
        StandInCrashCapture nextRun;
        QVERIFY(nextRun.hasPendingReport());
        QCOMPARE(nextRun.takePendingReport()->name, QStringLiteral("E"));
    }

    void alertAnswersLaterAndNotAfterContextDies()
    {
        StandInAlert a;
        QList<int> got;
        auto *ctx = new QObject;
        a.show("t", "x", {"yes", "no"}, [&](int i) { got << i; }, ctx);
        a.show("t2", "x2", {"ok"}, [&](int i) { got << i * 10; });
        QCOMPARE(a.log.first(), QStringLiteral("show t|x|yes,no"));
        QCOMPARE(a.openCount(), 2);
        delete ctx;
        // Answers go to the oldest open alert. The 1 goes to the first, whose callback is dropped
        // along with ctx; the 0 then goes to the second, which appends 0 * 10 = 0. Newest first
        // would have given 10.
        QVERIFY(a.answer(1)); // the first asker is gone
        QVERIFY(a.answer(0));
        QVERIFY(got.isEmpty()); // never inside the call
        QTRY_COMPARE(got, QList<int>{0});
        // With both alerts answered none is open, and answer() reports that by returning false.
        QVERIFY(!a.answer(0));

        // With autoAnswer set the alert needs no answer() call, and the value reaches the callback
        // unchanged, even with an empty button list.
        a.autoAnswer = -1;
        a.show("t3", "x3", {}, [&](int i) { got << i; });
        QTRY_COMPARE(got, (QList<int>{0, -1}));
    }

    void shareReportsScriptedResult_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        QTest::newRow("completed") << int(ShareResult::Completed) << "completed";
        QTest::newRow("cancelled") << int(ShareResult::Cancelled) << "cancelled";
        QTest::newRow("failed") << int(ShareResult::Failed) << "failed";
        QTest::newRow("closed") << int(ShareResult::Closed) << "closed";
    }
    void shareReportsScriptedResult()
    {
        QFETCH(int, result);
        QFETCH(QString, name);
        StandInShareSheet s;
        s.result = ShareResult(result);
        QList<ShareResult> got;
        s.shareText("Title", "text", [&](ShareResult r) { got << r; });
        s.shareFile("/tmp/a.pdf", "a.pdf", "application/pdf", [&](ShareResult r) { got << r; });
        // Both callbacks must have arrived before got is indexed below.
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(int(got[0]), result);
        QCOMPARE(shareResultName(got[1]), name);
        QCOMPARE(s.log, (QStringList{"text Title|text", "file /tmp/a.pdf|a.pdf|application/pdf"}));
    }

    void otherStandInsRecord()
    {
        StandInInstalledApps apps;
        apps.installed << "org.telegram.messenger";
        QVERIFY(apps.isInstalled("org.telegram.messenger"));
        QVERIFY(!apps.isInstalled("com.instagram.android"));
        // The query that answered no is logged as well.
        QCOMPARE(apps.log.size(), 2);

        StandInAnalytics an;
        an.logEvent("page_view", {{"page", "menu"}});
        QCOMPARE(an.events.size(), 1);
        QCOMPARE(an.events[0].params.value("page").toString(), QStringLiteral("menu"));

        StandInPdfView pdf;
        pdf.result = false;
        QVERIFY(!pdf.open("/x.pdf"));
        QVERIFY(!pdf.isOpen);
        pdf.result = true;
        QVERIFY(pdf.open("/x.pdf"));
        pdf.close();
        // The open that failed is logged like the one that worked, hence two equal entries before
        // the close.
        QCOMPARE(pdf.log, (QStringList{"open /x.pdf", "open /x.pdf", "close"}));

        StandInKeepAwake k;
        StandInImmersiveMode im;
        k.set(true);
        im.set(true);
        im.set(false);
        QVERIFY(k.on);
        QVERIFY(!im.on);
        QCOMPARE(im.log, (QStringList{"set on", "set off"}));

        StandInProcessStarter ps;
        QVERIFY(ps.start("viewer", {"a b.pdf"}));
        // The space does not split the argument; it stays one list element.
        QCOMPARE(ps.started[0].args, QStringList{"a b.pdf"});
    }

    void desktopProcessStarterUsesNoShell()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath("marker");
        const QString out = dir.filePath("out");
        desktop::ProcessStarterImpl p;
        // A shell would run the touch; with an argument list it is just text for sh -c's $0.
        QVERIFY(p.start("/bin/sh", {"-c", "printf '%s' \"$0\" > " + out, "x; touch " + marker}));
        QTRY_VERIFY(QFile::exists(out));
        // The redirection creates out before printf fills it, so existence alone is too early. The
        // expected size is the 9 bytes of "x; touch " plus the path of marker.
        QTRY_COMPARE(QFileInfo(out).size(), qint64(QString("x; touch " + marker).toUtf8().size()));
        // Checked only once out is complete, otherwise a missing marker could just mean the
        // process had not got that far.
        QVERIFY(!QFile::exists(marker));
        QVERIFY(!p.start(QString(), {}));
        QVERIFY(!p.start(dir.filePath("no-such-program"), {}));
    }

    void desktopFileOpenerRefusesMissingFile()
    {
        desktop::FileOpenerImpl f;
        QVERIFY(!f.open(QString()));
        QVERIFY(!f.open("/no/such/file.pdf"));
    }

    void debugRuntimeSwitch()
    {
        // Cleared first, so compiled holds the answer of the build itself.
        qunsetenv("DORVIPAVREL_DEBUG_RUNTIME");
        const bool compiled = isDebugBuild(); // a QT_DEBUG build is always debug
        qputenv("DORVIPAVREL_DEBUG_RUNTIME", "1");
        QVERIFY(isDebugBuild());
        qputenv("DORVIPAVREL_DEBUG_RUNTIME", "0");
        // "0" does not force debug off, it only stops forcing it on: the result is true in a
        // QT_DEBUG build and otherwise the same as with the variable unset. Unlike the profile,
        // this switch is read again on each call.
        QCOMPARE(isDebugBuild(), compiled);
        // cleanup() does not unset this variable, so it is done here.
        qunsetenv("DORVIPAVREL_DEBUG_RUNTIME");
    }

    void loaderRegistryByName()
    {
        LoaderRegistry::clear();
        auto *first = new QObject;
        auto *second = new QTimer;
        LoaderRegistry::put("_location2", first);
        QCOMPARE(LoaderRegistry::get("_location2"), first);
        // The entry exists but is a plain QObject, so asking for it as a QTimer gives null and not
        // a wrongly typed pointer.
        QVERIFY(!LoaderRegistry::getAs<QTimer>("_location2"));
        LoaderRegistry::put("_location2", second); // replaces the entry, leaves the object
        QCOMPARE(LoaderRegistry::getAs<QTimer>("_location2"), second);
        QPointer<QObject> alive(first);
        QVERIFY(alive);
        // The registry does not own its loaders, so they are deleted here, and no remove() is
        // needed first.
        delete second;
        QVERIFY(!LoaderRegistry::has("_location2")); // a dead loader reads as absent
        LoaderRegistry::put("x", first);
        // Removes the name only; first is still alive and is deleted at the end.
        LoaderRegistry::remove("x");
        QVERIFY(!LoaderRegistry::get("x"));
        QVERIFY(!LoaderRegistry::get("never"));
        delete first;
    }
};

// Supplies main() with the application object that the queued callbacks and QTRY waits depend on.
// The moc include must follow because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
