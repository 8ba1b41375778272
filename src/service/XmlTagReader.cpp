/*
 * Splits a UTF-8 document into start and end tags by moving one cursor, m_pos, forward over the
 * decoded text. The constructor decodes the text and checks its characters; readNext then passes
 * over text, comments and the like until readTag can report a tag. m_open holds the names of the
 * open elements, which is how a wrong closing tag or a missing one is noticed, and m_rootSeen
 * tells the space before the root element from the space after it. Helpers record trouble through
 * fail, and once m_error is set, further calls of readNext give Error.
 */
#include "service/XmlTagReader.h"

#include <QSet>
#include <QStringDecoder>

namespace {

// The gap between U+D7FF and U+E000 leaves out lone surrogates. U+0000 is refused as well, which
// lets peek use a null character for the end of the text.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// A character above U+FFFF takes two QChars: its first half is accepted here and its second in
// isNameChar. Without both, readName would stop in the middle of such a name.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':') || c.isHighSurrogate();
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c.isMark() || c == QLatin1Char('.') || c == QLatin1Char('-')
        || c.isLowSurrogate() || c == QChar(0xB7);
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

XmlTagReader::XmlTagReader(const QByteArray &utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    m_text = decoder.decode(utf8);
    if (decoder.hasError()) {
        fail(QStringLiteral("the text is not valid UTF-8"));
        return;
    }
    if (m_text.startsWith(QChar(0xFEFF)))
        m_pos = 1;
    // Characters XML never allows, anywhere in the document.
    for (qsizetype i = m_pos; i < m_text.size(); ++i) {
        char32_t c = m_text.at(i).unicode();
        // Joins a surrogate pair into one code point before the check, since either half alone is
        // in the range isXmlChar refuses. The extra step forward keeps the second half from being
        // tested by itself.
        if (QChar::isHighSurrogate(c) && i + 1 < m_text.size() && m_text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(m_text.at(i), m_text.at(i + 1));
            ++i;
        }
        if (!isXmlChar(c)) {
            // fail takes the error position from m_pos, so the cursor has to stand on the bad
            // character first.
            m_pos = i;
            fail(QStringLiteral("character U+%1 is not allowed").arg(quint32(c), 4, 16, QLatin1Char('0')));
            return;
        }
    }
}

// Past the end this gives a null character, which equals none of the characters the callers
// compare with, so they can look ahead without checking the length.
QChar XmlTagReader::peek(qsizetype ahead) const
{
    const qsizetype i = m_pos + ahead;
    return i < m_text.size() ? m_text.at(i) : QChar();
}

bool XmlTagReader::startsWith(QLatin1StringView s) const
{
    return QStringView(m_text).mid(m_pos).startsWith(s);
}

// Only the first failure is kept, with its position. Returning Error lets the token methods record
// a failure and leave in one statement.
XmlTagReader::Token XmlTagReader::fail(const QString &why)
{
    if (m_error.isEmpty()) {
        m_error = why;
        m_errorPos = m_pos;
    }
    return Error;
}

qint64 XmlTagReader::lineNumber() const
{
    const qsizetype end = qMin(m_errorPos, m_text.size());
    return QStringView(m_text).left(end).count(QLatin1Char('\n')) + 1;
}

void XmlTagReader::skipSpace()
{
    while (!atEnd() && isSpace(peek()))
        ++m_pos;
}

bool XmlTagReader::readName(QString *out)
{
    const qsizetype start = m_pos;
    if (atEnd() || !isNameStart(peek())) {
        fail(QStringLiteral("a name was expected"));
        return false;
    }
    while (!atEnd() && isNameChar(peek()))
        ++m_pos;
    *out = m_text.mid(start, m_pos - start);
    return true;
}

// Expects the cursor on the "&" and leaves it after the ";". For "&#x41;" the semicolon is 5
// places on, ref is "#x41", digits is "41" and the value is "A". With a null out the reference is
// still checked but its value is dropped, as readNext needs for text.
bool XmlTagReader::readReference(QString *out)
{
    const qsizetype semi = m_text.indexOf(QLatin1Char(';'), m_pos);
    if (semi < 0 || semi - m_pos > 12) {
        fail(QStringLiteral("an unfinished reference"));
        return false;
    }
    const QStringView ref = QStringView(m_text).mid(m_pos + 1, semi - m_pos - 1);
    QString value;
    if (ref.startsWith(QLatin1Char('#'))) {
        const bool hex = ref.startsWith(QLatin1String("#x"));
        const QStringView digits = ref.mid(hex ? 2 : 1);
        bool ok = !digits.isEmpty();
        // The limit of 0x80 matters for decimal references, because isDigit also accepts the
        // digits of other scripts, such as Persian ones.
        for (QChar d : digits)
            ok = ok && (hex ? isxdigit(d.toLatin1()) : d.isDigit()) && d.unicode() < 0x80;
        const uint code = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
        // toUInt clears ok when the number does not fit, and a number that fits must still name an
        // allowed character, so "&#0;" is refused.
        if (!ok || !isXmlChar(code)) {
            fail(QStringLiteral("a character reference to no allowed character"));
            return false;
        }
        const char32_t c = code;
        value = QString::fromUcs4(&c, 1);
    } else if (ref == QLatin1String("amp")) {
        value = QStringLiteral("&");
    } else if (ref == QLatin1String("lt")) {
        value = QStringLiteral("<");
    } else if (ref == QLatin1String("gt")) {
        value = QStringLiteral(">");
    } else if (ref == QLatin1String("quot")) {
        value = QStringLiteral("\"");
    } else if (ref == QLatin1String("apos")) {
        value = QStringLiteral("'");
    } else {
        fail(QStringLiteral("undefined entity \"%1\"").arg(ref.toString()));
        return false;
    }
    if (out)
        out->append(value);
    m_pos = semi + 1;
    return true;
}

bool XmlTagReader::readAttributeValue(QString *out)
{
    const QChar quote = peek();
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\'')) {
        fail(QStringLiteral("an attribute value must be quoted"));
        return false;
    }
    ++m_pos;
    out->clear();
    for (;;) {
        if (atEnd()) {
            fail(QStringLiteral("an unfinished attribute value"));
            return false;
        }
        const QChar c = peek();
        if (c == quote) {
            ++m_pos;
            return true;
        }
        if (c == QLatin1Char('<')) {
            fail(QStringLiteral("\"<\" inside an attribute value"));
            return false;
        }
        // The value of a reference is appended as it is and not examined again: "&#10;" stays a
        // line feed where a literal one becomes a space, and "&lt;" does not trip the check above.
        if (c == QLatin1Char('&')) {
            if (!readReference(out))
                return false;
            continue;
        }
        // Line ends and tabs read as one space each.
        if (c == QLatin1Char('\r') && peek(1) == QLatin1Char('\n'))
            ++m_pos;
        // For a CR LF pair the cursor already stands on the LF while c is still the CR, so the
        // pair adds a single space.
        out->append(isSpace(c) ? QChar(QLatin1Char(' ')) : c);
        ++m_pos;
    }
}

