/*
 * Holds the editing rules of a prescription line apart from the widgets. All of them work on the
 * public Ligne and, for the drug picture, on PhotoMedicament. The rhythm table, panel choice and
 * day boxes read Ligne.Codage and its dates, while the date, flag and panel handlers correct Ligne
 * and warn or ask through ui::prompts(). A drug comes from a query on the drug base: chosen in a
 * grid, scanned as a DataMatrix whose batch and expiry then go to the line, or picked as an
 * equivalent. Valide runs last and only warns or corrects.
 */
#include "patients/editionprescription.h"

#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/routines.h"
#include "drugs/medicamentsbcb.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"

#include <QRegularExpression>

#include <cmath>

using rtl::TDateTime;

namespace {

// Either code column may match the scrambled value; several matching rows come back sorted by
// label.
const QString kSqlMedicament = QStringLiteral(
    "select * from T_bcb\nwhere codecip13 = :codecip13\nor codecip = :codecip\norder by libellemedoc");

QString Champ(db::Dataset &q, const char *nom)
{
    return q.FieldByName(QString::fromLatin1(nom)).asString();
}

} // namespace

// --- Rhythm -------------------------------------------------------------------

const std::vector<EntreeRythme> &EditionPrescription::EntreesRythme()
{
    // Built once. The index in this list is the drop-down position, not the code, because codes 2
    // and 3 are skipped.
    static const std::vector<EntreeRythme> entrees = {
        {QStringLiteral("<Séquence manuelle>"), 0},
        {QStringLiteral("Tous les jours"), 1},
        {QStringLiteral("Tous sauf samedi et dimanche"), 4},
        {QStringLiteral("Un jour sur deux"), 5},
        {QStringLiteral("Un jour sur trois"), 6},
        {QStringLiteral("Tous les Lundis"), 7},
        {QStringLiteral("Tous les Mardis"), 8},
        {QStringLiteral("Tous les Mercredis"), 9},
        {QStringLiteral("Tous les Jeudis"), 10},
        {QStringLiteral("Tous les Vendredis"), 11},
        {QStringLiteral("Tous les Samedis"), 12},
        {QStringLiteral("Tous les Dimanches"), 13},
        {QStringLiteral("2 jours sur 3"), 14},
        {QStringLiteral("Choix des jours de la semaine"), 15},
        {QStringLiteral("Choix des jours dans le mois"), 16},
        {QStringLiteral("Tous les x jours"), 17},
        {QStringLiteral("Donner X jours, ne pas donner Y jours"), 18},
        {QStringLiteral("Donner 1 jour tous les x mois"), 19},
        {QStringLiteral("Le xième lundi, mardi...  de chaque mois"), 20},
    };
    return entrees;
}

int EditionPrescription::IndexRythme(int code)
{
    const auto &e = EntreesRythme();
    // Linear search: code 17 is found at index 15, and code 2 gives -1.
    for (int i = 0; i < int(e.size()); ++i)
        if (e[size_t(i)].code == code)
            return i;
    return -1;
}

PanneauRythme EditionPrescription::PanneauDuCode(int code)
{
    // The manual sequence shares the day boxes with the weekday and month-day choices. Every code
    // without its own panel, such as 1 or 4, shows none.
    switch (code) {
    case 0:
    case 15:
    case 16:
        return PanneauRythme::CasesJours;
    case 17:
        return PanneauRythme::TousLesX;
    case 18:
        return PanneauRythme::DonnerNePasDonner;
    case 19:
        return PanneauRythme::JourDuMois;
    case 20:
        return PanneauRythme::XiemeJour;
    default:
        return PanneauRythme::Aucun;
    }
}

std::array<CaseJour, 31> EditionPrescription::CasesJours() const
{
    // Every box starts numbered and visible, which is the result kept for code 16 and for every
    // code not handled below.
    std::array<CaseJour, 31> cases;
    for (int i = 0; i < 31; ++i)
        cases[size_t(i)] = {QString::number(i + 1), true};
    if (Ligne.Codage == 0) {
        // Without a start date the boxes keep their numbers; without an end
        // date the whole 31-day pattern is used, so every box shows.
        if (Ligne.DateDebut != 0) {
            for (int i = 0; i < 31; ++i) {
                // Box i is the start date plus i days. With an end nine days after the start,
                // boxes 0 to 9 show and 10 to 30 are hidden.
                const TDateTime jour = Ligne.DateDebut + i;
                cases[size_t(i)].libelle = rtl::FormatDateTime(QStringLiteral("ddd dd"), jour);
                cases[size_t(i)].visible = Ligne.DateFin == 0 || jour <= Ligne.DateFin;
            }
        }
    } else if (Ligne.Codage == 15) {
        static const char *const jours[7] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
        // Only the first seven boxes stand for weekdays; the rest are hidden.
        for (int i = 0; i < 31; ++i) {
            if (i < 7)
                cases[size_t(i)].libelle = QString::fromLatin1(jours[i]);
            else
                cases[size_t(i)].visible = false;
        }
    }
    return cases;
}

