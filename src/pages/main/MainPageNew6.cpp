/*
 * Shows the grade menu or one of its sub-menus and turns presses into page loads by the name of
 * the pressed item. build() restores the remembered menu, lays the page out, wires toolbar and
 * counters and gives the menu buttons their managers. Presses other than those on the gold counter
 * go through itemClick(), which stores the grade menu's frame, to routeByName(), which may open a
 * page or move books_movie to another frame; that change of frame makes the sub-menu's managers
 * afresh. The Model carries the open menu, the clicked frame and the chosen book across page
 * loads.
 */
#include "pages/main/MainPageNew6.h"

#include "dbmanager/MyDb.h"
#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "pages/main/MainPageButtonManager.h"
#include "sharedfunction/KitCalls.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/AnimateBubble.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <cmath>

DORVI_REGISTER_PAGE("main", MainPageNew6);

QPointer<MainPageNew6> MainPageNew6::instance;
std::function<void()> MainPageNew6::exitApp = [] { QCoreApplication::quit(); };

namespace {

constexpr double kDesignHeight = 720;
// Stands in MainContentPrevPage for "no sub-menu open"; build() compares against it before it
// restores a menu.
const QString kEmpty = QStringLiteral("empty");

// An item without the property gives an invalid QVariant, which reads as false.
bool isMenuButton(const QQuickItem *item)
{
    return item->property("menuButton").toBool();
}

// Goes down the tree and stops at a button, so a button nested in another gets no entry of its
// own. The starting item itself is not tested; makeButtonManagers() does that for the container's
// direct children.
void collectButtons(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *c : item->childItems()) {
        if (isMenuButton(c))
            out << c;
        else
            collectButtons(c, out);
    }
}

void setText(QQuickItem *counter, const QString &textName, const QString &text)
{
    if (QQuickItem *t = stage::findDescendant(counter, textName))
        t->setProperty("text", text);
}
} // namespace

MainPageNew6::MainPageNew6(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
}

MainPageNew6::~MainPageNew6() = default;

stage::Clip *MainPageNew6::lessonsMc() const
{
    return qobject_cast<stage::Clip *>(find(QStringLiteral("lessons_mc")));
}

stage::Clip *MainPageNew6::booksMovie() const
{
    return qobject_cast<stage::Clip *>(find(QStringLiteral("books_movie")));
}

stage::Clip *MainPageNew6::sectionMc() const
{
    return qobject_cast<stage::Clip *>(stage::findDescendant(lessonsMc(), QStringLiteral("section_mc")));
}

QString MainPageNew6::starTotalText()
{
    const DbResult<quint32> total = MyDb::calculateAllStar();
    if (!total.ok()) {
        qWarning() << "main menu: the star total could not be computed:" << total.code << total.message;
        return QStringLiteral("0");
    }
    return QString::number(total.value);
}

quint32 MainPageNew6::goldBars(quint32 grade)
{
    return GlobalStorageTableList::goldBars(GlobalStorage::load(GlobalStorageTableList::totalShemshKey(grade)));
}

void MainPageNew6::buildPage()
{
    build();
}

