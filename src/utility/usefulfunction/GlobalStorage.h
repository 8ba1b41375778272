#pragma once
// The app's one persistent key-value store, "dorviPavrelStorage". Values keep the type they were
// saved with (text, number, Boolean) across runs; a key never saved, deleted or saved as null
// reads back as null. The store lives as a JSON file in the app data folder and is written
// atomically on every flushing save, followed by a last good copy beside it. A damaged file is
// moved aside and the last good copy is used; a file that exists but cannot be read is never
// written over (saves stay in memory for the run).

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

class GlobalStorage
{
public:
    static QVariant load(const QString &id);
    // Returns false when the store could not be written: the value is kept in memory and in a
    // spill file, written with the next save that succeeds (or by the next run), and the first
    // such failure of a run tells the parent.
    static bool save(const QString &id, const QVariant &value, bool flush = true);
    // Writes what is still unsaved; true when nothing is left.
    static bool flushPending();
    static void Delete(const QString &id);

    // Stores null under id and writes the store.
    void Clear(const QString &id);

    static QString storeFile();
    static QString backupFile();
    // Where a damaged store file was moved in this run, once; empty otherwise.
    static QString takeDamageNotice();
    // The in-memory store; renewing it (platform::AppState::renew<GlobalStorage::State>())
    // makes the next operation open the file again.
    struct State;

private:
    static QJsonObject &store();
    static bool flushToDisk();
    static bool writeStore();
    static void markUnsaved(const QString &id, const QJsonValue &value);
};
