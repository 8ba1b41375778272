/*
 * Runs the settings panel, its grade list, and the delete and lock dialogs. build() fills in the
 * stored values, wires each control to a method, lays the page out and hides what starts closed.
 * Clip frames hold the state of switches, marks and ticks, and the handlers read it back from
 * there, while lasting values go through GlobalStorage and the current grade also through Model.
 * Both dialogs share one veil and the back button, which showDialog and closeDialogs switch
 * together. An open grade list adds a click listener on the stage, which must be removed when the
 * list closes or the page leaves.
 */
#include "pages/setting/SettingMain.h"

#include "dbmanager/MyDb.h"
#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "pages/mother/BackButtonClip.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "service/Service.h"
#include "sharedfunction/KitCalls.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "util/project/XLoading.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/sellermanager/Seller.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunction.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/ToastManager.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTimer>
#include <cmath>

DORVI_REGISTER_PAGE("setting", SettingMain);

QPointer<SettingMain> SettingMain::instance;

using stage::asClip;

namespace {

// Writes the property by name, so the same helper serves different item types; a null item is
// ignored.
void setText(QQuickItem *item, const QString &text)
{
    if (item)
        item->setProperty("text", text);
}

// Inverts switchOn, so how a value that was never stored counts is decided there and not here.
bool storedFalse(const QString &key)
{
    return !GlobalStorageTableList::switchOn(GlobalStorage::load(key));
}

// A value that was never stored becomes an empty string, which build() takes as "no phone": it
// shows "-" and hides the edit button.
QString storedPhone()
{
    const QVariant v = GlobalStorage::load(GlobalStorageTableList::PHONE_NUMBER);
    return v.isNull() ? QString() : v.toString();
}

// Adds the one slash between root and folder and keeps a trailing slash of relative as it is.
QString storageFolder(const QString &relative)
{
    return AirModel::storagePath + QLatin1Char('/') + relative;
}

// Climbs the parents as the event system sees them, starting with node itself. A null node gives
// false.
bool isAncestorOrSelf(const QObject *ancestor, QObject *node)
{
    for (QObject *n = node; n; n = stage::Events::parentNode(n)) {
        if (n == ancestor)
            return true;
    }
    return false;
}

} // namespace

// checkClipIndex starts from the current grade, so build() can mark that option and chooseGrade
// knows which mark to clear.
SettingMain::SettingMain(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
    checkClipIndex = QString::number(Model::getInstance().Section);
}

// Covers a page destroyed while its grade list is open; after onRemovedFromStage this second stop
// finds no listener and does nothing.
SettingMain::~SettingMain()
{
    stopStageWatch();
}

// These parts are looked up by name on each call instead of being cached, and a missing one comes
// back as null, so callers must test for it.
QQuickItem *SettingMain::content() const { return child(QStringLiteral("content_mc")); }
QQuickItem *SettingMain::deleteDialog() const { return child(QStringLiteral("dialog_mc")); }
QQuickItem *SettingMain::protectDialog() const { return child(QStringLiteral("protect_dialog")); }
QQuickItem *SettingMain::halo() const { return child(QStringLiteral("halo_mc")); }

stage::Clip *SettingMain::gradeBox() const
{
    return asClip(stage::child(content(), QStringLiteral("section_mc")));
}

QQuickItem *SettingMain::gradeList() const
{
    return stage::child(gradeBox(), QStringLiteral("combo_mc"));
}

// isVisible reports effective visibility: the list also counts as closed while one of its parents
// is hidden.
bool SettingMain::gradeListShown() const
{
    QQuickItem *list = gradeList();
    return list && list->isVisible();
}

// Follows the naming scheme of the options: grade "3" leads to the child "_mc3" and its bg_mc,
// where frame 2 means chosen and frame 1 not chosen.
stage::Clip *SettingMain::optionMark(const QString &grade) const
{
    QQuickItem *option = stage::child(gradeList(), QStringLiteral("_mc") + grade);
    return asClip(stage::child(option, QStringLiteral("bg_mc")));
}

void SettingMain::buildPage()
{
    build();
}

void SettingMain::onRemovedFromStage()
{
    stopStageWatch();
}

