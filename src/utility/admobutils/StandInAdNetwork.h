#pragma once
// The scripted ad network of the Linux build. Supported on the device profiles (android, ios),
// not on desktop or web. Every call is logged ("select admob", "configure child=1 underAge=1",
// "initialise", "load interstitial <unit>", "show interstitial <unit>", ...); loads succeed or fail
// as scripted; shows are recorded. Results arrive from the event loop.

#include "utility/admobutils/AdNetwork.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <optional>

class StandInAdNetwork;

class StandInAdUnit : public AdUnit
{
    Q_OBJECT
public:
    StandInAdUnit(StandInAdNetwork *network, const AdSpec &spec, QObject *parent);
    AdSpec spec() const override { return m_spec; }
    void load() override;
    bool isLoaded() const override { return m_loaded; }
    void show() override;
    void hide() override;
    void setAlignment(const QString &hPos, const QString &vPos) override;

    // What the user or the service does next.
    void dismiss();                                   // closes a shown advert
    void grantReward(const QString &type = QStringLiteral("coins"), int amount = 1);

    bool isShowing() const { return m_showing; }

private:
    friend class StandInAdNetwork;
    StandInAdNetwork *m_network; // null once the network is gone
    AdSpec m_spec;
    bool m_loaded = false;
    bool m_showing = false;
};

class StandInAdNetwork : public AdNetwork
{
public:
    ~StandInAdNetwork() override;
    bool isSupported() override;
    void selectAdMob() override;
    void setRequestConfiguration(bool childDirected, bool underAgeOfConsent) override;
    bool initialise() override;
    AdUnit *create(const AdSpec &spec, QObject *parent) override;

    // Script. nullopt for `supported`: supported on the device profiles only.
    std::optional<bool> supported;
    bool initialiseSucceeds = true;
    bool loadSucceeds = true;                // default outcome of a load
    QList<bool> nextLoads;                   // outcomes taken one per load before the default
    bool showSucceeds = true;

    // Record.
    QStringList log;
    QStringList shows;                       // "<format> <unit>" of every advert shown
    bool childDirected = false;              // the configuration in force
    bool underAgeOfConsent = false;
    int initialiseCount = 0;
    QVector<QPointer<StandInAdUnit>> units;  // every advert made, in order

    bool takeLoadOutcome();
};
