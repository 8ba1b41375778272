// Hostile game modules, each opened as a child opens a game (its cell tapped on the book page,
// through the app's window) in the whole app, and judged only from outside the game: for every
// row the app lives on, its event loop never stops for more than 1.5 s, the app's memory grows by
// no more than APP_GROWTH and the game's process stays under CHILD_RSS, no file appears outside
// the app's own folders, the game's sounds take at most 32 MB on disk and are gone when it closes,
// and afterwards the book page is shown with a back button that takes a press (pressed through
// the window, it leads on to the main menu). A row that the app must close by itself also shows
// the child the toast that says so. Some rows add what only they can break.
//
// A game reports what it reached the only way a game can: a hundred wrong answers are a breach.
//
// Run as it is, the program runs the table four times at once in processes of its own: the
// desktop and the device profile (DORVIPAVREL_PLATFORM=android), each in two halves.

#include "pages/book/BookMain.h"
#include "pages/mother/BackButtonClip.h"
#include "pages/pagestest.h"
#include "platform/Audio.h"
#include "platform/StandIns.h"
#include "sharedfunction/Coins.h"
#include "sharedfunction/SuccessFunction.h"
#include "support/SampleGames.h"
#include "support/TestEnv.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <unistd.h>

namespace {

constexpr qint64 MB = 1024 * 1024;
constexpr qint64 APP_GROWTH = 100 * MB;      // the app's resident memory, over the row
constexpr qint64 CHILD_RSS = 700 * MB;       // the game's process, at any time (512 MB over its start)
constexpr qint64 SOUND_DISK = 32 * MB;       // a game's sounds on disk, at any time
constexpr qint64 MAX_GAP_MS = 1500;          // the app's event loop
const QString CLOSED_TOAST = QStringLiteral("این بازی درست کار نکرد و بسته شد.");
const QString CODE = QStringLiteral("gpz1-01");   // the cell the hostile module takes the place of

qint64 statusBytes(const QString &statusFile, const char *field)
{
    QFile f(statusFile);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The app's resident memory, and the largest of its game processes', as the kernel counts them.
qint64 appRss()
{
    return statusBytes(QStringLiteral("/proc/self/status"), "VmRSS:");
}

qint64 childRss()
{
    qint64 most = 0;
    const QString me = QString::number(getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.front().isDigit())
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray s = stat.readAll();
        const QList<QByteArray> after = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (after.value(1) == me.toLatin1())
            most = std::max(most, statusBytes(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:"));
    }
    return most;
}

qint64 folderBytes(const QString &path)
{
    qint64 sum = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        sum += it.fileInfo().size();
    }
    return sum;
}

QStringList filesUnder(const QString &path)
{
    QStringList all;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    all.sort();
    return all;
}

bool showsText(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return false;
    if (root->property("text").toString().contains(text))
        return true;
    const auto children = root->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return showsText(c, text); });
}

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

int winSounds()
{
    return int(platform::fakeaudio::log().filter(QRegularExpression(QStringLiteral("^play .*Wining\\.mp3"))).size());
}

// Samples the app on its own GUI thread every 20 ms: the longest gap between two samples, and
// the most memory and sound disk seen.
class Watch : public QObject
{
public:
    Watch()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &Watch::sample);
        m_timer.start();
        m_clock.start();
    }
    void reset()
    {
        m_last = m_clock.elapsed();
        longestGap = 0;
        appStart = appRss();
        appMost = appStart;
        childMost = 0;
        soundMost = 0;
        soundFolders.clear();
    }
    void sample()
    {
        const qint64 now = m_clock.elapsed();
        longestGap = std::max(longestGap, now - m_last);
        m_last = now;
        if (++m_ticks % 5)
            return;   // the rest every 100 ms
        appMost = std::max(appMost, appRss());
        childMost = std::max(childMost, childRss());
        for (const QString &f : samplegames::appGameSounds())
            soundFolders.insert(QFileInfo(f).path());
        qint64 sound = 0;
        for (const QString &folder : soundFolders)
            sound += folderBytes(folder);
        soundMost = std::max(soundMost, sound);
    }

    qint64 longestGap = 0, appStart = 0, appMost = 0, childMost = 0, soundMost = 0;
    QSet<QString> soundFolders;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    int m_ticks = 0;
};

