/*
 * Converts between Qt's date and time types and the stored day count, which is whole days since
 * epoch() plus the time of day as a fraction of 86400000 ms. Any invalid Qt value converts to 0.
 * toDate gives an invalid QDate for a non-finite count or one beyond 3.0e6 days either side. Now()
 * and Date() read one process-wide Clock pointer, which starts on the system clock and is swapped
 * by setClock.
 */
#include "platform/rtl/datetime.h"

#include <cmath>

namespace rtl {

namespace {
constexpr double kMsPerDay = 86400000.0;
SystemClock g_systemClock;
Clock *g_clock = &g_systemClock;
}

QDate epoch() { return QDate(1899, 12, 30); }

TDateTime fromDate(const QDate &d)
{
    if (!d.isValid())
        return 0;
    // Whole days only: the day after epoch() gives 1, the day before gives -1.
    return static_cast<double>(epoch().daysTo(d));
}

TDateTime fromTime(const QTime &t)
{
    if (!t.isValid())
        return 0;
    // Noon gives 43200000 / 86400000 = 0.5.
    return t.msecsSinceStartOfDay() / kMsPerDay;
}

TDateTime fromDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0;
    const double day = fromDate(dt.date());
    const double time = fromTime(dt.time());
    // Before the epoch the fraction counts away from zero, as the original did.
    return day >= 0 ? day + time : day - time;
}

TDateTime encodeDate(int year, int month, int day)
{
    return fromDate(QDate(year, month, day));
}

TDateTime encodeTime(int hour, int minute, int second, int msec)
{
    return fromTime(QTime(hour, minute, second, msec));
}

QDate toDate(TDateTime v)
{
    if (!std::isfinite(v) || std::fabs(v) > 3.0e6)
        return QDate();
    return epoch().addDays(static_cast<qint64>(std::trunc(v)));
}

QTime toTime(TDateTime v)
{
    if (!std::isfinite(v))
        return QTime(0, 0);
    // The fraction is taken without its sign, so -1.25 and 1.25 both read as 06:00.
    double frac = std::fabs(v - std::trunc(v));
    qint64 ms = static_cast<qint64>(std::llround(frac * kMsPerDay));
    // Rounding a fraction just below 1 can reach a whole day, which QTime cannot hold, so it is
    // kept at 23:59:59.999.
    if (ms >= 86400000)
        ms = 86399999;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime toDateTime(TDateTime v)
{
    return QDateTime(toDate(v), toTime(v));
}

TDateTime dateOf(TDateTime v) { return std::trunc(v); }
TDateTime timeOf(TDateTime v) { return std::fabs(v - std::trunc(v)); }

int isoDayOfWeek(TDateTime v)
{
    const QDate d = toDate(v);
    return d.isValid() ? d.dayOfWeek() : 0;
}

int dayOfWeek(TDateTime v)
{
    const int iso = isoDayOfWeek(v);
    // ISO Sunday (7) gives 7 % 7 + 1 = 1 and Monday (1) gives 2; an invalid date stays 0.
    return iso == 0 ? 0 : (iso % 7) + 1;
}

TDateTime incMonth(TDateTime v, int months)
{
    const QDate d = toDate(v).addMonths(months);
    const double day = fromDate(d);
    const double time = timeOf(v);
    return day >= 0 ? day + time : day - time;
}

TDateTime SystemClock::now() const { return fromDateTime(QDateTime::currentDateTime()); }

Clock &clock() { return *g_clock; }
// The pointer does not own its clock, so an installed FixedClock must outlive its use.
void setClock(Clock *c) { g_clock = c ? c : &g_systemClock; }

} // namespace rtl
