#include "utility/usefulfunction/ToastManager.h"

#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "stage/DisplayTree.h"
#include "stage/ModuleHost.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDebug>

// Where the run's toast shows: a part of the app state.
struct ToastManager::State
{
    QPointer<QQuickItem> rootContainer;
    QPointer<ToastManager> instance;
};

QPointer<QQuickItem> &ToastManager::rootContainer = platform::AppState::part<ToastManager::State>().rootContainer;
QPointer<ToastManager> &ToastManager::s_instance = platform::AppState::part<ToastManager::State>().instance;

namespace {
constexpr int kNativeLongSeconds = 4;   // the native toast's long duration (3.5 s), rounded up
constexpr double kFadeIn = 0.5;
constexpr double kFadeOut = 1.0;

// Shows text in a text clip's "_txt" field; the flags of the authored clips only ever meant
// "show this text", so they are not modelled.
bool setUpText(QQuickItem *textClip, const QString &text)
{
    QQuickItem *field = stage::child(textClip, QStringLiteral("_txt"));
    if (!field)
        return false;
    field->setProperty("text", text);
    return true;
}
} // namespace

void ToastManager::setRootContainer(QQuickItem *root)
{
    rootContainer = root;
    if (root && SharedFunctionDevice::isDESKTOP() && !clip())
        place(root);
}

ToastManager *ToastManager::place(QQuickItem *root)
{
    if (!root)
        return nullptr;
    QQuickItem *c = stage::ModuleHost::createSymbol(SYMBOL, root);
    if (!c) {
        qDebug() << "toast clip could not be created; toasts go to the debug output";
        return nullptr;
    }
    c->setParent(root);   // dies with the shell
    return new ToastManager(c);
}

ToastManager::ToastManager(QQuickItem *clip)
    : QObject(clip)
    , m_clip(clip)
{
    s_instance = this;
    clip->setOpacity(0);
    clip->setVisible(false);
    // Buttons below the toast stay usable while it shows.
    stage::setMouseEnabled(clip, false);
    stage::setMouseChildren(clip, false);
    clip->setEnabled(false);
    layout();
    ScaleManager::onStageResize(clip, this, [this] { layout(); });
}

void ToastManager::layout()
{
    if (!m_clip)
        return;
    ScaleManager::scaleSameAsSource(m_clip);
    ScaleManager::setCenter(m_clip, true, true);
    // Its origin on the bottom edge; the authored toast lies above it.
    m_clip->setY(ScaleManager::getStageHeight(m_clip));
}

QQuickItem *ToastManager::clip()
{
    return s_instance ? s_instance->m_clip.data() : nullptr;
}

ToastManager *ToastManager::instance()
{
    return s_instance;
}

void ToastManager::show(const QString &str, uint stayTime)
{
    if (!SharedFunctionDevice::isDESKTOP()) {
        platform::Services::toast().show(str, kNativeLongSeconds);
        return;
    }
    if (!rootContainer || !clip()) {
        qDebug().noquote() << "toast:" << str;
        return;
    }
    s_instance->showText(str, stayTime);
}

void ToastManager::showText(const QString &str, uint stayTime)
{
    QQuickItem *toast = stage::child(m_clip, QStringLiteral("tost_mc"));
    if (!toast || !setUpText(toast, str)) {
        qDebug().noquote() << "toast clip has no tost_mc._txt; toast:" << str;
        return;
    }
    stage::Tween::killTweensOf(m_clip);
    // Above everything the shell holds, pages and dialogs included.
    if (m_clip->parentItem() != rootContainer)
        stage::addChild(rootContainer, m_clip);
    stage::setChildIndex(m_clip, stage::numChildren(rootContainer) - 1);
    layout();
    m_clip->setVisible(true);
    stage::Tween::to(m_clip, {{QStringLiteral("opacity"), 1.0}}, kFadeIn, stage::Ease::linear);
    QPointer<QQuickItem> target = m_clip;
    stage::TweenOptions out;
    out.delay = double(stayTime) + kFadeIn;
    out.onComplete = [target] {
        if (target)
            target->setVisible(false);
    };
    stage::Tween::to(m_clip, {{QStringLiteral("opacity"), 0.0}}, kFadeOut, out);
}
