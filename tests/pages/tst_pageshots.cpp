// Every page of the app, and the menus and chooser that open over them, on a laptop screen and on
// a wide phone: each is opened as the app opens it and saved to the artefacts folder for a person
// to look at. The checks here only catch a page that did not come or drew nothing.

#include "pages/main/MainPageButtonManager.h"
#include "pages/pagestest.h"
#include "support/PageStage.h"
#include "platform/NativeServices.h"
#include "stage/Clip.h"
#include "stage/Tween.h"
#include "support/TestEnv.h"

#include <QSet>

namespace {

// How many distinct colours a picture holds, counted on a coarse grid: a page that failed to
// draw is one or two flat colours.
int coloursIn(const QImage &img)
{
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); y += 12)
        for (int x = 0; x < img.width(); x += 12)
            seen.insert(img.pixel(x, y));
    return seen.size();
}

// Layout errors are reported, not thrown: a symbol that fails to build just leaves its place empty.
QStringList &layoutErrors()
{
    static QStringList e;
    return e;
}

QtMessageHandler previousHandler = nullptr;

void collectLayoutErrors(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (msg.contains(QLatin1String("is not available")) || msg.contains(QLatin1String(".qml:"))
        || msg.contains(QLatin1String(".dpm:")))
        layoutErrors() << msg;
    if (previousHandler)
        previousHandler(type, ctx, msg);
}

} // namespace

class TestPageShots : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::FreshHome> m_home;
    std::unique_ptr<AppLauncher> m_app;
    QString m_size;

    void shot(const QString &name)
    {
        QVERIFY(testenv::waitForPictures(m_app->view()->contentItem()));
        const QImage img = m_app->view()->grabWindow();
        QVERIFY(!img.isNull());
        QCOMPARE(img.size(), m_app->view()->size() * m_app->view()->devicePixelRatio());
        QVERIFY2(coloursIn(img) > 12, qPrintable(name + " drew next to nothing"));
        QVERIFY2(layoutErrors().isEmpty(), qPrintable(name + ": " + layoutErrors().join(QLatin1Char('\n'))));
        QVERIFY(img.save(testenv::artefactDir() + QStringLiteral("/look_%1_%2.png").arg(m_size, name)));
    }

    // True once the page is the one shown and its entrance is over.
    bool open(const QString &page)
    {
        XLoading::loadMovie(page);
        if (!QTest::qWaitFor([&] { return pagestest::currentModuleName() == page && !XLoading::hasPendingLoad(); }, 8000))
            return false;
        settle(1500);
        return true;
    }

    // Entrances, fades and the items' growing in: until every tween has run out, or at most
    // maxMs for a page that keeps one going (a help hand, a bar waiting to hide, a timeline
    // that leads on by itself).
    static void settle(int maxMs)
    {
        (void)QTest::qWaitFor([] { return stage::Tween::activeCount() == 0; }, maxMs);
    }

    void press(QQuickItem *item)
    {
        QVERIFY(item);
        testenv::tap(item);
    }

    void pressMenuButton(const char *name)
    {
        QQuickItem *page = pagestest::pageRoot();
        QQuickItem *button = nullptr;
        // The named button that the menu shows now (every books sub-menu has the same names).
        const QList<QQuickItem *> all = page->findChildren<QQuickItem *>(QString::fromLatin1(name));
        for (QQuickItem *b : all)
            if (b->isVisible() && (!b->parentItem() || b->parentItem()->isVisible()))
                button = b;
        QVERIFY2(button, name);
        QTRY_VERIFY(MainPageButtonManager::of(button) && MainPageButtonManager::of(button)->isActive());
        press(button);
        settle(900);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppLauncher::initApplication();
        previousHandler = qInstallMessageHandler(collectLayoutErrors);
        platform::Services::setServerBasesForTest("http://127.0.0.1:1/assets/", "http://127.0.0.1:1/");
        pagestest::setPlatform(platform::Profile::Desktop);
    }

    void everyPage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("laptop") << QSize(1280, 720);
        QTest::newRow("wide phone") << QSize(2340, 1080);
    }

    void everyPage()
    {
        QFETCH(QSize, size);
        m_size = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        m_home = std::make_unique<testenv::FreshHome>();
        m_app = std::make_unique<AppLauncher>();
        QVERIFY(pagestest::start(*m_app, 1));
        m_app->view()->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(m_app->view()));
        QTRY_COMPARE(m_app->view()->size(), size);

        QVERIFY(open(QStringLiteral("main")));
        shot(QStringLiteral("main"));
        pressMenuButton("lessons");
        shot(QStringLiteral("main_books"));
        pressMenuButton("back_mc");
        pressMenuButton("danesh");
        shot(QStringLiteral("main_movies"));

        const QList<testenv::PageCase> shots = {
            {"section", nullptr},
            {"book", testenv::lessonOne},
            {"dictation", testenv::firstLesson},
            {"song", testenv::firstLesson},
            {"film_animation", [](Model &m) { testenv::firstLesson(m); m.Spider_unit_name = QStringLiteral("cartoon"); }},
            {"tilmaro", [](Model &m) { testenv::firstLesson(m); m.tilmaroIndex = 1; }},
            {"protect_your_self", testenv::firstLesson},
            {"secret_mus", testenv::firstLesson},
            {"pdf", testenv::firstLesson},
            {"bank", nullptr},
            {"cup", nullptr},
            {"shemsh", testenv::lessonOne},
            {"setting", nullptr},
            {"phone", nullptr},
            {"lessonprogram", nullptr},
            {"examplebuilder1", nullptr},
            {"examplebuilder3", nullptr},
            {"video", [](Model &m) {
                 m.Final_Video_Path = testenv::buildDir() + QStringLiteral("/content/assets/videos/tilmaro1/tm01-01.mp4");
             }},
            {"mp3player", [](Model &m) {
                 m.Final_Mp3_Path = testenv::buildDir() + QStringLiteral("/content/assets/sounds/song/1/so01-01.mp3");
             }},
            // Last: the splash opens the menu by itself after its hold, which would overtake a
            // page loaded after it.
            {"splash", nullptr},
        };
        for (const testenv::PageCase &s : shots) {
            const QString page = QString::fromLatin1(s.page);
            if (s.prepare)
                s.prepare(Model::getInstance());
            QVERIFY2(open(page), qPrintable(page + " did not come"));
            shot(page);
            if (page == QLatin1String("book")) {
                press(stage::findDescendant(pagestest::pageRoot(), "selectlesson_mc"));
                settle(600);
                shot(QStringLiteral("book_chooser"));
                // Lesson 2: the longest titles of the first grade's book.
                press(stage::findDescendant(pagestest::pageRoot(), "_mc2"));
                settle(1500);
                shot(QStringLiteral("book_lesson2"));
            }
        }
        m_app.reset();
        m_home.reset();
    }
};

QTEST_MAIN(TestPageShots)
#include "tst_pageshots.moc"
