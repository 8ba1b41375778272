#pragma once
// The settings and phone pages in a real offscreen window, on the real layouts and symbols, in a
// fresh home with its own storage root and progress database. Toasts are read from the debug
// output (no toast clip is placed).

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "service/Service.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "support/PageTest.h"
#include "support/TestEnv.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace pagefix {

using testenv::toasts;
using testenv::installToastCapture;
using testenv::click;
using testenv::clip;
using testenv::setPlatform;

class Pages
{
public:
    Pages()
    {
        installToastCapture();
        setPlatform(platform::Profile::Desktop);
        const QString real = qEnvironmentVariable("DORVI_APP_DIR");
        QDir().mkpath(m_app.path() + QStringLiteral("/assets/pages"));
        for (const char *dir : {"symbols", "fonts", "db", "layouts", "sounds", "xml_v5"})
            QFile::link(real + QStringLiteral("/assets/") + dir, m_app.path() + QStringLiteral("/assets/") + dir);
        for (const char *page : {"setting.dpm", "phone.dpm"})
            QFile::link(real + QStringLiteral("/assets/pages/") + page, m_app.path() + QStringLiteral("/assets/pages/") + page);
        platform::writeFileAtomic(m_app.path() + QStringLiteral("/assets/pages/blank.dpm"),
                                  "import QtQuick\nItem { objectName: \"blank\"; width: 1280; height: 720 }\n");
        platform::setAppFolderForTest(m_app.path());
        AirModel::storagePath = m_home.path() + QStringLiteral("/storage");
        QDir().mkpath(AirModel::storagePath);
        GlobalStorage::resetForTest();
        Model &m = Model::getInstance();
        m.resetAllForTest();
        m.Running = true;
        Service::resetForTest();
        MyDb::CopyDB();

        stage::registerQmlTypes();
        m_engine = std::make_unique<QQmlEngine>();
        stage::ModuleHost::setEngine(m_engine.get());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
        m_holder = new QQuickItem(m_window->contentItem());
        m_holder->setObjectName(QStringLiteral("MainLoader"));
        XLoading::MainLoader = m_holder;
        XLoading::resetForTest();
        toasts().clear();
    }

    ~Pages()
    {
        XLoading::resetForTest();
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
        platform::setAppFolderForTest(QString());
        setPlatform(platform::Profile::Desktop);
    }

    // Opens a page through the page loader; its controller, or null when it did not come.
    template<class Controller>
    Controller *open(const QString &name)
    {
        XLoading::loadMovie(name);
        QDeadlineTimer d(5000);
        while ((XLoading::hasPendingLoad() || currentName() != name) && !d.hasExpired())
            QTest::qWait(5);
        stage::Module *mod = XLoading::currentModule();
        return mod && mod->name() == name ? qobject_cast<Controller *>(mod->controller()) : nullptr;
    }

    static QString currentName()
    {
        stage::Module *mod = XLoading::currentModule();
        return mod && !XLoading::hasPendingLoad() ? mod->name() : QString();
    }

    static QString storage(const QString &relative)
    {
        return AirModel::storagePath + QLatin1Char('/') + relative;
    }

    static bool store(const QString &path, const QByteArray &data = "stored")
    {
        return platform::writeFileAtomic(path, data);
    }

    QQuickWindow *window() const { return m_window.get(); }

private:
    testenv::FreshHome m_home;
    QTemporaryDir m_app;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_holder = nullptr;
};

} // namespace pagefix
