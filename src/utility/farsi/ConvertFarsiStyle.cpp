#include "ConvertFarsiStyle.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QTextBoundaryFinder>

namespace {

enum : uint8_t { SetE = 1, SetN = 2, SetL = 4, SetB = 8, SetA = 16, SetM = 32 };

struct Forms { char16_t c, iso, ini, med, fin; };

// The letters. Right-joining letters use the isolated form as initial and the final form as
// medial; kaf and keheh share forms, and so do both yehs (dotless when isolated or final). Hamza
// joins neither side, so it has one form (yeh with hamza's forms would draw it as ئ).
constexpr Forms kForms[] = {
    {0x0622, 0xFE81, 0xFE81, 0xFE82, 0xFE82}, {0x0627, 0xFE8D, 0xFE8D, 0xFE8E, 0xFE8E},
    {0x0628, 0xFE8F, 0xFE91, 0xFE92, 0xFE90}, {0x067E, 0xFB56, 0xFB58, 0xFB59, 0xFB57},
    {0x062A, 0xFE95, 0xFE97, 0xFE98, 0xFE96}, {0x062B, 0xFE99, 0xFE9B, 0xFE9C, 0xFE9A},
    {0x062C, 0xFE9D, 0xFE9F, 0xFEA0, 0xFE9E}, {0x0686, 0xFB7A, 0xFB7C, 0xFB7D, 0xFB7B},
    {0x062D, 0xFEA1, 0xFEA3, 0xFEA4, 0xFEA2}, {0x062E, 0xFEA5, 0xFEA7, 0xFEA8, 0xFEA6},
    {0x062F, 0xFEA9, 0xFEA9, 0xFEAA, 0xFEAA}, {0x0630, 0xFEAB, 0xFEAB, 0xFEAC, 0xFEAC},
    {0x0631, 0xFEAD, 0xFEAD, 0xFEAE, 0xFEAE}, {0x0632, 0xFEAF, 0xFEAF, 0xFEB0, 0xFEB0},
    {0x0698, 0xFB8A, 0xFB8A, 0xFB8B, 0xFB8B}, {0x0633, 0xFEB1, 0xFEB3, 0xFEB4, 0xFEB2},
    {0x0634, 0xFEB5, 0xFEB7, 0xFEB8, 0xFEB6}, {0x0635, 0xFEB9, 0xFEBB, 0xFEBC, 0xFEBA},
    {0x0636, 0xFEBD, 0xFEBF, 0xFEC0, 0xFEBE}, {0x0637, 0xFEC1, 0xFEC3, 0xFEC4, 0xFEC2},
    {0x0638, 0xFEC5, 0xFEC7, 0xFEC8, 0xFEC6}, {0x0639, 0xFEC9, 0xFECB, 0xFECC, 0xFECA},
    {0x063A, 0xFECD, 0xFECF, 0xFED0, 0xFECE}, {0x0641, 0xFED1, 0xFED3, 0xFED4, 0xFED2},
    {0x0642, 0xFED5, 0xFED7, 0xFED8, 0xFED6}, {0x06A9, 0xFB8E, 0xFEDB, 0xFEDC, 0xFB8F},
    {0x0643, 0xFB8E, 0xFEDB, 0xFEDC, 0xFB8F}, {0x06AF, 0xFB92, 0xFB94, 0xFB95, 0xFB93},
    {0x0644, 0xFEDD, 0xFEDF, 0xFEE0, 0xFEDE}, {0x0645, 0xFEE1, 0xFEE3, 0xFEE4, 0xFEE2},
    {0x0646, 0xFEE5, 0xFEE7, 0xFEE8, 0xFEE6}, {0x0648, 0xFEED, 0xFEED, 0xFEEE, 0xFEEE},
    {0x0647, 0xFEE9, 0xFEEB, 0xFEEC, 0xFEEA}, {0x06BE, 0xFEE9, 0xFEEB, 0xFEEC, 0xFEEA},
    {0x06CC, 0xFEEF, 0xFEF3, 0xFEF4, 0xFEF0}, {0x064A, 0xFEEF, 0xFEF3, 0xFEF4, 0xFEF0},
    {0x0623, 0xFE83, 0xFE83, 0xFE84, 0xFE84}, {0x0621, 0xFE80, 0xFE80, 0xFE80, 0xFE80},
    {0x0626, 0xFE89, 0xFE8B, 0xFE8C, 0xFE8A},
    // Letters of Arabic spelling that Persian texts use too: without forms they would vanish.
    {0x0624, 0xFE85, 0xFE85, 0xFE86, 0xFE86}, {0x0625, 0xFE87, 0xFE87, 0xFE88, 0xFE88},
    {0x0629, 0xFE93, 0xFE93, 0xFE94, 0xFE94}, {0x06C0, 0xFBA4, 0xFBA4, 0xFBA5, 0xFBA5},
    {0x0649, 0xFEEF, 0xFBE8, 0xFBE9, 0xFEF0},
};
static_assert(std::size(kForms) == 44);

struct Tables
{
    std::array<uint8_t, 0x10000> sets{};
    std::array<std::array<char16_t, 4>, 0x100> letters{};           // U+0600..U+06FF
    std::array<char16_t, 0x100> mirror{};

