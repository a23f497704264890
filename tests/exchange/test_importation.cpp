// Imports into a real dossier with the small drug base: the hand-written
// TITAN and MdrWin files against their expected dumps, existing patients,
// and every way an import can stop (refused, cancelled, unreadable, empty,
// refused by the database, a locked dossier) leaving the dossier as it was.

#include "banc.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "exchange/formats.h"
#include "exchange/importation.h"
#include "exchange/medicaments.h"
#include "fixtures/pages.h"
#include "platform/rtl/cp1252.h"

#include <QtTest>

using banc::Banc;
using banc::LigneTitan;

namespace {

// The message every import with unreadable posology values ends with; titan() appends the line
// about a missing patient key after a newline, and mdrwin() expects it alone.
const QString kFin999 = QStringLiteral(
    "Fichier importé correctement, mais certaines valeurs de posologie peuvent être erronées ou manquantes.\n"
    "Certaines d'entre elles seront notées 999 dans la posologie");

// Update options: format 0, which is the TITAN text reader in the data table below, and the
// dossier is not replaced; every other field keeps its OptionsImport default, and tests copy this
// and change format, automatiserHP or supprimerFichiers.
OptionsImport miseAJour()
{
    OptionsImport o;
    o.format = 0;
    o.remplacer = false;
    return o;
}

// The same options with remplacer set; through Importer this first asks a yes/no question and then
// erases patients, orders and lines before reading.
OptionsImport remplace()
{
    OptionsImport o = miseAJour();
    o.remplacer = true;
    return o;
}

// A dossier with a patient, his order and line, an audit line and a print history row.
void Remplit(Banc &b)
{
    // The order must be inserted just before the line, because the line reads the order's NOORDO
    // from lastInsertId on the same connection.
    db::Connection &c = b.dm->ADOConnection1;
    const qint64 p = b.Patient("AVANT", "A1");
    c.exec("INSERT INTO T_ORDONNANCE (NOPATIENT, NOMPATIENT) VALUES (?, 'AVANT Manuel')", {p});
    c.exec("INSERT INTO T_PRESCRIPTION (NOORDO, NOPATIENT, NOMMED, NUMEROORDO) VALUES (?, ?, 'ANCIEN', '')",
           {c.lastInsertId(), p});
    c.exec("INSERT INTO T_HISTOIMPRESSION (NOPATIENT, NOMPATIENT) VALUES (?, 'AVANT Manuel')", {p});
    // This audit line and the print history row are what remplacement() checks survive the erase.
    b.dm->AjoutTrace("avant l'import");
}

// A TITAN line of patient `cle` with a drug label.
QString Ligne(const QString &cle, const QString &libelle)
{
    // Column index to value, handed to LigneTitan; only the key (5) and label (12) vary, so
    // Ligne("N1", "BON") names patient "NOM N1" and every other column is fixed.
    std::map<int, QString> c = {{2, "EHPAD"}, {5, cle}, {6, "NOM " + cle}, {9, "20240301"}, {11, "3148716"},
                                {12, libelle}, {19, "1"}};
    return LigneTitan(c);
}

// The table name is concatenated into the SQL, so only the fixed table literals of these tests are
// passed.
int Compte(Banc &b, const QString &table)
{
    return b.dm->ADOConnection1.scalar("select count(*) from " + table).toInt();
}

} // namespace

// Each slot builds its own Banc, so no dossier, prompt queue or dialog queue is shared between
// slots.
class TestImportation : public QObject {
    Q_OBJECT
private slots:
    void titan();
    void mdrwin();
    void patientExistantJamaisModifie();
    void remplacement();
    void remplacementRefuse();
    void dialogueAnnule();
    void fichierIllisible();
    void fichierSansPrescription();
    void echecInsertion();
    void secondFichierEnEchec();
    void dossierVerrouille();
    void suppressionDuFichier();
    void progression();
    void referentiel();
    void correspondanceSansOrigine();
    void aucuneDoseNulle_data();
    void aucuneDoseNulle();
};

