#pragma once
// The item downloads of the book page and the content pages. They belong to the app, not to a
// page: a download started on a page goes on after the page is left and still saves into the file
// fixed when it started. Each download streams into a temporary file that replaces the stored one
// only when the whole body arrived, so a failed download never touches a stored file.

#include "platform/Http.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

namespace book {

class BookDownloads : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 received, qint64 total)>; // total -1: unknown
    using Done = std::function<void(bool ok, const QString &error)>;

    static BookDownloads &instance();

    // Starts fetching url into savePath. False (and nothing starts, nothing is called) when a
    // download into the same file already runs. Exactly one call of done follows otherwise.
    bool start(const QUrl &url, const QString &savePath, Progress progress, Done done);
    bool isRunning(const QString &savePath) const;
    int runningCount() const { return int(m_running.size()); }
    // Renewing it drops every running download without writing or calling anything.
    struct State;

private:
    BookDownloads();
    QHash<QString, QPointer<platform::HttpDownload>> m_running;   // by canonical save path
};

} // namespace book
