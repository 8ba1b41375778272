/*
 * Finds, measures, hit-tests and restacks Qt Quick items through parentItem and childItems.
 * Pointer settings are read as properties by name, so a plain item can carry them as well as a
 * Clip. A hit test goes down from the top of the paint order and returns the first item that
 * accepts the point. Adding goes through reparent, which tells Events when an item leaves or
 * enters a stage, the stage being the content item of its window. Indexes are places in childItems
 * and take no account of z.
 */
#include "stage/DisplayTree.h"

#include "stage/Events.h"

#include <QQuickWindow>
#include <QVariant>
#include <algorithm>

namespace stage {

namespace {

// The two mouse names must match the properties Clip declares. Under another name setProperty
// would only add a separate dynamic property, and the clip's own value would stay unchanged.
const char *const kMouseEnabled = "mouseEnabled";
const char *const kMouseChildren = "mouseChildren";
const char *const kEffectLayer = "effectLayer";

bool flag(const QQuickItem *item, const char *name)
{
    if (!item)
        return false;
    const QVariant v = item->property(name);
    // An item without the property counts as enabled, while a null item counts as disabled.
    return !v.isValid() || v.toBool();
}

bool shown(const QQuickItem *item)
{
    // isVisible already takes the ancestors into account, but opacity is the item's own. The
    // recursive walks therefore ask this again at each level.
    return item->isVisible() && item->opacity() > 0;
}

// Children in paint order from the top: higher z first, then later in childItems().
QList<QQuickItem *> topmostFirst(const QQuickItem *item)
{
    QList<QQuickItem *> kids = item->childItems();
    // The sort must be stable to keep the order of equal z. For A (z 0), B (z 1), C (z 0) it gives
    // A, C, B, and reversed B, C, A.
    std::stable_sort(kids.begin(), kids.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    std::reverse(kids.begin(), kids.end());
    return kids;
}

bool containsScene(const QQuickItem *item, const QPointF &scenePos)
{
    return item->contains(item->mapFromScene(scenePos));
}

// Whether the item draws something of its own (a Rectangle, Text, Image, Shape), as opposed to a
// plain container; containers are hit only where their children draw, as in Flash.
bool drawsItself(const QQuickItem *item)
{
    // A childless item counts even when it draws nothing, so an empty item with a size can serve
    // as a press area.
    return item->flags().testFlag(QQuickItem::ItemHasContents) || item->childItems().isEmpty();
}

// True when the item or any shown descendant draws at the point (for items hit as a whole).
bool coversDeep(const QQuickItem *item, const QPointF &scenePos)
{
    if (!shown(item) || isEffectLayer(item))
        return false;
    const bool inside = containsScene(item, scenePos);
    if (inside && drawsItself(item))
        return true;
    // Only a clipping item cuts its children off at its bounds; otherwise a child reaching outside
    // its parent still counts.
    if (item->clip() && !inside)
        return false;
    const QList<QQuickItem *> kids = item->childItems();
    return std::any_of(kids.cbegin(), kids.cend(),
                       [&](const QQuickItem *k) { return coversDeep(k, scenePos); });
}

QQuickItem *hitItem(QQuickItem *item, const QPointF &scenePos)
{
    if (!shown(item) || isEffectLayer(item))
        return nullptr;
    // The item answers for all its content, so the mouse settings of its descendants are not
    // asked. With mouseEnabled off as well, the whole subtree lets the press through to what lies
    // below.
    if (!mouseChildren(item))
        return mouseEnabled(item) && coversDeep(item, scenePos) ? item : nullptr;
    if (item->clip() && !containsScene(item, scenePos))
        return nullptr;
    const QList<QQuickItem *> kids = topmostFirst(item);
    for (QQuickItem *kid : kids) {
        if (QQuickItem *hit = hitItem(kid, scenePos))
            return hit;
    }
    // Containers are hit through their children only; what draws, by its own shape.
    if (drawsItself(item) && mouseEnabled(item) && containsScene(item, scenePos))
        return item;
    return nullptr;
}

void restack(QQuickItem *parent, QQuickItem *item, int index)
{
    QList<QQuickItem *> siblings = parent->childItems();
    // The item is taken out first, so index is its final place. Moving A to 2 in A B C D leaves B
    // C D, puts A before D and gives B C A D.
    siblings.removeOne(item);
    if (siblings.isEmpty())
        return;
    // This is also how addChild gets to the top: its INT_MAX becomes the number of siblings.
    index = std::clamp(index, 0, int(siblings.size()));
    if (index == siblings.size())
        item->stackAfter(siblings.last());
    else
        item->stackBefore(siblings.at(index));
}

void reparent(QQuickItem *parent, QQuickItem *item, int index)
{
    if (!parent || !item || parent == item)
        return;
    // Both stages are read before the parent changes. A move within one stage sends no
    // notification, and a new index under the same parent only restacks.
    QQuickItem *const oldStage = stageOf(item);
    QQuickItem *const newStage = stageOf(parent);
    if (item->parentItem() != parent) {
        if (oldStage && oldStage != newStage)
            Events::notifyRemovedFromStage(item);
        item->setParentItem(parent);
    }
    restack(parent, item, index);
    // Sent last, so that listeners find the item under its new parent and in its final place.
    if (newStage && oldStage != newStage && isOnStage(item))
        Events::notifyAddedToStage(item);
}

} // namespace

QQuickItem *child(QQuickItem *parent, const QString &name)
{
    if (!parent)
        return nullptr;
    const QList<QQuickItem *> kids = parent->childItems();
    for (QQuickItem *kid : kids) {
        if (kid->objectName() == name)
            return kid;
    }
    return nullptr;
}

QQuickItem *childPath(QQuickItem *root, const QString &dottedPath)
{
    QQuickItem *item = root;
    // An empty path splits into one empty part, so it looks for a child with an empty name and
    // does not return root.
    const QStringList parts = dottedPath.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        item = child(item, part);
        if (!item)
            return nullptr;
    }
    return item;
}

QQuickItem *findDescendant(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    const QList<QQuickItem *> kids = root->childItems();
    for (QQuickItem *kid : kids) {
        if (kid->objectName() == name)
            return kid;
        // Each child's subtree is searched before the next child, so a match deep in the first
        // child wins over a direct second child of that name.
        if (QQuickItem *deeper = findDescendant(kid, name))
            return deeper;
    }
    return nullptr;
}

QRectF boundsInParent(const QQuickItem *item)
{
    if (!item)
        return {};
    const QRectF own(0, 0, item->width(), item->height());
    // The mapping honours the transform origin (and rotation); with a top-left origin it is
    // exactly the position plus the scaled size.
    if (QQuickItem *parent = item->parentItem())
        return item->mapRectToItem(parent, own);
    // Without a parent there is nothing to map to, and the transform origin is left out: x 10,
    // width 100 and scale 0.5 reach from 10 to 60.
    return QRectF(item->x(), item->y(), item->width() * item->scale(), item->height() * item->scale());
}

bool visibleChain(const QQuickItem *item)
{
    if (!item)
        return false;
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    }
    return true;
}

