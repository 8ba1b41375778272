// Time of one loadMovie of an authored page until it is in the page holder and built, inside the
// whole app (offscreen, fresh home), per page.
// Run: QT_QPA_PLATFORM=offscreen DORVI_APP_DIR=build/app DORVIPAVREL_WINDOWED=1 build/bench_loadmovie

#include "AppLauncher.h"
#include "util/project/GlobalStorageTableList.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("DORVIPAVREL_WINDOWED", "1");
    QGuiApplication app(argc, argv);
    AppLauncher::initApplication();
    GlobalStorage::save(GlobalStorageTableList::SECTION, 1);
    AppLauncher launcher;
    if (!launcher.start())
        return 1;
    while (XLoading::hasPendingLoad())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    for (const QString page : {"main", "section", "book"}) {
        QList<double> times;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            XLoading::loadMovie(page);
            while (XLoading::hasPendingLoad())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            times << t.nsecsElapsed() / 1e6;
            QCoreApplication::processEvents();
        }
        const double first = times.first();
        std::sort(times.begin(), times.end());
        std::printf("loadMovie(\"%s\") until in the holder and built: first %.2f ms, median %.2f ms, max %.2f ms\n",
                    qPrintable(page), first, times.at(times.size() / 2), times.last());
    }
    return 0;
}
