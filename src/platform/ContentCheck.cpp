/*
 * Decides whether a downloaded or stored body really is of the kind its path suggests, and whether
 * it is whole, while the bytes stream past. feed() takes the chunks in order, keeps just the first
 * and last bytes, and hands each chunk to the walker or lexer of its kind, whose state lives in
 * members so that a chunk may end anywhere. The first fault found stays in m_problem and ends that
 * walk. verdict(), called after the last chunk, weighs that fault, then the opening bytes, then
 * the signs of a proper end, and returns an empty string for a body that passes.
 */
#include "platform/ContentCheck.h"

#include "stage/ModuleHost.h"

#include <QFileInfo>

namespace platform {

namespace {

// Enough for the signatures headProblem() compares and for the first visible character of a
// module.
constexpr int kHeadBytes = 64;
// End marks are searched within this many last bytes, so a few bytes may follow a PDF's %%EOF.
constexpr int kTailBytes = 1024;

// Reads four big-endian bytes, which the caller must have. The unsigned view matters: a plain char
// of 0x80 or more could be sign-extended and fill the higher bits.
quint32 be32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

// Length of the MPEG audio frame whose header starts at p, or 0 when p holds no frame header
// (or one of free format, whose length only the next sync tells).
int mp3FrameLength(const unsigned char *p)
{
    // A frame header opens with eleven set bits: all of the first byte and the top three of the
    // second.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return 0;
    const int version = (p[1] >> 3) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    // Reserved values are turned away before they can index the tables: rate index 3 and bitrate
    // index 15 lie past their ends.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static const int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG1 I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG1 II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG1 III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG2 I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG2 II, III
    };
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    const bool mpeg1 = version == 3;
    const int row = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const int bitrate = kBitrates[row][bitrateIndex] * 1000;
    const int rate = kRates[mpeg1 ? 0 : (version == 2 ? 1 : 2)][rateIndex];
    if (layer == 3)
        return (12 * bitrate / rate + padding) * 4;
    // Layer III below MPEG1 carries half as many samples per frame, hence half the factor.
    // Example: FF FB 90 00 is MPEG1 III, 128 kbit/s, 44100 Hz, no padding, so 144 * 128000 / 44100
    // = 417 bytes.
    const int factor = (layer == 1 && !mpeg1) ? 72 : 144;
    return factor * bitrate / rate + padding;
}

// The prefix ends at its first NUL, so it must not contain one.
bool startsWith(const QByteArray &a, const char *prefix)
{
    return a.startsWith(QByteArray(prefix));
}

} // namespace

// Judges by the file name alone, in any letter case. An unknown ending gives Any, for which
// verdict() refuses nothing but an empty body.
ContentKind contentKindForPath(const QString &path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.endsWith(QLatin1String(".pdf")))
        return ContentKind::Pdf;
    if (name.endsWith(QLatin1String(".mp4")) || name.endsWith(QLatin1String(".mpx")))
        return ContentKind::Mp4;
    if (name.endsWith(QLatin1String(".mp3")) || name.endsWith(QLatin1String(".mpx3")))
        return ContentKind::Mp3;
    if (name.endsWith(QLatin1String(".png")))
        return ContentKind::Png;
    if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")))
        return ContentKind::Jpeg;
    if (name.endsWith(stage::ModuleHost::MODULE_EXTENSION))
        return ContentKind::GameModule;
    if (name.endsWith(QLatin1String(".xml")))
        return ContentKind::BookXml;
    return ContentKind::Any;
}

// The names are worded to follow "not a" and "not a whole" in verdict().
const char *contentKindName(ContentKind kind)
{
    switch (kind) {
    case ContentKind::Any: return "file";
    case ContentKind::Pdf: return "PDF";
    case ContentKind::Mp4: return "MP4 video";
    case ContentKind::Mp3: return "MP3 audio";
    case ContentKind::Png: return "PNG picture";
    case ContentKind::Jpeg: return "JPEG picture";
    case ContentKind::GameModule: return "game module";
    case ContentKind::BookXml: return "book structure";
    }
    return "file";
}

