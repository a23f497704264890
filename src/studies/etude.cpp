/*
 * Holds the study computations: the adherence test (seven yes/no questions plus a five-item
 * question 8) and its score, the intake rate, the week dates counted from the organizer start, and
 * the doses due in phases 1 and 3 from the patient's weekly lines. It also covers the follow-up
 * week table and enrolment. SemaineSuivi::Charge builds that table from the lines and the saved
 * T_suivi codes; cellule, ChangeCode, Avance and AffecteMemeCode then work on it, and
 * EcritJourSuivi or EcritSemaineSuivi write it back. Every stored date is reduced to its whole day
 * before being compared.
 */
#include "studies/etude.h"

#include "data/datamodule1.h"
#include "data/routines.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "reports/joursdistribution.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using rtl::TDateTime;

namespace etude {

namespace {

// Any test number other than 1 or 2 throws, so each reader and writer of test columns refuses a
// bad test before touching a field. Test 2 gives the prefix "MOR2".
QString prefixeTest(int test)
{
    if (test != 1 && test != 2)
        throw std::invalid_argument("test 1 ou 2");
    return QStringLiteral("MOR%1").arg(test);
}

/// A whole day count, whatever time a stored date carries.
TDateTime jour(TDateTime d) { return std::floor(d); }

} // namespace

// ---------------------------------------------------------------- the tests

const QStringList &QuestionsTest()
{
    // Our own wording, one subject each; question 5 is the one where "yes"
    // scores, question 8 is answered on its list.
    static const QStringList questions = {
        QStringLiteral("Vous arrive-t-il parfois d'oublier de prendre vos comprimés ?"),
        QStringLiteral("Au cours des deux dernières semaines, y a-t-il eu des jours où vous n'avez pas pris "
                       "vos médicaments pour une autre raison qu'un oubli ?"),
        QStringLiteral("Avez-vous déjà diminué ou arrêté votre traitement sans en parler à votre médecin, "
                       "parce que vous vous sentiez moins bien en le prenant ?"),
        QStringLiteral("Quand vous voyagez ou quittez votre domicile, vous arrive-t-il d'oublier "
                       "d'emporter vos médicaments ?"),
        QStringLiteral("Avez-vous pris vos médicaments hier ?"),
        QStringLiteral("Quand vos symptômes diminuent ou disparaissent, vous arrive-t-il d'arrêter "
                       "votre traitement ?"),
        QStringLiteral("Devoir prendre des médicaments chaque jour est-il pour vous une vraie contrainte ?"),
        QStringLiteral("Combien de fois avez-vous du mal à vous souvenir de prendre tous vos médicaments ?"),
    };
    return questions;
}

const QStringList &ItemsQuestion8()
{
    static const QStringList items = {
        QStringLiteral("Jamais rarement"), QStringLiteral("De temps en temps"), QStringLiteral("Parfois"),
        QStringLiteral("Régulièrement"),   QStringLiteral("Tout le temps"),
    };
    return items;
}

// The score runs from 0 to 8. Questions 1–4 and 6–7 each score one point when left unticked,
// question 5 scores one point when ticked, and question 8 adds points by its list position.
// Example: nothing ticked and item 2 ("Parfois") gives 6 + 0 + 0.5 = 6.5.
double ScoreTest(const ReponsesTest &r)
{
    double score = 0;
    for (int i = 0; i < 7; ++i) {
        const bool coche = r.coche[size_t(i)];
        // Question 5 (index 4) scores when ticked, the others when not.
        if (i == 4 ? coche : !coche)
            score += 1;
    }
    static const double points8[5] = {1, 0.75, 0.5, 0.25, 0};
    // An answer outside the five items, such as the -1 that EcritTest stores for no answer, adds
    // nothing.
    if (r.question8 >= 0 && r.question8 < 5)
        score += points8[r.question8];
    return score;
}

QString TexteScore(double score) { return rtl::FormatFloat(QStringLiteral("#.##"), score); }

ReponsesTest LitTest(db::Dataset &etude, int test)
{
    const QString p = prefixeTest(test);
    ReponsesTest r;
    for (int i = 0; i < 7; ++i)
        r.coche[size_t(i)] = etude.FieldByName(p + QStringLiteral("Q%1").arg(i + 1)).asBoolean();
    // An empty column reads 0: "Jamais rarement" is preselected.
    r.question8 = etude.FieldByName(p + QStringLiteral("Q8")).asInteger();
    return r;
}

// A null score column returns no value, so a test that was never scored stays distinct from a
// score of 0.
std::optional<double> ScoreStocke(db::Dataset &etude, int test)
{
    const db::Field f = etude.FieldByName(prefixeTest(test) + QStringLiteral("SCORE"));
    if (f.isNull())
        return std::nullopt;
    return f.asFloat();
}

void EcritTest(db::Dataset &etude, int test, const ReponsesTest &r) { EcritTest(etude, test, r, ScoreTest(r)); }

// The score is stored exactly as given, so it can differ from ScoreTest of the same answers. The
// three-argument overload above stores the computed score.
void EcritTest(db::Dataset &etude, int test, const ReponsesTest &r, double score)
{
    const QString p = prefixeTest(test);
    for (int i = 0; i < 7; ++i)
        etude.FieldByName(p + QStringLiteral("Q%1").arg(i + 1)).setValue(r.coche[size_t(i)]);
    // An out-of-range question 8 answer is stored as -1, which later scores nothing.
    etude.FieldByName(p + QStringLiteral("Q8")).setValue(r.question8 >= 0 && r.question8 < 5 ? r.question8 : -1);
    etude.FieldByName(p + QStringLiteral("SCORE")).setValue(score);
}

// ------------------------------------------------------------ intake rate

TauxPrise TauxDePrise(const QString &aPrendre, const QString &pris)
{
    // The rate is doses taken × 100 / doses due. When nothing is due, or the quotient is not
    // finite, no rate is computed. Only a nonzero rate gets a label and a colour. Example: 45 of
    // 50 gives 90, which is above 80, so " (Observant)" with 0x0000FF. 40 of 50 gives exactly 80,
    // so " (Non Observant)" with 0x008000.
    TauxPrise t;
    const double du = ChaineVersReel(aPrendre);
    if (du != 0) {
        const double r = ChaineVersReel(pris) * 100 / du;
        t.taux = std::isfinite(r) ? r : 0;
    }
    t.texte = ReelFormate(5, 2, t.taux) + QStringLiteral(" %");
    t.couleur = 0;
    if (t.taux != 0) {
        if (t.taux > 80) {
            t.texte += QStringLiteral(" (Observant)");
            t.couleur = 0x0000FF;
        } else {
            t.texte += QStringLiteral(" (Non Observant)");
            t.couleur = 0x008000;
        }
    }
    return t;
}

// ------------------------------------------------------------ weeks

int DureeEtude(qint64 stockee) { return stockee >= 1 && stockee <= 16 ? int(stockee) : 16; }

// Uses the same bounds as DureeEtude: 0, negative or more than 16 weeks is out. DureeEtude
// silently turns such values into 16, whereas this function lets the caller refuse them.
bool DureeHorsLimites(qint64 duree) { return duree <= 0 || duree > 16; }

QString MessageDuree() { return QStringLiteral("Erreur, la durée doit être comprise entre 1 et 16 semaines"); }

// Week k starts 7 × (k − 1) days after the organizer start day, so week 1 starts on that day and
// week 3 starts 14 days later.
TDateTime DebutSemaine(TDateTime p2Debut, int k) { return jour(p2Debut) + 7 * (k - 1); }

// Gives one date text per week; a duration out of bounds counts as 16 weeks.
QStringList SemainesEtude(TDateTime p2Debut, qint64 duree)
{
    QStringList semaines;
    const int n = DureeEtude(duree);
    for (int k = 1; k <= n; ++k)
        semaines << rtl::DateToStr(DebutSemaine(p2Debut, k));
    return semaines;
}

namespace {
// Returns the 0-based week holding today, shifted by decalage and capped at the last week. A day
// before the start or after the allowed end gives 0. Example: start on day 100, 12 weeks, today
// day 115: 15 / 7 = 2, so SemaineDeSaisie gives 2 and SemaineDeFeuille gives 3.
int semaineDuJour(TDateTime p2Debut, qint64 duree, TDateTime aujourdhui, int decalage)
{
    const int n = DureeEtude(duree);
    const TDateTime debut = jour(p2Debut);
    const TDateTime today = jour(aujourdhui);
    // The day debut + 7n, just after the last week, still passes this test; the cap below maps it
    // to the last week.
    if (today < debut || today > debut + 7 * n)
        return 0;
    const int index = int(std::lround(today - debut)) / 7 + decalage;
    return std::min(index, n - 1);
}
} // namespace

int SemaineDeSaisie(TDateTime p2Debut, qint64 duree, TDateTime aujourdhui)
{
    return semaineDuJour(p2Debut, duree, aujourdhui, 0);
}

// This is one week ahead of SemaineDeSaisie, still capped at the last week, so in the last week
// both functions return the same index.
int SemaineDeFeuille(TDateTime p2Debut, qint64 duree, TDateTime aujourdhui)
{
    return semaineDuJour(p2Debut, duree, aujourdhui, 1);
}

QString ColonneSemaine(int k, const QString &suffixe)
{
    return QStringLiteral("S") + EspacesEnZeros(ReelFormate(2, 0, k)) + suffixe;
}

void EcritDatesSemaines(db::Dataset &etude)
{
    // Every week list of the study starts its weeks on the first day of the
    // organizer period: the stored dates do too.
    const TDateTime p2 = etude.FieldByName(QStringLiteral("P2DATEDEBUT")).asDateTime();
    // Only weeks 1 to n are written, so week columns beyond the duration keep what they held.
    const int n = DureeEtude(etude.FieldByName(QStringLiteral("P2DUREE")).asLargeInt());
    // Without an organizer start date, every week date is written as 0 rather than counted from
    // day 0.
    for (int k = 1; k <= n; ++k)
        etude.FieldByName(ColonneSemaine(k, QStringLiteral("DATE"))).setValue(p2 == 0 ? 0.0 : DebutSemaine(p2, k));
}

// ------------------------------------------------------------ doses due

qint64 APrendrePhase1(const std::vector<LigneSemainier> &lignes, PresenceSemaine presence, TDateTime p1Debut,
                      TDateTime p2Debut)
{
    // Phase 1 runs from its start day to the day before the organizer start. If either date is
    // missing (0), the result is 0.
    if (p1Debut == 0 || p2Debut == 0)
        return 0;
    const TDateTime premier = jour(p1Debut);
    const TDateTime dernier = jour(p2Debut) - 1;
    double somme = 0;
    for (const LigneSemainier &l : lignes) {
        // Lines flagged HorsPilulier or Aubesoin are skipped here but still counted in
        // APrendrePhase3.
        if (l.HorsPilulier || l.Aubesoin)
            continue;
        for (TDateTime d = premier; d <= dernier; d += 1) {
            if (!EstJourDeDistribution(l, d, presence))
                continue;
            for (int t = 1; t <= 8; ++t) {
                const double q = l.Qte[size_t(t - 1)];
                // 999 marks a quantity nobody knows: it is no dose to count.
                if (q != 0 && q != 999 && EstDansPeriode(l, t, d))
                    somme += q;
            }
        }
    }
    // The summed quantities are truncated, so 10.5 doses due gives 10.
    return qint64(std::trunc(somme));
}

// Over the study weeks, this counts dose slots rather than quantities. Each nonzero slot on a
// distribution day inside its period adds 1, whether the quantity is 999 or the line is flagged.
// Example: a line due in two slots every day for 12 weeks gives 2 × 84 = 168.
qint64 APrendrePhase3(const std::vector<LigneSemainier> &lignes, PresenceSemaine presence, TDateTime p2Debut,
                      qint64 duree)
{
    if (p2Debut == 0)
        return 0;
    const TDateTime premier = jour(p2Debut);
    // The last day is the final day of the last week, start + 7n − 1; a bad duration counts as 16
    // weeks.
    const TDateTime dernier = premier + 7 * DureeEtude(duree) - 1;
    qint64 n = 0;
    for (const LigneSemainier &l : lignes)
        for (TDateTime d = premier; d <= dernier; d += 1) {
            if (!EstJourDeDistribution(l, d, presence))
                continue;
            for (int t = 1; t <= 8; ++t)
                if (l.Qte[size_t(t - 1)] != 0 && EstDansPeriode(l, t, d))
                    ++n;
        }
    return n;
}

// Reads the patient's lines through JourSemainier and the presence from the T_patient row. When
// that row is absent, presence keeps its initial value.
LignesPatient LitLignesPatient(TDatamodule1 &dm, qint64 noPatient)
{
    LignesPatient r;
    JourSemainier lecteur(dm, nullptr);
    r.lignes = lecteur.litLignes(int(noPatient));
    db::Dataset patient(&dm.ADOConnection1);
    patient.setSql(QStringLiteral("Select * from T_patient where NOPATIENT = :nopat"));
    patient.setParam(QStringLiteral("nopat"), noPatient);
    patient.Open();
    if (!patient.IsEmpty())
        r.presence = PresencePatient(patient);
    patient.Close();
    return r;
}

// ------------------------------------------------------------ intake codes

qint64 CouleurCodeSuivi(int code)
{
    switch (code) {
    case CodeNeSaitPas: return 0xFFFFFF;
    case CodeOui: return 0x00FF00;
    case CodeNon: return 0x0000FF;
    case CodePartiel: return 0x00FFFF;
    default: return 0xC0C0C0;   // a code this system never writes: grey, so it shows
    }
}

QString LegendeCode(int code)
{
    switch (code) {
    case CodeNeSaitPas: return QStringLiteral("Ne sait pas");
    case CodeOui: return QStringLiteral("Pris");
    case CodeNon: return QStringLiteral("Non Pris");
    case CodePartiel: return QStringLiteral("Partiellement");
    default: return QString();
    }
}

QString MenuCode(int code)
{
    switch (code) {
    case CodeNeSaitPas: return QStringLiteral("Ne sait pas");
    case CodeOui: return QStringLiteral("OUI");
    case CodeNon: return QStringLiteral("NON");
    case CodePartiel: return QStringLiteral("Partiel");
    default: return QString();
    }
}

// Cycles 0 → 1 → 2 → 3 → 0, and any other value restarts at 0. Avance relies on this cycle.
int CodeSuivant(int code) { return code >= 0 && code < 3 ? code + 1 : 0; }

// Counts across every follow-up row of the patient and all eight slots. Only the Oui, Non and
// Partiel codes are tallied, so Ne sait pas and unknown codes add nothing.
ComptesCodes CompteCodesSuivi(db::Connection &c, qint64 noPatient)
{
    ComptesCodes n;
    db::Dataset q(&c);
    q.setSql(QStringLiteral("Select * From T_suivi\nWhere Nopatient= :nopatient\norder by datesuivi"));
    q.setParam(QStringLiteral("nopatient"), noPatient);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        for (int t = 1; t <= 8; ++t)
            switch (q.FieldByName(QStringLiteral("P%1").arg(t)).asInteger()) {
            case CodeOui: ++n.pris; break;
            case CodeNon: ++n.nonPris; break;
            case CodePartiel: ++n.partiel; break;
            default: break;
            }
    q.Close();
    return n;
}

// ------------------------------------------------------------ the week's table

void SemaineSuivi::Charge(TDatamodule1 &dm, qint64 noPatient, TDateTime premierJour)
{
    const LignesPatient lp = LitLignesPatient(dm, noPatient);
    Charge(dm.ADOConnection1, noPatient, lp.lignes, lp.presence, premierJour);
}

// Builds one row per line that has at least one slot due on a distribution day of the seven days,
// and each cell holds that slot's quantity. A line with no dose in the week gets no row, so row
// indexes are not line indexes.
void SemaineSuivi::Charge(db::Connection &c, qint64 noPatient, const std::vector<LigneSemainier> &lignes,
                          PresenceSemaine presence, TDateTime premierJour)
{
    m_noPatient = noPatient;
    m_premier = jour(premierJour);
    m_lignes.clear();
    for (const LigneSemainier &l : lignes) {
        // rang stays -1 until the line's first dose in the week, and the row is appended only
        // then.
        int rang = -1;
        for (int d = 1; d <= 7; ++d) {
            const TDateTime date = m_premier + d - 1;
            if (!EstJourDeDistribution(l, date, presence))
                continue;
            for (int t = 1; t <= 8; ++t) {
                if (!EstDansPeriode(l, t, date))
                    continue;
                if (rang < 0) {
                    LigneSuivi ls;
                    ls.noPrescrip = l.NoPrescrip;
                    ls.codeCip = l.CodeCIP;
                    ls.nomMed = l.NomMed;
                    m_lignes.push_back(ls);
                    rang = int(m_lignes.size()) - 1;
                }
                m_lignes[size_t(rang)].cases[size_t(d - 1)][size_t(t - 1)].quantite = l.Qte[size_t(t - 1)];
            }
        }
    }
    // The codes saved before, read once for the week.
    db::Dataset q(&c);
    q.setSql(QStringLiteral("Select * From T_suivi\nWhere Nopatient= :nopatient\n"
                            "and DATESUIVI >= :debut and DATESUIVI < :fin\norder by datesuivi, NOSUIVI"));
    q.setParam(QStringLiteral("nopatient"), noPatient);
    q.setParam(QStringLiteral("debut"), m_premier);
    q.setParam(QStringLiteral("fin"), m_premier + 7);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const int no = q.FieldByName(QStringLiteral("NOPRESCRIP")).asInteger();
        // Gives the day's place in the week, 1 to 7, from the stored date's day. The range test
        // below skips anything outside the week.
        const int d = int(jour(q.FieldByName(QStringLiteral("DATESUIVI")).asDateTime()) - m_premier) + 1;
        if (d < 1 || d > 7)
            continue;
        // Every row with this prescription takes the stored codes. When a day has several saved
        // rows, the last one read in date then NOSUIVI order wins.
        for (LigneSuivi &ls : m_lignes) {
            if (ls.noPrescrip != no)
                continue;
            for (int t = 1; t <= 8; ++t) {
                CelluleSuivi &cell = ls.cases[size_t(d - 1)][size_t(t - 1)];
                // A cell without a dose takes no code.
                cell.code = cell.quantite != 0 ? q.FieldByName(QStringLiteral("P%1").arg(t)).asInteger()
                                               : int(CodeNeSaitPas);
            }
        }
    }
    q.Close();
}

