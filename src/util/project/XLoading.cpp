#include "util/project/XLoading.h"

#include "gamesevent/GameEventBridge.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/BackControl.h"
#include "stage/ControlLog.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/GameProcess.h"
#include "stage/ModuleHost.h"
#include "stage/PictureKeeper.h"
#include "stage/Tween.h"
#include "stage/PointerRouter.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The page holder, the page in it and the one on its way.
struct XLoading::State
{
    QPointer<QQuickItem> MainLoader;
    QString CurrentPage;
    QString LastRequest;
    QPointer<stage::ModuleLoad> pending;
    QPointer<stage::Module> current;
    // The request name of the page in the holder, and whether the back button was shown for it:
    // what a refused load goes back to.
    QString shownPage;
    bool shownWithBack = false;
    QPointer<QObject> warmer;   // the idle warm-up while it has work left

    State() = default;
    State(const State &) = delete;
    ~State()
    {
        delete warmer.data();
        delete pending.data();
        delete current.data();
    }
};

namespace {
XLoading::State &state()
{
    return platform::AppState::part<XLoading::State>();
}
} // namespace

QPointer<QQuickItem> &XLoading::MainLoader = state().MainLoader;
QString &XLoading::CurrentPage = state().CurrentPage;
QString &XLoading::LastRequest = state().LastRequest;

namespace {

bool isGameFile(const QString &name)
{
    return name.startsWith(QLatin1String("file:")) || name.startsWith(QLatin1Char('/'));
}

// However a game behaves, the back button takes presses again this long after its first finish.
constexpr double BACK_LOCK_SECONDS = 10.0;

void listenForGameEvents(QQuickItem *root)
{
    stage::Events::on(root, GameEventBridge::GAME_INCORRECT_CALL, root, [](stage::Event &e) {
        const double step = e.data.value(QStringLiteral("step"), 1).toDouble();
        SuccessFunction::HalkIncorrectCall(step > 0 ? static_cast<quint32>(std::floor(step)) : 0);
    });
    auto finished = std::make_shared<bool>(false);
    QPointer<QQuickItem> owner(root);
    stage::Events::on(root, GameEventBridge::GAME_FINISH, root, [finished, owner](stage::Event &e) {
        // The first finish starts the award; a game that finishes again would lock the back
        // button again and put the award off for as long as it likes.
        if (*finished)
            return;
        *finished = true;
        double delay = 0.5;
        if (auto *g = dynamic_cast<GameEventBridge *>(&e))
            delay = g->delayForshowDialog;
        else if (e.data.contains(QStringLiteral("delayForshowDialog")))
            delay = e.data.value(QStringLiteral("delayForshowDialog")).toDouble();
        stage::BackControl::instance().setTakingPresses(false);
        if (owner) {
            stage::Tween::delayedCall(BACK_LOCK_SECONDS, owner.data(), [] {
                stage::BackControl &back = stage::BackControl::instance();
                if (back.showing() && !back.takingPresses())
                    back.setTakingPresses(true);
            });
        }
        SuccessFunction::FinalAttack(delay > 0 ? static_cast<quint32>(std::floor(delay)) : 0);
    });
}

// Shown when a game had to be closed: "This game did not work properly and was closed."
const QString GAME_STOPPED_MESSAGE = QStringLiteral("این بازی درست کار نکرد و بسته شد.");

// A game that ran away goes at once (its memory with it), and the child is led back as the back
// button would lead them: to the book page it was opened from, with a button that takes presses
// (the game may have locked it with its finish, and no award will come to free it).
void stopGame(stage::Module *module)
{
    if (module != state().current)
        return;
    SuccessFunction::cancelPending();
    delete module;
    ToastManager::show(GAME_STOPPED_MESSAGE);
    stage::BackControl::instance().action();
    if (stage::BackControl::instance().showing())
        stage::BackControl::instance().setTakingPresses(true);
}

void onLoaded(stage::Module *module)
{
    QQuickItem *holder = XLoading::MainLoader;
    if (!holder) {
        delete module;
        return;
    }
    state().pending = nullptr;
    stage::Module *previous = state().current;
    stage::addChild(holder, module->root());
    if (QQuickWindow *w = holder->window()) {
        w->contentItem()->forceActiveFocus();
        if (stage::PointerRouter *router = stage::PointerRouter::of(w))
            router->contentShown(module->root());
    }
    // What the page showed, also cells made on later frames and pictures that follow a state,
    // stays decoded for its next open.
    if (previous && previous->root() && !previous->isGame())
        stage::pictures::keep(previous->root());
    if (previous)
        delete previous;   // removes its root from the holder and unloads it
    // Anything else left under the holder below the new page goes too.
    while (stage::numChildren(holder) > 1 && stage::childAt(holder, 0) != module->root())
        delete stage::childAt(holder, 0);
    module->setParent(holder);
    state().current = module;
    listenForGameEvents(module->root());
    stage::controllog::pageShown();
    if (module->isGame())
        QObject::connect(module, &stage::Module::stopped, module, [module] { stopGame(module); });
}
} // namespace

