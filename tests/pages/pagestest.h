#pragma once
// Shared by the page tests that need the whole app started in this process (the shell around
// the pages), and waiting for a page to arrive in the holder. Taps go through testenv's helpers.

#include "AppLauncher.h"
#include "DorviPavrelDevice.h"
#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "stage/DisplayTree.h"
#include "stage/ModuleHost.h"
#include "support/PageStage.h"
#include "support/PageTest.h"
#include "model/GlobalStorageTableList.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDir>
#include <QDirIterator>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>

namespace pagestest {

using testenv::setPlatform;

// A copy of the application folder with only the pages of this work (grade choice, splash,
// main menu): every other page name then names a missing module, whose load leaves the current
// page in place, so these tests do not run other pages.
inline void useMenuOnlyAppFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        const QString from = platform::appFolder();
        QDirIterator it(from + QStringLiteral("/assets"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            const QString rel = QDir(from).relativeFilePath(src);
            if (rel.startsWith(QLatin1String("assets/pages/"))
                && !QStringList{"main.dpm", "section.dpm", "splash.dpm"}.contains(QFileInfo(src).fileName()))
                continue;
            QDir().mkpath(QFileInfo(dir.path() + QLatin1Char('/') + rel).path());
            QFile::copy(src, dir.path() + QLatin1Char('/') + rel);
        }
        made = true;
    }
    platform::Services::setAppFolderForTest(dir.path());
}

// Starts the app; grade 0 leaves the grade unset (first start).
inline bool start(AppLauncher &app, quint32 grade, bool show = true)
{
    platform::AppState::renew();
    if (grade > 0)
        GlobalStorage::save(GlobalStorageTableList::SECTION, grade);
    qputenv("DORVIPAVREL_WINDOWED", "1");
    if (!app.start(show))
        return false;
    // The seed copy is part of the start-up; make sure of it for tests that read stars.
    MyDb::CopyDB();
    return true;
}

inline QString currentModuleName()
{
    return testenv::PageStage::currentName();
}

inline QQuickItem *pageRoot()
{
    stage::Module *m = XLoading::currentModule();
    return m ? m->root() : nullptr;
}

} // namespace pagestest
