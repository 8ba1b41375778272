/*
 * Runs a numbered-frame timeline on a QQuickItem. Jumps, single steps and the ticker callback all
 * end in enterFrame, which stores the frame, shows or hides the children that have a "frames"
 * property, announces the change and then runs the scripts of that frame. Whether the clip plays
 * is one flag, m_playing, and updateTicking keeps a Ticker registration in step with it. Scripts
 * may jump, play or stop in turn, so the jump methods settle the playing state before they enter
 * the frame.
 */
#include "stage/Clip.h"

#include "stage/DisplayTree.h"
#include "stage/ItemTint.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml>
#include <memory>

namespace stage {

Clip::Clip(QQuickItem *parent) : QQuickItem(parent)
{
}

Clip::~Clip()
{
    // A playing clip is still registered, and the ticker's callback captures this clip.
    if (m_tickId)
        Ticker::instance().remove(m_tickId);
}

void Clip::setTotalFrames(int n)
{
    n = std::max(1, n);
    if (n == m_totalFrames)
        return;
    m_totalFrames = n;
    Q_EMIT totalFramesChanged();
    // Shrinking below the current frame pulls the clip back without running scripts or emitting
    // frameReached: on frame 8, setTotalFrames(5) leaves it on frame 5.
    if (m_currentFrame > n) {
        m_currentFrame = n;
        Q_EMIT currentFrameChanged();
    }
    applyFrameVisibility();
}

QString Clip::currentLabel() const
{
    QString label;
    // With A on frame 1 and B on frame 5, frame 4 gives A and frame 7 gives B. Before the first
    // label the result is empty. When two labels share a frame, >= lets the later one in the list
    // win.
    int best = 0;
    for (const auto &l : m_labels) {
        if (l.second <= m_currentFrame && l.second >= best) {
            best = l.second;
            label = l.first;
        }
    }
    return label;
}

void Clip::setLabels(const QVariant &labels)
{
    // Read before the list is cleared, so that the end of this method can tell whether the label
    // really changed.
    const QString labelBefore = currentLabel();
    m_labelsRaw = labels;
    m_labels.clear();
    QVariant v = labels;
    // An array or object assigned from QML can arrive wrapped in a QJSValue; unwrapped, it becomes
    // the list or map handled below.
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    if (v.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            m_labels.append({it.key(), it.value().toInt()});
    } else {
        const QVariantList list = v.toList();
        for (const QVariant &entry : list) {
            const QVariantMap m = entry.toMap();
            if (m.contains(QStringLiteral("name")))
                m_labels.append({m.value(QStringLiteral("name")).toString(), m.value(QStringLiteral("frame")).toInt()});
        }
    }
    // toInt gives 0 for a frame that is not a number, so such entries go too. No stored label has
    // a frame below 1, which leaves 0 free as the "no such label" answer of frameOfLabel.
    m_labels.removeIf([](const QPair<QString, int> &l) { return l.first.isEmpty() || l.second < 1; });
    std::stable_sort(m_labels.begin(), m_labels.end(),
                     [](const QPair<QString, int> &a, const QPair<QString, int> &b) { return a.second < b.second; });
    Q_EMIT labelsChanged();
    // The current label may differ now; a layout sets its labels while its clips are made, and
    // a strip of cells paid for every binding on the frame each time.
    if (currentLabel() != labelBefore)
        Q_EMIT currentFrameChanged();
}

int Clip::frameOfLabel(const QString &label) const
{
    for (const auto &l : m_labels) {
        if (l.first == label)
            return l.second;
    }
    return 0;
}

void Clip::setAutoPlay(bool on)
{
    if (on == m_autoPlay)
        return;
    m_autoPlay = on;
    Q_EMIT autoPlayChanged();
    // During loading only the flag is stored, and componentComplete starts the clip. Switching
    // autoPlay off does not stop a clip that is playing.
    if (on && isComponentComplete())
        play();
}

void Clip::setLoop(bool on)
{
    if (on == m_loop)
        return;
    m_loop = on;
    Q_EMIT loopChanged();
}

void Clip::setBrightness(double b)
{
    b = std::clamp(b, -1.0, 1.0);
    // qFuzzyCompare is of no use against zero; adding 2 moves the range -1..1 to 1..3.
    if (qFuzzyCompare(b + 2, m_brightness + 2))
        return;
    m_brightness = b;
    // The tint is made at the first non-zero brightness. Once there it is kept, and a return to 0
    // goes through it as well.
    if (!m_tint && b != 0)
        m_tint = ItemTint::of(this);
    if (m_tint)
        m_tint->setBrightness(b);
    Q_EMIT brightnessChanged();
}

// Own storage: stage::mouseEnabled(item) reads the same value through the property.
bool Clip::mouseEnabled() const
{
    return m_mouseEnabled;
}

void Clip::setMouseEnabled(bool on)
{
    if (on == m_mouseEnabled)
        return;
    m_mouseEnabled = on;
    Q_EMIT mouseEnabledChanged();
}

bool Clip::mouseChildren() const
{
    return m_mouseChildren;
}

void Clip::setMouseChildren(bool on)
{
    if (on == m_mouseChildren)
        return;
    m_mouseChildren = on;
    Q_EMIT mouseChildrenChanged();
}

void Clip::gotoAndStop(const QVariant &frame)
{
    const int f = resolveFrame(frame);
    // An unknown label or a value that is no number leaves both the frame and the playing state as
    // they were. A jump to the current frame passes this check and still stops the clip.
    if (f <= 0)
        return;
    // Stop first: a frame script may start playing again.
    if (m_playing) {
        m_playing = false;
        updateTicking();
        Q_EMIT playingChanged();
    }
    enterFrame(f, true);
}

void Clip::gotoAndPlay(const QVariant &frame)
{
    const int f = resolveFrame(frame);
    if (f <= 0)
        return;
    // Play first: a frame script may stop it.
    play();
    enterFrame(f, true);
}

void Clip::play()
{
    if (m_playing)
        return;
    m_playing = true;
    updateTicking();
    Q_EMIT playingChanged();
}

void Clip::stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    updateTicking();
    Q_EMIT playingChanged();
}

