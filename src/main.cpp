#include "AppLauncher.h"
#include "util/project/XLoading.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    AppLauncher::initApplication();
    AppLauncher launcher;
    if (!launcher.start())
        return 1;

    // bench/startup.sh: report the first rendered frame of the first page, then quit.
    if (qEnvironmentVariableIntValue("DORVIPAVREL_BENCH_FIRST_FRAME") == 1) {
        QObject::connect(launcher.view(), &QQuickWindow::frameSwapped, &app, [&] {
            static bool done = false;
            if (done || !XLoading::currentModule())
                return;
            done = true;
            QMetaObject::invokeMethod(&app, [&] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("first_frame_ms %lld\npeak_rss_mb %.1f\n", static_cast<long long>(sinceStart.elapsed()),
                            usage.ru_maxrss / 1024.0);
                std::fflush(stdout);
                QCoreApplication::quit();
            }, Qt::QueuedConnection);
        });
    }
    return app.exec();
}
