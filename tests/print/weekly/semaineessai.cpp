/*
 * Fills a test dossier by writing rows straight into its tables with SQL, and reads back what the
 * weekly engine staged in T_PRINT and T_DETAILPRINT. The insert helpers grow a column list, a
 * value list and one placeholder per column in step, so values bind by position. Rows written by
 * SQL bypass the shared datasets, which is why the patient helpers refresh ADOpatient before
 * locating on it. Banc installs the recording backend, stages one patient, and resets the
 * workstation globals both when built and when destroyed.
 */
#include "semaineessai.h"

#include "data/preferences.h"
#include "fixtures/dossiers.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"

#include <QDir>
#include <QRegularExpression>

#include <QStringList>
#include <QVariantList>

namespace essai {

int Patient(TDatamodule1 &dm, const QString &nom, const QString &prenom, const QString &chambre,
            std::array<int, 8> hor)
{
    QStringList cols{QStringLiteral("NOM"), QStringLiteral("PRENOM"), QStringLiteral("NUMEROCHAMBRE")};
    QVariantList vals{nom, prenom, chambre};
    for (int i = 1; i <= 8; ++i) {
        cols << QStringLiteral("HOR%1").arg(i);
        vals << hor[size_t(i - 1)];
    }
    // Builds RES11, RES21 … RES71 (day number, then 1), each set to -1, the yes value Option also
    // writes.
    for (int j = 1; j <= 7; ++j) {
        cols << QStringLiteral("RES%1").arg(j) + QLatin1Char('1');
        vals << -1;
    }
    // One placeholder per column; cols and vals must keep the same length and order, or values
    // land in the wrong columns.
    QStringList marques;
    for (int i = 0; i < cols.size(); ++i)
        marques << QStringLiteral("?");
    dm.ADOConnection1.exec(QStringLiteral("insert into T_PATIENT (%1) values (%2)")
                               .arg(cols.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
                           vals);
    const int no = int(dm.ADOConnection1.lastInsertId());
    // Refreshes the shared patient dataset so Positionne and the engine can find the new row.
    dm.ADOpatient.Refresh();
    return no;
}

int AjouteLigne(TDatamodule1 &dm, int noPatient, const Ligne &l)
{
    QStringList cols{QStringLiteral("NOPATIENT"), QStringLiteral("NOMMED"), QStringLiteral("CODECIP"),
                     QStringLiteral("ORDRE"), QStringLiteral("DATEDEBUT"), QStringLiteral("DATEFIN"),
                     QStringLiteral("NUMEROORDO"), QStringLiteral("AUBESOIN"), QStringLiteral("HORSPILULIER"),
                     QStringLiteral("MANUEL"), QStringLiteral("APILER"), QStringLiteral("CODAGEPRESCRIPTION"),
                     QStringLiteral("INDEXDEBUT"), QStringLiteral("REMARQUE"), QStringLiteral("DATERENOUVELLE"),
                     QStringLiteral("NONRENOUVELABLE")};
    // The values follow cols one to one; booleans are stored as -1 or 0.
    QVariantList vals{noPatient, l.nom, l.cip, l.ordre, l.debut, l.fin, l.numeroOrdo,
                      l.aubesoin ? -1 : 0, l.horsPilulier ? -1 : 0, l.manuel ? -1 : 0, l.apiler ? -1 : 0,
                      l.codage, l.indexDebut, l.remarque, l.dateRenouvelle, l.nonRenouvelable ? -1 : 0};
    for (int i = 1; i <= 8; ++i) {
        cols << QStringLiteral("QTE%1").arg(i);
        vals << l.qte[size_t(i - 1)];
    }
    for (int i = 1; i <= 4; ++i) {
        cols << QStringLiteral("HEUREDIV%1").arg(i);
        vals << l.heures[size_t(i - 1)];
    }
    QStringList marques;
    for (int i = 0; i < cols.size(); ++i)
        marques << QStringLiteral("?");
    dm.ADOConnection1.exec(QStringLiteral("insert into T_PRESCRIPTION (%1) values (%2)")
                               .arg(cols.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
                           vals);
    return int(dm.ADOConnection1.lastInsertId());
}

void Option(TDatamodule1 &dm, const QString &colonne, bool valeur)
{
    Reglage(dm, colonne, valeur ? -1 : 0);
}

void Reglage(TDatamodule1 &dm, const QString &colonne, const QVariant &valeur)
{
    // Edits the first T_MISC row through the ADOmisc dataset, so the dossier must already hold
    // one; Post stores the change.
    dm.ADOmisc.First();
    dm.ADOmisc.Edit();
    dm.ADOmisc.FieldByName(colonne).setValue(valeur);
    dm.ADOmisc.Post();
}

void Positionne(TDatamodule1 &dm, int noPatient)
{
    // Refreshing first lets Locate find a patient inserted or updated by SQL.
    dm.ADOpatient.Refresh();
    dm.ADOpatient.Locate(QStringLiteral("NOPATIENT"), noPatient);
}

namespace {

// Banc calls this both when built and when destroyed, so globals one test changes do not carry
// over to the next.
void reglagesParDefaut()
{
    TemporisationImprimante = 0;
    ImpressionFeuilleSupplement = false;
    ImpressionAuBesoinSurAlveole = false;
    QuelesHP = false;
    NePasImprimerlesHP = false;
    Margehaut = 8;
    Etiquettehauteur = 28.4f;
}

} // namespace

// app is declared before dm and so initialized first, since dm is the dossier it opens; the
// backend is installed before anything can print.
Banc::Banc() : app(std::make_unique<fixtures::Application>()), dm(app->ouvreDossier())
{
    report::setPrintBackend(&backend);
    reglagesParDefaut();
    patient = Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
    Positionne(*dm, patient);
    Option(*dm, QStringLiteral("EXPORTPDFACTIF"), true);
}

// The backend is unregistered while it still exists, before the members go; the dossier is closed
// before the application that opened it.
Banc::~Banc()
{
    report::setPrintBackend(nullptr);
    reglagesParDefaut();
    dm.reset();
    app.reset();
}

void EntetePleine(TDatamodule1 &dm, int noPatient)
{
    // The patient is changed by SQL, so Positionne re-reads and relocates before the settings are
    // written.
    dm.ADOConnection1.exec(QStringLiteral("update T_PATIENT set NOM = 'DE LA FONTAINE-MARTIN', PRENOM = 'Marie-Christine', "
                                          "NUMEROLIT = 'B', SERVICE = 'Les Glycines', MEDECIN = 'Dr MARTIN-DELACROIX', "
                                          "COMMENTAIRECOURT = 'Diabétique', SEXE = 'F', COULEUR = 65280 "
                                          "where NOPATIENT = ?"),
                           {noPatient});
    Positionne(dm, noPatient);
    Reglage(dm, QStringLiteral("RESNOM"), QStringLiteral("EHPAD Les Tilleuls de la Vallée"));
    Reglage(dm, QStringLiteral("PHARMACIE"), QStringLiteral("Pharmacie du Centre"));
    for (const char *option : {"IMPRIMERCHAMBRESERVICE", "IMPRIMERDATEPREPARATION", "IMPRIMERNAISSANCESEXE",
                               "IMPRIMERNOMPHARMACIE"})
        Option(dm, QLatin1String(option), true);
}

void Images(const report::Document &doc, const QString &nom)
{
    const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
    // With VELMA_PNG_DIR unset or empty the loop never runs; file names number pages from 1.
    for (int i = 0; !dir.isEmpty() && i < doc.pageCount(); ++i)
        report::renderPage(doc.pages[size_t(i)], 110).save(QDir(dir).filePath(nom + QStringLiteral("-%1.png").arg(i + 1)));
}

QString SansBlancs(QString texte)
{
    // Removes every whitespace character, line breaks included: "1 LOVENOX\n10" becomes
    // "1LOVENOX10".
    return texte.remove(QRegularExpression(QStringLiteral("\\s")));
}

QStringList DetailsEcrits(TDatamodule1 &dm, int numero)
{
    db::Dataset q(&dm.ADOConnection1);
    // The join to T_PRINT filters by NUMERO; binding 0 makes the first test true and keeps every
    // row.
    q.setSql(QStringLiteral("select d.NODISTRI, d.LIBELLE, d.QTE, d.HORSPIL, d.AUBESOIN, d.MANUEL, d.VALIDE, d.NOPAGE "
                            "from T_DETAILPRINT d join T_PRINT p on p.NOPRINT = d.NOPRINT "
                            "where :numero = 0 or p.NUMERO = :numero order by d.NODETAILPRINT"));
    q.setParam(QStringLiteral("numero"), numero);
    q.Open();
    QStringList lignes;
    for (q.First(); !q.Eof(); q.Next()) {
        auto f = [&](const char *nom) { return q.FieldByName(QLatin1String(nom)); };
        QStringList drapeaux;
        if (f("HORSPIL").asBoolean())
            drapeaux << QStringLiteral("HP");
        if (f("AUBESOIN").asBoolean())
            drapeaux << QStringLiteral("AB");
        if (f("MANUEL").asBoolean())
            drapeaux << QStringLiteral("M");
        if (f("VALIDE").asBoolean())
            drapeaux << QStringLiteral("V");
        // Flags come in the fixed order HP, AB, M, V: a row with HORSPIL and VALIDE set, quantity
        // 1 and page 2 reads "1|1 LOVENOX|1|HP V|2"; a null NOPAGE prints "-".
        lignes << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(f("NODISTRI").asInteger())
                      .arg(f("LIBELLE").asString())
                      .arg(f("QTE").asFloat())
                      .arg(drapeaux.join(QLatin1Char(' ')))
                      .arg(f("NOPAGE").isNull() ? QStringLiteral("-") : QString::number(f("NOPAGE").asInteger()));
    }
    return lignes;
}

QString ColonnePrint(TDatamodule1 &dm, int numero, const QString &colonne)
{
    // The column name goes into the SQL text and the number is bound; a NULL value comes back as
    // an empty string.
    const QVariant v = dm.ADOConnection1.scalar(
        QStringLiteral("select %1 from T_PRINT where NUMERO = ?").arg(colonne), {numero});
    return v.isNull() ? QString() : v.toString();
}

} // namespace essai
