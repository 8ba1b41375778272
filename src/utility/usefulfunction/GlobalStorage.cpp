#include "utility/usefulfunction/GlobalStorage.h"

#include "platform/FileUtil.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <optional>

namespace {
std::optional<QJsonObject> g_store;
}

QString GlobalStorage::storeFile()
{
    return platform::appDataDir() + QStringLiteral("/dorviPavrelStorage.json");
}

QJsonObject &GlobalStorage::store()
{
    if (g_store)
        return *g_store;
    g_store = QJsonObject();
    QFile f(storeFile());
    if (!f.exists())
        return *g_store;
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug() << "settings store: cannot read" << f.fileName() << f.errorString();
        return *g_store;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject()) {
        g_store = doc.object();
        return *g_store;
    }
    // Keep the damaged file for inspection instead of overwriting it with the next save.
    const QString aside = f.fileName() + QStringLiteral(".corrupt-")
                          + QString::number(QDateTime::currentMSecsSinceEpoch());
    QFile::rename(f.fileName(), aside);
    qDebug() << "settings store: damaged file moved to" << aside << "-" << err.errorString();
    return *g_store;
}

bool GlobalStorage::flushToDisk()
{
    QString error;
    const QByteArray bytes = QJsonDocument(store()).toJson(QJsonDocument::Compact);
    if (!platform::writeFileAtomic(storeFile(), bytes, &error)) {
        qDebug() << "settings store: cannot write" << storeFile() << error;
        return false;
    }
    return true;
}

QVariant GlobalStorage::load(const QString &id)
{
    const QJsonValue v = store().value(id);
    if (v.isUndefined() || v.isNull())
        return QVariant();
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
    if (value.isNull() || !value.isValid())
        store().remove(id);
    else
        store().insert(id, QJsonValue::fromVariant(value));
    return flush ? flushToDisk() : true;
}

void GlobalStorage::Delete(const QString &id)
{
    store().remove(id);
}

void GlobalStorage::Clear(const QString &id)
{
    store().remove(id);
    flushToDisk();
}

void GlobalStorage::resetForTest()
{
    g_store.reset();
}
