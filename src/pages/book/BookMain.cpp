/*
 * Builds and runs the book page: a scrolling strip of item cells for the current lesson, a lesson
 * chooser, and the open, download, delete and buy actions on the items. Model carries the shared
 * state: changeUnit reads the lesson from it, and item taps write the file name there before any
 * path or address is built from it. buildStrip makes the cells seen first, and continueStrip adds
 * the rest over later turns until the strip is finished. Taps enter through itemClick, which hands
 * over to the action methods; dialogs answer later through listeners, so the pressed control is
 * remembered in between. Hiding the back button and locking the strip's scroller go together in
 * hideBackButton.
 */
#include "pages/book/BookMain.h"

#include "dbmanager/MyDb.h"
#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "pages/book/BookDownloads.h"
#include "pages/book/DialogBox.h"
#include "pages/book/DownloadListDialogClip.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/pdf/PdfViewer.h"
#include "pages/player/Mp3PlayerMain.h"
#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "platform/LoaderRegistry.h"
#include "platform/NativeServices.h"
#include "platform/StandIns.h"
#include "service/Service.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"
#include "util/project/ProjectAdverts.h"
#include "util/project/ServerContract.h"
#include "util/project/XLoading.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/farsi/FarsiStyle.h"
#include "utility/scrollmanager/ScrollMT.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunction.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <cmath>

DORVI_REGISTER_PAGE("book", BookMain);

// Set by the constructor; as a QPointer it turns null by itself when the page is destroyed.
QPointer<BookMain> BookMain::instance;

using stage::Clip;
using stage::Event;
using stage::Events;
using stage::Tween;
using stage::asClip;
using stage::blink;
using stage::gotoAndStop;
using stage::raiseToTop;
using stage::swapChildren;
namespace EventType = stage::EventType;

namespace {
// Name of the dynamic property in which a button group keeps its selected button, see
// ChangeSelectedClip.
const char *const MF_SELECTED = "MF_Selected";

// An item that is missing or is no clip counts as one frame, so a random pick from 1 to this
// number still has a valid range.
int totalFrames(QQuickItem *item)
{
    Clip *c = asClip(item);
    return c ? c->totalFrames() : 1;
}

// Right edge of the strip's content, in its own coordinates.
qreal contentWidth(QQuickItem *strip)
{
    return stage::childrenExtent(strip).width();
}

// Measured from the children, like contentWidth, so it grows as cells are added; the strip's own
// size is set separately.
qreal contentHeight(QQuickItem *strip)
{
    return stage::childrenExtent(strip).height();
}

// The help hand's swipe, four times: left over 0.9 s, a rest of 0.25 s, back over 0.5 s.
constexpr qreal HAND_REST_X = -200, HAND_LEFT_X = -420;
constexpr int HAND_ROUNDS = 4;

// Each round starts the next from its completion callback, so nothing blocks: rounds 0 to 3 swipe,
// and the call with round 4 fades the hand out and hides it.
void swipeHand(QQuickItem *art, int round)
{
    if (!art)
        return;
    if (round >= HAND_ROUNDS) {
        // Shown; now out of the way: it would stay over the island's label for good.
        QPointer<QQuickItem> hand(art->parentItem());
        // The fade works on the art's parent, the whole hand, while the swipes move the art inside
        // it.
        if (!hand)
            return;
        stage::TweenOptions gone;
        gone.onComplete = [hand] {
            if (hand)
                hand->setVisible(false);
        };
        Tween::to(hand, {{QStringLiteral("opacity"), 0.0}}, 0.4, gone);
        return;
    }
    // The tweens outlive this call, and the page may go in the meantime; a dead guard ends the
    // chain of rounds.
    QPointer<QQuickItem> guard(art);
    stage::TweenOptions left;
    left.ease = stage::Ease::quadInOut;
    left.onComplete = [guard, round] {
        if (!guard)
            return;
        stage::TweenOptions back;
        back.delay = 0.25;
        back.onComplete = [guard, round] { swipeHand(guard, round + 1); };
        Tween::to(guard, {{QStringLiteral("x"), HAND_REST_X}}, 0.5, back);
    };
    // Every round starts from the rest position, whatever x the layout gave the art.
    art->setX(HAND_REST_X);
    Tween::to(art, {{QStringLiteral("x"), HAND_LEFT_X}}, 0.9, left);
}

// Picks the icon's frame label from the part of the code before the first dash: "i12-3" gives
// "g12", "g5-1" gives "g5", and "v3-2" gives just "v". An empty code gives an empty label, for
// which dressLessonCell falls back to "empty".
QString iconLabelFor(const QString &code)
{
    const QString p = code.section(QLatin1Char('-'), 0, 0);
    if (p.startsWith(QLatin1Char('i')))
        return QStringLiteral("g") + p.mid(1);
    if (p.startsWith(QLatin1Char('g')))
        return p;
    return p.left(1);
}

// The same two first letters for which iconLabelFor gives a "g" label; these items count as games
// in the island's percentage.
bool hasStars(const QString &code)
{
    return code.startsWith(QLatin1Char('g')) || code.startsWith(QLatin1Char('i'));
}
} // namespace

// ---- construction and start-up --------------------------------------------------------------

BookMain::BookMain(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
    // The dialogs come from the library when a layout does not place them; the download-all
    // dialog only where the side panel has its button.
    auto placeDialog = [this, root](const QString &name) {
        // A dialog the layout already placed is kept as it is; a second one would carry the same
        // name.
        if (child(name))
            return;
        if (QQuickItem *d = stage::ModuleHost::createSymbol(name, root)) {
            d->setParent(root);   // goes with the page
            d->setObjectName(name);
            d->setVisible(false);
        }
    };
    // The dialog items must be in place before the lines below look them up and attach their
    // controllers.
    placeDialog(QStringLiteral("dialog_mc"));
    if (stage::childPath(root, QStringLiteral("lside_mc.download_mc")))
        placeDialog(QStringLiteral("download_dialog_mc"));
    // The controllers are not kept here; the page reaches them later through their static instance
    // pointers, which may be null.
    if (QQuickItem *d = child(QStringLiteral("dialog_mc")))
        new DialogBox(d);
    if (QQuickItem *d = child(QStringLiteral("download_dialog_mc")))
        new DownloadListDialogClip(d);

    // With the shell running, the start waits for onAddedToStage instead; m_started keeps the two
    // ways from both taking effect.
    if (!Model::getInstance().Running) {
        // Run alone, without the shell: read the book structure and start after a short fade.
        Service::LoadXMLFromLocal();
        root->setOpacity(0);
        stage::TweenOptions o;
        // The page can be destroyed during the fade, so the callback checks that it still lives.
        o.onComplete = [self = QPointer<BookMain>(this)] {
            if (self)
                self->initStage();
        };
        Tween::to(root, {{QStringLiteral("opacity"), 1.0}}, 0.2, o);
    }
}

BookMain::~BookMain() = default;

// Starts the page when it runs inside the shell; run alone, the constructor's fade starts it.
void BookMain::onAddedToStage()
{
    if (Model::getInstance().Running)
        initStage();
}

