// The progress database on the real SQLCipher file, checked from outside: the sqlite3 command
// line on the plain desktop file, the sqlcipher command line with a key derived by Python on the
// encrypted device file.

#include "BuildConfig.h"
#include "data/DataTestUtil.h"
#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace datatest;

namespace {
// The seeds of initTestCase are encrypted with this password, so device tests must set the same
// one before they open a copy. A replacement has to pass the rules shown in
// weakPasswordsAreRefused, or no key can be derived from it.
const QString kTestPassword = QStringLiteral("Kids#Stars2024db");   // strong, 16 characters

void setProfile(platform::Profile p)
{
    platform::Services::setProfileForTest(p);
}

// MyDb takes the current grade, book, lesson and file from the shared Model instead of from
// arguments. Tests therefore call this before saving a star, and the values stay in force for
// later calls until they are set again.
void setItem(quint32 section, const QString &book, const QString &lesson, const QString &file)
{
    Model &m = Model::getInstance();
    m.Section = section;
    m.Spider_book_name = book;
    m.Spider_lesson_id = lesson;
    m.Spider_file_name = file;
}

// A file that cannot be opened and an empty file both give an empty array, so a comparison against
// this result proves something only when the expected bytes are not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The array starts uninitialised because the loop writes each byte, with values from 0 to 255. The
// content differs from run to run.
QByteArray randomBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// The total of the grade in Model::Section: its lesson stars plus the bank, minus the lottery
// deductions and that grade's film deductions, never below 0. A failed query gives 999999, since 0
// is a valid total that several tests expect and would hide the error.
quint32 total()
{
    const DbResult<quint32> r = MyDb::calculateAllStar();
    return r.ok() ? r.value : 999999;
}
} // namespace

// Each test starts with an empty storage folder and the desktop profile, and usually calls CopyDB
// first to put the seed in place. It then drives MyDb through the shared Model and reads the file
// back with the command line tools, so a mistake in MyDb's own reading cannot confirm itself.
// Warnings announced with ignoreMessage are requirements too: QtTest fails a test whose announced
// message does not come.
class TestMyDb : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_storage;
    // Made once in initTestCase and shared by the device tests. It holds the plain seed info.idev
    // as well as the encrypted info_protected.idev, and the tests copy from it without changing
    // it.
    std::unique_ptr<QTemporaryDir> m_appDir;   // a seed made with the test password

    // The three settings belong together: the profile selects the encrypted file name, and the
    // password must be the one the seeds in this folder were made with, otherwise the copy opens
    // with SQLITE_NOTADB.
    void useDevice()
    {
        setProfile(platform::Profile::Android);
        platform::Services::setAppFolderForTest(m_appDir->path());
        platform::Services::setDbPasswordForTest(kTestPassword);
    }

