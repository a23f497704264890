// The commands of the main window: each reaches its window, or says that it
// is not available yet, with the steps around it; the modify right; what
// each window is handed of the patient list; the wired commands.
#include "data/globals.h"
#include "data/preferences.h"
#include "fixtures/dossiers.h"
#include "patients/wdetpatient.h"
#include "platform/db/connection.h"
#include "platform/ui/commande.h"
#include "platform/ui/opener.h"
#include "shell/commandes.h"

#include <QFile>
#include <QtTest>

using fixtures::Application;

namespace {

// The main window as the commands see it: every step recorded in order.
struct Vue : VueCommandes {
    QStringList journal;
    // Set by Banc to the request of the service filter and handed back through RequeteListe, so
    // each window's lines come from here.
    RequetePatientsSql requete;
    // Set by Banc to the MARTIN row, so every window's noPatient can be checked against that id.
    qint64 patient = 0;
    // With no parent returned, the windows and prompts the commands open get none from this view.
    QWidget *FenetreParent() override { return nullptr; }
    RequetePatientsSql RequeteListe() const override { return requete; }
    qint64 PatientCourant() const override { return patient; }
    // Each step the commands may call only appends its own name to the journal, so a test can
    // compare the whole sequence, order included.
    void ReCupservices() override { journal << "ReCupservices"; }
    void RafraichitListe() override { journal << "RafraichitListe"; }
    void RouvreTraitement() override { journal << "RouvreTraitement"; }
    void LookEcran() override { journal << "LookEcran"; }
    void FormShow() override { journal << "FormShow"; }
    void AfficheIdentite() override { journal << "AfficheIdentite"; }
    void Fermer() override { journal << "Fermer"; }
    void ChangeDossier() override { journal << "ChangeDossier"; }
    void ChangeUtilisateur() override { journal << "ChangeUtilisateur"; }
    void OuvreMenuImpression() override { journal << "OuvreMenuImpression"; }
    void NouvelleBulle() override { journal << "NouvelleBulle"; }
    void Sauvegarde() override { journal << "Sauvegarde"; }
};

// What a window of the hooks was given when it opened.
struct Recu {
    // What the hook was handed in RequeteDeBase: the request's lines, which fenetres compares with
    // or without the order clause.
    QStringList lignes;
    // The bound values of those lines, compared with the single service value in fenetres.
    QVariantMap valeurs;
    qint64 patient = 0;
    bool exportActif = false;      // the setting as the window saw it
    qint64 patientPartage = 0;     // where ADOpatient stood
    bool partageFiltre = true;     // whether ADOpatient was filtered
};

// The hooks by name, as a later part of the program fills them.
const std::vector<std::pair<const char *, FenetreCommande FenetresCommandes::*>> &Crochets()
{
    using F = FenetresCommandes;
    // Built once on first call; pairing each name with a pointer to member lets PoseCrochets set
    // every hook in one loop, and the name is what the hook logs as "fenetre:<name>", matching the
    // fenetre column of fenetres_data.
    static const std::vector<std::pair<const char *, FenetreCommande F::*>> l = {
        {"Calendrier", &F::Calendrier}, {"ImportPresc", &F::ImportPresc}, {"ExportPresc", &F::ExportPresc},
        {"Stat", &F::Stat}, {"StatDistri", &F::StatDistri}, {"ChercheMedoc", &F::ChercheMedoc},
        {"Derniere", &F::Derniere}, {"ChercheLot", &F::ChercheLot}, {"About", &F::About},
        {"Correspondance", &F::Correspondance}, {"ChangeService", &F::ChangeService},
        {"ColorierService", &F::ColorierService}, {"Comparer", &F::Comparer}, {"Commandes", &F::Commandes},
        {"Renouvelle", &F::Renouvelle}, {"SaisieSuivi", &F::SaisieSuivi}, {"ImpressionSuivi", &F::ImpressionSuivi},
        {"EtudeARS", &F::EtudeARS}, {"AnalyseEtude", &F::AnalyseEtude}, {"EtudeEnvoi", &F::EtudeEnvoi},
        {"PrintMensuel", &F::PrintMensuel}, {"PrintChrono", &F::PrintChrono}, {"EtiqHP", &F::EtiqHP},
        {"Avk", &F::Avk}, {"PrintRapport", &F::PrintRapport}, {"PrintHP", &F::PrintHP}, {"Histo", &F::Histo},
        {"MedocDistri", &F::MedocDistri}, {"PatientDistri", &F::PatientDistri},
        {"ListePatients", &F::ListePatients}, {"PrintRenouvelle", &F::PrintRenouvelle},
        {"PrepSemainier", &F::PrepSemainier}, {"PrintLivraison", &F::PrintLivraison},
        {"Etablissement", &F::Etablissement}, {"Rgpd", &F::Rgpd},
    };
    return l;
}

// Bench for one test: members start in declaration order, so app exists before the dossier and the
// Dib base are opened from it, and vue exists before commandes is built on it.
struct Banc {
    Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    std::unique_ptr<TDataModuleDib> dib = app.ouvreBaseDib();
    Vue vue;
    CommandesPrincipales commandes{vue};
    Recu recu;
    // Row ids of the two patients inserted by the constructor.
    qint64 dupont = 0, martin = 0;

