#pragma once
// The sequential card of one patient ("Pilulier chronologique"), for 1 to
// 28 consecutive days: one compartment for every day and dose time at which
// the patient takes something, in time order (day after day, and within a
// day in the clock order of its dose times), nothing for the others. A page
// holds 28 compartments in four columns of seven and is read from the
// bottom-left compartment, left to right along each row, rows upwards.
//
// The engine reads the patient's lines once, scans the days from the last
// back to the first (so the lines given on the last day get the first
// numbers), fills the organizer list `tabdis`, the outside-organizer list
// `TabHP`, sorts the day's dose times by clock time (an extra time whose
// lines are given at different hours takes a position for each hour, so that
// a compartment never holds doses of two hours), fills the compartment
// tables, then stages one T_PRINT row per compartment (blank ones up to a
// multiple of 28) with a T_DETAILPRINT line per outside-organizer drug,
// each row numbered with its place on the card.
//
//   CarteChrono carte(*Datamodule1, DataModuleDib);
//   carte.JvDate1 = debut;  carte.JvDate2 = fin;
//   Datamodule1->ADOpatient.Locate("NOPATIENT", no);
//   if (carte.PrepareChrono())      // staged in T_PRINT / T_DETAILPRINT
//       ... print TQRmodeleChrono ...

#include "print/organizer/semainier.h"
#include "print/organizer/lignesprint.h"

#include "platform/rtl/datetime.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// Days a sequential card covers at most.
inline constexpr int JoursCarteChrono = 28;
/// Compartments of a page of the card, and of one of its four columns.
inline constexpr int AlveolesParPage = 28;
inline constexpr int AlveolesParColonne = 7;
/// DATEETIQ of a blank compartment (the filling up to a whole page).
inline constexpr rtl::TDateTime DateAlveoleVide = 99999;
/// Drugs the header of a page lists.
inline constexpr int MedicamentsParPage = 10;
/// Key of an outside-organizer entry without a drug code: this + its index.
inline constexpr int CleHorsPilulierSansCode = 200000;

/// One organizer line of the card. Arrays are indexed from 0: Qte[0] is dose
/// time 1, Jour[0] the first day of the period.
struct T_distriChrono {
    int NoPresc = 0;
    QString CodeCIP;                   // empty: a line without a drug code (listed by its label)
    QString NomMedicament;
    std::array<float, 8> Qte{};
    /// Dose times 5 to 8: "hh:nn" of the line's own hour, else of the
    /// patient's hour of that extra time; empty when neither is set.
    std::array<QString, 8> Horaire;
    std::array<bool, JoursCarteChrono> Jour{};
    bool Apiler = false;
    bool Manuel = false;
    QString Commentaire;
    QString LotPeremption;
    QString DCI;
    QString ObsMedoc;
    QString Aspect;
    int Ligne = -1;                    // the line in CarteChrono::lignes
};

/// One line given outside the organizer or as needed.
struct T_hpChrono {
    QString NomMedicament;             // NOMMED + " " + REMARQUE; NOMMED alone without a drug code
    int NoMedic = 0;                   // NOPRESCRIP; CleHorsPilulierSansCode + index without a code
    bool SansCode = false;
    QString Posologie;
    bool Aubesoin = false;
    bool Manuel = false;
    bool Horspilulier = false;
    std::array<float, 8> Qte{};
    std::array<QString, 8> Horaire;    // as T_distriChrono::Horaire
    std::array<bool, JoursCarteChrono> Jour{};
    int Ligne = -1;
};

/// An outside-organizer drug in a compartment.
struct EtiqHP {
    int Slot = 0;                      // its TabHP index (1-based)
    bool HorsPil = false;
    bool AuBesoin = false;
    bool Manuel = false;
    float Qte = 0;
};

/// A position of the day: its dose time (1 morning .. 4 night, 5 .. 8 the
/// extra times), its clock time "hh:nn" (the sort key) and, for an extra
/// time, the hour of the doses its compartments hold ("hh:nn", empty when
/// they have none), which is what the compartments are labelled with.
struct HeureChrono {
    int Ordre = 0;
    QString Libelle;
    QString Horaire;
};
/// The positions of a day, in the order they are printed: the eight dose
/// times, and one more for each further hour of an extra time.
using TableHeures = std::vector<HeureChrono>;

/// The natural order: dose time k at position k, the extra times after the night.
TableHeures HeuresNaturelles();
/// The order of a patient's own extra times HDIV5 .. HDIV8 (0: not set):
/// morning 08:00, noon 12:00, evening 18:00, night 21:00, then the extra
/// times ("00:00" when not set); maxheure is one less than the first extra
/// position at "00:00", 8 when none is (10:30, none, 22:00 gives 5).
TableHeures HeuresPatient(const std::array<rtl::TDateTime, 4> &hdiv, int &maxheure);
/// The order of the extra times of the lines themselves (patients without
/// HDIV5): each extra time's hour as "hh:nn", empty when no line gives it a
/// quantity with an hour. The extra times with an hour take part in the
/// sort after the four fixed ones; the others stay last.
TableHeures HeuresDesLignes(const std::array<QString, 4> &heures, int &maxheure);

