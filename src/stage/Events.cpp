/*
 * Keeps one process-wide table of listeners and runs them along a node's chain of ancestors. on()
 * files a listener under its node, its id and, if it has one, its owner; off() and the destroyed()
 * signal take it out again. dispatch() fixes the path, then calls deliver() node by node, which
 * takes a snapshot and runs the handlers. Shared pointers keep a listener alive when it is removed
 * midway, and its removed flag keeps it from running. The tables have no lock, so calls belong on
 * one thread.
 */
#include "stage/Events.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <algorithm>
#include <memory>

namespace stage {

namespace {

struct Listener
{
    Events::ListenerId id = 0;
    QObject *node = nullptr;
    QString type;
    QPointer<QObject> owner;
    // Tells a listener that never had an owner, and may run, from one whose owner has died: owner
    // reads null in both cases.
    bool hadOwner = false;
    Events::Handler handler;
    bool useCapture = false;
    int priority = 0;
    bool removed = false;
};
using ListenerPtr = std::shared_ptr<Listener>;

// All listeners live here. Nodes and owners are plain keys; a connection to destroyed()
// drops their entries before the address can be reused.
struct Registry
{
    QHash<QObject *, QList<ListenerPtr>> byNode;
    QHash<Events::ListenerId, ListenerPtr> byId;
    QHash<QObject *, QList<Events::ListenerId>> byOwner;
    QSet<QObject *> watched;
    QHash<QString, int> typeCount;      // live listeners of each type
    QHash<QString, int> captureCount;   // the capture listeners among them
    Events::ListenerId nextId = 1;

    // A type is erased at zero, so contains() is enough to know that somebody listens. With two
    // click listeners, one of them capturing, typeCount holds 2 and captureCount holds 1.
    static void countDown(QHash<QString, int> &counts, const QString &type)
    {
        auto it = counts.find(type);
        if (it != counts.end() && --it.value() <= 0)
            counts.erase(it);
    }

    void countOff(const ListenerPtr &l)
    {
        countDown(typeCount, l->type);
        if (l->useCapture)
            countDown(captureCount, l->type);
    }

    // One destroyed() connection per object, however many listeners name it as node or owner. It
    // stays until the object dies, even after its last listener is taken off, so a later on() does
    // not connect again.
    void watch(QObject *obj)
    {
        if (!obj || watched.contains(obj))
            return;
        watched.insert(obj);
        QObject::connect(obj, &QObject::destroyed, [obj] { forget(obj); });
    }

    static void forget(QObject *obj);

    void removeListener(const ListenerPtr &l)
    {
        // The counts must go down once per listener, so a second removal ends here.
        if (l->removed)
            return;
        l->removed = true;
        countOff(l);
        byId.remove(l->id);
        auto it = byNode.find(l->node);
        if (it != byNode.end()) {
            it->removeOne(l);
            if (it->isEmpty())
                byNode.erase(it);
        }
        if (l->hadOwner) {
            QObject *owner = l->owner.data();
            // A dead owner's list is dropped as a whole by forget().
            if (owner) {
                auto ot = byOwner.find(owner);
                if (ot != byOwner.end()) {
                    ot->removeOne(l->id);
                    if (ot->isEmpty())
                        byOwner.erase(ot);
                }
            }
        }
    }
};

Registry &registry()
{
    static Registry *r = new Registry;   // outlives every QObject that might still signal
    return *r;
}

// Runs while obj is being destroyed, so obj serves as a hash key and is not dereferenced. It may
// be a node, an owner or both. Listeners it owned on itself are gone from byId after the first
// loop, and the second loop skips them.
void Registry::forget(QObject *obj)
{
    Registry &r = registry();
    r.watched.remove(obj);
    const QList<ListenerPtr> onNode = r.byNode.take(obj);
    for (const ListenerPtr &l : onNode) {
        if (!l->removed)
            r.countOff(l);
        l->removed = true;
        r.byId.remove(l->id);
        if (l->hadOwner && l->owner) {
            auto ot = r.byOwner.find(l->owner.data());
            if (ot != r.byOwner.end()) {
                ot->removeOne(l->id);
                if (ot->isEmpty())
                    r.byOwner.erase(ot);
            }
        }
    }
    const QList<Events::ListenerId> owned = r.byOwner.take(obj);
    for (Events::ListenerId id : owned) {
        ListenerPtr l = r.byId.value(id);
        if (!l)
            continue;
        // Makes removeListener() leave byOwner alone; this owner's list was already taken out
        // above.
        l->hadOwner = false;   // the owner pointer is already null or going
        r.removeListener(l);
    }
}

// Listeners of the node for the phase, ordered by priority (higher first), then registration.
QList<ListenerPtr> snapshot(QObject *node, const QString &type, EventPhase phase)
{
    QList<ListenerPtr> out;
    const auto it = registry().byNode.constFind(node);
    if (it == registry().byNode.constEnd())
        return out;
    for (const ListenerPtr &l : *it) {
        if (l->type != type)
            continue;
        // At the target every listener runs; capture listeners run only in the capture phase
        // on the ancestors, the others only while bubbling.
        if (phase == EventPhase::Capturing && !l->useCapture)
            continue;
        if (phase == EventPhase::Bubbling && l->useCapture)
            continue;
        out.append(l);
    }
    // Stable, so equal priorities keep the order of registration: A, B, C with priorities 0, 5, 0
    // run as B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const ListenerPtr &a, const ListenerPtr &b) {
        return a->priority > b->priority;
    });
    return out;
}

