// Every page of the app, with the shell around it, at the five screen sizes the app must survive:
// every control that takes a tap is what the stage's hit test finds at its middle and at points
// inside what it draws, lies inside the window, and every text fits its box. Each page is saved
// as a picture (layout_<size>_<page>.png) for a person to look at.

#include "pages/main/MainPageButtonManager.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "pages/pdf/PdfViewer.h"
#include "services/UserServerScript.h"
#include "util/versioncontroller/myVersionController.h"
#include "pages/phone/PhoneMain.h"
#include "platform/NativeServices.h"
#include "sharedfunction/Coins.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"
#include "stage/Clip.h"
#include "stage/Events.h"
#include "stage/Ticker.h"
#include "support/PageStage.h"
#include "support/TestEnv.h"
#include "utility/usefulfunction/MsgBox.h"
#include "utility/usefulfunction/ToastManager.h"
#include "stage/Tween.h"

#include <QQuickView>

namespace {

using testenv::firstLesson;
using testenv::lessonOne;
using testenv::PageCase;
using testenv::shownNamed;

const QList<PageCase> &pageCases()
{
    static const QList<PageCase> cases = {
        {"main", nullptr},
        {"section", nullptr},
        {"book", lessonOne},
        {"dictation", firstLesson},
        {"song", firstLesson},
        {"film_animation", [](Model &m) { firstLesson(m); m.Spider_unit_name = QStringLiteral("cartoon"); }},
        {"tilmaro", [](Model &m) { firstLesson(m); m.tilmaroIndex = 1; }},
        {"protect_your_self", firstLesson},
        {"secret_mus", firstLesson},
        {"pdf", firstLesson},
        {"bank", nullptr},
        {"cup", nullptr},
        {"shemsh", lessonOne},
        {"setting", nullptr},
        {"phone", nullptr},
        {"lessonprogram", nullptr},
        {"examplebuilder1", nullptr},
        {"examplebuilder3", nullptr},
    };
    return cases;
}

bool shown(const QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0;
}

bool shownOnScreen(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (!shown(i))
            return false;
    }
    return true;
}

QQuickItem *pagePart(const char *dottedPath)
{
    return stage::childPath(pagestest::pageRoot(), QString::fromLatin1(dottedPath));
}

// Opens a dialog or overlay over its page as a person does and returns what it shows.
using Opener = std::function<QQuickItem *()>;

QQuickItem *tapAndTake(QQuickItem *opener, QQuickItem *dialog)
{
    testenv::tap(opener);
    return QTest::currentTestFailed() ? nullptr : dialog;
}

// A keypad opens with a tap on its box.
QQuickItem *openKeypad(QQuickItem *component)
{
    return tapAndTake(stage::child(component, QStringLiteral("_txt")), component);
}

void storeLessonItem(const QString &file)
{
    const QString folder = AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS
                           + QStringLiteral("mathematics1/lesson1/");
    QDir().mkpath(folder);
    platform::writeFileAtomic(folder + file, "stored");
}

// The main menu's sub-menus open from its tiles once they have come in.
QQuickItem *openMenu(const char *tile)
{
    QQuickItem *button = shownNamed(pagestest::pageRoot(), QString::fromLatin1(tile));
    QDeadlineTimer d(3000);
    while (button && !(MainPageButtonManager::of(button) && MainPageButtonManager::of(button)->isActive()) && !d.hasExpired()) {
        stage::Ticker::instance().advance(50);
        QTest::qWait(5);
    }
    return tapAndTake(button, pagestest::pageRoot());
}

// The main menu comes back with the sub-menu last opened; these start from the grade's menu.
void gradeMenu(Model &m)
{
    m.MainContentPrevPage = QStringLiteral("empty");
}

struct DialogCase
{
    const char *name;
    const char *page;
    std::function<void(Model &)> prepare;
    Opener open;
};

