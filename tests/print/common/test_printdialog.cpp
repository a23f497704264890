// The shared print dialog: printer preselection, copies, duplex, the
// caller's answer; and the page setup the report forms run.
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/printbackend.h"
#include "platform/ui/prompts.h"
#include "print/common/pagesetup.h"
#include "print/common/printdialog.h"

#include "fixtures/monochrome.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace report;

// Drives the shared print dialog modally through its buttons and checks the choices it leaves in
// the globals, then the page setup MiseEnPage applies to a Report for each group of forms, against
// a recording print backend.
class TestPrintDialog : public QObject {
    Q_OBJECT
    RecordingPrintBackend backend;
    // Records each prompt text instead of showing it; noPrinterInstalled reads the last one.
    ui::ScriptedPrompts prompts;

    /// Shows the dialog modally and runs an action on it once it is up.
    int showAndDo(TFprintDialog &d, std::function<void()> action)
    {
        // A zero-delay single shot only runs once exec() has started its event loop, so the action
        // sees the dialog already shown; the dialog is captured by reference, which holds because
        // exec() blocks until the lambda has run.
        QTimer::singleShot(0, [&d, action] {
            action();
            // If the action did not close the dialog, rejecting it ends exec(); without this the
            // test would wait forever.
            if (d.isVisible())
                d.reject();
        });
        return d.exec();
    }

private slots:
    // Runs before every test: a fresh backend (no jobs recorded, three printers, "Mensuel" as the
    // system default) and every printing global reset, so no choice or preset leaks from one test
    // to the next.
    void init()
    {
        backend = RecordingPrintBackend{};
        backend.printerNames = {"Bureau", "Etiquettes", "Mensuel"};
        backend.defaultName = "Mensuel";
        setPrintBackend(&backend);
        ui::setPrompts(&prompts);
        prompts.clear();
        Imprimantepardefaut.clear();
        ImprimanteEtiquette.clear();
        // -1 stands for no printer chosen yet; noPrinterInstalled checks that it stays so.
        IndexImprimanteChoisie = -1;
        NomImprimanteChoisie.clear();
        BacEtiquette.clear();
        BacMensuel.clear();
        BacParDefaut.clear();
        // Known margins and label height, which marginsLabelHeightAndColour and
        // labelHeightRounding overwrite to see their effect.
        MargeGauche = 3.0f;
        Margehaut = 8.0f;
        Etiquettehauteur = 28.4f;
        // No dialog is registered by default; only dialogChoicesReachThePrintJob sets one and
        // clears it after.
        FprintDialog = nullptr;
    }
    void cleanupTestCase()
    {
        // The backend and prompts are members of this object, so they are unregistered before it
        // goes away.
        setPrintBackend(nullptr);
        ui::setPrompts(nullptr);
    }