    Banc()
    {
        // The globals point at this bench's modules until the destructor sets them back to null.
        Datamodule1 = dm.get();
        DataModuleDib = dib.get();
        // Commands read and write settings through the bench's own store, which tests then change
        // or inspect.
        commandes.Reglages = app.reglages.get();
        // The modify right starts granted; droitRequis and lecteurSeul clear it themselves.
        DroitModification = true;
        db::Connection &c = dm->ADOConnection1;
        // The doubled quote puts an apostrophe in the service, so the bound value "D'Amico" is
        // tested with it; Actif -1 passes the list's WHERE ACTIF <> 0.
        c.exec("insert into T_PATIENT (Nom, Prenom, Service, Actif) values ('DUPONT', 'Jean', 'D''Amico', -1)");
        dupont = c.lastInsertId();
        c.exec("insert into T_PATIENT (Nom, Prenom, Service, Actif) values ('MARTIN', 'Anne', 'Tilleuls', -1)");
        martin = c.lastInsertId();
        // Refreshed so the shared patient dataset sees both new rows before any test moves or
        // filters it.
        dm->ADOpatient.Refresh();
        // The reminder alert logs into the same journal, so it shows in the expected steps around
        // a window.
        FenetresPrincipales.AfficheAlerteOubli = [this] { vue.journal << "AfficheAlerteOubli"; };
        // The list filtered on a service, on its second patient.
        FiltrePatients f;
        f.service = "D'Amico";
        // Built from this filter, the request's lines are the three that fenetres expects, plus
        // the order clause, with :service bound to "D'Amico".
        vue.requete = RequetePatients(f);
        vue.patient = martin;
    }
    ~Banc()
    {
        // Emptying every hook returns the next bench to the state where each command reports that
        // its window is not available.
        FenetresPrincipales = {};
        FenetreArchivesPatient = nullptr;
        Datamodule1 = nullptr;
        DataModuleDib = nullptr;
        DroitModification = false;
    }
    // Every hook records its name and what it was given.
    void PoseCrochets()
    {
        // Each hook captures the bench and its own name, so the name it logs is the one it was
        // registered under.
        for (const auto &[nom, membre] : Crochets()) {
            const QString n = QString::fromLatin1(nom);
            FenetresPrincipales.*membre = [this, n](const ContexteCommande &c) {
                vue.journal << "fenetre:" + n;
                recu.lignes = c.RequeteDeBase;
                recu.valeurs = c.ParametresRequete;
                recu.patient = c.noPatient;
                // Read when the window opens, hence after any settings reload the command performs
                // first.
                recu.exportActif = ExportActif;
                // Where the shared cursor stands at opening, which shows whether the command moved
                // it to the list's patient.
                recu.patientPartage = dm->ADOpatient.FieldByName("NOPATIENT").asLargeInt();
                recu.partageFiltre = dm->ADOpatient.Filtered();
            };
        }
    }
};

} // namespace

// Each slot builds its own Banc, so no state carries from one test to the next except what the
// globals keep.
class TestCommandes : public QObject {
    Q_OBJECT
private slots:
    void fenetres_data();
    void fenetres();
    void droitRequis_data();
    void droitRequis();
    void lecteurSeul();
    void commandesDuShell_data();
    void commandesDuShell();
    void archives();
    void documentation();
    void assistant();
};

