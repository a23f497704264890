// The drug-base module: first-use creation of the working base from the
// shipped one, opening with one upgrade at most, closing, and the lookups by
// drug code over the scrambled reference table.
#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/dibschema.h"
#include "data/globals.h"
#include "data/miseaniveau.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"

#include <QtTest>

using fixtures::Application;

namespace {

// Exact warning text expected when the working base is made from the shipped one on first use;
// firstUseCreatesWorkingBaseFromShipped requires it to be the only prompt shown.
const QString kPremiere = QStringLiteral("Première utilisation. Paramétrez vos coordonnées dans fichiers/A propos de/Utilitaires");

// Reads a sample file from the source tree's drugbase resources: empty lines are dropped and each
// line is split on every ';', with no quoting. Row 0 is the header in every file read here. A file
// that cannot be opened gives an empty list.
QList<QStringList> csv(const QString &nom)
{
    QFile f(QStringLiteral(VELMA_SOURCE_DIR "/resources/drugbase/") + nom);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> out;
    for (const QString &l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
        out << l.split(';');
    return out;
}

// Whole file as bytes, or an empty array if it cannot be opened; tests compare it before and after
// a call to prove a file was left untouched.
QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The drug-base declaration with a few tables changed the way an older base has them.
db::Schema schemaAncien()
{
    // Starts from the current declaration and changes four things, each checked after an upgrade:
    // T_ARTICLE is dropped, DATEDERNIERESAUVEGARDE leaves T_PARAM, LIBELLEMEDOC is narrowed to 50,
    // and T_BCBSUPP gets a mixed-case name.
    db::Schema s = SchemaDib();
    // Without T_ARTICLE, the safety copy made before the upgrade can be told apart from the
    // upgraded base (see the readTable check on the copy).
    std::erase_if(s.tables, [](const db::Table &t) { return t.name == "T_ARTICLE"; });
    for (db::Table &t : s.tables) {
        // The missing T_PARAM column is the difference upgradeThatCannotMendRunsOnce expects its
        // error message to name.
        if (t.name == "T_PARAM")
            std::erase_if(t.columns, [](const db::Column &c) { return c.name == "DATEDERNIERESAUVEGARDE"; });
        if (t.name == "T_BCB") {
            for (db::Column &c : t.columns)
                if (c.name == "LIBELLEMEDOC")
                    c.width = 50;
        }
        // The mixed-case name lets the upgrade test check that the pharmacy's table keeps its
        // spelling and its rows stay readable.
        if (t.name == "T_BCBSUPP")
            t.name = "T_BcbSupp";
    }
    return s;
}

} // namespace

class TestDatamoduleDib : public QObject {
    Q_OBJECT
private slots:
    void lookups_data();
    void lookups();
    void substitutionLabelWins_data();
    void substitutionLabelWins();
    void favouriteTwiceAddsOneRow();
    void favouriteKeepsThePharmacysRow();
    void favouriteOfUnknownCodeChangesNothing();
    void firstUseCreatesWorkingBaseFromShipped();
    void firstUseWithoutShippedBase();
    void openTwiceAndCloseAndReopen();
    void olderWorkingBaseUpgradedOnceThenOpens();
    void upgradeThatCannotMendRunsOnce();
    void failedSafetyCopyIsReportedAndChangesNothing();
    void notADatabase();
    void shippedBaseHoldsEverySampleDrug();
};

void TestDatamoduleDib::lookups_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("dci");
    using namespace fixtures;
    // The expected DCI is the name of the class the drug belongs to.
    QTest::newRow("CIP 7") << kDoliprane.cip << kDoliprane.libelle << "PARACETAMOL";
    // DonneLibelle accepts the 13-digit code, but DonneDCI finds no class through it, so the DCI
    // is empty.
    QTest::newRow("CIP 13 label") << kDoliprane.cip13 << kDoliprane.libelle << "";   // the class goes by CIP 7
    QTest::newRow("accented label") << kKardegic.cip << "KARDÉGIC 75MG PDR SOL BUV SACHET" << "ACIDE ACETYLSALICYLIQUE";
    QTest::newRow("anticoagulant") << kPreviscan.cip << kPreviscan.libelle << "FLUINDIONE";
    QTest::newRow("no class") << kSansClasse.cip << kSansClasse.libelle << "";
    // An unknown code and an empty code both give the label "?" and an empty DCI.
    QTest::newRow("unknown code") << "9999999" << "?" << "";
    QTest::newRow("empty code") << "" << "?" << "";
    // Lookups scramble the code with EncodeBcb before searching T_BCB, while the "***" row is
    // stored unscrambled, so looking up "***" misses it and gives "?".
    QTest::newRow("date row, stored plain") << "***" << "?" << "";
}

