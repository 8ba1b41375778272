#pragma once
// Tells the parent, once a run, that the child's progress cannot be saved and why. Every save of
// the progress database and the settings store that fails reports here; what could not be
// written is kept by the store itself and written as soon as a save succeeds.

#include <QString>

class StorageAlarm
{
public:
    // A save of `path` failed. The first report of a run shows the message box (on the next turn
    // of the event loop, so a failure during start-up waits for the shell's clips).
    static void report(const QString &path, const QString &detail);

    // The message shown this run, empty when none was.
    static QString shownMessage();

    static inline const QString DISK_FULL = QStringLiteral(
        "پیشرفت کودک ذخیره نمی‌شود: حافظهٔ دستگاه پر است. کمی جا باز کنید؛ تا آن وقت ستاره‌ها و تنظیمات در برنامه نگه داشته می‌شوند.");
    static inline const QString NO_PERMISSION = QStringLiteral(
        "پیشرفت کودک ذخیره نمی‌شود: برنامه اجازهٔ نوشتن در پوشهٔ داده‌هایش را ندارد. تا آن وقت ستاره‌ها و تنظیمات در برنامه نگه داشته می‌شوند.");
    static inline const QString CANNOT_WRITE = QStringLiteral(
        "پیشرفت کودک ذخیره نمی‌شود: نوشتن روی حافظهٔ دستگاه ممکن نیست. تا آن وقت ستاره‌ها و تنظیمات در برنامه نگه داشته می‌شوند.");

    struct State;
};
