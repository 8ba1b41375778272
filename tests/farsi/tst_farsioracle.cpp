// Letter shaping against an outside oracle: GNU FriBidi's Arabic shaping and reordering (the
// fribidi command of libfribidi-bin), over every pair and triple of letters, digits, signs and
// marks, and a corpus of real sentences, vowelled first-grade words among them. Only the
// deliberate differences are mapped before comparing:
//   - fribidi forms lam-alef ligatures; captions keep lam and alef apart;
//   - kaf and keheh share keheh's isolated/final and kaf's initial/medial forms;
//   - both yehs use the dotless isolated/final and Arabic yeh's initial/medial forms;
//   - heh doachashmee takes the forms of heh;
//   - fribidi keeps a mark after its letter in visual order, captions put it before the letter,
//   - fribidi leaves a letter that has one form (hamza) as it is, captions take its isolated form;
//   - fribidi pads a ligature with U+FEFF to keep the length; the padding goes;
//   - the join marker U+200A is removed from ours.
//   - several marks on one letter keep their line order in ours.
// Nothing else is masked. One rule of the captions differs from fribidi and is kept: a number or
// Latin word followed by neutrals or symbols and more digits or Latin is treated as one
// left-to-right run ("10 20" stays as written); the unit tests hold it, and the generated lines
// leave it out.
#include "support/TestEnv.h"
#include "utility/farsi/ConvertFarsiStyle.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString kLetters = QString::fromUtf8("آابپتثجچحخدذرزژسشصضطظعغفقکكگلمنوهھیيأءئؤإةۀى");

QString hex(const QString &s)
{
    QStringList parts;
    for (QChar c : s)
        parts << QString::number(c.unicode(), 16).toUpper();
    return parts.join(QLatin1Char(' '));
}

// fribidi's output in the captions' conventions.
QString mapOracle(const QString &visual)
{
    static const QHash<char16_t, QString> map = [] {
        QHash<char16_t, QString> m;
        auto one = [](char16_t c) { return QString(QChar(c)); };
        auto two = [](char16_t a, char16_t b) { return QString(QChar(a)) + QChar(b); };
        // Ligatures, in visual order: alef (left) then lam (right).
        m.insert(0xFEFB, two(0xFE8E, 0xFEDF));
        m.insert(0xFEFC, two(0xFE8E, 0xFEE0));
        m.insert(0xFEF5, two(0xFE82, 0xFEDF));
        m.insert(0xFEF6, two(0xFE82, 0xFEE0));
        m.insert(0xFEF7, two(0xFE84, 0xFEDF));
        m.insert(0xFEF8, two(0xFE84, 0xFEE0));
        // kaf / keheh
        m.insert(0xFED9, one(0xFB8E));
        m.insert(0xFEDA, one(0xFB8F));
        m.insert(0xFB90, one(0xFEDB));
        m.insert(0xFB91, one(0xFEDC));
        // yeh / Farsi yeh
        m.insert(0xFEF1, one(0xFEEF));
        m.insert(0xFEF2, one(0xFEF0));
        m.insert(0xFBFC, one(0xFEEF));
        m.insert(0xFBFD, one(0xFEF0));
        m.insert(0xFBFE, one(0xFEF3));
        m.insert(0xFBFF, one(0xFEF4));
        // heh doachashmee
        m.insert(0xFBAA, one(0xFEE9));
        m.insert(0xFBAB, one(0xFEEA));
        m.insert(0xFBAC, one(0xFEEB));
        m.insert(0xFBAD, one(0xFEEC));
        m.insert(0xFEF9, two(0xFE88, 0xFEDF));
        m.insert(0xFEFA, two(0xFE88, 0xFEE0));
        // one-form letters
        m.insert(0x0621, one(0xFE80));
        m.insert(0xFEFF, QString());
        return m;
    }();
    auto isMark = [](QChar c) {
        return c.category() == QChar::Mark_NonSpacing && c.unicode() >= 0x0610 && c.unicode() <= 0x06FF;
    };
    QString out;
    out.reserve(visual.size() + 8);
    qsizetype base = 0;  // where the glyphs of the last letter (or ligature) begin
    qsizetype marks = 0; // marks already put before it, which keep their line order
    for (QChar c : visual) {
        if (isMark(c) && !out.isEmpty() && (marks > 0 || !isMark(out.back()))) {
            out.insert(base + marks++, c);
            continue;
        }
        marks = 0;
        const auto it = map.constFind(c.unicode());
        if (!isMark(c))
            base = out.size();
        out += it == map.constEnd() ? QString(c) : *it;
    }
    return out;
}

