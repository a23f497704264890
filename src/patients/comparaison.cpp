/*
 * Sets another dossier file beside the open one and copies patients and prescription lines across.
 * The other file is read on Connexion2 through ADOpatient2 and QPresc2; the open dossier, on the
 * data module's connection, goes through Qpatient and QPresc. Each side's prescription query is
 * reopened for its current patient by SuitAlternatif or SuitActuel, so one of these must run after
 * that side's patient moves. Copies insert the current rows of ADOpatient2 or QPresc2 into the
 * open dossier column by column, then refresh the open side and place its cursor on what was
 * copied. Viewing and deleting go through a TraitementPatient built for the current line.
 */
#include "patients/comparaison.h"

#include "data/datamodule1.h"
#include "data/dossierschema.h"
#include "data/globals.h"
#include "patients/ligneprescription.h"
#include "patients/traitement.h"
#include "patients/wdetprescription.h"
#include "platform/db/databasefile.h"
#include "platform/db/schema.h"
#include "platform/db/sqltext.h"
#include "platform/rtl/format.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "platform/db/ordrenoms.h"

#include <QDialog>

#include <stdexcept>

using db::serie;

// Only current lines are read: a line with a non-empty NUMEROORDO is left out. Lines are ordered
// by drug name, then by key for lines of the same drug.
const QString TexteQPrescComparaison = QStringLiteral(
    "Select * From T_prescription\nwhere Nopatient = :noPat\nand coalesce(numeroordo, '') = ''\n"
    "order by nommed, NOPRESCRIP");

namespace {
const QString kNoPatient = QStringLiteral("NOPATIENT");
const QString kNoPrescrip = QStringLiteral("NOPRESCRIP");

// An INSERT of the columns the source row has, with the extra values first.
qint64 Insere(db::Connection &c, const QString &table, db::Dataset &source, const QStringList &colonnes,
              const QStringList &extras = {}, const QVariantList &valeursExtras = {})
{
    // The key column is in neither column list, so the database gives the new row its key, which
    // lastInsertId reports.
    QStringList noms = extras;
    QVariantList valeurs = valeursExtras;
    for (const QString &col : colonnes) {
        // A column the source lacks is dropped from both the names and the values, so the two
        // lists stay aligned.
        if (!source.hasField(col))
            continue;   // an older dossier without the column
        noms << col;
        valeurs << source.FieldByName(col).value();
    }
    QStringList cites, places;
    for (const QString &n : noms) {
        cites << db::quoteName(n);
        // One positional "?" per column, bound in the same order as the names.
        places << QStringLiteral("?");
    }
    c.exec(QStringLiteral("insert into ") + db::quoteName(table) + QStringLiteral(" (") + cites.join(QLatin1Char(','))
               + QStringLiteral(") values (") + places.join(QLatin1Char(',')) + QLatin1Char(')'),
           valeurs);
    return c.lastInsertId();
}

} // namespace

// The two "2" datasets run on Connexion2 and the other two on the open dossier's connection. Only
// their SQL is set here; nothing is opened.
Comparaison::Comparaison(TDatamodule1 &dm, TDataModuleDib *dib)
    : ADOpatient2(&Connexion2), QPresc2(&Connexion2), Qpatient(&dm.ADOConnection1), QPresc(&dm.ADOConnection1),
      m_dm(dm), m_dib(dib)
{
    ADOpatient2.setSql(QStringLiteral("select * from T_PATIENT order by NOPATIENT"));
    QPresc2.setSql(TexteQPrescComparaison);
    // Only active patients of the open dossier are offered, whereas the other dossier lists every
    // patient by number.
    Qpatient.setSql(QStringLiteral("select * from T_patient\nwhere ACTIF <> 0\norder by ") + db::ParNom(QStringLiteral("nom")) + QLatin1Char(',') + db::ParNom(QStringLiteral("prenom")));
    QPresc.setSql(TexteQPrescComparaison);
}

Comparaison::~Comparaison()
{
    Ferme();
}

