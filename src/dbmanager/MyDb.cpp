/*
 * Keeps a child's stars, bank scores, purchases and timetable in a SQLite working copy seeded from
 * a file shipped with the app. Statements run through a short-lived Connection, which opens the
 * file, keys it on devices and closes it again. Saves are packed as Write values and go through
 * submit, which first flushes older waiting saves and then applies the new one; a save the storage
 * turns down for now joins a queue that is also spilled to disk. The lesson and total queries lay
 * that queue over the stored rows, so a waiting result already counts. CopyDB has to run before
 * the first query, since a connection never creates the file, and checkWorkingCopy puts a damaged
 * copy aside before seeding again.
 */
#include "dbmanager/MyDb.h"

#include "BuildConfig.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/StorageAlarm.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <functional>

namespace {

// SQLite retries a locked file for up to five seconds in total before it returns SQLITE_BUSY; a
// save that still fails then is queued by submit.
constexpr int kBusyTimeoutMs = 5000;

// A non-empty value in the seams replaces the built-in one. It is read again for each connection,
// so a change takes effect at the next statement.
QString password()
{
    const QString &o = platform::Services::seams().dbPassword;
    return o.isEmpty() ? QString::fromUtf8(BuildConfig::DbPassword) : o;
}

// The grade travels as text, so Section 3 is bound as "3". Queued writes carry the same form,
// which lets them be compared with the current grade as plain strings.
QString sectionText()
{
    return QString::number(Model::getInstance().Section);
}

// Logs and builds the status in one step. The code may be SQLite's or one of MyDb's own ERR_
// values, so code that sorts failures has to expect both.
DbStatus fail(int code, const QString &message, const char *op)
{
    qWarning().noquote() << "MyDb" << op << "failed:" << message << "(code" << code << ")";
    return DbStatus{code, message};
}

// One connection for one statement; closed on every path.
class Connection
{
public:
    explicit Connection(const char *op) : m_op(op) {}
    ~Connection()
    {
        // The statement goes before the connection: sqlite3_close refuses to close while a
        // statement is still open, and the handle would leak.
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        if (m_db)
            sqlite3_close(m_db);
    }
    // A copy would finalize and close the same handles a second time.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the working copy (never creating it), keys it on devices and prepares sql.
    DbStatus prepare(const char *sql)
    {
        QString keyHex;
        const bool encrypted = !SharedFunctionDevice::isDESKTOP();
        // Same test as in DB_NAME: the desktop file is plain and the device file is encrypted.
        // Changing one without the other would key a plain file or open an encrypted one without a
        // key.
        if (encrypted) {
            QString error;
            keyHex = MyDb::deriveKeyHex(password(), &error);
            // An empty key means the password was refused. Leaving here keeps the file unopened,
            // and the destructor copes with both handles still null.
            if (keyHex.isEmpty())
                return fail(MyDb::ERR_WEAK_PASSWORD, error, m_op);
        }
        const QByteArray path = QFile::encodeName(MyDb::workingPath());
        // Read-write even for queries: only a writable connection can roll back the journal a
        // killed save left behind, and every save starts with a query. Never create: a missing
        // working copy must stay missing so the seed can still be copied.
        int rc = sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            return error(rc);
        // A lock held for a moment (another connection's save) is waited for, not a failure.
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        if (encrypted) {
            // The key goes first: the cipher pragmas before a key turn it into a passphrase.
            const QByteArray raw = "x'" + keyHex.toLatin1() + "'";
            // The x'...' form hands over the 32 hex digits as 16 key bytes, the size aes-128
            // takes. Setting a key does not test it against the file.
            rc = sqlite3_key(m_db, raw.constData(), int(raw.size()));
            if (rc != SQLITE_OK)
                return error(rc);
            rc = sqlite3_exec(m_db, "PRAGMA cipher = 'aes-128-cbc'; PRAGMA cipher_page_size = 1024;",
                              nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                return error(rc);
        }
        // Opening and keying do not read the database yet, so a wrong key or a file that is no
        // database shows up from here on, as SQLITE_NOTADB.
        return reprepare(sql);
    }

    // The next statement on the same connection.
    DbStatus reprepare(const char *sql)
    {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        // Cleared at once, so that the destructor cannot finalize the old statement again if the
        // next prepare fails.
        m_stmt = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            return error(rc);
        return {};
    }

    // Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite take its own copy, needed
    // because utf8 is gone when this method returns, before the statement runs.
    void bind(int i, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, qint64 n) { sqlite3_bind_int64(m_stmt, i, n); }

    // Steps until done; onRow sees every row.
    DbStatus run(const std::function<void(sqlite3_stmt *)> &onRow = {})
    {
        for (;;) {
            // No transaction is opened by hand, so a write commits by itself before SQLITE_DONE
            // comes back. An UPDATE or DELETE that matches no row also ends in DONE and counts as
            // success.
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_DONE)
                return {};
            if (rc != SQLITE_ROW)
                return error(rc);
            // Text pointers taken from the row are valid only until the next step, so the callback
            // has to copy what it wants to keep.
            if (onRow)
                onRow(m_stmt);
        }
    }

