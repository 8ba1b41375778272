// Storage that cannot be written: a read-only file or folder, an unreadable file, a full disk (a
// file-size limit). The progress database and the settings store keep what they could not write,
// tell the parent once in Persian why, and write it at the next save that can be made, or at the
// next start. The files are checked from outside (the sqlite3 shell, the JSON file itself).
// Root ignores file modes, so this process first gives up the two capabilities that let it.

#include "data/DataTestUtil.h"
#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "support/TestEnv.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/StorageAlarm.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace datatest;

namespace {

// Message boxes asked for, by their text (no shell here: MsgBox notes them in the log).
QStringList g_boxes;
QtMessageHandler g_previous = nullptr;
void capture(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (msg.startsWith(QLatin1String("MsgBox:")))
        g_boxes << msg;
    g_previous(type, ctx, msg);
}
int boxesSaying(const QString &text)
{
    return int(std::count_if(g_boxes.cbegin(), g_boxes.cend(), [&](const QString &b) { return b.contains(text); }));
}

enum class Break { ReadOnlyFile, ReadOnlyFolder, Unreadable, FullDisk };

// Breaks the file at path the given way while it lives; the folder and file come back whole.
class Broken
{
public:
    Broken(Break how, const QString &path) : m_how(how), m_path(path), m_dir(QFileInfo(path).absolutePath())
    {
        m_fileMode = QFile::permissions(path);
        m_dirMode = QFile::permissions(m_dir);
        switch (how) {
        case Break::ReadOnlyFile: QFile::setPermissions(path, QFileDevice::ReadOwner); break;
        case Break::ReadOnlyFolder:
            QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            break;
        case Break::Unreadable: QFile::setPermissions(path, QFileDevice::Permissions()); break;
        case Break::FullDisk: m_limit = std::make_unique<testenv::FileSizeLimit>(16); break;
        }
    }
    ~Broken() { mend(); }
    void mend()
    {
        m_limit.reset();
        QFile::setPermissions(m_dir, m_dirMode);
        QFile::setPermissions(m_path, m_fileMode);
    }

private:
    Break m_how;
    QString m_path, m_dir;
    QFileDevice::Permissions m_fileMode, m_dirMode;
    std::unique_ptr<testenv::FileSizeLimit> m_limit;
};

void setItem(const QString &lesson, const QString &file)
{
    Model &m = Model::getInstance();
    m.Section = 1;
    m.Spider_book_name = QStringLiteral("mathematics");
    m.Spider_lesson_id = lesson;
    m.Spider_file_name = file;
}

QJsonObject storeOnDisk()
{
    QFile f(GlobalStorage::storeFile());
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

} // namespace

class TestStorageFail : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;

