/*
 * Logs every failed save and, for the first one, picks a message by cause, keeps it in the state
 * shownMessage() reads, and queues a message box.
 */
#include "utility/usefulfunction/StorageAlarm.h"

#include "platform/AppState.h"
#include "platform/FileUtil.h"
#include "utility/usefulfunction/MsgBox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

struct StorageAlarm::State
{
    bool reported = false;
    QString message;
};

namespace {
StorageAlarm::State &state()
{
    return platform::AppState::part<StorageAlarm::State>();
}
} // namespace

void StorageAlarm::report(const QString &path, const QString &detail)
{
    qWarning().noquote() << "storage: cannot save" << path << "-" << detail;
    // After a first disk-full report, a later permission failure is only logged; the disk-full
    // message stays.
    if (state().reported)
        return;
    state().reported = true;
    switch (platform::whyCannotWrite(path)) {
    case platform::WriteFailure::DiskFull: state().message = DISK_FULL; break;
    case platform::WriteFailure::NoPermission: state().message = NO_PERMISSION; break;
    case platform::WriteFailure::Unknown: state().message = CANNOT_WRITE; break;
    }
    // Copied for the lambda, which runs after this function has returned.
    const QString message = state().message;
    if (!QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [message] { MsgBox::showDialogWithSingleButton(message); });
}

QString StorageAlarm::shownMessage()
{
    // Set during the first report, so already filled before the queued box opens.
    return state().message;
}