/// Sorts positions 1 .. maxheure of the day by clock time: for each position
/// a and each later one b, when a's time text is greater than b's, the two
/// are exchanged, and echange(a, b) (0-based) is told of it. Equal times
/// stay; positions after maxheure keep their place.
void TriHoraires(TableHeures &heures, int maxheure, const std::function<void(int a, int b)> &echange = {});

/// The place on the card (NUMERO) of the n-th compartment in time order: the
/// card prints rows by NUMERO down each column of a page, seven a column, so
/// the first compartment of a page lands bottom left (n = 1 gives 7, 5 gives
/// 6, 25 gives 1, 29 gives 35).
int NumeroChrono(int n);

/// Label of dose times 1 to 4 in a compartment: "MATIN", "MIDI", "SOIR", "NUIT".
QString LibellePrise(int ordre);

/// What the engine needs of the patient.
struct PatientChrono {
    int NoPatient = 0;
    PresenceSemaine presence = PresenceSemaine::tousLesJours();
    std::array<rtl::TDateTime, 4> Hdiv{};   // HDIV5 .. HDIV8
};

/// What the engine needs of the dossier (T_MISC).
struct OptionsChrono {
    bool comptageLitteral = false;      // COMPTAGELITERAL
    bool comptage3Quarts = false;       // COMPTAGE3QUARTS
    bool imprimerPilulierVide = false;  // IMPRIMERPILULIERVIDE
};

/// The sequential card engine and the tables the card prints from.
class CarteChrono {
public:
    /// dib may be null (no drug base): the drug texts stay empty.
    CarteChrono(TDatamodule1 &dm, TDataModuleDib *dib);

    // The period, 1 to 28 days.
    rtl::TDateTime JvDate1 = 0;
    rtl::TDateTime JvDate2 = 0;
    /// Days of the period.
    int jours() const;

    /// The card of the patient on which the shared patient cursor stands:
    /// its lines read once, the tables computed, the staging tables emptied
    /// and refilled in one transaction. True when the card is to be printed
    /// (an organizer drug in the period, or the dossier prints empty cards).
    bool PrepareChrono();

    /// The tables and the staged rows from lines already read, without the
    /// staging tables (the drug base is read for the drug texts).
    void calcule(std::vector<LigneSemainier> lignesLues, const PatientChrono &patient, const OptionsChrono &options);

    // The tables of the last patient.
    PatientChrono patient;
    OptionsChrono options;
    std::vector<LigneSemainier> lignes;     // in the order of the line query
    std::vector<T_distriChrono> tabdis;     // drug k of the card is tabdis[k - 1]
    std::vector<T_hpChrono> TabHP;
    /// Compartment tables [day index - 1][position - 1], a position of Heure each.
    std::vector<std::vector<QString>> TabEtiq;
    std::vector<std::vector<float>> TabQte;
    std::vector<std::vector<std::vector<EtiqHP>>> TabEtiqHP;
    TableHeures Heure = HeuresNaturelles();
    int maxheure = 4;
    int DernierIndex = 0;                   // highest tabdis index used; 0: no organizer drug
    int Alveoles = 0;                       // compartments written, blank ones left out
    /// The staged rows in writing order (NOPRINT order), each with its place
    /// on the card in Numero; blank compartments have DateEtiq DateAlveoleVide.
    std::vector<LignePrint> lignesPrint;

    /// Whether the card is to be printed.
    bool aImprimer() const { return DernierIndex != 0 || options.imprimerPilulierVide; }
    /// Pages of compartments (none for an empty card) and pages of the card
    /// with the list pages of drugs 11 onward.
    int pagesAlveoles() const;
    int pagesCarte() const;
    /// Lines left out because their archive date cannot be read.
    int archivesIllisibles() const { return m_jour.ArchivesIllisibles; }
    /// Every organizer drug with a quantity at dose time t (5 to 8) is given
    /// at that hour (true when none is).
    bool toutesAHeure(int t, const QString &heure) const;

private:
    void scanJours();
    void ordreHoraires();
    void remplitAlveoles();
    void ecritAlveoles();
    void ecritAlveole(int jour, int position);
    /// The position of the doses of dose time t given at that hour.
    size_t positionDe(int t, const QString &heure) const;
    /// Whether the quantity of a line at dose time i goes into that day's
    /// compartment (the first and last days of a line that starts at a later dose time).
    bool dansLeCompartiment(int ligne, int jour, int doseTime) const;
    /// The hour the first entry with a quantity at extra time t gives it ("" when none).
    QString premiereHeure(int t) const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    JourSemainier m_jour;
};