void Clip::nextFrame()
{
    // Stepping ends playback even on the last frame, where there is nothing to step to.
    stop();
    if (m_currentFrame < m_totalFrames)
        enterFrame(m_currentFrame + 1, true);
}

void Clip::prevFrame()
{
    stop();
    if (m_currentFrame > 1)
        enterFrame(m_currentFrame - 1, true);
}

void Clip::addFrameScript(int frame, QObject *owner, std::function<void()> fn)
{
    if (!fn || frame < 1)
        return;
    // hadOwner is kept because a null QPointer alone cannot tell a script added without an owner
    // from one whose owner has been destroyed.
    m_scripts.append({frame, QPointer<QObject>(owner), std::move(fn), owner != nullptr});
}

void Clip::clearFrameScripts(int frame)
{
    m_scripts.removeIf([frame](const Script &s) { return s.frame == frame; });
}

bool Clip::childShownOnFrame(const QQuickItem *child, int frame)
{
    if (!child)
        return false;
    const QVariant v = child->property("frames");
    if (!v.isValid())
        return true;
    const QString spec = v.toString().trimmed();
    if (spec.isEmpty())
        return true;
    bool anyValid = false;
    const QStringList parts = spec.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &rawPart : parts) {
        const QString part = rawPart.trimmed();
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        bool ok1 = false;
        bool ok2 = false;
        int lo = 0;
        int hi = 0;
        // Only a dash after the first character makes a range. "-3" is read as a plain negative
        // number, which is readable but matches no frame.
        if (dash > 0) {
            lo = part.left(dash).trimmed().toInt(&ok1);
            hi = part.mid(dash + 1).trimmed().toInt(&ok2);
        } else {
            lo = hi = part.toInt(&ok1);
            ok2 = ok1;
        }
        if (!ok1 || !ok2)
            continue;
        anyValid = true;
        // The ends may come in either order: "7-5" covers frame 6 just as "5-7" does.
        if (frame >= std::min(lo, hi) && frame <= std::max(lo, hi))
            return true;
    }
    if (!anyValid)
        qDebug() << "Clip: unreadable frames" << spec << "on" << child;
    // Nothing matched. With at least one readable part the child is hidden, so "2,x" hides it on
    // frame 3; with none it stays visible.
    return !anyValid;
}

void Clip::componentComplete()
{
    QQuickItem::componentComplete();
    // Children added during loading are skipped by itemChange and get their visibility here, in
    // one pass.
    applyFrameVisibility();
    if (m_autoPlay)
        play();
}

