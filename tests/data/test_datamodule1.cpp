/*
 * Tests how the data module opens and closes a dossier file through Ouvre_BaseSQL and
 * Ferme_baseSQL, against the table layout that SchemaDossier declares. Each test builds a
 * fixtures::Application whose CheminBase names Essai.vlq in a temporary folder, and writes
 * whatever file it needs there before calling app.module(). It then scripts the prompts and checks
 * what was shown, whether the dossier is open, the stop counter app.arrets and the bytes left on
 * disk. The MiseANiveau and Restitution hooks are replaced by lambdas that count upgrades and
 * restores or make them fail; tests that leave them alone run the program's own code. The cases
 * run from missing or foreign files through schema gaps and journals to locked, read-only and
 * damaged dossiers.
 */
#include "data/datamodule1.h"
#include "data/dossierschema.h"
#include "data/fichiers.h"
#include "data/globals.h"
#include "data/miseaniveau.h"
#include "data/preferences.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/ecrivain.h"
#include "fixtures/pages.h"
#include "platform/db/databasefile.h"
#include "platform/ui/filedialogs.h"

#include <QtTest>

using fixtures::Application;

// Lets a db::Schema travel in a test data column, as faultsOfAnOldDossier_data needs.
Q_DECLARE_METATYPE(db::Schema)

class TestDatamodule1 : public QObject {
    Q_OBJECT
private slots:
    void creationRecordsFolderAndBelgianSwitch_data();
    void creationRecordsFolderAndBelgianSwitch();
    void missingDossierRefused();
    void missingDossierCreatedAfterYes();
    void createdAlsoInBelgianMode();
    void missingTemplate();
    void notADatabase();
    void createdDossierHoldsExactlyTheDeclaredTables();
    void columnsPerTable_data();
    void columnsPerTable();
    void yesNoAndDates();
    void faultsOfAnOldDossier_data();
    void faultsOfAnOldDossier();
    void narrowDetailUpgradedOnceThenOpens();
    void upgradeThatCannotMendRunsOnce();
    void failedUpgradeIsReported();
    void closeAndReopen();
    void auditLine();
    void auditLineNeedsAnOpenDossier();
    void sharedCursorsByName();
    void olderDossierOpensAfterOneUpgrade();
    void narrowingIsReportedNotApplied();
    void failedSafetyCopyLeavesDossierUntouched();
    void missingModelIsReported();
    void compteCachet_data();
    void compteCachet();
    void rollbackJournalForNewAndOpenedDossiers();
    void createdOverLeftoverJournalIsEmpty();
    void writeAheadDossierOpensWithItsRows();
    void onlyADossierIsOpened_data();
    void onlyADossierIsOpened();
    void lockedDossierIsNotUpgraded_data();
    void lockedDossierIsNotUpgraded();
    void lockedDossierRetried();
    void readOnlyDossierIsTold_data();
    void readOnlyDossierIsTold();
    void damagedDossierIsNotOpened();
    void damagedDossierReplacedByABackup();
};

namespace {

QByteArray Octets(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Safety copies taken before an upgrade carry a BKP prefix in the dossier's folder; an empty list
// means no copy was made.
QStringList Copies(const QString &dossier)
{
    return QDir(dossier).entryList({"BKP*"}, QDir::Files);
}

/// An empty dossier at the path with 3000 prescribed lines of one patient.
void DossierDe3000Lignes(const QString &chemin)
{
    // Starts from an empty dossier and adds one patient, so the 3000 lines have an owner.
    fixtures::DossierVide(chemin);
    db::Connection c;
    c.open(chemin);
    c.exec("insert into T_PATIENT (NOM) values ('DUPONT')");
    // The recursive CTE yields i from 1 to 3000. Each line gets a name such as MEDICAMENT 0001 and
    // a 100-character comment, since SQLite's printf repeats a %c character as many times as its
    // precision, so the table spans many pages.
    c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
           "insert into T_PRESCRIPTION (NoPatient, NomMed, CommentaireAuBesoin) "
           "select 1, printf('MEDICAMENT %04d', i), printf('%.100c', 'x') from n");
}

/// Prompts that run something when a yes/no question is asked (another
/// workstation letting the dossier go while the question is shown).
class PromptsPendantQuestion : public ui::ScriptedPrompts {
public:
    // Called before the scripted answer is taken, while the question is on screen.
    std::function<void()> pendant;
    bool yesNo(const QString &text) override
    {
        if (pendant)
            pendant();
        return ui::ScriptedPrompts::yesNo(text);
    }
};

} // namespace

// The marker is matched without regard to case: basebelgique.MDB counts, while a longer name
// ending in .old does not.
void TestDatamodule1::creationRecordsFolderAndBelgianSwitch_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("belgian");
    QTest::newRow("no marker") << QString() << false;
    QTest::newRow("marker") << "BaseBelgique.mdb" << true;
    QTest::newRow("marker in other case") << "basebelgique.MDB" << true;
    QTest::newRow("other file") << "BaseBelgique.mdb.old" << false;
}

void TestDatamodule1::creationRecordsFolderAndBelgianSwitch()
{
    QFETCH(QString, marker);
    QFETCH(bool, belgian);
    Application app;
    if (!marker.isEmpty())
        EcritBaseVide(app.fichier(marker));
    auto dm = app.module();
    // The application folder is recorded with no trailing slash; canonical paths guard against
    // another spelling of the temporary folder.
    QCOMPARE(QFileInfo(RepApplication).canonicalFilePath(), QFileInfo(app.dossier()).canonicalFilePath());
    QVERIFY(!RepApplication.endsWith('/'));
    QCOMPARE(BaseBelgique, belgian);
    // Building the module does not open a dossier.
    QVERIFY(!dm->Ouverte());
}

void TestDatamodule1::missingDossierRefused()
{
    Application app;
    // Set before the module is built, so that the test can see the failed opening clear them.
    ouvredernierdossier = true;
    AncienDossier = "/ailleurs/Ancien.vlq";
    auto dm = app.module();
    app.prompts.answers = {ui::Answer::No};
    // The No answer to the creation question leads to an error and one stop, counted in
    // app.arrets, and no file is made.
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.texts(),
             (QStringList{"Voulez vous créer la base" + CheminBase + " ?",
                          "Impossible de continuer, la base n'est pas lisible"}));
    QCOMPARE(app.prompts.shown[1].kind, QStringLiteral("error"));
    QVERIFY(!QFile::exists(CheminBase));
    QVERIFY(!dm->Ouverte());
    // The next start shows the dossier chooser.
    QCOMPARE(ouvredernierdossier, false);
    QCOMPARE(AncienDossier, QString());
    // The cleared values are also written to the settings store, as "0" and as an empty string.
    QCOMPARE(app.reglages->read("OUVREDERNIERDOSSIER"), std::optional<QString>("0"));
    QCOMPARE(app.reglages->read("AncienDossier"), std::optional<QString>(""));
    QCOMPARE(app.arrets, 1);
}