void EditionPrescription::CocheTout(bool coche)
{
    // Sets all 31 day flags, hidden boxes included.
    Ligne.D.fill(coche);
}

void EditionPrescription::ChoisitRythme(int code)
{
    // Only the code is stored; the panel to show follows from PanneauDuCode.
    Ligne.Codage = code;
}

// --- Dates --------------------------------------------------------------------

bool EditionPrescription::RegleDateFin()
{
    bool change = false;
    // A manual sequence spans at most 29 days. Without a start date there is
    // nothing to measure from.
    if (Ligne.Codage == 0 && Ligne.DateDebut != 0 && Ligne.DateFin > Ligne.DateDebut + 28) {
        ui::prompts().warning(QStringLiteral("Date de fin trop éloignée"));
        // 28 days after the start makes 29 days counted inclusively. A start on day 100 with an
        // end on day 140 gets an end on day 128.
        Ligne.DateFin = Ligne.DateDebut + 28;
        change = true;
    }
    // Runs after the clamp, so a clamped end never trips it; emptying sets DateFin to 0, the
    // no-end value.
    if (Ligne.DateFin != 0 && Ligne.DateFin < Ligne.DateDebut) {
        ui::prompts().warning(QStringLiteral("Date de fin antérieure à la date de début"));
        Ligne.DateFin = 0;
        change = true;
    }
    return change;
}

void EditionPrescription::Renouvellement(int n)
{
    // Menu entries outside 0 to 12 are ignored without a message.
    if (n < 0 || n > 12)
        return;
    // Counted from the start: without one there is nothing to count from.
    if (Ligne.DateDebut == 0) {
        ui::prompts().warning(
            QStringLiteral("Indiquez d'abord une date de début ordonnance correcte (jj/mm/aaaa) pour calculer la "
                           "date de fin d'ordonnance."));
        return;
    }
    // With n = 2 the date is the start plus 83 days (28 × 3 − 1). Only DateRenouvelle changes;
    // DateFin stays as it was.
    Ligne.DateRenouvelle = DateRenouvellement(Ligne.DateDebut, n);
}

// --- Panels -------------------------------------------------------------------

QString EditionPrescription::SortieN(const QString &texte) const
{
    // For codes 19 and 20 the N box holds a day of the month, so a value over 31 falls back to 1.
    // For other codes the text passes unchanged.
    if ((Ligne.Codage == 19 || Ligne.Codage == 20) && ChaineVersReel(texte) > 31)
        return QStringLiteral("1");
    return texte;
}

QString EditionPrescription::SortieE(const QString &texte) const
{
    // For code 19 the E box counts months, hence the limit of 12.
    if (Ligne.Codage == 19 && ChaineVersReel(texte) > 12)
        return QStringLiteral("1");
    return texte;
}

// --- Flags --------------------------------------------------------------------

void EditionPrescription::ChoisitSiBesoin()
{
    // An as-needed line is always put outside the organizer.
    Ligne.AuBesoin = true;
    Ligne.HorsPilulier = true;
    ui::prompts().beep();
}

void EditionPrescription::ChoisitHeureFixe()
{
    Ligne.AuBesoin = false;
    // The question is asked only when the line is outside the organizer; answering no brings it
    // back in.
    if (Ligne.HorsPilulier && !ui::prompts().yesNo(QStringLiteral("Voulez vous le laisser Hors pilulier ?"))) {
        Ligne.HorsPilulier = false;
        ui::prompts().beep();
    }
}

void EditionPrescription::ChoisitManuel(bool coche)
{
    Ligne.Manuel = coche;
    // Unticking leaves HorsPilulier as it was.
    if (coche) {
        Ligne.HorsPilulier = true;
        ui::prompts().beep();
    }
}

int EditionPrescription::PointDepart(int indexDebut)
{
    // 0 and 1 both select the first point, so a stored 0 reads as point 1.
    if (indexDebut == 0 || indexDebut == 1)
        return 1;
    if (indexDebut >= 2 && indexDebut <= 4)
        return indexDebut;
    return 0;
}

