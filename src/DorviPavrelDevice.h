#pragma once
// The shell: the app's root object, alive for the whole run. Its constructor runs the start-up
// sequence; it owns the page holder ("MainLoader") and, above it, the star overlay, the shared
// back button and the update dialog.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QQuickWindow;

class DorviPavrelDevice : public QObject
{
    Q_OBJECT
public:
    // root: the shell's authored layout, already on the window.
    DorviPavrelDevice(QQuickItem *root, QQuickWindow *window);

    QQuickItem *root() const { return m_root; }
    // The root's child named "MainLoader", or null.
    static QQuickItem *GetMainLoader();

    // Told to the parent once when a damaged file was put aside at start-up.
    static inline const QString DAMAGED_PROGRESS_TEXT = QStringLiteral(
        "پرونده‌ی ستاره‌ها و پیشرفت کودک آسیب دیده بود و خوانده نشد. آن پرونده کنار گذاشته و نگه داشته شد "
        "و از این پس پیشرفت تازه دوباره ذخیره می‌شود.");
    static inline const QString DAMAGED_SETTINGS_TEXT = QStringLiteral(
        "پرونده‌ی تنظیمات برنامه آسیب دیده بود و کنار گذاشته شد. اگر پایه یا شماره‌ی تلفن درست نیست، آن را در تنظیمات دوباره وارد کنید.");

    static QString getAttackMarket();
    static QString getAppVersion();

private:
    void checkBazaar();
    void CreateMainLoader();
    void firstInitializer();
    void InitStage();
    void giveRootToFeedback();
    void setUsageReportAddress();
    void initExceptions();
    void orderChildren();
    void PermissionIsOK();
    bool showDamageNotice();
    void showNewFeatureDialog();
    void startAdverts();
    void openFirstPage();
    void sendUsageReport();

    QPointer<QQuickItem> m_root;
    QPointer<QQuickWindow> m_window;
};
