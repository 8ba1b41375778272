#pragma once
// The one event dispatcher. Listeners sit on any QObject node (usually a QQuickItem of the
// display tree) and belong to an owner: when the owner or the node is destroyed the listener
// goes with it. The propagation path is fixed when a dispatch starts, and each node's listener
// list is snapshotted when the dispatch reaches it, so adding or removing listeners from inside
// a handler is safe. A listener removed during a dispatch is not called afterwards.

#include "stage/Event.h"

#include <QObject>
#include <functional>

class QQuickItem;

namespace stage {

class Events
{
public:
    using Handler = std::function<void(Event &)>;
    using ListenerId = quint64;

    static ListenerId on(QObject *node, const QString &type, QObject *owner, Handler handler,
                         bool useCapture = false, int priority = 0);
    static void off(ListenerId id);
    static void off(QObject *node, const QString &type, QObject *owner);
    static void offAllOwnedBy(QObject *owner);
    static bool hasListener(QObject *node, const QString &type);
    // Whether any node at all has a listener of that type (cheap: a count kept by on and off).
    static bool anyListens(const QString &type);
    // True when the node or any ancestor listens for the type.
    static bool willTrigger(QObject *node, const QString &type);

    // Dispatches on target: capture from the stage down, target, then bubbling (when
    // event.bubbles). Capture listeners run on the ancestors going down, the others on the way
    // up; at the target itself every listener runs. Within a node: higher priority first, then
    // registration order. Returns false when a cancelable event had preventDefault called.
    static bool dispatch(QObject *target, Event &event);

    // Sends a non-bubbling addedToStage / removedFromStage to every node of the subtree,
    // parents before children.
    static void notifyAddedToStage(QQuickItem *subtreeRoot);
    static void notifyRemovedFromStage(QQuickItem *subtreeRoot);

    // Parent of a node in the display tree: parentItem() for items, parent() otherwise.
    static QObject *parentNode(QObject *node);
};

} // namespace stage
