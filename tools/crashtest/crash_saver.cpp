// The saving half of the crash test (tools/crash_test.py): starts as the app does (seed copy and
// start-up check), checks through the app's own reads that every save acknowledged before the
// last kill is there, then saves stars, bank bonuses, films, timetables, gold bars and settings
// for ever, acknowledging each one on stdout only after its call returned. The driver kills it
// with SIGKILL at random moments.
//
//   crash_saver <expected.json> <first serial number>
//
// Lines on stdout: "ready", "ack <kind> <key> <value>" per save, or "unusable <why>" (exit 2) /
// "lost <what>" (exit 3).

#include "AppLauncher.h"
#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "model/GlobalStorageTableList.h"
#include "utility/usefulfunction/GlobalStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Each run first proves the past and then makes new history: main opens the database and settings,
// verify compares them with the expected JSON, and saveForEver writes until the process ends. Both
// halves steer MyDb through shared Model fields, so Section and the Spider fields must be set
// before the calls that depend on them. Timetables and the session setting store a rising serial
// number, which lets verify accept a newer value than the acknowledged one. Failures leave through
// two exits, one for a store that cannot be used and one for a save that is gone.
const QString kBook = QStringLiteral("mathematics");

// The flush matters because stdout into a pipe is buffered: a line still in the buffer at SIGKILL
// would vanish, and the driver would not learn of a finished save.
void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Being noreturn, it lets callers use a result's value straight after the ok() check.
[[noreturn]] void unusable(const QString &why)
{
    say(QStringLiteral("unusable ") + why);
    std::exit(2);
}

// Called after a read that itself succeeded but came back without the value, or with a lower one.
[[noreturn]] void lost(const QString &what)
{
    say(QStringLiteral("lost ") + what);
    std::exit(3);
}

// saveGameStar receives just the star count, so the item it belongs to has to be in Model
// beforehand.
void setItem(const QString &lesson, const QString &code)
{
    Model &m = Model::getInstance();
    m.Section = 1;
    m.Spider_book_name = kBook;
    m.Spider_lesson_id = lesson;
    m.Spider_file_name = code;
}

// Everything acknowledged before, read back through the app's own operations.
void verify(const QJsonObject &expected)
{
    const QJsonObject stars = expected.value("star").toObject();
    // Same grade, book and lesson as the star saves in saveForEver. The code stays empty because
    // the rows are matched by file_name below.
    setItem(QStringLiteral("1"), QString());
    const DbResult<QList<StarRow>> rows = MyDb::getStarForLesson();
    if (!rows.ok())
        unusable(QStringLiteral("getStarForLesson: ") + rows.message);
    // Keeps the highest star per code, as a code can be saved many times: rows of 2 and 3 stars
    // count as 3.
    QHash<QString, quint32> best;
    for (const StarRow &r : rows.value)
        best[r.file_name] = qMax(best.value(r.file_name), r.star);
    for (auto it = stars.begin(); it != stars.end(); ++it) {
        // A code without a row reads as 0 and is lost. More stars than expected is fine, since a
        // later save may have landed unacknowledged.
        if (best.value(it.key()) < quint32(it.value().toInt()))
            lost(QStringLiteral("star %1 %2 (read %3)").arg(it.key()).arg(it.value().toInt()).arg(best.value(it.key())));
    }
    for (const QJsonValue &name : expected.value("bank").toArray()) {
        const DbResult<bool> r = MyDb::isBeforeSaveToBank(name.toString());
        if (!r.ok())
            unusable(QStringLiteral("isBeforeSaveToBank: ") + r.message);
        if (!r.value)
            lost(QStringLiteral("bank ") + name.toString());
    }
    // Relies on Section still being 1 from setItem above, the grade under which films are saved.
    for (const QJsonValue &name : expected.value("film").toArray()) {
        const DbResult<bool> r = MyDb::isBeforeSaveToFilmAnimation(name.toString());
        if (!r.ok())
            unusable(QStringLiteral("isBeforeSaveToFilmAnimation: ") + r.message);
        if (!r.value)
            lost(QStringLiteral("film ") + name.toString());
    }
    const QJsonObject times = expected.value("time").toObject();
    for (auto it = times.begin(); it != times.end(); ++it) {
        // The JSON key is the grade. The stored text is "t" plus a serial, so "t57" is compared as
        // 57, and an empty text counts as 0.
        Model::getInstance().Section = it.key().toUInt();
        const DbResult<QString> r = MyDb::loadLessonProgramPageData();
        if (!r.ok())
            unusable(QStringLiteral("loadLessonProgramPageData: ") + r.message);
        // A later save may have landed before its acknowledgement: at least the acknowledged one.
        if (r.value.mid(1).toLongLong() < it.value().toInteger())
            lost(QStringLiteral("time %1 %2 (read %3)").arg(it.key()).arg(it.value().toInteger()).arg(r.value));
    }
    // The loop above leaves Section at the last grade it checked, so grade 1 is put back.
    Model::getInstance().Section = 1;
    // Just the status is tested here; the totals are not compared with anything.
    if (!MyDb::calculateAllStar().ok())
        unusable(QStringLiteral("calculateAllStar"));
    for (const QJsonValue &lesson : expected.value("gold").toArray()) {
        // The key must be built from the same grade and book as in saveForEver, or a mark that was
        // saved would not be found.
        const QString key = GlobalStorageTableList::shemshKey(1, kBook, lesson.toString());
        if (!GlobalStorageTableList::shemshAwarded(GlobalStorage::load(key)))
            lost(QStringLiteral("gold ") + lesson.toString());
    }
    // The default of -1 stands for "no setting acknowledged yet" and skips the check, while 0
    // remains a value to compare.
    const qint64 setting = expected.value("setting").toInteger(-1);
    if (setting >= 0) {
        const qint64 read = GlobalStorage::load(GlobalStorageTableList::SO_USER_SESSIONS).toLongLong();
        if (read < setting)
            lost(QStringLiteral("setting %1 (read %2)").arg(setting).arg(read));
    }
}

