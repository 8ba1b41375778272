// Book page benchmarks (not timed tests): building the page with a lesson of 30 items, and a
// 50 MB item download from the local content server against curl on the same file, with the
// process's peak memory before and after.

#include "book/BookFixture.h"
#include "pages/book/BookDownloads.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>

namespace {
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);

    // 1. The page with 30 items, built through the page loader, ten times.
    {
        QStringList items;
        for (int i = 1; i <= 30; ++i)
            items << QStringLiteral("gcnt-%1=بازی شمارش %1").arg(i, 2, 10, QLatin1Char('0'));
        const QByteArray xml = "<OmbrinCompany><mathematics><Lesson Id=\"1\" LessonStructure_mylesson=\""
                               + items.join(QLatin1Char(',')).toUtf8() + "\"/></mathematics></OmbrinCompany>";
        bookfix::Page env(xml);
        QList<double> ms;
        for (int run = 0; run < 10; ++run) {
            QElapsedTimer t;
            t.start();
            if (!env.open()) {
                qWarning("bench_book: the page did not open");
                return 1;
            }
            ms << t.nsecsElapsed() / 1e6;
        }
        std::sort(ms.begin(), ms.end());
        printf("book page, 30 items: first %.1f ms, median %.1f ms (aim: under 100 ms)\n", ms.first(), ms[ms.size() / 2]);
    }

    // 2. 50 MB download: ours against curl.
    QTemporaryDir root, store;
    const QString dir = root.path() + QStringLiteral("/assets/books/mathematics1/lesson1/");
    QDir().mkpath(dir);
    {
        QFile f(dir + QStringLiteral("gbig-01.dpm"));
        f.open(QIODevice::WriteOnly);
        const QByteArray block(1024 * 1024, 'x');
        for (int i = 0; i < 50; ++i)
            f.write(block);
    }
    testenv::DevServer server(testenv::DevServer::Content, root.path());
    if (!server.ok())
        return 1;
    const QUrl url = server.base().resolved(QUrl(QStringLiteral("assets/books/mathematics1/lesson1/gbig-01.dpm")));
    QElapsedTimer t;
    t.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), store.path() + QStringLiteral("/curl.bin"), url.toString()});
    curl.waitForFinished(60000);
    const double curlMs = t.nsecsElapsed() / 1e6;

    const long before = peakKb();
    bool done = false, ok = false;
    t.restart();
    book::BookDownloads::instance().start(url, store.path() + QStringLiteral("/ours.bin"), {},
                                          [&](bool good, const QString &) { done = true; ok = good; });
    QDeadlineTimer deadline(60000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double oursMs = t.nsecsElapsed() / 1e6;
    const long after = peakKb();
    printf("50 MB download: curl %.0f ms, ours %.0f ms (%s), speed %.0f %% of curl; peak memory %ld kB -> %ld kB\n",
           curlMs, oursMs, ok ? "ok" : "FAILED", 100.0 * curlMs / oursMs, before, after);
    return ok ? 0 : 1;
}
