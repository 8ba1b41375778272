// One copy of the app per data folder, with the real app program: a second start hands over to
// the running copy and ends, a second start that gets no answer ends with a message, and neither
// writes anything; a copy that was killed leaves a lock the next start takes over.

#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

QByteArray digestOfTree(const QString &root)
{
    // Names, sizes and contents of every file, so any write shows.
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &f : files) {
        if (f.endsWith(QLatin1String(".lock")))
            continue; // the running copy's own lock
        QFile file(f);
        h.addData(f.toUtf8());
        if (file.open(QIODevice::ReadOnly))
            h.addData(file.readAll());
    }
    return h.result().toHex();
}

} // namespace

class TestSingleCopy : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("HOME", m_home.path());
        e.insert("XDG_DATA_HOME", m_home.path() + "/data");
        e.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
        e.insert("XDG_CACHE_HOME", m_home.path() + "/cache");
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("DORVIPAVREL_WINDOWED", "1");
        return e;
    }

    std::unique_ptr<QProcess> launch() const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env());
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(testenv::buildDir() + "/dorvipavrel", {});
        return p;
    }

    QString dataDir() const { return m_home.path() + "/data/selunombrin/dorvipavrel"; }

    qint64 sessions() const
    {
        QFile f(dataDir() + "/dorviPavrelStorage.json");
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return QJsonDocument::fromJson(f.readAll()).object().value("user_sessions").toInteger(-1);
    }

private Q_SLOTS:
    void oneCopyPerDataFolder()
    {
        auto first = launch();
        QVERIFY(first->waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(sessions(), qint64(1), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dataDir() + "/dorvipavrel.lock"), 5000);
        QTest::qWait(500);
        const QByteArray before = digestOfTree(m_home.path() + "/data");

        // A second start: the first copy is asked to show its window, the second ends at once.
        auto second = launch();
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(second->readAllStandardError().contains("already running"), "no word for the person who started it");
        QByteArray firstLog;
        QTRY_VERIFY((firstLog += first->readAllStandardError()).contains("a second start asked for this window"));
        QCOMPARE(digestOfTree(m_home.path() + "/data"), before);
        QCOMPARE(first->state(), QProcess::Running);

        // The first copy does not answer (stopped): the second start ends with a message.
        ::kill(pid_t(first->processId()), SIGSTOP);
        auto third = launch();
        const bool ended = third->waitForFinished(20000);
        ::kill(pid_t(first->processId()), SIGCONT);
        QVERIFY(ended);
        QCOMPARE(third->exitCode(), 3);
        QVERIFY(third->readAllStandardError().contains("did not answer"));
        QCOMPARE(digestOfTree(m_home.path() + "/data"), before);

        // Killed, the first copy leaves its lock behind; the next start takes it over.
        first->kill();
        QVERIFY(first->waitForFinished());
        auto next = launch();
        QTRY_COMPARE_WITH_TIMEOUT(sessions(), qint64(2), 15000);
        QCOMPARE(next->state(), QProcess::Running);
        next->terminate();
        if (!next->waitForFinished(5000))
            next->kill();
    }
};

QTEST_GUILESS_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
