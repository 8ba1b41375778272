#pragma once
// A colour veil over what an item draws, Flash's brightness: toward black for a negative amount
// (the press effect darkens by 0.2), toward white for a positive one. Any item can take one; it
// is drawn through the item's layer with a colour overlay, so it only draws and never takes a
// press. The software renderer has no effects: there the value is only kept.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QQmlComponent;

namespace stage {

class ItemTint : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
public:
    // The item's tint, made on first use; it lives as long as the item.
    static ItemTint *of(QQuickItem *item);
    // Null when the item has none yet.
    static ItemTint *find(const QQuickItem *item);

    double brightness() const { return m_brightness; }
    void setBrightness(double amount);   // -1 .. 1

    static bool effectsAvailable();

Q_SIGNALS:
    void brightnessChanged();

private:
    explicit ItemTint(QQuickItem *item);
    void apply(double amount);
    bool activate(QObject *layer);

    QQuickItem *m_item;
    double m_brightness = 0;
    QPointer<QObject> m_holder;
    QPointer<QQmlComponent> m_component;
    QPointer<QQuickItem> m_effect;
    bool m_active = false;
    bool m_failed = false;
};

} // namespace stage
