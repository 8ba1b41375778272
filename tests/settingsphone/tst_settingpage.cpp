// The settings page on its real layout: what it shows at opening, the switches, the grade list,
// deleting downloaded content, sharing and the parental lock.

#include "PageFixture.h"
#include "platform/NativeServices.h"

#include "pages/mother/BackButtonClip.h"
#include "pages/phone/PhoneMain.h"
#include "pages/setting/SettingMain.h"
#include "platform/StandIns.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"
#include "model/GlobalStorageTableList.h"
#include "utility/airutility/AirBaseUtil.h"

#include <QProcess>
#include <QQmlComponent>
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"

using pagefix::clip;
using pagefix::tap;
using pagefix::Pages;
using pagefix::toasts;

namespace {

// Reaches the controls that lie directly on the page. Parts of the dialogs and of the grade list
// are looked up from deleteDialog(), protectDialog() or gradeList() instead, because names such as
// delete_mc and check_mc occur in more than one place. Callers use the result without a null
// check, so the name must exist in the layout.
QQuickItem *panelChild(SettingMain *page, const QString &name)
{
    return stage::child(page->content(), name);
}

// The boxes count from 1, so i = 1 looks up "_mc1" inside the dialog's check_mc group. Each box
// has a child also named check_mc, the tick itself, which is why the tests do a further lookup on
// the result.
QQuickItem *checkBox(SettingMain *page, int i)
{
    return stage::child(stage::child(page->deleteDialog(), QStringLiteral("check_mc")),
                        QStringLiteral("_mc") + QString::number(i));
}

// k is the grade number, 1 to 5, and not a zero-based row.
QQuickItem *gradeOption(SettingMain *page, int k)
{
    return stage::child(page->gradeList(), QStringLiteral("_mc") + QString::number(k));
}

// Frame 2 marks the chosen grade and frame 1 the others. If bg_mc is not a clip the result is -1,
// which matches neither, so a comparison fails instead of going through a null pointer.
int markFrame(SettingMain *page, int k)
{
    stage::Clip *c = clip(stage::child(gradeOption(page, k), QStringLiteral("bg_mc")));
    return c ? c->currentFrame() : -1;
}

// Keeps a lock that was never stored apart from a stored "no". A wrong answer must leave
// "<unset>", which a plain toString() would show only as empty text.
QString storedLock()
{
    const QVariant v = GlobalStorage::load(GlobalStorageTableList::PROTECT_YOUR_SELF_IS_UNLOCK);
    return v.isNull() ? QStringLiteral("<unset>") : v.toString();
}

} // namespace

// Apart from lockQuestionText, each test makes its own Pages fixture, opens the page anew, drives
// it mostly by taps and then reads the result from clip frames, GlobalStorage, Model or the disk.
// What the page should show at opening has to be put into Model and GlobalStorage before
// pages.open(). Qt Test runs the private slots, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TestSettingPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opening_data();
    void opening();
    void switchesStoreBooleans();
    void gradeListOpensAndClosesByStageTaps();
    void choosingAGrade();
    void deleteGradeBooksOnly();
    void deleteEveryBox();
    void deleteNothingOnlyCloses();
    void lockQuestionText();
    void lockAnswers_data();
    void lockAnswers();
    void lockFlipsEachRightAnswer();
    void lockRandomQuestionRange();
    void lockAnswerBoxFollowsTheSum_data();
    void lockAnswerBoxFollowsTheSum();
    void shareOnDevice_data();
    void shareOnDevice();
    void editPhoneOpensPhonePage();
    void dialogsHideTheBackButton();
    void screenshot();
};

// A null QVariant in the first three columns means that nothing is saved under that key. In the
// frame columns 1 is on and 2 is off.
void TestSettingPage::opening_data()
{
    QTest::addColumn<QVariant>("phone");
    QTest::addColumn<QVariant>("music");
    QTest::addColumn<QVariant>("effect");
    QTest::addColumn<QString>("phoneText");
    QTest::addColumn<bool>("editShown");
    QTest::addColumn<int>("musicFrame");
    QTest::addColumn<int>("effectFrame");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << "-" << false << 1 << 1;
    // In Qt 6 a QVariant that holds a null QString is not null itself, so this row does save an
    // empty number. It must look the same as no number: a dash and no edit button.
    QTest::newRow("empty number") << QVariant(QString()) << QVariant(true) << QVariant(false) << "-" << false << 1 << 2;
    QTest::newRow("number, sounds off") << QVariant(QStringLiteral("09121234567")) << QVariant(false) << QVariant(false)
                                        << "09121234567" << true << 2 << 2;
    // Only a stored Boolean false switches off.
    QTest::newRow("text false is on") << QVariant(QStringLiteral("09121234567")) << QVariant(QStringLiteral("false"))
                                      << QVariant(0) << "09121234567" << true << 1 << 1;
}

