#include "pages/mother/BackButtonClip.h"

#include "model/Model.h"
#include "sharedfunction/Coins.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "sharedfunction/SuccessFunction.h"
#include "stage/BackControl.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Ticker.h"
#include "stage/Tween.h"
#include "util/project/ProjectAdverts.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/AnimateBubble.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"

#include <QDebug>
#include <QtQml>

QPointer<BackButtonClip> BackButtonClip::instance;
// Bound to the control's own flag, so it follows each change without being assigned here.
const bool &BackButtonClip::showing = stage::BackControl::instance().showingFlag();

namespace {
stage::BackControl &control()
{
    return stage::BackControl::instance();
}

void listen()
{
    BackButtonClip::listenToControl();
}
// Qt calls listen() while the application object is being constructed.
Q_COREAPP_STARTUP_FUNCTION(listen)

const QString kMain = QStringLiteral("main");
const QString kBook = QStringLiteral("book");
} // namespace

DORVI_REGISTER_SHELL_PART(QStringLiteral("back_btn"), BackButtonClip);

BackButtonClip::BackButtonClip(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
    control().clear();
    // It starts hidden and stays so until the first page that shows it.
    root->setScale(0);
    applyPressState();
    QPointer<BackButtonClip> self(this);
    // onFrame() returns the id only after the callback has been built, so the two share it through
    // this pointer. The callback removes itself first and so runs setUp() just once.
    auto frameId = std::make_shared<stage::Ticker::FrameId>(0);
    *frameId = stage::Ticker::instance().onFrame(this, [self, frameId] {
        stage::Ticker::instance().remove(*frameId);
        if (self)
            self->setUp();
    });
}

BackButtonClip::~BackButtonClip() = default;

// These connections belong to the control and not to a button, so placing a new button needs no
// new ones. A second call would make each request act twice.
void BackButtonClip::listenToControl()
{
    // The loader, the keys and the star overlay reach the button through the control.
    QObject::connect(&control(), &stage::BackControl::shown, &BackButtonClip::grow);
    QObject::connect(&control(), &stage::BackControl::hidden, &BackButtonClip::shrink);
    QObject::connect(&control(), &stage::BackControl::actionRequested, &BackButtonClip::action);
    QObject::connect(&control(), &stage::BackControl::takingPressesChanged, [] {
        if (instance)
            instance->applyPressState();
    });
}

void BackButtonClip::setUp()
{
    QQuickItem *button = root();
    if (!button)
        return;
    stage::setMouseChildren(button, false);
    stage::Events::on(button, stage::EventType::Click, this, [](stage::Event &) {
        // Asked at the moment of the press, as the control's answer can change after the handler
        // is attached.
        if (control().takingPresses())
            action();
    });
    SharedDorviPavrelLib::initDownUpEffect(button);
    layOut();
    // The first page of a run may come before the window has its full size.
    ScaleManager::onStageResize(button, this, [this] { layOut(); });
}

void BackButtonClip::layOut()
{
    QQuickItem *holder = root() ? root()->parentItem() : nullptr;
    if (!holder)
        return;
    // The parent is scaled and moved here because the button's own scale belongs to the grow and
    // shrink tweens. On a stage 1600 wide, a holder 100 wide at scale 1.5 gets x = 1600 - 150 =
    // 1450.
    holder->setTransformOrigin(QQuickItem::TopLeft);
    ScaleManager::scaleSameAsSource(holder);
    // In the top-right corner of the screen, not of the centred design: on a wide phone the
    // design's corner lies over the page.
    holder->setPosition(QPointF(ScaleManager::getStageWidth(holder) - holder->width() * holder->scale(), 0));
}

void BackButtonClip::applyPressState()
{
    if (instance && instance->root())
        stage::setMouseEnabled(instance->root(), control().takingPresses());
}

void BackButtonClip::show()
{
    control().show();
}

void BackButtonClip::grow()
{
    stage::Clip *b = instance ? instance->clip() : nullptr;
    if (!b)
        return;
    applyPressState();
    // A grow or shrink still waiting (delayed) would take the scale over later. That also ends
    // a press look's fade back when the press hid the button: it comes back at rest, not darkened.
    stage::Tween::killTweensOf(b);
    b->setBrightness(0);
    // Growth starts from 0 whatever scale a stopped tween left behind.
    b->setScale(0);
    b->setVisible(true);
    if (QQuickItem *holder = b->parentItem())
        holder->setVisible(true);
    stage::TweenOptions o;
    o.ease = stage::Ease::strongOut;
    o.delay = 0.3;
    stage::Tween::to(b, {{QStringLiteral("scale"), 1.0}}, 0.5, o);
}

