/*
 * Reads a section's book structure from XML, keeps one parsed copy for the run and answers
 * questions about its lessons. LoadXMLFromLocal queues a read on the event loop; the read goes
 * through readFile and parse, and a success replaces the held document. The lesson queries look up
 * a book, then a lesson by id, then unit attributes whose values are comma-separated lists. Until
 * a load has succeeded they find nothing and give empty results, so callers must let the event
 * loop run after asking for a load.
 */
#include "service/Service.h"

#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "platform/LoaderRegistry.h"
#include "service/XmlTagReader.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

const QString ID_ATTRIBUTE = QStringLiteral("Id");
const QString LESSON_ELEMENT = QStringLiteral("Lesson");
const QString UNIT_PREFIX = QStringLiteral("LessonStructure_");

} // namespace

// The book structure of the run.
struct Service::State
{
    std::unique_ptr<BookStructure> doc;
    // The pending read, by the name it was started under.
    QPointer<QObject> pending;
    QList<LessonStructureModel> lessonS;

    State() = default;
    State(const State &) = delete;
    ~State()
    {
        // The timer in LoadXMLFromLocal has this object as its context, so deleting it also
        // cancels a read that has not run yet.
        delete pending.data();
        platform::LoaderRegistry::remove(LOADER_NAME);
    }
};

namespace {

Service::State &state()
{
    return platform::AppState::part<Service::State>();
}

std::unique_ptr<BookStructure> &held()
{
    return state().doc;
}

QPointer<QObject> &pending()
{
    return state().pending;
}

void addWarning(QStringList *warnings, const QString &text)
{
    if (warnings)
        warnings->append(text);
}

// Lessons are found by their Id; ids that do not run 1..n would make the lesson chooser offer a
// lesson that does not exist, so they are reported.
void checkNumbering(const QString &book, const QList<BookStructure::Lesson> &lessons, QStringList *warnings)
{
    QStringList ids;
    bool inOrder = true;
    for (int i = 0; i < lessons.size(); ++i) {
        ids.append(lessons.at(i).id);
        // Compared as text: ids 1,3 fail at the second place, where "2" is expected, and "01"
        // would fail at the first. An empty book passes.
        if (lessons.at(i).id != QString::number(i + 1))
            inOrder = false;
    }
    if (!inOrder)
        addWarning(warnings, QStringLiteral("book \"%1\": lesson ids do not run 1..%2: %3")
                                 .arg(book).arg(lessons.size()).arg(ids.join(QLatin1Char(','))));
}

} // namespace

// A reference into the State, so the list AttackforMap fills and the one callers read are the same
// object.
QList<LessonStructureModel> &Service::lessonS = state().lessonS;

const BookStructure::Lesson *BookStructure::findLesson(const QString &book, const QString &lessonId) const
{
    const auto it = books.constFind(book);
    if (it == books.constEnd())
        return nullptr;
    // The returned pointer leads into the document's own list and dies when a later load replaces
    // the document.
    for (const Lesson &l : *it) {
        if (l.id == lessonId)
            return &l;
    }
    return nullptr;
}

QString Service::bookStructurePath(quint32 section)
{
    return platform::appFolder() + QLatin1Char('/') + Model::FOLDER_PATH_XML + QStringLiteral("bookstructure")
        + QString::number(section) + QStringLiteral(".xml");
}

