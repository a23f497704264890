// The main window's ribbon, print menu and application menu as the
// pharmacist sees them; what the windows started from the list receive;
// the parts of the ribbon that follow the dossier; the name at the foot.
#include "principale.h"

#include "data/globals.h"
#include "fixtures/debordement.h"
#include "fixtures/impression.h"
#include "platform/report/painter.h"
#include "print/weekly/printsemainier.h"
#include "shell/panneaupatients.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Every ribbon button as "page|group|caption|hint", in the order shown.
QStringList Ruban(const TFmain &w)
{
    QStringList l;
    for (int i = 0; i < w.AdvPager->count(); ++i) {
        QWidget *page = w.AdvPager->widget(i);
        QLayout *lp = page->layout();
        for (int j = 0; j < lp->count(); ++j) {
            auto *g = qobject_cast<QGroupBox *>(lp->itemAt(j)->widget());
            if (!g)
                continue;
            for (int k = 0; k < g->layout()->count(); ++k)
                if (auto *b = qobject_cast<QToolButton *>(g->layout()->itemAt(k)->widget()))
                    l << w.AdvPager->tabText(i) + "|" + g->title() + "|" + b->text() + "|" + b->toolTip();
        }
    }
    return l;
}

int Onglet(const TFmain &w, const QString &titre)
{
    for (int i = 0; i < w.AdvPager->count(); ++i)
        if (w.AdvPager->tabText(i) == titre)
            return i;
    return -1;
}

QString Capture(const QString &nom)
{
    return QDir::temp().filePath(nom);
}

} // namespace

class TestPrincipale : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { FenetresPrincipales = {}; }
    void rubanEtMenus();
    void selectionTransmise();
    void optionsDuDossier();
    void etablissement();
};

void TestPrincipale::rubanEtMenus()
{
    TFmain w;
    QCOMPARE(Ruban(w), (QStringList{
        "Actions|Général|Quitter|Quitter le logiciel",
        "Actions|Général|    Dossiers    |Changer le dossier de travail",
        "Actions|Général|   Imprimer   |Imprimer",
        "Actions|Outils|Médicaments|Fichier des médicaments",
        "Actions|Outils|Documentation|Consultez la documentation",
        "Actions|Outils|Bulles|",
        "Actions|Outils|Velmaquorin'Assist|Assistant de remplissage des piluliers",
        "Actions|Outils|Planification|Tableau de planification",
        "Actions|Echanges|Importer|Importer des données d'autres logiciels",
        "Actions|Echanges|Exporter|Exporter les données vers d'autres logiciels ou robots",
        "Actions|Echanges|Sauvegarde|Echanges de données entre logiciels Velmaquorin",
        "Actions|Connexion|Déconnecter|Déconnecter l'utilisateur",
        "Statistiques|comptages|Statistiques|",
        "Statistiques|comptages|Distribution|Distribution des médicaments",
        "Statistiques|comptages|Recherche|Recherche d'un médicament",
        "Statistiques|comptages|Dernières|Dernières prescriptions",
        "Statistiques|comptages|N° Lot|Recherche d'un N° Lot",
        "Outils||Préférences|",
        "Outils||Utilisateurs|",
        "Outils||A propos de ...|",
        "Outils||Correspondances|",
        "Outils||Changer service|",
        "Outils||Colorier service|",
        "Outils||Comparer|",
        "Outils||Commandes|",
        "Outils||Renouveler..|",
        "Outils||Archives|Archives des impressions",
        "Etude du suivi URPS||Saisie...|Retour de saisie",
        "Etude du suivi URPS||Imprimer|Imprimer les feuilles",
        "Etude du suivi URPS||Etudes...|Gestion des études",
        "Etude du suivi URPS||Analyse|",
        "Etude du suivi URPS||Envoi étude|",
    }));
    // "Analyse" is there but hidden and disabled.
    QToolButton *analyse = w.Bouton("AdvAnalyse");
    QVERIFY(analyse->isHidden());
    QVERIFY(!analyse->isEnabled());
    // The optional buttons wait for LookEcran.
    QVERIFY(w.AdvAssist->isHidden());
    QVERIFY(w.AdvExporter->isHidden());

    // "   Imprimer   " opens the print menu; "&Piluliers hebdomadaires" moved into it.
    QCOMPARE(w.AdvImprimer->menu(), w.MenuImpression);
    QCOMPARE(w.AdvImprimer->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(EntreesMenu(w.MenuImpression), (QStringList{
        "&Piluliers hebdomadaires", "Pilulier &mensuel", "Pilulier séquentiel/Chronologique", "-",
        "Etiquettes h&ors piluliers/Aspect/Photos", "Etiquettes AV&K/Contraceptifs", "-",
        "&Rapports ...", "Hors &pilulier et Si besoin", "&Historiques",
        "Liste des médicaments distribués avec aspect", "Liste des traitements par patient avec aspect", "-",
        "Liste des p&atients", "Etiquettes d'identification", "-",
        "&Gestion des ordonnances", "&Semainiers à préparer", "&Livraisons",
        "Planification de la préparation/livraisons",
    }));
    QCOMPARE(w.AdvMenu->menu(), w.MenuApplication);
    QCOMPARE(EntreesMenu(w.MenuApplication), (QStringList{"Fermer", "Dossiers...", "Etablissement", "Utilisateurs",
                                                      "RGPD...", "Préférences", "A propos de .."}));

    // Looked at: each page of the ribbon and both menus.
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < w.AdvPager->count(); ++i) {
        w.AdvPager->setCurrentIndex(i);
        QCoreApplication::processEvents();
        QVERIFY(w.AdvPager->grab().save(Capture(QString("velma-ruban-%1.png").arg(i + 1))));
    }
    for (QMenu *m : {w.MenuImpression, w.MenuApplication}) {
        m->popup(w.mapToGlobal(QPoint(20, 60)));
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QVERIFY(m->grab().save(Capture("velma-" + m->objectName() + ".png")));
        m->hide();
    }
    w.close();
}

