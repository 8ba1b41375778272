// Wrapping and justification of shaped captions, measured in a real caption field (a QML Text
// with the caption font), and how the result is drawn.
#include "support/TestEnv.h"
#include "utility/farsi/CaptionFont.h"
#include "utility/farsi/FarsiStyle.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPainterPath>
#include <QRawFont>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// Leads the last line of every band in wrapped output. In input it separates bands, as "\r" does,
// so it cannot stand for an ordinary space in a caption.
const QChar kBand(0x2004);
// The default filler: justification repeats it inside a line to widen it. It has width but no ink
// in the caption font.
const QChar kPerMille(0x2030);
// The filler used instead when convert is called with its last argument true.
const QChar kSixPerEm(0x2006);
// The join marker left in by the shaping step. It has no width in the caption font, and it also
// shows where a kashida may be inserted.
const QChar kMarker(0x200A);

// Exposes the protected steps for the worked justification examples.
struct OpenFixer : FarsiStyle
{
    using Fixer::justify;
    using Fixer::takeFieldMetrics;
};

// Returns one sentence per non-empty line, or an empty list when the file cannot be opened. A test
// that loops over the result should check for that first, or it would pass without testing
// anything.
QStringList corpus()
{
    QFile f(testenv::sourceDir() + QStringLiteral("/tests/farsi/fixtures/corpus.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Strips both blank fillers and the tatweel used as a kashida. A tatweel typed in the caption goes
// too, so comparisons through this helper need text without one.
QString withoutFillers(QString s)
{
    for (QChar c : {kPerMille, kSixPerEm, QChar(0x0640)})
        s.remove(c);
    return s;
}

// The lines of one band joined back in visual order, without fillers or the band lead.
QString rejoined(const QString &output)
{
    // Wrapped output lists lines from top to bottom, but within a shaped string the first words
    // are at the right end. The bottom line is therefore the leftmost part, and the lines must be
    // reversed before joining.
    QStringList lines = withoutFillers(output).split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    std::reverse(lines.begin(), lines.end());
    // No separator is added, because each line above the last already begins with the space that
    // parted it from the next word. For example " B A" and band lead + "C" give "C B A".
    QString s = lines.join(QString());
    s.remove(kBand);
    return s;
}

} // namespace

class TestFarsiStyle : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    // Filled by initTestCase and needed by every call to field(). Qt Test skips the test functions
    // when initTestCase fails, so they can rely on it being set.
    QString m_family;

    // A caption field: the caption font at 24 px, the given width.
    std::unique_ptr<QQuickItem> field(qreal width, const QByteArray &extra = QByteArray())
    {
        // The component is only needed to create the item, which outlives it and belongs to the
        // returned pointer. The item has no window or visual parent; measuring text does not need
        // one.
        QQmlComponent c(m_engine);
        // The extra text is pasted inside the braces of the Text element, so several properties in
        // it must be separated by semicolons.
        c.setData("import QtQuick\nText { font.family: '" + m_family.toUtf8() + "'; font.pixelSize: 24; width: "
                      + QByteArray::number(width) + "; " + extra + " }",
                  QUrl());
        // On a QML error the pointer is null and the reason is logged. Callers must check it
        // before use.
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(c.create()));
        if (!item)
            qWarning() << c.errorString();
        return item;
    }

private Q_SLOTS:
    // The engine is a child of the test object and so lives through all the tests. The family name
    // has to be known before the first field is created.
    void initTestCase()
    {
        m_engine = new QQmlEngine(this);
        QString error;
        m_family = CaptionFont::family(&error);
        QVERIFY2(!m_family.isEmpty(), qPrintable(error));
    }

    // Fillers and markers remain in the string the field draws, so the layout only works if the
    // font gives them glyphs without an outline.
    void captionFontShowsFillersAndMarkersBlank()
    {
        // It really loaded: Qt would otherwise fall back silently to a font that draws "‰".
        QVERIFY(QFile::exists(CaptionFont::fileName()));
        // The raw font reports the font actually chosen, so comparing its family name exposes a
        // substitution.
        const QRawFont raw = QRawFont::fromFont(CaptionFont::font(48));
        QCOMPARE(raw.familyName(), m_family);
        // The list covers the two fillers, the band lead, the join marker, and the override and
        // its closing character that are put around each displayed line.
        for (char16_t c : {0x2030, 0x2004, 0x2006, 0x200A, 0x202D, 0x202C}) {
            QVERIFY2(raw.supportsCharacter(QChar(c)), qPrintable(QString::number(c, 16)));
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(c)));
            QCOMPARE(glyphs.size(), 1);
            QVERIFY2(raw.pathForGlyph(glyphs.first()).isEmpty(), qPrintable(QString::number(c, 16)));
        }
        auto fm = QFontMetricsF(CaptionFont::font(48));
        // The marker must add no width, or joined letters would move apart. The fillers must have
        // some, or inserting them would never bring a line closer to its target.
        QCOMPARE(fm.horizontalAdvance(kMarker), 0.0);
        QVERIFY(fm.horizontalAdvance(kPerMille) > 0);
        QVERIFY(fm.horizontalAdvance(kSixPerEm) > 0);
        // The Persian presentation forms themselves come from the caption font.
        QVERIFY(raw.supportsCharacter(QChar(0xFEB3)) && raw.supportsCharacter(QChar(0xFB8F)));
    }

    // Wrapping is decided by measure(), while the field does the drawing. If the two disagreed, a
    // line judged to fit could stick out of the field, so they are compared on every corpus
    // sentence.
    void measuresAsTheFieldItself()
    {
        auto f = field(400);
        QVERIFY(f);
        FarsiStyle fs;
        // Converting an empty string yields no lines but gives fs the metrics of this field, which
        // measure() needs.
        fs.convert(f.get(), QString());
        const QStringList lines = corpus();
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            // The leading space matches the lines produced by wrapping. displayText adds the
            // directional override, as in real display, so its effect on the width is included in
            // the comparison.
            const QString shaped = QLatin1Char(' ') + fs.convertText(line);
            f->setProperty("text", FarsiStyle::displayText(shaped));
            QCOMPARE(fs.measure(shaped), f->property("contentWidth").toReal());
        }
    }

    // A caption that fits still gets the band lead and the closing "\r". The field serves only as
    // a source of metrics here: neither its text nor its wrap mode may change during conversion.
    void fittingCaptionIsOneLineAndTheFieldIsUntouched()
    {
        auto f = field(400, "text: 'before'; wrapMode: Text.WordWrap");
        QVERIFY(f);
        FarsiStyle fs;
        const QString caption = QString::fromUtf8("درس اول: سلام");
        const QString out = fs.convert(f.get(), caption);
        QCOMPARE(out, kBand + fs.convertText(caption) + QLatin1Char('\r'));
        QCOMPARE(f->property("text").toString(), QStringLiteral("before"));
        QCOMPARE(f->property("wrapMode").toInt(), 1); // WordWrap
    }

    // The four widths run with the default filler; the last row repeats 200 px with the other one.
    void longCaptionWrapsIntoJustifiedLines_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("unicode");
        for (qreal w : {120.0, 200.0, 263.0, 400.0})
            QTest::addRow("%d px", int(w)) << w << false;
        QTest::newRow("six-per-em filler") << 200.0 << true;
    }

    void longCaptionWrapsIntoJustifiedLines()
    {
        QFETCH(qreal, width);
        QFETCH(bool, unicode);
        auto f = field(width);
        QVERIFY(f);
        FarsiStyle fs;
        // Six sentences joined together are long enough to give at least three lines even in the
        // widest field.
        const QString caption = corpus().mid(0, 6).join(QLatin1Char(' '));
        const QString out = fs.convert(f.get(), caption, QStringLiteral("multiline"), unicode);
        QVERIFY(out.endsWith(QLatin1Char('\r')));
        const QStringList lines = out.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 3);
        // Wrapping works with 8 px less than the field width, so a 200 px field offers 192 px.
        const qreal w = width - 8;
        const QChar filler = unicode ? kSixPerEm : kPerMille;
        // The measured width of one filler is the step by which a line grows, and so the largest
        // possible overshoot.
        const qreal unit = fs.measure(QString(filler));
        int justified = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            // The last line carries the band lead and is left unstretched. The lines above it
            // start with a space instead.
            if (i == lines.size() - 1) {
                QVERIFY(line.startsWith(kBand));
                continue;
            }
            QVERIFY2(line.startsWith(QLatin1Char(' ')), qPrintable(line));
            QVERIFY(!line.contains(unicode ? kPerMille : kSixPerEm));
            // A line without fillers is allowed, for instance when it already has the exact width,
            // so only filled lines are held to the width check.
            if (!line.contains(filler))
                continue;
            ++justified;
            // Stretched to the width, overshooting by less than one filler.
            const qreal len = fs.measure(line);
            // In a 200 px field with a filler of 5 px, a filled line must measure from 192 up to
            // just under 197. The 0.01 absorbs rounding in the sums.
            QVERIFY2(len >= w - 0.01 && len < w + unit + 0.01, qPrintable(QString::number(len)));
        }
        // Without this, the loop could skip every line as unfilled and the test would pass with
        // justification switched off.
        QVERIFY(justified >= 1);
        // Nothing lost, nothing reordered.
        QCOMPARE(rejoined(out), fs.convertText(caption));
    }

    // Bands stay in reading order from top to bottom, even though the lines are in visual order.
    // Each band is cut out of the output and rejoined separately, because rejoined() can only
    // handle one.
    void paragraphsWrapInReadingOrder()
    {
        auto f = field(150);
        QVERIFY(f);
        FarsiStyle fs;
        const QString a = QString::fromUtf8("کتاب فارسی را باز کنید");
        const QString b = QString::fromUtf8("درس اول را بخوانید");
        const QString out = fs.convert(f.get(), a + QStringLiteral("\r\r") + b);
        const QStringList lines = out.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        QCOMPARE(out.count(kBand), 2); // two bands, the empty one gives no line
        // Only the last line of a band starts with the band lead, so the first such line marks
        // where the first paragraph ends.
        qsizetype endOfFirst = -1; // the first band's last line
        for (qsizetype i = 0; i < lines.size() && endOfFirst < 0; ++i)
            if (lines.at(i).startsWith(kBand))
                endOfFirst = i;
        QVERIFY(endOfFirst >= 0 && endOfFirst < lines.size() - 1);
        // The closing "\r" is put back so that each part has the same shape as the output of a
        // single-band conversion.
        const QString first = lines.mid(0, endOfFirst + 1).join(QLatin1Char('\r')) + QLatin1Char('\r');
        const QString second = lines.mid(endOfFirst + 1).join(QLatin1Char('\r')) + QLatin1Char('\r');
        QCOMPARE(rejoined(first), fs.convertText(a));
        QCOMPARE(rejoined(second), fs.convertText(b));
        // A three-per-em space inside the text breaks the band just like "\r".
        QCOMPARE(fs.convert(f.get(), a + kBand + b), out);
    }

    // Without wrapping the result is a single visual line: the second band comes first, at the
    // left, with the band lead as separator and no "\r" anywhere.
    void otherTypesGiveTheShapedBandsUnwrapped()
    {
        auto f = field(100);
        QVERIFY(f);
        FarsiStyle fs;
        const QString a = QString::fromUtf8("درس اول");
        const QString b = QString::fromUtf8("درس دوم");
        QCOMPARE(fs.convert(f.get(), a + QLatin1Char('\r') + b, QStringLiteral("single")),
                 fs.convertText(b) + kBand + fs.convertText(a));
    }

    void lineBoundaries()
    {
        FarsiStyle probe;
        auto f0 = field(1000);
        QVERIFY(f0);
        probe.convert(f0.get(), QString());
        const QStringList words = QString::fromUtf8("کتاب مدرسه بچه‌ها باغ").split(QLatin1Char(' '));
        QStringList s;
        for (const QString &w : words)
            s << probe.convertText(w);

        // Exactly as wide as the available width: emitted as it is, no fillers.
        {
            const QString two = QLatin1Char(' ') + s[1] + QLatin1Char(' ') + s[0];
            // A field width whose available width is that line's width to the last bit.
            const qreal len = probe.measure(two);
            qreal fw = len + 8;
            while (fw - 8 < len)
                fw = std::nextafter(fw, 1e9);
            while (fw - 8 > len)
                fw = std::nextafter(fw, -1e9);
            QCOMPARE(fw - 8, len);
            auto f = field(0);
            f->setWidth(fw);
            FarsiStyle fs;
            const QString out = fs.convert(f.get(), words.mid(0, 3).join(QLatin1Char(' ')));
            QCOMPARE(out, two + QLatin1Char('\r') + kBand + s[2] + QLatin1Char('\r'));
        }
        // The band's last word filling the line to the last bit stays on it: one line.
        {
            const QString all = s[2] + QLatin1Char(' ') + s[1] + QLatin1Char(' ') + s[0];
            const qreal len = probe.measure(all);
            qreal fw = len + 8;
            while (fw - 8 < len)
                fw = std::nextafter(fw, 1e9);
            while (fw - 8 > len)
                fw = std::nextafter(fw, -1e9);
            QCOMPARE(fw - 8, len);
            auto f = field(0);
            f->setWidth(fw);
            FarsiStyle fs;
            const QString out = fs.convert(f.get(), words.mid(0, 3).join(QLatin1Char(' ')));
            QCOMPARE(out, kBand + all + QLatin1Char('\r'));
        }
        // Narrower than half the width when the next word pushes it out: no fillers; a single
        // pushed-out word has nowhere to take them either.
        {
            const QString longWord = QString::fromUtf8("دانش‌آموزان‌مدرسه‌ی‌ما");
            const qreal wide = probe.measure(QLatin1Char(' ') + probe.convertText(longWord));
            auto f = field(wide + 8 + 2);
            FarsiStyle fs;
            const QString out = fs.convert(f.get(), words[3] + QLatin1Char(' ') + longWord + QLatin1Char(' ') + longWord + QLatin1Char(' ') + words[3]);
            QVERIFY(!out.contains(kPerMille));
            QCOMPARE(out.count(QLatin1Char('\r')), 4);
        }
        // The last word that does not fit behind the others starts the last line alone.
        {
            const QString three = QLatin1Char(' ') + s[2] + QLatin1Char(' ') + s[1] + QLatin1Char(' ') + s[0];
            auto f = field(probe.measure(three) + 8 + 1);
            FarsiStyle fs;
            const QString out = fs.convert(f.get(), words.join(QLatin1Char(' ')));
            const QStringList lines = out.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines.last(), kBand + s[3]);
        }
    }

    // A short line of two words that a long word pushes out: narrower than half the width, it
    // keeps its words as they are; a little wider than half, the same words are stretched.
    void shortLinePushedOutByALongWord()
    {
        // The probe supplies the widths from which both field widths are computed.
        FarsiStyle probe;
        auto f0 = field(1000);
        QVERIFY(f0);
        probe.convert(f0.get(), QString());
        const QString first = QString::fromUtf8("باغ");
        const QString second = QString::fromUtf8("کتاب");
        const QString longWord = QString::fromUtf8("دانش‌آموزان‌مدرسه‌ی‌ما");
        const QString shortLine = QLatin1Char(' ') + probe.convertText(second) + QLatin1Char(' ') + probe.convertText(first);
        const qreal len = probe.measure(shortLine);
        const qreal longLen = probe.measure(QLatin1Char(' ') + probe.convertText(longWord));
        const QString caption = QStringList{first, second, longWord, first}.join(QLatin1Char(' '));
        // Half the available width is 2 px above the line's length in the first case and 2 px
        // below it in the second. With a length of 60, the widths are 124 and 116 and the halves
        // 62 and 58.
        for (const qreal available : {2 * len + 4, 2 * len - 4}) {
            // The case is only valid if the long word is really pushed out. Otherwise the first
            // line would hold three words and the comparison would mean nothing.
            QVERIFY(len + longLen > available);   // the long word does not fit behind them
            auto f = field(available + 8);
            FarsiStyle fs;
            // The text before the first "\r" is the top line, which holds the first two words of
            // the caption.
            const QString firstLine = fs.convert(f.get(), caption).section(QLatin1Char('\r'), 0, 0);
            QCOMPARE(withoutFillers(firstLine), shortLine);
            if (available > 2 * len)
                QCOMPARE(firstLine, shortLine);
            else
                QVERIFY(firstLine.count(kPerMille) > 0);
        }
    }

    void justificationPasses_data()
    {
        QTest::addColumn<qreal>("need");
        QTest::addColumn<bool>("lead");   // the line begins with a space, as every justified line does
        QTest::addColumn<int>("fillers");
        QTest::newRow("need 3.4: two passes, four fillers") << 3.4 << true << 4;
        QTest::newRow("need 3: the fourth filler exceeds it") << 3.0 << true << 4;
        QTest::newRow("need 2: one pass, two fillers") << 2.0 << true << 2;
        QTest::newRow("need 1: the second filler exceeds it") << 1.0 << true << 2;
        QTest::newRow("need 0.5: one filler") << 0.5 << true << 1;
        QTest::newRow("no leading space: the first piece takes none") << 2.0 << false << 2;
    }

    void justificationPasses()
    {
        QFETCH(qreal, need);
        QFETCH(bool, lead);
        QFETCH(int, fillers);
        auto f = field(1000);
        QVERIFY(f);
        OpenFixer fx;
        fx.TF = f.get();
        fx.takeFieldMetrics();
        // Pieces "", a, b, c: the middle two are eligible; without the lead a, b, c: only b.
        const QString line = (lead ? QStringLiteral(" ") : QString()) + fx.convertText(QString::fromUtf8("باغ مدرسه کتاب"));
        const qreal len = fx.measure(line);
        const qreal unit = fx.measure(QString(kPerMille));
        const QString out = fx.justify(line, len, len + need * unit);
        QCOMPARE(out.count(kPerMille), fillers);
        const QStringList pieces = out.split(QLatin1Char(' '));
        if (lead) {
            QCOMPARE(pieces.size(), 4);
            QCOMPARE(pieces.at(1).count(kPerMille), (fillers + 1) / 2);
            QCOMPARE(pieces.at(2).count(kPerMille), fillers / 2);
        } else {
            QCOMPARE(pieces.size(), 3);
            QCOMPARE(pieces.at(0).count(kPerMille), 0);
            QCOMPARE(pieces.at(1).count(kPerMille), fillers);
        }
        QVERIFY(pieces.last().count(kPerMille) == 0);
        QCOMPARE(withoutFillers(out), line);
    }

    // The zero-width joiner that ends these lines sets them apart from the lines in the previous
    // test, which are widened with blank fillers.
    void kashidaLengthensJoinsOnlyWhereTheyAre()
    {
        auto f = field(1000);
        QVERIFY(f);
        OpenFixer fx;
        fx.TF = f.get();
        fx.takeFieldMetrics();
        // A line asking for kashidas: the tatweel goes before the first join marker of each
        // eligible piece; a piece without a join gets none, and a line with none is left alone.
        const QString joined = fx.convertText(QString::fromUtf8("کتاب"));
        const QString unjoined = fx.convertText(QString::fromUtf8("در"));
        const QString line = QStringLiteral(" ") + joined + QStringLiteral(" ") + unjoined + QStringLiteral(" ") + joined + QChar(0x200D);
        const qreal len = fx.measure(line);
        // The line is short by three tatweel widths. The middle word has no join and the last
        // piece is not eligible, so the first word has to take all of them.
        const QString out = fx.justify(line, len, len + 3 * fx.measure(QStringLiteral("\u0640")));
        QVERIFY(out.count(QChar(0x0640)) >= 3);
        const QStringList pieces = out.split(QLatin1Char(' '));
        const QString &p1 = pieces.at(1);
        const qsizetype k = p1.count(QChar(0x0640));
        // All the tatweels of a piece form one unbroken run that ends right at a join marker. The
        // next check places that run at the first marker of the original word.
        QCOMPARE(p1.mid(p1.indexOf(QChar(0x0640)), k + 1), QString(k, QChar(0x0640)) + kMarker);
        QCOMPARE(p1.indexOf(QChar(0x0640)), joined.indexOf(kMarker));
        QVERIFY(!pieces.at(2).contains(QChar(0x0640)));
        // None of the eligible pieces has a join, so the line stays 50 px short. Justification has
        // to notice that a pass added nothing, or it would never finish.
        const QString none = QStringLiteral(" ") + unjoined + QStringLiteral(" ") + unjoined + QStringLiteral(" x") + QChar(0x200D);
        QCOMPARE(fx.justify(none, fx.measure(none), fx.measure(none) + 50), none);
        // With this flag set, the same line must be widened without tatweels, whatever its ending
        // asks for.
        fx.Spacer = true; // never kashidas
        QVERIFY(!fx.justify(line, len, len + 10).contains(QChar(0x0640)));
    }

    void endsOnAFillerThatTakesNoRoom()
    {
        // Letter spacing of minus one filler makes the filler measure nothing: the line must be
        // left as it is instead of being filled for ever.
        auto probe = field(100);
        // Taken from a field without letter spacing, so this is the filler's natural width, which
        // the negative spacing below cancels out.
        const qreal unit = QFontMetricsF(probe->property("font").value<QFont>()).horizontalAdvance(kPerMille);
        auto f = field(150, "font.letterSpacing: " + QByteArray::number(-unit, 'f', 6));
        QVERIFY(f);
        FarsiStyle fs;
        // Gives fs the metrics of the spaced field, so that the next check can confirm the filler
        // has really lost its width.
        fs.convert(f.get(), QString());
        QVERIFY2(fs.measure(QString(kPerMille)) <= 0, qPrintable(QString::number(fs.measure(QString(kPerMille)))));
        QElapsedTimer t;
        t.start();
        const QString out = fs.convert(f.get(), corpus().mid(0, 4).join(QLatin1Char(' ')));
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(!out.contains(kPerMille));
        // Wrapping must go on working when filling is impossible, so the text still has to break
        // into lines.
        QVERIFY(out.count(QLatin1Char('\r')) >= 2);
    }

    // The expected number counts "\r" characters, one for each output line.
    void badInputNeitherHangsNorCrashes_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines"); // -1: any
        QTest::newRow("empty") << 300.0 << QString() << 0;
        QTest::newRow("only spaces") << 300.0 << QStringLiteral("     ") << 1;
        QTest::newRow("only marks") << 300.0 << QString::fromUtf8("\u064E\u0650\u0651") << 1;
        // Three separators enclose only empty bands, and an empty band gives no line. A band of
        // spaces, as above, does give one.
        QTest::newRow("only carriage returns") << 300.0 << QStringLiteral("\r\r\r") << 0;
        // After the 8 px deduction the available width is negative. Each word must still be placed
        // on a line of its own, giving three.
        QTest::newRow("1-pixel field") << 1.0 << QString::fromUtf8("سلام دوستان خوبم") << 3;
        // A word that is too wide is neither split nor dropped: it takes one line and the short
        // word after it the next.
        QTest::newRow("word wider than the line") << 60.0 << QString::fromUtf8("دانش‌آموزان‌مدرسه‌ی‌ما خوب") << 2;
        QString big;
        while (big.size() < 10000)
            big += QString::fromUtf8("کتاب فارسی را باز کنید و درس 12 را بخوانید. ");
        QTest::newRow("10,000 characters") << 300.0 << big.left(10000) << -1;
        QTest::newRow("10,000 characters, 1-pixel field") << 1.0 << big.left(10000) << -1;
        // With no space there is nowhere to break, so the whole text is one line that overflows
        // the field.
        QTest::newRow("10,000 characters without a space") << 300.0 << QString(10000, QChar(0x0628)) << 1;
    }

    void badInputNeitherHangsNorCrashes()
    {
        QFETCH(qreal, width);
        QFETCH(QString, text);
        QFETCH(int, lines);
        auto f = field(width);
        QVERIFY(f);
        FarsiStyle fs;
        QElapsedTimer t;
        t.start();
        const QString out = fs.convert(f.get(), text);
        QVERIFY(t.elapsed() < 5000);
        if (lines >= 0)
            QCOMPARE(out.count(QLatin1Char('\r')), lines);
        // The content check is skipped for blank text and for text with separators, since
        // rejoined() can only put together the lines of a single band.
        if (!text.trimmed().isEmpty() && !text.contains(QLatin1Char('\r')))
            QCOMPARE(rejoined(out), fs.convertText(text));
    }

    // The quick way of computing line widths is checked against measuring whole lines: both must
    // break and fill at the same places, down to the last unit.
    void fastWidthsWrapExactlyAsMeasuringEveryLine()
    {
        const QStringList lines = corpus();
        auto f = field(100);
        QVERIFY(f);
        FarsiStyle fast;
        // Whether widths can be added up depends on the field's font, so a conversion has to come
        // before the question is asked.
        fast.convert(f.get(), QString());
        QVERIFY(fast.usesAdditiveWidths());
        // Covers 17 widths from 90 to 682 px. The quick object is kept throughout, so it must also
        // follow the changes of width, while the exact one is made anew for each.
        for (qreal width = 90; width < 700; width += 37) {
            f->setWidth(width);
            FarsiStyle exact;
            exact.setAdditiveWidthsAllowed(false);
            // Captions are made of three sentences each; an incomplete group at the end is left
            // out.
            for (qsizetype i = 0; i + 3 <= lines.size(); i += 3) {
                const QString caption = lines.mid(i, 3).join(QLatin1Char(' '));
                const QString a = fast.convert(f.get(), caption);
                const QString b = exact.convert(f.get(), caption);
                QVERIFY(!exact.usesAdditiveWidths());
                QVERIFY2(a == b, qPrintable(QStringLiteral("width %1, caption %2").arg(width).arg(i)));
            }
        }
    }

    // The same text is converted once by a direct call and once in steps driven by the event loop,
    // and the two results must be equal.
    void asynchronousEntryGivesTheSameResult()
    {
        auto f = field(220);
        QVERIFY(f);
        // A "\r" is included so that the stepwise work also has to cross from one band to the
        // next.
        const QString text = corpus().mid(0, 5).join(QLatin1Char(' ')) + QLatin1Char('\r') + corpus().at(5);
        FarsiStyle sync;
        const QString want = sync.convert(f.get(), text);

        FarsiStyle fs;
        QList<int> positions;
        QString got;
        bool done = false;
        // The length reported is that of the whole input. This also catches the abandoned first
        // call, whose text has another length and would fail the comparison.
        fs.onProgressing = [&](int length, int pos) {
            QCOMPARE(length, int(text.size()));
            positions << pos;
        };
        fs.onComplete = [&](const QString &result) {
            got = result;
            done = true;
        };
        // The second call follows before control returns to the event loop, so it has to replace
        // the first one completely. Only the second text may reach onComplete.
        fs.setText(f.get(), QStringLiteral("restarted at once"), 1);
        fs.setText(f.get(), text, 1);
        // Waiting here runs the event loop, without which the work would not advance.
        QTRY_VERIFY(done);
        QVERIFY(!fs.isRunning());
        // At least two reports show that the work was done in more than one step. Positions may
        // repeat but must not go backwards.
        QVERIFY(positions.size() >= 2);
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
        QCOMPARE(got, want);
    }

    // The rows are in typing order. What the test puts into the field is the converted and wrapped
    // form.
    void resizeRewrapsWhatTheFieldShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("sentences") << corpus().mid(0, 4).join(QLatin1Char(' '));
        // The field shows marks behind their letters; re-wrapping must put them back.
        QTest::newRow("vowelled") << QString::fromUtf8("مُعَلِّمِ ما مهربان است و ما از او تَشَکُّر می‌کنیم");
    }

    // The caption is wrapped and shown at 300 px, then wrapped again at 180 px. The result must
    // equal a new conversion of the original text, so no filler or line break from the first
    // wrapping may remain.
    void resizeRewrapsWhatTheFieldShows()
    {
        QFETCH(QString, text);
        auto f = field(300);
        QVERIFY(f);
        FarsiStyle fs;
        FarsiStyle::showIn(f.get(), fs.convert(f.get(), text));
        f->setWidth(180);
        // Only the field is passed, not the caption, so the caller does not have to keep the
        // original text for a resize.
        const QString rewrapped = fs.resize(f.get());
        FarsiStyle fresh;
        QCOMPARE(rewrapped, fresh.convert(f.get(), text));
    }

    // The lines are already broken and in visual order, so showIn turns off the field's own
    // wrapping and any reading of markup: "<b>" has to appear as typed.
    void showInDrawsPlainUnwrappedLines()
    {
        auto f = field(300, "wrapMode: Text.WordWrap");
        QVERIFY(f);
        const QString output = QLatin1Char(' ') + QStringLiteral("<b>x</b>") + QLatin1Char('\r') + kBand + QStringLiteral("y\r");
        FarsiStyle::showIn(f.get(), output);
        // Each line gets its own override and closing character, because the effect of an override
        // ends at a line feed. The closing "\r" of the output must not become an empty third line.
        QCOMPARE(f->property("text").toString(),
                 QStringLiteral("\u202D <b>x</b>\u202C\n\u202D\u2004y\u202C"));
        QCOMPARE(f->property("wrapMode").toInt(), 0);
        QCOMPARE(f->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(f->property("lineCount").toInt(), 2);
    }
};

// Fonts and QML text items need a GUI application object, which this macro creates before the
// tests run when Qt Gui is linked.
QTEST_MAIN(TestFarsiStyle)
#include "tst_farsistyle.moc"