void TestDatamodule1::missingDossierCreatedAfterYes()
{
    Application app;   // the template is written "BaseVide.mdb", asked for as "Basevide.mdb"
    auto dm = app.module();
    app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.count("yesNo"), 1);
    QCOMPARE(app.prompts.count("error"), 0);
    QVERIFY(dm->Ouverte());
    QVERIFY(QFile::exists(CheminBase));
    QCOMPARE(app.arrets, 0);
    // The new dossier starts with its one row of options and its administrator.
    QCOMPARE(dm->ADOmisc.RecordCount(), 1);
    QVERIFY(dm->ADOuser.Locate("Pseudo", "admin", {true, false}));
    QCOMPARE(dm->ADOuser.FieldByName("Statut").asString(), QStringLiteral("2"));
    // The template itself is untouched.
    db::Connection modele;
    modele.open(app.fichier("BaseVide.mdb"), db::Connection::Mode::ReadOnly);
    // The template still has no patients, which shows creation worked on a copy.
    QCOMPARE(modele.scalar("select count(*) from T_PATIENT").toInt(), 0);
}

void TestDatamodule1::createdAlsoInBelgianMode()
{
    Application app;
    EcritBaseVide(app.fichier("BaseBelgique.mdb"));
    auto dm = app.module();
    // The marker was written before the module was built, so Belgian mode is on and creation takes
    // that template.
    QVERIFY(BaseBelgique);
    app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(dm->ADOpatient.RecordCount(), 0);
}

void TestDatamodule1::missingTemplate()
{
    Application app(false);
    auto dm = app.module();
    app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(!dm->Ouvre_BaseSQL());
    // Application(false) puts no template in the folder, so the Yes leads to this error and a
    // stop.
    QCOMPARE(app.prompts.last(), QStringLiteral("Impossible d'initialiser la base, fonctionnement impossible"));
    QVERIFY(!QFile::exists(CheminBase));
    QVERIFY(QDir(app.dossier()).entryList({"*.vlq*"}, QDir::Files).isEmpty());   // nothing half-made
    QCOMPARE(app.arrets, 1);
}

void TestDatamodule1::notADatabase()
{
    Application app;
    QFile f(CheminBase);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A hundred lines of plain text where the dossier should be.
    const QByteArray content = QByteArray("Liste des résidents\r\n").repeated(100);
    f.write(content);
    f.close();
    auto dm = app.module();
    int upgrades = 0;
    // The counter proves that no upgrade is tried on a file that is not a database.
    dm->MiseANiveau = [&](const QString &, const QString &) { ++upgrades; return true; };
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.texts(),
             QStringList{QStringLiteral("Le fichier « %1 » n'est pas une base de données lisible.").arg(CheminBase)});
    QCOMPARE(upgrades, 0);
    QVERIFY(!dm->Ouverte());
    QCOMPARE(app.arrets, 1);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is left byte for byte as it was.
    QCOMPARE(f.readAll(), content);
}

void TestDatamodule1::createdDossierHoldsExactlyTheDeclaredTables()
{
    // The template shipped with the program, as the build wrote it.
    const QString shipped = TrouveFichier(QStringLiteral(VELMA_SHIPPED_DIR), "Basevide.mdb");
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
    Application app(false);
    // Application(false) writes no template, so the one shipped with the build is copied in its
    // place and the dossier is created from it.
    QVERIFY(QFile::copy(shipped, app.fichier("BaseVide.mdb")));
    auto dm = app.module();
    app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(dm->Ouvre_BaseSQL());

    const db::Schema &want = SchemaDossier();
    const db::Schema have = db::readSchema(dm->ADOConnection1);
    QStringList wantNames, haveNames;
    for (const db::Table &t : want.tables)
        wantNames << t.name;
    for (const db::Table &t : have.tables)
        haveNames << t.name;
    std::sort(wantNames.begin(), wantNames.end());
    std::sort(haveNames.begin(), haveNames.end());
    QCOMPARE(haveNames, wantNames);   // exactly, spelling included (T_bulle, T_trace, T_correspondance)
    for (const db::Table &w : want.tables) {
        // The name lists matched just above, so find returns a table for every declared one here.
        const db::Table *h = have.find(w.name);
        QStringList wc, hc;
        // Columns are compared in order, with their type names, so a column that is moved, renamed
        // or retyped fails the check.
        for (const db::Column &c : w.columns)
            wc << c.name + " " + c.jetName();
        for (const db::Column &c : h->columns)
            hc << c.name + " " + c.jetName();
        QCOMPARE(hc, wc);
    }
    // A few values are pinned by hand: the column count of the widest table and three column
    // types.
    QCOMPARE(int(have.find("T_ETUDEPATIENT")->columns.size()), 104);
    QCOMPARE(have.find("T_PATIENT")->column("RES74")->jetName(), QStringLiteral("YESNO"));
    QCOMPARE(have.find("T_PRESCRIPTION")->column("D31")->jetName(), QStringLiteral("YESNO"));
    QCOMPARE(have.find("T_PRINT")->column("DETAIL1")->jetName(), QStringLiteral("MEMO"));
}

