// The weekly timetable on its real layout: stored values shown, taps stepping a cell, the save
// when the page is left, one timetable per grade.

#include "WorksheetFixture.h"
#include "pages/lessonprogram/LessonProgramMain.h"
#include "pages/lessonprogram/ObjHolderMc.h"
#include "platform/NativeServices.h"
#include "utility/date/MyDate.h"

#include <QJsonDocument>
#include <QJsonObject>

// Drives the timetable page through a real stage and compares two things: the frames its clips
// stand on and the JSON text kept in the database. The tests that store something open the page,
// tap cells, then leave by opening another page, because the save happens at that point. A stored
// value is the frame number of a cell's content clip, so an untouched cell stands on frame 1 and
// has no entry. Reading the store back depends on Model's Section, which picks the grade.
class TestLessonProgram : public QObject
{
    Q_OBJECT

    static QString stored()
    {
        // A failed read becomes a text that no test expects, so it cannot pass for an empty
        // timetable.
        const DbResult<QString> r = MyDb::loadLessonProgramPageData();
        return r.ok() ? r.value : QStringLiteral("<error>");
    }
    // Text that is not a JSON object gives an empty object here, so tests for "nothing written"
    // compare stored() instead.
    static QJsonObject storedObject() { return QJsonDocument::fromJson(stored().toUtf8()).object(); }
    static QQuickItem *cell(QQuickItem *root, const QString &name)
    {
        return stage::child(stage::findDescendant(root, QStringLiteral("ObjHolderMc")), name);
    }
    // A cell carries two clips: its own, which plays the tap animation, and this inner one, whose
    // frame is the chosen value.
    static stage::Clip *content(QQuickItem *root, const QString &name)
    {
        return wsfix::clip(stage::child(cell(root, name), QStringLiteral("Clip_mc")));
    }
    static void leave(wsfix::Stage &s) { QVERIFY(s.open(QStringLiteral("blank"))); }

private Q_SLOTS:
    // Qt Test runs this before every test function and data row, so the day fixed in
    // showsTodaysSolarDate does not stay set for a later test.
    void init() { platform::Services::setTodayForTest(QDate()); }

    void firstVisitShowsTheLayoutAndWritesNothing()
    {
        wsfix::Stage s(1);
        QQuickItem *root = s.open(QStringLiteral("lessonprogram"));
        QVERIFY(root);
        QQuickItem *grid = stage::findDescendant(root, QStringLiteral("ObjHolderMc"));
        // Rows 0 to 5 by columns 1 to 5 give the 30 names looked up below.
        QCOMPARE(grid->childItems().size(), 30);
        for (int r = 0; r <= 5; ++r) {
            for (int c = 1; c <= 5; ++c) {
                const QString name = QStringLiteral("_mc%1_%2").arg(r).arg(c);
                QVERIFY2(cell(root, name), qPrintable(name));
                QCOMPARE(wsfix::clip(cell(root, name))->currentFrame(), 1);
                QCOMPARE(content(root, name)->currentFrame(), 1);
            }
        }
        leave(s);
        QCOMPARE(stored(), QString());
    }

    void tapsStepAndWrapAndTheNextVisitShowsThem()
    {
        wsfix::Stage s(1);
        QQuickItem *root = s.open(QStringLiteral("lessonprogram"));
        QVERIFY(root);
        stage::Clip *choice = content(root, QStringLiteral("_mc2_3"));
        const int choices = choice->totalFrames();
        // With fewer than three frames, stepping could not be told from toggling. With three, the
        // taps below give 2, 3, 1.
        QVERIFY(choices >= 3);
        for (int tap = 1; tap <= choices; ++tap) {
            wsfix::tap(cell(root, QStringLiteral("_mc2_3")));
            QCOMPARE(choice->currentFrame(), tap == choices ? 1 : tap + 1);
        }
        // The tap plays the cell's own animation from frame 2.
        stage::Clip *anim = wsfix::clip(cell(root, QStringLiteral("_mc2_3")));
        // The animation may already have finished by now, so both states are accepted.
        QVERIFY(anim->isPlaying() || anim->currentLabel() == QLatin1String("End"));
        QCOMPARE(stored(), QString());   // written only when the page is left
        leave(s);
        // A cell tapped all the way round is stored as 1 and not left out, which keeps it apart
        // from a cell nobody touched.
        QCOMPARE(storedObject(), QJsonObject({{"_mc2_3", 1}}));

        root = s.open(QStringLiteral("lessonprogram"));
        QVERIFY(root);
        // A cell with a stored entry opens at the end of its animation without playing it, even
        // when the value is 1. The untouched _mc0_1 stays at frame 1.
        QCOMPARE(wsfix::clip(cell(root, QStringLiteral("_mc2_3")))->currentLabel(), QStringLiteral("End"));
        QVERIFY(!wsfix::clip(cell(root, QStringLiteral("_mc2_3")))->isPlaying());
        QCOMPARE(content(root, QStringLiteral("_mc2_3"))->currentFrame(), 1);
        QCOMPARE(wsfix::clip(cell(root, QStringLiteral("_mc0_1")))->currentFrame(), 1);
    }

