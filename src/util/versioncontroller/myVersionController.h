#pragma once
// The controller of the update dialog, the clip new_version_mc placed hidden in the shell. On its
// first frame it asks the version script whether to offer an update, then shows the dialog
// (optional: yes and no; forced: yes only) or removes it from the shell.
// Authored children: halo_mc (the veil over the stage) and content_mc (the 1280x720 panel with
// yes_mc, no_mc and the text clip text_mc, whose label "force_download" holds the forced text).

#include "stage/Clip.h"
#include "stage/ModuleHost.h"
#include "util/versioncontroller/VersionController.h"
#include "util/versioncontroller/VersionControllerInfo.h"

#include <QDateTime>
#include <QPointer>

class myVersionController : public stage::PageController
{
    Q_OBJECT
public:
    explicit myVersionController(QQuickItem *root);
    ~myVersionController() override;
    // The dialog's clip in the shell.
    stage::Clip *clip() const { return qobject_cast<stage::Clip *>(root()); }

    // Fields of the version check's part of the app state (State).
    struct State;
    // The update's address, set when the dialog is shown; yes opens it.
    static QString &AttackURL;
    // The dialog placed last.
    static QPointer<myVersionController> &instance;

    static constexpr double FADE_SECONDS = 0.5;
    static constexpr double FORCED_YES_X = 450;

    // obj centred over mother (obj's size as drawn, with its scale).
    static void alignToCenter(QQuickItem *mother, QQuickItem *obj);

    // The advert-date stamp: with a grade stored, a Bazaar build and a non-empty date flag, a
    // stamp that is unset or earlier than now becomes now plus one calendar day (local time).
    // True when it was written.
    static bool updateAdvertDateStamp(const VersionControllerInfo &info, const QDateTime &now);

    bool isChecking() const { return m_check != nullptr; }
    // Handling a reply (the check's completion runs this).
    void handleReply(const VersionControllerInfo &info);

private:
    void firstFrame();
    void fitToStage();
    void startCheck();
    void show(const VersionControllerInfo &info);
    void removeSelf();
    void buttonClicked(const QString &name);

    QPointer<VersionController> m_check;
    bool m_started = false;
};
