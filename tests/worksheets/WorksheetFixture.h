#pragma once
// The timetable and worksheet pages in a real offscreen window, on the real layouts and symbols,
// with the progress database of a fresh home. A blank page stands in for leaving a page.

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/ModuleHost.h"
#include "stage/PointerRouter.h"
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

namespace wsfix {

using testenv::toasts;
using testenv::installToastCapture;
using testenv::click;
using testenv::clip;
using testenv::setPlatform;

class Stage
{
public:
    explicit Stage(quint32 grade = 1)
    {
        const QString real = qEnvironmentVariable("DORVI_APP_DIR");
        QDir().mkpath(m_app.path() + QStringLiteral("/assets/pages"));
        for (const char *dir : {"symbols", "fonts", "db", "layouts", "sounds"})
            QFile::link(real + QStringLiteral("/assets/") + dir, m_app.path() + QStringLiteral("/assets/") + dir);
        QStringList pages{QStringLiteral("lessonprogram.dpm")};
        for (int g = 1; g <= 5; ++g)
            pages << QStringLiteral("examplebuilder%1.dpm").arg(g);
        for (const QString &p : pages)
            QFile::link(real + QStringLiteral("/assets/pages/") + p, m_app.path() + QStringLiteral("/assets/pages/") + p);
        platform::writeFileAtomic(m_app.path() + QStringLiteral("/assets/pages/blank.dpm"),
                                  "import QtQuick\nItem { objectName: \"blank\"; width: 1280; height: 720 }\n");
        platform::setAppFolderForTest(m_app.path());
        AirModel::storagePath = m_home.path() + QStringLiteral("/storage");
        GlobalStorage::resetForTest();
        Model &m = Model::getInstance();
        m.resetAllForTest();
        m.Running = true;
        m.Section = grade;
        QVERIFY(MyDb::CopyDB().ok());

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
        XLoading::resetForTest();
        m_window.reset();
        stage::ModuleHost::setEngine(nullptr);
        platform::setAppFolderForTest(QString());
    }

    // Opens a page through the page loader; its root, or null when it did not come.
    QQuickItem *open(const QString &page)
    {
        XLoading::loadMovie(page);
        QDeadlineTimer d(5000);
        while (XLoading::hasPendingLoad() && !d.hasExpired())
            QTest::qWait(5);
        stage::Module *m = XLoading::currentModule();
        return m && m->name() == page ? m->root() : nullptr;
    }

    QQuickWindow *window() const { return m_window.get(); }
    QString home() const { return m_home.path(); }

private:
    testenv::FreshHome m_home;
    QTemporaryDir m_app;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_holder = nullptr;
};

} // namespace wsfix
