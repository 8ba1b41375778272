#include "utility/usefulfunction/SharedFunctionGame.h"

#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QQuickWindow>
#include <cmath>

namespace {

const char *const kMotionName = "dorviFloatingMotion";

// Floating motions are placed in the same frames, every other one: a renderer that redraws the
// whole window for any change (OpenGL) then draws at most half the frames for them, however many
// buttons float at different speeds. Their phase still moves on every frame.
constexpr int kPlaceEvery = 2;

class FloatMotion;

class FloatDriver : public QObject
{
public:
    static FloatDriver &instance()
    {
        static FloatDriver *d = new FloatDriver;   // lives to the end, as the ticker does
        return *d;
    }
    void add(FloatMotion *m);
    void remove(FloatMotion *m);

private:
    void frame();
    QList<QPointer<FloatMotion>> m_motions;
    stage::Ticker::FrameId m_frameId = 0;
    quint64 m_frame = 0;
};

// The floating motion's state, kept on the moving object as a child QObject.
class FloatMotion : public QObject
{
public:
    FloatMotion(QQuickItem *target, double speed, double amplitude)
        : QObject(target)
        , m_target(target)
        , m_baseY(target->y())
        , m_amplitude(amplitude)
        , m_speed(speed)
    {
        setObjectName(QString::fromLatin1(kMotionName));
        FloatDriver::instance().add(this);
        stage::Events::on(target, stage::EventType::RemovedFromStage, this,
                          [this](stage::Event &) { deleteLater(); });
    }
    ~FloatMotion() override { FloatDriver::instance().remove(this); }

    // One frame: the phase moves on; the target is placed only in placing frames.
    void advance(bool place)
    {
        if (!m_target)
            return;
        const double phase = m_phase;
        m_phase += m_speed;
        if (!place)
            return;
        // The offset moves in whole screen pixels: a frame in which it would move less asks
        // for no new picture, so a slow float redraws only when it visibly moves.
        const double pixels = pixelsPerUnit();
        const double offset = std::round(m_amplitude * std::sin(phase) * pixels) / pixels;
        if (m_placed && offset == m_offset)
            return;
        m_placed = true;
        m_offset = offset;
        m_target->setY(m_baseY + offset);
    }

private:
    // Screen pixels per unit of the target's y (its parents' scales, the screen's pixel ratio).
    double pixelsPerUnit() const
    {
        double scale = m_target->window() ? m_target->window()->effectiveDevicePixelRatio() : 1.0;
        for (QQuickItem *p = m_target->parentItem(); p; p = p->parentItem())
            scale *= p->scale();
        return scale > 0 ? scale : 1.0;
    }
    QPointer<QQuickItem> m_target;
    double m_phase = 0;
    double m_offset = 0;
    bool m_placed = false;
    double m_baseY;
    double m_amplitude;
    double m_speed;
};

void FloatDriver::add(FloatMotion *m)
{
    m_motions.removeAll(nullptr);
    if (m_motions.isEmpty())
        m_frame = 0;   // the first motion is placed in its first frame
    m_motions.append(m);
    if (!m_frameId) {
        m_frameId = stage::Ticker::instance().onFrame(this, [this] { frame(); });
    }
}

void FloatDriver::remove(FloatMotion *m)
{
    m_motions.removeAll(m);
}

void FloatDriver::frame()
{
    const bool place = m_frame++ % kPlaceEvery == 0;
    const QList<QPointer<FloatMotion>> now = m_motions;
    for (const QPointer<FloatMotion> &m : now) {
        if (m)
            m->advance(place);
    }
    m_motions.removeAll(nullptr);
    if (m_motions.isEmpty() && m_frameId) {
        stage::Ticker::instance().remove(m_frameId);   // nothing floats: no frames
        m_frameId = 0;
    }
}

FloatMotion *motionOf(QQuickItem *item)
{
    if (!item)
        return nullptr;
    const QList<FloatMotion *> all = item->findChildren<FloatMotion *>(QString::fromLatin1(kMotionName),
                                                                        Qt::FindDirectChildrenOnly);
    for (FloatMotion *m : all) {
        // A motion already asked to go (deleteLater) still counts as gone.
        if (m->objectName() == QLatin1String(kMotionName))
            return m;
    }
    return nullptr;
}

void endMotion(FloatMotion *m)
{
    if (!m)
        return;
    m->setObjectName(QString());
    FloatDriver::instance().remove(m);
    stage::Events::offAllOwnedBy(m);
    m->deleteLater();
}

// The sound manager: one player per registered name.
QHash<QString, QPointer<platform::SoundPlayer>> &sounds()
{
    static QHash<QString, QPointer<platform::SoundPlayer>> s;
    return s;
}

QHash<QString, QUrl> &libraryUrls()
{
    static QHash<QString, QUrl> u;
    return u;
}

QUrl libraryUrl(const QString &name)
{
    if (libraryUrls().contains(name))
        return libraryUrls().value(name);
    if (!platform::isPlainName(name))
        return {};
    return QUrl::fromLocalFile(platform::appFolder() + QStringLiteral("/assets/sounds/library/") + name
                               + QStringLiteral(".mp3"));
}

} // namespace