// One row per command: the hook it should reach, the steps after it, what it prepares before, and
// which form of the list's lines it passes.
void TestCommandes::fenetres_data()
{
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QStringList>("apres");
    QTest::addColumn<QString>("avant");          // "", "reglages", "patient", "patients"
    QTest::addColumn<QString>("transmission");   // "", "sans" (without the order), "avec"
    const QStringList rien;
    const QStringList liste{"RafraichitListe"};
    const QStringList alerte{"AfficheAlerteOubli"};
    // avant and t default to empty: no preparation, and no lines handed over.
    auto ligne = [&](const char *c, const char *f, const QStringList &apres, const char *avant = "",
                     const char *t = "") {
        QTest::newRow(c) << QString(c) << QString(f) << apres << QString(avant) << QString(t);
    };
    // AdvPlanification and MenuPlanification reach the same hook with the same steps.
    ligne("AdvPlanification", "Calendrier", rien, "", "sans");
    ligne("AdvImporter", "ImportPresc", {"ReCupservices", "RafraichitListe", "AfficheIdentite"}, "reglages");
    ligne("AdvExporter", "ExportPresc", rien, "", "avec");
    ligne("AdvStatistiques", "Stat", rien);
    ligne("AdvDistribution", "StatDistri", rien, "", "avec");
    ligne("AdvRecherche", "ChercheMedoc", rien);
    ligne("AdvDernieres", "Derniere", rien);
    ligne("AdvLot", "ChercheLot", rien);
    // AdvAPropos and T_apropos both reach About but are followed by different steps.
    ligne("AdvAPropos", "About", liste, "", "avec");
    ligne("AdvCorrespondances", "Correspondance", rien);
    ligne("AdvChangerService", "ChangeService", {"ReCupservices", "RafraichitListe"});
    ligne("AdvColorierService", "ColorierService", liste);
    ligne("AdvComparer", "Comparer", rien, "reglages");
    ligne("AdvCommandes", "Commandes", rien);
    ligne("AdvRenouveler", "Renouvelle", {"RouvreTraitement"}, "patient");
    ligne("AdvSaisieSuivi", "SaisieSuivi", rien);
    ligne("AdvImpressionSuivi", "ImpressionSuivi", rien);
    ligne("AdvEtudes", "EtudeARS", rien, "", "avec");
    ligne("AdvAnalyse", "AnalyseEtude", rien);
    ligne("AdvEnvoiEtude", "EtudeEnvoi", rien);
    ligne("MenuMensuel", "PrintMensuel", alerte, "", "sans");
    ligne("MenuChrono", "PrintChrono", alerte, "", "sans");
    ligne("MenuEtiqHP", "EtiqHP", rien, "", "sans");
    ligne("MenuAvk", "Avk", rien);
    ligne("MenuRapports", "PrintRapport", rien, "", "sans");
    ligne("MenuHorsPilulier", "PrintHP", rien);
    ligne("MenuHistoriques", "Histo", rien);
    ligne("MenuMedocDistri", "MedocDistri", rien, "", "avec");
    ligne("MenuPatientDistri", "PatientDistri", rien, "", "avec");
    ligne("MenuListePatients", "ListePatients", rien, "", "avec");
    ligne("MenuGestionOrdonnances", "PrintRenouvelle", rien, "patients", "sans");
    ligne("MenuSemainiersAPreparer", "PrepSemainier", rien, "patients");
    ligne("MenuLivraisons", "PrintLivraison", rien, "", "avec");
    ligne("MenuPlanification", "Calendrier", rien, "", "sans");
    ligne("T_etablissement", "Etablissement", {"AfficheIdentite"});
    ligne("T_rgpd", "Rgpd", {"RafraichitListe"});
    ligne("T_apropos", "About", {"RafraichitListe", "FormShow"}, "", "avec");
    // ResNom behaves exactly as T_etablissement.
    ligne("ResNom", "Etablissement", {"AfficheIdentite"});
}

