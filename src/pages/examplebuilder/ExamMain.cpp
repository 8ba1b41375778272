/*
 * Runs the worksheet page from picking a book to showing finished sheets. Choices live in
 * ExampleBuilderModel: SetMax fills in the limits for a lesson, and ShowExam reads back the
 * requested numbers, draws questions at random and stacks them on sheets. Question counts come
 * from a table kept in the app state, so a whole bank need not be built just to learn its size.
 * Drawing, by contrast, builds a fresh bank for each level asked for, parks it in m_banks, and
 * layOut then hands it to the holder of the sheets. The book and lesson must be in the model
 * before anything is counted or drawn.
 */
#include "pages/examplebuilder/ExamMain.h"

#include "model/Model.h"
#include "pages/examplebuilder/BookSelector.h"
#include "pages/examplebuilder/ExamConstants.h"
#include "pages/examplebuilder/ExampleBuilderModel.h"
#include "pages/examplebuilder/Panel.h"
#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "util/project/XLoading.h"
#include "utility/date/MyDate.h"
#include "utility/farsi/MathText.h"
#include "utility/scrollmanager/ScrollMT.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunction.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

#include <QDebug>
#include <QHash>

// Five page names share one class; what sets their banks apart is the root item's object name,
// which bankSymbol puts in front of the book id.
DORVI_REGISTER_PAGE("examplebuilder1", ExamMain);
DORVI_REGISTER_PAGE("examplebuilder2", ExamMain);
DORVI_REGISTER_PAGE("examplebuilder3", ExamMain);
DORVI_REGISTER_PAGE("examplebuilder4", ExamMain);
DORVI_REGISTER_PAGE("examplebuilder5", ExamMain);

QPointer<ExamMain> ExamMain::instance;

namespace {
// The idle warm-up counts the banks before a builder is first opened.
const bool kBankWarmUp = (XLoading::registerWarmStep(QStringLiteral("bank"), [](const QString &symbol) {
                              // The result is ignored here: a symbol that yields no bank simply
                              // leaves no entry in the table, and a later request tries it again.
                              ExamMain::countBank(symbol);
                          }),
                          true);

const QString kSheets = QStringLiteral("master_paper");
const QString kPaper = QStringLiteral("examplebuilder_Paper");
// Legacy-font text of the page counter: {0} this sheet, {1} all sheets.
const QString kCounterTemplate = QStringLiteral(" {1} pH {0}\u00BEd\u00FF\u00C5");
const QString kCounterShown = QStringLiteral("صفحهٔ {0} از {1}");

void setText(QQuickItem *holder, const QString &text)
{
    // A holder without a "_txt" child is left as it is.
    if (QQuickItem *field = stage::child(holder, QStringLiteral("_txt")))
        field->setProperty("text", text);
}

stage::Clip *clipChild(QQuickItem *parent, const QString &name)
{
    return qobject_cast<stage::Clip *>(stage::child(parent, name));
}
}

ExamMain::ExamMain(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
    // The module's name carries the grade whose question banks it holds.
    m_module = root ? root->objectName() : QString();
    // The reset has to come first, because it puts the model's default book back and would undo
    // the choice on the next line.
    ExampleBuilderModel::reset();
    ExampleBuilderModel::getInstance().AttackBook = ExamConstants::BOOK_MATHEMATICS;
}

ExamMain::~ExamMain()
{
    // If a newer page has already registered itself, its pointer must survive the destruction of
    // this one.
    if (instance == this)
        instance = nullptr;
}

QQuickItem *ExamMain::content() const
{
    return child(QStringLiteral("content_mc"));
}

QQuickItem *ExamMain::sheets() const
{
    return stage::child(content(), kSheets);
}

QString ExamMain::bankSymbol(const QString &bookId) const
{
    // For example, module "M" and book "Science" give "M_BookScience".
    return m_module + QStringLiteral("_Book") + bookId;
}