// The decoder and the XML reader exist for their own kind only; feed() and verdict() use them
// without a null test, relying on m_kind never leading elsewhere.
ContentCheck::ContentCheck(ContentKind kind) : m_kind(kind)
{
    if (kind == ContentKind::GameModule)
        m_utf8 = std::make_unique<QStringDecoder>(QStringDecoder::Utf8);
    if (kind == ContentKind::BookXml)
        m_xml = std::make_unique<QXmlStreamReader>();
}

ContentCheck::~ContentCheck() = default;

QString ContentCheck::check(ContentKind kind, const QByteArray &body)
{
    ContentCheck c(kind);
    c.feed(body);
    return c.verdict();
}

void ContentCheck::feed(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    // Tops the head up across chunks, so a signature split between two small chunks is still seen
    // whole.
    if (m_head.size() < kHeadBytes)
        m_head += chunk.left(kHeadBytes - m_head.size());
    // Keeps the last bytes of everything fed: 1000 held plus a chunk of 300 makes 1300, and the
    // oldest 276 go.
    m_tail += chunk.right(kTailBytes);
    if (m_tail.size() > kTailBytes)
        m_tail.remove(0, m_tail.size() - kTailBytes);
    // After a fault the walkers are left alone, but head, tail and total go on being kept. XML is
    // merely stored here; verdict() parses it.
    if (m_problem.isEmpty()) {
        switch (m_kind) {
        case ContentKind::Mp4: feedMp4(chunk); break;
        case ContentKind::Mp3: feedMp3(chunk); break;
        case ContentKind::GameModule: feedQml(chunk); break;
        case ContentKind::BookXml: m_xml->addData(chunk); break;
        default: break;
        }
    }
    // Must come last: the walkers read m_total as the offset of this chunk's first byte.
    m_total += chunk.size();
}

// Boxes are walked by their sizes as the bytes go by: each header is gathered where the previous
// box ends, however the chunks fall.
void ContentCheck::feedMp4(const QByteArray &chunk)
{
    const qint64 base = m_total, end = m_total + chunk.size();
    // m_next is the offset of the current box, and m_header holds what has been gathered of its
    // header. The loop runs while the next header byte lies in this chunk; a box body reaching
    // past the chunk is skipped without being stored.
    while (!m_walkDone && m_problem.isEmpty() && m_next + m_header.size() < end) {
        const qint64 at = qMax<qint64>(m_next + m_header.size(), base);
        // A 32-bit size of 1 means the real size is in the eight bytes after the type, so the
        // header grows from 8 to 16 bytes.
        const int need = (m_header.size() >= 4 && be32(m_header.constData()) == 1) ? 16 : 8;
        m_header += chunk.mid(int(at - base), need - int(m_header.size()));
        if (m_header.size() == 8 && be32(m_header.constData()) == 1)
            continue; // a 64-bit size follows
        // The chunk ended inside the header. The part gathered stays in m_header and the next
        // chunk carries on from there.
        if (m_header.size() < need)
            return;
        const QByteArray type = m_header.mid(4, 4);
        if (m_next == 0 && type != "ftyp") {
            m_problem = QStringLiteral("no ftyp box at the start");
            return;
        }
        qint64 size = be32(m_header.constData());
        if (size == 1)
            size = (qint64(be32(m_header.constData() + 8)) << 32) | be32(m_header.constData() + 12);
        if (size == 0) {
            m_walkDone = true; // the last box runs to the end of the file
            return;
        }
        // The size counts the header too. Refusing smaller values also keeps the walk moving
        // forward, since a 64-bit size can be zero or negative here.
        if (size < m_header.size()) {
            m_problem = QStringLiteral("a box of impossible size %1 at byte %2").arg(size).arg(m_next);
            return;
        }
        m_next += size;
        m_header.clear();
    }
}