void EditionPrescription::ChoisitPoint(int point)
{
    if (point >= 1 && point <= 4)
        Ligne.IndexDebut = point;
}

void EditionPrescription::Activation()
{
    // Reapplies the as-needed flags, and so the beep, every time the window shows such a line.
    if (Ligne.AuBesoin)
        ChoisitSiBesoin();
}

// --- Drug ---------------------------------------------------------------------

void EditionPrescription::PrepareRequeteMedicament(db::Dataset &q, const QString &code)
{
    // The query is closed before its SQL changes so it can be reused. The same scrambled code
    // fills both parameters, so either form of the code can match its column.
    q.Close();
    q.setSql(kSqlMedicament);
    const QString brouille = EncodeBcb(code);
    q.setParam(QStringLiteral("codecip13"), brouille);
    q.setParam(QStringLiteral("codecip"), brouille);
}

void EditionPrescription::AppliqueMedicament(db::Dataset &qmed, TDataModuleDib *dib)
{
    // Without a current row nothing happens, and the line keeps its drug.
    if (!qmed.Active() || qmed.IsEmpty())
        return;
    // The code is stored scrambled in the drug base and is decoded before it is used or stored on
    // the line.
    const QString code = DecodeBcb(Champ(qmed, "CODECIP"));
    if (dib)
        dib->MedicamentFavoris(code);
    Ligne.NomMed = LibelleAffiche(qmed);
    Ligne.CodeCIP = code;
    Ligne.HorsPilulier = qmed.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean();
    // PhotoMedicament is set only here; a scan or an equivalent leaves it as it was.
    PhotoMedicament = qmed.FieldByName(QStringLiteral("SURPRISE180")).asBytes();
}

bool EditionPrescription::ScanDatamatrix(db::Connection &base)
{
    const auto texte = DemandeScan(QStringLiteral("Code :"));
    // An empty optional means the scan box was cancelled, and nothing changes.
    if (!texte)
        return false;
    return AppliqueScan(base, *texte);
}

bool EditionPrescription::AppliqueScan(db::Connection &base, const QString &texte)
{
    const std::optional<BoiteScannee> boite = LitScan(texte);
    // LitScan has already beeped and shown the error for a malformed code.
    if (!boite)
        return false;
    db::Dataset q(&base);
    PrepareRequeteMedicament(q, boite->code);
    q.Open();
    // Zero rows and several rows are both refused, so the line never takes an ambiguous drug.
    if (q.RecordCount() != 1) {
        q.Close();
        ui::prompts().beep();
        ui::prompts().error(QStringLiteral("Ce produit n'est pas reconnu"));
        return false;
    }
    const QString cip = DecodeBcb(Champ(q, "CODECIP"));
    // The two codes are compared as text; refusing the confirmation leaves the line untouched.
    if (Ligne.CodeCIP != cip
        && !ui::prompts().yesNo(QStringLiteral("Le médicament scanné n'est pas celui déja saisi. Confirmez vous ?"))) {
        q.Close();
        return false;
    }
    // The label here is the decoded LIBELLEMEDOC, whereas AppliqueMedicament uses LibelleAffiche.
    Ligne.NomMed = DecodeBcb(Champ(q, "LIBELLEMEDOC"));
    Ligne.CodeCIP = cip;
    Ligne.HorsPilulier = q.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean();
    q.Close();

    // An expiry that is not a date is stored as none, and counts as past.
    AppliqueBoite(Ligne, *boite);
    return true;
}

void EditionPrescription::AppliqueEquivalent(const QString &code, const QString &description)
{
    // Only the code and name change; the organizer flag and the picture stay those of the previous
    // drug.
    Ligne.CodeCIP = code;
    Ligne.NomMed = description;
}

// --- Doses --------------------------------------------------------------------

