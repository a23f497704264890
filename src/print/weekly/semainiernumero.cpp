#include "print/weekly/semainiernumero.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/ui/prompts.h"
#include "platform/report/painter.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

using rtl::TDateTime;

namespace {

void ajoute(std::optional<double> &compte, double pieces)
{
    compte = compte.value_or(0) + pieces;
}

constexpr auto horaireHebdo = HoraireHebdo;

/// Whether the slot number is already listed in a compartment text
/// (" 12-3(??)-7"): numbers are compared whole, so slot 1 is not found in 12.
bool listeContient(const QString &detail, const QString &numero)
{
    const QStringList morceaux = detail.split(QLatin1Char('-'));
    for (QString m : morceaux) {
        m = m.trimmed();
        if (m.endsWith(MarqueQuantiteInconnue))
            m.chop(MarqueQuantiteInconnue.size());
        if (m == numero)
            return true;
    }
    return false;
}

/// How a writer lists an organizer line: by number (a slot listed once,
/// counted once), mixed (" qté:", counted every time), table (" Qté:",
/// counted every time).
enum class Facon { Numero, Mixte, Tableau };

/// Steps 2 to 4 of the writers by number: the slot number of an organizer
/// line in the compartments of dose times 1 to 4, its pieces for times 5 to 8.
/// Mixed and table: the counts are added even when the slot was already listed.
void ecritOrganiseur(LignePrint &row, const LigneSemainier &l, int r, const ContexteEcriture &c, Facon liste,
                     bool &supplement)
{
    const bool mixte = liste != Facon::Numero;
    auto pieces = [&](double q) { return double(CompteCachet(float(q), c.comptageLitteral, c.comptage3Quarts)); };
    auto compte = [&](size_t x, double q) {
        // An unknown quantity is shown as such and counts no piece.
        if (q == QuantiteInconnue)
            (l.Manuel ? row.ManuelsInconnus : row.CachetsInconnus)[x] = true;
        else
            ajoute(l.Manuel ? row.NbManuel[x] : row.NbCachet[x], pieces(q));
    };
    const QString numero = QString::number(r);

    for (int i = 1; i <= 4; ++i) {
        const size_t x = size_t(i - 1);
        const double q = l.Qte[x];
        if (q == 0 || !horaireHebdo(c.hor[x]) || !RegleCompartiment(l, row.DateEtiq, i))
            continue;
        if (!mixte || !listeContient(row.Detail[x], numero)) {
            const QString texte = q == QuantiteInconnue ? numero + MarqueQuantiteInconnue : numero;
            row.Detail[x] = row.Detail[x].isEmpty() ? QLatin1Char(' ') + texte : row.Detail[x] + QLatin1Char('-') + texte;
        }
        compte(x, q);
    }

    for (int i = 5; i <= 8; ++i) {
        const size_t x = size_t(i - 1);
        const double q = l.Qte[x];
        if (q != 0 && horaireHebdo(c.hor[x])) {
            const QString debut = QStringLiteral("(Ref ") + numero + QLatin1Char(' ');
            const bool deja = row.Detail[x].contains(debut);
            if (deja && !mixte)
                continue;
            if (!deja)
                row.Detail[x] += debut + (liste == Facon::Mixte ? QStringLiteral("qté:") : QStringLiteral("Qté:")) + TexteDose(q)
                    + QStringLiteral(" à ") + HeureMinute(l.HeureDiv[x - 4]) + QLatin1Char(')') + QChar(13);
            compte(x, q);
            supplement = true;
        } else if (c.hor[x] == 2) {
            row.Detail[x] = QStringLiteral("Voir Mensuel");
        }
    }
}

/// The "HP" marks of a line outside the organizer (or as needed) at dose
/// times 1 to 4; manual: its quantity added to the manual count, as pieces
/// (by number) or as it is (mixed).
void marquesHorsPilulier(LignePrint &row, const LigneSemainier &l, const ContexteEcriture &c, bool enPieces)
{
    for (size_t i = 0; i < 4; ++i) {
        if (l.Qte[i] == 0 || !horaireHebdo(c.hor[i]))
            continue;
        row.Obs[i] = QStringLiteral("HP");
        if (!l.Manuel)
            continue;
        if (l.Qte[i] == QuantiteInconnue)
            row.ManuelsInconnus[i] = true;
        else
            ajoute(row.NbManuel[i],
                   enPieces ? double(CompteCachet(float(l.Qte[i]), c.comptageLitteral, c.comptage3Quarts)) : l.Qte[i]);
    }
}

/// Whether a slot of the week's organizer table belongs to the page (1: slots
/// 1 to the bound, 2: the next ones).
bool slotDeLaPage(int r, int page, int bound)
{
    return (r <= bound && page == 1) || (r > bound && page == 2);
}

/// The compartment lines of a line outside the organizer at dose times 1 to
/// 4 (mixed and table models). True when a line of an as-needed drug was written.
bool lignesHorsPilulier(LignePrint &row, const LigneSemainier &l, const ContexteEcriture &c)
{
    bool auBesoin = false;
    if (!l.HorsPilulier || c.nePasImprimerHP || (l.Aubesoin && !c.auBesoinSurAlveole))
        return false;
    for (int i = 1; i <= 4; ++i) {
        const size_t x = size_t(i - 1);
        const double q = l.Qte[x];
        if (q == 0 || !horaireHebdo(c.hor[x]) || !RegleCompartiment(l, row.DateEtiq, i))
            continue;
        LigneDetailPrint d;
        d.NoDistri = i;
        d.Libelle = (l.Aubesoin ? QStringLiteral("(AB) ") : QString()) + TexteDose(q) + QLatin1Char(' ')
            + l.NomMed.left(30);
        d.Qte = q;
        d.HorsPil = l.HorsPilulier;
        d.Aubesoin = l.Aubesoin;
        d.Manuel = l.Manuel;
        row.Details.push_back(std::move(d));
        auBesoin = auBesoin || l.Aubesoin;
    }
    return auBesoin;
}

/// The marks a line leaves on its slot whatever the page: not renewable, stopping during the week.
void marquesSlot(T_distri &e, const LigneSemainier &l, rtl::TDateTime jourDepart)
{
    if (l.NonRenouvelable)
        e.Discontinu = true;
    if (ArreteDansLaSemaine(l, jourDepart))
        e.StopEnCours = true;
}

/// An organizer line of the mixed and table models: the marks of its slot
/// (on the rows of both pages), then its slot number and pieces on its page.
void ecritSlotMarque(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                     int page, Facon facon, bool &supplement)
{
    const int r = s.slot(l.NoPrescrip);
    if (r == 0)
        return;
    marquesSlot(s.tabdis[size_t(r - 1)], l, s.JourDepartSemaine);
    if (slotDeLaPage(r, page, c.casesParPage))
        ecritOrganiseur(row, l, r, c, facon, supplement);
}

} // namespace

