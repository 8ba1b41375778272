#pragma once
// Gregorian <-> Solar Hijri (Jalali) by the arithmetic 33-year-cycle conversion, and today's
// Solar Hijri date as a ready text. Valid from 20 March 1600 (979/1/1) on.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class MyDate
{
public:
    struct Today
    {
        QString fullY; // year, month, day joined by the separator, no leading zeros
        int year = 0;
        int month = 0;
        int date = 0;
        int day = 0;   // weekday, 0 = Sunday
    };

    explicit MyDate(const QString &DELIMETER = QStringLiteral("/"));

    Today today;

    // -> {year, month, day, weekday of the given Gregorian date (0 = Sunday)}
    QList<int> GregorianToJalali(int g_y, int g_m, int g_d);
    // -> {year, month, day}
    QList<int> JalaliToGregorian(int j_y, int j_m, int j_d);

private:
    QDateTime m_now;       // read once at construction
    QDate m_lastGregorian; // the date of the latest Gregorian-to-Solar conversion
};