void Clip::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange && value.item && isComponentComplete()) {
        if (value.item->property("frames").isValid())
            value.item->setVisible(childShownOnFrame(value.item, m_currentFrame));
    }
}

void Clip::enterFrame(int frame, bool fromJump)
{
    frame = std::clamp(frame, 1, m_totalFrames);
    // Flash: a jump to the frame the clip is already on does not enter it again.
    if (fromJump && frame == m_currentFrame)
        return;
    m_currentFrame = frame;
    // Done before the signal and the scripts, so both find the children of the new frame in place.
    applyFrameVisibility();
    Q_EMIT currentFrameChanged();

    const QPointer<Clip> self(this);
    const QList<Script> scripts = m_scripts;   // scripts may add or clear scripts
    for (const Script &s : scripts) {
        if (!self || m_currentFrame != frame)
            return;   // a script jumped elsewhere or destroyed the clip
        if (s.frame != frame || (s.hadOwner && !s.owner))
            continue;
        s.fn();
    }
    m_scripts.removeIf([](const Script &s) { return s.hadOwner && !s.owner; });
    Q_EMIT frameReached(frame);
}

void Clip::applyFrameVisibility()
{
    const QList<QQuickItem *> kids = childItems();
    for (QQuickItem *kid : kids) {
        if (kid->property("frames").isValid())
            kid->setVisible(childShownOnFrame(kid, m_currentFrame));
    }
}

void Clip::updateTicking()
{
    if (m_playing && !m_tickId) {
        m_tickId = Ticker::instance().onFrame(this, [this] {
            // A one-frame clip stays registered while playing, so it starts to move if totalFrames
            // is raised later.
            if (!m_playing || m_totalFrames <= 1)
                return;
            int next = m_currentFrame + 1;
            if (next > m_totalFrames) {
                // Three looping frames run 1, 2, 3, 1. Without loop the clip stays on 3 and stops,
                // and frame 3 is not entered again.
                if (!m_loop) {
                    stop();
                    return;
                }
                next = 1;
            }
            enterFrame(next, false);
        });
    } else if (!m_playing && m_tickId) {
        Ticker::instance().remove(m_tickId);
        m_tickId = 0;
    }
}

int Clip::resolveFrame(const QVariant &frame) const
{
    // Text is looked up as a label only, so "5" is not frame 5. A label's frame may lie past the
    // end; enterFrame clamps it.
    if (frame.metaType().id() == QMetaType::QString) {
        const int f = frameOfLabel(frame.toString());
        if (f <= 0) {
            qWarning() << "Clip: no label" << frame.toString() << "on" << this;
        }
        return f;
    }
    bool ok = false;
    const int f = frame.toInt(&ok);
    if (!ok)
        return 0;
    // In a clip of 10 frames, 12 becomes 10, and 0 or less becomes 1.
    return std::clamp(f, 1, m_totalFrames);
}

void registerQmlTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qmlRegisterType<Clip>("DorviStage", 1, 0, "Clip");
}

void gotoAndStop(QQuickItem *item, const QVariant &frame)
{
    if (Clip *c = asClip(item))
        c->gotoAndStop(frame);
}

void blink(QQuickItem *item, double delay, double lift)
{
    if (!item)
        return;
    // Taken at the call, before any delay. The legs move to fixed positions worked out from it,
    // not by relative steps.
    const qreal restY = item->y();
    auto step = std::make_shared<std::function<void(int)>>();
    QPointer<QQuickItem> guard(item);
    *step = [guard, restY, lift, step](int leg) {
        if (!guard || leg == 4) {
            *step = nullptr;   // ends the self-reference
            return;
        }
        // Even legs rise and odd legs return: with restY 100 and lift 10 the targets are 90, 100,
        // 90, 100, in 0.8 s altogether.
        const bool up = leg % 2 == 0;
        TweenOptions o;
        o.ease = Ease::linear;
        o.onComplete = [step, leg] {
            if (*step)
                (*step)(leg + 1);
        };
        Tween::to(guard, {{QStringLiteral("y"), up ? restY - lift : restY}, {QStringLiteral("brightness"), up ? 1.0 : 0.0}},
                  0.2, o);
    };
    if (delay <= 0) {
        (*step)(0);
        return;
    }
    Tween::delayedCall(delay, item, [step] {
        if (*step)
            (*step)(0);
    });
}

} // namespace stage
