// The worksheet builder on its real layouts: book and lesson choice, the count box, the random
// draw laid out three to a sheet, and the PDF export checked with pdfinfo, qpdf and pdftoppm.

#include "WorksheetFixture.h"
#include "pages/examplebuilder/ExamMain.h"
#include "pages/examplebuilder/ExampleBuilderModel.h"
#include "pages/examplebuilder/PrinterPDF.h"
#include "pages/examplebuilder/Panel.h"
#include "platform/NativeServices.h"
#include "platform/StandIns.h"
#include "stage/Clip.h"
#include "stage/ModuleHost.h"
#include "utility/date/MyDate.h"
#include "utility/farsi/MathText.h"

#include <QProcess>
#include <QMap>
#include <QSet>
#include <QStandardPaths>

namespace {
// Records whether the spinner was still up when the share sheet opened.
class SpyShare : public platform::StandInShareSheet
{
public:
    void shareFile(const QString &path, const QString &name, const QString &mimeType,
                   std::function<void(platform::ShareResult)> done, QObject *context) override
    {
        spinnerAtShare = platform::Services::spinner().isShown();
        platform::StandInShareSheet::shareFile(path, name, mimeType, std::move(done), context);
    }
    // Starts as true so that a check for a hidden spinner also fails when no share took place.
    bool spinnerAtShare = true;
};

// Runs a tool to its end, for up to 20 seconds, and returns standard output followed by standard
// error, so the two are not interleaved as they were written. An exit that was not normal is
// reported as -1, which keeps it apart from a tool's own exit codes.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Takes the number from the "Pages:" line of pdfinfo. Without such a line, as for a file that
// cannot be read, the result is -1, which matches no expected page count.
int pdfPages(const QString &file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The first page as poppler draws it at 60 dpi.
QImage firstPage(const QString &file, const QTemporaryDir &dir)
{
    // With the prefix "p" pdftoppm names the picture p-1.png. It pads the page number to the
    // digits of the document's page count, so the name read below holds for documents of up to
    // nine pages; a longer one would give p-01.png.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), file,
                                     dir.filePath(QStringLiteral("p"))});
    // A fixed pixel format lets the picture be compared channel by channel with a reference
    // converted to the same format. If no picture was written the image stays null, which the
    // callers check for.
    return QImage(dir.filePath(QStringLiteral("p-1.png"))).convertToFormat(QImage::Format_RGB32);
}

// Where a spot of the 1100 x 600 sheet lies on a 60 dpi page it is fitted and centred on, inside
// the page's margins.
QRect onPage(const QRectF &onSheet, const QSize &page)
{
    // Millimetres to pixels at 60 dpi: a margin of 10 mm, for instance, is 10 / 25.4 * 60, about
    // 23.6 pixels. The 60 must match the resolution that firstPage asks for.
    const double margin = PrinterPDF::PAGE_MARGIN_MM / 25.4 * 60;
    const QSizeF room(page.width() - 2 * margin, page.height() - 2 * margin);
    // The tighter direction decides. On a page of about 702 x 496 pixels with 10 mm margins, the
    // width allows 655 / 1100 = 0.595 and the height 449 / 600 = 0.748, so the sheet is scaled by
    // 0.595 and white is left above and below.
    const double scale = qMin(room.width() / 1100.0, room.height() / 600.0);
    const QPointF origin((page.width() - 1100 * scale) / 2, (page.height() - 600 * scale) / 2);
    // Rounds outwards to whole pixels and adds one more on each side, so that the smoothed edges
    // of a spot fall inside the rectangle too.
    return QRectF(origin + onSheet.topLeft() * scale, onSheet.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1);
}

// What is drawn on a page: the bounds of every pixel that is not white.
QRect inked(const QImage &page)
{
    // Starts as a null rectangle, which uniting leaves out of account, so a blank page gives an
    // empty result. Greys from 235 up count as white, which keeps faint smoothing from widening
    // the box.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 235)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Pixels of got that differ from want by more than a small tolerance, outside the masked spots.
QList<QPoint> differences(const QImage &got, const QImage &want, const QList<QRect> &masked)
{
    QList<QPoint> out;
    // Walks the size of want and reads got at the same points, so both pictures must have the same
    // size; the caller compares the sizes first.
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const QPoint p(x, y);
            if (std::any_of(masked.cbegin(), masked.cend(), [p](const QRect &r) { return r.contains(p); }))
                continue;
            const QRgb a = got.pixel(p), b = want.pixel(p);
            // One channel that is off by more than 40 is enough, so a change of hue counts even
            // where the brightness stays the same.
            if (qAbs(qRed(a) - qRed(b)) > 40 || qAbs(qGreen(a) - qGreen(b)) > 40 || qAbs(qBlue(a) - qBlue(b)) > 40)
                out << p;
        }
    }
    return out;
}
}

