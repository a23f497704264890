#include "print/sequential/chrono.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dosetexts.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "print/common/formulaire.h"

#include <algorithm>
#include <cmath>
#include <utility>

using rtl::TDateTime;

namespace {

/// "hh:nn" of an hour; empty when no time is set.
QString horaire(TDateTime v)
{
    if (rtl::timeOf(v) == 0)
        return QString();
    return rtl::FormatDateTime(QStringLiteral("hh:nn"), v);
}

/// The last-day rule: a line that stops on its last day before its starting
/// dose time (INDEXDEBUT 2 to 4) is not given that day at all when none of
/// the dose times before the starting one carries a quantity.
bool retireDernierJour(const LigneSemainier &l, TDateTime jour)
{
    if (l.DateFin == 0 || rtl::dateOf(l.DateFin) != jour || l.IndexDebut < 2 || l.IndexDebut > 4)
        return false;
    double avant = 0;
    for (int i = 0; i < l.IndexDebut - 1; ++i)
        avant += l.Qte[size_t(i)];
    return avant == 0;
}

/// The hour of a line's doses at extra time i (0 to 3): its own, else the
/// patient's hour of that extra time; "" when neither is set.
QString heureDeLaLigne(const LigneSemainier &l, const PatientChrono &patient, size_t i)
{
    const QString propre = horaire(l.HeureDiv[i]);
    return propre.isEmpty() ? horaire(patient.Hdiv[i]) : propre;
}

} // namespace

TableHeures HeuresNaturelles()
{
    TableHeures h(8);
    for (int k = 1; k <= 8; ++k)
        h[size_t(k - 1)] = {k, QString(), QString()};
    return h;
}

namespace {

TableHeures heuresFixes(const std::array<QString, 4> &extra)
{
    TableHeures h(8);
    static const char *const fixes[4] = {"08:00", "12:00", "18:00", "21:00"};
    for (int k = 1; k <= 4; ++k)
        h[size_t(k - 1)] = {k, QLatin1String(fixes[k - 1]), QString()};
    for (int k = 5; k <= 8; ++k)
        h[size_t(k - 1)] = {k, extra[size_t(k - 5)], extra[size_t(k - 5)]};
    return h;
}

} // namespace

TableHeures HeuresPatient(const std::array<TDateTime, 4> &hdiv, int &maxheure)
{
    std::array<QString, 4> extra;
    for (size_t i = 0; i < 4; ++i)
        extra[i] = rtl::FormatDateTime(QStringLiteral("hh:nn"), hdiv[i]);
    TableHeures h = heuresFixes(extra);
    // The compartments of an extra time the patient has no hour for hold the doses without one.
    for (size_t i = 0; i < 4; ++i)
        h[i + 4].Horaire = horaire(hdiv[i]);
    maxheure = 8;
    for (int k = 5; k <= 8; ++k)
        if (h[size_t(k - 1)].Libelle == QLatin1String("00:00")) {
            maxheure = k - 1;
            break;
        }
    return h;
}

TableHeures HeuresDesLignes(const std::array<QString, 4> &heures, int &maxheure)
{
    TableHeures h = heuresFixes(heures);
    // The extra times that have an hour come right after the four fixed ones
    // (in dose-time order), to be sorted with them; the others stay last.
    std::stable_partition(h.begin() + 4, h.end(), [](const HeureChrono &x) { return !x.Libelle.isEmpty(); });
    maxheure = 4;
    for (size_t p = 4; p < 8 && !h[p].Libelle.isEmpty(); ++p)
        ++maxheure;
    return h;
}

