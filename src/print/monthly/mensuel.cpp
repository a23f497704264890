/*
 * Builds one patient's 28-day card from weekly organizer lines and turns it into the staging rows
 * of each dose-time sheet. MoteurMensuel::charge walks the 28 days from Debut and keeps each day's
 * quantities that DoseDuJour allows. It appends a LigneMensuelle the first time a line has a kept
 * day, with drug texts taken from the drug base when it is open. CarteMensuelle's queries decide
 * which sheets print and split an extra dose time by hour. LignesMensuelles maps each of the 7×4
 * cells to a day through JourDeCellule and gathers line numbers, piece counts and compartment
 * lines; TitreHoraire names the sheet. Line numbers are positions in tabdis, so staging and the
 * drug list agree only if the table order is left unchanged.
 */
#include "print/monthly/mensuel.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dosetexts.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"

#include <QStringList>

#include <algorithm>

using rtl::TDateTime;

// The index is the ordre passed to JourDeCellule and LignesMensuelles: 0 upwards then right, 1
// right then upwards.
const std::array<QString, 2> CaptionsOrdreMensuel = {
    QStringLiteral("Vers le haut, puis à droite"),
    QStringLiteral("A droite, puis vers le haut"),
};

double LigneMensuelle::premiereQuantite(int t) const
{
    // An out-of-range dose time yields 0, so aQuantite is false instead of indexing outside the
    // day arrays.
    if (t < 1 || t > 8)
        return 0;
    // Days are scanned from day 1, so the first nonzero day wins.
    for (const auto &jour : Jour)
        if (jour[size_t(t - 1)] != 0)
            return jour[size_t(t - 1)];
    return 0;
}

void CarteMensuelle::sommeQuantitesHoraire(int t, double &a, double &b, const std::optional<QString> &heure) const
{
    a = 0;
    b = 0;
    if (t < 1 || t > 8)
        return;
    for (const LigneMensuelle &e : tabdis) {
        // For dose times 1 to 4, heure(t) is "", so only an empty hour matches them.
        if (heure && e.heure(t) != *heure)
            continue;
        for (const auto &jour : e.Jour)
            (e.Hp ? b : a) += jour[size_t(t - 1)];
    }
}

bool CarteMensuelle::feuilleImprimee(int t, bool coche, int hor, bool imprimerVide,
                                     const std::optional<QString> &heure) const
{
    // Only HORt 0 or 2 prints a monthly sheet. Example: a = 0 and b = 1.5 (outside-organizer doses
    // only) prints only when imprimerVide is set, while a = 1 always prints.
    if (!coche || (hor != 0 && hor != 2))
        return false;
    double a = 0, b = 0;
    sommeQuantitesHoraire(t, a, b, heure);
    return a > 0 || (a + b != 0 && imprimerVide);
}

std::vector<std::optional<QString>> CarteMensuelle::feuillesHoraire(int t) const
{
    QStringList heures;
    for (const LigneMensuelle &e : tabdis)
        if (e.aQuantite(t) && !heures.contains(e.heure(t)))
            heures << e.heure(t);
    // Zero or one distinct hour gives a single sheet with no hour filter. The "" of lines without
    // an hour counts as a distinct hour, so "08:00" and "" make two sheets.
    if (heures.size() < 2)
        return {std::nullopt};
    // Clock order ("hh:nn" texts compare so); the lines without an hour last.
    std::sort(heures.begin(), heures.end(), [](const QString &x, const QString &y) {
        // {"", "20:00", "08:00"} sorts to "08:00", "20:00", "".
        return x.isEmpty() != y.isEmpty() ? y.isEmpty() : x < y;
    });
    std::vector<std::optional<QString>> feuilles;
    for (const QString &h : heures)
        feuilles.emplace_back(h);
    return feuilles;
}