namespace {
// The visual order fribidi gives each line in a right-to-left paragraph, read left to right
// (direction controls taken out): the outside judge of how a line is laid out.
QStringList visualLines(const QStringList &lines)
{
    // One output line must answer to one input line, because callers pair the two lists by index.
    // That is why long lines are not broken, and why no text passed in may hold a line break of
    // its own.
    QProcess p;
    p.start(QStringLiteral("fribidi"), {QStringLiteral("--rtl"), QStringLiteral("--nopad"), QStringLiteral("--nobreak"),
                                        QStringLiteral("--clean")});
    p.waitForStarted();
    p.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // fribidi reads until its input ends, so without closing the channel it would go on waiting
    // and the call below would run into its time limit.
    p.closeWriteChannel();
    p.waitForFinished(20000);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The final line break leaves an empty piece after the split. Dropping it makes the count
    // equal to the number of lines sent; if the tool gave no output at all, the list ends up empty
    // and the callers' size checks fail.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// The sum of a question as it must read left to right: its numbers, operators and answer dots.
QString sumOf(const QString &question)
{
    // A match begins with a digit or an opening bracket and ends with a digit, "=", a dot or a
    // closing bracket, so a trailing space is cut: "37 x 22 = " gives "37 x 22 =". The first match
    // in the text is the one returned, and it may be a plain number such as 12, so callers that
    // need a real sum have to look for an operator as well.
    static const QRegularExpression sum(QStringLiteral("[(۰-۹0-9][۰-۹0-9 +\\-−×÷*/=().x]*[۰-۹0-9=.)]"));
    const QRegularExpressionMatch m = sum.match(question);
    return m.hasMatch() ? m.captured(0) : QString();
}

// The question texts of every bank of every grade, by bank.
QMap<QString, QStringList> allBankTexts()
{
    QMap<QString, QStringList> out;
    for (int g = 1; g <= 5; ++g)
        for (const char *book : {"Mathematics", "Persian", "Science"}) {
            // Fifteen pairs of grade and book are tried. A pair without a symbol is skipped and
            // gets no key in the map, so the map's size tells how many banks contributed texts.
            const QString symbol = QStringLiteral("examplebuilder%1_Book%2").arg(g).arg(QLatin1String(book));
            std::unique_ptr<QQuickItem> bank(stage::ModuleHost::createSymbol(symbol, nullptr));
            if (!bank)
                continue;
            for (QQuickItem *q : bank->findChildren<QQuickItem *>())
                if (q->property("placed").isValid())
                    out[symbol] << q->property("text").toString();
        }
    return out;
}
} // namespace


// Tests that drive the builder page through taps and check it through the page, its model and the
// files it writes. The page and the model are reached through statics, so the helpers look them up
// on each call instead of keeping a pointer across a page change. Qt Test runs the slots in the
// order they are declared, and the folder for exported files is shared between tests.
class TestExampleBuilder : public QObject
{
    Q_OBJECT

    ExamMain *page() const { return ExamMain::instance; }
    // The model is a singleton that a test can change directly, so a test without a page has to
    // reset it first.
    ExampleBuilderModel &model() const { return ExampleBuilderModel::getInstance(); }
    // The sheets in the order they were added. The holder also contains the banks the questions
    // were drawn from, which are hidden, so the visibility check is what leaves them out. Before a
    // Start, or after a choice has cleared the page, there is no holder and the list is empty.
    QList<QQuickItem *> sheets() const
    {
        QList<QQuickItem *> out;
        if (QQuickItem *h = page()->sheets()) {
            for (QQuickItem *c : h->childItems())
                if (c->isVisible())
                    out << c;
        }
        return out;
    }
    // A question is told from the sheet's header parts by its number field, Num_mc. Child order is
    // kept, and the tests rely on it being the order of the numbers.
    static QList<QQuickItem *> questionsOn(QQuickItem *sheet)
    {
        QList<QQuickItem *> out;
        for (QQuickItem *c : sheet->childItems())
            if (stage::child(c, QStringLiteral("Num_mc")))
                out << c;
        return out;
    }
    // What the question's own text field shows.
    static QString bodyText(QQuickItem *question)
    {
        // Looks at direct children alone, so the text inside the question's number field is not
        // mistaken for its body. The marker returned at the end differs from an empty string,
        // which keeps "no field" apart from "field with nothing in it".
        for (QQuickItem *c : question->childItems())
            if (c->inherits("QQuickText"))
                return c->property("text").toString();
        return QStringLiteral("<no text field>");
    }
    // Expects a holder that has a child named _txt, as the number, date and page counter fields
    // do.
    static QString text(QQuickItem *holder)
    {
        return stage::child(holder, QStringLiteral("_txt"))->property("text").toString();
    }
    // Gives null unless both the layout was created and the page object behind it registered
    // itself, so one check covers all that page() is used for afterwards.
    QQuickItem *open(wsfix::Stage &s, int grade)
    {
        QQuickItem *root = s.open(QStringLiteral("examplebuilder%1").arg(grade));
        return root && page() ? root : nullptr;
    }
    // Sets the whole content at once, in place of what was there. The limit on typed digits is
    // tested through appendText instead.
    void type(const QString &digits)
    {
        page()->countBox()->setText(digits);
    }

private Q_SLOTS:
    void initTestCase()
    {
        wsfix::installToastCapture();
        wsfix::setPlatform(platform::Profile::Desktop);
    }
    // Runs before each test. The device export test leaves the Android profile set and others fix
    // today's date, so both are put back here rather than at the end of a test, which a failed
    // check would skip.
    void init()
    {
        wsfix::setPlatform(platform::Profile::Desktop);
        platform::Services::setTodayForTest(QDate());
    }

