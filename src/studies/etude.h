#pragma once
// The adherence study without its windows: the two adherence tests and their
// score, the intake rate of the control period, the doses due in each period,
// the weeks of the organizer period, the intake codes and the weekly follow-up
// table with its writer into T_SUIVI, and the enrolment of patients.
//
//   SemaineSuivi s;
//   s.Charge(dm, noPatient, premierJour);       // the lines due that week, codes read back
//   s.ChangeCode(ligne, jour, prise, CodeOui);  // only a cell holding a dose takes a code
//   EcritJourSuivi(dm.ADOConnection1, noPatient, s, ligne, jour);

#include "data/dayrule.h"
#include "platform/rtl/datetime.h"
#include "print/organizer/semainier.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class TDatamodule1;
namespace db { class Connection; class Dataset; }

namespace etude {

// ---------------------------------------------------------------- the tests

/// The answers of one adherence test: questions 1 to 7 ticked or not, and
/// the item chosen for question 8 (0 to 4, -1 when none).
struct ReponsesTest {
    std::array<bool, 7> coche{};
    int question8 = 0;
};

/// The eight questions, in the order of the window (the eighth is asked
/// beside its list).
const QStringList &QuestionsTest();
/// The five items of question 8, index 0 to 4.
const QStringList &ItemsQuestion8();
/// The score of the answers, 0 to 8 in steps of 0.25.
double ScoreTest(const ReponsesTest &r);
/// The score as shown: "#.##" (",5" for a half, "" for 0).
QString TexteScore(double score);

/// Test 1 (first, columns MOR1...) or 2 (second, MOR2...) of the current
/// study row; an empty question 8 reads 0.
ReponsesTest LitTest(db::Dataset &etude, int test);
/// The stored score of a test; nothing when it was never confirmed (empty).
std::optional<double> ScoreStocke(db::Dataset &etude, int test);
/// Writes the answers and the score computed from them into the current
/// study row, which must be in edit or insert mode.
void EcritTest(db::Dataset &etude, int test, const ReponsesTest &r);
/// Writes the answers and the given score (the one the test window shows).
void EcritTest(db::Dataset &etude, int test, const ReponsesTest &r, double score);

// ------------------------------------------------------------ intake rate

struct TauxPrise {
    double taux = 0;
    QString texte;       // "80,00 % (Non Observant)"
    qint64 couleur = 0;  // Windows colour value (BGR): black, red $0000FF, green $008000
};
/// The rate of the doses taken to the doses due, from the texts of the two
/// boxes (unreadable text counts as 0).
TauxPrise TauxDePrise(const QString &aPrendre, const QString &pris);

// ------------------------------------------------------------ weeks

/// A stored length of the organizer period read for use: 1 to 16 as it
/// stands, anything else 16.
int DureeEtude(qint64 stockee);
/// Whether a length typed in the record window must be replaced by 16.
bool DureeHorsLimites(qint64 duree);
/// The message shown when it is.
QString MessageDuree();
/// First day of week k (1-based) of the organizer period.
rtl::TDateTime DebutSemaine(rtl::TDateTime p2Debut, int k);
/// The short date texts of the weeks 1 to duree (duree read by DureeEtude).
QStringList SemainesEtude(rtl::TDateTime p2Debut, qint64 duree);
/// Index (0-based) of the week the entry window opens on: the week holding
/// today when today lies in the period (its day after included, which gives
/// the last week), else the first.
int SemaineDeSaisie(rtl::TDateTime p2Debut, qint64 duree, rtl::TDateTime aujourdhui);
/// Index of the week the follow-up sheet opens on: the week after the one
/// holding today, the last at most; the first when today is outside.
int SemaineDeFeuille(rtl::TDateTime p2Debut, qint64 duree, rtl::TDateTime aujourdhui);
/// "S01LIVR", "S16DATE": the week column of k (1 to 16) with its suffix.
QString ColonneSemaine(int k, const QString &suffixe);
/// On "&Ok" of the record window: S01DATE.. S<duree>DATE of the current row
/// (in edit or insert mode) receive the first days of the weeks.
void EcritDatesSemaines(db::Dataset &etude);

// ------------------------------------------------------------ doses due

/// Doses due in the control period, P1DATEDEBUT to the day before
/// P2DATEDEBUT: the pieces of every organizer line (neither as-needed nor
/// outside the organizer) on each day it is due, within its first and last
/// days' dose times; an unknown quantity (999) adds nothing; fractions dropped.
qint64 APrendrePhase1(const std::vector<LigneSemainier> &lignes, PresenceSemaine presence,
                      rtl::TDateTime p1Debut, rtl::TDateTime p2Debut);
/// Doses due in the organizer period, P2DATEDEBUT to the day before
/// P2DATEDEBUT + 7 x duree: one per cell the entry grid shows with a
/// quantity (every line, as-needed and outside-organizer ones included).
qint64 APrendrePhase3(const std::vector<LigneSemainier> &lignes, PresenceSemaine presence,
                      rtl::TDateTime p2Debut, qint64 duree);
/// The patient's lines (current and archived) and weekday presence, read from the dossier.
struct LignesPatient {
    std::vector<LigneSemainier> lignes;
    PresenceSemaine presence;
};
LignesPatient LitLignesPatient(TDatamodule1 &dm, qint64 noPatient);

// ------------------------------------------------------------ intake codes

enum CodeSuivi : int { CodeNeSaitPas = 0, CodeOui = 1, CodeNon = 2, CodePartiel = 3 };
/// Colour of a code as a Windows colour value (BGR); a code outside 0 to 3 is grey.
qint64 CouleurCodeSuivi(int code);
/// The legend of a code ("Pris"...), and its menu item ("OUI"...).
QString LegendeCode(int code);
QString MenuCode(int code);
/// The next code of the cycle 0 -> 1 -> 2 -> 3 -> 0.
int CodeSuivant(int code);
/// The shade of the cells of days 1, 3, 5 and 7.
constexpr qint64 CouleurJourImpair = 0xEAFFFF;

/// The codes 1, 2 and 3 of every T_SUIVI row of a patient, whatever their dates.
struct ComptesCodes {
    qint64 pris = 0, nonPris = 0, partiel = 0;
};
ComptesCodes CompteCodesSuivi(db::Connection &c, qint64 noPatient);

// ------------------------------------------------------------ the week's table

struct CelluleSuivi {
    double quantite = 0;   // 0: no dose in this cell
    int code = CodeNeSaitPas;
};
/// One line of the grid: a prescribed line due at least one day of the week.
struct LigneSuivi {
    int noPrescrip = 0;
    QString codeCip;
    QString nomMed;
    /// cases[day 0..6][dose time 0..7]
    std::array<std::array<CelluleSuivi, 8>, 7> cases{};
};

/// The week of one study patient shown by the entry grid.
class SemaineSuivi {
public:
    /// Reads the patient's lines due in the week starting on the day, then
    /// the codes saved for them (a code stored in a cell without a dose is
    /// not kept).
    void Charge(TDatamodule1 &dm, qint64 noPatient, rtl::TDateTime premierJour);
    /// The same from lines already read (the codes still from the dossier).
    void Charge(db::Connection &c, qint64 noPatient, const std::vector<LigneSemainier> &lignes,
                PresenceSemaine presence, rtl::TDateTime premierJour);