void TestImportation::titan()
{
    Banc b;
    const QString chemin = b.Copie("titan.txt");
    Importation imp(*b.dm, *b.dib);
    // One file in update mode; Execute returns the summary without showing it, and AnnonceBilan
    // turns it into the prompts checked below.
    const BilanImportation bilan = imp.Execute(LecteurTitan(), {chemin}, miseAJour());
    Importation::AnnonceBilan(bilan);
    // One file imported, and five lines read from it.
    QCOMPARE(bilan.importes(), 1);
    QCOMPARE(bilan.fichiers[0].lignes, 5);
    QVERIFY(banc::ConformeA(banc::Depot(b.dm->ADOConnection1), "titan.attendu"));
    // A date problem gets its own prompt first; the missing-key count is appended to the 999
    // message, not shown apart.
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"Erreur de format de date fin",
                          kFin999 + "\n1 ligne sans identifiant de patient n'a pas été importée."}));
    QCOMPARE(b.app.prompts.count("beep"), 1);
    QVERIFY(QFile::exists(chemin));   // not asked to delete it
}

void TestImportation::mdrwin()
{
    Banc b;
    const QString chemin = b.Copie("mdrwin.txt");
    Importation imp(*b.dm, *b.dib);
    // Format 5 selects the MdrWin reader in the options, while the reader itself is passed to
    // Execute.
    OptionsImport o = miseAJour();
    o.format = 5;
    o.automatiserHP = false;   // MdrWin asks the drug base whatever the box says
    const BilanImportation bilan = imp.Execute(LecteurMdrWin(), {chemin}, o);
    Importation::AnnonceBilan(bilan);
    // Four lines read from the MdrWin file.
    QCOMPARE(bilan.fichiers[0].lignes, 4);
    QVERIFY(banc::ConformeA(banc::Depot(b.dm->ADOConnection1), "mdrwin.attendu"));
    QCOMPARE(b.app.prompts.texts(), QStringList{kFin999});   // "1/2" is not a number
}

void TestImportation::patientExistantJamaisModifie()
{
    Banc b;
    const qint64 ancien = b.Patient("ANCIEN", "p001");   // the key in another case
    // One patient has an empty key and the next one inserted has a NULL key (only NOM given), so
    // the import has two ways to meet a keyless patient.
    const qint64 sansCle = b.Patient("SANS CLE", "");
    b.dm->ADOConnection1.exec("INSERT INTO T_PATIENT (NOM) VALUES ('CLE NULLE')");
    // Name, first name and room of the old patient before the import; coalesce keeps a NULL room
    // from making the whole SQLite concatenation NULL.
    const QString avant = b.dm->ADOConnection1
                              .scalar("select NOM || '|' || PRENOM || '|' || coalesce(NumeroChambre, '') from T_PATIENT "
                                      "where NOPATIENT = ?",
                                      {ancien})
                              .toString();
    Importation imp(*b.dm, *b.dib);
    // The result is not checked here; only the dossier afterwards matters.
    imp.Execute(LecteurTitan(), {b.Copie("titan.txt")}, miseAJour());

    db::Connection &c = b.dm->ADOConnection1;
    QCOMPARE(c.scalar("select NOM || '|' || PRENOM || '|' || coalesce(NumeroChambre, '') from T_PATIENT where "
                      "NOPATIENT = ?",
                      {ancien})
                 .toString(),
             avant);
    // The file's lines join the existing patient, two of them, instead of creating a new one.
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION where NOPATIENT = ?", {ancien}).toInt(), 2);
    // The smallest order name recorded for him is still the dossier's own "ANCIEN Manuel".
    QCOMPARE(c.scalar("select min(NOMPATIENT) from T_ORDONNANCE where NOPATIENT = ?", {ancien}).toString(),
             QStringLiteral("ANCIEN Manuel"));
    // No line joins a patient entered by hand without a key.
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION where NOPATIENT = ? or NOPATIENT = ?",
                      {sansCle, sansCle + 1})
                 .toInt(),
             0);
    QCOMPARE(Compte(b, "T_PATIENT"), 5);   // three by hand, P002 and P003
}

