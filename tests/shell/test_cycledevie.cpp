/*
 * Tests CycleDeVie, which drives the program's life: first start, dossier change, user change,
 * close with a backup reminder, the stop file and window activation. Banc builds it on a temporary
 * application folder with a Vue that records everything the cycle displays, and FenetresCycle
 * hooks that answer from queues. Each hook call pops one answer, so a queue's order must match the
 * order in which the cycle opens its windows. UtilisateurCourant, DroitModification and CodePays
 * are globals shared by all tests, which is why init resets them. Results are read back from the
 * hooks' counters, the settings store and the dossier's T_trace table.
 */
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "platform/rtl/format.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "shell/alerteoubli.h"
#include "shell/cycledevie.h"

#include <QSqlQuery>

#include <QtTest>

using fixtures::Application;

namespace {

// Stores each call from the cycle in a field so a test can compare it afterwards. LookEcran also
// counts its calls in look, which lets the start test check that it ran exactly once.
struct Vue : VuePrincipale {
    QString version, utilisateur, titre;
    quint32 couleur = 0;
    int largeur = 0;
    bool assistant = false, exporter = false;
    int look = 0;
    void AfficheVersion(const QString &t) override { version = t; }
    void AfficheUtilisateur(const QString &p) override { utilisateur = p; }
    void AfficheTitreRuban(const QString &t) override { titre = t; }
    void AfficheCouleurDossier(quint32 c) override { couleur = c; }
    void FixeLargeurPanneau(int l) override { largeur = l; }
    // Returns the last stored width, so a test that writes largeur directly acts as a user
    // resizing the panel before a close.
    int LargeurPanneau() const override { return largeur; }
    void LookEcran(bool a, bool e) override { assistant = a; exporter = e; ++look; }
    void CurseurAttente(bool) override {}
    // The activation's work, in order; the alert reads the dossier when given one.
    QStringList activations;
    // Null by default, so the alert only records its name. Pointing it at the data module makes
    // the alert query the dossier, which is how the locked-dossier test gets an activation to
    // throw.
    TDatamodule1 *dossier = nullptr;
    void Affiche_bulle() override { activations << "bulles"; }
    void AfficheAlerteOubli() override
    {
        activations << "alerte";
        if (dossier)
            MessageAlerteOubli(dossier->ADOConnection1, rtl::encodeDate(2024, 3, 15));
    }
};

// A start on a temporary application folder: the dossier Essai.vlq, the
// working drug base, scripted windows.
struct Banc {
    // The temporary application folder; fichier(name) gives a path inside it and is also where the
    // stop file is looked for.
    Application app;
    Vue vue;
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TDataModuleDib> dib;
    std::unique_ptr<CycleDeVie> cycle;

    // Answers of the windows.
    std::deque<QString> choix;            // dossier chosen; "" cancels
    std::deque<QString> connexions;       // pseudo logged in; "" cancels
    std::deque<bool> rappels;             // "Oui" to the reminder
    QStringList vus;                      // windows shown, in order
    QStringList rappelsVus;
    int sauvegardes = 0;
    int arrets = 0;
    std::optional<QString> locale;

    Banc()
    {
        // Both files are created before the modules, so the modules start from an empty dossier
        // and the test drug base.
        fixtures::DossierVide(CheminBase);
        fixtures::BaseDibEssai(app.fichier("Myvelmaquorin.dib"));
        dm = app.module();
        dib = app.moduleDib();
        FenetresCycle f;
        // Records "choix:" followed by the name of the dossier already open. On a first start
        // nothing is open, so the entry is just "choix:", and that is how tests tell a start from
        // a change.
        f.ChoixDossier = [this](const QString &enCours) {
            vus << "choix:" + QFileInfo(enCours).fileName();
            const QString c = choix.empty() ? QString() : choix.front();
            if (!choix.empty())
                choix.pop_front();
            if (c.isEmpty())
                return false;
            // An accepted name is resolved inside the application folder and written to the global
            // CheminBase, which the cycle opens next.
            CheminBase = app.fichier(c);
            return true;
        };
        f.Identification = [this] {
            vus << "identification";
            const QString p = connexions.empty() ? QString() : connexions.front();
            if (!connexions.empty())
                connexions.pop_front();
            // Login succeeds only for a non-empty pseudo that Locate finds in the open dossier's
            // user table. An empty pseudo or an unknown one is a refusal.
            return !p.isEmpty() && dm->ADOuser.Locate("Pseudo", p);
        };
        f.RappelSauvegarde = [this](const QString &t) {
            rappelsVus << t;
            const bool oui = !rappels.empty() && rappels.front();
            if (!rappels.empty())
                rappels.pop_front();
            return oui;
        };
        // The backup and the stop are only counted here. A test checks that a cancelled start
        // calls Arret exactly once, and that a "Oui" with the modify right calls Sauvegarde.
        f.Sauvegarde = [this] { ++sauvegardes; };
        f.Arret = [this] { ++arrets; };
        cycle = std::make_unique<CycleDeVie>(vue, *dm, *dib, f);
        // Shares the application's settings store, so tests can seed values before the start and
        // read back what the cycle writes at a close.
        cycle->Reglages = app.reglages.get();
        // By default this returns the locale member. The locale test replaces it to also capture
        // the name it is asked for.
        cycle->LitLocale = [this](const QString &) { return locale; };
    }