void TestDatamoduleDib::lookups()
{
    QFETCH(QString, code);
    QFETCH(QString, libelle);
    QFETCH(QString, dci);
    Application app;
    // ouvreBaseDib gives a null-testable handle, checked before any lookup is made.
    auto dib = app.ouvreBaseDib();
    QVERIFY(dib);
    QCOMPARE(dib->DonneLibelle(code), libelle);
    QCOMPARE(dib->DonneDCI(code), dci);
    // No lookup leaves a cursor open.
    QVERIFY(!dib->QbcbSupp.Active() && !dib->Qbcblibelle.Active() && !dib->Qmedoc.Active() && !dib->Qclasse.Active());
}

void TestDatamoduleDib::substitutionLabelWins_data()
{
    QTest::addColumn<QString>("substitution");
    QTest::addColumn<QString>("libelle");
    QTest::newRow("label of the pharmacy") << "DOLIPRANE 1G (BOITE VERTE)" << "DOLIPRANE 1G (BOITE VERTE)";
    // A row of the pharmacy without a label of its own does not blank the drug's name.
    QTest::newRow("empty label") << "" << fixtures::kDoliprane.libelle;
    // A label of spaces only counts as no label, the same as an empty one.
    QTest::newRow("blank label") << "  " << fixtures::kDoliprane.libelle;
}

void TestDatamoduleDib::substitutionLabelWins()
{
    QFETCH(QString, substitution);
    QFETCH(QString, libelle);
    Application app;
    auto dib = app.ouvreBaseDib();
    // Writes straight into the pharmacy's table with the plain CIP 7, so that row's label is
    // preferred over the reference label for that code.
    dib->ADOMyConnection.exec("insert into T_BCBSUPP (CODECIP, LIBELLESUBSTITUTION) values (?, ?)",
                              {fixtures::kDoliprane.cip, substitution});
    QCOMPARE(dib->DonneLibelle(fixtures::kDoliprane.cip), libelle);
    // The pharmacy's rows hold plain codes: the 13-digit code still finds the reference label.
    QCOMPARE(dib->DonneLibelle(fixtures::kDoliprane.cip13), fixtures::kDoliprane.libelle);
}

void TestDatamoduleDib::favouriteTwiceAddsOneRow()
{
    Application app;
    auto dib = app.ouvreBaseDib();
    // A drug outside the organizer, so the new row's HPSUPP copies the reference drug's flag of
    // -1.
    const fixtures::MedicamentEssai &m = fixtures::kKardegic;   // given outside the organizer
    // The second call must find the row made by the first and add none.
    dib->MedicamentFavoris(m.cip);
    dib->MedicamentFavoris(m.cip);
    db::Connection &c = dib->ADOMyConnection;
    QCOMPARE(c.scalar("select count(*) from T_BCBSUPP").toInt(), 1);
    // One scalar checks all five columns. Concatenating NULL in SQLite yields NULL, so coalesce
    // turns a missing label into the text 'null' the comparison can see.
    QCOMPARE(c.scalar("select CODECIP || '|' || CODECIP13 || '|' || HPSUPP || '|' || FAVORIS || '|' || "
                      "coalesce(LIBELLESUBSTITUTION, 'null') from T_BCBSUPP").toString(),
             m.cip + "|" + m.cip13 + "|-1|-1|null");
    // T_BCB holds scrambled codes, so the favourite flag is expected on EncodeBcb(cip), and on no
    // other row.
    QCOMPARE(c.scalar("select group_concat(CODECIP, ',') from T_BCB where FAVORIS <> 0").toString(), EncodeBcb(m.cip));
    // MedicamentFavoris leaves neither of the cursors it uses open.
    QVERIFY(!dib->QmedFavoris.Active() && !dib->QbcbSupp.Active());
    // The favourite keeps its name.
    QCOMPARE(dib->DonneLibelle(m.cip), m.libelle);
}