void ExamMain::buildPage()
{
    ScaleManager::myAutoFit(child(QStringLiteral("bg_mc")), ScaleManager::ALIGN_CENTER,
                            ScaleManager::PROPORTIONAL_OUTSIDE);
    ScaleManager::myAutoFit(content(), ScaleManager::ALIGN_CENTER, ScaleManager::PROPORTIONAL_INSIDE);

    QQuickItem *input = stage::child(content(), QStringLiteral("Input_mc"));
    // The position is read before the count box is ever raised, since layOut later puts the sheets
    // at this index. It stays -1 without an Input_mc, and layOut then leaves the stacking order
    // alone.
    m_sheetsSlot = input ? stage::childIndex(input) : -1;
    m_countBox = NumericKeyboardMain::attach(input);
    m_panel = new Panel(this, stage::child(content(), QStringLiteral("Panel_mc")));
    m_books = new BookSelector(this, stage::child(content(), QStringLiteral("BookSelector")));
    // Started last, so that whatever it reaches through the page finds the count box and the panel
    // already set.
    m_books->start();
}

void ExamMain::onRemovedFromStage()
{
    ExampleBuilderModel::getInstance().ScrollManager = nullptr;
}

void ExamMain::ChangeBook()
{
    QQuickItem *old = sheets();
    if (!old)
        return;
    // Detached at once, so that sheets() no longer finds it while the deletion is still pending.
    // The banks parented to the holder are destroyed along with it.
    stage::removeChild(old);
    old->deleteLater();
}

stage::Clip *ExamMain::getAttackBooks() const
{
    QQuickItem *item = stage::ModuleHost::createSymbol(bankSymbol(ExampleBuilderModel::getInstance().AttackBook), nullptr);
    auto *bank = qobject_cast<stage::Clip *>(item);
    if (!bank) {
        // The symbol may exist without being a Clip, in which case the item would be left without
        // an owner; deleting null is harmless.
        delete item;
        qWarning() << "worksheets: no question bank" << bankSymbol(ExampleBuilderModel::getInstance().AttackBook);
    }
    return bank;
}

QQuickItem *ExamMain::levelContainer(stage::Clip *bank, const QString &level)
{
    if (!bank)
        return nullptr;
    const QString name = level + QStringLiteral("_mc");
    // Every lesson frame has its own three containers; the frame's holder shows them.
    for (QQuickItem *frame : bank->childItems()) {
        // The bank must already stand on the wanted lesson, because the choice of holder depends
        // on its current frame.
        if (!stage::Clip::childShownOnFrame(frame, bank->currentFrame()))
            continue;
        if (QQuickItem *c = stage::child(frame, name))
            return c;
    }
    return nullptr;
}

namespace {
// A bank is a large symbol (every lesson's questions): its counts are read once a run instead
// of making and dropping the whole bank on every open and every change of lesson.
struct BankCounts
{
    struct Counts
    {
        uint l = 0, m = 0, h = 0;
    };
    QHash<QString, QList<Counts>> known;   // by application folder and bank: one entry a lesson
};

QString bankKey(const QString &symbol)
{
    // The folder is part of the key, so the same symbol under two application folders gets two
    // separate entries.
    return platform::appFolder() + QLatin1Char('/') + symbol;
}

const QList<BankCounts::Counts> *bankTable(const QString &symbol)
{
    QHash<QString, QList<BankCounts::Counts>> &known = platform::AppState::part<BankCounts>().known;
    auto found = known.constFind(bankKey(symbol));
    if (found == known.constEnd()) {
        // Counts on first demand if the warm-up has not reached this bank. The insertion
        // invalidates the iterator, hence the second lookup. For the same reason the returned
        // pointer should be used at once and not kept across another count.
        if (!ExamMain::countBank(symbol))
            return nullptr;
        found = known.constFind(bankKey(symbol));
    }
    return &*found;
}
} // namespace

bool ExamMain::countBank(const QString &symbol)
{
    QHash<QString, QList<BankCounts::Counts>> &known = platform::AppState::part<BankCounts>().known;
    if (known.contains(bankKey(symbol)))
        return true;
    // The bank is needed only while counting; the smart pointer destroys it on every way out,
    // including the failed cast.
    std::unique_ptr<QQuickItem> item(stage::ModuleHost::createSymbol(symbol, nullptr));
    auto *bank = qobject_cast<stage::Clip *>(item.get());
    if (!bank)
        return false;
    QList<BankCounts::Counts> lessons;
    for (int lesson = 1; lesson <= bank->totalFrames(); ++lesson) {
        // Frames count from 1 and stand for lessons, so lesson 1 ends up at index 0 of the list.
        // The move has to precede the counts, which look at the current frame.
        bank->gotoAndStop(lesson);
        auto count = [&](const QString &level) {
            QQuickItem *container = levelContainer(bank, level);
            return container ? uint(container->childItems().size()) : 0u;
        };
        lessons.append({count(QStringLiteral("L")), count(QStringLiteral("M")), count(QStringLiteral("H"))});
    }
    known.insert(bankKey(symbol), lessons);
    return true;
}

