/*
 * Drives the backup and restore engine MoteurEchanges, and the TFechanges window that starts it,
 * against a test application folder holding an open dossier and a drug base. Each slot builds a
 * Banc and scripts the folder dialog answers and prompt answers, which are consumed in order. It
 * then runs SauvegardeGenerale or Restitue and checks the prompt texts, the files in the folders,
 * the backup settings in T_PARAM and the audit rows in T_trace. Failures are staged by replacing
 * the engine's EcritArchive or CopieBase with lambdas, or by damaging pages and adding a second
 * writer through fixtures.
 */
#include "data/choixdossier.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/echanges.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/ecrivain.h"
#include "fixtures/pages.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/databasefile.h"
#include "platform/rtl/format.h"
#include "platform/ui/filedialogs.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Test bench built afresh by each slot. Members are built in declaration order, so app exists
// before dm and dib open its dossier and drug base. They are destroyed in reverse, so both bases
// close before the temporary folder and the application go away.
struct Banc {
    Application app;
    // Scripted answers for file and folder dialogs. Tests fill answers and read shown, which
    // records the caption, start folder and filter of each dialog.
    ui::ScriptedFileDialogs dialogues;
    QTemporaryDir destination;
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TDataModuleDib> dib;

    Banc()
    {
        // The scripted dialogs are installed first and stay the global ones for the bench's whole
        // life.
        ui::setFileDialogs(&dialogues);
        dm = app.ouvreDossier();
        dib = app.ouvreBaseDib();
    }
    // The body runs before the members are destroyed, so the global dialog pointer is cleared
    // while dialogues still exists.
    ~Banc() { ui::setFileDialogs(nullptr); }

    // Writes the backup settings. nommage is the naming mode (0 for the fixed name, 1 for a dated
    // name, as the backupNames rows expect), the confirmation flag is stored as -1 or 0, and
    // dossier is the destination folder. It also resets the last backup date to 0, so a test can
    // see whether a backup recorded one.
    void Parametres(int nommage, bool confirmation, const QString &dossier = QString())
    {
        dib->ADOMyConnection.exec("update T_PARAM set SVGNOMMAGE = :n, SVGDEMANDECONFIRMATION = :c, "
                                  "DESTINATIONSVG = :d, DATEDERNIERESAUVEGARDE = 0",
                                  {nommage, confirmation ? -1 : 0, dossier});
    }
    QVariant Param(const QString &colonne)
    {
        // Reopens the drug base when it is closed, so reading a setting works whatever state the
        // last call left it in.
        if (!dib->Ouverte())
            dib->Ouvre_Mybase();
        // The column name is pasted into the SQL text; only the fixed names used by these tests
        // are passed.
        return dib->ADOMyConnection.scalar("select " + colonne + " from T_PARAM");
    }
    int Traces(const QString &debut)
    {
        // Counts audit rows whose label starts with the given text, through a LIKE pattern ending
        // in %.
        return dm->ADOConnection1.scalar("select count(*) from T_trace where LIBELLE like :l", {debut + "%"}).toInt();
    }
};

// Entry names as unzip lists them.
QStringList ListeUnzip(const QString &zip)
{
    QProcess p;
    p.start("unzip", {"-Z1", zip});
    // Runs the unzip program found on PATH and waits up to 30 s. A failure gives a one-item list
    // that fails any comparison and shows in the test output.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {"<unzip failed>"};
    QStringList noms = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Sorted, so comparisons do not depend on the order of entries in the archive.
    noms.sort();
    return noms;
}

void Ecrit(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    // A failed QVERIFY returns from this helper only; the test is marked failed, but its slot
    // keeps running.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

int Patients(const QString &chemin)
{
    db::Connection c;
    // Opens the file read-only; used on files taken out of an archive.
    c.open(chemin, db::Connection::Mode::ReadOnly);
    return c.scalar("select count(*) from T_PATIENT").toInt();
}

QStringList Copies(const QString &dossier)
{
    // Lists files whose names start with BKP, the safety copies a restore leaves in the folder.
    return QDir(dossier).entryList({"BKP*"}, QDir::Files);
}

} // namespace