QString ours(const QString &logical)
{
    QString s = ConvertFarsiStyle().convertText(logical);
    s.remove(QChar(0x200A));
    return s;
}

// All lines through one fribidi process: right-to-left paragraphs, no padding, no breaking.
QStringList fribidi(const QStringList &lines, QString *error)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("fribidi"));
    if (exe.isEmpty()) {
        *error = QStringLiteral("fribidi not found: apt-get install libfribidi-bin");
        return {};
    }
    QProcess p;
    p.start(exe, {QStringLiteral("--nopad"), QStringLiteral("--nobreak"), QStringLiteral("--rtl")});
    if (!p.waitForStarted(5000)) {
        *error = p.errorString();
        return {};
    }
    p.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QStringLiteral("fribidi failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    if (out.size() != lines.size())
        *error = QStringLiteral("fribidi gave %1 lines for %2").arg(out.size()).arg(lines.size());
    return out;
}

// Compares every line; returns the differing ones as readable text.
QStringList differences(const QStringList &lines, QString *error)
{
    const QStringList oracle = fribidi(lines, error);
    QStringList diffs;
    if (!error->isEmpty())
        return diffs;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString want = mapOracle(oracle.at(i));
        const QString got = ours(lines.at(i));
        if (got != want)
            diffs << lines.at(i) + QStringLiteral(": ours ") + hex(got) + QStringLiteral(" / fribidi ") + hex(want);
    }
    return diffs;
}

// The first few differences, and all of them in a file beside the other test artefacts.
QString report(const QStringList &diffs)
{
    QFile all(testenv::artefactDir() + QStringLiteral("/farsi_oracle_%1.txt").arg(QTest::currentTestFunction()));
    if (all.open(QIODevice::WriteOnly))
        all.write(diffs.join(QLatin1Char('\n')).toUtf8());
    return QStringLiteral("%1 differences, first: %2").arg(diffs.size()).arg(diffs.mid(0, 5).join(QStringLiteral("\n")));
}

} // namespace

class TestFarsiOracle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPairAndTripleAgrees()
    {
        // Letters, digits of three kinds, Latin, marks, tatweel, the joiners, neutrals, signs and
        // characters that only pass through (an emoji, a symbol).
        const QString alphabet = kLetters
            + QString::fromUtf8(" \u200C\u200D؟؛«».%٪1۱١aَُِّْـ✨×");
        const QRegularExpression numberRun(QString::fromUtf8("[0-9۰-۹٠-٩a][^%1]+[0-9۰-۹٠-٩a]").arg(kLetters));
        QStringList lines;
        // Marks only where a writer puts them: after a letter (or the tatweel), one after another.
        // The zero-width (non-)joiner only after a letter, where it changes how letters join.
        const QRegularExpression strayMark(QString::fromUtf8("(^|[^%1ـَُِّْ])[َُِّْ]|(^|[^%1])[\u200C\u200D]").arg(kLetters));
        auto add = [&](const QString &line) {
            if (!numberRun.match(line).hasMatch() && !strayMark.match(line).hasMatch())
                lines << line;
        };
        for (QChar a : alphabet)
            for (QChar b : alphabet) {
                add(QString(a) + b);
                for (QChar c : alphabet)
                    add(QString(a) + b + c);
            }
        QString error;
        const QStringList diffs = differences(lines, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(diffs.isEmpty(), qPrintable(report(diffs)));
    }

    void realSentencesAgree()
    {
        QFile f(testenv::sourceDir() + QStringLiteral("/tests/farsi/fixtures/corpus.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 80);
        QString error;
        const QStringList diffs = differences(lines, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(diffs.isEmpty(), qPrintable(report(diffs)));
    }
};

QTEST_MAIN(TestFarsiOracle)
#include "tst_farsioracle.moc"
