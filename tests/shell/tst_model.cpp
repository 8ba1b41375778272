// Navigation model: one instance, the lesson folder, resetData's reach.

#include "model/Model.h"
#include "platform/AppState.h"

#include <QtTest>

class TestModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        QCOMPARE(a.ATTACK_MARKET, QStringLiteral("apall"));
        QCOMPARE(a.adverts_total_show_counter, 0u);
        QVERIFY(a.Anim_Lesson_Item);
        QVERIFY(!a.Running);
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

    void storageTreeAndServerLayout()
    {
        QCOMPARE(Model::FOLDER_PATH_SDCARD_FOR_DOWNLOAD_DATA_BOOKS, QStringLiteral("dorvipavrel_data/dorvipavrel/assets/books/"));
        QCOMPARE(Model::FOLDER_PATH_SOUNDS_EFFECT, QStringLiteral("assets/sounds/effect/"));
        QVERIFY(Model::FOLDER_PATH_SERVER_ASSETS.endsWith("assets/"));
        QVERIFY(Model::FOLDER_PATH_SERVER_BOOKS.endsWith("assets/books/"));
        QVERIFY(Model::USER_CHECK_LOCATION.endsWith("util/class.shared/check_location.php"));
    }
};

QTEST_MAIN(TestModel)
#include "tst_model.moc"
