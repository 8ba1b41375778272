/*
 * Registers the regular and bold files with Qt from memory and can make their family the
 * application's default font; install goes through load, so the default changes only after both
 * files are in.
 */
#include "UiFont.h"

#include "platform/FileUtil.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

QString UiFont::family()
{
    return QStringLiteral("Vazirmatn FD");
}

bool UiFont::load(QString *error)
{
    // Remembers success only: after a failure the next call tries both files again.
    static bool loaded = false;
    if (loaded)
        return true;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (error)
            *error = QStringLiteral("screen font needs a GUI application");
        return false;
    }
    QStringList failures;
    for (const char *file : {"Vazirmatn-FD-Regular.ttf", "Vazirmatn-FD-Bold.ttf"}) {
        const QString path = platform::appFolder() + QStringLiteral("/assets/fonts/") + QLatin1String(file);
        // From memory: the file may sit in a folder that goes away (tests use temporary ones).
        QFile f(path);
        const int id = f.open(QIODevice::ReadOnly) ? QFontDatabase::addApplicationFontFromData(f.readAll()) : -1;
        // A file that Qt accepts under another family name counts as failed too, since layouts
        // would not find it.
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family()))
            failures << path;
    }
    loaded = failures.isEmpty();
    if (error)
        *error = loaded ? QString() : QStringLiteral("screen font did not load: ") + failures.join(QStringLiteral(", "));
    return loaded;
}

bool UiFont::install(QString *error)
{
    if (!load(error))
        return false;
    // Starts from the current default, so its size and other settings survive the change of
    // family.
    QFont f = QGuiApplication::font();
    f.setFamily(family());
    QGuiApplication::setFont(f);
    return true;
}
