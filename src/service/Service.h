#pragma once
// The current grade's book structure: its books and content sections, their numbered lessons
// and the item lists (units) of each lesson. Read from the application folder only, parsed once
// per grade and held in memory; pages ask for one unit of one lesson at a time.

#include "service/LessonStructureModel.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// A parsed book-structure file.
struct BookStructure
{
    struct Lesson
    {
        QString id;
        QList<QPair<QString, QString>> units;   // attribute name -> value, in document order, "Id" left out
    };
    QMap<QString, QList<Lesson>> books;         // book id -> lessons in document order
    quint32 section = 0;

    const Lesson *findLesson(const QString &book, const QString &lessonId) const;
};

// The download list of a lesson, or why there is none.
struct LessonFileList
{
    QStringList files;
    QString error;   // empty when the list is valid
    bool ok() const { return error.isEmpty(); }
};

class Service
{
public:
    static inline const QString EMPTY_LESSON_ERROR = QStringLiteral("درس خالیه چرا؟؟؟");
    static inline const QString LOADER_NAME = QStringLiteral("xmlDoc");

    // Starts reading the file of Model::Section and returns at once; the parsed file replaces
    // the held one when the read completes. A newer call supersedes a pending one.
    static void LoadXMLFromLocal();

    // Lessons of the book Model::Spider_book_name; 0 without such a book.
    static quint32 getTotalLessonforAttackBook();

    // Fills lessonS with the items of one unit of one lesson; empty when anything is missing.
    static void AttackforMap(const QString &lessonId, const QString &bookName = QStringLiteral("persian"),
                             const QString &partName = QStringLiteral("game"),
                             const QString &prefixStructureName = QStringLiteral("LessonStructure_"));
    static QList<LessonStructureModel> &lessonS; // a field of the book structure's part (State)

    // Every file of the current lesson of the current book, as a path below the content server's
    // base ("books/mathematics2/lesson4/gfir-01.dpm"), every unit in attribute order. An empty unit
    // or an empty piece makes the list invalid.
    static LessonFileList getAllLessonFileList();

    // ".mp4"/".mpx" for video codes ("e..."), the module extension for everything else.
    static QString makeExtensionForLessonPart(const QString &file_name, bool isServerFileExtension = false);

    // The raw price texts of the films of one lesson; empty when the lesson or the list is missing.
    static QStringList getFilmAnimation_Star(const QString &lessonId,
                                             const QString &bookName = QStringLiteral("film_animation"),
                                             const QString &partName = QStringLiteral("star_cartoon"),
                                             const QString &prefixStructureName = QStringLiteral("LessonStructure_"));
    // The price of the film at position index (from 0) of a lesson; none when the price is
    // missing or not a whole number, and such a film cannot be bought.
    static std::optional<quint32> getFilmPrice(const QString &lessonId, int index,
                                               const QString &partName = QStringLiteral("star_cartoon"));

    // ---- reading ----
    // "assets/xml_v5/bookstructure<grade>.xml" in the application folder.
    static QString bookStructurePath(quint32 section);
    // Parses a whole file; problems that still leave a usable structure (ids that do not run
    // 1..n, other elements) go to *warnings. None when the text is not well-formed XML.
    static std::optional<BookStructure> parse(const QByteArray &xml, QStringList *warnings = nullptr,
                                              QString *error = nullptr);
    static std::optional<BookStructure> readFile(const QString &path, QStringList *warnings = nullptr,
                                                 QString *error = nullptr);

    // The grade of the held structure, 0 before the first completed read.
    static quint32 loadedSection();
    static bool hasPendingLoad();
    static const BookStructure *document();
    // Renewing it forgets the structure read and any read under way.
    struct State;
};