    // Opens its own connection to the dossier (CheminBase unless a path is given), so the user
    // exists before Demarre logs in. The password is always empty.
    void Utilisateur(const QString &pseudo, const QString &statut, const QString &chemin = QString())
    {
        db::Connection c;
        c.open(chemin.isEmpty() ? CheminBase : chemin);
        c.exec("insert into T_USER (Pseudo, MotDePasse, Statut) values (:p, '', :s)", {pseudo, statut});
    }
    // affectation is a raw SET fragment of SQL, and valeurs are bound to its placeholders in
    // order.
    void Misc(const QString &affectation, const QVariantList &valeurs, const QString &chemin = QString())
    {
        db::Connection c;
        c.open(chemin.isEmpty() ? CheminBase : chemin);
        c.exec("update T_MISC set " + affectation, valeurs);
    }
    // Read-only, so it cannot disturb the cycle's connection. The rows are sorted by NOEVEN, so
    // they come out in the order they were written, each as "LIBELLE / NOMUTIL".
    QStringList Traces()
    {
        db::Connection c;
        c.open(CheminBase, db::Connection::Mode::ReadOnly);
        QStringList l;
        QSqlQuery q = c.run(db::parseSql("select LIBELLE || ' / ' || NOMUTIL from T_trace order by NOEVEN"), {});
        while (q.next())
            l << q.value(0).toString();
        return l;
    }
    // Writes to the drug-base file, not to the dossier. date is a day count as rtl::encodeDate
    // gives it, and 0 means never saved. The flag uses the tables' -1/0 convention.
    void Param(double date, bool nePas)
    {
        db::Connection c;
        c.open(app.fichier("Myvelmaquorin.dib"));
        c.exec("update T_PARAM set DATEDERNIERESAUVEGARDE = :d, SVGNEPASDEMANDER = :n", {date, nePas ? -1 : 0});
    }
};

} // namespace

class TestCycleDeVie : public QObject {
    Q_OBJECT
private slots:
    // Resetting here stops a DroitModification left true by one test from making another test's
    // assertion pass.
    void init()
    {
        UtilisateurCourant.clear();
        DroitModification = false;
        CodePays = "FRA";
    }
    void startWithTheChooser();
    void startReopensTheLastDossier_data();
    void startReopensTheLastDossier();
    void chooserCancelledStops();
    void loginCancelledStopsWithoutReminder();
    void noLoginMode();
    void rightOnlyForStatus2_data();
    void rightOnlyForStatus2();
    void dossierColour();
    void locale_data();
    void locale();
    void dossierChange();
    void dossierChangeCancelled();
    void dossierChangeWithRefusedLoginKeepsNoRight();
    void userChange();
    void reminderText_data();
    void reminderText();
    void closeWithReminder();
    void closeSavesDossierAndPanel_data();
    void closeSavesDossierAndPanel();
    void stopFile();
    void stopFileBeforeTheStart();
    void activationToldOnceWhileLocked();
};

