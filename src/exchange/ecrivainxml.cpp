// The dossier writer's rules for the XML tables: the orders of the TITAN
// family, Euraf and OSIRIS (one order row per order, one line per drug, days
// and quantities from the takes), and the residents of Asclepios and
// Berger-Levrault and the beneficiaries of ALLIADIS (only the drugs the base
// knows and the patient does not have yet, without order).

#include "exchange/ecrivain.h"

#include "exchange/insertionpreparee.h"
#include "exchange/lignesxml.h"
#include "exchange/medicaments.h"
#include "exchange/tablesxml.h"
#include "platform/db/connection.h"
#include "platform/rtl/format.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

/// A prescribed line as the XML rules fill it; what stays unset keeps the
/// dossier's default (NULL), but for the quantities, stored 0.
struct LigneEcrite {
    // Stays unset for resident and beneficiary lines, so their NOORDO is NULL; an order line takes
    // the number of the order row written for it.
    std::optional<qint64> noOrdo;
    qint64 noPatient = 0;
    std::optional<QString> nomPatient;
    QString nomMed;
    std::optional<qint64> noMed;
    QString codeCip;
    int codage = 0;
    std::optional<int> frequenceJour;
    std::optional<double> dateDebut, dateFin, dateVerification;
    bool horsPilulier = false, auBesoin = false;
    std::optional<QString> medecin;
    // idOsiris holds the OSIRIS reference; a later stop message ends running lines by matching
    // this value in IDOSIRIS.
    std::optional<int> ordre, idOsiris;
    // The eight dose slots are QTE1 to QTE8, the four times are HEUREDIV1 to HEUREDIV4, and the 31
    // flags are D01 to D31.
    std::array<std::optional<double>, 8> qte{};
    std::array<std::optional<double>, 4> heureDiv{};
    std::array<bool, 31> jours{};
    std::optional<QString> remarque, commentaire, numeroLot, noLot1;
};

// A date of 0 in the readers' tables means none, so it becomes unset and the column keeps NULL;
// any other value passes unchanged.
std::optional<double> Date(rtl::TDateTime d) { return d != 0 ? std::optional<double>(d) : std::nullopt; }

/// Asclepios' frequency codes.
void FrequenceAsclepios(const QString &texte, LigneEcrite &l)
{
    // Text that is not a number, or a number above 65535, is taken as code 1. That leaves coding 1
    // with no remark.
    bool ok = false;
    uint code = texte.trimmed().toUInt(&ok);
    if (!ok || code > 65535)
        code = 1;
    l.codage = 1;
    // tousLes(n) switches to coding 17 and stores n in FREQUENCEJOUR: code 9 gives 17 and 14, code
    // 5 gives 17 and 5.
    auto tousLes = [&](int n) {
        l.codage = 17;
        l.frequenceJour = n;
    };
    switch (code) {
    case 1: break;
    case 2: case 3: case 4: case 5: case 6: case 7: tousLes(int(code)); break;
    case 8: case 25: l.remarque = QStringLiteral("Voir les jours"); break;
    case 9: tousLes(14); break;
    // Codes 10 and 11 keep coding 1 but mark the line both when-needed and outside the organizer.
    case 10: case 11: l.auBesoin = l.horsPilulier = true; break;
    case 12: l.codage = 3; break;
    case 13: l.codage = 2; break;
    case 14: tousLes(30); break;
    case 15: tousLes(21); break;
    case 16: tousLes(28); break;
    case 17: l.remarque = QStringLiteral("Selon dates"); break;
    case 18: case 19: case 21: case 28: l.remarque = QStringLiteral("Voir Cycle"); break;
    case 20: tousLes(10); break;
    case 22: l.remarque = QStringLiteral("Selon TP/INR"); break;
    case 23: tousLes(60); break;
    case 24: tousLes(90); break;
    // A code with no case of its own keeps coding 1 and is only recorded in the remark.
    default: l.remarque = QStringLiteral("Fréquence inconnue"); break;
    }
}