const QStringList &Comparaison::ColonnesPatient()
{
    static const QStringList c = [] {
        // NOPATIENT is absent from this list, so a copied patient gets a new key.
        QStringList l{QStringLiteral("NOM"),          QStringLiteral("PRENOM"),        QStringLiteral("JEUNEFILLE"),
                      QStringLiteral("SEXE"),         QStringLiteral("DATENAISSANCE"), QStringLiteral("NOSECU"),
                      QStringLiteral("SERVICE"),      QStringLiteral("NUMEROCHAMBRE"), QStringLiteral("NUMEROLIT"),
                      QStringLiteral("DATEENTREE"),   QStringLiteral("DATESORTIE"),    QStringLiteral("MEDECIN"),
                      QStringLiteral("ALLERGIES"),    QStringLiteral("COMMENTAIRES"),  QStringLiteral("ACTIF"),
                      QStringLiteral("IDENTIFIANT"),  QStringLiteral("PHOTOPATIENT"),  QStringLiteral("GUID"),
                      QStringLiteral("COMMENTAIRECOURT"), QStringLiteral("COULEUR"),
                      QStringLiteral("DATEPASSAGEMEDECIN")};
        // Besides the series db::serie builds, the loop adds RES11, RES21, up to RES71: the day
        // number followed by 1.
        l << serie(QStringLiteral("HOR"), 1, 8) << serie(QStringLiteral("HDIV"), 1, 8);
        for (int jour = 1; jour <= 7; ++jour)
            l << QStringLiteral("RES") + QString::number(jour) + QLatin1Char('1');
        return l;
    }();
    return c;
}

const QStringList &Comparaison::ColonnesLigne()
{
    static const QStringList c = [] {
        // NOPRESCRIP and NOPATIENT are left out: the line gets a new key, and copieLigne supplies
        // the patient as an extra value.
        QStringList l{QStringLiteral("NUMEROORDO"), QStringLiteral("NOMMED"),   QStringLiteral("CODECIP"),
                      QStringLiteral("DATEDEBUT"),  QStringLiteral("DATEFIN"),  QStringLiteral("DATEVERIFICATION"),
                      QStringLiteral("POSOLOGIE"),  QStringLiteral("COMMENTAIREAUBESOIN")};
        l << serie(QStringLiteral("QTE"), 1, 8);
        l << QStringLiteral("AUBESOIN") << QStringLiteral("HORSPILULIER") << QStringLiteral("NOLOT1")
          << QStringLiteral("DLU1");
        l << serie(QStringLiteral("D"), 1, 31, 2);
        l << QStringLiteral("REMARQUE") << QStringLiteral("NONRENOUVELABLE") << QStringLiteral("ORDRE")
          << QStringLiteral("CODAGEPRESCRIPTION");
        l << serie(QStringLiteral("HEUREDIV"), 1, 4) << serie(QStringLiteral("QTEDIV"), 1, 4);
        l << QStringLiteral("IDOSIRIS") << QStringLiteral("FREQUENCEJOUR") << QStringLiteral("INDEXDEBUT")
          << QStringLiteral("MEDECIN") << QStringLiteral("DIRECTIVE") << QStringLiteral("APILER");
        return l;
    }();
    return c;
}

void Comparaison::Ferme()
{
    // The prescription queries close before their patient queries, and the connection closes last,
    // after every dataset on it.
    QPresc2.Close();
    ADOpatient2.Close();
    QPresc.Close();
    Qpatient.Close();
    Connexion2.close();
}

void Comparaison::Ouvre(const QString &chemin)
{
    // Closing first drops any earlier file, even when opening the new one fails.
    Ferme();
    try {
        VerifieDossier(chemin);
        db::openForReading(Connexion2, chemin);
        ADOpatient2.Open();
        Qpatient.Open();
        // As soon as the lists open, each side's lines follow its first patient.
        SuitAlternatif();
        SuitActuel();
    } catch (...) {
        Ferme();
        throw;
    }
}

void Comparaison::SuitAlternatif()
{
    QPresc2.Close();
    // A closed patient list leaves the lines closed. An empty list opens them with patient 0.
    if (!ADOpatient2.Active())
        return;
    QPresc2.setParam(QStringLiteral("noPat"),
                     ADOpatient2.IsEmpty() ? 0 : ADOpatient2.FieldByName(kNoPatient).asLargeInt());
    QPresc2.Open();
}