// The column count and key column of each declared table, read from SchemaDossier alone, without
// any file.
void TestDatamodule1::columnsPerTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("key");
    QTest::newRow("patients") << "T_PATIENT" << 70 << "NOPATIENT";
    QTest::newRow("treatments") << "T_ORDONNANCE" << 8 << "NOORDO";
    QTest::newRow("prescribed lines") << "T_PRESCRIPTION" << 91 << "NoPrescrip";
    QTest::newRow("options") << "T_MISC" << 86 << "NOMISC";
    QTest::newRow("print staging") << "T_PRINT" << 37 << "NOPRINT";
    QTest::newRow("print details") << "T_DETAILPRINT" << 10 << "NODETAILPRINT";
    QTest::newRow("print history") << "T_HISTOIMPRESSION" << 9 << "NOIMPRESSION";
    QTest::newRow("audit trail") << "T_trace" << 4 << "NOEVEN";
    QTest::newRow("users") << "T_USER" << 4 << "NOUSER";
    QTest::newRow("notes") << "T_bulle" << 12 << "NOBULLE";
    QTest::newRow("services") << "T_SERVICE" << 2 << "NOSERVICE";
    QTest::newRow("distributed drugs") << "T_LISTEMEDOC" << 5 << "NOLISTE";
    QTest::newRow("code replacements") << "T_correspondance" << 3 << "NOCORRESPONDANCE";
    QTest::newRow("study events") << "T_EVENEMENT" << 6 << "NOEVEN";
    QTest::newRow("follow-up") << "T_SUIVI" << 18 << "NOSUIVI";
    QTest::newRow("study patients") << "T_ETUDEPATIENT" << 104 << "NOETUDEPATIENT";
    QTest::newRow("legacy drug copy") << "T_AFFSAPS" << 25 << "NOMEDOC";
    QTest::newRow("legacy drugs") << "T_MEDICAMENT" << 6 << "NOMED";
    QTest::newRow("legacy overrides") << "T_affsupplement" << 7 << "NOSUPPLEMENT";
}

void TestDatamodule1::columnsPerTable()
{
    QFETCH(QString, table);
    QFETCH(int, columns);
    QFETCH(QString, key);
    const db::Table *t = SchemaDossier().find(table);
    QVERIFY(t);
    QCOMPARE(t->name, table);
    QCOMPARE(int(t->columns.size()), columns);
    QCOMPARE(t->key().name, key);
    // Every table listed has a Counter column as its key.
    QCOMPARE(t->key().type, db::JetType::Counter);
}

void TestDatamodule1::yesNoAndDates()
{
    Application app;
    auto dm = app.ouvreDossier();
    QVERIFY(dm);
    db::Dataset &p = dm->ADOpatient;
    // One patient is added through the cursor, with a name, a birth date and one YesNo set.
    p.Append();
    p.FieldByName("Nom").setValue("Martin");
    p.FieldByName("Datenaissance").setValue(QDate(1931, 5, 14));
    p.FieldByName("RES11").setValue(true);
    p.Post();
    const qint64 key = p.LastKey();
    QVERIFY(key > 0);
    db::Connection &c = dm->ADOConnection1;
    const db::Table *t = SchemaDossier().find("T_PATIENT");
    // Every other YesNo column of the new row reads 0 in SQL, so unset flags are stored as 0.
    for (const db::Column &col : t->columns) {
        if (col.type != db::JetType::YesNo || col.name == "RES11")
            continue;
        QCOMPARE(c.scalar(QString("select %1 from T_PATIENT where NOPATIENT = :k").arg(db::quoteName(col.name)), {key})
                     .toInt(),
                 0);
    }
    // A true YesNo is stored as -1.
    QCOMPARE(c.scalar("select RES11 from T_PATIENT where NOPATIENT = :k", {key}).toInt(), -1);
    // Dates are stored as real numbers; read back through the cursor they equal rtl::encodeDate of
    // the same day, and an unset date reads 0.0.
    QCOMPARE(c.scalar("select typeof(Datenaissance) from T_PATIENT where NOPATIENT = :k", {key}).toString(),
             QStringLiteral("real"));
    QCOMPARE(p.FieldByName("Datenaissance").asDateTime(), rtl::encodeDate(1931, 5, 14));
    QCOMPARE(p.FieldByName("DateSortie").asDateTime(), 0.0);   // not set
    QCOMPARE(p.FieldByName("RES11").asBoolean(), true);
    QCOMPARE(p.FieldByName("RES21").asBoolean(), false);
}

// A narrower or a wider DETAIL1 is a fault, because the model wants MEMO. A width that differs
// elsewhere, such as Nom at 40, and a missing T_AFFSAPS are both accepted.
void TestDatamodule1::faultsOfAnOldDossier_data()
{
    using db::JetType;
    QTest::addColumn<db::Schema>("schema");
    QTest::addColumn<QString>("fault");   // empty: the dossier opens
    QTest::newRow("study table missing") << fixtures::SchemaSansTable("T_SUIVI") << "table T_SUIVI absente";
    QTest::newRow("audit table missing") << fixtures::SchemaSansTable("T_trace") << "table T_trace absente";
    QTest::newRow("column missing") << fixtures::SchemaSansColonne("T_PATIENT", "MESSAGEALERTE")
                                    << "table T_PATIENT, colonne MESSAGEALERTE absente";
    QTest::newRow("other type") << fixtures::SchemaAvecColonne("T_PRESCRIPTION", "QTE1", JetType::Integer)
                                << "table T_PRESCRIPTION, colonne QTE1 : INTEGER au lieu de FLOAT";
    QTest::newRow("narrow DETAIL1") << fixtures::SchemaAvecColonne("T_PRINT", "DETAIL1", JetType::Text, 100)
                                    << "table T_PRINT, colonne DETAIL1 : TEXT(100) au lieu de MEMO";
    QTest::newRow("wider DETAIL1") << fixtures::SchemaAvecColonne("T_PRINT", "DETAIL1", JetType::Text, 300)
                                   << "table T_PRINT, colonne DETAIL1 : TEXT(300) au lieu de MEMO";
    QTest::newRow("other width elsewhere") << fixtures::SchemaAvecColonne("T_PATIENT", "Nom", JetType::Text, 40)
                                           << "";
    QTest::newRow("legacy table missing") << fixtures::SchemaSansTable("T_AFFSAPS") << "";
}

void TestDatamodule1::faultsOfAnOldDossier()
{
    QFETCH(db::Schema, schema);
    QFETCH(QString, fault);
    Application app;
    fixtures::DossierSelon(CheminBase, schema);
    auto dm = app.module();
    dm->MiseANiveau = nullptr;   // without the upgrade the fault is reported as it is
    const bool opened = dm->Ouvre_BaseSQL();
    // With the hook off, the dossier opens only when the row expects no fault.
    QCOMPARE(opened, fault.isEmpty());
    QCOMPARE(dm->Ouverte(), fault.isEmpty());
    if (fault.isEmpty()) {
        QCOMPARE(app.prompts.shown.size(), size_t(0));
        return;
    }
    // The fault is put into one sentence along with the path; the cursors stay closed and one stop
    // is counted.
    QCOMPARE(app.prompts.texts(),
             QStringList{QStringLiteral("La base « %1 » ne peut pas être ouverte : %2. La base reste fermée.")
                             .arg(CheminBase, fault)});
    QVERIFY(!dm->ADOpatient.Active());
    QCOMPARE(app.arrets, 1);
}