void TestDatamoduleDib::favouriteKeepsThePharmacysRow()
{
    Application app;
    auto dib = app.ouvreBaseDib();
    db::Connection &c = dib->ADOMyConnection;
    // The pharmacy's row already exists with its own label and HPSUPP -1; Doliprane is not outside
    // the organizer.
    c.exec("insert into T_BCBSUPP (CODECIP, LIBELLESUBSTITUTION, HPSUPP) values (?, 'MON DOLIPRANE', -1)",
           {fixtures::kDoliprane.cip});
    dib->MedicamentFavoris(fixtures::kDoliprane.cip);
    // Marking it as a favourite updates that row instead of adding a second one.
    QCOMPARE(c.scalar("select count(*) from T_BCBSUPP").toInt(), 1);
    // The outside-organizer flag follows the reference drug, the label stays.
    QCOMPARE(c.scalar("select LIBELLESUBSTITUTION || '|' || HPSUPP || '|' || FAVORIS from T_BCBSUPP").toString(),
             QString("MON DOLIPRANE|0|-1"));
}

void TestDatamoduleDib::favouriteOfUnknownCodeChangesNothing()
{
    Application app;
    auto dib = app.ouvreBaseDib();
    db::Connection &c = dib->ADOMyConnection;
    // Neither call may write to either table, for an unknown code or for a CIP 13.
    dib->MedicamentFavoris("9999999");
    dib->MedicamentFavoris(fixtures::kDoliprane.cip13);   // looked up as a CIP 7 only
    QCOMPARE(c.scalar("select count(*) from T_BCBSUPP").toInt(), 0);
    QCOMPARE(c.scalar("select count(*) from T_BCB where FAVORIS <> 0").toInt(), 0);
}

void TestDatamoduleDib::firstUseCreatesWorkingBaseFromShipped()
{
    Application app;
    // Delivered with another spelling: the application folder ignores case.
    QVERIFY(QFile::rename(app.installeBaseLivree(), app.fichier("velmaquorinbase.DIB")));
    // Kept to prove the copy step reads the shipped base and never writes to it.
    const QByteArray livree = contenu(app.fichier("velmaquorinbase.DIB"));
    auto dib = app.moduleDib();
    QVERIFY(dib->Ouvre_Mybase());
    // Exactly one prompt, the first-use text, shown as a warning.
    QCOMPARE(app.prompts.texts(), QStringList{kPremiere});
    QCOMPARE(app.prompts.shown[0].kind, QString("warning"));
    QVERIFY(QFile::exists(app.fichier("Myvelmaquorin.dib")));
    QCOMPARE(contenu(app.fichier("velmaquorinbase.DIB")), livree);   // the shipped base is never written

    // The new working base answers by CIP 7 and by CIP 13 with the same label.
    QCOMPARE(dib->DonneLibelle("3148716"), QString("DOLIPRANE 500MG CPR"));
    QCOMPARE(dib->DonneLibelle("3400931487166"), QString("DOLIPRANE 500MG CPR"));
    QCOMPARE(dib->DonneDCI("3148716"), QString("PARACETAMOL"));
    // The "***" row keeps its date in LIBELLEMEDOC, read here with an unscrambled code.
    QCOMPARE(dib->ADOMyConnection.scalar("select LIBELLEMEDOC from T_BCB where CODECIP = '***'").toString(),
             QString("01/12/2026"));
    // The parameter cursor opens on a single row copied from the shipped base.
    dib->ADOparam.Open();
    QCOMPARE(dib->ADOparam.RecordCount(), 1);

    // Next start: the working base is there, no warning.
    dib.reset();
    // The first module was destroyed just above. A second module on the same folder now finds the
    // working base and shows nothing.
    app.prompts.clear();
    auto encore = app.moduleDib();
    QVERIFY(encore->Ouvre_Mybase());
    QCOMPARE(app.prompts.shown.size(), size_t(0));
}

