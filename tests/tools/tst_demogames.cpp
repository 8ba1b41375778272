// The sample game modules of the demo content: they load, draw, ask their questions aloud round
// after round, and raise the two game events when played as a child plays them.
#include "support/SampleGames.h"

#include <QtQml>
#include <QtQuick>
#include <QtTest>

namespace {

// There is no fallback here: DORVI_SOURCE_DIR must be set for the modules to be found.
QString gamesDir()
{
    return qEnvironmentVariable("DORVI_SOURCE_DIR") + QStringLiteral("/tools/demo/games/");
}

// Follows visual children depth first and returns hidden items too, so callers check visibility
// themselves.
QQuickItem *childByName(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = childByName(child, name))
            return found;
    return nullptr;
}

} // namespace

// Stands in for the app's game bridge: records what the module reports.
class RecordingBridge : public QObject
{
    Q_OBJECT
public:
    QList<int> incorrectSteps;
    QList<double> finishDelays;
    Q_INVOKABLE void incorrect(int step) { incorrectSteps << step; }
    QStringList sounds;
    Q_INVOKABLE void finish(double delaySeconds) { finishDelays << delaySeconds; }
    Q_INVOKABLE void playSound(const QString &source) { sounds << source; }
};

class TestDemoGames : public QObject
{
    Q_OBJECT

    struct Loaded
    {
        // Members are destroyed in reverse order, so the window and the root item it owns go
        // before the engine that made them. The objects are on the heap, so their addresses stay
        // valid when Loaded is moved.
        std::unique_ptr<QQmlEngine> engine;
        std::unique_ptr<QQuickWindow> window;
        std::unique_ptr<RecordingBridge> bridge;
        QQuickItem *root = nullptr;
        QString errors;
    };

    static Loaded load(const QString &file)
    {
        Loaded l;
        l.engine = std::make_unique<QQmlEngine>();
        l.bridge = std::make_unique<RecordingBridge>();
        l.engine->rootContext()->setContextProperty(QStringLiteral("game"), l.bridge.get());
        QQmlComponent component(l.engine.get(), QUrl::fromLocalFile(file.startsWith('/') ? file : gamesDir() + file));
        QObject *made = component.create();
        if (!made) {
            l.errors = component.errorString();
            return l;
        }
        l.root = qobject_cast<QQuickItem *>(made);
        l.window = std::make_unique<QQuickWindow>();
        l.window->resize(1280, 720);
        l.root->setParentItem(l.window->contentItem());
        QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
        made->setParent(l.window.get());
        l.window->show();
        return l;
    }