void TestDatamodule1::narrowDetailUpgradedOnceThenOpens()
{
    Application app;
    fixtures::DossierSelon(CheminBase,
                           fixtures::SchemaAvecColonne("T_PRINT", "DETAIL1", db::JetType::Text, 100));
    {
        db::Connection c;
        c.open(CheminBase);
        c.exec("insert into T_PRINT (DETAIL1) values ('Doliprane 500')");
    }
    auto dm = app.module();
    QStringList calls;
    // The lambda gets the model's path and the dossier's path; the call list shows it ran once,
    // with BaseVide.mdb as the model.
    dm->MiseANiveau = [&](const QString &modele, const QString &base) {
        calls << QFileInfo(modele).fileName() + " " + base;
        // Stands in for the upgrade: DETAIL1 is widened, the rows are kept.
        db::Connection c;
        c.open(base);
        // Widens DETAIL1 in place to the declared type, keeping the stored row.
        db::retypeColumns(c, *SchemaDossier().find("T_PRINT"), {"DETAIL1"});
        return true;
    };
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(calls, QStringList{"BaseVide.mdb " + CheminBase});
    QCOMPARE(app.prompts.shown.size(), size_t(0));
    QVERIFY(dm->ADOmisc.Active());
    // The dossier's own rows are kept (the workstation prints from its own tables).
    QCOMPARE(dm->ADOConnection1.scalar("select DETAIL1 from main.T_PRINT").toString(), QStringLiteral("Doliprane 500"));
}

void TestDatamodule1::upgradeThatCannotMendRunsOnce()
{
    Application app;
    fixtures::DossierSelon(CheminBase, fixtures::SchemaSansColonne("T_PATIENT", "HOR8"));
    auto dm = app.module();
    int upgrades = 0;
    // The check that runs after this upgrade still finds HOR8 missing, so the message says "même
    // après" and the dossier stays closed.
    dm->MiseANiveau = [&](const QString &, const QString &) { ++upgrades; return true; };   // mends nothing
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(upgrades, 1);
    QCOMPARE(app.prompts.texts(),
             QStringList{QStringLiteral("La base « %1 » ne peut pas être ouverte, même après sa mise à niveau : "
                                        "table T_PATIENT, colonne HOR8 absente. La base reste fermée.")
                             .arg(CheminBase)});
    QVERIFY(!dm->Ouverte());
    QCOMPARE(app.arrets, 1);

    // A second call upgrades once again, no more.
    app.prompts.clear();
    // Each call to Ouvre_BaseSQL upgrades at most once: the count goes from 1 to 2.
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(upgrades, 2);
}

void TestDatamodule1::failedUpgradeIsReported()
{
    Application app;
    fixtures::DossierSelon(CheminBase, fixtures::SchemaSansTable("T_EVENEMENT"));
    auto dm = app.module();
    // The exception's message is placed in the report, and the dossier stays closed.
    dm->MiseANiveau = [](const QString &, const QString &) -> bool {
        throw db::DbError(db::DbError::Kind::Other, "copie de sauvegarde impossible");
    };
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.last(),
             QStringLiteral("La mise à niveau de la base « %1 » a échoué : copie de sauvegarde impossible. "
                            "La base reste fermée.")
                 .arg(CheminBase));
    QVERIFY(!dm->Ouverte());
}

void TestDatamodule1::closeAndReopen()
{
    Application app;
    auto dm = app.ouvreDossier();
    QVERIFY(dm);
    // Seven cursors are open after a successful opening.
    for (db::Dataset *d : {&dm->ADOmisc, &dm->ADOordo, &dm->ADOpatient, &dm->ADOprescription, &dm->ADOuser,
                           &dm->ADOservice, &dm->ADObulle})
        QVERIFY(d->Active());
    QVERIFY(!dm->ADOprint.Active());   // probed, then left to the windows that use it
    dm->ADOprint.Open();
    // Closing also closes ADOprint, which was opened by hand above.
    dm->Ferme_baseSQL();
    QVERIFY(!dm->Ouverte());
    QVERIFY(!dm->ADOmisc.Active());
    QVERIFY(!dm->ADOprint.Active());
    // Another dossier, then this one again.
    const QString premier = CheminBase;
    CheminBase = app.fichier("Autre.vlq");
    fixtures::DossierVide(CheminBase);
    // Reopening with another CheminBase moves the connection to that file; moving back works the
    // same way, without any prompt.
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(dm->ADOConnection1.path(), CheminBase);
    CheminBase = premier;
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(dm->ADOConnection1.path(), premier);
    QCOMPARE(app.prompts.shown.size(), size_t(0));
}

void TestDatamodule1::auditLine()
{
    Application app;
    auto dm = app.ouvreDossier();
    QVERIFY(dm);
    UtilisateurCourant = "Marie";
    // The text is 323 characters long: 23 for the prefix and 300 x's. LIBELLE keeps the first 255.
    const QString longText = QString("Suppression du patient ") + QString(300, 'x');
    dm->AjoutTrace(longText);
    dm->AjoutTrace("Sauvegarde toutes les bases sur /media/cle");
    // AjoutTrace writes its line without leaving the viewer's query open.
    QVERIFY(!dm->QTrace.Active());
    db::Connection &c = dm->ADOConnection1;
    QCOMPARE(c.scalar("select count(*) from T_trace").toInt(), 2);
    QCOMPARE(c.scalar("select LIBELLE from T_trace where NOEVEN = 1").toString(), longText.left(255));
    QCOMPARE(c.scalar("select NOMUTIL from T_trace where NOEVEN = 1").toString(), QStringLiteral("Marie"));
    // The date stored is the fixture clock's current value, as a number.
    QCOMPARE(c.scalar("select DATEEVEN from T_trace where NOEVEN = 2").toDouble(), app.horloge.now());
    // The viewer's query reads the lines of a day range, newest first.
    app.horloge.advance(1);
    dm->AjoutTrace("Lendemain");
    dm->QTrace.setParam("d1", rtl::encodeDate(2024, 3, 15));
    dm->QTrace.setParam("d2", rtl::encodeDate(2024, 3, 17));
    dm->QTrace.Open();
    // All three lines fall inside the given day range; the first record is the newest, written
    // after the clock moved on by one day.
    QCOMPARE(dm->QTrace.RecordCount(), 3);
    QCOMPARE(dm->QTrace.FieldByName("LIBELLE").asString(), QStringLiteral("Lendemain"));
}