void Comparaison::SuitActuel()
{
    QPresc.Close();
    if (!Qpatient.Active())
        return;
    QPresc.setParam(QStringLiteral("noPat"), Qpatient.IsEmpty() ? 0 : Qpatient.FieldByName(kNoPatient).asLargeInt());
    QPresc.Open();
}

int Comparaison::JoursAlerte(const QString &texte)
{
    bool ok = false;
    const int n = texte.trimmed().toInt(&ok);
    // Whitespace is trimmed first: " 7 " gives 7, while "" or "abc" gives 3. A negative number is
    // kept as typed.
    return ok ? n : 3;
}

bool Comparaison::VerifieeRecemment(rtl::TDateTime dateVerification, rtl::TDateTime aujourdhui, int jours)
{
    // The bound itself counts as recent: with 3 days, a line verified exactly three days before
    // today is flagged.
    return dateVerification >= aujourdhui - jours;
}

QString Comparaison::OrdonnancesRecentes()
{
    // With no other file open, the text is empty.
    if (!Ouverte())
        return {};
    static const QString sql = QStringLiteral(
        "select T_PRESCRIPTION.DATEVERIFICATION, T_PATIENT.NOM, T_PRESCRIPTION.NOMMED\n"
        "from T_PATIENT join T_PRESCRIPTION on T_PRESCRIPTION.NOPATIENT = T_PATIENT.NOPATIENT\n"
        "where coalesce(T_PRESCRIPTION.NUMEROORDO, '') = '' and T_PRESCRIPTION.DATEVERIFICATION >= :depuis\n"
        "order by T_PATIENT.NOPATIENT, T_PRESCRIPTION.NOMMED, T_PRESCRIPTION.NOPRESCRIP");
    QString texte;
    // The window is fixed at three days, whatever alert days were typed. Each entry ends with a
    // carriage return.
    QSqlQuery q = Connexion2.run(db::parseSql(sql), {rtl::Date() - 3});
    while (q.next())
        texte += rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), q.value(0).toDouble()) + QLatin1Char(' ')
               + q.value(1).toString() + QStringLiteral(" - ") + q.value(2).toString() + QLatin1Char('\r');
    Connexion2.checkRead(q, sql);
    return texte;
}

bool Comparaison::droit() const
{
    // Without the modify right the user only hears a beep, and every command then returns false
    // without acting.
    if (DroitModification)
        return true;
    ui::prompts().beep();
    return false;
}

qint64 Comparaison::copieLigne(qint64 noPatient)
{
    // QPresc2's current row is the source, and the line is given the patient passed in.
    return Insere(m_dm.ADOConnection1, QStringLiteral("T_PRESCRIPTION"), QPresc2, ColonnesLigne(), {kNoPatient},
                  {noPatient});
}

void Comparaison::rouvreActuel(qint64 patient, qint64 ligne)
{
    // Qpatient is refreshed so that a newly copied patient appears. The line is located only after
    // SuitActuel has reopened that patient's lines.
    Qpatient.Refresh();
    if (patient != 0)
        Qpatient.Locate(kNoPatient, patient);
    SuitActuel();
    if (ligne != 0)
        QPresc.Locate(kNoPrescrip, ligne);
}

bool Comparaison::CopieResident()
{
    if (!droit())
        return false;
    // These conditions are checked before the question, so the user is asked only when a copy can
    // be made.
    if (!ADOpatient2.Active() || ADOpatient2.IsEmpty() || !Qpatient.Active())
        return false;
    if (!ui::prompts().yesNo(QStringLiteral("Copier ce patient avec ses prescriptions ?")))
        return false;
    db::Connection &c = m_dm.ADOConnection1;
    qint64 patient = 0;
    {
        // The patient and all of his lines are inserted in one transaction; if an insert throws,
        // the scope is left without commit having been called.
        db::Transaction t(c);
        patient = Insere(c, QStringLiteral("T_PATIENT"), ADOpatient2, ColonnesPatient());
        // This relies on SuitAlternatif having opened QPresc2 for the patient just copied.
        for (QPresc2.First(); !QPresc2.Eof(); QPresc2.Next())
            copieLigne(patient);
        t.commit();
    }
    rouvreActuel(patient, 0);
    return true;
}

