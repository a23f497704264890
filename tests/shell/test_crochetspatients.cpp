// The patient windows the main window opens through its hooks, as the
// program wires them: what each is handed, and what the main window shows
// afterwards.
#include "data/bcb.h"
#include "data/globals.h"
#include "drugs/modelebcb.h"
#include "drugs/prisephoto.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wprisephoto.h"
#include "drugs/wrattrapecode.h"
#include "fixtures/drugbases.h"
#include "patients/choixcouleur.h"
#include "patients/wchangeservice.h"
#include "patients/wcolorierservice.h"
#include "patients/wconsultationarchive.h"
#include "patients/wdetpatient.h"
#include "patients/wfechangepatient.h"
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
        TFchoixBCB::OuvrePrisePhoto = nullptr;
        TFchoixBCB::OuvreMiseAJour = nullptr;
    }
    void services();
    void archives();
    void outilsDeLaBoiteAPropos();
    void choixMedicaments();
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

void TestCrochetsPatients::choixMedicaments()
{
    Principale p;
    QVERIFY(p.Demarre());
    BrancheFenetresPatients(*p.fenetre);
    QImage boite(900, 600, QImage::Format_RGB32);
    boite.fill(QColor(40, 120, 200));
    QString photo = p.app.fichier("boite.jpg");
    QVERIFY(boite.save(photo, "JPEG"));
    // The colour of the grid's photo of the first row.
    auto vignette = [](TFchoixBCB &c) {
        const QVariant v = c.Modele->data(c.Modele->index(0, 5), Qt::DecorationRole);
        return v.isNull() ? QColor() : v.value<QPixmap>().toImage().pixelColor(10, 10);
    };

    TFchoixBCB choix(nullptr, p.dib.get());
    choix.show();
    choix.Erecherche->setText(fixtures::kPreviscan.cip);
    choix.BtnCherche->click();
    QVERIFY(choix.Photo.isNull());

    // The photo window works on the chooser's current drug.
    p.app.fenetres.script("TFprisePhoto", [&](QDialog &d) {
        auto &f = static_cast<TFprisePhoto &>(d);
        f.OuvrePhoto(photo);
        f.BtnRecadrer->click();
        f.BtnAffecter->click();
        return f.result();
    });
    choix.PhotoClick();
    QCOMPARE(p.app.prompts.texts(), QStringList{MessagePhotosNonConfigure});
    QVERIFY(!p.dib->ADOMyConnection.scalar("select SURPRISE180 from T_BCB where CODECIP = ?",
                                           {EncodeBcb(fixtures::kPreviscan.cip)}).toByteArray().isEmpty());
    // Shown in the chooser once the window is closed, and in its grid.
    QCOMPARE(choix.Photo.size(), QSize(400, 266));
    QVERIFY(qAbs(vignette(choix).blue() - 200) < 30);

    // A second photo replaces the first in the grid too.
    boite.fill(QColor(210, 40, 40));
    photo = p.app.fichier("autre.jpg");
    QVERIFY(boite.save(photo, "JPEG"));
    p.app.prompts.answers = {ui::Answer::Yes};   // "Une photo est déja affectée..."
    choix.PhotoClick();
    QVERIFY(qAbs(vignette(choix).red() - 210) < 30);

    // The out-of-date banner opens the update.
    p.app.fenetres.script("TFmajMedoc", [](QDialog &) { return 2; });
    choix.BandeauClick();
    QCOMPARE(p.app.fenetres.ouvertes, (QStringList{"TFprisePhoto", "TFprisePhoto", "TFmajMedoc"}));
    p.Ferme();
}

QTEST_MAIN(TestCrochetsPatients)
#include "test_crochetspatients.moc"
