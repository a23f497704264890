/*
 * Drives ChoixDossier, which creates, deletes and converts dossier files, and the TFChoixdossier
 * window, over a temporary application folder from fixtures::Application. Each test builds the
 * fixture and keeps the result of app.module() alive while it runs. It scripts the user through
 * app.prompts: inputs answer the name boxes in order, answers answer the yes/no questions, and the
 * recorded prompts are checked by kind and text. The globals CodePays, BaseBelgique and CheminBase
 * are shared with the code under test, so init() resets the country before every function.
 */
#include "data/choixdossier.h"
#include "data/dossierschema.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "platform/db/connection.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using fixtures::Application;

namespace {
// Reads a whole file, or gives an empty array when the file cannot be opened, so a missing file
// compares equal to an empty one.
QByteArray Contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// If the open fails, QVERIFY records the failure and ends only this helper; the calling test goes
// on.
void Ecrit(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}
} // namespace

class TestChoixDossier : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so a country left behind by a test that stopped on a failed
    // check does not leak into the next one.
    void init() { CodePays = "FRA"; }
    void fileName_data();
    void fileName();
    void creationCopiesTheTemplate();
    void creationRefusesAnExistingName();
    void creationRefusesNamesOutsideTheFolder_data();
    void creationRefusesNamesOutsideTheFolder();
    void creationTemplateByCountry_data();
    void creationTemplateByCountry();
    void deletionNeedsThreeYes_data();
    void deletionNeedsThreeYes();
    void deletionOfTheOpenDossierRefused();
    void deletionTakesTheJournalFiles();
    void creationOverLeftoverJournalIsEmpty();
    void legacyFileBecomesADossier();
    void legacyCopyNeverReplacesADossier();
    void windowOpensTheChosenFile();
    void windowCreatesAndLists();
    void windowCloseRejects();
};

// NomDeFichier adds ".vlq" unless the typed name already ends in ".vlq" in any letter case.
// "Residencevlq" still gets the suffix because the point is part of what is matched, and ".mdb" is
// kept with ".vlq" added after it.
void TestChoixDossier::fileName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Residence" << "Residence.vlq";
    QTest::newRow("extension") << "Residence.vlq" << "Residence.vlq";
    QTest::newRow("extension in capitals") << "Residence.VLQ" << "Residence.VLQ";
    QTest::newRow("letters without point") << "Residencevlq" << "Residencevlq.vlq";
    QTest::newRow("other extension") << "Residence.mdb" << "Residence.mdb.vlq";
}

void TestChoixDossier::fileName()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QCOMPARE(ChoixDossier::NomDeFichier(typed), file);
}

void TestChoixDossier::creationCopiesTheTemplate()
{
    Application app;
    auto dm = app.module();
    QDir(app.dossier()).mkdir("sous");
    ChoixDossier c;
    app.prompts.inputs = {QString("Residence")};
    // The folder passed is where the file goes: the typed name "Residence" becomes
    // sous/Residence.vlq.
    const QString cree = c.CreeDossier(app.fichier("sous"));
    QCOMPARE(cree, app.fichier("sous/Residence.vlq"));
    // The new dossier is a byte-for-byte copy of the template and must be writable.
    QCOMPARE(Contenu(cree), Contenu(app.fichier("BaseVide.mdb")));
    QVERIFY(QFileInfo(cree).isWritable());
    QCOMPARE(app.prompts.count("error"), 0);
    // Cancelling the name box creates nothing.
    app.prompts.inputs = {std::nullopt};
    QCOMPARE(c.CreeDossier(app.dossier()), QString());
    QCOMPARE(QDir(app.dossier()).entryList({"*.vlq"}), QStringList());
}

void TestChoixDossier::creationRefusesAnExistingName()
{
    Application app;
    auto dm = app.module();
    // An existing dossier of the same name must survive; its content is checked again after the
    // refusal.
    Ecrit(app.fichier("Residence.vlq"), "le dossier");
    ChoixDossier c;
    app.prompts.inputs = {QString("Residence")};
    QCOMPARE(c.CreeDossier(app.dossier()), QString());
    QCOMPARE(app.prompts.count("error"), 1);
    QCOMPARE(app.prompts.last(), "Ce nom de base existe déjà. Création impossible");
    QCOMPARE(Contenu(app.fichier("Residence.vlq")), QByteArray("le dossier"));
}

