// Every sample game of the demo content, played to its end as a child plays it: the game's cell
// tapped on the book page, every round answered through the app's window (some wrong first),
// each question heard, a sound for every wrong answer and for the game won; then the stars the
// wrong answers earn (3, 2 or 1) lit on the overlay and saved, and the back button, pressed
// through the window, leads to the book page, where the cell shows them. Nothing here looks
// into the game's own items: it plays the same wherever the game runs.

#include "pages/book/BookMain.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "platform/Audio.h"
#include "sharedfunction/Coins.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/Clip.h"
#include "support/SampleGames.h"
#include "support/TestEnv.h"

#include <QProcess>

namespace {

int litStars()
{
    int lit = 0;
    for (int i = 1; i <= 3; ++i) {
        auto *s = qobject_cast<stage::Clip *>(stage::findDescendant(Coins::instance->clip(), QStringLiteral("C%1").arg(i)));
        if (s && s->currentFrame() > 1)
            ++lit;
    }
    return lit;
}

// The saved result, read by the sqlite3 shell from the working database: -1 without a row.
int savedStars(const samplegames::Game &g)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {MyDb::workingPath(),
                                        QStringLiteral("SELECT star FROM tbl_star_manager WHERE section = '%1' AND book_name = '%2' "
                                                       "AND lesson_id = '%3' AND file_name = '%4';")
                                            .arg(g.grade)
                                            .arg(g.book, g.lesson, g.code)});
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return -2;
    const QByteArray out = p.readAllStandardOutput().trimmed();
    return out.isEmpty() ? -1 : out.toInt();
}

// The length of a sound file as ffprobe reads it, in seconds; 0 when it is no sound.
double soundSeconds(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return 0;
    return p.readAllStandardOutput().trimmed().toDouble();
}

// The cell of the item on the book page's strip, shown.
stage::Clip *cellOf(const QString &code)
{
    if (!BookMain::instance || !BookMain::instance->isStarted())
        return nullptr;
    for (QQuickItem *c : BookMain::instance->strip()->childItems()) {
        if (c->property("file_name").toString() == code && c->isVisible())
            return qobject_cast<stage::Clip *>(c);
    }
    return nullptr;
}

} // namespace

class TestSampleGames : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;

    QString storedFile(const samplegames::Game &g) const
    {
        return AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS
               + QStringLiteral("%1%2/lesson%3/%4.dpm").arg(g.book).arg(g.grade).arg(g.lesson, g.code);
    }

    // The book page of the game's lesson, as the child reaches it.
    void openBook(const samplegames::Game &g)
    {
        Model &m = Model::getInstance();
        m.Spider_book_name = g.book;
        m.Spider_lesson_id = g.lesson;
        m.Spider_unit_name = QStringLiteral("mylesson");
        XLoading::loadMovie(QStringLiteral("book"));
        QTRY_VERIFY_WITH_TIMEOUT(pagestest::currentModuleName() == QLatin1String("book") && cellOf(g.code), 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        // No server is needed: the games are stored already. Nothing may reach the development ports.
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        pagestest::setPlatform(platform::Profile::Desktop);
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 1));
        QTRY_COMPARE(pagestest::currentModuleName(), QStringLiteral("main"));
        for (const samplegames::Game &g : samplegames::all()) {
            const QString from = testenv::buildDir() + QStringLiteral("/content/assets/") + g.contentPath();
            QVERIFY2(QFileInfo::exists(from), "the demo content is built with the project");
            QDir().mkpath(QFileInfo(storedFile(g)).path());
            QVERIFY(QFile::copy(from, storedFile(g)));
        }
    }

    void cleanupTestCase() { m_app.reset(); }

    // A row that failed half way leaves no award behind for the next.
    void init()
    {
        Coins::hide();
        SuccessFunction::cancelPending();
        BackButtonClip::setTakingPresses(true);
        Model::getInstance().TotalIncorrect = 0;
    }

    void playedToTheEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("wrongRounds");
        QTest::addColumn<int>("stars");
        // Every game once, with none, one and two wrong answers in turn (two in one round too).
        const QList<QList<int>> wrongs = {{}, {1}, {0, 0}, {}, {2}, {0, 2}, {}, {0}};
        int i = 0;
        for (const samplegames::Game &g : samplegames::all()) {
            const QList<int> w = wrongs.at(i++ % wrongs.size());
            QTest::addRow("%s, %d wrong", qPrintable(g.name), int(w.size())) << g.name << w << (w.isEmpty() ? 3 : w.size() == 1 ? 2 : 1);
        }
    }
    void playedToTheEnd()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, wrongRounds);
        QFETCH(int, stars);
        const samplegames::Game &game = *samplegames::byName(name);
        openBook(game);
        QCOMPARE(savedStars(game), -1);

        // The cell, tapped: the game opens in place of the page.
        samplegames::Hooks hooks = samplegames::appHooks(m_app->view());
        QTRY_VERIFY(cellOf(game.code) && stage::child(cellOf(game.code), "remove_mc")->isVisible());
        testenv::tap(stage::child(cellOf(game.code), "hit_mc"));
        QTRY_VERIFY(XLoading::CurrentPage.endsWith(game.code));

        QString why;
        QVERIFY2(samplegames::play(game, wrongRounds, hooks, &why), qPrintable(why));
        m_app->view()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/samplegame_%1_won.png").arg(name));
        // Every sound the game played is a sound: a question for each round, one for each wrong
        // answer and one for the won game.
        const QStringList played = samplegames::appGameSounds().mid(samplegames::appGameSounds().size() - samplegames::soundsOfPlay(game, int(wrongRounds.size())));
        QCOMPARE(int(played.size()), samplegames::soundsOfPlay(game, int(wrongRounds.size())));
        for (const QString &file : QSet<QString>(played.begin(), played.end()))
            QVERIFY2(soundSeconds(file) > 0.2, qPrintable(file));

        // The award: the overlay with its stars lit, the result saved.
        QTRY_VERIFY_WITH_TIMEOUT(Coins::instance->clip()->isVisible() && BackButtonClip::takingPresses(), 10000);
        QTRY_COMPARE(litStars(), stars);
        QCOMPARE(savedStars(game), stars);
        m_app->view()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/samplegame_%1_stars.png").arg(name));

        // Back, pressed through the window: the book page, the cell showing the stars.
        testenv::tap(BackButtonClip::instance->clip());
        QTRY_VERIFY_WITH_TIMEOUT(pagestest::currentModuleName() == QLatin1String("book") && cellOf(game.code), 10000);
        QVERIFY(!Coins::instance->clip()->isVisible());
        auto *coin = qobject_cast<stage::Clip *>(stage::childPath(cellOf(game.code), "holder_mc.Coin_mc"));
        QVERIFY(coin);
        QCOMPARE(coin->currentLabel(), QStringLiteral("star%1").arg(stars));
        QCOMPARE(Model::getInstance().TotalIncorrect, 0u);
    }
};

QTEST_MAIN(TestSampleGames)
#include "tst_samplegames.moc"
