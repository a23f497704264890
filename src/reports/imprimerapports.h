#pragma once
// Printing the weekly and adherence reports of several patients: for each
// patient, in the order given, one report per week, previewed or printed as
// the print dialog answered. The report dialog prints one to four weeks of
// the ticked patients; the weekly print window, after its sheets, the
// dossier's chained report of the first week (T_MISC.ENCHAINEMENT: 1 weekly,
// 2 adherence). Reports leave no history row and no PDF copy.
//
//   DemandeRapports d;
//   d.type = TypeRapportSemaine::Observance;  d.patients = {12, 15};
//   d.debut = lundi;  d.semaines = 3;  d.apercu = FprintDialog->apercu();
//   ImprimeRapports(dm, dib, d);   // 6 reports: 12 for D, D+7, D+14, then 15

#include "platform/rtl/datetime.h"
#include "reports/semainerapport.h"

#include <functional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

struct DemandeRapports {
    TypeRapportSemaine type = TypeRapportSemaine::Observance;
    std::vector<int> patients;     // NOPATIENT, in list order
    rtl::TDateTime debut = 0;      // first day of the first week
    int semaines = 1;              // 1 to 4
    OptionsRapport options;
    bool apercu = false;           // the print dialog's answer
    int attenteMs = 0;             // the printer delay before each direct print
    std::function<void(int ms)> attente;   // how it is waited (empty: sleeps)
};

struct BilanRapports {
    int imprimes = 0;      // reports whose job was accepted
    int apercus = 0;       // reports previewed and closed without printing
    bool arrete = false;   // a job was refused: the user was told and the run ended
};

/// Prints the reports, the print dialog already answered. A patient who is
/// no longer in the dossier is skipped; lines whose archive mark is not a
/// date are left out, with one warning for the run.
BilanRapports ImprimeRapports(TDatamodule1 &dm, TDataModuleDib *dib, const DemandeRapports &demande);

/// The chained reports of the weekly print window: for ENCHAINEMENT 1 (weekly
/// report) or 2 (adherence report) only, the print dialog on the default
/// printer, then one report per patient for the week starting on the date,
/// with the directives of the workstation setting, the dossier's batch
/// option and the printer delay. attente replaces the delay's sleep (tests).
BilanRapports ImprimeRapportsEnchaines(TDatamodule1 &dm, TDataModuleDib *dib, int enchainement,
                                       const std::vector<int> &patients, rtl::TDateTime date,
                                       const std::function<void(int ms)> &attente = {});
