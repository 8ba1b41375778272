#pragma once
// Modal message boxes with one button (information) or two (a question whose accept button runs
// a callback). Devices use the native alert; the desktop lays out one placed clip (library symbol
// "MsgBoxClip") on rootContainer, with a veil (halo_mc) that covers the whole window at every
// window size.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <functional>

class MsgBox : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QVariant &arg)>;

    // The root and the placed clip's controller: the run's part of the app state.
    struct State;
    static QPointer<QQuickItem> &rootContainer;
    // Sets rootContainer and, on the desktop, places the dialog clip on it (once).
    static void setRootContainer(QQuickItem *root);

    static inline const QString DEFAULT_TITLE = QStringLiteral("توجه!");
    static inline const QString DEFAULT_BUTTON = QStringLiteral("تایید");
    static inline const QString DEFAULT_CANCEL = QStringLiteral("انصراف");
    static inline const QString SINGLE_DENY = QStringLiteral("خیر");

    static void showDialogWithSingleButton(const QString &prompt, const QString &title = DEFAULT_TITLE,
                                           const QString &btn_txt = DEFAULT_BUTTON);
    // Accept closes the box, then calls callback_accept(arg); with a null (invalid) arg the
    // callback gets an invalid QVariant, the C++ form of "no argument". Cancel only closes.
    // When context is given and has gone by then, the callback is not called.
    static void showDialogTwoButton(const QString &prompt, Callback callback_accept, const QVariant &arg,
                                    const QString &acceptButtonText,
                                    const QString &cancelButtonText = DEFAULT_CANCEL,
                                    const QString &title = DEFAULT_TITLE, QObject *context = nullptr);
    static void showDialogTwoButton(const QString &prompt, std::function<void()> callback_accept,
                                    const QString &acceptButtonText,
                                    const QString &cancelButtonText = DEFAULT_CANCEL,
                                    const QString &title = DEFAULT_TITLE, QObject *context = nullptr);

    static inline const QString SYMBOL = QStringLiteral("MsgBoxClip");
    static QQuickItem *clip();
    static MsgBox *instance();
    static MsgBox *place(QQuickItem *root);
    // Desktop: whether the placed dialog is showing.
    static bool isOpen();

private:
    explicit MsgBox(QQuickItem *clip);
    void setUp();
    bool layout(const QString &prompt, const QString &title, const QString &acceptText,
                const QString &denyText, bool twoButtons);
    void fitHalo();
    void close();
    void accept();

    QPointer<QQuickItem> m_clip;
    QRectF m_haloAuthored;
    bool m_open = false;
    Callback m_callback;
    QVariant m_arg;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    static QPointer<MsgBox> &s_instance;
};