// Runs each command twice on one bench, first with no hooks, then with every hook set.
void TestCommandes::fenetres()
{
    QFETCH(QString, commande);
    QFETCH(QString, fenetre);
    QFETCH(QStringList, apres);
    QFETCH(QString, avant);
    QFETCH(QString, transmission);
    Banc b;

    // Not provided yet: the message, then the steps after it all the same.
    b.commandes.Execute(commande);
    // Exactly one prompt, the not-available message, shown as information.
    QCOMPARE(b.app.prompts.texts(), QStringList{MessagePasDisponible});
    QCOMPARE(b.app.prompts.count("information"), 1);
    // The steps after the window still run even though no window opened.
    QCOMPARE(b.vue.journal, apres);

    // Provided: the window, then the same steps.
    b.app.prompts.clear();
    b.vue.journal.clear();
    // Hooks are set only now, so the first run met empty ones.
    b.PoseCrochets();
    // The stored setting is true while the global is false: recu.exportActif is true only if the
    // command reloads the settings before opening, as for the "reglages" rows AdvImporter and
    // AdvComparer.
    b.app.reglages->writeBool("ExportActif", true);
    ExportActif = false;
    // Cursor on the first row and filtered to DUPONT, so a command that moves it to MARTIN or
    // drops the filter is seen in recu.
    b.dm->ADOpatient.First();
    b.dm->ADOpatient.setFilter([](db::Dataset &d) { return d.FieldByName("Nom").asString() == "DUPONT"; });
    b.dm->ADOpatient.setFiltered(true);
    b.commandes.Execute(commande);
    // The window comes first, then the same steps as in the first run.
    QCOMPARE(b.vue.journal, QStringList{"fenetre:" + fenetre} + apres);
    QCOMPARE(b.app.prompts.shown.size(), size_t(0));
    // Every window receives the view's current patient, MARTIN.
    QCOMPARE(b.recu.patient, b.martin);

    // The settings read again before the window, when it needs them.
    QCOMPARE(b.recu.exportActif, avant == "reglages");
    // The shared patient cursor on the list's patient, or reopened; unfiltered both ways.
    if (avant == "patient")
        QCOMPARE(b.recu.patientPartage, b.martin);
    // Only the "patient" row (AdvRenouveler) and the "patients" rows (MenuGestionOrdonnances,
    // MenuSemainiersAPreparer) clear the filter; for all others the DUPONT filter is still on.
    QCOMPARE(b.recu.partageFiltre, avant != "patients" && avant != "patient");

    // The list's lines and their bound value; the order only for the
    // windows that walk the list as it stands.
    const QStringList sansOrdre{"select * from T_patient", "WHERE ACTIF <> 0", "AND service = :service"};
    // Windows with no transmission get no lines at all.
    if (transmission.isEmpty()) {
        QVERIFY(b.recu.lignes.isEmpty());
    } else {
        // "sans" rows get the three lines alone; "avec" rows get them followed by the French
        // collated order on name and first name.
        QCOMPARE(b.recu.lignes, transmission == "sans"
                                    ? sansOrdre
                                    : sansOrdre + QStringList{"order by Nom COLLATE FRANCAIS, prenom COLLATE FRANCAIS"});
        // The bound value keeps its apostrophe as the data holds it, not doubled as in SQL text.
        QCOMPARE(b.recu.valeurs, (QVariantMap{{"service", "D'Amico"}}));
    }
    // Put back to false in case a settings reload set it to true, so the next row starts from the
    // same value.
    ExportActif = false;
}

// The commands that must refuse to run without the modify right.
void TestCommandes::droitRequis_data()
{
    QTest::addColumn<QString>("commande");
    for (const char *c : {"AdvImporter", "AdvExporter", "AdvSauvegarde", "AdvUtilisateurs", "T_utilisateurs", "T_rgpd",
                          "AdvRenouveler"})
        QTest::newRow(c) << QString(c);
}

void TestCommandes::droitRequis()
{
    QFETCH(QString, commande);
    Banc b;
    b.PoseCrochets();
    // Cleared after the bench granted it, and after the hooks were set, so a refusal can't be
    // mistaken for a missing window.
    DroitModification = false;
    b.commandes.Execute(commande);
    // One beep, nothing else: no window, no step.
    QCOMPARE(b.app.prompts.count("beep"), 1);
    // The beep is the only prompt: no not-available message either.
    QCOMPARE(b.app.prompts.shown.size(), size_t(1));
    QCOMPARE(b.vue.journal, QStringList());
    // No form opened through the application either.
    QCOMPARE(b.app.fenetres.ouvertes, QStringList());
}