void TestSettingPage::opening()
{
    QFETCH(QVariant, phone);
    QFETCH(QVariant, music);
    QFETCH(QVariant, effect);
    QFETCH(QString, phoneText);
    QFETCH(bool, editShown);
    QFETCH(int, musicFrame);
    QFETCH(int, effectFrame);
    Pages pages;
    // Set before the page opens, because the version text checked below is made from this 5.2.1.
    platform::Services::setDescriptorForTest(QStringLiteral("5.2.1"), QStringLiteral("apall"));
    // Null values are skipped, not saved, so that the first row really runs with these keys
    // missing.
    if (!phone.isNull())
        GlobalStorage::save(GlobalStorageTableList::PHONE_NUMBER, phone);
    if (!music.isNull())
        GlobalStorage::save(GlobalStorageTableList::MUSIC_BACKGROUND, music);
    if (!effect.isNull())
        GlobalStorage::save(GlobalStorageTableList::MUSIC_EFFECT, effect);
    // Must come before the page opens: the grade box starts on frame 3 and the mark sits on option
    // 3 because of it.
    Model::getInstance().Section = 3;

    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    QCOMPARE(panelChild(page, QStringLiteral("phone_txt"))->property("text").toString(), phoneText);
    QCOMPARE(panelChild(page, QStringLiteral("edit_phone_mc"))->isVisible(), editShown);
    QCOMPARE(clip(panelChild(page, QStringLiteral("music_mc")))->currentFrame(), musicFrame);
    QCOMPARE(clip(panelChild(page, QStringLiteral("effect_mc")))->currentFrame(), effectFrame);
    QCOMPARE(panelChild(page, QStringLiteral("version_txt"))->property("text").toString(), QStringLiteral("version : 5.2.1"));
    QCOMPARE(page->gradeBox()->currentFrame(), 3);
    QCOMPARE(page->checkClipIndex, QStringLiteral("3"));
    QCOMPARE(markFrame(page, 3), 2);
    QCOMPARE(markFrame(page, 1), 1);
    // An option's own frame is its grade number and does not depend on the choice. The choice
    // shows only in the bg_mc child that markFrame reads.
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(clip(gradeOption(page, k))->currentFrame(), k);
    // Desktop: no share sheet, no share button.
    QVERIFY(!panelChild(page, QStringLiteral("share_mc"))->isVisible());
    QVERIFY(!page->gradeListShown());
    QVERIFY(!page->deleteDialog()->isVisible());
    QVERIFY(!page->protectDialog()->isVisible());
    QVERIFY(!page->halo()->isVisible());
    // The halo has its full size while still hidden.
    QCOMPARE(page->halo()->size(), QSizeF(1280, 720));
}

void TestSettingPage::switchesStoreBooleans()
{
    Pages pages;
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    stage::Clip *music = clip(panelChild(page, QStringLiteral("music_mc")));
    stage::Clip *effect = clip(panelChild(page, QStringLiteral("effect_mc")));

    // Nothing is stored yet, which counts as on, so the first tap switches off.
    tap(music);
    QCOMPARE(music->currentFrame(), 2);
    QVariant v = GlobalStorage::load(GlobalStorageTableList::MUSIC_BACKGROUND);
    // The type is checked as well as the value. A stored 0 or "false" would pass toBool() == false
    // too, but the page would read it as on at the next opening.
    QCOMPARE(v.typeId(), int(QMetaType::Bool));
    QCOMPARE(v.toBool(), false);
    QVERIFY(!SharedDorviPavrelLib::bgSound);
    tap(music);
    QCOMPARE(music->currentFrame(), 1);
    QCOMPARE(GlobalStorage::load(GlobalStorageTableList::MUSIC_BACKGROUND), QVariant(true));
    QVERIFY(SharedDorviPavrelLib::bgSound);

    tap(effect);
    QCOMPARE(effect->currentFrame(), 2);
    QCOMPARE(GlobalStorage::load(GlobalStorageTableList::MUSIC_EFFECT), QVariant(false));
    QVERIFY(!SharedDorviPavrelLib::effectsOn());
    tap(effect);
    QCOMPARE(GlobalStorage::load(GlobalStorageTableList::MUSIC_EFFECT), QVariant(true));
    QVERIFY(SharedDorviPavrelLib::effectsOn());
    // The last tap on the music switch left bgSound true. It is static and outlives the page, so
    // the test calls offBg() before it ends.
    SharedDorviPavrelLib::offBg();
}

