// TEST_NEEDS_XVFB: the update dialog in a real X window with real X input (xdotool), over the
// grade choice of a first start: shown, chosen, removed, and its veil taking every press.

#include "AppLauncher.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/DisplayTree.h"
#include "support/TestEnv.h"
#include "util/project/ProjectAdverts.h"
#include "util/project/XLoading.h"
#include "util/versioncontroller/myVersionController.h"
#include "utility/admobutils/AdMobManager.h"
#include "utility/admobutils/AdNetwork.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "UserServerScript.h"

#include <QDir>
#include <QProcess>
#include <QQuickView>
#include <QtTest>

namespace {
// False when the program cannot be started, takes longer than five seconds or returns an error, so
// one QVERIFY around the call covers all three.
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

// The address is already percent-encoded in the literal. force is appended as it is, which suits
// the plain words true and false.
QString updateReply(const QString &force)
{
    return QStringLiteral("LastVersion=2.0.0&AttackURL=https%3A%2F%2Fexample.org%2Fdorvi.apk&force_download=") + force;
}
} // namespace

class TestUpdateDialogX11 : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::DevServer> m_users;
    std::unique_ptr<services_test::UserServerScript> m_script;
    std::unique_ptr<AppLauncher> m_app;
    std::unique_ptr<testenv::FreshHome> m_home;

    platform::StandInUrlOpener *opener()
    {
        return platform::Services::as<platform::StandInUrlOpener>(platform::Services::urlOpener());
    }

    void startWith(const QString &force)
    {
        // The running app goes before the home directory it uses.
        m_app.reset();
        m_home.reset();   // the old home first: it restores the environment the new one saves
        m_home = std::make_unique<testenv::FreshHome>();
        QVERIFY(m_script->reset());
        QVERIFY(m_script->script("version", updateReply(force)));
        platform::Services::installAllStandIns();
        platform::AppState::renew();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(m_app->start(true));
        QVERIFY(QTest::qWaitForWindowExposed(m_app->view()));
        m_app->view()->requestActivate();
        // Real input goes through the X server, so the window needs the focus there too;
        // requestActivate() alone is only a request.
        QVERIFY(xdotool({"windowfocus", "--sync", QString::number(m_app->view()->winId())}));
        // A fresh home has no stored grade, so the app opens on the grade choice.
        QTRY_COMPARE(XLoading::CurrentPage, QStringLiteral("section"));
        QTRY_VERIFY(myVersionController::instance && myVersionController::instance->clip()->isVisible());
        QTRY_COMPARE(part("content_mc")->opacity(), 1.0);
    }

    QQuickItem *part(const QString &name) { return stage::findDescendant(myVersionController::instance->clip(), name); }
    // Searches the page below the dialog, where part() searches the dialog itself.
    QQuickItem *onPage(const QString &name)
    {
        return stage::findDescendant(XLoading::MainLoader, name);
    }

    void tap(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF local(item->width() / 2, item->height() / 2);
        // xdotool moves the pointer on the screen, so the item's centre goes from item to scene to
        // screen coordinates.
        const QPoint global = m_app->view()->mapToGlobal(item->mapToScene(local).toPoint());
        QVERIFY(xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())}));
        QVERIFY(xdotool({"click", "1"}));
        // The click comes back through the X server as an event; the pause lets the app handle it
        // before the next step.
        QTest::qWait(150);
    }

    void shot(const QString &name)
    {
        QDir().mkpath(testenv::artefactDir());
        QVERIFY(m_app->view()->grabWindow().save(testenv::artefactDir() + "/update_dialog_x11_" + name + ".png"));
    }

    // The grade choice's first grade and its confirm button, pressed through the veil or not.
    void chooseFirstGrade()
    {
        // The taps aim at where the buttons are, not at the items, so whatever lies on top gets
        // them. With the veil up the page must not react.
        tap(onPage("_mc1"));
        tap(onPage("section_register_mc"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        qputenv("DORVIPAVREL_WINDOWED", "1");
        m_users = std::make_unique<testenv::DevServer>(testenv::DevServer::User);
        QVERIFY2(m_users->ok(), qPrintable(m_users->log()));
        m_script = std::make_unique<services_test::UserServerScript>(*m_users);
        platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), m_users->base().toString());
        platform::Services::setProfileForTest(platform::Profile::Desktop);
    }
    void cleanupTestCase()
    {
        // App before home, as in startWith(). Left to the destructor, the members would go in
        // reverse order, the home first.
        m_app.reset();
        m_home.reset();
    }

    void forcedUpdateLocksThePageBelow()
    {
        startWith(QStringLiteral("true"));
        shot("forced");
        QVERIFY(!part("no_mc")->isVisible());
        chooseFirstGrade();
        // Gives a page change time to happen, so that finding the grade choice still open means
        // something.
        QTest::qWait(600);
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("section"));
        // The confirm button lies under yes, so that press may already have opened the address.
        const int before = opener()->opened.size();
        tap(part("yes_mc"));
        // Counted from before, so exactly one more address must come from this press.
        QTRY_COMPARE(opener()->opened.size(), before + 1);
        QCOMPARE(opener()->opened.last(), QUrl("https://example.org/dorvi.apk"));
        QVERIFY(myVersionController::instance->clip()->isVisible());
    }

    void optionalUpdateGoesAwayWithNo()
    {
        startWith(QStringLiteral("false"));
        shot("optional");
        chooseFirstGrade();
        QTest::qWait(600);
        // The veil of an optional dialog blocks the page just as the forced one does.
        QCOMPARE(XLoading::CurrentPage, QStringLiteral("section"));
        QPointer<QQuickItem> d = myVersionController::instance->clip();
        tap(part("no_mc"));
        QTRY_VERIFY(!d->parentItem());
        shot("after_no");
        // Now the page below takes the presses again.
        chooseFirstGrade();
        // The same two presses that did nothing above now lead on to the main page, which shows
        // that only the dialog had held them back.
        QTRY_COMPARE_WITH_TIMEOUT(XLoading::CurrentPage, QStringLiteral("main"), 5000);
    }
};

QTEST_MAIN(TestUpdateDialogX11)
#include "tst_updatedialog_x11.moc"
