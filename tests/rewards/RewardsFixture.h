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
#include "support/PageStage.h"
#include "support/PageTest.h"
#include "support/TestEnv.h"
#include "model/GlobalStorageTableList.h"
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
    testenv::setPlatform(p);
    platform::Services::installAllStandIns();
}

inline platform::StandInUrlOpener *urlOpener()
{
    return platform::Services::as<platform::StandInUrlOpener>(platform::Services::urlOpener());
}

using testenv::tap;

inline QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

inline stage::Ticker &ticker()
{
    return stage::Ticker::instance();
}

class Stage : public testenv::PageStage
{
public:
    // xml: a grade-1 book-structure file of the test's own (the real ones when empty).
    explicit Stage(const QStringList &pages, quint32 grade = 1, const QByteArray &xml = {})
        : PageStage(options(pages, grade, xml))
    {
    }

    ~Stage() override { ticker().setManual(false); }

    static bool waitForStructure()
    {
        QDeadlineTimer d(5000);
        while (Service::loadedSection() != Model::getInstance().Section && !d.hasExpired())
            QTest::qWait(10);
        return Service::loadedSection() == Model::getInstance().Section;
    }

private:
    static testenv::PageOptions options(const QStringList &pages, quint32 grade, const QByteArray &xml)
    {
        testenv::PageOptions o;
        o.pages = pages;
        o.grade = grade;
        o.xml = xml;
        return o;
    }
};

} // namespace rewardsfix
