// Page loading against real QML modules in a real (offscreen) window, and the game sandbox.

#include "gamesevent/GameEventBridge.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "stage/GameProcess.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "support/SampleGames.h"
#include "support/TestEnv.h"
#include "util/project/XLoading.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// The page controllers are made during loading, out of the tests' reach, so they leave their
// traces here in the order things happen. init() empties it before each test.
QStringList g_log;

// Records the holder's children when the page arrives and when it leaves.
class RecordingPage : public stage::PageController
{
public:
    using PageController::PageController;
    void buildPage() override { g_log << QStringLiteral("built %1").arg(root()->objectName()); }
    void onAddedToStage() override
    {
        // The count is taken at the moment of arrival: 1 means the page came into an empty holder,
        // 2 that the page before it was still there.
        g_log << QStringLiteral("added %1 holder=%2").arg(root()->objectName()).arg(stage::numChildren(root()->parentItem()));
    }
    void onRemovedFromStage() override { g_log << QStringLiteral("removed %1").arg(root()->objectName()); }
};
// Only alpha and beta have a controller that records; gamma is a page without one and leaves
// nothing in the log.
DORVI_REGISTER_PAGE("alpha", RecordingPage);
DORVI_REGISTER_PAGE("beta", RecordingPage);

void writeFile(const QString &path, const QByteArray &text)
{
    QVERIFY(platform::writeFileAtomic(path, text));
}

