// The kit's pure helpers: scaling arithmetic, placeholder substitution, random picks, tokens,
// version compare, market ids, and the settings keys with their read rules (through the real
// settings file, read back as a new run would).
#include "support/TestEnv.h"
#include "model/GlobalStorageTableList.h"
#include "platform/AppState.h"
#include "utility/calcaulate/SimpleCalculate.h"
#include "utility/sellermanager/Seller.h"
#include "utility/usefulfunction/GlobalStorage.h"
#include "utility/usefulfunction/ScaleManager.h"
#include "utility/usefulfunction/SharedFunction.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// Checks the kit's static helpers by feeding them values and comparing exact results, with tables
// of rows where a rule has several edge cases. The helpers keep no state between these tests,
// apart from the settings store, which one test fills, drops from memory and reads again. The
// expected values fix the rules that callers depend on: how ties round, which window side sets the
// scale, what missing or malformed input yields, and how stored settings are interpreted. Random
// helpers are checked by range, distinctness and termination, since their results cannot be
// predicted.
class TestKitHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundsToTwoSignificantDigitsHalvesUp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // 720 / 1280 is the design ratio. It rounds to 0.56, the value that separates width-bound
        // from height-bound windows in the scale table below.
        QTest::newRow("design 0.5625") << 720.0 / 1280.0 << 0.56;
        QTest::newRow("1366x768") << 768.0 / 1366.0 << 0.56;
        QTest::newRow("exact half 0.555") << 0.555 << 0.56;
        // 0.625 is exact in binary, so this is a true tie: rounding halves to even would give
        // 0.62.
        QTest::newRow("exact half 0.625") << 0.625 << 0.63;
        QTest::newRow("just below half") << 0.55499 << 0.55;
        QTest::newRow("0.46") << 1080.0 / 2340.0 << 0.46;
        QTest::newRow("0.75") << 0.75 << 0.75;
        // Significant digits are counted, not decimals: 1.777 keeps one digit after the point,
        // 0.5625 keeps two.
        QTest::newRow("portrait 1.777") << 1920.0 / 1080.0 << 1.8;
        // The carry runs through both digits: 0.0995 becomes 0.10.
        QTest::newRow("small 0.0995") << 0.0995 << 0.1;
        // Zero has no leading digit to scale by, so it must come back as it is.
        QTest::newRow("zero") << 0.0 << 0.0;
    }
    void roundsToTwoSignificantDigitsHalvesUp()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(ScaleManager::roundTwoSignificant(value), rounded);
    }

    void scaleFactorFollowsThePartsTable_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("factor");
        QTest::newRow("1920x1080 width-bound") << 1920.0 << 1080.0 << 1.5;
        // 1080 / 2340 rounds to 0.46, below the design's 0.56, so the height decides: 1080 / 720 =
        // 1.5. The width would give about 1.83 and overflow the window.
        QTest::newRow("2340x1080 height-bound") << 2340.0 << 1080.0 << 1.5;
        QTest::newRow("2048x1536 width-bound") << 2048.0 << 1536.0 << 1.6;
        // The rounded ratios are compared, not the two factors. 768 / 1366 is 0.562 and rounds to
        // 0.56 like the design, so the width wins although 768 / 720 is marginally smaller than
        // 1366 / 1280.
        QTest::newRow("1366x768 width-bound") << 1366.0 << 768.0 << 1366.0 / 1280.0;
        // Same rule with a visible effect: 0.556 rounds to 0.56, so the factor is 2000 / 1280 =
        // 1.5625. The scaled stage is then 1125 px high in a window of 1112.
        QTest::newRow("2000x1112 width-bound past the edge") << 2000.0 << 1112.0 << 1.5625;
        QTest::newRow("1280x800 width-bound") << 1280.0 << 800.0 << 1.0;
        QTest::newRow("zero width") << 0.0 << 720.0 << 0.0;
        QTest::newRow("zero height") << 1280.0 << 0.0 << 0.0;
        // With both sides zero the ratio would be 0 / 0. The factor must be a plain 0, since a NaN
        // would spread into each size computed from it.
        QTest::newRow("zero window") << 0.0 << 0.0 << 0.0;
    }
    void scaleFactorFollowsThePartsTable()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, factor);
        QCOMPARE(ScaleManager::scaleFactor(w, h), factor);
    }

    void substituteCascade_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("result");
        QTest::newRow("two values") << "a{0}b{1}" << QVariantList{1, "x"} << "a1bx";
        // A single list argument is unpacked, so its elements fill the placeholders just as
        // separate arguments do.
        QTest::newRow("one array argument") << "a{0}b{1}" << QVariantList{QVariantList{1, "x"}} << "a1bx";
        QTest::newRow("repeated placeholder") << "{0}{0}" << QVariantList{7} << "77";
        // An index without a value leaves its placeholder in the text instead of blanking it.
        QTest::newRow("placeholder without value") << "{2}" << QVariantList{1} << "{2}";
        // Values go in one after the other over the whole text: the first step gives "<{1}>-{1}",
        // the second turns both places into z.
        QTest::newRow("value holding {1} is replaced in turn") << "{0}-{1}" << QVariantList{"<{1}>", "z"} << "<z>-z";
        QTest::newRow("whole double as integer text") << "n{0}" << QVariantList{3.0} << "n3";
        QTest::newRow("fraction") << "n{0}" << QVariantList{2.5} << "n2.5";
        // Numbers are written out in full, never with an exponent, however large or small they
        // are.
        QTest::newRow("large number with all its digits") << "n{0}" << QVariantList{1e20} << "n100000000000000000000";
        QTest::newRow("small number without exponent") << "n{0}" << QVariantList{0.0000001} << "n0.0000001";
        // The sum of 0.1 and 0.2 is not exactly 0.3 as a double, and the text must show the digits
        // that read back to the same value.
        QTest::newRow("fraction not rounded") << "n{0}" << QVariantList{0.1 + 0.2} << "n0.30000000000000004";
        QTest::newRow("no values") << "a{0}" << QVariantList{} << "a{0}";
    }
    void substituteCascade()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, values);
        QFETCH(QString, result);
        QCOMPARE(SharedFunction::substitute(text, values), result);
    }

    void substituteVariadicAndNull()
    {
        QCOMPARE(SharedFunction::substitute("a{0}b{1}", 1, "x"), QString("a1bx"));
        QCOMPARE(SharedFunction::substitute("{0}{1}{2}", 2u, QString("science"), QString("4")), QString("2science4"));
        const QString nullText = SharedFunction::substitute(QString(), 1);
        // A null string compares equal to an empty one in Qt, so the comparison below would not
        // notice a null result.
        QVERIFY(!nullText.isNull());
        QCOMPARE(nullText, QString(""));
    }

    void textHelpers()
    {
        // No digits gives a null string, which a caller can tell apart from a number that was
        // found.
        QVERIFY(SharedFunction::AdvanceNumFinder("lesson_mc").isNull());
        QCOMPARE(SharedFunction::AdvanceNumFinder("lesson_12_mc"), QString("12"));
        // Only the first run of digits is returned.
        QCOMPARE(SharedFunction::AdvanceNumFinder("a12b34"), QString("12"));
        QCOMPARE(SharedFunction::Trim("  0 \n"), QString("0"));
        // 3725 s is 62 min 5 s. Whole hours are dropped, so the minutes show 62 - 60 = 2.
        QCOMPARE(SharedFunction::SecondToMin("3725"), QString("02 : 05"));
        QCOMPARE(SharedFunction::SecondToMin("59"), QString("00 : 59"));
        // Text that is not a number counts as zero seconds.
        QCOMPARE(SharedFunction::SecondToMin("abc"), QString("00 : 00"));
        // Only the first match is replaced. The second argument is a regular expression, as the
        // next line shows.
        QCOMPARE(SharedFunction::ReplaceText("a-b-c", "-", "+"), QString("a+b-c"));
        QCOMPARE(SharedFunction::ReplaceText("a1b22", "[0-9]+", "#"), QString("a#b22"));
        QCOMPARE(SharedFunction::ReplaceText("keep(", "(", "x"), QString("keep("));   // invalid expression
        QVERIFY(SharedFunction::IsEven(0));
        QVERIFY(!SharedFunction::IsEven(7));
        QCOMPARE(SimpleCalculate::insertText("abc", 0, "X"), QString("Xabc"));
        QCOMPARE(SimpleCalculate::insertText("abc", 2, "X"), QString("abXc"));
        // A position beyond the end appends the text.
        QCOMPARE(SimpleCalculate::insertText("abc", 99, "X"), QString("abcX"));
    }

    void randomBoundsAreInclusive()
    {
        QSet<qint64> seen;
        // 2000 draws from three values make it practically impossible that one of them never turns
        // up by chance.
        for (int i = 0; i < 2000; ++i) {
            QCOMPARE(SharedFunction::GenerateRandom(1, 1), 1);
            const qint64 two = SharedFunction::GenerateRandom(10, 99);
            QVERIFY(two >= 10 && two <= 99);
            const qint64 small = SharedFunction::GenerateRandom(0, 2);
            QVERIFY(small >= 0 && small <= 2);
            seen.insert(small);
        }
        QCOMPARE(seen.size(), 3);   // both ends are drawn
        // The full range holds 2^64 values, one more than 64 bits can count, so a plain max - min
        // + 1 would overflow. Whatever comes back is in range; the check is that the call returns.
        const qint64 wide = SharedFunction::GenerateRandom(std::numeric_limits<qint64>::min(),
                                                           std::numeric_limits<qint64>::max());
        Q_UNUSED(wide);
        // Reversed bounds are accepted and mean the same interval.
        const qint64 swapped = SharedFunction::GenerateRandom(5, 3);
        QVERIFY(swapped >= 3 && swapped <= 5);
    }

    void generateArrayDrawsDistinctNumbersFromIndexOne()
    {
        const QVariantList all = SharedFunction::GenerateArray(0, 4, 5);
        QCOMPARE(all.size(), 6);
        // Index 0 is an invalid filler and the numbers start at 1, so the list is one longer than
        // the count asked for.
        QVERIFY(!all.at(0).isValid());
        QSet<uint> values;
        for (int i = 1; i <= 5; ++i)
            values.insert(all.at(i).toUInt());
        // Five draws from five values: the set is complete only if none was repeated.
        QCOMPARE(values, (QSet<uint>{0, 1, 2, 3, 4}));

        const QVariantList some = SharedFunction::GenerateArray(10, 20, 3);
        QCOMPARE(some.size(), 4);
        // The third argument is the count and the fourth the number left out: two draws from 1 to
        // 3 without 2 leave just 1 and 3.
        const QVariantList excl = SharedFunction::GenerateArrayWithExclusiveNumber(1, 3, 2, 2);
        QCOMPARE(excl.size(), 3);
        QCOMPARE((QSet<uint>{excl.at(1).toUInt(), excl.at(2).toUInt()}), (QSet<uint>{1, 3}));
    }

    void generateArrayEndsWhenAskedForTooMany()
    {
        QElapsedTimer t;
        t.start();
        // Each announcement covers one message, so it is repeated before each call that has to
        // warn.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("GenerateArray"));
        // 0 to 4 holds five numbers, so six distinct ones cannot exist. Drawing until enough are
        // found would never end.
        QVERIFY(SharedFunction::GenerateArray(0, 4, 6).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("GenerateArray"));
        // Three values less the excluded one leave two, so a count of three is already too many.
        QVERIFY(SharedFunction::GenerateArrayWithExclusiveNumber(1, 3, 3, 2).isEmpty());
        // Unlike GenerateRandom, reversed bounds are not swapped here: they form a range with
        // nothing in it.
        QVERIFY(SharedFunction::GenerateArray(5, 4, 1).isEmpty());   // empty range
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("GenerateArray"));
        // The count fits an unsigned 32-bit integer but not a signed one. It has to be refused
        // before space is reserved or drawing begins.
        QVERIFY(SharedFunction::GenerateArray(7, 7, 4000000000u).isEmpty());
        QVERIFY(t.elapsed() < 1000);
    }

    void tokenIsLettersAndDigits()
    {
        const QString token = SimpleCalculate::generateToken(50);
        QCOMPARE(token.size(), 50);
        QVERIFY(QRegularExpression("^[a-zA-Z0-9]{50}$").match(token).hasMatch());
        // 26 lower-case letters, 26 capitals and 10 digits.
        QCOMPARE(SimpleCalculate::TOKEN_ALPHABET.size(), 62);
        QVERIFY(SimpleCalculate::generateToken(0).isEmpty());
        // A negative length is treated like zero.
        QVERIFY(SimpleCalculate::generateToken(-3).isEmpty());
        // With 62^50 possible tokens, two equal ones in a row would mean that the generator
        // repeats itself.
        QVERIFY(SimpleCalculate::generateToken(50) != token);
    }

    void versionCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("equal") << "1.2.0" << "1.2.0" << 0;
        // Parts are compared as numbers: 10 is above 9, whereas as text "10" sorts before "9".
        QTest::newRow("numeric not textual") << "1.10" << "1.9" << 1;
        // The first differing part decides, 2 against 3, and the longer version does not win by
        // its length.
        QTest::newRow("lower") << "1.2.3" << "1.3" << -1;
        // Missing parts are not filled up with zeros: when the shared parts are equal, the version
        // with more of them is higher.
        QTest::newRow("more parts is higher") << "1.2.0" << "1.2" << 1;
        QTest::newRow("fewer parts is lower") << "2" << "2.0.1" << -1;
        // A part too large for an integer is held at the maximum. If it fell to 0 on overflow,
        // this version would compare lower than 1.5.
        QTest::newRow("huge part saturates") << "1.99999999999999999999999" << "1.5" << 1;
    }
    void versionCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        QCOMPARE(SimpleCalculate::versionCompare(a, b), result);
    }

    void marketIds()
    {
        QCOMPARE(Seller::MARKET_APALL, QString("apall"));
        QCOMPARE(Seller::MARKET_BAZAAR, QString("bazaar"));
        QCOMPARE(Seller::MARKET_QUADREL_DESKTOP, QString("quadrel_desktop"));
        const QStringList codes = {Seller::WEBSITE_QUADREL, Seller::WEBSITE_APKTOPS, Seller::WEBSITE_ANDROIDINA,
                                   Seller::WEBSITE_BAZAAR, Seller::WEBSITE_MYKET, Seller::WEBSITE_PATOUGHU,
                                   Seller::WEBSITE_IRDL, Seller::WEBSITE_ANDROIDKADEH, Seller::WEBSITE_ANDROIDGOZAR,
                                   Seller::WEBSITE_ANDROIDHA, Seller::WEBSITE_4DOWNLOADS};
        // The comparison is by position, so each constant has to keep its own code; 1001 is not
        // among them.
        QCOMPARE(codes, (QStringList{"1000", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009",
                                     "1010", "1011"}));
        QVERIFY(Seller::isBazaar("bazaar"));
        QVERIFY(!Seller::isBazaar("apall"));
    }

    void settingsKeysAreExact()
    {
        // The literals are spelled out because values are stored under these names: after a change
        // of spelling, what was saved before would no longer be found.
        QCOMPARE(GlobalStorageTableList::shemshKey(2, "science", "4"), QString("dorvi_shemsh2_science_4"));
        QCOMPARE(GlobalStorageTableList::totalShemshKey(3), QString("total_shemsh_section3"));
        QCOMPARE(GlobalStorageTableList::totalGetShemshKey(1), QString("total_get_shemsh_section1"));
        QCOMPARE(GlobalStorageTableList::newFeatureKey("1.2.0"), QString("dorvipavrel_new_feature_txt1.2.0"));
        QCOMPARE(GlobalStorageTableList::SECTION, QString("dorvipavrel_section"));
        QCOMPARE(GlobalStorageTableList::TAPSELL_TIMMING, QString("dorvipavrel_tapsell_date"));
        QCOMPARE(GlobalStorageTableList::PROTECT_YOUR_SELF_IS_UNLOCK, QString("protect_your_self_locker"));
    }

    // Values go through the real store and are read back after the in-memory copy is dropped,
    // as the next run reads them.
    void readRulesAfterARestart()
    {
        // Lives until the test returns, so the saving and the reading back both happen within it.
        testenv::FreshHome home;
        using K = GlobalStorageTableList;
        QVERIFY(GlobalStorage::save(K::MUSIC_BACKGROUND, false));
        // Text, not a Boolean: this is the odd value that the effectsOn() check below relies on.
        QVERIFY(GlobalStorage::save(K::MUSIC_EFFECT, QStringLiteral("false")));
        QVERIFY(GlobalStorage::save(K::totalShemshKey(3), 6));
        QVERIFY(GlobalStorage::save(K::PROTECT_YOUR_SELF_IS_UNLOCK, QStringLiteral("yes")));
        QVERIFY(GlobalStorage::save(K::shemshKey(2, "science", "4"), K::SHEMSH_AWARDED));
        QVERIFY(GlobalStorage::save(K::SECTION, 4));
        platform::AppState::renew<GlobalStorage::State>();

        QVERIFY(!K::musicOn(GlobalStorage::load(K::MUSIC_BACKGROUND)));
        QVERIFY(K::effectsOn(GlobalStorage::load(K::MUSIC_EFFECT)));   // only a Boolean false is off
        // A switch that was never stored counts as on.
        QVERIFY(K::musicOn(GlobalStorage::load("never_stored")));
        QCOMPARE(K::goldBars(GlobalStorage::load(K::totalShemshKey(3))), 6u);
        QCOMPARE(K::goldBars(GlobalStorage::load(K::totalShemshKey(1))), 0u);
        QVERIFY(K::protectUnlocked(GlobalStorage::load(K::PROTECT_YOUR_SELF_IS_UNLOCK)));
        QCOMPARE(K::toggledProtect(GlobalStorage::load(K::PROTECT_YOUR_SELF_IS_UNLOCK)), QString("no"));
        QVERIFY(K::shemshAwarded(GlobalStorage::load(K::shemshKey(2, "science", "4"))));
        QVERIFY(!K::shemshAwarded(GlobalStorage::load(K::shemshKey(2, "science", "5"))));
        // One stored number is read in two forms, as text and as an unsigned integer.
        QCOMPARE(K::sectionText(GlobalStorage::load(K::SECTION)), QString("4"));
        QCOMPARE(K::section(GlobalStorage::load(K::SECTION)), 4u);
        // A missing grade reads as the text "0", not as an empty string.
        QCOMPARE(K::sectionText(GlobalStorage::load("no_grade")), QString("0"));
        QCOMPARE(K::phoneText(GlobalStorage::load(K::PHONE_NUMBER)), QString("0"));
    }

    void readRulesOfOddValues()
    {
        using K = GlobalStorageTableList;
        QVERIFY(!K::protectUnlocked(QVariant()));
        QVERIFY(!K::protectUnlocked(QStringLiteral("no")));
        // The comparison is case-sensitive; anything other than "yes" stays locked.
        QVERIFY(!K::protectUnlocked(QStringLiteral("YES")));
        // A missing value counts as locked, so the first toggle unlocks.
        QCOMPARE(K::toggledProtect(QVariant()), QString("yes"));
        QCOMPARE(K::toggledProtect(QStringLiteral("no")), QString("yes"));
        QVERIFY(!K::shemshAwarded(QStringLiteral("checked")));
        QCOMPARE(K::goldBars(-4), 0u);
        // Fractions are cut off, not rounded.
        QCOMPARE(K::goldBars(7.9), 7u);
        QCOMPARE(K::goldBars(QStringLiteral("junk")), 0u);
        // Too large a number is clamped to the highest unsigned value, because converting an
        // out-of-range double directly is undefined in C++.
        QCOMPARE(K::goldBars(1e20), std::numeric_limits<uint>::max());
        // A stamp that was never stored is earlier than every time, even 0, so a first run counts
        // as due.
        QVERIFY(K::stampEarlierThan(QVariant(), 0));
        QVERIFY(K::stampEarlierThan(1000.0, 2000));
        QVERIFY(!K::stampEarlierThan(3000.0, 2000));
        QVERIFY(K::switchOn(QVariant(true)));
        QVERIFY(K::switchOn(QVariant(0)));   // a number is not the Boolean false
    }
};

// Each of the two test sources defines its own main(), so they have to be built as separate
// executables.
QTEST_MAIN(TestKitHelpers)
#include "tst_kithelpers.moc"
