#pragma once
// The two questions every report, list, export and study asks of a
// prescribed line as it walks a patient's days:
//  - is the line due on a day (within its dates, not past the day its
//    archive mark names, given by its rhythm on a weekday the patient is
//    present);
//  - on a due day, is a dose time inside the line's period (a line that
//    starts at a later dose time leaves the earlier ones of its first day
//    out, and the same ones of its last day in).
// The line and the patient's presence are arguments: no cursor is read.
//
//   for (const LigneSemainier &l : lignes)
//       if (EstJourDeDistribution(l, jour, presence) && EstDansPeriode(l, 1, jour)) ...

#include "data/dayrule.h"
#include "platform/rtl/datetime.h"
#include "print/organizer/semainier.h"

/// How the last day of a line is cut.
enum class VariantePeriode {
    /// A line started after the morning (INDEXDEBUT 2 to 8) keeps on its last
    /// day only the dose times before its starting one; INDEXDEBUT 0 or 1
    /// keeps the whole last day.
    Standard,
    /// The outside-organizer list: any line with a starting dose time
    /// (INDEXDEBUT not 0) keeps only the dose times before it on its last
    /// day, so one started in the morning has no dose on its last day.
    DernierJourSansIndexDebut,
};

/// Whether the line is due on the day: within its dates (an archived line up
/// to and including its archive date; one whose archive mark is not a date
/// never), and given by its rhythm on a weekday the patient is present.
bool EstJourDeDistribution(const LigneSemainier &ligne, rtl::TDateTime jour, PresenceSemaine presence);

/// Whether dose time n (1 to 8) of a due day lies inside the line's period.
bool EstDansPeriode(const LigneSemainier &ligne, int n, rtl::TDateTime jour,
                    VariantePeriode variante = VariantePeriode::Standard);