// The remembered menu is restored before the managers are made, so that makeButtonManagers() sees
// the frame that is really shown.
void MainPageNew6::build()
{
    Model &m = Model::getInstance();
    stage::Clip *lessons = lessonsMc();
    stage::Clip *books = booksMovie();

    // 1. menu memory; a label this layout does not have falls back to the grade menu
    if (books && m.MainContentPrevPage != kEmpty) {
        if (books->hasLabel(m.MainContentPrevPage)) {
            if (lessons)
                lessons->setVisible(false);
            books->gotoAndStop(m.MainContentPrevPage);
            applyLockLook();
        } else {
            qWarning() << "main menu: no menu" << m.MainContentPrevPage << "to return to; showing the grade menu";
            m.MainContentPrevPage = kEmpty;
        }
    }
    // 2. the open menu is remembered when the page leaves
    if (QQuickItem *content = child(QStringLiteral("content_mc"))) {
        // The clip may be gone by the time the page leaves, so it is held weakly and the earlier
        // memory then stays. A frame without a label is stored as kEmpty, which brings the grade
        // menu back next time.
        QPointer<stage::Clip> weakBooks = books;
        stage::Events::on(content, stage::EventType::RemovedFromStage, this, [weakBooks](stage::Event &) {
            if (weakBooks)
                Model::getInstance().MainContentPrevPage = weakBooks->currentLabel().isEmpty() ? kEmpty : weakBooks->currentLabel();
        });
    }
    // 3. layout, again whenever the window takes another size (the first page of a run is
    // built before a device window reaches its full size)
    layOut();
    ScaleManager::onStageResize(root(), this, [this] { layOut(); });
    // 4. the grade's menu
    if (lessons)
        lessons->gotoAndStop(int(m.Section));
    // 5.-7. toolbar and counters
    QQuickItem *toolbar = child(QStringLiteral("toolbar_mc"));
    // routeByName() compares these same names, so a tool renamed or added here needs its branch
    // there. A tool missing from the layout is skipped.
    const QStringList toolNames = {QStringLiteral("pdf_mc"), QStringLiteral("exit_mc"), QStringLiteral("setting_mc"),
                                   QStringLiteral("news_mc"), QStringLiteral("lessonprogram_mc")};
    for (const QString &name : toolNames) {
        QQuickItem *tool = stage::child(toolbar, name);
        if (!tool)
            continue;
        stage::setMouseChildren(tool, false);
        SharedDorviPavrelLib::initDownUpEffect(tool);
        stage::Events::on(tool, stage::EventType::Click, this, [this](stage::Event &e) { itemClick(e); });
    }
    // The loop above has already wired the button, so here only its visibility differs.
    if (kit::isBazaarMarket()) {
        if (QQuickItem *pdf = stage::child(toolbar, QStringLiteral("pdf_mc")))
            pdf->setVisible(false);
    }
    QQuickItem *star = child(QStringLiteral("star_mc"));
    QQuickItem *shemsh = child(QStringLiteral("shemsh_mc"));
    if (star)
        stage::Events::on(star, stage::EventType::Click, this, [this](stage::Event &e) { itemClick(e); });
    if (shemsh)
        stage::Events::on(shemsh, stage::EventType::Click, this, [this](stage::Event &) { shemshClick(); });
    // 8. the remembered frame of the grade menu
    if (stage::Clip *section = sectionMc())
        section->gotoAndStop(int(std::max(1.0, m.MainPage_PrevPageClickedFrameNumber)));
    // 9. star total
    setText(star, QStringLiteral("score_txt"), starTotalText());
    // 10. what the back action bounces here
    m.exit_mc = stage::child(toolbar, QStringLiteral("exit_mc"));
    // 11. the counters take presses as a whole
    stage::setMouseChildren(star, false);
    stage::setMouseChildren(shemsh, false);
    // 12. gold bars
    setText(shemsh, QStringLiteral("shemsh_txt"), QString::number(goldBars(m.Section)));
    // 13. music
    SharedDorviPavrelLib::initMasterBgSound();

    // The menu buttons: those of the grade menu now, those of a sub-menu whenever it is shown.
    makeButtonManagers(lessons, false);
    if (books) {
        makeButtonManagers(books, true);
        // Connected after the restore in step 1, so the managers of the opening frame come from
        // the direct call above and later frame changes make their own.
        connect(books, &stage::Clip::currentFrameChanged, this, &MainPageNew6::onBooksFrameChanged);
    }
}

