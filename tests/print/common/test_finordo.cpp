// The end-of-prescription check before organizer sheets are printed.
#include "data/datamodule1.h"
#include "platform/db/dataset.h"
#include "print/common/finordo.h"

#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QtTest>

using rtl::encodeDate;

class TestFinOrdo : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    // The open patient file that the prescription lines and the check run against. It is rebuilt
    // for each test and reset before the application that owns it.
    std::unique_ptr<TDatamodule1> dm;
    // Id of the patient MARTIN, created in init. Lines added by ligne() belong to this patient.
    int patient = 0;

    // Adds one prescription line for the current patient. finOrdo becomes its end date
    // (DATERENOUVELLE) and ordre its position. A non-empty numeroOrdo marks the line as archived,
    // as the "lignes archivées" row shows.
    void ligne(double finOrdo, int ordre = 1, const QString &numeroOrdo = QString())
    {
        essai::Ligne l;
        l.ordre = ordre;
        l.dateRenouvelle = finOrdo;
        l.numeroOrdo = numeroOrdo;
        essai::AjouteLigne(*dm, patient, l);
    }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        patient = essai::Patient(*dm, QStringLiteral("MARTIN"));
    }
    void cleanup()
    {
        dm.reset();
        app.reset();
    }

    void testPatient_data()
    {
        // A value of 0 stands for a line with no end date; the "sans date" row shows that such a
        // line raises no alert.
        QTest::addColumn<QList<double>>("fins");        // DATERENOUVELLE of lines in ORDRE order
        QTest::addColumn<QString>("numeroOrdo");        // of every line
        QTest::addColumn<QString>("alerte");
        // Two weeks from Monday 1st July 2024: the last day printed is Sunday 14th.
        QTest::newRow("fin le dernier jour") << QList<double>{encodeDate(2024, 7, 14)} << QString() << QString();
        // Ending one day before the last printed day is enough to raise the alert. The alert names
        // the patient label and that end date.
        QTest::newRow("fin la veille") << QList<double>{encodeDate(2024, 7, 13)} << QString()
                                       << QStringLiteral("Date de fin d'ordonnance dépassée pour MARTIN Jean (12) 13/07/2024");
        // Lines in ORDRE order: no date, 10/07, 02/07, 05/07. The alert gives 10/07, the first
        // dated line in order, not the earliest date (02/07). The undated first line is skipped.
        QTest::newRow("la première dans l'ordre") << QList<double>{0, encodeDate(2024, 7, 10), encodeDate(2024, 7, 2),
                                                                   encodeDate(2024, 7, 5)}
                                                  << QString()
                                                  << QStringLiteral("Date de fin d'ordonnance dépassée pour MARTIN Jean (12) 10/07/2024");
        // The end date 01/07 falls well before the 14th, yet there is no alert: lines that carry a
        // prescription number are left out of the check.
        QTest::newRow("lignes archivées") << QList<double>{encodeDate(2024, 7, 1)} << QStringLiteral("01/06/2024")
                                          << QString();
        QTest::newRow("sans date") << QList<double>{0} << QString() << QString();
    }
    void testPatient()
    {
        QFETCH(QList<double>, fins);
        QFETCH(QString, numeroOrdo);
        QFETCH(QString, alerte);
        for (int i = 0; i < fins.size(); ++i)
            ligne(fins[i], i + 1, numeroOrdo);
        TFtestfinOrdo dlg(*dm);
        // Two weeks from Monday 1 July: the 1st plus 14 days, minus 1, gives the last printed day,
        // 14 July.
        const double dateTest = encodeDate(2024, 7, 1) + 7 * 2 - 1;
        dlg.TestPatient(QString::number(patient), QStringLiteral("MARTIN Jean (12)"), dateTest);
        // AlertePositive must agree with the memo: true exactly when an alert text was written.
        QCOMPARE(dlg.AlertePositive, !alerte.isEmpty());
        QCOMPARE(dlg.MemoAlerte->toPlainText(), alerte);
    }

    void protocole()
    {
        // MARTIN's line ends on 1 July, before the test date of 7 July. PETIT's line ends on 1
        // December, after it, so only MARTIN is concerned.
        ligne(encodeDate(2024, 7, 1));
        const int autre = essai::Patient(*dm, QStringLiteral("PETIT"));
        essai::Ligne l;
        l.dateRenouvelle = encodeDate(2024, 12, 1);
        essai::AjouteLigne(*dm, autre, l);
        const std::vector<PatientCoche> patients{{patient, QStringLiteral("MARTIN Jean (12)")},
                                                 {autre, QStringLiteral("PETIT Jean (12)")}};
        const double dateTest = encodeDate(2024, 7, 7);

        // Only the unconcerned patient: nothing shown.
        const QString nom = QStringLiteral("TFtestfinOrdo");
        // With only PETIT checked, no line has run out, so the window is never opened.
        TestFinOrdonnances(*dm, {patients[1]}, dateTest);
        QCOMPARE(app->fenetres.count(nom), 0);

        // Shown once for both; "Ne plus montrer" is stored.
        app->fenetres.script(nom, [&](QDialog &fenetre) {
            // The script is found by the class name, so the dialog it receives is a TFtestfinOrdo
            // and the downcast holds.
            auto &d = static_cast<TFtestfinOrdo &>(fenetre);
            // QCOMPARE returns from the enclosing function when it fails, which only compiles in a
            // void function. The immediately called void lambda gives it one inside this
            // int-returning script.
            [&] {
                QCOMPARE(d.windowTitle(), QStringLiteral("Test de fin d'ordonnance"));
                // No newline means a single alert line: MARTIN's. PETIT adds nothing even though
                // both patients were passed.
                QCOMPARE(d.MemoAlerte->toPlainText().count(QLatin1Char('\n')), 0);
            }();
            d.CBnepasmontrer->setChecked(true);
            return int(QDialog::Accepted);
        });
        TestFinOrdonnances(*dm, patients, dateTest);
        QCOMPARE(app->fenetres.count(nom), 1);
        // The checked "Ne plus montrer" box is stored as -1 in T_MISC.NEPASTESTERFINORDO.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select NEPASTESTERFINORDO from T_MISC")).toInt(), -1);

        // The next print command does not check.
        TestFinOrdonnances(*dm, patients, dateTest);
        // The count stays at 1 with the same patients and date: the stored flag stops the check
        // before any window opens.
        QCOMPARE(app->fenetres.count(nom), 1);
    }
};

QTEST_MAIN(TestFinOrdo)
#include "test_finordo.moc"
