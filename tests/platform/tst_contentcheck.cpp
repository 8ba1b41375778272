// What a downloaded body must be to be stored: every file of the demo content passes as the kind
// its name says, and the same files damaged the ways servers damage them do not, fed whole or in
// chunks of any size.

#include "platform/ContentCheck.h"
#include "support/TestEnv.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using platform::ContentCheck;
using platform::ContentKind;

namespace {

// A file that can't be opened gives an empty array, the same as an empty file, so
// damagedBodiesFail_data checks its samples for emptiness before using them.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString contentRoot()
{
    return testenv::buildDir() + QStringLiteral("/content/assets");
}

// Takes whichever match the directory walk meets first; the order is not sorted. Without a match
// the empty path makes readAll return an empty array, which the caller catches.
QString firstFile(const QString &suffix)
{
    QDirIterator it(contentRoot(), {QStringLiteral("*") + suffix}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The body fed in pieces of random sizes, as the network hands it over.
QString inPieces(ContentKind kind, const QByteArray &body, quint32 seed)
{
    ContentCheck c(kind);
    QRandomGenerator rng(seed);
    // An empty body never enters the loop, so the verdict is then asked of a check that was fed
    // nothing.
    for (qsizetype at = 0; at < body.size();) {
        // The inner draw picks the scale, pieces of 1 to 7 bytes or of 1 to 70000, so that tokens
        // are split in the middle and long runs also arrive at once. qMin keeps the last piece
        // inside the body.
        const qsizetype n = qMin<qsizetype>(body.size() - at, 1 + rng.bounded(rng.bounded(2) ? 7 : 70000));
        c.feed(body.mid(at, n));
        at += n;
    }
    return c.verdict();
}

// A gzip header over the file's deflated bytes: what a server sends that compresses unasked.
QByteArray gzipped(const QByteArray &data)
{
    // qCompress puts a 4-byte length before its zlib stream, which opens with a 2-byte header;
    // dropping 4 + 2 = 6 bytes leaves the deflated data to follow the gzip header.
    return QByteArray::fromHex("1f8b0800000000000003") + qCompress(data).mid(6);
}

const QByteArray kHtml = "<!DOCTYPE html><html><body><h1>503 Service unavailable</h1></body></html>\n";
const QByteArray kJson = "{\"error\": \"quota exceeded\", \"code\": 509}";
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
const QByteArray kJpeg = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");
const QByteArray kXml = "<?xml version=\"1.0\"?><books><book id=\"m\"><lesson id=\"1\"/></book></books>";

} // namespace

// Bodies are judged by two routes, ContentCheck::check on the whole and feed() with verdict() on
// pieces, and both must agree. An empty verdict means accepted; any text is a refusal.
class TestContentCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every demo file, whole and in random pieces.
    void demoContentPasses()
    {
        int judged = 0;
        QDirIterator it(contentRoot(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const ContentKind kind = platform::contentKindForPath(path);
            // Any accepts a body as small as one byte, so a demo file falling to that kind would
            // pass without its format being looked at.
            QVERIFY2(kind != ContentKind::Any, qPrintable(path));
            const QByteArray body = readAll(path);
            if (path.endsWith(QLatin1String("/broken.dpm"))) {
                // The fixture of a module with a syntax error ends inside an open object.
                QVERIFY(!ContentCheck::check(kind, body).isEmpty());
                continue;
            }
            const QString whole = ContentCheck::check(kind, body);
            QVERIFY2(whole.isEmpty(), qPrintable(path + QStringLiteral(": ") + whole));
            // The running count doubles as the seed, so files are split differently from one
            // another, yet the same walk order repeats the same splits.
            QCOMPARE(inPieces(kind, body, quint32(judged)), QString());
            ++judged;
        }
        // With an empty or absent folder the loop above would check nothing and still succeed.
        QVERIFY2(judged > 100, "the demo content is missing: build the democontent target");
    }

    void damagedBodiesFail_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        const QByteArray pdf = readAll(firstFile(QStringLiteral(".pdf")));
        const QByteArray mp4 = readAll(firstFile(QStringLiteral(".mp4")));
        const QByteArray mp3 = readAll(firstFile(QStringLiteral(".mp3")));
        const QByteArray game = readAll(firstFile(QStringLiteral(".dpm")));
        // An empty sample would be refused merely for being empty, and the rows for cut files
        // would then pass without testing a cut.
        QVERIFY(!pdf.isEmpty() && !mp4.isEmpty() && !mp3.isEmpty() && !game.isEmpty());
        const struct {
            const char *name;
            ContentKind kind;
            QByteArray whole;
        } files[] = {
            {"pdf", ContentKind::Pdf, pdf},   {"mp4", ContentKind::Mp4, mp4},
            {"mp3", ContentKind::Mp3, mp3},   {"game", ContentKind::GameModule, game},
            {"png", ContentKind::Png, kPng},  {"jpeg", ContentKind::Jpeg, kJpeg},
            {"xml", ContentKind::BookXml, kXml},
        };
        for (const auto &f : files) {
            const int k = int(f.kind);
            // The row values must have exactly the column types, hence the kind travels as an int
            // and is cast back in the test.
            QTest::addRow("%s: empty", f.name) << k << QByteArray();
            QTest::addRow("%s: HTML error page", f.name) << k << kHtml;
            QTest::addRow("%s: JSON body", f.name) << k << kJson;
            QTest::addRow("%s: gzip of the file", f.name) << k << gzipped(f.whole);
            // An MP3 cut where a frame ends cannot be told from a whole one: the cut is a byte off.
            QTest::addRow("%s: cut at 40 %%", f.name) << k << f.whole.left(f.whole.size() * 40 / 100 + 1);
            // For the 22-byte JPEG the row above keeps 22 * 40 / 100 + 1 = 9 bytes and this one
            // 19. chopped() must not be asked for more than the body holds, so a new sample needs
            // at least 3 bytes.
            QTest::addRow("%s: cut 3 bytes short", f.name) << k << f.whole.chopped(3);
        }
        // The braces balance, so only the bytes ff and fe, which never occur in UTF-8, can cause
        // the refusal. The space after \xfe ends the escape; a hex digit there would be read into
        // it.
        QTest::newRow("game: not UTF-8") << int(ContentKind::GameModule) << QByteArray("import QtQuick\nItem { x: \xff\xfe }");
        // Again the braces close, leaving the unfinished comment as the one reason to refuse.
        QTest::newRow("game: open comment") << int(ContentKind::GameModule) << QByteArray("import QtQuick\nItem { } /* ...");
        QTest::newRow("any: empty") << int(ContentKind::Any) << QByteArray();
    }
    void damagedBodiesFail()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        const auto k = ContentKind(kind);
        const QString whole = ContentCheck::check(k, body);
        QVERIFY2(!whole.isEmpty(), "a damaged body passed");
        // Only refusal is compared, not its wording, which may differ between the two routes.
        QVERIFY(!inPieces(k, body, 7).isEmpty());
    }