    // A single whole number from the first column of the first row (0 for NULL or no row).
    DbResult<qint64> scalar()
    {
        DbResult<qint64> r;
        // The callback overwrites the value on each row, so this is meant for statements that
        // yield a single row, like the COUNT, SUM and MAX queries here.
        const DbStatus s = run([&r](sqlite3_stmt *st) { r.value = sqlite3_column_int64(st, 0); });
        r.code = s.code;
        r.message = s.message;
        return r;
    }

private:
    DbStatus error(int rc)
    {
        // The connection's message describes its latest failed call, so it is read before anything
        // else uses the handle. Without a handle only the general text for the code is left.
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        return fail(rc, QStringLiteral("%1 [%2]").arg(msg, MyDb::workingPath()), m_op);
    }

    // Kept as a pointer, not copied: pass a string literal or something else that outlives the
    // connection.
    const char *m_op;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// Carries a failure from one result type to another. A DbResult can be passed as the status; its
// value is left behind and the new one keeps its default.
template<class T>
DbResult<T> failed(const DbStatus &s)
{
    DbResult<T> r;
    r.code = s.code;
    r.message = s.message;
    return r;
}

// With currentSection set, the statement must have ?1 for the grade; without it, no parameter is
// bound.
DbResult<quint32> sumOf(const char *op, const char *sql, bool currentSection)
{
    Connection c(op);
    if (DbStatus s = c.prepare(sql); !s.ok())
        return failed<quint32>(s);
    if (currentSection)
        c.bind(1, sectionText());
    const DbResult<qint64> n = c.scalar();
    if (!n.ok())
        return failed<quint32>(n);
    DbResult<quint32> r;
    // Clamped, because a plain cast would wrap: a sum of 5,000,000,000 becomes 4,294,967,295
    // instead of 705,032,704, and a negative sum becomes 0.
    r.value = quint32(qBound<qint64>(0, n.value, std::numeric_limits<quint32>::max()));
    return r;
}

// Expects a COUNT statement with the name as ?1 and, when currentSection is set, the grade as ?2.
// The grade is the one in Model now; rowExists takes both values from the caller.
DbResult<bool> exists(const char *op, const char *sql, const QString &name, bool currentSection)
{
    Connection c(op);
    if (DbStatus s = c.prepare(sql); !s.ok())
        return failed<bool>(s);
    c.bind(1, name);
    if (currentSection)
        c.bind(2, sectionText());
    const DbResult<qint64> n = c.scalar();
    if (!n.ok())
        return failed<bool>(n);
    DbResult<bool> r;
    r.value = n.value > 0;
    return r;
}

// Star counts and prices arrive as text; a text that is no whole number is refused, never 0.
std::optional<qint64> wholeNumber(const QString &text)
{
    // " 12 " gives 12 and "0" is accepted; "", "3.5", "-1" and a number too large for 64 bits give
    // no value.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// The order section, book, lesson, item matches ?1 to ?4 in the star statements; a new statement
// has to number its parameters the same way.
void bindItem(Connection &c, int first, const QString &section, const QString &book, const QString &lesson,
              const QString &item)
{
    c.bind(first, section);
    c.bind(first + 1, book);
    c.bind(first + 2, lesson);
    c.bind(first + 3, item);
}

void bindCurrentItem(Connection &c, int first)
{
    const Model &m = Model::getInstance();
    bindItem(c, first, sectionText(), m.Spider_book_name, m.Spider_lesson_id, m.Spider_file_name);
}

} // namespace

QString MyDb::DB_NAME()
{
    return SharedFunctionDevice::isDESKTOP() ? QStringLiteral("info.idev") : QStringLiteral("info_protected.idev");
}

QString MyDb::seedPath()
{
    // No separator is added after the folder constant, so the constant has to bring its own
    // closing slash. The same holds for workingPath.
    return platform::appFolder() + QLatin1Char('/') + Model::FOLDER_PATH_DB + DB_NAME();
}

// Depends on AirModel::storagePath, which the shell sets before it touches the database. The path
// also names the spill of waiting saves, so moving the file leaves an older spill behind.
QString MyDb::workingPath()
{
    return AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DB + DB_NAME();
}

// Turns a password into 32 hex digits: repeat it to 32 characters, put its byte length in front,
// hash with SHA-256 and cut a piece out of the digest. Any change to these steps gives another
// key, and existing encrypted copies then fail as SQLITE_NOTADB, which checkWorkingCopy treats as
// damage.
QString MyDb::deriveKeyHex(const QString &pw, QString *error)
{
    // 8-32 characters without a line break, not starting with ".", an upper-case and a lower-case
    // letter, and a digit or a symbol (anything but an ASCII letter or "_").
    static const QRegularExpression upper(QStringLiteral("[A-Z]"));
    static const QRegularExpression lower(QStringLiteral("[a-z]"));
    static const QRegularExpression digitOrSymbol(QStringLiteral("[^A-Za-z_]"));
    // Counted in code points, so a symbol that takes two UTF-16 units is one character for the
    // length rule and for the repetition below.
    const QList<uint> chars = pw.toUcs4();
    const bool strong = chars.size() >= 8 && chars.size() <= 32 && !pw.contains(QLatin1Char('\n'))
        && !pw.contains(QLatin1Char('\r')) && !pw.startsWith(QLatin1Char('.')) && pw.contains(upper)
        && pw.contains(lower) && pw.contains(digitOrSymbol);
    if (!strong) {
        if (error)
            *error = WEAK_PASSWORD_ERROR;
        return {};
    }
    QList<uint> repeated;
    // Starts over from the first character until there are 32: ten characters go in three times,
    // followed by the first two. The length check above rules out a division by zero here.
    while (repeated.size() < 32)
        repeated.append(chars.at(repeated.size() % chars.size()));
    const QByteArray utf8 = QString::fromUcs4(reinterpret_cast<const char32_t *>(repeated.constData()),
                                              repeated.size()).toUtf8();
    QByteArray data;
    // The length is in UTF-8 bytes, high byte first. 32 ASCII characters give 00 20; 32 characters
    // of four bytes each give 00 80.
    data.append(char((utf8.size() >> 8) & 0xff));
    data.append(char(utf8.size() & 0xff));
    data.append(utf8);
    const QString hex = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    // The digest has 64 hex digits; those at positions 17 to 48, counted from 0, are the key.
    return hex.mid(17, 32);
}

// Fills in a missing or zero-length working copy and leaves any other alone, because copying the
// seed over it would wipe the child's progress. It can therefore run at each start.
DbStatus MyDb::CopyDB()
{
    const QString target = workingPath();
    const QFileInfo existing(target);
    if (existing.exists() && existing.size() > 0)
        return {};
    if (existing.exists())
        qWarning().noquote() << "MyDb CopyDB: the working database" << target << "is empty; copying the seed over it";
    QString error;
    if (!platform::copyFileAtomic(seedPath(), target, &error))
        return fail(ERR_COPY, error, "CopyDB");
    return {};
}

namespace {

// Every table with the columns the operations read or write; preparing the statement proves both.
const char *const kSchemaProbes[] = {
    "SELECT section, book_name, lesson_id, file_name, star FROM tbl_star_manager LIMIT 0",
    "SELECT score_name, star FROM tbl_bank LIMIT 0",
    "SELECT gif_id, section, star_dec FROM tbl_lottery LIMIT 0",
    "SELECT name, section, star_dec FROM tbl_film_animation LIMIT 0",
    "SELECT section, shanbeh FROM tbl_lesson_program LIMIT 0",
};

DbStatus probeWorkingCopy()
{
    Connection c("checkWorkingCopy");
    if (DbStatus s = c.prepare("PRAGMA integrity_check"); !s.ok())
        return s;
    QStringList faults;
    if (DbStatus s = c.run([&faults](sqlite3_stmt *st) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            if (line != QLatin1String("ok"))
                faults.append(line);
        });
        !s.ok())
        return s;
    if (!faults.isEmpty())
        return fail(MyDb::ERR_DAMAGED, faults.join(QStringLiteral("; ")), "checkWorkingCopy");
    // The probes are prepared but never stepped. They reuse the connection, so the file is opened
    // and keyed once for the whole check.
    for (const char *sql : kSchemaProbes) {
        if (DbStatus s = c.reprepare(sql); !s.ok())
            return s;
    }
    return {};
}

// Whether a failed check means the file itself is damaged, rather than unreadable for now.
bool isDamage(const DbStatus &s, const QFileInfo &file)
{
    // A busy file, a read error or a refused password falls to the default: the file may be
    // intact, so it has to stay where it is.
    switch (s.code) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR:   // a missing table or column
    case MyDb::ERR_DAMAGED:
        return true;
    case SQLITE_CANTOPEN:
        return file.exists() && !file.isFile();   // a folder or another non-file in its place
    default:
        return false;
    }
}

// A free name beside the working copy that says what happened and when.
QString asideName(const QString &working)
{
    const QString base = working + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    // The first free name wins: the plain stamp, then the stamp with -2, -3 and so on. The
    // journal's name is tested too, since the journal moves along under the same base.
    for (int i = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-journal")); ++i)
        name = base + QLatin1Char('-') + QString::number(i);
    return name;
}

} // namespace

// The result has three shapes. An ok status without damagedPath means nothing was done; a failed
// status without it means the check or the move failed and the file was left in place; with
// damagedPath set, the status is that of the new copy, which can itself have failed.
MyDb::Repair MyDb::checkWorkingCopy()
{
    Repair r;
    const QString working = workingPath();
    const QFileInfo file(working);
    if (!file.exists())
        return r;
    r.status = probeWorkingCopy();
    if (r.status.ok() || !isDamage(r.status, file))
        return r;
    const QString aside = asideName(working);
    // The probe's connection is closed by now, so no open handle of ours holds the file during the
    // move.
    if (!QFile::rename(working, aside)) {
        // Stops here because CopyDB would find the damaged file still in place, not empty, and
        // report success.
        r.status = fail(ERR_MOVE_ASIDE, QStringLiteral("cannot move %1 aside").arg(working), "checkWorkingCopy");
        return r;
    }
    // A journal left beside the damaged copy belongs to it: rolled back into a fresh seed it
    // would damage that one too.
    const QString journal = working + QStringLiteral("-journal");
    // If the journal cannot be moved it is deleted: losing it is better than leaving it beside the
    // new copy.
    if (QFileInfo::exists(journal) && !QFile::rename(journal, aside + QStringLiteral("-journal")))
        QFile::remove(journal);
    qWarning().noquote() << "MyDb: the working database was damaged (" << r.status.message << "); kept as" << aside
                         << "and the seed copied again";
    r.damagedPath = aside;
    // The move has freed the working path, so CopyDB really copies this time.
    r.status = CopyDB();
    return r;
}

// One save, with every value it needs, so it can wait in the queue and be written later.
struct MyDb::Write
{
    // Which fields count depends on op: star uses section, book, lesson, item and number; bank
    // uses name and number; film and lottery use name, section and number; timetable uses section
    // and text; deletestars uses section alone.
    QString op; // star, bank, film, lottery, timetable, deletestars
    QString section, book, lesson, item, name, text;
    qint64 number = 0;

