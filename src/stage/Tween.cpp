/*
 * Animates QObject properties and runs delayed calls. Creating a tween registers it with the one
 * TweenEngine, which holds a Ticker callback while it has tweens and passes the same clock reading
 * to each of them per frame. A tween waits out its delay, reads its start values, writes eased
 * values and at last the exact end values, then calls onComplete. Ending or killing a tween only
 * sets m_dead; the engine deletes it at the end of a frame. The easings and colour transforms are
 * plain calculations without shared state.
 */
#include "stage/Tween.h"

#include "stage/Ticker.h"

#include <QColor>
#include <QMetaProperty>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace stage {

// ---- Easings: Robert Penner's equations on t in [0, 1] ----------------------------------------

namespace {
constexpr double kBack = 1.70158;
// One swing of the elastic curves takes 0.3 of the tween's duration.
constexpr double kElasticPeriod = 0.3;
constexpr double kTwoPi = 2.0 * M_PI;
}

namespace Ease {

double linear(double t) { return t; }
double quadIn(double t) { return t * t; }
double quadOut(double t) { return -t * (t - 2); }
// Each half runs its own curve on the doubled t. They meet in the middle: t = 0.5 becomes 1, then
// 0, and the second formula gives -0.5 * (0 - 1) = 0.5.
double quadInOut(double t)
{
    t *= 2;
    if (t < 1)
        return 0.5 * t * t;
    t -= 1;
    return -0.5 * (t * (t - 2) - 1);
}

double strongIn(double t) { return t * t * t * t * t; }
double strongOut(double t)
{
    t -= 1;
    return t * t * t * t * t + 1;
}
double strongInOut(double t)
{
    t *= 2;
    if (t < 1)
        return 0.5 * t * t * t * t * t;
    // The second half runs from -1 to 0, so at the middle it gives 0.5 * (-1 + 2) = 0.5, where the
    // first half ends.
    t -= 2;
    return 0.5 * (t * t * t * t * t + 2);
}

// Goes below 0 before it rises: t = 0.25 gives about -0.064. Numeric properties therefore move
// briefly away from their target value.
double backIn(double t) { return t * t * ((kBack + 1) * t - kBack); }
double backOut(double t)
{
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
double backInOut(double t)
{
    // The larger constant makes up for the halving below: each half overshoots by about 20 %,
    // which the factor 0.5 brings back to the 10 % of backIn().
    const double s = kBack * 1.525;
    t *= 2;
    if (t < 1)
        return 0.5 * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5 * (t * t * ((s + 1) * t + s) + 2);
}

// Amplitude 1: the phase shift is a quarter period.
double elasticIn(double t)
{
    // The start is returned exactly, as the formula would give about -0.0005 there and not 0.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    const double p = kElasticPeriod;
    const double s = p / 4;
    t -= 1;
    return -(std::pow(2, 10 * t) * std::sin((t - s) * kTwoPi / p));
}
double elasticOut(double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    const double p = kElasticPeriod;
    const double s = p / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}
double elasticInOut(double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    const double p = kElasticPeriod * 1.5;   // Penner's in-out default
    const double s = p / 4;
    // t now runs from -1 to 1, with the swing growing before 0 and dying away after it. At 0 the
    // sine is -1, so the curve passes through 0.5.
    t = t * 2 - 1;
    if (t < 0)
        return -0.5 * (std::pow(2, 10 * t) * std::sin((t - s) * kTwoPi / p));
    return std::pow(2, -10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5 + 1;
}

double sineInOut(double t) { return -0.5 * (std::cos(M_PI * t) - 1); }

} // namespace Ease

// ---- Engine ---------------------------------------------------------------------------------

namespace {
enum Kind { KindReal = 0, KindInt = 1, KindColor = 2 };
}

// Holds the tweens by QPointer because each belongs to its target and may be deleted with it at
// any time. Tweens without a target have the engine itself as parent.
class TweenEngine : public QObject
{
public:
    static TweenEngine &instance()
    {
        static TweenEngine *e = new TweenEngine;   // never deleted, like the Ticker
        return *e;
    }

    void add(Tween *t)
    {
        m_tweens.append(t);
        if (!m_frameId)
            m_frameId = Ticker::instance().onFrame(this, [this] { tick(); });
    }

    // Returns a copy without dead or deleted tweens, so callers may kill tweens or run callbacks
    // while they walk it.
    QList<QPointer<Tween>> live() const
    {
        QList<QPointer<Tween>> out;
        for (const QPointer<Tween> &t : m_tweens) {
            if (t && !t->m_dead)
                out.append(t);
        }
        return out;
    }

    // The newer tween takes its properties over from running tweens of the same target.
    void takeOver(Tween *newer)
    {
        QObject *target = newer->m_target.data();
        if (!target)
            return;
        // Tweens still in their delay are passed over, as they have read no properties yet. They
        // take over in their own turn when startNow() runs.
        for (const QPointer<Tween> &t : live()) {
            if (t == newer || t->m_delayedCall || !t->m_started || t->m_target.data() != target)
                continue;
            // A tween created without properties has lost nothing here. Marking it dead would
            // swallow its onComplete.
            if (t->m_props.isEmpty())
                continue;
            // Only the shared names go: when a new tween takes x from one that moves x and y, the
            // older one carries on with y.
            for (const Tween::Prop &p : std::as_const(newer->m_props)) {
                t->m_props.removeIf([&](const Tween::Prop &old) { return old.name == p.name; });
            }
            // Nothing left to animate: dropped without its onComplete.
            if (t->m_props.isEmpty())
                t->m_dead = true;
        }
    }

    void tick()
    {
        const qint64 now = Clock::now();
        // Callbacks may add tweens during the loop. The copy keeps the iteration valid, and the
        // new ones get their first tick in a later frame.
        const QList<QPointer<Tween>> frame = m_tweens;
        for (const QPointer<Tween> &t : frame) {
            if (t && !t->m_dead)
                t->tick(now);
        }
        compact();
    }

private:
    void compact()
    {
        QList<QPointer<Tween>> keep;
        for (const QPointer<Tween> &t : std::as_const(m_tweens)) {
            if (!t)
                continue;
            // Deletion is deferred because the tween may still be on the call stack, for example
            // when its onComplete steps the Ticker by hand and so gets here.
            if (t->m_dead)
                t->deleteLater();
            else
                keep.append(t);
        }
        m_tweens = keep;
        // Giving the callback back lets the Ticker stop its timer when nobody else needs frames;
        // add() subscribes again.
        if (m_tweens.isEmpty() && m_frameId) {
            Ticker::instance().remove(m_frameId);
            m_frameId = 0;
        }
    }

    QList<QPointer<Tween>> m_tweens;
    Ticker::FrameId m_frameId = 0;
};

// ---- Tween ----------------------------------------------------------------------------------

namespace {

// A misspelt property name would animate nothing without a word: say so.
void checkProperty(const QObject *target, const QByteArray &name)
{
    if (target->metaObject()->indexOfProperty(name.constData()) >= 0
        || target->dynamicPropertyNames().contains(name))
        return;
    qWarning().noquote() << "stage::Tween:" << target->metaObject()->className() << target->objectName()
                         << "has no property" << QString::fromUtf8(name) << "- check the spelling";
}

int kindOf(const QObject *target, const QByteArray &name, const QVariant &current)
{
    checkProperty(target, name);
    // The declared type of the property decides, not the value it holds now. Dynamic properties
    // have no declaration, so for them the type of the current value counts.
    QMetaType type = current.metaType();
    const int index = target->metaObject()->indexOfProperty(name.constData());
    if (index >= 0)
        type = target->metaObject()->property(index).metaType();
    switch (type.id()) {
    case QMetaType::QColor:
        return KindColor;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return KindInt;
    default:
        return KindReal;
    }
}

// Colours may be given as text that QColor can parse, such as "red". Numbers are kept as doubles
// even for integer properties, so rounding happens only when a value is written.
QVariant toKind(const QVariant &v, int kind)
{
    if (kind == KindColor) {
        if (v.metaType().id() == QMetaType::QColor)
            return v;
        return QVariant::fromValue(QColor(v.toString()));
    }
    return v.toDouble();
}

QVariant lerp(const Tween::Options &, const QVariant &from, const QVariant &to, int kind, double e)
{
    if (kind == KindColor) {
        const QColor a = from.value<QColor>();
        const QColor b = to.value<QColor>();
        // Back and elastic easings give e outside 0..1, and a channel must not follow them out of
        // range: from 0.9 to 1.0 at e = 1.1 gives 1.01, clamped to 1.0. Plain numbers below are
        // left to overshoot.
        auto mix = [e](float x, float y) { return std::clamp(double(x) + (double(y) - x) * e, 0.0, 1.0); };
        return QVariant::fromValue(QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                                                    float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF()))));
    }
    const double value = from.toDouble() + (to.toDouble() - from.toDouble()) * e;
    if (kind == KindInt)
        return qRound(value);
    return value;
}

} // namespace