    qint64 noPatient() const { return m_noPatient; }
    rtl::TDateTime premierJour() const { return m_premier; }
    const std::vector<LigneSuivi> &lignes() const { return m_lignes; }
    const CelluleSuivi &cellule(int ligne, int jour, int prise) const;   // jour 1..7, prise 1..8

    /// Sets a cell's code; false (nothing changed) when the cell holds no dose.
    bool ChangeCode(int ligne, int jour, int prise, int code);
    /// The cell's code moves one step in the cycle; false when it holds no dose.
    bool Avance(int ligne, int jour, int prise);
    /// Every cell holding a dose takes the code.
    void AffecteMemeCode(int code);

    /// Grid column (1 to 56) of a day and dose time, and back.
    static int Colonne(int jour, int prise) { return (jour - 1) * 8 + prise; }
    static int JourDeColonne(int colonne) { return (colonne + 7) / 8; }
    static int PriseDeColonne(int colonne) { return (colonne - 1) % 8 + 1; }

private:
    qint64 m_noPatient = 0;
    rtl::TDateTime m_premier = 0;
    std::vector<LigneSuivi> m_lignes;
};

/// Writes the eight codes of one day of one grid line into its T_SUIVI row
/// (found by patient, line and day, appended when absent).
void EcritJourSuivi(db::Connection &c, const SemaineSuivi &s, int ligne, int jour);
/// Writes the whole week: seven rows a line, in one transaction.
void EcritSemaineSuivi(db::Connection &c, const SemaineSuivi &s);

// ------------------------------------------------------------ enrolment

/// "NOM PRENOM" of a patient row.
QString NomEtude(const QString &nom, const QString &prenom);
/// The defaults of a new study row (every tick off, 12 weeks), current row
/// in insert mode.
void DefautsEtude(db::Dataset &etude);
/// Whether the patient has a study row other than the one of that key
/// (0: any row).
bool PatientInscrit(db::Connection &c, qint64 noPatient, qint64 saufNoEtude = 0);
/// Enrols every patient of the main list's query (lines and bound values)
/// not enrolled yet, in the list's order, in one transaction; the number added.
int InscritAutomatique(db::Connection &c, const QStringList &requete, const QVariantMap &parametres);

/// The warning of a patient already in the study, of a record without patient.
QString MessageDejaInscrit();
QString MessageSansPatient();

// ------------------------------------------------------------ hooks

/// What the study windows of this folder open of the windows written beside
/// them (follow-up sheet, events, study file, letters); set by the program.
enum class DocumentEtude { QuestionnaireDebut, Consentement, CourrierMedecin, CourrierInfirmiere, QuestionnaireFin };
struct CrochetsEtudes {
    /// Writes and sends the study file. annonce: "Envoi terminé" told on
    /// success (the entry window's close); otherwise only failures are told
    /// (after "Modifier" of the list).
    std::function<void(TDatamodule1 &, QWidget *parent, bool annonce)> EnvoiEtude;
    /// The events of a study patient over the organizer period (first and last day).
    std::function<void(TDatamodule1 &, QWidget *parent, qint64 noPatient, const QString &nom,
                       rtl::TDateTime debut, rtl::TDateTime fin)> Evenements;
    /// A letter or questionnaire of the current study row (print dialog first).
    std::function<void(TDatamodule1 &, QWidget *parent, db::Dataset &etude, DocumentEtude)> Imprime;
    /// The establishment's identity window, modal; true on OK.
    std::function<bool(TDatamodule1 &, QWidget *parent)> Identite;
};
inline CrochetsEtudes Crochets;

} // namespace etude