const QList<DialogCase> &dialogCases()
{
    static const QList<DialogCase> cases = {
        // First: the server has a newer version, and the shell asks at start-up.
        {"update_dialog", "main", nullptr, [] {
             QDeadlineTimer d(5000);
             while (!(myVersionController::instance && myVersionController::instance->clip()->isVisible()) && !d.hasExpired()) {
                 stage::Ticker::instance().advance(50);
                 QTest::qWait(10);
             }
             return (myVersionController::instance ? myVersionController::instance->root() : nullptr);
         }},
        {"lesson_chooser", "book", lessonOne, [] {
             return tapAndTake(pagePart("lside_mc.selectlesson_mc"), pagePart("select_lesson_mc"));
         }},
        {"yesno_delete", "book", [](Model &m) { lessonOne(m); storeLessonItem(QStringLiteral("gpz1-01.dpm")); }, [] {
             return tapAndTake(shownNamed(pagestest::pageRoot(), QStringLiteral("remove_mc")), pagePart("dialog_mc"));
         }},
        {"download_all", "book", lessonOne, [] {
             return tapAndTake(pagePart("lside_mc.download_mc"), pagePart("download_dialog_mc"));
         }},
        {"main_books", "main", gradeMenu, [] { return openMenu("lessons"); }},
        {"main_movies", "main", gradeMenu, [] { return openMenu("danesh"); }},
        {"star_award", "main", gradeMenu, [] {
             Coins::Show(3);
             // The fade-in, then the stars light one by one.
             for (int i = 0; i < 80; ++i)
                 stage::Ticker::instance().advance(50);
             return (Coins::instance ? Coins::instance->root() : nullptr);
         }},
        {"message_box", "main", gradeMenu, [] {
             MsgBox::showDialogTwoButton(QStringLiteral("همهٔ فایل‌های این درس پاک شوند؟"), [] {}, QStringLiteral("بله"));
             return MsgBox::clip();
         }},
        {"grade_list", "setting", nullptr, [] {
             QQuickItem *box = pagePart("content_mc.section_mc");
             return tapAndTake(stage::child(box, QStringLiteral("hit_mc")), box);
         }},
        {"delete_downloads", "setting", nullptr, [] {
             return tapAndTake(pagePart("content_mc.delete_mc"), pagePart("dialog_mc"));
         }},
        {"parental_lock", "setting", nullptr, [] {
             return tapAndTake(pagePart("content_mc.protect_mc"), pagePart("protect_dialog"));
         }},
        {"parental_lock_keypad", "setting", nullptr, [] {
             if (!tapAndTake(pagePart("content_mc.protect_mc"), pagePart("protect_dialog")))
                 return static_cast<QQuickItem *>(nullptr);
             return openKeypad(pagePart("protect_dialog.pass_mc"));
         }},
        {"phone_keypad", "phone", nullptr, [] { return openKeypad(pagePart("content_mc.phone_mc")); }},
        {"phone_code_keypad", "phone", nullptr, [] {
             // The code box comes once the server has taken the number.
             PhoneMain::instance->phoneBox()->setText(QStringLiteral("09121234567"));
             testenv::tap(PhoneMain::instance->registerButton());
             QDeadlineTimer d(5000);
             while (!PhoneMain::instance->isCheckStep && !d.hasExpired()) {
                 stage::Ticker::instance().advance(50);
                 QTest::qWait(10);
             }
             return openKeypad(pagePart("content_mc.code_mc"));
         }},
        {"worksheet_count_keypad", "examplebuilder1", nullptr, [] { return openKeypad(pagePart("content_mc.Input_mc")); }},
        {"pdf_viewer", "pdf", nullptr, [] {
             // What a tap on a stored sheet comes to when no other program takes the file.
             PdfViewer::instance->show(testenv::buildDir() + QStringLiteral("/content/assets/pdf/1/pd01-01.pdf"));
             return PdfViewer::instance->item();
         }},
        {"audio_overlay", "mp3player", [](Model &m) {
             m.Final_Mp3_Path = testenv::buildDir() + QStringLiteral("/content/assets/sounds/song/1/so01-01.mp3");
         }, [] { return pagestest::pageRoot(); }},
    };
    return cases;
}

