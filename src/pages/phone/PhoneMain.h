#pragma once
// Registration of the user's mobile number in two steps: the number is sent and the server
// texts a four-digit code to it; the code is sent with the number, and once the server accepts
// it the number is stored and the page returns to the page that opened it.

#include "platform/Http.h"
#include "stage/ModuleHost.h"

#include <QPointer>
#include <QString>

namespace stage {
class Clip;
}
class NumericKeyboardMain;

class PhoneMain : public stage::PageController
{
    Q_OBJECT
public:
    explicit PhoneMain(QQuickItem *root);
    ~PhoneMain() override;

    static QPointer<PhoneMain> instance;

    void buildPage() override;

    // false while the number is asked, true once the code is asked.
    bool isCheckStep = false;
    // Where the send button goes when the code box is shown (panel design coordinates).
    int y_for_register_mc_after_code = 654;

    void registerClick();
    bool isWaiting() const { return m_request != nullptr; }

    // A reply counts as a number when its trimmed text reads as one ("" reads as 0).
    static bool isNumericReply(const QString &reply);
    // The reply read as an unsigned whole number; 0 (accepted) for text that is not a number.
    static bool isAccepted(const QString &reply);

    static inline const QString BAD_NUMBER = QStringLiteral("شماره تلفن همراه را به درستی وارد کنید");
    static inline const QString BAD_CODE = QStringLiteral("کد فعالسازی رو به صورت صحیح وارد کن");
    static inline const QString NUMBER_CHANGED = QStringLiteral("شماره تلفن همراه با موفقیت تغییر کرد");
    static inline const QString REGISTERED = QStringLiteral("ثبت نام موفقیت امیز بود");
    static inline const QString CODE_REFUSED = QStringLiteral("کد نامعتبر است.");
    static inline const QString NO_CONNECTION =
        QStringLiteral("اتصال به سرور برقرار نیست . لطفا وضعیت اینترنت خود را بررسی کنید");

    stage::Clip *registerButton() const;
    NumericKeyboardMain *phoneBox() const { return m_phone; }
    NumericKeyboardMain *codeBox() const { return m_code; }

private:
    void build();
    void send(const QString &number, const QString &code);
    void onReply(const platform::HttpResult &result);
    void loadComplete(bool accepted);
    void checkComplete(bool accepted);
    void connectionFailed();
    void comAnim();
    void setButtonTakesTaps(bool on);

    QPointer<NumericKeyboardMain> m_phone;
    QPointer<NumericKeyboardMain> m_code;
    QPointer<platform::HttpRequest> m_request;
};