int ExamMain::bankLessons() const
{
    const QList<BankCounts::Counts> *table = bankTable(bankSymbol(ExampleBuilderModel::getInstance().AttackBook));
    return table ? int(table->size()) : 0;
}

void ExamMain::SetMax(const QString &Lesson)
{
    ExampleBuilderModel &model = ExampleBuilderModel::getInstance();
    // Cleared first, so a missing bank or a lesson outside the table leaves limits of 0 and not
    // those of the previous lesson.
    model.Max_L = model.Max_M = model.Max_H = 0;
    // Text that gives no number becomes 0, which the range check below turns away.
    const int lesson = SharedFunction::AdvanceNumFinder(Lesson).toInt();
    const QList<BankCounts::Counts> *table = bankTable(bankSymbol(model.AttackBook));
    if (table && lesson >= 1 && lesson <= table->size()) {
        const BankCounts::Counts &c = table->at(lesson - 1);
        model.Max_L = c.l;
        model.Max_M = c.m;
        model.Max_H = c.h;
    }
    if (m_countBox)
        m_countBox->setMaxNumberCanInput(quint64(model.Max_L));
}

void ExamMain::drawLevel(const QString &level, uint count, QList<QQuickItem *> &picked)
{
    // Leaving early avoids building a whole bank for a level nobody asked for.
    if (count == 0)
        return;
    stage::Clip *bank = getAttackBooks();
    if (!bank)
        return;
    // The frame is chosen before the container is looked up, otherwise the questions of another
    // lesson would be drawn.
    bank->gotoAndStop(int(ExampleBuilderModel::getInstance().AttackLesson));
    QQuickItem *container = levelContainer(bank, level);
    const QList<QQuickItem *> questions = container ? container->childItems() : QList<QQuickItem *>();
    const uint total = uint(questions.size());
    // The draw cannot find more distinct questions than the lesson holds.
    if (total > 0) {
        // Asking for 5 from a lesson of 3 requests 3 positions between 0 and 2. The check above
        // also keeps the unsigned total - 1 from wrapping around at 0.
        const QVariantList drawn = SharedFunction::GenerateArray(0, total - 1, qMin(count, total));
        for (int i = 1; i < drawn.size(); ++i) {
            QQuickItem *q = questions.at(drawn.at(i).toInt());
            q->setParent(nullptr);   // outlives the bank; the sheet takes it over
            picked << q;
        }
    }
    // The bank lives on with the sheets: its drawn questions came from its component.
    m_banks << bank;
}

void ExamMain::ShowExam()
{
    ExampleBuilderModel &model = ExampleBuilderModel::getInstance();
    QList<QQuickItem *> picked;
    // The order of these calls is the order on paper: L questions get the lowest numbers, then M,
    // then H.
    drawLevel(QStringLiteral("L"), model.QuestionL, picked);
    drawLevel(QStringLiteral("M"), model.QuestionM, picked);
    drawLevel(QStringLiteral("H"), model.QuestionH, picked);
    layOut(picked);
}

