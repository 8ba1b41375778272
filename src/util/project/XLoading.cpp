#include "util/project/XLoading.h"

#include "gamesevent/GameEventBridge.h"
#include "model/Model.h"
#include "stage/BackControl.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/ControlLog.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickWindow>
#include <cmath>

QPointer<QQuickItem> XLoading::MainLoader;
QString XLoading::CurrentPage;
QString XLoading::LastRequest;

namespace {
QPointer<stage::ModuleLoad> g_pending;
QPointer<stage::Module> g_current;
// The request name of the page in the holder, and whether the back button was shown for it:
// what a refused load goes back to.
QString g_shownPage;
bool g_shownWithBack = false;

bool isGameFile(const QString &name)
{
    return name.startsWith(QLatin1String("file:")) || name.startsWith(QLatin1Char('/'));
}

void listenForGameEvents(QQuickItem *root)
{
    stage::Events::on(root, GameEventBridge::GAME_INCORRECT_CALL, root, [](stage::Event &e) {
        const double step = e.data.value(QStringLiteral("step"), 1).toDouble();
        SuccessFunction::HalkIncorrectCall(step > 0 ? static_cast<quint32>(std::floor(step)) : 0);
    });
    stage::Events::on(root, GameEventBridge::GAME_FINISH, root, [](stage::Event &e) {
        double delay = 0.5;
        if (auto *g = dynamic_cast<GameEventBridge *>(&e))
            delay = g->delayForshowDialog;
        else if (e.data.contains(QStringLiteral("delayForshowDialog")))
            delay = e.data.value(QStringLiteral("delayForshowDialog")).toDouble();
        stage::BackControl::instance().setTakingPresses(false);
        SuccessFunction::FinalAttack(delay > 0 ? static_cast<quint32>(std::floor(delay)) : 0);
    });
}

// Shown when the watchdog had to stop a game: "This game did not work properly and was closed."
const QString GAME_STOPPED_MESSAGE = QStringLiteral("این بازی درست کار نکرد و بسته شد.");

// A game that ran away goes at once (its memory with it), and the child is led back as the back
// button would lead them: to the book page it was opened from.
void stopGame(stage::Module *module)
{
    if (module != g_current)
        return;
    SuccessFunction::cancelPending();
    delete module;
    ToastManager::show(GAME_STOPPED_MESSAGE);
    stage::BackControl::instance().action();
}

void onLoaded(stage::Module *module)
{
    QQuickItem *holder = XLoading::MainLoader;
    if (!holder) {
        delete module;
        return;
    }
    g_pending = nullptr;
    stage::Module *previous = g_current;
    stage::addChild(holder, module->root());
    if (QQuickWindow *w = holder->window())
        w->contentItem()->forceActiveFocus();
    if (previous)
        delete previous;   // removes its root from the holder and unloads it
    // Anything else left under the holder below the new page goes too.
    while (stage::numChildren(holder) > 1 && stage::childAt(holder, 0) != module->root())
        delete stage::childAt(holder, 0);
    module->setParent(holder);
    g_current = module;
    listenForGameEvents(module->root());
    stage::controllog::pageShown();
    if (module->isGame())
        QObject::connect(module, &stage::Module::stopped, module, [module] { stopGame(module); });
}
} // namespace

bool XLoading::loadMovie(const QString &FileName)
{
    if (!MainLoader) {
        qWarning("MainLoader Is Null: the shell sets XLoading::MainLoader during start-up; open pages after it");
        return false;
    }
    if (g_pending)
        delete g_pending.data();   // a superseded load never reaches the holder

    stage::ModuleLoad *load = isGameFile(FileName)
                                  ? stage::ModuleHost::loadGame(FileName + Model::MODULE_EXTENSION, MainLoader)
                                  : stage::ModuleHost::loadPage(FileName, MainLoader);
    g_pending = load;
    QObject::connect(load, &stage::ModuleLoad::loaded, load, [load, FileName](stage::Module *m) {
        if (g_pending != load) {
            delete m;
            return;
        }
        load->deleteLater();
        g_shownPage = FileName;
        g_shownWithBack = stage::BackControl::instance().showing();
        onLoaded(m);
    });
    // A page that cannot be opened changes nothing: the back button keeps routing from the page
    // still shown, and is not left showing over a page that has none.
    QObject::connect(load, &stage::ModuleLoad::failed, load, [load](const QString &) {
        if (g_pending == load) {
            g_pending = nullptr;
            CurrentPage = g_shownPage;
            if (!g_shownWithBack && stage::BackControl::instance().showing())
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
    return g_current;
}

bool XLoading::hasPendingLoad()
{
    return !g_pending.isNull();
}

void XLoading::resetForTest()
{
    delete g_pending.data();
    delete g_current.data();
    CurrentPage.clear();
    LastRequest.clear();
    g_shownPage.clear();
    g_shownWithBack = false;
}
