// Time of one loadMovie of every authored page until it is in the page holder and built, inside
// the whole app (offscreen, fresh home): the first open of each page and the later ones. The book
// page shows a lesson of 30 items. Aim: under 30 ms (two frames at 60 Hz) for every open.
// Run: build/bench_loadmovie [page ...]   (QT_QPA_PLATFORM defaults to offscreen)

#include "AppLauncher.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "service/Service.h"
#include "util/project/GlobalStorageTableList.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QQuickView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// An application folder of links to the built one, with a grade-1 lesson of 30 items.
bool makeAppFolder(const QString &real, const QString &out)
{
    for (const char *dir : {"symbols", "fonts", "db", "layouts", "sounds", "pages"}) {
        if (!QFile::link(real + QStringLiteral("/assets/") + dir, out + QStringLiteral("/assets/") + dir))
            return false;
    }
    QDir().mkpath(out + QStringLiteral("/assets/xml_v5"));
    for (int grade = 1; grade <= 5; ++grade) {
        const QString name = QStringLiteral("/assets/xml_v5/bookstructure%1.xml").arg(grade);
        QFile in(real + name);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QString xml = QString::fromUtf8(in.readAll());
        if (grade == 1) {
            QStringList items;
            for (int i = 1; i <= 30; ++i)
                items << QStringLiteral("gcnt-%1=بازی شمارش %1").arg(i, 2, 10, QLatin1Char('0'));
            static const QRegularExpression first(QStringLiteral("(<Lesson Id=\"1\" LessonStructure_mylesson=\")[^\"]*\""));
            xml.replace(first, QStringLiteral("\\1") + items.join(QLatin1Char(',')) + QLatin1Char('"'));
        }
        if (!platform::writeFileAtomic(out + name, xml.toUtf8()))
            return false;
    }
    return true;
}

QQuickWindow *g_window = nullptr;
double g_lastFrameMs = 0;   // the last open until its first frame was drawn

// Runs the event loop until the window has drawn a frame (or half a second has gone).
void waitForFrame()
{
    bool drawn = false;
    const QMetaObject::Connection c = QObject::connect(g_window, &QQuickWindow::afterRendering, g_window,
                                                       [&] { drawn = true; }, Qt::DirectConnection);
    g_window->update();
    QElapsedTimer t;
    t.start();
    while (!drawn && t.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
}

double openOnce(const QString &page)
{
    // The previous page's frame is drawn before the clock starts: it is no part of this open.
    waitForFrame();
    QElapsedTimer t;
    t.start();
    XLoading::loadMovie(page);
    while (XLoading::hasPendingLoad())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    waitForFrame();
    g_lastFrameMs = t.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home, appDir;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("DORVIPAVREL_WINDOWED", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QDir().mkpath(appDir.path() + QStringLiteral("/assets"));
    if (!makeAppFolder(platform::appFolder(), appDir.path())) {
        std::fprintf(stderr, "bench_loadmovie: no built application folder at %s (build the appdir target)\n",
                     qPrintable(platform::appFolder()));
        return 1;
    }
    platform::setAppFolderForTest(appDir.path());
    AppLauncher::initApplication();
    GlobalStorage::save(GlobalStorageTableList::SECTION, 1);
    AppLauncher launcher;
    if (!launcher.start())
        return 1;
    g_window = launcher.view();
    while (XLoading::hasPendingLoad())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer wait;
    wait.start();
    while (Service::loadedSection() != 1 && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    QStringList pages;
    for (const QFileInfo &f : QDir(appDir.path() + QStringLiteral("/assets/pages")).entryInfoList({QStringLiteral("*.dpm")}, QDir::Files, QDir::Name))
        pages << f.completeBaseName();
    pages.removeAll(QStringLiteral("splash"));   // leaves by itself after a delay
    // Page names given on the command line pick some of them.
    const QStringList picked = app.arguments().mid(1);
    if (!picked.isEmpty())
        pages = picked;

    Model &m = Model::getInstance();
    m.Section = 1;
    m.Spider_book_name = QStringLiteral("mathematics");
    m.Spider_lesson_id = QStringLiteral("1");

    const int opens = 10;
    double worst = 0;
    std::printf("ms until the page is in the holder and built (first open, median and slowest of %d later\n"
                "opens), and until its first frame is drawn (first open, median of the later ones)\n",
                opens - 1);
    std::printf("%-18s %8s %8s %8s | %8s %8s\n", "page", "first", "median", "slowest", "frame 1", "frame");
    for (const QString &page : std::as_const(pages)) {
        QList<double> later, frames;
        // Between two opens of the same page another page is shown, so every open builds anew.
        const double first = openOnce(page);
        const double firstFrame = g_lastFrameMs;
        for (int i = 1; i < opens; ++i) {
            openOnce(page == QLatin1String("main") ? QStringLiteral("section") : QStringLiteral("main"));
            later << openOnce(page);
            frames << g_lastFrameMs;
        }
        std::sort(later.begin(), later.end());
        std::sort(frames.begin(), frames.end());
        worst = std::max({worst, first, later.last()});
        std::printf("%-18s %8.2f %8.2f %8.2f | %8.2f %8.2f%s\n", qPrintable(page), first, later.at(later.size() / 2),
                    later.last(), firstFrame, frames.at(frames.size() / 2),
                    page == QLatin1String("book") ? "   (30 items)" : "");
        std::fflush(stdout);
    }
    std::printf("slowest open: %.2f ms; aim under 30 ms: %s\n", worst, worst < 30 ? "met" : "NOT met");
    platform::setAppFolderForTest(QString());
    return 0;
}