    // The state before any input: a book and a lesson are chosen already, Start can be pressed
    // although the count is empty, and Print stays off because there are no sheets yet. The button
    // of the chosen book takes no press.
    void pageStartChoosesMathematicsAndLessonOne()
    {
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        QCOMPARE(model().AttackBook, QStringLiteral("Mathematics"));
        Panel *panel = page()->panel();
        QCOMPARE(panel->chosenBox(), panel->box(1));
        QCOMPARE(wsfix::clip(panel->box(1))->currentLabel(), QStringLiteral("Select"));
        QCOMPARE(wsfix::clip(panel->box(2))->currentLabel(), QStringLiteral("DeSelect"));
        QCOMPARE(page()->countBox()->text(), QString());
        QVERIFY(stage::mouseEnabled(panel->startButton()));
        QVERIFY(!stage::mouseEnabled(panel->printButton()));
        QVERIFY(!page()->sheets());
        QVERIFY(panel->Leveling);
        QCOMPARE(model().Max_L, 7u);   // lesson 1 of the grade's bank
        QCOMPARE(page()->countBox()->textBox()->maxNumberCanInput(), quint64(7));
        QVERIFY(!stage::mouseEnabled(page()->bookSelector()->button("Mathematics")));
    }

    void lessonBoxesFollowTheBook()
    {
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        Panel *panel = page()->panel();
        auto visibleBoxes = [panel] {
            int n = 0;
            // Counts until box() returns null, so hidden boxes are looked at as well and the boxes
            // must be numbered from 1 without a gap.
            for (int i = 1; panel->box(i); ++i)
                n += panel->box(i)->isVisible() ? 1 : 0;
            return n;
        };
        QCOMPARE(visibleBoxes(), 12);
        // Box 13 exists but is hidden, since the panel has more boxes than this book has lessons.
        // After the change to Science box 8 goes the same way, and the choice returns to box 1.
        QVERIFY(!panel->box(13)->isVisible());
        QCOMPARE(wsfix::clip(stage::child(panel->box(12), "_mc"))->currentLabel(), QStringLiteral("L12"));
        wsfix::tap(page()->bookSelector()->button("Science"));
        QCOMPARE(model().AttackBook, QStringLiteral("Science"));
        QCOMPARE(visibleBoxes(), 7);
        QVERIFY(!panel->box(8)->isVisible());
        QCOMPARE(panel->chosenBox(), panel->box(1));
        QVERIFY(stage::mouseEnabled(page()->bookSelector()->button("Mathematics")));
    }

    // The maximum is the lesson's number of easy questions in the chosen book's bank, for every
    // lesson and book chosen in turn (and again for one chosen before).
    void maximumFollowsLessonAndBook()
    {
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        // Counts the questions independently of the page: it creates a bank of its own, moves it
        // to the lesson's frame and takes the size of the easy group, L_mc, in the child shown
        // there. A missing bank gives -1 and a lesson without an easy group gives 0.
        auto questions = [](const QString &book, int lesson) {
            std::unique_ptr<QQuickItem> bank(stage::ModuleHost::createSymbol("examplebuilder3_Book" + book, nullptr));
            auto *clip = qobject_cast<stage::Clip *>(bank.get());
            if (!clip)
                return -1;
            clip->gotoAndStop(lesson);
            for (QQuickItem *frame : clip->childItems()) {
                QQuickItem *easy = stage::Clip::childShownOnFrame(frame, lesson) ? stage::child(frame, "L_mc") : nullptr;
                if (easy)
                    return int(easy->childItems().size());
            }
            return 0;
        };
        Panel *panel = page()->panel();
        QSet<uint> seen;
        // The last lessons of the two books (12 and 7) too.
        const QList<std::pair<QString, int>> road = {
            {"Mathematics", 2}, {"Mathematics", 5}, {"Mathematics", 12}, {"Science", 2}, {"Science", 3},
            {"Science", 7}, {"Mathematics", 2}};
        for (const auto &[book, lesson] : road) {
            // The chosen book's button takes no press, so it is tapped just when the book changes.
            // The maximum must then already be that of lesson 1, before a lesson box is tapped.
            if (model().AttackBook != book) {
                wsfix::tap(page()->bookSelector()->button(book));   // the book starts at lesson 1
                QCOMPARE(int(model().Max_L), questions(book, 1));
            }
            wsfix::tap(panel->box(lesson));
            // Without this a lesson that was not found would count as 0 and could agree with a
            // maximum of 0.
            QVERIFY(questions(book, lesson) > 0);
            QCOMPARE(int(model().Max_L), questions(book, lesson));
            seen.insert(model().Max_L);
        }
        QVERIFY(seen.size() > 1);   // the road sees lessons of different sizes
    }