    QJsonObject toJson() const
    {
        // The keys have to match fromJson, which reads spills left by an earlier run. The number
        // goes through a double, exact for whole numbers up to 2^53.
        return {{"op", op}, {"section", section}, {"book", book}, {"lesson", lesson}, {"item", item},
                {"name", name}, {"text", text}, {"number", double(number)}};
    }
    static Write fromJson(const QJsonObject &o)
    {
        // A missing key gives an empty text or 0. An op that apply does not know is refused there
        // and dropped from the queue.
        Write w;
        w.op = o.value("op").toString();
        w.section = o.value("section").toString();
        w.book = o.value("book").toString();
        w.lesson = o.value("lesson").toString();
        w.item = o.value("item").toString();
        w.name = o.value("name").toString();
        w.text = o.value("text").toString();
        w.number = qint64(o.value("number").toDouble());
        return w;
    }
    // Takes grade, book, lesson and item from Model at the moment of the save, so a write that
    // waits still lands on its own item after the child has moved on.
    static Write current(const QString &op)
    {
        const Model &m = Model::getInstance();
        Write w;
        w.op = op;
        w.section = sectionText();
        w.book = m.Spider_book_name;
        w.lesson = m.Spider_lesson_id;
        w.item = m.Spider_file_name;
        return w;
    }
};

struct MyDb::State
{
    // Oldest first: flushPending works from the front and submit appends at the back.
    QList<MyDb::Write> queue;
    bool loaded = false; // the spill of an earlier run was read
};

namespace {

MyDb::State &dbState()
{
    return platform::AppState::part<MyDb::State>();
}

QString spillKey()
{
    return MyDb::workingPath();
}

// A failure of the storage (the file cannot be written, read or reached now), which a later save
// may get past. Anything else (a refused value, a constraint, a missing table) would fail again.
bool worthKeeping(const DbStatus &s)
{
    // The low byte is SQLite's primary code: an extended write error, 778, is 3 * 256 + 10 and
    // counts as SQLITE_IOERR.
    switch (s.code & 0xff) {
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOTADB:
        // Masking can turn a negative code into a listed one (-246 gives 10), so only positive
        // codes, SQLite's own, are kept.
        return s.code > 0;
    default:
        return false;
    }
}

// Both values come from the caller because a queued purchase carries the grade it was made in,
// which need not be the current one.
DbResult<bool> rowExists(const char *op, const char *sql, const QString &a, const QString &b)
{
    Connection c(op);
    if (DbStatus s = c.prepare(sql); !s.ok())
        return failed<bool>(s);
    c.bind(1, a);
    c.bind(2, b);
    const DbResult<qint64> n = c.scalar();
    if (!n.ok())
        return failed<bool>(n);
    DbResult<bool> r;
    r.value = n.value > 0;
    return r;
}

} // namespace

// Carries out one write using only the values inside it, never Model, because it may run much
// later than the save. An ok status means the result is stored or there was nothing to change.
DbStatus MyDb::apply(const Write &w)
{
    if (w.op == QLatin1String("star")) {
        Connection count("getLastStarSaved");
        if (DbStatus s = count.prepare("SELECT COUNT(*) FROM tbl_star_manager WHERE section = ?1 AND book_name = ?2 "
                                       "AND lesson_id = ?3 AND file_name = ?4");
            !s.ok())
            return s;
        bindItem(count, 1, w.section, w.book, w.lesson, w.item);
        // scalar steps on to SQLITE_DONE, which ends the read and its lock. A query left at its
        // first row could make the write on the second connection below wait on it.
        const DbResult<qint64> n = count.scalar();
        if (!n.ok())
            return n;
        Connection c("saveGameStar");
        // The best result stays: with 3 stars stored, a new 2 matches no row in the UPDATE and
        // still returns ok, while a stored 1 becomes 2. An item without a row is inserted.
        const char *sql = n.value > 0
            ? "UPDATE tbl_star_manager SET star = ?5 WHERE section = ?1 AND book_name = ?2 AND lesson_id = ?3 "
              "AND file_name = ?4 AND star < ?5"
            : "INSERT INTO tbl_star_manager (section, book_name, lesson_id, file_name, star) VALUES (?1, ?2, ?3, ?4, ?5)";
        if (DbStatus s = c.prepare(sql); !s.ok())
            return s;
        bindItem(c, 1, w.section, w.book, w.lesson, w.item);
        c.bind(5, w.number);
        return c.run();
    }
    if (w.op == QLatin1String("bank")) {
        const DbResult<bool> before = exists("isBeforeSaveToBank", "SELECT COUNT(*) FROM tbl_bank WHERE score_name = ?1",
                                             w.name, false);
        // A failed look-up returns its error, so nothing is inserted on an unknown answer. A score
        // name already banked returns ok, which makes a repeated save harmless; the name counts
        // across all grades.
        if (!before.ok() || before.value)
            return before;
        Connection c("saveToBank");
        if (DbStatus s = c.prepare("INSERT INTO tbl_bank (score_name, star) VALUES (?1, ?2)"); !s.ok())
            return s;
        c.bind(1, w.name);
        c.bind(2, w.number);
        return c.run();
    }
    if (w.op == QLatin1String("film") || w.op == QLatin1String("lottery")) {
        const bool film = w.op == QLatin1String("film");
        // A film is bought once a grade: a purchase written already (a retry, a replay) is not paid twice.
        if (film) {
            const DbResult<bool> bought = rowExists("isBeforeSaveToFilmAnimation",
                                                    "SELECT COUNT(*) FROM tbl_film_animation WHERE name = ?1 AND section = ?2",
                                                    w.name, w.section);
            if (!bought.ok() || bought.value)
                return bought;
        }
        Connection c(film ? "saveToFilmAnimation" : "saveToLottery");
        if (DbStatus s = c.prepare(film ? "INSERT INTO tbl_film_animation (name, section, star_dec) VALUES (?1, ?2, ?3)"
                                        : "INSERT INTO tbl_lottery (gif_id, section, star_dec) VALUES (?1, ?2, ?3)");
            !s.ok())
            return s;
        c.bind(1, w.name);
        c.bind(2, w.section);
        c.bind(3, w.number);
        return c.run();
    }
    if (w.op == QLatin1String("timetable")) {
        Connection c("saveLessonProgramPageData");
        // Only updates, so it relies on the table already holding a row for the grade.
        if (DbStatus s = c.prepare("UPDATE tbl_lesson_program SET shanbeh = ?1 WHERE section = ?2"); !s.ok())
            return s;
        c.bind(1, w.text);
        c.bind(2, w.section);
        return c.run();
    }
    if (w.op == QLatin1String("deletestars")) {
        Connection c("deleteAllDataFromStarManager");
        if (DbStatus s = c.prepare("DELETE FROM tbl_star_manager WHERE section = ?1"); !s.ok())
            return s;
        c.bind(1, w.section);
        return c.run();
    }
    // SQLITE_MISUSE is not among the codes worth keeping, so flushPending drops such an entry
    // instead of being held up by it at each save.
    return fail(SQLITE_MISUSE, QStringLiteral("unknown kind of save: %1").arg(w.op), "apply");
}

namespace {

void spill()
{
    QJsonArray a;
    for (const auto &w : std::as_const(dbState().queue))
        a.append(w.toJson());
    // The spill mirrors the whole queue. An empty queue has to remove it, or the next start would
    // read the same saves again.
    if (dbState().queue.isEmpty()) {
        platform::removeSpill(spillKey());
        return;
    }
    if (!platform::writeSpill(spillKey(), QJsonDocument(a).toJson(QJsonDocument::Compact)))
        qWarning().noquote() << "MyDb:" << dbState().queue.size() << "unsaved results are kept in memory only";
}

} // namespace

// Writes the waiting saves in order and stops at the first one the storage still turns down. With
// A, B and C waiting, if A is stored, B breaks a constraint and C finds the file locked, only C is
// left in queue and spill.
DbStatus MyDb::flushPending()
{
    State &st = dbState();
    if (!st.loaded) {
        // Set before reading, so the spill is taken in once per run. An unreadable spill parses to
        // an empty array and adds nothing.
        st.loaded = true;
        // What an earlier run could not save goes first: it happened first.
        const QJsonArray earlier = QJsonDocument::fromJson(platform::readSpill(spillKey())).array();
        QList<Write> before;
        for (const QJsonValue v : earlier) {
            before.append(Write::fromJson(v.toObject()));
        }
        if (!earlier.isEmpty())
            qWarning().noquote() << "MyDb:" << before.size() << "results an earlier run could not save are written now";
        st.queue = before + st.queue;
    }
    if (st.queue.isEmpty())
        return {};
    // Counted after the earlier run's saves were added, so the spill is rewritten only when this
    // call took something off the queue.
    const int had = int(st.queue.size());
    DbStatus last;
    while (!st.queue.isEmpty()) {
        last = apply(st.queue.first());
        // Leaves the entry at the front and the later ones behind it. A failure that would only
        // repeat does not stop here: its entry is removed and the next one gets its turn.
        if (!last.ok() && worthKeeping(last))
            break;
        st.queue.removeFirst();
    }
    if (int(st.queue.size()) != had)
        spill();
    // An empty queue is reported as ok even if the last entry was refused and dropped; submit
    // relies on this to tell whether the way is free.
    return st.queue.isEmpty() ? DbStatus{} : last;
}

int MyDb::pendingCount()
{
    // Saves spilled by an earlier run are included only once flushPending has read them.
    return int(dbState().queue.size());
}

// Tells a caller whether a failed save is queued and will be tried again, or was refused for good.
bool MyDb::waitsToBeWritten(const DbStatus &s)
{
    return !s.ok() && worthKeeping(s);
}

DbStatus MyDb::submit(const Write &w)
{
    // If anything is still waiting afterwards, the new save is not tried at all. It takes over the
    // flush's storage error, which is always one worth keeping, and so joins the queue.
    const DbStatus flushed = flushPending();
    State &st = dbState();
    // Behind results still waiting: written in their order, never before them.
    DbStatus s = st.queue.isEmpty() ? apply(w) : flushed;
    if (s.ok() || !worthKeeping(s))
        return s;
    st.queue.append(w);
    // Spilled at once, so the result outlives the app even if it is killed before the next flush.
    spill();
    StorageAlarm::report(workingPath(), s.message);
    // The failure is returned although the save is queued; waitsToBeWritten tells the two cases
    // apart.
    return s;
}

DbStatus MyDb::saveGameStar(quint32 newStar)
{
    Write w = Write::current(QStringLiteral("star"));
    w.number = newStar;
    const DbStatus s = submit(w);
    if (!s.ok())
        qWarning().noquote() << "MyDb: star result not saved yet:" << newStar << "stars for grade" << w.section << "book"
                             << w.book << "lesson" << w.lesson << "item" << w.item << "(" << pendingCount() << "waiting)";
    return s;
}

// Raises the stored stars of the current item directly, without the queue: a failure is only
// returned, and an item without a row gets none.
DbStatus MyDb::updatePrev(quint32 newStar)
{
    Connection c("updatePrev");
    if (DbStatus s = c.prepare(
                               "UPDATE tbl_star_manager SET star = ?5 WHERE section = ?1 AND book_name = ?2 "
                               "AND lesson_id = ?3 AND file_name = ?4 AND star < ?5");
        !s.ok())
        return s;
    bindCurrentItem(c, 1);
    c.bind(5, qint64(newStar));
    return c.run();
}

DbResult<QList<StarRow>> MyDb::getStarForLesson()
{
    Connection c("getStarForLesson");
    if (DbStatus s = c.prepare(
                               "SELECT * FROM tbl_star_manager WHERE section = ?1 AND book_name = ?2 AND lesson_id = ?3");
        !s.ok())
        return failed<QList<StarRow>>(s);
    const Model &m = Model::getInstance();
    c.bind(1, sectionText());
    c.bind(2, m.Spider_book_name);
    c.bind(3, m.Spider_lesson_id);
    DbResult<QList<StarRow>> r;
    const DbStatus s = c.run([&r](sqlite3_stmt *st) {
        StarRow row;
        // Columns are matched by name, so their order in the table does not matter and unknown
        // ones are skipped.
        for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
            const char *name = sqlite3_column_name(st, i);
            const auto text = [&] {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                         sqlite3_column_bytes(st, i));
            };
            if (qstrcmp(name, "section") == 0)
                row.section = text();
            else if (qstrcmp(name, "book_name") == 0)
                row.book_name = text();
            else if (qstrcmp(name, "lesson_id") == 0)
                row.lesson_id = text();
            else if (qstrcmp(name, "file_name") == 0)
                row.file_name = text();
            else if (qstrcmp(name, "star") == 0)
                row.star = quint32(qMax<qint64>(0, sqlite3_column_int64(st, i)));
        }
        r.value.append(row);
    });
    if (!s.ok())
        return failed<QList<StarRow>>(s);
    // Results still waiting to be written show as if they were: the child's stars are hers.
    for (const Write &w : std::as_const(dbState().queue)) {
        if (w.section != sectionText())
            continue;
        // Drops the stored rows and the waiting results laid over them so far; stars queued after
        // the deletion are added again by later turns of the loop.
        if (w.op == QLatin1String("deletestars"))
            r.value.clear();
        if (w.op != QLatin1String("star") || w.book != m.Spider_book_name || w.lesson != m.Spider_lesson_id)
            continue;
        auto row = std::find_if(r.value.begin(), r.value.end(), [&w](const StarRow &x) { return x.file_name == w.item; });
        // The higher value wins, as it will in apply: stored 2 and waiting 3 shows 3, stored 2 and
        // waiting 1 still shows 2.
        if (row != r.value.end())
            row->star = qMax(row->star, quint32(w.number));
        else
            r.value.append(StarRow{w.section, w.book, w.lesson, w.item, quint32(w.number)});
    }
    return r;
}

