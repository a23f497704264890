/*
 * Checks the user accounts of a dossier: the password digest functions, login through
 * Identification, and the account management of GestionUtilisateurs with its list and detail
 * windows. Each test opens a fresh dossier from fixtures::Application, whose template already
 * holds an ADMIN user. Users are added through the ADOuser dataset, and T_USER is read back with
 * plain SQL to see what was stored. Messages and beeps are recorded in app.prompts, and answers to
 * yes/no questions are queued there before the call that asks them.
 */
#include "data/datamodule1.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "shell/identification.h"
#include "shell/listeutil.h"
#include "shell/motdepasse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using fixtures::Application;

namespace {
// Stores the password exactly as given, so a test can place either a clear password or a digest.
// Status "1" is the read-only level and "2" the modification level.
void AjouteUtilisateur(TDatamodule1 &dm, const QString &pseudo, const QString &mdp, const QString &statut)
{
    dm.ADOuser.Append();
    dm.ADOuser.FieldByName("Pseudo").setValue(pseudo);
    dm.ADOuser.FieldByName("MotDePasse").setValue(mdp);
    dm.ADOuser.FieldByName("Statut").setValue(statut);
    dm.ADOuser.Post();
}
// Reads the raw stored password column for a pseudo, bypassing the dataset.
QString Stocke(TDatamodule1 &dm, const QString &pseudo)
{
    return dm.ADOConnection1.scalar("select MotDePasse from T_USER where Pseudo = :p", {pseudo}).toString();
}
} // namespace

class TestUtilisateurs : public QObject {
    Q_OBJECT
private slots:
    void digestIgnoresCaseAndIsSalted();
    void damagedDigestNeverMatches_data();
    void damagedDigestNeverMatches();
    void login_data();
    void login();
    void clearPasswordReplacedByItsDigest();
    void digestFitsAnOlderDossier();
    void adminPreselected_data();
    void adminPreselected();
    void loginWindow();
    void creationGivesReadOnly();
    void modificationKeepsOrChangesThePassword();
    void adminProtected_data();
    void adminProtected();
    void deletionAfterYes();
    void listWindow();
};

void TestUtilisateurs::digestIgnoresCaseAndIsSalted()
{
    // Two digests of the same password differ, so each one carries its own salt. Neither contains
    // the password in any case, and both fit in 128 characters.
    const QString h1 = HacheMotDePasse("Secret");
    const QString h2 = HacheMotDePasse("Secret");
    QVERIFY(EstMotDePasseHache(h1));
    QVERIFY(h1 != h2);
    QVERIFY(!h1.contains("SECRET", Qt::CaseInsensitive));
    QVERIFY(h1.size() <= 128);
    // Checking ignores case, accented letters included ("élève" matches "ÉLÈVE"). An empty
    // password works only against a digest of the empty string.
    QVERIFY(VerifieMotDePasse(h1, "secret"));
    QVERIFY(VerifieMotDePasse(h2, "SECRET"));
    QVERIFY(!VerifieMotDePasse(h1, "secrets"));
    QVERIFY(!VerifieMotDePasse(h1, ""));
    QVERIFY(VerifieMotDePasse(HacheMotDePasse(""), ""));
    QVERIFY(VerifieMotDePasse(HacheMotDePasse("élève"), "ÉLÈVE"));
}

void TestUtilisateurs::damagedDigestNeverMatches_data()
{
    QTest::addColumn<QString>("stocke");
    // A digest splits on '$' into four parts: scheme, rounds, salt and digest. Each row below
    // damages exactly one of them.
    const QStringList p = HacheMotDePasse("x").split('$');
    QTest::newRow("no digest") << QString("pbkdf2-sha256$%1$%2$").arg(p[1], p[2]);
    QTest::newRow("short digest") << QString("pbkdf2-sha256$%1$%2$AAAA").arg(p[1], p[2]);
    QTest::newRow("no rounds") << QString("pbkdf2-sha256$$%1$%2").arg(p[2], p[3]);
    QTest::newRow("no salt") << QString("pbkdf2-sha256$%1$$%2").arg(p[1], p[3]);
    QTest::newRow("extra part") << QString("pbkdf2-sha256$%1$%2$%3$").arg(p[1], p[2], p[3]);
    // Another salt combined with the original digest must not verify.
    QTest::newRow("other salt") << QString("pbkdf2-sha256$%1$AAAAAAAAAAAAAAAAAAAAAA==$%2").arg(p[1], p[3]);
}

void TestUtilisateurs::damagedDigestNeverMatches()
{
    QFETCH(QString, stocke);
    QVERIFY(!VerifieMotDePasse(stocke, "x"));
    QVERIFY(!VerifieMotDePasse(stocke, ""));
    // The damaged stored text itself never works as a password.
    QVERIFY(!VerifieMotDePasse(stocke, stocke));
}

