/*
 * Asks for a mobile number, then for the code that confirms it, through one button and one request
 * at a time. registerClick checks the input and hands it to send; onReply judges the answer and
 * passes it to loadComplete in the first step or checkComplete in the second. isCheckStep selects
 * the step throughout, and comAnim turns it on once the code box is shown. Failures of the
 * connection end in connectionFailed, which lets the user try again.
 */
#include "pages/phone/PhoneMain.h"

#include "platform/NativeServices.h"

#include "model/GlobalStorageTableList.h"
#include "model/Model.h"
#include "platform/Http.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "stage/Events.h"
#include "stage/Tween.h"
#include "util/project/FireBaseManager.h"
#include "util/project/ServerContract.h"
#include "util/project/XLoading.h"
#include "utility/usefulfunction/DeviceUtil.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunction.h"
#include "utility/usefulfunction/ToastManager.h"
#include "utility/util/numerickeyboard/NumericKeyboard.h"
#include "utility/util/numerickeyboard/NumericKeyboardMain.h"
#include "utility/util/numerickeyboard/NumericKeyboardTextBox.h"

#include <QDebug>
#include <QUrl>
#include <cmath>

DORVI_REGISTER_PAGE("phone", PhoneMain);

QPointer<PhoneMain> PhoneMain::instance;

namespace {
const QString kSetting = QStringLiteral("setting");
constexpr double kDark = -0.3;   // a 30 % tint to black
}

PhoneMain::PhoneMain(QQuickItem *root) : stage::PageController(root)
{
    instance = this;
}

PhoneMain::~PhoneMain()
{
    // The reply handler captures this, so a request still running is cancelled before the page
    // goes.
    if (m_request)
        m_request->cancel();
}

stage::Clip *PhoneMain::registerButton() const
{
    return qobject_cast<stage::Clip *>(stage::child(child(QStringLiteral("content_mc")), QStringLiteral("register_mc")));
}

void PhoneMain::buildPage()
{
    build();
}

void PhoneMain::build()
{
    QQuickItem *panel = child(QStringLiteral("content_mc"));
    m_phone = NumericKeyboardMain::attach(stage::child(panel, QStringLiteral("phone_mc")));
    m_code = NumericKeyboardMain::attach(stage::child(panel, QStringLiteral("code_mc")));
    if (!m_phone || !m_code)
        qWarning() << "phone page: the layout lacks the keypad boxes phone_mc or code_mc";
    if (m_code && m_code->component()) {
        m_code->component()->setVisible(false);
        m_code->component()->setOpacity(0);
    }
    if (QQuickItem *title2 = stage::child(panel, QStringLiteral("title2_mc")))
        title2->setVisible(false);
    if (stage::Clip *button = registerButton()) {
        button->gotoAndStop(1);
        stage::setMouseChildren(button, false);
        SharedDorviPavrelLib::initDownUpEffect(button);
        stage::Events::on(button, stage::EventType::Click, this, [this](stage::Event &) { registerClick(); });
    }
    ScaleManager::myAutoFit(child(QStringLiteral("bg_mc")));
    if (panel) {
        ScaleManager::scaleSameAsSource(panel);
        ScaleManager::setCenter(panel);
    }
}

