#include "utility/usefulfunction/GlobalStorage.h"

#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "utility/usefulfunction/StorageAlarm.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <optional>

// The settings cache of the run.
struct GlobalStorage::State
{
    std::optional<QJsonObject> store;
    // The store file exists but could not be read this run: it is never written over, since it
    // may still hold every setting.
    bool unreadable = false;
    QString damagedAside; // where a damaged store file was moved this run
    bool noticeTaken = false;
    // What was saved or deleted since the store was last on disk (null: deleted). Kept in a
    // spill file too, so the next run writes it when this one could not.
    QJsonObject unsaved;
};

namespace {

GlobalStorage::State &state()
{
    return platform::AppState::part<GlobalStorage::State>();
}

enum class ReadResult { Missing, Unreadable, Damaged, Ok };

ReadResult readStore(const QString &path, QJsonObject *out, QString *why)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone reports false. The second test keeps
    // such a link from counting as missing; it fails isFile() and is treated as damaged.
    if (!info.exists() && !info.isSymLink())
        return ReadResult::Missing;
    if (!info.isFile()) {
        *why = QStringLiteral("not a file");
        return ReadResult::Damaged;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return ReadResult::Unreadable;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *why = f.errorString();
        return ReadResult::Unreadable;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        *why = err.error != QJsonParseError::NoError ? err.errorString() : QStringLiteral("not an object");
        return ReadResult::Damaged;
    }
    *out = doc.object();
    return ReadResult::Ok;
}

// The last good copy, used when the store itself cannot be.
void loadBackup(QJsonObject *out)
{
    QString why;
    // Any result but Ok, a missing backup included, leaves an empty object, so a first run simply
    // starts without settings.
    if (readStore(GlobalStorage::backupFile(), out, &why) == ReadResult::Ok)
        qWarning().noquote() << "settings store: using the last good copy" << GlobalStorage::backupFile();
    else
        *out = QJsonObject();
}

} // namespace

QString GlobalStorage::storeFile()
{
    return platform::appDataDir() + QStringLiteral("/dorviPavrelStorage.json");
}

QString GlobalStorage::backupFile()
{
    return platform::appDataDir() + QStringLiteral("/dorviPavrelStorage.last-good.json");
}

QJsonObject &GlobalStorage::store()
{
    if (state().store)
        return *state().store;
    state().store = QJsonObject();
    const QString path = storeFile();
    QString why;
    switch (readStore(path, &*state().store, &why)) {
    case ReadResult::Ok:
        break;
    case ReadResult::Missing:
        loadBackup(&*state().store);
        break;
    case ReadResult::Unreadable:
        state().unreadable = true;
        qWarning().noquote() << "settings store: cannot read" << path << "-" << why
                             << "- it is left as it is and nothing is saved over it this run";
        loadBackup(&*state().store);
        break;
    case ReadResult::Damaged: {
        // Kept for inspection instead of being overwritten by the next save.
        const QString aside = path + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (QFile::rename(path, aside)) {
            state().damagedAside = aside;
            qWarning().noquote() << "settings store: damaged file moved to" << aside << "-" << why;
        } else {
            state().unreadable = true;
            qWarning().noquote() << "settings store: damaged file" << path << "cannot be moved aside -" << why;
        }
        loadBackup(&*state().store);
        break;
    }
    }
    // What an earlier run could not write goes over what the file holds.
    const QJsonObject earlier = QJsonDocument::fromJson(platform::readSpill(path)).object();
    for (auto it = earlier.begin(); it != earlier.end(); ++it) {
        if (it.value().isNull())
            state().store->remove(it.key());
        else
            state().store->insert(it.key(), it.value());
        state().unsaved.insert(it.key(), it.value());
    }
    if (!earlier.isEmpty())
        qWarning().noquote() << "settings store:" << earlier.size() << "settings an earlier run could not save are used";
    return *state().store;
}

void GlobalStorage::markUnsaved(const QString &id, const QJsonValue &value)
{
    store();
    state().unsaved.insert(id, value.isUndefined() ? QJsonValue(QJsonValue::Null) : value);
}

bool GlobalStorage::flushToDisk()
{
    if (writeStore())
        return true;
    StorageAlarm::report(storeFile(), QStringLiteral("settings store"));
    if (!platform::writeSpill(storeFile(), QJsonDocument(state().unsaved).toJson(QJsonDocument::Compact)))
        qWarning().noquote() << "settings store: unsaved settings are kept in memory only";
    return false;
}

bool GlobalStorage::flushPending()
{
    store();
    return state().unsaved.isEmpty() || flushToDisk();
}

bool GlobalStorage::writeStore()
{
    QJsonObject &s = store();
    if (state().unreadable) {
        // Readable again (its permissions mended): what it holds, with this run's saves over it.
        QJsonObject fresh;
        QString why;
        if (readStore(storeFile(), &fresh, &why) != ReadResult::Ok) {
            qWarning().noquote() << "settings store: not written, the unreadable" << storeFile() << "is kept";
            return false;
        }
        const QJsonObject &unsaved = state().unsaved;
        for (auto it = unsaved.begin(); it != unsaved.end(); ++it) {
            if (it.value().isNull())
                fresh.remove(it.key());
            else
                fresh.insert(it.key(), it.value());
        }
        s = fresh;
        state().unreadable = false;
    }
    QString error;
    const QByteArray bytes = QJsonDocument(s).toJson(QJsonDocument::Compact);
    if (!platform::writeFileAtomic(storeFile(), bytes, &error)) {
        qWarning().noquote() << "settings store: cannot write" << storeFile() << error;
        return false;
    }
    // The store is whole on disk; the copy beside it follows, so one of the two is always whole.
    if (!platform::writeFileAtomic(backupFile(), bytes, &error))
        qWarning().noquote() << "settings store: cannot write the last good copy" << backupFile() << error;
    if (!state().unsaved.isEmpty()) {
        state().unsaved = QJsonObject();
        platform::removeSpill(storeFile());
    }
    return true;
}

QString GlobalStorage::takeDamageNotice()
{
    // Forces the load, so the answer is right even when no setting has been used yet.
    store();
    if (state().noticeTaken || state().damagedAside.isEmpty())
        return {};
    state().noticeTaken = true;
    return state().damagedAside;
}

QVariant GlobalStorage::load(const QString &id)
{
    const QJsonValue v = store().value(id);
    if (v.isUndefined() || v.isNull())
        return QVariant();
    // JSON has a single number type, so the value alone decides: 5 and 5.0 both come back as the
    // integer 5, while 2.5 stays a double.
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers come back as integers, as they were saved.
        if (d == static_cast<double>(static_cast<qint64>(d)) && qAbs(d) < 9.0e15)
            return QVariant(static_cast<qint64>(d));
        return QVariant(d);
    }
    return v.toVariant();
}

bool GlobalStorage::save(const QString &id, const QVariant &value, bool flush)
{
    if (value.isNull() || !value.isValid()) {
        store().remove(id);
        markUnsaved(id, QJsonValue::Null);
    } else {
        const QJsonValue v = QJsonValue::fromVariant(value);
        store().insert(id, v);
        markUnsaved(id, v);
    }
    return flush ? flushToDisk() : true;
}

void GlobalStorage::Delete(const QString &id)
{
    store().remove(id);
    markUnsaved(id, QJsonValue::Null);
}

void GlobalStorage::Clear(const QString &id)
{
    store().remove(id);
    markUnsaved(id, QJsonValue::Null);
    flushToDisk();
}