// QtTest runs these slots in the order declared; each _data slot feeds rows to the slot of the
// same name without the suffix.
class TestEchanges : public QObject {
    Q_OBJECT
private slots:
    void backupHoldsExactlyTheDataFiles();
    void backupNames_data();
    void backupNames();
    void askedNameMustBeAFileName();
    void sameFolderRefused_data();
    void sameFolderRefused();
    void failedArchiveWritesNothing();
    void cancelledFolderDoesNothing();
    void restoreRoundTrip();
    void restoreOfAnotherDossier();
    void restoreRefusesWhatIsNotADossier();
    void restoreStopsOnCancel_data();
    void restoreStopsOnCancel();
    void window();
    void backupHoldsWhatAnotherWorkstationCommitted();
    void backupTakesTheOpenDossierWhereverItLies_data();
    void backupTakesTheOpenDossierWhereverItLies();
    void backupRecordsNothingWhenAFileIsNotIn();
    void backupDeleteRestoreGivesEveryRowBack();
    void restoreRefusesADamagedFile();
    void failedRestoreCopyKeepsTheDossierAndItsSafetyCopy();
    void restoreTakesTheBackupArchive();
    void restoreRefusesAnArchiveWithoutASoundDossier_data();
    void restoreRefusesAnArchiveWithoutASoundDossier();
};

void TestEchanges::backupHoldsExactlyTheDataFiles()
{
    Banc b;
    fixtures::DossierVide(b.app.fichier("Autre.VLQ"));
    Ecrit(b.app.fichier("notes.txt"), "x");
    QDir(b.app.dossier()).mkdir("sous");
    fixtures::DossierVide(b.app.fichier("sous/Cache.vlq"));
    QTemporaryDir ailleurs;
    fixtures::DossierVide(ailleurs.filePath("Dehors.vlq"));
    b.Parametres(0, false);
    // One answer, for the single folder dialog whose caption the check below reads.
    b.dialogues.answers = {b.destination.path()};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).SauvegardeGenerale());

    const QString zip = b.destination.filePath("Velmaquorin.zip");
    QCOMPARE(ListeUnzip(zip), (QStringList{"Autre.VLQ", "Essai.vlq", "Myvelmaquorin.dib"}));
    QCOMPARE(b.dialogues.shown.at(0).caption, "Confirmez vous la création de la sauvegarde vers ");
    QCOMPARE(b.app.prompts.texts(), QStringList{"Transfert terminé"});
    // Both bases are open again; the folder, the date and the audit line are written.
    QVERIFY(b.dm->Ouverte());
    QVERIFY(b.dib->Ouverte());
    QCOMPARE(b.Param("DESTINATIONSVG").toString(), b.destination.path());
    QCOMPARE(b.Param("DATEDERNIERESAUVEGARDE").toDouble(), rtl::Now());
    QCOMPARE(b.Traces("Sauvegarde toutes les bases sur " + b.destination.path()), 1);

    // The archive's dossier is the dossier.
    QTemporaryDir extrait;
    QCOMPARE(archive::extractZip(zip, extrait.path()).extracted.size(), 3);
    QVERIFY(MoteurEchanges::EstUnDossier(extrait.filePath("Essai.vlq")));
}

// nommage is the naming mode Parametres writes. 0 gives the fixed name, with or without a final
// slash on the folder; 1 gives a name carrying a stamp to the minute.
void TestEchanges::backupNames_data()
{
    QTest::addColumn<int>("nommage");
    QTest::addColumn<bool>("finalSlash");
    QTest::addColumn<QString>("nom");
    QTest::newRow("fixed name") << 0 << false << "Velmaquorin.zip";
    QTest::newRow("fixed name, final slash") << 0 << true << "Velmaquorin.zip";
    QTest::newRow("dated to the minute") << 1 << false << "Velmaquorin-202403151030.zip";
}

void TestEchanges::backupNames()
{
    QFETCH(int, nommage);
    QFETCH(bool, finalSlash);
    QFETCH(QString, nom);
    Banc b;
    b.Parametres(nommage, false);
    const QString dossier = b.destination.path() + (finalSlash ? "/" : "");
    // Two answers, because the slot runs two backups and each one asks for the folder.
    b.dialogues.answers = {dossier, dossier};
    MoteurEchanges m(*b.dm, *b.dib);
    QVERIFY(m.SauvegardeGenerale());
    // A second backup replaces an archive of the same name.
    QVERIFY(m.SauvegardeGenerale());
    // A single file after two runs shows that the second archive replaced the first.
    QCOMPARE(QDir(b.destination.path()).entryList(QDir::Files), QStringList{nom});
}