/// Berger-Levrault's day codes: "1/n" every n days, "1234567" or nothing
/// every day, else the weekdays whose digit stands at their place.
void FrequenceBergerLevrault(const QString &t, LigneEcrite &l)
{
    // "1/3" gives coding 17 with FREQUENCEJOUR 3; an unreadable number, or one above 65535, gives
    // 1.
    if (t.startsWith(QLatin1String("1/"))) {
        l.codage = 17;
        bool ok = false;
        const uint n = t.mid(2, 10).trimmed().toUInt(&ok);
        l.frequenceJour = ok && n <= 65535 ? int(n) : 1;
    } else if (t.isEmpty() || t == u"1234567") {
        l.codage = 1;
    } else {
        l.codage = 15;
        // Digit d must stand at place d. "1030500" sets D01, D03 and D05, and a text shorter than
        // seven characters leaves its missing days off.
        for (int d = 1; d <= 7; ++d)
            l.jours[size_t(d - 1)] = d <= t.size() && t[d - 1] == QLatin1Char('0' + d);
    }
}

/// A comment that says the drug is given when needed: the word "SI" followed
/// by a blank ("si besoin", "Si douleur"), not the end of "AUSSI".
bool SiBesoin(const QString &commentaire)
{
    const QString u = commentaire.toUpper();
    // Each "SI " found is tried in turn. It counts only at the start or after a non-letter, so
    // "AUSSI BIEN" is passed over while "(si besoin" matches; an "SI" at the very end, with no
    // blank, never matches.
    for (qsizetype p = u.indexOf(QLatin1String("SI ")); p >= 0; p = u.indexOf(QLatin1String("SI "), p + 1))
        if (p == 0 || !u[p - 1].isLetter())
            return true;
    return false;
}

} // namespace

/// The statements of the XML writers, prepared once for the run.
struct EtatEcritureXml {
    // Each writer statement is prepared once on the dossier connection, by Etat, and reused for
    // every XML file of the run.
    std::unique_ptr<InsertionPreparee> ligne, medecin, medecinActif, lit, arret, resNom;
    QString sqlLigne;
};