    void typedCountAboveTheMaximumPutsEveryQuestionOnce()
    {
        // A fixed day makes the date on the sheets predictable: 20 March 2024 is the first day of
        // 1403 in the Persian calendar, hence 1403/1/1 below.
        platform::Services::setTodayForTest(QDate(2024, 3, 20));
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        // The keypad keeps the maximum in place of a larger number.
        page()->countBox()->textBox()->appendText(QStringLiteral("9"));
        page()->countBox()->textBox()->appendText(QStringLiteral("9"));
        QCOMPARE(page()->countBox()->text(), QStringLiteral("7"));
        wsfix::tap(page()->panel()->startButton());
        QVERIFY(stage::mouseEnabled(page()->panel()->printButton()));
        QCOMPARE(model().AttackLesson, 1u);
        const QList<QQuickItem *> papers = sheets();
        // Seven questions at three to a sheet give three sheets, holding 3, 3 and 1.
        QCOMPARE(papers.size(), 3);
        QSet<QString> seen;
        int number = 0;
        for (int n = 0; n < papers.size(); ++n) {
            QQuickItem *sheet = papers.at(n);
            QCOMPARE(sheet->objectName(), QStringLiteral("Paper%1").arg(n + 1));
            // The sheets are stacked with a gap of 5, measured from the real height of the sheet
            // before.
            QCOMPARE(sheet->y(), n == 0 ? 0.0 : papers.at(n - 1)->y() + papers.at(n - 1)->height() + 5);
            // The first number is the total of sheets and the later one the sheet's own. The grade
            // happens to be 3 as well here; the grade 4 test with a single sheet, where the first
            // number is 1, shows that it is the total.
            QCOMPARE(text(stage::child(sheet, "PageCounter_mc")),
                     QStringLiteral(" 3 pH %1\u00BEd\u00FF\u00C5").arg(n + 1));
            QCOMPARE(text(stage::child(sheet, "Date_mc")), QStringLiteral("1403/1/1"));
            QCOMPARE(wsfix::clip(stage::child(sheet, "Book_mc"))->currentLabel(), QStringLiteral("Mathematics"));
            QCOMPARE(wsfix::clip(stage::child(sheet, "Section_mc"))->currentFrame(), 3);
            QCOMPARE(wsfix::clip(stage::child(sheet, "Lesson_mc"))->currentLabel(), QStringLiteral("L1"));
            const QList<QQuickItem *> qs = questionsOn(sheet);
            QCOMPARE(qs.size(), n < 2 ? 3 : 1);
            // Questions start 160 below the top of the sheet, and each next one follows the height
            // of the one before plus 1, so the positions depend on how tall a question is laid
            // out.
            double y = 160;
            for (int i = 0; i < qs.size(); ++i) {
                QQuickItem *q = qs.at(i);
                ++number;
                // The numbering runs on across the sheets, so the second sheet starts at 4 and the
                // third holds 7.
                QCOMPARE(text(stage::child(q, "Num_mc")), QStringLiteral("-%1").arg(number));
                QCOMPARE(q->x(), 570.0);
                QCOMPARE(q->y(), y);
                y += q->height() + 1;
                // The item's address is part of the key, so two different questions with the same
                // wording still count as two.
                seen << q->property("text").toString() + QString::number(quintptr(q));
                // On a sheet the question lays out its text (in a bank it has none).
                QVERIFY(!q->property("text").toString().isEmpty());
                QCOMPARE(bodyText(q), q->property("text").toString());
                // The separator is hidden under the third question of a sheet, numbers 3 and 6
                // here. Number 7 is the last question of all but the first on its sheet, so it
                // keeps its bar.
                QCOMPARE(stage::child(q, "Bar_mc")->isVisible(), number % 3 != 0);
            }
        }
        QCOMPARE(seen.size(), 7);
        // The banks drawn from stay hidden with the sheets; their other questions lay out nothing.
        int inBanks = 0;
        // The search goes through all descendants, so it reaches the questions still inside the
        // hidden banks. The check on inBanks after the loop makes sure that it really saw some.
        for (QQuickItem *q : page()->sheets()->findChildren<QQuickItem *>()) {
            if (q->property("placed").isValid() && !q->property("placed").toBool()) {
                ++inBanks;
                QCOMPARE(bodyText(q), QString());
            }
        }
        QVERIFY(inBanks > 0);
        QVERIFY(model().ScrollManager);
        // The count box stays in front of the sheets.
        QVERIFY(stage::childIndex(page()->countBox()->component()) > stage::childIndex(page()->sheets()));
    }

    // The sheets take every question of the lesson once however many are asked for: the page's
    // draw stops at what the lesson holds by itself, whoever set the count (the panel caps it too).
    void aCountAboveTheLessonPutsEveryQuestionOnce()
    {
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        QCOMPARE(model().Max_L, 7u);
        // Sets by hand what a Start would leave in the model and calls the page directly, so that
        // the panel's own limit plays no part in the result.
        model().AttackLesson = 1;
        model().QuestionL = 50;
        model().QuestionM = 0;
        model().QuestionH = 0;
        page()->ShowExam();
        QSet<QQuickItem *> placed;
        for (QQuickItem *sheet : sheets())
            for (QQuickItem *q : questionsOn(sheet))
                placed << q;
        // An item has a single parent and so can lie on a single sheet; 7 distinct items out of 50
        // asked for means the whole lesson was used.
        QCOMPARE(placed.size(), 7);
    }

    void threeQuestionsGiveOneSheet()
    {
        wsfix::Stage s(4);
        QVERIFY(open(s, 4));
        type(QStringLiteral("3"));
        wsfix::tap(page()->panel()->startButton());
        // The boundary case: three questions fill one sheet exactly, and no empty second sheet may
        // follow.
        QCOMPARE(sheets().size(), 1);
        const QList<QQuickItem *> qs = questionsOn(sheets().first());
        QCOMPARE(qs.size(), 3);
        QVERIFY(!stage::child(qs.last(), "Bar_mc")->isVisible());
        QCOMPARE(text(stage::child(sheets().first(), "PageCounter_mc")), QStringLiteral(" 1 pH 1\u00BEd\u00FF\u00C5"));
    }