DbResult<quint32> MyDb::calculateBankStar()
{
    return sumOf("calculateBankStar", "SELECT COALESCE(SUM(star), 0) FROM tbl_bank", false);
}

DbResult<quint32> MyDb::getStarMustDecreaseFromLottery()
{
    return sumOf("getStarMustDecreaseFromLottery", "SELECT COALESCE(SUM(star_dec), 0) FROM tbl_lottery", false);
}

DbResult<quint32> MyDb::getStarMustDecreaseFromFilmAnimation()
{
    return sumOf("getStarMustDecreaseFromFilmAnimation",
                 "SELECT COALESCE(SUM(star_dec), 0) FROM tbl_film_animation WHERE section = ?1", true);
}

// Lesson stars plus bank, minus lottery and films, plus what is waiting: 40 + 10 - 5 - 15 + 3
// gives 33. Lesson stars and films count for the current grade, bank and lottery for all grades.
// The first query that fails ends the sum, so a partial total is never returned.
DbResult<quint32> MyDb::calculateAllStar()
{
    const DbResult<quint32> lessons =
        sumOf("calculateAllStar", "SELECT COALESCE(SUM(star), 0) FROM tbl_star_manager WHERE section = ?1", true);
    if (!lessons.ok())
        return lessons;
    const DbResult<quint32> bank = calculateBankStar();
    if (!bank.ok())
        return bank;
    const DbResult<quint32> lottery = getStarMustDecreaseFromLottery();
    if (!lottery.ok())
        return lottery;
    const DbResult<quint32> films = getStarMustDecreaseFromFilmAnimation();
    if (!films.ok())
        return films;
    // Signed arithmetic lets the sum dip below zero before the clamp: 5 earned and 8 spent is -3,
    // which a waiting 4 lifts to 1. Unsigned values would wrap.
    qint64 total = qint64(lessons.value) + qint64(bank.value) - qint64(lottery.value) - qint64(films.value);
    total += waitingChange();
    DbResult<quint32> r;
    r.value = quint32(qBound<qint64>(0, total, std::numeric_limits<quint32>::max()));
    return r;
}

