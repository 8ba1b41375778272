/*
 * Resolves what a game asks to hear into a local file and plays it through a small set of players.
 * play() relies on fileFor(), which either decodes a data: source into a per-process, per-game
 * cache folder or finds a plain name in the module's folder. The object deletes its own cache
 * folder when it goes, and removeLeftovers() clears those of processes that have ended.
 */
#include "stage/GameSounds.h"

#include "platform/Audio.h"
#include "platform/FileUtil.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace stage {

namespace {
// Gives each GameSounds in a process its own folder (game1, game2), so one's destructor cannot
// delete another's files.
int g_gameCounter = 0;

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
// belongs to someone else. Zero and negative ids are turned away because kill() takes them as
// process groups.
bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
} // namespace

QString GameSounds::root()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/game-sounds");
}

void GameSounds::removeLeftovers()
{
    const QString base = root();
    const QDir dir(base);
    if (!dir.exists())
        return;
    for (const QFileInfo &run : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        bool isPid = false;
        const qint64 pid = run.fileName().toLongLong(&isPid);
        // A name that is not a number belongs to no run and is removed. A folder whose id has
        // passed to another live process stays until a later call.
        if (isPid && (pid == QCoreApplication::applicationPid() || processRuns(pid)))
            continue;
        if (!platform::removeTree(run.absoluteFilePath(), base))
            qWarning().noquote() << "game sounds: could not remove what an earlier run left in" << run.absoluteFilePath();
    }
}

GameSounds::GameSounds(const QString &moduleFolder, QObject *parent)
    : QObject(parent)
    , m_moduleFolder(moduleFolder)
{
}

// The players are children of this object and would otherwise be deleted only after this body,
// when the files are already gone.
GameSounds::~GameSounds()
{
    // The players go before their files.
    for (const QPointer<QObject> &p : std::as_const(m_players))
        delete p.data();
    m_players.clear();
    if (m_refusedForSpace > 0)
        qDebug().noquote() << "game sounds:" << m_refusedForSpace << "sounds refused, the game's" << MAX_DISK_BYTES / (1024 * 1024)
                           << "MB on disk were used up";
    if (!m_dir.isEmpty() && !platform::removeTree(m_dir, root()))
        qWarning().noquote() << "game sounds: could not remove" << m_dir;
}

int GameSounds::playing() const
{
    int n = 0;
    for (const QPointer<QObject> &p : m_players)
        n += p ? 1 : 0;
    return n;
}

QString GameSounds::fileFor(const QByteArray &source)
{
    if (source.size() > 5 && source.left(5).toLower() == "data:") {
        // data:audio/<type>;base64,<payload>
        const qsizetype comma = source.indexOf(',');
        const QByteArray head = comma < 0 ? QByteArray() : source.mid(5, comma - 5).toLower();
        // Four base64 characters give three bytes, so the size is estimated before decoding. A
        // sound of exactly 4,194,304 bytes takes 5,592,408 characters, estimated at 4,194,306:
        // hence the 2 extra. The exact size is tested after decoding.
        if (comma < 0 || !head.startsWith("audio/") || !head.endsWith(";base64")
            || (source.size() - comma - 1) / 4 * 3 > MAX_SOUND_BYTES + 2)   // padding counted too
            return QString();
        const QByteArray bytes = QByteArray::fromBase64(source.mid(comma + 1));
        if (bytes.isEmpty() || bytes.size() > MAX_SOUND_BYTES)
            return QString();
        if (m_dir.isEmpty())
            m_dir = root() + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("/game")
                    + QString::number(++g_gameCounter);
        // Named by content, so a sound sent again reuses its file. That check comes before the
        // disk limit, and a repeat still plays when the space is used up.
        const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        const QString file = m_dir + QLatin1Char('/') + name;
        if (m_written.contains(name))
            return file;
        if (m_bytes + bytes.size() > MAX_DISK_BYTES) {
            if (m_refusedForSpace++ == 0)
                qDebug().noquote() << "game sounds: refused a sound of" << bytes.size() << "bytes: the game's sounds take"
                                   << m_bytes << "of their" << MAX_DISK_BYTES << "bytes on disk";
            return QString();
        }
        QString error;
        if (!platform::writeFileAtomic(file, bytes, &error)) {
            qDebug().noquote() << "game sounds: could not write a sound:" << error;
            return QString();
        }
        // Counted only after a successful write, so a failed sound costs no space and can be tried
        // again.
        m_bytes += bytes.size();
        m_written.insert(name);
        return file;
    }
    const QString name = QString::fromUtf8(source);
    if (m_moduleFolder.isEmpty() || !platform::isPlainName(name))
        return QString();
    const QFileInfo info(m_moduleFolder + QLatin1Char('/') + name);
    // Also a link in the folder may not lead out of it.
    const QString folder = QFileInfo(m_moduleFolder).canonicalFilePath() + QLatin1Char('/');
    // The slash at the end of folder matters: without it, /mods/ab/x would pass as lying inside
    // /mods/a.
    return info.isFile() && info.canonicalFilePath().startsWith(folder) ? info.canonicalFilePath() : QString();
}

bool GameSounds::play(const QByteArray &source)
{
    const QString file = fileFor(source);
    if (file.isEmpty()) {
        qDebug().noquote() << "game: refused sound" << QString::fromUtf8(source.left(80));
        return false;
    }
    // Players that have finished are dropped first, so they do not push out one still sounding.
    // New ones are appended, which makes the first the oldest.
    m_players.removeAll(nullptr);
    while (m_players.size() >= MAX_PLAYING)
        delete m_players.takeFirst().data();
    auto *player = new platform::SoundPlayer(platform::group(QStringLiteral("holder")), this);
    // Connected before load(), so an error raised while loading also disposes of the player.
    connect(player, &platform::SoundPlayer::finished, player, &QObject::deleteLater);
    connect(player, &platform::SoundPlayer::error, player, &QObject::deleteLater);
    m_players.append(player);
    player->load(QUrl::fromLocalFile(file));
    player->play();
    return true;
}

} // namespace stage
