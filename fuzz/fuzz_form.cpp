// Form bodies: whatever names and values are encoded, the strict decoder reads back exactly
// those fields.
#include "platform/Http.h"
#include "util/project/ServerContract.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // NUL-separated name, value, name, value, ... as UTF-8.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    platform::FormFields fields;
    QMap<QString, QString> expected;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = QString::fromUtf8(parts.at(i));
        const QString value = QString::fromUtf8(parts.at(i + 1));
        if (name.isEmpty())
            continue;
        fields.append({name, value});
        expected.insert(name, value);   // a name given twice keeps its last value
    }
    if (fields.isEmpty())
        return 0;
    const std::optional<QMap<QString, QString>> decoded = ServerContract::decodeUrlPairs(platform::encodeForm(fields));
    if (!decoded || *decoded != expected)
        __builtin_trap();
    return 0;
}
