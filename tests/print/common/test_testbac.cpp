// The printer bin test window and its page.
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/preview.h"
#include "platform/report/printbackend.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/prompts.h"
#include "print/common/pagesetup.h"
#include "print/common/printdialog.h"
#include "print/common/testbac.h"

#include "fixtures/monochrome.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace report;

// Each test drives a TFTestBacImprimante against a recording print backend, scripted prompts and a
// fixed clock, all hooked in through process-wide setters, so the window's output lands in a job
// list that the test can inspect.
class TestTestBac : public QObject {
    Q_OBJECT
    RecordingPrintBackend backend;
    ui::ScriptedPrompts prompts;
    // The fixed instant is why binNamedOnThePage can expect an exact timestamp as the page's last
    // text rather than the current time.
    rtl::FixedClock clock{rtl::encodeDate(2026, 5, 4) + rtl::encodeTime(14, 5, 30)};
    // The test object owns the dialog, and init publishes it through the global FprintDialog; init
    // replaces both for every test, so the chosen row and ImprimanteCible never carry over.
    std::unique_ptr<TFprintDialog> dialog;

    /// Answers the print dialog once it shows: choose a printer row (-1: keep), then a button.
    void answerDialog(int row, bool preview, bool cancel = false)
    {
        // The zero-delay timer runs only once an event loop spins; the visibility check expects
        // that to be the loop of the dialog shown during Tester. A QVERIFY failure here leaves the
        // lambda, not the test function.
        QTimer::singleShot(0, [this, row, preview, cancel] {
            QVERIFY(dialog->isVisible());
            if (row >= 0)
                dialog->lprint->setCurrentRow(row);
            // Cancel is checked first, so cancel=true ignores preview.
            if (cancel)
                dialog->BitBtnClose->click();
            else if (preview)
                dialog->BitBtnApercu->click();
            else
                dialog->BitBtnPrint->click();
        });
    }
    // Checks the radio whose label equals bac; with no match nothing changes and the QCOMPARE
    // fails, which catches a misspelled bin.
    void choose(TFTestBacImprimante &w, const QString &bac)
    {
        for (QRadioButton *b : w.boutonsBac)
            if (b->text() == bac)
                b->setChecked(true);
        QCOMPARE(w.bacChoisi(), bac);
    }

private slots:
    void initTestCase()
    {
        rtl::setClock(&clock);
        ui::setPrompts(&prompts);
    }
    // The global pointer is cleared before the dialog it points to is destroyed, and each hook is
    // unset before its member is destroyed with the test object.
    void cleanupTestCase()
    {
        FprintDialog = nullptr;
        dialog.reset();
        setPrintBackend(nullptr);
        ui::setPrompts(nullptr);
        rtl::setClock(nullptr);
    }
    void init()
    {
        // Reassigning keeps the member's address but empties jobs, so job counts in each test
        // start from zero.
        backend = RecordingPrintBackend{};
        backend.printerNames = {"Bureau", "Etiquettes"};
        backend.defaultName = "Bureau";
        setPrintBackend(&backend);
        prompts.clear();
        Imprimantepardefaut = "Bureau";
        dialog = std::make_unique<TFprintDialog>();
        FprintDialog = dialog.get();
    }

