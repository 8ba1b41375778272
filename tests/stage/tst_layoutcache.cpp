// Layouts compiled ahead of time (tools/qmlcache.py): the engine runs the compiled unit next to a
// layout while the layout is unchanged, and the layout itself once it was edited; the built
// application folder has a unit for every layout.

#include "support/TestEnv.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

class TestLayoutCache : public QObject
{
    Q_OBJECT

    QTemporaryDir m_assets, m_work;

    QString page() const { return m_assets.path() + QStringLiteral("/pages/lay.dpm"); }

    static QString qmlcachegen()
    {
        const QString path = QStringLiteral("/usr/lib/qt6/libexec/qmlcachegen");
        return QFileInfo::exists(path) ? path : QString();
    }

    bool compile()
    {
        QProcess p;
        p.start(QStringLiteral("python3"), {testenv::sourceDir() + QStringLiteral("/tools/qmlcache.py"), qmlcachegen(),
                                            m_assets.path(), m_work.path()});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            qWarning().noquote() << p.readAllStandardError();
            return false;
        }
        return true;
    }

    static void write(const QString &file, const QByteArray &name, const QDateTime &stamp = {})
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("import QtQuick\nItem { objectName: \"" + name + "\" }\n");
        QVERIFY(f.flush());   // a write after the time stamp would set a new one
        if (stamp.isValid())
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    // What a fresh engine makes of the layout (a fresh engine forgets what it compiled before).
    QString loadedName(const QString &file = QString()) const
    {
        QQmlEngine engine;
        QQmlComponent c(&engine, QUrl::fromLocalFile(file.isEmpty() ? page() : file));
        std::unique_ptr<QObject> obj(c.create());
        return obj ? obj->objectName() : QStringLiteral("error: ") + c.errorString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qmlcachegen().isEmpty())
            QSKIP("qmlcachegen is not installed (qt6-declarative-dev-tools)");
        // The engine's own cache in the user's folders stays out of the way.
        qputenv("XDG_CACHE_HOME", (m_work.path() + QStringLiteral("/usercache")).toUtf8());
        QVERIFY(QDir().mkpath(m_assets.path() + QStringLiteral("/pages")));
    }

    void unitRunsOnlyWhileItsLayoutIsUnchanged()
    {
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
        write(page(), "compiled", stamp);
        QVERIFY(compile());
        QVERIFY(QFileInfo::exists(page() + QLatin1Char('c')));
        QCOMPARE(loadedName(), QStringLiteral("compiled"));

        // Same time stamp, other text: the engine cannot tell and runs the unit, which shows that
        // the unit, not the source, is what ran above.
        write(page(), "edited", stamp);
        QCOMPARE(loadedName(), QStringLiteral("compiled"));

        // An edit in place (a new time stamp): the source is compiled, the stale unit ignored.
        write(page(), "edited", stamp.addSecs(60));
        QCOMPARE(loadedName(), QStringLiteral("edited"));
    }

    void buildCompilesWhatChanged()
    {
        // A layout no engine has read yet, so only the unit can speak for it.
        const QString file = m_assets.path() + QStringLiteral("/pages/other.dpm");
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-600);
        write(file, "one", stamp);
        QVERIFY(compile());
        write(file, "two", stamp.addSecs(1));
        QVERIFY(compile());
        write(file, "three", stamp.addSecs(1));
        QCOMPARE(loadedName(file), QStringLiteral("two"));
    }

    void builtAppFolderHasAUnitForEveryLayout()
    {
        const QString assets = testenv::buildDir() + QStringLiteral("/app/assets");
        int layouts = 0;
        QStringList missing;
        for (const QString &folder : {QStringLiteral("pages"), QStringLiteral("symbols"), QStringLiteral("layouts")}) {
            QDirIterator it(assets + QLatin1Char('/') + folder, {QStringLiteral("*.dpm"), QStringLiteral("*.qml")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                ++layouts;
                if (!QFileInfo::exists(file + QLatin1Char('c')))
                    missing << file;
            }
        }
        QVERIFY2(layouts > 20, qPrintable(assets));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLayoutCache)
#include "tst_layoutcache.moc"