bool CarteMensuelle::toutesAHeure(int t, const QString &heure) const
{
    return std::all_of(tabdis.begin(), tabdis.end(), [&](const LigneMensuelle &e) {
        // Lines outside the organizer and lines with no quantity at t do not count, so an empty
        // table returns true.
        return !e.pilulier() || !e.aQuantite(t) || e.heure(t) == heure;
    });
}

int CarteMensuelle::pages() const
{
    // Rounds up: 0 or 10 organizer lines give 1 page, 11 give 2, 25 give 3.
    return std::max(1, (NbLignesPilulier + LignesParListe - 1) / LignesParListe);
}

const LigneMensuelle *CarteMensuelle::ligne(int n) const
{
    if (n < 1 || n > int(tabdis.size()))
        return nullptr;
    return &tabdis[size_t(n - 1)];
}

bool CarteMensuelle::aPiler() const
{
    return std::any_of(tabdis.begin(), tabdis.end(), [](const LigneMensuelle &e) { return e.Apiler; });
}

QString DonneAspectAbsence(TDataModuleDib &dib, const QString &code)
{
    // " " rather than empty is returned when the base is closed or nothing is found; a closed base
    // also skips the complement.
    QString texte = QStringLiteral(" ");
    if (!dib.Ouverte())
        return texte;
    // The query is closed before the parameter is set so that it reruns for this code. It is
    // closed again afterwards for the next caller.
    dib.Qmedoc.Close();
    dib.Qmedoc.setParam(QStringLiteral("nopr"), EncodeBcb(code));
    dib.Qmedoc.Open();
    if (!dib.Qmedoc.IsEmpty())
        texte = DecodeBcb(dib.Qmedoc.FieldByName(QStringLiteral("ASPECT")).asString());
    dib.Qmedoc.Close();
    // No description in the reference table: the pharmacy's complement, when it gave one.
    if (texte.isEmpty() || texte.left(7).toUpper() == QStringLiteral("ABSENCE")) {
        const QString complement = DonneComplement(dib, code);
        if (!complement.isEmpty())
            texte = complement;
    }
    return texte;
}

MoteurMensuel::MoteurMensuel(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib) {}

CarteMensuelle MoteurMensuel::charge(int noPatient, PresenceSemaine presence, TDateTime debut,
                                     const std::array<TDateTime, 4> &hdiv)
{
    JourSemainier jour(m_dm, m_dib);
    const std::vector<LigneSemainier> lignes = jour.litLignes(noPatient);
    // Copied from this read so that the caller can see it once charge returns.
    ArchivesIllisibles = jour.ArchivesIllisibles;
    return charge(lignes, presence, debut, hdiv);
}

namespace {

/// "hh:nn" of a line's extra hour; "" when it is midnight (not set).
QString horaire(TDateTime v)
{
    // Midnight counts as unset, so a line dosed at 00:00 shows no hour of its own and takes the
    // patient's.
    if (rtl::timeOf(v) == 0)
        return QString();
    return rtl::FormatDateTime(QStringLiteral("hh:nn"), v);
}

/// The drug's picture when the reference table has exactly one row for the code.
QImage PhotoMedicament(TDataModuleDib &dib, const QString &code)
{
    db::Dataset q(&dib.ADOMyConnection);
    q.setSql(QStringLiteral("select SURPRISE180 from T_BCB where CODECIP = :code"));
    q.setParam(QStringLiteral("code"), EncodeBcb(code));
    q.Open();
    QImage image;
    // With zero or several rows the image stays null.
    if (q.RecordCount() == 1)
        ChargeJpegChamp(q.FieldByName(QStringLiteral("SURPRISE180")).asBytes(), image);
    return image;
}

} // namespace