    void emptyCountShowsTheToastAndChangesNothing()
    {
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        wsfix::toasts().clear();
        wsfix::tap(page()->panel()->startButton());
        QCOMPARE(wsfix::toasts(), QStringList{QStringLiteral("لطفا تعداد سوال را وارد کن")});
        QVERIFY(!page()->sheets());
        QVERIFY(!stage::mouseEnabled(page()->panel()->printButton()));
        // A count of 0 is treated like an empty box: a second toast appears and there are still no
        // sheets.
        type(QStringLiteral("0"));
        wsfix::tap(page()->panel()->startButton());
        QCOMPARE(wsfix::toasts().size(), 2);
        QVERIFY(!page()->sheets());
    }

    void withoutTheCountBoxStartTakesAllQuestions()
    {
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        // With the box hidden there is no number to read, so Start takes the lesson's maximum as
        // the count and shows no toast for the empty box.
        page()->countBox()->component()->setVisible(false);
        wsfix::tap(page()->bookSelector()->button("Persian"));
        QVERIFY(!page()->panel()->Leveling);
        wsfix::tap(page()->panel()->box(2));
        wsfix::tap(page()->panel()->startButton());
        QCOMPARE(model().QuestionL, model().Max_L);
        int total = 0;
        for (QQuickItem *sheet : sheets())
            total += questionsOn(sheet).size();
        // The sum over the sheets shows that the count in the model was really drawn and laid out,
        // not just stored.
        QCOMPARE(uint(total), model().Max_L);
        QCOMPARE(model().AttackLesson, 2u);
    }

    void choosingAgainDoesNothingAndAnotherChoiceClearsTheSheets()
    {
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        type(QStringLiteral("4"));
        wsfix::tap(page()->panel()->startButton());
        QVERIFY(page()->sheets());
        testenv::pressAndRelease(page()->bookSelector()->button("Mathematics"));   // chosen already: takes no press
        testenv::pressAndRelease(page()->panel()->box(1));
        QVERIFY(page()->sheets());
        QVERIFY(stage::mouseEnabled(page()->panel()->printButton()));
        QCOMPARE(page()->countBox()->text(), QStringLiteral("4"));

        // Another lesson makes the present sheets out of date, so they go, Print is switched off
        // again and the typed count is emptied. The lesson picture and the boxes follow the new
        // choice.
        wsfix::tap(page()->panel()->box(3));
        QVERIFY(!page()->sheets());
        QVERIFY(!stage::mouseEnabled(page()->panel()->printButton()));
        QCOMPARE(page()->countBox()->text(), QString());
        QCOMPARE(wsfix::clip(stage::findDescendant(page()->root(), "selectedLesson_mc"))->currentFrame(), 3);
        QCOMPARE(wsfix::clip(page()->panel()->box(1))->currentLabel(), QStringLiteral("DeSelect"));

        // New sheets are built first, so that the change of book, like the change of lesson above,
        // has something to clear.
        type(QStringLiteral("2"));
        wsfix::tap(page()->panel()->startButton());
        QVERIFY(page()->sheets());
        wsfix::tap(page()->bookSelector()->button("Persian"));
        QVERIFY(!page()->sheets());
    }