void TestSettingPage::gradeListOpensAndClosesByStageTaps()
{
    Pages pages;
    // Held weakly: leaving the page at the end deletes it.
    QPointer<SettingMain> page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    QQuickItem *hit = stage::child(page->gradeBox(), QStringLiteral("hit_mc"));
    // The whole box opens the list: a press on the grade's name, well away from the arrow.
    const QPoint onName = page->gradeBox()->mapToScene(QPointF(200, 45)).toPoint();
    // Clicks a point in the window instead of a named item, so the press goes to whatever part of
    // the box lies there. The second click at the same point must close the list.
    QTest::mouseClick(pages.window(), Qt::LeftButton, {}, onName);
    QVERIFY(page->gradeListShown());
    QTest::mouseClick(pages.window(), Qt::LeftButton, {}, onName);
    QVERIFY(!page->gradeListShown());
    tap(hit);
    QVERIFY(page->gradeListShown());
    QVERIFY(page->isWatchingStage());
    // While the list is open the page watches taps on the whole stage, and this tap also lands on
    // the box. The two together must leave the list closed, not close it and open it again.
    tap(hit);   // a second tap on the box closes it again
    QVERIFY(!page->gradeListShown());
    QVERIFY(!page->isWatchingStage());

    tap(hit);
    QVERIFY(page->gradeListShown());
    tap(panelChild(page, QStringLiteral("version_txt")));   // anywhere outside the box
    QVERIFY(!page->gradeListShown());
    QVERIFY(!page->isWatchingStage());
    // The test sets no grade; 1 is the value under a new fixture, and closing the list must leave
    // it alone.
    QCOMPARE(Model::getInstance().Section, 1u);   // nothing chosen

    tap(hit);
    QVERIFY(page->isWatchingStage());
    XLoading::loadMovie(QStringLiteral("blank"));   // leaving ends the watch
    QTRY_COMPARE(Pages::currentName(), QStringLiteral("blank"));
    // By now the page may already be deleted, which also counts as ended. The null test comes
    // first so that a deleted page is not touched.
    QVERIFY(!page || !page->isWatchingStage());
}

void TestSettingPage::choosingAGrade()
{
    Pages pages;
    Model &m = Model::getInstance();
    // Each of these values differs from what the choice must leave behind, for example lesson "7"
    // against "1" and frame 4 against 1. A field that is not reset therefore shows up below.
    m.Section = 2;
    m.Spider_book_name = QStringLiteral("persian");
    m.Spider_lesson_id = QStringLiteral("7");
    m.Spider_file_name = QStringLiteral("g1");
    m.MainContentPrevPage = QStringLiteral("books");
    m.MainPage_PrevPageClickedFrameNumber = 4;
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    tap(stage::child(page->gradeBox(), QStringLiteral("hit_mc")));
    tap(gradeOption(page, 4));

    QCOMPARE(m.Section, 4u);
    QCOMPARE(GlobalStorage::load(GlobalStorageTableList::SECTION).toUInt(), 4u);
    QCOMPARE(m.Spider_book_name, QStringLiteral("mathematics"));
    QCOMPARE(m.Spider_lesson_id, QStringLiteral("1"));
    QVERIFY(m.Spider_file_name.isEmpty());
    // The word "empty" is the stored value here, unlike the file name above, which is an empty
    // string.
    QCOMPARE(m.MainContentPrevPage, QStringLiteral("empty"));
    QCOMPARE(m.MainPage_PrevPageClickedFrameNumber, 1.0);
    QCOMPARE(page->checkClipIndex, QStringLiteral("4"));
    QCOMPARE(page->gradeBox()->currentFrame(), 4);
    QCOMPARE(markFrame(page, 4), 2);
    QCOMPARE(markFrame(page, 2), 1);
    QVERIFY(!page->gradeListShown());   // the same tap closed the list
    // The checks above hold as soon as the tap returns, but the grade's data is loaded later, so
    // this one waits.
    QTRY_COMPARE(Service::loadedSection(), 4u);

    // The grade already chosen runs the same steps.
    m.Spider_lesson_id = QStringLiteral("3");
    // The lesson was moved to "3" just before. If choosing the current grade again were skipped as
    // no change, it would stay "3" instead of going back to "1".
    tap(stage::child(page->gradeBox(), QStringLiteral("hit_mc")));
    tap(gradeOption(page, 4));
    QCOMPARE(m.Spider_lesson_id, QStringLiteral("1"));
    QCOMPARE(markFrame(page, 4), 2);
}

