/*
 * Tests the dialog that copies chosen patients and their prescription lines from another dossier
 * file into the open one. Each test builds a destination dossier that already holds one patient,
 * and a source file with an older schema through Source. It then drives TFechangePatient through
 * its buttons, grid clicks, scripted file dialogs and scripted prompt answers. Rows are read back
 * with Ligne and Cles and compared column by column against the values Valeurs generated.
 * DroitModification is set only around the clicks that import, and the source file's SHA-256 is
 * taken before and after to show that the import never writes to it.
 */
#include "data/datamodule1.h"
#include "data/dossierschema.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "patients/wfechangepatient.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "platform/ui/filedialogs.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using fixtures::Application;

namespace {

// Screenshot path: the VELMA_PNG_DIR directory, or the system temp directory when it is unset,
// with the name prefixed by "velma-".
QString png(const QString &nom)
{
    return qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath()) + "/velma-" + nom;
}

// An older dossier: columns added since are missing from its tables.
const QStringList kPatientAbsentes = {"MESSAGEALERTE", "DATEPASSAGEMEDECIN", "HDIV7", "HDIV8"};
const QStringList kLigneAbsentes = {"APILER", "DIRECTIVE", "INDEXDEBUT"};

// Builds the current dossier schema minus the columns listed above. Names are compared uppercased,
// so the case used in the schema does not matter. Every other table gets an empty list and keeps
// all its columns.
db::Schema SchemaAncien()
{
    db::Schema s = SchemaDossier();
    for (db::Table &t : s.tables) {
        const QStringList &absentes = t.name == "T_PATIENT" ? kPatientAbsentes
                                      : t.name == "T_PRESCRIPTION" ? kLigneAbsentes : QStringList();
        std::erase_if(t.columns, [&](const db::Column &c) { return absentes.contains(c.name.toUpper()); });
    }
    return s;
}

// A value for every column of the table, none of them a default: each
// column's own, so that a value copied into the wrong column shows.
QVariantMap Valeurs(const QString &table, int graine, const QStringList &absentes)
{
    QVariantMap v;
    // One-based position over all columns, counting the skipped ones too, so every column's value
    // differs even within one seed.
    int i = 0;
    for (const db::Column &c : SchemaDossier().find(table)->columns) {
        ++i;
        const QString nom = c.name.toUpper();
        // Counter columns are filled by the database. Absent columns do not exist in the older
        // source tables.
        if (c.type == db::JetType::Counter || absentes.contains(nom))
            continue;
        switch (c.type) {
        case db::JetType::Text:
            // The name is cut to width-3 characters (at least one) and the seed is appended, then
            // the result is cut to the width. For SERVICE, width 5, seed 2, this gives "SE2".
            v[nom] = QString("%1%2").arg(nom.left(std::max(1, c.width - 3))).arg(graine).left(c.width);
            break;
        case db::JetType::Memo: v[nom] = QString("Mémo %1 %2\nseconde ligne").arg(nom).arg(graine); break;
        // -1 differs from the 0 that Defaut expects for an uncopied yes/no column, so a column
        // left at its default shows up.
        case db::JetType::YesNo: v[nom] = -1; break;
        // Column 5 with seed 1 gives 43006.5, so no two columns or seeds share a date.
        case db::JetType::DateTime: v[nom] = 43000.5 + i + graine; break;
        case db::JetType::Float:
        case db::JetType::Currency: v[nom] = i + 0.25 + graine; break;
        case db::JetType::LongBinary: v[nom] = QByteArray("\xFF\xD8\xFF\xE0 photo ", 10) + QByteArray::number(graine); break;
        // Integers follow 100·seed + position; seed 3 at column 7 gives 307.
        default: v[nom] = 100 * graine + i; break;
        }
    }
    return v;
}

// Inserts one row and returns the key the database gave it.
qint64 Insere(db::Connection &c, const QString &table, const QVariantMap &v)
{
    QStringList params;
    for (int i = 0; i < v.size(); ++i)
        params << QString(":p%1").arg(i);
    // QVariantMap::keys() and values() both come in the same sorted key order, so :p0…:pN line up
    // with the column list.
    c.exec(QString("insert into %1 (%2) values (%3)").arg(table, v.keys().join(", "), params.join(", ")), v.values());
    return c.lastInsertId();
}