// With confirmation on, each backup asks for the folder and then for a file name. The first name
// is kept, and "../Mardi.zip" is refused with the only error shown. The nullopt input acts as a
// cancel and returns false with no error, so only the first run writes an archive and a trace.
void TestEchanges::askedNameMustBeAFileName()
{
    Banc b;
    b.Parametres(0, true);
    b.dialogues.answers = {b.destination.path(), b.destination.path(), b.destination.path()};
    b.app.prompts.inputs = {QString("Mardi.zip"), QString("../Mardi.zip"), std::nullopt};
    MoteurEchanges m(*b.dm, *b.dib);
    QVERIFY(m.SauvegardeGenerale());
    QVERIFY(!m.SauvegardeGenerale());
    QVERIFY(!m.SauvegardeGenerale());
    QCOMPARE(QDir(b.destination.path()).entryList(QDir::Files), QStringList{"Mardi.zip"});
    QCOMPARE(b.app.prompts.count("error"), 1);
    QCOMPARE(b.Traces("Sauvegarde"), 1);
}

// Each row reaches the application folder itself by another spelling, appended to its path as is.
// The "link" row instead goes through a symbolic link made in the destination; "link" is a marker,
// not a suffix.
void TestEchanges::sameFolderRefused_data()
{
    QTest::addColumn<QString>("suffixe");
    QTest::newRow("as is") << "";
    QTest::newRow("final slash") << "/";
    QTest::newRow("dot") << "/.";
    QTest::newRow("through a sub-folder") << "/sous/..";
    QTest::newRow("through a link") << "link";
}

void TestEchanges::sameFolderRefused()
{
    QFETCH(QString, suffixe);
    Banc b;
    QDir(b.app.dossier()).mkdir("sous");
    b.Parametres(0, false);
    QString dossier = b.app.dossier() + suffixe;
    if (suffixe == "link") {
        dossier = b.destination.filePath("lien");
        QVERIFY(QFile::link(b.app.dossier(), dossier));
    }
    b.dialogues.answers = {dossier};
    // Refused before anything is written: only the one message appears, no zip is in the folder,
    // the last backup date stays at the 0 Parametres set, and there is no trace.
    QVERIFY(!MoteurEchanges(*b.dm, *b.dib).SauvegardeGenerale());
    QCOMPARE(b.app.prompts.texts(), QStringList{"Erreur, la source et la destination sont les mêmes"});
    QCOMPARE(QDir(b.app.dossier()).entryList({"*.zip"}), QStringList());
    QCOMPARE(b.Param("DATEDERNIERESAUVEGARDE").toDouble(), 0.0);
    QCOMPARE(b.Traces("Sauvegarde"), 0);
}

