/*
 * Writes an imported file into a dossier database: patients, prescriptions (T_ORDONNANCE),
 * prescription lines (T_PRESCRIPTION) and the establishment's name, all through prepared
 * statements. Ecrit is the entry point. It prepares the statements once and loads the known
 * patients once. Then, for each line, it finds or creates the patient, may skip a duplicate, finds
 * or creates the prescription, shortens overlapping archived lines and inserts the line. Two
 * caches are filled lazily: patients keyed by case-folded identifier, and prescriptions keyed by
 * case-folded outside number. Efface and AnnuleFichier reset both caches, so after the dossier is
 * emptied or a file is rolled back they are read again, not trusted.
 */
#include "exchange/ecrivain.h"

#include "exchange/insertionpreparee.h"
#include "exchange/medicaments.h"
#include "exchange/tablesxml.h"
#include "platform/db/connection.h"
#include "platform/rtl/format.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

namespace {

// Builds an insert with one ? per column: table T with columns {A, B} gives "INSERT INTO T (A, B)
// VALUES (?, ?)". Values must then be streamed in exactly the column order.
QString insertion(const QString &table, const QStringList &colonnes)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, colonnes.join(QStringLiteral(", ")),
             QStringList(colonnes.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

// Numbered column names, zero-padded to chiffres digits: serie("D", 1, 31, 2) gives D01 to D31,
// and serie("QTE", 1, 8) gives QTE1 to QTE8. When de is greater than a the list is empty.
QStringList serie(const QString &prefixe, int de, int a, int chiffres = 1)
{
    QStringList s;
    for (int i = de; i <= a; ++i)
        s << prefixe + QStringLiteral("%1").arg(i, chiffres, 10, QLatin1Char('0'));
    return s;
}

} // namespace

EcrivainDossier::EcrivainDossier(db::Connection &dossier, ReferentielMedicaments &medicaments)
    : m_dossier(dossier), m_medicaments(medicaments)
{
}

EcrivainDossier::~EcrivainDossier() = default;

void EcrivainDossier::prepare()
{
    // The statements are built once per writer; every later call returns at once.
    if (m_pret)
        return;
    // The seven weekday presence columns; patient() binds true to each of them for a new patient.
    const QStringList presence = {QStringLiteral("RES11"), QStringLiteral("RES21"), QStringLiteral("RES31"),
                                  QStringLiteral("RES41"), QStringLiteral("RES51"), QStringLiteral("RES61"),
                                  QStringLiteral("RES71")};
    const QString sqlPatient = insertion(QStringLiteral("T_PATIENT"),
                             QStringList{QStringLiteral("ACTIF"), QStringLiteral("Identifiant"), QStringLiteral("NOM"),
                                         QStringLiteral("PRENOM"), QStringLiteral("JEUNEFILLE"),
                                         QStringLiteral("NumeroChambre"), QStringLiteral("Service"),
                                         QStringLiteral("NoSecu"), QStringLiteral("SEXE"),
                                         QStringLiteral("DateNaissance"), QStringLiteral("Allergies"),
                                         QStringLiteral("MEDECIN")}
                                 + presence);
    const QString sqlOrdonnance = insertion(QStringLiteral("T_ORDONNANCE"),
                                {QStringLiteral("NOPATIENT"), QStringLiteral("NOMPATIENT"), QStringLiteral("MEDECIN"),
                                 QStringLiteral("DATECREATION"), QStringLiteral("DATEMODIFICATION"),
                                 QStringLiteral("NUMEROORDO"), QStringLiteral("REGENEREE")});
    // The column order here fixes the order of the << chain in Ecrit: 13 fixed columns, QTE1 to 8,
    // HEUREDIV1 to 4, D01 to D31, then the remark and batch columns, 60 in all.
    const QString sqlLigne = insertion(QStringLiteral("T_PRESCRIPTION"),
                           QStringList{QStringLiteral("NOORDO"), QStringLiteral("NOPATIENT"),
                                       QStringLiteral("NOMPATIENT"), QStringLiteral("NOMMED"),
                                       QStringLiteral("CODECIP"), QStringLiteral("NUMEROORDO"),
                                       QStringLiteral("NONRENOUVELABLE"), QStringLiteral("CODAGEPRESCRIPTION"),
                                       QStringLiteral("FREQUENCEJOUR"), QStringLiteral("DATEDEBUT"),
                                       QStringLiteral("DATEFIN"), QStringLiteral("HORSPILULIER"),
                                       QStringLiteral("AUBESOIN")}
                               + serie(QStringLiteral("QTE"), 1, 8) + serie(QStringLiteral("HEUREDIV"), 1, 4)
                               + serie(QStringLiteral("D"), 1, 31, 2)
                               + QStringList{QStringLiteral("REMARQUE"), QStringLiteral("CommentaireAuBesoin"),
                                             QStringLiteral("NOLOT1"), QStringLiteral("DLU1")});
    m_insPatient = std::make_unique<InsertionPreparee>(m_dossier, sqlPatient);
    m_insOrdonnance = std::make_unique<InsertionPreparee>(m_dossier, sqlOrdonnance);
    m_insLigne = std::make_unique<InsertionPreparee>(m_dossier, sqlLigne);
    m_majEtablissement =
        std::make_unique<InsertionPreparee>(m_dossier, QStringLiteral("UPDATE T_MISC SET ResNom = ?, ResFiness = ?"));
    m_majNom = std::make_unique<InsertionPreparee>(m_dossier, QStringLiteral("UPDATE T_MISC SET ResNom = ?"));
    // A column bound to NULL keeps its value.
    m_majPatient = std::make_unique<InsertionPreparee>(
        m_dossier, QStringLiteral("UPDATE T_PATIENT SET NOM = coalesce(?, NOM), NumeroChambre = coalesce(?, NumeroChambre), "
                                  "Service = coalesce(?, Service), NoSecu = coalesce(?, NoSecu), SEXE = coalesce(?, SEXE), "
                                  "Allergies = coalesce(?, Allergies), MEDECIN = case when coalesce(MEDECIN, '') = '' "
                                  "then coalesce(?, MEDECIN) else MEDECIN end WHERE NOPATIENT = ?"));
    // Both lookups take the lowest NOORDO, so when one patient has several prescriptions on the
    // same date, the same one is reused every time.
    m_ordoPatientDate = std::make_unique<InsertionPreparee>(
        m_dossier, QStringLiteral("SELECT NOORDO FROM T_ORDONNANCE WHERE NOPATIENT = ? AND DATECREATION = ? "
                                  "ORDER BY NOORDO LIMIT 1"));
    m_ordoPatientDateMedecin = std::make_unique<InsertionPreparee>(
        m_dossier, QStringLiteral("SELECT NOORDO FROM T_ORDONNANCE WHERE NOPATIENT = ? AND DATECREATION = ? "
                                  "AND MEDECIN = ? ORDER BY NOORDO LIMIT 1"));
    // Only prescriptions with a non-empty outside number are read, in NOORDO order, so the cache
    // in ordonnance() keeps the lowest NOORDO for each number.
    m_ordoNumero = std::make_unique<InsertionPreparee>(
        m_dossier, QStringLiteral("SELECT NOORDO, NUMEROORDO FROM T_ORDONNANCE WHERE coalesce(NUMEROORDO, '') <> '' "
                                  "ORDER BY NOORDO"));
    m_majOrdoNumero = std::make_unique<InsertionPreparee>(
        m_dossier, QStringLiteral("UPDATE T_ORDONNANCE SET NOPATIENT = ?, NOMPATIENT = ?, MEDECIN = ?, DATECREATION = ? "
                                  "WHERE NOORDO = ?"));
    m_doublon = std::make_unique<InsertionPreparee>(
        m_dossier, QStringLiteral("SELECT 1 FROM T_PRESCRIPTION WHERE NOPATIENT = ? AND DATEDEBUT = ? AND CODECIP = ? "
                                  "LIMIT 1"));
    m_lignesCode = std::make_unique<InsertionPreparee>(
        m_dossier, QStringLiteral("SELECT NoPrescrip, DATEFIN, NUMEROORDO FROM T_PRESCRIPTION WHERE NOPATIENT = ? "
                                  "AND CODECIP = ? ORDER BY NoPrescrip"));
    m_archive = std::make_unique<InsertionPreparee>(
        m_dossier, QStringLiteral("UPDATE T_PRESCRIPTION SET NUMEROORDO = ? WHERE NoPrescrip = ?"));
    m_pret = true;
}

void EcrivainDossier::Efface()
{
    const struct {
        const char *table;
        const char *etape;
    } etapes[] = {{"T_ORDONNANCE", "Initialisation ordonnances ...."},
                  {"T_PATIENT", "Initialisation patients ...."},
                  {"T_PRESCRIPTION", "Initialisation Prescriptions ...."}};
    for (const auto &e : etapes) {
        if (Progression)
            Progression(QString::fromUtf8(e.etape));
        m_dossier.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(e.table)));
    }
    // The caches are emptied because the rows they point to were just deleted; the next Ecrit
    // reads them again.
    m_patients.clear();
    m_patientsLus = false;
    m_ordonnancesNumero.clear();
    m_numerosLus = false;
}

