// The book-structure service on the shipped files and on small fixtures, and the shipped files
// checked from outside (xmllint, Python's xml.etree).

#include "data/DataTestUtil.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "platform/LoaderRegistry.h"
#include "platform/NativeServices.h"
#include "service/Service.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace datatest;

namespace {
// Joins a bare name such as form.xml to the fixture folder of the source tree, so the tests do not
// depend on the working directory.
QString fixture(const QString &name)
{
    return testenv::sourceDir() + QStringLiteral("/tests/data/fixtures/") + name;
}

// Sets the grade, starts the load and waits up to 5 seconds for it to end. True means only that no
// read is pending any more, not that the read succeeded: for an unreadable file this still returns
// true while the older structure stays held. A test that needs the grade itself must also check
// loadedSection().
bool loadGrade(quint32 grade)
{
    Model::getInstance().Section = grade;
    Service::LoadXMLFromLocal();
    // qWaitFor runs the event loop between its checks, which lets the pending read complete; a
    // plain sleep would block it.
    return QTest::qWaitFor([] { return !Service::hasPendingLoad(); }, 5000);
}

// Keeps order and duplicates and drops the titles, so a comparison checks the sequence of codes as
// well as their presence.
QStringList names(const QList<LessonStructureModel> &items)
{
    QStringList out;
    for (const LessonStructureModel &i : items)
        out << i.name;
    return out;
}
} // namespace

// The service is driven through shared state, so the order of calls matters. Model's Section picks
// the grade that LoadXMLFromLocal() reads, and AttackforMap() then answers from the held structure
// into Service::lessonS. The download list and the lesson count take no arguments: they use
// Spider_book_name and Spider_lesson_id, which a test must set first. init() and cleanup() run
// around each test, or each data row, to keep this state from leaking.
class TestService : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_app;   // an application folder with fixture files

    // Puts fixture files in place of grades' book structures in a temporary application folder.
    void useFixtures(const QMap<quint32, QString> &files)
    {
        // Replacing the pointer deletes the folder of an earlier call. The folder is a member, not
        // a local, because the service reads from it after this helper has returned.
        m_app = std::make_unique<QTemporaryDir>();
        // QFile::copy does not create folders, so the whole path must exist before the first copy.
        QDir().mkpath(m_app->path() + "/assets/xml_v5");
        // The map key becomes the grade in the file name: {2, "form.xml"} is copied as
        // bookstructure2.xml, so one fixture can stand for whichever grade a test needs.
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY(QFile::copy(fixture(it.value()),
                                m_app->path() + QStringLiteral("/assets/xml_v5/bookstructure%1.xml").arg(it.key())));
        // From here on the service looks for its files in the temporary folder. Grades absent from
        // the map have no file there, which is how the missing-file case is made.
        platform::Services::setAppFolderForTest(m_app->path());
    }