namespace {

// EcritLigne binds values in exactly this order, so a column added or moved here must move there
// too. There are 19 fixed columns, plus QTE1 to QTE8, HEUREDIV1 to HEUREDIV4, D01 to D31 and 4
// text columns: 66 in all.
QStringList Colonnes()
{
    QStringList c = {QStringLiteral("NOORDO"),       QStringLiteral("NOPATIENT"),
                     QStringLiteral("NOMPATIENT"),   QStringLiteral("NOMMED"),
                     QStringLiteral("NOMED"),        QStringLiteral("CODECIP"),
                     QStringLiteral("NUMEROORDO"),   QStringLiteral("NONRENOUVELABLE"),
                     QStringLiteral("CODAGEPRESCRIPTION"), QStringLiteral("FREQUENCEJOUR"),
                     QStringLiteral("DATEDEBUT"),    QStringLiteral("DATEFIN"),
                     QStringLiteral("DATEVERIFICATION"), QStringLiteral("HORSPILULIER"),
                     QStringLiteral("AUBESOIN"),     QStringLiteral("APILER"),
                     QStringLiteral("MEDECIN"),      QStringLiteral("ORDRE"),
                     QStringLiteral("IDOSIRIS")};
    for (int i = 1; i <= 8; ++i)
        c << QStringLiteral("QTE%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        c << QStringLiteral("HEUREDIV%1").arg(i);
    for (int i = 1; i <= 31; ++i)
        c << QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'));
    c << QStringLiteral("REMARQUE") << QStringLiteral("CommentaireAuBesoin") << QStringLiteral("NUMEROLOT")
      << QStringLiteral("NOLOT1");
    return c;
}

void EcritLigne(InsertionPreparee &q, const LigneEcrite &l)
{
    // An unset id is bound as NULL through nul().
    auto entier = [&](const std::optional<qint64> &v) -> InsertionPreparee & { return v ? q << *v : q.nul(); };
    entier(l.noOrdo);
    q << l.noPatient << l.nomPatient << l.nomMed;
    entier(l.noMed);
    // Bound in Colonnes order. NUMEROORDO is written empty, so the line is current, and
    // NONRENOUVELABLE and APILER are written false for every XML line.
    q << l.codeCip << QStringLiteral("") << false << l.codage << l.frequenceJour << l.dateDebut << l.dateFin
      << l.dateVerification << l.horsPilulier << l.auBesoin << false << l.medecin << l.ordre << l.idOsiris;
    for (const auto &v : l.qte)
        q << v.value_or(0);   // a dose the file does not give is none, as on a line typed in
    for (const auto &v : l.heureDiv)
        q << v;
    for (bool j : l.jours)
        q << j;
    q << l.remarque << l.commentaire << l.numeroLot << l.noLot1;
    q.execute();
}

} // namespace

bool OrdonnancesLues::vide() const
{
    // The tables leave index 0 unused. The table counts as empty when no order from index 1 on has
    // a patient key, the same test EcritOrdonnances uses to skip an order.
    for (size_t i = 1; i < t.ordres.size(); ++i)
        if (!t.ordres[i].numcli.isEmpty())
            return false;
    return true;
}
// Each table type hands itself to its own writer method; Ecrit reaches them through the file's
// table.
int OrdonnancesLues::Integre(EcrivainDossier &e) const { return e.EcritOrdonnances(t); }

bool ResidentsLus::vide() const
{
    for (const ResidentAsclepios &r : t.residents)
        if (!r.numcli.isEmpty())
            return false;
    return true;
}
int ResidentsLus::Integre(EcrivainDossier &e) const { return e.EcritResidents(t); }

bool BeneficiairesLus::vide() const
{
    for (const BeneficiaireAlliadis &b : t.beneficiaires)
        if (!b.numcli.isEmpty())
            return false;
    return true;
}
int BeneficiairesLus::Integre(EcrivainDossier &e) const { return e.EcritBeneficiaires(t); }

namespace {

EtatEcritureXml &Etat(std::shared_ptr<EtatEcritureXml> &etat, db::Connection &c)
{
    // The statements are built only once and held in m_xml, so later XML files of the run reuse
    // them.
    if (!etat) {
        auto e = std::make_shared<EtatEcritureXml>();
        const QStringList colonnes = Colonnes();
        // There is one placeholder per column of Colonnes, so the insert and EcritLigne stay in
        // step.
        e->ligne = std::make_unique<InsertionPreparee>(
            c, QStringLiteral("INSERT INTO T_PRESCRIPTION (%1) VALUES (%2)")
                   .arg(colonnes.join(QStringLiteral(", ")),
                        QStringList(colonnes.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        e->medecin = std::make_unique<InsertionPreparee>(
            c, QStringLiteral("UPDATE T_PATIENT SET MEDECIN = ? WHERE NOPATIENT = ?"));
        e->medecinActif = std::make_unique<InsertionPreparee>(
            c, QStringLiteral("UPDATE T_PATIENT SET MEDECIN = ?, ACTIF = -1 WHERE NOPATIENT = ?"));
        e->lit = std::make_unique<InsertionPreparee>(
            c, QStringLiteral("UPDATE T_PATIENT SET NumeroLit = ? WHERE NOPATIENT = ?"));
        // A stop ends every line of that key still running at its date: the
        // archived line of a renewal as well as its current copy.
        e->arret = std::make_unique<InsertionPreparee>(
            c, QStringLiteral("UPDATE T_PRESCRIPTION SET DATEFIN = ? WHERE IDOSIRIS = ? AND "
                              "(coalesce(DATEFIN, 0) = 0 OR DATEFIN > ?)"));
        // With no WHERE clause, every row of T_MISC takes the name.
        e->resNom = std::make_unique<InsertionPreparee>(c, QStringLiteral("UPDATE T_MISC SET ResNom = ?"));
        etat = e;
    }
    return *etat;
}

/// True when the patient already has a line (current or archived) of that code.
bool DejaPrescrit(db::Connection &c, qint64 noPatient, const QString &code)
{
    // Parsed once for the process; the patient and the code are bound on each call.
    static const db::ParsedSql sql = db::parseSql(
        QStringLiteral("select NoPrescrip from T_prescription where Nopatient = :nocli and codeCip = :cip limit 1"));
    QSqlQuery q = c.run(sql, {noPatient, code});
    const bool trouve = q.next();
    // The query is checked only when it returns no row, so that a failed read is not mistaken for
    // a drug not yet prescribed.
    if (!trouve)
        c.checkRead(q, sql.text);
    return trouve;
}

} // namespace

int EcrivainDossier::EcritOrdonnances(const TableOrdonnances &t)
{
    // prepare and chargePatients run first, so that patient() and the order insert have their
    // statements and the patient table.
    prepare();
    chargePatients();
    EtatEcritureXml &x = Etat(m_xml, m_dossier);
    const VarianteOrdo v = t.variante;
    const bool petit = v == VarianteOrdo::TitanPetit;
    const bool osiris = v == VarianteOrdo::Osiris;
    int ecrites = 0;
    for (size_t i = 1; i < t.ordres.size(); ++i) {
        const LigneOrdo &o = t.ordres[i];
        if (o.numcli.isEmpty())
            continue;   // no patient to give it to (told by the reader)
        // Each Euraf order rewrites ResNom, so the name of the last order in the file is the one
        // that stays.
        if (v == VarianteOrdo::Euraf)
            (*x.resNom << o.etbNom).execute();

        PatientLu pl;
        pl.identifiant = o.numcli;
        pl.nom = o.nom;
        pl.prenom = o.prenom;
        // Set to an empty text rather than left unset, so the maiden name is given as empty
        // instead of keeping the dossier's default.
        pl.jeuneFille = QString();
        pl.dateNaissance = Date(o.dateNaissance);
        pl.noSecu = o.nosecu;
        pl.numeroChambre = o.chambre;
        pl.service = o.service;
        // Comparing the size of m_nouveaux before and after patient() shows whether this order
        // created the patient. Only then is the bed number written, so an existing patient's bed
        // is left as it is.
        const size_t crees = m_nouveaux.size();
        const PatientConnu p = patient(pl);
        if (m_nouveaux.size() > crees && !o.lit.isEmpty())
            (*x.lit << o.lit << p.numero).execute();
        // Euraf orders are not reported one by one.
        if (Progression && v != VarianteOrdo::Euraf)
            Progression(QStringLiteral("Intégration : ") + o.nom);

        // OSIRIS: no order for a message that only stops lines.
        bool ordonnance = true;
        // An OSIRIS order whose lines are all stops, or have no code, gets no order row and no
        // doctor update. Its stops are still applied in the loop below.
        if (osiris) {
            ordonnance = false;
            for (size_t j = 1; j < o.presc.size(); ++j)
                ordonnance = ordonnance || (!o.presc[j].arret && !o.presc[j].codeCip.isEmpty());
        }
        std::optional<qint64> noOrdo;
        if (ordonnance) {
            if (!o.docteurNom.isEmpty()) {
                // For OSIRIS the doctor's name is cut to 50 characters and ACTIF is set to -1; the
                // other variants write the name whole and leave ACTIF unchanged.
                if (osiris)
                    (*x.medecinActif << o.docteurNom.left(50) << p.numero).execute();
                else
                    (*x.medecin << o.docteurNom << p.numero).execute();
            }
            // The order row takes the start date in both date columns and no outside number. The
            // value execute returns is the NOORDO given to every line of this order.
            noOrdo = (*m_insOrdonnance << p.numero << p.nomPatient() << o.docteurNom << Date(o.ordoDebut)
                                       << Date(o.ordoDebut) << std::optional<QString>() << false)
                         .execute();
        }

        for (size_t j = 1; j < o.presc.size(); ++j) {
            const PrescOrdo &m = o.presc[j];
            if (osiris) {
                if (m.codeCip.isEmpty())
                    continue;
                // A stop writes no line. It is applied only when it has a reference and the date
                // held in its labo field can be read; otherwise it is dropped.
                if (m.arret) {
                    rtl::TDateTime arret = 0;
                    if (m.referenceOsiris != 0 && rtl::TryStrToDate(m.labo, arret))
                        (*x.arret << arret << m.referenceOsiris << arret).execute();
                    continue;
                }
            } else if (m.nomMedicament.isEmpty()) {
                continue;
            }

            LigneEcrite l;
            l.noOrdo = noOrdo;
            l.noPatient = p.numero;
            l.nomPatient = p.nomPatient();
            l.nomMed = m.nomMedicament;
            l.codeCip = m.codeCip;
            if (osiris) {
                l.idOsiris = m.referenceOsiris;
                // For OSIRIS the drug is looked up by its 7-character code. An unknown code gets a
                // flagged label and is added to the drug base, so a later line with the same code
                // finds it.
                if (const auto b = m_medicaments.ChercheCip7(m.codeCip)) {
                    l.nomMed = b->libelle;
                } else {
                    l.nomMed = QStringLiteral("*** Médicament inconnu *** ") + m.codeCip;
                    m_medicaments.AjouteMedicament(m.codeCip, l.nomMed, m.hp);
                }
                l.dateDebut = Date(m.debutPresc);
                l.dateFin = Date(m.finPresc);
                l.horsPilulier = m.hp;
                if (m.chaqueJour.sibesoin == u"O")
                    l.auBesoin = l.horsPilulier = true;
                // Counts the days covered, both ends included: a start of 45000 and an end of
                // 45006 give 7, setting D01 to D07. An end before the start (such as an unset end
                // of 0) or a span over 31 days falls back to 28.
                double n = std::trunc(m.finPresc - m.debutPresc) + 1;
                if (n < 0 || n > 31)
                    n = 28;
                for (int d = 1; d <= int(n); ++d) {
                    // sansPrise is indexed by day from 1. A day it marks stays off; every other
                    // day is on, and each such day copies the same quantities into slots 1 to 5.
                    const bool sans = size_t(d) < m.sansPrise.size() && m.sansPrise[size_t(d)];
                    l.jours[size_t(d - 1)] = !sans;
                    if (!sans)
                        for (size_t s = 0; s < 5; ++s)
                            l.qte[s] = m.chaqueJour.quantite[s];
                }
                // A dose at another time keeps its time.
                if (m.chaqueJour.quantite[4] != 0)
                    l.heureDiv[0] = HeureXml(m.chaqueJour.heure[4]);
                // OSIRIS lines are written here; the rules that follow apply only to the TITAN
                // family and Euraf.
                EcritLigne(*x.ligne, l);
                ++ecrites;
                continue;
            }

            // The TITAN family and Euraf.
            l.horsPilulier = v == VarianteOrdo::Euraf ? false : m.hp;
            if (petit)
                l.numeroLot = m.noLot;
            else
                l.noLot1 = m.noLot;
            l.commentaire = m.noteMedic;
            // The base names the drug only when its code is that of one drug:
            // a code several drugs share leaves the file's label and flag.
            if (const auto b = m_medicaments.Cherche(m.codeCip); b && b->seul) {
                l.nomMed = b->libelle;
                // Only TitanPetit takes the base's drug number, and only TitanGros takes the
                // base's code. automatiserHP lets the base's flag replace the file's.
                if (petit)
                    l.noMed = b->noMedoc;
                if (v == VarianteOrdo::TitanGros)
                    l.codeCip = b->codeCip;
                if (t.automatiserHP)
                    l.horsPilulier = b->horsPilulier;
            }
            l.dateDebut = Date(o.ordoDebut);
            // With a start date, the end is set 30 days later, so 45000 gives 45030; with no start
            // date both stay unset.
            if (o.ordoDebut != 0)
                l.dateFin = o.ordoDebut + 30;
            if (v == VarianteOrdo::TitanGros) {
                // tousLesJours chooses coding 1 or 0; the day check below can still change 1 to 0.
                l.codage = t.tousLesJours ? 1 : 0;
                l.dateVerification = Date(o.ordoDate);
            }
            const PriseOrdo *premiere = m.priseLue(1);
            if (v == VarianteOrdo::Euraf)
                l.auBesoin = premiere && premiere->sibesoin == u"1";
            else
                l.auBesoin = m.sibesoin;
            // The first take's note makes the remark, which the comment takes
            // after the drug's own note, on a line of its own.
            if (premiere && !premiere->notes.isEmpty()) {
                // The drug label is cut to 30 characters before the note is added, and the whole
                // remark is then cut to 50.
                l.remarque = (m.nomMedicament.left(30) + QLatin1Char(' ') + premiere->notes).left(50);
                l.commentaire = m.noteMedic.isEmpty() ? *l.remarque : m.noteMedic + QLatin1Char('\n') + *l.remarque;
            }
            if (o.ordoNote.startsWith(QLatin1String("HP"), Qt::CaseInsensitive))
                l.horsPilulier = true;
            // Form and colour are each added after a blank, even when there is no remark yet; the
            // remark then begins with a blank.
            if (!m.forme.isEmpty())
                l.remarque = l.remarque.value_or(QString()) + QLatin1Char(' ') + m.forme;
            if (!m.couleur.isEmpty())
                l.remarque = l.remarque.value_or(QString()) + QLatin1Char(' ') + m.couleur;

            // Days and quantities from the takes: the quantities of the last
            // day that has a take; a take before the order's start has no day.
            for (size_t k = 1; k <= 31 && k < m.distrib.size(); ++k) {
                const PriseOrdo &pr = m.distrib[k];
                if (pr.datePrise == 0)
                    continue;
                // A start of 45000 and a take at 45002.5 give n = 3, which sets D03. With a start
                // of 0, any real take date gives n above 31, so the take is skipped.
                const double n = std::trunc(pr.datePrise - o.ordoDebut) + 1;
                if (n < 1 || n > 31)
                    continue;
                l.jours[size_t(n) - 1] = true;
                for (size_t s = 0; s < 5; ++s)
                    l.qte[s] = pr.quantite[s];
                if (v != VarianteOrdo::Euraf && pr.quantite[4] != 0)
                    l.heureDiv[0] = HeureXml(pr.heure[4]);
            }
            if (v == VarianteOrdo::TitanGros) {
                // Coding 1 stays only when the days run unbroken from D01 to the last day set. D01
                // to D03 keeps coding 1; D01 and D03 alone give 0; no day at all also gives 0,
                // since D01 is then off.
                int dernier = 1;
                for (int d = 31; d >= 1; --d)
                    if (l.jours[size_t(d - 1)]) {
                        dernier = d;
                        break;
                    }
                for (int d = 1; d <= dernier; ++d)
                    if (!l.jours[size_t(d - 1)])
                        l.codage = 0;
            }
            EcritLigne(*x.ligne, l);
            ++ecrites;
        }
    }
    return ecrites;
}

int EcrivainDossier::EcritResidents(const TableResidents &t)
{
    // Residents get no order row, so their lines keep NOORDO NULL.
    prepare();
    chargePatients();
    EtatEcritureXml &x = Etat(m_xml, m_dossier);
    int ecrites = 0;
    for (const ResidentAsclepios &r : t.residents) {
        if (r.numcli.isEmpty())
            continue;
        if (Progression)
            Progression(QStringLiteral("Intégration : ") + r.nom);
        PatientLu pl;
        pl.identifiant = r.numcli;
        pl.nom = r.nom;
        // Berger-Levrault gives no first name, so the first name is set to a single blank.
        if (t.bergerLevrault)
            pl.prenom = QStringLiteral(" ");
        pl.dateNaissance = Date(r.dateNaissance);
        pl.noSecu = r.nosecu;
        pl.medecin = r.docteurNom;
        pl.numeroChambre = r.noChambre;
        pl.service = r.service;
        const PatientConnu p = patient(pl);
        // ordre numbers, from 1, the lines actually written for one resident; a skipped drug takes
        // no number.
        int ordre = 1;
        for (const TraitementAsclepios &tr : r.presc) {
            if (tr.dateDebut == 0)
                continue;   // told by the reader
            for (const MedocAsclepios &m : tr.medocs) {
                // A drug is written only if the base knows it and the patient has no line (current
                // or archived) with the base's code. Importing the same file again therefore adds
                // nothing.
                const auto b = m_medicaments.Cherche(m.codeCip7);
                if (!b || DejaPrescrit(m_dossier, p.numero, b->codeCip))
                    continue;
                LigneEcrite l;
                l.noPatient = p.numero;
                l.dateDebut = Date(tr.dateDebut);
                l.dateFin = Date(tr.dateFin);
                l.dateVerification = l.dateDebut;
                l.horsPilulier = b->horsPilulier;
                l.medecin = tr.medecin;
                l.ordre = ordre;
                l.codeCip = b->codeCip;
                // Berger-Levrault keeps the file's label; Asclepios takes the drug base's label.
                l.nomMed = t.bergerLevrault ? m.libelleMedoc : b->libelle;
                l.remarque = tr.commentaire.left(50);
                l.qte[0] = m.matin;
                l.qte[1] = m.midi;
                l.qte[2] = m.soir;
                l.qte[3] = m.coucher;
                // The afternoon and the other times in the extra slots (an
                // overflow is told by the reader).
                std::array<std::optional<double>, 4> divers{};
                // DosesDiverses fills up to four extra doses with their times; the doses go into
                // QTE5 to QTE8.
                m.DosesDiverses(divers, l.heureDiv);
                std::copy(divers.begin(), divers.end(), l.qte.begin() + 4);
                if (t.bergerLevrault) {
                    if (SiBesoin(tr.commentaire))
                        l.auBesoin = l.horsPilulier = true;
                    FrequenceBergerLevrault(tr.frequenceTraitement, l);
                } else {
                    FrequenceAsclepios(m.frequence, l);
                }
                EcritLigne(*x.ligne, l);
                ++ordre;
                ++ecrites;
            }
        }
    }
    return ecrites;
}

int EcrivainDossier::EcritBeneficiaires(const TableBeneficiaires &t)
{
    prepare();
    chargePatients();
    EtatEcritureXml &x = Etat(m_xml, m_dossier);
    int ecrites = 0;
    for (const BeneficiaireAlliadis &ben : t.beneficiaires) {
        if (ben.numcli.isEmpty())
            continue;
        if (Progression)
            Progression(QStringLiteral("Intégration : ") + ben.nom);
        PatientLu pl;
        pl.identifiant = ben.numcli;
        pl.nom = ben.nom;
        pl.prenom = ben.prenom;
        pl.dateNaissance = Date(ben.dateNaissance);
        pl.noSecu = ben.nosecu;
        pl.medecin = ben.docteurNom;
        const PatientConnu p = patient(pl);
        // ALLIADIS lines carry no doses, so every quantity is stored as 0 and the coding is 1.
        for (const LigneAlliadis &lg : ben.presc) {
            const auto b = m_medicaments.Cherche(lg.cip);
            if (!b || DejaPrescrit(m_dossier, p.numero, b->codeCip))
                continue;
            LigneEcrite l;
            l.noPatient = p.numero;
            l.dateDebut = Date(ben.datePresc);
            l.dateVerification = l.dateDebut;
            // The drug base's outside-organizer flag sets both that flag and the when-needed flag.
            l.horsPilulier = l.auBesoin = b->horsPilulier;
            l.medecin = ben.docteurNom;
            l.ordre = 1;
            l.codage = 1;
            l.codeCip = b->codeCip;
            l.nomMed = b->libelle;
            EcritLigne(*x.ligne, l);
            ++ecrites;
        }
    }
    return ecrites;
}
