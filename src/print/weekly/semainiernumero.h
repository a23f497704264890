#pragma once
// The staging rows of the weekly models and the command that prints them.
// After the day computation each model writes one T_PRINT row per day (rows
// 1 to 7 from the last day back to the first; the models by number add rows
// 8 to 14 for slots 16 to 30) with the T_DETAILPRINT lines of its
// compartments; then the print step: the sheet previewed or printed, the
// print history row and the PDF copy once the job was accepted, and the
// supplement sheet of the extra dose times.
//
//   CommandeSemainier cmd(*Datamodule1, DataModuleDib, ModeleSemainier::Mixte);
//   cmd.Apercu = FprintDialog->apercu();
//   Datamodule1->ADOpatient.Locate("NOPATIENT", no);
//   cmd.PrepareSemaine(texteListe, lundi);
//
// The sheet and the supplement are made by factories (FabriqueFeuille): the
// forms plug in there; they read the staging rows from T_PRINT ordered by
// NUMERO, and the week's tables and the staged rows (with their compartment
// lines) from the context.

#include "print/weekly/etapeimpression.h"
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
/// Slots listed on one page of the customizable sheet.
inline constexpr int CasesParPagePersonnalisable = 10;

/// Milliseconds the mixed and table models wait before their supplement sheet.
inline constexpr int PauseSupplementMixte = 1000;

/// A dose time served by the weekly organizer (HORi 0: weekly and monthly, 1: weekly only).
inline bool HoraireHebdo(int hor) { return hor == 0 || hor == 1; }

/// Marks the slot of a line whose quantity is unknown (999) in a compartment
/// text: the slot is followed by it, and no piece is counted for it.
inline const QString MarqueQuantiteInconnue = QStringLiteral("(?" "?)");

/// The weekly models this command prints, by TypeSemainier.
enum class ModeleSemainier {
    Numero = 0,   // "Semainier par numéro"
    Liste = 1,    // "Semainier en liste"
    Mixte = 2,    // "Semainier par numéro + HP"
    Tableau = 3,  // "Semainier Tableau"
    Personnalisable = 4,  // "Semainier personnalisable"
    Biogaran = 5, // "Modèle Biogaran", the lab's organizer: staged as the list model
};

/// Slots on the first page of a model's sheet (the others go to page 2):
/// 10 for the customizable sheet, 15 for the others.
int CasesParPageModele(ModeleSemainier modele);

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

/// What the writers need of the patient, the dossier and the workstation.
struct ContexteEcriture {
    PresenceSemaine presence = PresenceSemaine::tousLesJours();
    std::array<int, 8> hor{};            // HOR1 .. HOR8: 0 weekly and monthly, 1 weekly only, 2 monthly only
    bool comptageLitteral = false;       // T_MISC.COMPTAGELITERAL
    bool comptage3Quarts = false;        // T_MISC.COMPTAGE3QUARTS
    bool nePasImprimerHP = false;        // NePasImprimerlesHP
    bool auBesoinSurAlveole = false;     // ImpressionAuBesoinSurAlveole
    bool queLesHP = false;               // QuelesHP
    bool imprimerPilulierVide = false;   // T_MISC.IMPRIMERPILULIERVIDE
    int casesParPage = CasesParPage;     // slots of page 1; the next ones go to page 2
};

/// Writes a line into a row; page is 1 or 2. Sets supplement when the
/// supplement sheet is needed.
using EcrivainLigne = std::function<void(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s,
                                         const ContexteEcriture &c, int page, bool &supplement)>;

/// The by-number writer (EcritPrintNumero): slot numbers in the
/// compartments, "HP" marks for the lines outside the organizer.
void EcritPrintNumero(LignePrint &row, const LigneSemainier &l, const SemaineCalculee &s,
                      const ContexteEcriture &c, int page, bool &supplement);
/// The mixed writer (EcritPrintMixte): as by number, plus a compartment line
/// for each outside-organizer line and dose time 1 to 4, and the marks of the
/// slots not renewable or stopping during the week.
void EcritPrintMixte(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                     int page, bool &supplement);

/// The table writer (EcritPrintTableau) of the table and customizable
/// models: as the mixed writer, with "(Ref n Qté:...)" pieces at the extra
/// dose times, and the lines outside the organizer listed there too
/// (" (1 NAME à 14:00)"); the page holds the slots up to c.casesParPage.
void EcritPrintTableau(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                       int page, bool &supplement);