// Two failing runs against an archive already present: first a folder that does not exist, then a
// writer that fails. Each shows the same message. The earlier archive keeps its bytes, both bases
// are reopened, and the destination setting keeps the "/avant" written before.
void TestEchanges::failedArchiveWritesNothing()
{
    Banc b;
    b.Parametres(0, false, "/avant");
    Ecrit(b.destination.filePath("Velmaquorin.zip"), "archive precedente");
    b.dialogues.answers = {b.destination.filePath("absent/dossier"), b.destination.path()};
    MoteurEchanges m(*b.dm, *b.dib);
    // A folder that does not exist.
    QVERIFY(!m.SauvegardeGenerale());
    QCOMPARE(b.app.prompts.texts(), QStringList{"Erreur de sauvegarde, vérifiez la destination"});
    // A writer that fails (a disk full, a file that cannot be read).
    m.EcritArchive = [](const QString &, const std::vector<archive::ZipEntry> &, QString *e) {
        *e = "disque plein";
        return false;
    };
    QVERIFY(!m.SauvegardeGenerale());
    QCOMPARE(b.app.prompts.texts(), (QStringList{"Erreur de sauvegarde, vérifiez la destination",
                                                 "Erreur de sauvegarde, vérifiez la destination"}));
    QFile f(b.destination.filePath("Velmaquorin.zip"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("archive precedente"));
    // Both bases are open again, and nothing says a backup was made.
    QVERIFY(b.dm->Ouverte());
    QVERIFY(b.dib->Ouverte());
    QCOMPARE(b.Param("DESTINATIONSVG").toString(), "/avant");
    QCOMPARE(b.Param("DATEDERNIERESAUVEGARDE").toDouble(), 0.0);
    QCOMPARE(b.Traces("Sauvegarde"), 0);
}

// nullopt answers the folder dialog as a cancel. The dialog opens on the stored destination, and
// nothing is shown or written.
void TestEchanges::cancelledFolderDoesNothing()
{
    Banc b;
    b.Parametres(0, false, b.destination.path());
    b.dialogues.answers = {std::nullopt};
    QVERIFY(!MoteurEchanges(*b.dm, *b.dib).SauvegardeGenerale());
    QCOMPARE(b.dialogues.shown.at(0).folder, b.destination.path());
    QCOMPARE(b.app.prompts.texts(), QStringList());
    QCOMPARE(QDir(b.destination.path()).entryList(QDir::Files), QStringList());
}

// Backs up two patients, changes them, then restores the dossier file extracted from the archive.
// The two Yes answers accept the restore and the replacement of the open dossier. Afterwards the
// patients are those of the backup, and the replaced dossier is kept as one BKP copy holding the
// changed rows.
void TestEchanges::restoreRoundTrip()
{
    Banc b;
    auto patients = [&] {
        // Patient names are sorted and joined with commas, so one string compares the whole table.
        return b.dm->ADOConnection1.scalar("select group_concat(NOM, ',') from (select NOM from T_PATIENT order by NOM)")
            .toString();
    };
    for (const char *nom : {"DUPONT", "MARTIN"})
        b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values (:n)", {QString(nom)});
    b.Parametres(0, false);
    b.dialogues.answers = {b.destination.path()};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).SauvegardeGenerale());
    QTemporaryDir copie;
    archive::extractZip(b.destination.filePath("Velmaquorin.zip"), copie.path());

    // Changes made after the backup go away with the restore.
    b.dm->ADOConnection1.exec("delete from T_PATIENT where NOM = 'DUPONT'");
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('DURAND')");
    QCOMPARE(patients(), "DURAND,MARTIN");
    // DESTINATION in T_MISC gives the folder the restore dialog opens on, checked further down;
    // ADOmisc is refreshed after the direct update.
    b.dm->ADOConnection1.exec("update T_MISC set DESTINATION = :d", {copie.path()});
    b.dm->ADOmisc.Refresh();
    // Clearing the prompts leaves only the restore's texts for the comparison below.
    b.app.prompts.clear();
    b.dialogues.answers = {copie.filePath("Essai.vlq")};
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).Restitue());
    QCOMPARE(b.dialogues.shown.back().folder, copie.path());
    QCOMPARE(b.dialogues.shown.back().filter, "Velmaquorin (*.vlq *.zip)");
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"Confirmez vous la récupération du dossier Essai.vlq ?",
                          "La base à récupérer est celle utilisée actuellement. Confirmez vous le remplacement ?",
                          "Récupération terminée"}));
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(patients(), "DUPONT,MARTIN");
    // The restored dossier is expected to be in the delete journal mode.
    QCOMPARE(b.dm->ADOConnection1.scalar("PRAGMA journal_mode").toString(), "delete");
    // The dossier it replaced is kept beside it.
    const QStringList copies = Copies(b.app.dossier());
    // There is one copy, named BKP with the same minute stamp a dated archive name carries.
    QCOMPARE(copies, QStringList{"BKP202403151030"});
    db::Connection ancien;
    ancien.open(b.app.fichier(copies[0]), db::Connection::Mode::ReadOnly);
    QCOMPARE(ancien.scalar("select group_concat(NOM, ',') from (select NOM from T_PATIENT order by NOM)").toString(),
             "DURAND,MARTIN");
}

// CheminBase is pointed at a dossier outside the application folder and reopened. Restoring a file
// of another name asks the other second question. The restored file goes beside the open dossier,
// and the open connection stays on CheminBase.
void TestEchanges::restoreOfAnotherDossier()
{
    Banc b;
    // The open dossier lies outside the application folder: the copy goes beside it.
    QTemporaryDir rep;
    CheminBase = fixtures::DossierVide(rep.filePath("Residence.vlq"));
    QVERIFY(b.dm->Ouvre_BaseSQL());
    QTemporaryDir source;
    fixtures::DossierVide(source.filePath("Autre.vlq"));
    b.dialogues.answers = {source.filePath("Autre.vlq")};
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).Restitue());
    QCOMPARE(b.app.prompts.texts().at(1), "La base à récupérer n'est pas celle utilisée actuellement. Confirmez vous "
                                          "quand même la récupération ?");
    QVERIFY(QFile::exists(rep.filePath("Autre.vlq")));
    QVERIFY(!QFile::exists(b.app.fichier("Autre.vlq")));
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(b.dm->ADOConnection1.path(), CheminBase);
}

