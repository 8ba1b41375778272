// The whole start-up in a real (offscreen) window with the real shell layout and pages, against
// the development user-management server.

#include "AppLauncher.h"
#include "DorviPavrelDevice.h"
#include "dbmanager/MyDb.h"
#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "model/Model.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/DisplayTree.h"
#include "support/TestEnv.h"
#include "model/GlobalStorageTableList.h"
#include "util/project/XLoading.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/farsi/UiFont.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/MsgBox.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/network/DataLoader.h"
#include "utility/usefulfunction/network/PostAndGetData.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickView>
#include <QUrlQuery>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::DevServer> m_users;

    // Tells the development server how to answer the settings request, through a form posted to
    // its control address. The optional pair makes the answer fail, as status=500 or close=1 do.
    // Call it before startApp, since start-up sends the request. A failed check in here returns
    // from this helper alone, while the calling test runs on.
    void script(const QString &reply, const QString &extraName = {}, const QString &extraValue = {})
    {
        QNetworkAccessManager nam;
        QUrlQuery q;
        q.addQueryItem("script", "settings");
        q.addQueryItem("reply", reply);
        if (!extraName.isEmpty())
            q.addQueryItem(extraName, extraValue);
        QNetworkRequest req(m_users->base().resolved(QUrl("__control")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // Full encoding carries the odd replies through the form body unchanged: the spaces and
        // newline of "  1\n" travel as %20%201%0A, and the angle brackets of the HTML row are
        // escaped too.
        QNetworkReply *r = nam.post(req, q.toString(QUrl::FullyEncoded).toUtf8());
        // The wait runs the event loop that the request needs to make progress. The reply is a
        // child of nam, so it is still freed if one of the checks returns before the delete.
        QSignalSpy done(r, &QNetworkReply::finished);
        QVERIFY(done.wait(5000));
        QCOMPARE(r->error(), QNetworkReply::NoError);
        delete r;
    }

    void setPlatform(platform::Profile p)
    {
        platform::Services::setProfileForTest(p);
        platform::Services::installStandIns();
    }

    // Renewing the application state makes a launch behave like a new process, although the tests
    // share one. What a test saved beforehand still counts, because start-up reads it back from
    // the files in the test's home.
    void startApp(AppLauncher &app)
    {
        platform::AppState::renew();
        QVERIFY(app.start(false));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        qputenv("DORVIPAVREL_WINDOWED", "1");
        m_users = std::make_unique<testenv::DevServer>(testenv::DevServer::User);
        QVERIFY2(m_users->ok(), qPrintable(m_users->log()));
        // Assets are asked for on port 1 of the local machine, where no server is expected, so the
        // tests need no asset server. User requests go to the development server started above.
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", m_users->base().toString());
    }

    // Runs after each test and each data row, passed or failed, so that a loaded page or a chosen
    // profile doesn't reach the next one.
    void cleanup()
    {
        platform::AppState::renew<XLoading::State>();
        platform::Services::resetProfileForTest();
    }

    // Every font is in before the first window: a font added later makes each window clear
    // Qt's font cache and lay out all its texts again (the first caption on the book page did).
    void fontsAreInBeforeAnyWindow()
    {
        // Asking for a family would bring in a font that isn't there yet, and Qt would then emit
        // this signal. A count of 0 after the calls shows that initApplication had already loaded
        // both.
        QSignalSpy added(qApp, &QGuiApplication::fontDatabaseChanged);
        QVERIFY(!CaptionFont::family().isEmpty());
        QVERIFY(!UiFont::family().isEmpty() && UiFont::load());
        QCOMPARE(added.count(), 0);
    }

    void firstStartThenSecondStart()
    {
        // One home serves both launches, so the second finds the settings written by the first.
        testenv::FreshHome home;
        setPlatform(platform::Profile::Desktop);
        QString guid;
        {
            AppLauncher app;
            startApp(app);
            Model &m = Model::getInstance();
            QVERIFY(m.Running);
            QCOMPARE(m.Root.data(), app.view()->rootObject());
            // No grade is stored in a fresh home, so start-up asks for one on the section page.
            // The second launch finds grade 3 and goes straight to main.
            QCOMPARE(XLoading::CurrentPage, QStringLiteral("section"));
            QVERIFY(DorviPavrelDevice::GetMainLoader());
            // Stacking from the top right after start-up (the update dialog may remove itself
            // once its reply is in): update dialog, back button, star overlay, page holder.
            QQuickItem *root = app.view()->rootObject();
            // Children are numbered from the bottom up, so n - 1 is the topmost. The four reads
            // follow at once, without running the event loop, so that n still fits when they are
            // made.
            const int n = stage::numChildren(root);
            QCOMPARE(stage::childAt(root, n - 1)->objectName(), QStringLiteral("new_version_mc"));
            QCOMPARE(stage::childAt(root, n - 2)->objectName(), QStringLiteral("back_mc"));
            QCOMPARE(stage::childAt(root, n - 3)->objectName(), QStringLiteral("CoinStructure_mc"));
            QCOMPARE(stage::childAt(root, n - 4)->objectName(), QStringLiteral("MainLoader"));
            // The page arrives after start has returned, so its presence in the holder is waited
            // for instead of being checked at once.
            QTRY_COMPARE(stage::numChildren(DorviPavrelDevice::GetMainLoader()), 1);
            // The id is made on the first start and has to stay the same on the second, while the
            // session count goes from 1 to 2.
            guid = GlobalStorage::load(GlobalStorageTableList::SO_USER_GUID).toString();
            QCOMPARE(guid.size(), 50);
            QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SO_USER_SESSIONS).toLongLong(), 1);
        }
        GlobalStorage::save(GlobalStorageTableList::SECTION, 3);
        // Drops the settings held in memory, so the next launch has to read the grade, the id and
        // the session count from disk.
        platform::AppState::renew<GlobalStorage::State>();
        {
            AppLauncher app;
            startApp(app);
            QCOMPARE(XLoading::CurrentPage, QStringLiteral("main"));
            QCOMPARE(Model::getInstance().Section, 3u);
            QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SO_USER_GUID).toString(), guid);
            QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SO_USER_SESSIONS).toLongLong(), 2);
            QTRY_COMPARE(stage::numChildren(DorviPavrelDevice::GetMainLoader()), 1);
        }
    }

    // Both rows start from a descriptor that says bazaar. It stands if the store app is installed,
    // and otherwise the market falls back to apall.
    void androidOpensSplashAndSettlesTheMarket_data()
    {
        QTest::addColumn<bool>("bazaarInstalled");
        QTest::addColumn<QString>("market");
        QTest::newRow("store app present") << true << "bazaar";
        QTest::newRow("store app missing") << false << "apall";
    }
    void androidOpensSplashAndSettlesTheMarket()
    {
        QFETCH(bool, bazaarInstalled);
        QFETCH(QString, market);
        testenv::FreshHome home;
        setPlatform(platform::Profile::Android);
        auto *apps = platform::Services::as<platform::StandInInstalledApps>(platform::Services::installedApps());
        QVERIFY(apps);
        // The app has to be listed before the launch, because start-up is where the market is
        // settled.
        if (bazaarInstalled)
            apps->installed.insert("com.farsitel.bazaar");
        platform::Services::setDescriptorForTest("1.0.0", "bazaar");
        // A grade is stored here and the splash page is still expected: on this profile start-up
        // opens splash, where the desktop would go to main.
        GlobalStorage::save(GlobalStorageTableList::SECTION, 2);
        AppLauncher app;
        // The stand-ins were installed by the test; the shell keeps them.
        startApp(app);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("splash"));
        QCOMPARE(Model::getInstance().ATTACK_MARKET, market);
        // cleanup doesn't touch the descriptor, so the test sets it to apall itself for those that
        // follow.
        platform::Services::setDescriptorForTest("1.0.0", "apall");
    }

    // The failure column picks how the server misbehaves, and empty means a normal answer. Both
    // failing rows send a 1 that must not be used, so they expect 0. A fraction loses its
    // decimals, 2.7 giving 2, and text that isn't a number gives 0.
    void settingsReplySetsTheSwitch_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<uint>("expected");
        QTest::newRow("1") << "1" << "" << 1u;
        QTest::newRow(" 1 with spaces") << "  1\n" << "" << 1u;
        QTest::newRow("fraction") << "2.7" << "" << 2u;
        QTest::newRow("empty") << "" << "" << 0u;
        QTest::newRow("not a number") << "abc" << "" << 0u;
        QTest::newRow("html") << "<html><body>502 Bad Gateway</body></html>" << "" << 0u;
        QTest::newRow("server error") << "1" << "status" << 0u;
        QTest::newRow("connection dropped") << "1" << "close" << 0u;
    }
    void settingsReplySetsTheSwitch()
    {
        QFETCH(QString, reply);
        QFETCH(QString, failure);
        QFETCH(uint, expected);
        testenv::FreshHome home;
        setPlatform(platform::Profile::Desktop);
        if (failure == "status")
            script(reply, "status", "500");
        else if (failure == "close")
            script(reply, "close", "1");
        else
            script(reply);
        // Loaders are found by name, so one finished in an earlier row would satisfy the wait
        // below before this row's reply is in. Releasing it first makes the wait apply to this
        // launch.
        PostAndGetData::release(QStringLiteral("_userSettings"));
        AppLauncher app;
        startApp(app);
        // The switch is read once the reply is in (or has failed), so a 0 is the reply's, not the default.
        QTRY_VERIFY(PostAndGetData::loader(QStringLiteral("_userSettings"))
                    && PostAndGetData::loader(QStringLiteral("_userSettings"))->isFinished());
        QCOMPARE(Model::getInstance().show_body_protect, expected);
    }

    void damagedFilesAreKeptAndSavingGoesOn_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<QString>("damage");
        QTest::newRow("desktop, garbage database") << false << "database";
        QTest::newRow("desktop, folder in place of the database") << false << "folder";
        QTest::newRow("desktop, garbage settings") << false << "settings";
        QTest::newRow("device, garbage database") << true << "database";
        QTest::newRow("device, both") << true << "both";
    }
    // A first launch leaves good files behind, the test damages them, and a second launch has to
    // tell the user, set the damaged files aside, keep the grade and be able to save again.
    void damagedFilesAreKeptAndSavingGoesOn()
    {
        QFETCH(bool, device);
        QFETCH(QString, damage);
        testenv::FreshHome home;
        setPlatform(device ? platform::Profile::Android : platform::Profile::Desktop);
        // The grade is saved before the first launch, so that launch works with good settings and
        // there is a sound copy to fall back on once the main file is damaged.
        GlobalStorage::save(GlobalStorageTableList::SECTION, 3);
        {
            AppLauncher app;
            startApp(app);
        }
        const QByteArray garbage = QByteArray(4096, '\x5a');
        const QString db = MyDb::workingPath();
        // The folder row counts as database damage too: of the four kinds, settings alone leaves
        // the database whole.
        const bool dbDamaged = damage != "settings";
        const bool settingsDamaged = damage == "settings" || damage == "both";
        if (damage == "folder") {
            // The file has to go first, since a folder can't be made where a file of the same name
            // exists.
            QVERIFY(QFile::remove(db));
            QVERIFY(QDir().mkpath(db));
        } else if (dbDamaged) {
            QVERIFY(platform::writeFileAtomic(db, garbage));
        }
        if (settingsDamaged)
            QVERIFY(platform::writeFileAtomic(GlobalStorage::storeFile(), "{\"sect"));
        // Without this the second launch could go on with the settings in memory and never meet
        // the damaged file.
        platform::AppState::renew<GlobalStorage::State>();

        AppLauncher app;
        startApp(app);
        // The grade survives through the last good copy of the settings.
        QCOMPARE(XLoading::CurrentPage, device ? QStringLiteral("splash") : QStringLiteral("main"));
        QString shown;
        // The device profile reports through the native alert and the desktop through the message
        // box. One alert is expected even when both files are damaged, so its single text has to
        // name both.
        if (device) {
            auto *alert = platform::Services::as<platform::StandInAlert>(platform::Services::alert());
            QVERIFY(alert);
            QCOMPARE(alert->log.size(), 1);
            shown = alert->log.first();
        } else {
            QVERIFY(MsgBox::isOpen());
            QQuickItem *message = stage::childPath(MsgBox::clip(), "box_mc.holder_mc.message_mc._txt");
            QVERIFY(message);
            shown = message->property("text").toString();
            app.view()->grabWindow().save(testenv::artefactDir() + "/startup_damaged_" + damage + ".png");
        }
        // Compared in both directions: the text must be there when the database was damaged and
        // must be absent when it wasn't. The settings text is held to the same rule.
        QCOMPARE(shown.contains(DorviPavrelDevice::DAMAGED_PROGRESS_TEXT), dbDamaged);
        QCOMPARE(shown.contains(DorviPavrelDevice::DAMAGED_SETTINGS_TEXT), settingsDamaged);

        // Each damaged file is kept beside its fresh replacement.
        const QStringList dbAside = QDir(QFileInfo(db).path()).entryList({QFileInfo(db).fileName() + ".damaged-*"},
                                                                         QDir::AllEntries | QDir::NoDotAndDotDot);
        // The listing takes in folders as well as files, because in the folder row the thing set
        // aside is itself a folder.
        QCOMPARE(dbAside.size(), dbDamaged ? 1 : 0);
        // The folder row is left out because it has no bytes to compare. In the other two the kept
        // file must still hold the 4096 garbage bytes unchanged.
        if (damage == "database" || damage == "both") {
            QFile kept(QFileInfo(db).path() + "/" + dbAside.first());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), garbage);
        }
        const QStringList settingsAside = QDir(QFileInfo(GlobalStorage::storeFile()).path())
                                              .entryList({"dorviPavrelStorage.json.corrupt-*"});
        QCOMPARE(settingsAside.size(), settingsDamaged ? 1 : 0);

        Model &m = Model::getInstance();
        m.Spider_book_name = "mathematics";
        m.Spider_lesson_id = "1";
        m.Spider_file_name = "gpz1-01";
        // No row saved a star before this point, so the total is exactly these 3, whether the
        // database is a fresh replacement or the undamaged one of the settings row.
        QVERIFY(MyDb::saveGameStar(3).ok());
        QCOMPARE(MyDb::calculateAllStar().value, 3u);
        QVERIFY(GlobalStorage::save(GlobalStorageTableList::PHONE_NUMBER, "09120000000"));
    }

    void unreachableServerIsIgnored()
    {
        testenv::FreshHome home;
        setPlatform(platform::Profile::Desktop);
        // The address is copied before the next line overwrites it and put back at the end,
        // because initTestCase sets it once for the whole class.
        const QString base = Model::USER_SERVER_BASE;
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        AppLauncher app;
        startApp(app);
        QTRY_COMPARE(stage::numChildren(DorviPavrelDevice::GetMainLoader()), 1);
        // Gives the failed request time to be reported, so the 0 below is checked after the
        // failure and not just before it.
        QTest::qWait(200);
        QCOMPARE(Model::getInstance().show_body_protect, 0u);
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", base);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