void SharedFunctionGame::floatingAnimation(QQuickItem *_mc, double speed, double movmentSize)
{
    if (!_mc)
        return;
    endMotion(motionOf(_mc));
    new FloatMotion(_mc, speed, movmentSize);
}

void SharedFunctionGame::RemovefloatingAnimation(QQuickItem *_mc)
{
    endMotion(motionOf(_mc));
}

bool SharedFunctionGame::isFloating(QQuickItem *_mc)
{
    return motionOf(_mc) != nullptr;
}

void SharedFunctionGame::stopAllClips(QQuickItem *content)
{
    if (!content)
        return;
    if (auto *clip = qobject_cast<stage::Clip *>(content))
        clip->stop();
    const QList<QQuickItem *> kids = content->childItems();
    for (QQuickItem *kid : kids) {
        if (!kid->childItems().isEmpty())
            stopAllClips(kid);
        else if (auto *clip = qobject_cast<stage::Clip *>(kid))
            clip->stop();
    }
}

void SharedFunctionGame::stopAllSound(bool withFade)
{
    auto &all = sounds();
    if (!withFade) {
        for (const QPointer<platform::SoundPlayer> &p : std::as_const(all)) {
            if (p) {
                p->stop();
                p->deleteLater();
            }
        }
        all.clear();
        return;
    }
    for (const QPointer<platform::SoundPlayer> &p : std::as_const(all)) {
        if (p)
            stage::Tween::to(p, {{QStringLiteral("volume"), 0.0}}, 1.0, stage::Ease::linear);
    }
}

namespace {

// Both play operations; the older one drops the player registered under the name and registers
// a new one on every call.
void playLibrarySound(const QString &name, bool isGameStructure, bool isLoop, double volume, bool registerAgain)
{
    auto &all = sounds();
    QPointer<platform::SoundPlayer> player = all.value(name);
    if (player && registerAgain) {
        all.remove(name);
        player->stop();
        player->deleteLater();
        player = nullptr;
    }
    if (!player) {
        const QUrl url = libraryUrl(name);
        if (url.isEmpty())
            return;
        player = new platform::SoundPlayer(platform::group(QStringLiteral("holder")), QCoreApplication::instance());
        player->load(url);
        all.insert(name, player);
        if (isGameStructure && name == QLatin1String("s0")) {
            QObject::connect(player, &platform::SoundPlayer::finished, player, [registerAgain] {
                playLibrarySound(QStringLiteral("s1"), true, false, 1, registerAgain);
            });
        }
    }
    stage::Tween::killTweensOf(player);
    player->setVolume(volume);
    player->play(0, isLoop ? 0 : 1);
}

} // namespace

void SharedFunctionGame::playSoundFromlibrary(const QString &_name, bool isGameStructure, bool isLoop, double volume)
{
    playLibrarySound(_name, isGameStructure, isLoop, volume, false);
}

void SharedFunctionGame::playSoundFromlibraryOld(const QString &_name, bool isGameStructure, bool isLoop,
                                                 double volume)
{
    playLibrarySound(_name, isGameStructure, isLoop, volume, true);
}

void SharedFunctionGame::stopSound(const QString &name)
{
    QPointer<platform::SoundPlayer> p = sounds().take(name);
    if (p) {
        p->stop();
        p->deleteLater();
    }
}

void SharedFunctionGame::setLibrarySoundUrl(const QString &_name, const QUrl &url)
{
    libraryUrls().insert(_name, url);
}

bool SharedFunctionGame::hasSound(const QString &name)
{
    return sounds().value(name) != nullptr;
}

QStringList SharedFunctionGame::soundNames()
{
    QStringList out;
    for (auto it = sounds().cbegin(); it != sounds().cend(); ++it) {
        if (it.value())
            out.append(it.key());
    }
    return out;
}
