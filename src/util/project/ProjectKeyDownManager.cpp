#include "util/project/ProjectKeyDownManager.h"

#include "stage/BackControl.h"
#include "stage/Event.h"
#include "stage/Events.h"
#include "stage/KeyRouter.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

namespace {
QPointer<QObject> g_owner;

void consume(stage::Event &e)
{
    e.preventDefault();
    e.stopImmediatePropagation();
}
} // namespace

bool ProjectKeyDownManager::isBackKey(int keyCode)
{
    return keyCode == Qt::Key_Back || keyCode == Qt::Key_Escape;
}

bool ProjectKeyDownManager::backKeyActs()
{
    const QString &page = XLoading::CurrentPage;
    if (!SharedFunctionDevice::isDESKTOP())
        return page == QLatin1String("main") || page == QLatin1String("video");
    // The grade has to be chosen before anything else, and the splash leaves by itself.
    if (page == QLatin1String("section") || page == QLatin1String("splash"))
        return false;
    // A finished game's stars are on their way: the on-screen button takes no presses either.
    if (stage::BackControl::instance().showing() && !stage::BackControl::instance().takingPresses())
        return false;
    return true;
}

void ProjectKeyDownManager::KeyManager(stage::Event &e)
{
    if (!isBackKey(e.keyCode))
        return;
    consume(e);
    // A held key repeats its press; the action runs once per press.
    if (e.isAutoRepeat)
        return;
    if (backKeyActs())
        stage::BackControl::instance().action();
}

void ProjectKeyDownManager::KeyUpManager(stage::Event &e)
{
    if (isBackKey(e.keyCode))
        consume(e);
}

void ProjectKeyDownManager::install()
{
    if (g_owner)
        return;
    stage::KeyRouter::instance().install();
    g_owner = new QObject(QCoreApplication::instance());
    stage::Events::on(&stage::KeyRouter::instance(), stage::EventType::KeyDown, g_owner, &KeyManager, true);
    stage::Events::on(&stage::KeyRouter::instance(), stage::EventType::KeyUp, g_owner, &KeyUpManager, true);
}

bool ProjectKeyDownManager::isInstalled()
{
    return !g_owner.isNull();
}