void TestSettingPage::deleteGradeBooksOnly()
{
    Pages pages;
    Model::getInstance().Section = 2;
    const QString books = Pages::storage(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS);
    // A book's folder is its name followed by the grade. With grade 2 chosen, mathematics2 and
    // persian2 must go, while science1, persian1 and mathematics3 belong to other grades and stay.
    for (const char *book : {"mathematics2", "persian2", "science1", "persian1", "mathematics3"})
        QVERIFY(Pages::store(books + QLatin1String(book) + QStringLiteral("/lesson1/a.dpm")));
    // Songs lie in a subfolder per grade. This file is of the chosen grade too, but only box 1 is
    // ticked, so it must stay.
    const QString song2 = Pages::storage(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG) + QStringLiteral("2/s.mpx3");
    QVERIFY(Pages::store(song2));
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);

    tap(panelChild(page, QStringLiteral("delete_mc")));
    QVERIFY(page->deleteDialog()->isVisible());
    QVERIFY(page->halo()->isVisible());
    tap(checkBox(page, 1));
    QCOMPARE(clip(stage::child(checkBox(page, 1), QStringLiteral("check_mc")))->currentFrame(), 2);
    // Two controls are named delete_mc: the one on the page opens the dialog, and this one inside
    // it confirms.
    tap(stage::child(page->deleteDialog(), QStringLiteral("delete_mc")));
    QVERIFY(!page->deleteDialog()->isVisible());
    QVERIFY(!page->halo()->isVisible());

    // The dialog closes within the tap, while the book folders may disappear a little later, hence
    // the waiting checks.
    QTRY_VERIFY(!QFileInfo::exists(books + QStringLiteral("mathematics2")));
    QTRY_VERIFY(!QFileInfo::exists(books + QStringLiteral("persian2")));
    for (const char *book : {"science1", "persian1", "mathematics3"})
        QVERIFY2(QFileInfo::exists(books + QLatin1String(book) + QStringLiteral("/lesson1/a.dpm")), book);
    QVERIFY(QFileInfo::exists(song2));
    // Ticks stay while the page lives.
    QCOMPARE(clip(stage::child(checkBox(page, 1), QStringLiteral("check_mc")))->currentFrame(), 2);
}

void TestSettingPage::deleteEveryBox()
{
    Pages pages;
    Model &m = Model::getInstance();
    m.Section = 2;
    // perGrade tells how far a box reaches: true clears only the chosen grade's subfolder, false
    // clears the folder for all grades.
    struct Entry { QString folder; bool perGrade; };
    const QList<Entry> folders = {
        {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DICTATION, true},
        {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG, true},
        {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_FILM_ANIMATION, true},
        {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PDF, true},
        {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PROTECT_YOUR_SELF, false},
        {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_SECRET_MUS, false},
        {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO1, false},
        {Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO2, false},
    };
    for (const Entry &e : folders) {
        // Both subfolders are made everywhere so that the two kinds can be told apart. With grade
        // 2 chosen, "2" must go from each folder, and "1/x" may remain only where perGrade is
        // true.
        QVERIFY(Pages::store(Pages::storage(e.folder) + QStringLiteral("2/x")));
        QVERIFY(Pages::store(Pages::storage(e.folder) + QStringLiteral("1/x")));
    }
    const QString books = Pages::storage(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS);
    QVERIFY(Pages::store(books + QStringLiteral("mathematics2/lesson1/a")));
    QVERIFY(Pages::store(books + QStringLiteral("mathematics1/lesson1/a")));
    // Stars of grade 2 and grade 1; the gold bars of a grade are not touched.
    m.Spider_book_name = QStringLiteral("mathematics");
    m.Spider_lesson_id = QStringLiteral("1");
    m.Spider_file_name = QStringLiteral("g1");
    QVERIFY(MyDb::saveGameStar(3).ok());
    // saveGameStar() is given only the number of stars and takes the grade from Model::Section.
    // The switch to 1 and back puts 3 stars in grade 2 and 2 stars in grade 1, and leaves grade 2
    // chosen for the page.
    m.Section = 1;
    QVERIFY(MyDb::saveGameStar(2).ok());
    m.Section = 2;
    GlobalStorage::save(GlobalStorageTableList::totalShemshKey(2), 5);

    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    tap(panelChild(page, QStringLiteral("delete_mc")));
    for (int i = 1; i <= 10; ++i)
        tap(checkBox(page, i));
    // A missing folder is no error: the boxes after it are still handled.
    QVERIFY(platform::removeTree(Pages::storage(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DICTATION) + QStringLiteral("2"),
                                 AirModel::storagePath));
    // The dictation subfolder of grade 2 was removed after the boxes were ticked, so the deletion
    // meets a missing folder. That the later folders are gone shows it carried on.
    tap(stage::child(page->deleteDialog(), QStringLiteral("delete_mc")));

    for (const Entry &e : folders) {
        // Checked without waiting: these folders must be gone when the tap returns, unlike the
        // books below.
        QVERIFY2(!QFileInfo::exists(Pages::storage(e.folder) + QStringLiteral("2")), qPrintable(e.folder));
        QCOMPARE(QFileInfo::exists(Pages::storage(e.folder) + QStringLiteral("1/x")), e.perGrade);
    }
    QTRY_VERIFY(!QFileInfo::exists(books + QStringLiteral("mathematics2")));
    QVERIFY(QFileInfo::exists(books + QStringLiteral("mathematics1/lesson1/a")));
    // The sum follows Model::Section. Grade 2 now gives 0 and, after the switch to 1, the 2 stars
    // saved there are still counted.
    QCOMPARE(MyDb::calculateAllStar().value, 0u);
    m.Section = 1;
    QCOMPARE(MyDb::calculateAllStar().value, 2u);
    QCOMPARE(GlobalStorage::load(GlobalStorageTableList::totalShemshKey(2)).toInt(), 5);
    // The storage root itself stays.
    QVERIFY(QFileInfo(AirModel::storagePath).isDir());
}

