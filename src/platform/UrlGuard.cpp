/*
 * Swaps the desktop's url handlers for a refusing object while a count of blocks is above zero.
 * The first block installs the handlers, and the release that brings the count back to zero
 * removes them. openExternally lifts the handlers around its own call and leaves the count alone.
 */
#include "platform/UrlGuard.h"

#include <QDebug>
#include <QDesktopServices>
#include <QObject>
#include <QStringList>

namespace platform {

namespace {
class Refuser : public QObject
{
    Q_OBJECT
public:
    int refused = 0;
public Q_SLOTS:
    void refuse(const QUrl &url) { ++refused; qDebug() << "refused to open" << url.toString() << "while a game runs"; }
};

int g_blocks = 0;
Refuser *g_refuser = nullptr;

const QStringList &schemes()
{
    static const QStringList s = {"http", "https", "file", "mailto", "ftp", "tel", "sms", "market", "bazaar",
                                  "intent", "data", "javascript", "smb", "sftp", "ssh"};
    return s;
}

void install()
{
    // Qt looks the slot up by this name, so renaming refuse() needs this string changed too.
    for (const QString &s : schemes())
        QDesktopServices::setUrlHandler(s, g_refuser, "refuse");
}

void uninstall()
{
    for (const QString &s : schemes())
        QDesktopServices::unsetUrlHandler(s);
}
} // namespace

void blockExternalUrls(bool on)
{
    if (on) {
        if (g_blocks++ == 0) {
            if (!g_refuser)
                g_refuser = new Refuser;
            install();
        }
        return;
    }
    // A release without a matching block is ignored, so the count cannot go negative.
    if (g_blocks > 0 && --g_blocks == 0)
        uninstall();
}

bool externalUrlsBlocked()
{
    return g_blocks > 0;
}

int refusedExternalUrlCount()
{
    return g_refuser ? g_refuser->refused : 0;
}

bool openExternally(const QUrl &url)
{
    if (g_blocks == 0)
        return QDesktopServices::openUrl(url);
    uninstall();
    const bool ok = QDesktopServices::openUrl(url);
    install();
    return ok;
}

} // namespace platform

#include "UrlGuard.moc"