// The parent decides the lifetime: the target if there is one, else the engine. m_hadTarget
// remembers which, since m_target alone can't tell a lost target from none. The delay counts from
// construction, as m_startMs is taken here.
Tween::Tween(QObject *target, double seconds, Options options, bool delayedCall)
    : QObject(target ? target : &TweenEngine::instance()),
      m_target(target),
      m_hadTarget(target != nullptr),
      m_seconds(std::max(0.0, seconds)),
      m_options(std::move(options)),
      m_delayedCall(delayedCall),
      m_startMs(Clock::now())
{
    if (m_options.delay < 0)
        m_options.delay = 0;
    if (!m_options.ease)
        m_options.ease = Ease::linear;
}

Tween *Tween::to(QObject *target, const QVariantMap &props, double seconds, Options options)
{
    if (!target) {
        qWarning("stage::Tween::to: no target");
        return nullptr;
    }
    auto *t = new Tween(target, seconds, std::move(options), false);
    // Without a delay this reads the start values and takes over from older tweens at once, but
    // the target is not written before the next tick.
    t->start(props);
    TweenEngine::instance().add(t);
    return t;
}

Tween *Tween::to(QObject *target, const QVariantMap &props, double seconds, EaseFn ease,
                 std::function<void()> onComplete)
{
    Options o;
    o.ease = ease;
    o.onComplete = std::move(onComplete);
    return to(target, props, seconds, std::move(o));
}

