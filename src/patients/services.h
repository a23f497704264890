#pragma once
// A service (ward) is the text T_PATIENT.Service of each of its patients:
// renaming or colouring a service changes every patient of it at once.
//
// The main list names services in capitals (QString::toUpper, accented
// letters included), so a patient belongs to a service when his text in
// capitals is the chosen name in capitals: "Médecine", "médecine" and
// "MÉDECINE" are one service. The comparison is made here, not by the
// database, whose text comparison ignores the case of plain letters only.
// A patient without a service belongs to the empty name.

#include <QString>

class TDatamodule1;

/// The patient's service text belongs to the chosen entry.
bool MemeService(const QString &service, const QString &choisi);

/// Every patient of the service gets the new name (an empty name erases
/// the service), in one transaction. The number of patients changed.
int RenommeService(TDatamodule1 &dm, const QString &choisi, const QString &nouveau);

/// Every patient of the service gets the colour value, in one transaction.
/// The number of patients changed.
int ColorieService(TDatamodule1 &dm, const QString &choisi, qint64 couleur);