// The first serial must lie above those of earlier runs. If t57 was acknowledged and a restart
// wrote t10 over it without an acknowledgement, verify would read 10 and report a loss.
void saveForEver(qint64 serial)
{
    QRandomGenerator *rng = QRandomGenerator::global();
    for (;; ++serial) {
        const QString n = QString::number(serial);
        // Draws 0 to 5, with 5 going to default. The serial rises whichever kind is drawn, so the
        // numbers within one kind have gaps.
        switch (rng->bounded(6)) {
        case 0: {
            // Forty codes, gcr00-01 to gcr39-01, padded to two digits. Such a small set makes
            // repeated saves of the same code likely.
            const QString code = QStringLiteral("gcr%1-01").arg(rng->bounded(40), 2, 10, QLatin1Char('0'));
            // bounded(3) gives 0 to 2, so the star is 1 to 3, and 0 stays free to mean "no row" in
            // verify.
            const quint32 star = 1 + rng->bounded(3);
            setItem(QStringLiteral("1"), code);
            const DbStatus s = MyDb::saveGameStar(star);
            if (!s.ok())
                unusable(QStringLiteral("saveGameStar: ") + s.message);
            say(QStringLiteral("ack star %1 %2").arg(code).arg(star));
            break;
        }
        case 1: {
            const DbStatus s = MyDb::saveToBank(QStringLiteral("b") + n, QStringLiteral("50"));
            if (!s.ok())
                unusable(QStringLiteral("saveToBank: ") + s.message);
            say(QStringLiteral("ack bank b%1 50").arg(n));
            break;
        }
        case 2: {
            Model::getInstance().Section = 1;
            const DbStatus s = MyDb::saveToFilmAnimation(QStringLiteral("f") + n, QStringLiteral("1"));
            if (!s.ok())
                unusable(QStringLiteral("saveToFilmAnimation: ") + s.message);
            say(QStringLiteral("ack film f%1 1").arg(n));
            break;
        }
        case 3: {
            const quint32 grade = 1 + rng->bounded(5);
            // The save takes its grade from Model, so this must come first, and the same grade
            // goes into the acknowledgement.
            Model::getInstance().Section = grade;
            const DbStatus s = MyDb::saveLessonProgramPageData(QStringLiteral("t") + n);
            if (!s.ok())
                unusable(QStringLiteral("saveLessonProgramPageData: ") + s.message);
            say(QStringLiteral("ack time %1 %2").arg(grade).arg(n));
            break;
        }
        case 4: {
            // A lesson's gold bars: the lesson's mark and the grade's counter.
            const QString key = GlobalStorageTableList::shemshKey(1, kBook, QStringLiteral("L") + n);
            // Two separate saves, mark first, and the acknowledgement waits for both. A kill
            // between them leaves a mark that nobody was told about, which verify does not object
            // to. For serial 57 the counter becomes 171.
            if (!GlobalStorage::save(key, GlobalStorageTableList::SHEMSH_AWARDED)
                || !GlobalStorage::save(GlobalStorageTableList::totalShemshKey(1), serial * 3))
                unusable(QStringLiteral("gold-bar save"));
            say(QStringLiteral("ack gold L%1 3").arg(n));
            break;
        }
        default:
            // One key is overwritten each time, so verify can ask just for the last acknowledged
            // serial or a higher one.
            if (!GlobalStorage::save(GlobalStorageTableList::SO_USER_SESSIONS, serial))
                unusable(QStringLiteral("settings save"));
            say(QStringLiteral("ack setting sessions %1").arg(n));
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppLauncher::initApplication();
    if (argc != 3) {
        std::fputs("usage: crash_saver <expected.json> <first serial number>\n", stderr);
        return 1;
    }
    QJsonObject expected;
    QFile f(QString::fromLocal8Bit(argv[1]));
    // If the file cannot be opened, expected stays empty and verify has no saves to look for.
    if (f.open(QIODevice::ReadOnly))
        expected = QJsonDocument::fromJson(f.readAll()).object();

    // The shell's start-up steps for the progress database.
    AirModel::storagePath = platform::appDataDir();
    if (const DbStatus s = MyDb::CopyDB(); !s.ok())
        unusable(QStringLiteral("CopyDB: ") + s.message);
    const MyDb::Repair repair = MyDb::checkWorkingCopy();
    // A replaced database is refused even when the repair reports success, because the run is
    // about the copy the last kill left behind.
    if (repair.replaced() || !repair.status.ok())
        unusable(QStringLiteral("start-up check: ") + repair.status.message);
    // Asked before verify, so settings damage is reported as unusable and not as a lost gold bar
    // or setting.
    if (!GlobalStorage::takeDamageNotice().isEmpty())
        unusable(QStringLiteral("settings store damaged"));
    verify(expected);
    // Reached once verify has returned, so this line also says that no expected save was found
    // missing.
    say(QStringLiteral("ready"));
    // Does not return, so main needs no exit code here. Text that is not a number starts the
    // serial at 0.
    saveForEver(QString::fromLocal8Bit(argv[2]).toLongLong());
}
