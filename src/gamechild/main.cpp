// dorvigame: runs one downloaded game for the app, in a process of its own, under the system's
// limits. The app starts it with its end of a socket pair on fd 3.
//
//   dorvigame [--font FILE]...
//
// FILE: a screen font the game's text uses (the first is the default); read before any limit.

#include "gamechild/GameChild.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/stat.h>

int main(int argc, char *argv[])
{
    constexpr int LINK_FD = 3;
    struct stat st{};
    if (::fstat(LINK_FD, &st) != 0 || !S_ISSOCK(st.st_mode)) {
        std::fprintf(stderr, "dorvigame: fd %d is not the app's socket; the app starts this program\n", LINK_FD);
        return 2;
    }
    QStringList fonts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            fonts << QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "dorvigame: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // Fewer malloc arenas: the address-space limit counts what each of them reserves.
    mallopt(M_ARENA_MAX, 2);
    // No display, no GL: the software renderer draws into the shared frame buffer. The engine
    // writes no compiled cache (the child may write no file).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    QGuiApplication app(argc, argv);
    gamechild::GameChild child(LINK_FD);
    child.start(fonts);
    return app.exec();
}
