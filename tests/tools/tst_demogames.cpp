// The sample game modules of the demo content: they load, draw, and raise the two game events
// when tapped as a child would.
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
    // Invokable, so that a module can call it from QML through the "game" property. Calls are kept
    // in order, which lets tests compare whole lists.
    Q_INVOKABLE void incorrect(int step) { incorrectSteps << step; }
    Q_INVOKABLE void finish(double delaySeconds) { finishDelays << delaySeconds; }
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
        // Set before the component is created, so the module's first bindings already see the
        // bridge.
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
        // Gives the item its visual parent only. The window becomes its QObject parent below, and
        // that is what deletes it.
        l.root->setParentItem(l.window->contentItem());
        // Keeps the JavaScript garbage collector from deleting the root while the test still uses
        // it.
        QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
        made->setParent(l.window.get());
        // Does not wait for the window to appear; tests do that themselves before they tap or
        // grab.
        l.window->show();
        return l;
    }

    // Clicks the item's geometric middle without checking what lies on top. A missing item fails
    // the test but leaves only this helper, so the caller goes on.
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
        for (const char *kind : {"fill_shape.dpm", "fruit_basket.dpm", "sort_balloons.dpm", "build_word.dpm",
                                 "match_colors.dpm", "pick_letter.dpm"})
            QTest::newRow(kind) << kind;
    }
    void onlyAllowedImports()
    {
        QFETCH(QString, file);
        QFile f(gamesDir() + file);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList allowed{"QtQuick", "QtQml", "QtQuick.Shapes", "QtQuick.Layouts"};
        while (!f.atEnd()) {
            // The second word is the module name: "import QtQuick.Shapes 1.15" gives
            // QtQuick.Shapes. An import of a quoted path fails as well, since its text is not in
            // the list.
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
        // The point (75, 110) is in the apple's own coordinates and is mapped to the scene before
        // the pixel is read. Asking for low green as well as high red rules out a white or yellow
        // background.
        const QColor c = frame.pixelColor(apple->mapToScene(QPointF(75, 110)).toPoint());
        QVERIFY2(c.red() > 150 && c.green() < 120, qPrintable(c.name()));

        tap(l, QStringLiteral("answer_3"));
        // Compared right after the click, so the module must report the end at once; the 2.5 is
        // the delay it passes on, not a time waited here.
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
        // Both wrong taps name step 1, because a wrong answer does not move the game on.
        QCOMPARE(l.bridge->incorrectSteps, (QList<int>{1, 1}));
        QVERIFY(l.bridge->finishDelays.isEmpty());
        // The right answer still ends the game after mistakes.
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
        // The winning tap must not add a second wrong step.
        QCOMPARE(l.bridge->incorrectSteps.size(), 1);
    }

    // The games of the other kinds: wrong taps are reported by step, the right ones finish once.
    void tapGames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QList<int>>("incorrect");
        // Both reports carry step 1, so the two wrong pieces were tapped before the first right
        // one.
        QTest::newRow("fill the shape") << "fill_shape.dpm" << QStringList{"piece_circle", "piece_square", "piece_triangle", "piece_circle"}
                                        << QList<int>{1, 1};
        // Ascending order: 2 is right, 7 is wrong at step 2 because 4 is due, then 4, 7 and 9 are
        // right. The last tap on 2 must add nothing.
        QTest::newRow("sort the balloons") << "sort_balloons.dpm"
                                           << QStringList{"balloon_2", "balloon_7", "balloon_4", "balloon_7", "balloon_9", "balloon_2"}
                                           << QList<int>{2};
        // The b is wrong at step 1, a is right, s is wrong at step 2, and the second b completes
        // the word.
        QTest::newRow("build the word") << "build_word.dpm" << QStringList{"letter_b", "letter_a", "letter_s", "letter_b"}
                                        << QList<int>{1, 2};
    }
    void tapGames()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, taps);
        QFETCH(QList<int>, incorrect);
        Loaded l = load(file);
        QVERIFY2(l.root, qPrintable(l.errors));
        QVERIFY(QTest::qWaitForWindowExposed(l.window.get()));
        for (const QString &name : taps) {
            tap(l, name);
            // Lets the module handle pending events before the next tap.
            QTest::qWait(20);
        }
        QCOMPARE(l.bridge->incorrectSteps, incorrect);
        // A list of exactly one value also proves that the end was reported once.
        QCOMPARE(l.bridge->finishDelays, QList<double>{2.0});
        QVERIFY(childByName(l.root, QStringLiteral("bravo_txt"))->isVisible());
    }

    void fruitBasketByDragging()
    {
        Loaded l = load(QStringLiteral("fruit_basket.dpm"));
        QVERIFY2(l.root, qPrintable(l.errors));
        QVERIFY(QTest::qWaitForWindowExposed(l.window.get()));
        // Asked anew for each drag, because items move. The name must exist: the result is not
        // checked for null.
        const auto centre = [&](const char *name) {
            QQuickItem *item = childByName(l.root, QString::fromLatin1(name));
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        };
        const QPoint basket = centre("basket");
        const auto drag = [&](const char *name, QPoint to) {
            QPoint at = centre(name);
            QTest::mousePress(l.window.get(), Qt::LeftButton, {}, at);
            // Ten small moves make it a drag rather than a jump. From x 100 to 600 they pass 150,
            // 200 and so on, and the tenth lands exactly on the target.
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(l.window.get(), at + (to - at) * i / 10, 10);
            QTest::mouseRelease(l.window.get(), Qt::LeftButton, {}, to, 10);
            QTest::qWait(300);   // it slides home or into the basket
        };
        drag("shoe", basket);
        // The shoe does not belong in the basket, so dropping it there is reported as wrong at
        // step 1.
        QCOMPARE(l.bridge->incorrectSteps, QList<int>{1});
        drag("fruit_apple", QPoint(640, 300));   // let go on the grass: nothing counted
        QCOMPARE(l.bridge->incorrectSteps.size(), 1);
        drag("fruit_apple", basket);
        drag("fruit_orange", basket);
        // Two fruits of three are in, so the end must not have been reported yet.
        QVERIFY(l.bridge->finishDelays.isEmpty());
        drag("fruit_pear", basket);
        QCOMPARE(l.bridge->finishDelays, QList<double>{2.0});
        QCOMPARE(l.bridge->incorrectSteps.size(), 1);
    }

    void gamesWorkWithoutBridge()
    {
        // Opened outside the app (no "game" property) a module still plays, without errors.
        QQmlEngine engine;
        QList<QQmlError> warnings;
        // Connected before the module is created, because a script error such as an undefined name
        // arrives as an engine warning and does not make create() fail.
        connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &w) { warnings << w; });
        QQmlComponent component(&engine, QUrl::fromLocalFile(gamesDir() + "which_bigger.dpm"));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        // There is no window to click in, so the module's choose function is called directly, with
        // its argument as a QVariant as untyped QML functions expect. answer_2 is the wrong
        // choice, so the path that reports a mistake runs without a bridge.
        QMetaObject::invokeMethod(root.get(), "choose", Q_ARG(QVariant, QVariant::fromValue(
                                                            root->findChild<QObject *>("answer_2"))));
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
