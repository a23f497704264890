/*
 * Drives the main window's start-up and close end to end. The modal dossier chooser and login
 * dialog are answered by a timer-driven Automate, and the test then checks either the state the
 * window reaches or how the program stops. Poste builds the fixture dossier, a user with a hashed
 * password, the drug base and the settings, then publishes both data modules through the
 * Datamodule1 and DataModuleDib globals and clears them on destruction. Prepare must be applied to
 * each TFmain before show, so the window uses the fixture settings and does not quit the test
 * process. init resets the logged-in user and the modify right before every test.
 */
#include "data/choixdossier.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "platform/db/connection.h"
#include "shell/fmain.h"
#include "print/weekly/printsemainier.h"
#include "shell/identification.h"
#include "shell/motdepasse.h"
#include "shell/panneaupatients.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QtTest>

#include <deque>

using fixtures::Application;

namespace {

// Answers the modal windows of the start-up, one step per window, as they come.
class Automate : public QObject {
public:
    using Etape = std::function<bool(QWidget *)>;   // true once the window was handled
    std::deque<Etape> etapes;
    // Polls every 20 ms for the active modal widget and offers it to the front step. The step is
    // dropped only when it returns true, so a step that does not recognise the window simply waits
    // for a later tick. Steps run strictly in queue order, and once the queue is empty, modal
    // windows are left open. The timer is a member, so polling ends with the Automate.
    Automate()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (m && !etapes.empty() && etapes.front()(m))
                etapes.pop_front();
        });
        m_timer.start(20);
    }
private:
    QTimer m_timer;
};

// Step for the dossier chooser; any other modal window is declined. An empty name presses Fermer
// to cancel. Otherwise Ouvrir is pressed only if the file could be selected, yet the step counts
// as handled either way, so an unselectable file leaves the chooser open with the step gone.
Automate::Etape Choisit(const QString &fichier, const QString &capture = QString())
{
    return [=](QWidget *w) {
        auto *d = qobject_cast<TFChoixdossier *>(w);
        if (!d)
            return false;
        if (!capture.isEmpty())
            d->grab().save(QDir::temp().filePath(capture));
        if (fichier.isEmpty())
            d->findChild<QPushButton *>("BtnFermer")->click();
        else if (d->SelectionneFichier(fichier))
            d->findChild<QPushButton *>("BtnOuvrir")->click();
        return true;
    };
}

// Step for the login dialog. An empty pseudo cancels with Fermer; otherwise the name and password
// are filled in, captured if asked, and confirmed with Ok.
Automate::Etape Connecte(const QString &pseudo, const QString &mdp, const QString &capture = QString())
{
    return [=](QWidget *w) {
        auto *d = qobject_cast<TFidentification *>(w);
        if (!d)
            return false;
        if (pseudo.isEmpty()) {
            d->findChild<QPushButton *>("BtnFermer")->click();
            return true;
        }
        d->ComboNom->setCurrentText(pseudo);
        d->Epassword->setText(mdp);
        if (!capture.isEmpty())
            d->grab().save(QDir::temp().filePath(capture));
        d->findChild<QPushButton *>("BtnOk")->click();
        return true;
    };
}

