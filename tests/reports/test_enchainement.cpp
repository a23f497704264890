// The reports the weekly print window chains after its sheets, as the
// program wires them: one report per ticked patient for the first week,
// directives from the workstation setting, the printer delay before each.
#include "data/datamodule1.h"
#include "data/preferences.h"
#include "platform/report/painter.h"
#include "print/weekly/impressionsemainier.h"
#include "reports/imprimerapports.h"

#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "rapportessai.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

// Qt test object for the reports chained after the weekly sheets. `init` builds a fresh bench,
// print-dialog fixture and two patients for each test function, and `cleanup` undoes every global
// it set, so no test function depends on another.
class TestEnchainement : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Created after the bench in `init` and released before it in `cleanup`.
    std::unique_ptr<fixtures::DialogueImpression> dialogue;
    // Number of the second patient, whose dose times are all filled. The comment in `init` says
    // that gives the monthly card, so he gets no weekly sheet but still gets a report.
    int bernard = 0;
    // Each delay the chained reports ask to wait, in call order. The recorder installed in `init`
    // fills it instead of actually waiting, so the tests can compare it with
    // `TemporisationImprimante`.
    QList<int> delais;

    TDatamodule1 &dm() { return *banc->dm; }
    /// Prints two weeks of every patient with the by-number model.
    void imprime(int enchainement)
    {
        // The setting picks the chained report. The tests use 1 for the weekly report, 2 for
        // observance, and 3, which chains nothing.
        essai::Reglage(dm(), QStringLiteral("ENCHAINEMENT"), enchainement);
        ImpressionSemainier w(dm(), nullptr);
        w.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        // Replaces the sheets' own wait with a no-op, so only the reports' delays reach `delais`.
        w.prepareCommande = [](CommandeSemainier &c) { c.attente = [](int) {}; };
        w.ChargerPatient();
        // Both patients are ticked, which is why each test expects two chained reports.
        w.toutCocher(true);
        w.JvDate = essai::Lundi;
        // Two weeks give DURAND two sheets, yet the expected report titles carry only the first
        // Monday.
        w.NombreSemaines = 2;
        // A failed `QVERIFY` here returns from this helper only. The calling test then goes on to
        // its own comparisons, which fail as well.
        QVERIFY(w.Imprime(0));
    }
    /// The titles of the jobs: the sheets' patient, or the report's kind.
    QStringList travaux() const
    {
        QStringList t;
        // Reports are told from sheets by a `QRJour1` item on their first page. A report is listed
        // as its document title, a space and that item's text; every other job is listed as
        // "feuille".
        for (const auto &job : banc->backend.jobs) {
            const report::Page &p = job.document.pages.front();
            if (p.item(QStringLiteral("QRJour1")))
                t << job.document.title + QLatin1Char(' ') + p.item(QStringLiteral("QRJour1"))->text;
            else
                t << QStringLiteral("feuille");
        }
        return t;
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dialogue = std::make_unique<fixtures::DialogueImpression>();
        // DURAND (`banc->patient`) gets DOLIPRANE with 1 in the first quantity slot and 0.5 in the
        // third. The weekly report's PDF is later expected to read "1 le matin".
        essai::Ligne l;
        l.nom = QStringLiteral("DOLIPRANE");
        l.qte = {1, 0, 0.5, 0, 0, 0, 0, 0};
        essai::AjouteLigne(dm(), banc->patient, l);
        // Every dose time on the monthly card: no weekly sheet, but the report.
        bernard = essai::Patient(dm(), QStringLiteral("BERNARD"), QStringLiteral("Luc"), QStringLiteral("7"),
                                 {2, 2, 2, 2, 2, 2, 2, 2});
        // The same `l`, renamed, goes to BERNARD, so his line keeps DOLIPRANE's quantities.
        l.nom = QStringLiteral("ASPIRINE");
        essai::AjouteLigne(dm(), bernard, l);
        // The print dialogs are scripted to accept. `dialogueAnnule` overrides this for the second
        // dialog.
        fixtures::ScriptImpression(banc->app->fenetres);
        // These globals outlive the test function, so `cleanup` puts each one back.
        ImpressionDirective = true;
        TemporisationImprimante = 250;
        delais.clear();
        // Installs the library's chaining routine as the program's hook. Its wait callback is
        // replaced by the recorder, so a report's 250 ms delay lands in `delais` instead of
        // pausing the test.
        RapportsEnchainesProgramme = [this](TDatamodule1 &d, TDataModuleDib *dib, int e, const std::vector<int> &p,
                                            rtl::TDateTime date) {
            ImprimeRapportsEnchaines(d, dib, e, p, date, [this](int ms) { delais << ms; });
        };
    }
    void cleanup()
    {
        // Cleared before `banc` and `dialogue` go, because the hook's lambda captures `this`.
        RapportsEnchainesProgramme = nullptr;
        ImpressionDirective = false;
        TemporisationImprimante = 0;
        dialogue.reset();
        banc.reset();
    }

    void rapportHebdomadaire()
    {
        imprime(1);
        // Two sheets for DURAND, none for BERNARD, then one report each for the first week.
        QCOMPARE(travaux(), QStringList({"feuille", "feuille", "Rapport hebdomadaire lun. 18 mars",
                                         "Rapport hebdomadaire lun. 18 mars"}));
        // One dialog for the sheets and one for the reports; `dialogueAnnule` shows the second one
        // belongs to the reports.
        QCOMPARE(banc->app->fenetres.count(QStringLiteral("TFprintDialog")), 2);
        // One delay per report, each equal to `TemporisationImprimante`.
        QCOMPARE(delais, QList<int>({250, 250}));
        // The directives of the workstation setting; no history row for the reports.
        const report::Page &p = banc->backend.jobs[2].document.pages[0];
        // Job 2 lists ASPIRINE, so it is BERNARD's report. Job 3, read back below, is DURAND's,
        // with DOLIPRANE.
        QCOMPARE(p.item(QStringLiteral("QRNomMed"))->text, QStringLiteral("ASPIRINE"));
        QVERIFY(p.item(QStringLiteral("QRDirective")));
        // Two history rows, one per sheet, since the reports add none.
        QCOMPARE(dm().ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt(), 2);

        // The printed page read back.
        const QString pdf = banc->app->fichier(QStringLiteral("rapport.pdf"));
        QVERIFY(report::writePdf(banc->backend.jobs[3].document, pdf));
        const QString texte = fixtures::TextePdf(pdf);
        QVERIFY2(texte.contains(QStringLiteral("DOLIPRANE")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("1 le matin")));
        QVERIFY(texte.contains(QStringLiteral("Indique une distribution non régulière pendant la semaine")));
        essai::Images(banc->backend.jobs[3].document, QStringLiteral("enchaine-hebdo"));
    }

    void rapportObservance()
    {
        // Cleared before printing, so the observance report is expected without a `QRDirective`
        // item.
        ImpressionDirective = false;
        // Setting 2: the titles below carry the year, unlike the weekly report's.
        imprime(2);
        QCOMPARE(travaux(), QStringList({"feuille", "feuille", "Rapport d'observance lun. 18 mars 24",
                                         "Rapport d'observance lun. 18 mars 24"}));
        QVERIFY(!banc->backend.jobs[3].document.pages[0].item(QStringLiteral("QRDirective")));
        const QString pdf = banc->app->fichier(QStringLiteral("observance.pdf"));
        QVERIFY(report::writePdf(banc->backend.jobs[3].document, pdf));
        const QString texte = fixtures::TextePdf(pdf);
        QVERIFY2(texte.contains(QStringLiteral("Rapport d'observance")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Paraphe de distribution")));
        QVERIFY(texte.contains(QStringLiteral("Observations")));
        essai::Images(banc->backend.jobs[3].document, QStringLiteral("enchaine-observance"));
    }

    void autresValeursSansRapport()
    {
        // Setting 3 chains nothing, so the reports' dialog never opens and only the sheets' dialog
        // is counted.
        imprime(3);
        QCOMPARE(travaux(), QStringList({"feuille", "feuille"}));
        QCOMPARE(banc->app->fenetres.count(QStringLiteral("TFprintDialog")), 1);
    }

    void dialogueAnnule()
    {
        // The sheets printed, the reports' own dialog cancelled: no report.
        int appels = 0;
        // The first dialog, the sheets', is accepted by clicking Print. Every later call returns
        // Rejected without a click, which is the reports' dialog being cancelled.
        banc->app->fenetres.script(QStringLiteral("TFprintDialog"), [&appels](QDialog &d) {
            auto &dialogue = static_cast<TFprintDialog &>(d);
            dialogue.Active();
            if (++appels > 1)
                return int(QDialog::Rejected);
            dialogue.BitBtnPrint->click();
            return dialogue.result();
        });
        imprime(1);
        QCOMPARE(travaux(), QStringList({"feuille", "feuille"}));
    }
};

QTEST_MAIN(TestEnchainement)
#include "test_enchainement.moc"
