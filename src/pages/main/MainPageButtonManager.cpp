/*
 * Delays a menu button's clicks and hands them to the current MainPageNew6. Constructing a manager
 * removes the button's earlier one, hides protect_your_self when the model says so, and schedules
 * activate(), which attaches the click handler.
 */
#include "pages/main/MainPageButtonManager.h"

#include "model/Model.h"
#include "pages/main/MainPageNew6.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Tween.h"

MainPageButtonManager::MainPageButtonManager(QQuickItem *button) : QObject(button), m_button(button)
{
    // This object is already among the button's children, but of() returns the first manager it
    // meets and children stand in order of creation, so an older one turns up before it.
    if (MainPageButtonManager *old = of(button); old && old != this)
        delete old;
    setObjectName(QStringLiteral("MainPageButtonManager"));
    stage::setMouseChildren(button, false);
    if (button->objectName() == QLatin1String("protect_your_self"))
        button->setVisible(Model::getInstance().show_body_protect != 0);
    stage::Tween::delayedCall(ACTIVATION_DELAY, this, [this] { activate(); });
}

MainPageButtonManager *MainPageButtonManager::of(QQuickItem *button)
{
    if (!button)
        return nullptr;
    for (QObject *c : button->children()) {
        if (auto *m = qobject_cast<MainPageButtonManager *>(c))
            return m;
    }
    return nullptr;
}

void MainPageButtonManager::activate()
{
    if (!m_button)
        return;
    m_active = true;
    stage::Events::on(m_button, stage::EventType::Click, this, [](stage::Event &e) {
        if (MainPageNew6 *page = MainPageNew6::instance)
            page->itemClick(e);
    });
    if (m_button->objectName() == QLatin1String("back_mc"))
        SharedDorviPavrelLib::initDownUpEffect(m_button.data());
}
