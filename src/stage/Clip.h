#pragma once
// A timeline item: frames 1..totalFrames with optional labels. Children persist across frames;
// a child that declares `property string frames: "2"` (or "1-100", "1,3,5-7") is shown only on
// those frames, every other child always. Frame scripts run when a frame is reached, by playing
// or by a jump. Registered for QML as `Clip` in the module "DorviStage".

#include "stage/Tween.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <functional>

namespace stage {

class ItemTint;

class Clip : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int totalFrames READ totalFrames WRITE setTotalFrames NOTIFY totalFramesChanged)
    Q_PROPERTY(int currentFrame READ currentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY currentFrameChanged)
    // [{"name": "Select", "frame": 1}, ...] or {"Select": 1, ...}
    Q_PROPERTY(QVariant labels READ labels WRITE setLabels NOTIFY labelsChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool autoPlay READ autoPlay WRITE setAutoPlay NOTIFY autoPlayChanged)
    Q_PROPERTY(bool loop READ loop WRITE setLoop NOTIFY loopChanged)
    // -1..1: darkens (negative) or lightens the clip's drawing; used by the press effect.
    Q_PROPERTY(double brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    // Whether the clip and its children take pointer input (Flash's mouseEnabled / mouseChildren).
    Q_PROPERTY(bool mouseEnabled READ mouseEnabled WRITE setMouseEnabled NOTIFY mouseEnabledChanged)
    Q_PROPERTY(bool mouseChildren READ mouseChildren WRITE setMouseChildren NOTIFY mouseChildrenChanged)

public:
    explicit Clip(QQuickItem *parent = nullptr);
    ~Clip() override;

    int totalFrames() const { return m_totalFrames; }
    void setTotalFrames(int n);
    int currentFrame() const { return m_currentFrame; }
    QString currentLabel() const;   // label of the nearest labelled frame at or before the current one
    QVariant labels() const { return m_labelsRaw; }
    void setLabels(const QVariant &labels);
    int frameOfLabel(const QString &label) const;   // 0 when there is no such label
    bool hasLabel(const QString &label) const { return frameOfLabel(label) > 0; }

    bool isPlaying() const { return m_playing; }
    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on);
    bool loop() const { return m_loop; }
    void setLoop(bool on);
    double brightness() const { return m_brightness; }
    void setBrightness(double b);
    bool mouseEnabled() const;
    void setMouseEnabled(bool on);
    bool mouseChildren() const;
    void setMouseChildren(bool on);

    // frame: an int (1-based) or a label text. Out of range frames are clamped; unknown labels
    // are ignored (with a debug message).
    Q_INVOKABLE void gotoAndStop(const QVariant &frame);
    Q_INVOKABLE void gotoAndPlay(const QVariant &frame);
    Q_INVOKABLE void play();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void nextFrame();
    Q_INVOKABLE void prevFrame();

    // Runs fn whenever `frame` is reached; owner ends it.
    void addFrameScript(int frame, QObject *owner, std::function<void()> fn);
    void clearFrameScripts(int frame);

    // Frame membership of a child, from its "frames" property; true when it has none.
    static bool childShownOnFrame(const QQuickItem *child, int frame);

Q_SIGNALS:
    void totalFramesChanged();
    void currentFrameChanged();
    void labelsChanged();
    void playingChanged();
    void autoPlayChanged();
    void loopChanged();
    void brightnessChanged();
    void mouseEnabledChanged();
    void mouseChildrenChanged();
    void frameReached(int frame);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void enterFrame(int frame, bool fromJump);
    void applyFrameVisibility();
    void updateTicking();
    int resolveFrame(const QVariant &frame) const;

    int m_totalFrames = 1;
    int m_currentFrame = 1;
    QVariant m_labelsRaw;
    QList<QPair<QString, int>> m_labels;
    bool m_playing = false;
    bool m_autoPlay = false;
    bool m_loop = true;
    double m_brightness = 0;
    quint64 m_tickId = 0;
    bool m_mouseEnabled = true;
    bool m_mouseChildren = true;
    struct Script { int frame; QPointer<QObject> owner; std::function<void()> fn; bool hadOwner = false; };
    QList<Script> m_scripts;
    QPointer<ItemTint> m_tint;
};

// The item as a clip, or null when it is a plain item.
inline Clip *asClip(QQuickItem *item)
{
    return qobject_cast<Clip *>(item);
}
// Jumps a clip to the frame (a number or a label) and stops there; a plain item or null is left.
void gotoAndStop(QQuickItem *item, const QVariant &frame);
// The attention blink of a list cell or a button: up by `lift` and tinted white, then back,
// twice (a 0.2 s linear yoyo with three repeats), after `delay` seconds.
void blink(QQuickItem *item, double delay, double lift);

// Registers Clip and the other stage types for QML under "DorviStage 1.0". Call once per process
// before loading any page layout; the game sandbox never allows that import.
void registerQmlTypes();

} // namespace stage