// Runs the node's listeners; false when the dispatch must stop after this node.
bool deliver(const QPointer<QObject> &node, Event &event, EventPhase phase)
{
    if (!node)
        return true;
    const QList<ListenerPtr> listeners = snapshot(node.data(), event.type, phase);
    if (listeners.isEmpty())
        return !event.isPropagationStopped();
    for (const ListenerPtr &l : listeners) {
        // An earlier handler in this loop may have removed this listener or destroyed the node,
        // which the snapshot does not show.
        if (l->removed || !node)
            continue;
        if (l->hadOwner && !l->owner)
            continue;
        event.currentTarget = node.data();
        event.eventPhase = phase;
        // Worked out anew for each listener, so it stays right when an earlier handler moved the
        // item. A node that is not an item leaves localPos as it was.
        if (auto *item = qobject_cast<QQuickItem *>(node.data()))
            event.localPos = item->mapFromScene(event.stagePos);
        Events::Handler handler = l->handler;   // the listener may remove itself while running
        handler(event);
        // An immediate stop ends the loop here. A plain stopPropagation() lets the node's other
        // listeners finish and counts only in the return below.
        if (event.isImmediatePropagationStopped())
            return false;
    }
    return !event.isPropagationStopped();
}

void collectSubtree(QQuickItem *root, QList<QPointer<QQuickItem>> &out)
{
    out.append(root);
    const QList<QQuickItem *> kids = root->childItems();
    for (QQuickItem *kid : kids)
        collectSubtree(kid, out);
}

void notifySubtree(QQuickItem *root, const QString &type)
{
    if (!root || !Events::anyListens(type))
        return;
    // A page holds hundreds of items and few listen: without a capture listener of this type
    // anywhere, only a node with a listener of its own has anything to run.
    const bool anyCapture = registry().captureCount.contains(type);
    // Gathered before any handler runs, so handlers may add, move or delete items; a deleted one
    // shows up as a null pointer.
    QList<QPointer<QQuickItem>> nodes;
    collectSubtree(root, nodes);
    for (const QPointer<QQuickItem> &node : nodes) {
        // With a capture listener somewhere, even a node without listeners gets a dispatch,
        // because the capturing one may sit on its ancestor.
        if (!node || (!anyCapture && !Events::hasListener(node.data(), type)))
            continue;
        // A fresh event per node, so data changed by one node's handlers does not reach the next.
        Event e(type, false, false);
        Events::dispatch(node.data(), e);
    }
}

} // namespace