// Runs again whenever the stage is resized, so the positions set here are worked out from the
// stage and the design, not from where the last run left the items.
void MainPageNew6::layOut()
{
    ScaleManager::myAutoFit(child(QStringLiteral("bg_mc")));
    if (QQuickItem *content = child(QStringLiteral("content_mc"))) {
        ScaleManager::scaleSameAsSource(content);
        ScaleManager::setCenter(content);
    }
    QQuickItem *star = child(QStringLiteral("star_mc"));
    if (star) {
        ScaleManager::scaleSameAsSource(star);
        star->setPosition(QPointF(ScaleManager::getStageWidth(star), 0));
    }
    if (QQuickItem *shemsh = child(QStringLiteral("shemsh_mc"))) {
        ScaleManager::scaleSameAsSource(shemsh);
        // The gold counter is placed its own scaled width to the left of the star's x, so the star
        // has to be placed first: with the star at 1280 and a counter 200 wide, x is 1080. Without
        // a star the stage width takes its place.
        const qreal starX = star ? star->x() : ScaleManager::getStageWidth(shemsh);
        shemsh->setPosition(QPointF(starX - stage::boundsInParent(shemsh).width(), 0));
    }
    if (QQuickItem *toolbar = child(QStringLiteral("toolbar_mc"))) {
        // Scaled with the design and kept at its place from the bottom-left corner: at its design
        // position on a larger screen it would lie over the menu's lower tiles.
        const QPointF designPos = toolbar->property("designPos").isValid() ? toolbar->property("designPos").toPointF()
                                                                          : toolbar->position();
        // The first run stores the authored position in a property of the item. Later runs read it
        // back, since position() has been overwritten by then and would be scaled a second time.
        toolbar->setProperty("designPos", designPos);
        toolbar->setTransformOrigin(QQuickItem::TopLeft);
        ScaleManager::scaleSameAsSource(toolbar);
        const double f = toolbar->scale();
        // The distance from the design's bottom edge is scaled, not y itself. For a design
        // position of (20, 620), a scale of 1.5 and a stage 1080 high, x is 30 and y is 1080 - 100
        // * 1.5 = 930.
        toolbar->setPosition(QPointF(designPos.x() * f,
                                     ScaleManager::getStageHeight(toolbar) - (kDesignHeight - designPos.y()) * f));
    }
    if (QQuickItem *ballon = child(QStringLiteral("ballon_mc"))) {
        // A decoration: it must not catch presses meant for the buttons below it.
        stage::setMouseEnabled(ballon, false);
        stage::setMouseChildren(ballon, false);
        ScaleManager::scaleSameAsSource(ballon);
        ballon->setPosition(QPointF(ScaleManager::getStageWidth(ballon), 0));
    }
}

// Gives the buttons under the container their managers. With onlyCurrentFrame, direct children
// that the clip's present frame does not show are left out with all they hold, so buttons of other
// sub-menus get none.
void MainPageNew6::makeButtonManagers(QQuickItem *container, bool onlyCurrentFrame)
{
    if (!container)
        return;
    QList<QQuickItem *> buttons;
    auto *clip = qobject_cast<stage::Clip *>(container);
    for (QQuickItem *c : container->childItems()) {
        if (onlyCurrentFrame && clip && !stage::Clip::childShownOnFrame(c, clip->currentFrame()))
            continue;
        if (isMenuButton(c))
            buttons << c;
        else
            collectButtons(c, buttons);
    }
    // A manager is a child of its button and is deleted with it, so no pointer is kept here.
    for (QQuickItem *b : buttons)
        new MainPageButtonManager(b);
}

void MainPageNew6::onBooksFrameChanged()
{
    stage::Clip *books = booksMovie();
    if (!books)
        return;
    // Buttons of the frame left behind stop answering; those of the new frame start afresh.
    QList<QQuickItem *> all;
    // The frame just left is no longer known here, so the buttons of all frames are collected. For
    // one without a manager of() gives null, and deleting null does nothing.
    collectButtons(books, all);
    for (QQuickItem *b : all)
        delete MainPageButtonManager::of(b);
    makeButtonManagers(books, true);
}

// Puts the protect_your_self clip of the shown sub-menu on its "lock" or "unlock" label, according
// to the stored value. routeByName() reads that label and not the storage, so this has to run once
// books_movie has reached its frame and before the item can be pressed.
void MainPageNew6::applyLockLook()
{
    stage::Clip *books = booksMovie();
    if (!books)
        return;
    // Groups belonging to other frames are passed over, so a clip of the same name in a hidden
    // sub-menu is not taken for the shown one. The first match ends the search.
    for (QQuickItem *group : books->childItems()) {
        if (!stage::Clip::childShownOnFrame(group, books->currentFrame()))
            continue;
        QQuickItem *found = group->objectName() == QLatin1String("protect_your_self")
                                ? group
                                : stage::findDescendant(group, QStringLiteral("protect_your_self"));
        if (auto *lock = qobject_cast<stage::Clip *>(found)) {
            const bool unlocked = GlobalStorageTableList::protectUnlocked(
                GlobalStorage::load(GlobalStorageTableList::PROTECT_YOUR_SELF_IS_UNLOCK));
            lock->gotoAndStop(unlocked ? QStringLiteral("unlock") : QStringLiteral("lock"));
            return;
        }
    }
}

void MainPageNew6::showBooksFrame(const QString &label)
{
    stage::Clip *books = booksMovie();
    // Checked before lessons_mc is hidden, so an unknown label leaves the grade menu on screen.
    if (!books || !books->hasLabel(label)) {
        qWarning() << "main menu: no sub-menu" << label << "in the layout";
        return;
    }
    if (stage::Clip *lessons = lessonsMc())
        lessons->setVisible(false);
    books->gotoAndStop(label);
}

