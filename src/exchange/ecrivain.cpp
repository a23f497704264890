#include "exchange/ecrivain.h"

#include "exchange/medicaments.h"
#include "platform/db/connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

/// One statement of the dossier prepared once and run for every row, its
/// values bound in the order of its parameters:
///   ins << noPatient << nom << std::optional<QString>() ; ins.execute();
class InsertionPreparee {
public:
    InsertionPreparee(db::Connection &c, const QString &sql) : m_c(c), m_sql(sql)
    {
        sqlite3 *base = c.handle();
        if (!base)
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Aucune base de données n'est ouverte."));
        if (sqlite3_prepare16_v2(base, sql.utf16(), int(sql.size() * 2), &m_stmt, nullptr) != SQLITE_OK)
            echec();
    }
    ~InsertionPreparee() { sqlite3_finalize(m_stmt); }
    InsertionPreparee(const InsertionPreparee &) = delete;
    InsertionPreparee &operator=(const InsertionPreparee &) = delete;

    /// A text, empty when null.
    InsertionPreparee &operator<<(const QString &v)
    {
        const void *texte = v.isEmpty() ? static_cast<const void *>(u"") : static_cast<const void *>(v.constData());
        return verifie(sqlite3_bind_text16(m_stmt, ++m_i, texte, int(v.size() * 2), SQLITE_TRANSIENT));
    }
    InsertionPreparee &operator<<(const std::optional<QString> &v) { return v ? *this << *v : nul(); }
    InsertionPreparee &operator<<(double v) { return verifie(sqlite3_bind_double(m_stmt, ++m_i, v)); }
    InsertionPreparee &operator<<(const std::optional<double> &v) { return v ? *this << *v : nul(); }
    InsertionPreparee &operator<<(qint64 v) { return verifie(sqlite3_bind_int64(m_stmt, ++m_i, v)); }
    InsertionPreparee &operator<<(int v) { return *this << qint64(v); }
    InsertionPreparee &operator<<(const std::optional<int> &v) { return v ? *this << *v : nul(); }
    /// A Yes/No column: -1 yes, 0 no.
    InsertionPreparee &operator<<(bool v) { return *this << qint64(v ? -1 : 0); }
    InsertionPreparee &nul() { return verifie(sqlite3_bind_null(m_stmt, ++m_i)); }

    /// Runs the statement with the values bound; the key of the row inserted.
    qint64 execute()
    {
        m_i = 0;
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            sqlite3_reset(m_stmt);
            echec();
        }
        sqlite3_reset(m_stmt);
        return sqlite3_last_insert_rowid(sqlite3_db_handle(m_stmt));
    }

private:
    InsertionPreparee &verifie(int rc)
    {
        if (rc != SQLITE_OK)
            echec();
        return *this;
    }
    [[noreturn]] void echec()
    {
        sqlite3 *base = m_c.handle();
        const QString texte = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(base)));
        m_c.fail(QSqlError(QString(), texte, QSqlError::StatementError,
                           QString::number(sqlite3_extended_errcode(base))),
                 m_sql);
    }

    db::Connection &m_c;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    int m_i = 0;
};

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