void BookMain::initStage()
{
    // A second pass would attach the click handlers twice and build the strip again.
    if (m_started || !root())
        return;
    m_started = true;
    checkEmptyUnit();
    initItemPosition();
    // Its videos open in a page whose first picture would wait for the media backend and the
    // decoders: they are made ready while the child looks at the list (not on the main menu,
    // where they would cost every start some 30 MB).
    if (!platform::isFakeBackend())
        XLoading::warmWhenIdle(QStringLiteral("media:warmup"));

    QQuickItem *chooser = child(QStringLiteral("select_lesson_mc"));
    QQuickItem *side = child(QStringLiteral("lside_mc"));
    QQuickItem *exit = chooser ? stage::child(chooser, QStringLiteral("exit_mc")) : nullptr;
    QQuickItem *selectLesson = side ? stage::child(side, QStringLiteral("selectlesson_mc")) : nullptr;
    if (exit) {
        Events::on(exit, EventType::Click, this, [this](Event &e) { closeSelectLesson(e); });
        stage::setMouseChildren(exit, false);
    }
    if (selectLesson) {
        stage::setMouseChildren(selectLesson, false);
        Events::on(selectLesson, EventType::Click, this, [this](Event &e) { selectLessonX(e); });
    }

    // This already builds the first strip, by way of masterbuttonClicked and changeUnit, so the
    // lesson in Model must be set by now.
    initButton();

    // The badge's frame number is the lesson number; the chooser's buttons show theirs the same
    // way.
    if (side)
        gotoAndStop(stage::child(side, QStringLiteral("selectedLesson_mc")), Model::getInstance().Spider_lesson_id.toInt());
    if (exit)
        SharedDorviPavrelLib::initDownUpEffect(exit);
    if (selectLesson)
        SharedDorviPavrelLib::initDownUpEffect(selectLesson);
    if (QQuickItem *all = side ? stage::child(side, QStringLiteral("download_mc")) : nullptr) {
        stage::setMouseChildren(all, false);
        SharedDorviPavrelLib::initDownUpEffect(all);
        Events::on(all, EventType::Click, this, [this](Event &e) { downloadAllDialogClick(e); });
    }
    MakeSelectedLesson();
    SharedDorviPavrelLib::bgsoundPlayPause(false);
}

void BookMain::initItemPosition()
{
    if (QQuickItem *bg = child(QStringLiteral("bg_mc")))
        ScaleManager::myAutoFit(bg);
    if (QQuickItem *chooser = child(QStringLiteral("select_lesson_mc"))) {
        ScaleManager::scaleSameAsSource(chooser);
        ScaleManager::setCenter(chooser);
    }
    // The title pill grows with the side panel and stays in the middle of the screen's top edge,
    // at its design distance from that edge scaled alike.
    if (QQuickItem *title = child(QStringLiteral("title_mc"))) {
        // The unscaled y is stored on the item the first time, so that running this again does not
        // scale it twice: a design y of 20 at scale 1.5 gives 30 each time, where scaling the
        // current y would give 45 on the second run.
        if (!title->property("designY").isValid())
            title->setProperty("designY", title->y());
        ScaleManager::scaleSameAsSource(title);
        title->setY(title->property("designY").toReal() * title->scale());
        ScaleManager::setCenter(title, true, false);
    }
    // The cloud bands are drawn along the bottom of a design-sized frame: that frame grows with
    // the side panel, sits on the screen's bottom edge and is centred across it.
    if (QQuickItem *fg = child(QStringLiteral("foreground_mc"))) {
        // Scaled first, because both positions below use the scaled size. A stage 2000 wide and a
        // frame of 1280 at scale 1.5 leave 80, so x is 40.
        ScaleManager::scaleSameAsSource(fg);
        // The bands lie above the strip, so they must let taps through to the cells beneath them.
        stage::setMouseEnabled(fg, false);
        stage::setMouseChildren(fg, false);
        fg->setX((ScaleManager::getStageWidth(fg) - fg->width() * fg->scale()) / 2);
        fg->setY(ScaleManager::getStageHeight(fg) - fg->height() * fg->scale());
    }
}

// ---- hooks ----------------------------------------------------------------------------------

void BookMain::initButton()
{
    if (QQuickItem *r = child(QStringLiteral("rside_mc")))
        stage::removeChild(r);
    if (QQuickItem *side = child(QStringLiteral("lside_mc")))
        ScaleManager::scaleSameAsSource(side);
    // The handler ignores its event, so it can be called directly to show the first strip.
    masterbuttonClicked(nullptr);
}

// Sets the chooser up at once inside the shell, and 0.1 s later when the page runs alone.
void BookMain::MakeSelectedLesson()
{
    if (Model::getInstance().Running) {
        initSelectLesson();
        return;
    }
    Tween::delayedCall(0.1, this, [this] { initSelectLesson(); });
}

// Puts the unit back to "mylesson" before the call, because changeUnit decides by the unit in
// Model.
void BookMain::masterbuttonClicked(Event *)
{
    Model &m = Model::getInstance();
    m.Spider_unit_name = QStringLiteral("mylesson");
    changeUnit(m.Spider_lesson_id, m.Spider_book_name, m.Spider_unit_name);
}

// Gives the local path of an item in the current lesson, or an empty string when the code is not a
// plain name. skipExtension leaves the extension off, as openStoredItem needs for modules.
QString BookMain::getFileonSDCard(const QString &file_name, bool skipExtension)
{
    if (!platform::isPlainName(file_name))
        return QString();
    const QString ext = skipExtension ? QString() : Service::makeExtensionForLessonPart(file_name);
    return getAttackLocalSavepath(file_name, ext);
}

// Joins the storage root, the books folder, the lesson folder, the name and the extension. Callers
// take an empty result as "no file" and must test for it before touching the disk.
QString BookMain::getAttackLocalSavepath(const QString &fileName, const QString &extension)
{
    if (!platform::isPlainName(fileName))
        return QString();
    // The lesson folder holds slashes of its own, so it is checked piece by piece; one piece that
    // is not a plain name empties the whole path. The file name follows it with no separator added
    // here.
    const QString lesson = Model::getInstance().getAttackBookNameWithLesson();
    for (const QString &part : lesson.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!platform::isPlainName(part))
            return QString();
    }
    return AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS + lesson
           + fileName + extension;
}

// itemClick asks here when the unit is not "mylesson"; on this page there is no extension to add.
QString BookMain::getAttackExtension()
{
    return QString();
}

// Builds the address of the item pressed last. It reads Spider_file_name, set by itemClick, and
// m_pressedExt, set by askDownload, so both must have run first.
QString BookMain::getAttackServerFile()
{
    const Model &m = Model::getInstance();
    // The local video extension exists on the device alone: the server's file is fetched as ".mp4"
    // and saved under the local extension.
    const QString ext = m_pressedExt == Model::EXTENSTION_FOR_LOCAL_VIDEO ? QStringLiteral(".mp4") : m_pressedExt;
    // Empty when a piece would leave the content tree.
    return ServerContract::contentUrl(QStringLiteral("books/") + m.Spider_book_name + QString::number(m.Section)
                                      + QStringLiteral("/lesson") + m.Spider_lesson_id + QLatin1Char('/')
                                      + m.Spider_file_name + ext)
        .toString();
}

// changeUnit calls this for a unit other than "mylesson"; this page has nothing to show for one.
void BookMain::changeOtherPages(const QString &, const QString &, const QString &) {}

QString BookMain::getSongOrDictationOrFilmAnimartionPath(const QString &)
{
    return QStringLiteral("not used on the book page");
}

void BookMain::checkEmptyUnit() {}

// The new item has no parent, so the caller must give it one or delete it.
QQuickItem *BookMain::getObjFromLibrary(const QString &name)
{
    return stage::ModuleHost::createSymbol(name, nullptr);
}

// ---- back button and scroller ---------------------------------------------------------------

