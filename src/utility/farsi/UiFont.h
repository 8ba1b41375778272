#pragma once
// The screen font of Qt-shaped text: Vazirmatn in its Farsi-Digits cut, which draws ASCII digits
// as Persian digits, so values kept in ASCII (counters, prices, dates, page numbers) read in
// Persian. Layouts name it by family; it must be loaded before the first layout is made.

#include <QString>

namespace UiFont {

// "Vazirmatn FD": the family layouts name.
QString family();
// Loads the regular and bold files from the application folder once; false (with the reason)
// when a file is missing or Qt refused it, in which case Qt would fall back without a word.
bool load(QString *error = nullptr);
// Loads it and makes it the application's default, for text that names no family; false when it
// did not load (or there is no GUI application), leaving the default as it was.
bool install(QString *error = nullptr);

} // namespace UiFont