// Returns the row with uppercased column names, or an empty map when no row has that key.
QVariantMap Ligne(db::Connection &c, const QString &table, const QString &cle, qint64 no)
{
    db::Dataset q(&c);
    q.setSql(QString("select * from %1 where %2 = :no").arg(table, cle));
    q.setParam("no", no);
    q.Open();
    QVariantMap v;
    if (q.IsEmpty())
        return v;
    for (const QString &nom : q.fieldNames())
        v[nom.toUpper()] = q.FieldByName(nom).value();
    return v;
}

// Collects the first column of each result row as a key. Parameters are bound by position, in list
// order.
QList<qint64> Cles(db::Connection &c, const QString &sql, const QVariantList &valeurs = {})
{
    QList<qint64> l;
    db::Dataset q(&c);
    q.setSql(sql);
    for (int i = 0; i < valeurs.size(); ++i)
        q.setParam(i, valeurs[i]);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        l << q.field(0).asLargeInt();
    return l;
}

// Returns an empty array when the file cannot be opened. For a file that is never created, the
// before and after fingerprints are both empty and still compare equal.
QByteArray Empreinte(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The other dossier: an older file holding GIRAUD (every column filled, a
// photo, three lines of which two archived) and three more patients.
struct Source {
    // Path of the source file inside the test application's area.
    QString chemin;
    qint64 giraud = 0;
    QVariantMap patient;
    QList<QVariantMap> lignes;   // in ORDRE order

    // Creates the file with the old schema before any row is written, so the rows carry only the
    // columns an older dossier has.
    explicit Source(Application &app) : chemin(app.fichier("Ancienne.vlq"))
    {
        fixtures::DossierSelon(chemin, SchemaAncien());
        db::Connection c;
        c.open(chemin);
        // Patients deleted: the source keys are not the copies' keys.
        for (int i = 0; i < 3; ++i)
            c.exec("insert into T_PATIENT (NOM) values ('SUPPRIME')");
        c.exec("delete from T_PATIENT");
        patient = Valeurs("T_PATIENT", 1, kPatientAbsentes);
        patient["NOM"] = "GIRAUD";
        patient["PRENOM"] = "Hélène";
        patient["SERVICE"] = "Unité Alzheimer";
        patient["GUID"] = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
        // The key GIRAUD has in the source, which the copy must not reuse.
        giraud = Insere(c, "T_PATIENT", patient);
        // Written in another order than ORDRE; the second one current.
        for (int ordre : {3, 1, 2}) {
            // The seed equals ORDRE, so each line's values differ from the other two.
            QVariantMap l = Valeurs("T_PRESCRIPTION", ordre, kLigneAbsentes);
            l["NOPATIENT"] = giraud;
            l["ORDRE"] = ordre;
            // ORDRE 1, written second, gets a null NUMEROORDO and is the current line. The other
            // two carry a number and are the archived ones.
            l["NUMEROORDO"] = ordre == 1 ? QString() : QString("0%1/02/2019").arg(ordre);
            l["NOMMED"] = QString("LIGNE %1").arg(ordre);
            Insere(c, "T_PRESCRIPTION", l);
        }
        // Reading back by ORDRE alone works only because GIRAUD's lines are the only ones so far;
        // ZOLA's line below also has ORDRE 1. Each stored map includes the key the database
        // assigned.
        for (int ordre : {1, 2, 3}) {
            QVariantMap l = Ligne(c, "T_PRESCRIPTION", "ORDRE", ordre);
            lignes << l;
        }
        // The grid then lists GIRAUD, this patient, ZOLA and ARNAUD as rows 0 to 3. The tests rely
        // on ZOLA being row 2.
        Insere(c, "T_PATIENT", {{"NOM", "DE LA ROCHEFOUCAULD-MONTMORENCY"}, {"PRENOM", "Marie-Bernadette Françoise"},
                                {"SERVICE", "Soins de suite et de réadaptation - aile Nord"}});
        Insere(c, "T_PATIENT", {{"NOM", "ZOLA"}, {"PRENOM", "Émile"}});
        const qint64 zola = c.lastInsertId();
        Insere(c, "T_PRESCRIPTION", {{"NOPATIENT", zola}, {"NOMMED", "KARDEGIC 75"}, {"ORDRE", 1}});
        Insere(c, "T_PATIENT", {{"NOM", "ARNAUD"}, {"PRENOM", "Luc"}});
        c.close();
    }
};

// The open dossier, holding a patient already.
std::unique_ptr<TDatamodule1> Destination(Application &app)
{
    // The single DEJA row is why a count of 1 after a failed or refused import means nothing was
    // added.
    auto dm = app.ouvreDossier();
    dm->ADOConnection1.exec("insert into T_PATIENT (NOM, PRENOM) values ('DEJA', 'La')");
    return dm;
}

// A click on a row of the grid, with Ctrl to add it to the selection.
void Clic(TFechangePatient &w, int ligne, bool ctrl)
{
    // Clicks the centre of the row's first cell on the viewport, which is where the view receives
    // mouse events.
    const QRect r = w.Grille->visualRect(w.Grille->model()->index(ligne, 0));
    QTest::mouseClick(w.Grille->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, r.center());
}

// The columns a copy leaves to their default (besides its own key).
const QStringList kPatientNonCopiees = [] {
    // Three named columns plus RES12 through RES74: seven per suffix for suffixes 2 to 4, 24 names
    // in all.
    QStringList l = {"NBORDONNANCE", "NOSERVICE", "PHOTO"};
    for (int s = 2; s <= 4; ++s)
        for (int j = 1; j <= 7; ++j)
            l << QString("RES%1%2").arg(j).arg(s);
    return l;
}();
const QStringList kLigneNonCopiees = {"NOORDO", "NOMED", "NUMEROLOT", "DATEPEREMPTION", "DATERENOUVELLE", "MANUEL",
                                      "NOLOT2", "NOLOT3", "NOLOT4", "DLU2", "DLU3", "DLU4", "NBBOITE", "SERIAL1",
                                      "SERIAL2", "SERIAL3", "SERIAL4", "SERIAL5"};

// A column left to its default holds what a row written without it holds.
QVariant Defaut(const QString &table, const QString &colonne)
{
    // Looks the column up by its uppercased name. An unknown column, like any type other than
    // yes/no, expects a null.
    const db::Column *col = nullptr;
    for (const db::Column &x : SchemaDossier().find(table)->columns)
        if (x.name.toUpper() == colonne)
            col = &x;
    return col && col->type == db::JetType::YesNo ? QVariant(0) : QVariant();
}

// Only columns present in the copy's map are checked, and the key columns are skipped because the
// destination assigns them.
void CompareCopie(const QString &table, const QVariantMap &copie, const QVariantMap &source,
                  const QStringList &nonCopiees, const QStringList &absentes, const QStringList &cles)
{
    QVERIFY(!copie.isEmpty());
    for (auto it = copie.begin(); it != copie.end(); ++it) {
        const QString &col = it.key();
        if (cles.contains(col))
            continue;
        const QVariant attendu =
            nonCopiees.contains(col) || absentes.contains(col) ? Defaut(table, col) : source.value(col);
        // Two nulls count as equal whatever their types. Otherwise both values must be non-null
        // and equal, so a null never matches a filled value.
        const bool egal = (attendu.isNull() && it.value().isNull())
            || (!attendu.isNull() && !it.value().isNull() && it.value() == attendu);
        QVERIFY2(egal, qPrintable(QString("%1.%2: %3 au lieu de %4")
                                      .arg(table, col, it.value().toString(), attendu.toString())));
    }
}

} // namespace

class TestEchangePatient : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and keeps each wait on a locked database to 200 ms, so the locked-file
    // case fails quickly.
    void init() { db::Connection::setBusyTimeoutMs(200); }
    void copie_data();
    void copie();
    void memePatientDeuxFois();
    void pasUnDossier_data();
    void pasUnDossier();
    void echecAuMilieu();
    void rienDeChoisi();
};