bool Comparaison::CopieTraitement()
{
    if (!droit())
        return false;
    if (!QPresc2.Active() || QPresc2.IsEmpty())
        return false;
    if (!Qpatient.Active() || Qpatient.IsEmpty()) {
        ui::prompts().warning(QStringLiteral("Choisissez d'abord le patient de votre base qui recevra ce traitement."));
        return false;
    }
    const qint64 patient = Qpatient.FieldByName(kNoPatient).asLargeInt();
    // The copy loop walks QPresc2 to its end, so the user's position is saved here and put back
    // afterwards.
    const int position = QPresc2.RecNo();
    db::Connection &c = m_dm.ADOConnection1;
    {
        db::Transaction t(c);
        for (QPresc2.First(); !QPresc2.Eof(); QPresc2.Next())
            copieLigne(patient);
        t.commit();
    }
    QPresc2.setRecNo(position);
    rouvreActuel(patient, 0);
    return true;
}

bool Comparaison::CopieMedicament()
{
    if (!droit())
        return false;
    if (!QPresc2.Active() || QPresc2.IsEmpty())
        return false;
    if (!Qpatient.Active() || Qpatient.IsEmpty()) {
        ui::prompts().warning(QStringLiteral("Choisissez d'abord le patient de votre base qui recevra ce médicament."));
        return false;
    }
    const qint64 patient = Qpatient.FieldByName(kNoPatient).asLargeInt();
    qint64 ligne = 0;
    {
        db::Transaction t(m_dm.ADOConnection1);
        // Only the current row is copied. Its new key is kept so that the open side lands on the
        // new line.
        ligne = copieLigne(patient);
        t.commit();
    }
    rouvreActuel(patient, ligne);
    return true;
}

// Viewing and deleting work on the current line of the dossier's side: the patient is read
// again and the line looked up afresh, so a line deleted meanwhile is told, never acted on.
bool Comparaison::surLigneActuelle(const std::function<void(TraitementPatient &)> &action, bool garderLigne)
{
    if (!droit())
        return false;
    if (!QPresc.Active() || QPresc.IsEmpty())
        return false;
    const qint64 patient = Qpatient.FieldByName(kNoPatient).asLargeInt();
    const qint64 ligne = QPresc.FieldByName(kNoPrescrip).asLargeInt();
    PatientTraitement p;
    // The patient is read again from the database; one removed since the list was filled throws
    // instead of being acted on.
    if (!p.Lit(m_dm.ADOConnection1, patient))
        throw std::runtime_error("Ce patient n'existe plus.");
    TraitementPatient t(m_dm, m_dib, p);
    // An editor set by the caller is used first. The default one captures t by reference, so it
    // must not be kept beyond this call.
    t.ExecEditeur = ExecEditeur ? ExecEditeur : [this, &t](db::Dataset &l) {
        TFdetPrescription editeur(l, t.Patient, m_dib);
        return ui::ouvre(editeur) == QDialog::Accepted;
    };
    t.Positiondepart = ligne;
    t.Rafraichir();
    // The line is looked up in the freshly loaded treatment, so a line deleted meanwhile throws
    // here.
    if (!t.VaSurLigne(ligne))
        throw std::runtime_error("Cette prescription n'existe plus.");
    action(t);
    // After a deletion the line no longer exists, so only the patient is located again; after
    // viewing, the same line is reselected.
    rouvreActuel(patient, garderLigne ? ligne : 0);
    return true;
}

bool Comparaison::VoirPrescription()
{
    return surLigneActuelle([](TraitementPatient &t) { t.Modifier(); }, true);
}

bool Comparaison::SupprimePrescription()
{
    return surLigneActuelle([](TraitementPatient &t) { t.Supprimer(); }, false);
}