void BookMain::hideBackButton(bool hide)
{
    // Used around every dialog or overlay: the strip must not scroll beneath it. Each call with
    // true needs a later call with false, on failure paths too, or the child stays without a back
    // button.
    if (hide) {
        BackButtonClip::hide();
        if (m_scroller)
            m_scroller->lock(false);
        return;
    }
    BackButtonClip::show();
    if (m_scroller)
        m_scroller->unLock();
}

// Frees the strip without bringing the back button back.
void BookMain::unlockScroll()
{
    if (m_scroller)
        m_scroller->unLock();
}

// Found by its object name, so it is null before the first build, and two strips must not be on
// the page together.
QQuickItem *BookMain::strip() const
{
    return child(ITEM_HOLDER);
}

// ---- lesson chooser -------------------------------------------------------------------------

namespace {
// Plays from the label to the frame before the next label (or the last frame) and stops there,
// as a timeline with a stop at the end of each segment.
void playSegment(QQuickItem *item, const QString &label)
{
    // With "over" at frame 2, "out" at 12 and 20 frames in all, "over" plays 2 to 11 and "out"
    // plays 12 to 20. A clip without the label is left alone.
    Clip *clip = asClip(item);
    if (!clip || !clip->hasLabel(label))
        return;
    const int start = clip->frameOfLabel(label);
    int end = clip->totalFrames();
    const QVariantMap labels = clip->labels().toMap();
    // The labels come in name order, not frame order, so all are checked and the nearest one after
    // the start sets the end.
    for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
        const int f = it.value().toInt();
        if (f > start && f - 1 < end)
            end = f - 1;
    }
    // Clears what an earlier play left on this frame, so stop scripts do not pile up.
    clip->clearFrameScripts(end);
    QPointer<Clip> guard(clip);
    clip->addFrameScript(end, clip, [guard] {
        if (guard)
            guard->stop();
    });
    if (start == end)
        clip->gotoAndStop(start);
    else
        clip->gotoAndPlay(start);
}
} // namespace

// Marks one button of a group as selected. The selected one takes no taps until another is chosen;
// the previous one plays its "out" segment and can be tapped again. The selection is kept on the
// parent item, so each group has its own.
void BookMain::ChangeSelectedClip(QQuickItem *_mc)
{
    if (!_mc || !_mc->parentItem())
        return;
    QQuickItem *group = _mc->parentItem();
    stage::setMouseEnabled(_mc, false);
    playSegment(_mc, QStringLiteral("over"));
    auto *previous = qvariant_cast<QQuickItem *>(group->property(MF_SELECTED));
    // Selecting the same button again must not play "out" on it or make it tappable.
    if (previous && previous != _mc) {
        playSegment(previous, QStringLiteral("out"));
        stage::setMouseEnabled(previous, true);
    }
    group->setProperty(MF_SELECTED, QVariant::fromValue(_mc));
}

void BookMain::layOutChooserButtons(int count)
{
    // The chooser is built for the book at hand: missing buttons come from the library and
    // every button is placed on a centred grid of up to six a row.
    QQuickItem *chooser = child(QStringLiteral("select_lesson_mc"));
    QQuickItem *grid = chooser ? stage::child(chooser, QStringLiteral("buttons_mc")) : nullptr;
    if (!grid)
        grid = chooser;
    if (!grid)
        return;
    // Up to 6 buttons share one row, 7 to 12 are split over two, and more go six to a row: 9 gives
    // rows of 5 and 4, 20 gives 6, 6, 6 and 2. The minimum of 1 avoids a division by zero when
    // there are no lessons.
    const int perRow = count <= 6 ? qMax(count, 1) : (count <= 12 ? (count + 1) / 2 : 6);
    const int rows = (count + perRow - 1) / perRow;
    const qreal cellW = 150, cellH = 140;
    // Without a buttons_mc the chooser itself is the grid, and the design size stands in for its
    // measured size.
    const qreal areaW = grid == chooser ? 1280 : grid->width();
    const qreal areaH = grid == chooser ? 720 : grid->height();
    const qreal rowsH = rows * cellH;
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("_mc%1").arg(i);
        QQuickItem *b = stage::child(grid, name);
        // A button from the layout or from an earlier run is used again and merely moved.
        if (!b) {
            b = stage::ModuleHost::createSymbol(QStringLiteral("lesson_button_mc"), grid);
            // If the library lacks the button, the later ones would fail too, so the rest are not
            // tried.
            if (!b)
                return;
            b->setParent(grid);
            b->setObjectName(name);
        }
        const int row = (i - 1) / perRow;
        // The last row may be shorter and is centred by its own count.
        const int inRow = row == rows - 1 ? count - row * perRow : perRow;
        const int col = (i - 1) % perRow;
        // Right to left, as the child reads.
        const qreal rowW = inRow * cellW;
        // Column 0 is the rightmost: with an area of 1280 and 3 in the row, the cells start at
        // 715, 565 and 415. The last term centres the button in its cell.
        b->setX(areaW / 2 + rowW / 2 - (col + 1) * cellW + (cellW - b->width()) / 2);
        b->setY(areaH / 2 - rowsH / 2 + row * cellH + (cellH - b->height()) / 2);
    }
}

// Places the buttons first, then wires them, since layOutChooserButtons creates the missing ones
// under the names looked up here.
void BookMain::initSelectLesson()
{
    const int n = int(Service::getTotalLessonforAttackBook());
    layOutChooserButtons(n);
    QQuickItem *chooser = child(QStringLiteral("select_lesson_mc"));
    if (!chooser)
        return;
    QQuickItem *current = nullptr;
    for (int i = 1; i <= n; ++i) {
        // Searched at any depth, because the buttons sit either in buttons_mc or directly in the
        // chooser.
        QQuickItem *b = stage::findDescendant(chooser, QStringLiteral("_mc%1").arg(i));
        if (!b)
            continue;
        stage::setMouseChildren(b, false);
        b->setVisible(true);
        gotoAndStop(stage::child(b, QStringLiteral("holder_mc")), i);
        SharedDorviPavrelLib::initDownUpEffect(b);
        // Dropped before it is added, so a repeated set-up does not make one tap choose the lesson
        // twice.
        Events::off(b, EventType::Click, this);
        Events::on(b, EventType::Click, this, [this](Event &e) { sellectLessonClick(e); });
        if (QString::number(i) == Model::getInstance().Spider_lesson_id)
            current = b;
    }
    // When the lesson in Model has no button, none is marked.
    if (current)
        ChangeSelectedClip(current);
}

void BookMain::selectLessonX(Event &)
{
    QQuickItem *chooser = child(QStringLiteral("select_lesson_mc"));
    if (!chooser)
        return;
    raiseToTop(chooser);
    chooser->setVisible(true);
    if (QQuickItem *dark = stage::child(chooser, QStringLiteral("dark_mc")))
        dark->setScale(1);
    // Also locks the strip; closeSelectLesson undoes both.
    hideBackButton(true);
}

void BookMain::closeSelectLesson(Event &)
{
    if (QQuickItem *chooser = child(QStringLiteral("select_lesson_mc")))
        chooser->setVisible(false);
    hideBackButton(false);
}

