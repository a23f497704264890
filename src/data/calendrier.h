#pragma once
// Day, month, year and weekday of a day count, without going through QDate:
// the rhythm rule asks for them millions of times per print run.

#include "platform/rtl/datetime.h"

#include <cmath>
#include <cstdint>

namespace calendrier {

/// Day counts beyond this (about 8000 years either way) are not dates.
inline constexpr double kLimite = 3.0e6;

struct DateCivile {
    int annee = 0;
    int mois = 0;   // 1..12
    int jour = 0;   // 1..31
};

/// Whole day of a date-time as a day count (the time of day dropped, toward zero).
inline std::int64_t numeroJour(rtl::TDateTime v)
{
    return static_cast<std::int64_t>(std::trunc(v));
}

inline bool estDate(rtl::TDateTime v)
{
    return std::isfinite(v) && std::fabs(v) <= kLimite;
}

/// Proleptic Gregorian day, month and year of a day count (day 0 = 30/12/1899).
inline DateCivile dateCivile(std::int64_t n)
{
    // Days since 01/03/0000, then eras of 400 years.
    std::int64_t z = n - 25569 + 719468;   // 25569 days from 30/12/1899 to 01/01/1970
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    DateCivile d;
    d.jour = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.mois = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.annee = static_cast<int>(yoe + era * 400 + (d.mois <= 2 ? 1 : 0));
    return d;
}

/// Monday = 1 .. Sunday = 7; day 0 (30/12/1899) was a Saturday.
inline int jourIso(std::int64_t n)
{
    std::int64_t r = (n + 5) % 7;
    if (r < 0)
        r += 7;
    return static_cast<int>(r) + 1;
}

inline bool bissextile(int annee)
{
    return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
}

inline int joursDuMois(int annee, int mois)
{
    switch (mois) {
    case 2:
        return bissextile(annee) ? 29 : 28;
    case 4: case 6: case 9: case 11:
        return 30;
    default:
        return 31;
    }
}

} // namespace calendrier
