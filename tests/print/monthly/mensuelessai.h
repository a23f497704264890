#pragma once
// What the monthly card's tests start from: the card of 1 to 28 March 2021
// and a prescribed line given from the start of the year.

#include "platform/rtl/datetime.h"
#include "fixtures/semaineessai.h"

#include <array>

namespace mensuel {

/// Monday 1 March 2021: the card of the tests covers 1 to 28 March.
inline const rtl::TDateTime Debut = rtl::encodeDate(2021, 3, 1);
/// Day d (1..28) of the card.
inline rtl::TDateTime Jour(int d) { return Debut + (d - 1); }

/// A line of that order given every day since 1 January 2021, with a drug code of its own.
inline essai::Ligne Ligne(const QString &nom, int ordre, std::array<double, 8> qte = {1, 0, 0, 0, 0, 0, 0, 0})
{
    essai::Ligne l;
    l.nom = nom;
    l.cip = QStringLiteral("34009%1").arg(ordre, 8, 10, QLatin1Char('0'));
    l.ordre = ordre;
    l.debut = rtl::encodeDate(2021, 1, 1);
    l.qte = qte;
    return l;
}

} // namespace mensuel