bool PhoneMain::isNumericReply(const QString &reply)
{
    // No number the server sends is this long; parsing a huge reply as one held the GUI.
    constexpr qsizetype kLongestNumber = 64;
    // The cut comes before trimming, so the work is bounded: a reply of 889,000 letters is reduced
    // to 257, found longer than 64 and reported as text without being parsed. Up to 256 characters
    // nothing is cut, so "0" after 100 blanks still reads as a number.
    const QString t = reply.size() > 4 * kLongestNumber ? reply.left(4 * kLongestNumber + 1).trimmed()
                                                        : reply.trimmed();
    if (t.size() > kLongestNumber)
        return false;
    if (t.isEmpty())
        return true;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

// Judges a numeric reply by its whole part: "0" and "0.4" accept, "1" and "12" refuse. Words and
// an empty reply return early as accepted.
bool PhoneMain::isAccepted(const QString &reply)
{
    if (!isNumericReply(reply))
        return true;
    const QString t = reply.trimmed();
    if (t.isEmpty())
        return true;
    // Only a value whose whole part is 0 accepts; a negative or huge number is a refusal.
    return std::trunc(t.toDouble()) == 0.0;
}

void PhoneMain::setButtonTakesTaps(bool on)
{
    if (QQuickItem *button = registerButton())
        stage::setMouseEnabled(button, on);
}

void PhoneMain::registerClick()
{
    // A request in flight swallows further clicks, so the same number or code is not sent twice.
    if (m_request)
        return;
    const QString number = m_phone ? m_phone->text() : QString();
    const QString code = m_code ? m_code->text() : QString();
    if (number.size() != 11 || !number.startsWith(QLatin1Char('0'))) {
        ToastManager::show(BAD_NUMBER);
        return;
    }
    if (isCheckStep && code.size() != 4) {
        ToastManager::show(BAD_CODE);
        return;
    }
    send(number, isCheckStep ? code : QString());
    if (stage::Clip *button = registerButton())
        stage::Tween::to(button, {{QStringLiteral("brightness"), kDark}}, 0.3);
    // Taps stay off until comAnim, a refusal or connectionFailed turns them on; a new outcome that
    // keeps the page open has to do the same, or the button stays dead.
    setButtonTakesTaps(false);
    if (m_phone)
        m_phone->disableclip(true);
}

void PhoneMain::send(const QString &number, const QString &code)
{
    const QString imei = DeviceUtil::grabPhoneBrandWithName();
    const ServerRequest req = isCheckStep ? ServerContract::registerStep2Request(number, imei, code)
                                          : ServerContract::registerStep1Request(number, imei);
    m_request = platform::HttpRequest::post(req.url, req.fields, this,
                                            [this](const platform::HttpResult &r) { onReply(r); });
}

void PhoneMain::onReply(const platform::HttpResult &result)
{
    // Forgotten first, because registerClick refuses to send while m_request is set and the paths
    // below may let the user try again.
    m_request.clear();
    if (!result.ok) {
        qWarning() << "phone page: registration request failed:" << result.error;
        connectionFailed();
        return;
    }
    const QString reply = QString::fromUtf8(result.body);
    // The server's words are shown before they are judged.
    // Cut to what a child can read: a toast laid out a reply of 889k characters for 40 s.
    if (!isNumericReply(reply))
        ToastManager::show(SharedFunction::readableText(reply));
    // A text reply was shown just above and then counts as accepted; a reply of "1" is not shown
    // and comes out as a refusal.
    const bool accepted = isAccepted(reply);
    if (isCheckStep)
        checkComplete(accepted);
    else
        loadComplete(accepted);
}

void PhoneMain::loadComplete(bool accepted)
{
    stage::Clip *button = registerButton();
    if (!accepted) {
        // The server refused the number: the user may correct it and send again.
        if (button)
            stage::Tween::to(button, {{QStringLiteral("brightness"), 0.0}}, 0.3);
        setButtonTakesTaps(true);
        if (m_phone)
            m_phone->disableclip(false);
        ToastManager::show(BAD_NUMBER);
        return;
    }
    // The button moves for half a second, and the delayed call below waits the same 0.5 s before
    // the code box fades in for another 0.5 s. The code step thus begins about one second after
    // the reply, and taps stay off until then.
    if (button)
        stage::Tween::to(button, {{QStringLiteral("brightness"), 0.0}, {QStringLiteral("y"), double(y_for_register_mc_after_code)}}, 0.5);
    QQuickItem *code = m_code ? m_code->component() : nullptr;
    if (!code) {
        comAnim();
        return;
    }
    QPointer<QQuickItem> weakCode(code);
    stage::Tween::delayedCall(0.5, this, [this, weakCode] {
        if (!weakCode)
            return;
        weakCode->setOpacity(0);
        weakCode->setVisible(true);
        stage::Tween::to(weakCode, {{QStringLiteral("opacity"), 1.0}}, 0.5, stage::Ease::linear, [this] { comAnim(); });
    });
}

void PhoneMain::comAnim()
{
    setButtonTakesTaps(true);
    if (stage::Clip *button = registerButton())
        button->gotoAndStop(2);
    if (QQuickItem *title2 = stage::child(child(QStringLiteral("content_mc")), QStringLiteral("title2_mc")))
        title2->setVisible(true);
    // From here registerClick demands a four-character code and send builds the second request. No
    // method of the class sets the flag back, so a refused code leaves the page in this step.
    isCheckStep = true;
}

void PhoneMain::checkComplete(bool accepted)
{
    if (!accepted) {
        ToastManager::show(CODE_REFUSED);
        setButtonTakesTaps(true);
        if (stage::Clip *button = registerButton())
            stage::Tween::to(button, {{QStringLiteral("brightness"), 0.0}, {QStringLiteral("y"), double(y_for_register_mc_after_code)}}, 0.5);
        return;
    }
    Model &m = Model::getInstance();
    FireBaseManager::logEnterPhoneNumber(QStringLiteral("enter_phone_number"));
    const QString number = m_phone ? m_phone->text() : QString();
    // A failed save is only logged; the toast and the page change follow as usual.
    if (!GlobalStorage::save(GlobalStorageTableList::PHONE_NUMBER, number))
        qWarning() << "phone page: the number could not be stored; it holds for this run";
    // Without a recorded opener the page was opened from the settings, as the back button assumes.
    const QString back = m.Prev_page_lotteryOrBuyOrChangePhoneNumber.isEmpty() ? kSetting
                                                                                : m.Prev_page_lotteryOrBuyOrChangePhoneNumber;
    if (back == kSetting) {
        ToastManager::show(NUMBER_CHANGED);
    } else {
        ToastManager::show(REGISTERED);
        if (m.metrixIsActive)
            platform::Services::attribution().newEvent(Model::METRIX_SLUG_USER_REGISTER,
                                                       {{QStringLiteral("section"), QString::number(m.Section)}});
    }
    // back is a copy, so the field can be cleared after the load starts. Clearing keeps a later
    // visit from returning to this opener, and after loadMovie only the model is touched, not this
    // page.
    XLoading::loadMovie(back);
    m.Prev_page_lotteryOrBuyOrChangePhoneNumber.clear();
}

void PhoneMain::connectionFailed()
{
    if (stage::Clip *button = registerButton())
        stage::Tween::to(button, {{QStringLiteral("brightness"), 0.0}}, 0.3);
    setButtonTakesTaps(true);
    // Only the number step reopens the phone box; in the code step a retry carries the number the
    // code was asked for.
    if (!isCheckStep && m_phone)
        m_phone->disableclip(false);
    ToastManager::show(NO_CONNECTION);
}
