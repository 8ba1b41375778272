// The yes/no dialog and the download-all queue on their authored symbols, the queue against
// the real content server.

#include "book/BookFixture.h"
#include "platform/Http.h"
#include "pages/book/DialogBox.h"
#include "pages/book/DownloadListDialogClip.h"
#include "pages/mother/BackButtonClip.h"
#include "platform/NativeServices.h"

#include <QRegularExpression>
#include "stage/Ticker.h"
#include "stage/Tween.h"

#include <QTcpServer>

using namespace bookfix;

namespace {
// Builds a book structure with a single lesson whose Id matches the "1" that Page puts into the
// model. The items are comma-separated codes, so "em01-01,gpz1-02" gives a strip of two cells.
// They go into the attribute as they are, so they must hold no quotes or ampersands.
QByteArray lessonOf(const QString &items)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<OmbrinCompany>\n<mathematics>\n"
                          "<Lesson Id=\"1\" LessonStructure_mylesson=\"%1\"/>\n</mathematics>\n</OmbrinCompany>\n")
        .arg(items)
        .toUtf8();
}

// A missing field gives "<no name>" instead of an empty string, so a check that a label is empty
// cannot pass just because the field was not found.
QString textOf(QQuickItem *dialog, const char *name)
{
    QQuickItem *field = stage::findDescendant(dialog, QString::fromLatin1(name));
    return field ? field->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The size labels as the dialog shows them: held left to right.
QString visual(const QString &t)
{
    // U+202D forces left-to-right order and U+202C ends it. The expected text needs both marks,
    // because the comparison is made character by character.
    return QChar(0x202D) + t + QChar(0x202C);
}

// What the progress view shows at one moment.
struct View
{
    QString filenum, filename, percent, loaded, size;
    // Horizontal scale of the bar, 1.0 for a whole file. The -1 stands for a View that was never
    // read, since a real bar starts at 0.
    double bar = -1;
    bool waiting = false;
};

// Reads the fields in one go without returning to the event loop, so the values belong to the same
// moment and can be checked against one another. The dialog must hold percent_mc and waiting_mc,
// which are used without a check.
View viewOf(QQuickItem *dialog)
{
    View v;
    v.filenum = textOf(dialog, "filenum_txt");
    v.filename = textOf(dialog, "filename_txt");
    v.percent = textOf(dialog, "percent_txt");
    v.loaded = textOf(dialog, "percent_kilo_txt");
    v.size = textOf(dialog, "size_txt");
    v.bar = stage::findDescendant(dialog, QStringLiteral("percent_mc"))->property("xScale").toDouble();
    v.waiting = stage::findDescendant(dialog, QStringLiteral("waiting_mc"))->isVisible();
    return v;
}
} // namespace

