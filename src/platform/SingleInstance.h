#pragma once
// One copy of the app per data folder. Two copies would each keep their own settings in memory
// and write them whole, so the first copy's saves were lost. The first copy holds a lock file in
// the data folder and listens on a local socket; a second start asks it to show its window and
// ends before it reads or writes anything.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace platform {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        First,       // this copy holds the lock: go on
        HandedOver,  // the running copy was asked to show itself: end quietly
        Refused,     // another copy holds the folder and did not answer: end with message()
    };

    // dataDir: the folder whose files the copies would share.
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    Outcome acquire();
    // Why this copy must end, for the person who started it.
    QString message() const { return m_message; }
    // Called in the first copy when a second start asks it to show itself.
    void onRaise(std::function<void()> raise) { m_raise = std::move(raise); }

    QString lockPath() const;
    QString socketName() const;

private:
    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_raise;
    QString m_message;
};

} // namespace platform
