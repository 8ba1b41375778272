// The child's whole road in a real window under Xvfb (TEST_NEEDS_XVFB), driven by real mouse
// input: first start, grade, main menu, a book, a lesson from the chooser, a download from the
// development content server, the game played with one wrong answer, two stars, and back to the
// book. A screenshot of every step is kept as a test artefact.

#include "AppLauncher.h"
#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "pages/book/BookMain.h"
#include "pages/main/MainPageButtonManager.h"
#include "pages/mother/BackButtonClip.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "sharedfunction/Coins.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/ModuleHost.h"
#include "stage/Tween.h"
#include "support/SampleGames.h"
#include "support/TestEnv.h"
#include "util/project/XLoading.h"

#include <QDir>
#include <QFile>
#include <QQuickView>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <QtTest>

namespace {
// The item named `name` that is shown on screen, searched depth first under root.
QQuickItem *shown(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *c : root->childItems()) {
        if (!c->isVisible())
            continue;
        if (c->objectName() == name)
            return c;
        if (QQuickItem *found = shown(c, name))
            return found;
    }
    return nullptr;
}

bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    QDir().mkpath(to);
    for (const QFileInfo &fi : src.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}
} // namespace

class TestBookRoad : public QObject
{
    Q_OBJECT
    QTemporaryDir m_content;
    std::unique_ptr<testenv::DevServer> m_server, m_users;
    int m_shot = 0;

    void shot(QQuickWindow *w, const QString &what)
    {
        // For a person to look at: taken once the tweens have run out, or soon after.
        (void)QTest::qWaitFor([] { return stage::Tween::activeCount() == 0; }, 350);
        const QImage img = w->grabWindow();
        img.save(testenv::artefactDir() + QStringLiteral("/road_%1_%2.png").arg(++m_shot, 2, 10, QLatin1Char('0')).arg(what));
    }