    void add(char16_t c, uint8_t bits) { sets[c] |= bits; }
    void addRange(char16_t a, char16_t b, uint8_t bits)
    {
        for (char16_t c = a; c <= b; ++c)
            add(c, bits);
    }

    Tables()
    {
        // E
        addRange(u'0', u'9', SetE | SetL | SetB | SetA);
        addRange(u'A', u'Z', SetE | SetL | SetB | SetA);
        addRange(u'a', u'z', SetE | SetL | SetB | SetA);
        // Persian and Arabic-Indic digits form number runs as ASCII digits do.
        addRange(0x06F0, 0x06F9, SetE | SetL | SetB | SetA);
        addRange(0x0660, 0x0669, SetE | SetL | SetB | SetA);
        // Shared by N, L, B and A.
        for (char16_t c : {u' ', char16_t(0x200C), char16_t(0x060C), char16_t(0x2004)})
            add(c, SetN | SetL | SetB | SetA);
        // N: ASCII punctuation but ^ ` { } ~.
        addRange(0x21, 0x2F, SetN);
        addRange(0x3A, 0x40, SetN);
        addRange(0x5B, 0x5D, SetN);
        add(0x5F, SetN);
        add(0x7C, SetN);
        // L: the punctuation of N without ( ) < > [ ], plus the marks and a few symbols.
        addRange(0x21, 0x27, SetL);
        addRange(0x2A, 0x2F, SetL);
        for (char16_t c : {0x3A, 0x3B, 0x3D, 0x3F, 0x40, 0x5C, 0x5F, 0x7C})
            add(c, SetL);
        // The Arabic question mark is right-to-left: in a run of Latin or digits it would be read
        // on the wrong side of them.
        for (char16_t c : {0x2590, 0x25D9})
            add(c, SetL);
        addRange(0x064B, 0x0651, SetL);
        // B and A: the punctuation of N without ';', plus the braces and a few others.
        for (uint8_t bits : {uint8_t(SetB), uint8_t(SetA)}) {
            addRange(0x21, 0x2F, bits);
            add(0x3A, bits);
            addRange(0x3C, 0x40, bits);
            addRange(0x5B, 0x5D, bits);
            add(0x5F, bits);
            addRange(0x7B, 0x7D, bits);
            for (char16_t c : {0x2590, 0x202C, 0x00AB, 0x00BB, 0x061B, 0x000D, 0x000A})
                add(c, bits);
            // The Arabic question mark and hamza join nothing.
            add(0x061F, bits);
            add(0x0621, bits);
        }
        // Guillemets are neutrals that mirror, like brackets.
        add(0x00AB, SetN);
        add(0x00BB, SetN);
        // Letters that never join the letter after them (alef with hamza above included).
        for (char16_t c : {0x0627, 0x0622, 0x0623, 0x062F, 0x0630, 0x0631, 0x0632, 0x0698, 0x0648, 0x0624,
                           0x0625, 0x0629, 0x06C0})
            add(c, SetB);
        // M, and the marks are in A.
        add(0x25D9, SetM);
        addRange(0x064B, 0x0651, SetM | SetA);
        // The other Arabic marks (sukun, superscript alef, Quranic signs) behave as the vowels do.
        for (auto [a, b] : {std::pair<char16_t, char16_t>{0x0610, 0x061A}, {0x0652, 0x065F}, {0x0670, 0x0670},
                            {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}})
            addRange(a, b, SetM | SetL | SetA);

        for (const Forms &f : kForms)
            letters[f.c - 0x0600] = {f.iso, f.ini, f.med, f.fin};
        const char *pairs = "()[]{}<>";
        for (int i = 0; i < 8; i += 2) {
            mirror[uint8_t(pairs[i])] = char16_t(pairs[i + 1]);
            mirror[uint8_t(pairs[i + 1])] = char16_t(pairs[i]);
        }
        mirror[0xAB] = 0xBB;
        mirror[0xBB] = 0xAB;
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

inline bool has(char16_t c, uint8_t bit) { return tables().sets[c] & bit; }

} // namespace

bool ConvertFarsiStyle::inEN(char16_t c) { return has(c, SetE); }
bool ConvertFarsiStyle::inNeutral(char16_t c) { return has(c, SetN); }
bool ConvertFarsiStyle::inLTR(char16_t c) { return has(c, SetL); }
bool ConvertFarsiStyle::inNoJoinPrev(char16_t c) { return has(c, SetB); }
bool ConvertFarsiStyle::inNoJoinNext(char16_t c) { return has(c, SetA); }
bool ConvertFarsiStyle::inMark(char16_t c) { return has(c, SetM); }

char16_t ConvertFarsiStyle::formOf(char16_t c, Form form)
{
    const Tables &t = tables();
    if (form == Isolated && c < 0x100 && t.mirror[c])
        return t.mirror[c];
    if (c < 0x0600 || c > 0x06FF)
        return 0;
    return t.letters[c - 0x0600][form];
}

QString ConvertFarsiStyle::returnChars(QChar c, QStringView form)
{
    Form f;
    if (form == u"Isolated")
        f = Isolated;
    else if (form == u"Initial")
        f = Initial;
    else if (form == u"Middle")
        f = Middle;
    else if (form == u"Final")
        f = Final;
    else
        return QString();
    const char16_t v = formOf(c.unicode(), f);
    return v ? QString(QChar(v)) : QString();
}


namespace {

// The output is built back to front: "in front" of the output is the end of this buffer, so
// prepending is an append and the run of left-to-right characters sits in its last n units.
class ReversedOutput
{
public:
    explicit ReversedOutput(qsizetype reserve) { m_buf.reserve(reserve); }
    void front(char16_t c) { m_buf.push_back(c); }
    // Puts units [from, to) of t in front, keeping their own order (a surrogate pair, an emoji
    // with its modifiers).
    void frontCluster(const char16_t *t, qsizetype from, qsizetype to)
    {
        for (qsizetype j = to; j-- > from;)
            m_buf.push_back(t[j]);
    }
    // Inserts c after the first k characters of the output.
    void insertAfter(qsizetype k, char16_t c)
    {
        const qsizetype at = m_buf.size() - qMin(k, qsizetype(m_buf.size()));
        m_buf.insert(m_buf.begin() + at, c);
    }
    QString result() const
    {
        QString out(qsizetype(m_buf.size()), Qt::Uninitialized);
        QChar *d = out.data();
        for (qsizetype i = 0, n = m_buf.size(); i < n; ++i)
            d[i] = QChar(m_buf[n - 1 - i]);
        return out;
    }

private:
    std::basic_string<char16_t> m_buf;
};

// Digits that take a sign with them: ASCII and Persian, not the Arabic-Indic ones.
bool takesSign(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0x06F0 && c <= 0x06F9); }

// Signs that belong to the number they stand next to ("10%", "$5").
bool isTerminator(char16_t c) { return c == u'%' || c == u'#' || c == u'$' || c == 0x066A; }

// What one position of the line is, for the loop below. The sets of the class decide for their
// members; every other character either passes through in place or, if it is a control, goes.
struct Unit
{
    uint8_t sets = 0;
    bool pass = false;    // no forms: drawn as it is, joins nothing
    bool causing = false; // tatweel, zero-width joiner: drawn as it is, both neighbours join it
    bool drop = false;    // controls and bidi formatting, which would upset the caption's own
    qsizetype end = 0;    // one past the last unit of this character (cluster for pass-through)
};

// Whether the last strongly directed character before position i is Arabic script.
bool afterArabicLetter(const char16_t *t, qsizetype i)
{
    while (i-- > 0) {
        const QChar::Direction d = QChar::direction(t[i]);
        if (d == QChar::DirL)
            return false;
        if (d == QChar::DirAL || d == QChar::DirR)
            return true;
    }
    return false;
}

std::vector<Unit> classify(const char16_t *t, qsizetype len)
{
    const auto &sets = tables().sets;
    std::vector<Unit> u(static_cast<size_t>(len));
    QTextBoundaryFinder graphemes;
    bool graphemesReady = false;
    for (qsizetype i = 0; i < len; ++i) {
        Unit &x = u[size_t(i)];
        const char16_t c = t[i];
        x.end = i + 1;
        x.sets = sets[c];
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < len && QChar::isLowSurrogate(t[i + 1]))
            cp = QChar::surrogateToUcs4(c, t[i + 1]);
        const QChar::Category cat = QChar::category(cp);
        if (QChar::joiningType(cp) == QChar::Joining_Causing) {
            x.causing = true;
            continue;
        }
        if ((cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Other_Surrogate)
            && c != 0x200C) {
            x.drop = true;
            x.sets = SetB | SetA;
            continue;
        }
        if (x.sets || ConvertFarsiStyle::formOf(c, ConvertFarsiStyle::Isolated))
            continue;
        if (QChar::direction(cp) == QChar::DirL) {
            // Letters of other left-to-right scripts join the Latin runs.
            x.sets = SetE | SetL | SetB | SetA;
            if (cp > 0xFFFF) {
                u[size_t(i + 1)] = x;
                ++i;
            }
            continue;
        }
        x.pass = true;
        x.sets = SetB | SetA;
        if (!graphemesReady) {
            graphemes = QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar *>(t), len);
            graphemesReady = true;
        }
        graphemes.setPosition(i);
        const qsizetype next = graphemes.toNextBoundary();
        x.end = next > i ? next : i + 1;
    }
    // "10%", "%10": the sign is part of the number, unless the number follows Persian letters;
    // there it reads after the number, on its left ("%50" in "تخفیف 50% است").
    for (qsizetype i = 0; i < len; ++i) {
        if (!isTerminator(t[i]))
            continue;
        qsizetype a = i, b = i;
        while (a > 0 && isTerminator(t[a - 1]))
            --a;
        while (b + 1 < len && isTerminator(t[b + 1]))
            ++b;
        const bool touchesDigit = (a > 0 && takesSign(t[a - 1])) || (b + 1 < len && takesSign(t[b + 1]));
        if (touchesDigit && !afterArabicLetter(t, a)) {
            for (qsizetype j = a; j <= b; ++j)
                u[size_t(j)] = Unit{uint8_t(SetE | SetL | SetB | SetA), false, false, false, j + 1};
            i = b;
        }
    }
    return u;
}

