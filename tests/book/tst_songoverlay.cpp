// The child's road through the audio overlay, pressed through a real offscreen window: a stored
// song's tile on the song page opens the overlay, which plays the song over the page while the
// background music is faded to silence; its exit button gives the page back with the music.

#include "book/BookFixture.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/player/Mp3PlayerMain.h"
#include "platform/Audio.h"
#include "platform/LoaderRegistry.h"
#include "sharedfunction/SharedDorviPavrelLib.h"

#include <QUrl>

using namespace bookfix;

namespace {
const QByteArray TWO_SONGS = R"(<?xml version="1.0" encoding="utf-8"?>
<books>
  <song>
    <Lesson Id="1" LessonStructure_song="so01-01=a,so01-02=b"/>
  </song>
</books>
)";

testenv::PageOptions songPage()
{
    testenv::PageOptions o;
    o.pages = QStringList{QStringLiteral("song"), QStringLiteral("mp3player")};
    o.xml = TWO_SONGS;
    return o;
}

stage::Clip *cellOf(BookMain *page, const QString &code)
{
    for (QQuickItem *c : page->strip()->childItems()) {
        if (c->property("file_name").toString() == code)
            return qobject_cast<stage::Clip *>(c);
    }
    return nullptr;
}

Mp3PlayerMain *overlay()
{
    auto *module = platform::LoaderRegistry::getAs<stage::Module>(Mp3PlayerMain::LOADER_NAME);
    return module ? qobject_cast<Mp3PlayerMain *>(module->controller()) : nullptr;
}

bool playing(const QUrl &url)
{
    // The song's last word in the fake backend's log: played, and not stopped since.
    const QStringList log = platform::fakeaudio::log();
    for (qsizetype i = log.size() - 1; i >= 0; --i) {
        if (log[i].startsWith(QStringLiteral("play ") + url.toString() + QLatin1Char(' ')))
            return true;
        if (log[i] == QStringLiteral("stop ") + url.toString())
            return false;
    }
    return false;
}
} // namespace

class TestSongOverlay : public QObject
{
    Q_OBJECT

    void shot(QQuickWindow *w, const QString &name)
    {
        w->grabWindow().save(testenv::artefactDir() + QStringLiteral("/overlay_road_%1.png").arg(name));
    }

private Q_SLOTS:
    void initTestCase() { installToastCapture(); }
    void cleanup() { SharedDorviPavrelLib::offBg(); }

    void songTileToOverlayAndBack()
    {
        testenv::PageStage env(songPage());
        platform::fakeaudio::reset();
        Model &m = Model::getInstance();
        m.Spider_lesson_id = QStringLiteral("1");
        m.Anim_Lesson_Item = false;
        const QString file = env.storage(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG + QStringLiteral("1/so01-02.mpx3"));
        QVERIFY(testenv::PageStage::store(file, "ID3 fake song"));
        const QUrl song = QUrl::fromLocalFile(file);
        platform::fakeaudio::setDuration(song, 60000);

        // The music runs, as the main menu leaves it.
        SharedDorviPavrelLib::initMasterBgSound();
        QPointer<platform::SoundPlayer> music = SharedDorviPavrelLib::bgSound;
        QVERIFY(music);
        QVERIFY(env.waitForStructure());
        QVERIFY(env.open(QStringLiteral("song")));
        QTRY_VERIFY(BookMain::instance && BookMain::instance->strip());
        BookMain *page = BookMain::instance;
        QTRY_COMPARE(music->volume(), 1.0);
        QVERIFY(BackButtonClip::showing);

        tap(stage::child(cellOf(page, QStringLiteral("so01-02")), QStringLiteral("hit_mc")));
        QTRY_VERIFY(overlay());
        Mp3PlayerMain *player = overlay();
        QVERIFY(player->player());
        QTRY_VERIFY2(playing(song), qPrintable(platform::fakeaudio::log().filter("so01").join("\n")));
        QCOMPARE(m.Final_Mp3_Path, song.toString());
        QVERIFY(!BackButtonClip::showing);
        QVERIFY(page->scroller()->isLocked());
        // Faded to silence, still playing underneath.
        QTRY_COMPARE(music->volume(), 0.0);
        QVERIFY(music->isPlaying());
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("song"));
        QCOMPARE(player->root()->parentItem(), page->root());   // over the page, not in its place
        QTest::qWait(300);
        shot(env.window(), "open");

        tap(player->player()->exitButton());
        QTRY_VERIFY(!overlay());
        QVERIFY(!playing(song));
        QVERIFY(BackButtonClip::showing);
        QVERIFY(!page->scroller()->isLocked());
        QCOMPARE(BookMain::instance, page);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("song"));
        // The same tune comes back to full volume; it was never stopped or restarted.
        QTRY_COMPARE(music->volume(), 1.0);
        QCOMPARE(SharedDorviPavrelLib::bgSound, music);
        QVERIFY(music->isPlaying());
        QTest::qWait(300);
        shot(env.window(), "closed");

        // The page takes taps again: the other song, not stored, asks for its download.
        toasts().clear();
        tap(stage::child(cellOf(page, QStringLiteral("so01-01")), QStringLiteral("hit_mc")));
        QCOMPARE(toasts().value(0), Model::SHOW_MESSAGE_FILE_EXIST_ERROR);
    }
};

QTEST_MAIN(TestSongOverlay)
#include "tst_songoverlay.moc"