// Two candidates fail the dossier check: a text file with the dossier extension and a drug base
// file. Each call ends in an error, and the open dossier stays open and passes EstUnDossier. Spare
// Yes answers are queued so that no question finds the list empty.
void TestEchanges::restoreRefusesWhatIsNotADossier()
{
    Banc b;
    QTemporaryDir source;
    Ecrit(source.filePath("Essai.vlq"), "pas une base");
    fixtures::BaseDibEssai(source.filePath("Medicaments.vlq"));
    b.dialogues.answers = {source.filePath("Essai.vlq"), source.filePath("Medicaments.vlq")};
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes};
    MoteurEchanges m(*b.dm, *b.dib);
    QVERIFY(!m.Restitue());
    QVERIFY(!m.Restitue());
    QCOMPARE(b.app.prompts.count("error"), 2);
    QVERIFY(b.app.prompts.last().contains("n'est pas un dossier Velmaquorin"));
    QVERIFY(b.dm->Ouverte());
    QVERIFY(MoteurEchanges::EstUnDossier(CheminBase));
}

// oks is the number of Yes answers given before the No; fermee is the value Restitue is expected
// to return for that row.
void TestEchanges::restoreStopsOnCancel_data()
{
    QTest::addColumn<int>("oks");
    QTest::addColumn<bool>("fermee");
    QTest::newRow("first question") << 0 << true;
    QTest::newRow("second question") << 1 << false;
}

void TestEchanges::restoreStopsOnCancel()
{
    QFETCH(int, oks);
    QFETCH(bool, fermee);
    Banc b;
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('DUPONT')");
    QTemporaryDir source;
    fixtures::DossierVide(source.filePath("Essai.vlq"));
    b.dialogues.answers = {source.filePath("Essai.vlq")};
    for (int i = 0; i < oks; ++i)
        b.app.prompts.answers.push_back(ui::Answer::Yes);
    b.app.prompts.answers.push_back(ui::Answer::No);
    QCOMPARE(MoteurEchanges(*b.dm, *b.dib).Restitue(), fermee);
    // The source is an empty dossier, so a count still at one patient shows the open dossier was
    // not replaced.
    QCOMPARE(b.dm->ADOConnection1.scalar("select count(*) from T_PATIENT").toInt(), 1);
}

// Shows the window, checks its title and the hidden BtnParametres, and saves a picture of it in
// the temporary folder. Clicking BtnSauvegarde runs a backup to the scripted folder, accepts the
// dialog and leaves the progress label empty.
void TestEchanges::window()
{
    Banc b;
    b.Parametres(0, false);
    TFechanges w(*b.dm, *b.dib);
    w.show();
    QCOMPARE(w.windowTitle(), "Echange du dossier");
    QVERIFY(!w.findChild<QPushButton *>("BtnParametres")->isVisible());
    w.grab().save(QDir::temp().filePath("velma-echanges.png"));
    b.dialogues.answers = {b.destination.path()};
    w.findChild<QPushButton *>("BtnSauvegarde")->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(b.destination.filePath("Velmaquorin.zip")));
    QCOMPARE(w.LabelProgression->text(), QString());
}

// A second writer, through the Ecrivain fixture, commits 40 patients to the open dossier. The
// archive must hold all 41 rows and pass an integrity check. No working copy may remain in the
// destination, hidden files included.
void TestEchanges::backupHoldsWhatAnotherWorkstationCommitted()
{
    Banc b;
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('DE CE POSTE')");
    // Another workstation has the dossier open and commits 40 patients.
    fixtures::Ecrivain autre(CheminBase);
    QVERIFY(autre.ouvert());
    QCOMPARE(autre.execute("BEGIN"), "ok");
    // The recursive CTE counts 1 to 40, giving names AUTRE POSTE 1 to AUTRE POSTE 40.
    QCOMPARE(autre.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 40) "
                           "insert into T_PATIENT (NOM) select 'AUTRE POSTE ' || i from n"),
             "ok");
    QCOMPARE(autre.execute("COMMIT"), "ok");
    b.Parametres(0, false);
    b.dialogues.answers = {b.destination.path()};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).SauvegardeGenerale());
    QCOMPARE(b.app.prompts.texts(), QStringList{"Transfert terminé"});

    QTemporaryDir extrait;
    const archive::ExtractResult r = archive::extractZip(b.destination.filePath("Velmaquorin.zip"), extrait.path());
    // Two entries: the open dossier and the drug base, the only data files here.
    QCOMPARE(r.extracted.size(), 2);
    QCOMPARE(Patients(extrait.filePath("Essai.vlq")), 41);
    db::Connection copie;
    copie.open(extrait.filePath("Essai.vlq"), db::Connection::Mode::ReadOnly);
    QVERIFY(db::checkIntegrity(copie, true).isEmpty());
    // The copies were made beside the archive and are gone.
    QCOMPARE(QDir(b.destination.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Velmaquorin.zip"});
}

// entree is the name the open dossier is expected to take in the archive.
void TestEchanges::backupTakesTheOpenDossierWhereverItLies_data()
{
    QTest::addColumn<bool>("homonyme");   // a dossier of the same name in the application folder
    QTest::addColumn<QString>("entree");
    QTest::newRow("own name") << false << "Residence.vlq";
    QTest::newRow("name taken in the application folder") << true << "Residence (2).vlq";
}

void TestEchanges::backupTakesTheOpenDossierWhereverItLies()
{
    QFETCH(bool, homonyme);
    QFETCH(QString, entree);
    Banc b;
    if (homonyme)
        fixtures::DossierVide(b.app.fichier("Residence.vlq"));
    QTemporaryDir ailleurs;
    CheminBase = fixtures::DossierVide(ailleurs.filePath("Residence.vlq"));
    QVERIFY(b.dm->Ouvre_BaseSQL());
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('LOIN')");
    b.Parametres(0, false);
    b.dialogues.answers = {b.destination.path()};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).SauvegardeGenerale());

    const QString zip = b.destination.filePath("Velmaquorin.zip");
    QStringList attendues{"Essai.vlq", "Myvelmaquorin.dib", entree};
    if (homonyme)
        attendues << "Residence.vlq";
    attendues.sort();
    // Essai.vlq, the bench's own dossier in the application folder, is archived as well.
    QCOMPARE(ListeUnzip(zip), attendues);
    QTemporaryDir extrait;
    archive::extractZip(zip, extrait.path());
    // Only the open dossier has the LOIN patient, which shows which entry holds it.
    QCOMPARE(Patients(extrait.filePath(entree)), 1);
    QCOMPARE(b.Traces("Sauvegarde toutes les bases sur "), 1);
}