void TriHoraires(TableHeures &heures, int maxheure, const std::function<void(int a, int b)> &echange)
{
    const int n = std::clamp(maxheure, 0, int(heures.size()));
    for (int a = 0; a + 1 < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (heures[size_t(a)].Libelle > heures[size_t(b)].Libelle) {
                std::swap(heures[size_t(a)], heures[size_t(b)]);
                if (echange)
                    echange(a, b);
            }
}

int NumeroChrono(int n)
{
    const int p = (n - 1) / AlveolesParPage + 1;
    const int m = n - AlveolesParPage * (p - 1);
    return AlveolesParPage * (p - 1) + AlveolesParColonne * ((m - 1) % 4) + AlveolesParColonne - (m - 1) / 4;
}

QString LibellePrise(int ordre)
{
    static const char *const libelles[4] = {"MATIN", "MIDI", "SOIR", "NUIT"};
    return ordre >= 1 && ordre <= 4 ? QLatin1String(libelles[ordre - 1]) : QString();
}

// ------------------------------------------------------------ CarteChrono

CarteChrono::CarteChrono(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib), m_jour(dm, dib) {}

int CarteChrono::jours() const
{
    const int n = int(std::trunc(rtl::dateOf(JvDate2) - rtl::dateOf(JvDate1))) + 1;
    return std::clamp(n, 0, JoursCarteChrono);
}

int CarteChrono::pagesAlveoles() const
{
    return (int(lignesPrint.size()) + AlveolesParPage - 1) / AlveolesParPage;
}

int CarteChrono::pagesCarte() const
{
    const int listes = std::max(0, (DernierIndex - 1) / MedicamentsParPage);
    return std::max(1, pagesAlveoles()) + listes;
}

bool CarteChrono::PrepareChrono()
{
    db::Dataset &p = m_dm.ADOpatient;
    PatientChrono pat;
    pat.NoPatient = p.FieldByName(QStringLiteral("NOPATIENT")).asInteger();
    pat.presence = PresencePatient(p);
    for (int k = 5; k <= 8; ++k)
        pat.Hdiv[size_t(k - 5)] = p.FieldByName(QStringLiteral("HDIV%1").arg(k)).asDateTime();
    OptionsChrono o;
    o.comptageLitteral = formulaire::option(m_dm.ADOmisc, QStringLiteral("COMPTAGELITERAL"));
    o.comptage3Quarts = formulaire::option(m_dm.ADOmisc, QStringLiteral("COMPTAGE3QUARTS"));
    o.imprimerPilulierVide = formulaire::option(m_dm.ADOmisc, QStringLiteral("IMPRIMERPILULIERVIDE"));

    // The patient's lines are read once for the whole period.
    m_jour.ArchivesIllisibles = 0;
    calcule(m_jour.litLignes(pat.NoPatient), pat, o);
    EcritTPrint(m_dm, lignesPrint);
    return aImprimer();
}

void CarteChrono::calcule(std::vector<LigneSemainier> lignesLues, const PatientChrono &pat, const OptionsChrono &o)
{
    patient = pat;
    options = o;
    lignes = std::move(lignesLues);
    tabdis.clear();
    TabHP.clear();
    DernierIndex = 0;
    Alveoles = 0;
    lignesPrint.clear();

    scanJours();
    ordreHoraires();
    remplitAlveoles();
    ecritAlveoles();
}

void CarteChrono::scanJours()
{
    const int n = jours();
    const TDateTime debut = rtl::dateOf(JvDate1);
    // From the last day back to the first: the lines given on the last day
    // get the first numbers, in the order of the line query.
    for (int k = n; k >= 1; --k) {
        const TDateTime d = debut + (k - 1);
        const size_t jour = size_t(k - 1);
        for (size_t x = 0; x < lignes.size(); ++x) {
            const LigneSemainier &l = lignes[x];
            if (!m_jour.ligneDue(l, d, patient.presence))
                continue;
            const bool retire = retireDernierJour(l, d);
            if (!l.horsPilulier()) {
                auto it = std::find_if(tabdis.begin(), tabdis.end(),
                                       [&](const T_distriChrono &e) { return e.NoPresc == l.NoPrescrip; });
                if (it == tabdis.end()) {
                    // The drug texts are read once per entry.
                    T_distriChrono e;
                    e.NoPresc = l.NoPrescrip;
                    e.CodeCIP = l.CodeCIP;
                    e.NomMedicament = l.NomMed;
                    for (size_t i = 0; i < 8; ++i)
                        e.Qte[i] = float(l.Qte[i]);
                    for (size_t i = 4; i < 8; ++i)
                        e.Horaire[i] = heureDeLaLigne(l, patient, i - 4);
                    e.Apiler = l.Apiler;
                    e.Manuel = l.Manuel;
                    e.Commentaire = l.Remarque;
                    e.LotPeremption = AjouteDateCourte(l.NoLot1, l.Dlu1);
                    if (m_dib && m_dib->Ouverte() && !l.CodeCIP.isEmpty()) {
                        e.DCI = m_dib->DonneDCI(l.CodeCIP);
                        e.ObsMedoc = DonneComplement(*m_dib, l.CodeCIP);
                        e.Aspect = DonneAspect(*m_dib, l.CodeCIP);
                    }
                    e.Ligne = int(x);
                    it = tabdis.insert(tabdis.end(), std::move(e));
                }
                it->Jour[jour] = !retire;
                DernierIndex = std::max(DernierIndex, int(it - tabdis.begin()) + 1);
                continue;
            }
            // Outside the organizer or as needed: a line with a drug code is
            // known by its number, one without by its label.
            const bool sansCode = l.CodeCIP.isEmpty();
            auto it = std::find_if(TabHP.begin(), TabHP.end(), [&](const T_hpChrono &h) {
                return sansCode ? h.SansCode && h.NomMedicament == l.NomMed
                                : !h.SansCode && h.NoMedic == l.NoPrescrip;
            });
            if (it == TabHP.end()) {
                T_hpChrono h;
                h.SansCode = sansCode;
                h.NoMedic = sansCode ? CleHorsPilulierSansCode + int(TabHP.size()) + 1 : l.NoPrescrip;
                it = TabHP.insert(TabHP.end(), std::move(h));
            }
            // Rewritten by every line met: two lines of one label share an entry.
            T_hpChrono &h = *it;
            h.NomMedicament = sansCode ? l.NomMed : l.NomMed + QLatin1Char(' ') + l.Remarque;
            h.Aubesoin = l.Aubesoin;
            h.Manuel = l.Manuel;
            h.Horspilulier = l.HorsPilulier;
            h.Posologie = PosologieHorsPilulier(l);
            for (size_t i = 0; i < 8; ++i)
                h.Qte[i] = float(l.Qte[i]);
            for (size_t i = 4; i < 8; ++i)
                h.Horaire[i] = heureDeLaLigne(l, patient, i - 4);
            h.Ligne = int(x);
            it->Jour[jour] = !retire;
        }
    }
}

bool CarteChrono::dansLeCompartiment(int ligne, int jour, int doseTime) const
{
    if (ligne < 0 || ligne >= int(lignes.size()))
        return true;
    return DoseDuJour(lignes[size_t(ligne)], rtl::dateOf(JvDate1) + (jour - 1), doseTime);
}

void CarteChrono::ordreHoraires()
{
    if (patient.Hdiv[0] != 0) {
        Heure = HeuresPatient(patient.Hdiv, maxheure);
    } else {
        // The extra times of the lines themselves, each at the hour of the
        // first entry that gives it a quantity.
        std::array<QString, 4> heures;
        for (int t = 5; t <= 8; ++t)
            heures[size_t(t - 5)] = premiereHeure(t);
        Heure = HeuresDesLignes(heures, maxheure);
    }
    // The doses of an extra time at another hour than its position's get a
    // position of their own: sorted with the others when they have an hour,
    // last when they have none.
    auto ajoute = [this](int t, const QString &h) {
        const bool connue = std::any_of(Heure.begin(), Heure.end(),
                                        [&](const HeureChrono &x) { return x.Ordre == t && x.Horaire == h; });
        if (connue)
            return;
        if (h.isEmpty()) {
            Heure.push_back({t, h, h});
        } else {
            Heure.insert(Heure.begin() + maxheure, {t, h, h});
            ++maxheure;
        }
    };
    for (int t = 5; t <= 8; ++t) {
        const size_t j = size_t(t - 1);
        for (const T_distriChrono &e : tabdis)
            if (e.Qte[j] != 0)
                ajoute(t, e.Horaire[j]);
        for (const T_hpChrono &h : TabHP)
            if (h.Qte[j] != 0)
                ajoute(t, h.Horaire[j]);
    }
    TriHoraires(Heure, maxheure);
}

QString CarteChrono::premiereHeure(int t) const
{
    const size_t j = size_t(t - 1);
    for (const T_distriChrono &e : tabdis)
        if (e.Qte[j] != 0)
            return e.Horaire[j];
    for (const T_hpChrono &h : TabHP)
        if (h.Qte[j] != 0)
            return h.Horaire[j];
    return QString();
}

size_t CarteChrono::positionDe(int t, const QString &heure) const
{
    for (size_t p = 0; p < Heure.size(); ++p)
        if (Heure[p].Ordre == t && (t <= 4 || Heure[p].Horaire == heure))
            return p;
    return Heure.size();
}

bool CarteChrono::toutesAHeure(int t, const QString &heure) const
{
    if (t < 5 || t > 8)
        return true;
    const size_t j = size_t(t - 1);
    return std::all_of(tabdis.begin(), tabdis.end(),
                       [&](const T_distriChrono &e) { return e.Qte[j] == 0 || e.Horaire[j] == heure; });
}

void CarteChrono::remplitAlveoles()
{
    const size_t n = size_t(jours());
    const size_t positions = Heure.size();
    TabEtiq.assign(n, std::vector<QString>(positions));
    TabQte.assign(n, std::vector<float>(positions));
    TabEtiqHP.assign(n, std::vector<std::vector<EtiqHP>>(positions));

    // Every organizer entry, those without a drug code included, in the
    // compartment of its dose time at its hour.
    for (size_t s = 0; s < tabdis.size(); ++s) {
        const T_distriChrono &e = tabdis[s];
        const QString numero = QString::number(s + 1);
        for (size_t j = 0; j < 8; ++j) {
            const float q = e.Qte[j];
            const size_t p = positionDe(int(j) + 1, e.Horaire[j]);
            if (q == 0 || p >= positions)
                continue;
            for (size_t i = 0; i < n; ++i) {
                if (!e.Jour[i] || !dansLeCompartiment(e.Ligne, int(i) + 1, int(j) + 1))
                    continue;
                // A quantity that is not known is shown as such and counts no piece.
                const QString texte = q == float(QuantiteInconnue) ? numero + MarqueQuantiteInconnue : numero;
                QString &etiq = TabEtiq[i][p];
                etiq = etiq.isEmpty() ? texte : etiq + QLatin1Char('-') + texte;
                if (q != float(QuantiteInconnue))
                    TabQte[i][p] += CompteCachet(q, options.comptageLitteral, options.comptage3Quarts);
            }
        }
    }

    for (size_t s = 0; s < TabHP.size(); ++s) {
        const T_hpChrono &h = TabHP[s];
        for (size_t j = 0; j < 8; ++j) {
            const size_t p = positionDe(int(j) + 1, h.Horaire[j]);
            if (h.Qte[j] == 0 || p >= positions)
                continue;
            for (size_t i = 0; i < n; ++i)
                if (h.Jour[i] && dansLeCompartiment(h.Ligne, int(i) + 1, int(j) + 1))
                    TabEtiqHP[i][p].push_back({int(s) + 1, h.Horspilulier, h.Aubesoin, h.Manuel, h.Qte[j]});
        }
    }
}

void CarteChrono::ecritAlveoles()
{
    const int n = jours();
    for (int i = 1; i <= n; ++i)
        for (int p = 1; p <= int(Heure.size()); ++p) {
            const size_t x = size_t(i - 1), y = size_t(p - 1);
            if (!TabEtiq[x][y].isEmpty() || (!TabEtiqHP[x][y].empty() && options.imprimerPilulierVide))
                ecritAlveole(i, p);
        }
    Alveoles = int(lignesPrint.size());
    // Blank compartments up to a whole page; none for a card without any.
    while (lignesPrint.size() % AlveolesParPage != 0)
        ecritAlveole(0, 0);
    for (size_t k = 0; k < lignesPrint.size(); ++k)
        lignesPrint[k].Numero = NumeroChrono(int(k) + 1);
}

void CarteChrono::ecritAlveole(int jour, int position)
{
    LignePrint row;
    if (jour == 0) {
        row.DateEtiq = DateAlveoleVide;
        row.Obs[0] = QStringLiteral(" ");
        lignesPrint.push_back(std::move(row));
        return;
    }
    const size_t x = size_t(jour - 1), y = size_t(position - 1);
    row.DateEtiq = rtl::dateOf(JvDate1) + (jour - 1);
    // An extra time is labelled with the hour of the doses its compartment holds.
    const HeureChrono &heure = Heure[y];
    row.Obs[0] = rtl::FormatDateTime(QStringLiteral("ddd dd"), row.DateEtiq) + QLatin1Char(' ')
        + (heure.Ordre <= 4 ? LibellePrise(heure.Ordre) : heure.Horaire);
    row.Detail[0] = TabEtiq[x][y];
    row.NbCachet[0] = double(TabQte[x][y]);
    for (const EtiqHP &e : TabEtiqHP[x][y]) {
        LigneDetailPrint d;
        d.Libelle = TabHP[size_t(e.Slot - 1)].NomMedicament;
        d.Qte = e.Qte;
        d.HorsPil = e.HorsPil;
        d.Aubesoin = e.AuBesoin;
        d.Manuel = e.Manuel;
        row.Details.push_back(std::move(d));
    }
    lignesPrint.push_back(std::move(row));
}
