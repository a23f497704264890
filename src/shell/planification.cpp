/*
 * Turns the main patient list and the print history into the planning table. CalculeOubli makes
 * one row per listed patient, and AjouteCouverture marks that row's window days and keeps its last
 * covered day. Trie reorders the rows, and the other methods read them for headers, colours, icons
 * and print choices. DateDebut must be set before CalculeOubli, because the marks are placed
 * relative to it.
 */
#include "shell/planification.h"

#include "platform/db/dataset.h"
#include "shell/alerteoubli.h"
#include "shell/listepatients.h"
#include "platform/db/ordrenoms.h"

#include <QDate>

#include <algorithm>
#include <utility>

QColor CouleurJour(quint8 marque)
{
    // Any mark other than printed or exported, JourVide included, stays white.
    switch (marque) {
    case JourImprime: return CouleurValeur(65280);
    case JourExporte: return CouleurValeur(16776960);
    default: return Qt::white;
    }
}

QColor CouleurFinDeSemaine()
{
    return CouleurValeur(255);
}

void Planification::CalculeOubli(db::Connection &c, const db::Dataset &liste)
{
    // Delai and Aujourdhui are not used to build the rows; only Du, Icone and PatientsDus read
    // them later.
    Delai = LitOptionsOubli(c).delai;
    Aujourdhui = rtl::Date();
    Historiques h;
    h.Lit(c);
    CalculeOubli(liste, h);
}

void Planification::CalculeOubli(const db::Dataset &liste, const Historiques &historiques)
{
    // Cleared first, so an inactive list or one without NOPATIENT leaves an empty table rather
    // than stale rows.
    Lignes.clear();
    if (!liste.Active())
        return;
    const int cNo = liste.fieldIndex(QStringLiteral("NOPATIENT"));
    const int cNom = liste.fieldIndex(QStringLiteral("NOM"));
    const int cPrenom = liste.fieldIndex(QStringLiteral("PRENOM"));
    if (cNo < 0)
        return;
    const int n = liste.RecordCount();
    Lignes.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        LignePlanification l;
        l.noPatient = liste.valueAt(r, cNo).toLongLong();
        // A missing NOM or PRENOM column gives an empty part, but the separating space is always
        // there.
        l.nom = (cNom >= 0 ? liste.valueAt(r, cNom).toString() : QString()) + QLatin1Char(' ')
            + (cPrenom >= 0 ? liste.valueAt(r, cPrenom).toString() : QString());
        for (const Couverture &c : historiques.lignes(l.noPatient))
            AjouteCouverture(l, c);
        Lignes.push_back(std::move(l));
    }
}

void Planification::AjouteCouverture(LignePlanification &ligne, const Couverture &c) const
{
    // Taken before the window test, so a period wholly outside the window still moves the last
    // covered day, and with it the due state.
    ligne.dernierJour = std::max(ligne.dernierJour, c.dernier);
    if (c.premier > DateDebut + JoursPlanification || c.dernier < DateDebut)
        return;
    const quint8 marque = c.exporte ? JourExporte : JourImprime;
    // Only the days of the window: a period that starts before it or ends
    // after it marks what it covers inside.
    const int de = int(std::max(1.0, c.premier - DateDebut + 1));
    // Column k is day DateDebut + k - 1. With DateDebut 1000 and a period 990..1010, de = max(1,
    // -9) = 1 and a = min(35, 11) = 11, so columns 1..11 (days 1000..1010) are marked. A later
    // history row overwrites an earlier one's marks on shared days.
    const int a = int(std::min(double(JoursPlanification), c.dernier - DateDebut + 1));
    for (int k = de; k <= a; ++k)
        ligne.marques[size_t(k - 1)] = marque;
}

void Planification::Trie(int choix)
{
    if (choix == TriParDateDeFin)
        TriDate();
    else if (choix == TriAlphabetique)
        TriAlpha();
}

namespace {

// The table's exchange sort: each row in turn takes the smallest of the rows
// after it, by exchanging with every later row that is smaller than it.
template <class Plus>
void TriEchange(std::vector<LignePlanification> &l, Plus plusPetit)
{
    const size_t n = l.size();
    // The comparison is strict, so equal keys are never swapped; the double loop makes n(n-1)/2
    // comparisons.
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (plusPetit(l[j], l[i]))
                std::swap(l[i], l[j]);
}

} // namespace

void Planification::TriDate()
{
    TriEchange(Lignes, [](const LignePlanification &a, const LignePlanification &b) {
        return a.dernierJour < b.dernierJour;
    });
}

void Planification::TriAlpha()
{
    // The order of every list of names: accented capitals with their letter.
    TriEchange(Lignes, [](const LignePlanification &a, const LignePlanification &b) {
        return db::CompareNoms(a.nom, b.nom) < 0;
    });
}

QString Planification::Entete(int k) const
{
    return rtl::toDate(Jour(k)).toString(QStringLiteral("dd MM"));
}

bool Planification::FinDeSemaine(int k) const
{
    // Qt numbers the days from Monday 1 to Sunday 7, so only Saturday and Sunday pass.
    return rtl::toDate(Jour(k)).dayOfWeek() >= Qt::Saturday;
}

IconePlanification Planification::Icone(const LignePlanification &l) const
{
    if (!Du(l))
        return IconePlanification::Aucune;
    // A due row is overdue when its cover ended before today, else due soon. A never printed row
    // (dernierJour 0) is due whenever the limit is positive.
    return l.dernierJour < Aujourdhui ? IconePlanification::EnRetard : IconePlanification::BientotDu;
}

std::vector<int> Planification::PatientsDus() const
{
    std::vector<int> dus;
    for (const LignePlanification &l : Lignes)
        if (Du(l))
            dus.push_back(int(l.noPatient));
    return dus;
}

rtl::TDateTime Planification::DateUnPatient(int ligne) const
{
    int k = 1;
    if (ligne >= 0 && ligne < int(Lignes.size())) {
        const auto &m = Lignes[size_t(ligne)].marques;
        // Scans back from the last column, so k is the rightmost marked column; an out-of-range
        // row or an unmarked row keeps k = 1.
        for (int j = JoursPlanification; j >= 1; --j)
            if (m[size_t(j - 1)] != JourVide) {
                k = j;
                break;
            }
    }
    // DateDebut + k is the day after column k: with the last mark in column 10, Jour(10) is
    // DateDebut + 9 and printing starts on DateDebut + 10.
    return DateDebut + k;
}
