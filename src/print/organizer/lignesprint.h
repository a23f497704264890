#pragma once
// The staged rows every organizer card is printed from: one T_PRINT row per
// compartment group (a day of the weekly sheets, a cell of the monthly card,
// a compartment of the sequential card) with its T_DETAILPRINT lines, built
// in memory by the card's engine, then written in one go. The forms read
// them back from T_PRINT in NUMERO order, and the lines from the rows kept in
// memory.
//
//   std::vector<LignePrint> rows = ...;   // the engine's staging
//   EcritTPrint(*Datamodule1, rows);

#include "platform/rtl/datetime.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class TDatamodule1;

/// Day rows of one week of a sheet (staged rows 1 to 7; the sheets by number
/// add 8 to 14 for their second page of slots).
inline constexpr int JoursParPage = 7;

/// Marks the slot of a line whose quantity is unknown (999) in a compartment
/// text: the slot is followed by it, and no piece is counted for it.
inline const QString MarqueQuantiteInconnue = QStringLiteral("(?" "?)");

/// One T_DETAILPRINT line: a drug line printed inside a compartment.
struct LigneDetailPrint {
    int NoDistri = 0;       // dose time 1 to 8: the compartment; 0: not written
    QString Libelle;        // at most 100 characters
    double Qte = 0;
    bool HorsPil = false;
    bool Aubesoin = false;
    bool Manuel = false;
    bool Valide = false;
    int NoPage = 0;         // page of the list model (dose times 1 to 4); 0: not written
};

/// One T_PRINT row as the writers fill it, with its T_DETAILPRINT lines in
/// writing order. Arrays are indexed from 0 (dose time 1 is [0]); a count
/// never written stays empty (null in the table).
struct LignePrint {
    int Numero = 0;                  // 0: not written (the monthly rows keep their added order)
    rtl::TDateTime DateEtiq = 0;     // 0: not written
    QString Titre;                   // the monthly rows: the hour of an extra dose time
    std::array<QString, 4> Obs;
    std::array<QString, 4> ObsSuite;   // OBS5 .. OBS8 (the anticoagulant labels)
    std::array<QString, 8> Detail;
    std::array<std::optional<double>, 8> NbCachet;
    std::array<std::optional<double>, 8> NbManuel;
    /// A quantity that is not known (999) went into the compartment: it was
    /// not counted, and the count printed for it is "??".
    std::array<bool, 8> CachetsInconnus{};
    std::array<bool, 8> ManuelsInconnus{};
    std::vector<LigneDetailPrint> Details;

    /// The compartment holds a quantity that is not known: its piece count cannot be trusted.
    bool quantiteInconnue(int doseTime) const;
};

/// Empties the workstation's T_PRINT and T_DETAILPRINT (TablesDuPoste,
/// tablesposte.h) and writes the rows with their lines, in one transaction; the staging cursor is left open on the first row.
void EcritTPrint(TDatamodule1 &dm, const std::vector<LignePrint> &rows);
