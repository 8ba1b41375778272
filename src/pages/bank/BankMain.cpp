#include "pages/bank/BankMain.h"

#include "dbmanager/MyDb.h"
#include "model/Model.h"
#include "platform/NativeServices.h"
#include "platform/Platform.h"
#include "sharedfunction/KitCalls.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/ToastManager.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "pages/mother/BackButtonClip.h"
#include "stage/DisplayTree.h"
#include "utility/usefulfunction/SharedFunctionGame.h"

#include <QDebug>
#include <QUrl>

DORVI_REGISTER_PAGE("bank", BankMain);

namespace {
const QString kTelegram = QStringLiteral("telegram");
const QString kVote = QStringLiteral("vote");
const QString kInstagram = QStringLiteral("instagram");
const QString kLottery = QStringLiteral("lottery");
}

BankMain::BankMain(QQuickItem *root) : stage::PageController(root) {}

QQuickItem *BankMain::buttons() const
{
    return stage::child(child(QStringLiteral("content_mc")), QStringLiteral("btn_mc"));
}

// The empty result doubles as the test for "pays no bonus": initButton and btnClick both branch on
// it, so a name given a link here also starts paying stars.
QString BankMain::linkOf(const QString &name)
{
    if (name == kTelegram)
        return Model::URL_DORVIPAVREL_TELEGRAM;
    if (name == kVote)
        return Model::URL_DORVIPAVREL_GOOGLE_PLAY;
    if (name == kInstagram)
        return Model::URL_DORVIPAVREL_INSTAGRAM;
    return {};
}

QString BankMain::starTotalText()
{
    const DbResult<quint32> total = MyDb::calculateAllStar();
    if (!total.ok()) {
        qWarning() << "bank: the star total could not be computed:" << total.code << total.message;
        return QStringLiteral("0");
    }
    return QString::number(total.value);
}

void BankMain::buildPage()
{
    ScaleManager::myAutoFit(child(QStringLiteral("bg_mc")));
    // The buttons must stay on the screen: fitted inside it, not covering it (on a 4:3 tablet
    // covering pushes the side buttons and the title off the edges).
    if (QQuickItem *content = child(QStringLiteral("content_mc"))) {
        // With the origin at the top left, scaling leaves the item's x and y at its visible
        // corner. Qt's default origin is the centre, which would shift the corner as the scale
        // changes.
        content->setTransformOrigin(QQuickItem::TopLeft);
        ScaleManager::scaleSameAsSource(content);
        ScaleManager::setCenter(content);
    }
    if (QQuickItem *star = child(QStringLiteral("star_mc"))) {
        ScaleManager::scaleSameAsSource(star);
        // Left of the shared back button, which shows in the same corner on this page.
        double right = ScaleManager::getStageWidth(star);
        // Its width at rest: it may still be growing in.
        QQuickItem *back = BackButtonClip::instance ? BackButtonClip::instance->root() : nullptr;
        // The button's position and size are mapped through its parent, so its own scale does not
        // count. With a stage 1280 wide, a button 100 wide and a star scale of 1, x becomes 1280 -
        // 100 - 8 = 1172. Without a back button x stays at the stage's right edge.
        if (back && back->parentItem())
            right -= back->parentItem()->mapRectToScene(QRectF(back->position(), back->size())).width() + 8 * star->scale();
        star->setPosition(QPointF(right, 0));
    }
    initButton();
    initVal();
}

void BankMain::initButton()
{
    QQuickItem *btn = buttons();
    if (btn) {
        if (QQuickItem *vote = stage::child(btn, kVote)) {
            // The hidden button stays in childItems, so the loop below still dresses it and the
            // speed indexes of its neighbours do not shift.
            if (kit::isBazaarMarket() || platform::isDesktop())
                vote->setVisible(false);
        }
        const QList<QQuickItem *> kids = btn->childItems();
        for (int i = 0; i < kids.size(); ++i) {
            QQuickItem *button = kids[i];
            stage::setMouseChildren(button, false);
            // The layout may hold more buttons than speeds; those stay still.
            if (i < FLOAT_SPEEDS.size())
                SharedFunctionGame::floatingAnimation(button, FLOAT_SPEEDS[i]);
            // Buttons without a link, such as the lottery one, have no bonus row to look up. A
            // failed read leaves the button looking uncollected.
            if (!linkOf(button->objectName()).isEmpty()) {
                const DbResult<bool> before = MyDb::isBeforeSaveToBank(button->objectName());
                if (!before.ok())
                    qWarning() << "bank: could not read the bonus" << button->objectName() << before.message;
                else if (before.value)
                    markCollected(button);
            }
            QPointer<QQuickItem> weak(button);
            stage::Events::on(button, stage::EventType::Click, this, [this, weak](stage::Event &) {
                if (weak)
                    btnClick(weak);
            });
            SharedDorviPavrelLib::initDownUpEffect(button);
        }
    }
    QQuickItem *content = child(QStringLiteral("content_mc"));
    const QStringList units = {QStringLiteral("cartoon"), QStringLiteral("magic")};
    for (const QString &unit : units) {
        QQuickItem *film = stage::child(content, unit + QStringLiteral("_mc"));
        if (!film)
            continue;
        stage::setMouseChildren(film, false);
        // The unit is captured by value because the loop variable is gone when the tap comes:
        // cartoon_mc passes "cartoon".
        stage::Events::on(film, stage::EventType::Click, this, [this, unit](stage::Event &) { filmClick(unit); });
    }
}

void BankMain::markCollected(QQuickItem *button)
{
    if (auto *txt = qobject_cast<stage::Clip *>(stage::child(button, QStringLiteral("_txt"))))
        txt->gotoAndStop(2);
}

bool BankMain::isCollected(QQuickItem *button)
{
    auto *txt = qobject_cast<stage::Clip *>(stage::child(button, QStringLiteral("_txt")));
    return txt && txt->currentFrame() == 2;
}

void BankMain::btnClick(QQuickItem *button)
{
    if (!button)
        return;
    const QString name = button->objectName();
    const QString link = linkOf(name);
    if (!link.isEmpty()) {
        // Opened on every tap; refused (non-web) addresses are only logged.
        if (!platform::Services::urlOpener().open(QUrl(link)))
            qWarning() << "bank: the link of" << name << "could not be opened";
        // The bonus belongs to the tap, whether or not the link opened; saveToBank adds no
        // second row for a name that has one. It shows as collected only once it is stored or kept.
        const DbStatus saved = MyDb::saveToBank(name, QString::number(BONUS_STARS));
        // A bonus kept to be written once the disk can be counts already (the parent has been
        // told that progress cannot be saved now).
        if (saved.ok() || MyDb::waitsToBeWritten(saved)) {
            markCollected(button);
        } else {
            qWarning() << "bank: the bonus" << name << "could not be stored:" << saved.code << saved.message;
            if (!isCollected(button))
                ToastManager::show(BONUS_NOT_SAVED);
        }
    }
    initVal();
    if (name == kLottery)
        XLoading::loadMovie(kLottery);
}

void BankMain::filmClick(const QString &unit)
{
    // The unit is handed over through the shared Model, not as an argument, so it has to be set
    // before the load starts.
    Model::getInstance().Spider_unit_name = unit;
    XLoading::loadMovie(QStringLiteral("film_animation"));
}

void BankMain::initVal()
{
    if (QQuickItem *score = stage::findDescendant(child(QStringLiteral("star_mc")), QStringLiteral("score_txt")))
        score->setProperty("text", starTotalText());
}
