/*
 * Registers the bundled caption font with Qt and hands out its family name, which font() and
 * applyTo() both get through family().
 */
#include "CaptionFont.h"

#include "platform/FileUtil.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <QVariant>

QString CaptionFont::fileName()
{
    return platform::appFolder() + QStringLiteral("/assets/fonts/DorviCaption-Regular.ttf");
}

QString CaptionFont::family(QString *error)
{
    // Only success is kept: a failure (say, before the application folder is known) is retried.
    static QString loaded;
    // Stays empty on success, so *error is also cleared when the font is already loaded.
    QString failure;
    if (loaded.isEmpty()) {
        const QString path = fileName();
        // -1 is also what Qt returns for a file it rejects, so both failures take one path.
        const int id = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty())
            failure = QStringLiteral("caption font did not load: ") + path;
        else
            loaded = families.first();
    }
    if (error)
        *error = failure;
    return loaded;
}

QFont CaptionFont::font(int pixelSize)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    return f;
}

bool CaptionFont::applyTo(QObject *field)
{
    const QString fam = family();
    if (!field || fam.isEmpty())
        return false;
    // The property yields a copy, so the changed font has to be written back.
    QFont f = field->property("font").value<QFont>();
    f.setFamily(fam);
    field->setProperty("font", f);
    return true;
}