// Frames are walked by the lengths their headers give. Once the walk meets anything that is no
// frame header (a closing tag, junk) it stops judging: only a last frame cut short, the mark of a
// body cut in transfer, is a fault.
void ContentCheck::feedMp3(const QByteArray &chunk)
{
    const qint64 base = m_total, end = m_total + chunk.size();
    while (!m_walkDone && m_problem.isEmpty() && m_next + m_header.size() < end) {
        const qint64 at = qMax<qint64>(m_next + m_header.size(), base);
        // At the start ten bytes are needed, the length of an ID3 header; later a frame header's
        // four will do.
        const int need = m_next == 0 ? 10 : 4;
        m_header += chunk.mid(int(at - base), need - int(m_header.size()));
        if (m_header.size() < need)
            return;
        const auto *u = reinterpret_cast<const unsigned char *>(m_header.constData());
        if (m_next == 0 && startsWith(m_header, "ID3")) {
            // The tag size has seven bits per byte: 00 00 02 01 is 2 * 128 + 1 = 257. It leaves
            // out the ten-byte header and the optional ten-byte footer, so without a footer the
            // first frame is looked for at 267.
            const qint64 size = (qint64(u[6] & 0x7F) << 21) | ((u[7] & 0x7F) << 14) | ((u[8] & 0x7F) << 7) | (u[9] & 0x7F);
            m_next = 10 + size + ((u[5] & 0x10) ? 10 : 0);
            m_header.clear();
            continue;
        }
        const int length = mp3FrameLength(u);
        if (length == 0) {
            // Only the very start must be recognised. After a tag or a frame, an unknown header
            // just ends the walk.
            if (m_next == 0)
                m_problem = QStringLiteral("neither an ID3 tag nor a frame sync at the start");
            m_walkDone = true;
            return;
        }
        m_next += length;
        m_header.clear();
    }
}

void ContentCheck::feedQml(const QByteArray &chunk)
{
    // The decoder remembers a character split between chunks, so a chunk border is not taken for
    // bad UTF-8.
    const QString text = m_utf8->decode(chunk);
    if (m_utf8->hasError()) {
        m_problem = QStringLiteral("not UTF-8 text");
        return;
    }
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == 0) {
            m_problem = QStringLiteral("a NUL character: binary, not QML text");
            return;
        }
        // Before the first brace, and outside comments and strings, these characters mark an HTML
        // or XML page or a JSON array.
        if (!m_sawBrace && m_depth == 0 && m_lex == Lex::Code && (c == u'<' || c == u'[')) {
            m_problem = QStringLiteral("markup or data, not QML text");
            return;
        }
        switch (m_lex) {
        case Lex::Code:
            if (c == u'/')
                m_lex = Lex::Slash;
            else if (c == u'"' || c == u'\'' || c == u'`') {
                m_quote = c;
                m_lex = Lex::String;
            } else if (c == u'{') {
                m_sawBrace = true;
                ++m_depth;
            } else if (c == u'}') {
                if (--m_depth < 0) {
                    m_problem = QStringLiteral("a \"}\" without its \"{\"");
                    return;
                }
            }
            break;
        case Lex::Slash:
            m_lex = c == u'/' ? Lex::LineComment : c == u'*' ? Lex::BlockComment : Lex::Code;
            break;
        case Lex::LineComment:
            if (c == u'\n')
                m_lex = Lex::Code;
            break;
        case Lex::BlockComment:
            if (c == u'*')
                m_lex = Lex::BlockStar;
            break;
        case Lex::BlockStar:
            m_lex = c == u'/' ? Lex::Code : c == u'*' ? Lex::BlockStar : Lex::BlockComment;
            break;
        case Lex::String:
            if (c == u'\\')
                m_lex = Lex::StringEscape;
            else if (c == m_quote)
                m_lex = Lex::Code;
            else if (c == u'\n' && m_quote != u'`')
                m_lex = Lex::Code; // an unclosed quote ends with its line, as QML's own lexer says
            break;
        case Lex::StringEscape:
            // Whatever follows the backslash is passed over, so an escaped quote does not end the
            // string.
            m_lex = Lex::String;
            break;
        }
    }
}