void EcrivainDossier::chargePatients()
{
    if (m_patientsLus)
        return;
    static const QString sql =
        QStringLiteral("select NOPATIENT, Identifiant, NOM, PRENOM from T_PATIENT order by NOPATIENT");
    QSqlQuery q = m_dossier.run(db::parseSql(sql), {});
    while (q.next()) {
        // Identifiers are compared case-folded, so "ab12" and "AB12" are the same patient. Rows
        // come in NOPATIENT order and later duplicates are skipped, so the lowest number wins.
        const QString cle = q.value(1).toString().toCaseFolded();
        // An empty key is no key: it matches no line of a file.
        if (cle.isEmpty() || m_patients.contains(cle))
            continue;
        m_patients.insert(cle, {q.value(0).toLongLong(), q.value(2).toString(), q.value(3).toString()});
    }
    m_dossier.checkRead(q, sql);
    m_patientsLus = true;
}

EcrivainDossier::PatientConnu EcrivainDossier::patient(const PatientLu &p)
{
    const PatientLu::MiseAJour &maj = p.miseAJour;
    const QString cle = p.identifiant.toCaseFolded();
    if (!cle.isEmpty()) {
        const auto connu = m_patients.find(cle);
        if (connu != m_patients.end()) {
            // The update runs only when the file brings something to refresh; the fields it leaves
            // empty bind NULL and so keep their stored value. Only the cached name follows the
            // update, because the first name is never changed here.
            if (maj.nom || maj.numeroChambre || maj.service || maj.noSecu || maj.sexe || maj.allergies
                || maj.medecinSiVide) {
                (*m_majPatient << maj.nom << maj.numeroChambre << maj.service << maj.noSecu << maj.sexe
                               << maj.allergies << maj.medecinSiVide << connu->numero)
                    .execute();
                if (maj.nom)
                    connu->nom = *maj.nom;
            }
            return *connu;
        }
    }

    // A new patient takes the identity of the file and what it would refresh.
    auto ou = [](const std::optional<QString> &a, const std::optional<QString> &b) { return a ? a : b; };
    InsertionPreparee &q = *m_insPatient;
    q << true << p.identifiant << ou(p.nom, maj.nom) << p.prenom << p.jeuneFille
      << ou(p.numeroChambre, maj.numeroChambre) << ou(p.service, maj.service) << ou(p.noSecu, maj.noSecu)
      << ou(p.sexe, maj.sexe) << p.dateNaissance << ou(p.allergies, maj.allergies) << ou(p.medecin, maj.medecinSiVide);
    for (int jour = 0; jour < 7; ++jour)
        q << true;   // present every weekday
    // The value returned by execute becomes the new patient's number. The creation warnings are
    // collected only when a patient is actually created.
    const PatientConnu nouveau{q.execute(), ou(p.nom, maj.nom).value_or(QString()), p.prenom.value_or(QString())};
    m_avertissements += p.avertissementsCreation;
    // A line without a key makes a patient of its own, whom no other line finds.
    if (!cle.isEmpty()) {
        // m_nouveaux lists the keys of the patients created during the current Ecrit call; Ecrit
        // clears it at the start.
        m_nouveaux.push_back(cle);
        m_patients.insert(cle, nouveau);
    }
    return nouveau;
}

