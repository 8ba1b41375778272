#pragma once
// The page "video": plays Model::Final_Video_Path full screen and does nothing else; the child
// leaves it with the shared back button or the Back/Escape key. Devices hand the file to the
// native player; the desktop shows it in the page with its own control bar, which slides away
// 10 s after it last arrived and comes back on any click.

#include "stage/ModuleHost.h"
#include "stage/SeekBar.h"

#include <QPointer>
#include <QString>

class VideoLoader;
namespace stage {
class Clip;
}

class VideoMain : public stage::PageController
{
    Q_OBJECT
public:
    static inline const QString LOADER_NAME = QStringLiteral("myVideo");
    static inline const QString NATIVE_OPTIONS = QStringLiteral("controls:fullscreen");
    static constexpr double HIDE_DELAY_S = 10.0;
    static constexpr double SLIDE_S = 0.5;
    static constexpr qint64 REWIND_FOLLOW_MS = 2000;

    explicit VideoMain(QQuickItem *root);
    ~VideoMain() override;

    void onAddedToStage() override;
    void onRemovedFromStage() override;

    VideoLoader *loader() const { return m_loader; }
    bool isPlaying() const { return m_playing; }
    bool isScrubbing() const { return m_seek && m_seek->isScrubbing(); }
    bool followsProgress() const { return m_progressFrame != 0; }
    qint64 durationMs() const { return m_durationMs; }

    QQuickItem *bar() const;              // the control bar "controls"
    stage::Clip *playPause() const;
    QQuickItem *hitBar() const;
    QQuickItem *progressBar() const;
    double barShownY() const;             // y of the bar when fully shown
    double barHiddenY() const;            // 10 px below the screen edge

    // Per-frame work and the bar's moves, public so tests can drive single steps.
    void progressUpdate();
    void showControls();

private:
    void startDevice();
    void startDesktop();
    void videoLoaded();
    void armHide();
    void togglePlay();
    void startProgress();
    void stopProgress();
    void scrubTo(double fraction);
    void leave();
    QQuickItem *inner() const;

    QPointer<VideoLoader> m_loader;
    QPointer<QQuickItem> m_stage;
    bool m_started = false;
    bool m_left = false;
    bool m_native = false;
    bool m_playing = false;
    QPointer<stage::SeekBar> m_seek;
    qint64 m_durationMs = 0;
    qint64 m_rewoundAt = -1;   // stage clock of the rewind at the end, while paused there
    quint64 m_progressFrame = 0, m_stageClick = 0;
};
