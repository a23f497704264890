#pragma once
// "Statistiques": the prescribed lines in force on one day, counted once
// over the dossier: patients, lines, lines in and outside the organizer and
// as needed, doses by time of day, patients by number of lines and drugs by
// number of lines. The window (fstat.h) only shows what this computes.
//
//   const StatistiquesJour s = CalculeStatistiques(dm.ADOConnection1, jour);
//   TextesStatistiques t = TextesStat(s);          // "12 ( 60%)", " 2,5"
//   TriStatMedicaments(s.medicaments);              // most lines first

#include "platform/rtl/datetime.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>

class TDataModuleDib;
namespace db { class Connection; }

/// A drug of the count: its code as the lines hold it, and its lines.
struct StatMedicament {
    QString code;
    int lignes = 0;
};

/// What is counted on a day.
struct StatistiquesJour {
    int lignes = 0;          // every line in force
    int auBesoin = 0;        // AUBESOIN
    int horsPilulier = 0;    // HORSPILULIER
    int enPilulier = 0;      // every line not outside the organizer, as-needed ones included
    /// Per dose time 1 to 8: the organizer lines (neither as needed nor
    /// outside) with a dose at that time (a quantity neither empty nor 0,
    /// the editor writing 0 in every unused dose time).
    std::array<int, 8> prises{};
    /// Each patient's number and lines, in order of first appearance.
    std::vector<std::pair<qint64, int>> patients;
    /// Each drug's code and lines, in order of first appearance.
    std::vector<StatMedicament> medicaments;
};

/// The lines, current or archived, of every patient of the dossier that
/// started on or before the day and end on it or later, or have no end
/// (NULL or 0).
StatistiquesJour CalculeStatistiques(db::Connection &dossier, rtl::TDateTime jour);

/// The drugs by number of lines, most first, by the exchange the grid has
/// always used: each position is exchanged with every later entry of more
/// lines (so equal counts may change places).
void TriStatMedicaments(std::vector<StatMedicament> &medicaments);

/// The texts of the window's counts.
struct TextesStatistiques {
    QString patients;          // "Nombre de patients :"
    QString lignes;            // "Nombre de lignes de prescriptions :"
    QString moyenneLignes;     // lines per patient, " 2,5" ("0" without patient)
    QString enPilulier;        // "Médicaments en pilulier :", "12 ( 60%)" ("0" without line)
    QString moyennePilulier;   // organizer lines per patient
    QString horsPilulier;      // "Médicaments hors pilulier :"
    QString auBesoin;          // Médicaments"Si besoin"
};
TextesStatistiques TextesStat(const StatistiquesJour &s);

/// A slice of a pie: its name and value.
using PartCamembert = std::pair<QString, int>;
/// "Patients": "- 5" (fewer than 5 lines), "5 - 10" (5 to 10), "10 +" (more than 10).
std::vector<PartCamembert> PartsPatients(const StatistiquesJour &s);
/// "Journée": "Mat", "Mi", "Soir", "Cou" (dose times 1 to 4) and "Autre" (5 to 8).
std::vector<PartCamembert> PartsJournee(const StatistiquesJour &s);

/// A row of the drug grid.
struct LigneGrilleStat {
    QString libelle;
    int lignes = 0;
};
/// The grid's rows in the given order: each drug found in the drug base by
/// its 13-character code, its 7-character code or its CIS code gets its
/// label; a drug the base does not hold is left out. Without an open drug
/// base the grid is empty.
std::vector<LigneGrilleStat> GrilleMedicaments(const std::vector<StatMedicament> &medicaments, TDataModuleDib *dib);
