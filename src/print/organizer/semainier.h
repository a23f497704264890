#pragma once
// The week of one patient as every weekly organizer model starts it: the
// patient's prescribed lines are read, each day of the week decides which
// lines are given, and the lines are gathered into the week's organizer
// table (one slot per drug, numbered on the sheets) and its outside-organizer
// table (lines given outside the organizer or as needed).
//
//   JourSemainier jour(*Datamodule1, DataModuleDib);
//   SemaineCalculee s = jour.calcule(nopatient, presence, lundi);
//   for (const T_distri &d : s.tabdis) ...   // slot n is tabdis[n - 1]

#include "data/dayrule.h"
#include "platform/rtl/datetime.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

namespace db { class Dataset; }

/// One organizer line of the week. Arrays are indexed from 0: Qte[0] is dose
/// time 1, Jour[0] the first day of the week.
struct T_distri {
    int NoPresc = 0;
    QString CodeCIP;
    QString NomMedicament;
    int Ordre = 0;
    int Nomedic = 0;            // 100000 + the position at which the line was first met
    bool Discontinu = false;    // within its dates on a day of the week but not given that day
    bool StopEnCours = false;
    std::array<float, 8> Qte{};
    std::array<QString, 8> Horaire;   // dose times 5 to 8: "hh:nn" of the line's hour
    std::array<bool, 7> Jour{};
    std::array<bool, 7> Debut{};      // first day, starting at a later dose time
    std::array<bool, 7> Fin{};        // last day, stopping before its starting dose time
    bool Apiler = false;
    bool Manuel = false;
    QString Commentaire;
    QString LotPeremption;
    QString DCI;
    QString ObsMedoc;
    QString Aspect;
};

/// One line given outside the organizer or as needed during the week.
struct T_hp {
    QString NomMedicament;      // NOMMED + " " + REMARQUE
    QString CodeCIP;            // the line's NOPRESCRIP as text (key of the entry)
    QString Posologie;
    bool Aubesoin = false;
    bool Manuel = false;
    bool Discontinu = false;
    bool StopEnCours = false;
};

/// A prescribed line as the weekly engines read it, with its rhythm prepared.
struct LigneSemainier {
    int NoPrescrip = 0;
    QString NomMed;
    QString CodeCIP;
    QString Remarque;
    rtl::TDateTime DateDebut = 0;
    rtl::TDateTime DateFin = 0;
    QString NumeroOrdo;
    rtl::TDateTime DateArchive = 0;    // the date NUMEROORDO holds; 0 for a current line
    bool ArchiveIllisible = false;     // NUMEROORDO holds something that is not a date
    std::array<double, 8> Qte{};
    std::array<rtl::TDateTime, 4> HeureDiv{};
    bool Aubesoin = false;
    bool HorsPilulier = false;
    bool Manuel = false;
    bool Apiler = false;
    bool NonRenouvelable = false;
    int Ordre = 0;
    int IndexDebut = 0;
    QString NoLot1;
    rtl::TDateTime Dlu1 = 0;
    bool RythmeValide = true;          // codes within the range the day rule accepts
    RegleJour Regle;

    /// Given outside the organizer (or as needed).
    bool horsPilulier() const { return Aubesoin || HorsPilulier; }
    /// Checks 1 to 3 of the day test: within the line's dates (an archived
    /// line up to its archive date).
    bool dansSesDates(rtl::TDateTime jour) const;
    /// Check 4: the rhythm and the patient's presence give the day.
    bool donneLe(rtl::TDateTime jour, PresenceSemaine presence) const;
};

/// Whether a quantity of the line at dose time i (1 to 4) goes into the
/// compartment of the day: not before the starting dose time on the first
/// day, not from it on the last day.
bool RegleCompartiment(const LigneSemainier &l, rtl::TDateTime jour, int i);

/// Whether the line's quantity at dose time t (1 to 8) is given on a day it
/// is due, for the cards that cover several days (monthly, sequential):
/// dose times 1 to 4 follow RegleCompartiment (none before INDEXDEBUT on
/// DATEDEBUT, none from it on DATEFIN when it is 2 or more); the extra dose
/// times 5 to 8 are not cut.
bool DoseDuJour(const LigneSemainier &l, rtl::TDateTime jour, int t);

/// Whether the line stops during the week before its last day (the week's
/// last day itself does not count): the sheets mark it "!".
bool ArreteDansLaSemaine(const LigneSemainier &l, rtl::TDateTime jourDepart);

/// The line selection of the treatment window: nothing means every line.
using SelectionLignes = std::optional<std::vector<int>>;

/// Whether the line is selected (true when there is no selection).
bool PrescriptionCochee(const SelectionLignes &selection, int noPrescrip);

/// The week's tables.
struct SemaineCalculee {
    rtl::TDateTime JourDepartSemaine = 0;
    std::vector<T_distri> tabdis;    // slot n is tabdis[n - 1], after the sort
    std::vector<T_hp> TabHP;         // in order of first appearance
    int NbCases = 0;                 // the week's slot count
    /// Lines read for the week, in the order of the line query.
    std::vector<LigneSemainier> lignes;

    /// Slot of a line (1-based), 0 when it has none.
    int slot(int noPrescrip) const;
};

/// Aspect text of a drug: the reference table's pill description, replaced by
/// the pharmacy's complement when it gave one; " " when neither exists.
QString DonneAspect(TDataModuleDib &dib, const QString &code);
/// The pharmacy's complement of a drug code; "" when none.
QString DonneComplement(TDataModuleDib &dib, const QString &code);

/// Dose text of an outside-organizer line: "Matin:1 Soir:1/2 ", the extra
/// hours, " Si besoin", " (Manuel)", then the remark.
QString PosologieHorsPilulier(const LigneSemainier &l);

/// Reads a patient's lines and computes a week.
class JourSemainier {
public:
    /// dib may be null (no drug base open): the drug texts stay empty.
    JourSemainier(TDatamodule1 &dm, TDataModuleDib *dib);

    /// When not 0, the window was opened from this patient's treatment and
    /// the selection applies.
    int FiltrePatient = 0;
    SelectionLignes Selection;

    /// Every line of the patient, current and archived, in the order
    /// "AUBESOIN desc, HorsPilulier desc, ordre".
    std::vector<LigneSemainier> litLignes(int noPatient);

    /// Checks 1 to 5 of the day test.
    bool ligneDue(const LigneSemainier &l, rtl::TDateTime jour, PresenceSemaine presence) const;

    /// Stages 1 to 3: the week starting on the day, from the patient's lines.
    /// trie: the organizer table sorted by Ordre (the list models keep the
    /// order in which the backward day scan first met the lines).
    SemaineCalculee calcule(int noPatient, PresenceSemaine presence, rtl::TDateTime jourDepart, bool trie = true);
    /// The same from lines already read.
    SemaineCalculee calcule(std::vector<LigneSemainier> lignes, PresenceSemaine presence,
                            rtl::TDateTime jourDepart, bool trie = true);

    /// Number of lines left out of the last reads because their archive date
    /// could not be read.
    int ArchivesIllisibles = 0;

private:
    void remplitDrogue(T_distri &e, const LigneSemainier &l, int index);

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};

/// Sorts the organizer table by Ordre the way the sheets have always
/// numbered the slots: each position is exchanged with every later entry of
/// a smaller order (so equal orders may change places).
void Tridestableaux(std::vector<T_distri> &tabdis);

/// Weekday presence of the positioned patient (RES11 .. RES71).
PresenceSemaine PresencePatient(db::Dataset &patient);