// What the results still waiting add to the star total of the current grade.
qint64 MyDb::waitingChange()
{
    const QString grade = sectionText();
    // Kept apart because a deletion resets the star part only; bank, lottery and film entries
    // outlast it.
    qint64 stars = 0, others = 0;
    QHash<QString, qint64> best; // item -> its result once the waiting ones are in
    QSet<QString> banked;
    bool cleared = false;
    for (const Write &w : std::as_const(dbState().queue)) {
        if (w.op == QLatin1String("deletestars") && w.section == grade) {
            // The grade's stars go, stored and waiting alike.
            stars = -qint64(sumOf("calculateAllStar", "SELECT COALESCE(SUM(star), 0) FROM tbl_star_manager WHERE section = ?1",
                                  true)
                                .value);
            best.clear();
            cleared = true;
        } else if (w.op == QLatin1String("star") && w.section == grade) {
            const QString key = w.book + QLatin1Char('/') + w.lesson + QLatin1Char('/') + w.item;
            qint64 stored = 0;
            // A result is measured against the latest known best: an earlier waiting one, else the
            // stored row, else 0 after a deletion. With 2 stored, a waiting 3 adds 1 and a waiting
            // 1 after it adds nothing.
            if (best.contains(key)) {
                stored = best.value(key);
            } else if (!cleared) {
                Connection c("calculateAllStar");
                if (c.prepare("SELECT COALESCE(MAX(star), 0) FROM tbl_star_manager WHERE section = ?1 AND book_name = ?2 "
                              "AND lesson_id = ?3 AND file_name = ?4")
                        .ok()) {
                    bindItem(c, 1, w.section, w.book, w.lesson, w.item);
                    stored = c.scalar().value;
                }
            }
            const qint64 now = qMax(stored, w.number);
            stars += now - stored;
            best.insert(key, now);
        } else if (w.op == QLatin1String("bank") && !banked.contains(w.name)) {
            // A score name waiting twice counts once, and one already stored counts nothing,
            // because apply will skip both. Films share this set under the prefix "film:" so that
            // their names cannot clash with score names.
            banked.insert(w.name);
            if (!exists("isBeforeSaveToBank", "SELECT COUNT(*) FROM tbl_bank WHERE score_name = ?1", w.name, false).value)
                others += w.number;
        } else if (w.op == QLatin1String("film") && w.section == grade && !banked.contains(QStringLiteral("film:") + w.name)) {
            banked.insert(QStringLiteral("film:") + w.name);
            if (!rowExists("isBeforeSaveToFilmAnimation", "SELECT COUNT(*) FROM tbl_film_animation WHERE name = ?1 AND section = ?2",
                           w.name, w.section)
                     .value)
                others -= w.number;
        } else if (w.op == QLatin1String("lottery")) {
            // Each waiting draw is charged, whatever its grade, to match the lottery sum, which
            // has no grade filter either.
            others -= w.number;
        }
    }
    return stars + others;
}

