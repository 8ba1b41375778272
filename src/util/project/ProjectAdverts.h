#pragma once
// When the one interstitial of a run is loaded and shown. Adverts run on Android only: at most
// one interstitial per run, loaded 1.5 s after it is asked for (at start and when a game opens
// while none is ready), shown when a finished game's star overlay or the main menu is left.
// A failed load asks the server's location check; a non-zero answer ends adverts for the run.

#include <QPointer>
#include <QQuickItem>

class ProjectAdverts
{
public:
    // Fields of the adverts' part of the app state (State below).
    // A loaded interstitial waits for showAdsPlease.
    static bool &advertIsReady;
    // An interstitial has been shown in this run (the back button reads it).
    static bool &playOnceAtime;

    static constexpr double LOAD_DELAY_SECONDS = 1.5;
    static inline const QString LOCATION_LOADER = QStringLiteral("_location2");

    // At start-up; instance (the shell) carries the delayed loads.
    static void initAdmob(QQuickItem *instance);
    // A game item is opened: ask for a load unless one is ready.
    static void checkAndLoadAds();
    // The star overlay was hidden, or back led to the main menu.
    static void showAdsPlease();

    // Renewing it forgets the run's adverts (tests that start the app several times).
    struct State;

private:
    static void loadAds();
    static void checkLocation();
};
