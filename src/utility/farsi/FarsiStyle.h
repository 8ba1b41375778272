#pragma once
// The Persian caption fixer's entry: shapes a text, wraps it to the caption field's width
// (measured with the field's own font) and justifies it. The result is in visual order, one
// "\r"-ended line after another; put it into the field with showIn(), which keeps Qt from
// reordering or wrapping it again.

#include "Fixer.h"

#include <QString>
#include <functional>
#include <memory>

class QTimer;

class FarsiStyle : public Fixer
{
public:
    FarsiStyle();
    ~FarsiStyle() override;
    FarsiStyle(const FarsiStyle &) = delete;
    FarsiStyle &operator=(const FarsiStyle &) = delete;

    // Asynchronous entry's callbacks: (text length, position reached) and (result).
    std::function<void(int, int)> onProgressing;
    std::function<void(const QString &)> onComplete;

    // "multiline": wrapped and justified lines; any other type: the shaped bands unwrapped, last
    // band first, separated by U+2004.
    QString convert(QObject *_TF, const QString &Text, const QString &type = QStringLiteral("multiline"),
                    bool unicode = false);

    // The same work in slices of about 50 characters, one slice every Speed milliseconds.
    // Starting again stops a running conversion.
    void setText(QObject *_TF, const QString &Text, int Speed, const QString &type = QStringLiteral("multiline"),
                 bool unicode = false);
    bool isRunning() const;
    void stop();

    // Re-wraps what the field shows for its present width: fillers out, lines joined again.
    QString resize(QObject *_TF);

    // The output as the field must be given it: every line held in visual order by U+202D ...
    // U+202C, lines separated by "\n".
    static QString displayText(const QString &output);
    // Plain text, no wrapping of the field's own, and the display form of the output.
    static void showIn(QObject *field, const QString &output);

private:
    void runSlice();

    struct Async;
    std::unique_ptr<Async> m_async;
};
