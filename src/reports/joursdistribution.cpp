/*
 * Combines a line's day rules: a day is due only if it lies within the line's dates and its rhythm
 * gives it, and a dose time is inside the period only if the compartment rule accepts it and, in
 * the list variant, the last-day cut does not remove it.
 */
#include "reports/joursdistribution.h"

bool EstJourDeDistribution(const LigneSemainier &ligne, rtl::TDateTime jour, PresenceSemaine presence)
{
    return ligne.dansSesDates(jour) && ligne.donneLe(jour, presence);
}

bool EstDansPeriode(const LigneSemainier &ligne, int n, rtl::TDateTime jour, VariantePeriode variante)
{
    if (!RegleCompartiment(ligne, jour, n))
        return false;
    // The list's cut also takes a line started in the morning.
    if (variante == VariantePeriode::DernierJourSansIndexDebut && ligne.IndexDebut != 0
        && ligne.IndexDebut <= n && ligne.DateFin != 0 && rtl::dateOf(ligne.DateFin) == jour)
        return false;
    return true;
}
