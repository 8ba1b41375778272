#pragma once
// The controller of the star overlay placed once in the shell as the clip CoinStructure_mc:
// frame 1 empty, frame 2 with the background bg_mc and the star panel coin_mc holding the star
// clips C1, C2, C3.

#include "stage/Clip.h"
#include "stage/ModuleHost.h"

#include <QPointer>

// What the star overlay tells the layers above it.
class CoinsSignals : public QObject
{
    Q_OBJECT
signals:
    // The award was put away (the moment a waiting interstitial may show).
    void hidden();
};

class Coins : public stage::PageController
{
    Q_OBJECT
public:
    explicit Coins(QQuickItem *root);
    // The overlay's clip in the shell.
    stage::Clip *clip() const { return qobject_cast<stage::Clip *>(root()); }

    static QPointer<Coins> instance;
    static CoinsSignals &notifier();

    // Win sound, frame 2, a 2 s fade-in, then the first coinCount stars light one by one and the
    // back button takes presses again.
    static void Show(quint32 coinCount);
    // Nothing when the overlay is not visible; otherwise hides it, cancels every pending fade and
    // star, unlights the stars, resets the wrong answers and gives the game's sound back.
    static void hide();
    // obj in the middle of mother_mc (both in mother_mc's coordinates).
    static void alignToCenter(QQuickItem *obj, QQuickItem *mother_mc);

    // How many star clips are lit (on a frame past 1).
    static int litStars();

private:
    void startStars(quint32 coinCount);
    stage::Clip *star(int i) const;
};