void TestImportation::remplacement()
{
    Banc b;
    Remplit(b);
    // The answer Yes is consumed by the erase question and the queued path by the file dialog, in
    // that order.
    b.app.prompts.answers = {ui::Answer::Yes};
    b.dialogues.answers = {b.Copie("titan.txt")};
    Importation imp(*b.dm, *b.dib);
    // Importer returns true once a file was chosen and processed.
    QVERIFY(imp.Importer(remplace()));
    db::Connection &c = b.dm->ADOConnection1;
    // The old patient and his line are gone after the replacing import.
    QCOMPARE(c.scalar("select count(*) from T_PATIENT where NOM = 'AVANT'").toInt(), 0);
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION where NOMMED = 'ANCIEN'").toInt(), 0);
    // Five orders and three patients, all from titan.txt.
    QCOMPARE(Compte(b, "T_ORDONNANCE"), 5);
    QCOMPARE(Compte(b, "T_PATIENT"), 3);
    // Only patients, orders and lines are erased.
    QCOMPARE(Compte(b, "T_HISTOIMPRESSION"), 1);
    // The doubled quote is the SQL escape for the apostrophe in the audit text.
    QCOMPARE(c.scalar("select count(*) from T_trace where LIBELLE = 'avant l''import'").toInt(), 1);
    // The shared cursors show the new rows.
    QCOMPARE(b.dm->ADOpatient.RecordCount(), 3);
    // The residence name now comes from the imported file.
    QCOMPARE(b.dm->ADOmisc.FieldByName("ResNom").asString(), QStringLiteral("EHPAD Les Tilleuls"));
    // The first prompt is the yes/no erase warning, shown before the file dialog.
    QCOMPARE(b.app.prompts.shown.front().kind, QStringLiteral("yesNo"));
    QVERIFY(b.app.prompts.shown.front().text.startsWith("Avant d'importer les données, un effacement complet"));
    QCOMPARE(b.dialogues.shown.size(), size_t(1));
    QCOMPARE(b.dialogues.shown[0].caption, QStringLiteral("Importation de prescriptions"));
    // The dialog offers the text-file filter first.
    QVERIFY(b.dialogues.shown[0].filter.startsWith("fichiers Text (*.txt)"));
}

void TestImportation::remplacementRefuse()
{
    Banc b;
    Remplit(b);
    // A snapshot of the dossier file taken before the import, compared after it.
    const QString avant = fixtures::Releve(CheminBase);
    b.dialogues.answers = {b.Copie("titan.txt")};
    b.app.prompts.answers = {ui::Answer::No};   // "&Non"
    Importation imp(*b.dm, *b.dib);
    // Answering No stops the import before any file is chosen: Importer returns false and the
    // dialog is never opened.
    QVERIFY(!imp.Importer(remplace()));
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QVERIFY(b.dialogues.shown.empty());
}

void TestImportation::dialogueAnnule()
{
    Banc b;
    Remplit(b);
    const QString avant = fixtures::Releve(CheminBase);
    // No path is queued for the dialog, so it returns as cancelled.
    b.app.prompts.answers = {ui::Answer::Yes};
    Importation imp(*b.dm, *b.dib);
    QVERIFY(!imp.Importer(remplace()));   // the window stays open
    QCOMPARE(b.dialogues.shown.size(), size_t(1));
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    // Only the erase question was asked; no error or summary follows a cancel.
    QCOMPARE(b.app.prompts.count("yesNo"), 1);
    QCOMPARE(b.app.prompts.texts().size(), 1);
}

void TestImportation::fichierIllisible()
{
    Banc b;
    Remplit(b);
    const QString avant = fixtures::Releve(CheminBase);
    b.app.prompts.answers = {ui::Answer::Yes};
    // The path points to a file that does not exist.
    b.dialogues.answers = {b.app.fichier("parti.txt")};   // gone between the dialog and the reading
    Importation imp(*b.dm, *b.dib);
    // Importer still returns true because a file was chosen; the unreadable file leaves even the
    // erase undone.
    QVERIFY(imp.Importer(remplace()));
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QCOMPARE(b.app.prompts.last(), QStringLiteral("Le fichier est occupé ou illisible"));
    // The error is announced with one beep.
    QCOMPARE(b.app.prompts.count("beep"), 1);
}

void TestImportation::fichierSansPrescription()
{
    // A wrong file (no TAB), blank lines, lines without a patient key: nothing to import, nothing erased.
    Banc b;
    Remplit(b);
    const QString avant = fixtures::Releve(CheminBase);
    const QString chemin =
        b.Ecrit("mauvais.csv", rtl::toCp1252Lines({"NOM;PRENOM;CODE", "", LigneTitan({{6, "SANS CLE"}}), "DUPONT;Jean;3148716"}));
    b.app.prompts.answers = {ui::Answer::Yes};
    b.dialogues.answers = {chemin};
    Importation imp(*b.dm, *b.dib);
    QVERIFY(imp.Importer(remplace()));
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    // The blank line is not counted: the header and the semicolon row are the two wrong-format
    // lines, and the nameless TITAN line is the one without a key.
    QCOMPARE(b.app.prompts.last(),
             QStringLiteral("Le fichier « mauvais.csv » ne contient aucune prescription à importer : rien n'en a été "
                            "importé.\n1 ligne sans identifiant de patient n'a pas été importée.\n"
                            "2 lignes qui ne sont pas au format attendu n'ont pas été importées."));
}