// Members are declared app first because dm and dib are created from it; they are destroyed in
// reverse, after the destructor clears the globals.
struct Poste {
    Application app;
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TDataModuleDib> dib;
    Poste()
    {
        // The empty dossier goes to the global CheminBase. The inner block's connection is closed
        // by scope before the modules open the same file.
        fixtures::DossierVide(CheminBase);
        {
            db::Connection c;
            c.open(CheminBase);
            c.exec("update T_MISC set RESNOM = 'Résidence Les Tilleuls', COULEURDOSSIER = 16744448");
            // The start-up test logs in with the upper-case form of this password and expects
            // success.
            c.exec("insert into T_USER (Pseudo, MotDePasse, Statut) values ('Marie', :m, '2')",
                   {HacheMotDePasse("soleil")});
        }
        fixtures::BaseDibEssai(app.fichier("Myvelmaquorin.dib"));
        // The backup is recent: no reminder at the close.
        db::Connection c;
        c.open(app.fichier("Myvelmaquorin.dib"));
        // Stamps the last backup as now so closing does not prompt; the reminder test overwrites
        // it with 0.
        c.exec("update T_PARAM set DATEDERNIERESAUVEGARDE = :d", {rtl::Now()});
        c.close();
        // Not reopening the last dossier forces the chooser to appear. The stored panel width of
        // 400 is the baseline that the stop tests check was not overwritten.
        app.reglages->writeBool("ouvredernierdossier", false);
        app.reglages->write("TaillePanelGauche", "400");
        dm = app.module();
        // A no-op, so a stop requested by the module cannot end the test process.
        dm->ArretProgramme = [] {};
        dib = app.moduleDib();
        Datamodule1 = dm.get();
        DataModuleDib = dib.get();
    }
    ~Poste()
    {
        Datamodule1 = nullptr;
        DataModuleDib = nullptr;
    }
    void Prepare(TFmain &w)
    {
        w.Reglages = app.reglages.get();
        w.QuitteApplication = false;
        // Returns no value for any key.
        w.LitLocale = [](const QString &) { return std::optional<QString>(); };
    }
    // Reads every trace label, joined with '|' by SQLite and split back. On an empty table
    // group_concat is null, the string is empty, and SkipEmptyParts gives an empty list.
    QStringList Traces()
    {
        db::Connection c;
        c.open(CheminBase, db::Connection::Mode::ReadOnly);
        return c.scalar("select group_concat(LIBELLE, '|') from T_trace").toString().split('|', Qt::SkipEmptyParts);
    }
};

} // namespace

class TestFmain : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        UtilisateurCourant.clear();
        DroitModification = false;
    }
    void startReachesTheMainWindow();
    void cancelledChooserEndsTheProgram();
    void cancelledLoginEndsTheProgram();
    void stopFileEndsTheProgram();
    void closeRemindsOfAnOldBackup();
};