// Whether something the item or its shown descendants draw lies under the scene point.
bool drawsAt(const QQuickItem *item, const QPointF &p)
{
    if (!shown(item) || stage::isEffectLayer(item))
        return false;
    const bool inside = item->contains(item->mapFromScene(p));
    if (item->clip() && !inside)
        return false;
    if (inside && item->flags().testFlag(QQuickItem::ItemHasContents))
        return true;
    const QList<QQuickItem *> kids = item->childItems();
    return std::any_of(kids.cbegin(), kids.cend(), [&](const QQuickItem *k) { return drawsAt(k, p); });
}

bool takesTaps(const QQuickItem *item)
{
    return stage::Events::hasListener(const_cast<QQuickItem *>(item), stage::EventType::Click)
        || stage::Events::hasListener(const_cast<QQuickItem *>(item), stage::EventType::MouseDown);
}

// The controls a person can tap now: shown, taking presses themselves, not inside a control that
// is hit as a whole, and smaller than the screen (a page-wide listener is no control).
void collectControls(QQuickItem *item, const QSizeF &screen, QList<QQuickItem *> &out)
{
    if (!shown(item) || stage::isEffectLayer(item))
        return;
    if (takesTaps(item) && stage::mouseEnabled(item)) {
        const QRectF r = testenv::drawnSceneRect(item);
        if (!r.isEmpty() && r.width() * r.height() < 0.5 * screen.width() * screen.height())
            out << item;
    }
    if (!stage::mouseChildren(item))
        return;
    for (QQuickItem *kid : item->childItems())
        collectControls(kid, screen, out);
}

// Inside a strip that a scroller moves: such controls are reached by scrolling.
bool scrolled(const QQuickItem *item)
{
    for (const QQuickItem *i = item->parentItem(); i; i = i->parentItem()) {
        for (const QObject *o : i->children()) {
            if (o->inherits("ScrollMT"))
                return true;
        }
    }
    return false;
}

bool within(const QQuickItem *hit, const QQuickItem *control)
{
    for (const QQuickItem *i = hit; i; i = i->parentItem()) {
        if (i == control)
            return true;
    }
    return false;
}

// Whether two items belong to different parts of the screen (the shell and the page, or two
// parts of a page) rather than to one control with its own labels.
bool separateParts(const QQuickItem *a, const QQuickItem *b, const QQuickItem *stageItem)
{
    const QQuickItem *common = a;
    while (common && !within(b, common))
        common = common->parentItem();
    if (!common || common == stageItem || common->parentItem() == stageItem)
        return true;
    const QString name = common->objectName();
    return name == QLatin1String("MainLoader") || common->parentItem()->objectName() == QLatin1String("MainLoader");
}

// Scene points on what a text draws: near its first and last letters and in its middle, on
// the middle of its first line.
QList<QPointF> textPoints(const QQuickItem *t)
{
    const double cw = qMin(t->property("contentWidth").toDouble(), t->width());
    const double lineHeight = qMin(t->property("contentHeight").toDouble(), t->height());
    double left = 0;
    const int align = t->property("effectiveHorizontalAlignment").toInt();
    if (align & Qt::AlignRight)
        left = t->width() - cw;
    else if (align & Qt::AlignHCenter)
        left = (t->width() - cw) / 2;
    double top = 0;
    const int valign = t->property("verticalAlignment").toInt();
    if (valign & Qt::AlignBottom)
        top = t->height() - lineHeight;
    else if (valign & Qt::AlignVCenter)
        top = (t->height() - lineHeight) / 2;
    const double y = top + qMin(lineHeight / 2, 30.0);
    QList<QPointF> points;
    for (double f : {0.02, 0.5, 0.98})
        points << t->mapToScene(QPointF(left + cw * f, y));
    return points;
}

