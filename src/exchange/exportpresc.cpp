/*
 * Turns the ticked patients' prescriptions over a period into one export file, either for the
 * dispensing robot or in the program's own format, then records the export in the database. Ecrit
 * reads each patient and his lines, expands each line into dated takes with PrisesDeLaLigne, and
 * resolves each drug code once per run through CodesExport. It hands each take to one of the two
 * line writers, which either return file lines or note the take in the shared Ecartees list. The
 * file is committed before any row is written, so a failed write leaves the database untouched.
 * Exporte adds the upload and the end messages.
 */
#include "exchange/exportpresc.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/routines.h"
#include "exchange/finfo.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/net/net.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"
#include "platform/rtl/math.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "reports/joursdistribution.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <unordered_map>

using rtl::TDateTime;

namespace {

// The fixed times of dose times 1 to 4.
const char *const kHeuresFixes[4] = {"0800", "1200", "1830", "2030"};

// A text of the dossier made safe for a separated line: no separator, no
// quote, no line break.
QString Nettoie(const QString &texte)
{
    return NettoieTexte(RemplaceRetoursLigne(texte));
}

// The day as eight digits (day, month, four-digit year) with no separator, as both formats write
// it.
QString Jour(TDateTime d)
{
    return rtl::FormatDateTime(QStringLiteral("ddmmyyyy"), d);
}

// The line of the list of takes left out: code, patient and drug, as the
// pharmacists have always read it, then the reason when it is not the code.
QString LigneEcartee(const ContextePrise &c, const QString &raison = QString())
{
    // The separators differ: "  -  " after the code and " - " after the patient. The reason is
    // added only when one is given, with its day and its time ("1830" shown as 18h30). A missing
    // code passes no reason.
    QString s = c.ligne.ligne.CodeCIP + QStringLiteral("  -  ") + c.ligne.nomPatient + QStringLiteral(" - ")
        + c.ligne.ligne.NomMed;
    if (!raison.isEmpty())
        s += QStringLiteral(" : ") + raison + QStringLiteral(" (le %1 à %2)")
                                                  .arg(rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), c.prise.jour),
                                                       c.prise.heure.left(2) + QLatin1Char('h') + c.prise.heure.mid(2));
    return s;
}

} // namespace

QString ParametresExport::chemin() const
{
    // QDir::filePath joins the two with one separator, and returns nom as it is when nom is
    // absolute.
    return QDir(dossier).filePath(nom);
}

bool ParametresExport::complets() const
{
    // A period whose last day equals its first still counts as one day. A blank or whitespace-only
    // name or folder fails.
    return !nom.trimmed().isEmpty() && !dossier.trimmed().isEmpty() && dernier >= premier;
}

