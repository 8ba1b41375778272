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
#include "support/TestEnv.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDir>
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

class Stage
{
public:
    Stage()
    {
        const QString real = qEnvironmentVariable("DORVI_APP_DIR");
        QDir().mkpath(m_app.path() + QStringLiteral("/assets/xml_v5"));
        QDir().mkpath(m_app.path() + QStringLiteral("/assets/pages"));
        for (const char *dir : {"symbols", "fonts", "db", "layouts", "sounds"})
            QFile::link(real + QStringLiteral("/assets/") + dir, m_app.path() + QStringLiteral("/assets/") + dir);
        for (const char *page : {"book.dpm", "mp3player.dpm", "video.dpm"})
            QFile::link(real + QStringLiteral("/assets/pages/") + QLatin1String(page),
                        m_app.path() + QStringLiteral("/assets/pages/") + QLatin1String(page));
        platform::writeFileAtomic(m_app.path() + QStringLiteral("/assets/pages/blank.dpm"),
                                  "import QtQuick\nItem { objectName: \"blank\"; width: 1280; height: 720 }\n");
        platform::writeFileAtomic(m_app.path() + QStringLiteral("/assets/xml_v5/bookstructure1.xml"), structure());
        platform::setAppFolderForTest(m_app.path());
        AirModel::storagePath = m_home.path() + QStringLiteral("/storage");
        GlobalStorage::resetForTest();
        Model &m = Model::getInstance();
        m.resetAllForTest();
        m.Running = true;
        m.Section = 1;
        m.Spider_book_name = QStringLiteral("mathematics");
        m.Spider_lesson_id = QStringLiteral("1");
        m.Spider_unit_name = QStringLiteral("mylesson");
        Service::resetForTest();
        Service::LoadXMLFromLocal();
        MyDb::CopyDB();
        platform::fakeaudio::reset();

        stage::registerQmlTypes();
        m_engine = std::make_unique<QQmlEngine>();
        stage::ModuleHost::setEngine(m_engine.get());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
        stage::PointerRouter::install(m_window.get());
        ScaleManager::resetForTest();
        m_holder = new QQuickItem(m_window->contentItem());
        m_holder->setObjectName(QStringLiteral("MainLoader"));
        XLoading::MainLoader = m_holder;
        XLoading::resetForTest();
    }

    ~Stage()
    {
        manualTime(false);
        XLoading::resetForTest();
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
        platform::setAppFolderForTest(QString());
    }

    // Opens a page through the page loader; false when it did not come.
    bool open(const QString &page)
    {
        if (page == QLatin1String("book")) {
            QDeadlineTimer d(5000);
            while (Service::loadedSection() != 1 && !d.hasExpired())
                QTest::qWait(10);
        }
        XLoading::loadMovie(page);
        QDeadlineTimer d(5000);
        while (XLoading::hasPendingLoad() && !d.hasExpired())
            QTest::qWait(5);
        return XLoading::CurrentPage == page && XLoading::currentModule()
               && XLoading::currentModule()->name() == page;
    }

    QString storage() const { return AirModel::storagePath; }
    QQuickWindow *window() const { return m_window.get(); }

private:
    QTemporaryDir m_app;
    testenv::FreshHome m_home;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_holder = nullptr;
};

inline QPoint scenePoint(QQuickItem *item, double localX, double localY)
{
    return item->mapToScene(QPointF(localX, localY)).toPoint();
}

// A click as the pointer router sees it: press and release on the item's middle.
inline void clickOn(QWindow *w, QQuickItem *item)
{
    QVERIFY2(item, "nothing to click");
    const QPoint p = scenePoint(item, item->width() / 2, item->height() / 2);
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

} // namespace mediafix