    void desktopExportWritesOnePagePerSheetOnTheDesktop()
    {
        platform::Services::setTodayForTest(QDate(2024, 3, 20));
        wsfix::Stage s(3);
        QVERIFY(open(s, 3));
        type(QStringLiteral("7"));
        wsfix::tap(page()->panel()->startButton());
        // The service takes ownership of the share sheet. The plain pointer is kept to read its
        // log later and stays valid as long as no other share sheet is set in its place.
        auto *share = new SpyShare;
        platform::Services::setShareSheet(std::unique_ptr<platform::ShareSheet>(share));
        wsfix::toasts().clear();
        // Exports twice to the same name, waiting for the toast of one round before the next
        // begins. The last check of this test then finds a single file.
        for (int round = 0; round < 2; ++round) {
            wsfix::tap(page()->panel()->printButton());
            QTRY_COMPARE(wsfix::toasts().size(), round + 1);
        }
        const QString file = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                             + QStringLiteral("/dorvipavrel/riyazi3_dars1_dorvipavrel.pdf");
        QTRY_VERIFY(QFile::exists(file));
        // The file from the first round is enough for the check above to pass, so this leaves time
        // for what remains of the second export before the tools read the file.
        QTest::qWait(300);
        QCOMPARE(wsfix::toasts().first(), PrinterPDF::DESKTOP_TOAST);
        QCOMPARE(pdfPages(file), 3);
        // A4 across, every page.
        const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                             QStringLiteral("3"), file});
        QVERIFY2(info.count(QRegularExpression(QStringLiteral("Page +\\d+ size: +84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"))) == 3,
                 qPrintable(info));
        int code = -1;
        // The code starts at -1, and qpdf gives 0 when its check finds neither errors nor
        // warnings.
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}, &code);
        QCOMPARE(code, 0);
        // On the desktop the file is saved and announced by a toast; the share sheet must not
        // open.
        QVERIFY(share->log.isEmpty());
        // The first page against its reference: white paper all round and in the sheet's rounded
        // corners, the sheet fitted to the page and centred, its header, numbers, answer lines and
        // separators. Only the drawn question texts, which change with every draw, are left out.
        QTemporaryDir dir;
        const QImage first = firstPage(file, dir);
        QVERIFY(!first.isNull());
        first.save(testenv::artefactDir() + QStringLiteral("/worksheet_pdf_page1.png"));
        // QFile::copy does not overwrite, so a copy left by an earlier run has to be removed
        // first.
        QFile::remove(testenv::artefactDir() + QStringLiteral("/worksheet.pdf"));
        QFile::copy(file, testenv::artefactDir() + QStringLiteral("/worksheet.pdf"));
        const QImage want(testenv::sourceDir() + QStringLiteral("/tests/worksheets/fixtures/worksheet_page1.png"));
        QVERIFY(!want.isNull());
        // The sheet uses the page: at least 10 mm from every edge, most of the width and
        // two thirds of the paper drawn on.
        const QRect drawn = inked(first);
        const double mm = 60 / 25.4;
        qInfo("sheet on the page: %d,%d %dx%d of %dx%d", drawn.x(), drawn.y(), drawn.width(), drawn.height(), first.width(),
              first.height());
        // About 23.6 pixels at 60 dpi. QRect's right() and bottom() are the last pixels inside the
        // box, so the 1 taken off below makes the result the number of white columns or rows
        // beyond it.
        QVERIFY(drawn.left() >= 10 * mm && drawn.top() >= 10 * mm);
        QVERIFY(first.width() - 1 - drawn.right() >= 10 * mm && first.height() - 1 - drawn.bottom() >= 10 * mm);
        // Compares the area of the bounding box, not the amount of ink. A sheet fitted inside 10
        // mm margins measures about 655 x 357 of 702 x 496 pixels, a share of 0.67, which leaves
        // some room above the limit of 0.6.
        QVERIFY(drawn.width() * drawn.height() > 0.6 * first.width() * first.height());
        QCOMPARE(first.size(), want.size());
        QList<QRect> questionTexts;
        // The masks start at 160, 291 and 422 on the sheet. The step of 131 takes a question to be
        // 130 high plus the gap of 1, so a change in question height needs new masks as well as a
        // new reference picture.
        for (int k = 0; k < 3; ++k)
            questionTexts << onPage(QRectF(570, 160 + k * 131, 438, 95), first.size());
        const QList<QPoint> off = differences(first, want.convertToFormat(QImage::Format_RGB32), questionTexts);
        qDebug() << "pixels off the reference:" << off.size();
        // Up to 8 stray pixels are allowed. value(0) gives a default point when the list is empty,
        // so the message can be built even if nothing differs.
        QVERIFY2(off.size() <= 8, qPrintable(QStringLiteral("%1 pixels differ from the reference, first at %2,%3")
                                                 .arg(off.size()).arg(off.value(0).x()).arg(off.value(0).y())));
        s.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/worksheet_page.png"));
        // Counts all files in the export folder, so an earlier test that left a file of another
        // name there would break it.
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files).size(), 1);   // replaced
    }

    // Every sum of every bank, as a sheet draws it, reads left to right inside its Persian
    // line (fribidi's layout); the other questions are drawn as written. Fractions and
    // bracketed sums, which no bank has yet, are laid out the same way.
    void everySumReadsLeftToRight()
    {
        wsfix::Stage s(1);
        QVERIFY(open(s, 1));
        QStringList texts;
        const QMap<QString, QStringList> banks = allBankTexts();
        // Thirteen of the fifteen pairs of grade and book have a bank; a new bank means a new
        // number here.
        QCOMPARE(banks.size(), 13);
        for (const QStringList &bank : banks)
            texts << bank;
        // Three of the added lines are sums. The fourth has a number but no operator, so it must
        // come through leftToRight unchanged.
        texts << QStringLiteral("کسر را ساده کن: ۲/۴ + ۱/۴ = ......") << QStringLiteral("حاصل: (۲ + ۳) × ۴ = ......")
              << QStringLiteral("۳۷ x ۲۲ = ") << QStringLiteral("با عدد ۱۲ یک جمله بساز.");
        QStringList drawn;
        for (const QString &t : std::as_const(texts))
            drawn << MathText::leftToRight(t);
        const QStringList seen = visualLines(drawn);
        QCOMPARE(seen.size(), texts.size());
        int sums = 0;
        for (int i = 0; i < texts.size(); ++i) {
            // The expected order comes from the text as written, while the order seen comes from
            // the text after leftToRight, so the function is not judged by its own output.
            const QString sum = sumOf(texts.at(i));
            const bool isSum = sum.contains(QRegularExpression(QStringLiteral("[+\\-−×÷*/=x]")));
            if (!isSum) {
                QCOMPARE(drawn.at(i), texts.at(i));
                continue;
            }
            ++sums;
            // The sum must appear in one piece, so a line whose parts are right but swapped around
            // an operator fails.
            QVERIFY2(seen.at(i).contains(sum), qPrintable(texts.at(i) + QStringLiteral(" is seen as ") + seen.at(i)));
        }
        // Guards against a pass in which hardly any text was recognised as a sum.
        QVERIFY(sums > 600);
    }

    // On the sheets of a grade 5 worksheet, divisions included, as the window draws them.
    void sheetsDrawTheSumsLeftToRight()
    {
        wsfix::Stage s(5);
        QVERIFY(open(s, 5));
        wsfix::tap(page()->panel()->box(2));
        // Asking for the lesson's maximum puts all its questions on the sheets, so the random draw
        // cannot leave out the divisions that the last check looks for.
        type(QString::number(model().Max_L));
        wsfix::tap(page()->panel()->startButton());
        QStringList shown, sums;
        for (QQuickItem *sheet : sheets())
            for (QQuickItem *q : questionsOn(sheet)) {
                shown << bodyText(q);
                // The direction marks are taken out before the search, since they are not among
                // the characters sumOf accepts and would cut the sum short. fribidi's output has
                // them removed too, so the two can be compared.
                sums << sumOf(q->property("text").toString().remove(QChar(MathText::LRI)).remove(QChar(MathText::PDI)));
            }
        QVERIFY(shown.size() >= 6);
        const QStringList seen = visualLines(shown);
        QCOMPARE(seen.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY(!sums.at(i).isEmpty());
            QVERIFY2(seen.at(i).contains(sums.at(i)), qPrintable(shown.at(i) + QStringLiteral(" is seen as ") + seen.at(i)));
        }
        QVERIFY(std::any_of(sums.cbegin(), sums.cend(), [](const QString &t) { return t.contains(QChar(0x00F7)); }));
        s.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/worksheet_sums_grade5.png"));
    }

    // A second Start, on the same lesson or after another lesson was chosen, must leave the
    // panel in front of the sheets: the lesson boxes, Start and Print take their presses and
    // Print writes the sheets of that Start. At every screen size, through the window.
    void buildingAgainKeepsThePanelInFront_data()
    {
        // The sizes cover 16:9 twice, a wider screen and two of about 4:3, so the page is fitted
        // to the window in different ways.
        QTest::addColumn<QSize>("size");
        for (const QSize &size : {QSize(1280, 720), QSize(1920, 1080), QSize(2340, 1080), QSize(1024, 768), QSize(2732, 2048)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
    }
    void buildingAgainKeepsThePanelInFront()
    {
        QFETCH(QSize, size);
        wsfix::Stage s(3, size);
        QVERIFY(open(s, 3));
        auto *share = new SpyShare;
        platform::Services::setShareSheet(std::unique_ptr<platform::ShareSheet>(share));
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QStringLiteral("/dorvipavrel/");
        // Removes the old file first, so that finding the file proves this press of Print reached
        // the panel. A failed check inside the lambda returns from the lambda alone, which is why
        // the callers look at currentTestFailed afterwards.
        auto printAndCheck = [&](const QString &name, int sheetsWanted) {
            QFile::remove(dir + name);
            wsfix::toasts().clear();
            wsfix::tap(page()->panel()->printButton());
            QTRY_VERIFY(QFile::exists(dir + name));
            QCOMPARE(pdfPages(dir + name), sheetsWanted);
            // The page poppler draws shows a sheet: its blue frame and header, not white paper.
            QTemporaryDir tmp;
            const QImage first = firstPage(dir + name, tmp);
            QVERIFY(!first.isNull());
            int blue = 0;
            for (int y = 0; y < first.height(); ++y)
                for (int x = 0; x < first.width(); ++x) {
                    const QColor c = first.pixelColor(x, y);
                    // Adds 1 for a pixel that is strongly blue and low in red. White paper has
                    // full red and so adds nothing.
                    blue += c.blue() > 150 && c.red() < 120;
                }
            QVERIFY2(blue > 1500, qPrintable(QString::number(blue)));
        };
        type(QStringLiteral("4"));
        wsfix::tap(page()->panel()->startButton());
        QCOMPARE(sheets().size(), 2);
        // Four questions and five both need two sheets, so the count also shows that the second
        // Start replaced the first sheets and did not add to them.
        type(QStringLiteral("5"));
        wsfix::tap(page()->panel()->startButton());   // the same lesson again
        QCOMPARE(sheets().size(), 2);
        s.window()->grabWindow().save(testenv::artefactDir()
                                      + QStringLiteral("/worksheet_again_%1x%2.png").arg(size.width()).arg(size.height()));
        printAndCheck(QStringLiteral("riyazi3_dars1_dorvipavrel.pdf"), 2);
        if (QTest::currentTestFailed())
            return;
        // Another lesson, then Start: still the third sheets holder of the page.
        wsfix::tap(page()->panel()->box(3));
        QVERIFY(!page()->sheets());
        type(QStringLiteral("7"));
        wsfix::tap(page()->panel()->startButton());
        QCOMPARE(sheets().size(), 3);
        printAndCheck(QStringLiteral("riyazi3_dars3_dorvipavrel.pdf"), 3);
        if (QTest::currentTestFailed())
            return;
        wsfix::tap(page()->bookSelector()->button("Science"));
        QVERIFY(!page()->sheets());
        // With the sheets gone the count box is the last child again, so repeated building has
        // left nothing in front of it.
        QVERIFY(stage::childIndex(page()->countBox()->component()) == stage::numChildren(page()->content()) - 1);
    }

    void deviceExportSharesAfterTheSpinnerIsGone()
    {
        // The profile is set before the page opens, so the page is built as on a device.
        wsfix::setPlatform(platform::Profile::Android);
        wsfix::Stage s(2);
        QVERIFY(open(s, 2));
        wsfix::tap(page()->bookSelector()->button("Persian"));
        wsfix::tap(page()->panel()->box(4));
        type(QStringLiteral("5"));
        wsfix::tap(page()->panel()->startButton());
        auto *share = new SpyShare;
        platform::Services::setShareSheet(std::unique_ptr<platform::ShareSheet>(share));
        auto *spinner = platform::Services::as<platform::StandInSpinner>(platform::Services::spinner());
        QVERIFY(spinner);
        wsfix::tap(page()->panel()->printButton());
        // The spinner must be up directly after the press, before the event loop has had time to
        // finish the export.
        QVERIFY(spinner->isShown());
        // The export does not wait for the page: leaving at once still gives the file and the share.
        QVERIFY(s.open(QStringLiteral("blank")));
        // Waits for the page object itself to go, so that the share that follows cannot depend on
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!page(), 250);
        QTRY_COMPARE(share->log.size(), 1);
        const QString file = AirModel::storagePath + QStringLiteral("/farsi2_dars4_dorvipavrel.pdf");
        QCOMPARE(share->log.first(),
                 QStringLiteral("file ") + file + QStringLiteral("|farsi2_dars4_dorvipavrel.pdf|application/pdf"));
        // The flag was taken inside shareFile, so this checks the order, spinner gone and then
        // share sheet open, and not just the state at the end.
        QVERIFY(!share->spinnerAtShare);
        QCOMPARE(pdfPages(file), 2);
    }

    void documentPagesFollowThePicturesInOrderAndCentred()
    {
        QList<QImage> pictures;
        // Five different colours, so a page that is missing, repeated or out of order shows up as
        // a wrong colour.
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
        for (const QColor &c : colours) {
            QImage img(400, 200, QImage::Format_RGB32);
            img.fill(c);
            pictures << img;
        }
        const QByteArray pdf = PrinterPDF::buildDocument(pictures);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("five.pdf"));
        QVERIFY(platform::writeFileAtomic(file, pdf));
        QCOMPARE(pdfPages(file), 5);
        // At 20 dpi a page is about 234 x 165 pixels, enough to probe single points. Five pages
        // need one digit, hence p-1.png to p-5.png.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), file,
                                         dir.filePath(QStringLiteral("p"))});
        for (int n = 0; n < 5; ++n) {
            QImage page(dir.filePath(QStringLiteral("p-%1.png").arg(n + 1)));
            QVERIFY2(!page.isNull(), "page not rendered");
            // Allows 40 per channel, so compression or smoothing does not fail the test while the
            // five colours and white stay well apart.
            auto near = [](QColor a, QColor b) {
                return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
            };
            QVERIFY(near(page.pixelColor(page.width() / 2, page.height() / 2), colours.at(n)));
            // A4 across, the picture fitted to the width inside the margins and centred: white
            // margins all round, white above and below.
            QVERIFY(page.width() > page.height());
            const double mm = 20 / 25.4;
            // Cut down to whole pixels: with 10 mm, for example, 7.87 becomes 7. The probes below
            // lie a few pixels to either side of the picture's edge, at 5 and 9 on the left in
            // that case, so the rounding does not matter.
            const int margin = int(PrinterPDF::PAGE_MARGIN_MM * mm);
            QVERIFY(PrinterPDF::PAGE_MARGIN_MM >= 10);
            // The picture is twice as wide as it is high, so fitted to the width it leaves a broad
            // white band above and below, well beyond the margin.
            QVERIFY(near(page.pixelColor(page.width() / 2, 2), Qt::white));
            QVERIFY(near(page.pixelColor(page.width() / 2, page.height() - 3), Qt::white));
            QVERIFY(near(page.pixelColor(margin - 2, page.height() / 2), Qt::white));
            QVERIFY(near(page.pixelColor(margin + 2, page.height() / 2), colours.at(n)));
            QVERIFY(near(page.pixelColor(page.width() - margin - 3, page.height() / 2), colours.at(n)));
            QVERIFY(near(page.pixelColor(page.width() - margin + 1, page.height() / 2), Qt::white));
        }
    }

    void fileNamesByBookGradeAndLesson_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<uint>("grade");
        QTest::addColumn<uint>("lesson");
        QTest::addColumn<QString>("name");
        QTest::newRow("maths") << "Mathematics" << 3u << 7u << "riyazi3_dars7_dorvipavrel.pdf";
        QTest::newRow("persian") << "Persian" << 1u << 10u << "farsi1_dars10_dorvipavrel.pdf";
        QTest::newRow("science") << "Science" << 5u << 2u << "olum5_dars2_dorvipavrel.pdf";
        // A book without a name of its own gives an empty string, not a name with a part missing.
        QTest::newRow("unknown book") << "Art" << 5u << 2u << "";
    }
    void fileNamesByBookGradeAndLesson()
    {
        QFETCH(QString, book);
        QFETCH(uint, grade);
        QFETCH(uint, lesson);
        QFETCH(QString, name);
        // Resets first, since doing it later would drop the values set below. No page is opened:
        // the name depends on the book and lesson in this model and the grade in the general one,
        // so Mathematics, 3 and 7 give riyazi3_dars7.
        ExampleBuilderModel::reset();
        model().AttackBook = book;
        model().AttackLesson = lesson;
        Model::getInstance().Section = grade;
        QCOMPARE(PrinterPDF::fileName(), name);
    }
};

// Supplies main() with the application object that windows need. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(TestExampleBuilder)
#include "tst_examplebuilder.moc"