// Skips a null item, so a panel without some control still builds. Turning the children's mouse
// input off makes the item itself the click target, wherever inside it the press lands.
void SettingMain::wireClick(QQuickItem *item, void (SettingMain::*action)())
{
    if (!item)
        return;
    stage::setMouseChildren(item, false);
    stage::Events::on(item, stage::EventType::Click, this, [this, action](stage::Event &) { (this->*action)(); });
}

void SettingMain::build()
{
    QQuickItem *panel = content();
    QQuickItem *dialog = deleteDialog();
    QQuickItem *protect = protectDialog();
    const QString phone = storedPhone();

    // 1. values and controls
    QQuickItem *editPhone = stage::child(panel, QStringLiteral("edit_phone_mc"));
    // Without a stored number there is nothing to edit, so the button is hidden, though it is
    // still wired below.
    if (editPhone && phone.isEmpty())
        editPhone->setVisible(false);
    QQuickItem *shareButton = stage::child(panel, QStringLiteral("share_mc"));
    if (shareButton && SharedFunctionDevice::isDESKTOP())
        shareButton->setVisible(false);
    setText(stage::child(panel, QStringLiteral("version_txt")),
            QStringLiteral("version : ") + AirBaseUtil::getProjectVersion());
    // The frame number is the grade itself, so grade 3 shows frame 3.
    if (stage::Clip *box = gradeBox())
        box->gotoAndStop(int(Model::getInstance().Section));
    setText(stage::child(panel, QStringLiteral("phone_txt")), phone.isEmpty() ? QStringLiteral("-") : phone);
    stage::Clip *music = asClip(stage::child(panel, QStringLiteral("music_mc")));
    stage::Clip *effect = asClip(stage::child(panel, QStringLiteral("effect_mc")));
    // Frame 1 means on and frame 2 off. toggleMusic and toggleEffect take the frame as the current
    // state, so it has to agree with the stored value from the start.
    if (music)
        music->gotoAndStop(storedFalse(GlobalStorageTableList::MUSIC_BACKGROUND) ? 2 : 1);
    if (effect)
        effect->gotoAndStop(storedFalse(GlobalStorageTableList::MUSIC_EFFECT) ? 2 : 1);

    QQuickItem *panelDelete = stage::child(panel, QStringLiteral("delete_mc"));
    QQuickItem *protectButton = stage::child(panel, QStringLiteral("protect_mc"));
    QQuickItem *dialogDelete = stage::child(dialog, QStringLiteral("delete_mc"));
    QQuickItem *dialogExit = stage::child(dialog, QStringLiteral("exit_mc"));
    QQuickItem *protectCheck = stage::child(protect, QStringLiteral("check_mc"));
    QQuickItem *protectExit = stage::child(protect, QStringLiteral("exit_mc"));
    wireClick(music, &SettingMain::toggleMusic);
    wireClick(effect, &SettingMain::toggleEffect);
    wireClick(stage::child(gradeBox(), QStringLiteral("hit_mc")), &SettingMain::toggleGradeList);
    wireClick(panelDelete, &SettingMain::openDeleteDialog);
    wireClick(shareButton, &SettingMain::share);
    // The parameter type of wireClick selects the overload without arguments, the one that draws
    // random factors.
    wireClick(protectButton, &SettingMain::openProtectDialog);
    wireClick(editPhone, &SettingMain::editPhone);
    wireClick(dialogDelete, &SettingMain::deleteChecked);
    wireClick(dialogExit, &SettingMain::closeDialogs);
    wireClick(protectCheck, &SettingMain::checkPass);
    wireClick(protectExit, &SettingMain::closeDialogs);
    SharedDorviPavrelLib::initDownUpEffect({protectButton, editPhone, shareButton, music, effect, panelDelete,
                                            dialogDelete, dialogExit, protectCheck, protectExit});

    // A missing box is tolerated: checkPass then reads the answer as 0, which it always rejects.
    m_answer = NumericKeyboardMain::attach(stage::child(protect, QStringLiteral("pass_mc")));
    if (!m_answer)
        qWarning() << "settings: the lock dialog has no keypad box pass_mc; the lock cannot be answered";

    // 2. layout
    layOut();

    // 3. grade list
    if (QQuickItem *list = gradeList()) {
        // The option's frame comes from its place among the children, but the grade it stands for
        // is read from its name in chooseGrade, so order and names have to agree.
        const QList<QQuickItem *> options = list->childItems();
        for (int i = 0; i < options.size(); ++i) {
            QQuickItem *option = options.at(i);
            if (stage::Clip *c = asClip(option))
                c->gotoAndStop(i + 1);
            stage::setMouseChildren(option, false);
            QPointer<QQuickItem> weak(option);
            stage::Events::on(option, stage::EventType::Click, this, [this, weak](stage::Event &) {
                if (weak)
                    chooseGrade(weak);
            });
        }
        list->setVisible(false);
    }
    // Runs after the loop above, which sets frames on the options themselves, while this mark is
    // the bg_mc inside one of them.
    if (stage::Clip *mark = optionMark(checkClipIndex))
        mark->gotoAndStop(2);

    // 4. check boxes
    if (QQuickItem *boxes = stage::child(dialog, QStringLiteral("check_mc"))) {
        // Each box carries its own tick, and its name ("_mc1", "_mc2" and so on) tells
        // deleteChecked what it stands for.
        for (QQuickItem *box : boxes->childItems()) {
            stage::setMouseChildren(box, false);
            QPointer<QQuickItem> weak(box);
            stage::Events::on(box, stage::EventType::Click, this, [this, weak](stage::Event &) {
                if (weak)
                    toggleCheckBox(weak);
            });
        }
    }
    if (dialog)
        dialog->setVisible(false);
    if (protect)
        protect->setVisible(false);
}