// On failure the cursor stays where it was, so the error is placed where the search began and not
// at the end of the text.
bool XmlTagReader::skipUntil(QLatin1StringView end, const char *what)
{
    const qsizetype at = m_text.indexOf(end, m_pos);
    if (at < 0) {
        fail(QStringLiteral("an unfinished %1").arg(QLatin1String(what)));
        return false;
    }
    m_pos = at + end.size();
    return true;
}

bool XmlTagReader::skipMisc()
{
    for (;;) {
        skipSpace();
        if (startsWith(QLatin1String("<!--"))) {
            // The search starts behind the four opening characters, so the dashes of "<!-->"
            // cannot also close the comment.
            const qsizetype start = m_pos + 4;
            const qsizetype dashes = m_text.indexOf(QLatin1String("--"), start);
            m_pos = start;
            // Without "--" there is no "-->" either, so this call fails and serves to record the
            // error.
            if (dashes < 0)
                return skipUntil(QLatin1String("-->"), "comment");
            m_pos = dashes;
            if (peek(2) != QLatin1Char('>')) {
                fail(QStringLiteral("\"--\" inside a comment"));
                return false;
            }
            m_pos += 3;
        } else if (startsWith(QLatin1String("<?"))) {
            // Has to be worked out before the cursor moves. The declaration may stand only at
            // index 0, or at 1 behind a byte-order mark; even one leading space makes it an error.
            const bool atStart = m_pos == (m_text.startsWith(QChar(0xFEFF)) ? 1 : 0);
            m_pos += 2;
            QString target;
            if (!readName(&target))
                return false;
            if (target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0 && !atStart) {
                fail(QStringLiteral("the XML declaration is not at the start"));
                return false;
            }
            if (!skipUntil(QLatin1String("?>"), "processing instruction"))
                return false;
        } else {
            return true;
        }
    }
}