std::optional<double> EditionPrescription::LitQuantite(const QString &texte)
{
    // simplified trims and collapses inner spaces, so " 1   1/2 " is read as "1 1/2".
    const QString s = texte.simplified();
    if (s.isEmpty())
        return 0.0;
    // Accepts digits with an optional comma or point and decimals ("1", "1,5", "2."), or a
    // separator followed by digits (",5"). A minus sign never matches.
    static const QRegularExpression nombre(QStringLiteral("^(\\d+)(?:[.,](\\d*))?$|^[.,](\\d+)$"));
    if (nombre.match(s).hasMatch()) {
        QString t = s;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        if (t.startsWith(QLatin1Char('.')))
            t.prepend(QLatin1Char('0'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
        // A digit string that does not give a finite value is refused rather than stored.
        return std::nullopt;
    }
    // Halves, thirds and quarters as pharmacists write them on a prescription.
    static const QRegularExpression fraction(QStringLiteral("^(?:(\\d+) )?(\\d+) ?/ ?(\\d+)$"));
    const QRegularExpressionMatch m = fraction.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const int num = m.captured(2).toInt();
    const int den = m.captured(3).toInt();
    // Only halves, thirds and quarters with a numerator of at least 1 are accepted: "0/2" and
    // "1/5" are refused.
    if (den < 2 || den > 4 || num < 1)
        return std::nullopt;
    if (m.hasCaptured(1) && !m.captured(1).isEmpty()) {
        // "1 1/2": the fraction part is less than one.
        if (num >= den || m.captured(1).size() > 3)
            return std::nullopt;
        // "2 3/4" gives 2 + 0.75 = 2.75; the whole part is at most three digits long.
        return m.captured(1).toInt() + double(num) / double(den);
    }
    if (m.captured(2).size() > 3)
        return std::nullopt;
    // Without a whole part the numerator may exceed the denominator: "3/2" gives 1.5.
    return double(num) / double(den);
}

QString EditionPrescription::NomCaseQuantite(int i)
{
    static const char *const moments[4] = {"Matin", "Midi", "Soir", "Coucher"};
    // Indices 4 to 7 give "Autres 1" to "Autres 4"; any index outside 0 to 3 takes that form with
    // i − 3.
    if (i >= 0 && i < 4)
        return QString::fromLatin1(moments[i]);
    return QStringLiteral("Autres %1").arg(i - 3);
}

QString EditionPrescription::MessageQuantiteIllisible(int i, const QString &texte)
{
    return QStringLiteral("La quantité « %1 » de la case %2 n'est pas lisible. Tapez un nombre (1 ; 0,5 ; 1,5) ou "
                          "une fraction (1/2, 1/4, 3/4, 1/3, 2/3, 1 1/2).")
        .arg(texte.trimmed(), NomCaseQuantite(i));
}

// --- "&Ok" --------------------------------------------------------------------

void EditionPrescription::Valide()
{
    auto &l = Ligne;
    // 1. A line at fixed times needs a dose somewhere.
    if (!l.AuBesoin) {
        // Sums all eight boxes, the four extra ones included, so a dose entered only in an extra
        // box also counts.
        double somme = 0;
        for (double q : l.Qte)
            somme += q;
        if (somme == 0) {
            ui::prompts().beep();
            ui::prompts().warning(QStringLiteral("Attention, la prescription n'a pas de posologie décrite"));
        }
    }
    // 2. An extra dose needs its time; one warning at most.
    for (int i = 0; i < 4; ++i) {
        // Extra box 4 + i pairs with time i: a quantity in Qte[5] while HeureDiv[1] is 0 triggers
        // the warning.
        if (l.HeureDiv[size_t(i)] == 0 && l.Qte[size_t(4 + i)] != 0) {
            ui::prompts().beep();
            ui::prompts().warning(QStringLiteral("Attention, mauvaise saisie des suppléments de posologie "
                                                 "(il manque des horaires supplémentaires)"));
            break;
        }
    }
    // 3. A line that is not renewed must end.
    if (l.NonRenouvelable && l.DateFin == 0) {
        ui::prompts().warning(QStringLiteral("Attention, si la prescription n'est pas renouvelable, il faut indiquer "
                                             "une date de fin de traitement. Passage en mode renouvelable par défaut"));
        l.NonRenouvelable = false;
    }
    // 4. The start point shown is the one stored.
    if (const int point = PointDepart(l.IndexDebut); point != 0)
        l.IndexDebut = point;
    // 5, 6. The monthly rhythms need a day and a period.
    if (l.Codage == 19 || l.Codage == 20) {
        if (l.FrequenceJour == 0)
            l.FrequenceJour = 1;
        // A QteDiv1 that truncates to 0, such as 0.5, is also replaced by 1.
        if (std::trunc(l.QteDiv1) == 0)
            l.QteDiv1 = 1;
    }
    // Runs after the zero check, so for code 20 any FrequenceJour above 5 ends as 1.
    if (l.Codage == 20 && l.FrequenceJour > 5)
        l.FrequenceJour = 1;
}
