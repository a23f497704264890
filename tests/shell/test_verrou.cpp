// Another workstation holds the dossier (or the drug base) while the user
// works: each command tells it once, in French, the window stays usable, the
// program lives on and nothing of the files changes.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/echanges.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wdetbcb.h"
#include "drugs/wequivalent.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/pages.h"
#include "platform/db/connection.h"
#include "platform/report/printbackend.h"
#include "platform/ui/filedialogs.h"
#include "principale.h"
#include "print/weekly/printsemainier.h"
#include "shell/listeutil.h"
#include "shell/panneaupatients.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using fixtures::Application;

// Per-test state: init rebuilds the application, the dossier and the drug base for every test, and
// cleanup releases them, so no test sees another's rows or locks.
class TestVerrou : public QObject {
    Q_OBJECT
    std::unique_ptr<Application> app;
    // The dossier's data module opened by the fixture application; during each test it is also
    // published through the global Datamodule1.
    std::unique_ptr<TDatamodule1> dm;
    // The drug base's data module; during each test it is also published through the global
    // DataModuleDib.
    std::unique_ptr<TDataModuleDib> dib;

    /// Runs a command under the other workstation's lock: one message, the
    /// files unchanged.
    template <class F>
    void sousVerrou(const QString &chemin, F &&commande)
    {
        // A reading of the dossier and of the drug base files taken before the command, compared
        // with readings taken after it, so any write made under the lock fails the test.
        const QString dossier = fixtures::Releve(CheminBase);
        const QString base = fixtures::Releve(app->fichier(QStringLiteral("Myvelmaquorin.dib")));
        // Cleared so that the count of "error" prompts below counts only what this command raised.
        app->prompts.clear();
        {
            // The AutrePoste object lives only while the command runs; its lifetime ends at the
            // closing brace, before the files are read back.
            AutrePoste autre(chemin);
            commande();
        }
        // Exactly one error: zero means the lock went unreported, two means the command reported
        // it more than once.
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        QVERIFY2(app->prompts.last().contains(QStringLiteral("un autre poste")), qPrintable(app->prompts.last()));
        QCOMPARE(fixtures::Releve(CheminBase), dossier);
        QCOMPARE(fixtures::Releve(app->fichier(QStringLiteral("Myvelmaquorin.dib"))), base);
    }

private slots:
    // Lowered for the whole test case and set back to 5000 ms in cleanupTestCase, so later code in
    // the process gets the larger value again.
    void initTestCase() { db::Connection::setBusyTimeoutMs(50); }
    void cleanupTestCase() { db::Connection::setBusyTimeoutMs(5000); }
    // The globals are pointed at the fresh modules so that code under test that goes through them
    // works on this dossier and this drug base.
    void init()
    {
        app = std::make_unique<Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        dib = app->ouvreBaseDib();
        QVERIFY(dib);
        Datamodule1 = dm.get();
        DataModuleDib = dib.get();
        UtilisateurCourant = QStringLiteral("TEST");
        DroitModification = true;
        // One patient and one prescription line referring to patient 1, so the panels have a row
        // to create beside, view, delete or hide.
        dm->ADOConnection1.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, ACTIF, RES11, RES21, RES31, RES41, "
                                               "RES51, RES61, RES71) values ('DUPONT', 'Jean', -1, -1, -1, -1, -1, "
                                               "-1, -1, -1)"));
        dm->ADOConnection1.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, QTE1, DATEDEBUT, "
                                               "CODAGEPRESCRIPTION) values (1, 'DOLIPRANE', 1, 45000, 1)"));
        // Refreshed so the patient cursor holds the rows inserted straight through the connection.
        dm->ADOpatient.Refresh();
    }
    // The globals are cleared before the modules they point to are destroyed, and the modules are
    // released before the application that opened them.
    void cleanup()
    {
        FenetreFichePatient = nullptr;
        Datamodule1 = nullptr;
        DataModuleDib = nullptr;
        dib.reset();
        dm.reset();
        app.reset();
    }

    void panneauDesPatients()
    {
        QWidget gauche, droite;
        PanneauPatients panneau(&gauche, &droite);
        panneau.Ouvre(*dm);
        // The patient sheet is replaced by one that writes NOM and accepts, so that creating and
        // viewing go on to the write that meets the lock.
        FenetreFichePatient = [](TDatamodule1 &d, bool, QWidget *) {
            d.ADOpatient.FieldByName(QStringLiteral("NOM")).setValue(QStringLiteral("NOUVEAU"));
            return true;
        };
        // No row is left half-edited in the shared cursor.
        auto horsEdition = [&] {
            const auto etat = dm->ADOpatient.state();
            return etat != db::Dataset::State::Insert && etat != db::Dataset::State::Edit;
        };
        sousVerrou(CheminBase, [&] { panneau.BtnCreer->click(); });
        QVERIFY(horsEdition());
        sousVerrou(CheminBase, [&] { panneau.BtnVoir->click(); });
        QVERIFY(horsEdition());
        // A Yes for the deletion question, so the command goes past the question and reaches the
        // locked write.
        app->prompts.answers = {ui::Answer::Yes};
        sousVerrou(CheminBase, [&] { panneau.BtnSupprimer->click(); });
        sousVerrou(CheminBase, [&] { panneau.CBinactif->click(); });

        // Once the other workstation is done, the same window works.
        app->prompts.clear();
        // With the lock gone the same panel creates a patient without error, giving two rows:
        // DUPONT and the new one.
        panneau.BtnCreer->click();
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT")).toInt(), 2);
    }

    void choixDesMedicaments()
    {
        const QString base = app->fichier(QStringLiteral("Myvelmaquorin.dib"));
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        f.Erecherche->setText(fixtures::kKardegic.cip);
        f.BtnCherche->click();
        // Searching on Kardegic's CIP leaves exactly one row selected, which the modify and delete
        // actions then act on.
        QCOMPARE(f.Qmed.RecordCount(), 1);
        // Finds a menu action by its exact text, or returns nullptr when none has that text.
        auto action = [&](const QString &texte) {
            for (QAction *a : f.MenuModifier->actions())
                if (a->text() == texte)
                    return a;
            return static_cast<QAction *>(nullptr);
        };
        // An enabled CIP7 field marks the add form: new codes and a label are filled in; otherwise
        // only the personal label changes. OK is clicked and the dialog's result returned.
        app->fenetres.script(QStringLiteral("TFdetBCB"), [](QDialog &d) {
            auto &fiche = static_cast<TFdetBCB &>(d);
            if (fiche.Ecip7->isEnabled()) {
                fiche.Ecip7->setText(QStringLiteral("9000017"));
                fiche.Ecip13->setText(QStringLiteral("3400990000177"));
                fiche.ELibelle->setText(QStringLiteral("GELULE MAISON"));
            } else {
                fiche.Elibelleperso->setText(QStringLiteral("AUTRE NOM"));
            }
            fiche.BtnOk->click();
            return fiche.result();
        });
        app->prompts.answers = {ui::Answer::Yes};
        sousVerrou(base, [&] { action(QStringLiteral("Ajouter un médicament"))->trigger(); });
        sousVerrou(base, [&] { action(QStringLiteral("Modifier un médicament"))->trigger(); });
        // The answer list is set again so the deletion question gets a Yes whatever the earlier
        // commands used up.
        app->prompts.answers = {ui::Answer::Yes};
        sousVerrou(base, [&] { action(QStringLiteral("Supprimer"))->trigger(); });
        // Even a plain search reports the lock once.
        sousVerrou(base, [&] { f.BtnCherche->click(); });

        // A search text as long as anything pasted stays a search.
        app->prompts.clear();
        // 32767 copies of one non-ASCII character: the field keeps LongueurRechercheMax of them,
        // and the search runs without error and finds nothing.
        f.Erecherche->setText(QString(32767, QChar(0xE9)));
        QCOMPARE(f.Erecherche->text().size(), LongueurRechercheMax);
        f.BtnCherche->click();
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(f.Qmed.RecordCount(), 0);
    }

    void equivalents()
    {
        const QString base = app->fichier(QStringLiteral("Myvelmaquorin.dib"));
        TFequivalent e(*dib);
        e.CodeCIPIN = fixtures::kDoliprane.cip;
        sousVerrou(base, [&] {
            e.show();
            // Runs whatever the show posted to the event loop while the lock is still held; the
            // window must still be visible afterwards.
            QCoreApplication::processEvents();
        });
        QVERIFY(e.isVisible());
    }

    void utilisateurs()
    {
        TFListeUtil w(*dm);
        // The user form is scripted to fill a pseudonym and a password and return Accepted, so
        // adding goes on to the write.
        app->fenetres.script(QStringLiteral("FdetUtil"), [](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("EPseudo"))->setText(QStringLiteral("Marie"));
            d.findChild<QLineEdit *>(QStringLiteral("EMotDePasse"))->setText(QStringLiteral("soleil"));
            return int(QDialog::Accepted);
        });
        sousVerrou(CheminBase, [&] { w.findChild<QPushButton *>(QStringLiteral("BtnAjouter"))->click(); });
        // The user cursor must not be left inserting after the failed add.
        QVERIFY(dm->ADOuser.state() != db::Dataset::State::Insert);
    }

    void impressionHebdomadaire()
    {
        // The recording backend captures print jobs instead of printing; jobs stays empty when
        // nothing was sent.
        report::RecordingPrintBackend backend;
        report::setPrintBackend(&backend);
        fixtures::DialogueImpression dialogue;
        fixtures::ScriptImpression(app->fenetres);
        TFprintSemainier w(*dm, nullptr);
        w.travail.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        w.show();
        w.Button4->click();
        TypeSemainier = 0;
        // Under the lock no print job reaches the backend and the window stays open.
        sousVerrou(CheminBase, [&] { w.JvBoutonPrint->click(); });
        QVERIFY(backend.jobs.empty());
        QVERIFY(w.isVisible());
        // Reset so that later tests do not print into this local backend.
        report::setPrintBackend(nullptr);
    }

    // With a closed dossier module there is nothing to lock: the restore command asks for its file
    // once and raises no error.
    void restitutionSansDossierOuvert()
    {
        // Before any dossier is open the command asks for its file as usual.
        TDatamodule1 ferme;
        TFechanges w(ferme, *dib);
        // The scripted dialogs answer with the dossier path and record in shown each dialog that
        // was opened.
        ui::ScriptedFileDialogs fichiers;
        fichiers.answers = {CheminBase};
        ui::setFileDialogs(&fichiers);
        app->prompts.clear();
        w.findChild<QPushButton *>(QStringLiteral("BtnRestituer"))->click();
        // Reset right after the click so that later code gets the normal file dialogs.
        ui::setFileDialogs(nullptr);
        QCOMPARE(int(fichiers.shown.size()), 1);
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
    }
};

QTEST_MAIN(TestVerrou)
#include "test_verrou.moc"
