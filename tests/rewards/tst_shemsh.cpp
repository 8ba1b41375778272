// The gold-bar interlude, loaded by the real book page's island into itself: it fades in, cheers,
// and after six seconds opens the cup and takes itself off the book page.

#include "rewards/RewardsFixture.h"
#include "platform/Audio.h"
#include "pages/book/BookMain.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/shemsh/ShemshMain.h"
#include "platform/LoaderRegistry.h"

using namespace rewardsfix;

namespace {
// One lesson with a film and two games. The game codes are the ones fullStars() fills; the last
// entry has no label after its code.
QByteArray structure()
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<OmbrinCompany>\n<mathematics>\n"
                      "<Lesson Id=\"1\" LessonStructure_mylesson=\"em01-01=فیلم,gpz1-01=بازی,gpz1-02\"/>\n"
                      "</mathematics>\n</OmbrinCompany>\n");
}

// saveGameStar() takes no file argument, so the book, lesson and file are set in the shared Model
// before each call. Book and lesson must match structure(). The film gets no stars; the file name
// is cleared afterwards so that the book page does not open with a game still selected.
void fullStars()
{
    Model &m = Model::getInstance();
    m.Spider_book_name = QStringLiteral("mathematics");
    m.Spider_lesson_id = QStringLiteral("1");
    for (const char *code : {"gpz1-01", "gpz1-02"}) {
        m.Spider_file_name = QString::fromLatin1(code);
        QVERIFY(MyDb::saveGameStar(3).ok());
    }
    m.Spider_file_name.clear();
}
} // namespace

class TestShemsh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setPlatform(platform::Profile::Desktop); }
    // A check that fails midway would otherwise leave the clock on manual.
    void cleanup() { ticker().setManual(false); }

    void islandAwardShowsInterludeThenCup()
    {
        Stage env({QStringLiteral("book"), QStringLiteral("shemsh"), QStringLiteral("cup")}, 1, structure());
        // The lesson structure has to be there before the stars are saved and the book page opens.
        QVERIFY(Stage::waitForStructure());
        fullStars();
        QQuickItem *bookRoot = env.open(QStringLiteral("book"));
        QVERIFY(bookRoot);
        QQuickItem *island = stage::findDescendant(bookRoot, QStringLiteral("main_island"));
        QVERIFY(island);

        // Stopped before the tap, so the interlude is caught at its very start, with the
        // background still at opacity 0. Loading goes on meanwhile, as QTRY_VERIFY keeps the event
        // loop running.
        ticker().setManual(true);
        tap(island);
        QTRY_VERIFY(platform::LoaderRegistry::has(ShemshMain::LOADER_NAME));
        auto *module = platform::LoaderRegistry::getAs<stage::Module>(ShemshMain::LOADER_NAME);
        QVERIFY(module);
        // A QPointer, because the interlude is destroyed during the test and the check near the
        // end relies on it turning null.
        QPointer<QQuickItem> interlude = module->root();
        QCOMPARE(interlude->parentItem(), bookRoot);   // on the book page, not in the holder
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("book"));
        QVERIFY(!BackButtonClip::showing);
        // The award, 3 bars for grade 1, is stored before the interlude has played, not when it
        // ends.
        QCOMPARE(GlobalStorage::load(GlobalStorageTableList::TOTAL_SHEMSH + "1").toInt(), 3);

        QQuickItem *bg = stage::child(interlude, QStringLiteral("bg_mc"));
        stage::Clip *holder = clip(stage::child(interlude, QStringLiteral("holder_mc")));
        QCOMPARE(bg->opacity(), 0.0);
        QCOMPARE(holder->currentFrame(), 1);
        QVERIFY(!holder->isPlaying());
        // Centred on the screen.
        const QRectF h = stage::boundsInParent(holder);
        QCOMPARE(h.center(), QPointF(env.window()->width() / 2.0, env.window()->height() / 2.0));

        auto cheers = [] { return platform::fakeaudio::log().filter(QRegularExpression(QStringLiteral("^play .*Wining\\.mp3"))).size(); };
        // Cheers are counted against this number, so plays logged earlier do not matter.
        const int cheersBefore = cheers();
        // Halfway through a fade of about half a second; the clip and its cheer wait until the
        // fade is over.
        ticker().advance(250);
        QVERIFY(bg->opacity() > 0.3 && bg->opacity() < 0.7);
        QVERIFY(!holder->isPlaying());
        QCOMPARE(cheers(), cheersBefore);
        ticker().advance(300);
        QCOMPARE(bg->opacity(), 1.0);
        QVERIFY(holder->isPlaying());
        QTRY_COMPARE(cheers(), cheersBefore + 1);   // and it is heard as it starts
        QVERIFY(holder->currentFrame() >= 2);

        // 250 + 300 + 5400 is 5950 ms, so the six seconds include the fade.
        ticker().advance(5400);   // 5.95 s: still there
        QVERIFY(interlude);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("book"));
        ticker().advance(100);    // 6.05 s: the cup is asked for, the interlude is gone at once
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("cup"));
        QVERIFY(!platform::LoaderRegistry::has(ShemshMain::LOADER_NAME));
        // Checked without waiting: the interlude must be destroyed by the time advance() returns.
        QVERIFY(!interlude);
        // The clock runs by itself again while the cup page loads.
        ticker().setManual(false);

        QQuickItem *cupRoot = Stage::waitForPage(QStringLiteral("cup"));
        QVERIFY(cupRoot);
        // The same 3 bars now wait on the cup page, not yet poured.
        QCOMPARE(stage::findDescendant(cupRoot, QStringLiteral("shemsh_txt"))->property("text").toString(),
                 QStringLiteral("3"));
        QVERIFY(BackButtonClip::showing);
    }
};

QTEST_MAIN(TestShemsh)
#include "tst_shemsh.moc"
