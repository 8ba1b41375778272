// Time of one loadMovie of an authored page until it is in the page holder, offscreen.
// Run: QT_QPA_PLATFORM=offscreen DORVI_APP_DIR=build/app build/bench_loadmovie

#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/ModuleHost.h"
#include "util/project/XLoading.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    stage::registerQmlTypes();
    QQmlEngine engine;
    stage::ModuleHost::setEngine(&engine);
    QQuickWindow window;
    window.resize(1280, 720);
    window.show();
    auto *holder = new QQuickItem(window.contentItem());
    XLoading::MainLoader = holder;

    const QStringList pages = {"section", "main", "splash"};
    QList<double> times;
    for (int i = 0; i < 30; ++i) {
        const QString page = pages.at(i % pages.size());
        QElapsedTimer t;
        t.start();
        XLoading::loadMovie(page);
        while (XLoading::hasPendingLoad())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    std::printf("loadMovie until in holder: median %.2f ms, max %.2f ms (%lld runs)\n",
                times.at(times.size() / 2), times.last(), static_cast<long long>(times.size()));
    XLoading::resetForTest();
    stage::ModuleHost::setEngine(nullptr);
    return 0;
}