QString ContentCheck::headProblem() const
{
    const QByteArray &h = m_head;
    switch (m_kind) {
    case ContentKind::Pdf:
        return startsWith(h, "%PDF-") ? QString() : QStringLiteral("no %PDF- at the start");
    case ContentKind::Png:
        return startsWith(h, "\x89PNG\r\n\x1a\n") ? QString() : QStringLiteral("no PNG signature");
    case ContentKind::Jpeg:
        return startsWith(h, "\xff\xd8\xff") ? QString() : QStringLiteral("no JPEG start marker");
    case ContentKind::GameModule: {
        // QML begins with imports or comments; a first "{" is JSON.
        const QByteArray t = h.trimmed();
        if (t.startsWith('{'))
            return QStringLiteral("JSON, not QML text");
        return {};
    }
    // MP4, MP3 and XML are judged by their own parsing instead.
    default:
        return {};
    }
}

// Call it once, after the last feed(): for XML it uses up the reader, and a second call would find
// no closing root element.
QString ContentCheck::verdict()
{
    if (m_total == 0)
        return QStringLiteral("empty body");
    QString why = m_problem.isEmpty() ? headProblem() : m_problem;
    // Both values go into one arg() call, so a percent sign inside the reason is not taken for a
    // placeholder.
    if (!why.isEmpty())
        return QStringLiteral("not a %1: %2").arg(QLatin1String(contentKindName(m_kind)), why);
    switch (m_kind) {
    case ContentKind::Pdf:
        if (!m_tail.contains("%%EOF"))
            why = QStringLiteral("no %%EOF at the end (cut short)");
        break;
    case ContentKind::Png:
        // The chunk's type and checksum must be the very last eight bytes; the explicit length
        // takes them as raw data.
        if (!m_tail.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)))
            why = QStringLiteral("no IEND chunk at the end (cut short)");
        break;
    case ContentKind::Jpeg:
        // Up to 30 bytes may follow the two-byte end marker.
        if (!m_tail.right(32).contains("\xff\xd9"))
            why = QStringLiteral("no end marker (cut short)");
        break;
    case ContentKind::Mp4:
        // A box that runs to the end of the file leaves no size to compare. Otherwise, boxes of 32
        // and 1000 bytes put m_next at 1032, and a body of 500 is reported as cut.
        if (!m_walkDone && m_next + m_header.size() != m_total)
            why = QStringLiteral("its boxes need %1 bytes, the body has %2 (cut short)").arg(m_next).arg(m_total);
        break;
    case ContentKind::Mp3:
        // Two signs of a cut: the last frame or tag reaches past the body, or the body ends within
        // a header.
        if (!m_walkDone && (m_next > m_total || !m_header.isEmpty()))
            why = QStringLiteral("the last frame ends at byte %1, the body has %2 (cut short)").arg(m_next).arg(m_total);
        break;
    case ContentKind::GameModule:
        if (!m_sawBrace)
            why = QStringLiteral("no object in it");
        else if (m_depth != 0 || m_lex == Lex::BlockComment || m_lex == Lex::BlockStar)
            why = QStringLiteral("%1 \"{\" left open at the end (cut short)").arg(m_depth);
        break;
    case ContentKind::BookXml: {
        int depth = 0;
        bool closedRoot = false;
        while (!m_xml->atEnd()) {
            const QXmlStreamReader::TokenType t = m_xml->readNext();
            // depth++ has to stay ahead of the name test, since it counts every start element
            // while only the root is compared with "html". A well-formed HTML page would otherwise
            // pass as XML. For a root with one child, depth goes 1, 2, 1, 0 and closedRoot is set.
            if (t == QXmlStreamReader::StartElement && depth++ == 0
                && m_xml->name().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0) {
                why = QStringLiteral("an HTML page");
                break;
            }
            else if (t == QXmlStreamReader::EndElement && --depth == 0)
                closedRoot = true;
            else if (t == QXmlStreamReader::Invalid)
                break;
        }
        if (!why.isEmpty())
            break;
        // A premature end is left to the next branch, which reports it as a cut body rather than a
        // syntax error.
        if (m_xml->hasError() && m_xml->error() != QXmlStreamReader::PrematureEndOfDocumentError)
            why = m_xml->errorString();
        else if (!closedRoot)
            why = QStringLiteral("the document does not end (cut short)");
        break;
    }
    default:
        break;
    }
    if (!why.isEmpty())
        return QStringLiteral("not a whole %1: %2").arg(QLatin1String(contentKindName(m_kind)), why);
    return {};
}

} // namespace platform