void TestPrincipale::selectionTransmise()
{
    Principale p;
    p.Ecrit("insert into T_PATIENT (Nom, Prenom, Service, Actif) values "
            "('DUPONT', 'Jean', 'D''Amico', -1), ('AUBERT', 'Lise', 'D''Amico', -1), "
            "('ZOLA', 'Emile', 'D''Amico', 0), ('MARTIN', 'Anne', 'Tilleuls', -1)");
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    fixtures::DialogueImpression dialogue;

    // The list on the service "D'Amico", inactive patients hidden.
    QVERIFY(w.Patients->CBinactif->isChecked());
    w.Patients->ComboService->setCurrentIndex(w.Patients->ComboService->findText("D'AMICO"));
    w.Patients->Afficher();
    QCOMPARE(w.Patients->Ltotal->text(), "Total:2");
    const QStringList lignes{"select * from T_patient", "WHERE ACTIF <> 0", "AND service = :service"};
    const QVariantMap valeurs{{"service", "D'Amico"}};

    // The weekly window: three lines and the value; it lists the two patients.
    QStringList recues;
    QVariantMap valeursRecues;
    int listes = 0;
    p.app.fenetres.script("TFprintSemainier", [&](QDialog &d) {
        auto &f = static_cast<TFprintSemainier &>(d);
        recues = f.travail.RequeteDeBase;
        valeursRecues = f.travail.ParametresRequete;
        f.show();
        listes = f.CBListe->model()->rowCount();
        return int(QDialog::Rejected);
    });
    w.Entree("MenuSemainier")->trigger();
    QCOMPARE(recues, lignes);
    QCOMPARE(valeursRecues, valeurs);
    QCOMPARE(listes, 2);

    // The monthly window the same.
    FenetresPrincipales.PrintMensuel = [&](const ContexteCommande &c) {
        recues = c.RequeteDeBase;
        valeursRecues = c.ParametresRequete;
    };
    recues.clear();
    w.Entree("MenuMensuel")->trigger();
    QCOMPARE(recues, lignes);
    QCOMPARE(valeursRecues, valeurs);

    // The labels: the order line too, one label per listed patient, in its order.
    fixtures::ScriptImpression(p.app.fenetres, true);
    report::Document doc;
    p.app.fenetres.script("Apercu", [&](QDialog &d) {
        doc = static_cast<report::PreviewWindow &>(d).document();
        return int(QDialog::Rejected);
    });
    // Those patients were never printed: the start-up's missed-production
    // alert beeped once. The labels add nothing to it.
    QCOMPARE(p.app.prompts.count("beep"), 1);
    const size_t avant = p.app.prompts.shown.size();
    w.Entree("MenuEtiquettes")->trigger();
    QCOMPARE(p.app.prompts.shown.size(), avant);
    QCOMPARE(doc.pageCount(), 1);
    QStringList noms;
    for (const report::PageItem &i : doc.pages[0].items)
        if (i.name == "QRNom")
            noms << i.text;
    QCOMPARE(noms, (QStringList{"AUBERT Lise", "DUPONT Jean"}));
    report::renderPage(doc.pages[0], 60).save(Capture("velma-etiquettes-liste.png"));
}