QByteArray fixture(const char *name)
{
    // A fixture that cannot be opened gives empty text, so the game made from it has no content
    // and the test using it fails at its wait.
    QFile f(testenv::sourceDir() + "/tests/shell/fixtures/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray page(const char *name)
{
    // The object name is how the tests tell pages apart, both in the log and among the holder's
    // children.
    return QByteArray("import QtQuick\nItem { objectName: \"") + name + "\"; width: 1280; height: 720 }\n";
}
} // namespace

// Loads small pages and games written to a temporary app folder through XLoading, into one holder
// in one window shared by all tests. loadMovie() only starts a load, and the page arrives later
// from the event loop, so the tests wait for hasPendingLoad() to turn false or for the holder's
// children to change. init() gives each test a fresh run state and an empty log. Games take the
// same entrance but run in a process of their own, and what they report is read from
// SuccessFunction and Model.
class TestXLoading : public QObject
{
    Q_OBJECT
    QTemporaryDir m_app;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the window's content item, so it goes with m_window and must not be deleted here.
    QQuickItem *m_holder = nullptr;

    QString gameFile(const QString &name, const QByteArray &qml)
    {
        const QString dir = m_app.path() + QStringLiteral("/games/");
        // The file gets the module extension but the returned URL does not: loadMovie() takes a
        // game's address without it.
        writeFile(dir + name + Model::MODULE_EXTENSION, qml);
        return QUrl::fromLocalFile(dir + name).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        stage::registerQmlTypes();
        // A plain page name is looked up under assets/pages in this folder, so it is set before
        // anything is loaded.
        platform::Services::setAppFolderForTest(m_app.path());
        const QString pages = m_app.path() + QStringLiteral("/assets/pages/");
        writeFile(pages + "alpha.dpm", page("alpha"));
        writeFile(pages + "beta.dpm", page("beta"));
        writeFile(pages + "gamma.dpm", page("gamma"));
        // The height has no value, which is a syntax error: the file exists but cannot be
        // compiled.
        writeFile(pages + "broken.dpm", "import QtQuick\nItem { width: 10; height: }\n");
        m_engine = std::make_unique<QQmlEngine>();
        stage::ModuleHost::setEngine(m_engine.get());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
        m_holder = new QQuickItem(m_window->contentItem());
        m_holder->setObjectName(QStringLiteral("MainLoader"));
    }

    void init()
    {
        platform::AppState::renew();
        // Set after the renewal, which starts XLoading's state afresh, the holder included.
        XLoading::MainLoader = m_holder;
        // Cleared last, so anything logged while the renewal takes the previous test's page away
        // is dropped too.
        g_log.clear();
    }

    void cleanupTestCase()
    {
        // The loading state goes first, while the window and engine its page lives in still exist.
        // ModuleHost is then told to forget the engine, because m_engine itself is destroyed only
        // with this object.
        platform::AppState::renew<XLoading::State>();
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
        platform::Services::setAppFolderForTest(QString());
    }

    void noHolderOpensNothing()
    {
        XLoading::MainLoader = nullptr;
        // Has to be announced before the call, and the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MainLoader Is Null"));
        QVERIFY(!XLoading::loadMovie("alpha"));
        // An accepted request sets CurrentPage at once, so an empty one shows that this request
        // was turned away before it changed anything.
        QCOMPARE(XLoading::CurrentPage, QString());
    }

    void newPageIsAddedBeforeOldIsRemoved()
    {
        QVERIFY(XLoading::loadMovie("alpha"));
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("alpha"));
        QCOMPARE(stage::numChildren(m_holder), 0); // completes later, never inside loadMovie
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        XLoading::loadMovie("beta");
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QCOMPARE(stage::numChildren(m_holder), 1);
        QCOMPARE(stage::childAt(m_holder, 0)->objectName(), QStringLiteral("beta"));
        // "added beta holder=2" followed by "removed alpha" is the proof: the old page leaves only
        // after the new one is in, so the holder is never empty between them.
        QCOMPARE(g_log, (QStringList{"built alpha", "added alpha holder=1", "built beta", "added beta holder=2",
                                     "removed alpha"}));
    }

    // A page taken out of the holder and put back is told so, and is not built a second time.
    void pagePutBackIsBuiltOnce()
    {
        XLoading::loadMovie("alpha");
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        QQuickItem *alpha = stage::childAt(m_holder, 0);
        stage::removeChild(alpha);
        stage::addChild(m_holder, alpha);
        // The second "added alpha" has no "built alpha" before it: building belongs to the page's
        // first arrival, while being added and removed is told every time.
        QCOMPARE(g_log, (QStringList{"built alpha", "added alpha holder=1", "removed alpha", "added alpha holder=1"}));
    }

    void sameePageReloadsFresh()
    {
        XLoading::loadMovie("alpha");
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        QPointer<QQuickItem> first = stage::childAt(m_holder, 0);
        XLoading::loadMovie("alpha");
        // Waits for the old item to be deleted and not for a count, which is 1 before the reload
        // as well as after it.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(stage::numChildren(m_holder), 1);
    }

    // Something left in the page holder beside the old page (a page's own overlay put there)
    // goes with it: the child sees the new page alone.
    void strayItemInTheHolderGoesWithTheOldPage()
    {
        XLoading::loadMovie("alpha");
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        // The QPointer turns null only when the item is deleted, so the last check also catches
        // one that was merely taken out of the holder.
        QPointer<QQuickItem> stray = new QQuickItem;
        stray->setObjectName(QStringLiteral("left behind"));
        stage::addChild(m_holder, stray);
        XLoading::loadMovie("beta");
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QCOMPARE(stage::numChildren(m_holder), 1);
        QCOMPARE(stage::childAt(m_holder, 0)->objectName(), QStringLiteral("beta"));
        QVERIFY(stray.isNull());
    }

    // The idle warm-up makes each layout and symbol once and drops it: it waits until the window
    // has drawn nothing for a while, nothing of it reaches the stage and no page controller is made.
    // The child's grade decides whose question banks it counts, the last grade's too.
    void warmUpWaitsForQuietAndLeavesNothing_data()
    {
        QTest::addColumn<quint32>("grade");
        QTest::addColumn<bool>("busyFirst");   // the window draws for a while before the quiet
        // The u suffix matters: the value's type must match the quint32 column exactly.
        QTest::newRow("grade 2, after a busy while") << 2u << true;
        QTest::newRow("grade 5") << 5u << false;
    }
    void warmUpWaitsForQuietAndLeavesNothing()
    {
        QFETCH(quint32, grade);
        QFETCH(bool, busyFirst);
        // A neighbouring grade: 4 for grade 5, and 3 for grade 2.
        const int other = grade == 5 ? 4 : 3;
        // The book page and its strip's cell are among what it warms.
        writeFile(m_app.path() + "/assets/pages/book.dpm", "import QtQuick\nItem { Component.onCompleted: console.log('made book') }\n");
        // Each of these files logs a line when an object of it is completed, so a file that is
        // only loaded stays silent.
        writeFile(m_app.path() + "/assets/symbols/cell_mc.qml", "import QtQuick\nItem { Component.onCompleted: console.log('made cell_mc') }\n");
        // The child's grade's question bank is made once to be counted; another grade's builder
        // is only loaded.
        Model::getInstance().Section = grade;
        const QString bank = m_app.path() + QStringLiteral("/assets/symbols/examplebuilder%1_BookMathematics.qml").arg(grade);
        writeFile(bank, QStringLiteral("import QtQuick\nItem { Component.onCompleted: console.log('made bank %1') }\n").arg(grade).toUtf8());
        const QString builder = m_app.path() + QStringLiteral("/assets/pages/examplebuilder%1.dpm").arg(other);
        writeFile(builder, QStringLiteral("import QtQuick\nItem { Component.onCompleted: console.log('made builder %1') }\n").arg(other).toUtf8());
        // The message handler is a plain function pointer, so its lambda can capture nothing and
        // reaches only static variables. They outlive a data row, hence the clear().
        static QStringList made;
        made.clear();
        static QtMessageHandler previous = nullptr;
        // Lines starting with "made " are kept for the comparison; everything else goes on to the
        // handler that was there before.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
            if (msg.startsWith(QLatin1String("made ")))
                made << msg;
            else if (previous)
                previous(type, ctx, msg);
        });
        XLoading::loadMovie("alpha");
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        // Drops alpha's own entries, so that anything found in the log at the end comes from the
        // warm-up.
        g_log.clear();
        const int items = m_window->contentItem()->findChildren<QQuickItem *>().size();

        QTimer busy;   // a frame every few ms, as while something moves
        // Each update() asks for another frame, so the window does not fall quiet while the timer
        // runs.
        connect(&busy, &QTimer::timeout, m_window.get(), &QQuickWindow::update);
        if (busyFirst)
            busy.start(10);
        XLoading::warmUpWhenIdle();
        if (busyFirst) {
            QTest::qWait(2500);   // longer than the quiet it waits for
            // Nothing made and still warming up: the wait has been put off by the drawing, not
            // given up.
            QVERIFY(made.isEmpty());
            QVERIFY(XLoading::warmingUp());
            busy.stop();
        } else {
            m_window->update();   // it starts counting the quiet from a frame drawn
        }
        QTRY_VERIFY_WITH_TIMEOUT(!XLoading::warmingUp(), 10000);
        // Put back before the comparisons below, each of which leaves the function when it fails.
        qInstallMessageHandler(previous);
        // The list is exact: the page, the symbol and the grade's bank, once each and in this
        // order. For grade 2, "made builder 3" must not appear, because that file is loaded
        // without an object being made.
        QCOMPARE(made, (QStringList{"made book", "made cell_mc", QStringLiteral("made bank %1").arg(grade)}));
        QVERIFY(g_log.isEmpty());
        // The same number of items as before the warm-up: what it made was dropped and did not
        // stay in the window.
        QCOMPARE(m_window->contentItem()->findChildren<QQuickItem *>().size(), items);
        QCOMPARE(stage::childAt(m_holder, 0)->objectName(), QStringLiteral("alpha"));
        // Removed so that later rows and tests do not find them; the cell's file is written anew
        // by each row.
        QFile::remove(m_app.path() + "/assets/pages/book.dpm");
        QFile::remove(builder);
        QFile::remove(bank);
    }

    void supersededLoadNeverReachesHolder()
    {
        // The three requests follow each other without a return to the event loop, so none of the
        // loads can complete in between and only the last may.
        XLoading::loadMovie("alpha");
        XLoading::loadMovie("beta");
        XLoading::loadMovie("gamma");
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("gamma"));
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        // Gives a superseded load time to arrive late, which would show in the holder or in the
        // log.
        QTest::qWait(50);
        QCOMPARE(stage::childAt(m_holder, 0)->objectName(), QStringLiteral("gamma"));
        QVERIFY(!g_log.join(',').contains("alpha"));
        QVERIFY(!g_log.join(',').contains("beta"));
    }

    void missingOrBrokenModuleLeavesThePreviousPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "nosuchpage";
        QTest::newRow("syntax error") << "broken";
        QTest::newRow("not a plain name") << "../alpha";
    }
    void missingOrBrokenModuleLeavesThePreviousPage()
    {
        QFETCH(QString, name);
        XLoading::loadMovie("alpha");
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        XLoading::loadMovie(name);
        // The requested name counts as current while the load is pending, even if it is refused
        // later; the checks below see it go back to alpha.
        QCOMPARE(XLoading::CurrentPage, name);
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QTest::qWait(30);
        QCOMPARE(stage::numChildren(m_holder), 1);
        QCOMPARE(stage::childAt(m_holder, 0)->objectName(), QStringLiteral("alpha"));
        // Refused: the page still shown is the current one again, so back routes from it.
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("alpha"));
        // LastRequest is not put back: it keeps the name that was asked for, although that page
        // never came.
        QCOMPARE(XLoading::LastRequest, name);
    }

    void gameEventsReachTheStarAward()
    {
        const QString game = gameFile("gpz1-01", fixture("game_events.qml"));
        XLoading::loadMovie(game);
        // For a game CurrentPage is the whole address as passed in, not a short name.
        QCOMPARE(XLoading::CurrentPage, game);
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(Model::getInstance().TotalIncorrect, 4u);
        QCOMPARE(SuccessFunction::lastFinalAttackDelay, 1u);
        QVERIFY(XLoading::currentModule()->isGame());
    }

    void finishDelayFractionIsDropped_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<uint>("delay");
        // The fraction is cut off and not rounded, so 2.9 gives 2 and the default of 0.5 gives 0.
        // Text that is no number and negative values also end as 0, which matters because the
        // recorded delay is unsigned.
        QTest::newRow("default 0.5") << "game.finish()" << 0u;
        QTest::newRow("2.9") << "game.finish(2.9)" << 2u;
        QTest::newRow("garbage") << "game.finish('soon')" << 0u;
        QTest::newRow("negative") << "game.finish(-4)" << 0u;
    }
    void finishDelayFractionIsDropped()
    {
        QFETCH(QString, call);
        QFETCH(uint, delay);
        // Qt.callLater puts the finish off until the component is complete and control is back in
        // the event loop.
        const QString game = gameFile("gdel-01", "import QtQuick\nItem { Component.onCompleted: Qt.callLater(function() { "
                                                     + call.toUtf8() + " }) }\n");
        XLoading::loadMovie(game);
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(SuccessFunction::lastFinalAttackDelay, delay);
    }

    void sandboxRefusesNetworkFilesAndAppObjects()
    {
        // The game reports what it could reach through the only channel it has.
        const QString game = gameFile("gevl-01", fixture("game_sandbox_probe.qml"));
        XLoading::loadMovie(game);
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        // Zero wrong answers means the probe reached nothing. It counts only because the award was
        // waited for first: a game that never ran would leave a zero as well.
        QCOMPARE(Model::getInstance().TotalIncorrect, 0u);
    }

    void sandboxRefusesImportsOutsideTheAllowList_data()
    {
        QTest::addColumn<QByteArray>("import");
        QTest::newRow("app types") << QByteArray("import DorviStage 1.0");
        QTest::newRow("local storage") << QByteArray("import QtQuick.LocalStorage");
        QTest::newRow("multimedia") << QByteArray("import QtMultimedia");
    }
    void sandboxRefusesImportsOutsideTheAllowList()
    {
        QFETCH(QByteArray, import);
        // A page is put up first, so that a refusal can be seen by its staying.
        XLoading::loadMovie("alpha");
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        // Apart from the import under test the module is valid, so a refusal can only be due to
        // that line.
        const QString game = gameFile("gimp-01", "import QtQuick\n" + import + "\nItem { }\n");
        XLoading::loadMovie(game);
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QTest::qWait(30);
        QCOMPARE(stage::childAt(m_holder, 0)->objectName(), QStringLiteral("alpha"));
    }

    void realSampleGamePlayedWithOneWrongAnswer()
    {
        const samplegames::Game &fill = *samplegames::byName("fill_shape");
        // The content path ends in the module extension; it is cut off for loadMovie() and added
        // again only to check that the file exists.
        const QString game = testenv::buildDir() + "/content/assets/" + fill.contentPath().chopped(Model::MODULE_EXTENSION.size());
        QVERIFY2(QFileInfo::exists(game + Model::MODULE_EXTENSION), "the demo content is built with the project");
        samplegames::Hooks hooks = samplegames::appHooks(m_window.get());
        XLoading::loadMovie(QUrl::fromLocalFile(game).toString());
        // The hooks play into the window, so the game has to be the current module before the
        // first input.
        QTRY_VERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame());
        QString why;
        // On failure play() leaves its reason in why, which becomes the test's message.
        QVERIFY2(samplegames::play(fill, {1}, hooks, &why), qPrintable(why));
        QTRY_COMPARE(SuccessFunction::finalAttackCount, 1);
        QCOMPARE(Model::getInstance().TotalIncorrect, 1u);
        QCOMPARE(SuccessFunction::lastFinalAttackDelay, 2u);
    }

    void hostileSampleModuleRunsInAProcessOfItsOwn()
    {
        // What it tries is refused inside its process (the game program's own tests); here: it
        // runs there, not in the app, and the app goes on.
        const QString evil = testenv::buildDir() + "/content/assets/books/mathematics1/lesson9/evil";
        XLoading::loadMovie(QUrl::fromLocalFile(evil).toString());
        QTRY_VERIFY_WITH_TIMEOUT(XLoading::currentModule() && XLoading::currentModule()->isGame(), 10000);
        stage::GameProcess *process = XLoading::currentModule()->gameProcess();
        // A real process id that is not the app's own shows that the module runs outside this
        // process.
        QVERIFY(process && process->pid() > 0 && process->pid() != QCoreApplication::applicationPid());
        QTest::qWait(500);
        QVERIFY(XLoading::currentModule() && XLoading::currentModule()->isGame());
        // Ends the run here, so the game is not left as the current module when the test returns.
        platform::AppState::renew<XLoading::State>();
    }

    void brokenGameLeavesThePage()
    {
        XLoading::loadMovie("alpha");
        QTRY_COMPARE(stage::numChildren(m_holder), 1);
        XLoading::loadMovie(gameFile("gbrk-01", "import QtQuick\nItem { width: }\n"));
        // The first refusal must be over before the next request, or the broken game would merely
        // be superseded and its failure never tried.
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        // A plain path instead of a file URL, with no file behind it: this game is missing, the
        // one above was broken.
        XLoading::loadMovie(m_app.path() + "/games/gnone-01");
        QTRY_VERIFY(!XLoading::hasPendingLoad());
        QTest::qWait(30);
        QCOMPARE(stage::childAt(m_holder, 0)->objectName(), QStringLiteral("alpha"));
    }
};

// The window needs a GUI application, which this macro creates before it runs the tests.
QTEST_MAIN(TestXLoading)
#include "tst_xloading.moc"