void TestEchangePatient::copie_data()
{
    // Each row sets the two checkboxes of the dialog before the import.
    QTest::addColumn<bool>("traitements");
    QTest::addColumn<bool>("serviceChambre");
    QTest::newRow("les deux cochées") << true << true;
    QTest::newRow("aucune cochée") << false << false;
    QTest::newRow("sans service ni chambre") << true << false;
}

void TestEchangePatient::copie()
{
    QFETCH(bool, traitements);
    QFETCH(bool, serviceChambre);
    Application app;
    auto dm = Destination(app);
    Source s(app);
    const QByteArray empreinte = Empreinte(s.chemin);
    // The Rechercher button asks this object for a file and is answered with the source path.
    ui::ScriptedFileDialogs fichiers;
    ui::setFileDialogs(&fichiers);
    fichiers.answers = {s.chemin};
    DroitModification = true;

    TFechangePatient w(*dm);
    QVERIFY(w.CBTraitements->isChecked());
    QVERIFY(w.CBServiceChambre->isChecked());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.BtnRechercher->click();
    QCOMPARE(fichiers.shown.at(0).filter, QStringLiteral("Bases velmaquorin (*.vlq)"));
    QCOMPARE(w.EChemin->text(), s.chemin);
    QCOMPARE(w.Grille->rowCount(), 4);
    QCOMPARE(w.Grille->item(0, 0)->text(), QStringLiteral("GIRAUD"));
    QCOMPARE(w.Grille->item(0, 2)->text(), QStringLiteral("Unité Alzheimer"));
    QCOMPARE(w.Grille->columnWidth(0), 164);
    // The screenshot is taken only for the first data row, after selecting row 1.
    if (traitements && serviceChambre) {
        Clic(w, 1, false);
        QVERIFY(w.grab().save(png("echange-patients.png")));
    }

    // A click chooses GIRAUD alone; Ctrl+click adds and removes ZOLA.
    Clic(w, 0, false);
    // Ctrl+click on row 2 adds ZOLA to the selection, and the second Ctrl+click below removes him
    // again.
    Clic(w, 2, true);
    QCOMPARE(w.Selection().size(), 2);
    Clic(w, 2, true);
    QCOMPARE(w.Selection(), QList<qint64>{s.giraud});

    w.CBTraitements->setChecked(traitements);
    w.CBServiceChambre->setChecked(serviceChambre);
    // Answers the single "Confirmation ?" question with Yes.
    app.prompts.answers = {ui::Answer::Yes};
    w.BtnImporter->click();
    // Globals are reset right after the click, so later tests start without write rights or a
    // scripted dialog.
    DroitModification = false;
    ui::setFileDialogs(nullptr);
    QCOMPARE(app.prompts.texts(), QStringList{"Confirmation ?"});
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // A successful import closes the source file.
    QVERIFY(!w.Source().ouvert());

    db::Connection &c = dm->ADOConnection1;
    const QList<qint64> copies = Cles(c, "select NOPATIENT from T_PATIENT where NOM = 'GIRAUD'");
    QCOMPARE(copies.size(), 1);
    QVERIFY(copies[0] != s.giraud);
    // Without service and room, those three columns must stay at their defaults as well.
    QStringList nonCopiees = kPatientNonCopiees;
    if (!serviceChambre)
        nonCopiees << "SERVICE" << "NUMEROCHAMBRE" << "NUMEROLIT";
    CompareCopie("T_PATIENT", Ligne(c, "T_PATIENT", "NOPATIENT", copies[0]), s.patient, nonCopiees,
                 kPatientAbsentes, {"NOPATIENT"});
    // The photo is compared again as raw bytes.
    QCOMPARE(Ligne(c, "T_PATIENT", "NOPATIENT", copies[0]).value("PHOTOPATIENT").toByteArray(),
             s.patient.value("PHOTOPATIENT").toByteArray());

    // Ordered by key, that is by write order. The check below expects ORDRE 1, 2, 3 in that order,
    // although the source stored them as 3, 1, 2.
    const QList<qint64> lignes =
        Cles(c, "select NOPRESCRIP from T_PRESCRIPTION where NOPATIENT = :p order by NOPRESCRIP", {copies[0]});
    QCOMPARE(lignes.size(), traitements ? 3 : 0);
    for (int i = 0; i < lignes.size(); ++i) {
        // Written in ORDRE order, archived lines still archived.
        const QVariantMap copie = Ligne(c, "T_PRESCRIPTION", "NOPRESCRIP", lignes[i]);
        QCOMPARE(copie.value("ORDRE").toInt(), i + 1);
        QCOMPARE(copie.value("NOPATIENT").toLongLong(), copies[0]);
        CompareCopie("T_PRESCRIPTION", copie, s.lignes[i], kLigneNonCopiees, kLigneAbsentes,
                     {"NOPRESCRIP", "NOPATIENT"});
    }
    // The other file read only: not one byte of it changed, not upgraded.
    QCOMPARE(Empreinte(s.chemin), empreinte);
}