void TestCommandes::lecteurSeul()
{
    // Without the modify right the preferences, the print menu and the
    // statistics open as usual.
    Banc b;
    b.PoseCrochets();
    DroitModification = false;
    b.commandes.Execute(QString("AdvPreferences"));
    b.commandes.Execute(QString("MenuSemainier"));
    b.commandes.Execute(QString("MenuMensuel"));
    b.commandes.Execute(QString("AdvStatistiques"));
    QCOMPARE(b.app.prompts.count("beep"), 0);
    // Only the preferences and the weekly print open as forms; the monthly print and the
    // statistics go through hooks and show in the journal instead.
    QCOMPARE(b.app.fenetres.ouvertes, (QStringList{"TFpref", "TFprintSemainier"}));
    // Preferences refresh and restyle; the weekly print is followed by the alert; the monthly
    // print opens and then alerts; the statistics open with no step.
    QCOMPARE(b.vue.journal, (QStringList{"RafraichitListe", "LookEcran", "AfficheAlerteOubli", "fenetre:PrintMensuel",
                                         "AfficheAlerteOubli", "fenetre:Stat"}));
}

// Commands handled by the view itself or by forms of their own, not by hooks; an empty fenetre
// means no form opens.
void TestCommandes::commandesDuShell_data()
{
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QStringList>("journal");
    QTest::newRow("Quitter") << "AdvQuitter" << "" << QStringList{"Fermer"};
    QTest::newRow("Fermer") << "T_fermer" << "" << QStringList{"Fermer"};
    QTest::newRow("Dossiers") << "AdvOUVRIR" << "" << QStringList{"ChangeDossier"};
    QTest::newRow("Dossiers...") << "T_dossiers" << "" << QStringList{"ChangeDossier"};
    QTest::newRow("Imprimer") << "AdvImprimer" << "" << QStringList{"OuvreMenuImpression"};
    QTest::newRow("Déconnecter") << "AdvTBconnexion" << "" << QStringList{"ChangeUtilisateur"};
    QTest::newRow("Bulles") << "AdvBulles" << "" << QStringList{"NouvelleBulle"};
    // The save is followed by a refresh of the list.
    QTest::newRow("Sauvegarde") << "AdvSauvegarde" << "" << QStringList{"Sauvegarde", "RafraichitListe"};
    QTest::newRow("Médicaments") << "AdvMedicaments" << "TFchoixBCB" << QStringList{};
    QTest::newRow("Préférences") << "AdvPreferences" << "TFpref" << QStringList{"RafraichitListe", "LookEcran"};
    QTest::newRow("Préférences (menu)") << "T_preferences" << "TFpref" << QStringList{"RafraichitListe", "LookEcran"};
    QTest::newRow("Utilisateurs") << "AdvUtilisateurs" << "FListeUtil" << QStringList{};
    QTest::newRow("Utilisateurs (menu)") << "T_utilisateurs" << "FListeUtil" << QStringList{};
    QTest::newRow("Piluliers hebdomadaires") << "MenuSemainier" << "TFprintSemainier"
                                             << QStringList{"AfficheAlerteOubli"};
}

void TestCommandes::commandesDuShell()
{
    QFETCH(QString, commande);
    QFETCH(QString, fenetre);
    QFETCH(QStringList, journal);
    Banc b;
    // ui::execute must return true here, where no prompt is shown.
    QVERIFY(ui::execute([&] { b.commandes.Execute(commande); }));
    QCOMPARE(b.vue.journal, journal);
    QCOMPARE(b.app.fenetres.ouvertes, fenetre.isEmpty() ? QStringList() : QStringList{fenetre});
    QCOMPARE(b.app.prompts.shown.size(), size_t(0));
}

