#pragma once
// The reward pages in a real offscreen window, on the real layouts, with the progress database
// and settings store of a fresh home. The application folder is a copy that holds only the pages
// named, plus a blank page to leave for, so any other page name is a missing module (its load
// leaves the current page in place while CurrentPage already names it).

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "platform/StandIns.h"
#include "service/Service.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "stage/PointerRouter.h"
#include "stage/Ticker.h"
#include "support/PageTest.h"
#include "support/TestEnv.h"
#include "util/project/GlobalStorageTableList.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace rewardsfix {

using testenv::toasts;
using testenv::installToastCapture;
using testenv::clip;

inline void setPlatform(platform::Profile p)
{
    platform::setProfileForTest(p);
    SharedFunctionDevice::recomputeForTest();
    platform::Services::installAllStandIns();
}

inline platform::StandInUrlOpener *urlOpener()
{
    return platform::Services::as<platform::StandInUrlOpener>(platform::Services::urlOpener());
}

inline void tap(QQuickItem *item)
{
    testenv::click(item);
}

inline QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

inline stage::Ticker &ticker()
{
    return stage::Ticker::instance();
}

class Stage
{
public:
    // xml: a grade-1 book-structure file of the test's own (the real ones when empty).
    explicit Stage(const QStringList &pages, quint32 grade = 1, const QByteArray &xml = {})
    {
        const QString real = qEnvironmentVariable("DORVI_APP_DIR");
        QDir().mkpath(m_app.path() + QStringLiteral("/assets/pages"));
        for (const char *dir : {"symbols", "fonts", "db", "layouts", "sounds"})
            QFile::link(real + QStringLiteral("/assets/") + dir, m_app.path() + QStringLiteral("/assets/") + dir);
        if (xml.isEmpty())
            QFile::link(real + QStringLiteral("/assets/xml_v5"), m_app.path() + QStringLiteral("/assets/xml_v5"));
        else if (QDir().mkpath(m_app.path() + QStringLiteral("/assets/xml_v5")))
            platform::writeFileAtomic(m_app.path() + QStringLiteral("/assets/xml_v5/bookstructure1.xml"), xml);
        for (const QString &page : pages)
            QFile::link(real + QStringLiteral("/assets/pages/") + page + QStringLiteral(".dpm"),
                        m_app.path() + QStringLiteral("/assets/pages/") + page + QStringLiteral(".dpm"));
        platform::writeFileAtomic(m_app.path() + QStringLiteral("/assets/pages/blank.dpm"),
                                  "import QtQuick\nItem { objectName: \"blank\"; width: 1280; height: 720 }\n");
        platform::setAppFolderForTest(m_app.path());
        AirModel::storagePath = m_home.path() + QStringLiteral("/storage");
        GlobalStorage::resetForTest();
        Model &m = Model::getInstance();
        m.resetAllForTest();
        m.Running = true;
        m.Section = grade;
        MyDb::CopyDB();
        Service::resetForTest();
        Service::LoadXMLFromLocal();

        stage::registerQmlTypes();
        m_engine = std::make_unique<QQmlEngine>();
        stage::ModuleHost::setEngine(m_engine.get());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
        stage::PointerRouter::install(m_window.get());
        m_holder = new QQuickItem(m_window->contentItem());
        m_holder->setObjectName(QStringLiteral("MainLoader"));
        XLoading::MainLoader = m_holder;
        XLoading::resetForTest();
        toasts().clear();
    }

    ~Stage()
    {
        ticker().setManual(false);
        XLoading::resetForTest();
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
        platform::setAppFolderForTest(QString());
    }

    // Opens a page through the page loader; its root, or null when it did not come.
    QQuickItem *open(const QString &page)
    {
        XLoading::loadMovie(page);
        return waitForPage(page);
    }

    static bool waitForStructure()
    {
        QDeadlineTimer d(5000);
        while (Service::loadedSection() != Model::getInstance().Section && !d.hasExpired())
            QTest::qWait(10);
        return Service::loadedSection() == Model::getInstance().Section;
    }

    static QQuickItem *waitForPage(const QString &page)
    {
        QDeadlineTimer d(5000);
        while (!d.hasExpired()) {
            stage::Module *mod = XLoading::currentModule();
            if (!XLoading::hasPendingLoad() && mod && mod->name() == page)
                return mod->root();
            QTest::qWait(5);
        }
        return nullptr;
    }

    QQuickWindow *window() const { return m_window.get(); }

private:
    QTemporaryDir m_app;
    testenv::FreshHome m_home;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_holder = nullptr;
};

} // namespace rewardsfix