void TestSettingPage::deleteNothingOnlyCloses()
{
    Pages pages;
    // The chosen grade is 1 here, so the file lies in the very folder that a song deletion would
    // clear.
    const QString song = Pages::storage(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG) + QStringLiteral("1/s");
    QVERIFY(Pages::store(song));
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    tap(panelChild(page, QStringLiteral("delete_mc")));
    tap(checkBox(page, 3));
    tap(checkBox(page, 3));   // ticked and unticked again
    tap(stage::child(page->deleteDialog(), QStringLiteral("delete_mc")));
    QVERIFY(!page->deleteDialog()->isVisible());
    // Deletion can go on after the dialog has closed, so a wrong one might come late. The pause
    // gives it time to show before the file is checked.
    QTest::qWait(50);
    QVERIFY(QFileInfo::exists(song));

    tap(panelChild(page, QStringLiteral("delete_mc")));
    tap(stage::child(page->deleteDialog(), QStringLiteral("exit_mc")));
    QVERIFY(!page->deleteDialog()->isVisible());
    QVERIFY(!page->halo()->isVisible());
}

void TestSettingPage::lockQuestionText()
{
    // The factors are written in Persian digits around a Latin x, and the text ends with a space
    // after the "=".
    QCOMPARE(SettingMain::questionText(34, 56), QStringLiteral("۳۴ x ۵۶ = "));
    QCOMPARE(SettingMain::questionText(10, 99), QStringLiteral("۱۰ x ۹۹ = "));
    // Text that is not a number reads as 0. That cannot pass as a right answer, since the smallest
    // product is 10 x 10 = 100.
    QCOMPARE(SettingMain::readAnswer(QString()), 0u);
    QCOMPARE(SettingMain::readAnswer(QStringLiteral("12a")), 0u);
    // Persian digits are read as well as the plain ones typed in lockAnswers: both forms give
    // 1904, which is 34 x 56.
    QCOMPARE(SettingMain::readAnswer(QStringLiteral("۱۹۰۴")), 1904u);
}

void TestSettingPage::lockAnswers_data()
{
    // Qt Test wants the type of each value to match its column, so the rows write 34u and not 34.
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");
    QTest::newRow("34 x 56") << 34u << 56u << "1904" << true;
    QTest::newRow("smallest") << 10u << 10u << "100" << true;
    // 99 x 99 = 9801 is the largest possible product, so four digits are enough for any answer.
    QTest::newRow("largest") << 99u << 99u << "9801" << true;
    QTest::newRow("wrong") << 34u << 56u << "1903" << false;
    QTest::newRow("one above") << 34u << 56u << "1905" << false;
    QTest::newRow("largest four digits") << 10u << 10u << "9999" << false;
    QTest::newRow("empty") << 10u << 10u << "" << false;
}

void TestSettingPage::lockAnswers()
{
    QFETCH(quint32, a);
    QFETCH(quint32, b);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    Pages pages;
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    QVERIFY(page->answerBox());
    tap(panelChild(page, QStringLiteral("protect_mc")));
    QVERIFY(page->protectDialog()->isVisible());
    QVERIFY(page->halo()->isVisible());
    QCOMPARE(clip(stage::child(page->protectDialog(), QStringLiteral("title_mc")))->currentLabel(), QStringLiteral("lock"));
    // The tap above opened the dialog with a random question. This call replaces it with the row's
    // factors while the dialog stays open.
    page->openProtectDialog(a, b);
    QCOMPARE(page->pass, a * b);
    QCOMPARE(stage::child(page->protectDialog(), QStringLiteral("num_mc"))->property("text").toString(),
             SettingMain::questionText(a, b));
    page->answerBox()->setText(typed);
    // Emptied so that the list compared below holds only what this one answer brings up.
    toasts().clear();
    tap(stage::child(page->protectDialog(), QStringLiteral("check_mc")));
    if (right) {
        QCOMPARE(toasts(), QStringList{SettingMain::LOCK_OPENED});
        QCOMPARE(storedLock(), QStringLiteral("yes"));
        QVERIFY(!page->protectDialog()->isVisible());
        QVERIFY(!page->halo()->isVisible());
        QVERIFY(page->answerBox()->text().isEmpty());
    } else {
        // A wrong answer leaves the dialog, the typed text and the question as they were, so the
        // user can correct it. Nothing is written either: the lock stays unset and does not become
        // "no".
        QCOMPARE(toasts(), QStringList{SettingMain::WRONG_ANSWER});
        QCOMPARE(storedLock(), QStringLiteral("<unset>"));
        QVERIFY(page->protectDialog()->isVisible());
        QCOMPARE(page->answerBox()->text(), typed);
        QCOMPARE(page->pass, a * b);
    }
}

