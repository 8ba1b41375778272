/*
 * Turns files into live QML items and ties C++ controllers to them by name. A page load compiles a
 * layout, creates its root and attaches the registered controller; a game load takes a process and
 * shows its pictures through a view. Both run in a ModuleLoad, whose m_cancelled flag closes it on
 * delivery, failure or cancellation, and both hand what they made to a Module, which destroys it
 * in unload(). Symbols and warm-ups skip that path and are created within the call, from
 * components cached per name. Pages and symbols need setEngine() first; controllers must be
 * registered before the lookup that uses them.
 */
#include "stage/ModuleHost.h"

#include "platform/FileUtil.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/GameProcess.h"
#include "stage/GameView.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

namespace stage {

namespace {
// Becomes null when the engine is destroyed, so loads still under way and the symbol functions can
// test for it instead of using a dangling pointer.
QPointer<QQmlEngine> g_engine;

// The table is built on the first call, not at a fixed point of start-up. DORVI_REGISTER_PAGE
// registers from static initialisers in other source files, whose order is not defined, and
// whichever runs first finds a working table.
QHash<QString, ModuleHost::ControllerFactory> &factories()
{
    static QHash<QString, ModuleHost::ControllerFactory> f;
    return f;
}

QString errorsOf(const QQmlComponent *c)
{
    QStringList out;
    for (const QQmlError &e : c->errors())
        out << e.toString();
    return out.join(QStringLiteral("; "));
}
} // namespace

// ---------------------------------------------------------------------------------------------

PageController::PageController(QQuickItem *root)
    : QObject(root)
    , m_root(root)
{
}

void PageController::addedToStage()
{
    if (!m_built) {
        // Set before the build, so a nested call made while buildPage() runs does not build the
        // page again.
        m_built = true;
        buildPage();
    }
    onAddedToStage();
}

QQuickItem *PageController::child(const QString &name) const
{
    return stage::child(m_root, name);
}

QQuickItem *PageController::find(const QString &name) const
{
    return stage::findDescendant(m_root, name);
}

// ---------------------------------------------------------------------------------------------

Module::~Module()
{
    // Does nothing after an explicit unload(), which leaves the root, the component and the
    // process pointers null.
    unload();
}

GameProcess *Module::gameProcess() const
{
    return m_process;
}

GameView *Module::gameView() const
{
    return m_isGame ? qobject_cast<GameView *>(m_root.data()) : nullptr;
}

void Module::unload()
{
    if (m_root) {
        QQuickItem *root = m_root;
        // Cleared before the removal and the delete, so code that either of them triggers sees
        // root() as null, and a nested unload() cannot delete the item twice.
        m_root = nullptr;
        if (root->parentItem())
            stage::removeChild(root);
        delete root;
    }
    // Goes after the root that was created from it. It is null for a game.
    delete m_component;
    m_component = nullptr;
    if (m_process) {
        m_process->quit();
        m_process = nullptr;
        // The next game finds a process waiting.
        GameProcess::prepareSpareSoon(1000);
    }
}

// ---------------------------------------------------------------------------------------------

ModuleLoad::~ModuleLoad()
{
    // Set first because the connections to this object still work while the destructor's body
    // runs: a signal set off by the deletions below then ends at the m_cancelled checks.
    m_cancelled = true;
    // Delivery hands the component, or the view and the process, to the Module and nulls these
    // pointers, so what is destroyed or told to quit here was not delivered.
    delete m_component;
    delete m_view.data();
    if (m_process) {
        // A game that did not come (superseded, failed, stopped) took the spare too.
        m_process->quit();
        GameProcess::prepareSpareSoon(1000);
    }
}

void ModuleLoad::cancel()
{
    m_cancelled = true;
}

void ModuleLoad::fail(const QString &error)
{
    if (m_cancelled)
        return;
    qDebug().noquote() << "module" << m_name << "could not be loaded:" << error;
    // Closed before the signal, so a later error from the same load ends at the check above and
    // failed is emitted at most once.
    m_cancelled = true;
    Q_EMIT failed(error);
}

void ModuleLoad::startPage()
{
    QQmlEngine *engine = ModuleHost::engine();
    // Failures are reported from the event loop too, after the caller has connected.
    if (!engine) {
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("no QML engine")); });
        return;
    }
    if (!QFileInfo::exists(m_file)) {
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("no module file ") + m_file); });
        return;
    }
    watch(new QQmlComponent(engine, QUrl::fromLocalFile(m_file), QQmlComponent::Asynchronous));
}