// A character of L stands for itself; brackets and guillemets mirror; letters take their isolated
// form; anything else (the Arabic question mark and semicolon) is drawn as it is.
char16_t isolatedValue(char16_t c, const Unit &u)
{
    if (u.sets & SetL)
        return c;
    const char16_t v = ConvertFarsiStyle::formOf(c, ConvertFarsiStyle::Isolated);
    return v ? v : c;
}

} // namespace

QString ConvertFarsiStyle::convertText(const QString &Text) const
{
    const char16_t *t = reinterpret_cast<const char16_t *>(Text.utf16());
    const qsizetype len = Text.size();
    const std::vector<Unit> u = classify(t, len);
    auto in = [&](qsizetype j, uint8_t bit) { return (u[size_t(j)].sets & bit) != 0; };
    ReversedOutput out(len * 2 + 8);
    qsizetype n = 0; // length of the current left-to-right run at the front of the output
    qsizetype s = 0; // neutrals still to pass as part of a left-to-right run
    // Whether what stands at the front is right-to-left: a letter, a neutral that took the
    // right-to-left direction, or marks after them. A Latin or number run that starts then is a
    // new run, whatever n says.
    bool rtlFront = true;

    auto putFront = [&](qsizetype j) { out.front(isolatedValue(t[j], u[size_t(j)])); };
    // Neutrals put in front take the right-to-left direction and end any left-to-right run.
    auto neutralsFront = [&](qsizetype from, qsizetype to) {
        for (qsizetype j = from; j < to; ++j)
            putFront(j);
        n = 0;
        rtlFront = true;
    };
    auto neutralRunEnd = [&](qsizetype from) {
        qsizetype j = from;
        while (j < len && in(j, SetN))
            ++j;
        return j;
    };
    // Marks are skipped, however many, when a letter looks for its neighbours.
    auto prevNeighbour = [&](qsizetype i) {
        qsizetype p = i - 1;
        while (p >= 0 && in(p, SetM))
            --p;
        return p;
    };
    auto nextNeighbour = [&](qsizetype i) {
        qsizetype q = u[size_t(i)].end;
        while (q < len && in(q, SetM))
            ++q;
        return q;
    };

    for (qsizetype i = 0; i < len; ++i) {
        const Unit &cu = u[size_t(i)];
        if (cu.drop)
            continue;
        const char16_t c = t[i];
        const bool hasNext = i + 1 < len;

        // Step 1: neutrals take the direction of their surroundings.
        if (in(i, SetN) && s == 0) {
            const bool first = i == 0;
            if (first || (!in(i - 1, SetN) && !in(i - 1, SetE))) {
                const qsizetype end = hasNext && in(i + 1, SetN) ? neutralRunEnd(i) : i + 1;
                neutralsFront(i, end);
                i = end - 1;
                continue;
            }
            if (in(i - 1, SetE)) {
                if (hasNext && in(i + 1, SetN)) {
                    const qsizetype end = neutralRunEnd(i);
                    if (end < len && in(end, SetE)) {
                        s = end - i;
                    } else {
                        neutralsFront(i, end);
                        i = end - 1;
                        continue;
                    }
                } else if (!hasNext || !in(i + 1, SetE)) {
                    neutralsFront(i, i + 1);
                    continue;
                }
            }
        }

        // Step 2: left-to-right characters keep their order at the front.
        if (in(i, SetL)) {
            if (in(i, SetE)) {
                if (rtlFront)
                    n = 0;
                rtlFront = false;
            }
            if (s > 0)
                --s;
            ++n;
            out.insertAfter(n - 1, c);
            continue;
        }

        // Step 3: a letter takes its contextual form; anything else goes in front as it is.
        n = 0;
        rtlFront = true;
        if (cu.pass) {
            out.frontCluster(t, i, cu.end);
            i = cu.end - 1;
            continue;
        }
        const bool joins = cu.causing || (c != 0x0621 && formOf(c, Final));
        if (!joins) {
            putFront(i);
            continue;
        }
        const qsizetype p = prevNeighbour(i);
        const qsizetype q = nextNeighbour(i);
        const bool joinPrev = p >= 0 && !in(p, SetB);
        const bool joinNext = q < len && !in(q, SetA);
        const Form form = joinPrev ? (joinNext ? Middle : Final) : (joinNext ? Initial : Isolated);
        const char16_t v = cu.causing ? c : formOf(c, form);
        if (joinPrev)
            out.front(0x200A);
        if (v)
            out.front(v);
    }
    return out.result();
}