// PremiereActivation is true before the start and false afterwards. A second Demarre still returns
// true, but it opens no window, so vus stays at two entries.
void TestCycleDeVie::startWithTheChooser()
{
    Banc b;
    b.Misc("RESNOM = :n", {"Résidence Les Tilleuls"});
    b.Utilisateur("Marie", "2");
    b.choix = {"Essai.vlq"};
    b.connexions = {"Marie"};
    QFile assistant(b.app.fichier("VelmaquorinAssist.exe"));
    QVERIFY(assistant.open(QIODevice::WriteOnly));
    assistant.close();
    b.app.reglages->writeBool("ExportActif", true);
    QVERIFY(b.cycle->PremiereActivation());
    QVERIFY(b.cycle->Demarre());
    QVERIFY(!b.cycle->PremiereActivation());
    // The chooser entry is bare because no dossier was open yet.
    QCOMPARE(b.vus, (QStringList{"choix:", "identification"}));
    QVERIFY(b.dm->Ouverte());
    QVERIFY(b.dib->Ouverte());
    QCOMPARE(b.vue.titre, "Velmaquorin - Résidence Les Tilleuls");
    QCOMPARE(b.vue.utilisateur, "Marie");
    QCOMPARE(b.vue.version, "1.80.08a - 27/3/19 " + fixtures::kDateBaseEssai);
    QCOMPARE(b.vue.largeur, 475);
    QCOMPARE(b.vue.look, 1);
    QVERIFY(b.vue.assistant);
    QVERIFY(b.vue.exporter);
    QCOMPARE(UtilisateurCourant, "Marie");
    QVERIFY(DroitModification);
    QCOMPARE(b.Traces(), QStringList{"Identifiction Marie / Marie"});
    // The start creates a Photos folder in the application folder. The cancelled-login test checks
    // that it is absent.
    QVERIFY(QFileInfo(b.app.fichier("Photos")).isDir());
    QCOMPARE(b.arrets, 0);
    // The start-up runs once.
    QVERIFY(b.cycle->Demarre());
    QCOMPARE(b.vus.size(), 2);
}

// The last dossier is reopened without the chooser only when the setting is on and a dossier is
// remembered. Either one missing brings the chooser back.
void TestCycleDeVie::startReopensTheLastDossier_data()
{
    QTest::addColumn<bool>("ouvreDernier");
    QTest::addColumn<bool>("ancien");
    QTest::addColumn<bool>("chooser");
    QTest::newRow("last dossier") << true << true << false;
    QTest::newRow("setting off") << false << true << true;
    QTest::newRow("no last dossier") << true << false << true;
}

void TestCycleDeVie::startReopensTheLastDossier()
{
    QFETCH(bool, ouvreDernier);
    QFETCH(bool, ancien);
    QFETCH(bool, chooser);
    Banc b;
    const QString autre = fixtures::DossierVide(b.app.fichier("Autre.vlq"));
    b.app.reglages->writeBool("ouvredernierdossier", ouvreDernier);
    b.app.reglages->write("AncienDossier", ancien ? autre : QString());
    b.choix = {"Essai.vlq"};
    b.connexions = {"ADMIN"};
    QVERIFY(b.cycle->Demarre());
    QCOMPARE(b.vus.contains("choix:"), chooser);
    QCOMPARE(b.dm->ADOConnection1.path(), chooser ? b.app.fichier("Essai.vlq") : autre);
    QVERIFY(!b.vue.assistant);
    QVERIFY(!b.vue.exporter);
}

// largeur is set to 999 and differs from the stored 300. A panel save made by mistake during the
// cancelled start or the later close would change the setting.
void TestCycleDeVie::chooserCancelledStops()
{
    Banc b;
    b.app.reglages->write("TaillePanelGauche", "300");
    b.vue.largeur = 999;
    QVERIFY(!b.cycle->Demarre());
    QCOMPARE(b.arrets, 1);
    QVERIFY(b.cycle->Arrete());
    QVERIFY(!b.dm->Ouverte());
    QVERIFY(!b.dib->Ouverte());
    QCOMPARE(b.vus, QStringList{"choix:"});
    // Nothing saved, and a close afterwards saves nothing either.
    QVERIFY(b.cycle->FermetureDemandee());
    QCOMPARE(b.app.reglages->read("TaillePanelGauche"), std::optional<QString>("300"));
    QVERIFY(b.rappelsVus.isEmpty());
}

