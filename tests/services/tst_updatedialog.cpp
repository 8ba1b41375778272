// The version check and the update dialog in the real shell (offscreen window), against the
// development user-management server on 127.0.0.1.

#include "AppLauncher.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/PointerRouter.h"
#include "stage/Tween.h"
#include "stage/Ticker.h"
#include "support/TestEnv.h"
#include "model/GlobalStorageTableList.h"
#include "util/project/ProjectAdverts.h"
#include "util/project/XLoading.h"
#include "util/versioncontroller/VersionController.h"
#include "util/versioncontroller/myVersionController.h"
#include "utility/admobutils/AdMobManager.h"
#include "utility/admobutils/AdNetwork.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/network/DataLoader.h"
#include "utility/usefulfunction/network/PostAndGetData.h"
#include "UserServerScript.h"

#include <QDir>
#include <QQuickView>
#include <QTimeZone>
#include <QUrlQuery>
#include <QtTest>

using services_test::UserServerScript;

namespace {
// The openable address, used both to build replies and to compare with what was opened, so the two
// ends cannot drift apart.
const QString kApk = QStringLiteral("https://example.org/dorvi.apk");

// Builds a form-encoded reply body from the values the rows vary. The tapsell fields are fixed,
// with the Bazaar date flag empty. With withUrl false the AttackURL key is left out altogether,
// which is a different input from a key with an empty value.
QString reply(const QString &last, const QString &url, const QString &force, bool withUrl = true)
{
    QList<QPair<QString, QString>> pairs = {{"LastVersion", last}};
    if (withUrl)
        pairs.append({"AttackURL", url});
    pairs += {{"tapsell_show", "1"}, {"tapsell_show_by_date", "0"}, {"tapsell_show_by_date_bazaar", ""},
              {"force_download", force}};
    QStringList out;
    // Key and value are encoded separately and the raw = and & are added afterwards, so nothing
    // inside a value can split a pair: the colon and slashes of kApk travel as %3A and %2F, and -1
    // stays as it is.
    for (const auto &p : pairs)
        out << QString::fromUtf8(QUrl::toPercentEncoding(p.first) + '=' + QUrl::toPercentEncoding(p.second));
    return out.join('&');
}
} // namespace

class TestUpdateDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::DevServer> m_users;
    // Built on *m_users and declared after it, so it is destroyed first.
    std::unique_ptr<UserServerScript> m_script;

    platform::StandInUrlOpener *opener()
    {
        return platform::Services::as<platform::StandInUrlOpener>(platform::Services::urlOpener());
    }

    void startApp(AppLauncher &app)
    {
        // Has to come before the start: a test that starts the app twice must not carry the first
        // run's state into the second.
        platform::AppState::renew();
        QVERIFY(app.start(true));
        QVERIFY(QTest::qWaitForWindowExposed(app.view()));
    }

    // Null until the controller exists. settled() also needs the clip to stay reachable through
    // the instance after it has left its parent.
    static QQuickItem *dialog() { return myVersionController::instance ? myVersionController::instance->clip() : nullptr; }
    static QQuickItem *part(const QString &name) { return stage::findDescendant(dialog(), name); }

    // The reply has been handled: the dialog shows itself or has left the shell.
    static bool settled()
    {
        // Hidden but still in the shell means waiting. A failed request leaves the dialog in that
        // same state, so a test that expects a failure cannot wait on this function.
        QQuickItem *d = dialog();
        return d && (d->isVisible() || !d->parentItem());
    }

    // Mapping to the scene takes in the position and scale of the parents, so the point is still
    // right after the panel has been scaled to a larger window.
    static QPoint centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // The picture is for looking at; whether it could be saved does not decide the test.
    void grab(AppLauncher &app, const QString &name)
    {
        QDir().mkpath(testenv::artefactDir());
        app.view()->grabWindow().save(testenv::artefactDir() + "/update_dialog_" + name + ".png");
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        // Set before any launcher starts, so that every start in this run sees it.
        qputenv("DORVIPAVREL_WINDOWED", "1");
        m_users = std::make_unique<testenv::DevServer>(testenv::DevServer::User);
        // The server's log becomes the failure text, since without the server no later test can
        // mean anything.
        QVERIFY2(m_users->ok(), qPrintable(m_users->log()));
        m_script = std::make_unique<UserServerScript>(*m_users);
        // Only the user-management base points at the development server; the assets base points
        // at another port, so asset requests never mix with the scripted ones.
        platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:1/assets/"), m_users->base().toString());
        // A desktop start sends no usage report, as tst_usagereport checks, so the starts here add
        // none to the server's record.
        platform::Services::setProfileForTest(platform::Profile::Desktop);
    }

    void init()
    {
        // Tests count requests exactly, for example two after two starts, so entries from an
        // earlier test would break them.
        QVERIFY(m_script->reset());
        // Gives each test an opener with an empty list, which lets the number of opened addresses
        // be compared as an absolute count.
        platform::Services::installAllStandIns();
    }

    void cleanup()
    {
        platform::AppState::renew<XLoading::State>();
        platform::AppState::renew<ProjectAdverts::State>();
        // Undoes the version and market some tests set. It stands here and not in those tests so
        // that it also runs when a check fails halfway. The row for the app's own version counts
        // on 1.0.0.
        platform::Services::setDescriptorForTest(QStringLiteral("1.0.0"), QStringLiteral("apall"));
    }

    void replyDecidesTheDialog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        // removed: the dialog has left the shell. optional: shown with both buttons. forced: shown
        // without no. hidden: never shown, yet still in the shell.
        QTest::addColumn<QString>("outcome");   // removed, optional, forced, hidden
        // Addresses opened by one press of yes, 0 or 1. The test presses twice, so 1 means two in
        // total.
        QTest::addColumn<int>("opensPerYes");
        // A LastVersion of -1 wins over everything else: this reply has a good address and is
        // forced, and the dialog still goes.
        QTest::newRow("no update") << reply("-1", kApk, "true") << "" << "removed" << 0;
        QTest::newRow("no address") << reply("2.0.0", "", "false") << "" << "removed" << 0;
        // A missing key has to end like an empty address.
        QTest::newRow("address key missing") << reply("2.0.0", "", "false", false) << "" << "removed" << 0;
        QTest::newRow("optional") << reply("2.0.0", kApk, "false") << "" << "optional" << 1;
        // LastVersion equals the running version here and the dialog still appears, so the client
        // must not compare the two itself; the server's answer decides.
        QTest::newRow("own version, still shown") << reply("1.0.0", kApk, "false") << "" << "optional" << 1;
        QTest::newRow("forced") << reply("2.0.0", kApk, "true") << "" << "forced" << 1;
        // Only the exact lower-case word true forces. This row and the next keep the no button for
        // values that look alike.
        QTest::newRow("True is optional") << reply("2.0.0", kApk, "True") << "" << "optional" << 1;
        QTest::newRow("1 is optional") << reply("2.0.0", kApk, "1") << "" << "optional" << 1;
        // An optional dialog may show with an address that cannot be opened, because no still
        // closes it; yes just opens nothing.
        QTest::newRow("address 0 opens nothing") << reply("2.0.0", "0", "false") << "" << "optional" << 0;
        QTest::newRow("not a web address opens nothing") << reply("2.0.0", "ftp://example.org/a.apk", "false") << "" << "optional" << 0;
        // With force and an address that cannot be opened, the user would have neither a no button
        // nor a yes that works, so the dialog must be removed. Compare the optional row with the
        // same address, which is shown.
        QTest::newRow("forced, address 0: no lock-out") << reply("2.0.0", "0", "true") << "" << "removed" << 0;
        QTest::newRow("forced, script address: no lock-out") << reply("2.0.0", "javascript:alert(1)", "true") << "" << "removed" << 0;
        // The markup contains text that looks like valid pairs, but a page must not be taken for a
        // reply.
        QTest::newRow("html page") << "<html><body>LastVersion=2.0.0&AttackURL=x</body></html>" << "" << "removed" << 0;
        QTest::newRow("plain words") << "update available" << "" << "removed" << 0;
        QTest::newRow("no pairs") << "abc" << "" << "removed" << 0;
        // The body of this row and the next would force an update if it were read. The failed
        // transfer has to win, and it leaves the dialog hidden, not removed.
        QTest::newRow("server error") << reply("2.0.0", kApk, "true") << "500" << "hidden" << 0;
        QTest::newRow("connection dropped") << reply("2.0.0", kApk, "true") << "close" << "hidden" << 0;
    }
    void replyDecidesTheDialog()
    {
        QFETCH(QString, text);
        QFETCH(QString, status);
        QFETCH(QString, outcome);
        QFETCH(int, opensPerYes);
        testenv::FreshHome home;
        // The status column turns into one extra instruction for the server: close becomes
        // close=1, 500 becomes status=500, and an empty text adds nothing.
        QList<QPair<QString, QString>> extra;
        if (status == "close")
            extra.append(qMakePair(QStringLiteral("close"), QStringLiteral("1")));
        else if (!status.isEmpty())
            extra.append(qMakePair(QStringLiteral("status"), status));
        // Scripted before the start, because the app sends its version request on its own once it
        // runs.
        QVERIFY(m_script->script("version", text, extra));

        AppLauncher app;
        startApp(app);
        QPointer<QQuickItem> d = dialog();
        QVERIFY(d);
        // The dialog exists as soon as the app has started but must stay invisible until a reply
        // has been handled.
        QVERIFY(!d->isVisible());

        if (outcome == "hidden") {
            // The loader may not exist yet when polling begins, hence the null check before
            // isFinished(). settled() would never become true for these rows.
            QTRY_VERIFY(PostAndGetData::loader(VersionController::LOADER)
                        && PostAndGetData::loader(VersionController::LOADER)->isFinished());
            // Finishing the load and handling it can be separate steps; the pause gives a wrongly
            // shown dialog time to appear.
            QTest::qWait(50);
            QVERIFY(!d->isVisible());
            // Still a child of the root: this is what tells hidden from removed.
            QCOMPARE(d->parentItem(), app.view()->rootObject());
            return;
        }
        QTRY_VERIFY(settled());
        if (outcome == "removed") {
            QVERIFY(!d->parentItem());
            QVERIFY(!d->isVisible());
            return;
        }
        QVERIFY(d->isVisible());
        QCOMPARE(d->parentItem(), app.view()->rootObject());
        auto *textClip = qobject_cast<stage::Clip *>(part("text_mc"));
        QVERIFY(textClip);
        QQuickItem *yes = part("yes_mc");
        QQuickItem *no = part("no_mc");
        const bool forced = outcome == "forced";
        QCOMPARE(no->isVisible(), !forced);
        // The optional text is on frame 1. The forced one is found through its label, so the test
        // does not depend on its frame number.
        QCOMPARE(textClip->currentFrame(), forced ? textClip->frameOfLabel("force_download") : 1);
        // Without no beside it, yes moves to its own place.
        if (forced)
            QCOMPARE(yes->x(), myVersionController::FORCED_YES_X);
        // Waits for the fade to end, so that the picture shows the full panel and yes is pressed
        // at full opacity.
        QTRY_COMPARE(part("content_mc")->opacity(), 1.0);
        // Makes a file name of the row's name: "own version, still shown" becomes
        // own_version_still_shown.
        grab(app, QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').replace(',', ""));

        // Yes twice opens the address twice (when it is openable); the dialog stays.
        QTest::mouseClick(app.view(), Qt::LeftButton, {}, centreOf(yes));
        // Lets the first press be handled before the second arrives, so they count as two.
        QTest::qWait(50);
        QTest::mouseClick(app.view(), Qt::LeftButton, {}, centreOf(yes));
        QTRY_COMPARE(opener()->opened.size(), 2 * opensPerYes);
        for (const QUrl &u : opener()->opened)
            QCOMPARE(u, QUrl(kApk));
        QVERIFY(d->isVisible());
        QCOMPARE(d->parentItem(), app.view()->rootObject());
    }

    // The market decides the name sent to the server: bazaar adds a suffix, apall sends the plain
    // name.
    void requestNamesTheAppAndItsVersion_data()
    {
        QTest::addColumn<QString>("market");
        QTest::addColumn<QString>("name");
        QTest::newRow("apall") << "apall" << "com.selunombrin.dorvipavrel";
        QTest::newRow("bazaar") << "bazaar" << "com.selunombrin.dorvipavrel.bazaar";
    }
    void requestNamesTheAppAndItsVersion()
    {
        QFETCH(QString, market);
        QFETCH(QString, name);
        testenv::FreshHome home;
        // Must precede the start. 3.4.5 differs from the usual 1.0.0, so a version that did not
        // come from the descriptor would show up.
        platform::Services::setDescriptorForTest(QStringLiteral("3.4.5"), market);
        QStringList rnds;
        // Two starts give two Rnd values to compare. Each launcher is destroyed at the end of its
        // round.
        for (int start = 0; start < 2; ++start) {
            AppLauncher app;
            startApp(app);
            // Once the reply has been handled, the request is certainly in the server's record,
            // and the launcher may go.
            QTRY_VERIFY(settled());
        }
        const auto seen = m_script->requests(QStringLiteral("versioncontroller.php"));
        QCOMPARE(seen.size(), 2);
        for (const auto &r : seen) {
            // Exactly Name and Version are in the body; Rnd travels in the query string and is
            // read from there.
            QCOMPARE(r.fields.size(), 2);
            QCOMPARE(r.field("Name"), name);
            QCOMPARE(r.field("Version"), QStringLiteral("3.4.5"));
            const QUrlQuery q(r.query);
            QVERIFY(q.hasQueryItem("Rnd"));
            bool ok = false;
            const double rnd = q.queryItemValue("Rnd").toDouble(&ok);
            // ok is needed beside the range, because a text that is no number converts to 0, which
            // lies inside the range.
            QVERIFY2(ok && rnd >= 0 && rnd < 9999999, qPrintable(r.query));
            rnds << q.queryItemValue("Rnd");
        }
        // A value that repeated on each start would not make the request addresses differ.
        QVERIFY(rnds.at(0) != rnds.at(1));
    }

    void veilTakesEveryPressUntilNoRemovesIt()
    {
        testenv::FreshHome home;
        QVERIFY(m_script->script("version", reply("2.0.0", kApk, "false")));
        AppLauncher app;
        startApp(app);
        QTRY_VERIFY(settled());
        QPointer<QQuickItem> d = dialog();
        QVERIFY(d && d->isVisible());
        QQuickItem *halo = part("halo_mc");
        QCOMPARE(halo->size(), QSizeF(app.view()->width(), app.view()->height()));

        QList<QPointer<QObject>> targets;
        // Records which object the router picks for a press, not what the press causes, so even a
        // press without visible effect is checked. A target deleted later reads as null instead of
        // dangling.
        connect(stage::PointerRouter::of(app.view()), &stage::PointerRouter::pointer, this,
                [&targets](const stage::Event &e) {
                    if (e.type == stage::EventType::MouseDown)
                        targets << QPointer<QObject>(e.target);
                });
        // Corners, the middle of the page below and the back button's place: all land on the dialog.
        const QList<QPoint> points = {{5, 5}, {1275, 715}, {640, 100}, {1220, 56}, {100, 650}};
        for (const QPoint &p : points)
            QTest::mouseClick(app.view(), Qt::LeftButton, {}, p);
        // One entry per click, since the lambda lets only MouseDown through. A press that reached
        // nobody would make the counts differ.
        QCOMPARE(targets.size(), points.size());
        for (const auto &t : targets) {
            auto *item = qobject_cast<QQuickItem *>(t.data());
            QVERIFY(item);
            // The veil itself or anything inside the dialog may take the press; on failure the
            // name of the item that took it is printed.
            QVERIFY2(item == halo || d->isAncestorOf(item), qPrintable(item->objectName()));
        }

        // The window grows after the dialog is up: the veil still covers it all, the panel is
        // scaled and centred again.
        app.view()->resize(1600, 1000);
        // The resize reaches the scene later, so the first check has to wait; the values below are
        // read once the veil has grown.
        QTRY_COMPARE(halo->size(), QSizeF(1600, 1000));
        QQuickItem *content = part("content_mc");
        // The smaller ratio sets the scale: 1600 / 1280 is 1.25, while 1000 / 720 is about 1.39
        // and would make the panel too wide.
        QCOMPARE(content->scale(), 1.25);
        QCOMPARE(content->x(), 0.0);
        // The scaled panel is 900 high, which leaves 100 and puts its top at 50. The width is used
        // up, so x is 0.
        QCOMPARE(content->y(), (1000 - 720 * 1.25) / 2);
        targets.clear();
        // This point is outside the old window and below the panel, which ends at 950, so only the
        // enlarged veil can take the press.
        QTest::mouseClick(app.view(), Qt::LeftButton, {}, QPoint(1590, 990));
        QCOMPARE(targets.size(), 1);
        QCOMPARE(targets.first().data(), halo);

        // On a loaded machine the panel may still be settling from the fit: press when it rests.
        QTRY_VERIFY(!stage::Tween::isTweening(content) && !stage::Tween::isTweening(part("no_mc")));
        QTest::mouseClick(app.view(), Qt::LeftButton, {}, centreOf(part("no_mc")));
        QTRY_VERIFY_WITH_TIMEOUT(!d->parentItem(), 10000);
        // Pressing no must not open the address.
        QVERIFY(opener()->opened.isEmpty());
        targets.clear();
        // The dialog took a press at this very point earlier; now the page below has to get it.
        QTest::mouseClick(app.view(), Qt::LeftButton, {}, QPoint(640, 100));
        QCOMPARE(targets.size(), 1);
        auto *after = qobject_cast<QQuickItem *>(targets.first().data());
        // d may be null by now if the item was deleted, so it is tested before use. halo is only
        // compared as a pointer and not read.
        QVERIFY(after != halo && !(d && d->isAncestorOf(after)));
    }

    void fadesInWithOvershootOnItsFirstFrame()
    {
        testenv::FreshHome home;
        QVERIFY(m_script->script("version", reply("2.0.0", kApk, "true")));
        // Switched before the app starts, so that no frame runs until the test steps one.
        stage::Ticker::instance().setManual(true);
        AppLauncher app;
        startApp(app);
        // Real time passes while the ticker stands still, which gives a request sent too early the
        // chance to show up.
        QTest::qWait(100);
        // Nothing is asked before the dialog's first frame.
        QVERIFY(m_script->requests(QStringLiteral("versioncontroller.php")).isEmpty());
        // This single step is the dialog's first frame and triggers the request. The network runs
        // in real time, so the reply can settle without further steps.
        stage::Ticker::instance().step();
        QTRY_VERIFY(settled());
        QQuickItem *content = part("content_mc");
        // The dialog is already visible but fully transparent, because the fade moves only with
        // the ticker.
        QCOMPARE(content->opacity(), 0.0);
        // The lower bound of 0.3 tells the easing apart: at a tenth of the time a linear fade
        // would be at 0.1 and a cubic ease-out at about 0.27.
        stage::Ticker::instance().advance(50);
        // Back-out easing: already 40 % of the way at a tenth of the time.
        QVERIFY2(content->opacity() > 0.3 && content->opacity() < 0.6, qPrintable(QString::number(content->opacity())));
        // 50 + 450 makes 500, the full length of the fade.
        stage::Ticker::instance().advance(450);
        QCOMPARE(content->opacity(), 1.0);
        // The ticker is shared by the whole process, so later tests need it running by itself
        // again.
        stage::Ticker::instance().setManual(false);
    }

    void advertDateStamp_data()
    {
        QTest::addColumn<QString>("market");
        QTest::addColumn<bool>("gradeStored");
        QTest::addColumn<QString>("flag");
        // An invalid value means that nothing is stored; in the expected column it means that no
        // stamp may exist afterwards.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QVariant>("expected");
        // The last day of a month, so the next day has to roll over to 1 February.
        const QDateTime now(QDate(2024, 1, 31), QTime(21, 30), Qt::LocalTime);
        // Built from the calendar and not by adding 24 hours, because the rule is the same local
        // time on the next day. Stamps are doubles holding milliseconds.
        const double nextDay = double(QDateTime(QDate(2024, 2, 1), QTime(21, 30), Qt::LocalTime).toMSecsSinceEpoch());
        const double future = double(now.toMSecsSinceEpoch()) + 3600000;
        // One millisecond before now is the closest stamp that already counts as past.
        const double past = double(now.toMSecsSinceEpoch()) - 1;
        QTest::newRow("bazaar, unset: next day, same time") << "bazaar" << true << "1" << QVariant() << now << QVariant(nextDay);
        // The flag x shows that any text will do, not just 1; the empty flag below writes nothing.
        QTest::newRow("bazaar, past stamp renewed") << "bazaar" << true << "x" << QVariant(past) << now << QVariant(nextDay);
        QTest::newRow("bazaar, future stamp kept") << "bazaar" << true << "1" << QVariant(future) << now << QVariant(future);
        QTest::newRow("bazaar, empty flag") << "bazaar" << true << "" << QVariant() << now << QVariant();
        QTest::newRow("bazaar, no grade") << "bazaar" << false << "1" << QVariant() << now << QVariant();
        QTest::newRow("apall never") << "apall" << true << "1" << QVariant() << now << QVariant();
        // 2024 is a leap year, so the day after 28 February is the 29th and not 1 March.
        const QDateTime leap(QDate(2024, 2, 28), QTime(23, 59), Qt::LocalTime);
        QTest::newRow("leap day") << "bazaar" << true << "1" << QVariant() << leap
                                  << QVariant(double(QDateTime(QDate(2024, 2, 29), QTime(23, 59), Qt::LocalTime).toMSecsSinceEpoch()));
    }
    void advertDateStamp()
    {
        QFETCH(QString, market);
        QFETCH(bool, gradeStored);
        QFETCH(QString, flag);
        QFETCH(QVariant, stored);
        QFETCH(QDateTime, now);
        QFETCH(QVariant, expected);
        testenv::FreshHome home;
        // Set directly on the model, since no app is started here to take it from the descriptor.
        Model::getInstance().ATTACK_MARKET = market;
        // For false the entry stays absent, instead of being stored as zero.
        if (gradeStored)
            GlobalStorage::save(GlobalStorageTableList::SECTION, 2);
        if (stored.isValid())
            GlobalStorage::save(GlobalStorageTableList::TAPSELL_TIMMING, stored);
        VersionControllerInfo info;
        // No update is offered, so the stamp must not depend on one.
        info.LastVersion = "-1";
        info.Tapsell_show_by_date_bazaar = flag;
        const bool written = myVersionController::updateAdvertDateStamp(info, now);
        // True only if something was written. For the kept future stamp, expected equals stored,
        // so the call has to return false although a stamp exists.
        QCOMPARE(written, expected.isValid() && expected != stored);
        // Flushed at once: a fresh read of the store file sees it.
        platform::AppState::renew<GlobalStorage::State>();
        const QVariant after = GlobalStorage::load(GlobalStorageTableList::TAPSELL_TIMMING);
        QCOMPARE(after.isNull(), !expected.isValid());
        if (expected.isValid())
            QCOMPARE(after.toDouble(), expected.toDouble());
        // The model outlives this test, so the market goes back to its usual value.
        Model::getInstance().ATTACK_MARKET = "apall";
    }

    // The whole path on a Bazaar build: a reply with the date flag writes the stamp.
    void replyWithTheDateFlagWritesTheStamp()
    {
        testenv::FreshHome home;
        // Without a stored grade no stamp is written, as the rows of advertDateStamp show.
        GlobalStorage::save(GlobalStorageTableList::SECTION, 1);
        // Here the market has to reach the model through the descriptor and the start, unlike in
        // advertDateStamp.
        platform::Services::setDescriptorForTest(QStringLiteral("1.0.0"), QStringLiteral("bazaar"));
        QVERIFY(m_script->script("version", "LastVersion=-1&AttackURL=&tapsell_show_by_date_bazaar=1"));
        // Taken before the start, so the stamp cannot be earlier. The upper bound below leaves a
        // slow start one minute.
        const qint64 before = QDateTime::currentDateTime().addDays(1).toMSecsSinceEpoch();
        AppLauncher app;
        startApp(app);
        QTRY_VERIFY(settled());
        const double stamp = GlobalStorage::load(GlobalStorageTableList::TAPSELL_TIMMING).toDouble();
        QVERIFY(stamp >= double(before) && stamp < double(before) + 60000);
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