void TestPrincipale::optionsDuDossier()
{
    Principale p;
    p.Ecrit("update T_MISC set SUIVIPRISEMEDOC = -1, RESNOM = 'Les Tilleuls'");
    p.Dossier("Second.vlq");
    p.Ecrit("update T_MISC set PASDEUSER = -1, RESNOM = 'Les Lilas'", {}, "Second.vlq");
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    const int etude = Onglet(w, "Etude du suivi URPS");
    QVERIFY(etude >= 0);
    QGroupBox *connexion = w.Groupe("Actions", "Connexion");
    QVERIFY(connexion);

    // A dossier that follows the study and asks for a login.
    QVERIFY(w.AdvPager->isTabVisible(etude));
    QVERIFY(!connexion->isHidden());
    QCOMPARE(w.ResNom->text(), "Les Tilleuls");
    w.grab().save(Capture("velma-fmain-commandes.png"));

    // The other dossier: no study, no login.
    p.choix = "Second.vlq";
    w.Commande("AdvOUVRIR");
    QCOMPARE(CheminBase, p.app.fichier("Second.vlq"));
    QVERIFY(!w.AdvPager->isTabVisible(etude));
    QVERIFY(connexion->isHidden());
    QCOMPARE(w.ResNom->text(), "Les Lilas");

    // Switched on in that dossier: the next refresh of the list shows the page.
    p.Ecrit("update T_MISC set SUIVIPRISEMEDOC = -1", {}, "Second.vlq");
    w.Patients->Afficher();
    QVERIFY(w.AdvPager->isTabVisible(etude));
    p.Ferme();
}

void TestPrincipale::etablissement()
{
    Principale p;
    p.Ecrit("update T_MISC set RESNOM = 'Les Tilleuls'");
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    QCOMPARE(w.AdvPagerCaption->text(), "Velmaquorin - Les Tilleuls");

    // Not provided yet: told, and the caption and colour shown again anyway.
    w.ResNom->click();
    QCOMPARE(p.app.prompts.texts(), QStringList{MessagePasDisponible});

    // The identity window changes the name and the colour: the caption, the
    // name at the foot and the strip follow.
    FenetresPrincipales.Etablissement = [](const ContexteCommande &c) {
        c.dm.ADOConnection1.exec("update T_MISC set RESNOM = 'Les Lilas', COULEURDOSSIER = 255");
    };
    w.ResNom->click();
    QCOMPARE(w.AdvPagerCaption->text(), "Velmaquorin - Les Lilas");
    QCOMPARE(w.ResNom->text(), "Les Lilas");
    QCOMPARE(w.ShapeCouleur->couleur(), QColor(255, 0, 0));

    // An import that names the establishment (a file's header): the caption
    // and the name at the foot follow at once, not at the next start.
    FenetresPrincipales.ImportPresc = [](const ContexteCommande &c) {
        c.dm.ADOConnection1.exec("update T_MISC set RESNOM = 'EHPAD Les Glycines'");
    };
    w.Commande("AdvImporter");
    QCOMPARE(w.AdvPagerCaption->text(), "Velmaquorin - EHPAD Les Glycines");
    QCOMPARE(w.ResNom->text(), "EHPAD Les Glycines");
    p.Ferme();
}

QTEST_MAIN(TestPrincipale)
#include "test_principale.moc"