QString HeurePrise(TDateTime heure)
{
    // The hour and minute of the stored time, its seconds dropped: 14:45:30 is
    // 1445 and 23:59:59 stays on its day at 2359. Read to the millisecond, as
    // the sheets read it, so that 22:00 stored a hair short is still 2200.
    const QTime t = rtl::toTime(heure);
    return QStringLiteral("%1%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

std::vector<Prise> PrisesDeLaLigne(const LigneSemainier &l, PresenceSemaine presence, TDateTime premier,
                                   TDateTime dernier)
{
    std::vector<Prise> prises;
    // Times are dropped from the bounds so the loop steps whole days from midnight and includes
    // the last day.
    premier = rtl::dateOf(premier);
    dernier = rtl::dateOf(dernier);
    // A line that starts after the period or ends before it gives nothing. DateFin of 0 means the
    // line has no end date.
    if (rtl::dateOf(l.DateDebut) > dernier || (l.DateFin != 0 && rtl::dateOf(l.DateFin) < premier))
        return prises;
    // The total of all eight quantities only decides whether the placeholder take below is added.
    double somme = 0;
    for (double q : l.Qte)
        somme += q;
    for (TDateTime d = premier; d <= dernier; d += 1) {
        // The day test with its archive refusal: after a renewal the archived
        // line stops at the day written in it, its successor takes over.
        if (!EstJourDeDistribution(l, d, presence))
            continue;
        // Times 1 to 4 use the fixed times and are also checked against the line's own period for
        // that time. Times 5 to 8 take their time from HeureDiv and have no such check.
        for (int n = 1; n <= 4; ++n)
            if (l.Qte[size_t(n - 1)] != 0 && EstDansPeriode(l, n, d))
                prises.push_back({d, QString::fromLatin1(kHeuresFixes[n - 1]), l.Qte[size_t(n - 1)]});
        for (int n = 5; n <= 8; ++n)
            if (l.Qte[size_t(n - 1)] != 0)
                prises.push_back({d, HeurePrise(l.HeureDiv[size_t(n - 5)]), l.Qte[size_t(n - 1)]});
        // For example, a horsPilulier line with all quantities at 0 over a 7-day period yields
        // seven takes at "0000" of 1.
        if (somme == 0 && l.horsPilulier())
            prises.push_back({d, QStringLiteral("0000"), 1.0});
    }
    return prises;
}

DoseRobot DoseDuRobot(double q)
{
    DoseRobot d;
    // 999 is tested before the sign check, so it is refused with its own reason.
    if (q == 999) {
        d.refus = QStringLiteral("quantité non renseignée (999)");
        return d;
    }
    if (q < 0 || !std::isfinite(q)) {
        d.refus = QStringLiteral("quantité %1 invalide").arg(rtl::FloatToStr(q));
        return d;
    }
    // For example, 2.25: Trunc gives 2, and Frac 0.25 times 100 rounds to 25, so the dose is whole
    // "2" and fraction "-41".
    std::int64_t entier = rtl::Trunc(q);
    // The fraction to the nearest hundredth: 1.66 is often stored 1.6599...
    std::int64_t h = rtl::Round(rtl::Frac(q) * 100.0);
    // A fraction that rounds up to a whole piece carries over: 1.999 gives h of 100, so entier
    // becomes 2 and there is no fraction.
    if (h == 100) {
        ++entier;
        h = 0;
    }
    // A dose under one piece leaves entier empty: 0.5 gives only "-21".
    if (entier != 0)
        d.entier = QString::number(entier);
    switch (h) {
    case 0: break;
    case 25: d.fraction = QStringLiteral("-41"); break;
    case 50: d.fraction = QStringLiteral("-21"); break;
    case 75: d.fraction = QStringLiteral("-43"); break;
    case 33: d.fraction = QStringLiteral("-31"); break;
    case 66: d.fraction = QStringLiteral("-32"); break;
    // Any other hundredth refuses the dose whole and clears its whole part, so 1.1 sends nothing
    // rather than one piece.
    default:
        d.entier.clear();
        d.refus = QStringLiteral("dose de %1 que le robot ne peut pas servir")
                      .arg(rtl::FormatFloat(QStringLiteral("###0.##"), q));
        break;
    }
    // Only a quantity of 0, or one below half a hundredth, reaches here with nothing set, and it
    // is refused too.
    if (d.refus.isEmpty() && d.entier.isEmpty() && d.fraction.isEmpty())
        d.refus = QStringLiteral("dose de %1 que le robot ne peut pas servir")
                      .arg(rtl::FormatFloat(QStringLiteral("###0.##"), q));
    return d;
}

QString CodesExport::code13(const QString &codeCip)
{
    const QString code = codeCip;
    // A 13-character code is returned as is, with no query and no cache entry. Lengths other than
    // 7, 8 and 13 give "" and are not cached.
    if (code.size() == 13)
        return code;
    if (code.size() != 7 && code.size() != 8)
        return QString();
    // Results are cached by code, empty ones included, so a code the base lacks is asked only once
    // per run.
    if (auto it = m_cache.constFind(code); it != m_cache.constEnd())
        return *it;
    QString trouve;
    // Without an open base the empty result is still cached. requetes counts only the queries
    // actually run.
    if (m_base && m_base->isOpen()) {
        ++requetes;
        db::Dataset q(m_base);
        // Seven characters look up CODECIP and eight look up CODECIS. The ordering by label
        // decides which row is used when several match.
        q.setSql(code.size() == 7
                     ? QStringLiteral("select CODECIP13 from T_BCB where CODECIP = :code order by LIBELLEMEDOC")
                     : QStringLiteral("select CODECIP13 from T_BCB where CODECIS = :code order by LIBELLEMEDOC"));
        q.setParam(QStringLiteral("code"), EncodeBcb(code));
        q.Open();
        q.First();
        if (!q.Eof())
            trouve = DecodeBcb(q.FieldByName(QStringLiteral("CODECIP13")).asString());
        q.Close();
    }
    m_cache.insert(code, trouve);
    return trouve;
}

QStringList LignesSynMED(const ContextePrise &c, Ecartees &e)
{
    // A take without a code is listed with no reason and sets codeManquant.
    if (c.code.isEmpty()) {
        e.codeManquant = true;
        e.memo << LigneEcartee(c);
        return {};
    }
    const DoseRobot dose = DoseDuRobot(c.prise.quantite);
    if (!dose.refus.isEmpty()) {
        // Left out whole: the robot would serve another dose than the one prescribed.
        e.doseRefusee = true;
        e.memo << LigneEcartee(c, dose.refus);
        return {};
    }
    const LigneSemainier &l = c.ligne.ligne;
    const PatientExport &p = c.patient;
    const ParametresExport &m = c.parametres;
    // Thirty fields; the unset ones stay empty so their commas still hold each column's place.
    QStringList champs(30);
    champs[0] = Jour(c.prise.jour);
    champs[1] = c.prise.heure;
    champs[2] = c.code;
    champs[4] = QString::number(l.NoPrescrip);
    champs[5] = QString::number(p.no);
    // Free texts go through Nettoie so that none can add a comma and shift the later fields.
    champs[6] = Nettoie(p.nom + QLatin1Char(' ') + p.prenom);
    champs[8] = Nettoie(p.commentaires);
    champs[10] = Nettoie(m.resNom);
    champs[11] = Nettoie(p.service);
    champs[13] = Nettoie(p.chambre);
    champs[14] = Nettoie(p.lit);
    champs[15] = Nettoie(p.medecin);
    champs[22] = Nettoie(c.ligne.directive);
    champs[23] = Nettoie(l.Remarque);
    champs[25] = Nettoie(m.accreditation);
    champs[27] = l.horsPilulier() ? QStringLiteral("X") : QString();
    // An as-needed line gives Y even when it is also HorsPilulier; N is only for HorsPilulier
    // without Aubesoin.
    champs[28] = l.Aubesoin ? QStringLiteral("Y") : l.HorsPilulier ? QStringLiteral("N") : QString();
    champs[29] = Nettoie(m.idDossier + QString::number(p.no));
    QStringList lignes;
    // Field 3 carries the dose. A dose with both parts writes the same line twice, e.g. 1.5 gives
    // one line with "1" and one with "-21".
    if (!dose.entier.isEmpty()) {
        champs[3] = dose.entier;
        lignes << champs.join(QLatin1Char(','));
    }
    if (!dose.fraction.isEmpty()) {
        champs[3] = dose.fraction;
        lignes << champs.join(QLatin1Char(','));
    }
    return lignes;
}

QStringList LignesExportVelmaquorin(const ContextePrise &c, Ecartees &e)
{
    // The own format refuses only a missing code; the quantity is written as a number whatever its
    // value.
    if (c.code.isEmpty()) {
        e.codeManquant = true;
        e.memo << LigneEcartee(c);
        return {};
    }
    const LigneSemainier &l = c.ligne.ligne;
    const PatientExport &p = c.patient;
    const ParametresExport &m = c.parametres;
    // Seventeen fields in a fixed order. The quantity has at most two decimals, so 1.5 stays 1.5
    // and 2.0 becomes 2. The drug name is written here, unlike in the robot line.
    const QStringList champs = {
        Jour(c.prise.jour),
        c.prise.heure,
        c.code,
        Nettoie(l.NomMed),
        rtl::FormatFloat(QStringLiteral("###0.##"), c.prise.quantite),
        QString::number(l.NoPrescrip),
        QString::number(p.no),
        Nettoie(p.nom + QLatin1Char(' ') + p.prenom),
        Nettoie(p.commentaires),
        Nettoie(m.resNom),
        Nettoie(p.service),
        Nettoie(p.chambre),
        Nettoie(p.lit),
        Nettoie(p.medecin),
        l.horsPilulier() ? QStringLiteral("O") : QString(),
        l.Aubesoin ? QStringLiteral("O") : QString(),
        Nettoie(m.idDossier + QString::number(p.no)),
    };
    return {champs.join(QLatin1Char(';'))};
}

ExportPresc::ExportPresc(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib) {}

ParametresExport ExportPresc::Parametres(TDateTime premier, TDateTime dernier)
{
    ParametresExport p;
    // The period's bounds are kept as whole days.
    p.premier = rtl::dateOf(premier);
    p.dernier = rtl::dateOf(dernier);
    db::Dataset q(&m_dm.ADOConnection1);
    q.setSql(QStringLiteral("select TYPEEXPORT, DOSSIEREXPORT, NOMEXPORT, RESNOM, ACCREDITATION, IDDOSSIER, ROBOTFTP, "
                            "ROBOTIDFTP, TOBOTPSWFTP from T_MISC"));
    q.Open();
    q.First();
    // With no T_MISC row every setting keeps its default: type 0 and an empty name and folder, so
    // complets() then fails. portFtp is never read here and stays 21.
    if (!q.Eof()) {
        auto t = [&](const char *c) { return q.FieldByName(QLatin1String(c)).asString(); };
        p.type = q.FieldByName(QStringLiteral("TYPEEXPORT")).asInteger();
        p.dossier = t("DOSSIEREXPORT");
        p.nom = t("NOMEXPORT");
        p.resNom = t("RESNOM");
        p.accreditation = t("ACCREDITATION");
        p.idDossier = t("IDDOSSIER");
        p.robotFtp = t("ROBOTFTP").trimmed();
        p.robotIdFtp = t("ROBOTIDFTP");
        p.robotMotDePasse = t("TOBOTPSWFTP");
    }
    q.Close();
    return p;
}

bool ExportPresc::LitPatient(int noPatient, PatientExport &p)
{
    db::Dataset q(&m_dm.ADOConnection1);
    q.setSql(QStringLiteral("select NOPATIENT, NOM, PRENOM, Commentaires, SERVICE, NumeroChambre, NumeroLit, MEDECIN, "
                            "RES11, RES21, RES31, RES41, RES51, RES61, RES71 from T_PATIENT where NOPATIENT = :no"));
    q.setParam(QStringLiteral("no"), noPatient);
    q.Open();
    q.First();
    // Returns false when no patient has that number, leaving p untouched.
    if (q.Eof())
        return false;
    auto t = [&](const char *c) { return q.FieldByName(QLatin1String(c)).asString(); };
    p.no = noPatient;
    p.nom = t("NOM");
    p.prenom = t("PRENOM");
    p.commentaires = t("Commentaires");
    p.service = t("SERVICE");
    p.chambre = t("NumeroChambre");
    p.lit = t("NumeroLit");
    p.medecin = t("MEDECIN");
    // The presence is read from the same row by PresencePatient, before the dataset is closed.
    p.presence = PresencePatient(q);
    q.Close();
    return true;
}

std::vector<LigneExport> ExportPresc::LignesDuPatient(int noPatient)
{
    // Lines are first read through JourSemainier and keyed by NoPrescrip. Of two lines with the
    // same number, emplace keeps the first.
    JourSemainier lecture(m_dm, nullptr);
    std::unordered_map<int, LigneSemainier> lues;
    for (LigneSemainier &l : lecture.litLignes(noPatient)) {
        const int no = l.NoPrescrip;
        lues.emplace(no, std::move(l));
    }
    // The export's own order and the columns it writes besides.
    db::Dataset q(&m_dm.ADOConnection1);
    q.setSql(QStringLiteral("Select NOPRESCRIP, DIRECTIVE, NOMPATIENT from T_prescription\nwhere nopatient = :nopat\n"
                            "order By  Aubesoin Desc , HorsPilulier desc, Nommed, NOPRESCRIP"));
    q.setParam(QStringLiteral("nopat"), noPatient);
    q.Open();
    std::vector<LigneExport> lignes;
    // The second query gives only the order and the two extra columns. A row whose number was not
    // read is skipped. Erasing each matched line means a line is exported at most once.
    for (q.First(); !q.Eof(); q.Next()) {
        auto it = lues.find(q.FieldByName(QStringLiteral("NOPRESCRIP")).asInteger());
        if (it == lues.end())
            continue;
        LigneExport e;
        e.ligne = std::move(it->second);
        e.directive = q.FieldByName(QStringLiteral("DIRECTIVE")).asString();
        e.nomPatient = q.FieldByName(QStringLiteral("NOMPATIENT")).asString();
        lignes.push_back(std::move(e));
        lues.erase(it);
    }
    q.Close();
    return lignes;
}

ResultatExport ExportPresc::Ecrit(const ParametresExport &p, const std::vector<PatientCoche> &patients)
{
    ResultatExport r;
    r.chemin = p.chemin();
    // An unknown format returns before any file is opened: r keeps its path, vide stays true and
    // no row is written.
    if (!p.formatConnu())
        return r;
    const bool robot = p.type == 0;
    // Without an open drug base, 7- and 8-character codes resolve to "".
    CodesExport codes(m_dib && m_dib->Ouverte() ? &m_dib->ADOMyConnection : nullptr);
    // The whole file, or nothing: it is written under a temporary name and
    // replaces the previous one only once complete.
    QSaveFile fichier(r.chemin);
    // Without the direct-write fallback, a folder where no temporary file can be made fails to
    // open instead of being written into directly.
    fichier.setDirectWriteFallback(false);
    auto echec = [&] {
        return ErreurExport(kImpossibleCreerFichier
                            + QStringLiteral("\n%1 : %2").arg(QDir::toNativeSeparators(r.chemin), fichier.errorString()));
    };
    if (!fichier.open(QIODevice::WriteOnly))
        throw echec();
    // Only patients still in the dossier get lines and the GUID step. A ticked patient who is not
    // found still counts for progress.
    std::vector<int> trouves;
    int fait = 0;
    for (const PatientCoche &coche : patients) {
        PatientExport patient;
        if (LitPatient(coche.first, patient)) {
            trouves.push_back(coche.first);
            QStringList lignes;
            for (const LigneExport &l : LignesDuPatient(coche.first)) {
                for (const Prise &prise : PrisesDeLaLigne(l.ligne, patient.presence, p.premier, p.dernier)) {
                    // vide and prises count every take handed to a writer, left-out ones included,
                    // while lignes counts what was actually written.
                    r.vide = false;
                    ++r.prises;
                    const ContextePrise c{l, patient, p, prise, codes.code13(l.ligne.CodeCIP)};
                    lignes << (robot ? LignesSynMED(c, r.ecartees) : LignesExportVelmaquorin(c, r.ecartees));
                }
            }
            r.lignes += int(lignes.size());
            // Each patient's lines are converted and written as one block.
            const QByteArray octets = rtl::toCp1252Lines(lignes);
            if (fichier.write(octets) != octets.size())
                throw echec();
        }
        if (Progression)
            Progression(++fait);
    }
    // The file replaces the previous one only after commit. A failure throws before any row is
    // touched.
    if (!fichier.commit())
        throw echec();

    // Then, together, the identifiers the patients lacked and one history
    // row per exported patient (the delivery note and the list of organizers
    // to prepare read them).
    db::Connection &c = m_dm.ADOConnection1;
    db::Transaction t(c);
    // GUIDs are given only to found patients whose stored value is blank.
    for (int no : trouves) {
        const QString guid = c.scalar(QStringLiteral("select GUID from T_PATIENT where NOPATIENT = ?"), {no}).toString();
        if (guid.trimmed().isEmpty())
            c.exec(QStringLiteral("update T_PATIENT set GUID = ? where NOPATIENT = ?"), {NouveauGUID(), no});
    }
    const TDateTime maintenant = rtl::Now();
    // For example, a Monday to Sunday period differs by 6 days, giving 7. lround absorbs any
    // fractional residue in the difference.
    const int nbJours = int(std::lround(p.dernier - p.premier)) + 1;
    // This loop runs over every ticked patient, found or not, so r.patients equals the number
    // ticked.
    for (const PatientCoche &coche : patients) {
        // Yes is stored -1.
        c.exec(QStringLiteral("insert into T_HISTOIMPRESSION (NOMPATIENT, NOPATIENT, DATESEMAINIER, DATEIMPRESSION, "
                              "MENSUEL, EXPORT, PSEUDO, NBJOUR) values (?, ?, ?, ?, 0, -1, ?, ?)"),
               {coche.second, coche.first, p.premier, maintenant, UtilisateurCourant, nbJours});
        ++r.patients;
    }
    t.commit();
    // The open patient and history datasets are refreshed after the commit so they show the new
    // rows.
    for (db::Dataset *d : {&m_dm.ADOpatient, &m_dm.ADOHistoImpression})
        if (d->Active())
            d->Refresh();
    return r;
}

void ExportPresc::Envoie(const ParametresExport &p, const QString &chemin)
{
    net::CompteFtp compte;
    compte.hote = p.robotFtp;
    // The port comes from p.portFtp, which is 21 unless set otherwise.
    compte.port = p.portFtp;
    compte.utilisateur = p.robotIdFtp;
    compte.motDePasse = p.robotMotDePasse;
    // Sent over the robot's file of that name: a failed send leaves it its previous file.
    net::envoieFtp(compte, chemin, QFileInfo(chemin).fileName());
}

bool ExportPresc::Exporte(const ParametresExport &p, const std::vector<PatientCoche> &patients)
{
    if (!p.formatConnu())
        return false;
    // Errors from Ecrit are not caught here, so a failed file stops everything before any upload
    // or message.
    const ResultatExport r = Ecrit(p, patients);
    ui::Prompts &prompts = ui::prompts();
    if (!p.robotFtp.isEmpty()) {
        // A failed upload is reported but does not stop the end messages, and the written file
        // stays in place.
        try {
            Envoie(p, r.chemin);
        } catch (const net::Erreur &e) {
            prompts.error(QStringLiteral("Le fichier d'exportation a été écrit, mais son envoi au robot (serveur FTP "
                                         "%1) a échoué :\n%2")
                              .arg(p.robotFtp, e.message()));
        }
    }
    // The end message is chosen in this order: an empty export, then takes left out (worded by
    // whether any dose was refused), then a complete export.
    if (r.vide) {
        prompts.information(kExportVide);
    } else if (!r.ecartees.memo.isEmpty()) {
        prompts.information(r.ecartees.doseRefusee ? kExportEcartees : kExportCodesIncorrects);
        // The list of takes left out is then shown in its own window.
        TFinfo info(r.ecartees.memo);
        ui::ouvre(info);
    } else {
        prompts.information(kExportComplet);
    }
    return true;
}