    void preselection_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("defaultSetting");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("presetAfter");
        // Preselection order: an installed preset, else Imprimantepardefaut, else the first
        // printer. The match is exact: "etiquettes" misses "Etiquettes", so the backend's current
        // printer "Mensuel" is selected, while ImprimanteCible keeps the name it was given.
        QTest::newRow("preset installed") << "Etiquettes" << "Bureau" << "Etiquettes" << "Etiquettes";
        QTest::newRow("no preset: the default setting") << "" << "Etiquettes" << "Etiquettes" << "Etiquettes";
        QTest::newRow("nothing: the first printer") << "" << "" << "Bureau" << "Bureau";
        QTest::newRow("case differs: the current printer") << "etiquettes" << "" << "Mensuel" << "etiquettes";
        QTest::newRow("not installed: the current printer") << "Ancienne" << "Bureau" << "Mensuel" << "Ancienne";
    }
    void preselection()
    {
        QFETCH(QString, preset);
        QFETCH(QString, defaultSetting);
        QFETCH(QString, selected);
        QFETCH(QString, presetAfter);
        TFprintDialog d;
        d.ImprimanteCible = preset;
        Imprimantepardefaut = defaultSetting;
        d.Active();
        // Three items, one for each name in backend.printerNames.
        QCOMPARE(d.lprint->count(), 3);
        QCOMPARE(d.lprint->currentItem()->text(), selected);
        QCOMPARE(d.ImprimanteCible, presetAfter);
    }

    // With neither preset nor default, Active() stores the first printer "Bureau" as the preset,
    // so a default set afterwards does not change the next selection.
    void firstPrinterStaysThePresetOfLaterCallers()
    {
        TFprintDialog d;
        d.Active();
        QCOMPARE(d.ImprimanteCible, QStringLiteral("Bureau"));
        Imprimantepardefaut = "Etiquettes";   // set later: the stored preset wins
        d.Active();
        QCOMPARE(d.lprint->currentItem()->text(), QStringLiteral("Bureau"));
    }

    void currentPrinterIsTheLastOneUsed()
    {
        // Makes "Etiquettes" the current printer, so the absent preset falls back to it rather
        // than to the backend default "Mensuel".
        setApplicationPrinter("Etiquettes");
        TFprintDialog d;
        d.ImprimanteCible = "Absente";
        d.Active();
        QCOMPARE(d.lprint->currentItem()->text(), QStringLiteral("Etiquettes"));
    }

    void previewAnswerAndCopiesReset()
    {
        TFprintDialog d;
        d.ImprimanteCible = "Mensuel";
        const int r = showAndDo(d, [&] {
            QCOMPARE(d.copies->value(), 1);
            // The screenshot is only saved when VELMA_PNG_DIR is set.
            const QString out = qEnvironmentVariable("VELMA_PNG_DIR");
            if (!out.isEmpty())
                d.grab().save(out + "/impression.png");
            d.copies->setValue(3);
            d.CBrectoVerso->setChecked(true);
            // The preview button accepts the dialog, so showAndDo has nothing left to reject.
            d.BitBtnApercu->click();
        });
        QCOMPARE(r, int(QDialog::Accepted));
        QVERIFY(d.apercu());
        QCOMPARE(d.nombreCopies(), 3);
        // 2 is the place of "Mensuel" in backend.printerNames.
        QCOMPARE(IndexImprimanteChoisie, 2);
        QCOMPARE(NomImprimanteChoisie, QStringLiteral("Mensuel"));

        // Next command: copies back to 1, duplex as it was left.
        const int r2 = showAndDo(d, [&] {
            // Each new exec() puts the copy count back to 1, while the duplex box keeps its state.
            QCOMPARE(d.copies->value(), 1);
            QVERIFY(d.CBrectoVerso->isChecked());
            // Row 0 is "Bureau", which gives index 0 below.
            d.lprint->setCurrentRow(0);
            d.BitBtnPrint->click();
        });
        QCOMPARE(r2, int(QDialog::Accepted));
        QVERIFY(!d.apercu());
        QCOMPARE(IndexImprimanteChoisie, 0);
        QCOMPARE(NomImprimanteChoisie, QStringLiteral("Bureau"));
    }

    void cancelLeavesTheChoiceAsItWas()
    {
        TFprintDialog d;
        IndexImprimanteChoisie = 1;
        NomImprimanteChoisie = "Etiquettes";
        d.CBapercu->setChecked(true);
        const int r = showAndDo(d, [&] {
            d.lprint->setCurrentRow(0);
            // Closing rejects the dialog: the chosen index and name keep the values set before,
            // and the preview box keeps its tick.
            d.BitBtnClose->click();
        });
        QCOMPARE(r, int(QDialog::Rejected));
        QCOMPARE(IndexImprimanteChoisie, 1);
        QCOMPARE(NomImprimanteChoisie, QStringLiteral("Etiquettes"));
        QVERIFY(d.apercu());
    }

    void noPrinterInstalled()
    {
        backend.printerNames.clear();
        backend.defaultName.clear();
        setPrintBackend(&backend);
        TFprintDialog d;
        const int r = showAndDo(d, [&] {
            QCOMPARE(d.lprint->count(), 0);
            d.BitBtnPrint->click();
            // With an empty list, Print shows the prompt below and keeps the dialog open; only the
            // preview can then accept it.
            QVERIFY(d.isVisible());   // printing needs a printer
            QCOMPARE(prompts.last(), QStringLiteral("Aucune imprimante n'est installée."));
            d.BitBtnApercu->click();  // the preview does not
        });
        QCOMPARE(r, int(QDialog::Accepted));
        QVERIFY(d.apercu());
        // The preview was accepted without a printer, so the index is still -1.
        QCOMPARE(IndexImprimanteChoisie, -1);
    }

    // ------------------------------------------------------------ page setup

    void binByName_data()
    {
        // One row per group: the label, monthly and default bin settings, the bin the report was
        // designed with, and the bin expected in the print settings.
        QTest::addColumn<int>("groupe");
        QTest::addColumn<QString>("etiquette");
        QTest::addColumn<QString>("mensuel");
        QTest::addColumn<QString>("defaut");
        QTest::addColumn<QString>("designed");
        QTest::addColumn<QString>("bin");
        QTest::newRow("weekly sheet, Tractor") << int(GroupeEtat::Semainiers) << "Tractor" << "Lower" << "Upper" << "Auto" << "Tractor";
        // Bin names are matched with their case: "tractor" is not in the table, so the designed
        // "Auto" stays.
        QTest::newRow("weekly sheet, tractor") << int(GroupeEtat::Semainiers) << "tractor" << "Lower" << "Upper" << "Auto" << "Auto";
        QTest::newRow("weekly sheet, empty") << int(GroupeEtat::Semainiers) << "" << "Lower" << "Upper" << "Auto" << "Auto";
        QTest::newRow("label-row sheet") << int(GroupeEtat::SemainiersEtiquettes) << "Cassette" << "Lower" << "Upper" << "Auto" << "Cassette";
        QTest::newRow("monthly supplement") << int(GroupeEtat::SupplementMensuel) << "Manual" << "Lower" << "Upper" << "Auto" << "Manual";
        // Cards and labels take the monthly bin "Lower", not the label bin "Manual".
        QTest::newRow("monthly card") << int(GroupeEtat::CartesEtEtiquettes) << "Manual" << "Lower" << "Upper" << "Auto" << "Lower";
        QTest::newRow("anticoagulant labels") << int(GroupeEtat::EtiquettesAVK) << "" << "LargeCapacity" << "" << "Auto" << "LargeCapacity";
        QTest::newRow("report") << int(GroupeEtat::Rapports) << "Lower" << "Lower" << "EnvManual" << "Auto" << "EnvManual";
        // The default bin "Bac 2" is not a table name, and the designed "First" is kept.
        QTest::newRow("report designed First") << int(GroupeEtat::Rapports) << "" << "" << "Bac 2" << "First" << "First";
        QTest::newRow("duplex report") << int(GroupeEtat::RapportsRectoVerso) << "" << "" << "Last" << "Auto" << "Last";
        // The erasure certificate keeps its designed bin even with every setting at "Lower".
        QTest::newRow("erasure certificate") << int(GroupeEtat::DroitOubli) << "Lower" << "Lower" << "Lower" << "Auto" << "Auto";
    }
    void binByName()
    {
        QFETCH(int, groupe);
        QFETCH(QString, etiquette);
        QFETCH(QString, mensuel);
        QFETCH(QString, defaut);
        QFETCH(QString, designed);
        QFETCH(QString, bin);
        BacEtiquette = etiquette;
        BacMensuel = mensuel;
        BacParDefaut = defaut;
        Report r;
        r.designedBin = designed;
        MiseEnPage(r, GroupeEtat(groupe));
        QCOMPARE(r.effectivePrintSettings().bin, bin);
    }

    void everyNameOfTheTable()
    {
        // Each of the 14 table names maps to itself.
        for (const char *n : {"First", "Upper", "Lower", "Middle", "Manual", "Envelope", "EnvManual", "Auto",
                              "Tractor", "SmallFormat", "LargeFormat", "LargeCapacity", "Cassette", "Last"})
            QCOMPARE(BacParNom(QString::fromLatin1(n)).value_or(QString()), QString::fromLatin1(n));
        // An unknown name, or a known one with a leading space, gives an empty optional.
        QVERIFY(!BacParNom("Perso"));
        QVERIFY(!BacParNom(" Lower"));
    }

    void marginsLabelHeightAndColour_data()
    {
        QTest::addColumn<int>("groupe");
        QTest::addColumn<bool>("margins");
        QTest::addColumn<bool>("labelHeight");
        QTest::addColumn<bool>("colourStep");
        // Sheet groups take MargeGauche and Margehaut; only label-row sheets and cards take the
        // label height; every group but the erasure certificate turns greyscale in a monochrome
        // dossier.
        QTest::newRow("weekly sheets") << int(GroupeEtat::Semainiers) << true << false << true;
        QTest::newRow("label-row sheets") << int(GroupeEtat::SemainiersEtiquettes) << true << true << true;
        QTest::newRow("monthly supplement") << int(GroupeEtat::SupplementMensuel) << true << false << true;
        QTest::newRow("cards and labels") << int(GroupeEtat::CartesEtEtiquettes) << true << true << true;
        QTest::newRow("anticoagulant labels") << int(GroupeEtat::EtiquettesAVK) << true << false << true;
        QTest::newRow("duplex reports") << int(GroupeEtat::RapportsRectoVerso) << false << false << true;
        QTest::newRow("reports") << int(GroupeEtat::Rapports) << false << false << true;
        QTest::newRow("erasure certificate") << int(GroupeEtat::DroitOubli) << false << false << false;
    }
    void marginsLabelHeightAndColour()
    {
        QFETCH(int, groupe);
        QFETCH(bool, margins);
        QFETCH(bool, labelHeight);
        QFETCH(bool, colourStep);
        MargeGauche = 4.5f;
        Margehaut = 12.0f;
        Etiquettehauteur = 30.0f;
        // Marks the dossier as monochrome, which is what sets greyscale where colourStep is true.
        DossierMonochrome dossier(true);
        Report r;
        r.page.leftMm = 6;
        r.page.topMm = 10;
        r.page.units = Units::Millimetres;
        r.detail().height = 20;
        MiseEnPage(r, GroupeEtat(groupe));
        QCOMPARE(r.page.leftMm, margins ? 4.5 : 6.0);
        QCOMPARE(r.page.topMm, margins ? 12.0 : 10.0);
        // The right margin comes out at 10 mm in every group.
        QCOMPARE(r.page.rightMm, 10.0);
        QCOMPARE(r.detail().heightMm(), labelHeight ? 30.0 : 20.0);
        QCOMPARE(r.printSettings.greyscale, colourStep);
    }

    void labelHeightRounding_data()
    {
        QTest::addColumn<float>("setting");
        QTest::addColumn<double>("mm");
        // The setting is rounded to one decimal: 28.44 gives 28.4 and 28.46 gives 28.5; 0 is read
        // as 28.4.
        QTest::newRow("28.4") << 28.4f << 28.4;
        QTest::newRow("28.44") << 28.44f << 28.4;
        QTest::newRow("28.46") << 28.46f << 28.5;
        QTest::newRow("0 reads as 28.4") << 0.0f << 28.4;
    }
    void labelHeightRounding()
    {
        QFETCH(float, setting);
        QFETCH(double, mm);
        Etiquettehauteur = setting;
        Report r;
        // The sheet is designed at 140 % zoom, yet the height is checked in millimetres, so the
        // zoom must not change it.
        r.page.zoom = 140;   // a sheet designed in screen pixels at 140 %
        MiseEnPage(r, GroupeEtat::SemainiersEtiquettes);
        QVERIFY(qAbs(r.detail().heightMm() - mm) < 1e-9);
    }

    void dialogChoicesReachThePrintJob()
    {
        TFprintDialog d;
        // Registered so that printing reads the copies and duplex chosen in this dialog.
        FprintDialog = &d;
        BacParDefaut = "Tractor";
        DossierMonochrome dossier(true);
        d.ImprimanteCible = "Etiquettes";
        showAndDo(d, [&] {
            d.copies->setValue(4);
            d.CBrectoVerso->setChecked(true);
            d.BitBtnPrint->click();
        });
        Report r;
        r.title = "Liste";
        r.setDetailCount(1);
        r.detail().height = 10;
        r.detail().addLabel("x", 0, 0, "Liste des patients");
        // MiseEnPage runs when printing starts, after the dialog's choices are known, so they
        // reach the job's settings.
        r.onStart = [&r] { MiseEnPage(r, GroupeEtat::RapportsRectoVerso); };
        QVERIFY(r.print());
        QCOMPARE(backend.jobs.size(), size_t(1));
        const PrintSettings &s = backend.jobs[0].settings;
        QCOMPARE(s.printerName, QStringLiteral("Etiquettes"));
        QCOMPARE(s.copies, 4);
        QVERIFY(s.duplex);
        QVERIFY(s.greyscale);
        // The duplex report group takes the default bin "Tractor".
        QCOMPARE(s.bin, QStringLiteral("Tractor"));

        // A report outside the duplex group stays one-sided.
        Report plain;
        plain.setDetailCount(1);
        plain.onStart = [&plain] { MiseEnPage(plain, GroupeEtat::Rapports); };
        QVERIFY(plain.print());
        // The dialog's duplex tick does not reach a report outside the duplex group, but its four
        // copies do.
        QVERIFY(!backend.jobs[1].settings.duplex);
        QCOMPARE(backend.jobs[1].settings.copies, 4);
        // d is destroyed at the end of this test, so the global must not keep pointing at it.
        FprintDialog = nullptr;
    }

    void chosenPrinterFollowsItsNameNotItsPlace()
    {
        // The list changed since the choice: the name still designates the printer.
        IndexImprimanteChoisie = 0;
        // Index 0 is "Bureau", but the stored name "Mensuel" is the one applied; once the name is
        // empty, index 0 gives "Bureau".
        NomImprimanteChoisie = "Mensuel";
        Report r;
        AppliqueImprimante(r);
        QCOMPARE(r.printSettings.printerName, QStringLiteral("Mensuel"));
        NomImprimanteChoisie.clear();
        AppliqueImprimante(r);
        QCOMPARE(r.printSettings.printerName, QStringLiteral("Bureau"));
    }
};

QTEST_MAIN(TestPrintDialog)
#include "test_printdialog.moc"