void TestSettingPage::lockFlipsEachRightAnswer()
{
    Pages pages;
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    QQuickItem *dialog = page->protectDialog();
    stage::Clip *title = clip(stage::child(dialog, QStringLiteral("title_mc")));
    // Starting from an unset lock, each right answer flips the stored value. The title before the
    // answer is "lock" while the store holds nothing or "no", and "unlock" while it holds "yes".
    const QStringList expected = {QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("yes")};
    for (const QString &next : expected) {
        page->openProtectDialog(12, 11);
        QCOMPARE(title->currentLabel(), next == QLatin1String("yes") ? QStringLiteral("lock") : QStringLiteral("unlock"));
        page->answerBox()->setText(QStringLiteral("132"));
        tap(stage::child(dialog, QStringLiteral("check_mc")));
        QCOMPARE(storedLock(), next);
    }
    // Read from the end of the list: the third answer stored "yes" and gave the opened message,
    // the second stored "no" and gave the closed one.
    QCOMPARE(toasts().last(), SettingMain::LOCK_OPENED);
    QCOMPARE(toasts().at(toasts().size() - 2), SettingMain::LOCK_CLOSED);

    // Closing keeps the typed answer and changes nothing.
    page->openProtectDialog(12, 11);
    page->answerBox()->setText(QStringLiteral("13"));
    tap(stage::child(dialog, QStringLiteral("exit_mc")));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(page->answerBox()->text(), QStringLiteral("13"));
    QCOMPARE(storedLock(), QStringLiteral("yes"));
}

void TestSettingPage::lockRandomQuestionRange()
{
    Pages pages;
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    // Asks for exactly two Persian digits on each side and for the closing space, so a one-digit
    // or three-digit factor or a plain digit does not match.
    const QRegularExpression shape(QStringLiteral("^([۰-۹]{2}) x ([۰-۹]{2}) = $"));
    // The factors are random, so one draw would say little about their limits.
    for (int i = 0; i < 300; ++i) {
        page->openProtectDialog();
        const QString q = stage::child(page->protectDialog(), QStringLiteral("num_mc"))->property("text").toString();
        const QRegularExpressionMatch mt = shape.match(q);
        QVERIFY2(mt.hasMatch(), qPrintable(q));
        // The factors are read back from the text on the screen, so pass is checked against what
        // the user sees. An unreadable factor would give 0 and fail the range check.
        const quint32 a = SettingMain::readAnswer(mt.captured(1)), b = SettingMain::readAnswer(mt.captured(2));
        QVERIFY(a >= 10 && a <= 99 && b >= 10 && b <= 99);
        QCOMPARE(page->pass, a * b);
    }
}

// The lock question is a sum: read left to right (fribidi's layout of the drawn text, with the
// direction it takes from its own letters), and the answer box after its "=", on its right, at
// every screen size, opened through the window.
void TestSettingPage::lockAnswerBoxFollowsTheSum_data()
{
    QTest::addColumn<QSize>("size");
    // Covers 16:9 screens, a longer phone shape of 19.5:9 and two 4:3 tablet sizes.
    for (const QSize &size : {QSize(1280, 720), QSize(1920, 1080), QSize(2340, 1080), QSize(1024, 768), QSize(2732, 2048)})
        QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
}