void MainPageNew6::shemshClick()
{
    // BackButtonClip reads this flag on the cup page: true leads back to the main menu, false to
    // the book page.
    Model::getInstance().ClickOnCupIconFromMainPage = true;
    kit::pageView(QStringLiteral("cup"));
    XLoading::loadMovie(QStringLiteral("cup"));
}

void MainPageNew6::itemClick(stage::Event &event)
{
    auto *target = qobject_cast<QQuickItem *>(event.currentTarget);
    if (!target)
        return;
    // Stored before routing, since the route can replace this page. The next build() puts
    // section_mc on this frame, or on 1 if the number is lower.
    if (stage::Clip *section = sectionMc())
        Model::getInstance().MainPage_PrevPageClickedFrameNumber = section->currentFrame();
    routeByName(target->objectName());
}

// The branches for fixed names come first, and a non-empty name that matches none of them counts
// as a book. A new menu item that is not a book therefore needs its own branch before the last
// one.
void MainPageNew6::routeByName(const QString &name)
{
    Model &m = Model::getInstance();
    const QString grade = QString::number(m.Section);
    if (name == QLatin1String("star_mc")) {
        kit::pageView(QStringLiteral("bank"));
        XLoading::loadMovie(QStringLiteral("bank"));
    } else if (name == QLatin1String("pdf_mc") || name == QLatin1String("setting_mc")
               || name == QLatin1String("lessonprogram_mc")) {
        // Drops the "_mc" suffix, so "lessonprogram_mc" opens the page "lessonprogram".
        const QString page = name.chopped(3);
        kit::pageView(page);
        XLoading::loadMovie(page);
    } else if (name == QLatin1String("exit_mc")) {
        if (exitApp)
            exitApp();
    } else if (name == QLatin1String("news_mc")) {
        // No news page exists: the button only keeps its press effect.
        qDebug("main menu: the news button has no page");
    } else if (name == QLatin1String("back_mc")) {
        if (stage::Clip *lessons = lessonsMc())
            lessons->setVisible(true);
        // Going to frame 1 leaves the sub-menu, and through onBooksFrameChanged() its buttons lose
        // their managers.
        if (stage::Clip *books = booksMovie())
            books->gotoAndStop(1);
    } else if (name == QLatin1String("lessons")) {
        // For grade 3 the label is "section3".
        showBooksFrame(QStringLiteral("section") + grade);
    } else if (name == QLatin1String("danesh")) {
        showBooksFrame(QStringLiteral("movie"));
        // Has to follow the move to "movie", because applyLockLook() searches only the groups
        // shown on the present frame.
        applyLockLook();
    } else if (name == QLatin1String("protect_your_self")) {
        stage::Clip *books = booksMovie();
        auto *lock = qobject_cast<stage::Clip *>(stage::findDescendant(books, name));
        // While the clip stands on "lock", the press shows a prompt and a bubble at the settings
        // button and opens no page.
        if (lock && lock->currentLabel() == QLatin1String("lock")) {
            ToastManager::show(StringTable::PROTECT_YOUR_SELF_LOCK_PROMPT);
            AnimateBubble::createBubble(stage::childPath(root(), QStringLiteral("toolbar_mc.setting_mc")));
            return;
        }
        XLoading::loadMovie(name);
    } else if (name == QLatin1String("dictation") || name == QLatin1String("secret_mus")
               || name == QLatin1String("song") || name == QLatin1String("bank")) {
        XLoading::loadMovie(name);
    } else if (name == QLatin1String("examplebuilder")) {
        // The page name carries the grade: grade 2 opens "examplebuilder2".
        XLoading::loadMovie(name + grade);
    } else if (name == QLatin1String("tilmaro1") || name == QLatin1String("tilmaro2")) {
        // Both items open one page, and the last character tells them apart: "tilmaro2" gives
        // index 2.
        m.tilmaroIndex = name.right(1).toUInt();
        XLoading::loadMovie(QStringLiteral("tilmaro"));
    } else if (!name.isEmpty()) {
        // The books share one page, so the chosen name is set before that page is loaded.
        m.Spider_book_name = name;
        XLoading::loadMovie(QStringLiteral("book"));
    }
}
