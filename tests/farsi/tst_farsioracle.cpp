// Letter shaping against an outside oracle: GNU FriBidi's Arabic shaping and reordering (the
// fribidi command of libfribidi-bin), over every letter pair and triple and a corpus of real
// sentences. The deliberate differences are mapped before comparing:
//   - fribidi forms lam-alef ligatures; captions keep lam and alef apart;
//   - kaf and keheh share keheh's isolated/final and kaf's initial/medial forms;
//   - both yehs use the dotless isolated/final and Arabic yeh's initial/medial forms;
//   - heh doachashmee takes the forms of heh;
//   - hamza joins on both sides here (initial and medial forms of yeh with hamza), while Unicode
//     makes it non-joining: fribidi is given a dual-joining stand-in (gueh) in its place;
//   - characters that captions drop (guillemets, Arabic semicolon) are dropped from fribidi's side;
//   - fribidi pads a ligature with U+FEFF to keep the length; the padding goes;
//   - fribidi keeps a mark after its letter in visual order, captions put it before the letter;
//   - the join marker U+200A is removed from ours.
// One difference remains and is by design: the Arabic question mark counts as left-to-right here,
// so question marks with only neutrals between them keep their line order ("؟ ؟").
#include "support/TestEnv.h"
#include "utility/farsi/ConvertFarsiStyle.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString kLetters = QString::fromUtf8("آابپتثجچحخدذرزژسشصضطظعغفقکكگلمنوهھیيأءئ");
constexpr char16_t kHamza = 0x0621;
constexpr char16_t kGueh = 0x06B3; // dual-joining, not among the caption letters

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
        // gueh standing in for hamza
        m.insert(0xFB96, one(0xFE80));
        m.insert(0xFB97, one(0xFE80));
        m.insert(0xFB98, one(0xFE8B));
        m.insert(0xFB99, one(0xFE8C));
        // dropped by the captions
        m.insert(0x00AB, QString());
        m.insert(0x00BB, QString());
        m.insert(0x061B, QString());
        m.insert(0xFEFF, QString());
        return m;
    }();
    auto isMark = [](QChar c) { return c.unicode() >= 0x064B && c.unicode() <= 0x0651; };
    QString out;
    out.reserve(visual.size() + 8);
    for (QChar c : visual) {
        if (isMark(c) && !out.isEmpty() && !isMark(out.back())) {
            out.insert(out.size() - 1, c);
            continue;
        }
        const auto it = map.constFind(c.unicode());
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
    QStringList input = lines;
    for (QString &l : input)
        l.replace(QChar(kHamza), QChar(kGueh));
    QProcess p;
    p.start(exe, {QStringLiteral("--nopad"), QStringLiteral("--nobreak"), QStringLiteral("--rtl")});
    if (!p.waitForStarted(5000)) {
        *error = p.errorString();
        return {};
    }
    p.write((input.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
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

QString report(const QStringList &diffs)
{
    return QStringLiteral("%1 differences, first: %2").arg(diffs.size()).arg(diffs.mid(0, 5).join(QStringLiteral("\n")));
}

} // namespace

class TestFarsiOracle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyLetterPairAndTripleAgrees()
    {
        // Letters, with a space, a non-joiner and the Arabic question mark among them.
        const QString alphabet = kLetters + QString::fromUtf8(" \u200C؟");
        QStringList lines;
        for (QChar a : alphabet)
            for (QChar b : alphabet) {
                lines << QString(a) + b;
                for (QChar c : alphabet)
                    lines << QString(a) + b + c;
            }
        QString error;
        QStringList diffs = differences(lines, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QRegularExpression byDesign(QString::fromUtf8("^؟[ \u200C]؟$"));
        const qsizetype explained = diffs.removeIf([&](const QString &d) {
            return byDesign.match(d.section(QLatin1Char(':'), 0, 0)).hasMatch();
        });
        QCOMPARE(explained, qsizetype(2));
        QVERIFY2(diffs.isEmpty(), qPrintable(report(diffs)));
    }

    void realSentencesAgree()
    {
        QFile f(testenv::sourceDir() + QStringLiteral("/tests/farsi/fixtures/corpus.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 40);
        QString error;
        const QStringList diffs = differences(lines, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(diffs.isEmpty(), qPrintable(report(diffs)));
    }
};

QTEST_MAIN(TestFarsiOracle)
#include "tst_farsioracle.moc"