void TestFmain::startReachesTheMainWindow()
{
    Poste p;
    Automate a;
    // Two steps in order: the chooser opens the fixture file, then the login uses the fixture
    // user, each saving a capture.
    a.etapes = {Choisit("Essai.vlq", "velma-demarrage-choix.png"),
                Connecte("Marie", "SOLEIL", "velma-demarrage-identification.png")};
    {
        // Three residents, one with a treatment started today and yesterday.
        db::Connection c;
        c.open(CheminBase);
        // Day number for today. The prescriptions bind :j, :h and :a to today, yesterday and ten
        // days ago; the fourth patient has Actif 0 and must not be counted.
        const double j = rtl::Date();
        c.exec("insert into T_PATIENT (Nom, Prenom, NumeroChambre, Service, Medecin, Actif, COULEUR) values "
               "('ARNAUD', 'Lucie', '12', 'TILLEULS', 'Dr D''Amico', -1, 65535), "
               "('BLANC', 'Pierre', '3', 'ORANGERS', 'Dr Martin', -1, 0), "
               "('CARRE', 'Jeanne', '7', 'TILLEULS', 'Dr Martin', -1, 16711680), "
               "('DORMANT', 'Ancien', '1', 'TILLEULS', 'Dr Martin', 0, 0)");
        c.exec("insert into T_PRESCRIPTION (NoPatient, NomMed, NumeroOrdo, DateDebut, QTE1, QTE3, Ordre, "
               "HORSPILULIER, AUBESOIN, QTE5, CODAGEPRESCRIPTION, DATEVERIFICATION) values "
               "(1, 'DOLIPRANE 500MG CPR', '', :j, 1, 1, 1, 0, 0, 0, 0, 0), "
               "(1, 'KARDEGIC 75MG PDR', '', :h, 1, 0, 2, 0, 0, 0, 3, 0), "
               "(1, 'LAROXYL 40MG/ML GTT', '', :a, 0, 0.5, 3, -1, -1, 0, 0, :a), "
               "(1, 'LASILIX 40MG CPR', '', :a, 0.5, 0, 4, 0, 0, 1, 0, 0)",
               {j, j - 1, j - 10});
    }
    TFmain w;
    p.Prepare(w);
    // The crash timer is armed at construction, before show.
    QCOMPARE(w.TimerCrash->interval(), 15000);
    QVERIFY(w.TimerCrash->isActive());
    w.show();
    // show starts the start-up sequence. QTRY keeps the event loop running so the Automate can
    // answer both dialogs, and the sequence ends once the user is set.
    QTRY_VERIFY_WITH_TIMEOUT(UtilisateurCourant == "Marie", 20000);
    QVERIFY(a.etapes.empty());
    QCOMPARE(w.windowTitle(), "Velmaquorin");
    QCOMPARE(w.AdvPagerCaption->text(), "Velmaquorin - Résidence Les Tilleuls");
    QCOMPARE(w.sb1[1]->text(), "Marie");
    QCOMPARE(w.sb1[4]->text(), "1.80.08a - 27/3/19 " + fixtures::kDateBaseEssai);
    QCOMPARE(w.ShapeCouleur->couleur(), QColor(0, 128, 255));   // 16744448: blue 255, green 128
    QCOMPARE(w.PagerPrincipal->currentWidget(), w.PageAccueil);
    QVERIFY(DroitModification);
    // Logging in writes exactly one trace.
    QCOMPARE(p.Traces(), QStringList{"Identifiction Marie"});
    QVERIFY(w.isVisible());
    // The list of active residents, on the first one with its current treatment.
    QCOMPARE(w.Patients->Ltotal->text(), "Total:3");
    QCOMPARE(w.Patients->LNomPatient->text(), "Lucie ARNAUD");
    // All four prescriptions of the first resident are loaded, including the one started ten days
    // ago.
    QCOMPARE(w.Patients->QPresc.RecordCount(), 4);
    QCOMPARE(w.Patients->ComboService->count(), 3);
    QCoreApplication::processEvents();
    w.grab().save(QDir::temp().filePath("velma-fmain.png"));

    // "Piluliers hebdomadaires" starts from the list's selection, its bound
    // service included: the two active residents of TILLEULS.
    w.Patients->ComboService->setCurrentIndex(w.Patients->ComboService->findText("TILLEULS"));
    w.Patients->Afficher();
    QCOMPARE(w.Patients->Ltotal->text(), "Total:2");
    QStringList listes;
    // The scripted print window records the rows of CBListe and rejects, so nothing is printed.
    p.app.fenetres.script("TFprintSemainier", [&](QDialog &d) {
        auto &fenetre = static_cast<TFprintSemainier &>(d);
        fenetre.show();
        const QAbstractItemModel *m = fenetre.CBListe->model();
        for (int i = 0; i < m->rowCount(); ++i)
            listes << m->index(i, 0).data().toString();
        return int(QDialog::Rejected);
    });
    w.PiluliersHebdomadaires();
    QCOMPARE(listes.size(), 2);
    QVERIFY(listes.at(0).contains("ARNAUD"));
    QVERIFY(listes.at(1).contains("CARRE"));

    // Closing saves the dossier (the setting is off: not remembered) and the panel width.
    ouvredernierdossier = true;
    // The width is read back from the splitter rather than assumed to be 333, since the splitter
    // may adjust the requested sizes.
    w.Splitter1->setSizes({333, w.Splitter1->width() - 333});
    const int largeur = w.Splitter1->sizes().at(0);
    QVERIFY(w.close());
    QVERIFY(!p.dm->Ouverte());
    QVERIFY(!p.dib->Ouverte());
    QCOMPARE(p.app.reglages->readInteger("TaillePanelGauche", 0), largeur);
    QCOMPARE(p.app.reglages->readString("AncienDossier"), CheminBase);
}

void TestFmain::cancelledChooserEndsTheProgram()
{
    Poste p;
    Automate a;
    a.etapes = {Choisit(QString())};
    TFmain w;
    p.Prepare(w);
    w.show();
    // Cycle() can still be null early in start-up, hence the null check before Arrete.
    QTRY_VERIFY_WITH_TIMEOUT(w.Cycle() && w.Cycle()->Arrete(), 20000);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!p.dm->Ouverte());
    // The panel width still reads 400, so nothing was saved on this stop.
    QCOMPARE(p.app.reglages->read("TaillePanelGauche"), std::optional<QString>("400"));
}

