// Games in a process of their own against the same game scene run in the app's own process.
//
// "child": the whole app (offscreen, software renderer), a sample game stored as a lesson item,
// its cell tapped through the window; the game runs in dorvigame and the app shows its frames.
// "in-process": the child's own engine and scene (the dorvigamechild library) made in this
// process, drawn into a buffer that an item of a window of this process copies and shows, input
// passed to the scene by a function call. Both at 1280x720.
//
// Figures, each the median of the runs (and the slowest):
//   open:  from the tap to the window's first frame with the game in it (the engine made
//          beforehand in both: the child's spare is ready, the in-process engine is made);
//   input: from a press on an answer to the window's first frame that shows its response;
//   app CPU per game frame, over 3 s of a game that moves all the time (the app's whole process:
//          copying and drawing the picture, and in-process also making it);
//   the game process's resident memory (child only), ready as a spare and with the game loaded.
//
// Usage: bench_games [runs]   (default 10)

#include "BenchApp.h"
#include "gamechild/GameEngine.h"
#include "gamechild/GameScene.h"
#include "pages/book/BookMain.h"
#include "pages/mother/BackButtonClip.h"
#include "stage/DisplayTree.h"
#include "stage/GameProcess.h"
#include "stage/GameView.h"
#include "support/PageStage.h"
#include "support/SampleGames.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <sys/resource.h>

namespace {

qint64 nowNs()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t.nsecsElapsed();
}

double cpuSecondsSelf()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double cpuSecondsOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = f.readAll();
    const QList<QByteArray> v = s.mid(s.lastIndexOf(')') + 2).split(' ');
    // After the command: state(0) ppid ... utime(11) stime(12)
    return (v.value(11).toDouble() + v.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

qint64 rssOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return done();
}

struct Stats
{
    QList<double> v;
    double median() const
    {
        if (v.isEmpty())
            return 0;
        QList<double> s = v;
        std::sort(s.begin(), s.end());
        return s.at(s.size() / 2);
    }
    double max() const { return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end()); }
};