void TestImportation::echecInsertion()
{
    Banc b;
    Remplit(b);
    // The trigger aborts any insert whose label is 'ÉCHEC', so the file fails on its second line
    // after the first has been written.
    b.dm->ADOConnection1.exec("CREATE TRIGGER echec BEFORE INSERT ON T_PRESCRIPTION WHEN NEW.NOMMED = 'ÉCHEC' "
                              "BEGIN SELECT RAISE(ABORT, 'ligne refusée'); END");
    const QString avant = fixtures::Releve(CheminBase);
    const QString chemin = b.Ecrit("refuse.txt", rtl::toCp1252Lines({Ligne("N1", "BON"), Ligne("N2", "ÉCHEC")}));
    b.app.prompts.answers = {ui::Answer::Yes};
    b.dialogues.answers = {chemin};
    OptionsImport o = remplace();
    // Deleting files is asked for, yet the failed file must stay.
    o.supprimerFichiers = true;
    Importation imp(*b.dm, *b.dib);
    // Importer returns true even when the file fails; the outcome is reported by prompt.
    QVERIFY(imp.Importer(o));
    // Neither the erase nor the first line stays.
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    // One error prompt, whose text carries the database's own message from the trigger.
    QCOMPARE(b.app.prompts.count("error"), 1);
    QVERIFY(b.app.prompts.last().startsWith("Le fichier « refuse.txt » n'a pas été importé : rien de ce fichier n'a "
                                            "été enregistré."));
    QVERIFY(b.app.prompts.last().contains("ligne refusée"));
    QVERIFY(QFile::exists(chemin));
}

void TestImportation::secondFichierEnEchec()
{
    Banc b;
    // No Remplit here, so the dossier starts empty and the erase has nothing to remove.
    b.dm->ADOConnection1.exec("CREATE TRIGGER echec BEFORE INSERT ON T_PRESCRIPTION WHEN NEW.NOMMED = 'ÉCHEC' "
                              "BEGIN SELECT RAISE(ABORT, 'ligne refusée'); END");
    // A first file that imports fully: patients A and B with lines UN and DEUX.
    const QString premier = b.Ecrit("premier.txt", rtl::toCp1252Lines({Ligne("A", "UN"), Ligne("B", "DEUX")}));
    // The second file creates a patient before it fails; a third file knows nothing of him.
    const QString second = b.Ecrit("second.txt", rtl::toCp1252Lines({Ligne("C", "TROIS"), Ligne("A", "ÉCHEC")}));
    // The third file only works if patient C, created then rolled back in the second file, is not
    // assumed to exist.
    const QString troisieme = b.Ecrit("troisieme.txt", rtl::toCp1252Lines({Ligne("C", "QUATRE")}));
    OptionsImport o = remplace();
    o.supprimerFichiers = true;
    Importation imp(*b.dm, *b.dib);
    // Three files in one run with remplacer set; each file is committed or rolled back on its own.
    const BilanImportation bilan = imp.Execute(LecteurTitan(), {premier, second, troisieme}, o);
    Importation::AnnonceBilan(bilan);

    QCOMPARE(int(bilan.fichiers[0].etat), int(ResultatFichier::Etat::Importe));
    QCOMPARE(int(bilan.fichiers[1].etat), int(ResultatFichier::Etat::Echec));
    QCOMPARE(int(bilan.fichiers[2].etat), int(ResultatFichier::Etat::Importe));
    db::Connection &c = b.dm->ADOConnection1;
    // Sorted labels: TROIS, written before the second file failed, was rolled back with it, and UN
    // and DEUX survive the third file, so the erase does not wipe earlier files of the run.
    QCOMPARE(c.scalar("select group_concat(NOMMED, ',') from (select NOMMED from T_PRESCRIPTION order by 1)").toString(),
             QStringLiteral("DEUX,QUATRE,UN"));
    // Exactly one patient C: the one created by the third file.
    QCOMPARE(c.scalar("select count(*) from T_PATIENT where Identifiant = 'C'").toInt(), 1);
    // Every stored line points to an existing patient.
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION p join T_PATIENT t on t.NOPATIENT = p.NOPATIENT").toInt(), 3);
    // Deleted once committed; the failed file stays.
    QVERIFY(!QFile::exists(premier));
    QVERIFY(QFile::exists(second));
    QVERIFY(!QFile::exists(troisieme));
    // One prompt per file, in file order, and the failure text ends with the file's recorded
    // error.
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"« premier.txt » : Fichier importé correctement",
                          "Le fichier « second.txt » n'a pas été importé : rien de ce fichier n'a été enregistré.\n"
                              + bilan.fichiers[1].erreur,
                          "« troisieme.txt » : Fichier importé correctement"}));
}