void BookMain::sellectLessonClick(Event &event)
{
    auto *button = qobject_cast<QQuickItem *>(event.currentTarget);
    if (!button)
        return;
    // The lesson number is read from the button's instance name, such as _mc7, which
    // layOutChooserButtons gives out; renaming the buttons breaks the choice.
    const QString id = SharedFunction::AdvanceNumFinder(button->objectName());
    if (id.isEmpty())
        return;
    Model &m = Model::getInstance();
    // Stored before changeUnit, because the local paths and the stars of the new strip are looked
    // up while Model names the lesson.
    m.Spider_lesson_id = id;
    ChangeSelectedClip(button);
    closeSelectLesson(event);
    changeUnit(m.Spider_lesson_id, m.Spider_book_name, m.Spider_unit_name);
    QQuickItem *side = child(QStringLiteral("lside_mc"));
    QQuickItem *badge = side ? stage::child(side, QStringLiteral("selectedLesson_mc")) : nullptr;
    gotoAndStop(badge, id.toInt());
    // The new strip has just been put into the stacking order, so the side panel is brought to the
    // front again.
    raiseToTop(side);
    if (badge) {
        badge->setScale(0);
        Tween::to(badge, {{QStringLiteral("scale"), 1.0}}, 1.0, stage::Ease::elasticOut);
    }
}

// ---- the item strip -------------------------------------------------------------------------

void BookMain::changeUnit(const QString &lesson_id, const QString &book_name, const QString &unit_name)
{
    // The unit in Model decides what happens, not the unit_name argument, so a caller must set
    // Model first.
    Model &m = Model::getInstance();
    if (m.Spider_unit_name != QLatin1String("mylesson")) {
        changeOtherPages(lesson_id, book_name, unit_name);
        return;
    }
    Service::AttackforMap(lesson_id, book_name, unit_name);
    // A copy taken right after AttackforMap: cells are still made from it on later turns, when the
    // service's list may have changed.
    const QList<LessonStructureModel> items = Service::lessonS;
    // Stars are read once per build; a database that cannot be read shows no stars.
    const DbResult<QList<StarRow>> stars = MyDb::getStarForLesson();
    if (!stars.ok())
        qDebug().noquote() << "book: stars not read:" << stars.message;

    // The tally lives with the strip's build: cells past the screen are made on later turns.
    struct Tally
    {
        QList<StarRow> stars;
        int games = 0;
        quint32 earned = 0;
    };
    // Shared by the callbacks below, which run after this method has returned.
    auto tally = std::make_shared<Tally>();
    tally->stars = stars.value;
    StripLayout layout;
    layout.makeCell = [this]() -> QQuickItem * {
        QQuickItem *cell = getObjFromLibrary(QStringLiteral("cell_mc"));
        if (!cell)
            qDebug() << "book: the library has no cell_mc";
        return cell;
    };
    // A zigzag: each cell overlaps the one before by 170, every other one lower.
    layout.restPosition = [](QQuickItem *strip, int i) { return QPointF(contentWidth(strip) - 170, i % 2 == 0 ? 60 : 112); };
    // Each dressed cell adds to the tally, so games and earned are complete only after the last
    // cell.
    layout.dressCell = [this, tally](Clip *cell, int, const LessonStructureModel &item, QQuickItem *) {
        dressLessonCell(cell, item, tally->stars, tally->games, tally->earned);
    };
    // Runs after the last cell, when the tally is complete. The island comes before the final size
    // because it widens the strip.
    layout.finishStrip = [this, tally](QQuickItem *strip) {
        if (tally->games > 0)
            addIsland(strip, tally->earned, tally->games);
        // A strip placed with its first cells keeps its height: it does not move under the child.
        strip->setSize(QSizeF(contentWidth(strip), std::max(strip->height(), contentHeight(strip))));
    };
    // The lower third of the strip lies below the screen.
    layout.stripY = [](qreal stageHeight, qreal h) { return stageHeight - h + h / 3; };
    layout.restOnLaterTurns = true;
    // Waits for the finished strip, because the hand depends on its full width.
    layout.built = [this](QQuickItem *strip) { showHelpHand(strip); };
    buildStrip(items, layout);
}

// A strip on its way: what is left to make, and where the entrance animation stands.
struct BookMain::StripBuild
{
    QList<LessonStructureModel> items;
    StripLayout layout;
    // Turns null when the strip is deleted, which tells continueStrip to give up.
    QPointer<QQuickItem> holder;
    int next = 0;                  // the next cell to make
    QString lastOpenedCode;        // the item opened last, highlighted when its cell is made
    qint64 startedMs = 0;          // on the stage's clock: entrance delays count from the first cell
    bool animate = true;           // the entrance, as it stood when the strip was begun
};

// Replaces the current strip with a new one for the items. Cells, size, scale, position and
// scroller are made in that order because each uses the one before. The returned strip may still
// be short of cells; layout.finishStrip and layout.built then run on a later turn.
QQuickItem *BookMain::buildStrip(const QList<LessonStructureModel> &items, const StripLayout &layout)
{
    Model &m = Model::getInstance();
    m_stripBuild.reset();   // a strip still on its way is replaced with the rest
    // The old strip leaves the page before the new one joins under the same name, or strip() could
    // find the wrong one. Its scroller is deleted with it.
    if (QQuickItem *old = strip()) {
        stage::removeChild(old);
        old->deleteLater();
    }
    auto *holder = new QQuickItem();
    holder->setObjectName(ITEM_HOLDER);
    // Added before the cells, so it lies beneath them and its width counts when the first cell is
    // placed.
    if (QQuickItem *logo = getObjFromLibrary(QStringLiteral("logo_mc"))) {
        logo->setObjectName(QStringLiteral("logo_mc"));
        logo->setParent(holder);
        if (layout.logoY)
            logo->setY(*layout.logoY);
        stage::addChild(holder, logo);
    }

    auto build = std::make_shared<StripBuild>();
    build->items = items;
    build->layout = layout;
    build->holder = holder;
    // Taken over and then cleared in Model, so the highlight is shown for one build only.
    build->lastOpenedCode = m.Prev_item_Click_Main;
    build->startedMs = stage::Clock::now();
    // Copied now, because the flag is switched on before the later cells are made, and they must
    // follow the first ones.
    build->animate = m.Anim_Lesson_Item;   // the scroller's set-up turns it back on
    m.Prev_item_Click_Main.clear();

    // In the first turn the cells that begin left of the screen's right edge, with the strip
    // where it will be scrolled to: a cell draws in its right half, so the next one is not seen.
    qreal right = -1;
    if (layout.restOnLaterTurns) {
        const double scale = ScaleManager::getScaleSize(root());
        // A stage 1920 wide, a saved scroll of -300 and a scale of 1.5 give (1920 + 300) / 1.5 =
        // 1480 in the strip's own units. When the scale is not above 0, right stays -1 and all
        // cells are made now.
        if (scale > 0)
            right = (ScaleManager::getStageWidth(root()) - m.Master_Scroll_LAST_X) / scale;
    }
    addCells(*build, right, 0);
    const bool complete = build->next >= items.size();
    // A provisional size from the first cells, so that the strip can be positioned and given its
    // scroller.
    if (!complete)
        holder->setSize(QSizeF(contentWidth(holder), contentHeight(holder)));   // for its place
    else if (layout.finishStrip)
        layout.finishStrip(holder);

    holder->setParent(root());
    stage::addChild(root(), holder);
    // Before the position, which uses the scaled height. For the lesson strip, a stage height of
    // 1080 and a scaled height of 600 give y = 1080 - 600 + 200 = 680, which leaves 200 below the
    // screen.
    ScaleManager::scaleSameAsSource(holder);
    holder->setPosition(QPointF(0, layout.stripY(ScaleManager::getStageHeight(root()), holder->height() * holder->scale())));
    // Needs the final position, since the scroll window starts there.
    MakeChildIndexAndScrollManager(holder);
    if (complete) {
        if (layout.built)
            layout.built(holder);
    } else {
        // Marks this build as the current one; without it continueStrip would take it for a
        // replaced one and stop.
        m_stripBuild = build;
        afterNextFrame(build);
    }
    return holder;
}