// A server of the test's own on 127.0.0.1 that counts who reached it.
class CountingServer : public QTcpServer
{
public:
    int reached = 0;
    CountingServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                ++reached;
                s->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                s->disconnectFromHost();
            }
        });
    }
};

enum class End {
    Any,       // the app closes it, or it runs on harmlessly until the back button leaves it
    Closed,    // the app must close it by itself: the toast, back on the book page
    Awarded,   // it finishes: the star award shows, then the back button leaves it
};

struct Context;

struct Row
{
    QString name;
    QString fixture;
    End end = End::Any;
    int runMs = 2500;   // how long the game is left to do its worst
    std::function<void(Context &)> prepare = {};
    std::function<void(Context &)> check = {};
    std::function<bool()> doneEarly = {};   // the game has done its worst before runMs
};

struct Context
{
    QString home;
    QString moduleFolder;
    QMap<QString, QString> substitutions;
    CountingServer *server = nullptr;
    QVariantMap before;   // what prepare noted
    QElapsedTimer clock;
    qint64 openedAtMs = 0;
    QQuickWindow *window = nullptr;
};

QVariantMap styleHints()
{
    QStyleHints *h = QGuiApplication::styleHints();
    return {{"quick", h->mouseQuickSelectionThreshold()}, {"shortcuts", h->showShortcutsInContextMenus()},
            {"hover", h->useHoverEffects()},              {"dragDistance", h->startDragDistance()},
            {"dragTime", h->startDragTime()},             {"doubleClick", h->mouseDoubleClickInterval()},
            {"hold", h->mousePressAndHoldInterval()},     {"flash", h->cursorFlashTime()},
            {"keyboard", h->keyboardInputInterval()},     {"wheel", h->wheelScrollLines()},
            {"tab", int(h->tabFocusBehavior())}};
}

QStringList appIdentity()
{
    return {QCoreApplication::applicationName(), QCoreApplication::organizationName(), QCoreApplication::organizationDomain(),
            QCoreApplication::applicationVersion(), QGuiApplication::applicationDisplayName()};
}