void SettingMain::layOut()
{
    if (QQuickItem *veil = halo()) {
        veil->setVisible(false);
        veil->setPosition(QPointF(0, 0));
        // Stretches the veil over the whole stage. It runs once now and is passed to
        // onStageResize, so that the veil keeps covering the page when the stage size changes.
        const auto fill = [veil] {
            veil->setSize(QSizeF(ScaleManager::getStageWidth(veil), ScaleManager::getStageHeight(veil)));
        };
        fill();
        ScaleManager::onStageResize(veil, this, fill);
    }
    ScaleManager::myAutoFit(child(QStringLiteral("bg_mc")));
    for (QQuickItem *part : {content(), deleteDialog(), protectDialog()}) {
        if (!part)
            continue;
        // Scaling comes before centring, so that the position is worked out for the final size.
        ScaleManager::scaleSameAsSource(part);
        ScaleManager::setCenter(part);
    }
}

// ---- switches ----

void SettingMain::toggleMusic()
{
    stage::Clip *music = asClip(stage::child(content(), QStringLiteral("music_mc")));
    if (!music)
        return;
    // The frame before the click decides: from frame 1 the clip goes to 2, false is stored and the
    // music stops; from frame 2 it goes back to 1, true is stored and the music starts.
    const bool turnOff = music->currentFrame() == 1;
    music->gotoAndStop(turnOff ? 2 : 1);
    if (!GlobalStorage::save(GlobalStorageTableList::MUSIC_BACKGROUND, !turnOff))
        qWarning() << "settings: the music switch could not be stored; it holds for this run";
    if (turnOff)
        SharedDorviPavrelLib::offBg();
    else
        SharedDorviPavrelLib::initMasterBgSound();
}

void SettingMain::toggleEffect()
{
    stage::Clip *effect = asClip(stage::child(content(), QStringLiteral("effect_mc")));
    if (!effect)
        return;
    // Same frame rule as for the music, but no sound is started or stopped here; only the mark and
    // the stored flag change.
    const bool turnOff = effect->currentFrame() == 1;
    effect->gotoAndStop(turnOff ? 2 : 1);
    if (!GlobalStorage::save(GlobalStorageTableList::MUSIC_EFFECT, !turnOff))
        qWarning() << "settings: the click-sound switch could not be stored; it holds for this run";
}

// ---- grade ----