// The next frame the window puts on screen after `when()` holds: its time.
qint64 nextSwapAfter(QQuickWindow *w, const std::function<bool()> &when, int timeoutMs)
{
    qint64 at = -1;
    bool armed = false;
    auto c = QObject::connect(w, &QQuickWindow::frameSwapped, w, [&] {
        if (at < 0 && armed)
            at = nowNs();
    });
    QElapsedTimer t;
    t.start();
    while (at < 0 && t.elapsed() < timeoutMs) {
        if (!armed && when()) {
            armed = true;
            w->update();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QObject::disconnect(c);
    return at;
}

stage::GameView *findView(QQuickItem *item)
{
    if (auto *v = qobject_cast<stage::GameView *>(item))
        return v;
    for (QQuickItem *c : item->childItems())
        if (stage::GameView *v = findView(c))
            return v;
    return nullptr;
}

stage::GameView *gameView(QQuickWindow *w)
{
    return findView(w->contentItem());
}

// ---- the in-process side: the child's scene, shown by an item of this process's window ----

class InProcessView : public QQuickPaintedItem
{
public:
    explicit InProcessView(QQuickItem *parent) : QQuickPaintedItem(parent)
    {
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    gamechild::GameScene *scene = nullptr;
    QImage shown;
    int frames = 0;
    void paint(QPainter *p) override
    {
        if (!shown.isNull())
            p->drawImage(0, 0, shown);
    }
    void take(const QImage &buffer)
    {
        shown = buffer.copy();   // the copy the app makes of the child's buffer
        ++frames;
        scene->frameTaken();
        update();
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        scene->mouse(QEvent::MouseButtonPress, e->position(), e->button(), e->buttons(), e->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        scene->mouse(QEvent::MouseButtonRelease, e->position(), e->button(), e->buttons(), e->modifiers());
    }
};

struct InProcessGame
{
    std::unique_ptr<gamechild::GameEngine> engine;
    std::unique_ptr<gamechild::GameScene> scene;
    QImage buffer;
    QObject *root = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    benchapp::prepareEnvironment("offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    qputenv("DORVI_AUDIO", "fake");
    // As in the game's process: no compiled units from the disk cache.
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString content = testenv::buildDir() + QStringLiteral("/content/assets/");
    const QString apples = content + samplegames::byName(QStringLiteral("count_apples"))->contentPath();
    const QString balloon = content + samplegames::byName(QStringLiteral("match_colors"))->contentPath();
    const QPointF wrongAnswer(360, 515);   // count_apples: a wrong bubble of the first round; it shakes

    Stats childOpen, childInput, inOpen, inInput;
    double childCpuPerFrame = 0, childGameCpuPerFrame = 0, inCpuPerFrame = 0, childFps = 0, inFps = 0;
    qint64 spareRss = 0, gameRss = 0;

    // ---------------- the child: the whole app ----------------
    {
        benchapp::Session s;
        if (!s.start())
            return 1;
        QQuickWindow *w = s.view();
        const QString lesson = AirModel::storagePath + QLatin1Char('/') + Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS
                               + QStringLiteral("mathematics1/lesson1/");
        QDir().mkpath(lesson);
        QFile::copy(apples, lesson + QStringLiteral("gcnt-01.dpm"));
        QFile::copy(balloon, lesson + QStringLiteral("gcnt-02.dpm"));

        auto openBook = [&] {
            Model::getInstance().Spider_unit_name = QStringLiteral("mylesson");
            XLoading::loadMovie(QStringLiteral("book"));
            return waitUntil([] { return BookMain::instance && BookMain::instance->isStarted() && !XLoading::hasPendingLoad(); }, 10000);
        };
        auto cell = [](const QString &code) -> QQuickItem * {
            if (!BookMain::instance)
                return nullptr;
            for (QQuickItem *c : BookMain::instance->strip()->childItems())
                if (c->property("file_name").toString() == code && c->isVisible())
                    return stage::child(c, QStringLiteral("hit_mc"));
            return nullptr;
        };
        auto tapAt = [&](QPointF p) {
            QTest::mousePress(w, Qt::LeftButton, {}, p.toPoint());
            QTest::mouseRelease(w, Qt::LeftButton, {}, p.toPoint(), 30);
        };
        auto back = [&] {
            waitUntil([] { return BackButtonClip::takingPresses(); }, 15000);
            tapAt(testenv::tapPoint(BackButtonClip::instance->clip()));
            waitUntil([] { return XLoading::CurrentPage == QLatin1String("book") && BookMain::instance && BookMain::instance->isStarted(); }, 10000);
        };

        for (int i = 0; i < runs; ++i) {
            if (!openBook())
                return 2;
            // The spare is made while the book page is idle.
            waitUntil([] { return stage::GameProcess::spare() && stage::GameProcess::spare()->state() == stage::GameProcess::State::Ready; }, 5000);
            waitUntil([&] { return cell(QStringLiteral("gcnt-01")) != nullptr; }, 5000);
            QTest::qWait(800);   // the strip's entrance over
            if (stage::GameProcess *spare = stage::GameProcess::spare())
                spareRss = std::max(spareRss, rssOf(spare->pid()));
            const QPointF at = testenv::tapPoint(cell(QStringLiteral("gcnt-01")));
            const qint64 t0 = nowNs();
            tapAt(at);
            const qint64 t1 = nextSwapAfter(w, [&] { return gameView(w) && gameView(w)->hasFrame(); }, 10000);
            if (t1 > 0)
                childOpen.v << (t1 - t0) / 1e6;
            else
                std::fprintf(stderr, "child: no game frame (page %s, view %d)\n", qPrintable(XLoading::CurrentPage), gameView(w) != nullptr);
            // Presses on a wrong answer, each with time to settle first.
            stage::GameView *view = gameView(w);
            for (int k = 0; view && k < 3; ++k) {
                QTest::qWait(700);
                int shown = 0;
                auto c = QObject::connect(view, &stage::GameView::frameShown, view, [&] { ++shown; });
                const QPoint p = samplegames::designToWindow(w->size()).map(wrongAnswer).toPoint();
                // The game answers a tap on its release.
                QTest::mousePress(w, Qt::LeftButton, {}, p);
                QCoreApplication::processEvents();
                shown = 0;
                const qint64 p0 = nowNs();
                QTest::mouseRelease(w, Qt::LeftButton, {}, p, 0);
                const qint64 p1 = nextSwapAfter(w, [&] { return shown > 0; }, 3000);
                QObject::disconnect(c);
                if (p1 > 0)
                    childInput.v << (p1 - p0) / 1e6;
            }
            if (view && view->process())
                gameRss = std::max(gameRss, rssOf(view->process()->pid()));
            back();
        }

        // A game that moves all the time: the app's CPU for each of its frames.
        openBook();
        waitUntil([] { return stage::GameProcess::spare() && stage::GameProcess::spare()->state() == stage::GameProcess::State::Ready; }, 5000);
        waitUntil([&] { return cell(QStringLiteral("gcnt-02")) != nullptr; }, 5000);
        QTest::qWait(800);
        tapAt(testenv::tapPoint(cell(QStringLiteral("gcnt-02"))));
        waitUntil([&] { return gameView(w) && gameView(w)->hasFrame(); }, 10000);
        QTest::qWait(500);
        if (stage::GameView *view = gameView(w)) {
            int shown = 0;
            auto c = QObject::connect(view, &stage::GameView::frameShown, view, [&] { ++shown; });
            const qint64 pid = view->process()->pid();
            const double app0 = cpuSecondsSelf(), child0 = cpuSecondsOf(pid);
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const double app1 = cpuSecondsSelf(), child1 = cpuSecondsOf(pid);
            gameRss = std::max(gameRss, rssOf(pid));
            QObject::disconnect(c);
            if (shown > 0) {
                childCpuPerFrame = (app1 - app0) / shown * 1000;
                childGameCpuPerFrame = (child1 - child0) / shown * 1000;
                childFps = shown / (t.elapsed() / 1000.0);
            }
        }
        back();
    }

    // ---------------- in-process: the child's scene in this process ----------------
    {
        QQuickWindow w;
        w.resize(1280, 720);
        auto *view = new InProcessView(w.contentItem());
        view->setSize(QSizeF(1280, 720));
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            qWarning("bench_games: the window was not shown");
        auto load = [&](const QString &file, InProcessGame &g) -> bool {
            g.scene = std::make_unique<gamechild::GameScene>();
            view->scene = g.scene.get();
            g.buffer = QImage(1280, 720, QImage::Format_ARGB32_Premultiplied);
            g.scene->setTarget(g.buffer.bits(), g.buffer.size());
            QObject::connect(g.scene.get(), &gamechild::GameScene::frameReady, view, [&g, view] { view->take(g.buffer); });
            const QUrl url = QUrl::fromLocalFile(file);
            g.engine->setModule(url);
            QQmlComponent component(g.engine->engine(), url);
            g.root = component.create();
            auto *item = qobject_cast<QQuickItem *>(g.root);
            if (!item) {
                std::fprintf(stderr, "in-process: %s\n", qPrintable(component.errorString()));
                return false;
            }
            g.scene->setRoot(item);
            return true;
        };
        auto makeEngine = [] {
            return std::make_unique<gamechild::GameEngine>([](stage::game::Msg, const QList<QVariant> &) {}, [](const QString &) {});
        };
        for (int i = 0; i < runs; ++i) {
            InProcessGame g;
            g.engine = makeEngine();   // made beforehand, as the spare is
            QTest::qWait(300);
            const int before = view->frames;
            const qint64 t0 = nowNs();
            if (!load(apples, g))
                return 3;
            const qint64 t1 = nextSwapAfter(&w, [&] { return view->frames > before; }, 10000);
            if (t1 > 0)
                inOpen.v << (t1 - t0) / 1e6;
            for (int k = 0; k < 3; ++k) {
                QTest::qWait(700);
                const QPoint p = wrongAnswer.toPoint();
                QTest::mousePress(&w, Qt::LeftButton, {}, p);
                QCoreApplication::processEvents();
                const int seen = view->frames;
                const qint64 p0 = nowNs();
                QTest::mouseRelease(&w, Qt::LeftButton, {}, p, 0);
                const qint64 p1 = nextSwapAfter(&w, [&] { return view->frames > seen; }, 3000);
                if (p1 > 0)
                    inInput.v << (p1 - p0) / 1e6;
            }
            view->scene = nullptr;
            delete g.root;
            g.scene.reset();
            g.engine.reset();
        }
        {
            InProcessGame g;
            g.engine = makeEngine();
            if (load(balloon, g)) {
                QTest::qWait(500);
                const int f0 = view->frames;
                const double c0 = cpuSecondsSelf();
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < 3000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                const int frames = view->frames - f0;
                if (frames > 0) {
                    inCpuPerFrame = (cpuSecondsSelf() - c0) / frames * 1000;
                    inFps = frames / (t.elapsed() / 1000.0);
                }
            }
            view->scene = nullptr;
            delete g.root;
        }
    }

    // The copy the app makes of each frame, alone: the shared buffer into the view's picture.
    double copyMs = 0;
    {
        stage::game::FrameBuffer shared, drawn;
        if (shared.create(QSize(1280, 720)) && drawn.attach(::dup(shared.fd()), QSize(1280, 720))) {
            // A picture in it, as the game's process leaves one (untouched pages read as zeros, fast).
            for (qint64 i = 0; i < stage::game::frameBytes(QSize(1280, 720)); i += 4)
                std::memcpy(drawn.data() + i, &i, 4);
            QImage picture(1280, 720, QImage::Format_ARGB32_Premultiplied);
            const double c0 = cpuSecondsSelf();
            for (int i = 0; i < 200; ++i)
                std::memcpy(picture.bits(), shared.data(), size_t(stage::game::frameBytes(QSize(1280, 720))));
            copyMs = (cpuSecondsSelf() - c0) / 200 * 1000;
        }
    }

    std::printf("bench_games: %d runs, 1280x720, offscreen, software renderer\n", runs);
    std::printf("%-44s %12s %12s\n", "", "child", "in-process");
    std::printf("%-44s %6.0f (%4.0f) %6.0f (%4.0f)\n", "tap to first game frame, ms (slowest)", childOpen.median(), childOpen.max(),
                inOpen.median(), inOpen.max());
    std::printf("%-44s %6.1f (%4.0f) %6.1f (%4.0f)\n", "press to frame showing it, ms (slowest)", childInput.median(), childInput.max(),
                inInput.median(), inInput.max());
    std::printf("%-44s %12.2f %12.2f\n", "app CPU per game frame, ms", childCpuPerFrame, inCpuPerFrame);
    std::printf("%-44s %12.2f %12s\n", "  of which copying the picture, ms", copyMs, "-");
    std::printf("%-44s %12.2f %12s\n", "game process CPU per frame, ms", childGameCpuPerFrame, "-");
    std::printf("%-44s %12.0f %12.0f\n", "game frames per second (moving game)", childFps, inFps);
    std::printf("%-44s %12.0f %12s\n", "game process resident, ready as spare, MB", spareRss / 1048576.0, "-");
    std::printf("%-44s %12.0f %12s\n", "game process resident, game loaded, MB", gameRss / 1048576.0, "-");
    return 0;
}
