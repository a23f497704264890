// The three windows as the pharmacist uses them: "Hors pilulier" prints the
// list and closes, "Etiquettes Hors piluliers/Aspect/Photos" keeps its label
// mode, "Suivi des Antivitaminiques K…" ticks and unticks its lines and keeps
// its title lines. Each window is grabbed to a picture with full data.
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/connection.h"
#include "reports/etiquettesavk.h"
#include "reports/etiquetteshp.h"
#include "reports/listehp.h"

#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

class TestFenetresEtiquettes : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Created in init after the bench and reset in cleanup before it, so it never outlives the
    // bench it was built on.
    std::unique_ptr<fixtures::DialogueImpression> dialogue;

    TDatamodule1 &dm() { return *banc->dm; }
    // Writes a PNG only when VELMA_PNG_DIR is set. Otherwise the window is not grabbed at all, so
    // the pictures never affect the checks.
    static void image(QWidget &w, const QString &nom)
    {
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!dir.isEmpty())
            w.grab().save(QDir(dir).filePath(nom + QStringLiteral(".png")));
    }

private slots:
    // Each test gets a fresh bench. Marking every patient active (ACTIF = -1) makes them appear in
    // the windows' patient lists.
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dialogue = std::make_unique<fixtures::DialogueImpression>();
        fixtures::ScriptImpression(banc->app->fenetres);
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
    }
    // These two globals are set by the tests and read by the windows, and they outlive the bench.
    // Zeroing them keeps one test's print mode and start date out of the next.
    void cleanup()
    {
        dialogue.reset();
        banc.reset();
        DateDebutImpression = 0;
        ImpressionHPsurEtiqblanche = 0;
    }

    void horsPilulierImprimeEtFerme()
    {
        essai::Ligne l;
        l.nom = QStringLiteral("LOVENOX");
        l.horsPilulier = true;
        essai::AjouteLigne(dm(), banc->patient, l);
        // Built before any setting is touched, so the first checks see the window's own defaults:
        // today's date and the first sort choice.
        TFPrintHP w(dm(), nullptr);
        QCOMPARE(w.JvDate->date(), QDate::currentDate());
        QCOMPARE(w.CBtri->currentIndex(), 0);
        w.JvDate->setDate(rtl::toDate(essai::Lundi));
        w.CBtri->setCurrentIndex(1);
        w.show();
        image(w, QStringLiteral("fenetre-horspilulier"));
        // Printing both accepts the dialog and records exactly one job on the bench's backend.
        w.BImprimer->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        const report::Page &p = banc->backend.jobs[0].document.pages.at(0);
        QVERIFY(p.withText(QStringLiteral("LOVENOX")));
        QVERIFY(p.withText(QStringLiteral("Semaine débutant le 18/03/2024")));
        // The room was copied into the line before the list was sorted on it.
        QCOMPARE(dm().ADOConnection1.scalar(QStringLiteral("select NOCHAMBRE from T_PRESCRIPTION")).toString(),
                 QStringLiteral("12"));
    }

    void etiquettesGardeLeMode()
    {
        DateDebutImpression = essai::Lundi;
        ImpressionHPsurEtiqblanche = 2;
        // Forty long-named patients plus the bench's own patient give the 41 rows awaited below.
        for (int i = 1; i <= 40; ++i)
            essai::Patient(dm(), QStringLiteral("PATIENT-AU-NOM-TRES-LONG-%1").arg(i), QStringLiteral("Marie-Christine"),
                           QString::number(100 + i));
        {
            TFetiqHP w(dm(), nullptr);
            // The query is set before show, because the rows are only loaded once the window is
            // shown.
            w.travail.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
            // The combo opens on the global mode (2) and the date on DateDebutImpression. This
            // shows both are read at construction.
            QCOMPARE(w.CBprintHP->currentIndex(), 2);
            QCOMPARE(w.JvDate->date(), QDate(2024, 3, 18));
            QCOMPARE(w.CBQte->count(), 8);
            w.show();
            // The rows are polled for rather than read at once, because the model may fill after
            // show returns.
            QTRY_COMPARE(w.cadre->modele->rowCount(), 41);
            image(w, QStringLiteral("fenetre-etiquetteshp"));
            w.CBprintHP->setCurrentIndex(1);
            // Rejecting and leaving the scope still writes the changed mode (1) back to the
            // global, as checked after the block.
            w.reject();
        }
        QCOMPARE(int(ImpressionHPsurEtiqblanche), 1);
        // The start date is never written back.
        QCOMPARE(DateDebutImpression, essai::Lundi);
    }

    // Another workstation adds a resident and renames one after this one
    // loaded its patients: the window opens on the dossier as it is now, so
    // every ticked resident gets his page, under the name he has today.
    void etiquettesRelisentLesPatients()
    {
        DateDebutImpression = essai::Lundi;
        ImpressionHPsurEtiqblanche = 0;
        // The patient dataset is already open here, so the window must reread rather than reuse
        // what was loaded.
        QVERIFY(dm().ADOpatient.Active());
        {
            // A second connection on the same file stands for the other workstation. It closes at
            // the end of the block, before the window opens.
            db::Connection autre;
            autre.open(CheminBase);
            autre.exec(QStringLiteral("update T_PATIENT set NOM = 'DURAND-LEFEBVRE' where NOPATIENT = ?"),
                       {banc->patient});
            // The new row sets ACTIF itself, because init's activating update ran before it
            // existed.
            autre.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, NUMEROCHAMBRE, ACTIF, RES11, RES21, RES31, "
                                      "RES41, RES51, RES61, RES71) values ('ÉLOI', 'Zoé', '14', -1, -1, -1, -1, -1, "
                                      "-1, -1, -1)"));
        }
        TFetiqHP w(dm(), nullptr);
        w.travail.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        w.show();
        // Two rows: the renamed bench patient and the inserted one.
        QTRY_COMPARE(w.cadre->modele->rowCount(), 2);
        w.cadre->Button4->click();   // "&Tout sélectionner"
        w.BImprimer->click();
        // Collects each awaited name once, whatever job or page it appears on. The old name
        // "DURAND Jean" is searched too, so a stale name would make the comparison fail.
        QStringList noms;
        for (const auto &job : banc->backend.jobs)
            for (const report::Page &p : job.document.pages)
                for (const QString &nom : {QStringLiteral("DURAND-LEFEBVRE Jean"), QStringLiteral("DURAND Jean"),
                                           QStringLiteral("ÉLOI Zoé")})
                    if (p.withText(nom) && !noms.contains(nom))
                        noms << nom;
        // Sorting makes the check independent of print order; "DURAND…" sorts before "ÉLOI…" by
        // code unit.
        noms.sort();
        QCOMPARE(noms, (QStringList{QStringLiteral("DURAND-LEFEBVRE Jean"), QStringLiteral("ÉLOI Zoé")}));
        // One page per ticked resident.
        QCOMPARE(w.travail.Pages, 2);
    }

    void avkCocheEtTitres()
    {
        // The drug base is kept in dib for the window's whole life, since the window is given only
        // the raw pointer.
        auto dib = banc->app->ouvreBaseDib();
        DateDebutImpression = essai::Lundi;
        for (int i = 1; i <= 3; ++i) {
            const int no = essai::Patient(dm(), QStringLiteral("PATIENT%1").arg(i), QStringLiteral("Anne"));
            essai::Ligne l;
            l.nom = QStringLiteral("PREVISCAN 20MG CPR");
            // The CIP comes from the drug base fixture, so each line is one the base knows.
            l.cip = fixtures::kPreviscan.cip;
            essai::AjouteLigne(dm(), no, l);
        }
        // Repeated because these three patients were created after init's update.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        TFavk w(dm(), dib.get());
        w.show();
        // One entry per line, in the form "NOM Prénom (drug)".
        QTRY_COMPARE(w.CBListe->count(), 3);
        QCOMPARE(w.CBListe->item(0)->text(), QStringLiteral("PATIENT1 Anne (PREVISCAN 20MG CPR)"));
        // The three lines share one drug, hence a single product row.
        QCOMPARE(w.GrilleProduits->rowCount(), 1);
        image(w, QStringLiteral("fenetre-avk"));
        w.CBListe->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(w.travail.lignesCochees().size(), size_t(2));
        w.BtnDecocher->click();
        QVERIFY(w.travail.lignesCochees().empty());
        QCOMPARE(w.CBListe->item(0)->checkState(), Qt::Unchecked);
        // Everything is ticked again so the print below has lines to show.
        w.BtnCocher->click();
        // Printing stores the title lines first.
        w.Titre1->setText(QStringLiteral("SUIVI INR DU SERVICE"));
        w.BtnPrint->click();
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        QVERIFY(banc->backend.jobs[0].document.pages.at(0).withText(QStringLiteral("SUIVI INR DU SERVICE")));
        // Picking the other type reloads the list: no contraceptive line.
        w.ComboType->setCurrentIndex(1);
        // The other type reloads the list, and none of these lines belongs to it.
        QCOMPARE(w.CBListe->count(), 0);
        w.Titre2->setText(QStringLiteral("Deuxième ligne"));
        // Rejecting still stores the second title line in T_MISC.
        w.reject();
        QCOMPARE(dm().ADOConnection1.scalar(QStringLiteral("select TITRE2AVK from T_MISC")).toString(),
                 QStringLiteral("Deuxième ligne"));
    }
};

QTEST_MAIN(TestFenetresEtiquettes)
#include "test_fenetresetiquettes.moc"
