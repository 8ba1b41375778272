// What a page open reads from the application folder: picture files (a picture decoded), and
// layout and symbol files (a type loaded), counted by the kernel (inotify's open events on those
// folders, so nothing in the app is trusted to count). Every authored page is opened twice, the
// second round after all of them were shown once, in the whole app (offscreen, fresh home) once
// the idle warm-up has ended. Aims: a later open decodes no picture; the book page's first open
// loads no type (the warm-up has made them).
// Run: build/bench_pictures [page ...]

#include "BenchApp.h"
#include "stage/PictureKeeper.h"
#include "util/project/XLoading.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QTimer>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Opens
{
public:
    Opens() : m_fd(inotify_init1(IN_NONBLOCK)) {}
    ~Opens() { ::close(m_fd); }

    void watch(const QString &dir, const QString &kind)
    {
        const QString real = QFileInfo(dir).canonicalFilePath();
        const int wd = inotify_add_watch(m_fd, real.toLocal8Bit().constData(), IN_OPEN);
        if (wd >= 0)
            m_kinds.insert(wd, kind);
    }

    // Opens since the last call, by kind; the names of the files too.
    QHash<QString, QStringList> take()
    {
        QHash<QString, QStringList> out;
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            for (char *p = buf; p < buf + n;) {
                auto *e = reinterpret_cast<inotify_event *>(p);
                if (!(e->mask & IN_ISDIR) && e->len)
                    out[m_kinds.value(e->wd)] << QString::fromLocal8Bit(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
        return out;
    }

private:
    int m_fd;
    QHash<int, QString> m_kinds;
};

// Opens the page and lets its pictures decode (they do on Qt's reader thread) and later cells
// come; then what was read.
QHash<QString, QStringList> openAndCount(Opens &opens, const QString &page)
{
    opens.take();
    XLoading::loadMovie(page);
    QElapsedTimer t;
    t.start();
    while (XLoading::hasPendingLoad() && t.elapsed() < 5000)
        runFor(5);
    runFor(1000);
    return opens.take();
}

QString list(const QStringList &names)
{
    QStringList unique = names;
    unique.removeDuplicates();
    return unique.isEmpty() ? QStringLiteral("-") : unique.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char **argv)
{
    benchapp::prepareEnvironment(QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    benchapp::Session session;
    if (!session.start())
        return 1;
    QElapsedTimer warm;
    warm.start();
    while (XLoading::warmingUp() && warm.elapsed() < 30000)
        runFor(50);
    runFor(1000);

    const QString assets = platform::appFolder() + QStringLiteral("/assets/");
    Opens opens;
    opens.watch(assets + QStringLiteral("art"), QStringLiteral("picture"));
    opens.watch(assets + QStringLiteral("symbols"), QStringLiteral("type"));
    opens.watch(assets + QStringLiteral("pages"), QStringLiteral("type"));

    QStringList pages = session.pages(app.arguments().mid(1));
    std::printf("picture files and layout or symbol files opened by each open (once the warm-up has ended)\n");
    std::printf("%-18s %9s %9s %9s   %s\n", "page", "pictures", "types", "pictures", "");
    std::printf("%-18s %9s %9s %9s\n", "", "1st open", "1st open", "2nd open");
    QHash<QString, QHash<QString, QStringList>> first;
    for (const QString &page : std::as_const(pages))
        first.insert(page, openAndCount(opens, page));
    int laterDecodes = 0;
    for (const QString &page : std::as_const(pages)) {
        const QHash<QString, QStringList> second = openAndCount(opens, page);
        const QHash<QString, QStringList> &one = first.value(page);
        laterDecodes += int(second.value(QStringLiteral("picture")).size());
        std::printf("%-18s %9lld %9lld %9lld   types: %s\n", qPrintable(page),
                    qlonglong(one.value(QStringLiteral("picture")).size()), qlonglong(one.value(QStringLiteral("type")).size()),
                    qlonglong(second.value(QStringLiteral("picture")).size()), qPrintable(list(one.value(QStringLiteral("type")))));
        std::fflush(stdout);
    }
    std::printf("pictures kept decoded: %d; picture files read by second opens: %d (aim 0)\n",
                stage::pictures::keptCount(), laterDecodes);
    return 0;
}