void TestCycleDeVie::loginCancelledStopsWithoutReminder()
{
    Banc b;
    // A never-saved dossier would normally prompt a reminder at close. The test shows that a
    // refused login skips it and still remembers CheminBase as AncienDossier.
    b.Param(0, false);   // never saved: a close would remind
    b.choix = {"Essai.vlq"};
    b.connexions = {""};
    QVERIFY(!b.cycle->Demarre());
    QCOMPARE(b.arrets, 1);
    QVERIFY(b.rappelsVus.isEmpty());
    QCOMPARE(b.sauvegardes, 0);
    QCOMPARE(UtilisateurCourant, QString());
    QVERIFY(!DroitModification);
    QVERIFY(!b.dm->Ouverte());
    QVERIFY(!b.dib->Ouverte());
    QVERIFY(!QFileInfo::exists(b.app.fichier("Photos")));
    // Remembered as at a close.
    QCOMPARE(b.app.reglages->read("AncienDossier"), std::optional<QString>(CheminBase));
    QCOMPARE(b.Traces(), QStringList());
    QVERIFY(b.cycle->FermetureDemandee());
    QVERIFY(b.rappelsVus.isEmpty());
}

void TestCycleDeVie::noLoginMode()
{
    Banc b;
    // With PASDEUSER on, the identification hook is never called. The user becomes ADMIN with the
    // modify right, and a dedicated trace line is written.
    b.Misc("PASDEUSER = -1", {});
    b.choix = {"Essai.vlq"};
    QVERIFY(b.cycle->Demarre());
    QVERIFY(!b.vus.contains("identification"));
    QCOMPARE(UtilisateurCourant, "ADMIN");
    QVERIFY(DroitModification);
    QCOMPARE(b.vue.utilisateur, "ADMIN");
    QCOMPARE(b.Traces(), QStringList{"Ouverture base sans identification utilisateur / ADMIN"});
}

// Only the exact status "2" grants the right. The row with a trailing blank is refused, so the
// status is not trimmed before it is compared.
void TestCycleDeVie::rightOnlyForStatus2_data()
{
    QTest::addColumn<QString>("statut");
    QTest::addColumn<bool>("droit");
    QTest::newRow("2") << "2" << true;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("2 with a blank") << "2 " << false;
    QTest::newRow("3") << "3" << false;
}

void TestCycleDeVie::rightOnlyForStatus2()
{
    QFETCH(QString, statut);
    QFETCH(bool, droit);
    Banc b;
    b.Utilisateur("Paul", statut);
    b.choix = {"Essai.vlq"};
    b.connexions = {"Paul"};
    // Set to true before the start, so the rows expecting false prove that the start clears the
    // right rather than just leaving it unset.
    DroitModification = true;
    QVERIFY(b.cycle->Demarre());
    QCOMPARE(DroitModification, droit);
}

// The colour is read again from each dossier as it opens. Autre.vlq has no COULEURDOSSIER set, so
// the previous dossier's 255 is not kept.
void TestCycleDeVie::dossierColour()
{
    Banc b;
    b.choix = {"Essai.vlq", "Autre.vlq"};
    b.connexions = {"ADMIN", "ADMIN"};
    fixtures::DossierVide(b.app.fichier("Autre.vlq"));
    b.Misc("COULEURDOSSIER = 255", {});
    QVERIFY(b.cycle->Demarre());
    QCOMPARE(b.vue.couleur, 255u);
    QVERIFY(b.cycle->ChangeDossier());
    QCOMPARE(b.vue.couleur, 16777215u);   // none: white
}

// force says whether the French date formats get rewritten. Only "ENU" keeps its code and the
// custom formats. A missing value, an empty one and fr-FR all give FRA, and Belgian mode gives
// BEL.
void TestCycleDeVie::locale_data()
{
    QTest::addColumn<std::optional<QString>>("valeur");
    QTest::addColumn<bool>("belge");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("force");
    QTest::newRow("missing") << std::optional<QString>() << false << "FRA" << true;
    QTest::newRow("empty") << std::optional<QString>("") << false << "FRA" << true;
    QTest::newRow("fr-FR") << std::optional<QString>("fr-FR") << false << "FRA" << true;
    QTest::newRow("ENU") << std::optional<QString>("ENU") << false << "ENU" << false;
    QTest::newRow("Belgian mode") << std::optional<QString>() << true << "BEL" << true;
}

