#include "AppLauncher.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    AppLauncher::initApplication();
    AppLauncher launcher;
    if (!launcher.start())
        return 1;
    return app.exec();
}