    // A new run on the same files.
    static void restart() { platform::AppState::renew(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(testenv::dropFileOverrides(), "cannot give up the file-mode overrides");
        g_previous = qInstallMessageHandler(capture);
    }

    void init()
    {
        m_home = std::make_unique<testenv::FreshHome>();
        restart();
        AirModel::storagePath = m_home->path() + QStringLiteral("/storage");
        g_boxes.clear();
    }

    void cases_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("database"); // else the settings store
        QTest::addColumn<bool>("restartFirst"); // the run ends before the storage is mended
        QTest::addColumn<QString>("message");
        const struct {
            const char *name;
            Break how;
            QString message;
        } breaks[] = {
            {"read-only file", Break::ReadOnlyFile, StorageAlarm::NO_PERMISSION},
            {"read-only folder", Break::ReadOnlyFolder, StorageAlarm::NO_PERMISSION},
            {"unreadable file", Break::Unreadable, StorageAlarm::NO_PERMISSION},
            {"full disk", Break::FullDisk, StorageAlarm::DISK_FULL},
        };
        for (const auto &b : breaks) {
            for (const bool database : {true, false}) {
                for (const bool restartFirst : {false, true}) {
                    // A full disk takes the spill too: only memory holds the results then.
                    if (b.how == Break::FullDisk && restartFirst)
                        continue;
                    QTest::addRow("%s, %s, %s", database ? "database" : "settings", b.name,
                                  restartFirst ? "mended after a restart" : "mended in the run")
                        << int(b.how) << database << restartFirst << b.message;
                }
            }
        }
    }
    void cases()
    {
        QFETCH(int, how);
        QFETCH(bool, database);
        QFETCH(bool, restartFirst);
        QFETCH(QString, message);
        QVERIFY(MyDb::CopyDB().ok());
        QVERIFY(GlobalStorage::save(QStringLiteral("grade"), 2));
        const QString file = database ? MyDb::workingPath() : GlobalStorage::storeFile();
        if (!database)
            platform::AppState::renew<GlobalStorage::State>(); // reads the file again, as a start does
        auto broken = std::make_unique<Broken>(Break(how), file);

        if (database) {
            setItem(QStringLiteral("1"), QStringLiteral("gpz1-01"));
            QVERIFY(!MyDb::saveGameStar(3).ok());
            setItem(QStringLiteral("2"), QStringLiteral("gpz1-02"));
            QVERIFY(!MyDb::saveGameStar(2).ok());
            QVERIFY(!MyDb::saveToBank(QStringLiteral("vote"), QStringLiteral("50")).ok());
            // A purchase the child tries again while it waits is paid once.
            QVERIFY(!MyDb::saveToFilmAnimation(QStringLiteral("ca01-01"), QStringLiteral("30")).ok());
            QVERIFY(!MyDb::saveToFilmAnimation(QStringLiteral("ca01-01"), QStringLiteral("30")).ok());
            QCOMPARE(MyDb::pendingCount(), 5);
            if (Break(how) != Break::Unreadable) {
                // What waits shows as the child earned it: on the lesson's cells and in the total.
                setItem(QStringLiteral("1"), QString());
                const DbResult<QList<StarRow>> rows = MyDb::getStarForLesson();
                QVERIFY(rows.ok());
                QCOMPARE(rows.value.size(), 1);
                QCOMPARE(rows.value.first().star, 3u);
                QCOMPARE(MyDb::calculateAllStar().value, 3u + 2u + 50u - 30u);
                QVERIFY(MyDb::isBeforeSaveToBank(QStringLiteral("vote")).value);
                QVERIFY(MyDb::isBeforeSaveToFilmAnimation(QStringLiteral("ca01-01")).value);
            }
        } else {
            QVERIFY(!GlobalStorage::save(QStringLiteral("gold_1"), QStringLiteral("yes")));
            QVERIFY(!GlobalStorage::save(QStringLiteral("phone"), QStringLiteral("09121234567")));
            QCOMPARE(GlobalStorage::load(QStringLiteral("gold_1")), QVariant(QStringLiteral("yes")));
        }
        QCOMPARE(StorageAlarm::shownMessage(), message);
        QTRY_COMPARE(boxesSaying(message), 1);
        QTest::qWait(50);
        QCOMPARE(boxesSaying(message), 1); // once a run

        if (restartFirst) {
            broken.reset();
            restart();
            AirModel::storagePath = m_home->path() + QStringLiteral("/storage");
        } else {
            broken->mend();
        }
        // The next save, or the first one of the next start, writes everything that waited.
        setItem(QStringLiteral("3"), QStringLiteral("gpz1-03"));
        if (database) {
            QVERIFY(MyDb::saveGameStar(1).ok());
            QCOMPARE(MyDb::pendingCount(), 0);
            QCOMPARE(sqlite3Rows(file, "SELECT lesson_id, file_name, star FROM tbl_star_manager ORDER BY lesson_id;"),
                     QStringList({"1|gpz1-01|3", "2|gpz1-02|2", "3|gpz1-03|1"}));
            QCOMPARE(sqlite3Rows(file, "SELECT score_name, star FROM tbl_bank;"), QStringList({"vote|50"}));
            QCOMPARE(sqlite3Rows(file, "SELECT name, star_dec FROM tbl_film_animation;"), QStringList({"ca01-01|30"}));
        } else {
            QVERIFY(GlobalStorage::save(QStringLiteral("sessions"), 4));
            const QJsonObject disk = storeOnDisk();
            QCOMPARE(disk.value("gold_1").toString(), QStringLiteral("yes"));
            QCOMPARE(disk.value("phone").toString(), QStringLiteral("09121234567"));
            QCOMPARE(disk.value("grade").toInteger(), 2);
            QCOMPARE(disk.value("sessions").toInteger(), 4);
        }
        // Nothing is left waiting beside the files.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral("*.unsaved")}, QDir::Files), QStringList());
        restart();
        AirModel::storagePath = m_home->path() + QStringLiteral("/storage");
        QCOMPARE(MyDb::flushPending().ok(), true);
        QCOMPARE(MyDb::pendingCount(), 0);
    }

    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
};

QTEST_GUILESS_MAIN(TestStorageFail)
#include "tst_storagefail.moc"
