/*
 * Converts dates between the Gregorian and Jalali calendars and captures today's date in Jalali
 * form when constructed. Both conversions go through a day count, in which day 0 is 1 January 1600
 * and day 79, 20 March 1600, starts Jalali year 979.
 */
#include "MyDate.h"

#include "platform/NativeServices.h"

#include <array>

namespace {

// February stays at 28 here; both conversions account for the leap day themselves.
constexpr std::array<int, 12> kGregorianMonths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int jalaliMonthLength(int month) // 1..11; month 12 takes the rest
{
    return month <= 6 ? 31 : 30;
}

constexpr bool gregorianLeap(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days since 1 January 1600, for the weekday: that day was a Saturday.
int weekdayOf(qint64 dayNumber)
{
    // Adding 6 makes Sunday 0 and Saturday 6. The remainder is negative for days before 1600,
    // hence the correction below.
    const qint64 w = (dayNumber + 6) % 7;
    return int(w < 0 ? w + 7 : w);
}

} // namespace

MyDate::MyDate(const QString &DELIMETER)
{
    m_now = QDateTime::currentDateTime(); // local time zone
    const QDate &seam = platform::Services::seams().today;
    const QDate d = seam.isValid() ? seam : m_now.date();
    // Keeps the clock time but moves the date, so m_now agrees with the overridden day.
    if (seam.isValid())
        m_now = QDateTime(seam, m_now.time());
    const QList<int> j = GregorianToJalali(d.year(), d.month(), d.day());
    today.year = j.at(0);
    today.month = j.at(1);
    today.date = j.at(2);
    today.day = j.at(3);
    // No zero padding: with "/" the first day of 1403 reads "1403/1/1".
    today.fullY = QString::number(today.year) + DELIMETER + QString::number(today.month) + DELIMETER
        + QString::number(today.date);
}

QList<int> MyDate::GregorianToJalali(int g_y, int g_m, int g_d)
{
    // 64-bit throughout: nothing is validated, and no input may overflow.
    const qint64 gy = qint64(g_y) - 1600;
    const qint64 gm = qint64(g_m) - 1;
    const qint64 gd = qint64(g_d) - 1;

    qint64 n = 365 * gy + (gy + 3) / 4 - (gy + 99) / 100 + (gy + 399) / 400;
    for (qint64 i = 0; i < gm && i < 12; ++i)
        n += kGregorianMonths[size_t(i)];
    if (gm > 1 && gregorianLeap(g_y))
        ++n;
    n += gd;

    // For 20 March 2024, n is 154942 and j 154863: 12 cycles of 33 years (12053 days each) leave
    // 10227, which is 7 blocks of 1461 days and no remainder. The year is 979 + 396 + 28 = 1403,
    // and the result {1403, 1, 1, 3}, a Wednesday.
    qint64 j = n - 79;
    const qint64 cycles = j / 12053;
    j %= 12053;
    qint64 year = 979 + 33 * cycles + 4 * (j / 1461);
    j %= 1461;
    // The first year of a four-year block is the long one, with 366 days.
    if (j >= 366) {
        year += (j - 1) / 365;
        j = (j - 1) % 365;
    }
    int month = 1;
    while (month < 12 && j >= jalaliMonthLength(month)) {
        j -= jalaliMonthLength(month);
        ++month;
    }
    // The weekday of the given date, rolled over like the date itself when out of range.
    m_lastGregorian = QDate(1600, 1, 1).addDays(n);
    return {int(year), month, int(j + 1), weekdayOf(n)};
}

QList<int> MyDate::JalaliToGregorian(int j_y, int j_m, int j_d)
{
    const qint64 jy = qint64(j_y) - 979;
    const qint64 jm = qint64(j_m) - 1;
    const qint64 jd = qint64(j_d) - 1;

    qint64 j = 365 * jy + 8 * (jy / 33) + ((jy % 33) + 3) / 4;
    for (qint64 i = 0; i < jm && i < 11; ++i)
        j += jalaliMonthLength(int(i + 1));
    j += jd;

    qint64 g = j + 79;
    qint64 year = 1600 + 400 * (g / 146097);
    g %= 146097;
    bool leap = true;
    // Only the first century of a 400-year cycle has 36525 days; the others have 36524 because
    // they open with a common year. Past that opening year the day is added back, so that the
    // 1461-day blocks below line up.
    if (g >= 36525) {
        --g;
        year += 100 * (g / 36524);
        g %= 36524;
        if (g >= 365)
            ++g;
        else
            leap = false;
    }
    year += 4 * (g / 1461);
    g %= 1461;
    if (g >= 366) {
        leap = false;
        --g;
        year += g / 365;
        g %= 365;
    }
    int month = 0;
    while (month < 11) {
        // Jalali 1403/1/1 arrives here with year 2024 and g = 79; taking off 31 and 29 leaves 19,
        // so 20 March.
        const int len = month == 1 && leap ? 29 : kGregorianMonths[size_t(month)];
        if (g < len)
            break;
        g -= len;
        ++month;
    }
    return {int(year), month + 1, int(g + 1)};
}