const CelluleSuivi &SemaineSuivi::cellule(int ligne, int jour, int prise) const
{
    return m_lignes.at(size_t(ligne)).cases.at(size_t(jour - 1)).at(size_t(prise - 1));
}

// Out-of-range positions and cells without a dose are refused, so codes only land where a dose is
// due. The return value tells whether the cell changed.
bool SemaineSuivi::ChangeCode(int ligne, int jour, int prise, int code)
{
    if (ligne < 0 || ligne >= int(m_lignes.size()) || jour < 1 || jour > 7 || prise < 1 || prise > 8)
        return false;
    CelluleSuivi &c = m_lignes[size_t(ligne)].cases[size_t(jour - 1)][size_t(prise - 1)];
    if (c.quantite == 0)
        return false;
    c.code = code;
    return true;
}

bool SemaineSuivi::Avance(int ligne, int jour, int prise)
{
    // The range check must come first, because cellule() uses at() and would throw on a bad
    // position.
    if (ligne < 0 || ligne >= int(m_lignes.size()) || jour < 1 || jour > 7 || prise < 1 || prise > 8)
        return false;
    return ChangeCode(ligne, jour, prise, CodeSuivant(cellule(ligne, jour, prise).code));
}

// Cells without a dose keep their current code, matching ChangeCode's rule.
void SemaineSuivi::AffecteMemeCode(int code)
{
    for (LigneSuivi &l : m_lignes)
        for (auto &j : l.cases)
            for (CelluleSuivi &c : j)
                if (c.quantite != 0)
                    c.code = code;
}