void BackButtonClip::hide()
{
    control().hide();
}

// Stops a growth still under way and takes the button to scale 0; its visible property stays as it
// was.
void BackButtonClip::shrink()
{
    stage::Clip *b = instance ? instance->clip() : nullptr;
    if (!b)
        return;
    applyPressState();
    stage::Tween::killTweensOf(b);
    stage::Tween::to(b, {{QStringLiteral("scale"), 0.0}}, 0.5, stage::Ease::strongInOut);
}

void BackButtonClip::setTakingPresses(bool on)
{
    control().setTakingPresses(on);
}

bool BackButtonClip::takingPresses()
{
    return control().takingPresses();
}

namespace {

// The back button's rules, first match wins: one table for where a press leads (routeFor) and
// for what it does on the way (action).
enum class BackRule { Cup, Main, LessonItem, Bank, Video, Phone, Home };

BackRule ruleFor(const QString &page)
{
    const Model &m = Model::getInstance();
    if (page == QLatin1String("cup"))
        return BackRule::Cup;
    if (page == kMain)
        return BackRule::Main;
    if (m.Spider_enter_book_part)
        return BackRule::LessonItem;
    if (page == QLatin1String("lottery") || page == QLatin1String("film_animation"))
        return BackRule::Bank;
    if (page == QLatin1String("video"))
        return BackRule::Video;
    if (page == QLatin1String("phone"))
        return BackRule::Phone;
    return BackRule::Home;
}

} // namespace

QString BackButtonClip::routeFor(const QString &page)
{
    const Model &m = Model::getInstance();
    switch (ruleFor(page)) {
    case BackRule::Cup:
        return m.ClickOnCupIconFromMainPage ? kMain : kBook;
    case BackRule::Main:
        return QString();
    case BackRule::LessonItem:
        return kBook;
    case BackRule::Bank:
        return QStringLiteral("bank");
    case BackRule::Video:
        if (m.Spider_unit_name == QLatin1String("magic") || m.Spider_unit_name == QLatin1String("cartoon"))
            return QStringLiteral("film_animation");
        return m.Spider_unit_name;
    case BackRule::Phone:
        // Without a recorded opener the phone page was opened from the settings.
        return m.Prev_page_lotteryOrBuyOrChangePhoneNumber.isEmpty() ? QStringLiteral("setting")
                                                                     : m.Prev_page_lotteryOrBuyOrChangePhoneNumber;
    case BackRule::Home:
        break;
    }
    return kMain;
}

void BackButtonClip::action()
{
    Model &m = Model::getInstance();
    const QString page = XLoading::CurrentPage;
    const QString target = routeFor(page);

    switch (ruleFor(page)) {
    case BackRule::Cup:
        XLoading::loadMovie(target);
        if (m.ClickOnCupIconFromMainPage) {
            m.ClickOnCupIconFromMainPage = false;
            hide();
        }
        return;
    case BackRule::Main:
        AnimateBubble::createBubble(m.exit_mc);
        return;
    case BackRule::LessonItem:
        m.Spider_enter_book_part = false;
        m.Anim_Lesson_Item = false;
        m.TotalIncorrect = 0;
        // A finished game's award still waiting must not land on the book page.
        SuccessFunction::cancelPending();
        Coins::hide();
        if (SharedFunctionDevice::isDESKTOP())
            stage::Ticker::instance().setFrameRate(60);
        XLoading::loadMovie(target);
        return;
    case BackRule::Bank:
        XLoading::loadMovie(target);
        return;
    case BackRule::Video:
        m.Spider_lesson_id = QStringLiteral("1");
        m.Anim_Lesson_Item = false;
        if (target.isEmpty()) {
            qWarning() << "back from the video page: no page to return to for unit" << m.Spider_unit_name
                       << "- going to the main menu";
            XLoading::loadMovie(kMain);
            hide();
            return;
        }
        XLoading::loadMovie(target);
        return;
    case BackRule::Phone:
        m.Prev_page_lotteryOrBuyOrChangePhoneNumber.clear();
        XLoading::loadMovie(target);
        return;
    case BackRule::Home:
        break;
    }
    hide();
    m.Spider_lesson_id = QStringLiteral("1");
    m.Spider_file_name.clear();
    m.Spider_unit_name = QStringLiteral("learn");
    m.Anim_Lesson_Item = true;
    m.Prev_item_Click_Main.clear();
    XLoading::loadMovie(target);
    if (!ProjectAdverts::playOnceAtime)
        ProjectAdverts::showAdsPlease();
}