void TestCycleDeVie::locale()
{
    QFETCH(std::optional<QString>, valeur);
    QFETCH(bool, belge);
    QFETCH(QString, code);
    QFETCH(bool, force);
    Banc b;
    BaseBelgique = belge;
    rtl::FormatSettings &fs = rtl::mutableFrenchFormat();
    // The French format is process-wide state, so it is copied here and restored at the end. The
    // two odd formats make a rewrite visible.
    const rtl::FormatSettings avant = fs;
    fs.shortDateFormat = "yyyy-MM-dd";
    fs.longDateFormat = "yyyy";
    b.locale = valeur;
    QString nomLu;
    b.cycle->LitLocale = [&](const QString &nom) {
        nomLu = nom;
        return valeur;
    };
    b.choix = {"Essai.vlq"};
    b.connexions = {"ADMIN"};
    QVERIFY(b.cycle->Demarre());
    QCOMPARE(CodePays, code);
    // The locale is asked for the executable's path inside RepApplication, with native separators.
    QCOMPARE(nomLu, QDir::toNativeSeparators(RepApplication + "/Velmaquorin.exe"));
    QCOMPARE(fs.shortDateFormat, force ? "dd/MM/yyyy" : "yyyy-MM-dd");
    QCOMPARE(fs.longDateFormat, force ? "dddd d MMMM yyyy" : "yyyy");
    fs = avant;
    CodePays = "FRA";
}

void TestCycleDeVie::dossierChange()
{
    Banc b;
    const QString autre = fixtures::DossierVide(b.app.fichier("Autre.vlq"));
    // The second dossier gets its own name and a status-1 user, so the title, the user and the
    // lost right all show that the change really switched dossiers.
    b.Misc("RESNOM = 'Les Lilas'", {}, autre);
    b.Utilisateur("Luc", "1", autre);
    b.app.reglages->writeBool("ouvredernierdossier", false);
    b.choix = {"Essai.vlq", "Autre.vlq"};
    b.connexions = {"ADMIN", "Luc"};
    QVERIFY(b.cycle->Demarre());
    QVERIFY(b.cycle->ChangeDossier());
    // "choix:Essai.vlq" shows the chooser is handed the dossier that is open at the time of the
    // change.
    QCOMPARE(b.vus, (QStringList{"choix:", "identification", "choix:Essai.vlq", "identification"}));
    QCOMPARE(b.dm->ADOConnection1.path(), autre);
    QCOMPARE(b.vue.titre, "Velmaquorin - Les Lilas");
    QCOMPARE(UtilisateurCourant, "Luc");
    QVERIFY(!DroitModification);
    // Traces now read Autre.vlq, because CheminBase points there, so only the new login appears.
    QCOMPARE(b.Traces(), QStringList{"Identification Luc / Luc"});
    // Remembered whatever the setting says.
    QCOMPARE(AncienDossier, autre);
    QVERIFY(b.cycle->FermetureDemandee());
    QCOMPARE(b.app.reglages->read("AncienDossier"), std::optional<QString>(autre));
}

// Cancelling the chooser during a change stops the program: Arret is called once and both modules
// are closed.
void TestCycleDeVie::dossierChangeCancelled()
{
    Banc b;
    b.choix = {"Essai.vlq", ""};
    b.connexions = {"ADMIN"};
    QVERIFY(b.cycle->Demarre());
    QVERIFY(!b.cycle->ChangeDossier());
    QCOMPARE(b.arrets, 1);
    QVERIFY(!b.dm->Ouverte());
    QVERIFY(!b.dib->Ouverte());
}

// The second login queue entry is empty, so the change's login is refused. The user, the right and
// the displayed user are all cleared, and no reminder appears even though the dossier was never
// saved.
void TestCycleDeVie::dossierChangeWithRefusedLoginKeepsNoRight()
{
    Banc b;
    b.Param(0, false);
    b.choix = {"Essai.vlq", "Essai.vlq"};
    b.connexions = {"ADMIN", ""};
    QVERIFY(b.cycle->Demarre());
    QVERIFY(DroitModification);
    QVERIFY(!b.cycle->ChangeDossier());
    QCOMPARE(UtilisateurCourant, QString());
    QVERIFY(!DroitModification);
    QCOMPARE(b.vue.utilisateur, QString());
    QCOMPARE(b.arrets, 1);
    QVERIFY(b.rappelsVus.isEmpty());
}