    // A real mouse click on the centre of the item, through the window.
    void press(QQuickWindow *w, QQuickItem *item)
    {
        QVERIFY2(item, "nothing to press");
        const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, c.toPoint());
        QTest::qWait(60);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        qputenv("DORVIPAVREL_WINDOWED", "1");
        // The demo tree, with the game padded so its download takes many steps.
        QVERIFY(copyTree(testenv::buildDir() + QStringLiteral("/content"), m_content.path()));
        const QString game = m_content.path() + QStringLiteral("/assets/books/mathematics1/lesson2/gmch-02.dpm");
        QFile f(game);
        QVERIFY(f.open(QIODevice::Append));
        f.write("\n// " + QByteArray(6 * 1024 * 1024, 'x') + "\n");
        f.close();
        m_server = std::make_unique<testenv::DevServer>(testenv::DevServer::Content, m_content.path());
        m_users = std::make_unique<testenv::DevServer>(testenv::DevServer::User);
        QVERIFY(m_server->ok() && m_users->ok());
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("assets/"), m_users->base().toString());
    }

    void childsWholeRoad()
    {
        testenv::FreshHome home;
        platform::AppState::renew();
        AppLauncher app;
        QVERIFY(app.start(true));
        QQuickWindow *w = app.view();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QQuickItem *stage = w->contentItem();

        // First start: the grade.
        QTRY_COMPARE_WITH_TIMEOUT(XLoading::CurrentPage, QStringLiteral("section"), 10000);
        QTRY_VERIFY(shown(stage, "_mc1"));
        shot(w, "grade");
        press(w, shown(stage, "_mc1"));
        press(w, shown(stage, "section_register_mc"));
        QTRY_COMPARE_WITH_TIMEOUT(XLoading::CurrentPage, QStringLiteral("main"), 10000);
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        shot(w, "main_menu");

        // A book.
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage, "lessons"), 10000);   // the menu's entrance
        shot(w, "main_menu_settled");
        QVERIFY(shown(stage, "lessons"));
        press(w, shown(stage, "lessons"));
        QTRY_VERIFY(shown(stage, "mathematics"));
        shot(w, "books");
        // The menu's buttons take presses 0.4 s after they appear.
        QTRY_VERIFY(MainPageButtonManager::of(shown(stage, "mathematics"))
                    && MainPageButtonManager::of(shown(stage, "mathematics"))->isActive());
        press(w, shown(stage, "mathematics"));
        QTRY_COMPARE_WITH_TIMEOUT(XLoading::CurrentPage, QStringLiteral("book"), 10000);
        QTRY_VERIFY(BookMain::instance && BookMain::instance->isStarted());
        shot(w, "book");

        // Lesson 2 from the chooser.
        BookMain *page = BookMain::instance;
        press(w, shown(page->root(), "selectlesson_mc"));
        QTRY_VERIFY(shown(page->root(), "_mc2"));
        shot(w, "chooser");
        press(w, shown(page->root(), "_mc2"));
        QCOMPARE(Model::getInstance().Spider_lesson_id, QStringLiteral("2"));
        QTRY_VERIFY(page->stripComplete());   // the cells come in
        shot(w, "lesson2");

        // The game gmch-02: download with progress.
        stage::Clip *cell = nullptr;
        for (QQuickItem *c : page->strip()->childItems()) {
            if (c->property("file_name").toString() == QLatin1String("gmch-02"))
                cell = qobject_cast<stage::Clip *>(c);
        }
        QVERIFY(cell);
        QList<int> frames;
        connect(cell, &stage::Clip::currentFrameChanged, this, [&] { frames << cell->currentFrame(); });
        // A child taps the cell once it has come in (the strip is whole before its cells' entrance ends).
        QTRY_VERIFY(cell->opacity() == 1.0 && !stage::Tween::isTweening(cell));
        press(w, stage::child(cell, "download_mc"));
        QTRY_VERIFY(frames.size() > 0 && frames.last() > 1);
        shot(w, "downloading");
        QTRY_COMPARE_WITH_TIMEOUT(cell->currentFrame(), 100, 20000);
        QVERIFY2(std::any_of(frames.begin(), frames.end(), [](int f) { return f > 1 && f < 100; }), "no progress shown");
        QTRY_VERIFY(stage::child(cell, "remove_mc")->isVisible());
        shot(w, "downloaded");
        const qreal stripX = page->strip()->x();

        // Play: one wrong basket in the first round, then the right ones.
        samplegames::Hooks hooks = samplegames::appHooks(w);
        press(w, stage::child(cell, "hit_mc"));
        QTRY_VERIFY_WITH_TIMEOUT(XLoading::currentModule() && XLoading::currentModule()->isGame(), 10000);
        shot(w, "game");
        QString why;
        QVERIFY2(samplegames::play(*samplegames::byName("match_colors"), {0}, hooks, &why), qPrintable(why));
        shot(w, "game_won");

        // Two stars, saved.
        auto savedStars = [] {
            const DbResult<QList<StarRow>> rows = MyDb::getStarForLesson();
            for (const StarRow &r : rows.value) {
                if (r.file_name == QLatin1String("gmch-02"))
                    return int(r.star);
            }
            return 0;
        };
        QTRY_COMPARE_WITH_TIMEOUT(savedStars(), 2, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(Coins::instance && Coins::instance->clip()->isVisible(), 5000);
        shot(w, "stars");

        // Back to the book: stars on the cell, the place kept, the item highlighted.
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage, "back_btn"), 10000);
        QQuickItem *back = shown(stage, "back_btn");
        QTRY_VERIFY(back->scale() > 0.9);
        // The button takes presses again once the overlay has faded in (2 s).
        QTRY_VERIFY_WITH_TIMEOUT(BackButtonClip::takingPresses(), 5000);
        shot(w, "stars_lit");
        press(w, back);
        QTRY_COMPARE_WITH_TIMEOUT(XLoading::CurrentPage, QStringLiteral("book"), 10000);
        QTRY_VERIFY(BookMain::instance && BookMain::instance != page && BookMain::instance->isStarted());
        page = BookMain::instance;
        cell = nullptr;
        for (QQuickItem *c : page->strip()->childItems()) {
            if (c->property("file_name").toString() == QLatin1String("gmch-02"))
                cell = qobject_cast<stage::Clip *>(c);
        }
        QVERIFY(cell);
        QCOMPARE(Model::getInstance().Spider_lesson_id, QStringLiteral("2"));
        auto *coin = qobject_cast<stage::Clip *>(stage::childPath(cell, "holder_mc.Coin_mc"));
        QCOMPARE(coin->currentLabel(), QStringLiteral("star2"));
        QCOMPARE(page->strip()->x(), stripX);
        QTRY_VERIFY(stage::Tween::isTweening(cell));
        shot(w, "back_in_book");
    }
};

QTEST_MAIN(TestBookRoad)
#include "tst_bookroad.moc"
