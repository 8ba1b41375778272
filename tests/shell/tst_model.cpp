// Navigation model: one instance, the lesson folder, resetData's reach.

#include "model/Model.h"
#include "platform/AppState.h"
#include "sharedfunction/KitCalls.h"
#include "sharedfunction/SharedDorviPavrelLib.h"
#include "support/TestEnv.h"
#include "util/project/ServerContract.h"
#include "utility/sellermanager/Seller.h"

#include <QDirIterator>
#include <QFileInfo>

#include <QtTest>

// Checks the one shared Model: its defaults, the lesson folder built from its fields, and what
// resetData puts back or leaves alone. It also checks code that depends on it or on its folder
// constants: the market tests write the market into the Model and compare the helpers' answers,
// and the content test holds the server and local paths against the files in the build folder.
// Since all tests change the same instance, init renews it first.
class TestModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so fields set in one row do
    // not reach the next.
    void init() { platform::AppState::renew<Model>(); }

    void oneInstanceWithDefaults()
    {
        Model &a = Model::getInstance();
        QCOMPARE(&a, &Model::getInstance());
        QCOMPARE(a.Section, 1u);
        QCOMPARE(a.Spider_book_name, QStringLiteral("mathematics"));
        QCOMPARE(a.Spider_unit_name, QStringLiteral("learn"));
        QCOMPARE(a.Spider_lesson_id, QStringLiteral("1"));
        QCOMPARE(a.MainContentPrevPage, QStringLiteral("empty"));
        // A fresh run is no Bazaar build until start-up reads the build's market.
        QVERIFY(!kit::isBazaarMarket());
        QCOMPARE(a.adverts_total_show_counter, 0u);
        QVERIFY(a.Anim_Lesson_Item);
        QVERIFY(!a.Running);
        // Checked while compiling: a public default or copy constructor would allow a second
        // Model, and changes made to that one would not be seen through getInstance.
        static_assert(!std::is_default_constructible_v<Model>, "only getInstance makes a Model");
        static_assert(!std::is_copy_constructible_v<Model>, "only getInstance makes a Model");
    }

    void lessonFolder_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<uint>("grade");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("folder");
        QTest::newRow("defaults") << "mathematics" << 1u << "1" << "mathematics1/lesson1/";
        // Book and grade are joined without a separator, then the lesson id follows: "science", 3
        // and "12" give "science3/lesson12/".
        QTest::newRow("science 3/12") << "science" << 3u << "12" << "science3/lesson12/";
    }
    void lessonFolder()
    {
        QFETCH(QString, book);
        QFETCH(uint, grade);
        QFETCH(QString, lesson);
        QFETCH(QString, folder);
        Model &m = Model::getInstance();
        m.Spider_book_name = book;
        m.Section = grade;
        m.Spider_lesson_id = lesson;
        QCOMPARE(m.getAttackBookNameWithLesson(), folder);
    }

    void resetDataLeavesGradeFlagsAndMenuLabel()
    {
        Model &m = Model::getInstance();
        // Each field is moved away from its default first, so that a kept value and a reset one
        // can be told apart. Grade, book-part flag, tilmaro index and menu label must stay; book,
        // unit, lesson, file name and frame number must go back.
        m.Section = 4;
        m.Spider_enter_book_part = true;
        m.tilmaroIndex = 2;
        m.MainContentPrevPage = "book_menu";
        m.Spider_book_name = "science";
        m.Spider_unit_name = "song";
        m.Spider_lesson_id = "7";
        m.Spider_file_name = "gpz1-01";
        m.MainPage_PrevPageClickedFrameNumber = 5;
        m.resetData();
        QCOMPARE(m.Section, 4u);
        QVERIFY(m.Spider_enter_book_part);
        QCOMPARE(m.tilmaroIndex, 2u);
        QCOMPARE(m.MainContentPrevPage, QStringLiteral("book_menu"));
        QCOMPARE(m.Spider_book_name, QStringLiteral("mathematics"));
        QCOMPARE(m.Spider_unit_name, QStringLiteral("learn"));
        QCOMPARE(m.Spider_lesson_id, QStringLiteral("1"));
        QCOMPARE(m.Spider_file_name, QString());
        QCOMPARE(m.MainPage_PrevPageClickedFrameNumber, 1.0);
    }

    // The market id decides the version server's product and the Bazaar-only paths; every place
    // asks the same question.
    void whatTheMarketChanges_data()
    {
        QTest::addColumn<QString>("market");
        QTest::addColumn<bool>("bazaar");
        QTest::newRow("apall") << "apall" << false;
        QTest::newRow("bazaar") << "bazaar" << true;
        // The id is compared exactly, so a capital letter is enough to make it a different market.
        QTest::newRow("case matters") << "Bazaar" << false;
        QTest::newRow("google") << "google" << false;
        QTest::newRow("none") << "" << false;
    }
    void whatTheMarketChanges()
    {
        QFETCH(QString, market);
        QFETCH(bool, bazaar);
        // kit::isBazaarMarket takes no argument and answers from this field, while the two checks
        // below it are given the id directly.
        Model::getInstance().ATTACK_MARKET = market;
        QCOMPARE(kit::isBazaarMarket(), bazaar);
        QCOMPARE(Seller::isBazaar(market), bazaar);
        // Compares two product names instead of spelling one out: "google" must give another name
        // than MARKET_BAZAAR does, and "bazaar" the same one. A market that wrongly shared the
        // name would fail here.
        QCOMPARE(ServerContract::versionProductName(market) == ServerContract::versionProductName(Seller::MARKET_BAZAAR),
                 bazaar);
    }

    // Each kind of content sits on the content server where the model says, and is stored below
    // the storage root in the same tree: checked against the demo content the build makes.
    void contentFoldersMatchTheServerTree_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("local");
        QTest::newRow("books") << Model::FOLDER_PATH_SERVER_BOOKS << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS;
        QTest::newRow("pdf") << Model::FOLDER_PATH_SERVER_PDF << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PDF;
        QTest::newRow("dictation") << Model::FOLDER_PATH_SERVER_DICTATION << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_DICTATION;
        QTest::newRow("songs") << Model::FOLDER_PATH_SERVER_SONG << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_SONG;
        QTest::newRow("films") << Model::FOLDER_PATH_SERVER_FILM_ANIMATION
                               << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_FILM_ANIMATION;
        QTest::newRow("tilmaro 1") << Model::FOLDER_PATH_SERVER_FILM_TILMARO1 << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO1;
        QTest::newRow("tilmaro 2") << Model::FOLDER_PATH_SERVER_FILM_TILMARO2 << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_TILMARO2;
        QTest::newRow("protect") << Model::FOLDER_PATH_SERVER_FILM_PROTECT_YOUR_SELF
                                 << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_PROTECT_YOUR_SELF;
        QTest::newRow("secret") << Model::FOLDER_PATH_SERVER_FILM_SECRET_MUS << Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_SECRET_MUS;
    }
    void contentFoldersMatchTheServerTree()
    {
        QFETCH(QString, server);
        QFETCH(QString, local);
        QVERIFY2(server.startsWith(Model::FOLDER_PATH_SERVER_ASSETS), qPrintable(server));
        // What is left after the server root is the part both trees share: an address that is the
        // root plus "books/" leaves "books/", and the local folder must then be the local root
        // plus "books/".
        const QString below = server.mid(Model::FOLDER_PATH_SERVER_ASSETS.size());
        // Only the path of the server root is used, without scheme and host, to find the same tree
        // under the build's content folder.
        const QString tree = testenv::buildDir() + QStringLiteral("/content") + QUrl(Model::FOLDER_PATH_SERVER_ASSETS).path();
        QDirIterator files(tree + below, QDir::Files, QDirIterator::Subdirectories);
        // Searches subfolders as well, so a folder passes if a file lies at any depth, and a tree
        // of empty folders fails.
        QVERIFY2(files.hasNext(), qPrintable("no content in " + tree + below));
        QCOMPARE(local, Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_ASSETS + below);
    }

    // The effect sounds the app plays are in the application folder the build makes.
    void effectSoundsAreInTheAppFolder()
    {
        for (const char *name : {"click.mp3", "Wining.mp3", "bg.mp3"}) {
            // An address that is not a local file gives an empty path here, which then fails the
            // isFile check. The names must match in case too where the file system tells case
            // apart, "Wining.mp3" included.
            const QString file = SharedDorviPavrelLib::soundEffectUrl(QString::fromLatin1(name)).toLocalFile();
            QVERIFY2(QFileInfo(file).isFile() && QFileInfo(file).size() > 0, qPrintable(file));
        }
    }
};

QTEST_MAIN(TestModel)
#include "tst_model.moc"
