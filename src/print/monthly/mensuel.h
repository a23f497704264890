#pragma once
// The 28-day monthly card: one sheet per dose time of a patient, with a
// supplement sheet past ten organizer lines.

#include <QString>

/// Days one monthly card covers.
inline constexpr int JoursMensuels = 28;
/// Prefix of the monthly sheets' PDF copies.
inline const QString PrefixePdfMensuel = QStringLiteral("M");
