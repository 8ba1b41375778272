#pragma once
// Opens every screen by its page name, one module in the page holder at a time. The new module is
// added on top when it has loaded, then the previous one is removed and unloaded, so the holder is
// never empty between two pages. A newer request supersedes a pending one.

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <functional>

namespace stage {
class Module;
}

class XLoading
{
public:
    // The fields of the loader's part of the app state (State below).
    static QPointer<QQuickItem> &MainLoader;
    static QString &CurrentPage;
    // The name of the last request, also when the page could not be opened (CurrentPage then
    // goes back to the page still shown): where a tap meant to lead.
    static QString &LastRequest;

    // A page name ("main", "book", ...) or the file URL of a stored game module without its
    // extension. Returns false (and opens nothing) when the page holder is not set yet.
    static bool loadMovie(const QString &FileName);

    static stage::Module *currentModule();
    static bool hasPendingLoad();

    // First opens cost what later ones do once a page's layout and the library symbols it makes
    // have been compiled and their types made (see ModuleHost::warmPage): this does that for the
    // pages whose first open would take longest, in idle time once the first page has drawn: one
    // layout or symbol per turn, only after the window has drawn no frame for a while, so no
    // animation or tap waits for more than one of them.
    static void warmUpWhenIdle();
    // Whether some of that is still to do.
    static bool warmingUp();
    // A kind of warm-up step a page brings ("bank:<symbol>" for the worksheet builders' question
    // banks): run is called with the step's name.
    static void registerWarmStep(const QString &kind, std::function<void(const QString &name)> run);
    // One more step for the idle warm-up ("kind:name"), run once the window is quiet again;
    // pages ask for what only they lead to (the video backend from the pages that list videos).
    static void warmWhenIdle(const QString &step);
    // Renewing it drops the current module and any pending load.
    struct State;
};
