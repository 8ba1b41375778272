#pragma once
// A small pull reader for the book-structure files: start and end tags with their attributes in
// document order, everything else (text, comments, processing instructions, CDATA) checked for
// well-formedness and skipped. QXmlStreamReader checks attribute names pairwise, which makes a tag
// with many attributes take quadratic time; this reader is linear in the size of the text.
// Document type declarations are refused: the files have none, and entity expansion is a risk.

#include <QList>
#include <QPair>
#include <QString>

class XmlTagReader
{
public:
    enum Token { StartElement, EndElement, EndDocument, Error };
    using Attributes = QList<QPair<QString, QString>>;

    // utf8 may begin with a byte-order mark; invalid UTF-8 is an error.
    explicit XmlTagReader(const QByteArray &utf8);

    Token readNext();
    const QString &name() const { return m_name; }
    const Attributes &attributes() const { return m_attributes; }
    // After Error: what went wrong and on which line (from 1).
    const QString &errorString() const { return m_error; }
    qint64 lineNumber() const;

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const;
    bool startsWith(QLatin1StringView s) const;
    Token fail(const QString &why);
    void skipSpace();
    bool readName(QString *out);
    bool readAttributeValue(QString *out);
    bool readReference(QString *out);
    bool skipUntil(QLatin1StringView end, const char *what);
    bool skipMisc();   // comments, processing instructions, whitespace
    Token readTag();

    QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_errorPos = 0;
    QList<QString> m_open;   // the open elements, outermost first
    bool m_rootSeen = false;
    bool m_pendingEnd = false;   // an empty-element tag still owes its end
    QString m_name;
    Attributes m_attributes;
    QString m_error;
};