// CopieBase is replaced so that copying the drug base throws a Locked error while dossiers copy
// normally. The backup then fails with one error that has the fixed opening and closing texts. It
// writes nothing to the destination and leaves the settings and traces as they were.
void TestEchanges::backupRecordsNothingWhenAFileIsNotIn()
{
    Banc b;
    b.Parametres(0, false, "/avant");
    b.dialogues.answers = {b.destination.path()};
    MoteurEchanges m(*b.dm, *b.dib);
    // The drug base cannot be read for the whole wait: another workstation holds it.
    m.CopieBase = [](const QString &source, const QString &copie) {
        if (source.endsWith(".dib"))
            throw db::DbError(db::DbError::Kind::Locked, "La base « Myvelmaquorin.dib » est verrouillée");
        db::copyDatabase(source, copie);
    };
    QVERIFY(!m.SauvegardeGenerale());
    QCOMPARE(b.app.prompts.count("error"), 1);
    QVERIFY2(b.app.prompts.last().startsWith("Erreur de sauvegarde : le fichier « "), qPrintable(b.app.prompts.last()));
    QVERIFY(b.app.prompts.last().endsWith("La sauvegarde n'a pas été faite."));
    QVERIFY(!b.app.prompts.texts().contains("Transfert terminé"));
    QCOMPARE(QDir(b.destination.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(b.Param("DESTINATIONSVG").toString(), "/avant");
    QCOMPARE(b.Param("DATEDERNIERESAUVEGARDE").toDouble(), 0.0);
    QCOMPARE(b.Traces("Sauvegarde"), 0);
}

// Runs a full cycle: fill the dossier, back it up, delete it, restore it from the extracted copy,
// and compare the Releve snapshots before and after.
void TestEchanges::backupDeleteRestoreGivesEveryRowBack()
{
    Banc b;
    db::Connection &c = b.dm->ADOConnection1;
    c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50) "
           "insert into T_PATIENT (NOM, PRENOM) select 'PATIENT ' || i, 'Prénom ' || i from n");
    // NoPatient is 1 + i % 50, so i = 1 gives 2, i = 49 gives 50 and i = 50 gives 1. Each patient
    // gets eight of the 400 prescriptions.
    c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
           "insert into T_PRESCRIPTION (NoPatient, NomMed, QTE1) select 1 + i % 50, 'MEDICAMENT ' || i, 0.5 from n");
    b.dm->AjoutTrace("Création des patients");
    const QString avant = fixtures::Releve(CheminBase);
    b.Parametres(0, false);
    b.dialogues.answers = {b.destination.path()};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).SauvegardeGenerale());
    QTemporaryDir extrait;
    QCOMPARE(archive::extractZip(b.destination.filePath("Velmaquorin.zip"), extrait.path()).extracted.size(), 2);

    // The dossier is deleted.
    b.dm->Ferme_baseSQL();
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes};
    QVERIFY(ChoixDossier().SupprimeDossier(CheminBase));
    QVERIFY(!QFile::exists(CheminBase));

    // Restored from the archive.
    b.app.prompts.clear();
    b.dialogues.answers = {extrait.filePath("Essai.vlq")};
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).Restitue());
    QCOMPARE(b.app.prompts.last(), "Récupération terminée");
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QCOMPARE(b.dm->ADOpatient.RecordCount(), 50);
    QVERIFY(Copies(b.app.dossier()).isEmpty());   // nothing was replaced
}

