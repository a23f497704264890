#pragma once
// Small shared routines every part of the program calls: numbers read from
// text, dose texts, fixed-width texts, month arithmetic, file copy.

#include <QString>

/// The real a text holds; "," or "." accepted as the decimal separator.
/// Empty or unreadable text gives 0.
double ChaineVersReel(const QString &text);