void SettingMain::setGradeListShown(bool shown)
{
    // List and stage listener change together, so clicks elsewhere are watched only while the list
    // is open.
    if (QQuickItem *list = gradeList())
        list->setVisible(shown);
    if (shown)
        startStageWatch();
    else
        stopStageWatch();
}

void SettingMain::toggleGradeList()
{
    setGradeListShown(!gradeListShown());
}

void SettingMain::startStageWatch()
{
    // Removing an earlier listener first keeps it to one at a time, even if the list is shown
    // twice in a row.
    stopStageWatch();
    QQuickItem *st = stage::stageOf(root());
    if (!st)
        return;
    m_watchedStage = st;
    m_stageWatch = stage::Events::on(st, stage::EventType::Click, this, [this](stage::Event &e) { onStageClick(e); });
}

void SettingMain::stopStageWatch()
{
    // An id of 0 means no listener, which makes repeated calls harmless.
    if (m_stageWatch)
        stage::Events::off(m_stageWatch);
    m_stageWatch = 0;
    m_watchedStage.clear();
}

void SettingMain::onStageClick(stage::Event &e)
{
    // A click on hit_mc also reaches the stage, and toggleGradeList already deals with it; closing
    // here too would undo the opening. Clicks anywhere else close the list, including those on an
    // option, which is why chooseGrade does not hide it.
    QQuickItem *hit = stage::child(gradeBox(), QStringLiteral("hit_mc"));
    if (hit && isAncestorOrSelf(hit, e.target))
        return;
    setGradeListShown(false);
}

void SettingMain::chooseGrade(QQuickItem *option)
{
    const QString grade = kit::advanceNumFinder(option ? option->objectName() : QString());
    // The grade is the number in the option's name. A name without one, or with 0, is ignored and
    // changes nothing.
    bool ok = false;
    const quint32 k = grade.toUInt(&ok);
    if (!ok || k == 0)
        return;
    Model &m = Model::getInstance();
    m.MainContentPrevPage = QStringLiteral("empty");
    // Old mark first, then the new one, so choosing the current grade again leaves it marked.
    if (stage::Clip *old = optionMark(checkClipIndex))
        old->gotoAndStop(1);
    checkClipIndex = QString::number(k);
    if (stage::Clip *now = optionMark(checkClipIndex))
        now->gotoAndStop(2);
    if (stage::Clip *box = gradeBox())
        box->gotoAndStop(int(k));
    // The grade goes into Model before the book structure is loaded for it. If saving fails, the
    // new grade still applies until the program ends.
    m.Section = k;
    Service::LoadXMLFromLocal();
    if (!GlobalStorage::save(GlobalStorageTableList::SECTION, k))
        qWarning() << "settings: the grade" << k << "could not be stored; it holds for this run";
    m.resetData();
}

// ---- dialogs ----

void SettingMain::showDialog(QQuickItem *dialog)
{
    // Dialog and veil appear together, and the back button goes away so that the page cannot be
    // left by it while a dialog is open.
    if (dialog)
        dialog->setVisible(true);
    if (QQuickItem *veil = halo())
        veil->setVisible(true);
    if (BackButtonClip::instance)
        BackButtonClip::hide();
}

void SettingMain::closeDialogs()
{
    // Hides both dialogs and the veil without asking which one was open, so one handler serves
    // both exit buttons, the delete action and the solved lock.
    for (QQuickItem *dialog : {deleteDialog(), protectDialog(), halo()}) {
        if (dialog)
            dialog->setVisible(false);
    }
    if (BackButtonClip::instance)
        BackButtonClip::show();
}

void SettingMain::openDeleteDialog()
{
    showDialog(deleteDialog());
}

void SettingMain::toggleCheckBox(QQuickItem *box)
{
    // Any frame other than 2 counts as unticked, so the first click on a fresh box ticks it.
    if (stage::Clip *tick = asClip(stage::child(box, QStringLiteral("check_mc"))))
        tick->gotoAndStop(tick->currentFrame() == 2 ? 1 : 2);
}

bool SettingMain::isBookFolderOfGrade(const QString &name, quint32 grade)
{
    // Compares whole numbers, not digits: a name whose number reads 13 does not match grade 3. A
    // name without a number fails to convert and never matches.
    bool ok = false;
    const quint32 n = kit::advanceNumFinder(name).toUInt(&ok);
    return ok && n == grade;
}

