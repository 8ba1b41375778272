// The Persian shaper and wrapper on any text and field width: never a crash, and the same text
// gives the same result.
#include "utility/farsi/FarsiStyle.h"

#include <QFont>
#include <QGuiApplication>
#include <QObject>
#include <QVariant>

#include <cstdint>
#include <cstdlib>

namespace {
QObject *g_field = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    g_field = new QObject();
    QFont font(QStringLiteral("Noto Naskh Arabic"));
    font.setPixelSize(24);
    g_field->setProperty("font", font);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte: the field's width (0 to 1020), second: the kind of output; then the text.
    g_field->setProperty("width", qreal(data[0]) * 4);
    const QString type = data[1] & 1 ? QStringLiteral("multiline") : QStringLiteral("single");
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    FarsiStyle fs;
    const QString out = fs.convert(g_field, text, type, data[1] & 2);
    FarsiStyle::displayText(out);
    FarsiStyle again;
    if (again.convert(g_field, text, type, data[1] & 2) != out)
        __builtin_trap();
    return 0;
}
