#pragma once
// The sample games of the demo content, as a child plays them: for each round where the right
// answer is and one wrong answer, in the game's own 1280 x 720 design coordinates. A player
// turns them into presses through a window, wherever the game is drawn (in the app's process or
// in a child's), and keeps time by the game's sounds: each round's question is read aloud when
// the round begins, every wrong answer and the won game have a sound of their own.

#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <functional>

class QQuickWindow;

namespace samplegames {

// A press and release at `at`; with `to` set, the press is dragged there and let go.
struct Step
{
    QPointF at;
    QPointF to;
    bool isDrag() const { return !to.isNull(); }
};

struct Round
{
    QList<Step> right;   // in order; the last one ends the round
    Step wrong;          // a wrong answer in this round (it does not end it)
};

struct Game
{
    QString name;       // the template in tools/demo/games/, without ".dpm"
    QString book;       // where the demo content serves it: books/<book><grade>/lesson<lesson>/<code>.dpm
    int grade = 1;
    QString lesson;
    QString code;
    double finishDelay = 0;   // what the game passes to game.finish
    QList<Round> rounds;

    // Relative to the content tree's assets/ folder.
    QString contentPath() const;
};

const QList<Game> &all();
const Game *byName(const QString &name);

// Where the game's design lands in a window of that size: scaled by the pages' rule (the design
// fits the screen, filling its height on wide screens and its width on the others, ratios
// rounded to two significant digits) and centred.
QTransform designToWindow(const QSize &window);
// The factor alone.
qreal designScale(const QSize &window);

struct Hooks
{
    std::function<void(QPointF)> tap;               // window coordinates
    std::function<void(QPointF, QPointF)> drag;     // window coordinates
    std::function<int()> sounds;                    // sounds the game has played since it opened
    QTransform toWindow;
    int soundTimeoutMs = 8000;
    std::function<void()> beforeLastPress;          // right before the press that wins the game
};

// The app's way: presses through the window with QTest (press, a short hold, release; drags in
// ten moves), the game's design placed by the pages' rule in the window's size, and the sounds
// counted from the app's audio backend (the fake one in tests): every play of a file outside the
// application folder, which holds the app's own sounds. Make them before the game opens: its
// first question may be read before the game is seen to be open.
Hooks appHooks(QQuickWindow *window);
QStringList appGameSounds();   // the files of those plays, in order

// Plays the game to its end: in each round listed in wrongRounds (a round may be listed twice)
// the wrong answer comes before the right ones. Waits for the first question before the first
// press and for each sound the game owes before the next. False with a reason when a sound did
// not come (the press did not land, or the game did not answer).
bool play(const Game &game, const QList<int> &wrongRounds, const Hooks &hooks, QString *why);

// Sounds a whole play makes: each question, each wrong answer, the won game.
inline int soundsOfPlay(const Game &game, int wrong)
{
    return int(game.rounds.size()) + wrong + 1;
}

} // namespace samplegames