Tween *Tween::from(QObject *target, const QVariantMap &props, double seconds, Options options)
{
    if (!target) {
        qWarning("stage::Tween::from: no target");
        return nullptr;
    }
    auto *t = new Tween(target, seconds, std::move(options), false);
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        Prop p;
        p.name = it.key().toUtf8();
        // The present value becomes the end: with x at 100, from() with x = 0 jumps to 0 and
        // returns to 100. If another tween is moving x, the value at this moment is the one kept.
        const QVariant current = target->property(p.name.constData());
        p.kind = kindOf(target, p.name, current);
        p.from = toKind(it.value(), p.kind);
        p.to = toKind(current, p.kind);
        p.started = true;
        t->m_props.append(p);
    }
    // Unlike to(), nothing is put off until the delay ends: the target shows the given values
    // while it waits, and tick() must not call startNow() for it.
    t->m_started = true;
    TweenEngine::instance().takeOver(t);
    t->applyAt(0);
    TweenEngine::instance().add(t);
    return t;
}

Tween *Tween::delayedCall(double seconds, QObject *owner, std::function<void()> fn)
{
    Options o;
    // The wait is the delay of a tween of zero length. Even with 0 seconds, fn runs from a later
    // tick and not inside this call.
    o.delay = seconds;
    o.onComplete = std::move(fn);
    auto *t = new Tween(owner, 0, std::move(o), true);
    TweenEngine::instance().add(t);
    return t;
}

void Tween::killTweensOf(QObject *target, bool complete)
{
    if (!target)
        return;
    QList<QPointer<Tween>> hits;
    for (const QPointer<Tween> &t : TweenEngine::instance().live()) {
        if (t->m_target.data() == target)
            hits.append(t);
    }
    // Completing one tween runs its callback, which may destroy the target and the other tweens in
    // the list, hence the check before each kill.
    for (const QPointer<Tween> &t : std::as_const(hits)) {
        if (t)
            t->kill(complete);
    }
}

void Tween::killDelayedCallsTo(QObject *owner)
{
    if (!owner)
        return;
    for (const QPointer<Tween> &t : TweenEngine::instance().live()) {
        if (t->m_delayedCall && t->m_target.data() == owner)
            t->kill(false);
    }
}

// Counts tweens still waiting for their delay, but not delayed calls.
bool Tween::isTweening(QObject *target)
{
    if (!target)
        return false;
    const QList<QPointer<Tween>> live = TweenEngine::instance().live();
    return std::any_of(live.cbegin(), live.cend(), [target](const QPointer<Tween> &t) {
        return !t->m_delayedCall && t->m_target.data() == target;
    });
}

int Tween::activeCount()
{
    return int(TweenEngine::instance().live().size());
}

void Tween::kill(bool complete)
{
    if (m_dead)
        return;
    // Completing makes no sense once the target has gone, so the callback is dropped too. A
    // delayed call created without an owner still completes.
    if (!complete || (m_hadTarget && !m_target)) {
        m_dead = true;
        return;
    }
    if (!m_delayedCall) {
        // A tween killed during its delay still has its end values in m_pending; startNow() turns
        // them into the properties that applyEnd() writes.
        if (!m_started)
            startNow();
        applyEnd();
    }
    finish();
}