// The file offered is a copy taken before MARTIN was added, then damaged in the single leaf page
// of T_PATIENT. The restore is refused with one error naming the file with native separators,
// before any safety copy is made. The open dossier is unchanged.
void TestEchanges::restoreRefusesADamagedFile()
{
    Banc b;
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('DUPONT')");
    QTemporaryDir source;
    const QString copie = source.filePath("Essai.vlq");
    db::copyDatabase(CheminBase, copie);
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('MARTIN')");
    // Bytes flipped in the page of the patients.
    const QList<int> pages = fixtures::PagesFeuilles(copie, "T_PATIENT");
    QCOMPARE(pages.size(), 1);
    QVERIFY(fixtures::AbimePage(copie, pages[0]));
    const QString avant = fixtures::Releve(CheminBase);
    b.dialogues.answers = {copie};
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    QVERIFY(!MoteurEchanges(*b.dm, *b.dib).Restitue());
    QCOMPARE(b.app.prompts.texts(),
             QStringList{"Le fichier " + QDir::toNativeSeparators(copie) + " est endommagé : la vérification de ses "
                         "pages y trouve des erreurs. Récupération impossible, le dossier en place est gardé."});
    QCOMPARE(b.app.prompts.shown[0].kind, "error");
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QVERIFY(Copies(b.app.dossier()).isEmpty());
}

// The CopieBase replacement lets the BKP safety copy through and throws on the copy of the
// restored file. Restitue still returns true and shows one transfer error and no completion text.
// The old dossier is reopened with the same content, the safety copy matches it, and no other file
// is left in the folder.
void TestEchanges::failedRestoreCopyKeepsTheDossierAndItsSafetyCopy()
{
    Banc b;
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('DUPONT')");
    QTemporaryDir source;
    fixtures::DossierVide(source.filePath("Essai.vlq"));
    const QString avant = fixtures::Releve(CheminBase);
    const QStringList fichiers = QDir(b.app.dossier()).entryList(QDir::Files | QDir::Hidden);
    MoteurEchanges m(*b.dm, *b.dib);
    // The safety copy is made; the copy of the restored file fails half-way (a disk full).
    m.CopieBase = [](const QString &de, const QString &vers) {
        if (QFileInfo(vers).fileName().startsWith("BKP")) {
            db::copyDatabase(de, vers);
            return;
        }
        throw db::DbError(db::DbError::Kind::Other, "Impossible d'écrire le fichier : disque plein");
    };
    b.dialogues.answers = {source.filePath("Essai.vlq")};
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    QVERIFY(m.Restitue());
    QCOMPARE(b.app.prompts.count("error"), 1);
    QVERIFY(b.app.prompts.last().startsWith("Erreur de transfert du fichier"));
    QVERIFY(!b.app.prompts.texts().contains("Récupération terminée"));
    // The old dossier is open again, whole, and its safety copy is there.
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    const QStringList copies = Copies(b.app.dossier());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(fixtures::Releve(b.app.fichier(copies[0])), avant);
    // Nothing else was left behind.
    QStringList attendus = fichiers;
    attendus << copies[0];
    attendus.sort(Qt::CaseInsensitive);
    QStringList presents = QDir(b.app.dossier()).entryList(QDir::Files | QDir::Hidden);
    presents.sort(Qt::CaseInsensitive);
    QCOMPARE(presents, attendus);
}


