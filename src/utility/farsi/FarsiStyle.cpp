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

struct FarsiStyle::Async
{
    QTimer timer;
    QString text; // carriage returns already turned into U+2004
    qsizetype pos = 0;
    QString type;
};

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
        a.timer.stop();
        ConvertedText.prepend(convertText(a.text.mid(a.pos)));
        a.pos = a.text.size();
        const QString result = a.type == kMultiline ? setTexts() : ConvertedText;
        if (onComplete)
            onComplete(result);
        return;
    }
    // Cut after the last space within the slice; without one, after the slice itself.
    const qsizetype space = a.text.lastIndexOf(QLatin1Char(' '), a.pos + kSlice - 1);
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
    for (char16_t filler : {FillerUnicode, Kashida, FillerDefault})
        shown.remove(QChar(filler));
    QStringList lines = shown.split(QLatin1Char('\r'));
    std::reverse(lines.begin(), lines.end());
    ConvertedText = lines.join(QString());
    TF->setProperty("text", displayText(ConvertedText));
    return setTexts();
}

QString FarsiStyle::displayText(const QString &output)
{
    QStringList lines = output.split(QLatin1Char('\r'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out;
    out.reserve(output.size() + 3 * lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += QChar(kLro);
        out += lines.at(i);
        out += QChar(kPdf);
    }
    return out;
}

void FarsiStyle::showIn(QObject *field, const QString &output)
{
    if (!field)
        return;
    // Plain text: a title holding "<" must never be read as markup.
    field->setProperty("textFormat", int(Qt::PlainText));
    field->setProperty("wrapMode", 0); // Text.NoWrap
    field->setProperty("text", displayText(output));
}