DbResult<bool> MyDb::isBeforeSaveToBank(const QString &score_name)
{
    // The queue is asked first, so a score still waiting counts as banked and is not offered
    // again.
    for (const Write &w : std::as_const(dbState().queue)) {
        if (w.op == QLatin1String("bank") && w.name == score_name)
            return DbResult<bool>{{}, true};
    }
    return exists("isBeforeSaveToBank", "SELECT COUNT(*) FROM tbl_bank WHERE score_name = ?1", score_name, false);
}

DbStatus MyDb::saveToBank(const QString &score_name, const QString &starCount)
{
    const std::optional<qint64> n = wholeNumber(starCount);
    // Refused before a Write exists, so a bad text never reaches the queue.
    if (!n)
        return fail(ERR_NOT_A_NUMBER, QStringLiteral("not a whole number: \"%1\"").arg(starCount), "saveToBank");
    Write w = Write::current(QStringLiteral("bank"));
    w.name = score_name;
    w.number = *n;
    return submit(w);
}

DbResult<bool> MyDb::isBeforeSaveToFilmAnimation(const QString &film_animation_name)
{
    for (const Write &w : std::as_const(dbState().queue)) {
        // The grade has to match as well: the same film can be bought once in each grade.
        if (w.op == QLatin1String("film") && w.name == film_animation_name && w.section == sectionText())
            return DbResult<bool>{{}, true};
    }
    return exists("isBeforeSaveToFilmAnimation",
                  "SELECT COUNT(*) FROM tbl_film_animation WHERE name = ?1 AND section = ?2", film_animation_name,
                  true);
}