void setMouseEnabled(QQuickItem *item, bool enabled)
{
    if (item)
        item->setProperty(kMouseEnabled, enabled);
}

bool mouseEnabled(const QQuickItem *item)
{
    return flag(item, kMouseEnabled);
}

void setMouseChildren(QQuickItem *item, bool enabled)
{
    if (item)
        item->setProperty(kMouseChildren, enabled);
}

bool mouseChildren(const QQuickItem *item)
{
    return flag(item, kMouseChildren);
}

void setEffectLayer(QQuickItem *item)
{
    if (item)
        item->setProperty(kEffectLayer, true);
}

bool isEffectLayer(const QQuickItem *item)
{
    if (!item)
        return false;
    // Qt's layer effects put a shader effect and a texture source beside the item they draw.
    if (item->inherits("QQuickShaderEffect") || item->inherits("QQuickShaderEffectSource"))
        return true;
    // Unlike the mouse settings, a missing property means false here.
    return item->property(kEffectLayer).toBool();
}

QSizeF childrenExtent(const QQuickItem *parent)
{
    QSizeF extent(0, 0);
    if (!parent)
        return extent;
    for (const QQuickItem *c : parent->childItems()) {
        // A child at x 100 with width 50 and scale 2 reaches 200. Hidden children count too, and
        // the result never falls below zero.
        extent.setWidth(qMax(extent.width(), c->x() + c->width() * c->scale()));
        extent.setHeight(qMax(extent.height(), c->y() + c->height() * c->scale()));
    }
    return extent;
}

