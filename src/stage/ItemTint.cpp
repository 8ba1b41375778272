#include "stage/ItemTint.h"

#include "stage/DisplayTree.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml>

#include <algorithm>

namespace stage {

// Drawn as a colour overlay on the item's layer: black at -amount darkens (multipliers
// 1+amount), white at amount lightens (multipliers 1-amount, offsets 255*amount), which is
// exactly the Flash transform.

ItemTint::ItemTint(QQuickItem *item) : QObject(item), m_item(item)
{
    setObjectName(QStringLiteral("itemTint"));
}

ItemTint *ItemTint::find(const QQuickItem *item)
{
    return item ? item->findChild<ItemTint *>(QStringLiteral("itemTint"), Qt::FindDirectChildrenOnly) : nullptr;
}

ItemTint *ItemTint::of(QQuickItem *item)
{
    if (!item)
        return nullptr;
    if (ItemTint *t = find(item))
        return t;
    return new ItemTint(item);
}

bool ItemTint::effectsAvailable()
{
    return QQuickWindow::sceneGraphBackend() != QLatin1String("software")
        && QQuickWindow::graphicsApi() != QSGRendererInterface::Software;
}

void ItemTint::setBrightness(double amount)
{
    amount = std::clamp(amount, -1.0, 1.0);
    if (qFuzzyCompare(amount + 2, m_brightness + 2))
        return;
    m_brightness = amount;
    apply(amount);
    Q_EMIT brightnessChanged();
}

void ItemTint::apply(double amount)
{
    if (m_failed || !effectsAvailable())
        return;
    QObject *layer = m_item->property("layer").value<QObject *>();
    if (!layer)
        return;
    if (amount == 0) {
        if (m_active)
            layer->setProperty("enabled", false);
        m_active = false;
        return;
    }
    if (!m_active && !activate(layer))
        return;
    if (m_effect) {
        const QColor color = amount < 0 ? QColor::fromRgbF(0, 0, 0, float(-amount)) : QColor::fromRgbF(1, 1, 1, float(amount));
        m_effect->setProperty("color", color);
    }
}

bool ItemTint::activate(QObject *layer)
{
    QQmlEngine *engine = qmlEngine(m_item);
    QQuickItem *parent = m_item->parentItem();
    if (!engine || !parent)
        return false;
    if (!m_component) {
        // The layer creates its effect in the component's creation context, which only a
        // component declared in QML has: so the component comes from a small QML holder.
        QQmlComponent holderType(engine);
        holderType.setData("import QtQuick\nimport Qt5Compat.GraphicalEffects\n"
                           "QtObject { property Component effect: ColorOverlay {} }\n", QUrl());
        m_holder = holderType.create();
        if (!m_holder) {
            qWarning() << "brightness: no colour overlay effect:" << holderType.errorString();
            m_failed = true;
            return false;
        }
        m_holder->setParent(this);
        m_component = m_holder->property("effect").value<QQmlComponent *>();
        if (!m_component) {
            m_failed = true;
            return false;
        }
    }
    // The layer makes the effect item as a sibling of the item; it is the one that is new.
    const QList<QQuickItem *> before = parent->childItems();
    layer->setProperty("effect", QVariant::fromValue(m_component.data()));
    layer->setProperty("enabled", true);
    // The layer also adds its texture source there; the effect is the one with a colour.
    // Both only draw: a press on the tinted item must still reach it.
    for (QQuickItem *kid : parent->childItems()) {
        if (before.contains(kid))
            continue;
        setEffectLayer(kid);
        if (kid->metaObject()->indexOfProperty("color") >= 0)
            m_effect = kid;
    }
    m_active = true;
    return true;
}

} // namespace stage