    void smallWholeFilesPass_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("png") << int(ContentKind::Png) << kPng;
        QTest::newRow("jpeg") << int(ContentKind::Jpeg) << kJpeg;
        QTest::newRow("xml") << int(ContentKind::BookXml) << kXml;
        // Counting raw braces gives 5 opening and 4 closing; only the pairs of Item and Text are
        // code, 2 and 2. The Arabic letters take two bytes each, so a piece may end inside one.
        QTest::newRow("game with braces in strings and comments")
            << int(ContentKind::GameModule)
            << QString::fromUtf8("// {\nimport QtQuick\nItem { property string s: \"}{\"; /* } */ Text { text: '{سلام' } }\n").toUtf8();
        QTest::newRow("any") << int(ContentKind::Any) << QByteArray("x");
        // The kind comes from the bare name, so a sample body must satisfy the check its own
        // suffix selects.
        for (const char *name : {"a.pdf", "a.mpx", "a.mpx3", "a.dpm"})
            QTest::addRow("sample %s", name) << int(platform::contentKindForPath(name)) << testenv::sampleBody(name, 5000);
    }
    void smallWholeFilesPass()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QCOMPARE(ContentCheck::check(ContentKind(kind), body), QString());
        QCOMPARE(inPieces(ContentKind(kind), body, 3), QString());
    }

    void kindFollowsTheName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("pdf") << "/s/pdf/3/pd03-01.pdf" << int(ContentKind::Pdf);
        QTest::newRow("local video") << "/s/books/m1/lesson1/e1.mpx" << int(ContentKind::Mp4);
        // The suffix .mpx3 begins with .mpx but means another kind, so a match on the beginning
        // alone would take this audio for video.
        QTest::newRow("local audio") << "/s/sounds/song/1/s1.mpx3" << int(ContentKind::Mp3);
        QTest::newRow("module") << "/s/books/m1/lesson1/g1.dpm" << int(ContentKind::GameModule);
        QTest::newRow("unknown") << "/s/x.bin" << int(ContentKind::Any);
    }
    void kindFollowsTheName()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(int(platform::contentKindForPath(path)), kind);
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestContentCheck)
#include "tst_contentcheck.moc"