void TestImportation::dossierVerrouille()
{
    Banc b;
    Remplit(b);
    const QString avant = fixtures::Releve(CheminBase);
    // A short busy timeout makes the locked write fail quickly instead of waiting; it is set back
    // to 5000 below.
    db::Connection::setBusyTimeoutMs(100);
    db::Connection autre;
    autre.open(CheminBase);
    // The open write transaction on a second connection keeps the dossier locked against the
    // import.
    autre.beginTransaction();   // another workstation writes
    Importation imp(*b.dm, *b.dib);
    bool verrou = false;
    try {
        imp.Execute(LecteurTitan(), {b.Copie("titan.txt")}, remplace());
    } catch (const db::DbError &e) {
        verrou = e.kind() == db::DbError::Kind::Locked;
    }
    // The lock is released and the timeout restored before any check, so a failing QVERIFY cannot
    // leave them set for later slots.
    autre.rollback();
    autre.close();
    db::Connection::setBusyTimeoutMs(5000);
    QVERIFY(verrou);
    // The import left no transaction open on the main connection.
    QCOMPARE(b.dm->ADOConnection1.transactionDepth(), 0);
    QCOMPARE(fixtures::Releve(CheminBase), avant);
}

void TestImportation::suppressionDuFichier()
{
    Banc b;
    const QString chemin = b.Copie("titan.txt");
    OptionsImport o = miseAJour();
    // In update mode, with deletion asked for, a successful file is removed.
    o.supprimerFichiers = true;
    Importation imp(*b.dm, *b.dib);
    imp.Execute(LecteurTitan(), {chemin}, o);
    QVERIFY(!QFile::exists(chemin));
}

void TestImportation::progression()
{
    Banc b;
    Remplit(b);
    QStringList etapes;
    Importation imp(*b.dm, *b.dib);
    // Each progress text is appended in the order it is reported.
    imp.Progression = [&](const QString &t) { etapes << t; };
    imp.Execute(LecteurTitan(), {b.Copie("titan.txt")}, remplace());
    // With remplacer set, three setup steps come first, then a patient's name.
    QCOMPARE(etapes.mid(0, 4), (QStringList{"Initialisation ordonnances ....", "Initialisation patients ....",
                                            "Initialisation Prescriptions ....", "DUPONT Hélène"}));
    // Three setup steps plus five more, the same count as the lines titan.txt gives in titan().
    QCOMPARE(etapes.size(), 3 + 5);
}

void TestImportation::referentiel()
{
    Banc b;
    db::Connection &c = b.dm->ADOConnection1;
    // Maps the Kardegic 7-character code to 9000001; the next row uses a text origin.
    c.exec("INSERT INTO T_correspondance (CIPORIGINE, CIPDESTINATION) VALUES (?, '9000001')",
           {fixtures::kKardegic.cip});
    c.exec("INSERT INTO T_correspondance (CIPORIGINE, CIPDESTINATION) VALUES ('ABC', '9000002')");
    // The referential reads drugs from the drug base and correspondences from the dossier.
    ReferentielMedicaments r(b.dib->ADOMyConnection, c);

    QVERIFY(!r.Cherche(""));   // the drug without codes is never found
    // The same drug is found by its 13-character or its 7-character code.
    QCOMPARE(r.Cherche(fixtures::kDoliprane.cip13)->libelle, fixtures::kDoliprane.libelle);
    QCOMPARE(r.Cherche(fixtures::kDoliprane.cip)->codeCip13, fixtures::kDoliprane.cip13);
    // Kardegic comes back with horsPilulier set.
    QVERIFY(r.Cherche(fixtures::kKardegic.cip)->horsPilulier);
    // An unknown code finds nothing.
    QVERIFY(!r.Cherche("0000000"));

    // A 13-character code found in the base, without a correspondence: itself, not its 7-character form.
    QCOMPARE(r.Correspondance(fixtures::kDoliprane.cip13), fixtures::kDoliprane.cip13);
    // Through its 7-character form to the correspondence.
    QCOMPARE(r.Correspondance(fixtures::kKardegic.cip13), QStringLiteral("9000001"));
    QCOMPARE(r.Correspondance(fixtures::kKardegic.cip), QStringLiteral("9000001"));
    QCOMPARE(r.Correspondance("abc"), QStringLiteral("9000002"));   // texts compare without case
    // An unknown code with no correspondence comes back unchanged.
    QCOMPARE(r.Correspondance("1234567"), QStringLiteral("1234567"));
    // An empty code gives a null QString.
    QCOMPARE(r.Correspondance(""), QString());
}