qint64 EcrivainDossier::ordonnance(const PatientConnu &p, const QString &nomPatient, const OrdonnanceLue &o)
{
    using R = OrdonnanceLue::Reprise;
    // 0 stands for "no prescription found". When there is no key to search on, the cases leave it
    // at 0, which leads to a new prescription below.
    qint64 trouvee = 0;
    switch (o.reprise) {
    case R::Aucune:
        break;
    case R::PatientDate:
        if (o.date)
            trouvee = (*m_ordoPatientDate << p.numero << *o.date).premier();
        break;
    case R::PatientDateMedecin:
        if (o.date)
            trouvee = (*m_ordoPatientDateMedecin << p.numero << *o.date << o.medecin).premier();
        break;
    case R::NumeroOrdo: {
        // An empty number is no key: it would take over orders entered by hand.
        if (!o.numeroOrdo || o.numeroOrdo->isEmpty())
            break;
        // Prescriptions that already carry an outside number are loaded into the cache on first
        // use; numbers created later in the run are added to the cache as they are inserted.
        if (!m_numerosLus) {
            // The orders that carry an outside number, read once for the run.
            m_ordoNumero->lignes([&](sqlite3_stmt *s) {
                const auto *texte = static_cast<const char16_t *>(sqlite3_column_text16(s, 1));
                const QString cle = texte ? QString::fromUtf16(texte).toCaseFolded() : QString();
                if (!cle.isEmpty() && !m_ordonnancesNumero.contains(cle))
                    m_ordonnancesNumero.insert(cle, sqlite3_column_int64(s, 0));
            });
            m_numerosLus = true;
        }
        const QString cle = o.numeroOrdo->toCaseFolded();
        trouvee = m_ordonnancesNumero.value(cle);
        // A prescription found by its number is taken over: its patient, name, doctor and creation
        // date are rewritten from the file, and no new one is made.
        if (trouvee) {
            (*m_majOrdoNumero << p.numero << nomPatient << o.medecin << o.date << trouvee).execute();
            return trouvee;
        }
        // A new prescription created by number gets no modification date. It is cached at once, so
        // later lines with the same number join it.
        const qint64 nouvelle = (*m_insOrdonnance << p.numero << nomPatient << o.medecin << o.date
                                                  << std::optional<double>() << *o.numeroOrdo << false)
                                    .execute();
        m_ordonnancesNumero.insert(cle, nouvelle);
        return nouvelle;
    }
    }
    if (trouvee)
        return trouvee;
    if (o.modificationPropre && !o.erreurModification.isEmpty())
        m_avertissements << o.erreurModification;
    // Without a modification date of its own, the creation date fills both columns: o.date of 1
    // March with modificationPropre false stores 1 March as the modification date.
    const std::optional<rtl::TDateTime> modification = o.modificationPropre ? o.dateModification : o.date;
    return (*m_insOrdonnance << p.numero << nomPatient << o.medecin << o.date << modification << o.numeroOrdo << false)
        .execute();
}

