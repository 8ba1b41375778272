/*
 * Keeps a table of games with their right and wrong answers and plays them through a set of hooks.
 * Positions stay in design coordinates until a press maps them into the window. Progress is judged
 * by sounds alone: the player tracks how many the game owes so far and waits for that total before
 * going on. The app's hooks take that count from the audio log, relative to its length when they
 * were made.
 */
#include "support/SampleGames.h"

#include "platform/Audio.h"
#include "platform/FileUtil.h"

#include <QDeadlineTimer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QUrl>
#include <QTest>
#include <cmath>

namespace samplegames {

namespace {

// A target of exactly (0, 0) would count as no target, because isDrag() tests for a null point.
Step drag(QPointF from, QPointF to)
{
    return Step{from, to};
}

// Two significant digits, halves up: 0.5625 -> 0.56, 0.4615 -> 0.46, 0.75 -> 0.75.
double twoDigits(double v)
{
    if (v <= 0)
        return 0;
    // The power of ten of the second significant digit: for 0.5625 it is 0.01, so 56.25 + 0.5 is
    // floored to 56 and gives 0.56.
    const double magnitude = std::pow(10.0, std::floor(std::log10(v)) - 1);
    return std::floor(v / magnitude + 0.5) * magnitude;
}

QList<Game> makeGames()
{
    // Positions are the middles of the answers in each template (see the comments there).
    const QPointF bubbleA(360, 515), bubbleB(640, 515), bubbleC(920, 515);
    const QPointF left(370, 390), right(910, 390);
    const QPointF cardA(360, 520), cardB(640, 520), cardC(920, 520);
    const qreal tileY = 515;
    const QPointF tileA(295, tileY), tileB(525, tileY), tileC(755, tileY), tileD(985, tileY);
    const QPointF pieceA(600, 335), pieceB(860, 485), pieceC(1120, 335);
    const QPointF apple(180, 600), shoe(360, 620), orange(540, 600), pear(700, 620), basket(1010, 390);
    const QPointF balloonA(350, 335), balloonB(640, 335), balloonC(930, 335);
    const QPointF basket0(330, 550), basket1(640, 550), basket2(950, 550);
    auto tap = [](QPointF p) { return Step{p, QPointF()}; };
    // A round is its right steps in order, then one wrong step. In the first round of count_apples
    // bubbleB is right and bubbleA wrong; sort_balloons needs three taps before its round ends.
    return {
        {"count_apples", "mathematics", 1, "1", "gpz1-01", 2.5,
         {{{tap(bubbleB)}, tap(bubbleA)}, {{tap(bubbleA)}, tap(bubbleB)}, {{tap(bubbleC)}, tap(bubbleA)},
          {{tap(bubbleB)}, tap(bubbleC)}}},
        {"fill_shape", "mathematics", 1, "1", "gpz1-02", 2.0,
         {{{tap(pieceB)}, tap(pieceA)}, {{tap(pieceA)}, tap(pieceB)}, {{tap(pieceC)}, tap(pieceA)}}},
        {"which_bigger", "science", 1, "1", "gqz1-01", 2.0,
         {{{tap(right)}, tap(left)}, {{tap(left)}, tap(right)}, {{tap(left)}, tap(right)}}},
        {"match_colors", "science", 1, "1", "gmch-01", 2.5,
         {{{tap(basket1)}, tap(basket0)}, {{tap(basket0)}, tap(basket2)}, {{tap(basket2)}, tap(basket1)},
          {{tap(basket1)}, tap(basket0)}}},
        {"fruit_basket", "science", 1, "2", "gdrg-02", 2.0,
         {{{drag(apple, basket)}, drag(shoe, basket)}, {{drag(orange, basket)}, drag(pear, basket)},
          {{drag(pear, basket)}, drag(shoe, basket)}}},
        {"sort_balloons", "mathematics", 1, "2", "gsrt-02", 2.0,
         {{{tap(balloonB), tap(balloonC), tap(balloonA)}, tap(balloonA)},
          {{tap(balloonA), tap(balloonC), tap(balloonB)}, tap(balloonB)},
          {{tap(balloonC), tap(balloonA), tap(balloonB)}, tap(balloonB)}}},
        {"pick_letter", "persian", 1, "1", "glet-01", 2.5,
         {{{tap(cardB)}, tap(cardA)}, {{tap(cardA)}, tap(cardB)}, {{tap(cardC)}, tap(cardA)}, {{tap(cardB)}, tap(cardC)}}},
        {"build_word", "persian", 1, "1", "gwrd-01", 2.0,
         {{{tap(tileC), tap(tileA)}, tap(tileB)}, {{tap(tileD), tap(tileA), tap(tileB)}, tap(tileC)},
          {{tap(tileB), tap(tileD), tap(tileA)}, tap(tileC)}}},
    };
}

// Waits for a running total, not for new sounds, so one that has already played counts at once.
// qWait keeps the event loop turning, which a game in this process needs to get on. Each call has
// its own full timeout, and why may be null.
bool waitForSounds(const Hooks &hooks, int count, QString *why, const QString &what)
{
    QDeadlineTimer deadline(hooks.soundTimeoutMs);
    while (hooks.sounds() < count && !deadline.hasExpired())
        QTest::qWait(10);
    if (hooks.sounds() >= count)
        return true;
    if (why)
        *why = QStringLiteral("%1: %2 sounds, %3 expected").arg(what).arg(hooks.sounds()).arg(count);
    return false;
}

void press(const Step &step, const Hooks &hooks)
{
    if (step.isDrag())
        hooks.drag(hooks.toWindow.map(step.at), hooks.toWindow.map(step.to));
    else
        hooks.tap(hooks.toWindow.map(step.at));
}

} // namespace

QString Game::contentPath() const
{
    // The first table entry gives "books/mathematics1/lesson1/gpz1-01.dpm".
    return QStringLiteral("books/%1%2/lesson%3/%4.dpm").arg(book).arg(grade).arg(lesson, code);
}

const QList<Game> &all()
{
    // Built on the first call and never changed, so the pointers byName() hands out stay valid.
    static const QList<Game> games = makeGames();
    return games;
}

const Game *byName(const QString &name)
{
    for (const Game &g : all())
        if (g.name == name)
            return &g;
    return nullptr;
}

qreal designScale(const QSize &window)
{
    const double design = twoDigits(720.0 / 1280.0);
    // Rounding makes near-equal shapes count as equal. 2340 x 1080 gives 0.46, below 0.56, so the
    // height decides: 1.5. 1280 x 715 rounds to 0.56, so the width decides and the scale is 1.
    const double screen = twoDigits(double(window.height()) / window.width());
    return screen < design ? window.height() / 720.0 : window.width() / 1280.0;
}

QTransform designToWindow(const QSize &window)
{
    const qreal s = designScale(window);
    QTransform t;
    // Qt applies the later call to a point first, so points are scaled and then moved by whole
    // window pixels. At 2340 x 1080 the offset is (210, 0), and design (640, 360) lands on (1170,
    // 540), the centre. The offset is negative where the design overhangs.
    t.translate((window.width() - 1280 * s) / 2, (window.height() - 720 * s) / 2);
    t.scale(s, s);
    return t;
}

bool play(const Game &game, const QList<int> &wrongRounds, const Hooks &hooks, QString *why)
{
    // Total sounds due since the hooks were made, starting with the first question. Four rounds
    // with wrongRounds {0, 0} end at 1 + 2 + 4 = 7, the same as soundsOfPlay().
    int owed = 1;
    if (!waitForSounds(hooks, owed, why, game.name + QStringLiteral(": the first question")))
        return false;
    for (int r = 0; r < game.rounds.size(); ++r) {
        const Round &round = game.rounds.at(r);
        for (int i = 0; i < wrongRounds.count(r); ++i) {
            press(round.wrong, hooks);
            ++owed;
            if (!waitForSounds(hooks, owed, why, game.name + QStringLiteral(": the wrong answer of round %1").arg(r)))
                return false;
        }
        for (const Step &step : round.right) {
            // The last step is recognised by its address, since two steps may be equal in value.
            // This works because the loop refers to the list's own elements; a copied step would
            // never match.
            if (r + 1 == game.rounds.size() && &step == &round.right.last() && hooks.beforeLastPress)
                hooks.beforeLastPress();
            press(step, hooks);
            // Steps inside a round owe no sound, so a short pause is all that separates them.
            QTest::qWait(30);
        }
        ++owed;   // the next question, or the won game
        const QString next = r + 1 < game.rounds.size() ? QStringLiteral("the question of round %1").arg(r + 1)
                                                        : QStringLiteral("the game won");
        if (!waitForSounds(hooks, owed, why, game.name + QStringLiteral(": ") + next))
            return false;
    }
    return true;
}

QStringList appGameSounds()
{
    // Turned into URL text because the log lines are compared as URLs, not as paths.
    const QString appFolder = QUrl::fromLocalFile(platform::appFolder()).toString();
    QStringList files;
    for (const QString &line : platform::fakeaudio::log()) {
        if (!line.startsWith(QLatin1String("play ")))
            continue;
        const QString url = line.section(QLatin1Char(' '), 1, 1);
        if (!url.startsWith(appFolder))
            files << QUrl(url).toLocalFile();
    }
    return files;
}

Hooks appHooks(QQuickWindow *window)
{
    Hooks h;
    // Taken from the size at this moment; after a resize new hooks are needed. The window is held
    // by plain pointer and must outlive them.
    h.toWindow = designToWindow(window->size());
    h.tap = [window](QPointF p) {
        QTest::mousePress(window, Qt::LeftButton, {}, p.toPoint());
        QTest::mouseRelease(window, Qt::LeftButton, {}, p.toPoint(), 40);
    };
    h.drag = [window](QPointF from, QPointF to) {
        const QPoint a = from.toPoint(), b = to.toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, a);
        // Multiplying before dividing makes the tenth move land exactly on the target. From (180,
        // 600) to (1010, 390) each move adds (83, -21).
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, a + (b - a) * i / 10, 16);
        QTest::mouseRelease(window, Qt::LeftButton, {}, b, 16);
        QTest::qWait(300);   // it slides into the basket or home
    };
    // The log also holds earlier games' sounds. With 3 already there, sounds() starts at 0 and the
    // fourth makes it 1, so the log must not be emptied while these hooks are in use.
    const int before = int(appGameSounds().size());
    h.sounds = [before] { return int(appGameSounds().size()) - before; };
    return h;
}

} // namespace samplegames