void TestDatamoduleDib::firstUseWithoutShippedBase()
{
    Application app;
    auto dib = app.moduleDib();
    // With no shipped base, first use fails with a single error prompt and the module stays
    // closed.
    QVERIFY(!dib->Ouvre_Mybase());
    QCOMPARE(app.prompts.texts(), QStringList{"Impossible d'initialiser la fonction, fonctionnement impossible"});
    QCOMPARE(app.prompts.shown[0].kind, QString("error"));
    QVERIFY(!dib->Ouverte());
    // No file matching *.dib* is left in the folder after the failure.
    QVERIFY(QDir(app.dossier()).entryList({"*.dib*"}, QDir::Files).isEmpty());   // nothing half-made
    // The program goes on without its drug base.
    QCOMPARE(dib->DonneLibelle(fixtures::kDoliprane.cip), QString("?"));
    QCOMPARE(dib->DonneDCI(fixtures::kDoliprane.cip), QString());
    dib->MedicamentFavoris(fixtures::kDoliprane.cip);
    QCOMPARE(app.arrets, 0);
}

void TestDatamoduleDib::openTwiceAndCloseAndReopen()
{
    Application app;
    auto dib = app.ouvreBaseDib();
    QVERIFY(dib);
    dib->ADOparam.Open();
    // A second open of an already open module returns true, shows nothing and keeps the parameter
    // cursor active.
    QVERIFY(dib->Ouvre_Mybase());   // already open: accepted, the cursors stay
    QVERIFY(dib->ADOparam.Active());
    QCOMPARE(app.prompts.shown.size(), size_t(0));

    // Opening the second connection lets the test check that Ferme_Mybase closes it too, along
    // with the working base and the cursors.
    dib->ADOConnectionDibVide.open(fixtures::BaseLivree(), db::Connection::Mode::ReadOnly);
    dib->Ferme_Mybase();
    QVERIFY(!dib->Ouverte());
    QVERIFY(!dib->ADOConnectionDibVide.isOpen());
    QVERIFY(!dib->ADOparam.Active());
    // After a close, the module can be opened again and answers lookups.
    QVERIFY(dib->Ouvre_Mybase());
    QCOMPARE(dib->DonneLibelle(fixtures::kPreviscan.cip), fixtures::kPreviscan.libelle);
}

void TestDatamoduleDib::olderWorkingBaseUpgradedOnceThenOpens()
{
    Application app;
    // The shipped base is installed because the real upgrade below receives a model path along
    // with the base.
    app.installeBaseLivree();
    const QString chemin = app.fichier("Myvelmaquorin.dib");
    {
        // The connection lives only inside this block, so the file is written before the module
        // opens it.
        db::Connection c;
        c.open(chemin, db::Connection::Mode::Create);
        db::createSchema(c, schemaAncien());
        fixtures::EcritMedicament(c, fixtures::kDoliprane);
        c.exec("insert into T_BcbSupp (CODECIP, LIBELLESUBSTITUTION) values ('1234567', 'PREPARATION MAISON')");
        c.exec("insert into T_PARAM (NOMCLIENT, PORTSMTP) values ('PHARMACIE DU PORT', 587)");
    }
    auto dib = app.moduleDib();
    int upgrades = 0;
    // Wraps the real upgrade to count calls; one mismatch with the declaration must lead to
    // exactly one upgrade.
    dib->MiseANiveau = [&](const QString &modele, const QString &base) {
        ++upgrades;
        return MiseANiveauBase(modele, base);
    };
    QVERIFY(dib->Ouvre_Mybase());
    QCOMPARE(upgrades, 1);
    QCOMPARE(app.prompts.shown.size(), size_t(0));
    // compare returns the differences from the declaration; an empty result means the upgrade
    // mended all four changes.
    QVERIFY(db::compare(dib->ADOMyConnection, SchemaDib()).empty());
    // The rows are all there, the pharmacy's table keeps its spelling.
    QCOMPARE(dib->DonneLibelle(fixtures::kDoliprane.cip), fixtures::kDoliprane.libelle);
    // This code has no drug in T_BCB, yet the pharmacy's own row still gives its label.
    QCOMPARE(dib->DonneLibelle("1234567"), QString("PREPARATION MAISON"));
    dib->ADOparam.Open();
    QCOMPARE(dib->ADOparam.FieldByName("NOMCLIENT").asString(), QString("PHARMACIE DU PORT"));
    // The column added by the upgrade reads 0.0 for the row that existed before it.
    QCOMPARE(dib->ADOparam.FieldByName("DATEDERNIERESAUVEGARDE").asDateTime(), 0.0);
    QVERIFY(db::tableNames(dib->ADOMyConnection).contains("T_BcbSupp"));
    // The safety copy is of the drug base, beside it.
    const QStringList copies = QDir(app.dossier()).entryList({"BKP*"}, QDir::Files);
    // Exactly one safety copy, with the name the test expects, in the same folder as the working
    // base.
    QCOMPARE(copies, QStringList{"BKP202403151030"});
    db::Connection copie;
    copie.open(app.fichier(copies[0]), db::Connection::Mode::ReadOnly);
    // The copy lacks T_ARTICLE, so it was made from the old base before the upgrade changed
    // anything.
    QVERIFY(!db::readTable(copie, "T_ARTICLE"));
}

