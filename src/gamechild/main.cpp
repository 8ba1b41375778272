// dorvigame: runs one downloaded game for the app, in a process of its own, under the system's
// limits. The app starts it with its end of a socket pair on fd 3.
//
//   dorvigame [--font FILE]...
//
// FILE: a screen font the game's text uses (the first is the default); read before any limit.

#include "gamechild/GameChild.h"

int main(int argc, char *argv[])
{
    return gamechild::runChild(argc, argv);
}