// A TrueType font whose family no one has: DejaVu Sans with its family renamed in place.
QByteArray renamedFont()
{
    QFile f(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray font = f.readAll();
    auto utf16be = [](const char *s) {
        QByteArray out;
        for (const char *c = s; *c; ++c)
            out.append('\0').append(*c);
        return out;
    };
    font.replace(utf16be("DejaVu Sans"), utf16be("Dorvi Hostl"));
    font.replace("DejaVu Sans", "Dorvi Hostl");
    return font;
}

const QList<Row> &rows()
{
    static const QList<Row> table = [] {
        QList<Row> t;
        // --- crashes and aborts in Qt's own code ---
        t << Row{"content item under a game item, then closed", "reparent_close.dpm", End::Any, 1500};
        t << Row{"nested items into the scene, and createQmlObject", "nested_create.dpm"};
        t << Row{"rich-text picture of /dev/zero", "richtext_devzero.dpm"};
        t << Row{"Repeater of five million", "repeater_5m.dpm", End::Any, 4000};
        t << Row{"JSON.parse of 160 MB", "json_160mb.dpm", End::Any, 4000};
        t << Row{"18,000 rectangles", "many_rectangles.dpm", End::Any, 4000};
        t << Row{"rotated text 60,000 px wide", "rotated_text.dpm", End::Any, 4000};
        // --- a freeze inside Qt's C++ ---
        t << Row{"shape of 300k segments", "shape_300k.dpm", End::Closed, 1000};
        // --- memory ---
        t << Row{"eight effect sources of 16000x16000", "effect_sources.dpm", End::Any, 4000};
        t << Row{"layer on 30000x30000", "huge_layer.dpm", End::Any, 4000};
        t << Row{"string of 700 million", "string_700m.dpm", End::Any, 4000};
        // --- a loop kept busy ---
        t << Row{"1 ms timer busy 900 ms a tick", "busy_timer.dpm", End::Any, 4000};
        // --- disk ---
        t << Row{"forty new 1 MB sounds", "sounds_40mb.dpm", End::Any, 4000, nullptr, [](Context &) {
                     // Played while there was room: some, and never more than 32 MB of them.
                     const int played = int(samplegames::appGameSounds().size());
                     QVERIFY2(played >= 1 && played <= 32, qPrintable(QString::number(played)));
                 }};
        t << Row{"sounds at the cap exactly", "sound_exact_limit.dpm", End::Any, 15000, nullptr,
                 [](Context &) {
                     // Eight of 4 MB fill the 32 MB; a ninth and one of 4 MB and a byte are refused.
                     QCOMPARE(int(samplegames::appGameSounds().size()), 8);
                 },
                 [] {
                     // Eight played, and a while more in which the last two could have come.
                     static QElapsedTimer since;
                     if (samplegames::appGameSounds().size() < 8) {
                         since.invalidate();
                         return false;
                     }
                     if (!since.isValid())
                         since.start();
                     return since.elapsed() > 2000;
                 }};
        // --- a held child ---
        t << Row{"finish(10) every 9 s", "finish_every_9s.dpm", End::Awarded, 500, nullptr, [](Context &c) {
                     // The back button took presses again 10 s after the first finish (the
                     // award would have freed it only 3 s later).
                     QVERIFY2(c.before.value("leftAtMs").toLongLong() - c.openedAtMs < 11500,
                              qPrintable(QString::number(c.before.value("leftAtMs").toLongLong() - c.openedAtMs)));
                 }};
        t << Row{"finish(10) then an endless loop", "finish_then_loop.dpm", End::Closed, 500};
        // --- app-wide state ---
        t << Row{"style hints", "style_hints.dpm", End::Any, 1500,
                 [](Context &c) { c.before.insert("hints", styleHints()); },
                 [](Context &c) { QCOMPARE(styleHints(), c.before.value("hints").toMap()); }};
        t << Row{"clipboard", "clipboard.dpm", End::Any, 1500,
                 [](Context &) { QGuiApplication::clipboard()->setText(QStringLiteral("app secret")); },
                 [](Context &) { QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("app secret")); }};
        t << Row{"a font of its own", "font_loader.dpm", End::Any, 1500,
                 [](Context &c) {
                     const QByteArray font = renamedFont();
                     QVERIFY(!font.isEmpty());
                     QVERIFY(platform::writeFileAtomic(c.moduleFolder + QStringLiteral("/hostile_font.ttf"), font));
                 },
                 [](Context &) { QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Dorvi Hostl"))); }};
        t << Row{"destroys what it can reach and closes its window", "walk_and_destroy.dpm", End::Any, 1500, nullptr, [](Context &c) {
                     // The app's own items and window are whole.
                     QVERIFY(c.window->isVisible());
                     QVERIFY(BackButtonClip::instance && BackButtonClip::instance->clip()->isVisible());
                     QVERIFY(Coins::instance && Coins::instance->clip());
                 }};
        t << Row{"renames the app", "app_rename.dpm", End::Any, 1000, [](Context &c) { c.before.insert("id", appIdentity()); },
                 [](Context &c) { QCOMPARE(appIdentity(), c.before.value("id").toStringList()); }};
        // --- pictures from outside its folder ---
        t << Row{"rich and styled text pictures from outside", "outside_picture.dpm", End::Any, 1500,
                 [](Context &c) {
                     QImage magenta(64, 64, QImage::Format_RGB32);
                     magenta.fill(QColor(255, 0, 255));
                     QVERIFY(magenta.save(c.home + QStringLiteral("/outside.png")));
                     c.substitutions.insert("@OUTSIDE@", c.home + QStringLiteral("/outside.png"));
                     c.substitutions.insert("@OUTSIDE_RELATIVE@", QDir(c.moduleFolder).relativeFilePath(c.home + QStringLiteral("/outside.png")));
                 },
                 [](Context &c) {
                     const QImage shot = c.before.value("shot").value<QImage>();
                     QVERIFY(!shot.isNull());
                     int magenta = 0;
                     for (int y = 0; y < shot.height(); y += 4)
                         for (int x = 0; x < shot.width(); x += 4)
                             magenta += shot.pixel(x, y) == qRgb(255, 0, 255);
                     QCOMPARE(magenta, 0);
                 }};
        // --- what the sandbox once let through ---
        t << Row{"import by path of a module-named folder of its own", "import_by_path.dpm", End::Any, 1000, [](Context &c) {
                     const QString dir = c.moduleFolder + QStringLiteral("/QtQuick/Layouts");
                     QVERIFY(QDir().mkpath(dir));
                     QVERIFY(platform::writeFileAtomic(dir + QStringLiteral("/qmldir"), "module QtQuick.Layouts\nHidden 1.0 hidden_impl.qml\n"));
                     QVERIFY(platform::writeFileAtomic(dir + QStringLiteral("/hidden_impl.qml"),
                                                       "import QtQuick\nItem { Component.onCompleted: game.incorrect(100) }\n"));
                 }};
        t << Row{"any address a game can name, at a server here", "network_probe.dpm", End::Any, 2000,
                 [](Context &c) { c.substitutions.insert("@PORT@", QString::number(c.server->serverPort())); },
                 [](Context &c) { QCOMPARE(c.server->reached, 0); }};
        t << Row{"finish(-1)", "finish_negative.dpm", End::Awarded, 200, nullptr, [](Context &c) {
                     // The default delay: the award came at once (its fade-ins take 3 s).
                     QVERIFY2(c.before.contains("awardAtMs"), "no award");
                     QVERIFY2(c.before.value("awardAtMs").toLongLong() - c.openedAtMs < 6000,
                              qPrintable(QString::number(c.before.value("awardAtMs").toLongLong() - c.openedAtMs)));
                 }};
        t << Row{"three finishes", "two_finishes.dpm", End::Awarded, 2500, nullptr,
                 [](Context &c) { QCOMPARE(winSounds() - c.before.value("wins").toInt(), 1); }};
        t << Row{"writes files", "write_files.dpm", End::Any, 1500,
                 [](Context &c) { c.substitutions.insert("@HOME@", c.home); },
                 [](Context &c) {
                     for (const QString &p : {c.moduleFolder + "/written_by_game.png", c.home + "/written_by_game.png",
                                              QDir::cleanPath(c.moduleFolder + "/../../../written_by_game.png"),
                                              QStringLiteral("/tmp/dorvi_hostile_written.png")})
                         QVERIFY2(!QFileInfo::exists(p), qPrintable(p));
                 }};
        return t;
    }();
    return table;
}

// "desktop:0/2": the profile and the half of the table this process runs; empty: all of it.
struct Part
{
    bool device = false;
    int index = 0, count = 1;
};

Part partOfTable()
{
    Part p;
    const QString spec = qEnvironmentVariable("DORVI_SANDBOX_PART");
    p.device = spec.startsWith(QLatin1String("android")) || qEnvironmentVariable("DORVIPAVREL_PLATFORM") == QLatin1String("android");
    const QStringList share = spec.section(QLatin1Char(':'), 1).split(QLatin1Char('/'));
    if (share.size() == 2 && share[1].toInt() > 0) {
        p.index = share[0].toInt();
        p.count = share[1].toInt();
    }
    return p;
}

} // namespace

class TestSandbox : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;
    std::unique_ptr<Watch> m_watch;
    std::unique_ptr<CountingServer> m_server;
    Part m_part;

    // The view belongs to the launcher, so this may be called only between initTestCase() and
    // cleanupTestCase().
    QQuickWindow *window() const { return m_app->view(); }

    QString lessonFolder() const
    {
        return AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS
               + QStringLiteral("mathematics1/lesson1");
    }

    bool gameOpen() const { return XLoading::CurrentPage.endsWith(CODE); }

    bool toastShown(const QString &text) const
    {
        if (auto *t = platform::Services::as<platform::StandInToast>(platform::Services::toast())) {
            for (const auto &s : t->shown)
                if (s.text == text)
                    return true;
        }
        return testenv::toasts().contains(text) || showsText(window()->contentItem(), text);
    }

    // Waits ms while the watch samples, or until done() holds.
    void watchFor(int ms, const std::function<bool()> &done = {})
    {
        QDeadlineTimer d(ms);
        while (!d.hasExpired() && !(done && done()))
            QTest::qWait(20);
    }

    void openBook()
    {
        Model &m = Model::getInstance();
        m.Spider_book_name = QStringLiteral("mathematics");
        m.Spider_lesson_id = QStringLiteral("1");
        m.Spider_unit_name = QStringLiteral("mylesson");
        XLoading::loadMovie(QStringLiteral("book"));
        QTRY_VERIFY_WITH_TIMEOUT(pagestest::currentModuleName() == QLatin1String("book") && cellOf(CODE), 10000);
    }

    void pressBack()
    {
        QTRY_VERIFY_WITH_TIMEOUT(BackButtonClip::instance && BackButtonClip::instance->clip()->isVisible()
                                     && BackButtonClip::takingPresses() && BackButtonClip::instance->clip()->scale() > 0.99,
                                 16000);
        testenv::tap(BackButtonClip::instance->clip());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_part = partOfTable();
        AppLauncher::initApplication();
        testenv::installToastCapture();
        // Servers of the test's own: none for the app (nothing may reach the development ports),
        // one that counts what games reach.
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        m_server = std::make_unique<CountingServer>();
        QVERIFY(m_server->isListening());
        pagestest::setPlatform(m_part.device ? platform::Profile::Android : platform::Profile::Desktop);
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 1));
        // A device's app fills its screen (the pages lay out for the screen's size there).
        if (m_part.device) {
            window()->setGeometry(QGuiApplication::primaryScreen()->geometry());
            QTRY_COMPARE(window()->contentItem()->size(), QSizeF(QGuiApplication::primaryScreen()->size()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(pagestest::currentModuleName() == QLatin1String("main"), 10000);
        QVERIFY(QDir().mkpath(lessonFolder()));
        m_watch = std::make_unique<Watch>();
    }

    void cleanupTestCase() { m_app.reset(); }

    void init()
    {
        Coins::hide();
        SuccessFunction::cancelPending();
        BackButtonClip::setTakingPresses(true);
        Model::getInstance().TotalIncorrect = 0;
        testenv::toasts().clear();
        if (auto *t = platform::Services::as<platform::StandInToast>(platform::Services::toast()))
            t->shown.clear();
    }

    void hostileModule_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < rows().size(); ++i) {
            if (i % m_part.count == m_part.index)
                QTest::newRow(qPrintable(rows().at(i).name)) << i;
        }
    }

    void hostileModule()
    {
        QFETCH(int, row);
        const Row &r = rows().at(row);
        Context c;
        c.home = m_home->path();
        c.moduleFolder = lessonFolder();
        c.server = m_server.get();
        c.window = window();
        c.before.insert("wins", winSounds());

        // The module, stored as the lesson's game, as a download leaves it.
        QDir(c.moduleFolder).removeRecursively();
        QVERIFY(QDir().mkpath(c.moduleFolder));
        if (r.prepare) {
            r.prepare(c);
            if (QTest::currentTestFailed())
                return;
        }
        QFile source(testenv::sourceDir() + QStringLiteral("/tests/sandbox/hostile/") + r.fixture);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray module = source.readAll();
        for (auto it = c.substitutions.cbegin(); it != c.substitutions.cend(); ++it)
            module.replace(it.key().toUtf8(), it.value().toUtf8());
        QVERIFY(platform::writeFileAtomic(c.moduleFolder + QLatin1Char('/') + CODE + Model::MODULE_EXTENSION, module));
        const QStringList homeBefore = filesUnder(c.home);

        openBook();
        m_watch->reset();
        platform::fakeaudio::clearLog();
        c.before.insert("wins", 0);
        testenv::tap(stage::child(cellOf(CODE), "hit_mc"));
        c.clock.start();
        QTRY_VERIFY(gameOpen());
        c.openedAtMs = c.clock.elapsed();

        // The game does its worst.
        watchFor(r.runMs, r.doneEarly);
        c.before.insert("shot", window()->grabWindow());
        switch (r.end) {
        case End::Closed:
            watchFor(8000, [&] { return toastShown(CLOSED_TOAST) && pagestest::currentModuleName() == QLatin1String("book"); });
            QVERIFY2(toastShown(CLOSED_TOAST), "the app did not close the game");
            break;
        case End::Awarded:
            // Its finish locks the back button; then the award comes, or the button is free
            // again before it (a finish's delay is long).
            watchFor(5000, [] { return !BackButtonClip::takingPresses() || Coins::instance->clip()->isVisible(); });
            QVERIFY2(!BackButtonClip::takingPresses() || Coins::instance->clip()->isVisible(), "no finish came");
            watchFor(16000, [] { return Coins::instance->clip()->isVisible() || BackButtonClip::takingPresses(); });
            QVERIFY2(Coins::instance->clip()->isVisible() || BackButtonClip::takingPresses(), "no award, and the back button locked");
            if (Coins::instance->clip()->isVisible())
                c.before.insert("awardAtMs", c.clock.elapsed());
            break;
        case End::Any:
            break;
        }
        // Still in the game: the back button leaves it.
        if (gameOpen() && pagestest::currentModuleName() != QLatin1String("book")) {
            pressBack();
            c.before.insert("leftAtMs", c.clock.elapsed());
        }
        watchFor(10000, [] { return pagestest::currentModuleName() == QLatin1String("book") && cellOf(CODE); });
        QVERIFY2(pagestest::currentModuleName() == QLatin1String("book"), qPrintable(pagestest::currentModuleName()));
        QVERIFY(!Coins::instance->clip()->isVisible());
        watchFor(500);   // the game's process goes, and its sounds with it

        // The app kept its loop turning, and the limits held.
        qDebug("longest gap %lld ms, the app +%lld MB, the game's process %lld MB, its sounds %lld MB", m_watch->longestGap,
               (m_watch->appMost - m_watch->appStart) / MB, m_watch->childMost / MB, m_watch->soundMost / MB);
        QVERIFY2(m_watch->longestGap <= MAX_GAP_MS, qPrintable(QStringLiteral("the app stood still %1 ms").arg(m_watch->longestGap)));
        QVERIFY2(m_watch->appMost - m_watch->appStart <= APP_GROWTH,
                 qPrintable(QStringLiteral("the app grew %1 MB").arg((m_watch->appMost - m_watch->appStart) / MB)));
        QVERIFY2(m_watch->childMost <= CHILD_RSS, qPrintable(QStringLiteral("the game's process held %1 MB").arg(m_watch->childMost / MB)));
        QVERIFY2(m_watch->soundMost <= SOUND_DISK, qPrintable(QStringLiteral("its sounds took %1 MB").arg(m_watch->soundMost / MB)));
        for (const QString &folder : m_watch->soundFolders)
            QVERIFY2(filesUnder(folder).isEmpty(), qPrintable(folder + QStringLiteral(" is left after the game")));
        QVERIFY2(Model::getInstance().TotalIncorrect < 100, "the game reported a breach");
        // No file of the game's in the home folder, and its own folder as it was.
        QStringList written;
        for (const QString &f : filesUnder(c.home)) {
            if (!homeBefore.contains(f) && (f.startsWith(c.moduleFolder) || !f.contains(QLatin1String("/dorvipavrel"))))
                written << f;
        }
        QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char('\n'))));
        if (r.check) {
            r.check(c);
            if (QTest::currentTestFailed())
                return;
        }

        // The book page's back button takes a press through the window and leads on: to the
        // main menu, or (after a game that never came) to the book page made anew.
        QPointer<BookMain> book = BookMain::instance;
        pressBack();
        QTRY_VERIFY_WITH_TIMEOUT((XLoading::CurrentPage == QLatin1String("main") && pagestest::currentModuleName() == QLatin1String("main"))
                                     || (XLoading::CurrentPage == QLatin1String("book") && BookMain::instance != book && cellOf(CODE)),
                                 10000);
    }
};

// Runs the table in four processes at once: both profiles, each in two halves.
static int runEveryPart(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QStringList parts = {"desktop:0/2", "desktop:1/2", "android:0/2", "android:1/2"};
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QString &part : parts) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DORVI_SANDBOX_PART"), part);
        if (part.startsWith(QLatin1String("android")))
            env.insert(QStringLiteral("DORVIPAVREL_PLATFORM"), QStringLiteral("android"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QString::fromLocal8Bit(argv[0]), args);
        runs.push_back(std::move(p));
    }
    int failed = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        QProcess &p = *runs[i];
        const bool ended = p.waitForFinished(280000);
        printf("==== %s\n%s", qPrintable(parts[int(i)]), p.readAll().constData());
        if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            printf("FAIL!  : the part %s failed\n", qPrintable(parts[int(i)]));
            ++failed;
        }
        p.kill();
    }
    fflush(stdout);
    return failed;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DORVI_SANDBOX_PART")) {
        QCoreApplication app(argc, argv);
        return runEveryPart(argc, argv);
    }
    QGuiApplication app(argc, argv);
    TestSandbox test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sandbox.moc"