void TestDatamodule1::auditLineNeedsAnOpenDossier()
{
    Application app;
    auto dm = app.module();
    // With no dossier open, the write fails with db::DbError rather than being dropped.
    QVERIFY_THROWS_EXCEPTION(db::DbError, dm->AjoutTrace("Sans base"));
}

void TestDatamodule1::sharedCursorsByName()
{
    Application app;
    auto dm = app.ouvreDossier();
    QVERIFY(dm);
    const std::vector<std::pair<db::Dataset *, QString>> cursors{
        {&dm->ADOmisc, "T_MISC"},          {&dm->ADOpatient, "T_PATIENT"},
        {&dm->ADOordo, "T_ORDONNANCE"},    {&dm->ADOprescription, "T_PRESCRIPTION"},
        {&dm->ADOuser, "T_USER"},          {&dm->ADOservice, "T_SERVICE"},
        {&dm->ADObulle, "T_bulle"},        {&dm->ADOHistoImpression, "T_HISTOIMPRESSION"},
        {&dm->ADOprint, "T_PRINT"},        {&dm->ADODetailPrint, "T_DETAILPRINT"},
        {&dm->ADOListePresc, "T_LISTEMEDOC"}, {&dm->Adolocetudepatient, "T_ETUDEPATIENT"},
        {&dm->ADOlocEve, "T_EVENEMENT"},   {&dm->ADOlocSuivi, "T_SUIVI"},
        {&dm->ADOOldmedicament, "T_MEDICAMENT"}, {&dm->ADOOldMedoc, "T_AFFSAPS"},
    };
    for (const auto &[d, table] : cursors) {
        // Each cursor writes to the table named here; its fields match the declared columns in
        // number and start with the key.
        QCOMPARE(d->updateTable(), table);
        d->Open();
        QCOMPARE(d->fieldCount(), int(SchemaDossier().find(table)->columns.size()));
        QCOMPARE(d->field(0).name(), SchemaDossier().find(table)->key().name);
    }
    // The free query works on the same connection.
    dm->Qsql.setSql("select count(*) as N from T_USER where Pseudo = :p");
    // The count is 1 for "ADMIN", so this comparison on Pseudo ignores letter case; the alias N is
    // also found under "n".
    dm->Qsql.setParam("p", "ADMIN");
    dm->Qsql.Open();
    QCOMPARE(dm->Qsql.FieldByName("n").asInteger(), 1);
}

namespace {

// Reads a file's bytes, or gives an empty array when the file cannot be opened.
QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// An older dossier: the study table missing, a patient column missing, the
/// printed-label detail still TEXT(50), the services table spelled in other capitals.
db::Schema schemaAncien()
{
    // Starts from the full schema without T_SUIVI, then takes out one column, narrows DETAIL1 to
    // 50 and renames T_SERVICE with other capitals.
    db::Schema s = fixtures::SchemaSansTable("T_SUIVI");
    for (db::Table &t : s.tables) {
        if (t.name == "T_PATIENT")
            std::erase_if(t.columns, [](const db::Column &c) { return c.name == "MESSAGEALERTE"; });
        if (t.name == "T_PRINT")
            for (db::Column &c : t.columns)
                if (c.name == "DETAIL1")
                    c.width = 50;
        if (t.name == "T_SERVICE")
            t.name = "t_Service";
    }
    return s;
}

} // namespace

void TestDatamodule1::olderDossierOpensAfterOneUpgrade()
{
    Application app;
    fixtures::DossierSelon(CheminBase, schemaAncien());
    {
        db::Connection c;
        c.open(CheminBase);
        // Rows put in before the upgrade must all be readable after it.
        c.exec("insert into T_PATIENT (Nom, Prenom) values ('DUPONT', 'Jeanne')");
        c.exec("insert into T_PATIENT (Nom, Prenom) values ('MARTIN', 'Paul')");
        c.exec("insert into T_PRINT (DETAIL1) values ('Doliprane 1000 mg, 1 matin')");
        c.exec("insert into t_Service (LIBELLESERVICE) values ('Les Tilleuls')");
    }
    auto dm = app.module();
    int upgrades = 0;
    dm->MiseANiveau = [&](const QString &modele, const QString &base) {
        ++upgrades;
        // Runs the program's upgrade, wrapped only to count its calls.
        return MiseANiveauBase(modele, base);
    };
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(upgrades, 1);
    QCOMPARE(app.prompts.shown.size(), size_t(0));
    // After the single upgrade, the file matches the declared schema with no difference left.
    QVERIFY(db::compare(dm->ADOConnection1, SchemaDossier()).empty());

    QCOMPARE(dm->ADOpatient.RecordCount(), 2);
    QVERIFY(dm->ADOpatient.Locate("Nom", "MARTIN"));
    QCOMPARE(dm->ADOpatient.FieldByName("Prenom").asString(), QString("Paul"));
    // The added column reads as empty for the old rows.
    QCOMPARE(dm->ADOpatient.FieldByName("MESSAGEALERTE").asString(), QString());
    // The row inserted into t_Service is read through ADOservice, so the table under its other
    // capitals kept its row.
    QCOMPARE(dm->ADOservice.FieldByName("LIBELLESERVICE").asString(), QString("Les Tilleuls"));
    QCOMPARE(dm->ADOConnection1.scalar("select DETAIL1 from main.T_PRINT").toString(), QString("Doliprane 1000 mg, 1 matin"));
    dm->ADOlocSuivi.Open();
    // The study table that the upgrade created starts empty.
    QCOMPARE(dm->ADOlocSuivi.RecordCount(), 0);

    // The safety copy is the dossier as it was, beside it.
    const QStringList copies = QDir(app.dossier()).entryList({"BKP*"}, QDir::Files);
    QCOMPARE(copies, QStringList{"BKP202403151030"});
    db::Connection copie;
    copie.open(app.fichier(copies[0]), db::Connection::Mode::ReadOnly);
    // The copy has no T_SUIVI and holds both patients, so it was taken before any change.
    QVERIFY(!db::readTable(copie, "T_SUIVI"));
    QCOMPARE(copie.scalar("select count(*) from T_PATIENT").toInt(), 2);

    // Opened again: nothing left to upgrade.
    QVERIFY(dm->Ouvre_BaseSQL());
    // The second opening finds nothing to mend, and the counter stays at 1.
    QCOMPARE(upgrades, 1);
}

