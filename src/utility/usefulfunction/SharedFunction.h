#pragma once
// Text and number helpers many pages share, and centring on the stage. No state.

#include "stage/Event.h"

#include <QLocale>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantList>

class SharedFunction
{
public:
    // Every "{i}" becomes the text of the i-th value, for i = 0, 1, ... in that order (so a value
    // holding "{1}" put in for "{0}" is replaced in turn). A single list argument supplies the
    // values. Placeholders without a value stay. A null str gives "".
    static QString substitute(const QString &str, const QVariantList &values);
    template<class... Values>
    static QString substitute(const QString &str, const Values &...values)
    {
        return substitute(str, QVariantList{QVariant(values)...});
    }
    static QString substitute(const QString &str) { return substitute(str, QVariantList{}); }

    // The first run of ASCII digits ("lesson_12_mc" -> "12"); a null QString when there is none.
    static QString AdvanceNumFinder(const QString &Str);
    // A whole number from Min to Max, both included (swapped when Max < Min).
    static qint64 GenerateRandom(qint64 Min, qint64 Max);
    // TotalCell distinct numbers from Min to Max at indices 1..TotalCell; index 0 is an invalid
    // QVariant. Asked for more numbers than the range holds (or Min > Max): an empty list.
    static QVariantList GenerateArray(uint Min, uint Max, uint TotalCell);
    // As GenerateArray, never drawing ENum.
    static QVariantList GenerateArrayWithExclusiveNumber(uint Min, uint Max, uint TotalCell, uint ENum);
    static QString Trim(const QString &str);
    // A text from outside (a server's reply) as a child may be shown it: line breaks and runs
    // of white space as one space, control characters dropped, and at most maxChars characters,
    // cut at a character boundary with "…". Only the start of a long text is looked at, so a
    // reply of any size costs the same.
    static QString readableText(const QString &text, int maxChars = 200);
    // Decimal text of a real number without exponent and without rounding (shortest round trip).
    static QString decimalText(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

    // x, y so that obj's (scaled) size is centred on the stage it is on; nothing when off stage.
    static void alignToCenter(QQuickItem *obj);
    static QPointF FindCenterPos(QQuickItem *obj);
    // Centres obj on its stage as it shows there, even inside moved or scaled containers: it is
    // moved by the difference between its on-screen place and the centred one. Nothing when it
    // is off stage.
    static void alignNestedToCenter(QQuickItem *obj);
    // The same through an area of the screen's size at the origin of container: obj shows centred
    // in that area. Nothing when container is null or the two are not on one stage.
    static void alignToCenterInArea(QQuickItem *obj, QQuickItem *container);

    // Frame number of a label of target (a Clip); 0 when missing.
    static uint getFrameOf(const QString &frameLable, QQuickItem *target);
    // Target's position in Scope's coordinates.
    static QPointF Global2Local(QQuickItem *Target, QQuickItem *Scope);
    // The first match of OldText (a regular expression) replaced by NewText; Word unchanged when
    // the expression is invalid.
    static QString ReplaceText(const QString &Word, const QString &OldText, const QString &NewText);
    static bool IsEven(uint Num);
    // "3725" -> "02 : 05": minutes and seconds within the hour.
    static QString SecondToMin(const QString &Sec);
    // Single selection among siblings, remembered in the parent's property "MF_Selected".
    static void ChangeSelectedClip(QQuickItem *_mc, bool GoNull = false, bool MobileDevice = false);
    // Pointer handler for rollOver / rollOut (also "mouseOver" / "mouseOut"): over plays the
    // target Clip from "Over", out plays it from "Out", only while it takes pointer input (so the
    // clip ChangeSelectedClip selected keeps its frame).
    static void OverOutManager(stage::Event &e);
};