namespace {

// Looks up the patient's row for this prescription on this day, taking the lowest NOSUIVI. If none
// exists, a row is inserted with the day's eight codes; otherwise that single row's eight codes
// are overwritten. Days without any dose are written too.
void ecritJour(db::Connection &c, const SemaineSuivi &s, int ligne, int jourSemaine)
{
    const LigneSuivi &l = s.lignes().at(size_t(ligne));
    const TDateTime date = s.premierJour() + jourSemaine - 1;
    const QVariant cle = c.scalar(QStringLiteral("select NOSUIVI from T_SUIVI where NOPATIENT = ? and NOPRESCRIP = ? "
                                                 "and DATESUIVI >= ? and DATESUIVI < ? order by NOSUIVI limit 1"),
                                  {s.noPatient(), l.noPrescrip, date, date + 1});
    QVariantList codes;
    for (int t = 1; t <= 8; ++t)
        codes << l.cases[size_t(jourSemaine - 1)][size_t(t - 1)].code;
    if (cle.isNull() || !cle.isValid()) {
        c.exec(QStringLiteral("insert into T_SUIVI (NOPATIENT, NOPRESCRIP, DATESUIVI, P1, P2, P3, P4, P5, P6, P7, P8) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               QVariantList{s.noPatient(), l.noPrescrip, date} + codes);
    } else {
        c.exec(QStringLiteral("update T_SUIVI set P1 = ?, P2 = ?, P3 = ?, P4 = ?, P5 = ?, P6 = ?, P7 = ?, P8 = ? "
                              "where NOSUIVI = ?"),
               codes + QVariantList{cle});
    }
}

} // namespace

// Uses one transaction for a single day of one row, for cell-by-cell saving.
void EcritJourSuivi(db::Connection &c, const SemaineSuivi &s, int ligne, int jour)
{
    db::Transaction t(c);
    ecritJour(c, s, ligne, jour);
    t.commit();
}

// Writes every row and every day of the week, dosed or not. The commit comes only after all of
// them are written.
void EcritSemaineSuivi(db::Connection &c, const SemaineSuivi &s)
{
    db::Transaction t(c);
    for (int i = 0; i < int(s.lignes().size()); ++i)
        for (int d = 1; d <= 7; ++d)
            ecritJour(c, s, i, d);
    t.commit();
}

// ------------------------------------------------------------ enrolment

QString NomEtude(const QString &nom, const QString &prenom) { return nom + QLatin1Char(' ') + prenom; }

// Unticks the phase flags and both tests' seven yes/no answers, and sets a 12-week duration.
// Question 8 and the scores are left untouched.
void DefautsEtude(db::Dataset &etude)
{
    for (const char *col : {"P1IDEL", "P2IDEL", "P175", "P1CHRONIQUE", "P1COGNITIF", "P1DOMICILE", "P1OBSERVANT"})
        etude.FieldByName(QLatin1String(col)).setValue(false);
    for (int test = 1; test <= 2; ++test)
        for (int i = 1; i <= 7; ++i)
            etude.FieldByName(QStringLiteral("MOR%1Q%2").arg(test).arg(i)).setValue(false);
    etude.FieldByName(QStringLiteral("P2DUREE")).setValue(12);
}

// The enrolment numbered saufNoEtude is excluded, so a record being edited does not count against
// its own patient.
bool PatientInscrit(db::Connection &c, qint64 noPatient, qint64 saufNoEtude)
{
    const QVariant n = c.scalar(QStringLiteral("select count(*) from T_ETUDEPATIENT where NOPATIENT = ? "
                                               "and NOETUDEPATIENT <> ?"),
                                {noPatient, saufNoEtude});
    return n.toLongLong() > 0;
}

// Runs the given query with its parameters and adds a study row, with defaults, for each patient
// whose NOPATIENT is nonzero and not already enrolled. Returns how many rows were added. A query
// returning no rows adds none and returns 0.
int InscritAutomatique(db::Connection &c, const QStringList &requete, const QVariantMap &parametres)
{
    db::Dataset patients(&c);
    // The lines come from the main window, never from what the user types.
    patients.setSql(requete.join(QLatin1Char('\n')));
    for (auto it = parametres.cbegin(); it != parametres.cend(); ++it)
        patients.setParam(it.key(), it.value());
    patients.Open();
    db::Dataset etude(&c);
    etude.setTable(QStringLiteral("T_ETUDEPATIENT"));
    db::Transaction t(c);
    etude.Open();
    int ajoutes = 0;
    for (patients.First(); !patients.Eof(); patients.Next()) {
        const qint64 no = patients.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
        if (no == 0 || PatientInscrit(c, no))
            continue;
        etude.Append();
        etude.FieldByName(QStringLiteral("NOPATIENT")).setValue(no);
        etude.FieldByName(QStringLiteral("NOMPATIENT"))
            .setValue(NomEtude(patients.FieldByName(QStringLiteral("NOM")).asString(),
                               patients.FieldByName(QStringLiteral("PRENOM")).asString()));
        DefautsEtude(etude);
        etude.Post();
        ++ajoutes;
    }
    // The commit comes only after every patient has been appended and posted.
    t.commit();
    etude.Close();
    patients.Close();
    return ajoutes;
}

QString MessageDejaInscrit() { return QStringLiteral("Ce patient participe déjà à l'étude : choisissez-en un autre."); }

QString MessageSansPatient()
{
    return QStringLiteral("Choisissez le patient de l'étude avant de valider (bouton \"Choisir le patient\").");
}

} // namespace etude