// "Restituer" is given the zip "Sauvegarde générale" wrote: the dossier comes
// back with every row, the one it replaces kept beside it.
void TestEchanges::restoreTakesTheBackupArchive()
{
    Banc b;
    db::Connection &c = b.dm->ADOConnection1;
    c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 30) "
           "insert into T_PATIENT (NOM, PRENOM) select 'PATIENT ' || i, 'Prénom ' || i from n");
    c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
           "insert into T_PRESCRIPTION (NoPatient, NomMed, QTE1) select 1 + i % 30, 'MEDICAMENT ' || i, 0.5 from n");
    // A second dossier in the application folder is in the archive too.
    fixtures::DossierVide(b.app.fichier("Autre.vlq"));
    const QString avant = fixtures::Releve(CheminBase);
    b.Parametres(0, false);
    b.dialogues.answers = {b.destination.path()};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).SauvegardeGenerale());
    const QString zip = b.destination.filePath("Velmaquorin.zip");

    // LIKE 'MEDICAMENT 1%' matches MEDICAMENT 1, 10 to 19 and 100 to 199, so 111 of the 200
    // prescriptions are removed.
    c.exec("delete from T_PRESCRIPTION where NomMed like 'MEDICAMENT 1%'");
    c.exec("update T_PATIENT set NOM = 'CHANGE' where NOM = 'PATIENT 3'");
    const QString apres = fixtures::Releve(CheminBase);
    QVERIFY(apres != avant);

    b.app.prompts.clear();
    // The zip itself is given to the restore. The prompts name Essai.vlq, although Autre.vlq is in
    // the archive too.
    b.dialogues.answers = {zip};
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    QVERIFY(MoteurEchanges(*b.dm, *b.dib).Restitue());
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"Confirmez vous la récupération du dossier Essai.vlq ?",
                          "La base à récupérer est celle utilisée actuellement. Confirmez vous le remplacement ?",
                          "Récupération terminée"}));
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    const QStringList copies = Copies(b.app.dossier());
    QCOMPARE(copies.size(), 1);
    // The safety copy holds the state after the changes, apres, not the backed-up state.
    QCOMPARE(fixtures::Releve(b.app.fichier(copies[0])), apres);
    QVERIFY(QFile::exists(zip));   // the archive is only read
}

// Each row builds an archive that must be refused whole, with the message fragment naming why. The
// cases are no dossier entry, a name with a folder part, a sound dossier beside an entry in a
// sub-folder, and a dossier entry whose bytes are text.
void TestEchanges::restoreRefusesAnArchiveWithoutASoundDossier_data()
{
    QTest::addColumn<QStringList>("noms");       // entries of the archive
    QTest::addColumn<QString>("contenu");        // "dossier", "texte"
    QTest::addColumn<QString>("message");        // part of the refusal

    QTest::newRow("only the drug base") << QStringList{"Myvelmaquorin.dib"} << "dossier"
                                        << "ne contient aucun dossier Velmaquorin";
    QTest::newRow("a folder in the name") << QStringList{"../Essai.vlq"} << "dossier"
                                          << "n'est pas un simple nom de fichier";
    QTest::newRow("beside a sound dossier") << QStringList{"Essai.vlq", "sous/Autre.vlq"} << "dossier"
                                            << "n'est pas un simple nom de fichier";
    QTest::newRow("a dossier that is not one") << QStringList{"Essai.vlq"} << "texte"
                                               << "n'est pas un dossier Velmaquorin";
}

void TestEchanges::restoreRefusesAnArchiveWithoutASoundDossier()
{
    QFETCH(QStringList, noms);
    QFETCH(QString, contenu);
    QFETCH(QString, message);

    Banc b;
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('DUPONT')");
    QTemporaryDir source;
    const QString fichier = source.filePath("f");
    // Every entry of the archive points to the same file f: a copy of the open dossier, or plain
    // text.
    if (contenu == "dossier")
        db::copyDatabase(CheminBase, fichier);
    else
        Ecrit(fichier, "pas une base");
    std::vector<archive::ZipEntry> entrees;
    for (const QString &n : noms)
        entrees.push_back({n, fichier});
    const QString zip = source.filePath("Velmaquorin.zip");
    QString erreur;
    QVERIFY2(archive::writeZip(zip, entrees, &erreur), qPrintable(erreur));

    // MARTIN is added after the archive's copy was made, so any restore would change the Releve
    // snapshot.
    b.dm->ADOConnection1.exec("insert into T_PATIENT (NOM) values ('MARTIN')");
    const QString avant = fixtures::Releve(CheminBase);
    b.app.prompts.clear();
    b.dialogues.answers = {zip};
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    QVERIFY(!MoteurEchanges(*b.dm, *b.dib).Restitue());
    QCOMPARE(b.app.prompts.count("error"), 1);
    QVERIFY2(b.app.prompts.last().contains(message), qPrintable(b.app.prompts.last()));
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QVERIFY(Copies(b.app.dossier()).isEmpty());
    // Only Essai.vlq is among the dossier files in the application folder, so nothing was
    // extracted there.
    QCOMPARE(QDir(b.app.dossier()).entryList({"*.vlq"}, QDir::Files), QStringList{"Essai.vlq"});
}

VELMA_MAIN_AVEC_ECRIVAIN(TestEchanges)
#include "test_echanges.moc"
