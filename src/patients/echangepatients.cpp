/*
 * Copies chosen patients, and optionally their prescription lines, from a second dossier file into
 * the open dossier. ouvre must come first: it closes any earlier source, opens the file read-only
 * and lists its patients in m_patients; ferme empties both. importe reads every requested row
 * through Lit, which keeps only the wanted columns that are present and non-NULL. Only after all
 * reads succeed does it write each Ligne through Ecrit, inside one transaction of
 * dm.ADOConnection1, tying each patient's lines to the key his insert returned.
 */
#include "patients/echangepatients.h"

#include "data/datamodule1.h"
#include "data/dossierschema.h"
#include "platform/db/databasefile.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "platform/ui/commande.h"

#include <QVariant>

#include <stdexcept>

// Built again on each call because the service, room and bed columns depend on the flag. NOPATIENT
// is never listed, so each insert gets a new key in the open dossier; the db::serie calls append
// the series built from each prefix and range.
QStringList ColonnesPatientCopiees(bool serviceEtChambre)
{
    QStringList c = {QStringLiteral("NOM"), QStringLiteral("PRENOM"), QStringLiteral("JEUNEFILLE"),
                     QStringLiteral("SEXE"), QStringLiteral("DATENAISSANCE"), QStringLiteral("NOSECU")};
    if (serviceEtChambre)
        c << QStringLiteral("SERVICE") << QStringLiteral("NUMEROCHAMBRE") << QStringLiteral("NUMEROLIT");
    c << QStringLiteral("DATEENTREE") << QStringLiteral("DATESORTIE") << QStringLiteral("MEDECIN")
      << QStringLiteral("ALLERGIES") << QStringLiteral("COMMENTAIRES") << QStringLiteral("ACTIF")
      << QStringLiteral("IDENTIFIANT") << QStringLiteral("PHOTOPATIENT") << QStringLiteral("GUID")
      << QStringLiteral("COMMENTAIRECOURT") << QStringLiteral("COULEUR") << QStringLiteral("DATEPASSAGEMEDECIN");
    c << db::serie(QStringLiteral("HOR"), 1, 8) << db::serie(QStringLiteral("HDIV"), 1, 8);
    c << db::serie(QStringLiteral("RES"), 1, 7, 0, QStringLiteral("1"));
    c << QStringLiteral("MESSAGEALERTE");
    return c;
}

const QStringList &ColonnesLigneCopiees()
{
    // Built once on first use and shared by every later call. NOPATIENT is left out here too,
    // because importe appends the new patient's key to each line.
    static const QStringList c = [] {
        QStringList l = {QStringLiteral("NOMPATIENT"), QStringLiteral("NOCHAMBRE"), QStringLiteral("NUMEROORDO"),
                         QStringLiteral("NOMMED"), QStringLiteral("CODECIP"), QStringLiteral("DATEDEBUT"),
                         QStringLiteral("DATEFIN"), QStringLiteral("DATEVERIFICATION"), QStringLiteral("POSOLOGIE"),
                         QStringLiteral("COMMENTAIREAUBESOIN")};
        l << db::serie(QStringLiteral("QTE"), 1, 8);
        l << QStringLiteral("AUBESOIN") << QStringLiteral("HORSPILULIER") << QStringLiteral("NOLOT1")
          << QStringLiteral("DLU1");
        l << db::serie(QStringLiteral("D"), 1, 31, 2);
        l << QStringLiteral("REMARQUE") << QStringLiteral("NONRENOUVELABLE") << QStringLiteral("ORDRE")
          << QStringLiteral("CODAGEPRESCRIPTION");
        l << db::serie(QStringLiteral("HEUREDIV"), 1, 4) << db::serie(QStringLiteral("QTEDIV"), 1, 4);
        l << QStringLiteral("IDOSIRIS") << QStringLiteral("FREQUENCEJOUR") << QStringLiteral("INDEXDEBUT")
          << QStringLiteral("MEDECIN") << QStringLiteral("DIRECTIVE") << QStringLiteral("APILER");
        return l;
    }();
    return c;
}

namespace {

// One row to write: the columns the source holds and their values. A column
// the source lacks, or holds NULL in, is left to the dossier's default.
struct Ligne {
    QStringList colonnes;
    QVariantList valeurs;
};

// Walks the wanted names in their order, so colonnes and valeurs stay aligned index by index,
// which Ecrit relies on. A column whose name starts with HOR is converted to an integer, one
// starting with HDIV to a date-time, and any other keeps the field's own value.
Ligne Lit(db::Dataset &q, const QStringList &colonnes)
{
    Ligne l;
    for (const QString &nom : colonnes) {
        if (!q.hasField(nom))
            continue;
        const db::Field f = q.FieldByName(nom);
        if (f.isNull())
            continue;
        QVariant v = f.value();
        if (nom.startsWith(QLatin1String("HOR")))
            v = f.asInteger();
        else if (nom.startsWith(QLatin1String("HDIV")))
            v = f.asDateTime();
        l.colonnes << nom;
        l.valeurs << v;
    }
    return l;
}

qint64 Ecrit(db::Connection &c, const QString &table, Ligne l)
{
    QStringList parametres;
    // Placeholders are numbered by position: columns NOM and PRENOM give insert into T_PATIENT
    // (NOM, PRENOM) values (:v0, :v1), and valeurs supplies the values in that same order.
    for (int i = 0; i < l.colonnes.size(); ++i)
        parametres << QStringLiteral(":v%1").arg(i);
    c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(table, l.colonnes.join(QStringLiteral(", ")), parametres.join(QStringLiteral(", "))),
           l.valeurs);
    return c.lastInsertId();
}

