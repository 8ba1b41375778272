#include "DorviPavrelDevice.h"

#include "dbmanager/MyDb.h"
#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "platform/FileUtil.h"
#include "platform/Http.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "service/Service.h"
#include "stage/DisplayTree.h"
#include "stage/KeyRouter.h"
#include "util/project/AdvanceReportManager.h"
#include "util/project/ProjectAdverts.h"
#include "util/project/ProjectKeyDownManager.h"
#include "util/project/ServerContract.h"
#include "util/project/XLoading.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/calcaulate/SimpleCalculate.h"
#include "utility/extension/ExtensionProcessManager.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/MsgBox.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/ToastManager.h"
#include "utility/usefulfunction/network/PostAndGetData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickWindow>
#include <QScreen>

namespace {
QPointer<QQuickItem> g_root;
}

DorviPavrelDevice::DorviPavrelDevice(QQuickItem *root, QQuickWindow *window)
    : QObject(root)
    , m_root(root)
    , m_window(window)
{
    g_root = root;
    // 1. root and running flag
    Model &model = Model::getInstance();
    model.Root = root;
    model.Running = true;
    // 2. market id from the descriptor
    model.ATTACK_MARKET = getAttackMarket();
    // 3. storage root
    AirModel::storagePath = platform::appDataDir();
    // 4. native services, the server's switch, the store app
    checkBazaar();
    // 5. page holder
    CreateMainLoader();
    // 6. user id and start count
    firstInitializer();
    // 7. stage and key handler
    InitStage();
    // 8. the page loader gets the holder
    XLoading::MainLoader = GetMainLoader();
    // 9. feedback clips get their parent
    giveRootToFeedback();
    // 10. usage report address
    setUsageReportAddress();
    // 11. crash report of the previous run
    initExceptions();
    // 12. stacking order
    orderChildren();
    // 13. database, new features, adverts, first page
    PermissionIsOK();
    // 14. usage report
    sendUsageReport();
}

QQuickItem *DorviPavrelDevice::GetMainLoader()
{
    return g_root ? stage::child(g_root, QStringLiteral("MainLoader")) : nullptr;
}

QString DorviPavrelDevice::getAttackMarket()
{
    return AirBaseUtil::getDescription().trimmed();
}

QString DorviPavrelDevice::getAppVersion()
{
    return AirBaseUtil::getProjectVersion();
}

void DorviPavrelDevice::checkBazaar()
{
    // The native services come up on first use; touching one starts them on devices.
    if (!SharedFunctionDevice::isDESKTOP())
        platform::Services::deviceInfo();

    const ServerRequest req = ServerContract::settingsRequest();
    static const QString loaderName = QStringLiteral("_userSettings");
    PostAndGetData::PleasePostData(
        req.url, PostAndGetData::varsFrom(req.fields),
        [](stage::Event &) {
            Model::getInstance().show_body_protect =
                ServerContract::decodeSettingsFlag(PostAndGetData::replyText(loaderName).toUtf8());
        },
        [](stage::Event &e) { qDebug() << "settings request failed:" << e.data.value("error").toString(); },
        loaderName, false, QStringLiteral("text"), this);

    if (SharedFunctionDevice::isANDROID()
        && !platform::Services::installedApps().isInstalled(QStringLiteral("com.farsitel.bazaar")))
        Model::getInstance().ATTACK_MARKET = QStringLiteral("apall");
}

void DorviPavrelDevice::CreateMainLoader()
{
    if (stage::child(m_root, QStringLiteral("MainLoader")))
        return;
    auto *holder = new QQuickItem(m_root);   // owned by the root, in the tree of the root
    holder->setObjectName(QStringLiteral("MainLoader"));
    holder->setPosition(QPointF(0, 0));
    stage::addChild(m_root, holder);
}

void DorviPavrelDevice::firstInitializer()
{
    if (GlobalStorage::load(GlobalStorageTableList::SO_USER_GUID).isNull())
        GlobalStorage::save(GlobalStorageTableList::SO_USER_GUID, SimpleCalculate::generateToken(50));

    const QVariant sessions = GlobalStorage::load(GlobalStorageTableList::SO_USER_SESSIONS);
    qint64 count = 1;
    if (!sessions.isNull()) {
        bool ok = false;
        const double stored = sessions.toDouble(&ok);
        count = ok && stored > 0 ? static_cast<qint64>(stored) + 1 : 1;
    }
    GlobalStorage::save(GlobalStorageTableList::SO_USER_SESSIONS, count);
}

