#pragma once
// Texts of a dose and the number of pieces it puts in a compartment.
// Quantities are reals per dose time: 0 nothing, 999 not given ("??").

#include <QString>

/// Quantity that marks a dose that was not given.
inline constexpr double QuantiteInconnue = 999;

/// Pieces to count in a compartment for one dose v. comptageLitteral
/// (T_MISC.COMPTAGELITERAL) counts halves and quarters as they are;
/// comptage3Quarts (T_MISC.COMPTAGE3QUARTS) counts a three-quarter dose as two
/// objects; otherwise every started piece counts as one.
float CompteCachet(float v, bool comptageLitteral, bool comptage3Quarts);

/// "1", "2,5", "1/4", "3/4", "??" for 999.
QString TexteDose(double v);

/// As TexteDose with more fractions: "1/2", "1/3", "1.5", "1¼".
QString TexteFraction(float v);