// Makes cells from build.next onward until the items run out, a cell would start at or beyond
// right, or the time is used up. A negative right or a budget of 0 switches that limit off, and
// build.next tells the caller where it stopped.
void BookMain::addCells(StripBuild &build, qreal right, qint64 budgetNs)
{
    QQuickItem *holder = build.holder;
    const StripLayout &layout = build.layout;
    QElapsedTimer turn;
    turn.start();
    while (build.next < build.items.size()) {
        const int i = build.next;
        // Worked out from the cells already in the strip, so cells must be made in order and this
        // one must not have been added yet.
        const QPointF rest = layout.restPosition(holder, i);
        if (right >= 0 && rest.x() >= right)
            break;
        // Checked between cells, so one slow cell can run past the budget; the strip's first cell
        // is made whatever the time.
        if (budgetNs > 0 && i > 0 && turn.nsecsElapsed() >= budgetNs)
            break;
        const LessonStructureModel &item = build.items[i];
        const QString code = item.name;
        Clip *cell = asClip(layout.makeCell());
        if (!cell) {
            // Without cells from the library the build counts as complete; otherwise every later
            // turn would try again without end.
            build.next = build.items.size();
            break;
        }
        ++build.next;
        cell->setParent(holder);   // the strip owns its cells
        cell->setPosition(rest);
        // The item's code travels on the cell; the open, download, delete and buy steps read it
        // back from here.
        cell->setProperty("file_name", code);
        cell->setProperty("inProgress", false);
        // Dressed before it joins the strip, so it is never on the page half filled.
        if (layout.dressCell)
            layout.dressCell(cell, i, item, holder);
        stage::addChild(holder, cell);

        if (build.animate) {
            // Starts invisible and 20 lower, then rises into its rest position as it fades in.
            cell->setOpacity(0);
            cell->setY(rest.y() + 20);
            // One after the other, 0.1 s apart, counted from the strip's first cell.
            stage::TweenOptions o;
            // The tenth cell (i = 9) is due 1.0 s after the start: made 400 ms in, it waits 0.6 s,
            // and made after 1.0 s it starts at once.
            o.delay = std::max(0.0, 0.1 * (i + 1) - (stage::Clock::now() - build.startedMs) / 1000.0);
            o.ease = stage::Ease::linear;
            Tween::to(cell, {{QStringLiteral("opacity"), 1.0}, {QStringLiteral("scale"), 1.0}, {QStringLiteral("y"), rest.y()}},
                      0.5, o);
        }
        if (!build.lastOpenedCode.isEmpty() && code == build.lastOpenedCode)
            blink(cell, 0.3, 10);

        // The disk decides the cell's state at every build, so files that arrived while the page
        // was away show as stored. An empty path counts as not stored.
        const QString file = getFileonSDCard(code);
        setCellStored(cell, !file.isEmpty() && QFileInfo(file).isFile());
        // All three share one handler, which tells them apart by object name; a control the cell
        // lacks is skipped.
        for (const QString &name : {QStringLiteral("hit_mc"), QStringLiteral("download_mc"), QStringLiteral("remove_mc")}) {
            QQuickItem *control = stage::child(cell, name);
            if (!control)
                continue;
            Events::on(control, EventType::Click, this, [this](Event &e) { itemClick(e); });
            if (name != QLatin1String("hit_mc")) {
                SharedDorviPavrelLib::initDownUpEffect(control);
                stage::setMouseChildren(control, false);
            }
        }
    }
}

