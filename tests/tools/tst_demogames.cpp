// The sample game modules of the demo content: they load, draw, and raise the two game events
// when tapped as a child would.
#include <QtQml>
#include <QtQuick>
#include <QtTest>

namespace {

QString gamesDir()
{
    return qEnvironmentVariable("DORVI_SOURCE_DIR") + QStringLiteral("/tools/demo/games/");
}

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
    Q_INVOKABLE void finish(double delaySeconds) { finishDelays << delaySeconds; }
};

class TestDemoGames : public QObject
{
    Q_OBJECT

    struct Loaded
    {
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
        QQmlComponent component(l.engine.get(), QUrl::fromLocalFile(gamesDir() + file));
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

    static void tap(Loaded &l, const QString &name)
    {
        QQuickItem *item = childByName(l.root, name);
        QVERIFY2(item, qPrintable(name));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(l.window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

private Q_SLOTS:
    void onlyAllowedImports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("count") << "count_apples.dpm";
        QTest::newRow("bigger") << "which_bigger.dpm";
        QTest::newRow("evil") << "evil.dpm";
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

    void countApplesPlayedRight()
    {
        Loaded l = load(QStringLiteral("count_apples.dpm"));
        QVERIFY2(l.root, qPrintable(l.errors));
        QCOMPARE(l.root->width(), 1280.0);
        QCOMPARE(l.root->height(), 720.0);
        QVERIFY(QTest::qWaitForWindowExposed(l.window.get()));

        // The apples are drawn: the middle of the first apple is red.
        QQuickItem *apple = childByName(l.root, QStringLiteral("apple_1"));
        QVERIFY(apple);
        const QImage frame = l.window->grabWindow();
        const QColor c = frame.pixelColor(apple->mapToScene(QPointF(75, 110)).toPoint());
        QVERIFY2(c.red() > 150 && c.green() < 120, qPrintable(c.name()));

        tap(l, QStringLiteral("answer_3"));
        QCOMPARE(l.bridge->finishDelays, QList<double>{2.5});
        QVERIFY(l.bridge->incorrectSteps.isEmpty());
        // Taps after the end change nothing.
        tap(l, QStringLiteral("answer_5"));
        tap(l, QStringLiteral("answer_3"));
        QCOMPARE(l.bridge->finishDelays.size(), 1);
        QVERIFY(l.bridge->incorrectSteps.isEmpty());
        QVERIFY(childByName(l.root, QStringLiteral("bravo_txt"))->isVisible());
    }

    void countApplesWrongTaps()
    {
        Loaded l = load(QStringLiteral("count_apples.dpm"));
        QVERIFY2(l.root, qPrintable(l.errors));
        QVERIFY(QTest::qWaitForWindowExposed(l.window.get()));
        tap(l, QStringLiteral("answer_5"));
        tap(l, QStringLiteral("answer_2"));
        QCOMPARE(l.bridge->incorrectSteps, (QList<int>{1, 1}));
        QVERIFY(l.bridge->finishDelays.isEmpty());
        tap(l, QStringLiteral("answer_3"));
        QCOMPARE(l.bridge->finishDelays.size(), 1);
    }

    void whichBiggerRaisesOneIncorrectThenFinishes()
    {
        Loaded l = load(QStringLiteral("which_bigger.dpm"));
        QVERIFY2(l.root, qPrintable(l.errors));
        QVERIFY(QTest::qWaitForWindowExposed(l.window.get()));
        tap(l, QStringLiteral("answer_2"));
        QCOMPARE(l.bridge->incorrectSteps, QList<int>{1});
        QVERIFY(l.bridge->finishDelays.isEmpty());
        tap(l, QStringLiteral("answer_4"));
        QCOMPARE(l.bridge->finishDelays, QList<double>{2.0});
        QCOMPARE(l.bridge->incorrectSteps.size(), 1);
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
        QMetaObject::invokeMethod(root.get(), "choose", Q_ARG(QVariant, QVariant::fromValue(
                                                            root->findChild<QObject *>("answer_2"))));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
    }

    void evilFixtureCompiles()
    {
        // Compiled only, never created here: creating it outside a sandbox would carry out its attempts.
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl::fromLocalFile(gamesDir() + "evil.dpm"));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    }

    void brokenModuleFailsToLoad()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl::fromLocalFile(gamesDir() + "broken.dpm"));
        QVERIFY(component.isError());
        QVERIFY(!component.create());
    }
};

QTEST_MAIN(TestDemoGames)
#include "tst_demogames.moc"