void SettingMain::deleteGradeBooks(quint32 grade)
{
    const QString root = AirModel::storagePath;
    // Names are appended to this path without a separator, so the folder constant has to end in a
    // slash.
    const QString books = storageFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS);
    QStringList targets;
    const QStringList names = QDir(books).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    // The targets are collected now, while the grade is the one the user saw; only their removal
    // is put off. Hidden entries and plain files are listed too.
    for (const QString &name : names) {
        if (platform::isPlainName(name) && isBookFolderOfGrade(name, grade))
            targets << books + name;
    }
    if (targets.isEmpty())
        return;
    // Book folders can be large: removed after the tap, one after another; the first failure
    // ends the walk.
    QTimer::singleShot(0, QCoreApplication::instance(), [targets, root] {
        // The paths and the root were copied into the lambda and the application is its context,
        // so the removal still runs if the page is closed first.
        for (const QString &path : targets) {
            if (!platform::removeTree(path, root)) {
                qWarning() << "settings: could not delete" << path << "; the other book folders stay";
                return;
            }
        }
    });
}

void SettingMain::deleteFolder(const QString &relativeFolder)
{
    // Removes the folder during the call, unlike the book folders. A failure is logged and does
    // not stop the caller.
    const QString path = storageFolder(relativeFolder);
    if (!platform::removeTree(path, AirModel::storagePath))
        qWarning() << "settings: could not delete" << path;
}

void SettingMain::deleteChecked()
{
    const quint32 grade = Model::getInstance().Section;
    // For grade 3 this is "3/", so box 2 removes the subfolder "3/" of the dictation folder and
    // leaves the other grades' files alone.
    const QString g = QString::number(grade) + QLatin1Char('/');
    QQuickItem *boxes = stage::child(deleteDialog(), QStringLiteral("check_mc"));
    const auto ticked = [boxes](int i) {
        // Box 2 is the child "_mc2", and its tick is the check_mc inside it. A box missing from
        // the dialog counts as unticked.
        stage::Clip *tick = asClip(stage::child(stage::child(boxes, QStringLiteral("_mc") + QString::number(i)),
                                                QStringLiteral("check_mc")));
        return tick && tick->currentFrame() == 2;
    };
    if (ticked(1))
        deleteGradeBooks(grade);
    if (ticked(2))
        deleteFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DICTATION + g);
    if (ticked(3))
        deleteFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG + g);
    if (ticked(4))
        deleteFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_FILM_ANIMATION + g);
    // The stars are database rows, not files, so this box goes through MyDb and reports its own
    // status.
    if (ticked(5)) {
        const DbStatus st = MyDb::deleteAllDataFromStarManager();
        if (!st.ok())
            qWarning() << "settings: the grade's stars could not be deleted:" << st.code << st.message;
    }
    if (ticked(6))
        deleteFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PDF + g);
    // This box and the next three add no grade, so they remove the whole folder whichever grade is
    // set.
    if (ticked(7))
        deleteFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PROTECT_YOUR_SELF);
    if (ticked(8))
        deleteFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_SECRET_MUS);
    if (ticked(9))
        deleteFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO1);
    if (ticked(10))
        deleteFolder(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO2);
    // Reached whatever was ticked and whether or not a deletion failed; failures show up only in
    // the log.
    closeDialogs();
}

// ---- share ----

QString SettingMain::shareText(const QString &market)
{
    // Only the link depends on the market; the message around it is the same for both.
    const QString link = Seller::isBazaar(market) ? Model::URL_DOWLOAD_APP_FROM_SHARED_BUTTON_BAZAAR
                                                  : Model::URL_DOWLOAD_APP_FROM_SHARED_BUTTON;
    return QStringLiteral("سلام ، من دارم با Dorvi و Pavrel درس هامون رو یاد می گیرم. حتما بهت پیشنهاد می کنم تو هم Dorviو Pavrel رو نصب  کنی.")
           + QLatin1Char('\n') + QStringLiteral("از اینجا دانلود کن :") + QLatin1Char('\n') + link;
}