    static void drag(Loaded &l, QPoint from, QPoint to)
    {
        QTest::mousePress(l.window.get(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(l.window.get(), from + (to - from) * i / 10, 10);
        QTest::mouseRelease(l.window.get(), Qt::LeftButton, {}, to, 10);
        QTest::qWait(300);   // it slides home or into the basket
    }

private Q_SLOTS:
    void onlyAllowedImports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("evil") << "evil.dpm";
        for (const samplegames::Game &g : samplegames::all())
            QTest::newRow(qPrintable(g.name)) << g.name + QStringLiteral(".dpm");
    }
    void onlyAllowedImports()
    {
        QFETCH(QString, file);
        QFile f(gamesDir() + file);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList allowed{"QtQuick", "QtQml", "QtQuick.Shapes", "QtQuick.Layouts"};
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.startsWith(QLatin1String("import ")))
                QVERIFY2(allowed.contains(line.section(QLatin1Char(' '), 1, 1)), qPrintable(line));
        }
    }

    // Every sample game as the demo content serves it (its sounds inside), played through its
    // window to the end: with no wrong answer, and with wrong answers in its first and last
    // rounds. Each round's question is read aloud, each wrong answer has its sound and so has
    // the won game; it finishes once, and presses after the end change nothing.
    void samplePlayedToTheEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("wrongRounds");
        for (const samplegames::Game &g : samplegames::all()) {
            QTest::addRow("%s right", qPrintable(g.name)) << g.name << QList<int>{};
            QTest::addRow("%s with wrongs", qPrintable(g.name)) << g.name << QList<int>{0, int(g.rounds.size()) - 1};
        }
    }
    void samplePlayedToTheEnd()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, wrongRounds);
        const samplegames::Game *game = samplegames::byName(name);
        QVERIFY(game);
        const QString file = qEnvironmentVariable("DORVI_BUILD_DIR") + QStringLiteral("/content/assets/") + game->contentPath();
        QFile served(file);
        QVERIFY2(served.open(QIODevice::ReadOnly) && served.readAll().contains("objectName: \"" + name.toUtf8() + '"'),
                 qPrintable(file));
        Loaded l = load(file);
        QVERIFY2(l.root, qPrintable(l.errors));
        QCOMPARE(l.root->width(), 1280.0);
        QCOMPARE(l.root->height(), 720.0);
        QVERIFY(QTest::qWaitForWindowExposed(l.window.get()));

        samplegames::Hooks hooks;
        hooks.tap = [&](QPointF p) { QTest::mouseClick(l.window.get(), Qt::LeftButton, {}, p.toPoint()); };
        hooks.drag = [&](QPointF from, QPointF to) { drag(l, from.toPoint(), to.toPoint()); };
        hooks.sounds = [&] { return int(l.bridge->sounds.size()); };
        QString why;
        QVERIFY2(samplegames::play(*game, wrongRounds, hooks, &why), qPrintable(why));
        QCOMPARE(l.bridge->incorrectSteps, QList<int>(wrongRounds.size(), 1));
        QCOMPARE(l.bridge->finishDelays, QList<double>{game->finishDelay});
        // A question for each round, one sound for each wrong answer and one for the game won,
        // all of them data: sounds the module carries.
        QCOMPARE(int(l.bridge->sounds.size()), samplegames::soundsOfPlay(*game, int(wrongRounds.size())));
        for (const QString &s : l.bridge->sounds)
            QVERIFY2(s.startsWith(QLatin1String("data:audio/mpeg;base64,")), qPrintable(s.left(40)));
        const QSet<QString> kinds(l.bridge->sounds.begin(), l.bridge->sounds.end());
        QVERIFY2(kinds.size() >= 3, "the questions, the wrong and the won sounds differ");
        QTRY_VERIFY(childByName(l.root, QStringLiteral("bravo_txt"))->isVisible());

        // After the end: presses everywhere change nothing.
        for (const samplegames::Round &r : game->rounds) {
            for (const samplegames::Step &s : r.right + QList<samplegames::Step>{r.wrong}) {
                if (s.isDrag())
                    drag(l, s.at.toPoint(), s.to.toPoint());
                else
                    QTest::mouseClick(l.window.get(), Qt::LeftButton, {}, s.at.toPoint());
            }
        }
        QTest::qWait(100);
        QCOMPARE(l.bridge->finishDelays.size(), 1);
        QCOMPARE(l.bridge->incorrectSteps.size(), wrongRounds.size());
    }

    void gamesWorkWithoutBridge()
    {
        // Opened outside the app (no "game" property) a module still plays, without errors.
        QQmlEngine engine;
        QList<QQmlError> warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &w) { warnings << w; });
        QQmlComponent component(&engine, QUrl::fromLocalFile(gamesDir() + "which_bigger.dpm"));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        for (const char *basket : {"basket_left", "basket_right"})
            QMetaObject::invokeMethod(root.get(), "choose", Q_ARG(QVariant, QVariant::fromValue(root->findChild<QObject *>(basket))));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
    }

    void evilFixtureCompiles()
    {
        // Compiled only, never created here: creating it outside a sandbox would carry out its attempts.
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl::fromLocalFile(gamesDir() + "evil.dpm"));
        // A local file is compiled within the constructor, so the state can be checked without
        // waiting.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    }

    void brokenModuleFailsToLoad()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl::fromLocalFile(gamesDir() + "broken.dpm"));
        QVERIFY(component.isError());
        // A component with errors creates nothing and returns null, which load() turns into its
        // error text.
        QVERIFY(!component.create());
    }
};

// The moc file is included below because the Q_OBJECT classes are defined in this source file and
// not in a header.
QTEST_MAIN(TestDemoGames)
#include "tst_demogames.moc"
