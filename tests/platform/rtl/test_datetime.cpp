/*
 * Exercises the rtl date and time helpers: rounding, conversion between QDate and a day-count
 * double, splitting a TDateTime into a whole-day date and a time-of-day fraction, weekday
 * numbering, month arithmetic, and the replaceable clock behind Date() and Now(). Each *_data
 * table feeds the slot of the same name through QFETCH, one run per row.
 */
#include "platform/rtl/datetime.h"
#include "platform/rtl/math.h"

#include <QtTest>

using namespace rtl;

class TestDateTime : public QObject {
    Q_OBJECT
private slots:
    // Round sends ties to the even integer (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), while Trunc
    // drops the fraction toward zero (-7.9 gives -7).
    void round_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        QTest::addColumn<qint64>("truncated");
        QTest::newRow("half down to even") << 2.5 << qint64(2) << qint64(2);
        QTest::newRow("half up to even") << 3.5 << qint64(4) << qint64(3);
        QTest::newRow("half zero") << 0.5 << qint64(0) << qint64(0);
        QTest::newRow("negative half") << -2.5 << qint64(-2) << qint64(-2);
        QTest::newRow("negative 1.5") << -1.5 << qint64(-2) << qint64(-1);
        QTest::newRow("above half") << 2.51 << qint64(3) << qint64(2);
        QTest::newRow("below half") << 2.49 << qint64(2) << qint64(2);
        QTest::newRow("negative trunc") << -7.9 << qint64(-8) << qint64(-7);
    }
    void round()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QFETCH(qint64, truncated);
        QCOMPARE(qint64(Round(value)), rounded);
        QCOMPARE(qint64(Trunc(value)), truncated);
    }

    void dayCount_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("days");
        // Day 0 is the epoch row and whole days count from it, so two calendar days later is 2.0
        // and the day before is -1.0.
        QTest::newRow("epoch") << QDate(1899, 12, 30) << 0.0;
        QTest::newRow("first of 1900") << QDate(1900, 1, 1) << 2.0;
        QTest::newRow("2000") << QDate(2000, 1, 1) << 36526.0;
        QTest::newRow("leap day 2024") << QDate(2024, 2, 29) << 45351.0;
        QTest::newRow("before epoch") << QDate(1899, 12, 29) << -1.0;
    }
    void dayCount()
    {
        QFETCH(QDate, date);
        QFETCH(double, days);
        QCOMPARE(fromDate(date), days);
        // Both directions are checked, so the conversion must round-trip exactly.
        QCOMPARE(toDate(days), date);
    }

    void timeOfDay()
    {
        // The time is the fraction of the day, so 18:00 adds 0.75 and 6:00 encodes as 0.25.
        const TDateTime v = fromDateTime(QDateTime(QDate(2024, 3, 1), QTime(18, 0)));
        QCOMPARE(dateOf(v), encodeDate(2024, 3, 1));
        QCOMPARE(toTime(v), QTime(18, 0));
        QCOMPARE(toDateTime(v), QDateTime(QDate(2024, 3, 1), QTime(18, 0)));
        QCOMPARE(encodeTime(6, 0), 0.25);
    }

    void weekdays()
    {
        const TDateTime monday = encodeDate(2026, 12, 7);
        QCOMPARE(isoDayOfWeek(monday), 1);
        // dayOfWeek counts Sunday as 1, so a Monday is 2, while isoDayOfWeek counts Monday as 1.
        QCOMPARE(dayOfWeek(monday), 2);
        QCOMPARE(dayOfWeek(monday + 6), 1); // Sunday
    }

    void monthsAddedKeepTheTime()
    {
        const TDateTime v = encodeDate(2024, 1, 31) + 0.5;
        // One month after a 31st lands on the last day of the shorter month (the 29th in a leap
        // February), and the 0.5 time fraction is kept.
        QCOMPARE(incMonth(v, 1), encodeDate(2024, 2, 29) + 0.5);
    }

    void fixedClock()
    {
        FixedClock fixed(encodeDate(2026, 12, 12) + 0.75);
        // While installed, the FixedClock supplies Date() and Now(), and Date() drops its time
        // fraction; after setClock(nullptr) the last check sees the real clock again.
        setClock(&fixed);
        QCOMPARE(Date(), encodeDate(2026, 12, 12));
        QCOMPARE(Now(), encodeDate(2026, 12, 12) + 0.75);
        setClock(nullptr);
        QVERIFY(Date() > encodeDate(2020, 1, 1));
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "test_datetime.moc"