namespace {

// What the pages whose first open would take longest make: the book page with its strip's
// symbols, the worksheet builder of the child's grade, and every grade's question banks' counts
// with the other builders' layouts. Other pages open in a frame or two the first time too;
// warming everything cost 0.4 s of CPU and 13 MB.
QStringList warmUpSteps()
{
    QStringList steps = {QStringLiteral("page:book")};
    for (const char *symbol : {"cell_mc", "logo_mc", "main_island", "lesson_button_mc", "dialog_mc", "download_dialog_mc"})
        steps << QStringLiteral("symbol:") + QLatin1String(symbol);
    const quint32 grade = Model::getInstance().Section;
    if (grade < 1 || grade > 5)
        return steps;
    steps << QStringLiteral("page:examplebuilder%1").arg(grade);
    for (const char *symbol : {"ExamplebuilderQuestion", "examplebuilder_Paper", "NumericKeyboardMain"})
        steps << QStringLiteral("symbol:") + QLatin1String(symbol);
    const QDir symbols(platform::appFolder() + QStringLiteral("/assets/symbols"));
    // Its question banks are counted, which is what an open needs of them.
    for (const QFileInfo &f : symbols.entryInfoList({QStringLiteral("examplebuilder%1_Book*.qml").arg(grade)}, QDir::Files, QDir::Name))
        steps << QStringLiteral("bank:") + f.completeBaseName();
    // The other grades' builders are only loaded, their banks counted: a parent may look at them.
    for (quint32 other = 1; other <= 5; ++other) {
        if (other == grade)
            continue;
        steps << QStringLiteral("type:page:examplebuilder%1").arg(other);
        for (const QFileInfo &f : symbols.entryInfoList({QStringLiteral("examplebuilder%1_Book*.qml").arg(other)}, QDir::Files, QDir::Name))
            steps << QStringLiteral("bank:") + f.completeBaseName();
    }
    return steps;
}

// A page's first texts load the font engines of their families and sizes (39 on the book page,
// a quarter of its first open): every text of a warmed instance is laid out once with Persian
// text in its own font and once in the caption font, which pages give their item titles.
void layOutTexts(QQuickItem *item)
{
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        item->setProperty("text", QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی ۰۱۲۳۴۵۶۷۸۹ 0123456789"));
        CaptionFont::applyTo(item);
    }
    const QList<QQuickItem *> kids = item->childItems();
    for (QQuickItem *kid : kids)
        layOutTexts(kid);
}

// A warmed instance's texts are laid out and its pictures decoded and kept.
void warmUse(QQuickItem *item)
{
    layOutTexts(item);
    stage::pictures::keep(item);
}

QHash<QString, std::function<void(const QString &)>> &warmSteps()
{
    static QHash<QString, std::function<void(const QString &)>> kinds;
    return kinds;
}

// The instances the warm-up made and dropped leave their memory free inside malloc's heap, where
// it stays resident until something reuses it: given back to the system once the steps are done.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Runs the warm-up's steps one per turn while the window is quiet; goes when they are done.
class IdleWarmer : public QObject
{
public:
    static constexpr int QUIET_MS = 1500;  // no frame for this long: nothing moves, nobody taps
    static constexpr int GAP_MS = 16;      // between two steps, for input and timers

    void add(const QString &step)
    {
        if (!m_steps.contains(step))
            m_steps << step;
    }