// Importing the same patient twice gives two copies sharing one GUID, each with its three lines,
// and no error.
void TestEchangePatient::memePatientDeuxFois()
{
    Application app;
    auto dm = Destination(app);
    Source s(app);
    DroitModification = true;
    // A new dialog each time, since an accepted dialog has closed its source.
    for (int fois = 0; fois < 2; ++fois) {
        TFechangePatient w(*dm);
        w.OuvreSource(s.chemin);
        w.Grille->selectRow(0);
        app.prompts.answers = {ui::Answer::Yes};
        w.BtnImporter->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    DroitModification = false;
    db::Connection &c = dm->ADOConnection1;
    const QList<qint64> copies = Cles(c, "select NOPATIENT from T_PATIENT where GUID = :g order by NOPATIENT",
                                      {s.patient.value("GUID")});
    QCOMPARE(copies.size(), 2);
    for (qint64 no : copies)
        QCOMPARE(Cles(c, "select NOPRESCRIP from T_PRESCRIPTION where NOPATIENT = :p", {no}).size(), 3);
    QVERIFY(app.prompts.count("error") == 0);
}

// Five files that are not usable dossiers: text, empty, a foreign database, missing and locked.
void TestEchangePatient::pasUnDossier_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::newRow("texte") << "texte.vlq";
    QTest::newRow("vide") << "vide.vlq";
    QTest::newRow("base sans patients") << "autre.vlq";
    QTest::newRow("absent") << "absent.vlq";
    QTest::newRow("verrouillé") << "verrou.vlq";
}