void SettingMain::share()
{
    // Only devices have a share sheet.
    if (SharedFunctionDevice::isDESKTOP())
        return;
    // The result is only logged, so cancelling or failing to share changes nothing on the page.
    platform::Services::shareSheet().shareText(
        SHARE_TITLE, shareText(Model::getInstance().ATTACK_MARKET),
        [](platform::ShareResult r) { qDebug() << "settings: share ended:" << platform::shareResultName(r); }, this);
}

// ---- parental lock ----

QString SettingMain::questionText(quint32 a, quint32 b)
{
    // For 12 and 34 this gives "۱۲ x ۳۴ = ", with Persian digits to match the keypad.
    return NumericKeyboardTextBox::toPersianDigits(QString::number(a)) + QStringLiteral(" x ")
           + NumericKeyboardTextBox::toPersianDigits(QString::number(b)) + QStringLiteral(" = ");
}

quint32 SettingMain::readAnswer(const QString &text)
{
    // Digits are converted to ASCII before parsing, so "۴۰۸" reads as 408. Empty text, a minus
    // sign or a number too large gives 0, which stands for "no answer".
    bool ok = false;
    const quint32 n = NumericKeyboardTextBox::toAsciiDigits(text).trimmed().toUInt(&ok);
    return ok ? n : 0;
}

void SettingMain::openProtectDialog()
{
    // Two-digit factors keep the product at 9801 or less, far inside the range of quint32.
    openProtectDialog(quint32(SharedFunction::GenerateRandom(10, 99)), quint32(SharedFunction::GenerateRandom(10, 99)));
}

void SettingMain::openProtectDialog(quint32 a, quint32 b)
{
    QQuickItem *dialog = protectDialog();
    // Each opening replaces the expected answer together with the question on screen; with 12 and
    // 34 it is 408. Fixed factors make the answer predictable, which the random overload does not.
    pass = a * b;
    setText(stage::child(dialog, QStringLiteral("num_mc")), questionText(a, b));
    // The title shows the present state of the lock, before the answer changes it.
    const bool unlocked = GlobalStorageTableList::protectUnlocked(
        GlobalStorage::load(GlobalStorageTableList::PROTECT_YOUR_SELF_IS_UNLOCK));
    if (stage::Clip *title = asClip(stage::child(dialog, QStringLiteral("title_mc"))))
        title->gotoAndStop(unlocked ? QStringLiteral("unlock") : QStringLiteral("lock"));
    showDialog(dialog);
}

void SettingMain::checkPass()
{
    // 0 is never a right answer (the smallest is 10 x 10), so an empty box never opens the lock.
    const quint32 answer = m_answer ? readAnswer(m_answer->text()) : 0;
    // A wrong answer leaves the dialog, the question and the typed text as they are, so the user
    // can correct it and try again.
    if (answer != pass || pass == 0) {
        ToastManager::show(WRONG_ANSWER);
        return;
    }
    // The old value is read before saving because it decides both the new value and the message: a
    // lock that was open is now closed, and the other way round.
    const QVariant stored = GlobalStorage::load(GlobalStorageTableList::PROTECT_YOUR_SELF_IS_UNLOCK);
    const bool wasOpen = GlobalStorageTableList::protectUnlocked(stored);
    if (!GlobalStorage::save(GlobalStorageTableList::PROTECT_YOUR_SELF_IS_UNLOCK,
                             GlobalStorageTableList::toggledProtect(stored)))
        qWarning() << "settings: the lock could not be stored; it holds for this run";
    ToastManager::show(wasOpen ? LOCK_CLOSED : LOCK_OPENED);
    closeDialogs();
    // Emptied only after a right answer, so the next question starts with a blank box.
    if (m_answer)
        m_answer->setText(QString());
}

// ---- phone ----

void SettingMain::editPhone()
{
    // Records the page to come back to before the phone page starts loading.
    Model::getInstance().Prev_page_lotteryOrBuyOrChangePhoneNumber = QStringLiteral("setting");
    XLoading::loadMovie(QStringLiteral("phone"));
}
