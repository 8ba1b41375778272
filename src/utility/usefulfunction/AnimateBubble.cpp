/*
 * Plays a keyframed bounce on an item by moving its y and squashing it through an added transform.
 * createBubble() makes one Player, whose ticker callback asks poseAt() for the pose of each frame
 * and applies it relative to the resting y. The global pointer holds the current Player; rest()
 * undoes the motion, whether the run ends by itself, is stopped, or the Player is destroyed.
 */
#include "utility/usefulfunction/AnimateBubble.h"

#include "stage/Ticker.h"
#include "stage/Tween.h"

#include <QMatrix4x4>
#include <QObject>
#include <algorithm>
#include <iterator>

namespace {

// A non-uniform scale about a point; QQuickItem's own scale is uniform only.
class SquashTransform : public QQuickTransform
{
public:
    using QQuickTransform::QQuickTransform;
    void set(QPointF origin, double sx, double sy)
    {
        m_origin = origin;
        m_sx = sx;
        m_sy = sy;
        update();
    }
    void applyTo(QMatrix4x4 *matrix) const override
    {
        // The last call acts on a point first: it is moved so that the origin is at zero, scaled,
        // then moved back. The origin therefore stays put; with origin x 50 and sx 1.913, x 60
        // lands at 69.13.
        matrix->translate(float(m_origin.x()), float(m_origin.y()));
        matrix->scale(float(m_sx), float(m_sy));
        matrix->translate(float(-m_origin.x()), float(-m_origin.y()));
    }

private:
    QPointF m_origin;
    double m_sx = 1, m_sy = 1;
};

struct Key { int frame; double dy; double sx; double sy; stage::EaseFn ease; };
// Authored motion; the ease is the one towards the next keyframe.
const Key kKeys[] = {
    {0, 0, 1, 1, stage::Ease::quadIn},
    {6, 54, 1, 1, stage::Ease::quadOut},
    {9, 64, 1.913, 0.6, stage::Ease::quadOut},
    {21, 0, 1, 1, stage::Ease::linear},
};

class Player : public QObject
{
public:
    explicit Player(QQuickItem *target)
        : m_target(target)
        , m_restY(target->y())
    {
        m_squash = new SquashTransform(this);
        m_squash->appendToItem(target);
        // Transforms apply after the item's own scale about its transform origin, so the squash
        // origin is the bottom centre as it lies after that scale.
        const QPointF local(AnimateBubble::ORIGIN_X * target->width(), AnimateBubble::ORIGIN_Y * target->height());
        const QPointF tp = target->transformOriginPoint();
        // For a 100 x 100 item scaled 0.5 about its centre (50, 50), the local point (49.98,
        // 99.58) becomes (49.99, 74.79).
        m_origin = tp + (local - tp) * target->scale();
        apply(0);
        m_tick = stage::Ticker::instance().onFrame(this, [this] { step(); });
    }
    ~Player() override { rest(); }

    QQuickItem *target() const { return m_target; }

    void rest()
    {
        stage::Ticker::instance().remove(m_tick);
        if (m_target) {
            m_target->setY(m_restY);
        }
        // Deleting the transform takes it off the item's list.
        delete m_squash;
        m_squash = nullptr;
        m_target = nullptr;
    }

private:
    void apply(int frame)
    {
        if (!m_target)
            return;
        const AnimateBubble::Pose p = AnimateBubble::poseAt(frame);
        m_target->setY(m_restY + p.dy);
        if (m_squash)
            m_squash->set(m_origin, p.scaleX, p.scaleY);
    }
    void step();

    QPointer<QQuickItem> m_target;
    double m_restY;
    QPointF m_origin;
    SquashTransform *m_squash = nullptr;
    stage::Ticker::FrameId m_tick = 0;
    int m_frame = 0;
};

QPointer<Player> g_player;

void Player::step()
{
    if (!m_target) {
        deleteLater();
        return;
    }
    // The constructor has already shown frame 0. Tick 22 wraps to frame 0 for the second play, and
    // tick 44 ends the run.
    ++m_frame;
    if (m_frame >= AnimateBubble::FRAMES * AnimateBubble::PLAYS) {
        rest();
        deleteLater();
        return;
    }
    apply(m_frame % AnimateBubble::FRAMES);
}

} // namespace

AnimateBubble::Pose AnimateBubble::poseAt(int frame)
{
    frame = std::clamp(frame, 0, FRAMES - 1);
    for (size_t i = 0; i + 1 < std::size(kKeys); ++i) {
        const Key &a = kKeys[i];
        const Key &b = kKeys[i + 1];
        // A key's own frame belongs to the segment that ends there: frame 6 gives 6/6 = 1 in the
        // first segment, frame 7 gives 1/3 in the second.
        if (frame > b.frame)
            continue;
        const double e = a.ease(double(frame - a.frame) / double(b.frame - a.frame));
        return {a.dy + (b.dy - a.dy) * e, a.sx + (b.sx - a.sx) * e, a.sy + (b.sy - a.sy) * e};
    }
    return {0, 1, 1};
}

void AnimateBubble::createBubble(QQuickItem *_mc)
{
    // Must come before the new Player reads y: if the same item is bounced again midway, its
    // displaced y would otherwise be taken as the resting one.
    stop();
    if (!_mc)
        return;
    g_player = new Player(_mc);
    // Dies with its object; the player's destructor cannot touch a destroyed item.
    QObject::connect(_mc, &QObject::destroyed, g_player, [] { if (g_player) g_player->deleteLater(); });
}

void AnimateBubble::stop()
{
    if (!g_player)
        return;
    Player *p = g_player;
    g_player = nullptr;
    p->rest();
    delete p;
}

bool AnimateBubble::isRunning()
{
    return g_player && g_player->target();
}

QQuickItem *AnimateBubble::runningTarget()
{
    return g_player ? g_player->target() : nullptr;
}
