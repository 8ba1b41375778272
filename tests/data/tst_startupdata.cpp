// The start-up's data steps in the real shell: the seed database copy and the stored grade that
// picks the book structure, also when the stored grade is damaged.

#include "AppLauncher.h"
#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "service/Service.h"
#include "support/TestEnv.h"
#include "model/GlobalStorageTableList.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QFile>
#include <QtTest>

// Each test starts the real launcher in a fresh home folder and looks at the page it opens, the
// grade it loads and the database it leaves behind.
class TestStartupData : public QObject
{
    Q_OBJECT

    void start(AppLauncher &app)
    {
        platform::AppState::renew();
        QVERIFY(app.start(false));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        qputenv("DORVIPAVREL_WINDOWED", "1");
        // No user-management server: the settings request fails, which start-up ignores.
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        platform::Services::setProfileForTest(platform::Profile::Desktop);
        platform::Services::installStandIns();
    }

    void cleanup()
    {
        // CurrentPage is shared state too; without this a test could see the page that an earlier
        // start opened.
        platform::AppState::renew<XLoading::State>();
        platform::AppState::renew<Service::State>();
    }

    void firstStartCopiesTheSeedAndReadsNoStructure()
    {
        testenv::FreshHome home;
        AppLauncher app;
        start(app);
        QVERIFY(QFile::exists(MyDb::workingPath()));
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("section"));
        // With no grade stored there is nothing to read, so start-up must not even begin a load.
        QVERIFY(!Service::hasPendingLoad());
        QCOMPARE(Service::loadedSection(), 0u);
        const DbResult<quint32> stars = MyDb::calculateAllStar();
        QVERIFY(stars.ok());
        QCOMPARE(stars.value, 0u);
    }

    void storedGradeReadsItsStructureAndKeepsTheDatabase()
    {
        testenv::FreshHome home;
        {
            // The inner scope destroys the first launcher before the second is created, as if the
            // program had been closed and opened again.
            AppLauncher app;
            start(app);
            Model &m = Model::getInstance();
            m.Section = 3;
            m.Spider_book_name = "science";
            m.Spider_lesson_id = "2";
            m.Spider_file_name = "gmch-02";
            QVERIFY(MyDb::saveGameStar(3).ok());
        }
        GlobalStorage::save(GlobalStorageTableList::SECTION, 3);
        // Renewed after saving, so the second start has to find the grade in what was stored.
        platform::AppState::renew<GlobalStorage::State>();
        AppLauncher app;
        start(app);
        QCOMPARE(Model::getInstance().Section, 3u);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("main"));
        QTRY_COMPARE(Service::loadedSection(), 3u);
        // The 3 stars saved in the first run are still there, so the second start did not copy the
        // seed over the working database.
        QCOMPARE(MyDb::calculateAllStar().value, 3u);
    }

    // The rows cover values below and above the range, text, and a fraction; 2.5 must not be
    // rounded or cut to a valid grade.
    void damagedStoredGradeOpensTheGradeChoice_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("0") << QVariant(0);
        QTest::newRow("7") << QVariant(7);
        QTest::newRow("x") << QVariant(QStringLiteral("x"));
        QTest::newRow("2.5") << QVariant(2.5);
        QTest::newRow("-1") << QVariant(-1);
    }
    void damagedStoredGradeOpensTheGradeChoice()
    {
        QFETCH(QVariant, stored);
        testenv::FreshHome home;
        GlobalStorage::save(GlobalStorageTableList::SECTION, stored);
        platform::AppState::renew<GlobalStorage::State>();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored grade .* is not a grade 1 to 5; opening the grade choice"));
        AppLauncher app;
        start(app);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("section"));
        // Section falls back to 1, but only as a value: the grade choice is open and no read of
        // grade 1 is started.
        QCOMPARE(Model::getInstance().Section, 1u);
        QVERIFY(!Service::hasPendingLoad());
        // Nothing lost: the stored value stays until the child picks a grade.
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SECTION), stored);
    }
};

QTEST_MAIN(TestStartupData)
#include "tst_startupdata.moc"
