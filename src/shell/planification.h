#pragma once
// The production planning without its window: for every patient of the main
// list, which days of a five-week window his printed or exported organizers
// cover, the last day they cover, who is due (covered until before today +
// the dossier's warning delay), the two sorts of the table, and what is
// handed to the weekly print window.
//
//   Planification p;
//   p.DateDebut = rtl::Date() - 7;
//   p.CalculeOubli(dm.ADOConnection1, panneau.Qpatient);   // the list never moves
//   p.Trie(Planification::TriAlphabetique);
//   std::vector<int> dus = p.PatientsDus();

#include "platform/rtl/datetime.h"
#include "print/common/historique.h"

#include <QColor>
#include <QString>

#include <array>
#include <vector>

namespace db {
class Connection;
class Dataset;
}

/// Days shown by the planning.
inline constexpr int JoursPlanification = 35;

/// What a day of a row shows.
enum MarqueJour : quint8 { JourVide = 0, JourImprime = 1, JourExporte = 2 };

/// One patient of the planning.
struct LignePlanification {
    qint64 noPatient = 0;
    QString nom;                       // NOM + " " + PRENOM
    rtl::TDateTime dernierJour = 0;    // last day covered; 0: never printed nor exported
    std::array<quint8, JoursPlanification> marques{};   // day k (1..35) is marques[k - 1]
};

/// The icon of a name: none, due soon, overdue.
enum class IconePlanification { Aucune, BientotDu, EnRetard };

/// Colours of the table (colour values: 65280 green, 16776960 aqua, 255 red).
QColor CouleurJour(quint8 marque);
QColor CouleurFinDeSemaine();

class Planification {
public:
    enum Tri { TriParDateDeFin = 0, TriAlphabetique = 1 };

    rtl::TDateTime DateDebut = 0;      // first day shown (a whole day)
    rtl::TDateTime Aujourdhui = 0;     // set by CalculeOubli from the clock, unless given
    int Delai = 0;                     // T_MISC.DELAIALERTEOUBLI, as stored
    std::vector<LignePlanification> Lignes;

    /// Rebuilds the rows: the delay as the dossier stores it, today, the
    /// history read once, then the list's rows walked by index (its cursor
    /// does not move).
    void CalculeOubli(db::Connection &c, const db::Dataset &liste);
    /// The same from a history already read.
    void CalculeOubli(const db::Dataset &liste, const Historiques &historiques);
    /// One history row's marks on a row of the table, and its last covered day.
    void AjouteCouverture(LignePlanification &ligne, const Couverture &c) const;

    /// Sorts as the choice of the window says.
    void Trie(int choix);
    /// Ascending last covered day; ascending name in code-unit order. Both
    /// are the exchange sort of the table: a later row that is smaller takes
    /// the place of the current one; equal keys are never exchanged (the sort
    /// is not stable).
    void TriDate();
    void TriAlpha();

    /// The day of column k (1..35).
    rtl::TDateTime Jour(int k) const { return DateDebut + k - 1; }
    /// Header of column k: "dd mm".
    QString Entete(int k) const;
    /// Column k falls on a Saturday or a Sunday.
    bool FinDeSemaine(int k) const;

    /// Due: the last covered day is before today + the delay.
    rtl::TDateTime Limite() const { return Aujourdhui + Delai; }
    bool Du(const LignePlanification &l) const { return l.dernierJour < Limite(); }
    IconePlanification Icone(const LignePlanification &l) const;

    /// The patients due, in row order ("Piluliers hebdo").
    std::vector<int> PatientsDus() const;
    /// The first day "Pilulier 1 patient" prints for a row: the day after
    /// the last marked column k (DateDebut + k), DateDebut + 1 when none is.
    rtl::TDateTime DateUnPatient(int ligne) const;
};