void DorviPavrelDevice::InitStage()
{
    const bool fullScreen = !SharedFunctionDevice::isDESKTOP() || !platform::isDebugBuild();
    if (fullScreen && !SharedFunctionDevice::isDESKTOP())
        platform::Services::immersiveMode().set(true);
    if (fullScreen && m_window && qEnvironmentVariableIsEmpty("DORVIPAVREL_WINDOWED")) {
        m_window->showFullScreen();
        // Without a window manager the full-screen state alone does not resize the window.
        if (QScreen *screen = m_window->screen())
            m_window->setGeometry(screen->geometry());
    }
    platform::Services::keepAwake().set(true);
    stage::KeyRouter::instance().install();
    ProjectKeyDownManager::install();
}

void DorviPavrelDevice::giveRootToFeedback()
{
    ToastManager::setRootContainer(m_root);
    MsgBox::setRootContainer(m_root);
}

void DorviPavrelDevice::setUsageReportAddress()
{
    AdvanceReportManager::attackURL = Model::USER_ADVANCE_REPORT_ADDRESS;
}

void DorviPavrelDevice::initExceptions()
{
    const QVariant phone = GlobalStorage::load(GlobalStorageTableList::PHONE_NUMBER);
    ExtensionProcessManager::manageException(QString(), phone.isNull() ? QString() : phone.toString());
}

void DorviPavrelDevice::orderChildren()
{
    // From the top: update dialog, back button, star overlay, page holder.
    const QStringList order = {QStringLiteral("MainLoader"), QStringLiteral("CoinStructure_mc"),
                               QStringLiteral("back_mc"), QStringLiteral("new_version_mc")};
    for (const QString &name : order) {
        if (QQuickItem *c = stage::child(m_root, name))
            stage::setChildIndex(c, stage::numChildren(m_root) - 1);
    }
}

void DorviPavrelDevice::PermissionIsOK()
{
    // A failed copy is reported by MyDb; every later operation then fails and its caller falls back.
    MyDb::CopyDB();
    // Only one message box at a time: the new-features message waits for the next start.
    if (!showDamageNotice())
        showNewFeatureDialog();
    // Results an earlier run could not save, now that the working copy is known good.
    MyDb::flushPending();
    // And what this run could not save, once more before it ends.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [] {
        MyDb::flushPending();
        GlobalStorage::flushPending();
    });
    startAdverts();
    openFirstPage();
    XLoading::warmUpWhenIdle();
}

bool DorviPavrelDevice::showDamageNotice()
{
    QStringList lines;
    if (MyDb::checkWorkingCopy().replaced())
        lines.append(DAMAGED_PROGRESS_TEXT);
    if (!GlobalStorage::takeDamageNotice().isEmpty())
        lines.append(DAMAGED_SETTINGS_TEXT);
    if (lines.isEmpty())
        return false;
    MsgBox::showDialogWithSingleButton(lines.join(QLatin1Char('\n')));
    return true;
}

void DorviPavrelDevice::showNewFeatureDialog()
{
    const QString key = GlobalStorageTableList::newFeatureKey(getAppVersion());
    if (!GlobalStorage::load(key).isNull() || StringTable::NEW_FEATURE_TEXT.isEmpty())
        return;
    MsgBox::showDialogWithSingleButton(StringTable::NEW_FEATURE_TEXT, QStringLiteral("امکانات جدید"));
    GlobalStorage::save(key, QStringLiteral("Full"));
}

void DorviPavrelDevice::startAdverts()
{
    ProjectAdverts::initAdmob(m_root);
}

void DorviPavrelDevice::openFirstPage()
{
    const QVariant grade = GlobalStorage::load(GlobalStorageTableList::SECTION);
    if (grade.isNull()) {
        XLoading::loadMovie(QStringLiteral("section"));
        return;
    }
    // A stored grade outside 1..5 (a damaged store) is treated as no grade: the child chooses again.
    bool ok = false;
    const double stored = grade.toDouble(&ok);
    if (!ok || stored != double(qint64(stored)) || stored < 1 || stored > 5) {
        qWarning().noquote() << "stored grade" << grade.toString() << "is not a grade 1 to 5; opening the grade choice";
        XLoading::loadMovie(QStringLiteral("section"));
        return;
    }
    Model::getInstance().Section = quint32(stored);
    Service::LoadXMLFromLocal();
    XLoading::loadMovie(SharedFunctionDevice::isDESKTOP() ? QStringLiteral("main") : QStringLiteral("splash"));
}

void DorviPavrelDevice::sendUsageReport()
{
    // Devices only; the report itself checks the platform.
    AdvanceReportManager::sendUserReportToServer();
}