void TestDatamodule1::narrowingIsReportedNotApplied()
{
    Application app;
    // The study table is missing (the upgrade runs) and the patient's name is
    // wider than the model's: it keeps its width and its long names.
    db::Schema s = fixtures::SchemaAvecColonne("T_PATIENT", "Nom", db::JetType::Text, 120);
    // T_SUIVI is removed so that the default upgrade runs when the dossier opens.
    std::erase_if(s.tables, [](const db::Table &t) { return t.name == "T_SUIVI"; });
    fixtures::DossierSelon(CheminBase, s);
    // A 90-character name, longer than the model's 50, which narrowing would cut.
    const QString longNom = QString("DE LA ROCHEFOUCAULD-") + QString(70, 'X');
    {
        db::Connection c;
        c.open(CheminBase);
        c.exec("insert into T_PATIENT (Nom) values (?)", {longNom});
    }
    auto dm = app.module();
    QVERIFY(dm->Ouvre_BaseSQL());
    // The width conflict is reported once, as information, and the dossier still opens.
    QCOMPARE(app.prompts.count("information"), 1);
    QCOMPARE(app.prompts.texts(),
             QStringList{"Impossible de modifier T_PATIENT - Nom : TEXT(120) dans la base, TEXT(50) dans le modèle ; "
                         "la colonne est laissée telle quelle pour ne perdre aucune donnée"});
    QCOMPARE(dm->ADOpatient.FieldByName("Nom").asString(), longNom);
    // The column keeps TEXT(120), and the missing table is now present.
    QCOMPARE(db::readTable(dm->ADOConnection1, "T_PATIENT")->column("Nom")->jetName(), QString("TEXT(120)"));
    QVERIFY(db::readTable(dm->ADOConnection1, "T_SUIVI"));
}

void TestDatamodule1::failedSafetyCopyLeavesDossierUntouched()
{
    Application app;
    fixtures::DossierSelon(CheminBase, schemaAncien());
    const QByteArray avant = contenu(CheminBase);
    auto dm = app.module();
    dm->MiseANiveau = [](const QString &modele, const QString &base) {
        // The third argument replaces the copying step; returning false makes the safety copy fail
        // before the dossier is touched.
        return MiseANiveauBase(modele, base, [](const QString &, const QString &) { return false; });
    };
    QVERIFY(!dm->Ouvre_BaseSQL());
    // The message names the path the copy would have had, beside the dossier.
    QCOMPARE(app.prompts.texts(),
             QStringList{"La mise à niveau de la base « " + CheminBase + " » a échoué : la copie de sécurité « "
                         + app.fichier("BKP202403151030")
                         + " » n'a pas pu être faite, la base n'a pas été modifiée. La base reste fermée."});
    QCOMPARE(contenu(CheminBase), avant);
    QVERIFY(!dm->Ouverte());
    QCOMPARE(app.arrets, 1);
}

void TestDatamodule1::missingModelIsReported()
{
    // With no template, the real upgrade has no model to work from: it reports one error and takes
    // no safety copy.
    Application app(false);
    fixtures::DossierSelon(CheminBase, schemaAncien());
    const QByteArray avant = contenu(CheminBase);
    auto dm = app.module();
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.count("error"), 1);
    QVERIFY2(app.prompts.last().startsWith("La mise à niveau de la base « " + CheminBase + " » a échoué : "),
             qPrintable(app.prompts.last()));
    QCOMPARE(contenu(CheminBase), avant);
    QVERIFY(QDir(app.dossier()).entryList({"BKP*"}, QDir::Files).isEmpty());
}

// Each row gives the two switches, a dose and the pieces counted. Without the literal switch, part
// of a piece counts as a whole one: 0.5 and 1.5 give 1 and 2, and 0.75 gives 2 only with the
// three-quarters switch. With the literal switch the dose is kept as it is, even with both
// switches on, and 999 counts as 0.
void TestDatamodule1::compteCachet_data()
{
    QTest::addColumn<bool>("litteral");
    QTest::addColumn<bool>("troisQuarts");
    QTest::addColumn<float>("dose");
    QTest::addColumn<float>("pieces");
    QTest::newRow("whole") << false << false << 2.0f << 2.0f;
    QTest::newRow("half counts one") << false << false << 0.5f << 1.0f;
    QTest::newRow("one and a half") << false << false << 1.5f << 2.0f;
    QTest::newRow("three quarters, one") << false << false << 0.75f << 1.0f;
    QTest::newRow("three quarters, two") << false << true << 0.75f << 2.0f;
    QTest::newRow("literal half") << true << false << 0.5f << 0.5f;
    QTest::newRow("literal first") << true << true << 0.75f << 0.75f;
    QTest::newRow("not given") << true << false << 999.0f << 0.0f;
}

void TestDatamodule1::compteCachet()
{
    QFETCH(bool, litteral);
    QFETCH(bool, troisQuarts);
    QFETCH(float, dose);
    QFETCH(float, pieces);
    Application app;
    auto dm = app.ouvreDossier();
    QVERIFY(dm);
    dm->ADOmisc.Edit();
    dm->ADOmisc.FieldByName("COMPTAGELITERAL").setValue(litteral);
    dm->ADOmisc.FieldByName("COMPTAGE3QUARTS").setValue(troisQuarts);
    dm->ADOmisc.Post();
    // The switches are written to the options row before counting.
    QCOMPARE(dm->CompteCachet(dose), pieces);
    // Without an open dossier both switches are off.
    dm->Ferme_baseSQL();
    QCOMPARE(dm->CompteCachet(0.5f), 1.0f);
}

void TestDatamodule1::rollbackJournalForNewAndOpenedDossiers()
{
    Application app;
    auto dm = app.module();
    app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(dm->Ouvre_BaseSQL());   // created from the template
    QCOMPARE(dm->ADOConnection1.scalar("PRAGMA journal_mode").toString(), QString("delete"));
    dm->AjoutTrace("Essai");
    QVERIFY(dm->Ouvre_BaseSQL());   // opened again
    QCOMPARE(dm->ADOConnection1.scalar("PRAGMA journal_mode").toString(), QString("delete"));
    // Besides the rollback journal, an opened dossier has synchronous set to 2 and secure_delete
    // on.
    QCOMPARE(dm->ADOConnection1.scalar("PRAGMA synchronous").toInt(), 2);
    QCOMPARE(dm->ADOConnection1.scalar("PRAGMA secure_delete").toInt(), 1);
    // Every committed row is in the file itself, nothing beside it.
    QCOMPARE(QDir(app.dossier()).entryList({"Essai.vlq*"}, QDir::Files | QDir::Hidden), QStringList{"Essai.vlq"});
}

