#include "exchange/ecrivain.h"

#include "exchange/medicaments.h"
#include "platform/db/connection.h"

#include <QSqlError>
#include <QStringList>

namespace {

QVariant texte(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant date(const std::optional<rtl::TDateTime> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant reel(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant entier(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }
int ouiNon(bool v) { return v ? -1 : 0; }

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

void EcrivainDossier::exec(QSqlQuery &q, const QString &sql)
{
    if (!q.exec())
        m_dossier.fail(q.lastError(), sql);
}

void EcrivainDossier::prepare()
{
    if (m_pret)
        return;
    const QStringList presence = {QStringLiteral("RES11"), QStringLiteral("RES21"), QStringLiteral("RES31"),
                                  QStringLiteral("RES41"), QStringLiteral("RES51"), QStringLiteral("RES61"),
                                  QStringLiteral("RES71")};
    m_sqlPatient = insertion(QStringLiteral("T_PATIENT"),
                             QStringList{QStringLiteral("ACTIF"), QStringLiteral("Identifiant"), QStringLiteral("NOM"),
                                         QStringLiteral("PRENOM"), QStringLiteral("JEUNEFILLE"),
                                         QStringLiteral("NumeroChambre"), QStringLiteral("Service"),
                                         QStringLiteral("NoSecu"), QStringLiteral("SEXE"),
                                         QStringLiteral("DateNaissance"), QStringLiteral("Allergies"),
                                         QStringLiteral("MEDECIN")}
                                 + presence);
    m_sqlOrdonnance = insertion(QStringLiteral("T_ORDONNANCE"),
                                {QStringLiteral("NOPATIENT"), QStringLiteral("NOMPATIENT"), QStringLiteral("MEDECIN"),
                                 QStringLiteral("DATECREATION"), QStringLiteral("DATEMODIFICATION"),
                                 QStringLiteral("NUMEROORDO"), QStringLiteral("REGENEREE")});
    m_sqlLigne = insertion(QStringLiteral("T_PRESCRIPTION"),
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
    m_sqlEtablissement = QStringLiteral("UPDATE T_MISC SET ResNom = ?, ResFiness = ?");

    auto prepare = [this](std::optional<QSqlQuery> &q, const QString &sql) {
        q.emplace(m_dossier.database());
        if (!q->prepare(sql))
            m_dossier.fail(q->lastError(), sql);
    };
    prepare(m_insPatient, m_sqlPatient);
    prepare(m_insOrdonnance, m_sqlOrdonnance);
    prepare(m_insLigne, m_sqlLigne);
    prepare(m_majEtablissement, m_sqlEtablissement);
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

    QSqlQuery &q = *m_insPatient;
    int i = 0;
    q.bindValue(i++, -1);   // ACTIF
    q.bindValue(i++, p.identifiant);
    for (const std::optional<QString> *v : {&p.nom, &p.prenom, &p.jeuneFille, &p.numeroChambre, &p.service,
                                             &p.noSecu, &p.sexe})
        q.bindValue(i++, texte(*v));
    q.bindValue(i++, date(p.dateNaissance));
    q.bindValue(i++, texte(p.allergies));
    q.bindValue(i++, texte(p.medecin));
    for (int jour = 0; jour < 7; ++jour)
        q.bindValue(i++, -1);   // present every weekday
    exec(q, m_sqlPatient);
    m_nouveaux.push_back(cle);
    return *m_patients.insert(cle, {q.lastInsertId().toLongLong(),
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

        QSqlQuery &o = *m_insOrdonnance;
        o.bindValue(0, p.numero);
        o.bindValue(1, nomPatient);
        o.bindValue(2, l.ordonnance.medecin);
        o.bindValue(3, date(l.ordonnance.date));
        o.bindValue(4, date(l.ordonnance.date));
        o.bindValue(5, texte(l.ordonnance.numeroOrdo));
        o.bindValue(6, 0);   // REGENEREE
        exec(o, m_sqlOrdonnance);
        const qint64 noOrdo = o.lastInsertId().toLongLong();

        const PrescriptionLue &m = l.prescription;
        bool horsPilulier = m.horsPilulier.valeur;
        if (m.horsPilulier.source == RegleHorsPilulier::Source::Base)
            if (const auto medicament = m_medicaments.Cherche(m.codeCip))
                horsPilulier = medicament->horsPilulier;

        QSqlQuery &q = *m_insLigne;
        int i = 0;
        q.bindValue(i++, noOrdo);
        q.bindValue(i++, p.numero);
        q.bindValue(i++, nomPatient);
        q.bindValue(i++, m.nomMed);
        q.bindValue(i++, m.codeCip);
        q.bindValue(i++, QStringLiteral(""));   // NUMEROORDO: a current line
        q.bindValue(i++, 0);                             // NONRENOUVELABLE
        q.bindValue(i++, m.codage);
        q.bindValue(i++, entier(m.frequenceJour));
        q.bindValue(i++, date(m.dateDebut));
        q.bindValue(i++, date(m.dateFin));
        q.bindValue(i++, ouiNon(horsPilulier));
        q.bindValue(i++, ouiNon(m.auBesoin));
        for (const std::optional<double> &qte : m.qte)
            q.bindValue(i++, reel(qte));
        for (const std::optional<rtl::TDateTime> &h : m.heureDiv)
            q.bindValue(i++, date(h));
        for (bool jour : m.jours)
            q.bindValue(i++, ouiNon(jour));
        q.bindValue(i++, texte(m.remarque));
        q.bindValue(i++, texte(m.commentaireAuBesoin));
        q.bindValue(i++, texte(m.noLot1));
        q.bindValue(i++, date(m.dlu1));
        exec(q, m_sqlLigne);
        ++ecrites;
    }
    if (fichier.etablissement) {
        QSqlQuery &e = *m_majEtablissement;
        e.bindValue(0, fichier.etablissement->resNom);
        e.bindValue(1, fichier.etablissement->resFiness);
        exec(e, m_sqlEtablissement);
    }
    return ecrites;
}

void EcrivainDossier::AnnuleFichier()
{
    for (const QString &cle : m_nouveaux)
        m_patients.remove(cle);
    m_nouveaux.clear();
}