/// Stages 4 and 5 of the models by number: the rows of the week (7, or 14
/// when more than c.casesParPage slots), each line written by the model's writer. Marks
/// the slots not given on a day within their dates as Discontinu.
std::vector<LignePrint> LignesNumero(SemaineCalculee &s, const JourSemainier &jour, const ContexteEcriture &c,
                                     bool &supplement, const EcrivainLigne &ecrit = EcritPrintNumero);

/// Empties T_PRINT and T_DETAILPRINT and writes the rows with their lines,
/// in one transaction; the staging cursor is left open on the first row.
void EcritTPrint(TDatamodule1 &dm, const std::vector<LignePrint> &rows);

/// What a sheet form is made from.
struct ContexteFeuille {
    TDatamodule1 &dm;
    const SemaineCalculee &semaine;
    int noPatient = 0;
    QString nomPatient;           // the patient's line in the print window's list
    /// The staged rows, as written to T_PRINT and T_DETAILPRINT, with what the
    /// tables do not keep (the counts left open by an unknown quantity).
    const std::vector<LignePrint> *lignes = nullptr;
    TDataModuleDib *dib = nullptr; // the drug base (drug photos); may be null
    int page = 1;                 // the list model: the page printed (NOPAGE of its lines)
    int pages = 1;                // the list model: the week's page count

    /// The staged row of that NUMERO, or nullptr.
    const LignePrint *ligne(int numero) const;
};
using FabriqueFeuille = std::function<std::unique_ptr<report::Report>(const ContexteFeuille &)>;

/// Whether seven day rows fit under the page header of a page of the form
/// with its current page setup.
bool SeptJoursTiennent(report::Report &feuille);

/// Makes the form start a new page before staged row 8, whatever its margins.
void ForceSecondePage(report::Report &feuille);

/// One print command of a weekly model: state kept from one patient and
/// week to the next.
class CommandeSemainier {
public:
    CommandeSemainier(TDatamodule1 &dm, TDataModuleDib *dib, ModeleSemainier modele = ModeleSemainier::Numero);
    ~CommandeSemainier();

    ModeleSemainier modele() const { return m_modele; }

    // Choices of the command.
    bool Apercu = false;           // the print dialog's preview choice
    int FiltrePatient = 0;
    SelectionLignes Selection;

    // What the command talks to; defaults are the program's own.
    ui::Prompts *prompts;
    const rtl::Clock *horloge;
    std::function<void(int ms)> attente;   // the printer delay and pauses (empty: sleeps)
    FabriqueFeuille feuille;               // TQRSEMAINE, TQRmixte, or TQRSEMAINELISTE for one page
    FabriqueFeuille supplement;            // TQRsupplement, or TQRSEMAINELISTE in supplement mode

    /// One patient (positioned on the shared patient cursor) and one week.
    /// False when a print job was refused: the command should stop.
    bool PrepareSemaine(const QString &nomPatient, rtl::TDateTime jourDepart);

    // State of the last week computed.
    SemaineCalculee semaine;
    std::vector<LignePrint> lignes;
    bool DemandeSupplement = false;
    int Pages = 0;                   // the list model: sheets of the week
    QString NomFichierPdf;           // the last PDF copy written
    report::Document DocumentCopie;  // the pages of that copy: the pages printed
    QStringList FichiersPdf;         // every PDF copy of the command
    int FeuillesImprimees = 0;       // sheets recorded in the history

private:
    /// Stages 4 and 5 of the model.
    void ecritSemaine(const ContexteEcriture &c);
    /// The print step of one sheet: previewed or printed; once a job is
    /// accepted, its history row and its PDF copy. False when it was refused.
    bool imprimeFeuille(const ContexteFeuille &ctx);
    /// The print step with the command's choices; a supplement passes no history.
    bool imprime(report::Report &etat, const QString &nomPatient, int noPatient, const HistoriqueFeuille *h);
    void pause(int ms);
    void verifieMiseEnPage(report::Report &etat);

    /// The list and lab models: compartments listing their lines by name, a sheet per page.
    bool parListe() const { return m_modele == ModeleSemainier::Liste || m_modele == ModeleSemainier::Biogaran; }

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    ModeleSemainier m_modele;
    JourSemainier m_jour;
    EtapeImpression m_etape;
    bool m_avertiArchives = false;
    bool m_avertiPage = false;
};

/// The name the command had when it printed the by-number model only.
using SemainierNumero = CommandeSemainier;