bool EcrivainDossier::doublon(qint64 noPatient, rtl::TDateTime debut, const QString &code)
{
    // True as soon as one line of the patient has the same start date and the same code, whatever
    // the line's prescription.
    return (*m_doublon << noPatient << debut << code).premier() != 0;
}

void EcrivainDossier::chevauchement(qint64 noPatient, const QString &code, rtl::TDateTime reference)
{
    // Archived lines of the drug (their NUMEROORDO holds the archive date)
    // that run past the new prescription's date end the day before it;
    // current lines are left as they are, as is a line whose archive mark is
    // not a date.
    std::vector<qint64> raccourcies;
    (*m_lignesCode << noPatient << code).lignes([&](sqlite3_stmt *s) {
        // Column 0 is NoPrescrip, 1 is DATEFIN and 2 is NUMEROORDO. For example, with reference at
        // day 100, a line ending at day 120 whose archive mark reads as day 110 is kept for
        // shortening, while one archived at day 95 is not.
        const double fin = sqlite3_column_double(s, 1);
        const auto *texte = static_cast<const char16_t *>(sqlite3_column_text16(s, 2));
        const QString archive = texte ? QString::fromUtf16(texte) : QString();
        rtl::TDateTime date = 0;
        if (fin > reference && !archive.isEmpty() && rtl::TryStrToDate(archive.trimmed(), date) && date > reference)
            raccourcies.push_back(sqlite3_column_int64(s, 0));
    });
    // Dates count in days, so reference - 1 is the previous day. The ids were gathered first, so
    // the updates run only after the select has finished stepping.
    const QString veille = rtl::DateToStr(reference - 1);
    for (qint64 n : raccourcies)
        (*m_archive << veille << n).execute();
}