// Each name would put the file outside the chosen folder, or is blank. The folder "a" exists, so a
// sub-folder name would otherwise resolve to a real place.
void TestChoixDossier::creationRefusesNamesOutsideTheFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("parent") << "../Residence";
    QTest::newRow("sub-folder") << "a/Residence";
    QTest::newRow("backslash") << "a\\Residence";
    QTest::newRow("absolute") << "/tmp/Residence";
    QTest::newRow("drive") << "C:Residence";
    QTest::newRow("empty") << "  ";
}

void TestChoixDossier::creationRefusesNamesOutsideTheFolder()
{
    QFETCH(QString, typed);
    Application app;
    auto dm = app.module();
    QDir(app.dossier()).mkdir("a");
    ChoixDossier c;
    app.prompts.inputs = {typed};
    // Creation is asked for inside "a", so the checks cover both "a" and its parent, where
    // "../Residence" would land.
    QCOMPARE(c.CreeDossier(app.fichier("a")), QString());
    QCOMPARE(app.prompts.count("error"), 1);
    QVERIFY(app.prompts.last().startsWith("Nom de dossier incorrect"));
    QVERIFY(!QFile::exists(app.fichier("Residence.vlq")));
    QVERIFY(!QFile::exists(app.fichier("a/Residence.vlq")));
}

// A missing code takes the French template. The marker file switches to the Belgian template even
// under FRA, and a code such as ENU has no template, so creation fails.
void TestChoixDossier::creationTemplateByCountry_data()
{
    QTest::addColumn<QString>("pays");
    QTest::addColumn<bool>("belge");
    QTest::addColumn<QString>("modele");   // empty: the creation fails
    QTest::newRow("France") << "FRA" << false << "BaseVide.mdb";
    QTest::newRow("no code") << "" << false << "BaseVide.mdb";
    QTest::newRow("Belgian marker wins") << "FRA" << true << "BaseBelgique.mdb";
    QTest::newRow("other country") << "ENU" << false << "";
}

void TestChoixDossier::creationTemplateByCountry()
{
    QFETCH(QString, pays);
    QFETCH(bool, belge);
    QFETCH(QString, modele);
    Application app;
    if (belge)
        Ecrit(app.fichier("BaseBelgique.mdb"), "modele belge");
    auto dm = app.module();
    QCOMPARE(BaseBelgique, belge);
    CodePays = pays;
    ChoixDossier c;
    app.prompts.inputs = {QString("Residence")};
    const QString cree = c.CreeDossier(app.dossier());
    if (modele.isEmpty()) {
        QCOMPARE(cree, QString());
        QCOMPARE(app.prompts.count("error"), 1);
        QCOMPARE(app.prompts.last(), "Impossible d'initialiser la base, fonctionnement impossible");
        QVERIFY(!QFile::exists(app.fichier("Residence.vlq")));
    } else {
        QCOMPARE(Contenu(cree), Contenu(app.fichier(modele)));
    }
    // Puts the country back for the rest of this function; init() covers the case where a check
    // above returned early.
    CodePays = "FRA";
}

void TestChoixDossier::deletionNeedsThreeYes_data()
{
    QTest::addColumn<int>("yes");
    QTest::newRow("no at first") << 0;
    QTest::newRow("no at second") << 1;
    QTest::newRow("no at third") << 2;
    QTest::newRow("three yes") << 3;
}

void TestChoixDossier::deletionNeedsThreeYes()
{
    QFETCH(int, yes);
    Application app;
    auto dm = app.module();
    const QString chemin = fixtures::DossierVide(app.fichier("Residence.vlq"));
    // Answers are taken in order: yes copies of Yes, then one No, so the deletion stops at the
    // question the No meets. With yes = 1, the first question gets Yes and the second gets No: two
    // questions shown, one beep, file kept.
    for (int i = 0; i < yes; ++i)
        app.prompts.answers.push_back(ui::Answer::Yes);
    app.prompts.answers.push_back(ui::Answer::No);
    ChoixDossier c;
    QCOMPARE(c.SupprimeDossier(chemin), yes == 3);
    QCOMPARE(QFile::exists(chemin), yes < 3);
    const QStringList questions{"Voulez vous supprimer le dossier " + QDir::toNativeSeparators(chemin) + " ?",
                                "ATTENTION ! L'opération ne peut pas être annulée, confirmez vous ?",
                                "Dernier avertissement, confirmez vous la suppression ?"};
    // The questions shown run up to the No, at most three; beeps come only with the second and
    // third questions, hence qMin(yes, 2).
    QCOMPARE(app.prompts.texts(), questions.mid(0, qMin(yes + 1, 3)));
    QCOMPARE(app.prompts.count("beep"), qMin(yes, 2));
}