void ModuleLoad::watch(QQmlComponent *component)
{
    m_component = component;
    // Runs from both the status signal and the timer, and whichever first finds the component
    // finished completes the load. A component ready at once has no status change left to report,
    // so the timer completes it; a slow one is still loading when the timer fires, and the signal
    // does it later. A further run stops at m_cancelled, which success and failure both set.
    auto proceed = [this] {
        if (m_cancelled || !m_component || m_component->isLoading())
            return;
        finishPage();
    };
    connect(m_component, &QQmlComponent::statusChanged, this, proceed);
    // Even a load that is ready at once completes later, never inside loadMovie.
    QTimer::singleShot(0, this, proceed);
}

void ModuleLoad::finishPage()
{
    if (m_component->isError()) {
        fail(errorsOf(m_component));
        return;
    }
    QQmlEngine *engine = ModuleHost::engine();
    // The layout may have compiled over several turns of the event loop, so the engine checked in
    // startPage() can be gone by now.
    if (!engine) {
        fail(QStringLiteral("the QML engine has gone"));
        return;
    }
    QObject *obj = m_component->create(engine->rootContext());
    auto *root = qobject_cast<QQuickItem *>(obj);
    if (!root) {
        // obj is null when creation failed and an object of another type when the root is no item;
        // the delete covers both, and the message tells them apart.
        delete obj;
        fail(m_component->isError() ? errorsOf(m_component) : QStringLiteral("the module's root is not an item"));
        return;
    }
    auto *module = new Module;
    module->m_name = m_name;
    module->m_root = root;
    // Module::unload() deletes the root, so the QML garbage collector must not do so as well.
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    // A page without a registered controller is still delivered; its controller() is then null.
    if (auto f = factories().value(m_name)) {
        PageController *ctl = f(root);
        module->m_controller = ctl;
        // Connected before loaded is emitted, so the controller also hears of the first time the
        // receiver puts the page on the stage.
        Events::on(root, EventType::AddedToStage, ctl, [ctl](Event &) { ctl->addedToStage(); });
        Events::on(root, EventType::RemovedFromStage, ctl, [ctl](Event &) { ctl->onRemovedFromStage(); });
    }
    // The component stays with the module: this runs inside its own signal.
    m_component->disconnect(this);
    module->m_component = m_component;
    m_component = nullptr;
    m_cancelled = true;   // delivered once
    Q_EMIT loaded(module);
}

void ModuleLoad::startGame(QQuickWindow *window)
{
    const QUrl url = m_file.startsWith(QLatin1String("file:")) ? QUrl(m_file) : QUrl::fromLocalFile(m_file);
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile())) {
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("no game file ") + m_file); });
        return;
    }
    // Falls back to the first Quick window of the application. With none open, window stays null
    // and is passed on like that.
    if (!window) {
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if ((window = qobject_cast<QQuickWindow *>(w)))
                break;
        }
    }
    m_process = GameProcess::take(this);
    m_view = new GameView(m_process);
    m_view->setObjectName(QStringLiteral("game_view"));
    connect(m_process, &GameProcess::failed, this, [this](const QString &error) { fail(error); });
    connect(m_process, &GameProcess::stopped, this, [this](const QString &reason) {
        if (m_cancelled)
            return;
        Q_EMIT stopped(reason);
        fail(QStringLiteral("the game's process was stopped: ") + reason);
    });
    // Delivered with its first picture, so the page holder never shows an empty view.
    connect(m_process, &GameProcess::loaded, this, [this] {
        // Delivery needs this flag and a picture, which may come in either order. With the picture
        // already there it happens at once; otherwise the first of frameShown and the timer does
        // it. If a picture comes 300 ms after this, the timer still fires at 1000 ms and
        // deliverGame() returns early.
        m_gameLoaded = true;
        if (m_view && m_view->hasFrame())
            deliverGame();
        else
            QTimer::singleShot(ModuleHost::FIRST_FRAME_WAIT_MS, this, &ModuleLoad::deliverGame);
    });
    connect(m_view, &GameView::frameShown, this, [this] {
        if (m_gameLoaded)
            deliverGame();
    });
    // Started after the connections above, so no signal that the start brings about is missed.
    if (!m_view->start(QFileInfo(url.toLocalFile()).absoluteFilePath(), window))
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("no frame buffer for the game")); });
}

