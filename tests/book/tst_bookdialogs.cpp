// The yes/no dialog and the download-all queue on their authored symbols, the queue against
// the real content server.

#include "book/BookFixture.h"
#include "pages/book/DialogBox.h"
#include "pages/book/DownloadListDialogClip.h"

using namespace bookfix;

class TestBookDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::DevServer> m_server;
    QTemporaryDir m_root;

    QString entry(const QString &file, const QString &query = QString()) const
    {
        return m_server->base().toString() + QStringLiteral("assets/books/mathematics1/lesson1/") + file
               + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
    }

private Q_SLOTS:
    void initTestCase()
    {
        installToastCapture();
        const QString dir = m_root.path() + QStringLiteral("/assets/books/mathematics1/lesson1/");
        QDir().mkpath(dir);
        for (const char *name : {"em01-01.mp4", "gpz1-01.dpm", "gpz1-02.dpm", "gpz1-04.dpm"})
            QVERIFY(platform::writeFileAtomic(dir + QLatin1String(name), QByteArray(200 * 1024, name[0])));
        m_server = std::make_unique<testenv::DevServer>(testenv::DevServer::Content, m_root.path());
        QVERIFY(m_server->ok());
    }

    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        const QString kb = QString::fromUtf16(u"\u2004\uFE96\u200A\uFEF3\uFE8E\u200A\uFE91\uFEEE\u200A\uFEE0\u200A\uFEF4\u200A\uFEDB");
        const QString mb = QString::fromUtf16(u"\u2004\uFE96\u200A\uFEF3\uFE8E\u200A\uFE91\uFE8E\u200A\uFB95\u200A\uFEE3");
        QTest::newRow("0") << qint64(0) << "0 Byte";
        QTest::newRow("512") << qint64(512) << "byte 512.00";
        QTest::newRow("1023") << qint64(1023) << "byte 1023.00";
        QTest::newRow("1024") << qint64(1024) << kb + " 1.00";
        QTest::newRow("1 MB exactly") << qint64(1024 * 1024) << mb + " 1.00";
        QTest::newRow("1.5 MB") << qint64(1572864) << mb + " 1.50";
        QTest::newRow("2 GB") << qint64(2048) * 1024 * 1024 << mb + " 2048.00";
    }
    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(DownloadListDialogClip::bytesToSize(bytes), text);
    }

    void yesAndNoReportOnceAndHide()
    {
        Page env("<OmbrinCompany/>");
        BookMain *page = env.open();
        QVERIFY(page);
        DialogBox *dialog = DialogBox::instance;
        QVERIFY(dialog);
        int yes = 0, no = 0;
        QObject owner;
        stage::Events::on(dialog->item(), DialogBox::DIALOG_YES, &owner, [&](stage::Event &) {
            QVERIFY(dialog->isShown());   // listeners run before it hides
            ++yes;
        });
        stage::Events::on(dialog->item(), DialogBox::DIALOG_NO, &owner, [&](stage::Event &) { ++no; });
        auto *title = clip(stage::findDescendant(dialog->item(), "title_mc"));
        dialog->show();
        QCOMPARE(title->currentFrame(), 1);
        dialog->show(QStringLiteral("confirm_delete"));
        dialog->show(QStringLiteral("file_exist"));   // shown already: only the question changes
        QCOMPARE(title->currentLabel(), QStringLiteral("file_exist"));
        tap(stage::findDescendant(dialog->item(), "no_mc"));
        QCOMPARE(no, 1);
        QCOMPARE(yes, 0);
        QVERIFY(!dialog->isShown());
        testenv::pressAndRelease(stage::findDescendant(dialog->item(), "no_mc"));   // hidden: no second answer
        QCOMPARE(no, 1);
        dialog->show(QStringLiteral("confirm_delete"));
        tap(stage::findDescendant(dialog->item(), "yes_mc"));
        QCOMPARE(yes, 1);
        QCOMPARE(no, 1);
        // The laid-out veil covers the stage, the panel is centred.
        QCOMPARE(stage::child(dialog->item(), "halo_mc")->width(), 1280.0);
    }

    void queueSavesEachFileAndStopsAtAFailure()
    {
        Page env("<OmbrinCompany/>");
        BookMain *page = env.open();
        QVERIFY(page);
        DownloadListDialogClip *dialog = DownloadListDialogClip::instance;
        QVERIFY(dialog);
        QVERIFY(Page::store(env.lessonFolder() + QStringLiteral("gpz1-01.dpm"), "old"));
        dialog->show();
        dialog->initDownload({entry("em01-01.mp4"), entry("gpz1-01.dpm"), entry("missing-03.dpm"), entry("gpz1-04.dpm")});
        QCOMPARE(stage::findDescendant(dialog->item(), "filenum_txt")->property("text").toString(), QStringLiteral("4"));
        toasts().clear();
        tap(stage::findDescendant(dialog->item(), "download_mc"));
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "info_mc"))->currentFrame(), 2);
        QTRY_COMPARE(toasts(), QStringList{DownloadListDialogClip::DOWNLOAD_ERROR_MESSAGE});
        QCOMPARE(dialog->currentIndex(), 2);
        QCOMPARE(stage::findDescendant(dialog->item(), "filenum_txt")->property("text").toString(), QStringLiteral("3 / 4"));
        QCOMPARE(QFileInfo(env.lessonFolder() + QStringLiteral("em01-01.mpx")).size(), 200 * 1024);   // a video as .mpx
        QCOMPARE(QFileInfo(env.lessonFolder() + QStringLiteral("gpz1-01.dpm")).size(), 200 * 1024);   // replaced
        QVERIFY(!QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-04.dpm")));
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "info_mc"))->currentFrame(), 2);   // stopped

        // Reopened: from the first entry; all good ends on "finish_download".
        dialog->hide();
        dialog->show();
        dialog->initDownload({entry("gpz1-02.dpm")});
        tap(stage::findDescendant(dialog->item(), "download_mc"));
        QTRY_COMPARE(clip(stage::findDescendant(dialog->item(), "info_mc"))->currentLabel(), QStringLiteral("finish_download"));
        QVERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-02.dpm")));
    }

    void closingOrUnloadingMidFileWritesNothing()
    {
        Page env("<OmbrinCompany/>");
        BookMain *page = env.open();
        QVERIFY(page);
        DownloadListDialogClip *dialog = DownloadListDialogClip::instance;
        int closed = 0;
        QObject owner;
        stage::Events::on(dialog->item(), DownloadListDialogClip::DIALOG_CLOSED, &owner, [&](stage::Event &) { ++closed; });
        dialog->show();
        dialog->initDownload({entry("gpz1-04.dpm", QStringLiteral("fault=slow"))});
        tap(stage::findDescendant(dialog->item(), "download_mc"));
        QTRY_VERIFY(!stage::findDescendant(dialog->item(), "percent_txt")->property("text").toString().isEmpty());
        tap(stage::findDescendant(dialog->item(), "exit_mc"));
        QCOMPARE(closed, 1);
        QVERIFY(!dialog->isDownloading());
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "info_mc"))->currentFrame(), 1);
        QTest::qWait(1300);
        QVERIFY(!QDir(env.lessonFolder()).exists() || QDir(env.lessonFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // The page going away cancels a running queue too, without "dialog_close".
        dialog->show();
        dialog->initDownload({entry("gpz1-04.dpm", QStringLiteral("fault=slow"))});
        tap(stage::findDescendant(dialog->item(), "download_mc"));
        QTRY_VERIFY(dialog->isDownloading());
        XLoading::loadMovie(QStringLiteral("blank"));
        QTRY_VERIFY(!DownloadListDialogClip::instance);
        QTest::qWait(1300);
        QCOMPARE(closed, 1);
        QVERIFY(!QDir(env.lessonFolder()).exists() || QDir(env.lessonFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(TestBookDialogs)
#include "tst_bookdialogs.moc"
