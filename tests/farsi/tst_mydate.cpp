// Solar Hijri dates: the worked table, every day from 979/1/1 (20 March 1600) to 31 December
// 2600 in both directions against ICU's Persian calendar (loaded at run time from Debian's
// libicu72), and the injectable today.
#include "utility/date/MyDate.h"
#include "platform/NativeServices.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QtTest>

namespace {

// The few ICU calendar entry points needed, resolved by their versioned names.
class IcuPersian
{
public:
    using UErrorCode = int;
    using UDate = double;

    // The conversion methods call through function pointers that stay null until this has
    // succeeded, so nothing else may be used before it returns true. On failure the reason goes
    // into *error, which must not be null.
    bool load(QString *error)
    {
        // The version asked for here and the "_72" suffix added in resolve() belong together:
        // moving to another ICU means changing both.
        m_lib.setFileNameAndVersion(QStringLiteral("icui18n"), QStringLiteral("72"));
        if (!m_lib.load()) {
            *error = m_lib.errorString() + QStringLiteral(" (apt-get install libicu72)");
            return false;
        }
        // The chain stops at the first name that is not found, leaving the remaining pointers
        // null.
        bool ok = resolve(m_open, "ucal_open") && resolve(m_close, "ucal_close")
            && resolve(m_setMillis, "ucal_setMillis") && resolve(m_getMillis, "ucal_getMillis")
            && resolve(m_get, "ucal_get") && resolve(m_setDate, "ucal_setDate") && resolve(m_clear, "ucal_clear");
        if (!ok) {
            *error = QStringLiteral("ICU 72 calendar functions missing");
            return false;
        }
        // Days are turned into milliseconds without any offset, so the calendar has to run in UTC;
        // in another zone midnight could land on the neighbouring day.
        const char16_t utc[] = u"UTC";
        UErrorCode status = 0;
        m_cal = m_open(utc, 3, "en@calendar=persian", 0, &status);
        // ICU reports warnings as negative statuses and errors as positive ones, so only a value
        // above zero counts as failure.
        if (status > 0 || !m_cal) {
            *error = QStringLiteral("ucal_open failed: %1").arg(status);
            return false;
        }
        return true;
    }
    ~IcuPersian()
    {
        if (m_cal)
            m_close(m_cal);
    }

    // Persian year, month (1..12), day and weekday (0 = Sunday) of a Gregorian day.
    std::array<int, 4> fromJulianDay(qint64 jd)
    {
        UErrorCode s = 0;
        // 2440588 is the Julian day of 1 January 1970, ICU's time zero: day 2440589 becomes
        // 86400000 ms, and earlier days become negative.
        m_setMillis(m_cal, UDate(jd - 2440588) * 86400000.0, &s);
        // The field numbers are ICU's year (1), month (2), day of month (5) and day of week (7).
        // ICU counts months from 0 and weekdays from 1 = Sunday, hence the +1 and -1.
        return {m_get(m_cal, 1, &s), m_get(m_cal, 2, &s) + 1, m_get(m_cal, 5, &s), m_get(m_cal, 7, &s) - 1};
    }
    qint64 toJulianDay(int y, int m, int d)
    {
        UErrorCode s = 0;
        // setDate changes only year, month and day. Without the clear, the time of day left by an
        // earlier call would stay in the result.
        m_clear(m_cal);
        m_setDate(m_cal, y, m - 1, d, &s);
        const UDate ms = m_getMillis(m_cal, &s);
        // Days before 1970 are negative, and a plain cast would round them towards zero: -1.5 has
        // to become day -2, not -1.
        return qint64(std::floor(ms / 86400000.0)) + 2440588;
    }

private:
    // The cast is unchecked, so the pointer's declared type must match the C function exactly; a
    // wrong signature would still compile and resolve.
    template<typename F>
    bool resolve(F &f, const char *name)
    {
        f = reinterpret_cast<F>(m_lib.resolve((QByteArray(name) + "_72").constData()));
        return f != nullptr;
    }