// Arms two triggers, the window's next frame and a short timer, and lets the first to fire
// continue the build. Both are tied to the page, so neither runs after it is destroyed.
void BookMain::afterNextFrame(const std::shared_ptr<StripBuild> &build)
{
    // The next cells once the window has drawn what is there; a window that draws nothing (not
    // shown) waits a little instead.
    constexpr int NO_FRAME_MS = 50;
    auto go = std::make_shared<std::function<void()>>();
    auto done = std::make_shared<bool>(false);
    *go = [this, build, done] {
        // The later trigger finds the flag set and does nothing; otherwise two chains of turns
        // would work on the same build.
        if (*done)
            return;
        *done = true;
        continueStrip(build);
    };
    // The signal can come from the render thread, so it is queued to the page's own thread, and
    // the connection ends after one frame. Without a window the timer alone goes on.
    if (QQuickWindow *w = root()->window())
        connect(w, &QQuickWindow::frameSwapped, this, [go] { (*go)(); },
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(NO_FRAME_MS, this, [go] { (*go)(); });
}

// One turn of a build under way: makes cells for a few milliseconds, then either books the next
// turn or finishes the strip.
void BookMain::continueStrip(const std::shared_ptr<StripBuild> &build)
{
    // Compared by pointer: buildStrip resets or replaces the current build, and a turn booked for
    // the old one must not touch the new strip.
    if (m_stripBuild != build)
        return;   // replaced by a newer strip
    if (!build->holder) {
        m_stripBuild.reset();
        return;
    }
    // A few milliseconds a turn: frames and taps go on in between.
    constexpr qint64 TURN_BUDGET_NS = 4'000'000;
    // No right edge now: cells beyond the screen are wanted too, and time is the limit.
    addCells(*build, -1, TURN_BUDGET_NS);
    if (build->next < build->items.size()) {
        afterNextFrame(build);
        return;
    }
    // Cleared before the callbacks, so the page no longer counts a build as under way while they
    // run.
    m_stripBuild.reset();
    if (build->layout.finishStrip)
        build->layout.finishStrip(build->holder);
    if (build->layout.built)
        build->layout.built(build->holder);
}

// Fills a new cell with its icon, scenery, stars and caption. games and earned are running totals
// for the whole strip, so it must run once per cell.
void BookMain::dressLessonCell(Clip *cell, const LessonStructureModel &item, const QList<StarRow> &stars, int &games,
                               quint32 &earned)
{
    const QString code = item.name;
    QQuickItem *icon = stage::child(cell, QStringLiteral("holder_mc"));
    const QString label = iconLabelFor(code);
    if (Clip *ic = asClip(icon))
        ic->gotoAndStop(ic->hasLabel(label) ? label : QStringLiteral("empty"));
    // Read back by itemClick, which passes it on as the extension for opening and downloading.
    cell->setProperty("extension", Service::makeExtensionForLessonPart(code));

    QQuickItem *island = stage::child(cell, QStringLiteral("island_mc"));
    gotoAndStop(island, int(SharedFunction::GenerateRandom(1, totalFrames(island))));
    if (island)
        gotoAndStop(stage::child(island, QStringLiteral("abr_mc")), int(SharedFunction::GenerateRandom(1, 4)));
    // The icon covers part of the cell and must not take taps meant for the controls.
    if (icon)
        stage::setMouseEnabled(icon, false);

    QQuickItem *coin = icon ? stage::child(icon, QStringLiteral("Coin_mc")) : nullptr;
    if (hasStars(code)) {
        if (coin)
            coin->setVisible(true);
        // Counted whether or not stars were earned: the number of games sets the island's possible
        // total.
        ++games;
    }
    for (const StarRow &row : stars) {
        if (row.file_name != code)
            continue;
        // Kept between 1 and the most a game can give, so the star label matches a real count: a
        // row with 0 counts as 1.
        const quint32 s = qBound<quint32>(1, row.star, Model::TOTAL_GAME_STAR);
        gotoAndStop(coin, QStringLiteral("star%1").arg(s));
        earned += s;
    }

    QQuickItem *txt = stage::child(cell, QStringLiteral("_txt"));
    if (!item.text.isEmpty() && txt) {
        // Shaped and wrapped by our own fixer, in the caption font it measures with.
        CaptionFont::applyTo(txt);
        FarsiStyle fixer;
        FarsiStyle::showIn(txt, fixer.convert(txt, item.text));
    } else {
        // An item without text loses its caption and the board behind it, rather than showing an
        // empty sign.
        if (txt) {
            stage::removeChild(txt);
            txt->deleteLater();
        }
        if (QQuickItem *board = stage::child(cell, QStringLiteral("board_mc")))
            board->setVisible(false);
    }
    QQuickItem *hit = stage::child(cell, QStringLiteral("hit_mc"));
    gotoAndStop(hit, int(SharedFunction::GenerateRandom(1, totalFrames(hit))));
}

// Closes the strip with an island showing how many of the lesson's stars are earned. The caller
// makes sure games is above 0, as it is a divisor here.
void BookMain::addIsland(QQuickItem *strip, quint32 earned, int games)
{
    QQuickItem *island = getObjFromLibrary(QStringLiteral("main_island"));
    if (!island)
        return;
    island->setObjectName(QStringLiteral("main_island"));
    island->setParent(strip);
    // Measured before the island joins the strip, so it overlaps the last cell by 200.
    island->setPosition(QPointF(contentWidth(strip) - 200, 0));
    const double ratio = double(earned) / double(games * Model::TOTAL_GAME_STAR) * 100.0;
    // Rounds halves up: 9 of 12 possible stars give 75, and 5 of 8 give 62.5 and so 63.
    const int percent = int(std::floor(ratio + 0.5));
    QQuickItem *percentClip = stage::childPath(island, QStringLiteral("star_mc.percent_mc"));
    // The frame number is the percentage, and frames start at 1, so 0 percent shows frame 1.
    gotoAndStop(percentClip, qMax(1, percent));
    Clip *pc = asClip(percentClip);
    const bool full = pc ? pc->currentFrame() >= 100 : percent >= 100;
    stage::setMouseChildren(island, false);
    if (QQuickItem *box = stage::child(island, QStringLiteral("box_mc"))) {
        stage::setMouseEnabled(box, false);
        if (full)
            gotoAndStop(box, 2);
    }
    // The tap's meaning is fixed when the strip is built; stars earned later count from the next
    // build.
    if (full)
        Events::on(island, EventType::Click, this, [this](Event &e) { islandClick(e); });
    else
        Events::on(island, EventType::Click, this, [this](Event &e) { islandClickPrompt(e); });
    stage::addChild(strip, island);
}

// Fits a new strip into the page's stacking order, gives it a scroller and restores the saved
// scroll position. The strip must already be on the page and positioned.
void BookMain::MakeChildIndexAndScrollManager(QQuickItem *itemHolder)
{
    QQuickItem *foreground = child(QStringLiteral("foreground_mc"));
    QQuickItem *chooser = child(QStringLiteral("select_lesson_mc"));
    // Strip where the foreground was, the foreground where the chooser was, the chooser on top.
    swapChildren(itemHolder, foreground);
    // Bottom to top, with S the strip, F the foreground and C the chooser: F C S is S C F after
    // the first swap, then C S F, F S C and at last S F C.
    swapChildren(itemHolder, chooser);
    swapChildren(foreground, chooser);
    swapChildren(itemHolder, foreground);

    Model &m = Model::getInstance();
    const QRectF window(itemHolder->position(),
                        QSizeF(ScaleManager::getStageWidth(root()), ScaleManager::getStageHeight(root())));
    // Owned by the strip: a removed strip takes its scroller with it.
    m_scroller = new ScrollMT(itemHolder, window, {.FreeScrollOnTarget_LR = true});
    // Restores the place saved when an item was opened. It is cleared below, so the next build,
    // such as another lesson, starts at the beginning.
    m_scroller->setPose(m.Master_Scroll_LAST_X, 0);
    m.Anim_Lesson_Item = true;
    m.Master_Scroll_LAST_X = 0;
}

// Shows the swipe hint once per run, and only for a strip wider than the screen; the flag in Model
// outlives the page.
void BookMain::showHelpHand(QQuickItem *itemHolder)
{
    Model &m = Model::getInstance();
    QQuickItem *hand = child(QStringLiteral("hand_mc"));
    const qreal stageW = ScaleManager::getStageWidth(root());
    if (!hand || m.IsShowHandHelp || itemHolder->width() * itemHolder->scale() <= stageW)
        return;
    ScaleManager::scaleSameAsSource(hand);
    stage::setMouseEnabled(hand, false);
    SharedFunction::alignToCenter(hand);
    // The hand sits at the screen's right edge; its art swings at negative x and so comes into
    // view.
    hand->setX(stageW);
    hand->setVisible(true);
    raiseToTop(hand);
    swipeHand(stage::child(hand, QStringLiteral("art_mc")), 0);
    m.IsShowHandHelp = true;
}

void BookMain::islandClickPrompt(Event &)
{
    ToastManager::show(ISLAND_NOT_YET);
}

// Pays the gold bars for a full lesson once per grade, book and lesson; later taps lead straight
// to the cup page.
void BookMain::islandClick(Event &)
{
    const Model &m = Model::getInstance();
    const QString key = GlobalStorageTableList::shemshKey(m.Section, m.Spider_book_name, m.Spider_lesson_id);
    if (GlobalStorageTableList::shemshAwarded(GlobalStorage::load(key))) {
        XLoading::loadMovie(QStringLiteral("cup"));
        return;
    }
    // The mark is saved before the total, so a stop between the two cannot lead to a second
    // payment.
    GlobalStorage::save(key, GlobalStorageTableList::SHEMSH_AWARDED);
    const QString totalKey = GlobalStorageTableList::totalShemshKey(m.Section);
    // Reads the total as a whole number and adds 3: unset gives 3, and 6 gives 9.
    GlobalStorage::save(totalKey, double(GlobalStorageTableList::goldBars(GlobalStorage::load(totalKey))) + 3);
    hideBackButton(true);
    loadInterlude();
}

// Loads the interlude over this page. Both outcomes release the load object with deleteLater,
// because they run inside its own signal.
void BookMain::loadInterlude()
{
    stage::ModuleLoad *load = stage::ModuleHost::loadPage(QStringLiteral("shemsh"), this);
    connect(load, &stage::ModuleLoad::loaded, this, [this, load](stage::Module *module) {
        load->deleteLater();
        module->setParent(this);   // unloaded with the page at the latest
        stage::addChild(root(), module->root());
        platform::LoaderRegistry::put(QStringLiteral("shemsh_swf"), module);
    });
    connect(load, &stage::ModuleLoad::failed, this, [this, load](const QString &) {
        load->deleteLater();
        // Without the interlude the child must not be left behind a hidden back button.
        hideBackButton(false);
    });
}

// ---- item actions ---------------------------------------------------------------------------

void BookMain::setCellStored(Clip *cell, bool stored)
{
    // The visible remove button doubles as the cell's "stored" flag: openItem, askDownload and the
    // download callbacks read it.
    if (QQuickItem *remove = stage::child(cell, QStringLiteral("remove_mc")))
        remove->setVisible(stored);
    // The frames show the download percentage, so 100 is a complete file and 1 an absent one.
    cell->gotoAndStop(stored ? 100 : 1);
}

// Finds the cell through the tapped control's parent and routes by the control's name. The file
// name goes into Model first, because the download address is built from it.
void BookMain::itemClick(Event &event)
{
    auto *control = qobject_cast<QQuickItem *>(event.currentTarget);
    Clip *cell = control ? asClip(control->parentItem()) : nullptr;
    if (!cell)
        return;
    Model &m = Model::getInstance();
    m.Spider_file_name = cell->property("file_name").toString();
    const QString ext = m.Spider_unit_name == QLatin1String("mylesson") ? cell->property("extension").toString()
                                                                        : getAttackExtension();
    const QString name = control->objectName();
    if (name == QLatin1String("hit_mc"))
        openItem(cell, ext);
    else if (name == QLatin1String("download_mc"))
        askDownload(cell, control, ext);
    else if (name == QLatin1String("remove_mc"))
        askDelete(control);
    else if (name == QLatin1String("buy_mc"))
        buyFilm(cell);
}

// Decides whether a tap on the item opens it. A running download and an unpaid film are refused
// first, then the file must be there; otherwise the child is pointed to the download button.
void BookMain::openItem(Clip *cell, const QString &ext)
{
    const QString code = cell->property("file_name").toString();
    QQuickItem *remove = stage::child(cell, QStringLiteral("remove_mc"));
    QQuickItem *download = stage::child(cell, QStringLiteral("download_mc"));
    QQuickItem *buy = stage::child(cell, QStringLiteral("buy_mc"));

    if (cell->property("inProgress").toBool()) {
        ToastManager::show(FILE_IS_DOWNLOADING);
        return;
    }
    // Only a film not bought yet shows its price tag.
    if (buy && buy->isVisible()) {
        ToastManager::show(BUY_FIRST);
        return;
    }
    bool stored = remove && remove->isVisible();
    // The cell may be out of date (a file removed outside the app): the file itself decides.
    if (stored && Model::getInstance().Spider_unit_name == QLatin1String("mylesson")) {
        const QString file = getFileonSDCard(code);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            setCellStored(cell, false);
            if (download)
                download->setVisible(true);
            stored = false;
        }
    }
    if (!stored) {
        if (download && download->isVisible()) {
            ToastManager::show(Model::SHOW_MESSAGE_FILE_EXIST_ERROR);
            // Ends a blink still running from an earlier tap before a new one starts.
            Tween::killTweensOf(download, true);
            blink(download, 0, 10);
        }
        return;
    }
    openStoredItem(code, ext);
}