    IdleWarmer(QQuickWindow *window, QStringList steps)
        : QObject(window)
        , m_window(window)
        , m_steps(std::move(steps))
    {
        connect(window, &QQuickWindow::afterAnimating, this, [this] {
            m_drawn = true;
            m_sinceFrame.restart();
        });
        m_sinceFrame.start();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &IdleWarmer::step);
        m_timer.start(QUIET_MS);
    }

private:
    void step()
    {
        if (!m_window || !stage::ModuleHost::engine()) {
            deleteLater();
            return;
        }
        const qint64 quietFor = m_sinceFrame.elapsed();
        if (!m_drawn || quietFor < QUIET_MS || XLoading::hasPendingLoad()) {
            m_timer.start(int(std::max<qint64>(GAP_MS, QUIET_MS - quietFor)));
            return;
        }
        const QString step = m_steps.takeFirst();
        const QString name = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("type:page:")))
            stage::ModuleHost::loadPageType(step.section(QLatin1Char(':'), 2));
        else if (step.startsWith(QLatin1String("page:")))
            stage::ModuleHost::warmPage(name, warmUse);
        else if (const auto run = warmSteps().value(step.section(QLatin1Char(':'), 0, 0)))
            run(name);
        else
            stage::ModuleHost::warmSymbol(name, warmUse);
        if (m_steps.isEmpty()) {
            returnFreedMemory();
            deleteLater();
            return;
        }
        m_timer.start(GAP_MS);
    }

    QPointer<QQuickWindow> m_window;
    QStringList m_steps;
    QElapsedTimer m_sinceFrame;
    QTimer m_timer;
    bool m_drawn = false;
};

} // namespace

void XLoading::warmUpWhenIdle()
{
    QQuickWindow *window = MainLoader ? MainLoader->window() : nullptr;
    if (!window || state().warmer)
        return;
    // A game's process takes a while to start: one is made ready once the first picture is up.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [once] {
        QObject::disconnect(*once);
        stage::GameProcess::prepareSpareSoon(500);
    });
    state().warmer = new IdleWarmer(window, warmUpSteps());
}

void XLoading::warmWhenIdle(const QString &step)
{
    QQuickWindow *window = MainLoader ? MainLoader->window() : nullptr;
    if (!window)
        return;
    if (auto *warmer = static_cast<IdleWarmer *>(state().warmer.data())) {
        warmer->add(step);
        return;
    }
    state().warmer = new IdleWarmer(window, {step});
}

void XLoading::registerWarmStep(const QString &kind, std::function<void(const QString &)> run)
{
    warmSteps().insert(kind, std::move(run));
}

bool XLoading::warmingUp()
{
    return !state().warmer.isNull();
}

bool XLoading::loadMovie(const QString &FileName)
{
    if (!MainLoader) {
        qWarning("MainLoader Is Null: the shell sets XLoading::MainLoader during start-up; open pages after it");
        return false;
    }
    if (state().pending)
        delete state().pending.data();   // a superseded load never reaches the holder
    if (QQuickWindow *w = MainLoader->window()) {
        if (stage::PointerRouter *router = stage::PointerRouter::of(w))
            router->pageRequested();
    }

    stage::ModuleLoad *load = isGameFile(FileName)
                                  ? stage::ModuleHost::loadGame(FileName + Model::MODULE_EXTENSION, MainLoader)
                                  : stage::ModuleHost::loadPage(FileName, MainLoader);
    state().pending = load;
    QObject::connect(load, &stage::ModuleLoad::loaded, load, [load, FileName](stage::Module *m) {
        if (state().pending != load) {
            delete m;
            return;
        }
        load->deleteLater();
        state().shownPage = FileName;
        state().shownWithBack = stage::BackControl::instance().showing();
        onLoaded(m);
    });
    // A game whose process had to be stopped before it showed: the child is told, and stays on
    // the page it tapped it on.
    QObject::connect(load, &stage::ModuleLoad::stopped, load, [load] {
        if (state().pending == load)
            ToastManager::show(GAME_STOPPED_MESSAGE);
    });
    // A page that cannot be opened changes nothing: the back button keeps routing from the page
    // still shown, and is not left showing over a page that has none.
    QObject::connect(load, &stage::ModuleLoad::failed, load, [load](const QString &) {
        if (state().pending == load) {
            state().pending = nullptr;
            CurrentPage = state().shownPage;
            if (!state().shownWithBack && stage::BackControl::instance().showing())
                stage::BackControl::instance().hide();
        }
        load->deleteLater();
    });

    CurrentPage = FileName;
    LastRequest = FileName;
    if (FileName != QLatin1String("main") && FileName != QLatin1String("splash")
        && FileName != QLatin1String("section"))
        stage::BackControl::instance().show();
    return true;
}

stage::Module *XLoading::currentModule()
{
    return state().current;
}

bool XLoading::hasPendingLoad()
{
    return !state().pending.isNull();
}