std::optional<BookStructure> Service::parse(const QByteArray &xml, QStringList *warnings, QString *error)
{
    BookStructure doc;
    XmlTagReader r(xml);
    // The same problem in many places is reported once, with its count.
    QStringList problems;
    QHash<QString, int> counts;
    const auto note = [&](const QString &text) {
        if (counts[text]++ == 0)
            problems.append(text);
    };
    int depth = 0;
    QString book;
    for (XmlTagReader::Token t = r.readNext(); t != XmlTagReader::EndDocument; t = r.readNext()) {
        if (t == XmlTagReader::Error) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(r.lineNumber()).arg(r.errorString());
            // The problems noted so far are dropped here, since they are handed over only after a
            // complete read.
            return std::nullopt;
        }
        if (t == XmlTagReader::EndElement) {
            --depth;
            continue;
        }
        // Depth 1 is the root, depth 2 a book named by its tag, depth 3 its lessons; anything
        // deeper is passed over. The count rises before any continue, so the matching end tag
        // brings it back.
        ++depth;
        if (depth == 2) {
            book = r.name();
            doc.books[book];   // a book without lessons is still a book
        } else if (depth == 3) {
            if (r.name() != LESSON_ELEMENT) {
                note(QStringLiteral("book \"%1\": element <%2> ignored").arg(book, r.name()));
                continue;
            }
            BookStructure::Lesson lesson;
            bool hasId = false;
            for (const auto &[name, value] : r.attributes()) {
                if (name == ID_ATTRIBUTE) {
                    lesson.id = value;
                    hasId = true;
                } else {
                    lesson.units.append({name, value});
                }
            }
            if (!hasId)
                note(QStringLiteral("book \"%1\": a lesson without Id").arg(book));
            // A lesson without Id is kept with an empty id: it counts towards the book's total and
            // then fails the numbering check.
            doc.books[book].append(lesson);
        }
    }
    if (warnings) {
        for (const QString &p : problems) {
            const int n = counts.value(p);
            warnings->append(n > 1 ? QStringLiteral("%1 (%2 times)").arg(p).arg(n) : p);
        }
    }
    for (auto it = doc.books.cbegin(); it != doc.books.cend(); ++it)
        checkNumbering(it.key(), it.value(), warnings);
    return doc;
}

std::optional<BookStructure> Service::readFile(const QString &path, QStringList *warnings, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    return parse(f.readAll(), warnings, error);
}

void Service::LoadXMLFromLocal()
{
    // Taken now rather than in the callback, so a change of Section before the read runs does not
    // mix two sections.
    const quint32 section = Model::getInstance().Section;
    // The grade asked for last wins: an older pending read is dropped.
    delete pending().data();
    auto *loader = new QObject();
    loader->setObjectName(LOADER_NAME);
    pending() = loader;
    platform::LoaderRegistry::put(LOADER_NAME, loader);
    QTimer::singleShot(0, loader, [loader, section] {
        const QString path = bookStructurePath(section);
        QStringList warnings;
        QString error;
        std::optional<BookStructure> doc = readFile(path, &warnings, &error);
        for (const QString &w : warnings)
            qWarning().noquote() << "Service: book structure" << path << "-" << w;
        if (doc) {
            // parse is not told the section, so it is stamped here for loadedSection.
            doc->section = section;
            // The old document is destroyed here, so pointers from document() or findLesson must
            // not be held across a return to the event loop.
            held() = std::make_unique<BookStructure>(std::move(*doc));
        } else {
            qWarning().noquote() << "Service: book structure" << path << "not loaded, keeping the previous one:" << error;
        }
        // Cleared only if it still names this loader, so a newer load's entry survives; the
        // registry below is treated the same way.
        if (pending() == loader)
            pending().clear();
        if (platform::LoaderRegistry::get(LOADER_NAME) == loader)
            platform::LoaderRegistry::remove(LOADER_NAME);
        // Deferred because this lambda is still running with the loader as its context.
        loader->deleteLater();
    });
}

quint32 Service::getTotalLessonforAttackBook()
{
    const BookStructure *doc = document();
    if (!doc)
        return 0;
    const auto it = doc->books.constFind(Model::getInstance().Spider_book_name);
    return it == doc->books.constEnd() ? 0 : quint32(it->size());
}

void Service::AttackforMap(const QString &lessonId, const QString &bookName, const QString &partName,
                           const QString &prefixStructureName)
{
    // Cleared before the lookup, so an unknown lesson or part leaves an empty list instead of the
    // previous call's items.
    lessonS.clear();
    const BookStructure *doc = document();
    const BookStructure::Lesson *lesson = doc ? doc->findLesson(bookName, lessonId) : nullptr;
    if (!lesson)
        return;
    const QString attribute = prefixStructureName + partName;
    for (const auto &[name, value] : lesson->units) {
        if (name != attribute)
            continue;
        // Splitting an empty value would give one empty piece and a needless warning.
        if (value.isEmpty())
            return;
        // "a1=One,,b2" gives a1 titled One, a warning for the gap, and b2 with an empty title.
        const QStringList pieces = value.split(QLatin1Char(','));
        for (const QString &piece : pieces) {
            const LessonStructureModel item = LessonStructureModel::fromPiece(piece);
            // A piece with no code would become a cell without a file.
            if (item.name.isEmpty()) {
                qWarning().noquote() << "Service: empty item in" << bookName << "lesson" << lessonId << attribute;
                continue;
            }
            lessonS.append(item);
        }
        return;
    }
}

