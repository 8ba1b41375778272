#pragma once
// Helpers over the Qt Quick item tree in the terms the pages use: named children, bounds in the
// parent's coordinates, the visible chain, and whether an item (or its children) take pointer
// input, which is separate from being visible.

#include <QQuickItem>
#include <QRectF>
#include <QString>

class QQuickWindow;

namespace stage {

// Direct child (one level) whose objectName is name. Walks childItems(), which also sees items
// made by a Repeater; null when there is none.
QQuickItem *child(QQuickItem *parent, const QString &name);
// "a.b.c": child by child; null as soon as one is missing.
QQuickItem *childPath(QQuickItem *root, const QString &dottedPath);
// The first descendant of that name, depth first.
QQuickItem *findDescendant(QQuickItem *root, const QString &name);

// The far edges of the children (x + width x scale, y + height x scale), from the parent's origin:
// how far a strip's content reaches.
QSizeF childrenExtent(const QQuickItem *parent);

// Bounds in parent coordinates: width and height times scale, placed as drawn (about the
// transform origin); with a top-left origin that is the position plus the scaled size.
QRectF boundsInParent(const QQuickItem *item);
// The item and every ancestor visible with a non-zero opacity.
bool visibleChain(const QQuickItem *item);

void setMouseEnabled(QQuickItem *item, bool enabled);   // the item itself can be a target
bool mouseEnabled(const QQuickItem *item);              // default true
void setMouseChildren(QQuickItem *item, bool enabled);  // its descendants can be targets
bool mouseChildren(const QQuickItem *item);             // default true

// Items that only draw over others (a tint, a glow, a veil) and must never take a press meant for
// what lies below them. A layout marks one with `property bool effectLayer: true`; shader
// effects and their texture sources count as such layers too.
void setEffectLayer(QQuickItem *item);
bool isEffectLayer(const QQuickItem *item);

// Topmost item under the scene point that takes pointer input, or null. Respects visibility,
// mouseEnabled, mouseChildren and z-order; an item with mouseChildren false is hit as a whole.
// Effect layers and everything in them are never hit.
QQuickItem *hitTest(QQuickItem *root, const QPointF &scenePos);

// Stacking, topmost last, as Flash's display list. These change parentItem only, never the
// QObject owner. addedToStage / removedFromStage go to the whole subtree when the child's stage
// changes (removedFromStage while it is still on the stage).
void addChild(QQuickItem *parent, QQuickItem *child);              // on top
void addChildAt(QQuickItem *parent, QQuickItem *child, int index); // 0 = bottom
void removeChild(QQuickItem *child);                               // parentItem becomes null
int numChildren(const QQuickItem *parent);
QQuickItem *childAt(const QQuickItem *parent, int index);
int childIndex(const QQuickItem *child);
void setChildIndex(QQuickItem *child, int index);
// Flash's swapChildren: two children of one parent trade places; anything else does nothing.
void swapChildren(QQuickItem *a, QQuickItem *b);
// Puts the item on top of its parent's children.
void raiseToTop(QQuickItem *item);

// The stage: the content item of the window the item is shown in, or null when it is not on one.
QQuickItem *stageOf(const QQuickItem *item);

// Whether the window has shown a picture yet. The app's window is followed from its start
// (followFirstPicture); a window nobody follows counts as drawn.
void followFirstPicture(QQuickWindow *window);
bool hasDrawn(const QQuickWindow *window);
bool isOnStage(const QQuickItem *item);

} // namespace stage
