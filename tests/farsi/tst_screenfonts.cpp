// The fonts text is drawn in: the screen font and the caption font load, both draw every digit in
// its Persian shape (ASCII digits included, since stored values stay ASCII), and no character that
// a layout shows falls back to an empty box.
#include "support/TestEnv.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/farsi/UiFont.h"

#include <QDirIterator>
#include <QFontDatabase>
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

QList<quint32> glyphs(const QString &family, const QString &text, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(40);
    f.setBold(bold);
    return QRawFont::fromFont(f).glyphIndexesForString(text);
}

const QString kPersianDigits = QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹");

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

    void captionFontHasPersianFourSixSeven()
    {
        // The source font's default ۴ ۶ ۷ are Urdu shapes; its Persian ۶ is the Arabic-Indic one.
        const QString family = CaptionFont::family();
        QCOMPARE(glyphs(family, QString::fromUtf8("۶")), glyphs(family, QString::fromUtf8("٦")));
        QFont naskh(QStringLiteral("Noto Naskh Arabic"));
        const QList<quint32> urdu = QRawFont::fromFont(naskh).glyphIndexesForString(QString::fromUtf8("۴۶۷"));
        const QList<quint32> ours = glyphs(family, QString::fromUtf8("۴۶۷"));
        for (int i = 0; i < 3; ++i)
            QVERIFY2(urdu.at(i) != ours.at(i), qPrintable(QString::number(i)));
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
