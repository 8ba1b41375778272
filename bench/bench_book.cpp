// Book page benchmarks (not timed tests): building the page with a lesson of 30 items, and a
// 50 MB item download from the local content server against curl on the same file (ten runs
// of each, alternately), with the process's peak memory before and after.
// Run: build/bench_book   (the built application folder next to it is used unless DORVI_APP_DIR says)

#include "book/BookFixture.h"
#include "pages/book/BookDownloads.h"
#include "platform/FileUtil.h"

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
    if (qEnvironmentVariableIsEmpty("DORVI_APP_DIR"))
        qputenv("DORVI_APP_DIR", platform::appFolder().toUtf8());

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
        const double first = ms.first();
        std::sort(ms.begin(), ms.end());
        printf("book page, 30 items: first open %.1f ms; the ten opens: fastest %.1f ms, median %.1f ms, slowest %.1f ms "
               "(the page-open benchmark bench_loadmovie has the aim)\n",
               first, ms.first(), ms[ms.size() / 2], ms.last());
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
    // curl's own transfer time (-w time_total), which leaves out starting the process: the
    // stricter peer.
    const auto curlOnce = [&] {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-w"), QStringLiteral("%{time_total}"),
                                            QStringLiteral("-o"), store.path() + QStringLiteral("/curl.bin"), url.toString()});
        curl.waitForFinished(60000);
        return curl.exitCode() == 0 ? curl.readAllStandardOutput().trimmed().toDouble() * 1000 : -1.0;
    };
    bool allOk = true;
    const auto oursOnce = [&] {
        bool done = false, ok = false;
        QElapsedTimer t;
        t.start();
        book::BookDownloads::instance().start(url, store.path() + QStringLiteral("/ours.bin"), {},
                                              [&](bool good, const QString &) { done = true; ok = good; });
        QDeadlineTimer deadline(60000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double ms = t.nsecsElapsed() / 1e6;
        allOk = allOk && ok && QFileInfo(store.path() + QStringLiteral("/ours.bin")).size() == 50 * 1024 * 1024;
        return ms;
    };

    // Both read the same file from the same server, alternately, so the page cache and the
    // machine's load treat them alike; the first pair only warms up.
    curlOnce();
    oursOnce();
    const long before = peakKb();
    QList<double> curlMs, oursMs;
    const int runs = 10;
    for (int i = 0; i < runs; ++i) {
        curlMs << curlOnce();
        oursMs << oursOnce();
        printf("50 MB download, run %d: curl (its own transfer time) %.0f ms, ours %.0f ms\n", i + 1, curlMs.last(), oursMs.last());
    }
    const long after = peakKb();
    std::sort(curlMs.begin(), curlMs.end());
    std::sort(oursMs.begin(), oursMs.end());
    const auto median = [](const QList<double> &v) { return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2; };
    const double curlMedian = median(curlMs), oursMedian = median(oursMs);
    printf("50 MB download, medians of %d: curl %.0f ms, ours %.0f ms (%s): %.0f %% of curl's speed (aim: at least 95 %%); "
           "peak memory %ld kB -> %ld kB\n",
           runs, curlMedian, oursMedian, allOk ? "ok" : "FAILED", 100.0 * curlMedian / oursMedian, before, after);
    return allOk ? 0 : 1;
}