void TestUtilisateurs::login_data()
{
    QTest::addColumn<QString>("pseudo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("beeps");
    // Marie stores a digest of "Soleil" and Paul the clear password "lune". A failure with a
    // pseudo beeps once, while an empty pseudo fails silently. The template's ADMIN accepts an
    // empty password.
    QTest::newRow("right") << "Marie" << "soleil" << true << 0;
    QTest::newRow("case of password and pseudo ignored") << "MARIE" << "SOLEIL" << true << 0;
    QTest::newRow("clear password in small letters typed in capitals") << "paul" << "LUNE" << true << 0;
    QTest::newRow("wrong password") << "Marie" << "lune" << false << 1;
    QTest::newRow("empty password") << "Marie" << "" << false << 1;
    QTest::newRow("unknown pseudo") << "Jean" << "soleil" << false << 1;
    QTest::newRow("empty pseudo") << "" << "" << false << 0;
    QTest::newRow("template administrator") << "admin" << "" << true << 0;
}

void TestUtilisateurs::login()
{
    QFETCH(QString, pseudo);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(int, beeps);
    Application app;
    auto dm = app.ouvreDossier();
    AjouteUtilisateur(*dm, "Marie", HacheMotDePasse("Soleil"), "2");
    AjouteUtilisateur(*dm, "Paul", "lune", "1");
    dm->ADOuser.First();
    Identification id(*dm);
    QCOMPARE(id.Valide(pseudo, typed), ok);
    QCOMPARE(app.prompts.count("beep"), beeps);
    // On success the ADOuser cursor stands on the matched user. The comparison ignores case
    // because the typed pseudo may differ in case.
    if (ok)
        QCOMPARE(dm->ADOuser.FieldByName("Pseudo").asString().toUpper(), pseudo.toUpper());
}

void TestUtilisateurs::clearPasswordReplacedByItsDigest()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteUtilisateur(*dm, "Paul", "lune", "1");
    Identification id(*dm);
    QVERIFY(!id.Valide("Paul", "soleil"));
    QCOMPARE(Stocke(*dm, "Paul"), "lune");   // a failed login changes nothing
    // The first successful login replaces the clear password with a digest.
    QVERIFY(id.Valide("Paul", "Lune"));
    const QString apres = Stocke(*dm, "Paul");
    QVERIFY(EstMotDePasseHache(apres));
    QVERIFY(id.Valide("paul", "LUNE"));
    QVERIFY(!id.Valide("paul", "lun"));
    // Later logins leave the digest alone; with a fresh salt, rewriting it would change the stored
    // text.
    QCOMPARE(Stocke(*dm, "Paul"), apres);
    // The template's administrator without a password, likewise.
    QVERIFY(id.Valide("ADMIN", ""));
    QVERIFY(EstMotDePasseHache(Stocke(*dm, "ADMIN")));
    QVERIFY(id.Valide("ADMIN", ""));
    QVERIFY(!id.Valide("ADMIN", "x"));
}

void TestUtilisateurs::digestFitsAnOlderDossier()
{
    // Dossiers of earlier versions declare the password column ten characters wide.
    Application app;
    // Builds the dossier on disk with a ten-character MotDePasse column before the module opens
    // it.
    fixtures::DossierSelon(CheminBase, fixtures::SchemaAvecColonne("T_USER", "MotDePasse", db::JetType::Text, 10));
    auto dm = app.module();
    QVERIFY(dm->Ouvre_BaseSQL());
    Identification id(*dm);
    QVERIFY(id.Valide("ADMIN", ""));
    const QString stocke = Stocke(*dm, "ADMIN");
    // The stored digest is longer than ten characters and is read back unchanged after closing and
    // reopening the base.
    QVERIFY(stocke.size() > 10);
    dm->Ferme_baseSQL();
    QVERIFY(dm->Ouvre_BaseSQL());
    QCOMPARE(Stocke(*dm, "ADMIN"), stocke);
    QVERIFY(id.Valide("admin", ""));
    QVERIFY(!id.Valide("admin", "x"));
}

void TestUtilisateurs::adminPreselected_data()
{
    QTest::addColumn<QStringList>("pseudos");
    QTest::addColumn<int>("index");
    QTest::newRow("template") << QStringList{} << 0;
    QTest::newRow("admin in small letters, last wins") << QStringList{"Marie", "admin"} << 2;
}