LessonFileList Service::getAllLessonFileList()
{
    LessonFileList result;
    const Model &m = Model::getInstance();
    const BookStructure *doc = document();
    const BookStructure::Lesson *lesson = doc ? doc->findLesson(m.Spider_book_name, m.Spider_lesson_id) : nullptr;
    if (!lesson)
        return result;
    // Book "geo", section 2 and lesson 3 give "books/geo2/lesson3/".
    const QString folder = QStringLiteral("books/") + m.Spider_book_name + QString::number(m.Section)
        + QStringLiteral("/lesson") + m.Spider_lesson_id + QLatin1Char('/');
    // Units hold all attributes but Id, so each one not skipped below is read as a list of codes.
    for (const auto &[name, value] : lesson->units) {
        // Price lists of films sit beside the units but name no files.
        if (name.startsWith(UNIT_PREFIX + QStringLiteral("star_")))
            continue;
        const QStringList pieces = value.split(QLatin1Char(','));
        for (const QString &piece : pieces) {
            const QString code = LessonStructureModel::fromPiece(piece).name;
            // Codes become parts of addresses and local paths: only plain names.
            if (code.isEmpty() || !platform::isPlainName(code)) {
                // One bad code empties the whole list, so no partial set of files is handed out.
                // An empty attribute value ends here too, unlike in AttackforMap, because it
                // splits into one empty piece.
                result.files.clear();
                result.error = code.isEmpty() ? EMPTY_LESSON_ERROR : QStringLiteral("bad item code \"%1\"").arg(code);
                qWarning().noquote() << "Service:" << result.error << m.Spider_book_name << "lesson"
                                     << m.Spider_lesson_id << name << "=" << value;
                return result;
            }
            result.files.append(folder + code + makeExtensionForLessonPart(piece, true));
        }
    }
    return result;
}

QString Service::makeExtensionForLessonPart(const QString &file_name, bool isServerFileExtension)
{
    // The whole piece may be passed, title included, because the code comes first: "e1=Intro"
    // counts as a video. The test is case-sensitive.
    if (file_name.startsWith(QLatin1Char('e')))
        return isServerFileExtension ? QStringLiteral(".mp4") : Model::EXTENSTION_FOR_LOCAL_VIDEO;
    return Model::MODULE_EXTENSION;
}

QStringList Service::getFilmAnimation_Star(const QString &lessonId, const QString &bookName, const QString &partName,
                                           const QString &prefixStructureName)
{
    const BookStructure *doc = document();
    const BookStructure::Lesson *lesson = doc ? doc->findLesson(bookName, lessonId) : nullptr;
    if (!lesson)
        return {};
    const QString attribute = prefixStructureName + partName;
    for (const auto &[name, value] : lesson->units) {
        // Empty pieces are kept, so positions in the list match those in the attribute, which
        // getFilmPrice relies on for its index.
        if (name == attribute)
            return value.split(QLatin1Char(','));
    }
    return {};
}

std::optional<quint32> Service::getFilmPrice(const QString &lessonId, int index, const QString &partName)
{
    const QStringList prices = getFilmAnimation_Star(lessonId, QStringLiteral("film_animation"), partName);
    if (index < 0 || index >= prices.size())
        return std::nullopt;
    bool ok = false;
    // With "10, 20,x", index 1 gives 20 after trimming and index 2 gives no price; a negative
    // number is refused as well. A price of 0 is valid and differs from no price.
    const uint price = prices.at(index).trimmed().toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return quint32(price);
}

quint32 Service::loadedSection()
{
    // 0 stands for no document loaded yet.
    return held() ? held()->section : 0;
}

bool Service::hasPendingLoad()
{
    return !pending().isNull();
}

const BookStructure *Service::document()
{
    return held().get();
}
