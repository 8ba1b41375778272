#include "AppLauncher.h"
#include "platform/FileUtil.h"
#include "platform/SingleInstance.h"

#include <QDebug>

#include <QGuiApplication>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
#if defined(__GLIBC__)
    // Every player, loader and network thread would get a malloc arena of its own, and what
    // they free stays resident there: walking the pages for 20 minutes grew the process from
    // 300 to 513 MB with a live heap of about 80 MB. Two arenas keep it flat. Before any thread.
    mallopt(M_ARENA_MAX, 2);
#endif
    QGuiApplication app(argc, argv);
    AppLauncher::initApplication();
    // Before anything is read or written: a second copy would write over the first one's saves.
    platform::SingleInstance single(platform::appDataDir());
    switch (single.acquire()) {
    case platform::SingleInstance::Outcome::First:
        break;
    case platform::SingleInstance::Outcome::HandedOver:
        qInfo().noquote() << single.message();
        return 0;
    case platform::SingleInstance::Outcome::Refused:
        qCritical().noquote() << single.message();
        return 3;
    }
    AppLauncher launcher;
    single.onRaise([&launcher] { launcher.raiseWindow(); });
    if (!launcher.start())
        return 1;
    return app.exec();
}