void TestCycleDeVie::userChange()
{
    Banc b;
    b.Utilisateur("Luc", "1");
    b.Param(0, false);
    b.choix = {"Essai.vlq"};
    // The three answers are used by the start, then the first change, then the second change,
    // whose empty pseudo is the refusal.
    b.connexions = {"ADMIN", "Luc", ""};
    QVERIFY(b.cycle->Demarre());
    QVERIFY(b.cycle->ChangeUtilisateur());
    QCOMPARE(UtilisateurCourant, "Luc");
    QVERIFY(!DroitModification);
    QCOMPARE(b.vue.utilisateur, "Luc");
    QCOMPARE(b.Traces(), (QStringList{"Identifiction ADMIN / ADMIN", "Identification Luc / Luc"}));
    // A refused login ends the program: no user is left, no reminder keeps it running.
    QVERIFY(!b.cycle->ChangeUtilisateur());
    QCOMPARE(UtilisateurCourant, QString());
    QVERIFY(!DroitModification);
    QCOMPARE(b.arrets, 1);
    QVERIFY(b.rappelsVus.isEmpty());
    QVERIFY(!b.dm->Ouverte());
}

// Exactly 14 days gives no reminder, while 14 days plus one second (1/86400 of a day) does, so
// only a gap strictly over 14 days triggers it. A zero date gives the "never" text unless the
// never-ask flag is on.
void TestCycleDeVie::reminderText_data()
{
    QTest::addColumn<double>("derniere");
    QTest::addColumn<bool>("nePas");
    QTest::addColumn<QString>("texte");   // empty: no reminder
    const double maintenant = rtl::encodeDate(2024, 3, 15) + rtl::encodeTime(10, 30);
    const double seconde = 1.0 / 86400;
    const QString question = "</br>Voulez vous sauvegarder maintenant ?";
    QTest::newRow("exactly 14 days") << maintenant - 14 << false << "";
    QTest::newRow("14 days and a second")
        << maintenant - 14 - seconde << false << "Ce dossier n'a pas été sauvegardé depuis le DATE" + question;
    QTest::newRow("never") << 0.0 << false << "Ce dossier n'a jamais été sauvegardé" + question;
    QTest::newRow("never, switched off") << 0.0 << true << "";
    QTest::newRow("yesterday") << maintenant - 1 << false << "";
}

void TestCycleDeVie::reminderText()
{
    QFETCH(double, derniere);
    QFETCH(bool, nePas);
    QFETCH(QString, texte);
    const double maintenant = rtl::encodeDate(2024, 3, 15) + rtl::encodeTime(10, 30);
    // "DATE" stands for the formatted date text and is inserted verbatim. A result with no value
    // means no reminder, and value_or turns it into the empty expected string.
    const auto t = CycleDeVie::TexteRappel(derniere, nePas, maintenant, "DATE");
    QCOMPARE(t.value_or(QString()), texte);
}

void TestCycleDeVie::closeWithReminder()
{
    Banc b;
    // The last backup is far enough in the past to trigger a reminder. The expected prompt shows
    // the date formatted as day/month/year with seconds.
    b.Param(rtl::encodeDate(2024, 2, 1) + rtl::encodeTime(9, 5, 7), false);
    b.choix = {"Essai.vlq"};
    b.connexions = {"ADMIN", "ADMIN"};
    b.Utilisateur("Paul", "1");
    QVERIFY(b.cycle->Demarre());
    // "Oui": the backup window, and the close is refused.
    b.rappels = {true};
    // A "Oui" calls the backup hook and refuses the close, so the dossier stays open.
    QVERIFY(!b.cycle->FermetureDemandee());
    QCOMPARE(b.rappelsVus, QStringList{"Ce dossier n'a pas été sauvegardé depuis le 01/02/2024 09:05:07</br>"
                                       "Voulez vous sauvegarder maintenant ?"});
    QCOMPARE(b.sauvegardes, 1);
    QVERIFY(b.dm->Ouverte());
    // Without the modify right only a beep.
    DroitModification = false;
    b.rappels = {true};
    QVERIFY(!b.cycle->FermetureDemandee());
    QCOMPARE(b.sauvegardes, 1);
    QCOMPARE(b.app.prompts.count("beep"), 1);
    // "Non et quitter".
    b.rappels = {false};
    QVERIFY(b.cycle->FermetureDemandee());
    QVERIFY(!b.dm->Ouverte());
    QVERIFY(!b.dib->Ouverte());
}

void TestCycleDeVie::closeSavesDossierAndPanel_data()
{
    QTest::addColumn<bool>("ouvreDernier");
    QTest::newRow("remembered") << true;
    QTest::newRow("not remembered") << false;
}