void MoteurMensuel::remplit(LigneMensuelle &e, const LigneSemainier &l)
{
    e.NoPresc = l.NoPrescrip;
    e.CodeCIP = l.CodeCIP;
    e.NomMedicament = l.NomMed;
    e.Ordre = l.Ordre;
    e.Apiler = l.Apiler;
    e.Hp = l.HorsPilulier;
    e.AuBesoin = l.Aubesoin;
    e.Manuel = l.Manuel;
    e.Discontinu = !l.RythmeValide || l.Regle.code() != 1;
    e.Commentaire = l.Remarque;
    e.LotPeremption = AjouteDateCourte(l.NoLot1, l.Dlu1);
    // Without an open base, DCI, Aspect and Photo stay empty, and ObsMedoc becomes " " below.
    if (m_dib && m_dib->Ouverte()) {
        e.DCI = m_dib->DonneDCI(l.CodeCIP);
        e.Aspect = DonneAspectAbsence(*m_dib, l.CodeCIP);
        e.ObsMedoc = DonneComplement(*m_dib, l.CodeCIP);
        e.Photo = PhotoMedicament(*m_dib, l.CodeCIP);
    }
    if (e.ObsMedoc.isEmpty())
        e.ObsMedoc = QStringLiteral(" ");
}

CarteMensuelle MoteurMensuel::charge(const std::vector<LigneSemainier> &lignes, PresenceSemaine presence,
                                     TDateTime debut, const std::array<TDateTime, 4> &hdiv)
{
    CarteMensuelle c;
    // The time is dropped so that date(d) falls at midnight of each day.
    c.Debut = rtl::dateOf(debut);
    for (const LigneSemainier &l : lignes) {
        LigneMensuelle *e = nullptr;
        for (int d = 1; d <= JoursMensuels; ++d) {
            const TDateTime date = c.date(d);
            if (!l.dansSesDates(date) || !l.donneLe(date, presence))
                continue;
            // The first and last days keep only the dose times from and
            // before the starting one; a day left empty is not given.
            std::array<double, 8> q{};
            bool avait = false, reste = false;
            // avait notes any weekly quantity, and reste notes any that DoseDuJour keeps. Example:
            // morning and evening 1 each, starting in the evening: day 1 keeps only the evening,
            // and a day where both are dropped is skipped. A line with no weekly quantity at all
            // has avait false, so the day is not skipped.
            for (int t = 1; t <= 8; ++t) {
                const double v = l.Qte[size_t(t - 1)];
                if (v == 0)
                    continue;
                avait = true;
                if (DoseDuJour(l, date, t)) {
                    q[size_t(t - 1)] = v;
                    reste = true;
                }
            }
            if (avait && !reste)
                continue;
            // The entry is created on the first kept day. Lines never given in the 28 days get no
            // number, and numbers follow the input order.
            if (!e) {
                e = &c.tabdis.emplace_back();
                remplit(*e, l);
            }
            for (int t = 1; t <= 8; ++t) {
                if (q[size_t(t - 1)] == 0)
                    continue;
                e->Jour[size_t(d - 1)][size_t(t - 1)] = q[size_t(t - 1)];
                // Extra times 5 to 8 use index t - 5 in HeureDiv, hdiv and LibelleHoraire; the
                // same hour is rewritten on each day given.
                if (t >= 5) {
                    // The line's own hour; a line without one is given at the patient's.
                    const QString propre = horaire(l.HeureDiv[size_t(t - 5)]);
                    e->LibelleHoraire[size_t(t - 5)] = propre.isEmpty() ? horaire(hdiv[size_t(t - 5)]) : propre;
                }
            }
        }
    }
    // Counted once all lines are in, because pages() depends on it.
    c.NbLignesPilulier = int(std::count_if(c.tabdis.begin(), c.tabdis.end(),
                                           [](const LigneMensuelle &e) { return e.pilulier(); }));
    return c;
}

int JourDeCellule(int ordre, int q, int s)
{
    if (q < 1 || q > 7 || s < 1 || s > 4)
        return 0;
    switch (ordre) {
    case 0:
        // Order 0: q = 1 gives 7, 14, 21, 28 and q = 7 gives 1, 8, 15, 22. Each column is a week,
        // with days rising from the bottom row.
        return 7 * s - q + 1;
    case 1:
        // Order 1: q = 7 gives 1 to 4 and q = 1 gives 25 to 28. Days run right along a row, and
        // rows go upwards.
        return 28 - 4 * q + s;
    default:
        return 0;
    }
}