void TestSettingPage::lockAnswerBoxFollowsTheSum()
{
    QFETCH(QSize, size);
    Pages pages;
    // Resized before the page opens, so that the page is laid out at this size from the start.
    pages.resize(size);
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    tap(panelChild(page, QStringLiteral("protect_mc")));
    QVERIFY(page->protectDialog()->isVisible());
    auto *question = stage::child(page->protectDialog(), QStringLiteral("num_mc"));
    const QString text = question->property("text").toString();

    QProcess fribidi;
    // The fribidi program must be installed where the test runs; without it the output is empty
    // and the comparison below fails. The options stop it from padding or breaking the line and
    // take direction marks out of the output.
    fribidi.start(QStringLiteral("fribidi"), {QStringLiteral("--nopad"), QStringLiteral("--nobreak"), QStringLiteral("--clean")});
    fribidi.waitForStarted();
    fribidi.write(text.toUtf8() + "\n");
    // fribidi reads up to the end of its input. With the channel left open it would keep waiting,
    // and waitForFinished() would run into its ten seconds.
    fribidi.closeWriteChannel();
    fribidi.waitForFinished(10000);
    const QString seen = QString::fromUtf8(fribidi.readAllStandardOutput()).trimmed();
    // The x is the first letter with a direction of its own, so the line runs left to right
    // although the digits are Persian. Laid out from right to left, the "=" would come out on the
    // left and the texts would differ.
    QCOMPARE(seen, text.trimmed());   // a b = in this order from the left

    // Where the text is drawn: the field's content, placed by its alignment.
    const qreal contentW = question->property("contentWidth").toReal();
    // Starts with the whole field and is cut down to the text below. The field may be wider than
    // its text, and the answer box has to follow the text.
    QRectF drawn = question->mapRectToScene(QRectF(0, 0, question->width(), question->height()));
    // contentWidth is in the item's own units, the rectangle in scene pixels. A field 200 wide
    // drawn 300 wide gives 1.5, so text 100 wide covers 150 pixels; centred, 75 pixels are cut
    // from each side.
    const qreal scale = drawn.width() / question->width();
    const int align = question->property("horizontalAlignment").toInt();
    if (align == Qt::AlignRight)
        drawn.setLeft(drawn.right() - contentW * scale);
    else if (align == Qt::AlignHCenter)
        drawn.adjust((drawn.width() - contentW * scale) / 2, 0, -(drawn.width() - contentW * scale) / 2, 0);
    else
        drawn.setRight(drawn.left() + contentW * scale);
    QQuickItem *answer = stage::child(page->protectDialog(), QStringLiteral("pass_mc"));
    const QRectF box = testenv::drawnSceneRect(answer);
    // Saved before the position checks, because a failed check leaves the function and the picture
    // is wanted then most of all.
    pages.window()->grabWindow().save(testenv::artefactDir()
                                      + QStringLiteral("/setting_lock_%1x%2.png").arg(size.width()).arg(size.height()));
    QVERIFY2(box.left() >= drawn.right(), qPrintable(QStringLiteral("box at %1, the sum ends at %2").arg(box.left()).arg(drawn.right())));
    // The limit grows with the drawing: at a scale of 1.5 the gap must stay under 120 pixels.
    QVERIFY(box.left() - drawn.right() < 80 * scale);   // next to it
    QVERIFY(box.top() < drawn.center().y() && drawn.center().y() < box.bottom());   // on its line
    QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(box));

    // The keypad opens under the box; the answer is typed on it and confirmed, all through the
    // window (a tap fails when something covers its control).
    tap(stage::child(answer, QStringLiteral("_txt")));
    // Indexed by the digit's value. For 1904 the loop below taps one, nine, zero and four.
    static const char *keys[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    QQuickItem *pad = stage::child(answer, QStringLiteral("simplekeyboard_mc"));
    // Waits until the keypad is almost fully opaque, so that the first key is not tapped while it
    // is still appearing.
    QTRY_VERIFY(pad->isVisible() && pad->opacity() > 0.99);
    for (QChar digit : QString::number(page->pass))
        tap(stage::childPath(pad, QStringLiteral("keys_mc.") + QLatin1String(keys[digit.digitValue()])));
    pages.window()->grabWindow().save(testenv::artefactDir()
                                      + QStringLiteral("/setting_lock_typed_%1x%2.png").arg(size.width()).arg(size.height()));
    // The question was random, so the answer typed was taken from pass. A change in the stored
    // lock shows that the typed digits arrived and were accepted.
    const QString before = storedLock();
    tap(stage::child(page->protectDialog(), QStringLiteral("check_mc")));
    QVERIFY(storedLock() != before);
    QVERIFY(!page->protectDialog()->isVisible());
}

void TestSettingPage::shareOnDevice_data()
{
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("link");
    QTest::newRow("bazaar") << "bazaar" << Model::URL_DOWLOAD_APP_FROM_SHARED_BUTTON_BAZAAR;
    QTest::newRow("apall") << "apall" << Model::URL_DOWLOAD_APP_FROM_SHARED_BUTTON;
}