void TestImportation::correspondanceSansOrigine()
{
    // A correspondence saved without a code to replace, and a drug of the
    // base known only by its 13-character code: that drug keeps its code.
    Banc b;
    db::Connection &c = b.dm->ADOConnection1;
    // A drug with an empty 7-character code and only a 13-character one.
    const fixtures::MedicamentEssai sansCip7{"", "3400939999991", "PRODUIT SANS CIP 7", "", "", ""};
    fixtures::EcritMedicament(b.dib->ADOMyConnection, sansCip7);
    // Two correspondences with empty and NULL origins; neither may match the drug's empty
    // 7-character code.
    c.exec("INSERT INTO T_correspondance (CIPORIGINE, CIPDESTINATION) VALUES ('', '9000003')");
    c.exec("INSERT INTO T_correspondance (CIPORIGINE, CIPDESTINATION) VALUES (NULL, '9000004')");
    ReferentielMedicaments r(b.dib->ADOMyConnection, c);
    QCOMPARE(r.Cherche(sansCip7.cip13)->libelle, sansCip7.libelle);
    // The drug keeps its own 13-character code instead of taking 9000003 or 9000004.
    QCOMPARE(r.Correspondance(sansCip7.cip13), sansCip7.cip13);
    // A drug that has both codes is not affected by these rows either.
    QCOMPARE(r.Correspondance(fixtures::kDoliprane.cip13), fixtures::kDoliprane.cip13);
}

void TestImportation::aucuneDoseNulle_data()
{
    // Each format's hand-written file: a dose it does not give is stored 0,
    // as on a line typed in, never NULL.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fichier");
    QTest::newRow("TITAN text") << 0 << "titan.txt";
    QTest::newRow("Progor V1") << 1 << "progor.txt";
    QTest::newRow("ALLIADIS CSV") << 3 << "alliadis.csv";
    QTest::newRow("OSIRIS") << 4 << "osiris.xml";
    QTest::newRow("MdrWin") << 5 << "mdrwin.txt";
    QTest::newRow("Elite Medical Server") << 6 << "premier.ems";
    QTest::newRow("TITAN XML, large files") << 7 << "titan_gros.xml";
    QTest::newRow("PharmaGest") << 8 << "pharmagest1.txt";
    QTest::newRow("Cédi'Acte") << 10 << "cediacte.txt";
    QTest::newRow("Euraf") << 12 << "euraf.xml";
    QTest::newRow("Solware") << 13 << "solware.csv";
    QTest::newRow("Vindilis") << 14 << "vindilis.txt";
    QTest::newRow("ALLIADIS XML") << 15 << "alliadis.xml";
    QTest::newRow("Asclepios") << 16 << "asclepios.xml";
    QTest::newRow("TITAN XML, small files") << 17 << "titan_petit.xml";
    QTest::newRow("Berger-Levrault") << 18 << "bergerlevrault.xml";
}

void TestImportation::aucuneDoseNulle()
{
    QFETCH(int, format);
    QFETCH(QString, fichier);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    // LecteurDuFormat returns the reader the test owns; Execute takes it by reference.
    const std::unique_ptr<LecteurImport> lecteur = LecteurDuFormat(format);
    Importation imp(*b.dm, *b.dib);
    OptionsImport o = miseAJour();
    o.format = format;
    // At least one line must be read, or the NULL count below would pass on an empty table.
    QVERIFY(imp.Execute(*lecteur, {b.Copie(fichier)}, o).fichiers[0].lignes > 0);
    // A row counts if any of its eight doses is NULL.
    QCOMPARE(b.dm->ADOConnection1
                 .scalar("select count(*) from T_PRESCRIPTION where QTE1 is null or QTE2 is null or QTE3 is null or "
                         "QTE4 is null or QTE5 is null or QTE6 is null or QTE7 is null or QTE8 is null")
                 .toInt(),
             0);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestImportation)
#include "test_importation.moc"
