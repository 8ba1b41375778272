#include "pages/book/BookDownloads.h"

#include "platform/AppState.h"
#include "platform/Http.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace book {

namespace {
QString keyOf(const QString &savePath)
{
    return QDir::cleanPath(QFileInfo(savePath).absoluteFilePath());
}
} // namespace

BookDownloads::BookDownloads() : QObject(QCoreApplication::instance()) {}

// The downloads of the run. Renewing it drops every running download without writing or
// calling anything.
struct BookDownloads::State
{
    QPointer<BookDownloads> instance;

    State() = default;
    State(const State &) = delete;
    ~State()
    {
        if (!instance)
            return;
        for (const auto &d : std::as_const(instance->m_running)) {
            if (d)
                d->cancel();
        }
        delete instance.data();
    }
};

BookDownloads &BookDownloads::instance()
{
    // Parented to the application, so it lives as long as the event loop that runs the replies.
    QPointer<BookDownloads> &s = platform::AppState::part<State>().instance;
    if (!s)
        s = new BookDownloads();
    return *s;
}

bool BookDownloads::isRunning(const QString &savePath) const
{
    const auto it = m_running.constFind(keyOf(savePath));
    return it != m_running.constEnd() && it.value() && !it.value()->isFinished();
}

bool BookDownloads::start(const QUrl &url, const QString &savePath, Progress progress, Done done)
{
    if (savePath.isEmpty() || isRunning(savePath))
        return false;
    const QString key = keyOf(savePath);
    auto onDone = [this, key, done = std::move(done)](const platform::HttpResult &r) {
        // Owned by the service, so it does not delete itself; it goes once its callback returns.
        if (QPointer<platform::HttpDownload> d = m_running.take(key))
            d->deleteLater();
        if (done)
            done(r.ok, r.error);
    };
    platform::HttpDownload *d =
        platform::HttpDownload::start(url, savePath, this, std::move(progress), std::move(onDone));
    m_running.insert(key, d);
    return true;
}

} // namespace book