// Everything read for one patient before any write: his row and, when asked, his prescription
// lines.
struct Copie {
    Ligne patient;
    std::vector<Ligne> lignes;
};

} // namespace

void EchangePatients::ouvre(const QString &chemin)
{
    // Closing first means a failing VerifieDossier or open leaves no earlier source or patient
    // list behind.
    ferme();
    VerifieDossier(chemin);
    db::openForReading(m_source, chemin);
    try {
        db::Dataset q(&m_source);
        q.setSql(QStringLiteral("select * from T_PATIENT order by NOPATIENT"));
        q.Open();
        // SERVICE is read only when the source table has it; otherwise the entry's service is an
        // empty string.
        for (q.First(); !q.Eof(); q.Next())
            m_patients.push_back({q.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt(),
                                  q.FieldByName(QStringLiteral("NOM")).asString(),
                                  q.FieldByName(QStringLiteral("PRENOM")).asString(),
                                  q.hasField(QStringLiteral("SERVICE"))
                                      ? q.FieldByName(QStringLiteral("SERVICE")).asString()
                                      : QString()});
    } catch (...) {
        // A failure while reading clears the half-filled list and closes the file before the error
        // goes on.
        ferme();
        throw;
    }
}

void EchangePatients::ferme()
{
    m_patients.clear();
    m_source.close();
}

QList<qint64> EchangePatients::importe(TDatamodule1 &dm, const QList<qint64> &patients, bool traitements,
                                       bool serviceEtChambre)
{
    if (!ouvert())
        throw std::runtime_error("Aucune base n'est ouverte pour y chercher des patients.");

    // Everything read from the other file first.
    std::vector<Copie> copies;
    const QStringList colonnesPatient = ColonnesPatientCopiees(serviceEtChambre);
    db::Dataset p(&m_source);
    p.setSql(QStringLiteral("Select * from T_patient\nwhere nopatient = :nopat"));
    db::Dataset l(&m_source);
    l.setSql(QStringLiteral("Select * from T_prescription\nwhere nopatient = :nopat\norder by ordre"));
    // Each key is looked up again in the source, so a patient removed since ouvre stops the whole
    // copy before anything is written. With keys {12, 15}, p is opened for 12, then closed and
    // reopened for 15; l follows the same pattern.
    for (qint64 no : patients) {
        p.Close();
        p.setParam(QStringLiteral("nopat"), no);
        p.Open();
        if (p.IsEmpty())
            throw std::runtime_error(
                QStringLiteral("Le patient n° %1 n'est plus dans la base choisie : aucun patient n'a été recopié.")
                    .arg(no)
                    .toStdString());
        Copie c{Lit(p, colonnesPatient), {}};
        if (traitements) {
            l.Close();
            l.setParam(QStringLiteral("nopat"), no);
            l.Open();
            for (l.First(); !l.Eof(); l.Next())
                c.lignes.push_back(Lit(l, ColonnesLigneCopiees()));
        }
        copies.push_back(std::move(c));
    }
    p.Close();
    l.Close();

    // Then every copy in one transaction of the open dossier.
    QList<qint64> nouveaux;
    // Writes go through dm's shared connection. commit is reached only after every insert has
    // succeeded, so an exception leaves tr uncommitted.
    db::Connection &d = dm.ADOConnection1;
    try {
        db::Transaction tr(d);
        for (Copie &c : copies) {
            const qint64 no = Ecrit(d, QStringLiteral("T_PATIENT"), c.patient);
            for (Ligne &ligne : c.lignes) {
                // A line's columns never include NOPATIENT, so appending it here links the copy to
                // the patient just inserted.
                ligne.colonnes << QStringLiteral("NOPATIENT");
                ligne.valeurs << no;
                Ecrit(d, QStringLiteral("T_PRESCRIPTION"), ligne);
            }
            nouveaux << no;
        }
        tr.commit();
    } catch (const std::exception &e) {
        throw std::runtime_error(QStringLiteral("La copie des patients a échoué : aucun patient n'a été recopié.\n%1")
                                     .arg(ui::messageErreur(e))
                                     .toStdString());
    }
    // The shared cursors show the new rows.
    for (db::Dataset *ds : {&dm.ADOpatient, &dm.ADOprescription})
        if (ds->Active())
            ds->Refresh();
    return nouveaux;
}
