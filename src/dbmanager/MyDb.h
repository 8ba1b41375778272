#pragma once
// The child's progress: best star per game item, bank bonuses, films bought, lottery prizes and
// the weekly timetables, in a small SQLite file in local storage (encrypted on devices).
// Every operation opens its own connection, runs one statement with bound values and closes it
// again; failures come back as values carrying the storage layer's code and message.

#include <QList>
#include <QString>

struct DbStatus
{
    int code = 0;      // SQLITE_OK, an SQLite result code, or one of MyDb::ERR_*
    QString message;
    bool ok() const { return code == 0; }
};

template<class T>
struct DbResult : DbStatus
{
    T value{};
};

// One tbl_star_manager row.
struct StarRow
{
    QString section;
    QString book_name;
    QString lesson_id;
    QString file_name;
    quint32 star = 0;
};

class MyDb
{
public:
    // Codes of failures that happen before SQLite is reached.
    static constexpr int ERR_WEAK_PASSWORD = -1;
    static constexpr int ERR_NOT_A_NUMBER = -2;
    static constexpr int ERR_COPY = -3;
    static constexpr int ERR_DAMAGED = -4;      // the integrity check found faults
    static constexpr int ERR_MOVE_ASIDE = -5;   // a damaged copy could not be moved out of the way

    static inline const QString WEAK_PASSWORD_ERROR = QStringLiteral(
        "The password must be a strong password. It must be 8-32 characters long. It must contain at "
        "least one uppercase letter, at least one lowercase letter, and at least one number or symbol.");

    // Copies the seed into local storage unless a working copy is there already. An existing
    // copy is never replaced, except an empty (0-byte) one, which holds nothing to lose.
    static DbStatus CopyDB();

    // Start-up check of the working copy: it opens with its key, passes the integrity check and
    // has the tables and columns the operations use. A damaged copy is renamed (never deleted),
    // its journal with it, and the seed is copied again; damagedPath then names the kept file.
    // A copy that cannot be read for other reasons (permissions, I/O) is left alone.
    struct Repair
    {
        DbStatus status;       // of the check, or of the repair when one was needed
        QString damagedPath;   // empty when nothing was moved aside
        bool replaced() const { return !damagedPath.isEmpty(); }
    };
    static Repair checkWorkingCopy();

    // Best result of the current item: a new row, or the stored one raised.
    static DbStatus saveGameStar(quint32 newStar);
    static DbStatus updatePrev(quint32 newStar);
    // Star rows of the current grade, book and lesson.
    static DbResult<QList<StarRow>> getStarForLesson();

    // Lesson stars of the current grade + bank bonuses - lottery - films of the current grade,
    // floored at 0.
    static DbResult<quint32> calculateAllStar();
    static DbResult<quint32> calculateBankStar();
    static DbResult<quint32> getStarMustDecreaseFromLottery();
    static DbResult<quint32> getStarMustDecreaseFromFilmAnimation();

    static DbResult<bool> isBeforeSaveToBank(const QString &score_name);
    static DbStatus saveToBank(const QString &score_name, const QString &starCount);
    static DbResult<bool> isBeforeSaveToFilmAnimation(const QString &film_animation_name);
    static DbStatus saveToFilmAnimation(const QString &film_animation_name, const QString &star_dec);
    static DbResult<bool> isBeforeSaveToLottery(const QString &gif_id);
    static DbStatus saveToLottery(const QString &gif_id, const QString &star_dec);

    static DbStatus saveLessonProgramPageData(const QString &text);
    static DbResult<QString> loadLessonProgramPageData();

    static DbStatus deleteAllDataFromStarManager();

    // Saves that failed because the file could not be written are kept, in order, and written
    // before the next save (and at the next start when the run ends first: they are also kept
    // in a file beside the database, or in the cache or temporary folder). The first such failure
    // of a run tells the parent. flushPending writes what it can now; the count is what is left.
    static DbStatus flushPending();
    static int pendingCount();
    // Whether a save that returned s was kept to be written later (it counts as saved).
    static bool waitsToBeWritten(const DbStatus &s);
    struct State;

    // "info.idev" on desktop, "info_protected.idev" on every other platform.
    static QString DB_NAME();
    static QString seedPath();
    static QString workingPath();

    // The 16-byte key as 32 lower-case hex digits, derived from a password; empty and *error set
    // when the password is not strong enough.
    static QString deriveKeyHex(const QString &password, QString *error = nullptr);

private:
    struct Write;
    static DbStatus submit(const Write &w);
    static DbStatus apply(const Write &w);
    static qint64 waitingChange();
    friend struct MyDbAccess;
};
