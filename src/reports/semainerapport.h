#pragma once
// The week of one patient as the weekly and adherence reports print it: one
// row per line given at least once in the seven days, its 28 dose cells
// (day by day, morning to bedtime), the extra dose times under each day, its
// marks and number, the directives wording, and the pieces to count per day
// and dose time. Plain data: the report forms only lay it out.
//
//   std::vector<LigneRapportLue> lignes = LitLignesRapport(dm, noPatient);
//   SemaineRapport s = CalculeRapport(TypeRapportSemaine::Hebdo, lignes, presence, lundi, options, comptage, fiche);
//   s.lignes[0].cellules[0][0]   // day 1, morning: "1", "1/2", "??", "-"

#include "data/dayrule.h"
#include "platform/rtl/datetime.h"
#include "print/organizer/semainier.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// The reports of the report dialog, by T_TypeRapport (setting TypeRapportUtilise).
enum class TypeRapportSemaine : int {
    Hebdo = 0,              // "Rapport hebdomadaire"
    Observance = 1,         // "Rapport d'observance"
    ObservanceAspect = 2,   // "Rapport observance avec aspect"
};

/// What the print asks of a report (the report dialog's boxes, or the
/// workstation setting and the dossier's option when the weekly window
/// chains the reports).
struct OptionsRapport {
    bool directives = false;   // a directives row under each drug row
    bool sansLot = false;      // no batch number and use-by date; rows may be compact
};

/// Counting switches of the dossier (T_MISC.COMPTAGELITERAL, COMPTAGE3QUARTS).
struct ComptageCachets {
    bool litteral = false;
    bool troisQuarts = false;
};

/// A prescribed line as the reports read it: the weekly engines' reading,
/// with the columns the reports print besides.
struct LigneRapportLue {
    LigneSemainier ligne;
    QString commentaireAuBesoin;
    rtl::TDateTime datePeremption = 0;
    int codage = 0;              // CODAGEPRESCRIPTION
    int frequence = 0;           // FREQUENCEJOUR (N)
    double qteDiv1 = 0;          // QTEDIV1 (E)
    MotifJours jours = 0;        // D01 .. D31
    QString numeroLot;           // NUMEROLOT
    int nbBoite = 0;             // NBBOITE
};

/// What the drug base says of a drug, when exactly one of its rows has the code.
struct FicheMedicament {
    bool trouvee = false;
    QString galenique;
    QString aspect;              // cut before its first "@"
    QImage photo;                // SURPRISE180; null when none or unreadable
};
using LectureFiche = std::function<FicheMedicament(const QString &code)>;

/// One printed drug row.
struct LigneRapport {
    int noPrescrip = 0;
    QString numero;              // "1", "2" ... or " " (outside the organizer, as needed, manual)
    QString nomMed, remarque, commentaireAuBesoin;
    QString galenique = QStringLiteral(" ");   // weekly report only
    QString aspect = QStringLiteral(" ");      // report with aspect only
    QImage photo;                               // report with aspect only
    QString lot = QStringLiteral(" ");
    bool horsPilulier = false;   // HORSPILULIER
    QString auBesoin = QStringLiteral(" ");    // "B"
    QString manuel = QStringLiteral(" ");      // "M"
    bool irreguliere = false;    // not given on some day of the week
    bool apiler = false;
    QColor couleur = Qt::black;  // adherence reports: by kind of drug
    /// [day 0..6][dose time 0..3]: "-" when not given or outside the period.
    std::array<std::array<QString, 4>, 7> cellules;
    /// Under each day: "-" when not given; the extra dose times, or "".
    std::array<QString, 7> autres;
    bool compacte = false;       // the short row height
    QString directive;           // the directives text (when asked for)
};

/// The week of the report.
struct SemaineRapport {
    rtl::TDateTime dateRapport = 0;
    std::vector<LigneRapport> lignes;
    /// Pieces per [dose time 0..3][day 0..6]: the organizer's lines, and (adherence
    /// reports) the outside-organizer lines that are neither as needed nor manual.
    std::array<std::array<float, 7>, 4> totaux{};
    std::array<std::array<float, 7>, 4> totauxHorsPilulier{};
};

/// Every line of the patient, current and archived, as needed first, then
/// outside the organizer, then by ORDRE. archivesIllisibles counts the lines
/// left out because their archive mark is not a date.
std::vector<LigneRapportLue> LitLignesRapport(TDatamodule1 &dm, int noPatient, int *archivesIllisibles = nullptr);

/// The drug base's row of a drug, by its scrambled code; nothing found when
/// the base is closed, has no row or more than one for the code.
FicheMedicament LitFicheMedicament(TDataModuleDib *dib, const QString &code, bool avecPhoto);

/// The week of a patient from its lines.
SemaineRapport CalculeRapport(TypeRapportSemaine type, const std::vector<LigneRapportLue> &lignes,
                              PresenceSemaine presence, rtl::TDateTime dateRapport, const OptionsRapport &options,
                              ComptageCachets comptage, const LectureFiche &fiche = {});

/// Under a day of the weekly report and the follow-up sheet: "Autre:" and the
/// non-zero doses of dose times 5 to 8 joined by "+" ("Autre:1+1/2"); empty
/// when the line has none.
QString DonneQuantitesAutres(const LigneSemainier &l);
/// The rhythm wording of the directives ("Tous les jours", "Un jour sur deux"...).
QString TexteRythmeRapport(int codage, int frequence, double qteDiv1, MotifJours jours);
/// The directives text: each dose with its time, ", ", the rhythm.
QString TexteDirective(const LigneRapportLue &l);
/// A dose of the directives: "????" for 999; a whole number on 4
/// characters, another on 5 with one decimal.
QString QuantiteDirective(double q);
/// " ", then "Lundi " ... "Dimanche " for each weekday the patient is away,
/// prefixed "Absent " when there is any.
QString TexteAbsenceRapport(PresenceSemaine presence);
/// The batch and use-by text: "B123 - 05/26"; " " when not printed.
QString TexteLotRapport(const QString &noLot, rtl::TDateTime dlu, bool sansLot);
