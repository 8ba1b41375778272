// Pictures are decoded once a run: a page opened again after Qt has let go of every picture no
// one shows (what happens once they add up to 2 MB or wait 30 s) reads none of its picture
// files. The kernel counts the reads (inotify's open events on the pictures' folder).

#include "support/PageStage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Picture items of the tree and how many of them have their picture.
QPair<int, int> pictures(QQuickItem *item)
{
    QPair<int, int> n{0, 0};
    if (item->inherits("QQuickImage") && !item->property("source").toUrl().isEmpty()) {
        ++n.first;
        if (item->property("status").toInt() == 1)   // Image.Ready
            ++n.second;
    }
    const QList<QQuickItem *> kids = item->childItems();
    for (QQuickItem *kid : kids) {
        const QPair<int, int> k = pictures(kid);
        n.first += k.first;
        n.second += k.second;
    }
    return n;
}

bool allShown(QQuickItem *root)
{
    const QPair<int, int> n = pictures(root);
    return n.first > 0 && n.first == n.second;
}

int opensSince(int fd)
{
    int n = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) {
        for (char *p = buf; p < buf + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event *>(p)->len)
            n += (reinterpret_cast<inotify_event *>(p)->mask & IN_ISDIR) ? 0 : 1;
    }
    return n;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPageOpenedAgainDecodesNoPicture()
    {
        testenv::PageOptions options;
        options.pages = {QStringLiteral("bank")};
        testenv::PageStage stage(options);
        // A folder of pictures of the test's own: other tests read the built one meanwhile.
        const QString art = stage.appPath() + QStringLiteral("/assets/art");
        const QString built = QFileInfo(art).canonicalFilePath();
        QVERIFY(QFile::remove(art));
        QVERIFY(QDir().mkpath(art));
        for (const QString &name : QDir(built).entryList(QDir::Files))
            QVERIFY(QFile::copy(built + QLatin1Char('/') + name, art + QLatin1Char('/') + name));
        const int fd = inotify_init1(IN_NONBLOCK);
        QVERIFY(fd >= 0);
        QVERIFY(inotify_add_watch(fd, art.toLocal8Bit().constData(), IN_OPEN) >= 0);

        QQuickItem *bank = stage.open(QStringLiteral("bank"));
        QVERIFY(bank);
        QTRY_VERIFY(allShown(bank));
        QVERIFY2(opensSince(fd) > 0, "the first open reads its pictures");
        QVERIFY(stage.open(QStringLiteral("blank")));
        // Qt drops every picture no item shows.
        stage.window()->releaseResources();
        QCoreApplication::processEvents();

        bank = stage.open(QStringLiteral("bank"));
        QVERIFY(bank);
        QTRY_VERIFY(allShown(bank));
        QTest::qWait(200);   // a decode still on its way would be read by now
        QCOMPARE(opensSince(fd), 0);
        ::close(fd);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