void TestDatamoduleDib::upgradeThatCannotMendRunsOnce()
{
    Application app;
    {
        // Only the old working base is made here; the stub upgrade below needs no shipped base.
        db::Connection c;
        c.open(app.fichier("Myvelmaquorin.dib"), db::Connection::Mode::Create);
        db::createSchema(c, schemaAncien());
    }
    auto dib = app.moduleDib();
    int upgrades = 0;
    // The stub reports success but changes nothing, so the base still differs from the
    // declaration.
    dib->MiseANiveau = [&](const QString &, const QString &) { ++upgrades; return true; };   // mends nothing
    // The open fails after a single upgrade attempt; it is not retried.
    QVERIFY(!dib->Ouvre_Mybase());
    QCOMPARE(upgrades, 1);
    // The message names the file and the first difference found after the upgrade, and says the
    // base stays closed.
    QCOMPARE(app.prompts.texts(),
             QStringList{"La base de médicaments « " + app.fichier("Myvelmaquorin.dib")
                         + " » ne peut pas être ouverte, même après sa mise à niveau : table T_PARAM, colonne "
                           "DATEDERNIERESAUVEGARDE absente. "
                           "Elle reste fermée."});
    QVERIFY(!dib->Ouverte());
}

void TestDatamoduleDib::failedSafetyCopyIsReportedAndChangesNothing()
{
    Application app;
    app.installeBaseLivree();
    const QString chemin = app.fichier("Myvelmaquorin.dib");
    {
        db::Connection c;
        c.open(chemin, db::Connection::Mode::Create);
        db::createSchema(c, schemaAncien());
    }
    // Captured to prove a failed safety copy leaves the base byte for byte as it was.
    const QByteArray avant = contenu(chemin);
    auto dib = app.moduleDib();
    // Runs the real upgrade with a copy step that always fails, so it must stop before touching
    // the base.
    dib->MiseANiveau = [](const QString &modele, const QString &base) {
        return MiseANiveauBase(modele, base, [](const QString &, const QString &) { return false; });
    };
    QVERIFY(!dib->Ouvre_Mybase());
    QCOMPARE(app.prompts.texts(),
             QStringList{"La mise à niveau de la base de médicaments « " + chemin + " » a échoué : la copie de "
                         "sécurité « " + app.fichier("BKP202403151030") + " » n'a pas pu être faite, la base n'a "
                         "pas été modifiée. Elle reste fermée."});
    // The base is unchanged and the module closed after the reported failure.
    QCOMPARE(contenu(chemin), avant);
    QVERIFY(!dib->Ouverte());
}

