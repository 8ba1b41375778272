#pragma once
// Loaders (replies, sounds, modules) read back by the name they were loaded under. Holds weak
// references only: an entry whose object died reads as absent.

#include <QObject>
#include <QString>

namespace platform {

class LoaderRegistry
{
public:
    // Replacing a name drops the old entry; the old object itself is not touched.
    static void put(const QString &name, QObject *loader);
    static QObject *get(const QString &name);
    static void remove(const QString &name);
    static bool has(const QString &name);
    static void clear();

    template<class T>
    static T *getAs(const QString &name)
    {
        return qobject_cast<T *>(get(name));
    }
};

} // namespace platform
