#include "utility/usefulfunction/ToastManager.h"

#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "stage/Tween.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDebug>

#include <cmath>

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

// What the item and its shown descendants cover on the screen.
QRectF sceneExtent(const QQuickItem *item)
{
    QRectF r = item->width() > 0 && item->height() > 0 ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    if (!item->clip()) {
        for (const QQuickItem *kid : item->childItems()) {
            if (kid->isVisible() && kid->opacity() > 0 && !stage::isEffectLayer(kid))
                r |= sceneExtent(kid);
        }
    }
    return r;
}

bool takesTaps(QQuickItem *item)
{
    return stage::mouseEnabled(item)
           && (stage::Events::hasListener(item, stage::EventType::Click) || stage::Events::hasListener(item, stage::EventType::MouseDown));
}

bool within(const QQuickItem *item, const QQuickItem *container)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i == container)
            return true;
    }
    return false;
}

// The controls a finger can reach now: shown, taking taps, what the stage's hit test finds at
// their middle (a veil over a page leaves its controls out), and smaller than half the screen
// (a page-wide listener is no control).
void collectControls(QQuickItem *item, QQuickItem *stageItem, QList<QRectF> &out)
{
    if (!item->isVisible() || item->opacity() <= 0 || stage::isEffectLayer(item))
        return;
    if (takesTaps(item)) {
        const QRectF r = sceneExtent(item);
        const QSizeF screen = stageItem->size();
        if (!r.isEmpty() && r.width() * r.height() < 0.5 * screen.width() * screen.height()
            && within(stage::hitTest(stageItem, r.center()), item))
            out << r;
    }
    if (!stage::mouseChildren(item))
        return;
    for (QQuickItem *kid : item->childItems())
        collectControls(kid, stageItem, out);
}

double overlap(const QRectF &pill, const QList<QRectF> &controls)
{
    double area = 0;
    for (const QRectF &c : controls) {
        const QRectF both = pill.intersected(c);
        area += both.width() * both.height();
    }
    return area;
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
    keepOffControls();
}

// A toast must not hide what it talks about (the settings button it bounces, the confirm button
// under a wrong answer): when it would lie over a control that takes a tap, it moves to the
// nearest place on the screen where it covers none, or, on a screen full of them, the least.
void ToastManager::keepOffControls()
{
    QQuickItem *stageItem = stage::stageOf(m_clip);
    QQuickItem *pill = stage::child(m_clip, QStringLiteral("tost_mc"));
    QQuickItem *parent = m_clip->parentItem();
    if (!stageItem || !pill || !parent || stageItem->height() <= 0)
        return;
    // The toast itself takes no pointer input, so it is no control and is not looked into.
    QList<QRectF> controls;
    collectControls(stageItem, stageItem, controls);
    const QRectF home = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
    if (controls.isEmpty() || home.isEmpty() || overlap(home, controls) <= 0)
        return;
    const QSizeF screen = stageItem->size();
    const qreal margin = 0.01 * screen.height();
    const qreal stepX = qMax<qreal>(2, screen.width() / 80);
    const qreal stepY = qMax<qreal>(2, home.height() / 16);
    QPointF best;
    double bestArea = overlap(home, controls);
    double bestDistance = 0;
    for (qreal top = margin; top + home.height() <= screen.height() - margin; top += stepY) {
        for (qreal left = margin; left + home.width() <= screen.width() - margin; left += stepX) {
            const QPointF d(left - home.left(), top - home.top());
            const double area = overlap(home.translated(d), controls);
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (area < bestArea || (area == bestArea && distance < bestDistance)) {
                bestArea = area;
                bestDistance = distance;
                best = d;
            }
        }
    }
    // From scene pixels to the parent's units.
    const QPointF origin = parent->mapToScene(QPointF(0, 0));
    const qreal unitX = parent->mapToScene(QPointF(1, 0)).x() - origin.x();
    const qreal unitY = parent->mapToScene(QPointF(0, 1)).y() - origin.y();
    if (unitX > 0 && unitY > 0)
        m_clip->setPosition(m_clip->position() + QPointF(best.x() / unitX, best.y() / unitY));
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
