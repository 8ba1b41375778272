#pragma once
// The tween and delayed-call engine, run by the Ticker and timed by the Clock.
// A new tween of the same target and property replaces the old one for that property; every
// tween and delayed call of a target can be killed at once; each tween is owned by its target
// (a delayed call by its owner) and dies with it.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>

namespace stage {

using EaseFn = double (*)(double);

namespace Ease {
double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double strongIn(double t);      // quint
double strongOut(double t);
double strongInOut(double t);
double backIn(double t);        // overshoot 1.70158
double backOut(double t);
double backInOut(double t);
double elasticIn(double t);
double elasticOut(double t);
double elasticInOut(double t);
double sineInOut(double t);
}

// Declared outside Tween so it can serve as a defaulted argument inside the class.
struct TweenOptions
{
    EaseFn ease = Ease::linear;
    double delay = 0;                       // seconds before the tween starts
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};

class Tween : public QObject
{
    Q_OBJECT
public:
    using Options = TweenOptions;

    // Tweens the numeric (or QColor) properties of target to the given values over seconds.
    // Property names are Qt property names of the target ("x", "opacity", "scale", "volume",
    // "brightness", ...). Returns the tween, owned by target.
    static Tween *to(QObject *target, const QVariantMap &props, double seconds, Options options = {});
    static Tween *to(QObject *target, const QVariantMap &props, double seconds, EaseFn ease,
                     std::function<void()> onComplete = {});
    // Sets the properties to the given values at once, then tweens back to the current ones.
    static Tween *from(QObject *target, const QVariantMap &props, double seconds, Options options = {});

    // Calls fn after seconds, unless owner has gone or the call was killed.
    static Tween *delayedCall(double seconds, QObject *owner, std::function<void()> fn);

    static void killTweensOf(QObject *target, bool complete = false); // tweens and delayed calls
    static void killDelayedCallsTo(QObject *owner);
    static bool isTweening(QObject *target);
    static int activeCount();

    void kill(bool complete = false);
    QObject *target() const { return m_target; }
    bool isDelayedCall() const { return m_delayedCall; }

private:
    Tween(QObject *target, double seconds, Options options, bool delayedCall);
    void start(const QVariantMap &props);
    bool tick(qint64 nowMs);   // false once finished
    void applyAt(double t);
    void startNow();
    void applyEnd();
    void finish();
    friend class TweenEngine;
    QPointer<QObject> m_target;
    bool m_hadTarget = false;
    bool m_started = false;
    QVariantMap m_pending;   // end values of a delayed tween, read when it starts
    struct Prop { QByteArray name; QVariant from; QVariant to; bool started = false; int kind = 0; };
    QList<Prop> m_props;
    double m_seconds = 0;
    Options m_options;
    bool m_delayedCall = false;
    bool m_dead = false;
    qint64 m_startMs = 0;
};

// Flash-style colour transform: channel multipliers and offsets, used for tints and darkening.
struct ColorTransform
{
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
    // brightness in [-1, 1]: -0.2 darkens by 20 %.
    static ColorTransform brightness(double amount);
    static ColorTransform tint(const QColor &color, double amount);
    QColor apply(const QColor &c) const;
    bool operator==(const ColorTransform &o) const = default;
};

} // namespace stage