// What is drawn topmost at the scene point over the text, whether it takes presses or not: a
// counter's plate or a decoration over a title hides it as much as a button does. Press tints and
// glows come and go; they count only for a text of their own.
const QQuickItem *drawnTopmostAt(const QQuickItem *item, const QPointF &p, const QQuickItem *text)
{
    if (!shown(item) || qFuzzyIsNull(item->scale()) || (stage::isEffectLayer(item) && !within(text, item)))
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(p));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> kids = item->childItems();
    std::stable_sort(kids.begin(), kids.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto k = kids.crbegin(); k != kids.crend(); ++k) {
        if (const QQuickItem *top = drawnTopmostAt(*k, p, text))
            return top;
    }
    if (!inside || !item->flags().testFlag(QQuickItem::ItemHasContents))
        return nullptr;
    // A clear box with no border draws nothing.
    if (item->inherits("QQuickRectangle") && item->property("color").value<QColor>().alpha() == 0
        && item->property("border").value<QObject *>()->property("width").toDouble() <= 0)
        return nullptr;
    return item;
}

void collectTexts(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!shown(item))
        return;
    if (item->inherits("QQuickText"))
        out << item;
    for (QQuickItem *kid : item->childItems())
        collectTexts(kid, out);
}

} // namespace

class TestLayoutCheck : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;
    QStringList m_faults;

    QQuickView *view() const { return m_app->view(); }

    // The app on its first page in a window of the given size, with the ticker stepped by hand.
    bool startAt(QSize size)
    {
        m_app = std::make_unique<AppLauncher>();
        if (!pagestest::start(*m_app, 1))
            return false;
        view()->resize(size);
        if (!QTest::qWaitForWindowExposed(view())
            || !QTest::qWaitFor([&] { return view()->contentItem()->size() == QSizeF(size); }))
            return false;
        stage::Ticker::instance().setManual(true);
        return true;
    }

    bool open(const QString &page)
    {
        XLoading::loadMovie(page);
        QDeadlineTimer d(8000);
        while (pagestest::currentModuleName() != page && !d.hasExpired())
            QTest::qWait(10);
        settle();
        return pagestest::currentModuleName() == page;
    }

    // Entrances, fades and the items' growing in, on the stage's own clock.
    void settle()
    {
        for (int i = 0; i < 40; ++i) {
            stage::Ticker::instance().advance(50);
            QCoreApplication::processEvents();
        }
        QTest::qWait(20);
    }

    // Over the whole screen, or over what a dialog or overlay shows (the page under its veil is
    // meant to be out of reach).
    void check(const QString &where, QQuickItem *root = nullptr)
    {
        QQuickItem *stageItem = view()->contentItem();
        if (!root)
            root = stageItem;
        const QSizeF screen = stageItem->size();
        const QRectF window(QPointF(0, 0), screen);
        QList<QQuickItem *> controls;
        collectControls(root, screen, controls);
        for (QQuickItem *c : controls) {
            const QRectF r = testenv::drawnSceneRect(c);
            if (!window.adjusted(-1, -1, 1, 1).contains(r) && !scrolled(c))
                m_faults << QStringLiteral("%1: %2 reaches outside the window (%3,%4 %5x%6)")
                                .arg(where, testenv::describe(c)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            const QList<QPointF> points{r.center(),
                                        {r.left() + r.width() * 0.3, r.center().y()},
                                        {r.left() + r.width() * 0.7, r.center().y()},
                                        {r.center().x(), r.top() + r.height() * 0.3},
                                        {r.center().x(), r.top() + r.height() * 0.7}};
            for (const QPointF &p : points) {
                if (!window.contains(p) || !drawsAt(c, p))
                    continue;
                QQuickItem *hit = testenv::hitAt(view(), p);
                if (!within(hit, c)) {
                    m_faults << QStringLiteral("%1: %2 is covered at (%3, %4) by %5")
                                    .arg(where, testenv::describe(c)).arg(p.x()).arg(p.y()).arg(testenv::describe(hit));
                    break;
                }
            }
        }
        // Two controls of different parts of the screen drawn into each other: a tap near the
        // seam goes to either, and the one below is drawn cut.
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                QQuickItem *a = controls.at(i);
                QQuickItem *b = controls.at(j);
                if (within(a, b) || within(b, a) || !separateParts(a, b, stageItem))
                    continue;
                const QRectF both = testenv::drawnSceneRect(a).intersected(testenv::drawnSceneRect(b));
                if (both.width() > 1 && both.height() > 1)
                    m_faults << QStringLiteral("%1: %2 and %3 are drawn into each other (%4,%5 %6x%7)")
                                    .arg(where, testenv::describe(a), testenv::describe(b))
                                    .arg(both.x()).arg(both.y()).arg(both.width()).arg(both.height());
            }
        }
        QList<QQuickItem *> texts;
        collectTexts(root, texts);
        for (QQuickItem *t : texts) {
            const QString text = t->property("text").toString();
            if (text.trimmed().isEmpty())
                continue;
            // A text under what another part of the screen draws cannot be read: looked at at
            // both ends of what it draws and in the middle.
            for (const QPointF &p : textPoints(t)) {
                const QQuickItem *over = drawnTopmostAt(stageItem, p, t);
                if (!over || within(over, t) || within(t, over) || !separateParts(t, over, stageItem))
                    continue;
                m_faults << QStringLiteral("%1: text \"%2\" (%3) lies under %4 at (%5, %6)")
                                .arg(where, text.left(30), testenv::describe(t), testenv::describe(over)).arg(p.x()).arg(p.y());
                break;
            }
            // A title pushed off the screen's edge is cut for the child.
            const QList<QPointF> ends = textPoints(t);
            if (!scrolled(t) && !(window.contains(ends.first()) && window.contains(ends.last())))
                m_faults << QStringLiteral("%1: text \"%2\" (%3) reaches outside the window at (%4, %5)")
                                .arg(where, text.left(30), testenv::describe(t))
                                .arg(window.contains(ends.first()) ? ends.last().x() : ends.first().x())
                                .arg(ends.first().y());
            const double cw = t->property("contentWidth").toDouble();
            const double ch = t->property("contentHeight").toDouble();
            // A text wider than its box runs into its plate's edge: no slack across it.
            if (cw > t->width() + 0.5 || ch > t->height() + 2)
                m_faults << QStringLiteral("%1: text \"%2\" (%3) is %4x%5, its box %6x%7")
                                .arg(where, text.left(30), testenv::describe(t)).arg(cw).arg(ch).arg(t->width()).arg(t->height());
        }
    }

    // A toast over the screen as it stands covers no control that a finger can reach: it would
    // hide what it talks about (the settings button a toast sends the child to, the confirm
    // button under "wrong answer"). The picture of it is saved as toast_<size>_<name>.png.
    void checkToast(const QString &where, const QString &size, const QString &name)
    {
        QQuickItem *stageItem = view()->contentItem();
        ToastManager::show(StringTable::PROTECT_YOUR_SELF_LOCK_PROMPT);   // one of the longest
        QQuickItem *toast = ToastManager::clip();
        QQuickItem *pill = toast ? stage::child(toast, QStringLiteral("tost_mc")) : nullptr;
        if (!pill) {
            m_faults << where + QStringLiteral(": no toast");
            return;
        }
        const QRectF r = testenv::drawnSceneRect(pill);
        if (!QRectF(QPointF(0, 0), stageItem->size()).contains(r))
            m_faults << QStringLiteral("%1: the toast reaches outside the window (%2,%3 %4x%5)").arg(where).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        QList<QQuickItem *> controls;
        collectControls(stageItem, stageItem->size(), controls);
        for (QQuickItem *c : controls) {
            const QRectF cr = testenv::drawnSceneRect(c);
            if (!within(testenv::hitAt(view(), cr.center()), c))
                continue;   // out of reach anyway (under a veil, or covered)
            const QRectF both = cr.intersected(r);
            if (both.width() > 1 && both.height() > 1)
                m_faults << QStringLiteral("%1: the toast covers %2 (%3,%4 %5x%6)")
                                .arg(where, testenv::describe(c)).arg(both.x()).arg(both.y()).arg(both.width()).arg(both.height());
        }
        for (int i = 0; i < 12; ++i)
            stage::Ticker::instance().advance(50);   // fully shown
        shoot(QStringLiteral("toast_") + size, name);
        stage::Tween::killTweensOf(toast);
        toast->setOpacity(0);
        toast->setVisible(false);
    }

    void shoot(const QString &size, const QString &name)
    {
        QTest::qWait(30);
        QVERIFY(testenv::waitForPictures(view()->contentItem()));
        const QImage img = view()->grabWindow();
        QVERIFY(!img.isNull());
        img.save(testenv::artefactDir() + QStringLiteral("/layout_%1_%2.png").arg(size, name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        pagestest::setPlatform(platform::Profile::Desktop);
    }

    void everyPageAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize s : {QSize(1280, 720), QSize(1920, 1080), QSize(2340, 1080), QSize(1024, 768), QSize(2732, 2048)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()))) << s;
    }

    void everyPageAtEverySize()
    {
        QFETCH(QSize, size);
        const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        m_faults.clear();
        m_home = std::make_unique<testenv::FreshHome>();
        QVERIFY(startAt(size));

        for (const PageCase &c : pageCases()) {
            const QString page = QString::fromLatin1(c.page);
            if (c.prepare)
                c.prepare(Model::getInstance());
            if (!open(page)) {
                m_faults << sizeName + QStringLiteral(" ") + page + QStringLiteral(": did not come");
                continue;
            }
            check(sizeName + QLatin1Char(' ') + page);
            shoot(sizeName, page);
            checkToast(sizeName + QLatin1Char(' ') + page + QStringLiteral(" toast"), sizeName, page);
        }
        stage::Ticker::instance().setManual(false);
        m_app.reset();
        m_home.reset();
        QVERIFY2(m_faults.isEmpty(), qPrintable(QLatin1Char('\n') + m_faults.join(QLatin1Char('\n'))));
    }

    void everyDialogAtEverySize_data() { everyPageAtEverySize_data(); }

    void everyDialogAtEverySize()
    {
        QFETCH(QSize, size);
        const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        m_faults.clear();
        m_home = std::make_unique<testenv::FreshHome>();
        testenv::DevServer users(testenv::DevServer::User);
        QVERIFY2(users.ok(), qPrintable(users.log()));
        QVERIFY(services_test::UserServerScript(users).script(
            QStringLiteral("version"), QStringLiteral("LastVersion=99.0.0&AttackURL=https%3A%2F%2Fexample.org%2Fdorvi.apk&tapsell_show=1"
                                                      "&tapsell_show_by_date=0&tapsell_show_by_date_bazaar=&force_download=false")));
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", users.base().toString());
        QVERIFY(startAt(size));

        for (const DialogCase &c : dialogCases()) {
            const QString name = QString::fromLatin1(c.name);
            const QString where = sizeName + QLatin1Char(' ') + name;
            // Through another page, so that the dialog's own page comes fresh.
            const QString page = QString::fromLatin1(c.page);
            const bool through = open(page == QLatin1String("section") ? QStringLiteral("main") : QStringLiteral("section"));
            if (c.prepare)
                c.prepare(Model::getInstance());
            if (!through || !open(page)) {
                m_faults << where + QStringLiteral(": its page did not come");
                continue;
            }
            QQuickItem *dialog = c.open();
            if (QTest::currentTestFailed())
                break;
            settle();
            if (!dialog || !shownOnScreen(dialog)) {
                m_faults << where + QStringLiteral(": did not open");
                continue;
            }
            check(where, dialog);
            // The back button, where the dialog leaves it, stays within reach.
            if (QQuickItem *back = BackButtonClip::instance ? BackButtonClip::instance->root() : nullptr; back && shownOnScreen(back) && BackButtonClip::takingPresses())
                check(where, back);
            shoot(sizeName, name);
            checkToast(where + QStringLiteral(" toast"), sizeName, name);
            Coins::hide();
            if (PdfViewer::instance)
                PdfViewer::instance->close();
            if (myVersionController::instance && myVersionController::instance->clip()->isVisible())
                testenv::tap(stage::findDescendant(myVersionController::instance->clip(), QStringLiteral("no_mc")));
            if (MsgBox::isOpen())
                testenv::tap(stage::findDescendant(MsgBox::clip(), QStringLiteral("deny_mc")));
        }
        stage::Ticker::instance().setManual(false);
        m_app.reset();
        m_home.reset();
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        QVERIFY2(m_faults.isEmpty(), qPrintable(QLatin1Char('\n') + m_faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLayoutCheck)
#include "tst_layoutcheck.moc"
