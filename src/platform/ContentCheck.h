#pragma once
// Whether a downloaded body is what its item is. A server can answer 200 with an error page, an
// empty body, a compressed body nobody asked for, or a body cut short in a way the HTTP layer
// cannot see (a chunked reply cut inside a chunk-size line); the bytes themselves tell. The
// check is fed as the body arrives, so a file of any size is judged without holding it.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <memory>

namespace platform {

enum class ContentKind {
    Any,        // anything but an empty body
    Pdf,        // "%PDF-" ... "%%EOF"
    Mp4,        // an "ftyp" box first, top-level boxes that end with the file
    Mp3,        // an ID3 tag or a frame sync; the last frame whole
    Png,        // the signature ... an IEND chunk
    Jpeg,       // SOI ... EOI
    GameModule, // UTF-8 QML text, not markup; braces closed at the end
    BookXml,    // well-formed XML
};

// The kind a stored file holds, by its name: ".pdf", ".mp4"/".mpx", ".mp3"/".mpx3", ".png",
// ".jpg"/".jpeg", the module extension, ".xml"; Any otherwise.
ContentKind contentKindForPath(const QString &path);
const char *contentKindName(ContentKind kind);

class ContentCheck
{
public:
    explicit ContentCheck(ContentKind kind);
    ~ContentCheck();
    ContentCheck(const ContentCheck &) = delete;
    ContentCheck &operator=(const ContentCheck &) = delete;

    void feed(const QByteArray &chunk);
    // Empty when the whole body is of its kind; else why not, for the log.
    QString verdict();
    ContentKind kind() const { return m_kind; }

    // The whole body at once.
    static QString check(ContentKind kind, const QByteArray &body);

private:
    void feedMp4(const QByteArray &chunk);
    void feedMp3(const QByteArray &chunk);
    void feedQml(const QByteArray &chunk);
    QString headProblem() const;

    ContentKind m_kind;
    qint64 m_total = 0;
    QByteArray m_head;   // the first bytes, enough for every signature
    QByteArray m_tail;   // the last bytes, for end markers
    QString m_problem;   // found while feeding; the first one stays

    // MP4 and MP3: where the next box or frame begins, and the bytes of its header so far.
    qint64 m_next = 0;
    QByteArray m_header;
    bool m_walkDone = false; // MP3: lost the frames (a tag or junk at the end): no more checks

    // Game module.
    std::unique_ptr<QStringDecoder> m_utf8;
    int m_depth = 0;
    bool m_sawBrace = false;
    enum class Lex { Code, Slash, LineComment, BlockComment, BlockStar, String, StringEscape } m_lex = Lex::Code;
    char16_t m_quote = 0;

    std::unique_ptr<QXmlStreamReader> m_xml;
};

} // namespace platform
