#pragma once
// The settings and phone pages on the shared page fixture.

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
#include "support/PageStage.h"
#include "support/PageTest.h"
#include "support/TestEnv.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QQuickWindow>
#include <QtTest>

namespace pagefix {

using testenv::toasts;
using testenv::installToastCapture;
using testenv::tap;
using testenv::clip;
using testenv::setPlatform;

class Pages : public testenv::PageStage
{
public:
    Pages() : PageStage(options()) {}

    // Opens a page through the page loader; its controller, or null when it did not come.
    template<class Controller>
    Controller *open(const QString &name)
    {
        if (!PageStage::open(name))
            return nullptr;
        stage::Module *mod = XLoading::currentModule();
        return qobject_cast<Controller *>(mod->controller());
    }

private:
    static testenv::PageOptions options()
    {
        testenv::PageOptions o;
        o.pages = QStringList{QStringLiteral("setting"), QStringLiteral("phone")};
        o.profile = platform::Profile::Desktop;
        return o;
    }
};

} // namespace pagefix
