// The print history window: order, search, delete.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "platform/db/dataset.h"
#include "print/weekly/historique.h"

#include "fixtures/dossiers.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using rtl::encodeDate;

// Each test gets a new application, dossier and history window from init, and cleanup drops them
// again, so no state is carried from one test to the next.
class TestHistorique : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    // Opened by the application fixture; cleanup resets it only after the window, because the
    // window is built over *dm.
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TFHistoPrint> w;

    // Reads the display text of column c for every row of the grid's model, from top to bottom, so
    // a test can compare a whole column against the order it expects.
    QStringList colonne(int c)
    {
        // Stays empty when the model has no rows.
        QStringList t;
        QAbstractItemModel *m = w->grille->model();
        for (int r = 0; r < m->rowCount(); ++r)
            t << m->index(r, c).data().toString();
        return t;
    }
    // Patient name of the window's current record in Qh; the tests use it to see which row the
    // search or the selection landed on.
    QString courant() { return w->Qh.FieldByName(QStringLiteral("NOMPATIENT")).asString(); }
    // Each history deletion is expected to add exactly one row to T_trace.
    int traces() { return dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_trace")).toInt(); }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        // Two rows for the same name with different days let ordre check how ties on the name are
        // ordered: the row of the 11th comes before the row of the 4th.
        const struct { const char *nom; int jour; bool mensuel; } lignes[] = {
            {"DUPONT Jean (3)", 4, false}, {"DUBOIS Marie (1)", 11, false}, {"DUPONT Jean (3)", 11, false},
            {"ARNAUD Paul (7)", 1, true},
        };
        // 0.5 is half a day added to 1 March 2024, so the clock reads midday when the rows are
        // added.
        app->horloge.set(encodeDate(2024, 3, 1) + 0.5);
        for (const auto &l : lignes)
            AjoutHistoriquePourLivraison(*dm, QString::fromUtf8(l.nom), encodeDate(2024, 3, l.jour), 1, false, 7,
                                         app->horloge);
        // The monthly flag is written straight into the table after the rows are added, only for
        // the ARNAUD row.
        dm->ADOConnection1.exec(QStringLiteral("update T_HISTOIMPRESSION set MENSUEL = -1 where NOMPATIENT like 'ARNAUD%'"));
        // The modify right is a global and is read when Delete is pressed, so it is set before the
        // window is built and reset in cleanup.
        DroitModification = true;
        w = std::make_unique<TFHistoPrint>(*dm);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup()
    {
        // The window goes first, then the dossier and the application, the reverse of the order in
        // which they were made.
        w.reset();
        DroitModification = false;
        dm.reset();
        app.reset();
    }

    // By default rows are sorted by name, and rows with equal names by date from the latest down.
    void ordre()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Historique des impressions"));
        QCOMPARE(colonne(0), (QStringList{"ARNAUD Paul (7)", "DUBOIS Marie (1)", "DUPONT Jean (3)", "DUPONT Jean (3)"}));
        QCOMPARE(colonne(1), (QStringList{"01/03/2024", "11/03/2024", "11/03/2024", "04/03/2024"}));

        // A click on the date header sorts all rows by date from the latest down, 11/03 first and
        // 01/03 last.
        w->grille->horizontalHeader()->sectionClicked(1);
        QCOMPARE(colonne(1).first(), QStringLiteral("11/03/2024"));
        QCOMPARE(colonne(1).last(), QStringLiteral("01/03/2024"));
        const QStringList parDate = colonne(1);
        // "Mensuel" and "Par..." keep the order in force.
        w->grille->horizontalHeader()->sectionClicked(3);
        QCOMPARE(colonne(1), parDate);
        QCOMPARE(w->OrdreTri, QStringLiteral("DATESEMAINIER DESC"));
        // A click back on the name header brings ARNAUD to the top again.
        w->grille->horizontalHeader()->sectionClicked(0);
        QCOMPARE(colonne(0).first(), QStringLiteral("ARNAUD Paul (7)"));

        // A screenshot is saved only when VELMA_IMAGES names a directory.
        const QString vue = qEnvironmentVariable("VELMA_IMAGES");
        if (!vue.isEmpty())
            QVERIFY(w->grab().save(QDir(vue).filePath(QStringLiteral("historique.png"))));
    }

    void recherche()
    {
        w->Enom->setFocus();
        // Each key searches with the text typed before it: at the third key, "du".
        QTest::keyClicks(w->Enom, QStringLiteral("dup"));
        // When the third key is pressed the text is "du", and DUBOIS comes before DUPONT, so row 1
        // is chosen.
        QCOMPARE(courant(), QStringLiteral("DUBOIS Marie (1)"));
        QCOMPARE(w->grille->currentIndex().row(), 1);
        // The button searches with the full "dup" and moves on to the first DUPONT, at row 2.
        w->BRecherche->click();
        QCOMPARE(courant(), QStringLiteral("DUPONT Jean (3)"));
        QCOMPARE(w->grille->currentIndex().row(), 2);
        // No match: the row stays.
        w->Enom->setText(QStringLiteral("ZORRO"));
        w->BRecherche->click();
        QCOMPARE(courant(), QStringLiteral("DUPONT Jean (3)"));
    }

    void suppression()
    {
        w->grille->setFocus();
        // Row 1 is DUBOIS in the default name order, and selecting it makes it the current record.
        w->grille->selectRow(1);
        QCOMPARE(courant(), QStringLiteral("DUBOIS Marie (1)"));

        // Without the modify right: a beep, nothing changes.
        DroitModification = false;
        QTest::keyClick(w->grille, Qt::Key_Delete);
        QCOMPARE(app->prompts.count(QStringLiteral("beep")), 1);
        QCOMPARE(app->prompts.count(QStringLiteral("yesNo")), 0);
        QCOMPARE(w->Qh.RecordCount(), 4);

        DroitModification = true;
        // The scripted answer No refuses the confirmation, so no row is removed and no trace is
        // written.
        app->prompts.answers = {ui::Answer::No};
        QTest::keyClick(w->grille, Qt::Key_Delete);
        QCOMPARE(w->Qh.RecordCount(), 4);
        QCOMPARE(traces(), 0);

        // With Yes the row is removed from the query and from the table, and the trace label is
        // built from the name and the date.
        app->prompts.answers = {ui::Answer::Yes};
        QTest::keyClick(w->grille, Qt::Key_Delete);
        QCOMPARE(app->prompts.last(), QStringLiteral("Suppression de cet historique ?"));
        QCOMPARE(w->Qh.RecordCount(), 3);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt(), 3);
        QCOMPARE(traces(), 1);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select LIBELLE from T_trace")).toString(),
                 QStringLiteral("Suppression Historique DUBOIS Marie (1)-11/03/2024"));
        // The remaining rows keep the name order.
        QCOMPARE(colonne(0), (QStringList{"ARNAUD Paul (7)", "DUPONT Jean (3)", "DUPONT Jean (3)"}));
    }
};

QTEST_MAIN(TestHistorique)
#include "test_historique.moc"
