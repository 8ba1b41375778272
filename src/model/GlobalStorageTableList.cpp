/*
 * Builds the settings store's keys for a grade, version or lesson and turns loosely typed stored
 * values into definite ones. Nothing is kept between calls: each reader judges only the QVariant
 * it is given, with its own fallback for an unset value, such as on for a switch and 0 for a
 * counter.
 */
#include "model/GlobalStorageTableList.h"

#include "utility/usefulfunction/SharedFunction.h"

#include <cmath>
#include <limits>

QString GlobalStorageTableList::totalShemshKey(uint grade)
{
    return TOTAL_SHEMSH + QString::number(grade);
}

QString GlobalStorageTableList::totalGetShemshKey(uint grade)
{
    return TOTAL_GET_SHEMSH + QString::number(grade);
}

QString GlobalStorageTableList::shemshKey(uint grade, const QString &book, const QString &lesson)
{
    // The list order has to match {0}, {1} and {2} in the pattern: grade, book, lesson.
    return SharedFunction::substitute(FINISH_SHEMSH_CHECK, QVariantList{grade, book, lesson});
}

QString GlobalStorageTableList::newFeatureKey(const QString &version)
{
    return NEW_FEATURE + version;
}

bool GlobalStorageTableList::switchOn(const QVariant &stored)
{
    // Only a real Boolean false switches off; the text "false" or the number 0 still reads as on.
    return !(stored.typeId() == QMetaType::Bool && !stored.toBool());
}

uint GlobalStorageTableList::goldBars(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return 0;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (!ok || std::isnan(v) || v <= 0)
        return 0;
    // Casting a double beyond the range of uint is undefined, so the cap comes before the cast;
    // 12.7 gets past it and becomes 12.
    if (v >= double(std::numeric_limits<uint>::max()))
        return std::numeric_limits<uint>::max();
    return uint(std::floor(v));
}

QString GlobalStorageTableList::sectionText(const QVariant &stored)
{
    return QString::number(section(stored));
}

uint GlobalStorageTableList::section(const QVariant &stored)
{
    return goldBars(stored);   // same reading: a non-negative whole number, 0 when unset
}

QString GlobalStorageTableList::phoneText(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return QStringLiteral("0");
    return stored.toString();
}

bool GlobalStorageTableList::protectUnlocked(const QVariant &stored)
{
    return stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("yes");
}

QString GlobalStorageTableList::toggledProtect(const QVariant &stored)
{
    // Anything but the text "yes", an unset value included, toggles to "yes".
    return protectUnlocked(stored) ? QStringLiteral("no") : QStringLiteral("yes");
}

bool GlobalStorageTableList::shemshAwarded(const QVariant &stored)
{
    return stored.typeId() == QMetaType::QString && stored.toString() == SHEMSH_AWARDED;
}

bool GlobalStorageTableList::stampEarlierThan(const QVariant &stored, qint64 nowMs)
{
    if (stored.isNull() || !stored.isValid())
        return true;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    // The comparison is strict: a stamp equal to nowMs is not earlier.
    return !ok || std::isnan(v) || v < double(nowMs);
}
