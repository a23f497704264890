// The patient windows the main window opens through its hooks, as the
// program wires them: what each is handed, and what the main window shows
// afterwards.
#include "data/globals.h"
#include "patients/wchangeservice.h"
#include "patients/choixcouleur.h"
#include "patients/wcolorierservice.h"
#include "patients/wconsultationarchive.h"
#include "patients/wdetpatient.h"
#include "patients/wfechangepatient.h"
#include "patients/wrattrapecode.h"
#include "principale.h"
#include "shell/commandes.h"
#include "shell/crochetspatients.h"
#include "shell/panneaupatients.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestCrochetsPatients : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        FenetresPrincipales = {};
        FenetreArchivesPatient = nullptr;
    }
    void services();
    void archives();
    void outilsDeLaBoiteAPropos();
};

void TestCrochetsPatients::services()
{
    Principale p;
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, SERVICE, ACTIF) values ('ARNAUD', 'Luc', 'Médecine', -1)");
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, SERVICE, ACTIF) values ('BLANC', 'Eve', 'MÉDECINE', -1)");
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, SERVICE, ACTIF) values ('CARON', 'Léa', 'Chirurgie', -1)");
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    BrancheFenetresPatients(w);
    DroitModification = true;
    QCOMPARE(ServicesDeLaListe(w), (QStringList{"<Tous les services>", "MÉDECINE", "CHIRURGIE"}));

    // The rename gets the main list's services; the filter list is rebuilt after it.
    p.app.fenetres.script("TFchangeService", [](QDialog &d) {
        auto &f = static_cast<TFchangeService &>(d);
        [&] { QCOMPARE(f.CBService->count(), 3); }();
        f.CBService->setCurrentIndex(f.CBService->findText("MÉDECINE"));
        f.ENouveau->setText("GÉRIATRIE");
        f.BtnOk->click();
        return f.result();
    });
    w.Commande("AdvChangerService");
    QCOMPARE(p.app.fenetres.ouvertes, QStringList{"TFchangeService"});
    QCOMPARE(ServicesDeLaListe(w), (QStringList{"<Tous les services>", "GÉRIATRIE", "CHIRURGIE"}));

    // The colour, on the list's services too.
    p.app.fenetres.script("TFcolorierservice", [](QDialog &d) {
        auto &f = static_cast<TFcolorierservice &>(d);
        f.CBService->setCurrentIndex(f.CBService->findText("GÉRIATRIE"));
        f.CBCouleur->setValeur(255);
        f.BtnColorier->click();   // "Colorier un autre service ?": no
        return f.result();
    });
    w.Commande("AdvColorierService");
    QCOMPARE(p.dm->ADOConnection1.scalar("select count(*) from T_PATIENT where COULEUR = 255").toInt(), 2);
    QCOMPARE(p.app.prompts.texts(), QStringList{"Colorier un autre service ?"});
    DroitModification = false;
    p.Ferme();
}

void TestCrochetsPatients::archives()
{
    Principale p;
    p.Ecrit("update T_MISC set EXPORTPDFACTIF = -1");
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, ACTIF) values ('ARNAUD', 'Luc', -1)");
    QVERIFY(p.Demarre());
    BrancheFenetresPatients(*p.fenetre);
    qint64 patient = -1;
    p.app.fenetres.script("TFconsultationArchive", [&](QDialog &d) {
        patient = static_cast<TFconsultationArchive &>(d).PatientChoisi();
        return int(QDialog::Rejected);
    });
    // From the main window: every patient.
    p.fenetre->Commande("AdvArchives");
    QCOMPARE(patient, qint64(0));
    // From the record: its patient.
    FenetreArchivesPatient(*p.dm, 1, p.fenetre.get());
    QCOMPARE(patient, qint64(1));
    QCOMPARE(p.app.fenetres.count("TFconsultationArchive"), 2);
    p.Ferme();
}

void TestCrochetsPatients::outilsDeLaBoiteAPropos()
{
    Principale p;
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, SERVICE, ACTIF) values ('ARNAUD', 'Luc', 'Nord', -1)");
    p.Ecrit("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, CODECIP) values (1, 'INCONNU', '9999991')");
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, SERVICE, ACTIF) values ('BLANC', 'Eve', 'Sud', -1)");
    p.Ecrit("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, CODECIP) values (2, 'AUTRE', '9999992')");
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    BrancheFenetresPatients(w);
    // The list filtered on a service.
    w.Patients->ComboService->setCurrentIndex(w.Patients->ComboService->findText("SUD"));
    emit w.Patients->ComboService->activated(w.Patients->ComboService->currentIndex());

    // The about box hands its context on: the repair walks the list as it stands.
    QStringList trouves;
    p.app.fenetres.script("TFrattrapeCode", [&](QDialog &d) {
        auto &f = static_cast<TFrattrapeCode &>(d);
        f.BtnRechercher->click();
        for (const CodeManquant &e : f.Table().Entrees)
            trouves << e.code;
        return int(QDialog::Rejected);
    });
    p.app.fenetres.script("TFechangePatient", [](QDialog &) { return int(QDialog::Rejected); });
    FenetresPrincipales.About = [](const ContexteCommande &c) {
        FenetresPrincipales.RattrapeCode(c);
        FenetresPrincipales.EchangePatient(c);
    };
    w.Commande("AdvAPropos");
    QCOMPARE(trouves, QStringList{"9999992"});
    QCOMPARE(p.app.fenetres.ouvertes, (QStringList{"TFrattrapeCode", "TFechangePatient"}));
    p.Ferme();
}

QTEST_MAIN(TestCrochetsPatients)
#include "test_crochetspatients.moc"