private Q_SLOTS:
    void init()
    {
        // Tests begin with no structure held; loadsThroughTheNamedLoader() depends on it when it
        // expects loadedSection() to be 0 before its load.
        platform::AppState::renew();
        platform::Services::setAppFolderForTest(QString());
        platform::Services::setServerBasesForTest("http://127.0.0.1:8741/assets/", "http://127.0.0.1:8742/");
    }

    void cleanup()
    {
        // Drops the held structure, so the next test cannot get answers from this one's grade.
        platform::AppState::renew<Service::State>();
        platform::Services::setAppFolderForTest(QString());
    }

    void loadsThroughTheNamedLoader()
    {
        Model::getInstance().Section = 3;
        // 0 is no grade; it means that no structure has been read yet.
        QCOMPARE(Service::loadedSection(), 0u);
        Service::LoadXMLFromLocal();
        // Returns at once; the read is pending under its name.
        QVERIFY(Service::hasPendingLoad());
        QVERIFY(platform::LoaderRegistry::has(Service::LOADER_NAME));
        QTRY_VERIFY(!Service::hasPendingLoad());
        QCOMPARE(Service::loadedSection(), 3u);
        // The name is registered only while the read is pending, so has() turns false again once
        // the read completes.
        QVERIFY(!platform::LoaderRegistry::has(Service::LOADER_NAME));
        QVERIFY(Service::bookStructurePath(3).endsWith("/assets/xml_v5/bookstructure3.xml"));
        // The lesson count takes its book from this field, so it has to be set before each call.
        Model::getInstance().Spider_book_name = "mathematics";
        QCOMPARE(Service::getTotalLessonforAttackBook(), 8u);
        Model::getInstance().Spider_book_name = "history";
        // A book without lessons in the held structure counts as 0 and is not an error.
        QCOMPARE(Service::getTotalLessonforAttackBook(), 0u);
    }

    void gradeChangeKeepsOldListsUntilTheReadCompletes()
    {
        QVERIFY(loadGrade(1));
        Service::AttackforMap("1", "mathematics", "mylesson");
        // Checks the size first, because at(1) on a shorter list would abort the whole run instead
        // of failing this test.
        QVERIFY(Service::lessonS.size() > 1);
        QCOMPARE(Service::lessonS.at(1).name, QStringLiteral("gpz1-01"));
        Model::getInstance().Section = 4;
        Service::LoadXMLFromLocal();
        // The test has not gone back to the event loop since the new load was started, so the
        // grade 4 read is still pending and the answer must come from grade 1, although Section is
        // already 4.
        Service::AttackforMap("1", "mathematics", "mylesson");
        QCOMPARE(Service::loadedSection(), 1u);
        QCOMPARE(Service::lessonS.at(1).name, QStringLiteral("gpz1-01"));
        QTRY_COMPARE(Service::loadedSection(), 4u);
        // The same arguments are asked again now that grade 4 is held: the item at index 1 changes
        // from gpz1-01 to gcnt-01.
        Service::AttackforMap("1", "mathematics", "mylesson");
        QVERIFY(Service::lessonS.size() > 1);
        QCOMPARE(Service::lessonS.at(1).name, QStringLiteral("gcnt-01"));
    }

    // Starts a second load while the first may still be pending. The result must follow the last
    // request, not whichever read happens to finish last.
    void theGradeAskedForLastWins()
    {
        Model &m = Model::getInstance();
        m.Section = 2;
        Service::LoadXMLFromLocal();
        m.Section = 5;
        Service::LoadXMLFromLocal();
        QTRY_VERIFY(!Service::hasPendingLoad());
        // Gives a late result of the grade 2 read time to arrive; without this wait, a result that
        // wrongly replaced grade 5 afterwards would go unnoticed.
        QTest::qWait(20);
        QCOMPARE(Service::loadedSection(), 5u);
    }

    void itemsAndTitles()
    {
        useFixtures({{1, "form.xml"}});
        QVERIFY(loadGrade(1));
        Service::AttackforMap("1", "mathematics", "mylesson");
        // Each expected pair is a code and its title. An item without a title stays in the list
        // with an empty one.
        const QList<LessonStructureModel> expected = {
            {"et01-01", QStringLiteral("عنوان اول")}, {"gpz1-01", ""}, {"ec01-05", "a"}, {"itka-01", ""}};
        QCOMPARE(Service::lessonS, expected);
        // A code listed twice is two cells of one item.
        Service::AttackforMap("3", "mathematics", "mylesson");
        QCOMPARE(names(Service::lessonS), QStringList({"gfir-01", "gfir-01", "et03-01"}));
        // The Id is found by name wherever it stands among the attributes.
        Service::AttackforMap("5", "mathematics", "mylesson");
        QCOMPARE(names(Service::lessonS), QStringList({"gaaa-01"}));
    }

    // Each row breaks the lookup at a different level: the book, the lesson, the unit, or the
    // content of a unit that does exist.
    void missingPartsGiveEmptyLists_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("unit");
        QTest::newRow("empty unit") << "2" << "mathematics" << "mylesson";
        QTest::newRow("no such lesson") << "9" << "mathematics" << "mylesson";
        QTest::newRow("lesson 0") << "0" << "mathematics" << "mylesson";
        QTest::newRow("no such unit") << "1" << "mathematics" << "song";
        QTest::newRow("no such book") << "1" << "history" << "mylesson";
        QTest::newRow("book without lessons") << "1" << "science" << "mylesson";
    }
    void missingPartsGiveEmptyLists()
    {
        QFETCH(QString, lesson);
        QFETCH(QString, book);
        QFETCH(QString, unit);
        useFixtures({{1, "form.xml"}});
        QVERIFY(loadGrade(1));
        // Plants an old entry, so an empty list afterwards proves that the query cleared it and
        // did not just leave the list alone.
        Service::lessonS = {{"stale", ""}};
        Service::AttackforMap(lesson, book, unit);
        QVERIFY(Service::lessonS.isEmpty());
        // The download list reads the book and lesson from Model. It has no unit argument and
        // covers all units of the lesson, so the row with an unknown unit is left out of the
        // checks on files below.
        Model::getInstance().Spider_book_name = book;
        Model::getInstance().Spider_lesson_id = lesson;
        const LessonFileList files = Service::getAllLessonFileList();
        // An existing lesson with an empty unit is an error, while a lesson or book that is not
        // found gives a valid list with no files. Callers tell the two apart by ok(), since files
        // is empty in both cases.
        if (unit == "mylesson" && lesson == "2" && book == "mathematics") {
            QVERIFY(!files.ok());
            QCOMPARE(files.error, Service::EMPTY_LESSON_ERROR);
        } else if (unit == "mylesson") {
            QVERIFY(files.ok());
        }
        if (unit == "mylesson")
            QVERIFY(files.files.isEmpty());
    }

    // A path is built from book, grade, lesson and code: with grade 2 loaded, ec01-02 in lesson 4
    // of mathematics becomes books/mathematics2/lesson4/ec01-02.mp4. The extensions are the server
    // ones.
    void downloadList()
    {
        useFixtures({{2, "form.xml"}});
        QVERIFY(loadGrade(2));
        Model &m = Model::getInstance();
        m.Spider_book_name = "mathematics";
        m.Spider_lesson_id = "4";
        const QString books = QStringLiteral("books/");
        LessonFileList list = Service::getAllLessonFileList();
        QVERIFY(list.ok());
        // Every unit, in attribute order.
        QCOMPARE(list.files, QStringList({books + "mathematics2/lesson4/ec01-02.mp4", books + "mathematics2/lesson4/gfir-01.dpm",
                                          books + "mathematics2/lesson4/et04-09.mp4"}));
        m.Spider_lesson_id = "3";
        // A code listed twice appears twice here as well; the list is not reduced to distinct
        // files.
        QCOMPARE(Service::getAllLessonFileList().files,
                 QStringList({books + "mathematics2/lesson3/gfir-01.dpm", books + "mathematics2/lesson3/gfir-01.dpm",
                              books + "mathematics2/lesson3/et03-01.mp4"}));
        // An empty piece and a code that is no plain name make the list invalid.
        m.Spider_lesson_id = "6";
        // ignoreMessage must be set before the call that warns. It also works as a check, because
        // the test fails if the message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("درس خالیه"));
        list = Service::getAllLessonFileList();
        QCOMPARE(list.error, Service::EMPTY_LESSON_ERROR);
        QVERIFY(list.files.isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("empty item"));
        // The lesson view is more lenient than the download list: it warns about the empty piece,
        // skips it and keeps gaaa-01 and gbbb-01, where the download list gave an error and no
        // files.
        Service::AttackforMap("6", "mathematics", "mylesson");
        QCOMPARE(names(Service::lessonS), QStringList({"gaaa-01", "gbbb-01"}));
        m.Spider_lesson_id = "7";
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad item code"));
        list = Service::getAllLessonFileList();
        QVERIFY(!list.ok());
        // One bad code empties the whole list, so a caller never gets part of a lesson.
        QVERIFY(list.files.isEmpty());
    }

    // The first letter decides: a lower-case e is a video, with .mp4 on the server and .mpx
    // locally. Everything else, the empty name included, gets .dpm in both places. A title after =
    // does not change the result.
    void extensions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("ext");
        QTest::newRow("video local") << "ec01-02" << false << ".mpx";
        QTest::newRow("video server") << "ec01-02" << true << ".mp4";
        QTest::newRow("video with title") << "et01-01=فیلم" << true << ".mp4";
        QTest::newRow("game local") << "gfir-01" << false << ".dpm";
        QTest::newRow("game server") << "gfir-01" << true << ".dpm";
        QTest::newRow("i game") << "itka-01" << true << ".dpm";
        QTest::newRow("other letter") << "xabc-01" << false << ".dpm";
        QTest::newRow("upper-case E is no video") << "Ec01-01" << true << ".dpm";
        QTest::newRow("empty") << "" << true << ".dpm";
    }
    void extensions()
    {
        QFETCH(QString, file);
        QFETCH(bool, server);
        QFETCH(QString, ext);
        QCOMPARE(Service::makeExtensionForLessonPart(file, server), ext);
    }

    void filmPrices()
    {
        useFixtures({{1, "form.xml"}});
        QVERIFY(loadGrade(1));
        // Empty pieces keep their place, so a film's index still points at its own price: the four
        // entries have indexes 0 to 3.
        QCOMPARE(Service::getFilmAnimation_Star("1"), QStringList({"30", "abc", "", ""}));
        QCOMPARE(Service::getFilmAnimation_Star("2"), QStringList());
        // An empty list and a list with one empty string are different answers; lesson 2 gives the
        // first for the default price list and the second for star_magic.
        QCOMPARE(Service::getFilmAnimation_Star("2", "film_animation", "star_magic"), QStringList({""}));
        QCOMPARE(Service::getFilmAnimation_Star("9"), QStringList());
        // The index counts into the list above: 0 is "30", 1 is "abc", 2 is empty, 4 is one past
        // the last entry and -1 lies before the first.
        QCOMPARE(Service::getFilmPrice("1", 0), std::optional<quint32>(30));
        // Missing or not a number: no price, so the film cannot be bought (never free).
        QCOMPARE(Service::getFilmPrice("1", 1), std::nullopt);
        QCOMPARE(Service::getFilmPrice("1", 2), std::nullopt);
        QCOMPARE(Service::getFilmPrice("1", 4), std::nullopt);
        QCOMPARE(Service::getFilmPrice("1", -1), std::nullopt);
        QCOMPARE(Service::getFilmPrice("2", 0), std::nullopt);
        QCOMPARE(Service::getFilmPrice("2", 0, "star_magic"), std::nullopt);
    }

    void gapInIdsIsReportedAndLessonsFoundById()
    {
        useFixtures({{1, "gap.xml"}});
        Model::getInstance().Section = 1;
        // The expected range comes from the number of lessons: three lessons should have ids 1 to
        // 3, but the file has 1, 3 and 4.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("book \"persian\": lesson ids do not run 1..3: 1,3,4"));
        QVERIFY(loadGrade(1));
        // The gap only causes a warning; the structure is still taken into use.
        QCOMPARE(Service::loadedSection(), 1u);
        // Found by Id, not by position.
        Service::AttackforMap("3", "persian", "mylesson");
        QCOMPARE(names(Service::lessonS), QStringList({"ep03-01"}));
        // A lookup by position would give ep04-01 for lesson 3 and find nothing for lesson 4, as
        // there are only three lessons.
        Service::AttackforMap("4", "persian", "mylesson");
        QCOMPARE(names(Service::lessonS), QStringList({"ep04-01"}));
        // The missing id gives an empty list, although the book does have a second lesson.
        Service::AttackforMap("2", "persian", "mylesson");
        QVERIFY(Service::lessonS.isEmpty());
    }

    void unreadableFilesKeepTheHeldStructure_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing file") << "";
        QTest::newRow("not well-formed") << "broken.xml";
    }
    void unreadableFilesKeepTheHeldStructure()
    {
        QFETCH(QString, file);
        // Grade 1 is readable in both rows. Grade 2 is either absent, when the row's file name is
        // empty, or not well-formed; both must end in the same warning.
        QMap<quint32, QString> files{{1, "form.xml"}};
        if (!file.isEmpty())
            files.insert(2, file);
        useFixtures(files);
        QVERIFY(loadGrade(1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bookstructure2.xml not loaded, keeping the previous one"));
        QVERIFY(loadGrade(2));
        QCOMPARE(Service::loadedSection(), 1u);
        // The earlier grade must still answer queries, not merely be reported as loaded.
        Service::AttackforMap("1", "mathematics", "mylesson");
        QCOMPARE(Service::lessonS.size(), 4);
        // Before any structure is held, queries are empty.
        platform::AppState::renew<Service::State>();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not loaded"));
        // The same failing load, now with nothing to fall back on: document() stays empty and the
        // queries below must cope with that.
        QVERIFY(loadGrade(2));
        QVERIFY(!Service::document());
        Service::AttackforMap("1", "mathematics", "mylesson");
        QVERIFY(Service::lessonS.isEmpty());
        QCOMPARE(Service::getTotalLessonforAttackBook(), 0u);
        QVERIFY(Service::getAllLessonFileList().files.isEmpty());
    }

    // The reader against Python's expat on documents that probe the corners of XML: the same
    // verdict, and for accepted documents the same lessons with the same attributes in order.
    void readerAgreesWithExpat_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // The UTF-8 byte order mark, which the reader must accept in front of the XML declaration.
        const QByteArray bom = "\xEF\xBB\xBF";
        QTest::newRow("plain") << bom + "<?xml version=\"1.0\" encoding=\"utf-8\"?><R><m><Lesson Id=\"1\" LessonStructure_mylesson=\"gpz1-01,et01-01=عنوان\"/></m></R>";
        // The two numeric references name the same character, since decimal 1583 is hexadecimal
        // 62F.
        QTest::newRow("references") << QByteArray("<R><m><Lesson Id='1' A=\"&amp;&lt;&gt;&quot;&apos;&#1583;&#x62F;\"/></m></R>");
        // XML turns the CR LF pair into one line feed and then each white-space character in an
        // attribute value into a space, so the value read is "a b c d".
        QTest::newRow("line ends and tabs in values") << QByteArray("<R><m><Lesson Id=\"1\" A=\"a\r\nb\tc\nd\"/></m></R>");
        QTest::newRow("comments, PI, CDATA, text") << QByteArray("<!-- c --><?pi x?><R>text &amp; more<![CDATA[<x>]]><m><!-- in --><Lesson Id=\"1\"></Lesson>tail</m></R><!-- after -->\n");
        QTest::newRow("spaces around =") << QByteArray("<R ><m\n><Lesson Id = \"1\"\n B\t=\t'x' /></m ></R>");
        // Only Lesson elements at the third level count: deep is one level too low, Other has
        // another name and s is an empty book.
        QTest::newRow("other elements and depth") << QByteArray("<R><m><Lesson Id=\"1\"><deep A=\"1\"/></Lesson><Other/></m><s/></R>");
        // From here most rows are not well-formed, and both readers must refuse those.
        QTest::newRow("duplicate attribute") << QByteArray("<R><m><Lesson Id=\"1\" A=\"x\" A=\"y\"/></m></R>");
        QTest::newRow("mismatched end") << QByteArray("<R><m></n></R>");
        QTest::newRow("unclosed") << QByteArray("<R><m>");
        QTest::newRow("two roots") << QByteArray("<R/><R/>");
        QTest::newRow("no root") << QByteArray("<!-- nothing -->");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("undefined entity") << QByteArray("<R A=\"&nbsp;\"/>");
        QTest::newRow("bad character reference") << QByteArray("<R A=\"&#0;\"/>");
        QTest::newRow("lt in value") << QByteArray("<R A=\"a<b\"/>");
        QTest::newRow("unquoted value") << QByteArray("<R A=b/>");
        QTest::newRow("no space between attributes") << QByteArray("<R A=\"1\"B=\"2\"/>");
        QTest::newRow("control character") << QByteArray("<R A=\"\x01\"/>");
        // The byte C3 opens a two-byte sequence, but 28 is not a continuation byte.
        QTest::newRow("invalid UTF-8") << QByteArray("<R A=\"\xC3\x28\"/>");
        QTest::newRow("double dash in comment") << QByteArray("<R><!-- a -- b --></R>");
        QTest::newRow("declaration not at start") << QByteArray(" <?xml version=\"1.0\"?><R/>");
        QTest::newRow("text after root") << QByteArray("<R/>x");
        QTest::newRow("CDATA end in text") << QByteArray("<R>]]></R>");
        QTest::newRow("name starting with digit") << QByteArray("<R><1m/></R>");
    }
    void readerAgreesWithExpat()
    {
        QFETCH(QByteArray, xml);
        // The script reads raw bytes, so expat does the decoding itself. It takes the element at
        // depth 2 as the book and records each element at depth 3 with its attributes. With
        // ordered_attributes expat delivers names and values alternately in file order, and the
        // loop in steps of 2 pairs them. Only an ExpatError is printed as the word error.
        const QString script = QStringLiteral(
            "import sys,json,xml.parsers.expat\n"
            "data=sys.stdin.buffer.read()\n"
            "out=[];depth=[0];book=['']\n"
            "p=xml.parsers.expat.ParserCreate()\n"
            "p.ordered_attributes=True\n"
            "def start(n,a):\n"
            "  depth[0]+=1\n"
            "  if depth[0]==2: book[0]=n\n"
            "  if depth[0]==3: out.append([book[0],n,[[a[i],a[i+1]] for i in range(0,len(a),2)]])\n"
            "def end(n): depth[0]-=1\n"
            "p.StartElementHandler=start;p.EndElementHandler=end\n"
            "try:\n"
            "  p.Parse(data,True);print(json.dumps(out))\n"
            "except xml.parsers.expat.ExpatError as e: print('error')\n");
        const ToolRun expat = runTool("python3", {"-c", script}, xml);
        // A failure of Python itself shows up here, so it is not mistaken for a verdict on the
        // document.
        QVERIFY2(expat.err.isEmpty(), qPrintable(expat.err));
        QString error;
        const std::optional<BookStructure> doc = Service::parse(xml, nullptr, &error);
        if (expat.out.trimmed() == "error") {
            QVERIFY2(!doc, "expat refuses this document");
            // A refusal must also say where the reader stopped.
            QVERIFY(error.startsWith("line "));
            return;
        }
        QVERIFY2(doc, qPrintable(error));
        // Lessons in document order, with Id first as the file has it.
        const QJsonArray theirs = QJsonDocument::fromJson(expat.out.toUtf8()).array();
        int lessonIndex = 0;
        // Holds the next lesson index for each book. The script lists lessons in document order
        // while the structure groups them by book; operator[] starts a new book at 0, so its first
        // lesson is compared with at(0).
        QMap<QString, int> perBook;
        for (const QJsonValue &entry : theirs) {
            const QJsonArray e = entry.toArray();
            if (e.at(1).toString() != "Lesson")
                continue;
            const QString book = e.at(0).toString();
            const BookStructure::Lesson &lesson = doc->books.value(book).at(perBook[book]++);
            // The structure keeps the id apart from the other attributes, so Id is taken out of
            // expat's list and the rest must match in order.
            QList<QPair<QString, QString>> expected;
            QString id;
            for (const QJsonValue &a : e.at(2).toArray()) {
                if (a.toArray().at(0).toString() == "Id")
                    id = a.toArray().at(1).toString();
                else
                    expected.append({a.toArray().at(0).toString(), a.toArray().at(1).toString()});
            }
            QCOMPARE(lesson.id, id);
            QCOMPARE(lesson.units, expected);
            ++lessonIndex;
        }
        // The loop above finds only lessons that are missing or different; comparing the totals
        // also catches lessons that expat did not report.
        int total = 0;
        for (const auto &lessons : doc->books)
            total += lessons.size();
        QCOMPARE(total, lessonIndex);
    }

    // Time grows with the size of the file, not with the square of a tag's attributes; a file
    // full of stray elements gives one warning, not one per element.
    void bigFilesReadInLinearTime()
    {
        // One tag with 100000 attributes besides Id. Checking for duplicate names by comparing
        // each pair would take about 5 billion comparisons.
        QByteArray wide = "<R><m><Lesson Id=\"1\"";
        for (int i = 0; i < 100000; ++i)
            wide += " LessonStructure_u" + QByteArray::number(i) + "=\"g" + QByteArray::number(i) + "\"";
        wide += "/></m></R>";
        QElapsedTimer t;
        // Started after the input is built, so building the text does not count towards the limit.
        t.start();
        const std::optional<BookStructure> doc = Service::parse(wide);
        QVERIFY(doc);
        QCOMPARE(doc->books.value("m").first().units.size(), 100000);
        // The last attribute shows that order is kept over the whole tag, not just the count.
        QCOMPARE(doc->books.value("m").first().units.last(), qMakePair(QString("LessonStructure_u99999"), QString("g99999")));
        // About 0.1 s here (the old reader: 20 s); generous for sanitizer builds on a busy machine.
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));

        QByteArray stray = "<R><m><Lesson Id=\"1\"/>";
        for (int i = 0; i < 500000; ++i)
            stray += "<x/>";
        stray += "</m></R>";
        QStringList warnings;
        QVERIFY(Service::parse(stray, &warnings));
        // Equal warnings are merged into one line with a count, so the list stays short however
        // many stray elements there are.
        QCOMPARE(warnings, QStringList({"book \"m\": element <x> ignored (500000 times)"}));
    }

    void shippedFilesPassXmllint()
    {
        QStringList files;
        for (int g = 1; g <= 5; ++g)
            files << Service::bookStructurePath(g);
        // With --noout xmllint only checks the files and prints no document; one run covers all
        // five grades.
        const ToolRun r = runTool("xmllint", QStringList{"--noout"} + files);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }

    // Every lesson list, download list and price list of the shipped files, as Python's
    // xml.etree reads them, against the service.
    void shippedFilesAgreeWithAnIndependentReader()
    {
        QStringList files;
        for (int g = 1; g <= 5; ++g)
            files << Service::bookStructurePath(g);
        // The script reports all grades in one JSON object, nested by grade, book and lesson; each
        // lesson holds its units, files and prices.
        const ToolRun r = runTool("python3", QStringList{testenv::sourceDir() + "/tests/data/check_bookstructure.py"} + files);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QJsonObject grades = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(grades.size(), 5);
        Model &m = Model::getInstance();
        int lessonsChecked = 0;
        for (quint32 g = 1; g <= 5; ++g) {
            QVERIFY(loadGrade(g));
            const QJsonObject books = grades.value(QString::number(g)).toObject();
            for (auto b = books.begin(); b != books.end(); ++b) {
                const QJsonObject lessons = b.value().toObject();
                // Set once for each book; the lesson count and the download lists further down
                // depend on it.
                m.Spider_book_name = b.key();
                QCOMPARE(Service::getTotalLessonforAttackBook(), quint32(lessons.size()));
                for (auto l = lessons.begin(); l != lessons.end(); ++l) {
                    const QJsonObject lesson = l.value().toObject();
                    const QJsonObject units = lesson.value("units").toObject();
                    for (auto u = units.begin(); u != units.end(); ++u) {
                        Service::AttackforMap(l.key(), b.key(), u.key());
                        QList<LessonStructureModel> expected;
                        for (const QJsonValue &item : u.value().toArray())
                            expected.append({item.toArray().at(0).toString(), item.toArray().at(1).toString()});
                        QCOMPARE(Service::lessonS, expected);
                    }
                    m.Spider_lesson_id = l.key();
                    QStringList expectedFiles;
                    // The script's paths lack the books/ prefix that the service puts in front.
                    for (const QJsonValue &f : lesson.value("files").toArray())
                        expectedFiles << QStringLiteral("books/") + f.toString();
                    const LessonFileList list = Service::getAllLessonFileList();
                    QVERIFY(list.ok());
                    QCOMPARE(list.files, expectedFiles);
                    const QJsonObject prices = lesson.value("prices").toObject();
                    for (auto p = prices.begin(); p != prices.end(); ++p) {
                        QStringList expectedPrices;
                        for (const QJsonValue &v : p.value().toArray())
                            expectedPrices << v.toString();
                        QCOMPARE(Service::getFilmAnimation_Star(l.key(), b.key(), p.key()), expectedPrices);
                        // toUInt() gives 0 for text that is not a number, while the service gives
                        // no price, so a malformed price in a shipped file fails here.
                        for (int i = 0; i < expectedPrices.size(); ++i)
                            QCOMPARE(Service::getFilmPrice(l.key(), i, p.key()), std::optional<quint32>(expectedPrices.at(i).toUInt()));
                    }
                    ++lessonsChecked;
                }
            }
        }
        // Empty JSON objects would let the loops pass without comparing anything; this makes sure
        // that real content was checked.
        QVERIFY(lessonsChecked > 100);
        // The demo content's sample games are lesson 1 of grade 1 mathematics.
        QVERIFY(loadGrade(1));
        // The loop above ended with grade 5 held, so grade 1 had to be loaded again before this
        // query.
        Service::AttackforMap("1", "mathematics", "mylesson");
        QVERIFY(names(Service::lessonS).contains("gpz1-01"));
        QVERIFY(names(Service::lessonS).contains("gpz1-02"));
    }
};

// The guiless main creates a core application without a display; the tests need its event loop for
// the reads to complete.
QTEST_GUILESS_MAIN(TestService)
#include "tst_service.moc"
