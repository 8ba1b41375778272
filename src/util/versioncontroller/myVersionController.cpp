/*
 * Runs the update dialog from hidden clip to opened address. The constructor hides the root and
 * waits one frame; firstFrame() then lays the dialog out, wires the buttons and starts the check,
 * whose event leads to handleReply(). That renews the advert stamp, then either shows the dialog
 * or takes it off the stage. show() stores the address in the shared AttackURL, which
 * buttonClicked() reads when yes is pressed, so the press depends on show() having run. If no
 * reply arrives, the dialog simply stays hidden.
 */
#include "util/versioncontroller/myVersionController.h"

#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "platform/AppState.h"
#include "platform/NativeServices.h"
#include "sharedfunction/KitCalls.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"
#include "util/project/ServerContract.h"
#include "util/versioncontroller/VersionController.h"
#include "util/versioncontroller/VersionControllerEvent.h"
#include "utility/airutility/AirBaseUtil.h"
#include "utility/usefulfunction/GlobalStorage.h"

#include <QDebug>
#include <QUrl>
#include <QtQml>
#include <memory>

// The version check of the run.
struct myVersionController::State
{
    QString AttackURL;
    QPointer<myVersionController> instance;
};

QString &myVersionController::AttackURL = platform::AppState::part<myVersionController::State>().AttackURL;
QPointer<myVersionController> &myVersionController::instance =
    platform::AppState::part<myVersionController::State>().instance;

DORVI_REGISTER_SHELL_PART(QStringLiteral("new_version_mc"), myVersionController);

namespace {
const QString kNo = QStringLiteral("no_mc");
const QString kYes = QStringLiteral("yes_mc");
const QString kForceLabel = QStringLiteral("force_download");
} // namespace

myVersionController::myVersionController(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
    // Invisible from the start until a reply offers an update.
    root->setVisible(false);
    // On the frame after the shell's construction, so the market id the start-up settles is final.
    QPointer<myVersionController> self(this);
    // The callback needs its own id to unregister, but the id is known only once onFrame() has
    // returned. The shared cell is captured first and filled afterwards, so the callback reads the
    // final value and runs for one frame only.
    auto frameId = std::make_shared<stage::Ticker::FrameId>(0);
    *frameId = stage::Ticker::instance().onFrame(this, [self, frameId] {
        stage::Ticker::instance().remove(*frameId);
        if (self)
            self->firstFrame();
    });
}

myVersionController::~myVersionController() = default;

void myVersionController::alignToCenter(QQuickItem *mother, QQuickItem *obj)
{
    if (!mother || !obj)
        return;
    // Only the mother's size is used, not her position, so she must lie at the origin of obj's
    // parent for the result to be centred. With a 1600x900 mother and a panel drawn at 1280x720, x
    // = 800 - 640 = 160 and y = 450 - 360 = 90.
    const QRectF own = stage::boundsInParent(obj);
    const QRectF base = stage::boundsInParent(mother);
    obj->setX(base.width() / 2 - own.width() / 2);
    obj->setY(base.height() / 2 - own.height() / 2);
}

void myVersionController::firstFrame()
{
    // A second run would connect the size signals and clicks twice and start another check.
    if (m_started)
        return;
    m_started = true;
    QQuickItem *content = child(QStringLiteral("content_mc"));
    fitToStage();
    // The window may still change size after the first frame (the switch to full screen comes
    // late on some systems); a veil left smaller than the stage would let presses through.
    if (QQuickItem *stageItem = stage::stageOf(root())) {
        connect(stageItem, &QQuickItem::widthChanged, this, &myVersionController::fitToStage);
        connect(stageItem, &QQuickItem::heightChanged, this, &myVersionController::fitToStage);
    }

    for (const QString &name : {kYes, kNo}) {
        QQuickItem *button = stage::findDescendant(content, name);
        if (!button)
            continue;
        // The button is hit as a whole, so its name decides the click.
        stage::setMouseChildren(button, false);
        stage::Events::on(button, stage::EventType::Click, this, [this, name](stage::Event &) { buttonClicked(name); });
        SharedDorviPavrelLib::initDownUpEffect(button);
    }
    startCheck();
}

void myVersionController::fitToStage()
{
    QQuickItem *dialog = root();
    if (!dialog)
        return;
    QQuickItem *content = child(QStringLiteral("content_mc"));
    QQuickItem *halo = child(QStringLiteral("halo_mc"));
    // Scaling and the halo's new size come before the centring below, because alignToCenter()
    // measures both items as they are at that moment.
    kit::scaleSameAsSource(content);
    if (halo) {
        halo->setSize(QSizeF(kit::stageWidth(dialog), kit::stageHeight(dialog)));
        halo->setPosition(QPointF(0, 0));
    }
    dialog->setPosition(QPointF(0, 0));
    alignToCenter(halo, content);
}

