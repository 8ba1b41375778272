/*
 * Keeps one process-wide table from names to objects that it does not own. Entries are weak, so an
 * object destroyed elsewhere reads as absent. There is no locking, so calls must stay on one
 * thread.
 */
#include "platform/LoaderRegistry.h"

#include <QHash>
#include <QPointer>

namespace platform {

namespace {
QHash<QString, QPointer<QObject>> &entries()
{
    static QHash<QString, QPointer<QObject>> e;
    return e;
}
} // namespace

void LoaderRegistry::put(const QString &name, QObject *loader)
{
    if (!loader) {
        entries().remove(name);
        return;
    }
    entries().insert(name, QPointer<QObject>(loader));
}

QObject *LoaderRegistry::get(const QString &name)
{
    auto it = entries().find(name);
    if (it == entries().end())
        return nullptr;
    // The object has died; its stale entry is dropped on this lookup, which means has() can change
    // the table too.
    if (it->isNull()) {
        entries().erase(it);
        return nullptr;
    }
    return it->data();
}

void LoaderRegistry::remove(const QString &name) { entries().remove(name); }

bool LoaderRegistry::has(const QString &name) { return get(name) != nullptr; }

void LoaderRegistry::clear() { entries().clear(); }

} // namespace platform
