#pragma once
// Flash-style events on our display tree: a target, a capture phase from the stage down,
// the target itself, then bubbling through every ancestor up to the stage.

#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantMap>

namespace stage {

namespace EventType {
inline const QString MouseDown = QStringLiteral("mouseDown");
inline const QString MouseUp = QStringLiteral("mouseUp");
inline const QString Click = QStringLiteral("click");
inline const QString MouseMove = QStringLiteral("mouseMove");
inline const QString MouseWheel = QStringLiteral("mouseWheel");
inline const QString ReleaseOutside = QStringLiteral("releaseOutside");
inline const QString MouseOver = QStringLiteral("mouseOver");
inline const QString MouseOut = QStringLiteral("mouseOut");
inline const QString RollOver = QStringLiteral("rollOver");
inline const QString RollOut = QStringLiteral("rollOut");
inline const QString KeyDown = QStringLiteral("keyDown");
inline const QString KeyUp = QStringLiteral("keyUp");
inline const QString AddedToStage = QStringLiteral("addedToStage");
inline const QString RemovedFromStage = QStringLiteral("removedFromStage");
inline const QString EnterFrame = QStringLiteral("enterFrame");
inline const QString Complete = QStringLiteral("complete");
}

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event
{
public:
    explicit Event(QString type, bool bubbles = false, bool cancelable = false);
    virtual ~Event();

    QString type;
    bool bubbles = false;
    bool cancelable = false;

    // Filled in by the dispatcher.
    QObject *target = nullptr;
    QObject *currentTarget = nullptr;
    EventPhase eventPhase = EventPhase::None;

    // Free-form fields a custom event carries (for instance "step" of a game's wrong answer).
    QVariantMap data;

    // Pointer events: position in scene (stage) coordinates and in the current target's coordinates.
    QPointF stagePos;
    QPointF localPos;
    int wheelDelta = 0;     // whole notches, positive away from the user
    bool buttonDown = false;
    // Key events.
    int keyCode = 0;
    bool isAutoRepeat = false;

    void stopPropagation() { m_stopped = true; }
    void stopImmediatePropagation() { m_stopped = true; m_stoppedImmediate = true; }
    void preventDefault() { if (cancelable) m_defaultPrevented = true; }
    bool isPropagationStopped() const { return m_stopped; }
    bool isImmediatePropagationStopped() const { return m_stoppedImmediate; }
    bool isDefaultPrevented() const { return m_defaultPrevented; }

    virtual QString toString() const;

private:
    friend class Events;
    bool m_stopped = false;
    bool m_stoppedImmediate = false;
    bool m_defaultPrevented = false;
};

} // namespace stage