void ModuleLoad::deliverGame()
{
    if (m_cancelled || !m_process || !m_view)
        return;
    m_cancelled = true;   // delivered once
    auto *module = new Module;
    module->m_name = m_name;
    module->m_isGame = true;
    module->m_root = m_view.data();
    module->m_process = m_process.data();
    GameProcess *process = m_process;
    process->setParent(module);   // the load goes once it has delivered
    process->disconnect(this);
    m_view->disconnect(this);
    m_view = nullptr;
    m_process = nullptr;
    process->setEventTarget(module->m_root);
    QPointer<Module> ref(module);
    // From here on a stopped process is reported by the module, as the load has just been
    // disconnected from it.
    connect(process, &GameProcess::stopped, module, [ref](const QString &reason) {
        if (ref)
            Q_EMIT ref->stopped(reason);
    });
    // A receiver of loaded may unload the module at once, and the process may go with it, so it is
    // checked again before the last call.
    QPointer<GameProcess> p(process);
    Q_EMIT loaded(module);
    if (p)
        p->setDelivered();
}

// ---------------------------------------------------------------------------------------------

QQmlEngine *ModuleHost::engine()
{
    return g_engine;
}

void ModuleHost::setEngine(QQmlEngine *engine)
{
    g_engine = engine;
}

QString ModuleHost::pageFile(const QString &pageName)
{
    return platform::appFolder() + QStringLiteral("/assets/pages/") + pageName + MODULE_EXTENSION;
}

ModuleLoad *ModuleHost::loadPage(const QString &pageName, QObject *parent)
{
    auto *load = new ModuleLoad(parent);
    load->m_name = pageName;
    // Checked before the name becomes part of a path. The caller gets a load object even for a
    // refused name, and hears of the failure through its failed signal.
    if (!platform::isPlainName(pageName)) {
        QTimer::singleShot(0, load, [load] { load->fail(QStringLiteral("not a page name")); });
        return load;
    }
    load->m_file = pageFile(pageName);
    load->startPage();
    return load;
}

ModuleLoad *ModuleHost::loadGame(const QString &fileUrl, QObject *parent, QQuickWindow *window)
{
    auto *load = new ModuleLoad(parent);
    load->m_name = fileUrl;
    load->m_file = fileUrl;
    if (!window) {
        if (auto *item = qobject_cast<QQuickItem *>(parent))
            window = item->window();
    }
    load->startGame(window);
    return load;
}

void ModuleHost::registerController(const QString &pageName, ControllerFactory factory)
{
    // A second registration under the same name replaces the first.
    factories().insert(pageName, std::move(factory));
}

bool ModuleHost::hasController(const QString &pageName)
{
    return factories().contains(pageName);
}

namespace {
// Kept apart from the page table, so a page and a shell item can have the same name without
// sharing a controller.
QHash<QString, ModuleHost::ControllerFactory> &shellParts()
{
    static QHash<QString, ModuleHost::ControllerFactory> parts;
    return parts;
}
} // namespace

void ModuleHost::registerShellPart(const QString &itemName, ControllerFactory factory)
{
    shellParts().insert(itemName, std::move(factory));
}

int ModuleHost::attachShellParts(QQuickItem *shellRoot)
{
    if (!shellRoot)
        return 0;
    int attached = 0;
    // The order of a QHash is unspecified, so no controller may count on another having been
    // attached before it.
    for (auto it = shellParts().cbegin(); it != shellParts().cend(); ++it) {
        QQuickItem *item = shellRoot->objectName() == it.key() ? shellRoot : findDescendant(shellRoot, it.key());
        if (!item) {
            qWarning().noquote() << "the shell layout has no item" << it.key() << "for its controller";
            continue;
        }
        // The returned controller is not stored: PageController makes itself a child of its item.
        // Unlike in finishPage(), no stage events are connected to it here.
        it.value()(item);
        ++attached;
    }
    return attached;
}

