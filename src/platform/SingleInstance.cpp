/*
 * Decides whether this process may use the data folder. acquire() tries the lock file first; the
 * winner listens on a local socket, and a loser connects to it, asks for the window and waits for
 * an answer. The lock alone settles who is first, while the socket only carries the request. Keep
 * the object alive as long as the folder is in use, because its destructor gives up the lock.
 */
#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

namespace {
constexpr int kAnswerMs = 3000;
const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "raised\n";
} // namespace

// Cleaning makes spellings such as /a/b/ and /a//b the same path, and so the same socket name.
SingleInstance::SingleInstance(const QString &dataDir, QObject *parent)
    : QObject(parent), m_dataDir(QDir::cleanPath(dataDir))
{
}

SingleInstance::~SingleInstance()
{
    // The server closes before the lock is released, so the next holder does not meet a listener
    // that is going away.
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::lockPath() const
{
    return m_dataDir + QStringLiteral("/dorvipavrel.lock");
}

QString SingleInstance::socketName() const
{
    // One name per data folder and user, short enough for a socket path.
    const QByteArray id = QCryptographicHash::hash(m_dataDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("dorvipavrel-") + QString::fromLatin1(id);
}

SingleInstance::Outcome SingleInstance::acquire()
{
    if (!QDir().mkpath(m_dataDir)) {
        // Nothing could be written there anyway; the storage checks say so later.
        qWarning().noquote() << "single copy: cannot create" << m_dataDir << "- going on without the lock";
        return Outcome::First;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Held for the whole run: only a lock whose process is gone is stale, never an old one.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        // Done only while holding the lock: a running copy that held it would have made tryLock
        // fail, so its socket is not removed here.
        QLocalServer::removeServer(socketName()); // left by a copy that was killed
        if (!m_server->listen(socketName()))
            qWarning().noquote() << "single copy: cannot listen on" << socketName() << m_server->errorString();
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *s = m_server->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QLocalSocket::readyRead, this, [this, s] {
                    if (!s->readAll().contains(kRaise.trimmed()))
                        return;
                    qInfo() << "single copy: a second start asked for this window";
                    // Looked up when a request comes in, so onRaise() may be called after
                    // acquire().
                    if (m_raise)
                        m_raise();
                    // Sent after the callback returns, so a slow callback uses up the other copy's
                    // waiting time.
                    s->write(kRaised);
                    s->flush();
                    s->disconnectFromServer();
                });
            }
        });
        return Outcome::First;
    }
    if (m_lock->error() == QLockFile::PermissionError || m_lock->error() == QLockFile::UnknownError) {
        // A folder that cannot be written cannot be shared either.
        qWarning().noquote() << "single copy: cannot make" << lockPath() << "- going on without the lock";
        m_lock.reset();
        return Outcome::First;
    }
    qint64 pid = 0;
    QString host, app;
    // Read before the lock object goes, for the messages below; pid stays 0 if the lock file tells
    // nothing.
    m_lock->getLockInfo(&pid, &host, &app);
    m_lock.reset();

    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (socket.waitForConnected(kAnswerMs)) {
        socket.write(kRaise);
        socket.flush();
        QByteArray answer;
        // The answer may come in pieces, such as "rai" then "sed", so they are joined before the
        // test. The 3000 ms limit applies to each wait, not to the whole loop.
        while (!answer.contains(kRaised.trimmed()) && socket.waitForReadyRead(kAnswerMs))
            answer += socket.readAll();
        if (answer.contains(kRaised.trimmed())) {
            m_message = QStringLiteral("dorvipavrel is already running (process %1); its window was brought to the front").arg(pid);
            return Outcome::HandedOver;
        }
    }
    m_message = QStringLiteral("dorvipavrel is already running on %1 (process %2) and did not answer; "
                               "this copy ends without touching its files")
                    .arg(m_dataDir)
                    .arg(pid);
    return Outcome::Refused;
}

} // namespace platform
