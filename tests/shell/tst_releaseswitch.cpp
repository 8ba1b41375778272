// The release switch of the build settings: a release never configures with the development
// database password, checked by running CMake itself.

#include "support/TestEnv.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct Run
{
    // -1 stands for no usable exit code: CMake never started, ran out of time or crashed. It
    // differs from 0, so a caller testing for success can't mistake it.
    int exitCode = -1;
    QString output;
};

// Merging the channels puts CMake's error text, which goes to stderr, into output. After 60
// seconds the run is given up and comes back as -1 with empty output.
Run cmake(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("cmake"), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}
} // namespace

class TestReleaseSwitch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void releaseWithoutItsOwnPasswordDoesNotConfigure_data()
    {
        QTest::addColumn<QStringList>("password");
        QTest::newRow("none given") << QStringList();
        QTest::newRow("the development one") << QStringList({"-DDORVI_DB_PASSWORD=dorviPavrel#dev018"});
        QTest::newRow("empty") << QStringList({"-DDORVI_DB_PASSWORD="});
    }
    void releaseWithoutItsOwnPasswordDoesNotConfigure()
    {
        QFETCH(QStringList, password);
        QTemporaryDir build;
        const Run r = cmake(QStringList({"-S", testenv::sourceDir(), "-B", build.path(), "-DDORVI_RELEASE=ON"}) + password);
        QVERIFY(r.exitCode != 0);
        // A non-zero exit alone could come from a missing CMake or a broken tool chain, so the
        // message is what proves that the password check stopped the run.
        QVERIFY2(r.output.contains("DORVI_DB_PASSWORD is the development password"), qPrintable(r.output));
        QVERIFY(!QFile::exists(build.path() + "/Makefile"));
    }

    void ownPasswordOrNoReleasePasses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("release with its own password") << QStringList({"-DDORVI_RELEASE=ON", "-DDORVI_DB_PASSWORD=Rel3ase#Key"});
        QTest::newRow("development build") << QStringList({"-DDORVI_RELEASE=OFF", "-DDORVI_DB_PASSWORD=dorviPavrel#dev018"});
    }
    void ownPasswordOrNoReleasePasses()
    {
        QFETCH(QStringList, args);
        // Script mode runs just the check, without a build tree. The -D settings have to stand
        // before -P, or the script doesn't see them.
        const Run r = cmake(args + QStringList({"-P", testenv::sourceDir() + "/cmake/ReleaseCheck.cmake"}));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    }
};

QTEST_GUILESS_MAIN(TestReleaseSwitch)
#include "tst_releaseswitch.moc"