void TestDatamodule1::createdOverLeftoverJournalIsEmpty()
{
    Application app;
    // A dossier of that name was deleted; its journal of 30 patients stayed.
    fixtures::DossierAvecJournalWal(CheminBase, 30);
    // The main file goes and its journal stays; the creation that follows must not replay those 30
    // patients.
    QVERIFY(QFile::remove(CheminBase));
    auto dm = app.module();
    app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(dm->ADOpatient.RecordCount(), 0);
    // Only the creation question is shown.
    QCOMPARE(app.prompts.texts(), QStringList{"Voulez vous créer la base" + CheminBase + " ?"});
}

void TestDatamodule1::writeAheadDossierOpensWithItsRows()
{
    Application app;
    // A dossier in write-ahead mode with 20 patients; opening keeps the rows and switches the
    // dossier to the rollback journal.
    fixtures::DossierAvecJournalWal(CheminBase, 20);
    auto dm = app.module();
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(dm->ADOpatient.RecordCount(), 20);
    QCOMPARE(dm->ADOConnection1.scalar("PRAGMA journal_mode").toString(), QString("delete"));
    dm->Ferme_baseSQL();
    // After closing, no -wal file is left.
    QVERIFY(!QFile::exists(CheminBase + "-wal"));
    QCOMPARE(app.prompts.shown.size(), size_t(0));
}

// Four files that are not dossiers: an empty file, a database of other tables, a drug base, and a
// dossier without T_PRESCRIPTION.
void TestDatamodule1::onlyADossierIsOpened_data()
{
    QTest::addColumn<QString>("genre");
    QTest::newRow("zero-length file") << "vide";
    QTest::newRow("another program's database") << "etranger";
    QTest::newRow("the drug base") << "dib";
    QTest::newRow("without its prescribed lines") << "sans prescriptions";
}

void TestDatamodule1::onlyADossierIsOpened()
{
    QFETCH(QString, genre);
    Application app;
    if (genre == "vide") {
        // Opening the file for writing and letting it close leaves it at zero length.
        QFile f(CheminBase);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (genre == "etranger") {
        db::Connection c;
        c.open(CheminBase, db::Connection::Mode::Create);
        c.exec("create table clients (id integer primary key, nom text)");
        c.exec("insert into clients (nom) values ('Pharmacie du Centre')");
    } else if (genre == "dib") {
        fixtures::BaseDibEssai(CheminBase);
    } else {
        fixtures::DossierSelon(CheminBase, fixtures::SchemaSansTable("T_PRESCRIPTION"));
    }
    const QByteArray avant = Octets(CheminBase);
    auto dm = app.module();   // with the real upgrade
    // Each kind is refused with the same message before any upgrade: no safety copy, the bytes
    // unchanged, and no side file created.
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.texts(),
             QStringList{QStringLiteral("Le fichier « %1 » n'est pas un dossier Velmaquorin : il n'a été ni ouvert ni "
                                        "modifié.").arg(CheminBase)});
    QVERIFY(!dm->Ouverte());
    QCOMPARE(app.arrets, 1);
    QCOMPARE(Octets(CheminBase), avant);
    QVERIFY(Copies(app.dossier()).isEmpty());
    QCOMPARE(QDir(app.dossier()).entryList({"Essai.vlq*"}, QDir::Files | QDir::Hidden), QStringList{"Essai.vlq"});
}

// BEGIN EXCLUSIVE keeps the file from being read; BEGIN IMMEDIATE lets it be read but not written,
// which matters for an older dossier that needs its upgrade.
void TestDatamodule1::lockedDossierIsNotUpgraded_data()
{
    QTest::addColumn<bool>("ancien");
    QTest::addColumn<QString>("verrou");
    // Committing: the file cannot even be read for a moment.
    QTest::newRow("dossier being committed") << false << "BEGIN EXCLUSIVE";
    // Writing: it can be read, but the upgrade cannot write.
    QTest::newRow("older dossier being written") << true << "BEGIN IMMEDIATE";
}

void TestDatamodule1::lockedDossierIsNotUpgraded()
{
    QFETCH(bool, ancien);
    QFETCH(QString, verrou);
    Application app;
    if (ancien)
        fixtures::DossierSelon(CheminBase, fixtures::SchemaSansTable("T_SUIVI"));
    else
        fixtures::DossierVide(CheminBase);
    // A reading of the dossier taken before the other writer starts, compared again once it stops.
    const QString avant = fixtures::Releve(CheminBase);
    // Another process takes the lock and leaves an uncommitted row.
    fixtures::Ecrivain autre(CheminBase);
    QVERIFY(autre.ouvert());
    QCOMPARE(autre.execute(verrou), QString("ok"));
    QCOMPARE(autre.execute("insert into T_PATIENT (NOM) values ('EN COURS')"), QString("ok"));

    auto dm = app.module();   // with the real upgrade
    // The retry question is answered No, so the opening gives up and counts a stop.
    app.prompts.answers = {ui::Answer::No};
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.texts(),
             QStringList{QStringLiteral("Le dossier « %1 » est en cours d'utilisation sur un autre poste de la "
                                        "pharmacie, qui y enregistre des données. Voulez vous réessayer ?")
                             .arg(CheminBase)});
    QCOMPARE(app.prompts.shown[0].kind, QString("yesNo"));
    QVERIFY(!dm->Ouverte());
    QCOMPARE(app.arrets, 1);
    // No safety copy taken, nothing changed.
    QVERIFY(Copies(app.dossier()).isEmpty());
    autre.arrete();
    // Once the writer has stopped, the dossier reads as before: neither the uncommitted row nor
    // any upgrade change landed.
    QCOMPARE(fixtures::Releve(CheminBase), avant);
}