void myVersionController::startCheck()
{
    const QString name = ServerContract::versionProductName(Model::getInstance().ATTACK_MARKET);
    // The request is posted inside this constructor, so the listener can only be attached
    // afterwards; this relies on the reply arriving later than this call. The check is a child of
    // this controller and goes with it.
    m_check = new VersionController(name, AirBaseUtil::getProjectVersion(), Model::NEW_VERSION_CHECK_PHP_FILE_PATH, this);
    stage::Events::on(m_check, VersionControllerEvent::COMPLETE, this, [this](stage::Event &e) {
        handleReply(static_cast<VersionControllerEvent &>(e).Info);
    });
}

bool myVersionController::updateAdvertDateStamp(const VersionControllerInfo &info, const QDateTime &now)
{
    if (GlobalStorage::load(GlobalStorageTableList::SECTION).isNull())
        return false;
    if (!kit::isBazaarMarket() || info.Tapsell_show_by_date_bazaar.isEmpty())
        return false;
    // An unset (or unreadable) stamp counts as earlier than now.
    if (!GlobalStorageTableList::stampEarlierThan(GlobalStorage::load(GlobalStorageTableList::TAPSELL_TIMMING),
                                                  now.toMSecsSinceEpoch()))
        return false;
    // One calendar day, not 24 hours: 3 May 18:30 becomes 4 May 18:30 local time, also across a
    // clock change. Until that moment the test above fails and the stamp is left alone.
    const QDateTime next = now.toLocalTime().addDays(1);
    // Milliseconds since 1970 are far below 2^53, so the double holds them exactly.
    return GlobalStorage::save(GlobalStorageTableList::TAPSELL_TIMMING, double(next.toMSecsSinceEpoch()), true);
}

void myVersionController::handleReply(const VersionControllerInfo &info)
{
    // m_check is null when this is called without a running check, hence the test here and below.
    if (m_check)
        stage::Events::off(m_check, VersionControllerEvent::COMPLETE, this);
    // Done before the decision, so the stamp is renewed whether or not an update is offered.
    updateAdvertDateStamp(info, QDateTime::currentDateTime());

    // A forced update must be openable, or the child would be locked out for good.
    const bool openable = platform::isOpenableUrl(QUrl(info.AttackURL));
    // The address "0" shows the difference: an optional update with it is shown, though yes then
    // opens nothing, while a forced one is removed because "0" is not openable.
    if (info.offersUpdate() && (!info.isForced() || openable))
        show(info);
    else
        removeSelf();

    // This normally runs inside an event dispatched on the check itself, so its deletion waits for
    // the event loop.
    if (m_check)
        m_check->deleteLater();
    // The object lives on until then, so the pointer is cleared by hand to make isChecking() false
    // at once.
    m_check = nullptr;
}

void myVersionController::show(const VersionControllerInfo &info)
{
    AttackURL = info.AttackURL;
    QQuickItem *content = child(QStringLiteral("content_mc"));
    if (content) {
        content->setOpacity(0);
        stage::Tween::to(content, {{QStringLiteral("opacity"), 1.0}}, FADE_SECONDS, stage::Ease::backOut);
    }
    // A forced update leaves a single choice: no is hidden, the text clip stops on its forced
    // label and yes moves to x = 450. An optional update keeps the authored layout.
    if (info.isForced()) {
        if (QQuickItem *no = stage::findDescendant(content, kNo))
            no->setVisible(false);
        if (auto *text = qobject_cast<stage::Clip *>(stage::findDescendant(content, QStringLiteral("text_mc"))))
            text->gotoAndStop(kForceLabel);
        if (QQuickItem *yes = stage::findDescendant(content, kYes))
            yes->setX(FORCED_YES_X);
    }
    if (QQuickItem *dialog = root()) {
        dialog->setOpacity(1);
        dialog->setVisible(true);
    }
}

// Serves both a reply without an offer and a press on no.
void myVersionController::removeSelf()
{
    if (QQuickItem *dialog = root()) {
        dialog->setVisible(false);
        stage::removeChild(dialog);
    }
}

void myVersionController::buttonClicked(const QString &name)
{
    if (name == kNo) {
        removeSelf();
        return;
    }
    // Reached for yes. An empty address or "0" has nothing to open, so the press does nothing and
    // the dialog stays.
    if (AttackURL.isEmpty() || AttackURL == QLatin1String("0"))
        return;
    const QUrl url(AttackURL);
    // Only a web address goes to the browser; anything else the server sends is not opened.
    if (!platform::isOpenableUrl(url)) {
        qDebug().noquote() << "update address not opened, not http or https:" << AttackURL;
        return;
    }
    // Opening the address does not close the dialog, so a forced update still covers the stage
    // when the user comes back.
    platform::Services::urlOpener().open(url);
}
