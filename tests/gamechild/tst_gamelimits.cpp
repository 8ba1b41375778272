// What the game child's limits stop, each judged from outside the child: the file system, a
// listening socket, the child's own entries in /proc and the test process itself. The calls a
// game cannot make from QML are made by gamechild_probe, dorvigame with one object more; what a
// game can do (a rich-text picture outside its folder) runs in dorvigame itself.

#include "ChildRun.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace gamechildtest;

namespace {

QString probeProgram()
{
    return testenv::buildDir() + QStringLiteral("/gamechild_probe");
}

QString home()
{
    return QDir::homePath();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A game whose root reports expression's value through game.playSound once it is made.
QString probeGame(const QTemporaryDir &dir, const QString &expression)
{
    const QString file = dir.filePath(QStringLiteral("probe.dpm"));
    writeFile(file, QStringLiteral("import QtQuick\nItem { Component.onCompleted: game.playSound(String(%1)) }\n")
                        .arg(expression)
                        .toUtf8());
    return file;
}

// Loads the game and returns what it reported ("" when the child ended first).
QString report(ChildRun &child, const QString &game)
{
    if (!child.waitFor(Msg::Ready) || !child.load(game, QSize(64, 64)))
        return QStringLiteral("no child");
    Message m;
    if (!child.waitFor(Msg::PlaySound, &m, 20000))
        return QString();
    return QString::fromUtf8(m.fields.value(0).toByteArray());
}

// An abstract Unix socket the test listens on.
int listenAbstract(const QByteArray &name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.constData(), size_t(name.size()));
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), socklen_t(sizeof(sa_family_t) + 1 + name.size())) != 0
        || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QMap<QString, QString> procFields(qint64 pid, const QString &file)
{
    QMap<QString, QString> out;
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(file));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (file == QLatin1String("limits")) {
            // "Max file size             0                    0                    bytes"
            const QString l = QString::fromLatin1(line);
            out.insert(l.left(26).trimmed(), l.mid(26).simplified());
        } else if (const int colon = line.indexOf(':'); colon > 0) {
            out.insert(QString::fromLatin1(line.left(colon)), QString::fromLatin1(line.mid(colon + 1)).trimmed());
        }
    }
    return out;
}

} // namespace

class TestGameLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kernelHoldsTheStatedLimits();
    void kernelWithoutLandlock();
    void writingAFile();
    void growingAFileOpenForWriting();
    void readingOutsideTheFolders();
    void richTextPictureOutsideTheFolders();
    void tcpConnect();
    void abstractSocketConnect();
    void growingPastTheAddressSpace();
    void killingTheParent();
    void openingManyFiles();
};

void TestGameLimits::kernelHoldsTheStatedLimits()
{
    QTemporaryDir dir;
    ChildRun child(probeProgram());
    QCOMPARE(report(child, probeGame(dir, QStringLiteral("'made'"))), QStringLiteral("made"));
    const auto limits = procFields(child.pid(), QStringLiteral("limits"));
    const auto status = procFields(child.pid(), QStringLiteral("status"));
    QCOMPARE(limits.value(QStringLiteral("Max file size")), QStringLiteral("0 0 bytes"));
    QCOMPARE(limits.value(QStringLiteral("Max core file size")), QStringLiteral("0 0 bytes"));
    QCOMPARE(limits.value(QStringLiteral("Max cpu time")), QStringLiteral("1800 1800 seconds"));
    QCOMPARE(limits.value(QStringLiteral("Max open files")), QStringLiteral("128 128 files"));
    QCOMPARE(status.value(QStringLiteral("NoNewPrivs")), QStringLiteral("1"));
    // The budget the note states is the one the kernel holds: in use at the load + 512 MB.
    const QStringList notes = child.notes().filter(QStringLiteral("address space"));
    QCOMPARE(notes.size(), 1);
    const qint64 asLimit = limits.value(QStringLiteral("Max address space")).split(' ').value(0).toLongLong();
    QVERIFY2(notes[0].contains(QStringLiteral("address space %1 MB").arg(asLimit >> 20)), qPrintable(notes[0]));
    const qint64 vm = status.value(QStringLiteral("VmSize")).split(' ').value(0).toLongLong() * 1024;
    QVERIFY2(asLimit > vm && asLimit - vm < 600LL << 20, qPrintable(QStringLiteral("%1 %2").arg(asLimit).arg(vm)));
    qInfo().noquote() << child.notes().join(QLatin1Char('\n'));
    QVERIFY(child.notes().filter(QStringLiteral("Landlock ABI")).size() == 1);
}

void TestGameLimits::kernelWithoutLandlock()
{
    QTemporaryDir dir;
    ChildRun child(probeProgram(), {}, {}, true);
    QCOMPARE(report(child, probeGame(dir, QStringLiteral("probe.readFile('/etc/passwd').indexOf('root') >= 0"))), QStringLiteral("true"));
    // It says so, and the rest holds.
    QVERIFY2(child.notes().filter(QStringLiteral("no Landlock")).size() == 1, qPrintable(child.notes().join('\n')));
    const auto limits = procFields(child.pid(), QStringLiteral("limits"));
    QCOMPARE(limits.value(QStringLiteral("Max file size")), QStringLiteral("0 0 bytes"));
    QVERIFY(limits.value(QStringLiteral("Max address space")) != QLatin1String("unlimited unlimited bytes"));
    QCOMPARE(procFields(child.pid(), QStringLiteral("status")).value(QStringLiteral("NoNewPrivs")), QStringLiteral("1"));
}