void TestDatamodule1::lockedDossierRetried()
{
    Application app;
    fixtures::DossierVide(CheminBase);
    fixtures::Ecrivain autre(CheminBase);
    QVERIFY(autre.ouvert());
    QCOMPARE(autre.execute("BEGIN EXCLUSIVE"), QString("ok"));
    QCOMPARE(autre.execute("insert into T_PATIENT (NOM) values ('MARTIN')"), QString("ok"));
    PromptsPendantQuestion prompts;
    // The local prompts replace the fixture's prompts for the opening only.
    ui::setPrompts(&prompts);
    // While the question is shown, the other workstation finishes its write.
    prompts.pendant = [&] { QCOMPARE(autre.execute("COMMIT"), QString("ok")); };
    prompts.answers = {ui::Answer::Yes};
    auto dm = app.module();
    const bool ouvert = dm->Ouvre_BaseSQL();
    // The fixture's prompts are put back before any check, so a failing check cannot leave the
    // local object installed after it goes out of scope.
    ui::setPrompts(&app.prompts);
    QVERIFY(ouvert);
    QCOMPARE(prompts.count("yesNo"), 1);
    // The retry after Yes opens the dossier and sees the row the other process committed.
    QCOMPARE(dm->ADOpatient.RecordCount(), 1);
    QCOMPARE(dm->ADOpatient.FieldByName("NOM").asString(), QString("MARTIN"));
    QCOMPARE(app.arrets, 0);
}

void TestDatamodule1::readOnlyDossierIsTold_data()
{
    QTest::addColumn<bool>("ancien");
    QTest::newRow("current dossier") << false;
    QTest::newRow("older dossier") << true;
}

void TestDatamodule1::readOnlyDossierIsTold()
{
    QFETCH(bool, ancien);
    Application app;
    if (ancien)
        fixtures::DossierSelon(CheminBase, fixtures::SchemaSansTable("T_SUIVI"));
    else
        fixtures::DossierVide(CheminBase);
    const QByteArray avant = Octets(CheminBase);
    // Makes the file unwritable for as long as protege lives; the test is skipped where that
    // cannot be done.
    fixtures::FichierProtege protege(CheminBase);
    if (!protege.actif())
        QSKIP("No way to make a file unwritable here");
    auto dm = app.module();
    // A current dossier and an older one are both refused with the read-only message, with no copy
    // and no change.
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.texts(),
             QStringList{QStringLiteral("Le dossier « %1 » est en lecture seule (support protégé en écriture, ou droits "
                                        "insuffisants sur le fichier ou sur son dossier) : il ne peut pas être ouvert "
                                        "pour y travailler. Copiez-le dans un dossier modifiable pour l'ouvrir.")
                             .arg(CheminBase)});
    QCOMPARE(app.prompts.shown[0].kind, QString("error"));
    QVERIFY(!dm->Ouverte());
    QCOMPARE(app.arrets, 1);
    QVERIFY(Copies(app.dossier()).isEmpty());
    QCOMPARE(Octets(CheminBase), avant);
}

void TestDatamodule1::damagedDossierIsNotOpened()
{
    Application app;
    DossierDe3000Lignes(CheminBase);
    // Damages pages in the middle of the 3000 lines of T_PRESCRIPTION.
    QVERIFY(fixtures::AbimeMilieu(CheminBase, "T_PRESCRIPTION"));
    const QByteArray avant = Octets(CheminBase);
    auto dm = app.module();
    int upgrades = 0;
    dm->MiseANiveau = [&](const QString &, const QString &) { ++upgrades; return true; };
    int restitutions = 0;
    // Counts restores; because of the No answer below, it is never called.
    dm->Restitution = [&] { ++restitutions; return false; };
    app.prompts.answers = {ui::Answer::No};
    QVERIFY(!dm->Ouvre_BaseSQL());
    QCOMPARE(app.prompts.texts(),
             QStringList{QStringLiteral("Le dossier « %1 » est endommagé : une partie de ses données ne peut plus être "
                                        "lue. Il n'est pas ouvert, pour que personne ne travaille sur des traitements "
                                        "incomplets. Voulez vous le remplacer par une sauvegarde ? (le dossier "
                                        "endommagé est gardé en copie)")
                             .arg(CheminBase)});
    QCOMPARE(restitutions, 0);
    QCOMPARE(upgrades, 0);
    // No cursor lists a part of the lines.
    QVERIFY(!dm->Ouverte());
    // No cursor is opened over the damaged dossier, so no partial list of lines can be shown.
    QVERIFY(!dm->ADOprescription.Active());
    QVERIFY(!dm->ADOpatient.Active());
    QCOMPARE(app.arrets, 1);
    QCOMPARE(Octets(CheminBase), avant);
}

void TestDatamodule1::damagedDossierReplacedByABackup()
{
    Application app;
    DossierDe3000Lignes(CheminBase);
    QTemporaryDir sauvegardes;
    // A sound backup is taken into another folder before the damage.
    db::copyDatabase(CheminBase, sauvegardes.filePath("Essai.vlq"));
    QVERIFY(fixtures::AbimeMilieu(CheminBase, "T_PRESCRIPTION"));
    const QByteArray abime = Octets(CheminBase);
    ui::ScriptedFileDialogs dialogues;
    ui::setFileDialogs(&dialogues);
    // The file dialog is scripted to pick that backup.
    dialogues.answers = {sauvegardes.filePath("Essai.vlq")};
    // Replace by a backup? yes; restore this file? yes; in place of the dossier in use? yes.
    app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes};
    auto dm = app.module();   // with the program's restore
    const bool ouvert = dm->Ouvre_BaseSQL();
    // The dialogs are unset before any check, for the same reason the prompts are put back first
    // in lockedDossierRetried.
    ui::setFileDialogs(nullptr);
    QVERIFY(ouvert);
    QCOMPARE(app.prompts.texts().last(), QString("Récupération terminée"));
    dm->ADOprescription.Open();
    // The restored dossier has all 3000 lines.
    QCOMPARE(dm->ADOprescription.RecordCount(), 3000);
    QCOMPARE(app.arrets, 0);
    // The damaged dossier is kept as it was: every page, its header's
    // counters apart.
    const QStringList copies = Copies(app.dossier());
    QCOMPARE(copies.size(), 1);
    const QByteArray copie = Octets(app.fichier(copies[0]));
    QCOMPARE(copie.size(), abime.size());
    // The copy kept of the damaged file has the same size and the same bytes after the first 100,
    // which are the SQLite database header.
    QVERIFY(copie.mid(100) == abime.mid(100));
}

VELMA_MAIN_AVEC_ECRIVAIN(TestDatamodule1)
#include "test_datamodule1.moc"
