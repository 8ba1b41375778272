#pragma once
// Loads page modules and game modules. A page module is an authored QML layout (a file with the
// module extension in the application folder's assets/pages/) plus the C++ controller that the
// page's name selects; a game module is a downloaded QML document that runs in a process of its
// own (see GameProcess.h), shown by a GameView. Loads complete asynchronously, on the event loop,
// never inside the call that started them.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <functional>
#include <memory>

class QQmlEngine;
class QQmlComponent;
class QQuickWindow;

namespace stage {

class GameProcess;
class GameView;

// Base of every page's C++ controller. It is a child of the page's root item, so it dies with it.
class PageController : public QObject
{
    Q_OBJECT
public:
    explicit PageController(QQuickItem *root);
    QQuickItem *root() const { return m_root; }
    QQuickItem *child(const QString &name) const;   // named child of the root, one level
    QQuickItem *find(const QString &name) const;    // first descendant of that name

    // The page was put into the page holder: the first time it builds itself, then (every time)
    // onAddedToStage() follows. A page taken out and put back is not built twice.
    void addedToStage();
    virtual void onAddedToStage() {}
    virtual void onRemovedFromStage() {}

protected:
    virtual void buildPage() {}

private:
    QPointer<QQuickItem> m_root;
    bool m_built = false;
};

// One loaded module: the root item and whatever must live as long as it.
class Module : public QObject
{
    Q_OBJECT
public:
    ~Module() override;
    QString name() const { return m_name; }
    bool isGame() const { return m_isGame; }
    // What the page holder holds: a page's root item, or for a game the view of its pictures.
    QQuickItem *root() const { return m_root; }
    // A game's view and process (null for a page).
    GameView *gameView() const;
    GameProcess *gameProcess() const;
    PageController *controller() const { return m_controller; }
    // Removes the root from the tree and destroys it; a game's process is told to quit (and
    // killed if it lingers), without waiting for it.
    void unload();

Q_SIGNALS:
    // A game whose process was stopped (it hung, crashed, broke the link or went over a limit);
    // it should be unloaded. Emitted on a turn of the event loop of its own.
    void stopped(const QString &reason);

private:
    friend class ModuleHost;
    friend class ModuleLoad;
    Module() = default;
    QString m_name;
    bool m_isGame = false;
    QPointer<QQuickItem> m_root;
    QPointer<PageController> m_controller;
    QQmlComponent *m_component = nullptr; // owned
    QPointer<GameProcess> m_process;      // quit() at unload
};

// A load in progress. Deleting it (or cancel()) drops the load: nothing is ever delivered.
class ModuleLoad : public QObject
{
    Q_OBJECT
public:
    ~ModuleLoad() override;
    void cancel();
    QString name() const { return m_name; }

Q_SIGNALS:
    // The module is ready; the receiver takes ownership of it.
    void loaded(stage::Module *module);
    void failed(const QString &error);
    // A game's process was stopped while its module was being made (failed follows).
    void stopped(const QString &reason);

private:
    friend class ModuleHost;
    explicit ModuleLoad(QObject *parent) : QObject(parent) {}
    void startPage();
    void startGame(QQuickWindow *window);
    void deliverGame();
    void watch(QQmlComponent *component);
    void finishPage();
    void fail(const QString &error);
    QString m_name;
    QString m_file;
    QQmlComponent *m_component = nullptr;
    QPointer<GameProcess> m_process;
    QPointer<GameView> m_view;
    bool m_gameLoaded = false;
    bool m_cancelled = false;
};

class ModuleHost
{
public:
    using ControllerFactory = std::function<PageController *(QQuickItem *root)>;

    // File extension of loadable modules: page modules and game modules alike.
    static inline const QString MODULE_EXTENSION = QStringLiteral(".dpm");

    // The app's own engine: page layouts, the shell layout and library symbols.
    static QQmlEngine *engine();
    static void setEngine(QQmlEngine *engine);

    // Page layouts live in <application folder>/assets/pages/<name><module extension>.
    static QString pageFile(const QString &pageName);
    static ModuleLoad *loadPage(const QString &pageName, QObject *parent);
    // A game module from its stored file (path or file URL, with the module extension), shown
    // at the size of window (default: the window of parent, when it is an item).
    static ModuleLoad *loadGame(const QString &fileUrl, QObject *parent, QQuickWindow *window = nullptr);
    // How long a game's process may take from its module to its first picture before the view is
    // delivered anyway (a module that draws nothing).
    static constexpr int FIRST_FRAME_WAIT_MS = 1000;

    static void registerController(const QString &pageName, ControllerFactory factory);
    static bool hasController(const QString &pageName);

    // The shell's layout holds items only; its behaviour is attached like a page's: each
    // controller registered for an item name is made for the first item of that name (the root
    // itself or a descendant). Returns how many were attached.
    static void registerShellPart(const QString &itemName, ControllerFactory factory);
    static int attachShellParts(QQuickItem *shellRoot);
    // The controller registered for item's own name, made for it (null when none is registered).
    static PageController *attachShellPart(QQuickItem *item);

    // Library symbol: <application folder>/assets/symbols/<name>.qml, created as a child of parent.
    static QQuickItem *createSymbol(const QString &name, QQuickItem *parent);

    // Ahead of a first open: loads a page's layout or a library symbol and makes and drops one
    // instance of it (no controller, never on the stage), so the engine holds its compiled types
    // and property caches and the first open costs what a later one does. False when it cannot.
    // use, when given, runs on the instance before it is dropped (to make what its controller
    // would make of it, such as laid-out text).
    using WarmUse = std::function<void(QQuickItem *)>;
    static bool warmPage(const QString &pageName, const WarmUse &use = {});
    static bool warmSymbol(const QString &name, const WarmUse &use = {});
    // Only loads a page's layout (its compiled types are kept), making no instance: cheaper, for
    // pages opened less often.
    static bool loadPageType(const QString &pageName);
};

// Registers a page controller class at load time of the library.
#define DORVI_PAGE_CONCAT2(a, b) a##b
#define DORVI_PAGE_CONCAT(a, b) DORVI_PAGE_CONCAT2(a, b)
#define DORVI_REGISTER_PAGE(pageName, ControllerClass)                                              \
    static const bool DORVI_PAGE_CONCAT(dorvi_registered_page_, __LINE__) = [] {                                   \
        ::stage::ModuleHost::registerController(pageName, [](QQuickItem *root) {                  \
            return new ControllerClass(root);                                                     \
        });                                                                                        \
        return true;                                                                               \
    }()

#define DORVI_REGISTER_SHELL_PART(itemName, ControllerClass)                                        \
    static const bool DORVI_PAGE_CONCAT(dorvi_registered_part_, __LINE__) = [] {                                   \
        ::stage::ModuleHost::registerShellPart(itemName, [](QQuickItem *root) {                   \
            return new ControllerClass(root);                                                     \
        });                                                                                        \
        return true;                                                                               \
    }()

} // namespace stage