void TestChoixDossier::deletionOfTheOpenDossierRefused()
{
    Application app;
    auto dm = app.ouvreDossier();
    QVERIFY(dm);
    ChoixDossier c;
    // Marks this dossier as the one in use. The path given below contains "/./", so
    // SupprimeDossier must resolve paths before comparing them.
    c.DossierEnCours = CheminBase;
    app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes};
    // The same file however spelled.
    QVERIFY(!c.SupprimeDossier(app.dossier() + "/./Essai.vlq"));
    QVERIFY(QFile::exists(CheminBase));
    QCOMPARE(app.prompts.count("error"), 1);
    // The refusal comes before any question, so none of the three scripted Yes answers is used.
    QCOMPARE(app.prompts.count("yesNo"), 0);
}

void TestChoixDossier::deletionTakesTheJournalFiles()
{
    Application app;
    auto dm = app.module();
    // A dossier with a write-ahead journal of 30 rows; the -shm and -journal files are added so
    // every SQLite side file is present.
    const QString chemin = fixtures::DossierAvecJournalWal(app.fichier("Residence.vlq"), 30);
    Ecrit(chemin + "-shm", QByteArray(32768, '\0'));
    Ecrit(chemin + "-journal", "journal");
    app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes};
    ChoixDossier c;
    QVERIFY(c.SupprimeDossier(chemin));
    // Hidden is included so that no side file escapes the check; the deletion must leave nothing
    // whose name starts with the dossier's name.
    QCOMPARE(QDir(app.dossier()).entryList({"Residence*"}, QDir::Files | QDir::Hidden), QStringList());
}

void TestChoixDossier::creationOverLeftoverJournalIsEmpty()
{
    Application app;
    auto dm = app.module();
    // The journal a deleted dossier left behind (deleted by an earlier
    // version, or by hand) holds 30 patients.
    const QString ancien = fixtures::DossierAvecJournalWal(app.fichier("Residence.vlq"), 30);
    // Only the main file goes; its -wal stays behind, as the next check confirms.
    QVERIFY(QFile::remove(ancien));
    QVERIFY(QFile::exists(ancien + "-wal"));
    {
        // SQLite would play it into any file of that name: they would come back.
        QTemporaryDir autre;
        // The proof runs on a copy in another folder, so the test folder keeps only the leftover
        // journal.
        QVERIFY(QFile::copy(app.fichier("BaseVide.mdb"), autre.filePath("Residence.vlq")));
        QVERIFY(QFile::copy(ancien + "-wal", autre.filePath("Residence.vlq-wal")));
        db::Connection c;
        c.open(autre.filePath("Residence.vlq"), db::Connection::Mode::ReadOnly);
        // Even opened read-only, the copy of the empty template shows the journal's 30 patients.
        QCOMPARE(c.scalar("select count(*) from T_PATIENT").toInt(), 30);
    }

    ChoixDossier c;
    app.prompts.inputs = {QString("Residence")};
    // Creating a dossier under the same name must get rid of the leftover -wal, or the new dossier
    // would open with those 30 patients.
    const QString cree = c.CreeDossier(app.dossier());
    QCOMPARE(cree, app.fichier("Residence.vlq"));
    QVERIFY(!QFile::exists(cree + "-wal"));
    // Points the shared global at the new file, so Ouvre_BaseSQL opens it.
    CheminBase = cree;
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(dm->ADOpatient.RecordCount(), 0);
    // The opened dossier uses the rollback journal, so no -wal is written beside it.
    QCOMPARE(dm->ADOConnection1.scalar("PRAGMA journal_mode").toString(), QString("delete"));
    QCOMPARE(app.prompts.count("error"), 0);
}