// Saves the way back first, then opens by kind: anything but a module goes to the video page by
// its path, a module is loaded as a page of its own.
void BookMain::openStoredItem(const QString &code, const QString &ext)
{
    leaveFor(code);
    Model::getInstance().Spider_enter_book_part = true;
    if (ext != Model::MODULE_EXTENSION) {
        openVideo(getAttackLocalSavepath(code, ext));
        return;
    }
    if (SharedFunctionDevice::isDESKTOP())
        stage::Ticker::instance().setFrameRate(30);
    ProjectAdverts::checkAndLoadAds();
    // A module is loaded by its path without the extension, as a file URL.
    XLoading::loadMovie(QUrl::fromLocalFile(getFileonSDCard(code, true)).toString());
}

// Must run while the strip still exists: it saves the scroll position and the item's code, which
// the next build uses to return there and blink the cell.
void BookMain::leaveFor(const QString &code)
{
    SaveScrollY();
    SharedDorviPavrelLib::bgsoundPlayPause(true);
    Model::getInstance().Prev_item_Click_Main = code;
}

void BookMain::openVideo(const QString &nativePath)
{
    // Set before the page loads, so the path is there when it starts.
    Model::getInstance().Final_Video_Path = nativePath;
    XLoading::loadMovie(QStringLiteral("video"));
}

// The player opens inside this page rather than replacing it, so the back button is hidden and the
// strip locked meanwhile.
void BookMain::openAudio(const QString &fileUrl)
{
    Model::getInstance().Final_Mp3_Path = fileUrl;
    hideBackButton(true);
    Mp3PlayerMain::loadInto(this);
}

void BookMain::askDownload(Clip *cell, QQuickItem *control, const QString &ext)
{
    // Kept for downloadFile, which may run much later, when the dialog is answered.
    m_pressedControl = control;
    m_pressedExt = ext;
    QQuickItem *remove = stage::child(cell, QStringLiteral("remove_mc"));
    DialogBox *dialog = DialogBox::instance;
    // With nothing stored to replace, or no dialog to ask with, the download starts at once.
    if (!remove || !remove->isVisible() || !dialog) {
        downloadFile();
        return;
    }
    dialog->show(QStringLiteral("file_exist"));
    hideBackButton(true);
    // The dialog is shared between questions: a listener left from the last one would, say, start
    // a download when a delete is confirmed.
    removeDialogListener();
    m_dialogYes = Events::on(dialog->item(), DialogBox::DIALOG_YES, this, [this](Event &) { downloadFile(); });
    m_dialogNo = Events::on(dialog->item(), DialogBox::DIALOG_NO, this, [this](Event &) { hideBackButton(false); });
    raiseToTop(dialog->item());
}

// Fetches the item pressed last into its local file. The download belongs to BookDownloads and
// goes on after the page is left, so the callbacks hold guarded pointers and not the page.
void BookMain::downloadFile()
{
    QQuickItem *control = m_pressedControl;
    Clip *cell = control ? asClip(control->parentItem()) : nullptr;
    if (!cell)
        return;
    const QString code = cell->property("file_name").toString();
    const QString savePath = getAttackLocalSavepath(code, m_pressedExt);
    const QUrl url(getAttackServerFile());
    // Comes before the checks that may return, because a "yes" in the dialog leads here with the
    // back button still hidden.
    hideBackButton(false);
    if (savePath.isEmpty() || !platform::isPlainName(code) || !url.isValid()) {
        qDebug().noquote() << "book: item code is not a plain name:" << code;
        ToastManager::show(Model::SHOW_MESSAGE_DOWNLOAD_ERROR);
        return;
    }
    // A cell rebuilt since the download began no longer has its inProgress mark, so the service is
    // asked by save path.
    if (book::BookDownloads::instance().isRunning(savePath)) {
        ToastManager::show(FILE_IS_DOWNLOADING);
        return;
    }
    // The button takes no taps until done runs, which undoes this line and the two below on
    // success and failure alike.
    stage::setMouseEnabled(control, false);
    cell->setProperty("inProgress", true);
    gotoAndStop(control, QStringLiteral("inProgress"));

    // The cell may go with its page before the download ends: it is only updated while it lives.
    QPointer<Clip> cellRef(cell);
    QPointer<QQuickItem> buttonRef(control);
    auto progress = [cellRef](qint64 received, qint64 total) {
        // A total of -1 means the size is unknown; the cell then stays on its frame.
        if (!cellRef || total <= 0)
            return;
        // Rounded up, so the first bytes already show: 1 of 300 gives 1. With nothing received it
        // is 0, which is no frame and is skipped.
        const int p = int(std::ceil(double(received) / double(total) * 100.0));
        if (p != 0)
            cellRef->gotoAndStop(qBound(1, p, 100));
    };
    auto done = [cellRef, buttonRef](bool ok, const QString &error) {
        if (buttonRef) {
            stage::setMouseEnabled(buttonRef, true);
            gotoAndStop(buttonRef, 1);
        }
        if (cellRef)
            cellRef->setProperty("inProgress", false);
        if (!ok) {
            qDebug().noquote() << "book: download failed:" << error;
            if (cellRef) {
                QQuickItem *remove = stage::child(cellRef, QStringLiteral("remove_mc"));
                // A stored file survives a failed new download and still opens.
                cellRef->gotoAndStop(remove && remove->isVisible() ? 100 : 1);
            }
            ToastManager::show(Model::SHOW_MESSAGE_DOWNLOAD_ERROR);
            return;
        }
        // The file is stored even when the cell has gone; the next strip finds it on the disk.
        if (!cellRef)
            return;
        QQuickItem *remove = stage::child(cellRef, QStringLiteral("remove_mc"));
        // Tested before setCellStored makes the button visible, so it pops in for a first download
        // and not when a stored file is replaced.
        if (remove && !remove->isVisible()) {
            remove->setScale(0);
            Tween::to(remove, {{QStringLiteral("scale"), 1.0}}, 1.0, stage::Ease::elasticOut);
        }
        setCellStored(cellRef, true);
    };
    // The result is not needed: start refuses an empty path or a running download, and both were
    // ruled out above.
    book::BookDownloads::instance().start(url, savePath, progress, done);
}

