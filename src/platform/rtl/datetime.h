#pragma once
// Date-times as the pharmacy's data stores them: a double counting days since
// 30/12/1899, the fraction being the time of day. 0 means "not set" for every
// optional date.

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace rtl {

using TDateTime = double;

/// Day 0 of the day count.
QDate epoch();

TDateTime fromDate(const QDate &d);
TDateTime fromDateTime(const QDateTime &dt);
TDateTime fromTime(const QTime &t);
TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int minute, int second = 0, int msec = 0);

QDate toDate(TDateTime v);
QTime toTime(TDateTime v);
QDateTime toDateTime(TDateTime v);

/// Whole day of a date-time (the date without time).
TDateTime dateOf(TDateTime v);
/// Time of day part.
TDateTime timeOf(TDateTime v);

/// Day of the week, Monday = 1 .. Sunday = 7.
int isoDayOfWeek(TDateTime v);
/// Day of the week as the original run-time numbered it: Sunday = 1 .. Saturday = 7.
int dayOfWeek(TDateTime v);

TDateTime incMonth(TDateTime v, int months);

/// Source of "now" and "today": the system clock, or a fixed one in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TDateTime now() const = 0;
    TDateTime today() const { return dateOf(now()); }
};

class SystemClock : public Clock {
public:
    TDateTime now() const override;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(TDateTime value = 0) : m_value(value) {}
    TDateTime now() const override { return m_value; }
    void set(TDateTime value) { m_value = value; }
    void advance(double days) { m_value += days; }
private:
    TDateTime m_value;
};

/// The clock the program uses; tests may install a FixedClock.
Clock &clock();
void setClock(Clock *c);   // nullptr restores the system clock

inline TDateTime Now() { return clock().now(); }
inline TDateTime Date() { return clock().today(); }

} // namespace rtl
