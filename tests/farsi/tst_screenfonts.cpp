// The fonts text is drawn in: the screen font and the caption font load, both draw every digit in
// its Persian shape (ASCII digits included, since stored values stay ASCII), and no character that
// a layout shows falls back to an empty box.
#include "support/TestEnv.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/farsi/UiFont.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QPainter>
#include <QPen>
#include <QProcess>
#include <QHash>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {

const QString kPersianDigits = QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹");

// A glyph's outline filled, its strokes a little thickened, and stretched over a 64 x 64
// square, so shapes of different fonts, weights and proportions can be laid over each other.
QImage outlineShape(QPainterPath path)
{
    QImage img(80, 80, QImage::Format_Grayscale8);
    img.fill(255);
    const QRectF box = path.boundingRect();
    if (box.isEmpty())
        return img;
    const double scale = 64 / qMax(box.width(), box.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(40, 40);
    p.scale(64 / box.width(), 64 / box.height());
    p.translate(-box.center());
    p.fillPath(path, Qt::black);
    p.strokePath(path, QPen(Qt::black, 4 / scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return img;
}

QImage glyphShape(const QRawFont &font, quint32 glyph)
{
    return outlineShape(font.pathForGlyph(glyph));
}

QImage digitShape(const QString &family, const QString &digit)
{
    QFont f(family);
    f.setPixelSize(200);
    const QRawFont raw = QRawFont::fromFont(f);
    return glyphShape(raw, raw.glyphIndexesForString(digit).value(0));
}

// Shared ink over all ink of two shapes (1: the same shape).
double overlap(const QImage &a, const QImage &b)
{
    int both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool inkA = qGray(a.pixel(x, y)) < 128, inkB = qGray(b.pixel(x, y)) < 128;
            both += inkA && inkB;
            either += inkA || inkB;
        }
    return either ? double(both) / either : 0;
}

// The other glyphs the font file puts in place of a glyph for some language (its "locl"
// substitutions), read with fontTools from the file itself: QRawFont shows no substitutions.
QList<quint32> alternatesOf(const QRawFont &font, quint32 glyph)
{
    static QHash<quint32, QList<quint32>> table;
    static bool read = false;
    if (!read) {
        read = true;
        const QString file = QStringLiteral("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf");
        QProcess py;
        // Debian's own python3 has fontTools (python3-fonttools), whatever else is on the path.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
        py.start(python, {QStringLiteral("-c"), QStringLiteral(
            "import sys\n"
            "from fontTools.ttLib import TTFont\n"
            "f = TTFont(sys.argv[1]); g = f['GSUB'].table\n"
            "for rec in g.FeatureList.FeatureRecord:\n"
            "  if rec.FeatureTag != 'locl': continue\n"
            "  for li in rec.Feature.LookupListIndex:\n"
            "    for sub in g.LookupList.Lookup[li].SubTable:\n"
            "      for a, b in (getattr(sub, 'mapping', None) or {}).items():\n"
            "        print(f.getGlyphID(a), f.getGlyphID(b))\n"), file});
        py.waitForFinished(30000);
        for (const QByteArray &line : py.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> ids = line.split(' ');
            if (ids.size() == 2 && !table.value(ids[0].toUInt()).contains(ids[1].toUInt()))
                table[ids[0].toUInt()] << ids[1].toUInt();
        }
    }
    Q_UNUSED(font)
    return table.value(glyph);
}

} // namespace

class TestScreenFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontsLoad()
    {
        QString error;
        QVERIFY2(UiFont::load(&error), qPrintable(error));
        QVERIFY(QFontDatabase::families().contains(UiFont::family()));
        QVERIFY(QFontDatabase::hasFamily(UiFont::family()));
        QVERIFY2(!CaptionFont::family(&error).isEmpty(), qPrintable(error));
        // The licence travels with the font.
        QVERIFY(QFile::exists(qEnvironmentVariable("DORVI_APP_DIR") + QStringLiteral("/assets/fonts/Vazirmatn-OFL.txt")));
    }

    void asciiDigitsDrawAsPersianDigits_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::newRow("screen font") << UiFont::family() << false;
        QTest::newRow("screen font, bold") << UiFont::family() << true;
        QTest::newRow("caption font") << CaptionFont::family() << false;
    }

    void asciiDigitsDrawAsPersianDigits()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QVERIFY(UiFont::load());
        QFont f(family);
        f.setPixelSize(40);
        f.setBold(bold);
        const QRawFont raw = QRawFont::fromFont(f);
        const QList<quint32> ascii = raw.glyphIndexesForString(QStringLiteral("0123456789"));
        const QList<quint32> persian = raw.glyphIndexesForString(kPersianDigits);
        QCOMPARE(ascii.size(), 10);
        QVERIFY(!ascii.contains(0u));
        // The same glyph, or a copy of its outline.
        for (int i = 0; i < 10; ++i)
            QVERIFY2(raw.pathForGlyph(ascii.at(i)) == raw.pathForGlyph(persian.at(i)), qPrintable(QString::number(i)));
    }

    // The caption digits must have the shapes a Persian reader knows: those of the screen font,
    // which is made for Persian. The source font also carries other shapes of 4, 6 and 7 (its
    // alternates shared by several languages); the caption glyph must look like the screen
    // font's, and clearly more so than the source font's other shape does.
    void captionDigitsHavePersianShapes()
    {
        QVERIFY(UiFont::load());
        const QString caption = CaptionFont::family();
        QVERIFY(!caption.isEmpty());
        QFont naskhFont(QStringLiteral("Noto Naskh Arabic"));
        const QRawFont naskh = QRawFont::fromFont(naskhFont);
        QVERIFY(naskh.isValid());
        QVERIFY2(naskh.familyName().contains(QStringLiteral("Naskh")), qPrintable(naskh.familyName()));
        QImage sheet(10 * 80, 3 * 80, QImage::Format_Grayscale8);
        sheet.fill(255);
        QStringList unlike;
        for (int i = 0; i < 10; ++i) {
            const QString digit(QChar(0x06F0 + i));
            const QImage ours = digitShape(caption, digit);
            const QImage persian = digitShape(UiFont::family(), digit);
            QPainter(&sheet).drawImage(i * 80, 0, ours);
            QPainter(&sheet).drawImage(i * 80, 80, persian);
            const double likePersian = overlap(ours, persian);
            // Every other shape of this digit the source font holds: its own glyph and the ones
            // its language substitutions put in that glyph's place, but for the one drawn. The
            // caption font keeps the source's glyph numbers.
            const quint32 own = naskh.glyphIndexesForString(digit).value(0);
            const quint32 drawn = QRawFont::fromFont(CaptionFont::font(200)).glyphIndexesForString(digit).value(0);
            QList<quint32> others = alternatesOf(naskh, own) << own;
            others.removeAll(drawn);
            double likeOther = 0;
            if (i == 4 || i == 6 || i == 7)
                QVERIFY2(!others.isEmpty(), qPrintable(QStringLiteral("the source font has no other shape of %1").arg(i)));
            for (quint32 g : others) {
                const QImage other = glyphShape(naskh, g);
                QPainter(&sheet).drawImage(i * 80, 160, other);
                likeOther = qMax(likeOther, overlap(other, persian));
                if ((i == 4 || i == 6 || i == 7) && !(likePersian > overlap(other, persian) + 0.1))
                    unlike << QStringLiteral("%1: ours %2, the other shape %3").arg(i).arg(likePersian).arg(overlap(other, persian));
            }
            qInfo("digit %d: like the screen font's %.2f; the source's other shape %.2f", i, likePersian, likeOther);
            if (likePersian < 0.45)
                unlike << QStringLiteral("%1 looks like the screen font's by %2 only").arg(i).arg(likePersian);
        }
        sheet.save(testenv::artefactDir() + QStringLiteral("/fonts_caption_digits.png"));
        QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QStringLiteral("; "))));
    }

    void noCharacterOfALayoutFallsBackToABox()
    {
        QVERIFY(UiFont::load());
        // Every text a layout writes, and every font family the machine offers for fallback.
        const QRegularExpression literal(QStringLiteral("text:\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
        QSet<char32_t> chars;
        // The application folder: it holds the generated layouts as well as the committed ones.
        QDirIterator it(qEnvironmentVariable("DORVI_APP_DIR") + QStringLiteral("/assets"), {QStringLiteral("*.qml"), QStringLiteral("*.dpm")},
                        QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            const QString body = QString::fromUtf8(f.readAll());
            for (auto m = literal.globalMatch(body); m.hasNext();)
                for (char32_t c : m.next().captured(1).toUcs4())
                    if (c > 0x20)
                        chars.insert(c);
        }
        QVERIFY(files > 20);
        QList<QRawFont> fonts;
        fonts << QRawFont::fromFont(QFont(UiFont::family()));
        for (const QString &family : QFontDatabase::families())
            fonts << QRawFont::fromFont(QFont(family));
        QStringList missing;
        for (char32_t c : chars) {
            const bool drawn = std::any_of(fonts.cbegin(), fonts.cend(), [&](const QRawFont &f) {
                return f.isValid() && f.supportsCharacter(c);
            });
            if (!drawn)
                missing << QString::number(c, 16);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no font draws U+") + missing.join(QStringLiteral(", U+"))));
    }

    // Emoji reach the screen in titles and captions (the shaper passes them through).
    void sparklesDrawInColour()
    {
        QVERIFY(UiFont::load());
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nRectangle { width: 200; height: 140; color: 'white'\n"
                  "Text { x: 20; y: 10; text: '✨'; font.pixelSize: 96; color: 'black' } }",
                  QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        QVERIFY2(root, qPrintable(c.errorString()));
        QQuickWindow window;
        window.resize(200, 140);
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage img;
        int coloured = 0;
        QTRY_VERIFY(!(img = window.grabWindow()).isNull() && img.width() > 0);
        img.save(testenv::artefactDir() + QStringLiteral("/fonts_sparkles.png"));
        // A box or a monochrome outline would be black on white; the emoji is yellow.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                if (p.saturation() > 120 && p.value() > 120)
                    ++coloured;
            }
        QVERIFY2(coloured > 500, qPrintable(QString::number(coloured)));
    }
};

QTEST_MAIN(TestScreenFonts)
#include "tst_screenfonts.moc"
