#pragma once
// The media pages in a real offscreen window with the pointer router on it: the book page (to
// carry the audio overlay), the overlay, the video page and a blank page to leave for.

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "pages/book/BookMain.h"
#include "platform/Audio.h"
#include "platform/FileUtil.h"
#include "service/Service.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "stage/PointerRouter.h"
#include "stage/Ticker.h"
#include "support/PageStage.h"
#include "support/TestEnv.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace mediafix {

inline QByteArray structure()
{
    return QByteArrayLiteral("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<OmbrinCompany>\n<mathematics>\n"
                             "<Lesson Id=\"1\" LessonStructure_mylesson=\"em01-01=فیلم,gpz1-01=بازی\"/>\n"
                             "</mathematics>\n</OmbrinCompany>\n");
}

// Runs the whole stage by hand: frames, the clock and the fake audio's clock move together.
inline void manualTime(bool on)
{
    stage::Clock::setManual(on);
    stage::Ticker::instance().setManual(on);
    if (on)
        platform::fakeaudio::setClock([] { return stage::Clock::now(); });
    else
        platform::fakeaudio::setClock({});
}

inline void advance(qint64 ms)
{
    stage::Ticker::instance().advance(ms);
    platform::fakeaudio::poll();
}

class Stage : public testenv::PageStage
{
public:
    Stage() : PageStage(options())
    {
        Model &m = Model::getInstance();
        m.Spider_book_name = QStringLiteral("mathematics");
        m.Spider_lesson_id = QStringLiteral("1");
        m.Spider_unit_name = QStringLiteral("mylesson");
        platform::fakeaudio::reset();
    }

    ~Stage() override { manualTime(false); }

    // Opens a page through the page loader; false when it did not come.
    bool open(const QString &page)
    {
        if (page == QLatin1String("book"))
            waitForStructure();
        return PageStage::open(page) && XLoading::CurrentPage == page;
    }

    QString storage() const { return PageStage::storage(); }

private:
    static testenv::PageOptions options()
    {
        testenv::PageOptions o;
        o.pages = QStringList{QStringLiteral("book"), QStringLiteral("mp3player"), QStringLiteral("video")};
        o.xml = structure();
        return o;
    }
};

inline QPoint scenePoint(QQuickItem *item, double localX, double localY)
{
    return item->mapToScene(QPointF(localX, localY)).toPoint();
}

// A short test video (ffmpeg's test picture, a counter that changes every frame), H.264 in an
// MP4 file whatever the name's extension; false without ffmpeg or when it failed.
inline bool makeTestVideo(const QString &path, double seconds)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return false;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-f"), QStringLiteral("mp4"), path});
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

} // namespace mediafix
