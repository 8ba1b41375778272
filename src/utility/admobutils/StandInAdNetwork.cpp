/*
 * Plays an ad network from a script, so that advert flows run without a real service. The network
 * object holds the script, the log and the request tags, and each advert keeps a plain pointer
 * back to it to read outcomes and record calls. State changes made by showing or dismissing take
 * effect at once, while the signals are queued with zero-delay timers and arrive on a later pass
 * of the event loop.
 */
#include "utility/admobutils/StandInAdNetwork.h"

#include "platform/Platform.h"

#include <QTimer>

namespace {
QString describe(const AdSpec &s)
{
    return adFormatName(s.format) + QLatin1Char(' ') + s.unitId;
}
} // namespace

StandInAdUnit::StandInAdUnit(StandInAdNetwork *network, const AdSpec &spec, QObject *parent)
    : AdUnit(parent), m_network(network), m_spec(spec)
{
}

void StandInAdUnit::load()
{
    if (!m_network)
        return;
    m_network->log << QStringLiteral("load %1 child=%2 underAge=%3")
                          .arg(describe(m_spec))
                          .arg(m_network->childDirected ? 1 : 0)
                          .arg(m_network->underAgeOfConsent ? 1 : 0);
    // The outcome is taken now, not when the timer fires, so scripted outcomes match the order of
    // the load calls.
    const bool ok = m_network->takeLoadOutcome();
    // A reload makes an advert unshowable until the new result arrives.
    m_loaded = false;
    // Timers owned by this advert: a destroyed advert reports nothing.
    QTimer::singleShot(0, this, [this, ok] {
        m_loaded = ok;
        if (ok)
            Q_EMIT loaded();
        else
            Q_EMIT loadFailed(QStringLiteral("no fill"));
    });
}

void StandInAdUnit::show()
{
    // Showing too early, or twice, is dropped silently: no signal and no log entry.
    if (!m_network || !m_loaded || m_showing)
        return;
    if (!m_network->showSucceeds) {
        m_network->log << QStringLiteral("show failed %1").arg(describe(m_spec));
        QTimer::singleShot(0, this, [this] { Q_EMIT showFailed(QStringLiteral("cannot show")); });
        return;
    }
    m_network->log << QStringLiteral("show %1").arg(describe(m_spec));
    m_network->shows << describe(m_spec);
    m_showing = true;
    QTimer::singleShot(0, this, [this] { Q_EMIT shown(); });
}

void StandInAdUnit::hide()
{
    if (!m_network)
        return;
    m_network->log << QStringLiteral("hide %1").arg(describe(m_spec));
    m_showing = false;
}

void StandInAdUnit::setAlignment(const QString &hPos, const QString &vPos)
{
    m_spec.hPos = hPos;
    m_spec.vPos = vPos;
    if (!m_network)
        return;
    m_network->log << QStringLiteral("move %1 %2 %3").arg(describe(m_spec), hPos, vPos);
}

void StandInAdUnit::dismiss()
{
    if (!m_showing)
        return;
    // Cleared before the signal goes out, so a second dismiss() in the meantime does not report
    // another closing.
    m_showing = false;
    QTimer::singleShot(0, this, [this] { Q_EMIT dismissed(); });
}

void StandInAdUnit::grantReward(const QString &type, int amount)
{
    QTimer::singleShot(0, this, [this, type, amount] { Q_EMIT rewarded(type, amount); });
}

StandInAdNetwork::~StandInAdNetwork()
{
    // Adverts belong to their QObject parent and may outlive the network. Clearing their pointer
    // turns later calls such as load() and show() into no-ops; entries already destroyed read as
    // null and are skipped.
    for (const auto &unit : units)
        if (unit)
            unit->m_network = nullptr;
}

bool StandInAdNetwork::isSupported()
{
    // A scripted value, true or false, beats the platform test.
    const bool yes = supported.value_or(platform::isAndroid() || platform::isIos());
    log << QStringLiteral("supported %1").arg(yes ? 1 : 0);
    return yes;
}

void StandInAdNetwork::selectAdMob()
{
    log << QStringLiteral("select admob");
}

void StandInAdNetwork::setRequestConfiguration(bool child, bool underAge)
{
    childDirected = child;
    underAgeOfConsent = underAge;
    log << QStringLiteral("configure child=%1 underAge=%2").arg(child ? 1 : 0).arg(underAge ? 1 : 0);
}

bool StandInAdNetwork::initialise()
{
    ++initialiseCount;
    log << QStringLiteral("initialise %1").arg(initialiseSucceeds ? QStringLiteral("ok") : QStringLiteral("failed"));
    return initialiseSucceeds;
}

AdUnit *StandInAdNetwork::create(const AdSpec &spec, QObject *parent)
{
    auto *unit = new StandInAdUnit(this, spec, parent);
    units.append(unit);
    log << QStringLiteral("create %1").arg(describe(spec));
    return unit;
}

bool StandInAdNetwork::takeLoadOutcome()
{
    // With nextLoads {false, true} and loadSucceeds true, the first load fails and the following
    // ones succeed.
    return nextLoads.isEmpty() ? loadSucceeds : nextLoads.takeFirst();
}