void TestDatamoduleDib::notADatabase()
{
    Application app;
    app.installeBaseLivree();
    QFile f(app.fichier("Myvelmaquorin.dib"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A file of repeated text that is no database at all.
    f.write(QByteArray("pas une base\r\n").repeated(200));
    f.close();
    auto dib = app.moduleDib();
    int upgrades = 0;
    dib->MiseANiveau = [&](const QString &, const QString &) { ++upgrades; return true; };
    QVERIFY(!dib->Ouvre_Mybase());
    // The upgrade is never called for a file that cannot be opened as a database; one error is
    // shown instead.
    QCOMPARE(upgrades, 0);
    QCOMPARE(app.prompts.count("error"), 1);
    QVERIFY(app.prompts.last().startsWith("La base de médicaments « " + f.fileName() + " » ne peut pas être ouverte"));
}

void TestDatamoduleDib::shippedBaseHoldsEverySampleDrug()
{
    // The shipped base matches the declaration and every sample drug is
    // found by both its codes, with its class.
    Application app;
    app.installeBaseLivree();
    auto dib = app.moduleDib();
    QVERIFY(dib->Ouvre_Mybase());
    QVERIFY(db::compare(dib->ADOMyConnection, SchemaDib()).empty());

    // Class code to class name, from the header-less rows of classes.csv; DonneDCI must return the
    // name.
    QHash<QString, QString> classes;
    for (const QStringList &l : csv("classes.csv").mid(1))
        classes.insert(l[0], l[1]);
    const QList<QStringList> medicaments = csv("medicaments.csv");
    // Guards against an empty or truncated sample file, which would make the loop below check
    // almost nothing.
    QVERIFY(medicaments.size() > 150);
    const QStringList entete = medicaments[0];
    // Columns are found by their header names, so the order of columns in the file does not
    // matter.
    const int cip = entete.indexOf("CODECIP"), cip13 = entete.indexOf("CODECIP13"),
              libelle = entete.indexOf("LIBELLEMEDOC"), classe = entete.indexOf("CODECLASSE"),
              aspect = entete.indexOf("ASPECT");
    for (const QStringList &l : medicaments.mid(1)) {
        QCOMPARE(dib->DonneLibelle(l[cip]), l[libelle]);
        QCOMPARE(dib->DonneLibelle(l[cip13]), l[libelle]);
        QCOMPARE(dib->DonneDCI(l[cip]), classes.value(l[classe]));
        // ASPECT is stored scrambled, looked up by the scrambled code and decoded before
        // comparing.
        QCOMPARE(DecodeBcb(dib->ADOMyConnection.scalar("select ASPECT from T_BCB where CODECIP = ?",
                                                       {EncodeBcb(l[cip])}).toString()),
                 l[aspect]);
    }
    db::Connection &c = dib->ADOMyConnection;
    // medicaments.size() counts the header row too, which balances the extra "***" row in T_BCB.
    QCOMPARE(c.scalar("select count(*) from T_BCB").toInt(), int(medicaments.size()));   // drugs and the "***" row
    QCOMPARE(c.scalar("select count(*) from T_PARAM").toInt(), 1);
    // DATEMAJ holds the encoded date as a number.
    QCOMPARE(c.scalar("select DATEMAJ from T_HISTOMAJ").toDouble(), rtl::encodeDate(2026, 12, 1));
    // Generic groups hold scrambled codes.
    const QList<QStringList> generiques = csv("generiques.csv");
    // One T_GENERIQUE row per data line, the header excluded.
    QCOMPARE(c.scalar("select count(*) from T_GENERIQUE").toInt(), int(generiques.size()) - 1);
    // The first data line: both of its codes must appear scrambled in a single row.
    const QStringList &g = generiques[1];
    QCOMPARE(c.scalar("select count(*) from T_GENERIQUE where CIPREFERENT = ? and CIPGENERIQUE = ?",
                      {EncodeBcb(g[0]), EncodeBcb(g[1])}).toInt(), 1);
    // Outside-organizer drugs are marked.
    QVERIFY(c.scalar("select count(*) from T_BCB where HORSPILULIER = -1").toInt() > 0);
    // Each flag is stored as -1 on at least one drug.
    QVERIFY(c.scalar("select count(*) from T_BCB where AVK = -1").toInt() > 0);
    QVERIFY(c.scalar("select count(*) from T_BCB where CONTRACEPTIF = -1").toInt() > 0);
}

QTEST_GUILESS_MAIN(TestDatamoduleDib)
#include "test_datamoduledib.moc"
