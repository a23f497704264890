// "Rapports": the ticked patients' reports for one to four weeks through the
// recording backend, the kinds menu, the batch box stored before the print
// dialog, and what the dialog keeps for the next time.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "reports/printrapport.h"

#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "rapportessai.h"
#include "fixtures/semaineessai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

class TestPrintRapport : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Print-dialog fixture held for the whole test; cleanup destroys it before the bench.
    std::unique_ptr<fixtures::DialogueImpression> dialogue;
    // Patient number of the second resident, MARTIN, created in init with an ATARAX line.
    int martin = 0;

    TDatamodule1 &dm() { return *banc->dm; }
    // Each window lists every patient through its replaced list query, so both the bench patient
    // and MARTIN appear, and starts on Monday 18 March 2024, the first day the expected texts
    // show.
    std::unique_ptr<TFprintRapport> fenetre()
    {
        auto w = std::make_unique<TFprintRapport>(dm(), nullptr);
        w->travail.liste.source = [] { return RequeteListe{{QStringLiteral("select * from T_patient")}, {}}; };
        w->JvDate->setDate(QDate(2024, 3, 18));
        return w;
    }
    /// What each printed report is: "<report title> <patient> <first day>".
    QStringList travaux() const
    {
        QStringList t;
        // One entry per recorded job, built from its first page only; a page without a
        // QRTitreRapport item is labelled with the weekly report's title.
        for (const auto &job : banc->backend.jobs) {
            const report::Page &p = job.document.pages.front();
            const report::PageItem *titre = p.item(QStringLiteral("QRTitreRapport"));
            t << (titre ? titre->text : QStringLiteral("Rapport hebdomadaire")) + QLatin1Char(' ')
                    + p.item(QStringLiteral("QRNomMed")) ->text + QLatin1Char(' ') + p.item(QStringLiteral("QRJour1"))->text;
        }
        return t;
    }
    int sansLot()
    {
        // The stored batch-box setting: 0 while unticked, -1 once ticked, as
        // sansLotEnregistreMemeAnnule expects.
        return dm().ADOConnection1.scalar(QStringLiteral("select RAPPORTSANSLOT from T_MISC")).toInt();
    }

