#include "exchange/ecrivain.h"

#include "exchange/insertionpreparee.h"
#include "exchange/medicaments.h"
#include "exchange/tablesxml.h"
#include "platform/db/connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

namespace {

QString insertion(const QString &table, const QStringList &colonnes)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, colonnes.join(QStringLiteral(", ")),
             QStringList(colonnes.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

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
    if (m_pret)
        return;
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
    m_patients.clear();
    m_patientsLus = false;
}

void EcrivainDossier::chargePatients()
{
    if (m_patientsLus)
        return;
    static const QString sql =
        QStringLiteral("select NOPATIENT, Identifiant, NOM, PRENOM from T_PATIENT order by NOPATIENT");
    QSqlQuery q = m_dossier.run(db::parseSql(sql), {});
    while (q.next()) {
        const QString cle = q.value(1).toString().toCaseFolded();
        // An empty key is no key: it matches no line of a file.
        if (cle.isEmpty() || m_patients.contains(cle))
            continue;
        m_patients.insert(cle, {q.value(0).toLongLong(),
                                q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString()});
    }
    m_dossier.checkRead(q, sql);
    m_patientsLus = true;
}

const EcrivainDossier::PatientConnu &EcrivainDossier::patient(const PatientLu &p)
{
    const QString cle = p.identifiant.toCaseFolded();
    const auto connu = m_patients.constFind(cle);
    if (connu != m_patients.constEnd())
        return *connu;

    InsertionPreparee &q = *m_insPatient;
    q << true << p.identifiant << p.nom << p.prenom << p.jeuneFille << p.numeroChambre << p.service << p.noSecu
      << p.sexe << p.dateNaissance << p.allergies << p.medecin;
    for (int jour = 0; jour < 7; ++jour)
        q << true;   // present every weekday
    const qint64 numero = q.execute();
    m_nouveaux.push_back(cle);
    return *m_patients.insert(cle, {numero,
                                    p.nom.value_or(QString()) + QLatin1Char(' ') + p.prenom.value_or(QString())});
}

int EcrivainDossier::Ecrit(const FichierLu &fichier)
{
    prepare();
    chargePatients();
    m_nouveaux.clear();
    int ecrites = 0;
    for (const LigneLue &l : fichier.lignes) {
        if (Progression)
            Progression(l.patient.nom.value_or(QString()) + QLatin1Char(' ') + l.patient.prenom.value_or(QString()));
        const PatientConnu &p = patient(l.patient);
        const QString nomPatient =
            fichier.longueurNomPatient > 0 ? p.nomPatient.left(fichier.longueurNomPatient) : p.nomPatient;

        const qint64 noOrdo = (*m_insOrdonnance << p.numero << nomPatient << l.ordonnance.medecin
                                                 << l.ordonnance.date << l.ordonnance.date << l.ordonnance.numeroOrdo
                                                 << false)
                                   .execute();

        const PrescriptionLue &m = l.prescription;
        bool horsPilulier = m.horsPilulier.valeur;
        if (m.horsPilulier.source == RegleHorsPilulier::Source::Base)
            if (const auto medicament = m_medicaments.Cherche(m.codeCip))
                horsPilulier = medicament->horsPilulier;

        InsertionPreparee &q = *m_insLigne;
        q << noOrdo << p.numero << nomPatient << m.nomMed << m.codeCip
          << QStringLiteral("")   // NUMEROORDO: a current line
          << false                // NONRENOUVELABLE
          << m.codage << m.frequenceJour << m.dateDebut << m.dateFin << horsPilulier << m.auBesoin;
        for (const std::optional<double> &qte : m.qte)
            q << qte;
        for (const std::optional<rtl::TDateTime> &h : m.heureDiv)
            q << h;
        for (bool jour : m.jours)
            q << jour;
        q << m.remarque << m.commentaireAuBesoin << m.noLot1 << m.dlu1;
        q.execute();
        ++ecrites;
    }
    if (fichier.table)
        ecrites += fichier.table->Integre(*this);
    if (fichier.etablissement) {
        (*m_majEtablissement << fichier.etablissement->resNom << fichier.etablissement->resFiness).execute();
    }
    return ecrites;
}

void EcrivainDossier::AnnuleFichier()
{
    for (const QString &cle : m_nouveaux)
        m_patients.remove(cle);
    m_nouveaux.clear();
}
