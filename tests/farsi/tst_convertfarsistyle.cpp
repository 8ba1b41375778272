// Letter shaping and visual reordering of one line, by the rules and their worked examples.
#include "utility/farsi/ConvertFarsiStyle.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Lists the expected glyphs as they lie on screen, leftmost first, so a right-to-left word starts
// with its last letter. Taking char16_t keeps each item one UTF-16 unit; a character outside the
// basic plane would need its two halves listed separately.
QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t c : list)
        s += QChar(c);
    return s;
}

// Spells a string as four-digit code units for failure messages, since join markers, marks and
// zero-width characters can't be told apart in printed text. A beh followed by its fatha reads
// "0628 064E".
QString hex(const QString &s)
{
    QStringList parts;
    for (QChar c : s)
        parts << QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

// Expected between two glyphs that connect, and on the far side of any marks the first letter
// carries. Inputs here must not hold U+200A themselves: longMixedTextStaysBounded removes every
// one from the output before it counts characters.
constexpr char16_t J = 0x200A; // join marker

} // namespace

// Qt Test runs every private slot as a test, except that a slot named like another plus _data only
// supplies its rows. A new pair must keep that naming, or the rows never reach the test.
class TestConvertFarsiStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Input is in typing order, expected in drawing order from left to right. Rows compare exact
    // units, so a wrong form, a lost marker and a misplaced space all fail.
    void convertsExamples_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Four letters become six units: seen initial and lam medial are each followed by a
        // marker, then alef is final because it never joins onward, which leaves meem isolated.
        // Read the list from its right end to follow the word.
        QTest::newRow("salam: alef in the medial position takes its final form")
            << QString::fromUtf8("سلام") << units({0xFEE1, 0xFE8E, J, 0xFEE0, J, 0xFEB3});
        // The word after the drawn number is ain, dal, dal: ain is initial, the first dal final,
        // and the second isolated because dal does not join onward. Only whole runs change places,
        // so the digits still read 1 then 0.
        QTest::newRow("number stands at the front, in its own order")
            << QString::fromUtf8("ضرب در عدد 10")
            << (QStringLiteral("10 ") + units({0xFEA9, 0xFEAA, J, 0xFECB}) + u' ' + units({0xFEAD, 0xFEA9}) + u' '
                + units({0xFE8F, 0xFEAE, J, 0xFEBF}));
        QTest::newRow("spaces around a number take the right-to-left direction")
            << QString::fromUtf8("زاویه ی 360 درجه")
            << (units({0xFEEA, J, 0xFE9F, 0xFEAD, 0xFEA9}) + QStringLiteral(" 360 ") + units({0xFEEF}) + u' '
                + units({0xFEEA, J, 0xFEF3, 0xFEED, 0xFE8D, 0xFEAF}));
        // Ain gets its medial form FECC only if the search for the next letter passes over U+0651
        // and finds alef. The mark itself stays next to ain, and the join marker comes after it.
        QTest::newRow("shadda is skipped when ain looks for alef")
            << QString::fromUtf8("فعّال") << units({0xFEDD, 0xFE8E, J, 0x0651, 0xFECC, J, 0xFED3});
        QTest::newRow("hyphen between letters is put in front between them")
            << QString::fromUtf8("ساعت-ربع")
            << (units({0xFECA, J, 0xFE91, 0xFEAD}) + u'-' + units({0xFE96, J, 0xFECB, 0xFE8E, J, 0xFEB3}));
        // Two changes must happen together: reversing the order alone would put the closing sign
        // on the left, and mirroring alone would turn both signs outwards. With both, the drawn
        // text again starts with an opening sign.
        QTest::newRow("parentheses are mirrored")
            << QString::fromUtf8("(الف)") << (u'(' + units({0xFED2, J, 0xFEDF, 0xFE8D}) + u')');
        QTest::newRow("zero-width non-joiner ends the join and stays")
            << QString::fromUtf8("می\u200Cروم") << units({0xFEE1, 0xFEED, 0xFEAD, 0x200C, 0xFEF0, J, 0xFEE3});
        QTest::newRow("Persian digit stays, the letter before it does not join it")
            << QString::fromUtf8("درس۲") << units({0x06F2, 0xFEB1, 0xFEAD, 0xFEA9});
        QTest::newRow("hamza after alef at the end is isolated")
            << QString::fromUtf8("هواء") << units({0xFE80, 0xFE8D, 0xFEEE, J, 0xFEEB});
        QTest::newRow("yeh with hamza inside a word is medial")
            << QString::fromUtf8("مسئله") << units({0xFEEA, J, 0xFEE0, J, 0xFE8C, J, 0xFEB4, J, 0xFEE3});
        QTest::newRow("Arabic question mark, space and a Latin word: the space stays between")
            << QString::fromUtf8("؟ abc") << (QStringLiteral("abc ") + QChar(0x061F));
        QTest::newRow("a.b inside Persian text stays a.b")
            << QString::fromUtf8("ب a.b ب") << (units({0xFE8F}) + QStringLiteral(" a.b ") + units({0xFE8F}));
        QTest::newRow("space between Latin words stays in the Latin run")
            << QString::fromUtf8("ب hello world ب")
            << (units({0xFE8F}) + QStringLiteral(" hello world ") + units({0xFE8F}));
        // The pair must stay two glyphs with a marker between them. A single ligature glyph such
        // as U+FEFB would break the one-glyph-per-character count that the long random test relies
        // on.
        QTest::newRow("lam before alef: no ligature")
            << QString::fromUtf8("لا") << units({0xFE8E, J, 0xFEDF});
        // U+06A9 comes first here and takes FEDB, while U+0643 after it takes FB8F, so either
        // letter can yield glyphs from both presentation blocks. The lone yeh takes FEEF, the form
        // without dots.
        QTest::newRow("kaf and keheh share forms, yehs are dotless at the end")
            << QString::fromUtf8("کك ی") << (units({0xFEEF}) + u' ' + units({0xFB8F, J, 0xFEDB}));
        // Faults of the literal tables, mended: alef with hamza above never joins the next letter,
        // and the Arabic question mark joins nothing.
        QTest::newRow("alef with hamza above does not join the next letter")
            << QString::fromUtf8("تأثیر") << units({0xFEAE, J, 0xFEF4, J, 0xFE9B, 0xFE84, J, 0xFE97});
        QTest::newRow("letter before the Arabic question mark takes a final form")
            << QString::fromUtf8("خوبی؟") << units({0x061F, 0xFEF0, J, 0xFE91, 0xFEEE, J, 0xFEA7});
        QTest::newRow("letter after the Arabic question mark does not join it")
            << QString::fromUtf8("؟ب") << units({0xFE8F, 0x061F});
        // Nothing is lost: letters of Arabic spelling, digits of every kind, guillemets, signs.
        QTest::newRow("waw with hamza joins only the letter before it")
            << QString::fromUtf8("سؤال") << units({0xFEDD, 0xFE8D, 0xFE86, J, 0xFEB3});
        QTest::newRow("alef with hamza below joins only the letter before it")
            << QString::fromUtf8("إبر") << units({0xFEAE, J, 0xFE91, 0xFE87});
        QTest::newRow("Persian digits form number runs")
            << QString::fromUtf8("ضرب ۳ در ۴ می‌شود ۱۲")
            << (QString::fromUtf8("۱۲ ") + units({0xFEA9, 0xFEEE, J, 0xFEB7, 0x200C, 0xFEF0, J, 0xFEE3}) + u' '
                + QString::fromUtf8("۴ ") + units({0xFEAD, 0xFEA9}) + u' ' + QString::fromUtf8("۳ ")
                + units({0xFE8F, 0xFEAE, J, 0xFEBF}));
        QTest::newRow("Arabic-Indic digits form number runs")
            << QString::fromUtf8("ب ١٢") << (QString::fromUtf8("١٢ ") + units({0xFE8F}));
        QTest::newRow("guillemets are mirrored")
            << QString::fromUtf8("«ب»") << (u'\u00AB' + units({0xFE8F}) + u'\u00BB');
        QTest::newRow("Arabic semicolon stays in place and joins nothing")
            << QString::fromUtf8("ب؛ج") << units({0xFE9D, 0x061B, 0xFE8F});
        QTest::newRow("teh marbuta joins the letter before it")
            << QString::fromUtf8("بة") << units({0xFE94, J, 0xFE91});
        QTest::newRow("alef maksura at the end of a word")
            << QString::fromUtf8("موسى") << units({0xFEF0, J, 0xFEB3, 0xFEEE, J, 0xFEE3});
        QTest::newRow("tatweel stays and both neighbours join it")
            << QString::fromUtf8("بـب") << units({0xFE90, J, 0x0640, J, 0xFE91});
        QTest::newRow("emoji stays in place and joins nothing")
            << QString::fromUtf8("ب✨ب") << units({0xFE8F, 0x2728, 0xFE8F});
        // QString stores this emoji as the units D83D DE00. Reversing unit by unit would give DE00
        // D83D, which is not a valid character, so the pair has to move as one.
        QTest::newRow("emoji outside the basic plane keeps its two halves in order")
            << QString::fromUtf8("ب😀") << (QString::fromUtf8("😀") + units({0xFE8F}));
        // The override and the line feed leave no unit in the output, yet the override still
        // separates the two letters: both come out as isolated FE8F with no marker between them.
        QTest::newRow("controls go, the letter beside them does not join them")
            << QString::fromUtf8("ب\u202Eب\u000A") << units({0xFE8F, 0xFE8F});
        // Hamza joins neither side.
        QTest::newRow("yeh before a final hamza takes its final form")
            << QString::fromUtf8("شیء") << units({0xFE80, 0xFEF0, J, 0xFEB7});
        QTest::newRow("hamza at the start is not drawn as yeh with hamza")
            << QString::fromUtf8("ءاب") << units({0xFE8F, 0xFE8D, 0xFE80});
        // Every mark is skipped when a letter looks for its neighbours.
        QTest::newRow("lam under kasra and shadda joins the meem after it")
            << QString::fromUtf8("مُعَلِّم")
            << units({0xFEE2, J, 0x0650, 0x0651, 0xFEE0, J, 0x064E, 0xFECC, J, 0x064F, 0xFEE3});
        QTest::newRow("kaf under damma and shadda joins the reh after it")
            << QString::fromUtf8("تَشَکُّر")
            << units({0xFEAE, J, 0x064F, 0x0651, 0xFEDC, J, 0x064E, 0xFEB8, J, 0x064E, 0xFE97});
        QTest::newRow("sukun is a mark too")
            << QString::fromUtf8("دَسْت") << units({0xFE96, J, 0x0652, 0xFEB3, 0x064E, 0xFEA9});
        // A space between right-to-left text and a following Latin or number run stays between.
        QTest::newRow("space after the question mark stays before the Latin word")
            << QString::fromUtf8("سلام؟ abc")
            << (QStringLiteral("abc ") + units({0x061F, 0xFEE1, 0xFE8E, J, 0xFEE0, J, 0xFEB3}));
        QTest::newRow("space after a vowelled letter stays before the Latin word")
            << QString::fromUtf8("بَ abc") << (QStringLiteral("abc ") + units({0x064E, 0xFE8F}));
        QTest::newRow("number right after a vowelled letter") << QString::fromUtf8("بَ5")
                                                            << (QStringLiteral("5") + units({0x064E, 0xFE8F}));
        // The question mark is typed last, so it belongs at the far left, beyond the number. Were
        // it kept inside the number run, the drawing would start with 5 and the mark would seem to
        // come before it.
        QTest::newRow("question mark after a number reads after it")
            << QString::fromUtf8("درس 5؟") << (units({0x061F}) + QStringLiteral("5 ") + units({0xFEB1, 0xFEAD, 0xFEA9}));
        QTest::newRow("a neutral put in front ends the Latin run before it")
            << QString::fromUtf8("abc \u2590") << QString::fromUtf8("\u2590 abc");
        QTest::newRow("percent sign stays with a number on its own") << QStringLiteral("10%") << QStringLiteral("10%");
        QTest::newRow("percent sign before a number on its own") << QStringLiteral("%10") << QStringLiteral("%10");
        // A reader coming from the right meets 50 first and then the sign, so the sign is drawn on
        // the left. The two rows above have no Persian letter and keep the order as typed.
        QTest::newRow("percent sign reads after a number in Persian text")
            << QString::fromUtf8("ب 50% ب") << (units({0xFE8F}) + QStringLiteral(" %50 ") + units({0xFE8F}));
        // Several spaces after a Latin run: before a symbol they go in front with it (as fribidi
        // has it too), before more Latin they stay inside the run.
        QTest::newRow("Latin run, several spaces, then a symbol")
            << QString::fromUtf8("abc   \u2590") << QString::fromUtf8("\u2590   abc");
        QTest::newRow("Latin run, several spaces, then a sign, in Persian text")
            << QString::fromUtf8("ب abc   !") << (QStringLiteral("!   abc ") + units({0xFE8F}));
        QTest::newRow("Latin run, several spaces, then Latin again")
            << QStringLiteral("abc   ab") << QStringLiteral("abc   ab");
        // The last Persian digit takes its signs as every other digit does: with the number on
        // its own, or after a Latin word; after Persian letters the sign reads after it.
        QTest::newRow("Persian nine keeps its percent sign") << QString::fromUtf8("۹%") << QString::fromUtf8("۹%");
        // Zero and nine are the two ends of the range U+06F0 to U+06F9, so a bound that is off by
        // one at either end shows up in these rows.
        QTest::newRow("Persian zero keeps its percent sign") << QString::fromUtf8("۰%") << QString::fromUtf8("۰%");
        QTest::newRow("Persian nine keeps its dollar sign") << QString::fromUtf8("$۹") << QString::fromUtf8("$۹");
        QTest::newRow("Persian nine keeps its number sign") << QString::fromUtf8("#۹") << QString::fromUtf8("#۹");
        QTest::newRow("Persian nine and its sign after a Latin word")
            << QString::fromUtf8("ab ۹%") << QString::fromUtf8("ab ۹%");
        QTest::newRow("Persian nine after a Persian letter takes the sign on its left")
            << QString::fromUtf8("ب ۹% ب") << (units({0xFE8F}) + QString::fromUtf8(" %۹ ") + units({0xFE8F}));
        // Handled as two separate runs, the numbers would change places and be drawn as 34 12.
        QTest::newRow("numbers with only a space between stay one run, as written")
            << QString::fromUtf8("ب 12 34") << (QStringLiteral("12 34 ") + units({0xFE8F}));
    }

    // Each row gets a converter of its own, so nothing can carry over from one row to the next. On
    // failure the message shows both strings as code units.
    void convertsExamples()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QString got = ConvertFarsiStyle().convertText(input);
        QVERIFY2(got == expected, qPrintable(hex(got) + QStringLiteral("  expected  ") + hex(expected)));
    }

    void characterSetsHoldTheirDocumentedRelations()
    {
        using C = ConvertFarsiStyle;
        // The characters allowed to be neutral without being left-to-right. It is an upper limit
        // only: the loop fails on a ninth such character, but not if one of these eight leaves the
        // neutral set.
        const QString nNotL = QStringLiteral("()<>[]\u00AB\u00BB");
        // The counter is an int because a char16_t would wrap from FFFF to 0 and never reach the
        // limit. Surrogate halves are checked as plain units too.
        for (int u = 0; u < 0x10000; ++u) {
            const char16_t c = char16_t(u);
            QVERIFY2(!(C::inEN(c) && C::inNeutral(c)), qPrintable(QString::number(u, 16)));
            if (C::inNeutral(c) && !C::inLTR(c))
                QVERIFY2(nNotL.contains(QChar(c)), qPrintable(QString::number(u, 16)));
            // Stops before sukun, U+0652, which is covered through conversion by the row that
            // names it.
            if (c >= 0x064B && c <= 0x0651)
                QVERIFY(C::inMark(c) && C::inNoJoinNext(c) && C::inLTR(c));
        }
        // These three checks pin characters that look alike but are classed differently: the
        // semicolon is neutral and blocks no join, the braces are not neutral and block joins on
        // both sides, and the last three signs are in neither direction set.
        QVERIFY(C::inNeutral(u';') && C::inLTR(u';') && !C::inNoJoinPrev(u';') && !C::inNoJoinNext(u';'));
        for (char16_t brace : {u'{', u'}'})
            QVERIFY(!C::inNeutral(brace) && !C::inLTR(brace) && C::inNoJoinPrev(brace) && C::inNoJoinNext(brace));
        for (char16_t never : {u'^', u'`', u'~'})
            QVERIFY(!C::inNeutral(never) && !C::inLTR(never));
    }

    // Form names are matched as text, and the medial one is spelled "Middle". Letters that do not
    // join onward answer "Initial" with their isolated glyph, as U+0622 gives FE81. An empty
    // result means there is no entry, not that the character is dropped: conversion still keeps
    // the digit U+06F2. QCOMPARE treats null and empty strings as equal, so callers cannot rely on
    // either.
    void tableLookUpByFormName()
    {
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar(0x0628), u"Middle"), QString(QChar(0xFE92)));
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar(0x0622), u"Initial"), QString(QChar(0xFE81)));
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar(0x06BE), u"Final"), QString(QChar(0xFEEA)));
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar(0x0621), u"Initial"), QString(QChar(0xFE80)));
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar('<'), u"Isolated"), QStringLiteral(">"));
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar('<'), u"Final"), QString());
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar(0x06F2), u"Isolated"), QString());
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar(0x00AB), u"Isolated"), QString(QChar(0x00BB)));
        QCOMPARE(ConvertFarsiStyle::returnChars(QChar(0x0628), u"Nonsense"), QString());
    }

    void badInputNeitherHangsNorCrashes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only spaces") << QStringLiteral("   ") << QStringLiteral("   ");
        QTest::newRow("only marks") << QString::fromUtf8("\u064E\u0650\u0651") << QString::fromUtf8("\u064E\u0650\u0651");
        // The digits are typed first, so they end up on the right, still as 1 then 2. Tatweel and
        // the zero-width joiner follow to the left, with a marker between them because both sides
        // join.
        QTest::newRow("digits, tatweel and joiner all stay")
            << QString::fromUtf8("\u06F1\u06F2\u0640\u200D") << units({0x200D, J, 0x0640, 0x06F1, 0x06F2});
        QTest::newRow("mark at the very start") << QString::fromUtf8("\u0651ب") << units({0xFE8F, 0x0651});
    }

    void badInputNeitherHangsNorCrashes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QString got = ConvertFarsiStyle().convertText(input);
        QVERIFY2(got == expected, qPrintable(hex(got)));
    }

    void longMixedTextStaysBounded()
    {
        // Every kind of character the rules treat differently, 10,000 of them in random order.
        const QString alphabet = QString::fromUtf8("سلامبپتثجچحخدذرزژشصضطظعغفقکگلمنوهیئءأآؤإةۀى ‌‍،؟؛.-()[]<>{}:;!%٪^~abcXYZ0123456789ًٌٍَُِّْ۱١«»ـ✨\u2004");
        // The fixed seed gives the same text on every run, so a failure can be repeated.
        QRandomGenerator rng(4);
        QString text;
        for (int i = 0; i < 10000; ++i)
            text += alphabet.at(rng.bounded(int(alphabet.size())));
        QElapsedTimer t;
        t.start();
        const QString out = ConvertFarsiStyle().convertText(text);
        // The clock is read only after the conversion returns, so this catches time that grows too
        // fast with length; an endless loop would never get here.
        QVERIFY(t.elapsed() < 1000);
        QVERIFY(!out.isEmpty());
        // At most one join marker per character, as in the first example, where four letters give
        // six units.
        QVERIFY(out.size() <= 2 * text.size());
        // Every character reaches the output, one glyph each, besides the join markers.
        QCOMPARE(QString(out).remove(QChar(J)).size(), text.size());
    }

    // A row of equal letters reads the same in both directions, so only the closing " b" reveals a
    // reversed run. The space before it stays inside the run, while the one after beh is drawn
    // between the run and beh.
    void runOfLatinAfterManyNeutralsKeepsItsOrder()
    {
        // Long runs of left-to-right text go through the insertion path repeatedly.
        const QString latin = QString(2000, QLatin1Char('a')) + QStringLiteral(" b");
        const QString out = ConvertFarsiStyle().convertText(QString::fromUtf8("ب ") + latin);
        QCOMPARE(out, latin + u' ' + QChar(0xFE8F));
    }
};

// The moc include after it is needed because the Q_OBJECT class is defined in a source file, not
// in a header.
QTEST_MAIN(TestConvertFarsiStyle)
#include "tst_convertfarsistyle.moc"
