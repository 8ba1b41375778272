/*
 * Turns text into wrapped caption lines, at once through convert() or slice by slice through
 * setText(), and converts between that output and the form a Qt field shows. Both routes gather
 * shaped text in ConvertedText, which setTexts() then turns into lines for the "multiline" type.
 * resize() goes the other way, rebuilding ConvertedText from what the field displays before
 * wrapping again. Field, metrics and ConvertedText are shared members, so each entry sets the
 * field and takes its metrics before any shaping or wrapping.
 */
#include "FarsiStyle.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace {
constexpr int kSlice = 50;
constexpr char16_t kLro = 0x202D;
constexpr char16_t kPdf = 0x202C;
const QString kMultiline = QStringLiteral("multiline");
} // namespace

namespace {

// The code points left out of the last range are signs and small letters that stand on their own,
// not combining marks.
bool isArabicMark(char16_t c)
{
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x0610 && c <= 0x061A)
        || (c >= 0x06D6 && c <= 0x06ED && c != 0x06DD && c != 0x06DE && c != 0x06E5 && c != 0x06E6 && c != 0x06E9);
}

// The last range also contains the marks, so callers test isArabicMark() as well.
bool isArabicGlyph(char16_t c)
{
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x0600 && c <= 0x06FF);
}

// The shaped text keeps a letter's marks just before its glyph; a Qt field places a mark on the
// glyph before it, so each run of marks moves behind its letter for display (and back).
QString marksBehindLetters(const QString &line)
{
    QString out = line;
    for (qsizetype i = 0; i < out.size();) {
        if (!isArabicMark(out.at(i).unicode())) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < out.size() && isArabicMark(out.at(end).unicode()))
            ++end;
        // Marks at 0 and 1 with their letter at 2 become letter, mark, mark, and the scan resumes
        // at 3. A run with no Arabic letter after it stays where it is.
        if (end < out.size() && isArabicGlyph(out.at(end).unicode()) && !isArabicMark(out.at(end).unicode())) {
            const QChar letter = out.at(end);
            out.remove(end, 1);
            out.insert(i, letter);
            ++end;
        }
        i = end;
    }
    return out;
}

QString marksBeforeLetters(const QString &line)
{
    QString out = line;
    for (qsizetype i = 0; i + 1 < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        if (isArabicMark(c) || !isArabicGlyph(c) || !isArabicMark(out.at(i + 1).unicode()))
            continue;
        qsizetype end = i + 1;
        while (end < out.size() && isArabicMark(out.at(end).unicode()))
            ++end;
        const QChar letter = out.at(i);
        // With a letter at 0 and marks at 1 and 2, end is 3; after the removal the letter goes in
        // at 2, behind both marks. i then rests on it, so the loop steps past it.
        out.remove(i, 1);
        out.insert(end - 1, letter);
        i = end - 1;
    }
    return out;
}

} // namespace

struct FarsiStyle::Async
{
    QTimer timer;
    QString text; // carriage returns already turned into U+2004
    qsizetype pos = 0;
    QString type;
};

// Constructor and destructor are defined here because unique_ptr needs the complete Async to
// delete it.
FarsiStyle::FarsiStyle() = default;
FarsiStyle::~FarsiStyle() = default;

QString FarsiStyle::convert(QObject *_TF, const QString &Text, const QString &type, bool unicode)
{
    TF = _TF;
    Unicode = unicode;
    takeFieldMetrics();
    FastConvert_(Text);
    return type == kMultiline ? setTexts() : ConvertedText;
}

void FarsiStyle::setText(QObject *_TF, const QString &Text, int Speed, const QString &type, bool unicode)
{
    stop();
    TF = _TF;
    Unicode = unicode;
    takeFieldMetrics();
    ConvertedText.clear();
    if (!m_async) {
        m_async = std::make_unique<Async>();
        // Connected once, when Async is made; connecting on each start would run several slices
        // per tick. The timer is owned by this object, so the captured pointer does not outlive
        // it.
        QObject::connect(&m_async->timer, &QTimer::timeout, &m_async->timer, [this] { runSlice(); });
    }
    m_async->text = Text;
    m_async->text.replace(QLatin1Char('\r'), QChar(BandJoin));
    m_async->pos = 0;
    m_async->type = type;
    m_async->timer.start(qMax(0, Speed));
}

bool FarsiStyle::isRunning() const { return m_async && m_async->timer.isActive(); }

void FarsiStyle::stop()
{
    if (m_async)
        m_async->timer.stop();
}

void FarsiStyle::runSlice()
{
    Async &a = *m_async;
    const qsizetype remaining = a.text.size() - a.pos;
    if (remaining <= kSlice) {
        // Stopped before onComplete runs, so the callback sees isRunning() as false and may start
        // a new conversion. Empty text also ends here, on the first tick.
        a.timer.stop();
        // Visual order puts later text further left, hence in front of what is already shaped.
        ConvertedText.prepend(convertText(a.text.mid(a.pos)));
        a.pos = a.text.size();
        const QString result = a.type == kMultiline ? setTexts() : ConvertedText;
        if (onComplete)
            onComplete(result);
        return;
    }
    // Cut after the last space within the slice; without one, after the slice itself.
    const qsizetype space = a.text.lastIndexOf(QLatin1Char(' '), a.pos + kSlice - 1);
    // From position 100 the search runs back from 149: a space at 140 gives a cut at 141, while
    // one found at 99 belongs to an earlier slice, so the cut is 150. Either way the position
    // advances.
    const qsizetype cut = space >= a.pos ? space + 1 : a.pos + kSlice;
    ConvertedText.prepend(convertText(a.text.mid(a.pos, cut - a.pos)));
    a.pos = cut;
    if (onProgressing)
        onProgressing(int(a.text.size()), int(a.pos));
}

QString FarsiStyle::resize(QObject *_TF)
{
    TF = _TF;
    takeFieldMetrics();
    if (!TF)
        return QString();
    QString shown = TF->property("text").toString();
    // The field holds the display form: back to "\r"-ended lines.
    shown.remove(QChar(kLro));
    shown.remove(QChar(kPdf));
    shown.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    shown = marksBeforeLetters(shown);
    for (char16_t filler : {FillerUnicode, Kashida, FillerDefault})
        shown.remove(QChar(filler));
    QStringList lines = shown.split(QLatin1Char('\r'));
    // The top line holds the start of the text, which belongs at the right end of ConvertedText:
    // lines A, B join as "BA".
    std::reverse(lines.begin(), lines.end());
    ConvertedText = lines.join(QString());
    TF->setProperty("text", displayText(ConvertedText));
    return setTexts();
}

QString FarsiStyle::displayText(const QString &output)
{
    QStringList lines = output.split(QLatin1Char('\r'));
    // A closing "\r" leaves an empty last piece, which would show as a blank line; empty lines in
    // between are kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out;
    // Three extra characters per line: the two direction controls and the line break.
    out.reserve(output.size() + 3 * lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += QChar(kLro);
        out += marksBehindLetters(lines.at(i));
        out += QChar(kPdf);
    }
    return out;
}

// Format and wrapping are set before the text, so the new text is not laid out under the field's
// old settings.
void FarsiStyle::showIn(QObject *field, const QString &output)
{
    if (!field)
        return;
    // Plain text: a title holding "<" must never be read as markup.
    field->setProperty("textFormat", int(Qt::PlainText));
    field->setProperty("wrapMode", 0); // Text.NoWrap
    field->setProperty("text", displayText(output));
}