// The backup is one day old, so no reminder interrupts the close. AncienDossier is emptied first,
// so the value read back comes only from this close, and only when ouvredernierdossier is on. The
// panel width is saved in both rows.
void TestCycleDeVie::closeSavesDossierAndPanel()
{
    QFETCH(bool, ouvreDernier);
    Banc b;
    b.Param(rtl::Now() - 1, false);
    b.app.reglages->writeBool("ouvredernierdossier", ouvreDernier);
    b.app.reglages->write("AncienDossier", "");
    b.choix = {"Essai.vlq"};
    b.connexions = {"ADMIN"};
    QVERIFY(b.cycle->Demarre());
    b.vue.largeur = 320;
    QVERIFY(b.cycle->FermetureDemandee());
    QVERIFY(b.rappelsVus.isEmpty());
    QCOMPARE(b.app.reglages->read("TaillePanelGauche"), std::optional<QString>("320"));
    QCOMPARE(b.app.reglages->readString("AncienDossier"), ouvreDernier ? CheminBase : QString());
    QVERIFY(!b.dm->Ouverte());
}

// The stop file in the application folder makes the check return true. It calls Arret, closes both
// modules and leaves the file in place. The close that follows does not write the width 123 that
// was set just before.
void TestCycleDeVie::stopFile()
{
    Banc b;
    b.choix = {"Essai.vlq"};
    b.connexions = {"ADMIN"};
    QVERIFY(b.cycle->Demarre());
    QVERIFY(!b.cycle->VerifieFichierArret());
    QFile f(b.app.fichier("crash.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    b.vue.largeur = 123;
    QVERIFY(b.cycle->VerifieFichierArret());
    QCOMPARE(b.arrets, 1);
    QVERIFY(!b.dm->Ouverte());
    QVERIFY(!b.dib->Ouverte());
    QVERIFY(QFile::exists(b.app.fichier("crash.txt")));   // left in place
    QVERIFY(b.cycle->FermetureDemandee());
    QVERIFY(b.rappelsVus.isEmpty());
    QVERIFY(b.app.reglages->read("TaillePanelGauche") != std::optional<QString>("123"));
}

// The stop file is found before Demarre, so the check already stops the program. Demarre then
// returns false without opening any window.
void TestCycleDeVie::stopFileBeforeTheStart()
{
    // The stop file found while the first show is still on screen: the start-up does not run.
    Banc b;
    QFile f(b.app.fichier("CRASH.TXT"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    b.choix = {"Essai.vlq"};
    b.connexions = {"ADMIN"};
    QVERIFY(b.cycle->VerifieFichierArret());
    QVERIFY(!b.cycle->Demarre());
    QCOMPARE(b.vus, QStringList());
    QCOMPARE(b.arrets, 1);
    QVERIFY(!b.dm->Ouverte());
}

void TestCycleDeVie::activationToldOnceWhileLocked()
{
    Banc b;
    b.choix = {"Essai.vlq"};
    b.connexions = {"ADMIN"};
    QVERIFY(b.cycle->Demarre());
    b.vue.dossier = b.dm.get();
    b.cycle->Activation();
    QCOMPARE(b.vue.activations, (QStringList{"bulles", "alerte"}));

    // Another workstation holds the dossier: the first activation fails
    // (the runner tells it), the activation that follows the message box
    // does not tell it again.
    b.dm->ADOConnection1.setBusyTimeoutMs(20);
    auto autre = std::make_unique<db::Connection>();
    autre->open(CheminBase);
    // A second connection holds an exclusive transaction on the dossier, so the alert's query
    // throws db::DbError.
    QSqlQuery(autre->database()).exec("BEGIN EXCLUSIVE");
    QVERIFY_THROWS_EXCEPTION(db::DbError, b.cycle->Activation());
    // While the lock is still held, these activations return normally: the failure is only
    // reported once.
    b.cycle->Activation();
    b.cycle->Activation();
    // Released: it works again, and a new failure is told again.
    QSqlQuery(autre->database()).exec("ROLLBACK");
    b.vue.activations.clear();
    b.cycle->Activation();
    QCOMPARE(b.vue.activations, (QStringList{"bulles", "alerte"}));
    QSqlQuery(autre->database()).exec("BEGIN EXCLUSIVE");
    QVERIFY_THROWS_EXCEPTION(db::DbError, b.cycle->Activation());
    QSqlQuery(autre->database()).exec("ROLLBACK");
}

QTEST_MAIN(TestCycleDeVie)
#include "test_cycledevie.moc"