void TestUtilisateurs::adminPreselected()
{
    QFETCH(QStringList, pseudos);
    QFETCH(int, index);
    Application app;
    auto dm = app.ouvreDossier();
    for (const QString &p : pseudos)
        AjouteUtilisateur(*dm, p, "", "1");
    Identification id(*dm);
    // Pseudos() lists the template's ADMIN first, then the added users in insertion order.
    QCOMPARE(id.Pseudos(), QStringList{"ADMIN"} + pseudos);
    // With the template alone the index is 0. When a lower-case "admin" is added, it is preferred
    // at index 2.
    QCOMPARE(id.IndexAdministrateur(), index);
    // Without an administrator, the first pseudo.
    dm->ADOConnection1.exec("delete from T_USER where upper(Pseudo) = 'ADMIN'");
    dm->ADOuser.Refresh();
    QCOMPARE(id.IndexAdministrateur(), 0);
}

void TestUtilisateurs::loginWindow()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteUtilisateur(*dm, "Marie", HacheMotDePasse("soleil"), "2");
    // BaseBelgique is set only while the window is built, so the country label is read in the
    // constructor.
    BaseBelgique = true;
    TFidentification w(*dm);
    BaseBelgique = false;
    w.show();
    QCOMPARE(w.windowTitle(), "OrbelSOFT - Identification");
    QCOMPARE(w.ComboNom->currentText(), "ADMIN");
    QCOMPARE(w.Lversion->text(), "1.80.08a - 27/3/19");
    QCOMPARE(w.Lpays->text(), "Base de données : Belgique");
    w.ComboNom->setCurrentText("Marie");
    w.Epassword->setText("Lune");
    w.grab().save(QDir::temp().filePath("velma-identification.png"));
    // A wrong password keeps the window open and beeps once. The right one, typed in capitals,
    // accepts it and leaves the cursor on Marie.
    w.findChild<QPushButton *>("BtnOk")->click();
    QVERIFY(w.isVisible());
    QCOMPARE(app.prompts.count("beep"), 1);
    w.Epassword->setText("SOLEIL");
    w.findChild<QPushButton *>("BtnOk")->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(dm->ADOuser.FieldByName("Pseudo").asString(), "Marie");
}

void TestUtilisateurs::creationGivesReadOnly()
{
    Application app;
    auto dm = app.ouvreDossier();
    FicheUtilisateur vu;
    // The callback stands in for the detail dialog: it receives the fiche, can change it, and
    // returns false to cancel.
    GestionUtilisateurs g(*dm, [&](FicheUtilisateur &f) {
        vu = f;
        f.pseudo = "Claire";
        f.motDePasse = "Etoile";
        return true;
    });
    g.Ouvre();
    g.Ajoute();
    QCOMPARE(vu.titre, "Ajout d'un utilisateur");
    // A new user is offered status "1", read-only, and is saved with it. The password is stored as
    // a digest.
    QCOMPARE(vu.statut, "1");
    QCOMPARE(dm->ADOConnection1.scalar("select Statut from T_USER where Pseudo = 'Claire'").toString(), "1");
    QVERIFY(EstMotDePasseHache(Stocke(*dm, "Claire")));
    Identification id(*dm);
    QVERIFY(id.Valide("claire", "ETOILE"));
    // Cancelled: no row.
    GestionUtilisateurs annule(*dm, [](FicheUtilisateur &f) { f.pseudo = "Non"; return false; });
    annule.Ajoute();
    QCOMPARE(dm->ADOConnection1.scalar("select count(*) from T_USER").toInt(), 2);
}

void TestUtilisateurs::modificationKeepsOrChangesThePassword()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteUtilisateur(*dm, "Marie", HacheMotDePasse("soleil"), "1");
    const QString avant = Stocke(*dm, "Marie");
    FicheUtilisateur vu;
    QString nouveau;
    GestionUtilisateurs g(*dm, [&](FicheUtilisateur &f) {
        vu = f;
        f.statut = "2";
        // An empty password in the fiche keeps the stored digest, and a non-empty one replaces it
        // with a new digest.
        f.motDePasse = nouveau;
        return true;
    });
    g.Ouvre();
    QVERIFY(dm->ADOuser.Locate("Pseudo", "Marie"));
    g.Modifie();
    QCOMPARE(vu.titre, "Modification utilisateur");
    QCOMPARE(vu.pseudo, "Marie");
    QCOMPARE(vu.statut, "1");
    QCOMPARE(vu.motDePasse, QString());   // the stored value is never shown
    QCOMPARE(Stocke(*dm, "Marie"), avant);
    QCOMPARE(dm->ADOConnection1.scalar("select Statut from T_USER where Pseudo = 'Marie'").toString(), "2");
    nouveau = "pluie";
    g.Modifie();
    QVERIFY(VerifieMotDePasse(Stocke(*dm, "Marie"), "PLUIE"));
}