private slots:
    void init()
    {
        // A fresh bench per test: the bench patient gets a DOLIPRANE line and MARTIN an ATARAX
        // line, so each report can be told apart by its drug name.
        banc = std::make_unique<essai::Banc>();
        dialogue = std::make_unique<fixtures::DialogueImpression>();
        essai::Ligne l;
        l.nom = QStringLiteral("DOLIPRANE");
        essai::AjouteLigne(dm(), banc->patient, l);
        martin = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("3"));
        l.nom = QStringLiteral("ATARAX");
        essai::AjouteLigne(dm(), martin, l);
        // Reset because gardePourLaProchaineFois changes these globals and they outlast any
        // window.
        TypeRapport = 1;
        ImpressionDirective = false;
        // By default the scripted print dialog goes through; tests that need a cancel script it
        // again.
        fixtures::ScriptImpression(banc->app->fenetres);
    }
    void cleanup()
    {
        dialogue.reset();
        banc.reset();
    }

    void deuxPatientsTroisSemaines()
    {
        auto w = fenetre();
        w->show();
        // The query gives two patients: the bench one and MARTIN.
        QCOMPARE(w->travail.liste.count(), 2);
        QCOMPARE(w->ComBoTri->itemText(0), QStringLiteral("Tri par ordre alphabétique"));
        // Ticks the patients; without this nothing prints, as rienDeCoche shows.
        w->Button4->click();
        // Index 2 is three weeks: each patient gets reports for 18 March, 25 March and 1 April,
        // one patient after the other.
        w->ComboDureeSemaine->setCurrentIndex(2);
        // The kind chosen in the menu prints at once and stays on the button.
        w->PopupMenu1->actions().at(0)->trigger();
        QCOMPARE(w->JvBoutonPrint->text(), QStringLiteral("Rapport hebdomadaire"));
        QCOMPARE(travaux(), QStringList({"Rapport hebdomadaire DOLIPRANE lun. 18 mars",
                                         "Rapport hebdomadaire DOLIPRANE lun. 25 mars",
                                         "Rapport hebdomadaire DOLIPRANE lun. 1 avr.",
                                         "Rapport hebdomadaire ATARAX lun. 18 mars",
                                         "Rapport hebdomadaire ATARAX lun. 25 mars",
                                         "Rapport hebdomadaire ATARAX lun. 1 avr."}));
        // The first kind in the menu is kept in the global as 0.
        QCOMPARE(TypeRapport, quint8(0));

        // The adherence report from the menu, then a plain click prints it again.
        banc->backend.jobs.clear();
        // Back to one week, so each print gives one report per patient: the menu action prints 2,
        // the click 2 more.
        w->ComboDureeSemaine->setCurrentIndex(0);
        w->PopupMenu1->actions().at(1)->trigger();
        QCOMPARE(w->JvBoutonPrint->text(), QStringLiteral("Rapport d'observance"));
        w->JvBoutonPrint->click();
        QCOMPARE(travaux(), QStringList({"Rapport d'observance DOLIPRANE lun. 18 mars 24",
                                         "Rapport d'observance ATARAX lun. 18 mars 24",
                                         "Rapport d'observance DOLIPRANE lun. 18 mars 24",
                                         "Rapport d'observance ATARAX lun. 18 mars 24"}));
        // No history row: a report is not a filling plan.
        QCOMPARE(dm().ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt(), 0);

        // The screenshot is taken only when the variable names a directory.
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!dir.isEmpty())
            QVERIFY(w->grab().save(QDir(dir).filePath(QStringLiteral("rapports.png"))));
    }

    void rienDeCoche()
    {
        auto w = fenetre();
        w->show();
        w->JvBoutonPrint->click();
        // Nobody ticked, so the click prints nothing.
        QVERIFY(banc->backend.jobs.empty());
    }

    void sansLotEnregistreMemeAnnule()
    {
        QCOMPARE(sansLot(), 0);
        auto w = fenetre();
        w->show();
        w->Button4->click();
        w->DBCheckBoxLot->setChecked(true);
        // The dialog is cancelled, yet the ticked box is already written to T_MISC.
        fixtures::ScriptImpressionAnnulee(banc->app->fenetres);
        w->JvBoutonPrint->click();
        QVERIFY(banc->backend.jobs.empty());
        QCOMPARE(sansLot(), -1);
        // And the reports printed next leave the batch column blank.
        fixtures::ScriptImpression(banc->app->fenetres);
        // Batch B123 on prescription row 1, which must still print as a blank.
        rapport::Colonnes(dm(), 1, {{"NOLOT1", QStringLiteral("B123")}});
        w->JvBoutonPrint->click();
        QCOMPARE(banc->backend.jobs.front().document.pages[0].item(QStringLiteral("QRLot"))->text, QStringLiteral(" "));
    }

    void gardePourLaProchaineFois()
    {
        {
            auto w = fenetre();
            w->show();
            // Kind 1, set in init, labels the button.
            QCOMPARE(w->JvBoutonPrint->text(), QStringLiteral("Rapport d'observance"));
            w->CBdirective->setChecked(true);
            w->JvDate->setDate(QDate(2024, 4, 1));
            fixtures::ScriptImpressionAnnulee(banc->app->fenetres);
            w->PopupMenu1->actions().at(2)->trigger();
            // The cancelled dialog means menu action 2 prints nothing, but kind 2, the ticked
            // directives and 1 April are still kept for the next read.
            w->AdvMetroButton1->click();
        }
        // The settings read again, as in the next session.
        TypeRapport = 1;
        // The globals are overwritten so that only LitPreferences can bring back the kept values.
        ImpressionDirective = false;
        LitPreferences();
        QCOMPARE(TypeRapport, quint8(2));
        QVERIFY(ImpressionDirective);
        QCOMPARE(DateDebutImpression, rtl::encodeDate(2024, 4, 1));
        // A new window takes its button label and directive box from those read settings.
        auto w = fenetre();
        QCOMPARE(w->JvBoutonPrint->text(), QStringLiteral("Rapport observance avec aspect"));
        QVERIFY(w->CBdirective->isChecked());
    }
};

QTEST_MAIN(TestPrintRapport)
#include "test_printrapport.moc"