void TestEchangePatient::pasUnDossier()
{
    QFETCH(QString, fichier);
    Application app;
    auto dm = Destination(app);
    Source s(app);
    // This path is never created for "absent.vlq".
    const QString chemin = app.fichier(fichier);
    {
        QFile f(chemin);
        // The QFile is closed at the end of the block, before the dialog reads the file.
        if (fichier == "texte.vlq") {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("NOM;PRENOM\r\nGIRAUD;Hélène\r\n");
        } else if (fichier == "vide.vlq") {
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    if (fichier == "autre.vlq") {
        // Another program's database: a T_MISC but no T_PATIENT, no T_PRESCRIPTION.
        db::Connection c;
        c.open(chemin, db::Connection::Mode::Create);
        c.exec("create table T_MISC (NOMISC integer primary key)");
    }
    // Keeps an exclusive transaction open on a copy of the source until the checks are done.
    std::unique_ptr<db::Connection> verrou;
    if (fichier == "verrou.vlq") {
        // Another workstation writing the file, its lock held.
        QVERIFY(QFile::copy(s.chemin, chemin));
        verrou = std::make_unique<db::Connection>();
        verrou->open(chemin);
        verrou->exec("begin exclusive");
    }
    const QByteArray avant = Empreinte(chemin);

    TFechangePatient w(*dm);
    // A sound file first, then the bad one: the grid empties too.
    w.OuvreSource(s.chemin);
    // Opening a sound file first gives the grid four rows, so its emptying can be seen.
    QCOMPARE(w.Grille->rowCount(), 4);
    ui::ScriptedFileDialogs fichiers;
    ui::setFileDialogs(&fichiers);
    fichiers.answers = {chemin};
    w.BtnRechercher->click();
    ui::setFileDialogs(nullptr);
    // Every case gives the same single warning.
    QCOMPARE(app.prompts.texts(), QStringList{"Erreur d'ouverture de la base. Lecture impossible"});
    QCOMPARE(app.prompts.count("warning"), 1);
    QVERIFY(w.EChemin->text().isEmpty());
    QCOMPARE(w.Grille->rowCount(), 0);
    QVERIFY(!w.Source().ouvert());
    // The import then does nothing.
    DroitModification = true;
    w.BtnImporter->click();
    DroitModification = false;
    // No confirmation or other prompt follows the warning.
    QCOMPARE(app.prompts.shown.size(), size_t(1));
    // The lock is released before the file is fingerprinted again. The transaction wrote nothing,
    // so the bytes must match.
    if (verrou)
        verrou->exec("rollback");
    verrou.reset();
    QCOMPARE(Empreinte(chemin), avant);
    QCOMPARE(dm->ADOConnection1.scalar("select count(*) from T_PATIENT").toInt(), 1);
}

// A failure while writing the second patient's line must undo the whole import.
void TestEchangePatient::echecAuMilieu()
{
    Application app;
    auto dm = Destination(app);
    Source s(app);
    db::Connection &c = dm->ADOConnection1;
    // The dossier refuses the line of the second patient chosen, as a full
    // disk would refuse a write halfway through.
    c.exec("create trigger refus before insert on T_PRESCRIPTION when new.NOMMED = 'KARDEGIC 75' "
           "begin select raise(abort, 'disque plein'); end");
    DroitModification = true;
    TFechangePatient w(*dm);
    w.OuvreSource(s.chemin);
    w.Grille->selectRow(0);
    // Select|Rows adds row 2 while keeping row 0.
    w.Grille->selectionModel()->select(w.Grille->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(w.Selection().size(), 2);
    app.prompts.answers = {ui::Answer::Yes};
    w.BtnImporter->click();
    DroitModification = false;
    QCOMPARE(app.prompts.count("error"), 1);
    QVERIFY(app.prompts.last().contains("aucun patient n'a été recopié"));
    // Only DEJA remains and no line at all, so GIRAUD's rows were rolled back too.
    QCOMPARE(c.scalar("select count(*) from T_PATIENT").toInt(), 1);
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 0);
    // The window stays open on its choice, to try again.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.Source().ouvert());
    QCOMPARE(w.Selection().size(), 2);
}

void TestEchangePatient::rienDeChoisi()
{
    Application app;
    auto dm = Destination(app);
    Source s(app);
    TFechangePatient w(*dm);
    DroitModification = true;
    // No file chosen: nothing.
    w.BtnImporter->click();
    // With no file open, the import asks nothing.
    QVERIFY(app.prompts.shown.empty());
    // A file, no patient selected: nothing asked, the window stays open.
    w.OuvreSource(s.chemin);
    // A file is open but no row is selected.
    w.BtnImporter->click();
    QVERIFY(app.prompts.shown.empty());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.Source().ouvert());
    // A read-only user: a beep, nothing copied.
    DroitModification = false;
    w.Grille->selectRow(0);
    w.BtnImporter->click();
    // Without write rights, a row selected still gives a beep and no confirmation.
    QCOMPARE(app.prompts.count("beep"), 1);
    QCOMPARE(app.prompts.count("yesNo"), 0);
    QCOMPARE(dm->ADOConnection1.scalar("select count(*) from T_PATIENT").toInt(), 1);
    // "Annuler" lets the other file go.
    w.BtnAnnuler->click();
    // Annuler closes the source file.
    QVERIFY(!w.Source().ouvert());
}

QTEST_MAIN(TestEchangePatient)
#include "test_wfechangepatient.moc"