XmlTagReader::Token XmlTagReader::readTag()
{
    ++m_pos;   // "<"
    if (peek() == QLatin1Char('/')) {
        ++m_pos;
        if (!readName(&m_name))
            return Error;
        skipSpace();
        if (peek() != QLatin1Char('>'))
            return fail(QStringLiteral("\">\" expected after </%1").arg(m_name));
        ++m_pos;
        if (m_open.isEmpty() || m_open.last() != m_name)
            return fail(QStringLiteral("</%1> does not close the open element").arg(m_name));
        m_open.removeLast();
        return EndElement;
    }
    if (!readName(&m_name))
        return Error;
    m_attributes.clear();
    QSet<QString> seen;
    for (;;) {
        // Comparing with this position shows whether any space was skipped. In a="1"b="2" nothing
        // separates the two attributes, so the second is refused.
        const qsizetype before = m_pos;
        skipSpace();
        if (peek() == QLatin1Char('>')) {
            ++m_pos;
            break;
        }
        if (peek() == QLatin1Char('/') && peek(1) == QLatin1Char('>')) {
            m_pos += 2;
            // The element is still pushed onto m_open below, and the next readNext pops it and
            // gives its EndElement. The caller therefore gets the same two tokens for <a/> as for
            // <a></a>.
            m_pendingEnd = true;
            break;
        }
        if (m_pos == before)
            return fail(QStringLiteral("a space, \">\" or \"/>\" expected in <%1>").arg(m_name));
        QString attribute;
        if (!readName(&attribute))
            return Error;
        skipSpace();
        if (peek() != QLatin1Char('='))
            return fail(QStringLiteral("\"=\" expected after %1").arg(attribute));
        ++m_pos;
        skipSpace();
        QString value;
        if (!readAttributeValue(&value))
            return Error;
        if (seen.contains(attribute))
            return fail(QStringLiteral("attribute %1 given twice").arg(attribute));
        seen.insert(attribute);
        m_attributes.append({attribute, value});
    }
    m_rootSeen = true;
    m_open.append(m_name);
    return StartElement;
}

XmlTagReader::Token XmlTagReader::readNext()
{
    if (!m_error.isEmpty())
        return Error;
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_open.takeLast();
        m_attributes.clear();
        return EndElement;
    }
    for (;;) {
        if (m_open.isEmpty()) {
            if (!skipMisc())
                return Error;
            // Nothing is consumed at the end, so calling again after EndDocument gives EndDocument
            // again.
            if (atEnd())
                return m_rootSeen ? EndDocument : fail(QStringLiteral("no root element"));
            if (m_rootSeen)
                return fail(QStringLiteral("content after the root element"));
            if (startsWith(QLatin1String("<!DOCTYPE")))
                return fail(QStringLiteral("document type declarations are not supported"));
            if (peek() != QLatin1Char('<') || startsWith(QLatin1String("<!")))
                return fail(QStringLiteral("text outside the root element"));
            return readTag();
        }
        if (atEnd())
            return fail(QStringLiteral("<%1> is not closed").arg(m_open.last()));
        const QChar c = peek();
        if (c == QLatin1Char('&')) {
            if (!readReference(nullptr))
                return Error;
            continue;
        }
        if (c != QLatin1Char('<')) {
            if (c == QLatin1Char(']') && startsWith(QLatin1String("]]>")))
                return fail(QStringLiteral("\"]]>\" in text"));
            ++m_pos;
            continue;
        }
        // CDATA sections and comments also begin with "<!", so both have to be recognised before
        // the general test further down, which refuses whatever else starts that way.
        if (startsWith(QLatin1String("<![CDATA["))) {
            m_pos += 9;
            if (!skipUntil(QLatin1String("]]>"), "CDATA section"))
                return Error;
            continue;
        }
        if (startsWith(QLatin1String("<!--")) || startsWith(QLatin1String("<?"))) {
            if (!skipMisc())
                return Error;
            continue;
        }
        if (startsWith(QLatin1String("<!")))
            return fail(QStringLiteral("a declaration inside an element"));
        return readTag();
    }
}