DbStatus MyDb::saveToFilmAnimation(const QString &film_animation_name, const QString &star_dec)
{
    const std::optional<qint64> n = wholeNumber(star_dec);
    if (!n)
        return fail(ERR_NOT_A_NUMBER, QStringLiteral("not a whole number: \"%1\"").arg(star_dec), "saveToFilmAnimation");
    Write w = Write::current(QStringLiteral("film"));
    w.name = film_animation_name;
    w.number = *n;
    return submit(w);
}

DbResult<bool> MyDb::isBeforeSaveToLottery(const QString &gif_id)
{
    return exists("isBeforeSaveToLottery", "SELECT COUNT(*) FROM tbl_lottery WHERE gif_id = ?1 AND section = ?2",
                  gif_id, true);
}

DbStatus MyDb::saveToLottery(const QString &gif_id, const QString &star_dec)
{
    const std::optional<qint64> n = wholeNumber(star_dec);
    if (!n)
        return fail(ERR_NOT_A_NUMBER, QStringLiteral("not a whole number: \"%1\"").arg(star_dec), "saveToLottery");
    // Unlike bank and film, apply does not look for an existing row here, so each call adds a draw
    // of its own.
    Write w = Write::current(QStringLiteral("lottery"));
    w.name = gif_id;
    w.number = *n;
    return submit(w);
}

// Replaces the whole text for the grade. If two versions are waiting, they are written in order
// and the later one stays.
DbStatus MyDb::saveLessonProgramPageData(const QString &text)
{
    Write w = Write::current(QStringLiteral("timetable"));
    w.text = text;
    return submit(w);
}

DbResult<QString> MyDb::loadLessonProgramPageData()
{
    Connection c("loadLessonProgramPageData");
    if (DbStatus s = c.prepare("SELECT shanbeh FROM tbl_lesson_program WHERE section = ?1 LIMIT 1");
        !s.ok())
        return failed<QString>(s);
    c.bind(1, sectionText());
    DbResult<QString> r;
    // A grade without a row leaves the value empty and the status ok, so an empty text does not
    // mean the query failed.
    const DbStatus s = c.run([&r](sqlite3_stmt *st) {
        r.value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                    sqlite3_column_bytes(st, 0));
    });
    if (!s.ok())
        return failed<QString>(s);
    return r;
}

// Goes through the queue like a save, so stars earned before it are deleted and stars earned after
// it survive, even when all of them had to wait. Bank scores and purchases are left alone.
DbStatus MyDb::deleteAllDataFromStarManager()
{
    return submit(Write::current(QStringLiteral("deletestars")));
}
