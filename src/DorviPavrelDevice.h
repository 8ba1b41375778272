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
    void showNewFeatureDialog();
    void startAdverts();
    void openFirstPage();
    void sendUsageReport();

    QPointer<QQuickItem> m_root;
    QPointer<QQuickWindow> m_window;
};
