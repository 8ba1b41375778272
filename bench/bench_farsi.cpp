// Time of shaping plus wrapping a caption into a caption field, against GNU FriBidi's shaping
// and reordering of the same text in the same run (libfribidi, loaded at run time).
// Run: QT_QPA_PLATFORM=offscreen DORVI_APP_DIR=build/app build/bench_farsi

#include "utility/farsi/CaptionFont.h"
#include "utility/farsi/FarsiStyle.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibrary>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The samples mix joined letters, zero-width non-joiners, a diacritic, Latin digits, brackets and
// punctuation. They are later split at plain spaces only, so punctuation and non-joiners stay
// inside their words.
const char *kSentences[] = {
    "سلام، حال شما چطور است؟", "امروز هوا آفتابی و گرم است.", "من هر روز به مدرسه می‌روم.",
    "کتاب فارسی را باز کنید و درس اول را بخوانید.", "پدر و مادرم در خانه منتظر من هستند.",
    "بچه‌ها در حیاط مدرسه بازی می‌کنند.", "معلّم ما مهربان است.", "ضرب در عدد 10",
    "درس 5: جمع و تفریق", "گل‌های باغ زیبا و خوشبو هستند!", "رنگ آسمان آبی است (نه سبز).",
    "پرنده روی شاخه‌ی درخت نشسته است.", "چهار فصل سال: بهار، تابستان، پاییز و زمستان.",
};

using Log2Vis = unsigned char (*)(const uint32_t *, int, uint32_t *, uint32_t *, int *, int *, signed char *);

// Nanoseconds per call of f, over n calls.
template<typename F>
double timeIt(int n, F f)
{
    // One clock spans the whole loop, so the cost of reading it is shared by n calls and the
    // result is a mean, not a median. With n = 1 it is simply the time of that single pass.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f(i);
    return double(t.nsecsElapsed()) / n;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString family = CaptionFont::family();
    if (family.isEmpty()) {
        std::fprintf(stderr, "caption font did not load (set DORVI_APP_DIR)\n");
        return 1;
    }
    QQmlEngine engine;
    QQmlComponent c(&engine);
    // This text item gives convert a field 300 wide with the caption font at 24 pixels. The family
    // name is pasted between single quotes, so it must not contain one itself.
    c.setData("import QtQuick\nText { width: 300; font.pixelSize: 24; font.family: '" + family.toUtf8() + "' }", QUrl());
    // Declared after the engine, so the item is destroyed before the engine it was created in.
    std::unique_ptr<QObject> field(c.create());

    QStringList words;
    for (const char *s : kSentences)
        words += QString::fromUtf8(s).split(QLatin1Char(' '));
    QString caption40;
    for (int i = 0; i < 40; ++i)
        caption40 += (i ? QStringLiteral(" ") : QString()) + words.at(i % words.size());
    // 1,000 captions of 2 to 9 words, as a book's item list holds.
    QStringList captions;
    // Lengths cycle from 2 to 9 words, and the stride of 3 from a start that moves by 7 varies the
    // text. Caption 10, for example, has 4 words, taken from positions 70, 73, 76 and 79 modulo
    // the word count.
    for (int i = 0; i < 1000; ++i) {
        QStringList w;
        for (int k = 0; k < 2 + i % 8; ++k)
            w << words.at((i * 7 + k * 3) % words.size());
        captions << w.join(QLatin1Char(' '));
    }

    FarsiStyle fs;
    QString sink;
    fs.convert(field.get(), caption40); // caches warm, as after the first item of a list
    // convertText gets no field, so this is shaping alone; convert on the next line also wraps to
    // the field.
    const double shape40 = timeIt(2000, [&](int) { sink = fs.convertText(caption40); });
    const double full40 = timeIt(2000, [&](int) { sink = fs.convert(field.get(), caption40); });
    // A single pass over the whole list, with the construction of the FarsiStyle inside the
    // timing. The result is for all captions together: 5,000,000 ns would print as 5.00 ms in all
    // and 5.00 us a caption.
    const double fullList = timeIt(1, [&](int) {
        FarsiStyle list; // one per build of the list, as the book page does
        for (const QString &cap : std::as_const(captions))
            sink = list.convert(field.get(), cap);
    });
    std::printf("40-word caption (%lld chars): shaping %.2f us, shaping + wrapping %.2f us\n",
                static_cast<long long>(caption40.size()), shape40 / 1e3, full40 / 1e3);
    std::printf("1,000 captions, one new FarsiStyle: %.2f ms in all, %.2f us a caption\n", fullList / 1e6,
                fullList / 1e3 / captions.size());

    QLibrary fribidi(QStringLiteral("fribidi"), 0);
    // resolve loads the library if needed and returns null when the library or the symbol is
    // missing. The cast is unchecked, so Log2Vis has to match the C function's signature.
    auto log2vis = reinterpret_cast<Log2Vis>(fribidi.resolve("fribidi_log2vis"));
    // The comparison is optional: our own figures are already printed, so a missing library still
    // ends with success.
    if (!log2vis) {
        std::printf("fribidi: not available (%s)\n", qPrintable(fribidi.errorString()));
        return 0;
    }
    // FriBidi works on whole code points, not UTF-16 units. For this caption the conversion and
    // the buffers stay outside the timing.
    const QList<uint> ucs = caption40.toUcs4();
    std::vector<uint32_t> in(ucs.begin(), ucs.end()), out(in.size() + 1);
    const double fri40 = timeIt(2000, [&](int) {
        // Set anew for each call, because the library writes the direction it resolved back
        // through this pointer.
        uint32_t dir = 0x111; // right to left
        log2vis(in.data(), int(in.size()), &dir, out.data(), nullptr, nullptr, nullptr);
    });
    // Unlike the single caption above, the conversion to code points and the buffer allocations
    // are inside the timing here.
    const double friList = timeIt(1, [&](int) {
        for (const QString &cap : std::as_const(captions)) {
            const QList<uint> u = cap.toUcs4();
            std::vector<uint32_t> i2(u.begin(), u.end()), o2(i2.size() + 1);
            uint32_t dir = 0x111;
            log2vis(i2.data(), int(i2.size()), &dir, o2.data(), nullptr, nullptr, nullptr);
        }
    });
    std::printf("fribidi shaping + reordering (no wrapping): 40-word caption %.2f us, 1,000 captions %.2f ms\n",
                fri40 / 1e3, friList / 1e6);
    // Ratios of times, so 2.00 means ours takes twice as long and a value below 1 means it is
    // faster. The second one sets our wrapping against a call that does none.
    std::printf("ours/fribidi, shaping only: %.2f; shaping + wrapping vs fribidi shaping: %.2f\n", shape40 / fri40,
                full40 / fri40);
    return 0;
}
