#pragma once
// The "Semainier par numéro" model: after the day computation, one T_PRINT
// row per day (rows 1 to 7 from the last day back to the first, rows 8 to 14
// for slots 16 to 30), whose compartments hold the slot numbers of the drugs
// to put in; then the print step: the sheet previewed or printed, the print
// history row and the PDF copy once the job was accepted, and the supplement
// sheet of the extra dose times.
//
//   SemainierNumero cmd(*Datamodule1, DataModuleDib);
//   cmd.Apercu = FprintDialog->apercu();
//   Datamodule1->ADOpatient.Locate("NOPATIENT", no);
//   cmd.PrepareSemainierNumero(texteListe, lundi);
//
// The sheet and the supplement are made by factories (FabriqueFeuille): the
// form of the sheet plugs in there; it reads the staging rows from T_PRINT
// ordered by NUMERO and the week's tables from the context.

#include "print/weekly/impression.h"
#include "print/weekly/semainier.h"

#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

namespace report { class Report; }
namespace ui { class Prompts; }

/// Display format of DATEETIQ on the by-number sheet.
inline const QString FormatDateSemainierNumero = QStringLiteral("dddd dd mmm yyyy");
/// Number of day rows of one page of the sheet.
inline constexpr int JoursParPage = 7;
/// Slots listed on one page of the by-number sheet.
inline constexpr int CasesParPage = 15;

/// Marks the slot of a line whose quantity is unknown (999) in a compartment
/// text: the slot is followed by it, and no piece is counted for it.
inline const QString MarqueQuantiteInconnue = QStringLiteral("(?" "?)");

/// One T_PRINT row as the writers fill it. Arrays are indexed from 0 (dose
/// time 1 is [0]); a count never written stays empty (null in the table).
struct LignePrint {
    int Numero = 0;
    rtl::TDateTime DateEtiq = 0;
    std::array<QString, 4> Obs;
    std::array<QString, 8> Detail;
    std::array<std::optional<double>, 8> NbCachet;
    std::array<std::optional<double>, 8> NbManuel;

    /// The compartment holds a quantity that is not known: its piece count cannot be trusted.
    bool quantiteInconnue(int doseTime) const;
};

/// What the writers need of the patient and the dossier.
struct ContexteEcriture {
    PresenceSemaine presence = PresenceSemaine::tousLesJours();
    std::array<int, 8> hor{};       // HOR1 .. HOR8: 0 weekly and monthly, 1 weekly only, 2 monthly only
    bool comptageLitteral = false;  // T_MISC.COMPTAGELITERAL
    bool comptage3Quarts = false;   // T_MISC.COMPTAGE3QUARTS
};

/// Writes a line into a row (EcritPrintNumero); page is 1 or 2. Sets
/// supplement when a dose time 5 to 8 is filled.
void EcritPrintNumero(LignePrint &row, const LigneSemainier &l, const SemaineCalculee &s,
                      const ContexteEcriture &c, int page, bool &supplement);

/// Stages 4 and 5: the rows of the week (7, or 14 when more than 15 slots).
/// Marks the slots not given on a day within their dates as Discontinu.
std::vector<LignePrint> LignesNumero(SemaineCalculee &s, const JourSemainier &jour, const ContexteEcriture &c,
                                     bool &supplement);

/// Empties T_PRINT and writes the rows, in one transaction; the staging
/// cursor is left open on the first row.
void EcritTPrint(TDatamodule1 &dm, const std::vector<LignePrint> &rows);

/// What a sheet form is made from.
struct ContexteFeuille {
    TDatamodule1 &dm;
    const SemaineCalculee &semaine;
    int noPatient = 0;
    QString nomPatient;           // the patient's line in the print window's list
};
using FabriqueFeuille = std::function<std::unique_ptr<report::Report>(const ContexteFeuille &)>;

/// Whether seven day rows fit under the page header of a page of the form
/// with its current page setup.
bool SeptJoursTiennent(report::Report &feuille);

/// Makes the form start a new page before staged row 8, whatever its margins.
void ForceSecondePage(report::Report &feuille);

/// A name beside the path that no file has yet: the path itself, else
/// "<name>-2.pdf", "<name>-3.pdf"...
QString CheminPdfLibre(const QString &chemin);

/// One print command of the by-number model: state kept from one patient
/// and week to the next.
class SemainierNumero {
public:
    SemainierNumero(TDatamodule1 &dm, TDataModuleDib *dib);
    ~SemainierNumero();

    // Choices of the command.
    bool Apercu = false;           // the print dialog's preview choice
    int FiltrePatient = 0;
    SelectionLignes Selection;

    // What the command talks to; defaults are the program's own.
    ui::Prompts *prompts;
    const rtl::Clock *horloge;
    std::function<void(int ms)> attente;               // the printer delay (empty: sleeps)
    FabriqueFeuille feuille;                            // TQRSEMAINE
    FabriqueFeuille supplement;                         // TQRsupplement

    /// One patient (positioned on the shared patient cursor) and one week.
    /// False when a print job was refused: the command should stop.
    bool PrepareSemainierNumero(const QString &nomPatient, rtl::TDateTime jourDepart);

    // State of the last week computed.
    SemaineCalculee semaine;
    std::vector<LignePrint> lignes;
    bool DemandeSupplement = false;
    QString NomFichierPdf;           // the last PDF copy written
    report::Document DocumentCopie;  // the pages of that copy: the pages printed
    QStringList FichiersPdf;         // every PDF copy of the command
    int FeuillesImprimees = 0;       // sheets recorded in the history

private:
    /// Previews or prints a sheet through the print call, the dialog already answered.
    SortieImpression imprime(report::Report &etat, const QString &nomPatient);
    /// Writes the PDF copy of the printed pages.
    void copiePdf(const report::Document &document, int noPatient);
    void verifieMiseEnPage(report::Report &etat);

    TDatamodule1 &m_dm;
    JourSemainier m_jour;
    bool m_avertiArchives = false;
    bool m_avertiPage = false;
};