// Returns an id of 1 or more; 0 means that nothing was added. Registering the same handler twice
// makes two listeners, each with its own id. Without an owner, a listener lasts until off() or the
// end of its node.
Events::ListenerId Events::on(QObject *node, const QString &type, QObject *owner, Handler handler,
                              bool useCapture, int priority)
{
    if (!node || !handler) {
        qWarning("stage::Events::on: a node and a handler are required (type %s)", qPrintable(type));
        return 0;
    }
    Registry &r = registry();
    auto l = std::make_shared<Listener>();
    l->id = r.nextId++;
    l->node = node;
    l->type = type;
    l->owner = owner;
    l->hadOwner = owner != nullptr;
    l->handler = std::move(handler);
    l->useCapture = useCapture;
    l->priority = priority;
    r.byNode[node].append(l);
    r.byId.insert(l->id, l);
    ++r.typeCount[type];
    if (useCapture)
        ++r.captureCount[type];
    r.watch(node);
    if (owner) {
        r.byOwner[owner].append(l->id);
        r.watch(owner);
    }
    return l->id;
}

void Events::off(ListenerId id)
{
    ListenerPtr l = registry().byId.value(id);
    if (l)
        registry().removeListener(l);
}

// A null owner matches the listeners made without one, not those of every owner. The loop walks a
// copy because removeListener() edits the node's list.
void Events::off(QObject *node, const QString &type, QObject *owner)
{
    const QList<ListenerPtr> list = registry().byNode.value(node);
    for (const ListenerPtr &l : list) {
        if (l->type == type && l->owner.data() == owner)
            registry().removeListener(l);
    }
}

void Events::offAllOwnedBy(QObject *owner)
{
    const QList<ListenerId> ids = registry().byOwner.value(owner);
    for (ListenerId id : ids)
        off(id);
}

bool Events::hasListener(QObject *node, const QString &type)
{
    const auto it = registry().byNode.constFind(node);
    if (it == registry().byNode.constEnd())
        return false;
    return std::any_of(it->cbegin(), it->cend(), [&](const ListenerPtr &l) {
        return l->type == type && !l->removed && (!l->hadOwner || l->owner);
    });
}

// Does not look at phases, so true is no promise of a call: a non-bubbling event passes by the
// ordinary listeners of an ancestor.
bool Events::willTrigger(QObject *node, const QString &type)
{
    for (QObject *n = node; n; n = parentNode(n)) {
        if (hasListener(n, type))
            return true;
    }
    return false;
}

bool Events::anyListens(const QString &type)
{
    return registry().typeCount.contains(type);
}

bool Events::dispatch(QObject *target, Event &event)
{
    if (!target)
        return !event.isDefaultPrevented();
    // Lets the same Event object be dispatched again after an earlier stop.
    event.m_stopped = false;
    event.m_stoppedImmediate = false;
    event.target = target;

    // The path is fixed now: ancestors from the stage down to the target's parent.
    QList<QPointer<QObject>> ancestors;
    // For an item C inside B inside A the list is A, B. Capture runs A then B, the target is C,
    // and bubbling runs B then A. A stop during capture also skips the target.
    for (QObject *n = parentNode(target); n; n = parentNode(n))
        ancestors.prepend(n);
    // A capture handler may destroy the target; deliver() then passes over it and bubbling still
    // goes on.
    const QPointer<QObject> targetGuard(target);

    bool goOn = true;
    for (int i = 0; goOn && i < ancestors.size(); ++i)
        goOn = deliver(ancestors[i], event, EventPhase::Capturing);
    if (goOn)
        goOn = deliver(targetGuard, event, EventPhase::AtTarget);
    if (goOn && event.bubbles) {
        for (int i = ancestors.size() - 1; goOn && i >= 0; --i)
            goOn = deliver(ancestors[i], event, EventPhase::Bubbling);
    }
    event.currentTarget = nullptr;
    event.eventPhase = EventPhase::None;
    return !event.isDefaultPrevented();
}

void Events::notifyAddedToStage(QQuickItem *subtreeRoot)
{
    notifySubtree(subtreeRoot, EventType::AddedToStage);
}

void Events::notifyRemovedFromStage(QQuickItem *subtreeRoot)
{
    notifySubtree(subtreeRoot, EventType::RemovedFromStage);
}

// An item without a parentItem ends the path, even when it has a QObject parent.
QObject *Events::parentNode(QObject *node)
{
    if (!node)
        return nullptr;
    if (auto *item = qobject_cast<QQuickItem *>(node))
        return item->parentItem();
    return node->parent();
}

} // namespace stage
