#pragma once
// The sounds of one running game, played by the app on the page holder's audio group (the one
// the star award fades). A game names a file of its module's own folder ("right.mp3"), or carries
// a sound as a data: URL of an audio type (a downloaded module is a single file): those are
// written under the app's cache folder, in a folder of this run and this game, which goes when
// the game closes. Anything else is refused.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace stage {

class GameSounds : public QObject
{
    Q_OBJECT
public:
    static constexpr int MAX_PLAYING = 8;                       // the oldest gives way
    static constexpr qint64 MAX_SOUND_BYTES = 4 * 1024 * 1024;  // one data: sound, decoded
    static constexpr qint64 MAX_DISK_BYTES = 32 * 1024 * 1024;  // all of a game's data: sounds

    explicit GameSounds(const QString &moduleFolder, QObject *parent = nullptr);
    ~GameSounds() override;   // stops its players and removes its files

    // Plays source when it passes; false (and a log line) when it is refused.
    bool play(const QByteArray &source);

    // The file a source plays from, or empty when it is refused. Writes data: sounds.
    QString fileFor(const QByteArray &source);
    QString folder() const { return m_dir; }
    qint64 bytesOnDisk() const { return m_bytes; }
    int playing() const;

    // <cache>/game-sounds: a folder per run of the app, named by its process id.
    static QString root();
    // Removes the folders of runs that are no longer running (a crash leaves its sounds behind).
    static void removeLeftovers();

private:
    QString m_moduleFolder;
    QString m_dir;            // this game's folder, made on its first data: sound
    qint64 m_bytes = 0;
    QSet<QString> m_written;
    QList<QPointer<QObject>> m_players;
    int m_refusedForSpace = 0;
};

} // namespace stage