void TestCommandes::archives()
{
    Banc b;
    // Starts at -1 so that reading 0 afterwards proves the hook was called with 0.
    qint64 ouvert = -1;
    // The dossier keeps no PDF copies: the warning, nothing opens.
    b.commandes.Execute(QString("AdvArchives"));
    QCOMPARE(b.app.prompts.count("warning"), 1);
    QCOMPARE(b.app.prompts.last(), "L'archivage automatique des piluliers n'est pas activé dans les préférences");

    // Switched on (by another window, since the dossier was opened): the
    // browser, on every patient; not provided yet, it says so.
    b.dm->ADOConnection1.exec("update T_MISC set EXPORTPDFACTIF = -1");
    b.app.prompts.clear();
    b.commandes.Execute(QString("AdvArchives"));
    QCOMPARE(b.app.prompts.texts(), QStringList{MessagePasDisponible});
    // The hook stands in for the browser and keeps the patient number it was given.
    FenetreArchivesPatient = [&](TDatamodule1 &, qint64 no, QWidget *) { ouvert = no; };
    b.app.prompts.clear();
    b.commandes.Execute(QString("AdvArchives"));
    // 0 is what the command passes for every patient rather than the view's current one.
    QCOMPARE(ouvert, 0);
    QCOMPARE(b.app.prompts.shown.size(), size_t(0));
}

void TestCommandes::documentation()
{
    Banc b;
    // The recorder receives the paths the commands ask the desktop to open, so nothing is really
    // launched.
    ui::RecordingOpener ouvreur;
    ui::setOpener(&ouvreur);
    // Missing: told in French, nothing opened.
    QVERIFY(!ui::execute([&] { b.commandes.Execute(QString("AdvDocumentation")); }));
    QCOMPARE(b.app.prompts.count("error"), 1);
    QVERIFY2(b.app.prompts.last().startsWith("Le mode d'emploi « mode-emploi-velmaquorin.pdf » est introuvable"),
             qPrintable(b.app.prompts.last()));
    QVERIFY(ouvreur.opened.isEmpty());

    // Present, whatever the case of its name: opened by the desktop.
    QFile f(b.app.fichier("Mode-Emploi-Velmaquorin.PDF"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    b.app.prompts.clear();
    QVERIFY(ui::execute([&] { b.commandes.Execute(QString("AdvDocumentation")); }));
    QCOMPARE(ouvreur.opened, QStringList{b.app.fichier("Mode-Emploi-Velmaquorin.PDF")});
    QCOMPARE(b.app.prompts.shown.size(), size_t(0));

    // No program to read it: told too.
    ouvreur.result = false;
    QVERIFY(!ui::execute([&] { b.commandes.Execute(QString("AdvDocumentation")); }));
    QVERIFY2(b.app.prompts.last().contains("n'a pas pu être ouvert"), qPrintable(b.app.prompts.last()));
    // Unset before the recorder, a local, goes out of scope.
    ui::setOpener(nullptr);
}

void TestCommandes::assistant()
{
    Banc b;
    // Another dossier is remembered (the one of the last close): the
    // assistant must work on the one open here.
    AncienDossier = b.app.fichier("Autre.vlq");
    UtilisateurCourant = "Marie";
    // Expected in the settings even when the assistant can't be started.
    TaillePanelGauche = 321;

    // Not there: told, after the settings were saved.
    QVERIFY(!ui::execute([&] { b.commandes.Execute(QString("AdvAssist")); }));
    QVERIFY2(b.app.prompts.last().startsWith("L'assistant de remplissage"), qPrintable(b.app.prompts.last()));
    QCOMPARE(b.app.reglages->readInteger("TaillePanelGauche", 0), 321);

    // A program of that name records what it was started with.
    const QString recu = b.app.fichier("recu.txt");
    // A shell script under the assistant's name writes its two arguments one per line, first to a
    // .tmp file that it then renames, so the test never reads a half-written file.
    QFile script(b.app.fichier("VelmaquorinAssist.exe"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$1\" \"$2\" > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
                     .arg(recu)
                     .toUtf8());
    script.close();
    // Without the owner execute bit the script could not be started.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    b.app.prompts.clear();
    QVERIFY(ui::execute([&] { b.commandes.Execute(QString("AdvAssist")); }));
    // The program runs separately from the test, so its file is awaited for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recu), 10000);
    QFile r(recu);
    QVERIFY(r.open(QIODevice::ReadOnly));
    // First argument the open dossier's path, second the current user.
    QCOMPARE(QString::fromUtf8(r.readAll()), CheminBase + "\nMarie\n");
    QCOMPARE(b.app.prompts.shown.size(), size_t(0));
}

// QTEST_MAIN supplies main and runs the slots; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestCommandes)
#include "test_commandes.moc"