void TestFmain::cancelledLoginEndsTheProgram()
{
    Poste p;
    Automate a;
    a.etapes = {Choisit("Essai.vlq"), Connecte(QString(), QString())};
    TFmain w;
    p.Prepare(w);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Cycle() && w.Cycle()->Arrete(), 20000);
    QTRY_VERIFY(!w.isVisible());
    // Cancelling the login leaves no user, no right, and no trace row.
    QCOMPARE(UtilisateurCourant, QString());
    QVERIFY(!DroitModification);
    QVERIFY(!p.dm->Ouverte());
    QCOMPARE(p.Traces(), QStringList());
}

void TestFmain::stopFileEndsTheProgram()
{
    Poste p;
    Automate a;
    a.etapes = {Choisit("Essai.vlq"), Connecte("ADMIN", "")};
    // The second constructor argument of 50 pairs with the 150 ms wait below, during which the
    // window must stay visible before the file appears.
    TFmain w(nullptr, 50);
    p.Prepare(w);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(UtilisateurCourant == "ADMIN", 20000);
    QTest::qWait(150);
    QVERIFY(w.isVisible());
    // Creating an empty CRASH.TXT in the application folder must hide the window within 5 s, close
    // both modules, and skip saving settings.
    QFile f(p.app.fichier("CRASH.TXT"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
    QVERIFY(w.Cycle()->Arrete());
    QVERIFY(!p.dm->Ouverte());
    QVERIFY(!p.dib->Ouverte());
    // Nothing saved.
    QCOMPARE(p.app.reglages->read("TaillePanelGauche"), std::optional<QString>("400"));
}

void TestFmain::closeRemindsOfAnOldBackup()
{
    Poste p;
    {
        db::Connection c;
        c.open(p.app.fichier("Myvelmaquorin.dib"));
        // A last-backup value of 0 makes closing ask about the backup.
        c.exec("update T_PARAM set DATEDERNIERESAUVEGARDE = 0");
    }
    Automate a;
    a.etapes = {Choisit("Essai.vlq"), Connecte("ADMIN", "")};
    TFmain w;
    p.Prepare(w);
    int sauvegardes = 0;
    // Counts calls instead of opening the real backup window.
    w.Fenetres.Sauvegarde = [&] { ++sauvegardes; };
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(UtilisateurCourant == "ADMIN", 20000);

    // The reminder: "Oui" opens the backup and the window stays; "Non et quitter" closes it.
    QString texte;
    // Builds a step for the reminder box. bouton is captured by value because the outer parameter
    // dies on return, while texte is captured by reference so the test can read the message.
    auto repond = [&](const QString &bouton) {
        return [&, bouton](QWidget *m) {
            auto *box = qobject_cast<QMessageBox *>(m);
            if (!box)
                return false;
            texte = box->text();
            if (bouton == "Oui")
                box->grab().save(QDir::temp().filePath("velma-rappel.png"));
            for (QAbstractButton *b : box->buttons())
                if (b->text() == bouton)
                    b->click();
            return true;
        };
    };
    // The queue is refilled before each close. close() runs synchronously, and the box's own event
    // loop keeps the timer firing.
    a.etapes = {repond("Oui")};
    // Answering Oui refuses the close, calls the backup hook once, and keeps the dossier open.
    QVERIFY(!w.close());
    QCOMPARE(texte, "Ce dossier n'a jamais été sauvegardé<br>Voulez vous sauvegarder maintenant ?");
    QCOMPARE(sauvegardes, 1);
    QVERIFY(w.isVisible());
    QVERIFY(p.dm->Ouverte());
    a.etapes = {repond("Non et quitter")};
    // The second answer closes the window without calling the hook again.
    QVERIFY(w.close());
    QCOMPARE(sauvegardes, 1);
    QVERIFY(!p.dm->Ouverte());
}

QTEST_MAIN(TestFmain)
#include "test_fmain.moc"
