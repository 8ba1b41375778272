// The book-structure reader on any bytes: never a crash; a refused text always says why, and an
// accepted one reads the same the second time.
#include "service/Service.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList warnings;
    QString error;
    const std::optional<BookStructure> doc = Service::parse(xml, &warnings, &error);
    if (!doc && error.isEmpty())
        __builtin_trap();
    if (doc) {
        const std::optional<BookStructure> again = Service::parse(xml);
        if (!again || again->books.keys() != doc->books.keys())
            __builtin_trap();
    }
    return 0;
}