void TestChoixDossier::legacyFileBecomesADossier()
{
    Application app;
    auto dm = app.module();
    Ecrit(app.fichier("VelmaquorinBase.mdb"), "ancienne base");
    ChoixDossier c;
    // The legacy .mdb found in the application folder is moved to a lower-case .vlq name, and one
    // "Mise à jour" message is shown.
    QVERIFY(c.MiseAJourAncienneBase());
    QCOMPARE(app.prompts.texts(), QStringList{"Mise à jour"});
    QVERIFY(!QFile::exists(app.fichier("VelmaquorinBase.mdb")));
    QCOMPARE(Contenu(app.fichier("velmaquorinbase.vlq")), QByteArray("ancienne base"));
    // Nothing to do the next time.
    app.prompts.clear();
    // With the .mdb gone, a second call has nothing to convert; it still returns true and shows no
    // prompt.
    QVERIFY(c.MiseAJourAncienneBase());
    QCOMPARE(app.prompts.texts(), QStringList());
}

void TestChoixDossier::legacyCopyNeverReplacesADossier()
{
    Application app;
    auto dm = app.module();
    // The two names differ only in letter case and are treated as the same dossier: the dossier in
    // service is kept, the old file is left too, and one warning says it is not taken over.
    Ecrit(app.fichier("velmaquorinbase.mdb"), "ancienne base");
    Ecrit(app.fichier("VELMAQUORINBASE.vlq"), "dossier en service");
    ChoixDossier c;
    QVERIFY(c.MiseAJourAncienneBase());
    QCOMPARE(Contenu(app.fichier("VELMAQUORINBASE.vlq")), QByteArray("dossier en service"));
    QCOMPARE(Contenu(app.fichier("velmaquorinbase.mdb")), QByteArray("ancienne base"));
    QCOMPARE(app.prompts.count("warning"), 1);
    QVERIFY(app.prompts.last().contains("n'est pas repris"));
}

void TestChoixDossier::windowOpensTheChosenFile()
{
    Application app;
    auto dm = app.module();
    // Both spellings of the extension are listed, whatever their case; notes.txt is not.
    fixtures::DossierVide(app.fichier("Beta.vlq"));
    fixtures::DossierVide(app.fichier("Alpha.VLQ"));
    Ecrit(app.fichier("notes.txt"), "x");
    TFChoixdossier w;
    w.show();
    QCOMPARE(w.windowTitle(), "Gestion Multi dossiers");
    QStringList noms;
    for (int i = 0; i < w.FileListBox1->count(); ++i)
        noms << w.FileListBox1->item(i)->text();
    // The list is sorted by name, Alpha before Beta, whatever the order in which the files were
    // made.
    QCOMPARE(noms, (QStringList{"Alpha.VLQ", "Beta.vlq"}));
    QVERIFY(w.SelectionneFichier("Beta.vlq"));
    w.findChild<QPushButton *>("BtnOuvrir")->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // Canonical paths are compared, so another spelling of the same temporary folder does not fail
    // the check.
    QCOMPARE(QFileInfo(CheminBase).canonicalFilePath(), QFileInfo(app.fichier("Beta.vlq")).canonicalFilePath());
    // Saves a picture of the window in the temporary folder; nothing is checked on it.
    w.grab().save(QDir::temp().filePath("velma-choixdossier.png"));
}

void TestChoixDossier::windowCreatesAndLists()
{
    Application app;
    auto dm = app.module();
    TFChoixdossier w;
    w.show();
    QCOMPARE(w.FileListBox1->count(), 0);
    app.prompts.inputs = {QString("Residence")};
    // The create button takes its name from the scripted input, creates the dossier in the listed
    // folder, adds it to the list and selects it.
    w.findChild<QPushButton *>("BtnCreer")->click();
    QCOMPARE(w.FileListBox1->count(), 1);
    QCOMPARE(w.FileListBox1->currentItem()->text(), "Residence.vlq");
    // The new dossier opens.
    CheminBase = app.fichier("Residence.vlq");
    QVERIFY(dm->Ouvre_BaseSQL());
}

void TestChoixDossier::windowCloseRejects()
{
    Application app;
    auto dm = app.module();
    const QString avant = CheminBase;
    TFChoixdossier w;
    w.show();
    // The close button rejects the dialog and leaves CheminBase as it was.
    w.findChild<QPushButton *>("BtnFermer")->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(CheminBase, avant);
}

// QTEST_MAIN rather than the GUI-less form, because the window tests build widgets.
QTEST_MAIN(TestChoixDossier)
#include "test_choixdossier.moc"