    void windowOffersEveryBin()
    {
        TFTestBacImprimante w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Test des bacs de l'imprimante"));
        QCOMPARE(w.boutonsBac.size(), size_t(15));
        QCOMPARE(w.bacChoisi(), QStringLiteral("Auto"));
        // Active fills the printer combo from the backend's two names and preselects the default
        // one.
        w.Active();
        QCOMPARE(w.ComboPrinterEtiquette->count(), 2);
        QCOMPARE(w.ComboPrinterEtiquette->currentText(), QStringLiteral("Bureau"));
        // The screenshot is saved only when the variable names a directory.
        const QString out = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!out.isEmpty())
            w.grab().save(out + "/testbac.png");
    }

    void binNamedOnThePage()
    {
        TFTestBacImprimante w;
        w.Active();
        choose(w, "Lower");
        // The monochrome fixture stays live for this scope, and the greyscale check below relies
        // on it.
        DossierMonochrome dossier(true);
        answerDialog(-1, false);
        w.Tester();
        QCOMPARE(backend.jobs.size(), size_t(1));
        const auto &job = backend.jobs[0];
        QCOMPARE(job.settings.printerName, QStringLiteral("Bureau"));
        QCOMPARE(job.settings.bin, QStringLiteral("Lower"));
        // A named bin carries -1 as its custom code; only "Perso" gives a number, as in
        // customBinCode.
        QCOMPARE(job.settings.customBin, -1);
        QVERIFY(job.settings.greyscale);
        QCOMPARE(job.document.pageCount(), 1);
        QCOMPARE(job.document.pages[0].texts(),
                 QStringList({"TEST DE L'IMPRIMANTE", "TEST : Lower", "04/05/2026 14:05:30"}));
        QCOMPARE(job.document.pages[0].item("QRtitre")->font.sizePt, 18.0);
        QCOMPARE(job.document.pages[0].item("QRbac")->alignment, Qt::AlignHCenter);
    }

    void customBinCode()
    {
        TFTestBacImprimante w;
        w.Active();
        choose(w, "Perso");
        // Perso with a numeric code sends 260 as the custom bin and appends the code to the page's
        // bin line.
        w.Ecode->setText("260");
        answerDialog(-1, false);
        w.Tester();
        QCOMPARE(backend.jobs.size(), size_t(1));
        QCOMPARE(backend.jobs[0].settings.customBin, 260);
        QVERIFY(backend.jobs[0].document.pages[0].withText("TEST : Perso Code : 260"));
    }

    void customBinCodeMustBeANumber()
    {
        TFTestBacImprimante w;
        w.Active();
        choose(w, "Perso");
        w.Ecode->setText("bac2");
        answerDialog(-1, false);
        // A non-numeric code must stop before any job and raise exactly one error prompt that
        // quotes the text.
        w.Tester();
        QVERIFY(backend.jobs.empty());
        QCOMPARE(prompts.count("error"), 1);
        QVERIFY(prompts.last().contains("bac2"));
    }

    void cancelledDialogPrintsNothing()
    {
        TFTestBacImprimante w;
        w.Active();
        answerDialog(-1, false, true);
        // Cancelling gives neither a job nor any prompt.
        w.Tester();
        QVERIFY(backend.jobs.empty());
        QVERIFY(prompts.shown.empty());
    }

    void printerOfTheDialogIsUsed()
    {
        TFTestBacImprimante w;
        w.Active();
        // Etiquettes is chosen in the window and row 0 (Bureau) in the dialog; the job goes to
        // Bureau while ImprimanteCible still holds the window's choice.
        w.ComboPrinterEtiquette->setCurrentText("Etiquettes");
        choose(w, "Tractor");
        QTimer::singleShot(0, [this] {
            // The window's printer is only the preselection.
            QCOMPARE(dialog->lprint->currentItem()->text(), QStringLiteral("Etiquettes"));
            dialog->lprint->setCurrentRow(0);
            dialog->BitBtnPrint->click();
        });
        w.Tester();
        QCOMPARE(backend.jobs.size(), size_t(1));
        QCOMPARE(backend.jobs[0].settings.printerName, QStringLiteral("Bureau"));
        QCOMPARE(backend.jobs[0].settings.bin, QStringLiteral("Tractor"));
        QCOMPARE(dialog->ImprimanteCible, QStringLiteral("Etiquettes"));
    }

    void previewThenPrintFromIt()
    {
        TFTestBacImprimante w;
        w.Active();
        choose(w, "Upper");
        answerDialog(-1, true);
        // The 50 ms delay gives the preview time to become the active modal widget after the
        // dialog's preview button. Printing from it makes the only job, and reject closes it so
        // that Tester can return.
        QTimer::singleShot(50, [] {
            auto *p = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
            QVERIFY(p);
            QVERIFY(p->document().pages[0].withText("TEST : Upper"));
            QVERIFY(p->printDocument());
            p->reject();
        });
        w.Tester();
        QCOMPARE(backend.jobs.size(), size_t(1));
        QCOMPARE(backend.jobs[0].settings.bin, QStringLiteral("Upper"));
    }
};

// QTEST_MAIN builds the QApplication that the widgets need.
QTEST_MAIN(TestTestBac)
#include "test_testbac.moc"