int EcrivainDossier::Ecrit(const FichierLu &fichier)
{
    // Both calls do their work only once per writer; the new-patient list and the warnings are
    // reset for each file.
    prepare();
    chargePatients();
    m_nouveaux.clear();
    m_avertissements.clear();
    int ecrites = 0;
    for (const LigneLue &l : fichier.lignes) {
        if (Progression)
            Progression(l.patient.nom.value_or(l.patient.miseAJour.nom.value_or(QString())) + QLatin1Char(' ')
                        + l.patient.prenom.value_or(QString()));
        const PatientConnu p = patient(l.patient);
        // The name is either the last name alone or the full name, then cut when a length is set:
        // "MARTINEZ-LOPEZ" with length 10 gives "MARTINEZ-L". A length of 0 or less keeps the
        // whole name.
        const QString nom = fichier.nomPatientSansPrenom ? p.nom : p.nomPatient();
        const QString nomPatient = fichier.longueurNomPatient > 0 ? nom.left(fichier.longueurNomPatient) : nom;
        const PrescriptionLue &m = l.prescription;
        // When the format asks for it, the code is translated first, and the translated code is
        // then used for the duplicate check, the base lookups and the inserted line.
        const QString code = m.correspondance ? m_medicaments.Correspondance(m.codeCip) : m.codeCip;
        // A duplicate is skipped before the prescription is looked for, so it never creates an
        // empty prescription; its patient, though, has already been found or created.
        if (m.sansDoublon && m.dateDebut && doublon(p.numero, *m.dateDebut, code))
            continue;

        const qint64 noOrdo = ordonnance(p, nomPatient, l.ordonnance);

        // The drug of the line, looked up in the column the format names.
        auto medicament = [&]() -> std::optional<MedicamentBase> {
            std::optional<MedicamentBase> trouve = m_medicaments.Cherche(code);
            if (!trouve)
                return trouve;
            // With SelonLongueur, a 7-character code must match the drug's CIP7 and any other
            // length its CIP13. With Toutes, whatever Cherche found is accepted.
            const bool sept = m.colonneCode == ColonneCode::SelonLongueur && code.size() == 7;
            const QString &colonne = sept ? trouve->codeCip : trouve->codeCip13;
            if (m.colonneCode != ColonneCode::Toutes && colonne.compare(code, Qt::CaseInsensitive) != 0)
                return std::nullopt;
            return trouve;
        };
        // A code is added only when it is non-empty and missing from the base, and this happens
        // before medicament() runs, so the lookup below can find a drug added here.
        if (m.ajoutBase && !code.isEmpty() && !m_medicaments.Cherche(code))
            m_medicaments.Ajoute(code, *m.ajoutBase);
        if (m.chevauchement)
            chevauchement(p.numero, code, *m.chevauchement);

        // The file's own flag and label are used unless the format takes them from the base and
        // the drug is found there.
        bool horsPilulier = m.horsPilulier.valeur;
        QString nomMed = m.nomMed;
        if (m.horsPilulier.source == RegleHorsPilulier::Source::Base || m.libelleDeLaBase) {
            if (const auto trouve = medicament()) {
                if (m.horsPilulier.source == RegleHorsPilulier::Source::Base)
                    horsPilulier = trouve->horsPilulier;
                if (m.libelleDeLaBase)
                    nomMed = trouve->libelle;
            }
        }

        InsertionPreparee &q = *m_insLigne;
        q << noOrdo << p.numero << nomPatient << nomMed << code
          << QStringLiteral("")   // NUMEROORDO: a current line
          << false                // NONRENOUVELABLE
          << m.codage << m.frequenceJour << m.dateDebut << m.dateFin << horsPilulier << m.auBesoin;
        for (const std::optional<double> &qte : m.qte)
            q << qte.value_or(0);   // a dose the file does not give is none, as on a line typed in
        for (const std::optional<rtl::TDateTime> &h : m.heureDiv)
            q << h;
        for (bool jour : m.jours)
            q << jour;
        q << m.remarque << m.commentaireAuBesoin << m.noLot1 << m.dlu1;
        q.execute();
        ++ecrites;
    }
    // Lines integrated from the file's table are added to the count.
    if (fichier.table)
        ecrites += fichier.table->Integre(*this);
    if (fichier.etablissement) {
        if (fichier.etablissement->resFiness)
            (*m_majEtablissement << fichier.etablissement->resNom << *fichier.etablissement->resFiness).execute();
        else
            (*m_majNom << fichier.etablissement->resNom).execute();
    }
    // The count covers inserted lines only; skipped duplicates are not included.
    return ecrites;
}

void EcrivainDossier::AnnuleFichier()
{
    // The rolled-back file may have created patients or renamed some: the
    // patients are read again from the dossier for the next file.
    m_nouveaux.clear();
    // The warnings are kept; the drug reference is also told to forget its state through Oublie.
    m_patients.clear();
    m_patientsLus = false;
    m_ordonnancesNumero.clear();
    m_numerosLus = false;
    m_medicaments.Oublie();
}