private Q_SLOTS:
    // Making seeds starts a Python process, so it is done once for the whole run. If it fails,
    // QtTest runs none of the test functions and the tool's output is shown as the reason.
    void initTestCase()
    {
        m_appDir = std::make_unique<QTemporaryDir>();
        QString log;
        QVERIFY2(makeSeeds(m_appDir->path(), kTestPassword, &log), qPrintable(log));
    }

    // QtTest calls this before each test function and each data row, so no row sees the files of
    // another. The storage path has to be set before the first MyDb call, because the working path
    // is built from it, and the State is renewed because saves that failed wait in memory for a
    // later call.
    void init()
    {
        m_storage = std::make_unique<QTemporaryDir>();
        AirModel::storagePath = m_storage->path();
        platform::AppState::renew<Model>();
        platform::AppState::renew<MyDb::State>();
        setProfile(platform::Profile::Desktop);
        platform::Services::setAppFolderForTest(QString());
        platform::Services::setDbPasswordForTest(QString());
    }

    // This also runs after a failed test, where a QVERIFY has left the function early, so the
    // overrides are taken back here and not at the end of the test bodies.
    void cleanup()
    {
        platform::Services::resetProfileForTest();
        platform::Services::setAppFolderForTest(QString());
        platform::Services::setDbPasswordForTest(QString());
    }

    // The lengths cover the ways the password is repeated and cut to 32 characters: 8 characters
    // fit exactly four times, 18 are repeated to 36 and cut, 31 need one more character from the
    // start, and 32 are used as they are.
    void keyMatchesAnIndependentDerivation_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("18 characters") << "dorviPavrel#dev018";
        QTest::newRow("8 characters") << "Abcdefg1";
        QTest::newRow("exactly 32") << "Abcdefghijklmnopqrstuvwxyz-12345";
        QTest::newRow("31 characters") << "Abcdefghijklmnopqrstuvwxyz-1234";
        QTest::newRow("symbol, no digit") << "Kids&Stars";
        // Repeating and cutting count characters, while the hashed length counts UTF-8 bytes. Here
        // 32 characters hold three full words and "Pa", so three two-byte letters make 35 bytes,
        // and code that mixed up the two counts would give another key.
        QTest::newRow("non-ASCII counts as symbol") << QString::fromUtf8("Passwörter");
        QTest::newRow("test password") << kTestPassword;
    }
    void keyMatchesAnIndependentDerivation()
    {
        QFETCH(QString, password);
        QString error;
        const QString key = MyDb::deriveKeyHex(password, &error);
        QVERIFY2(!key.isEmpty(), qPrintable(error));
        // The key is 16 bytes written as 32 hex digits. The Python side takes them as digits 17 to
        // 48, counted from 0, of the 64-digit SHA-256 value, so an offset error on either side
        // shows in the next comparison.
        QCOMPARE(key.size(), 32);
        QCOMPARE(key, pythonKeyHex(password));
    }

    // Most rows break a single rule and keep the others, so a rule that got lost shows up under
    // its own name. The accepted lengths run from 8 to 32 characters, with 7 and 33 just outside.
    void weakPasswordsAreRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("7 characters") << "Abcdef1";
        QTest::newRow("33 characters") << "Abcdefghijklmnopqrstuvwxyz-123456";
        QTest::newRow("no upper case") << "dorvipavrel-dev-password";
        QTest::newRow("no lower case") << "DORVI-PAVREL-1";
        QTest::newRow("no digit or symbol") << "DorviPavrel";
        // Letters of both cases and a good length are present, so this is refused only because the
        // underscore does not count as the required digit or symbol.
        QTest::newRow("underscore is no symbol") << "Dorvi_Pavrel";
        // The digit, both cases and the length are all in order here, which leaves the leading dot
        // as the reason for the refusal.
        QTest::newRow("starts with a dot") << ".DorviPavrel1";
        QTest::newRow("line break") << "Dorvi\nPavrel1";
        QTest::newRow("empty") << "";
    }
    void weakPasswordsAreRefused()
    {
        QFETCH(QString, password);
        QString error;
        QVERIFY(MyDb::deriveKeyHex(password, &error).isEmpty());
        QCOMPARE(error, MyDb::WEAK_PASSWORD_ERROR);
    }

    void weakPasswordFailsEveryDeviceOperation()
    {
        setProfile(platform::Profile::Android);
        platform::Services::setAppFolderForTest(m_appDir->path());
        platform::Services::setDbPasswordForTest(kTestPassword);
        // The copy is made while the password is still good. The file therefore exists, and the
        // failures below come from the password and not from a missing database.
        QVERIFY(MyDb::CopyDB().ok());
        platform::Services::setDbPasswordForTest(QStringLiteral("weakpassword"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb calculateAllStar failed: The password must be"));
        const DbResult<quint32> r = MyDb::calculateAllStar();
        QCOMPARE(r.code, MyDb::ERR_WEAK_PASSWORD);
        QCOMPARE(r.message, MyDb::WEAK_PASSWORD_ERROR);
        // saveGameStar first reads the star saved so far, so the warning may carry the name of
        // that inner query instead of its own. The pattern accepts both.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb saveGameStar|getLastStarSaved"));
        QCOMPARE(MyDb::saveGameStar(3).code, MyDb::ERR_WEAK_PASSWORD);
    }

    // The name is worked out again on each call, so a change of profile takes effect at once. Both
    // mobile platforms use the encrypted file, the desktop the plain one.
    void fileNamesPerPlatform()
    {
        QCOMPARE(MyDb::DB_NAME(), QStringLiteral("info.idev"));
        QCOMPARE(MyDb::workingPath(), m_storage->path() + "/dorvipavrel_data/dorvipavrel/assets/db/info.idev");
        QVERIFY(MyDb::seedPath().endsWith("/assets/db/info.idev"));
        setProfile(platform::Profile::Android);
        QCOMPARE(MyDb::DB_NAME(), QStringLiteral("info_protected.idev"));
        setProfile(platform::Profile::Ios);
        QCOMPARE(MyDb::DB_NAME(), QStringLiteral("info_protected.idev"));
    }

    void copyDbCopiesOnceAndNeverReplaces()
    {
        const QString working = MyDb::workingPath();
        QVERIFY(!QFile::exists(working));
        QVERIFY(MyDb::CopyDB().ok());
        QVERIFY(QFile::exists(working));
        // The working copy has to take saves, so it must be writable by its owner whatever
        // permissions the seed file has.
        QVERIFY(QFileInfo(working).permissions() & QFileDevice::WriteOwner);
        // The seed brings one lesson program row per grade, 1 to 5. Finding them shows that the
        // content was copied and not just a file created.
        QCOMPARE(sqlite3Rows(working, "SELECT section FROM tbl_lesson_program ORDER BY section;"),
                 QStringList({"1", "2", "3", "4", "5"}));

        setItem(1, "mathematics", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(2).ok());
        // A second start: the working copy and its stars stay.
        QVERIFY(MyDb::CopyDB().ok());
        QCOMPARE(total(), 2u);
        // The exact list of files also shows that no journal is left behind once the save has
        // finished.
        QCOMPARE(sqlite3Rows(working, "SELECT file_name, star FROM tbl_star_manager;"), QStringList({"gpz1-01|2"}));
        // No temporary file is left next to it.
        QCOMPARE(QDir(QFileInfo(working).absolutePath()).entryList(QDir::Files), QStringList({"info.idev"}));
    }

    // SQLite takes a file of 0 bytes for a new database without tables, on which each query would
    // fail. CopyDB therefore treats such a file like a missing one, and there is no progress in it
    // to lose.
    void copyDbReplacesAnEmptyWorkingCopyOnly()
    {
        const QString working = MyDb::workingPath();
        QVERIFY(platform::writeFileAtomic(working, QByteArray()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("working database .* is empty"));
        QVERIFY(MyDb::CopyDB().ok());
        QVERIFY(QFileInfo(working).size() > 0);
        // A total of 0, and not the 999999 of a failed query, shows that the tables are there
        // again.
        QCOMPARE(total(), 0u);
    }

    // A failed copy must not leave a file at the working path: CopyDB does not replace a copy that
    // has content, so a partial one would block the real seed later.
    void copyDbWithoutSeedFailsAndCreatesNothing()
    {
        QTemporaryDir emptyApp;
        platform::Services::setAppFolderForTest(emptyApp.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb CopyDB failed"));
        const DbStatus s = MyDb::CopyDB();
        QCOMPARE(s.code, MyDb::ERR_COPY);
        QVERIFY(!QFile::exists(MyDb::workingPath()));
    }

    void missingWorkingCopyIsNeverCreated()
    {
        // Read-only and write operations alike: a missing file stays missing, so the seed can
        // still be copied at the next start.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb calculateAllStar failed"));
        // The database is opened without permission to create it, which is why SQLite answers
        // SQLITE_CANTOPEN here. Opening with the create flag would leave an empty file at this
        // path.
        QCOMPARE(MyDb::calculateAllStar().code, SQLITE_CANTOPEN);
        setItem(1, "mathematics", "1", "gpz1-01");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb getLastStarSaved failed"));
        // The failure is reported by getLastStarSaved because a save first looks up the star
        // already stored. The star is not dropped but kept in memory.
        QCOMPARE(MyDb::saveGameStar(3).code, SQLITE_CANTOPEN);
        // The star waits and goes first, so the later saves fail on it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb getLastStarSaved failed"));
        // The waiting star is tried before the bank entry, so the warning again names
        // getLastStarSaved. This keeps the saves in the order in which they were made.
        QVERIFY(!MyDb::saveToBank("vote", "50").ok());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb getLastStarSaved failed"));
        QCOMPARE(MyDb::saveToFilmAnimation("ca01-01", "30").code, SQLITE_CANTOPEN);
        QVERIFY(!QFile::exists(MyDb::workingPath()));
        QVERIFY(MyDb::CopyDB().ok());
        // The three saves wait and count already (3 + 50 - 30); the next save writes them.
        QCOMPARE(total(), 23u);
        // Calculating the total counts the waiting saves but does not write them: the table is
        // still empty when read from outside.
        QCOMPARE(sqlite3Rows(MyDb::workingPath(), "SELECT COUNT(*) FROM tbl_star_manager;"), QStringList({"0"}));
        QVERIFY(MyDb::flushPending().ok());
        QCOMPARE(sqlite3Rows(MyDb::workingPath(), "SELECT COUNT(*) FROM tbl_star_manager;"), QStringList({"1"}));
        // The same 23 after the flush shows that a written save is no longer counted as a waiting
        // one, which would have counted it twice.
        QCOMPARE(total(), 23u);
    }

    // Another connection's save holds the file for a moment (an outside sqlite3 shell here): a
    // save waits for it instead of failing with "database is locked".
    void saveWaitsForAShortLock()
    {
        QVERIFY(MyDb::CopyDB().ok());
        // The shell creates this marker after its BEGIN EXCLUSIVE, so once the file exists the
        // lock is certainly held.
        const QString held = m_storage->filePath(QStringLiteral("held"));
        QProcess shell;
        // The sleep keeps the input of sqlite3 open with the transaction still running, so the
        // lock lasts about 0.8 seconds until the COMMIT line arrives. Both paths go into one arg
        // call, so a percent sign in the first is not taken for a placeholder.
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("( echo 'BEGIN EXCLUSIVE;'; echo '.system touch %1'; sleep 0.8; echo 'COMMIT;' )"
                                    " | sqlite3 '%2'")
                         .arg(held, MyDb::workingPath())});
        QVERIFY(shell.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(held), 5000);
        setItem(1, "mathematics", "1", "gpz1-01");
        QElapsedTimer clock;
        clock.start();
        const DbStatus saved = MyDb::saveGameStar(3);
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        // The lock is held for about 800 ms, but some of that passes before the marker is noticed
        // and the clock starts. The limit of 300 ms leaves room for this and is still far longer
        // than a save that did not wait.
        QVERIFY(clock.elapsed() > 300); // it did wait
        QVERIFY(shell.waitForFinished(5000));
        QCOMPARE(sqlite3Rows(MyDb::workingPath(), "SELECT file_name, star FROM tbl_star_manager;"),
                 QStringList({"gpz1-01|3"}));
    }

    // A star belongs to the combination of grade, book, lesson and file, and a later result
    // replaces it only when it is higher: 2, 3, 1 ends as 3.
    void bestResultPerItem()
    {
        QVERIFY(MyDb::CopyDB().ok());
        const QString working = MyDb::workingPath();
        setItem(1, "mathematics", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(2).ok());   // one wrong answer
        QVERIFY(MyDb::saveGameStar(3).ok());   // no wrong answer: raised
        QVERIFY(MyDb::saveGameStar(1).ok());   // two wrong answers: stays 3
        // The same code in lesson 2, in another book and in another grade: separate items.
        setItem(1, "mathematics", "2", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(1).ok());
        setItem(1, "science", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(2).ok());
        setItem(2, "mathematics", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(2).ok());
        QCOMPARE(sqlite3Rows(working, "SELECT section, book_name, lesson_id, file_name, star FROM tbl_star_manager "
                                      "ORDER BY section, book_name, lesson_id;"),
                 QStringList({"1|mathematics|1|gpz1-01|3", "1|mathematics|2|gpz1-01|1", "1|science|1|gpz1-01|2",
                              "2|mathematics|1|gpz1-01|2"}));
        // Grades are stored as decimal text.
        QCOMPARE(sqlite3Rows(working, "SELECT DISTINCT typeof(section) FROM tbl_star_manager;"), QStringList({"text"}));

        // getStarForLesson selects by grade, book and lesson, so the empty file name plays no
        // part. The equal codes in lesson 2, in the other book and in grade 2 must not appear.
        setItem(1, "mathematics", "1", "");
        const DbResult<QList<StarRow>> rows = MyDb::getStarForLesson();
        QVERIFY(rows.ok());
        QCOMPARE(rows.value.size(), 1);
        QCOMPARE(rows.value.at(0).file_name, QStringLiteral("gpz1-01"));
        QCOMPARE(rows.value.at(0).star, 3u);
        QCOMPARE(rows.value.at(0).section, QStringLiteral("1"));
        QCOMPARE(total(), 6u);   // grade 1: 3 + 1 + 2
        // Changing the grade in the Model is enough to change the total, here to the 2 stars of
        // the single item in grade 2.
        Model::getInstance().Section = 2;
        QCOMPARE(total(), 2u);
    }

    // Follows the total through each of its parts. Bank stars count in all grades, lesson stars
    // and film deductions in their own grade, and lottery deductions in all grades again.
    void starTotal()
    {
        QVERIFY(MyDb::CopyDB().ok());
        Model &m = Model::getInstance();
        m.Section = 1;
        QCOMPARE(total(), 0u);
        for (const char *name : {"telegram", "vote", "instagram"})
            QVERIFY(MyDb::saveToBank(name, "50").ok());
        QCOMPARE(total(), 150u);
        m.Section = 2;
        QCOMPARE(total(), 150u);
        // 120 lesson stars in grade 2: 40 items of 3 stars.
        for (int i = 1; i <= 40; ++i) {
            // The 40 codes are distinct, gcnt-01 to gcnt-40, and spread over lessons 1 to 5, since
            // 1 + i / 10 gives 1 for i = 9 and 5 for i = 40. Repeated codes within a lesson would
            // count once and spoil the sum.
            setItem(2, "mathematics", QString::number(1 + i / 10), QStringLiteral("gcnt-%1").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(MyDb::saveGameStar(3).ok());
        }
        // 40 items of 3 stars make 120, plus 150 from the bank. The film then takes 200 from this
        // grade, leaving 70, while grade 1 keeps its 150.
        QCOMPARE(total(), 270u);
        QVERIFY(MyDb::saveToFilmAnimation("ca02-01", "200").ok());
        QCOMPARE(total(), 70u);
        m.Section = 1;
        QCOMPARE(total(), 150u);
        QCOMPARE(MyDb::getStarMustDecreaseFromFilmAnimation().value, 0u);
        m.Section = 2;
        QCOMPARE(MyDb::getStarMustDecreaseFromFilmAnimation().value, 200u);
        // A lottery prize lowers every grade; more deductions than stars floor at 0.
        QVERIFY(MyDb::saveToLottery("gift-1", "100").ok());
        QCOMPARE(MyDb::getStarMustDecreaseFromLottery().value, 100u);
        m.Section = 1;
        // The prize was saved while grade 2 was current, yet grade 1 falls from 150 to 50.
        QCOMPARE(total(), 50u);
        QVERIFY(MyDb::saveToLottery("gift-2", "500").ok());
        // Grade 1 would stand at 150 - 600 and grade 2 at 270 - 200 - 600. The result type is
        // unsigned, so without the floor these would turn into huge numbers.
        QCOMPARE(total(), 0u);
        m.Section = 2;
        QCOMPARE(total(), 0u);
    }

    // The delete works on the grade that is current in the Model, here 2 from the last setItem,
    // and touches lesson stars alone. Bank entries and film deductions stay.
    void deleteStarsOfOneGrade()
    {
        QVERIFY(MyDb::CopyDB().ok());
        QVERIFY(MyDb::saveToBank("vote", "50").ok());
        setItem(1, "mathematics", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(3).ok());
        setItem(2, "mathematics", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(3).ok());
        QVERIFY(MyDb::saveToFilmAnimation("ca02-01", "20").ok());
        // 3 lesson stars plus 50 from the bank minus 20 for the film.
        QCOMPARE(total(), 33u);
        QVERIFY(MyDb::deleteAllDataFromStarManager().ok());
        QCOMPARE(total(), 30u);   // B - F
        QCOMPARE(sqlite3Rows(MyDb::workingPath(), "SELECT section FROM tbl_star_manager;"), QStringList({"1"}));
        QCOMPARE(sqlite3Rows(MyDb::workingPath(), "SELECT count(*) FROM tbl_bank; SELECT count(*) FROM tbl_film_animation;"),
                 QStringList({"1", "1"}));
        Model::getInstance().Section = 1;
        // Grade 1 still has its 3 stars and the 50 of the bank, and the film bought in grade 2
        // does not lower it.
        QCOMPARE(total(), 53u);
    }

    // A reward is granted once per name for the whole app, not per grade. The second save reports
    // success without adding a row, so callers need not treat a repeated reward as an error.
    void bankOncePerName()
    {
        QVERIFY(MyDb::CopyDB().ok());
        Model::getInstance().Section = 3;
        QVERIFY(!MyDb::isBeforeSaveToBank("vote").value);
        QVERIFY(MyDb::saveToBank("vote", "50").ok());
        QVERIFY(MyDb::saveToBank("vote", "50").ok());
        QCOMPARE(sqlite3Rows(MyDb::workingPath(), "SELECT score_name, star FROM tbl_bank;"), QStringList({"vote|50"}));
        // The entry was saved in grade 3 and must be found from all five grades, or the same
        // reward could be collected again after a change of grade.
        for (quint32 g = 1; g <= 5; ++g) {
            Model::getInstance().Section = g;
            QVERIFY(MyDb::isBeforeSaveToBank("vote").value);
            QVERIFY(!MyDb::isBeforeSaveToBank("telegram").value);
        }
        QCOMPARE(MyDb::calculateBankStar().value, 50u);
    }

    // A count arrives as text and is checked before anything is stored. Each of the three save
    // methods has to refuse it with its own warning, so three messages are announced per row.
    void countsThatAreNoNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("empty") << "";
        QTest::newRow("word") << "fifty";
        QTest::newRow("negative") << "-50";
        QTest::newRow("fraction") << "2.5";
    }
    void countsThatAreNoNumbersAreRefused()
    {
        QFETCH(QString, count);
        QVERIFY(MyDb::CopyDB().ok());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a whole number"));
        QCOMPARE(MyDb::saveToBank("vote", count).code, MyDb::ERR_NOT_A_NUMBER);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a whole number"));
        QCOMPARE(MyDb::saveToFilmAnimation("ca01-01", count).code, MyDb::ERR_NOT_A_NUMBER);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a whole number"));
        QCOMPARE(MyDb::saveToLottery("g1", count).code, MyDb::ERR_NOT_A_NUMBER);
        // The three counts are added, and as none can be negative, a sum of 0 proves that no table
        // received a row.
        QCOMPARE(sqlite3Rows(MyDb::workingPath(),
                             "SELECT (SELECT count(*) FROM tbl_bank) + (SELECT count(*) FROM tbl_film_animation) + "
                             "(SELECT count(*) FROM tbl_lottery);"),
                 QStringList({"0"}));
    }

    // Whether a film or prize was already taken is asked per grade. For the lottery this differs
    // from its deduction, which starTotal shows to count in all grades.
    void filmsAndLotteryPerGrade()
    {
        QVERIFY(MyDb::CopyDB().ok());
        Model &m = Model::getInstance();
        m.Section = 2;
        QVERIFY(MyDb::saveToFilmAnimation("ca02-01", "30").ok());
        QVERIFY(MyDb::saveToLottery("gift-7", "10").ok());
        QVERIFY(MyDb::isBeforeSaveToFilmAnimation("ca02-01").value);
        QVERIFY(!MyDb::isBeforeSaveToFilmAnimation("ca02-02").value);
        QVERIFY(MyDb::isBeforeSaveToLottery("gift-7").value);
        m.Section = 1;
        QVERIFY(!MyDb::isBeforeSaveToFilmAnimation("ca02-01").value);
        QVERIFY(!MyDb::isBeforeSaveToLottery("gift-7").value);
    }

    void valuesWithQuotesAreStoredExactly()
    {
        QVERIFY(MyDb::CopyDB().ok());
        // The quotes would end an SQL string early and the semicolon would start a new statement
        // if the text were pasted into the query. The Persian letters and the combining mark check
        // that UTF-8 passes through unchanged.
        const QString nasty = QStringLiteral("it's \"x\"; DROP TABLE tbl_bank; -- ٔکارتون");
        // Pasted into a query, this lesson id would make the condition true for all rows, so it
        // must be handled purely as a value.
        setItem(4, nasty, "1' OR '1'='1", nasty);
        QVERIFY(MyDb::saveGameStar(2).ok());
        QVERIFY(MyDb::saveToFilmAnimation(nasty, "5").ok());
        QVERIFY(MyDb::saveToBank(nasty, "7").ok());
        QVERIFY(MyDb::saveLessonProgramPageData(nasty).ok());
        QVERIFY(MyDb::isBeforeSaveToFilmAnimation(nasty).value);
        QVERIFY(MyDb::isBeforeSaveToBank(nasty).value);
        // Names are compared as a whole: the beginning of a stored name is not a match.
        QVERIFY(!MyDb::isBeforeSaveToBank("it's").value);
        QCOMPARE(MyDb::loadLessonProgramPageData().value, nasty);
        const DbResult<QList<StarRow>> rows = MyDb::getStarForLesson();
        QCOMPARE(rows.value.size(), 1);
        QCOMPARE(rows.value.at(0).book_name, nasty);
        QCOMPARE(rows.value.at(0).lesson_id, QStringLiteral("1' OR '1'='1"));
        // From outside: the very text, and no other lesson matched.
        QCOMPARE(sqlite3Rows(MyDb::workingPath(), "SELECT hex(name) FROM tbl_film_animation;"),
                 QStringList({QString::fromLatin1(nasty.toUtf8().toHex().toUpper())}));
        setItem(4, nasty, "2", nasty);
        QVERIFY(MyDb::getStarForLesson().value.isEmpty());
        // 2 lesson stars plus 7 from the bank minus 5 for the film, so 4. The bank table evidently
        // survived the DROP TABLE in the text.
        QCOMPARE(total(), 2u + 7u - 5u);
    }

    // The program of a grade is one row that the seed already holds, and saving updates it. The
    // second save replaces the first text, and grade 4 stays empty when grade 3 is written.
    void lessonProgramPerGrade()
    {
        QVERIFY(MyDb::CopyDB().ok());
        Model &m = Model::getInstance();
        m.Section = 3;
        QCOMPARE(MyDb::loadLessonProgramPageData().value, QString());
        QVERIFY(MyDb::saveLessonProgramPageData("[[\"ریاضی\",\"علوم\"]]").ok());
        QVERIFY(MyDb::saveLessonProgramPageData("[[\"فارسی\"]]").ok());
        QCOMPARE(MyDb::loadLessonProgramPageData().value, QStringLiteral("[[\"فارسی\"]]"));
        m.Section = 4;
        QCOMPARE(MyDb::loadLessonProgramPageData().value, QString());
        // A grade without a row: nothing stored, "" read, no row created.
        m.Section = 6;
        // The update finds no row for grade 6 and changes nothing, which still counts as success.
        // Callers cannot tell from the status that the text was not kept.
        QVERIFY(MyDb::saveLessonProgramPageData("x").ok());
        const DbResult<QString> missing = MyDb::loadLessonProgramPageData();
        QVERIFY(missing.ok());
        QCOMPARE(missing.value, QString());
        QCOMPARE(sqlite3Rows(MyDb::workingPath(), "SELECT count(*) FROM tbl_lesson_program;"), QStringList({"5"}));
    }

    void encryptedFileCheckedFromOutside()
    {
        setProfile(platform::Profile::Android);
        platform::Services::setAppFolderForTest(m_appDir->path());
        platform::Services::setDbPasswordForTest(kTestPassword);
        QVERIFY(MyDb::CopyDB().ok());
        const QString working = MyDb::workingPath();
        QVERIFY(working.endsWith("/info_protected.idev"));

        for (const char *name : {"telegram", "vote", "instagram"})
            QVERIFY(MyDb::saveToBank(name, "50").ok());
        setItem(2, "mathematics", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(2).ok());
        QVERIFY(MyDb::saveGameStar(3).ok());
        setItem(2, "mathematics", "1", "gpz1-02");
        QVERIFY(MyDb::saveGameStar(1).ok());
        QVERIFY(MyDb::saveToFilmAnimation("it's", "100").ok());
        // gpz1-01 counts with its best result 3 and gpz1-02 with 1, so 150 + 4 - 100 = 54.
        QCOMPARE(total(), 150u + 4u - 100u);

        // Not readable as a plain file.
        QString err;
        // Without a key the header is unreadable, so sqlite3 prints no rows and reports an error.
        // Checking both rules out an empty result for some other reason.
        QVERIFY(sqlite3Rows(working, "SELECT count(*) FROM tbl_bank;", &err).isEmpty());
        QVERIFY(err.contains("not a database"));
        // The sqlcipher command line with the key that Python derives sees the same rows.
        const QString key = pythonKeyHex(kTestPassword);
        QCOMPARE(sqlcipherRows(working, key, "SELECT file_name, star FROM tbl_star_manager ORDER BY file_name;", &err),
                 QStringList({"gpz1-01|3", "gpz1-02|1"}));
        QCOMPARE(sqlcipherRows(working, key, "SELECT name, section, star_dec FROM tbl_film_animation;"),
                 QStringList({"it's|2|100"}));
        // The same total worked out once more in plain SQL, with MAX(0, ...) as the floor. Film
        // deductions are limited to grade 2, while bank and lottery are summed over all rows, as
        // in MyDb.
        const QStringList outside = sqlcipherRows(working, key,
            "SELECT MAX(0, (SELECT COALESCE(SUM(star),0) FROM tbl_star_manager WHERE section='2') + "
            "(SELECT COALESCE(SUM(star),0) FROM tbl_bank) - (SELECT COALESCE(SUM(star_dec),0) FROM tbl_lottery) - "
            "(SELECT COALESCE(SUM(star_dec),0) FROM tbl_film_animation WHERE section='2'));");
        QCOMPARE(outside, QStringList({QString::number(total())}));
        QCOMPARE(sqlcipherRows(working, key, "PRAGMA cipher_page_size;"), QStringList({"1024"}));
    }

    void wrongKeyOrPlainFileGivesNotADatabase()
    {
        setProfile(platform::Profile::Android);
        platform::Services::setAppFolderForTest(m_appDir->path());
        platform::Services::setDbPasswordForTest(kTestPassword);
        QVERIFY(MyDb::CopyDB().ok());
        const QString working = MyDb::workingPath();
        // The bytes are kept so that the failed operations below can be shown to leave the
        // encrypted file exactly as it was.
        const QByteArray before = [&] { QFile f(working); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // This password is strong but not the right one. A key can be derived from it, so the
        // failure comes from SQLite as SQLITE_NOTADB and not as ERR_WEAK_PASSWORD.
        platform::Services::setDbPasswordForTest(QStringLiteral("Another#Key2024"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb calculateAllStar failed"));
        QCOMPARE(MyDb::calculateAllStar().code, SQLITE_NOTADB);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb saveToLottery failed"));
        QCOMPARE(MyDb::saveToLottery("g", "1").code, SQLITE_NOTADB);
        // Nothing lost: the file is untouched and opens again with the right key.
        QFile f(working);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        platform::Services::setDbPasswordForTest(kTestPassword);
        QCOMPARE(total(), 0u);

        // A plain file where the device expects an encrypted one.
        QVERIFY(QFile::remove(working));
        QVERIFY(QFile::copy(platform::appFolder() + "/assets/db/info.idev", working));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb calculateAllStar failed"));
        QCOMPARE(MyDb::calculateAllStar().code, SQLITE_NOTADB);
    }

    // These rows cover plain operations on a damaged file, without checkWorkingCopy: they must
    // fail with a message and leave the file alone. Repairing is tested separately below.
    void damagedWorkingCopy_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<QString>("damage");
        QTest::newRow("desktop empty") << false << "empty";
        QTest::newRow("desktop truncated") << false << "truncated";
        QTest::newRow("desktop garbage") << false << "garbage";
        QTest::newRow("device empty") << true << "empty";
        QTest::newRow("device truncated") << true << "truncated";
    }
    void damagedWorkingCopy()
    {
        QFETCH(bool, device);
        QFETCH(QString, damage);
        if (device) {
            setProfile(platform::Profile::Android);
            platform::Services::setAppFolderForTest(m_appDir->path());
            platform::Services::setDbPasswordForTest(kTestPassword);
        }
        QVERIFY(MyDb::CopyDB().ok());
        const QString working = MyDb::workingPath();
        QByteArray bytes;
        {
            QFile f(working);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        if (damage == "empty")
            bytes.clear();
        else if (damage == "truncated")
            bytes.truncate(1500);
        else
            bytes = QByteArray(4096, 'x');
        QVERIFY(platform::writeFileAtomic(working, bytes));

        // The message must name the file, so that a log shows which database could not be read.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb calculateAllStar failed: .*info"));
        const DbResult<quint32> r = MyDb::calculateAllStar();
        QVERIFY(!r.ok());
        QVERIFY(!r.message.isEmpty());
        setItem(1, "mathematics", "1", "gpz1-01");
        // Depending on the damage, the save may fail while looking up the old star or while
        // writing the new one, so both names are accepted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb (getLastStarSaved|saveGameStar) failed"));
        QVERIFY(!MyDb::saveGameStar(3).ok());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb loadLessonProgramPageData failed"));
        QVERIFY(!MyDb::loadLessonProgramPageData().ok());
        // Nothing is written over a damaged non-empty copy.
        QFile f(working);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // A save killed half-way leaves a hot journal; the next operation of the app must roll it
    // back, whatever kind of operation it is.
    void killedSaveIsRolledBackByTheNextOperation_data()
    {
        QTest::addColumn<bool>("device");
        QTest::newRow("desktop") << false;
        QTest::newRow("device") << true;
    }
    void killedSaveIsRolledBackByTheNextOperation()
    {
        QFETCH(bool, device);
        if (device)
            useDevice();
        QVERIFY(MyDb::CopyDB().ok());
        setItem(1, "mathematics", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(3).ok());
        const QString working = MyDb::workingPath();
        const QString journal = working + "-journal";

        // A shell that is killed inside a big write, after pages went to the file.
        QProcess shell;
        shell.start(device ? "sqlcipher" : "sqlite3", {"-batch", working});
        QVERIFY(shell.waitForStarted());
        // With a cache of two pages, SQLite has to write changed pages to the file before the
        // commit. With the normal cache the change could stay in memory, and killing the shell
        // would leave nothing to roll back.
        QByteArray script = "PRAGMA cache_size = 2;\n";
        if (device)
            script = "PRAGMA key = \"x'" + pythonKeyHex(kTestPassword).toLatin1()
                + "'\";\nPRAGMA cipher = 'aes-128-cbc';\nPRAGMA cipher_page_size = 1024;\n" + script;
        // Each of the five rows gets 40,000 characters of text, about 200,000 in all. The stars
        // are deleted as well, so a missing rollback would also show in the total.
        script += "BEGIN;\nUPDATE tbl_lesson_program SET shanbeh = hex(randomblob(20000));\n"
                  "DELETE FROM tbl_star_manager;\n";
        // There is no COMMIT, and the input channel stays open, so the shell keeps its transaction
        // open until it is killed.
        shell.write(script);
        // A new QFileInfo is made on each try, so the size is read afresh. The journal has content
        // once the transaction has begun to change pages.
        QTRY_VERIFY(QFileInfo(journal).size() > 0);
        QTest::qWait(100);
        // On Unix this sends SIGKILL, which leaves the shell no chance to roll back or to remove
        // the journal itself.
        shell.kill();
        QVERIFY(shell.waitForFinished());
        QVERIFY(QFileInfo::exists(journal));

        // The 3 stars are back although the killed shell had deleted them. Playing back a journal
        // writes to the file, so even this query needs a connection that is allowed to write.
        QCOMPARE(total(), 3u);   // a query first, as every save starts with one
        QVERIFY(!QFileInfo::exists(journal));
        setItem(1, "mathematics", "1", "gpz1-02");
        QVERIFY(MyDb::saveGameStar(2).ok());
        QCOMPARE(total(), 5u);
        const QString check = "PRAGMA integrity_check; SELECT max(length(shanbeh)) FROM tbl_lesson_program;";
        const QStringList outside = device ? sqlcipherRows(working, pythonKeyHex(kTestPassword), check)
                                           : sqlite3Rows(working, check);
        // The length 0 shows that the long texts are gone from all five rows and the seed's empty
        // value is back.
        QCOMPARE(outside, QStringList({"ok", "0"}));
    }

    void healthyCopyIsKept()
    {
        QVERIFY(MyDb::CopyDB().ok());
        setItem(1, "mathematics", "1", "gpz1-01");
        QVERIFY(MyDb::saveGameStar(3).ok());
        const MyDb::Repair r = MyDb::checkWorkingCopy();
        QVERIFY(r.status.ok());
        QVERIFY(!r.replaced());
        QCOMPARE(total(), 3u);
        // A check that finds nothing wrong must leave no moved-aside copy and no temporary file.
        QCOMPARE(QDir(QFileInfo(MyDb::workingPath()).path()).entryList(QDir::Files), QStringList({"info.idev"}));
    }

    void damagedCopyIsMovedAsideAndSavingGoesOn_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<QString>("damage");
        // Six kinds of damage run on both profiles. The last two rows make sense on the device
        // alone, where the file is expected to be encrypted with a certain key.
        for (const char *d : {"truncated", "random bytes", "zeroed header", "garbage page", "directory", "missing table"}) {
            QTest::newRow(qPrintable(QStringLiteral("desktop, ") + d)) << false << d;
            QTest::newRow(qPrintable(QStringLiteral("device, ") + d)) << true << d;
        }
        QTest::newRow("device, wrong key") << true << "wrong key";
        QTest::newRow("device, plain file") << true << "plain file";
    }
    void damagedCopyIsMovedAsideAndSavingGoesOn()
    {
        QFETCH(bool, device);
        QFETCH(QString, damage);
        if (device)
            useDevice();
        QVERIFY(MyDb::CopyDB().ok());
        setItem(1, "mathematics", "1", "gpz1-01");
        // These 3 stars are there to be lost: the total of 0 after the repair shows that a fresh
        // seed is in use and not the old file.
        QVERIFY(MyDb::saveGameStar(3).ok());
        const QString working = MyDb::workingPath();
        QByteArray bytes = readAll(working);
        // The file must be clearly longer than the parts cut off or overwritten below, or some
        // rows would damage nothing.
        QVERIFY(bytes.size() >= 8 * 1024);
        if (damage == "truncated") {
            bytes.truncate(1500);
        } else if (damage == "random bytes") {
            bytes = randomBytes(bytes.size());
        } else if (damage == "zeroed header") {
            // The first 100 bytes are the SQLite database header, and without them a plain file is
            // no longer recognised as a database.
            bytes.replace(0, 100, QByteArray(100, '\0'));
        } else if (damage == "garbage page") {
            // Bytes 2048 to 3071 are the third page. The header and the first pages stay intact,
            // so opening the file is not enough to notice this damage and the check has to read
            // further.
            bytes.replace(2 * 1024, 1024, randomBytes(1024));   // the star table's page
        } else if (damage == "wrong key") {
            // The folder is deleted at the end of this branch, so the bytes are read inside it.
            // They form a sound database whose key simply does not match.
            QTemporaryDir other;
            QVERIFY(makeSeeds(other.path(), "Other#Key2024"));
            bytes = readAll(other.path() + "/assets/db/info_protected.idev");
        } else if (damage == "plain file") {
            bytes = readAll(platform::appFolder() + "/assets/db/info.idev");
        } else if (damage == "missing table") {
            // The file stays a well-formed database after the drop, so an integrity check alone
            // would pass it. The repair has to notice the missing table as well.
            const QString drop = "DROP TABLE tbl_bank;";
            if (device)
                sqlcipherRows(working, pythonKeyHex(kTestPassword), drop);
            else
                sqlite3Rows(working, drop);
            bytes = readAll(working);
        }
        if (damage == "directory") {
            QVERIFY(QFile::remove(working));
            // A directory at the working path cannot be opened as a database. The inner folder
            // serves below as proof that it was moved with its content.
            QVERIFY(QDir().mkpath(working + "/inside"));
        } else {
            QVERIFY(platform::writeFileAtomic(working, bytes));
        }

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb checkWorkingCopy failed"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb: the working database was damaged"));
        const MyDb::Repair r = MyDb::checkWorkingCopy();
        QVERIFY2(r.status.ok(), qPrintable(r.status.message));
        QVERIFY(r.replaced());
        // The old copy stays in the same folder under a longer name, so the data remains on the
        // device for a later rescue.
        QVERIFY(r.damagedPath.startsWith(working + ".damaged-"));
        // The damaged file is kept as it was, and a fresh copy takes its place.
        if (damage == "directory")
            QVERIFY(QFileInfo(r.damagedPath + "/inside").isDir());
        else
            QCOMPARE(readAll(r.damagedPath), bytes);
        QCOMPARE(total(), 0u);
        // The item is still gpz1-01, and the 2 is stored because the fresh copy knows nothing of
        // the earlier 3. With the 50 from the bank this makes 52.
        QVERIFY(MyDb::saveGameStar(2).ok());
        QVERIFY(MyDb::saveToBank("vote", "50").ok());
        QCOMPARE(total(), 52u);
        // A second start finds nothing wrong.
        QVERIFY(!MyDb::checkWorkingCopy().replaced());
        const QString check = "PRAGMA integrity_check; SELECT star FROM tbl_star_manager;";
        const QStringList outside = device ? sqlcipherRows(working, pythonKeyHex(kTestPassword), check)
                                           : sqlite3Rows(working, check);
        QCOMPARE(outside, QStringList({"ok", "2"}));
    }

    void journalOfADamagedCopyGoesAsideWithIt()
    {
        QVERIFY(MyDb::CopyDB().ok());
        const QString working = MyDb::workingPath();
        // A copy that cannot even be opened leaves its journal unread.
        QVERIFY(QFile::remove(working));
        QVERIFY(QDir().mkpath(working));
        // The content is random, so finding the same bytes beside the moved copy shows that this
        // very journal was moved and not a new one written.
        const QByteArray journal = randomBytes(2048);
        QVERIFY(platform::writeFileAtomic(working + "-journal", journal));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb checkWorkingCopy failed"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MyDb: the working database was damaged"));
        const MyDb::Repair r = MyDb::checkWorkingCopy();
        QVERIFY(r.replaced());
        QCOMPARE(readAll(r.damagedPath + "-journal"), journal);
        // SQLite looks for a journal by the name of its database. One left here could be taken for
        // that of the fresh copy.
        QVERIFY(!QFileInfo::exists(working + "-journal"));
        QCOMPARE(sqlite3Rows(working, "PRAGMA integrity_check;"), QStringList({"ok"}));
    }

    // Uses the application folder and password of the build itself, since init has removed the
    // overrides. It checks that the seeds shipped with the app open with the key the app will
    // derive.
    void buildSeedsMatchTheBuildPassword()
    {
        const QString seeds = platform::appFolder() + "/assets/db/";   // the build's application folder
        QStringList plain = sqlite3Rows(seeds + "info.idev", "SELECT section FROM tbl_lesson_program ORDER BY section;");
        QCOMPARE(plain, QStringList({"1", "2", "3", "4", "5"}));
        const QString password = QString::fromUtf8(BuildConfig::DbPassword);
        if (MyDb::deriveKeyHex(password).isEmpty()) {
            // A weak build setting makes no device seed, and every device operation says why.
            QVERIFY(!QFile::exists(seeds + "info_protected.idev"));
            setProfile(platform::Profile::Android);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("The password must be a strong password"));
            QCOMPARE(MyDb::calculateAllStar().code, MyDb::ERR_WEAK_PASSWORD);
            return;
        }
        QCOMPARE(sqlcipherRows(seeds + "info_protected.idev", pythonKeyHex(password),
                               "SELECT section FROM tbl_lesson_program ORDER BY section;"),
                 QStringList({"1", "2", "3", "4", "5"}));
        setProfile(platform::Profile::Android);
        // The last step goes through MyDb itself: copy the build's encrypted seed, open it with
        // the build password and find no stars yet.
        QVERIFY(MyDb::CopyDB().ok());
        QCOMPARE(total(), 0u);
    }
};

// The tests need a Qt event loop but no windows, so they run on machines without a display. The
// class is declared in this source file, which is why the moc output is included below.
QTEST_GUILESS_MAIN(TestMyDb)
#include "tst_mydb.moc"