// The server is shared by the tests, while each test that needs a page builds its own Page and so
// starts from a fresh home. Qt Test runs the private slots in the order they are declared.
class TestBookDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<testenv::DevServer> m_server;
    // The folder the server serves from. It is filled in initTestCase and removed with the test
    // object.
    QTemporaryDir m_root;

    // Address of a lesson file on the test server. With the query "fault=slow", "gpz1-04.dpm"
    // becomes ".../lesson1/gpz1-04.dpm?fault=slow"; without a query no question mark is added.
    QString entry(const QString &file, const QString &query = QString()) const
    {
        return m_server->base().toString() + QStringLiteral("assets/books/mathematics1/lesson1/") + file
               + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
    }

    // The same slow file fetched now, to its end: a download stopped before would have ended
    // (and written its file) by then.
    bool wholeBodyCameAfter(const QString &url)
    {
        // Fetching the same address takes about as long as the stopped download would have needed,
        // which a fixed wait could not promise. The result is false when the fetch fails or does
        // not end within 10 seconds, so a check made afterwards never rests on too short a wait.
        bool ok = false, done = false;
        platform::HttpDownload::toMemory(QUrl(url), this, nullptr, [&](const platform::HttpResult &r) {
            ok = r.ok;
            done = true;
        });
        return QTest::qWaitFor([&] { return done; }, 10000) && ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        installToastCapture();
        const QString dir = m_root.path() + QStringLiteral("/assets/books/mathematics1/lesson1/");
        QDir().mkpath(dir);
        // Each body is 200 KB, the size that later checks expect on disk and in the labels. The
        // codes missing-03, gmis-01 and gmis-03 are left out on purpose, so asking for them fails.
        for (const char *name : {"em01-01.mp4", "gpz1-01.dpm", "gpz1-02.dpm", "gpz1-04.dpm"})
            QVERIFY(platform::writeFileAtomic(dir + QLatin1String(name), testenv::sampleBody(QLatin1String(name), 200 * 1024)));
        m_server = std::make_unique<testenv::DevServer>(testenv::DevServer::Content, m_root.path());
        QVERIFY(m_server->ok());
    }

    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The units are written as code points because the spaces among the letters (U+2004 and
        // U+200A) cannot be told apart by eye. The unit comes before the number in the stored
        // string.
        const QString kb = QString::fromUtf16(u"\u2004\uFE96\u200A\uFEF3\uFE8E\u200A\uFE91\uFEEE\u200A\uFEE0\u200A\uFEF4\u200A\uFEDB");
        const QString mb = QString::fromUtf16(u"\u2004\uFE96\u200A\uFEF3\uFE8E\u200A\uFE91\uFE8E\u200A\uFB95\u200A\uFEE3");
        // Zero has a form of its own, with the number first and no decimals.
        QTest::newRow("0") << qint64(0) << "0 Byte";
        QTest::newRow("512") << qint64(512) << "byte 512.00";
        // The last value still counted in bytes; one more byte moves to the next unit and starts
        // again at 1.00.
        QTest::newRow("1023") << qint64(1023) << "byte 1023.00";
        QTest::newRow("1024") << qint64(1024) << kb + " 1.00";
        QTest::newRow("1 MB exactly") << qint64(1024 * 1024) << mb + " 1.00";
        // 1572864 / 1048576 = 1.5, shown with two decimals.
        QTest::newRow("1.5 MB") << qint64(1572864) << mb + " 1.50";
        // There is no larger unit, so 2 GB stays at 2048.00. The first factor is a qint64 because
        // 2048 * 1024 * 1024 is 2^31, one more than a 32-bit int can hold.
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
        // Without an argument show() leaves the title on its first frame; a label passed to it
        // picks the question.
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

    // Four entries cover the cases in turn: a video, a file that is already stored, a file the
    // server lacks, and one that must never be reached.
    void queueSavesEachFileAndStopsAtAFailure()
    {
        Page env("<OmbrinCompany/>");
        BookMain *page = env.open();
        QVERIFY(page);
        DownloadListDialogClip *dialog = DownloadListDialogClip::instance;
        QVERIFY(dialog);
        // Three bytes stand in the place of the second entry, so the later size check of 204800
        // bytes can only pass if the file was replaced.
        QVERIFY(Page::store(env.lessonFolder() + QStringLiteral("gpz1-01.dpm"), "old"));
        dialog->show();
        dialog->initDownload({entry("em01-01.mp4"), entry("gpz1-01.dpm"), entry("missing-03.dpm"), entry("gpz1-04.dpm")});
        QCOMPARE(stage::findDescendant(dialog->item(), "filenum_txt")->property("text").toString(), QStringLiteral("4"));
        toasts().clear();
        tap(stage::findDescendant(dialog->item(), "download_mc"));
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "info_mc"))->currentFrame(), 2);
        // The toast is the sign that the queue has stopped. Comparing the whole list also shows
        // that nothing else was announced on the way.
        QTRY_COMPARE(toasts(), QStringList{DownloadListDialogClip::DOWNLOAD_ERROR_MESSAGE});
        // The index counts from zero and the label from one: entry 2 failed, so the view says "3 /
        // 4".
        QCOMPARE(dialog->currentIndex(), 2);
        QCOMPARE(stage::findDescendant(dialog->item(), "filenum_txt")->property("text").toString(), QStringLiteral("3 / 4"));
        QCOMPARE(QFileInfo(env.lessonFolder() + QStringLiteral("em01-01.mpx")).size(), 200 * 1024);   // a video as .mpx
        QCOMPARE(QFileInfo(env.lessonFolder() + QStringLiteral("gpz1-01.dpm")).size(), 200 * 1024);   // replaced
        // This file does exist on the server, so its absence here shows that the queue did not go
        // on past the failure.
        QVERIFY(!QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-04.dpm")));
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "info_mc"))->currentFrame(), 2);   // stopped

        // Reopened: from the first entry; all good ends on "finish_download".
        dialog->hide();
        dialog->show();
        // A new list takes the place of the old one, and the count starts again with a single
        // entry.
        dialog->initDownload({entry("gpz1-02.dpm")});
        tap(stage::findDescendant(dialog->item(), "download_mc"));
        QTRY_COMPARE(clip(stage::findDescendant(dialog->item(), "info_mc"))->currentLabel(), QStringLiteral("finish_download"));
        QVERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-02.dpm")));
    }

    // The queue as the child runs it from the page, on slow bodies: each file's number, name,
    // percentage, sizes and bar agree at every moment, and the end is announced.
    void progressViewThroughThePage()
    {
        // Sends the page's own item addresses to the slow branch of the test server. The other
        // base is port 1 of the loopback address, so requests to it stay on this machine.
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("slow/assets/"),
                                     QStringLiteral("http://127.0.0.1:1/"));
        Page env(lessonOf(QStringLiteral("em01-01,gpz1-02")));
        BookMain *page = env.open();
        QVERIFY(page);
        QQuickItem *dialog = DownloadListDialogClip::instance->item();
        tap(stage::childPath(page->root(), "lside_mc.download_mc"));
        QVERIFY(dialog->isVisible());
        // Before the start the label holds just the number of files; the "1 / 2" form belongs to
        // the running queue.
        QCOMPARE(textOf(dialog, "filenum_txt"), QStringLiteral("2"));
        QList<View> seen;
        // A timer with interval 0 fires whenever the event loop has handled its waiting events, so
        // views are taken between the steps of the download while the wait below spins the loop.
        QTimer sampler;
        bool shotTaken = false;
        connect(&sampler, &QTimer::timeout, this, [&] {
            // Frame 2 is the progress view. The start and finish views are skipped, as the rules
            // checked below do not apply to them.
            if (clip(stage::findDescendant(dialog, "info_mc"))->currentFrame() != 2)
                return;
            seen << viewOf(dialog);
            // Saves one picture while the bar is clearly between its ends.
            if (!shotTaken && seen.last().bar > 0.3 && seen.last().bar < 0.8) {
                shotTaken = true;
                env.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/download_all_progress.png"));
            }
        });
        sampler.start(0);
        tap(stage::findDescendant(dialog, "download_mc"));
        // The slow bodies may need longer than the 5 seconds that QTRY_COMPARE grants by default.
        QTRY_COMPARE_WITH_TIMEOUT(clip(stage::findDescendant(dialog, "info_mc"))->currentLabel(),
                                  QStringLiteral("finish_download"), 10000);
        sampler.stop();

        // Both files are 200 KB, so one expected label serves for the two of them.
        const QString size = visual(DownloadListDialogClip::bytesToSize(200 * 1024));
        const QStringList codes{QStringLiteral("em01-01"), QStringLiteral("gpz1-02")};
        int lastPercent = 0, partway = 0;
        QString lastNum;
        // Matches a whole label of one to three digits and a percent sign, and captures the
        // digits. The upper limit of 100 is checked separately.
        static const QRegularExpression percentText(QStringLiteral("^([0-9]{1,3})%$"));
        for (const View &v : seen) {
            QVERIFY2(v.filenum == "1 / 2" || v.filenum == "2 / 2", qPrintable(v.filenum));
            if (v.filenum != lastNum)
                lastPercent = 0;   // a new file starts from nothing
            lastNum = v.filenum;
            if (v.waiting) {
                // No byte of this file yet: nothing of it shown as loaded.
                QCOMPARE(v.percent, QStringLiteral("0%"));
                QCOMPARE(v.bar, 0.0);
                continue;
            }
            // Never the figures of the file before.
            QCOMPARE(v.filename, codes[v.filenum == "1 / 2" ? 0 : 1]);
            const QRegularExpressionMatch match = percentText.match(v.percent);
            QVERIFY2(match.hasMatch(), qPrintable(v.percent));
            const int percent = match.captured(1).toInt();
            // Within one file the percentage may stand still between two samples but must not
            // fall.
            QVERIFY(percent >= lastPercent && percent <= 100);
            lastPercent = percent;
            // The label rounds up: a bar of 0.412 shows 42%, and one of 0.995 already shows 100%.
            // That is why the end of the queue is also checked on the bar itself.
            QCOMPARE(percent, int(std::ceil(v.bar * 100)));
            QCOMPARE(v.size, size);
            // The loaded amount changes from sample to sample, so just the direction marks around
            // it are checked.
            QVERIFY2(v.loaded.startsWith(QChar(0x202D)) && v.loaded.endsWith(QChar(0x202C)), qPrintable(v.loaded));
            if (percent > 0 && percent < 100)
                ++partway;
        }
        // Counts samples, not distinct figures. It guards the loop above, whose checks would pass
        // on an empty list or on views that never got beyond waiting.
        QVERIFY2(partway >= 4, "the bar hardly moved");
        // The last figures of the last file: all of it.
        const View end = viewOf(dialog);
        // The finish view leaves the figures of the last file in their fields, so they can still
        // be read here.
        QCOMPARE(end.filenum, QStringLiteral("2 / 2"));
        QCOMPARE(end.percent, QStringLiteral("100%"));
        QCOMPARE(end.bar, 1.0);
        QCOMPARE(end.loaded, size);
        QCOMPARE(end.filename, QStringLiteral("gpz1-02"));
        QVERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("em01-01.mpx")));
        QVERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-02.dpm")));
        env.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/download_all_finished.png"));

        // Closed: the page comes back with both cells stored.
        tap(stage::findDescendant(dialog, "exit_mc"));
        QVERIFY(!dialog->isVisible());
        QVERIFY(BackButtonClip::showing);
        // BookMain::instance is read again instead of using the earlier page pointer, so the check
        // also holds if closing has put a new page in place. Frame 100 is that of a stored item.
        QCOMPARE(cells(BookMain::instance)[0]->currentFrame(), 100);
        QCOMPARE(cells(BookMain::instance)[1]->currentFrame(), 100);
    }

    // A first file missing on the server (404): the queue stops there with one toast, the view
    // stops waiting, and closing gives the page back, which takes taps again.
    void failedFileStopsTheQueueAndGivesThePageBack()
    {
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("assets/"),
                                     QStringLiteral("http://127.0.0.1:1/"));
        // The first code is not on the server, while the other four are. Had the queue gone on,
        // their files would be found in the lesson folder.
        Page env(lessonOf(QStringLiteral("gmis-01,em01-01,gpz1-01,gpz1-02,gpz1-04")));
        BookMain *page = env.open();
        QVERIFY(page);
        QQuickItem *dialog = DownloadListDialogClip::instance->item();
        tap(stage::childPath(page->root(), "lside_mc.download_mc"));
        // Opening the dialog takes the back button away and locks the scroller. Closing has to
        // undo both, which is checked at the end.
        QVERIFY(!BackButtonClip::showing);
        QVERIFY(page->scroller()->isLocked());
        toasts().clear();
        tap(stage::findDescendant(dialog, "download_mc"));
        QTRY_COMPARE(toasts(), QStringList{DownloadListDialogClip::DOWNLOAD_ERROR_MESSAGE});
        // Leaves time for a second toast, or for a queue that kept running, to show itself before
        // the count is taken.
        QTest::qWait(500);
        QCOMPARE(toasts().size(), 1);
        QVERIFY(!DownloadListDialogClip::instance->isDownloading());
        const View stopped = viewOf(dialog);
        QCOMPARE(stopped.filenum, QStringLiteral("1 / 5"));
        QVERIFY2(!stopped.waiting, "the view still waits for a file that failed");
        QCOMPARE(clip(stage::findDescendant(dialog, "info_mc"))->currentFrame(), 2);
        // The folder need not exist at all when nothing was saved. Hidden files are listed too, so
        // a leftover temporary file would be noticed.
        QVERIFY(!QDir(env.lessonFolder()).exists() || QDir(env.lessonFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        env.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/download_all_failed.png"));

        tap(stage::findDescendant(dialog, "exit_mc"));
        QVERIFY(!dialog->isVisible());
        QVERIFY(BackButtonClip::showing);
        BookMain *now = BookMain::instance;
        QVERIFY(now && !now->scroller()->isLocked());
        // The page answers again: a stored-nothing cell asks for its download.
        toasts().clear();
        // Cell 1 is em01-01, an item the server has but the stopped queue never fetched.
        tap(stage::child(cells(now)[1], "hit_mc"));
        // value(0) gives an empty string when there was no toast, so the comparison fails instead
        // of reading past the end of the list.
        QCOMPARE(toasts().value(0), Model::SHOW_MESSAGE_FILE_EXIST_ERROR);
        // Opened again: the count, and the start button once more.
        tap(stage::childPath(now->root(), "lside_mc.download_mc"));
        QCOMPARE(clip(stage::findDescendant(dialog, "info_mc"))->currentFrame(), 1);
        QCOMPARE(textOf(dialog, "filenum_txt"), QStringLiteral("5"));
    }

    // A file that fails after two good ones: the view names it and says the download stopped,
    // with no trace of the last good file's "100%"; opened again, the first file starts from
    // nothing before its first byte, not from the old figures.
    void stoppedQueueNamesTheFailedFile()
    {
        platform::Services::setServerBasesForTest(m_server->base().toString() + QStringLiteral("assets/"),
                                     QStringLiteral("http://127.0.0.1:1/"));
        // The third code is the one missing on the server, so two complete files have already
        // filled the view before the failure.
        Page env(lessonOf(QStringLiteral("gpz1-01,gpz1-02,gmis-03,gpz1-04")));
        BookMain *page = env.open();
        QVERIFY(page);
        QQuickItem *dialog = DownloadListDialogClip::instance->item();
        tap(stage::childPath(page->root(), "lside_mc.download_mc"));
        toasts().clear();
        tap(stage::findDescendant(dialog, "download_mc"));
        QTRY_COMPARE(toasts(), QStringList{DownloadListDialogClip::DOWNLOAD_ERROR_MESSAGE});
        const View stopped = viewOf(dialog);
        QCOMPARE(stopped.filenum, QStringLiteral("3 / 4"));
        QCOMPARE(stopped.filename, QStringLiteral("gmis-03"));
        QVERIFY2(stopped.percent != QLatin1String("100%"), qPrintable(stopped.percent));
        QVERIFY(stopped.bar < 1.0);
        QVERIFY(stopped.loaded.isEmpty() && stopped.size.isEmpty());
        // The expected message comes from the same helper as the dialog's, so the test checks
        // which file is named and does not repeat the wording.
        QCOMPARE(textOf(dialog, "stopped_txt"), DownloadListDialogClip::stoppedText(QStringLiteral("gmis-03")));
        QVERIFY(!stopped.waiting);
        // A failure does not take back the files saved before it.
        QVERIFY(QFile::exists(env.lessonFolder() + QStringLiteral("gpz1-02.dpm")));
        QVERIFY(testenv::waitForPictures(env.window()->contentItem()));
        env.window()->grabWindow().save(testenv::artefactDir() + QStringLiteral("/download_all_stopped.png"));

        // Closed and opened again, on a server that takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // listen() without a port lets the system pick a free one, which is put into the address
        // here. The new base has to be set before the dialog is opened again, so that the new
        // queue uses it.
        platform::Services::setServerBasesForTest(QStringLiteral("http://127.0.0.1:%1/assets/").arg(silent.serverPort()),
                                     QStringLiteral("http://127.0.0.1:1/"));
        tap(stage::findDescendant(dialog, "exit_mc"));
        tap(stage::childPath(BookMain::instance->root(), "lside_mc.download_mc"));
        tap(stage::findDescendant(dialog, "download_mc"));
        // No answer will ever come, so the view stays in its waiting state and can be read without
        // racing the first byte.
        const View fresh = viewOf(dialog);
        QCOMPARE(fresh.filenum, QStringLiteral("1 / 4"));
        QCOMPARE(fresh.filename, QStringLiteral("gpz1-01"));
        QCOMPARE(fresh.percent, QStringLiteral("0%"));
        QCOMPARE(fresh.bar, 0.0);
        QVERIFY(fresh.loaded.isEmpty());
        QVERIFY(textOf(dialog, "stopped_txt").isEmpty());
        QVERIFY(fresh.waiting);
        // Ends the waiting download before the silent server goes out of scope.
        tap(stage::findDescendant(dialog, "exit_mc"));
    }

    // While no byte has come, the waiting sign turns on the stage's clock; closing stops it.
    void waitingSignTurnsUntilClosed()
    {
        QTcpServer silent;   // takes the connection and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        Page env("<OmbrinCompany/>");
        BookMain *page = env.open();
        QVERIFY(page);
        DownloadListDialogClip *dialog = DownloadListDialogClip::instance;
        dialog->show();
        dialog->initDownload({QStringLiteral("http://127.0.0.1:%1/assets/books/mathematics1/lesson1/gpz1-01.dpm").arg(silent.serverPort())});
        // Clock and ticker are both switched to manual, so the rotation depends on the advance()
        // calls and not on the speed of the machine.
        stage::Clock::setManual(true);
        stage::Ticker::instance().setManual(true);
        tap(stage::findDescendant(dialog->item(), "download_mc"));
        QQuickItem *waiting = stage::findDescendant(dialog->item(), "waiting_mc");
        QVERIFY(waiting->isVisible());
        stage::Ticker::instance().advance(450);
        // A turn takes 900 ms, so 450 ms is half of it: 180 degrees.
        QCOMPARE(waiting->rotation(), 180.0);
        stage::Ticker::instance().advance(900);
        // The second turn, about half way (it starts on the frame after the first ends).
        QVERIFY2(waiting->rotation() > 160 && waiting->rotation() <= 180, qPrintable(QString::number(waiting->rotation())));
        QVERIFY(dialog->isDownloading());
        tap(stage::findDescendant(dialog->item(), "exit_mc"));
        // Hiding the sign is not enough: its tween must be gone as well, or it would go on turning
        // out of sight.
        QVERIFY(!stage::Tween::isTweening(waiting));
        // Both are shared by the whole process, so later tests need them back on real time.
        stage::Clock::setManual(false);
        stage::Ticker::instance().setManual(false);
    }

    // Covers the two ways a running queue can be cut short: the user closes the dialog, or the
    // page under it is replaced. Neither may leave a file behind.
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
        // Waits until the view shows a percentage, so that the exit button is tapped while the
        // queue is running.
        QTRY_VERIFY(!stage::findDescendant(dialog->item(), "percent_txt")->property("text").toString().isEmpty());
        tap(stage::findDescendant(dialog->item(), "exit_mc"));
        QCOMPARE(closed, 1);
        QVERIFY(!dialog->isDownloading());
        QCOMPARE(clip(stage::findDescendant(dialog->item(), "info_mc"))->currentFrame(), 1);
        QVERIFY(wholeBodyCameAfter(entry("gpz1-04.dpm", QStringLiteral("fault=slow"))));
        QVERIFY(!QDir(env.lessonFolder()).exists() || QDir(env.lessonFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // The page going away cancels a running queue too, without "dialog_close".
        dialog->show();
        dialog->initDownload({entry("gpz1-04.dpm", QStringLiteral("fault=slow"))});
        tap(stage::findDescendant(dialog->item(), "download_mc"));
        QTRY_VERIFY(dialog->isDownloading());
        // Loads another page in place of the book. The dialog goes away with the old page, which
        // may take some turns of the event loop, so the next line waits for its instance to become
        // null.
        XLoading::loadMovie(QStringLiteral("blank"));
        QTRY_VERIFY(!DownloadListDialogClip::instance);
        QVERIFY(wholeBodyCameAfter(entry("gpz1-04.dpm", QStringLiteral("fault=slow"))));
        // Still the one event from the first half, because unloading the page does not count as
        // closing the dialog.
        QCOMPARE(closed, 1);
        QVERIFY(!QDir(env.lessonFolder()).exists() || QDir(env.lessonFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

// The pages need windows and pictures, so this main creates a GUI application and not just a core
// one.
QTEST_MAIN(TestBookDialogs)
#include "tst_bookdialogs.moc"