void Tween::start(const QVariantMap &props)
{
    m_pending = props;
    if (m_options.delay <= 0)
        startNow();
}

// Reads the start values when movement begins, not when the tween was created, so a delayed tween
// goes on from wherever the property is by then.
void Tween::startNow()
{
    m_started = true;
    QObject *target = m_target.data();
    if (!target)
        return;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        Prop p;
        p.name = it.key().toUtf8();
        const QVariant current = target->property(p.name.constData());
        p.kind = kindOf(target, p.name, current);
        p.from = toKind(current, p.kind);
        p.to = toKind(it.value(), p.kind);
        p.started = true;
        m_props.append(p);
    }
    m_pending.clear();
    TweenEngine::instance().takeOver(this);
}

bool Tween::tick(qint64 nowMs)
{
    if (m_dead)
        return false;
    if (m_hadTarget && !m_target) {
        m_dead = true;
        return false;
    }
    const qint64 delayMs = qRound64(m_options.delay * 1000);
    const qint64 elapsed = nowMs - m_startMs;
    if (elapsed < delayMs)
        return true;
    if (m_delayedCall) {
        finish();
        return false;
    }
    if (!m_started)
        startNow();
    const double durationMs = m_seconds * 1000;
    // With a delay of 0.5 s and a duration of 2 s, 1500 ms after creation gives (1500 - 500) /
    // 2000 = 0.5. A duration of zero goes straight to the end and avoids dividing by it.
    const double t = durationMs <= 0 ? 1.0 : double(elapsed - delayMs) / durationMs;
    // onUpdate may destroy the target and this tween with it, so members are read after it only
    // while self still holds. If it killed the tween instead, onComplete is not run.
    const QPointer<Tween> self(this);
    if (t >= 1) {
        applyEnd();
        if (m_options.onUpdate)
            m_options.onUpdate();
        if (self && !m_dead)
            finish();
        return false;
    }
    applyAt(m_options.ease(t));
    if (m_options.onUpdate)
        m_options.onUpdate();
    return self && !m_dead;
}

void Tween::applyAt(double e)
{
    QObject *target = m_target.data();
    if (!target)
        return;
    for (const Prop &p : std::as_const(m_props))
        target->setProperty(p.name.constData(), lerp(m_options, p.from, p.to, p.kind, e));
}

// Writes the stored end values and not the easing's result at 1, so the property lands on them
// exactly. For an integer property an end of 9.6 is rounded to 10.
void Tween::applyEnd()
{
    QObject *target = m_target.data();
    if (!target)
        return;
    for (const Prop &p : std::as_const(m_props)) {
        const QVariant end = p.kind == KindInt ? QVariant(qRound(p.to.toDouble())) : p.to;
        target->setProperty(p.name.constData(), end);
    }
}

void Tween::finish()
{
    // Marked dead before the callback, so a kill(true) from inside it returns at once and can't
    // run it a second time.
    m_dead = true;
    // Copied: the callback may destroy the target, and this tween with it.
    const std::function<void()> done = m_options.onComplete;
    if (done)
        done();
}

// ---- Colour transforms ----------------------------------------------------------------------

ColorTransform ColorTransform::brightness(double amount)
{
    amount = std::clamp(amount, -1.0, 1.0);
    ColorTransform ct;
    if (amount < 0) {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 + amount;
    } else if (amount > 0) {
        // Brightening moves each channel towards 255: an amount of 0.2 gives multiplier 0.8 and
        // offset 51, so black becomes 51 and white stays 204 + 51 = 255.
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - amount;
        ct.redOffset = ct.greenOffset = ct.blueOffset = 255 * amount;
    }
    return ct;
}

// Mixes the colour in by amount: pure red at 0.5 turns a grey of 100, 100, 100 into 178, 50, 50.
// Alpha is untouched.
ColorTransform ColorTransform::tint(const QColor &color, double amount)
{
    ColorTransform ct;
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - amount;
    ct.redOffset = color.red() * amount;
    ct.greenOffset = color.green() * amount;
    ct.blueOffset = color.blue() * amount;
    return ct;
}

QColor ColorTransform::apply(const QColor &c) const
{
    auto channel = [](int v, double m, double o) { return std::clamp(qRound(v * m + o), 0, 255); };
    return QColor(channel(c.red(), redMultiplier, redOffset), channel(c.green(), greenMultiplier, greenOffset),
                  channel(c.blue(), blueMultiplier, blueOffset), channel(c.alpha(), alphaMultiplier, alphaOffset));
}

} // namespace stage
