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
#include "support/PageStage.h"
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
using testenv::tap;
using testenv::clip;
using testenv::setPlatform;

class Stage : public testenv::PageStage
{
public:
    explicit Stage(quint32 grade = 1, QSize size = QSize(1280, 720)) : PageStage(options(grade, size)) {}

private:
    static testenv::PageOptions options(quint32 grade, QSize size)
    {
        testenv::PageOptions o;
        o.pages = QStringList{QStringLiteral("lessonprogram")};
        for (int g = 1; g <= 5; ++g)
            o.pages << QStringLiteral("examplebuilder%1").arg(g);
        o.grade = grade;
        o.size = size;
        return o;
    }
};

} // namespace wsfix
