#pragma once
// The version check with the user-management server, independent of any display. The request is
// sent as soon as the object is constructed; one VersionControllerEvent ("complete") is
// dispatched on the object when a reply has been read, nothing when the request fails.
//
//   auto *check = new VersionController(name, version, Model::NEW_VERSION_CHECK_PHP_FILE_PATH, owner);
//   stage::Events::on(check, VersionControllerEvent::COMPLETE, owner, [](stage::Event &e) {
//       const auto &info = static_cast<VersionControllerEvent &>(e).Info; ... });

#include "util/versioncontroller/VersionControllerInfo.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

class VersionController : public QObject
{
    Q_OBJECT
public:
    static inline const QString LOADER = QStringLiteral("_versionController");

    // ProductName "": the app's own id; appVersion "": the descriptor's version; URL "": the
    // configured version script. An address outside the configured user-management server is
    // never requested.
    explicit VersionController(const QString &ProductName = QString(), const QString &appVersion = QString(),
                               const QString &URL = QString(), QObject *parent = nullptr);
    ~VersionController() override;

    QUrl requestUrl() const { return m_url; }
    bool isSent() const { return m_sent; }

    // Strict decoding: a reply that is not URL-encoded name=value pairs gives LastVersion "-1".
    static VersionControllerInfo decodeReply(const QByteArray &reply);

private:
    void replied();

    QUrl m_url;
    bool m_sent = false;
};