PageController *ModuleHost::attachShellPart(QQuickItem *item)
{
    if (!item)
        return nullptr;
    const auto f = shellParts().value(item->objectName());
    return f ? f(item) : nullptr;
}

namespace {
// Symbols are made often (a strip makes one per item): each component is loaded once per engine.
QQmlComponent *symbolComponent(const QString &name)
{
    if (!g_engine || !platform::isPlainName(name))
        return nullptr;
    static QHash<QString, QPointer<QQmlComponent>> cache;
    QQmlComponent *c = cache.value(name);
    // A component belongs to the engine that made it, so one cached under an earlier engine is
    // replaced rather than reused.
    if (!c || c->engine() != g_engine) {
        const QString file = platform::appFolder() + QStringLiteral("/assets/symbols/") + name + QStringLiteral(".qml");
        c = new QQmlComponent(g_engine, QUrl::fromLocalFile(file), QQmlComponent::PreferSynchronous, g_engine);
        cache.insert(name, c);
    }
    // A component that failed stays cached, so later calls with the same engine return null
    // without reading the file again.
    if (!c->isReady()) {
        qDebug().noquote() << "symbol" << name << "is not available:" << errorsOf(c);
        return nullptr;
    }
    return c;
}

// Makes one instance and drops it at once: what a first creation pays for is then paid.
bool createAndDrop(QQmlComponent *c, const ModuleHost::WarmUse &use)
{
    if (!c || !c->isReady())
        return false;
    QObject *obj = c->create(g_engine->rootContext());
    if (!obj)
        return false;
    if (auto *item = qobject_cast<QQuickItem *>(obj); item && use)
        use(item);
    delete obj;
    return true;
}
} // namespace

QQuickItem *ModuleHost::createSymbol(const QString &name, QQuickItem *parent)
{
    QQmlComponent *c = symbolComponent(name);
    if (!c)
        return nullptr;
    QObject *obj = c->create(g_engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(obj);
    if (!item) {
        delete obj;
        return nullptr;
    }
    // Given no parent, the item belongs to the caller, who must delete it.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    if (parent) {
        item->setParent(parent);   // dies with its page, not only drawn inside it
        stage::addChild(parent, item);
    }
    return item;
}

bool ModuleHost::warmSymbol(const QString &name, const WarmUse &use)
{
    // The file is looked for first, so warming a symbol that does not exist leaves no failed
    // component in the cache.
    if (!platform::isPlainName(name)
        || !QFileInfo::exists(platform::appFolder() + QStringLiteral("/assets/symbols/") + name + QStringLiteral(".qml")))
        return false;
    return createAndDrop(symbolComponent(name), use);
}

namespace {
QQmlComponent *keptPageComponent(const QString &pageName)
{
    if (!g_engine || !platform::isPlainName(pageName) || !QFileInfo::exists(ModuleHost::pageFile(pageName)))
        return nullptr;
    // Kept, so the engine's type loader keeps the compiled layout for the page's loads.
    static QHash<QString, QPointer<QQmlComponent>> warmed;
    QQmlComponent *c = warmed.value(pageName);
    if (!c || c->engine() != g_engine) {
        c = new QQmlComponent(g_engine, QUrl::fromLocalFile(ModuleHost::pageFile(pageName)), QQmlComponent::PreferSynchronous, g_engine);
        warmed.insert(pageName, c);
    }
    // May be returned with errors or still loading; both callers test isReady() themselves.
    return c;
}
} // namespace

bool ModuleHost::warmPage(const QString &pageName, const WarmUse &use)
{
    return createAndDrop(keptPageComponent(pageName), use);
}

bool ModuleHost::loadPageType(const QString &pageName)
{
    QQmlComponent *c = keptPageComponent(pageName);
    return c && c->isReady();
}

} // namespace stage