    QLibrary m_lib;
    // Stays null until ucal_open has run, which happens only after every pointer is resolved; the
    // destructor relies on this when it calls m_close.
    void *m_cal = nullptr;
    void *(*m_open)(const char16_t *, int, const char *, int, UErrorCode *) = nullptr;
    void (*m_close)(void *) = nullptr;
    void (*m_setMillis)(void *, UDate, UErrorCode *) = nullptr;
    UDate (*m_getMillis)(const void *, UErrorCode *) = nullptr;
    int (*m_get)(const void *, int, UErrorCode *) = nullptr;
    void (*m_setDate)(void *, int, int, int, UErrorCode *) = nullptr;
    void (*m_clear)(void *) = nullptr;
};

// Numbers are not zero-padded: {1403, 1, 1} gives "1403/1/1", the form used in the table and in
// fullY.
QString text(const QList<int> &l)
{
    QStringList parts;
    for (int v : l)
        parts << QString::number(v);
    return parts.join(QLatin1Char('/'));
}

} // namespace

class TestMyDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row. The injected date is shared by the whole
    // process, and realTodayMatchesTheLocalDate needs none left behind.
    void cleanup() { platform::Services::setTodayForTest(QDate()); }

    // Many rows sit on either side of a boundary. 1399 is a leap year, so 20 March 2021 is 12/30
    // and the next day opens 1400; 1402 is not, so it already ends with 12/29 on 19 March 2024.
    void convertsTheWorkedTable_data()
    {
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<QString>("jalali");
        QTest::newRow("origin") << QDate(1600, 3, 20) << "979/1/1";
        QTest::newRow("2010") << QDate(2010, 6, 15) << "1389/3/25";
        QTest::newRow("2000") << QDate(2000, 1, 1) << "1378/10/11";
        QTest::newRow("Gregorian leap day") << QDate(2020, 2, 29) << "1398/12/10";
        QTest::newRow("last day of a leap year") << QDate(2021, 3, 20) << "1399/12/30";
        QTest::newRow("1400") << QDate(2021, 3, 21) << "1400/1/1";
        QTest::newRow("last day of a common year") << QDate(2024, 3, 19) << "1402/12/29";
        QTest::newRow("1403") << QDate(2024, 3, 20) << "1403/1/1";
        QTest::newRow("last 31-day month ends") << QDate(2024, 9, 21) << "1403/6/31";
        QTest::newRow("month 7") << QDate(2024, 9, 22) << "1403/7/1";
        QTest::newRow("Gregorian year ends in month 10") << QDate(2024, 12, 31) << "1403/10/11";
        QTest::newRow("2025") << QDate(2025, 1, 1) << "1403/10/12";
        QTest::newRow("month 12 with 30 days") << QDate(2025, 3, 20) << "1403/12/30";
        QTest::newRow("1404") << QDate(2025, 3, 21) << "1404/1/1";
    }

    void convertsTheWorkedTable()
    {
        QFETCH(QDate, gregorian);
        QFETCH(QString, jalali);
        MyDate d;
        const QList<int> j = d.GregorianToJalali(gregorian.year(), gregorian.month(), gregorian.day());
        QCOMPARE(text(j.mid(0, 3)), jalali);
        // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the
        // others, so a Wednesday is 3.
        QCOMPARE(j.at(3), gregorian.dayOfWeek() % 7);
        const QList<int> g = d.JalaliToGregorian(j.at(0), j.at(1), j.at(2));
        QCOMPARE(QDate(g.at(0), g.at(1), g.at(2)), gregorian);
    }

    void agreesWithIcuOnEveryDayBothWays()
    {
        IcuPersian icu;
        QString error;
        QVERIFY2(icu.load(&error), qPrintable(error));
        MyDate d;
        QElapsedTimer t;
        t.start();
        const qint64 first = QDate(1600, 3, 20).toJulianDay();
        const qint64 last = QDate(2600, 12, 31).toJulianDay();
        int failures = 0;
        QString firstFailure;
        // Counting Julian days leaves no gap at month or year ends. Ten failures end the sweep, so
        // a broken conversion does not run through the whole range.
        for (qint64 jd = first; jd <= last && failures < 10; ++jd) {
            const QDate g = QDate::fromJulianDay(jd);
            const std::array<int, 4> want = icu.fromJulianDay(jd);
            const QList<int> got = d.GregorianToJalali(g.year(), g.month(), g.day());
            const bool forward = got == QList<int>{want[0], want[1], want[2], want[3]};
            const QList<int> back = d.JalaliToGregorian(want[0], want[1], want[2]);
            // The second half checks that ICU returns to the same day too, so the reference values
            // are themselves verified.
            const bool backward = back == QList<int>{g.year(), g.month(), g.day()}
                && icu.toJulianDay(want[0], want[1], want[2]) == jd;
            if (!forward || !backward) {
                if (!failures++)
                    firstFailure = g.toString(Qt::ISODate) + QStringLiteral(": ours ") + text(got)
                        + QStringLiteral(" back ") + text(back) + QStringLiteral(", ICU ")
                        + text({want[0], want[1], want[2], want[3]});
            }
        }
        QVERIFY2(failures == 0, qPrintable(firstFailure));
        qInfo("%lld days both ways in %lld ms", last - first + 1, t.elapsed());
    }

    void outOfRangeDaysRollOverWithoutCrashing()
    {
        MyDate d;
        // 1402/12/30 does not exist: it runs into the next month.
        QCOMPARE(d.JalaliToGregorian(1402, 12, 30), (QList<int>{2024, 3, 20}));
        // February 2023 has 28 days, so day 30 counts two days past its end.
        QCOMPARE(d.GregorianToJalali(2023, 2, 30).mid(0, 3), (QList<int>{1401, 12, 11})); // = 2 March
        QCOMPARE(d.GregorianToJalali(2023, 2, 30).at(3), 4);                               // Thursday
        // Nothing validated, nothing crashes, whatever comes in.
        for (int v : {0, -1, 13, 40, 1 << 30, -(1 << 30)}) {
            QCOMPARE(d.GregorianToJalali(v, v, v).size(), 4);
            QCOMPARE(d.JalaliToGregorian(v, v, v).size(), 3);
        }
    }

    void todayIsReadOnceFromTheInjectedDate_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("fullY");
        QTest::newRow("default") << QString() << "1403/1/1";
        QTest::newRow("dash") << "-" << "1403-1-1";
    }

    void todayIsReadOnceFromTheInjectedDate()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, fullY);
        platform::Services::setTodayForTest(QDate(2024, 3, 20));
        // An empty delimiter in the data row selects the default constructor, whose separator is
        // the slash.
        const MyDate d = delimiter.isEmpty() ? MyDate() : MyDate(delimiter);
        QCOMPARE(d.today.fullY, fullY);
        QCOMPARE(d.today.year, 1403);
        QCOMPARE(d.today.month, 1);
        QCOMPARE(d.today.date, 1);
        QCOMPARE(d.today.day, 3);
        // Moving the injected date after construction shows that d keeps its own copy, while a new
        // object picks up the change: four days after 1403/1/1 is 1403/1/5.
        platform::Services::setTodayForTest(QDate(2024, 3, 24));
        QCOMPARE(d.today.date, 1); // does not follow the clock
        QCOMPARE(MyDate().today.fullY, QStringLiteral("1403/1/5"));
    }

    void realTodayMatchesTheLocalDate()
    {
        const QDate local = QDate::currentDate();
        MyDate d;
        // The date is read before and after the construction; if both agree, d was built on that
        // same day and the comparison is fair.
        if (QDate::currentDate() != local)
            QSKIP("midnight passed during the test");
        MyDate other;
        const QList<int> j = other.GregorianToJalali(local.year(), local.month(), local.day());
        QCOMPARE(d.today.fullY, text(j.mid(0, 3)));
        QCOMPARE(d.today.day, local.dayOfWeek() % 7);
    }
};

QTEST_MAIN(TestMyDate)
#include "tst_mydate.moc"