void EcritPrintNumero(LignePrint &row, const LigneSemainier &l, const SemaineCalculee &s,
                      const ContexteEcriture &c, int page, bool &supplement)
{
    if (l.horsPilulier()) {
        marquesHorsPilulier(row, l, c, true);
        return;
    }
    const int r = s.slot(l.NoPrescrip);
    if (r == 0 || !slotDeLaPage(r, page, c.casesParPage))
        return;
    ecritOrganiseur(row, l, r, c, Facon::Numero, supplement);
}

void EcritPrintMixte(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                     int page, bool &supplement)
{
    if (l.horsPilulier()) {
        marquesHorsPilulier(row, l, c, false);
        // The lines outside the organizer are also listed in their compartments.
        if (lignesHorsPilulier(row, l, c))
            supplement = true;
        return;
    }
    ecritSlotMarque(row, l, s, c, page, Facon::Mixte, supplement);
}

void EcritPrintTableau(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                       int page, bool &supplement)
{
    if (l.horsPilulier()) {
        // "HP" marks, a manual line's quantity as it is, the compartment lines.
        marquesHorsPilulier(row, l, c, false);
        lignesHorsPilulier(row, l, c);
        // At the extra dose times the sheets list the line by name, on both pages.
        for (int i = 5; i <= 8; ++i) {
            const size_t x = size_t(i - 1);
            const double q = l.Qte[x];
            if (q != 0 && horaireHebdo(c.hor[x])) {
                row.Detail[x] += QStringLiteral(" (") + TexteDose(q) + QLatin1Char(' ') + l.NomMed.left(15)
                    + QStringLiteral(" à ") + HeureMinute(l.HeureDiv[x - 4]) + QLatin1Char(')') + QChar(13);
                if (q == QuantiteInconnue)
                    (l.Manuel ? row.ManuelsInconnus : row.CachetsInconnus)[x] = true;
                else
                    ajoute(l.Manuel ? row.NbManuel[x] : row.NbCachet[x],
                           CompteCachet(float(q), c.comptageLitteral, c.comptage3Quarts));
                if (!l.HorsPilulier || c.imprimerPilulierVide)
                    supplement = true;
            } else if (c.hor[x] == 2) {
                row.Detail[x] = QStringLiteral("Voir Mensuel");
            }
        }
        return;
    }
    ecritSlotMarque(row, l, s, c, page, Facon::Tableau, supplement);
}

int CasesParPageModele(ModeleSemainier modele)
{
    return modele == ModeleSemainier::Personnalisable ? CasesParPagePersonnalisable : CasesParPage;
}

std::vector<LignePrint> LignesNumero(SemaineCalculee &s, const JourSemainier &jour, const ContexteEcriture &c,
                                     bool &supplement, const EcrivainLigne &ecrit)
{
    std::vector<LignePrint> rows;
    const int pages = s.NbCases > c.casesParPage ? 2 : 1;
    int compteur = 1;
    for (int page = 1; page <= pages; ++page) {
        for (int k = JoursParPage; k >= 1; --k) {
            LignePrint row;
            row.Numero = compteur++;
            row.DateEtiq = s.JourDepartSemaine + (k - 1);
            for (const LigneSemainier &l : s.lignes) {
                if (!l.dansSesDates(row.DateEtiq))
                    continue;
                if (jour.ligneDue(l, row.DateEtiq, c.presence)) {
                    ecrit(row, l, s, c, page, supplement);
                } else if (const int r = s.slot(l.NoPrescrip)) {
                    s.tabdis[size_t(r - 1)].Discontinu = true;
                }
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

const LignePrint *ContexteFeuille::ligne(int numero) const
{
    if (!lignes)
        return nullptr;
    for (const LignePrint &l : *lignes)
        if (l.Numero == numero)
            return &l;
    return nullptr;
}