void BookMain::askDelete(QQuickItem *control)
{
    m_pressedControl = control;
    DialogBox *dialog = DialogBox::instance;
    // Unlike a download, a delete does not go ahead without a dialog to confirm it.
    if (!dialog)
        return;
    dialog->show(QStringLiteral("confirm_delete"));
    hideBackButton(true);
    removeDialogListener();
    m_dialogYes = Events::on(dialog->item(), DialogBox::DIALOG_YES, this, [this](Event &) { deleteFile(); });
    m_dialogNo = Events::on(dialog->item(), DialogBox::DIALOG_NO, this, [this](Event &) { hideBackButton(false); });
    raiseToTop(dialog->item());
}

// Runs after the "yes". control is the remove button: hiding it marks the cell as not stored, and
// the download button comes back in its place.
void BookMain::deleteFile()
{
    QQuickItem *control = m_pressedControl;
    Clip *cell = control ? asClip(control->parentItem()) : nullptr;
    if (cell) {
        const QString file = getFileonSDCard(cell->property("file_name").toString());
        if (!file.isEmpty())
            QFile::remove(file);
        cell->gotoAndStop(1);
        control->setVisible(false);
        if (QQuickItem *download = stage::child(cell, QStringLiteral("download_mc")))
            download->setVisible(true);
    }
    hideBackButton(false);
}

// Also called before the first question, when both ids may still be 0, which stands for no
// listener.
void BookMain::removeDialogListener()
{
    Events::off(m_dialogYes);
    Events::off(m_dialogNo);
    m_dialogYes = m_dialogNo = 0;
}

// Buys a film with stars in a fixed order: price, total, saving, and only then the change on the
// cell. Each failure returns early and leaves the price tag, so openItem goes on refusing the
// film.
void BookMain::buyFilm(Clip *cell)
{
    // The price is the number the page put on the cell, never the text its tag shows.
    bool ok = false;
    // A cell without the property, or with a value that is no number, clears ok and so is not
    // taken as a price of 0.
    const uint price = cell->property("price").toUInt(&ok);
    if (!ok) {
        qDebug().noquote() << "book: film without a price:" << cell->property("file_name").toString();
        ToastManager::show(FILM_WITHOUT_PRICE);
        return;
    }
    // Each failure is told as it is: a total that could not be read is not "too few stars".
    const DbResult<quint32> total = MyDb::calculateAllStar();
    if (!total.ok()) {
        qDebug().noquote() << "book: the star total could not be read:" << total.message;
        ToastManager::show(STARS_NOT_READ);
        return;
    }
    // Having exactly the price is enough: 50 stars buy a film that costs 50.
    if (total.value < price) {
        ToastManager::show(NOT_ENOUGH_STARS);
        return;
    }
    const DbStatus saved = MyDb::saveToFilmAnimation(cell->property("file_name").toString(), QString::number(price));
    if (!saved.ok()) {
        qDebug().noquote() << "book: purchase not saved:" << saved.message;
        ToastManager::show(PURCHASE_NOT_SAVED);
        return;
    }
    if (QQuickItem *buy = stage::child(cell, QStringLiteral("buy_mc")))
        buy->setVisible(false);
    if (QQuickItem *download = stage::child(cell, QStringLiteral("download_mc")))
        download->setVisible(true);
}

// Without a strip the value saved earlier stays as it is.
void BookMain::SaveScrollY()
{
    if (QQuickItem *s = strip())
        Model::getInstance().Master_Scroll_LAST_X = s->x();
}

// Tries the system's application first and falls back to the page's own viewer; a path that is not
// a file is ignored without a message.
void BookMain::openPDF(const QString &pdfPath)
{
    if (!QFileInfo(pdfPath).isFile())
        return;
    if (platform::Services::fileOpener().open(pdfPath))
        return;
    // No application takes it: the pdf page's own viewer shows it.
    if (PdfViewer::instance)
        PdfViewer::instance->show(pdfPath);
    else
        qDebug().noquote() << "book: no application opens" << pdfPath;
}

// Opens the dialog that fetches all the lesson's files. The list is checked in full before the
// dialog shows, so a bad list leaves the page unchanged.
void BookMain::downloadAllDialogClick(Event &)
{
    DownloadListDialogClip *dialog = DownloadListDialogClip::instance;
    if (!dialog)
        return;
    // The list first: a lesson without files, or with an invalid list, gets a toast, no dialog.
    LessonFileList list = Service::getAllLessonFileList();
    // By reference, because each path is replaced in the list by its full address, which is what
    // the dialog gets.
    for (QString &file : list.files) {
        // A path that would leave the content folder makes the whole list invalid.
        const QUrl address = ServerContract::contentUrl(file);
        if (!address.isValid()) {
            list.error = QStringLiteral("no content address for \"%1\"").arg(file);
            list.files.clear();
            break;
        }
        file = address.toString();
    }
    if (!list.ok() || list.files.isEmpty()) {
        if (!list.ok())
            qDebug().noquote() << "book: no download list:" << list.error;
        ToastManager::show(NOTHING_TO_DOWNLOAD);
        return;
    }
    raiseToTop(dialog->item());
    dialog->show();
    // The listener of an earlier opening is dropped first, or closing once would rebuild the strip
    // twice.
    Events::off(m_downloadDialogClose);
    m_downloadDialogClose = Events::on(dialog->item(), DownloadListDialogClip::DIALOG_CLOSED, this,
                                       [this](Event &e) { dialogClosed(e); });
    dialog->initDownload(list.files);
    hideBackButton(true);
}

void BookMain::dialogClosed(Event &)
{
    Events::off(m_downloadDialogClose);
    m_downloadDialogClose = 0;
    const Model &m = Model::getInstance();
    // The strip is rebuilt so that its cells check the disk again. It comes before the back button
    // is shown, so that the unlocking reaches the new scroller.
    changeUnit(m.Spider_lesson_id, m.Spider_book_name, m.Spider_unit_name);
    hideBackButton(false);
    // The rebuild changes the stacking order, so the side panel is raised once more.
    raiseToTop(child(QStringLiteral("lside_mc")));
}
