#include "utility/usefulfunction/SharedFunction.h"

#include <QTextBoundaryFinder>

#include "stage/Clip.h"
#include "stage/DisplayTree.h"
#include "utility/usefulfunction/ScaleManager.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <limits>

namespace {

QString valueText(const QVariant &v)
{
    // Numbers by their decimal text, every digit and no exponent: 3.0 is "3", 1e20 is
    // "100000000000000000000".
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return SharedFunction::decimalText(v.toDouble());
    // An invalid QVariant becomes empty text, so its placeholder disappears.
    return v.toString();
}

bool isList(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

} // namespace

QString SharedFunction::substitute(const QString &str, const QVariantList &values)
{
    if (str.isNull())
        return QStringLiteral("");
    // Only a list that is the sole argument is unpacked; beside other values it counts as one
    // value itself.
    const QVariantList args = values.size() == 1 && isList(values.first()) ? values.first().toList() : values;
    QString out = str;
    // With 3.0 and "a", "{0}-{1}" becomes "3-{1}" and then "3-a".
    for (qsizetype i = 0; i < args.size(); ++i)
        out.replace(QLatin1Char('{') + QString::number(i) + QLatin1Char('}'), valueText(args.at(i)));
    return out;
}

QString SharedFunction::AdvanceNumFinder(const QString &Str)
{
    // The explicit range leaves out digits of other scripts, such as Persian ones.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch m = digits.match(Str);
    return m.hasMatch() ? m.captured(0) : QString();
}

qint64 SharedFunction::GenerateRandom(qint64 Min, qint64 Max)
{
    if (Max < Min)
        std::swap(Min, Max);
    // The span as unsigned, so even the whole qint64 range does not overflow.
    const quint64 span = quint64(Max) - quint64(Min);
    // Here span + 1 would wrap to 0, so a raw 64-bit number is used; every value is in range.
    if (span == std::numeric_limits<quint64>::max())
        return qint64(QRandomGenerator::global()->generate64());
    // The upper limit of bounded is exclusive, hence the + 1. For -5 to 5 the span is 10, a draw
    // gives 0 to 10, and adding it to Min in unsigned arithmetic wraps back to the right signed
    // value: a draw of 3 gives -2.
    return qint64(quint64(Min) + QRandomGenerator::global()->bounded(span + 1));
}

namespace {

// Draws at random and throws away excluded or repeated numbers until enough are found. That ends
// only if enough numbers exist, so the capacity check must come before the loop.
QVariantList drawDistinct(uint Min, uint Max, uint TotalCell, const QSet<quint64> &excluded)
{
    if (Min > Max)
        return {};
    // Counted in 64 bits, because the full uint range holds one number more than a uint can store.
    quint64 capacity = quint64(Max) - Min + 1;
    for (quint64 e : excluded) {
        // An excluded number outside the range takes nothing away. From 1 to 5 without 3 the
        // capacity is 4, so asking for 5 gives an empty list.
        if (e >= Min && e <= Max)
            --capacity;
    }
    if (TotalCell > capacity) {
        qWarning().noquote() << "GenerateArray: asked for" << TotalCell << "distinct numbers, the range holds"
                             << capacity;
        return {};
    }
    QVariantList out;
    out.reserve(qsizetype(TotalCell) + 1);
    out.append(QVariant());   // index 0 stays empty
    QSet<quint64> taken;
    // Repeats grow more frequent as TotalCell nears the capacity, so a nearly full draw from a
    // large range takes many extra tries.
    while (taken.size() < qsizetype(TotalCell)) {
        const quint64 n = quint64(SharedFunction::GenerateRandom(Min, Max));
        if (excluded.contains(n) || taken.contains(n))
            continue;
        taken.insert(n);
        out.append(uint(n));
    }
    return out;
}

} // namespace

QVariantList SharedFunction::GenerateArray(uint Min, uint Max, uint TotalCell)
{
    return drawDistinct(Min, Max, TotalCell, {});
}

QVariantList SharedFunction::GenerateArrayWithExclusiveNumber(uint Min, uint Max, uint TotalCell, uint ENum)
{
    return drawDistinct(Min, Max, TotalCell, {ENum});
}

QString SharedFunction::Trim(const QString &str)
{
    return str.trimmed();
}

QPointF SharedFunction::FindCenterPos(QQuickItem *obj)
{
    QQuickItem *stageItem = stage::stageOf(obj);
    // Off stage the object's own position comes back, so assigning the result moves nothing; a
    // null obj gives (0, 0).
    if (!obj || !stageItem)
        return obj ? obj->position() : QPointF();
    const QRectF b = stage::boundsInParent(obj);
    return QPointF(stageItem->width() / 2 - b.width() / 2, stageItem->height() / 2 - b.height() / 2);
}

void SharedFunction::alignToCenter(QQuickItem *obj)
{
    if (!obj || !stage::stageOf(obj))
        return;
    obj->setPosition(FindCenterPos(obj));
}

namespace {

// Moves obj so that the scene point `from` of it lands on `to`, whatever its parents' transforms.
void moveOnScene(QQuickItem *obj, const QPointF &from, const QPointF &to)
{
    QQuickItem *parent = obj->parentItem();
    if (!parent)
        return;
    // Both points are mapped into the parent's coordinates and only their difference is added,
    // which takes the parents' scale into account: under a parent scaled by 2, a move of 100 on
    // the scene adds 50 to x.
    obj->setPosition(obj->position() + parent->mapFromScene(to) - parent->mapFromScene(from));
}

// Covers the item's own width and height; children that reach outside them are not counted.
QRectF sceneBounds(const QQuickItem *obj)
{
    return obj->mapRectToScene(QRectF(0, 0, obj->width(), obj->height()));
}

} // namespace

void SharedFunction::alignNestedToCenter(QQuickItem *obj)
{
    QQuickItem *stageItem = stage::stageOf(obj);
    if (!obj || !stageItem || obj == stageItem)
        return;
    const QRectF shown = sceneBounds(obj);
    const QPointF centred(stageItem->width() / 2 - shown.width() / 2, stageItem->height() / 2 - shown.height() / 2);
    moveOnScene(obj, shown.topLeft(), centred);
}

void SharedFunction::alignToCenterInArea(QQuickItem *obj, QQuickItem *container)
{
    if (!obj || !container || !obj->window() || obj->window() != container->window())
        return;
    const QRectF area(0, 0, ScaleManager::getStageWidth(obj), ScaleManager::getStageHeight(obj));
    // Measured in container's coordinates, like the area, so a scaled or moved container affects
    // both alike. With an unscaled container at scene x 100 and a 1280 wide screen, the object's
    // centre lands at scene x 740.
    const QRectF shown = obj->mapRectToItem(container, QRectF(0, 0, obj->width(), obj->height()));
    const QPointF centred(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2);
    moveOnScene(obj, container->mapToScene(shown.topLeft()), container->mapToScene(centred));
}

uint SharedFunction::getFrameOf(const QString &frameLable, QQuickItem *target)
{
    auto *clip = qobject_cast<stage::Clip *>(target);
    // Clamped before the cast, since a negative frame number would turn into a huge uint.
    return clip ? uint(qMax(0, clip->frameOfLabel(frameLable))) : 0;
}

QPointF SharedFunction::Global2Local(QQuickItem *Target, QQuickItem *Scope)
{
    if (!Target || !Scope)
        return {};
    QQuickItem *parent = Target->parentItem();
    // An item's position is relative to its parent, so the mapping starts there; without a parent
    // it is read as a scene position.
    return parent ? parent->mapToItem(Scope, Target->position()) : Scope->mapFromScene(Target->position());
}

QString SharedFunction::ReplaceText(const QString &Word, const QString &OldText, const QString &NewText)
{
    const QRegularExpression re(OldText);
    if (!re.isValid())
        return Word;
    const QRegularExpressionMatch m = re.match(Word);
    if (!m.hasMatch())
        return Word;
    QString out = Word;
    // NewText goes in literally, so a group reference such as \1 is not expanded. Only the first
    // match changes: "a1b2" with "[0-9]" and "x" gives "axb2".
    return out.replace(m.capturedStart(), m.capturedLength(), NewText);
}

bool SharedFunction::IsEven(uint Num)
{
    return Num % 2 == 0;
}

QString SharedFunction::SecondToMin(const QString &Sec)
{
    bool ok = false;
    const double v = Sec.trimmed().toDouble(&ok);
    // Unreadable text and negative values count as 0, and fractions are cut off, so "59.9" is 59
    // seconds.
    const qint64 total = ok && v > 0 ? qint64(v) : 0;
    // Whole hours are dropped: 3725 leaves 125 seconds, which is 2 minutes, and 3600 shows as "00
    // : 00".
    const qint64 minutes = (total % 3600) / 60;
    const qint64 seconds = total % 60;
    return QStringLiteral("%1 : %2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

void SharedFunction::ChangeSelectedClip(QQuickItem *_mc, bool GoNull, bool MobileDevice)
{
    if (!_mc || !_mc->parentItem())
        return;
    QQuickItem *parent = _mc->parentItem();
    auto *previous = qobject_cast<stage::Clip *>(parent->property("MF_Selected").value<QObject *>());
    // The earlier selection is released first, whether or not a new one follows, and gets its
    // pointer input back.
    if (previous && previous != _mc) {
        previous->gotoAndPlay(QStringLiteral("Out"));
        stage::setMouseEnabled(previous, true);
    }
    // Clears the selection whichever sibling held it; the block above skipped _mc itself, so it is
    // released here.
    if (GoNull) {
        if (previous == _mc) {
            previous->gotoAndPlay(QStringLiteral("Out"));
            stage::setMouseEnabled(previous, true);
        }
        parent->setProperty("MF_Selected", QVariant::fromValue<QObject *>(nullptr));
        return;
    }
    // With pointer input off, OverOutManager ignores the clip and cannot move it off its selected
    // frame.
    stage::setMouseEnabled(_mc, false);
    if (auto *clip = qobject_cast<stage::Clip *>(_mc)) {
        if (MobileDevice)
            clip->gotoAndPlay(QStringLiteral("Over"));
        else
            clip->gotoAndStop(QStringLiteral("Select"));
    }
    parent->setProperty("MF_Selected", QVariant::fromValue<QObject *>(_mc));
}

void SharedFunction::OverOutManager(stage::Event &e)
{
    auto *clip = qobject_cast<stage::Clip *>(e.target);
    if (!clip || !stage::mouseEnabled(clip))
        return;
    // Both pairs of event names are accepted; other event types leave the frame unchanged.
    if (e.type == stage::EventType::RollOver || e.type == QLatin1String("mouseOver"))
        clip->gotoAndPlay(QStringLiteral("Over"));
    else if (e.type == stage::EventType::RollOut || e.type == QLatin1String("mouseOut"))
        clip->gotoAndPlay(QStringLiteral("Out"));
}

QString SharedFunction::readableText(const QString &text, int maxChars)
{
    const QString head = text.left(maxChars * 2 + 2);
    QString out;
    out.reserve(head.size());
    for (const QChar c : head) {
        if (c.isSpace()) {
            if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
        } else if (c.category() != QChar::Other_Control) {
            out += c;
        }
    }
    out = out.trimmed();
    if (out.size() <= maxChars && head.size() == text.size())
        return out;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, out);
    graphemes.setPosition(qMin<qsizetype>(maxChars - 1, out.size()));
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return out.left(qMax<qsizetype>(0, graphemes.position())).trimmed() + QChar(0x2026);
}