    void aTapKeepsTheCellsOfEarlierVisits()
    {
        wsfix::Stage s(1);
        // The second name matches no cell, and the page must still open and show the first.
        QVERIFY(MyDb::saveLessonProgramPageData(QStringLiteral("{\"_mc0_1\":2,\"_nosuchcell\":3}")).ok());
        QQuickItem *root = s.open(QStringLiteral("lessonprogram"));
        QVERIFY(root);
        QCOMPARE(content(root, QStringLiteral("_mc0_1"))->currentFrame(), 2);
        wsfix::tap(cell(root, QStringLiteral("_mc1_1")));
        leave(s);
        const QJsonObject saved = storedObject();
        QCOMPARE(saved.value("_mc0_1").toInt(), 2);
        QCOMPARE(saved.value("_mc1_1").toInt(), 2);
    }

    // The first row has an unquoted name and no closing brace, the second is no object or array,
    // and the third parses but is an array.
    void unreadableStoredTextGivesAnEmptyGrid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not json") << "{_mc0_1:2";
        QTest::newRow("null") << "null";
        QTest::newRow("array") << "[1,2]";
    }
    void unreadableStoredTextGivesAnEmptyGrid()
    {
        QFETCH(QString, text);
        wsfix::Stage s(1);
        QVERIFY(MyDb::saveLessonProgramPageData(text).ok());
        QQuickItem *root = s.open(QStringLiteral("lessonprogram"));
        QVERIFY(root);
        QCOMPARE(content(root, QStringLiteral("_mc0_1"))->currentFrame(), 1);
        wsfix::tap(cell(root, QStringLiteral("_mc4_4")));
        leave(s);
        // The unreadable text is replaced as a whole: one tap from frame 1 leaves a single entry
        // of 2.
        QCOMPARE(storedObject(), QJsonObject({{"_mc4_4", 2}}));
    }

    void gradesKeepTheirOwnTimetables()
    {
        wsfix::Stage s(1);
        QQuickItem *root = s.open(QStringLiteral("lessonprogram"));
        wsfix::tap(cell(root, QStringLiteral("_mc5_5")));
        leave(s);
        // Switched after the first page is left, so the tap on _mc5_5 is already saved under grade
        // 1.
        Model::getInstance().Section = 2;
        root = s.open(QStringLiteral("lessonprogram"));
        QCOMPARE(content(root, QStringLiteral("_mc5_5"))->currentFrame(), 1);
        wsfix::tap(cell(root, QStringLiteral("_mc0_2")));
        wsfix::tap(cell(root, QStringLiteral("_mc0_2")));
        leave(s);
        QCOMPARE(storedObject(), QJsonObject({{"_mc0_2", 3}}));
        // stored() reads the grade set here, so going back to 1 must find the first timetable
        // unchanged by the second save.
        Model::getInstance().Section = 1;
        QCOMPARE(storedObject(), QJsonObject({{"_mc5_5", 2}}));
    }

    void showsTodaysSolarDate()
    {
        // Set before the page opens. This day is the first of the solar year, and the expected
        // text has no leading zeros.
        platform::Services::setTodayForTest(QDate(2024, 3, 20));   // 1403/1/1
        wsfix::Stage s(1);
        QQuickItem *root = s.open(QStringLiteral("lessonprogram"));
        QVERIFY(root);
        QQuickItem *field = stage::child(stage::findDescendant(root, QStringLiteral("date_mc")), QStringLiteral("_txt"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("1403/1/1"));
    }

    void aRealTapOnTheWindowStepsTheCell()
    {
        wsfix::Stage s(1);
        QQuickItem *root = s.open(QStringLiteral("lessonprogram"));
        QVERIFY(QTest::qWaitForWindowExposed(s.window()));
        QQuickItem *c = cell(root, QStringLiteral("_mc3_2"));
        // The click needs window coordinates, so the cell's centre is mapped from the item to the
        // scene.
        const QPoint at = c->mapToScene(QPointF(c->width() / 2, c->height() / 2)).toPoint();
        QTest::mouseClick(s.window(), Qt::LeftButton, {}, at);
        // The click travels through the event loop, so the frame is polled until it changes from 1
        // to 2.
        QTRY_COMPARE(content(root, QStringLiteral("_mc3_2"))->currentFrame(), 2);
    }
};

QTEST_MAIN(TestLessonProgram)
#include "tst_lessonprogram.moc"
