#pragma once
// A stand-in for the game program, for tests of the app's side: the test executable itself,
// started with FAKE_GAME_CHILD_ARG, speaks the game link on fd 3. It beats, and at Load it runs
// the lines of the "module" file it is given, one command each:
//   loaded                      send Loaded
//   failed <text>               send Failed
//   frame <rrggbb>              fill the buffer and send Frame
//   incorrect <number|nan|inf>  finish <number|nan|inf>
//   sound <text>                PlaySound with the text
//   sounddata <bytes>           PlaySound with a data:audio/wav URL of that many distinct bytes
//   note <text>                 Note
//   stopbeat  hang  crash  abort  exit <code>
//   garbage                     bytes that are not a message
//   flood <n>                   n Incorrect(0) at once
//   stopreading                 no more reads (beats go on)
//   ready                       a second Ready (not a message for this moment)
//   echo                        from now on each Mouse/Wheel/Key/Leave comes back as a Note
//   later <ms> <command>        the command after ms
// A Resize is answered with a frame of the last colour in the new buffer.

#include <QStringList>
#include <cstring>

namespace fakegame {

inline constexpr const char *FAKE_GAME_CHILD_ARG = "--fake-game-child";

// Runs the stand-in when argv asks for it and returns its exit code; -1 otherwise.
int runIfAsked(int argc, char **argv);

// Makes games run in this executable as the stand-in (the services seam).
void useFakeChild();

} // namespace fakegame

// A test's main that can also be the stand-in child.
#define FAKE_GAME_CHILD_MAIN(TestClass)                                                            \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (const int code = fakegame::runIfAsked(argc, argv); code >= 0)                         \
            return code;                                                                           \
        QGuiApplication app(argc, argv);                                                           \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