void TestSettingPage::shareOnDevice()
{
    QFETCH(QString, market);
    QFETCH(QString, link);
    Pages pages;
    // Must come before the page opens, since on the desktop the share button is hidden, as
    // opening() checks.
    pagefix::setPlatform(platform::Profile::Android);
    Model::getInstance().ATTACK_MARKET = market;
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    QQuickItem *share = panelChild(page, QStringLiteral("share_mc"));
    QVERIFY(share->isVisible());
    tap(share);
    auto *sheet = platform::Services::as<platform::StandInShareSheet>(platform::Services::shareSheet());
    QVERIFY(sheet);
    const QString text = SettingMain::shareText(market);
    // The test's share sheet logs each call as "text ", the title, a bar and the body. Comparing
    // the whole list also shows that one tap shares once.
    QCOMPARE(sheet->log, QStringList{QStringLiteral("text ") + SettingMain::SHARE_TITLE + QLatin1Char('|') + text});
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The body must have exactly three lines, with the download link alone on the last one. The
    // link depends on the market name.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1), QStringLiteral("از اینجا دانلود کن :"));
    QCOMPARE(lines.at(2), link);
}

void TestSettingPage::editPhoneOpensPhonePage()
{
    Pages pages;
    // The edit button is shown only when a number is stored, so without this there would be
    // nothing to tap.
    GlobalStorage::save(GlobalStorageTableList::PHONE_NUMBER, QStringLiteral("09121234567"));
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    tap(panelChild(page, QStringLiteral("edit_phone_mc")));
    // The name of the page to come back to is set within the tap, while the phone page itself
    // loads later and is waited for.
    QCOMPARE(Model::getInstance().Prev_page_lotteryOrBuyOrChangePhoneNumber, QStringLiteral("setting"));
    QTRY_COMPARE(Pages::currentName(), QStringLiteral("phone"));
    QVERIFY(PhoneMain::instance);
}

void TestSettingPage::dialogsHideTheBackButton()
{
    Pages pages;
    QQmlComponent component(stage::ModuleHost::engine());
    component.setData("import DorviStage 1.0\nClip { objectName: \"back_btn\" }\n", QUrl());
    // Declared after pages, so the button is destroyed before the fixture at the end of the test.
    std::unique_ptr<QObject> made(component.create());
    QVERIFY2(made, qPrintable(component.errorString()));
    // The back button belongs to the shell around the pages and not to the settings page, so the
    // test builds one and attaches it. BackButtonClip::instance has to be set before show() is
    // used.
    QVERIFY(stage::ModuleHost::attachShellPart(qobject_cast<QQuickItem *>(made.get())));
    QTRY_VERIFY(BackButtonClip::instance);
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    // Shown after the page has opened, so that the button is known to be on before the first
    // dialog hides it.
    BackButtonClip::show();
    QVERIFY(BackButtonClip::showing);
    tap(panelChild(page, QStringLiteral("delete_mc")));
    QVERIFY(!BackButtonClip::showing);
    tap(stage::child(page->deleteDialog(), QStringLiteral("exit_mc")));
    // Closing must bring the button back each time. The second dialog could not be tested for
    // hiding it otherwise.
    QVERIFY(BackButtonClip::showing);
    tap(panelChild(page, QStringLiteral("protect_mc")));
    QVERIFY(!BackButtonClip::showing);
    tap(stage::child(page->protectDialog(), QStringLiteral("exit_mc")));
    QVERIFY(BackButtonClip::showing);
    QVERIFY(!page->halo()->isVisible());
}

void TestSettingPage::screenshot()
{
    Pages pages;
    GlobalStorage::save(GlobalStorageTableList::PHONE_NUMBER, QStringLiteral("09121234567"));
    SettingMain *page = pages.open<SettingMain>(QStringLiteral("setting"));
    QVERIFY(page);
    // Gives the page time to be drawn before the window is grabbed.
    QTest::qWait(50);
    QImage shot = pages.window()->grabWindow();
    QVERIFY(!shot.isNull());
    shot.save(testenv::artefactDir() + QStringLiteral("/setting_page.png"));
    tap(stage::child(page->gradeBox(), QStringLiteral("hit_mc")));
    // Called directly with fixed factors, so the picture shows the same question in every run. The
    // grade list is still open behind the dialog.
    page->openProtectDialog(34, 56);
    QTest::qWait(50);
    pages.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/setting_lock.png"));
    // Closes the dialog but leaves the grade list open, so the list needs its own tap before the
    // delete dialog is opened.
    page->closeDialogs();
    tap(stage::child(page->gradeBox(), QStringLiteral("hit_mc")));   // the list closes
    tap(panelChild(page, QStringLiteral("delete_mc")));
    QTest::qWait(50);
    pages.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/setting_delete.png"));
}

// Supplies main(). The moc file is included below it because a class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(TestSettingPage)
#include "tst_settingpage.moc"