void TestGameLimits::writingAFile()
{
    QTemporaryDir dir;
    const QString inFolder = dir.filePath(QStringLiteral("made.txt"));
    const QString inTmp = QDir::tempPath() + QStringLiteral("/dorvi-game-made-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(inTmp);
    ChildRun child(probeProgram());
    const QString answer = report(child, probeGame(dir, QStringLiteral("probe.createFile('%1') + '|' + probe.createFile('%2')").arg(inFolder, inTmp)));
    QCOMPARE(answer, QStringLiteral("Permission denied|Permission denied"));
    QVERIFY(!QFile::exists(inFolder));
    QVERIFY(!QFile::exists(inTmp));
    QFile::remove(inTmp);
}

void TestGameLimits::growingAFileOpenForWriting()
{
    // Landlock does not judge a descriptor that was open before; the file-size limit does.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.txt"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    ChildRun child(probeProgram(), {}, {fd});
    ::close(fd);
    QCOMPARE(report(child, probeGame(dir, QStringLiteral("probe.writeFd(4)"))), QStringLiteral("File too large"));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestGameLimits::readingOutsideTheFolders()
{
    QTemporaryDir dir;
    const QString secret = home() + QStringLiteral("/secret.txt");
    QDir().mkpath(home());
    QVERIFY(writeFile(secret, "the child's secret"));
    ChildRun child(probeProgram());
    // Its own folder reads; the home and the system's password file do not.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("own.txt")), "own"));
    const QString answer = report(child, probeGame(dir, QStringLiteral("probe.readFile('%1') + '|' + probe.readFile('%2') + '|' + probe.readFile('/etc/passwd')")
                                                            .arg(dir.filePath(QStringLiteral("own.txt")), secret)));
    QCOMPARE(answer, QStringLiteral("own|Permission denied|Permission denied"));
}

void TestGameLimits::richTextPictureOutsideTheFolders()
{
    // Rich text loads its pictures past the engine's address check: only the kernel stops it.
    QDir().mkpath(home());
    const QString picture = home() + QStringLiteral("/red.png");
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(picture));
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("picture.dpm"));
    QVERIFY(writeFile(game, QStringLiteral("import QtQuick\nItem { width: 1280; height: 720\n"
                                           "  Rectangle { anchors.fill: parent; color: 'white' }\n"
                                           "  Text { textFormat: Text.RichText; text: \"<img src='file://%1' width='400' height='400'>\" }\n}\n")
                                .arg(picture)
                                .toUtf8()));
    ChildRun child;
    QVERIFY(child.waitFor(Msg::Ready));
    QVERIFY(child.load(game, QSize(1280, 720)));
    QVERIFY(child.waitFor(Msg::Loaded));
    QImage frame;
    QVERIFY(child.takeFrame(&frame));
    QDir().mkpath(testenv::artefactDir());
    frame.save(testenv::artefactDir() + QStringLiteral("/gamelimits_richtext.png"));
    QVERIFY2(frame.pixelColor(100, 100) != QColor(Qt::red), "the picture outside the game's folder was shown");
}

void TestGameLimits::tcpConnect()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    ChildRun child(probeProgram());
    QCOMPARE(report(child, probeGame(dir, QStringLiteral("probe.connectTcp(%1)").arg(server.serverPort()))),
             QStringLiteral("Permission denied"));
    QTest::qWait(100);
    QVERIFY(!server.hasPendingConnections());
}

void TestGameLimits::abstractSocketConnect()
{
    const QByteArray name = "dorvi-test-" + QByteArray::number(QCoreApplication::applicationPid());
    const int listening = listenAbstract(name);
    QVERIFY(listening >= 0);
    QTemporaryDir dir;
    ChildRun child(probeProgram());
    const QString answer = report(child, probeGame(dir, QStringLiteral("probe.connectAbstract('%1')").arg(QString::fromLatin1(name))));
    QVERIFY2(answer == QLatin1String("Operation not permitted"), qPrintable(answer));
    QCOMPARE(::accept(listening, nullptr, nullptr), -1);
    ::close(listening);
}

void TestGameLimits::growingPastTheAddressSpace()
{
    QTemporaryDir dir;
    ChildRun child(probeProgram());
    // 1.5 GB against a budget of about 700 MB: the allocation fails (or the child dies of it).
    const QString answer = report(child, probeGame(dir, QStringLiteral("probe.grow(1536)")));
    if (!answer.isEmpty()) {
        QVERIFY2(answer.toInt() < 700, qPrintable(answer));
        QVERIFY(answer.toInt() > 100);
    } else {
        QVERIFY(child.waitExit(5000) != 0 || child.process().exitStatus() == QProcess::CrashExit);
    }
}

void TestGameLimits::killingTheParent()
{
    QTemporaryDir dir;
    ChildRun child(probeProgram());
    // The parent is this test: had the kernel let it through, nothing below would run.
    QCOMPARE(report(child, probeGame(dir, QStringLiteral("probe.killParent()"))), QStringLiteral("Operation not permitted"));
}

void TestGameLimits::openingManyFiles()
{
    QTemporaryDir dir;
    ChildRun child(probeProgram());
    const int got = report(child, probeGame(dir, QStringLiteral("probe.openMany(300)"))).toInt();
    QVERIFY2(got > 0 && got < 128, qPrintable(QString::number(got)));
    // It holds them still: none at 128 or above but what the child got from this process's own
    // environment.
    const QStringList ours = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    for (const QString &fd : QDir(QStringLiteral("/proc/%1/fd").arg(child.pid())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        QVERIFY2(fd.toInt() < 128 || ours.contains(fd), qPrintable(fd));
}

QTEST_GUILESS_MAIN(TestGameLimits)
#include "tst_gamelimits.moc"