void TestUtilisateurs::adminProtected_data()
{
    QTest::addColumn<QString>("pseudo");
    QTest::newRow("capitals") << "ADMIN";
    QTest::newRow("small letters") << "admin";
}

void TestUtilisateurs::adminProtected()
{
    QFETCH(QString, pseudo);
    Application app;
    auto dm = app.ouvreDossier();
    // Renames the template administrator to the row's spelling, showing that the protection
    // ignores case.
    dm->ADOConnection1.exec("update T_USER set Pseudo = :p", {pseudo});
    int vus = 0;
    GestionUtilisateurs g(*dm, [&](FicheUtilisateur &) { ++vus; return true; });
    g.Ouvre();
    app.prompts.answers = {ui::Answer::Yes};
    g.Modifie();
    // Neither call reaches the dialog. The delete shows only its refusal without asking, although
    // a Yes is queued, and the single row stays.
    g.Supprime();
    QCOMPARE(vus, 0);
    QCOMPARE(app.prompts.texts(),
             (QStringList{"Impossible de modifier l'administrateur", "Impossible de supprimer l'administrateur"}));
    QCOMPARE(dm->ADOConnection1.scalar("select count(*) from T_USER").toInt(), 1);
}

void TestUtilisateurs::deletionAfterYes()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteUtilisateur(*dm, "Marie", "", "1");
    GestionUtilisateurs g(*dm, [](FicheUtilisateur &) { return true; });
    g.Ouvre();
    QVERIFY(dm->ADOuser.Locate("Pseudo", "Marie"));
    // No keeps the user and Yes deletes it. Both calls ask the same question.
    app.prompts.answers = {ui::Answer::No};
    g.Supprime();
    QCOMPARE(dm->ADOConnection1.scalar("select count(*) from T_USER").toInt(), 2);
    app.prompts.answers = {ui::Answer::Yes};
    g.Supprime();
    QCOMPARE(app.prompts.texts(), (QStringList{"Suppression de cet utilisateur ?", "Suppression de cet utilisateur ?"}));
    QCOMPARE(dm->ADOConnection1.scalar("select count(*) from T_USER").toInt(), 1);
}

void TestUtilisateurs::listWindow()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteUtilisateur(*dm, "Zoé", "", "1");
    AjouteUtilisateur(*dm, "Bruno", "", "2");
    TFListeUtil w(*dm);
    w.show();
    QCOMPARE(w.windowTitle(), "Liste des Utilisateurs");
    auto *m = w.Grille->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), "Nom de l'utilisateur");
    QStringList noms;
    for (int r = 0; r < m->rowCount(); ++r)
        noms << m->index(r, 0).data().toString();
    // The grid lists the pseudos sorted by name.
    QCOMPARE(noms, (QStringList{"ADMIN", "Bruno", "Zoé"}));
    w.grab().save(QDir::temp().filePath("velma-utilisateurs.png"));
    // "Supprimer la fiche" deletes the row shown selected, whatever row the cursor stood on.
    w.Grille->selectRow(2);
    dm->ADOuser.First();
    app.prompts.answers = {ui::Answer::Yes};
    w.findChild<QPushButton *>("BtnSupprimer")->click();
    QCOMPARE(dm->ADOConnection1.scalar("select group_concat(Pseudo) from T_USER").toString(), "ADMIN,Bruno");
    // After the delete, the grid's current row matches the dataset cursor; RecNo counts from 1.
    QCOMPARE(w.Grille->currentIndex().row(), dm->ADOuser.RecNo() - 1);

    TFdetUtil d;
    FicheUtilisateur f;
    f.titre = "Ajout d'un utilisateur";
    f.statut = "1";
    f.nouveau = true;
    // Charge fills the dialog from the fiche, and status "1" checks RConsultation. Lit reads the
    // fields back, and RModification gives status "2".
    d.Charge(f);
    QCOMPARE(d.windowTitle(), "Ajout d'un utilisateur");
    QVERIFY(d.RConsultation->isChecked());
    QCOMPARE(d.EMotDePasse->echoMode(), QLineEdit::Password);
    d.EPseudo->setText("Luc");
    d.EMotDePasse->setText("abc");
    d.RModification->setChecked(true);
    d.show();
    d.grab().save(QDir::temp().filePath("velma-detutil.png"));
    d.Lit(f);
    QCOMPARE(f.pseudo, "Luc");
    QCOMPARE(f.motDePasse, "abc");
    QCOMPARE(f.statut, "2");
}

QTEST_MAIN(TestUtilisateurs)
#include "test_utilisateurs.moc"
