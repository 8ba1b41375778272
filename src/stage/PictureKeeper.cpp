/*
 * Walks an item tree and makes a hidden Image for each distinct source and set of decoding options
 * it finds. keep() gets the store of the current engine, walk() recurses through the child items,
 * and keepOne() builds the key that tells a new picture from one already held. Nothing is ever
 * taken out of a store: its twins live until its engine is destroyed.
 */
#include "stage/PictureKeeper.h"

#include "stage/ModuleHost.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QSize>
#include <QUrl>

namespace stage::pictures {

namespace {

// The twins of one engine; they go with it.
struct Keeper : QObject
{
    explicit Keeper(QQmlEngine *engine) : QObject(engine), component(engine)
    {
        // The twins load asynchronously, so making them does not decode local files on the GUI
        // thread.
        component.setData("import QtQuick\nImage { visible: false; asynchronous: true }", QUrl());
    }
    QQmlComponent component;
    QHash<QString, QObject *> twins;
};

// Becomes null by itself when the engine deletes its Keeper.
QPointer<Keeper> g_keeper;

Keeper *keeper()
{
    QQmlEngine *engine = ModuleHost::engine();
    if (!engine)
        return nullptr;
    // Another engine gets a store of its own; the earlier one stays with its parent engine.
    if (!g_keeper || g_keeper->parent() != engine)
        g_keeper = new Keeper(engine);
    return g_keeper;
}

void keepOne(Keeper *k, QQuickItem *image)
{
    const QUrl source = image->property("source").toUrl();
    if (source.isEmpty())
        return;
    // A relative source is resolved where the image was written, since the twin's component has no
    // URL to resolve it against.
    QQmlContext *context = qmlContext(image);
    const QUrl resolved = context ? context->resolvedUrl(source) : source;
    const QSize size = image->property("sourceSize").toSize();
    const int fill = image->property("fillMode").toInt();
    const bool autoTransform = image->property("autoTransform").toBool();
    const QRectF clip = image->property("sourceClipRect").toRectF();
    // For example, 64x64, fill 1, no transform and no clip end in "|64x64|1|0|0,0,0,0".
    const QString key = QStringLiteral("%1|%2x%3|%4|%5|%6,%7,%8,%9")
                            .arg(resolved.toString())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(fill)
                            .arg(autoTransform)
                            .arg(clip.x())
                            .arg(clip.y())
                            .arg(clip.width())
                            .arg(clip.height());
    if (k->twins.contains(key))
        return;
    QObject *twin = k->component.create();
    if (!twin)
        return;
    twin->setParent(k);
    // The same cache key as the picture shown, so the twin shares its decoding (also one still
    // under way) instead of decoding again.
    // Only what differs from a plain Image: setting even the default value of autoTransform
    // gives a different key.
    if (fill != 0)
        twin->setProperty("fillMode", fill);
    if (autoTransform)
        twin->setProperty("autoTransform", true);
    if (!clip.isEmpty())
        twin->setProperty("sourceClipRect", clip);
    if (size.isValid())
        twin->setProperty("sourceSize", size);
    // Set last: the source starts the load, which must already see the options above.
    twin->setProperty("source", resolved);
    k->twins.insert(key, twin);
}

void walk(Keeper *k, QQuickItem *item)
{
    // By class name, which also matches subclasses of QQuickImage.
    if (item->inherits("QQuickImage"))
        keepOne(k, item);
    const QList<QQuickItem *> kids = item->childItems();
    for (QQuickItem *kid : kids)
        walk(k, kid);
}

} // namespace

void keep(QQuickItem *root)
{
    Keeper *k = keeper();
    if (k && root)
        walk(k, root);
}

int keptCount()
{

    // Counts the latest store only, and gives 0 once its engine is gone.
    return g_keeper ? int(g_keeper->twins.size()) : 0;
}

} // namespace stage::pictures
