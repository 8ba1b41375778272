#pragma once
// A squash-and-bounce that draws the eye to a button: 22 motion frames, one per displayed frame,
// played twice. Only one bounce runs at a time; starting one stops the running one with its
// object back at rest.

#include <QPointer>
#include <QQuickItem>

class AnimateBubble
{
public:
    static void createBubble(QQuickItem *_mc);

    struct Pose { double dy; double scaleX; double scaleY; };
    static constexpr int FRAMES = 22;   // 0..21
    static constexpr int PLAYS = 2;
    // The motion at frame f (0..21), as offsets from rest.
    static Pose poseAt(int frame);
    // Squash origin, as fractions of the object's width and height: its bottom centre.
    static constexpr double ORIGIN_X = 0.4998;
    static constexpr double ORIGIN_Y = 0.9958;

    static bool isRunning();
    static QQuickItem *runningTarget();
    // Stops a running bounce, its object at rest.
    static void stop();
};