std::vector<LignePrint> LignesMensuelles(const CarteMensuelle &carte, int t, int ordre, const ContexteMensuel &c,
                                         const std::optional<QString> &heure)
{
    std::vector<LignePrint> rows;
    // Rejecting other orders here keeps JourDeCellule's 0 from becoming index -1 in Jour.
    if ((ordre != 0 && ordre != 1) || t < 1 || t > 8)
        return rows;
    for (int q = 1; q <= 7; ++q) {
        LignePrint row;
        for (int s = 1; s <= 4; ++s)
            row.Obs[size_t(s - 1)] = rtl::FormatDateTime(QStringLiteral("ddd dd/mm/yy"),
                                                         carte.date(JourDeCellule(ordre, q, s)));
        for (int s = 1; s <= 4; ++s) {
            const size_t x = size_t(s - 1);
            const int d = JourDeCellule(ordre, q, s);
            for (size_t k = 0; k < carte.tabdis.size(); ++k) {
                const LigneMensuelle &e = carte.tabdis[k];
                const double v = e.Jour[size_t(d - 1)][size_t(t - 1)];
                // Zero quantities are skipped, and with an hour, so are lines given at another
                // hour.
                if (v == 0 || (heure && e.heure(t) != *heure))
                    continue;
                if (e.pilulier()) {
                    // k + 1 is the position in the whole table, not among organizer lines,
                    // matching ligne(n).
                    QString numero = QString::number(k + 1);
                    // The unknown-quantity value is matched exactly; it adds nothing to the count
                    // and flags the cell instead.
                    if (v == QuantiteInconnue) {
                        // Not counted: the number says so, and the count is not trusted.
                        numero += MarqueQuantiteInconnue;
                        row.CachetsInconnus[x] = true;
                    } else {
                        // value_or(0) starts the count at the first counted line. A cell holding
                        // only unknown quantities leaves NbCachet without a value.
                        row.NbCachet[x] = row.NbCachet[x].value_or(0)
                            + double(CompteCachet(float(v), c.comptageLitteral, c.comptage3Quarts));
                    }
                    // The first number gives " 1", and later ones append: " 1-3".
                    row.Detail[x] = row.Detail[x].isEmpty() ? QLatin1Char(' ') + numero
                                                            : row.Detail[x] + QLatin1Char('-') + numero;
                    if (t >= 5)
                        row.Titre = e.LibelleHoraire[size_t(t - 5)];
                } else if (!e.AuBesoin || c.auBesoinSurAlveole) {
                    LigneDetailPrint dp;
                    dp.NoDistri = s;
                    dp.Qte = v;
                    dp.Libelle = TexteDose(v) + QLatin1Char(' ') + e.NomMedicament;
                    dp.HorsPil = e.Hp;
                    dp.Aubesoin = e.AuBesoin;
                    dp.Manuel = e.Manuel;
                    row.Details.push_back(dp);
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString TitreHoraire(int t, const std::vector<LignePrint> &lignes, const std::optional<QString> &heure)
{
    // Dose times 1 to 4 have fixed names, whatever the rows hold.
    static const char *const titres[4] = {"MATIN", "MIDI", "SOIR", "NUIT"};
    if (t >= 1 && t <= 4)
        return QLatin1String(titres[t - 1]);
    // One of the hours of the dose time: that hour names the sheet, whatever its rows hold.
    if (heure && !heure->isEmpty())
        return *heure;
    // The first row may have no line at that time: the first hour found names the sheet.
    for (const LignePrint &row : lignes)
        if (!row.Titre.isEmpty())
            return row.Titre;
    // No hour given for it: the name of its box in the window.
    return t >= 5 && t <= 8 ? QStringLiteral("AUTRE %1").arg(t - 4) : QString();
}