void ExamMain::layOut(const QList<QQuickItem *> &picked)
{
    ExampleBuilderModel &model = ExampleBuilderModel::getInstance();
    // The old sheets go first, so the content never holds two children with the same sheet name.
    ChangeBook();
    QQuickItem *area = content();
    if (!area)
        return;
    auto *holder = new QQuickItem;
    holder->setObjectName(kSheets);
    holder->setParent(area);
    for (stage::Clip *bank : std::as_const(m_banks)) {
        // PrinterPDF passes over invisible children, so hiding a bank keeps it from becoming a
        // page of the PDF.
        bank->setVisible(false);
        bank->setParent(holder);
    }
    // Emptied after the handover, so the next draw cannot give these banks to a second holder.
    m_banks.clear();
    double offset = 0;
    double width = 0;
    const QString date = MyDate().today.fullY;
    m_currentY = ExamConstants::YPOSITION;
    int counter = 1;
    bool sheetDue = true;
    QQuickItem *sheet = nullptr;
    // The numbers on the sheets count what was actually drawn.
    const int total = int(picked.size());
    // Rounds up: with three questions to a sheet, 7 questions give (7 + 2) / 3 = 3 sheets.
    const int pages = (total + ExamConstants::FIELD - 1) / ExamConstants::FIELD;
    for (int i = 0; i < total; ++i) {
        QQuickItem *q = picked.at(i);
        setText(stage::child(q, QStringLiteral("Num_mc")), QStringLiteral("-") + QString::number(i + 1));
        // Sums read left to right inside the Persian line.
        q->setProperty("text", MathText::leftToRight(q->property("text").toString()));
        q->setProperty("placed", true);   // a question of a bank lays out its text only on a sheet
        q->setPosition(QPointF(ExamConstants::X, m_currentY));
        // The height is read after the text and the placed flag are set, because the layout they
        // trigger can change it.
        m_currentY += q->height() + ExamConstants::DISTANCE;
        // A sheet is made when its first question arrives, not when the previous one fills up, so
        // 6 questions make two sheets and no blank third.
        if (sheetDue) {
            sheet = stage::ModuleHost::createSymbol(kPaper, holder);
            if (!sheet) {
                qWarning() << "worksheets: the sheet symbol" << kPaper << "is missing";
                // Questions from this one on have no parent yet and would leak; earlier ones
                // already belong to their sheets.
                qDeleteAll(picked.mid(i));
                break;
            }
            sheet->setObjectName(QStringLiteral("Paper") + QString::number(counter));
            QQuickItem *pageCounter = stage::child(sheet, QStringLiteral("PageCounter_mc"));
            setText(pageCounter, SharedFunction::substitute(kCounterTemplate, counter, pages));
            if (QQuickItem *shown = stage::child(pageCounter, QStringLiteral("_shown")))
                shown->setProperty("text", SharedFunction::substitute(kCounterShown, counter, pages));
            if (stage::Clip *book = clipChild(sheet, QStringLiteral("Book_mc")))
                book->gotoAndStop(model.AttackBook);
            setText(stage::child(sheet, QStringLiteral("Date_mc")), date);
            if (stage::Clip *grade = clipChild(sheet, QStringLiteral("Section_mc")))
                grade->gotoAndStop(int(Model::getInstance().Section));
            if (stage::Clip *lesson = clipChild(sheet, QStringLiteral("Lesson_mc")))
                lesson->gotoAndStop(QStringLiteral("L") + QString::number(model.AttackLesson));
            sheet->setY(offset);
            offset += sheet->height() + 5;
            width = qMax(width, sheet->width());
            sheetDue = false;
        }
        q->setParent(sheet);
        stage::addChild(sheet, q);
        // The third question (i = 2) closes the sheet: its bar is hidden and the next question
        // starts again at the top. A last sheet that is not full keeps the bar under its final
        // question.
        if ((i + 1) % ExamConstants::FIELD == 0) {
            if (QQuickItem *bar = stage::child(q, QStringLiteral("Bar_mc")))
                bar->setVisible(false);
            sheetDue = true;
            ++counter;
            m_currentY = ExamConstants::YPOSITION;
        }
    }
    // Takes off the gap after the last sheet: two sheets of 600 give an offset of 1210 and a
    // height of 1205. With no sheets the result is held at 0. The size must be set before the
    // scroller reads the width.
    holder->setSize(QSizeF(width, qMax(0.0, offset - 5)));

    auto *scroller = new ScrollMT(holder, QRectF(76, 71, holder->width(), 450), {.FreeScrollOnTarget_TD = true});
    model.ScrollManager = scroller;
    stage::addChild(area, holder);
    // The sheets take the place the count box had in the layout, under the bands that frame
    // their window and under the panel; the count box goes on top, in front of them. The first
    // Start swaps the two; later ones must not swap again with the count box, which is then on
    // top, or the sheets would cover the panel and take its presses.
    if (m_sheetsSlot >= 0) {
        // The clamp keeps the index valid should the area now have fewer children than when the
        // slot was recorded.
        stage::setChildIndex(holder, qMin(m_sheetsSlot, stage::numChildren(area) - 1));
        if (QQuickItem *input = stage::child(area, QStringLiteral("Input_mc")))
            stage::raiseToTop(input);
    }
}