QQuickItem *hitTest(QQuickItem *root, const QPointF &scenePos)
{
    if (!root)
        return nullptr;
    return hitItem(root, scenePos);
}

void addChild(QQuickItem *parent, QQuickItem *child)
{
    reparent(parent, child, INT_MAX);
}

void addChildAt(QQuickItem *parent, QQuickItem *child, int index)
{
    reparent(parent, child, index);
}

void removeChild(QQuickItem *child)
{
    if (!child || !child->parentItem())
        return;
    // Flash order: the notification comes while the child is still on the stage.
    if (isOnStage(child))
        Events::notifyRemovedFromStage(child);
    child->setParentItem(nullptr);
}

int numChildren(const QQuickItem *parent)
{
    return parent ? int(parent->childItems().size()) : 0;
}

QQuickItem *childAt(const QQuickItem *parent, int index)
{
    if (!parent)
        return nullptr;
    const QList<QQuickItem *> kids = parent->childItems();
    return index >= 0 && index < kids.size() ? kids.at(index) : nullptr;
}

int childIndex(const QQuickItem *child)
{
    if (!child || !child->parentItem())
        return -1;
    // The cast only fits the pointer type of the list; the item is not changed.
    return int(child->parentItem()->childItems().indexOf(const_cast<QQuickItem *>(child)));
}

void setChildIndex(QQuickItem *child, int index)
{
    if (child && child->parentItem())
        restack(child->parentItem(), child, index);
}

void swapChildren(QQuickItem *a, QQuickItem *b)
{
    if (!a || !b || a == b || a->parentItem() != b->parentItem() || !a->parentItem())
        return;
    int i = childIndex(a);
    int j = childIndex(b);
    // Puts the lower child in a, because the two moves below depend on that order.
    if (i > j) {
        std::swap(a, b);
        std::swap(i, j);
    }
    // Swapping A and C in A B C D: A goes to 2, giving B C A D, then C goes to 0, giving C B A D.
    // The second move brings the children in between back to their places.
    setChildIndex(a, j);
    setChildIndex(b, i);
}

void raiseToTop(QQuickItem *item)
{
    if (item && item->parentItem())
        setChildIndex(item, numChildren(item->parentItem()) - 1);
}

QQuickItem *stageOf(const QQuickItem *item)
{
    // An item with a parent but no window is off the stage.
    if (!item || !item->window())
        return nullptr;
    return item->window()->contentItem();
}

void followFirstPicture(QQuickWindow *window)
{
    // The mark is kept on the window itself, so a repeated call does not connect a second time.
    if (!window || window->property("dorviFollowed").toBool())
        return;
    window->setProperty("dorviFollowed", true);
    // Emitted on the render thread: queued to the window's own.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] { window->setProperty("dorviDrawn", true); },
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

bool hasDrawn(const QQuickWindow *window)
{
    // Turns true only once the window's event loop has handled the queued call, slightly after the
    // first swap.
    return !window || !window->property("dorviFollowed").toBool() || window->property("dorviDrawn").toBool();
}

bool isOnStage(const QQuickItem *item)
{
    return stageOf(item) != nullptr;
}

} // namespace stage
