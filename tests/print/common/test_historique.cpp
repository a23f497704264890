// The print history: the days a row covers, the history read once, and its
// window (order, search, delete).
#include "data/datamodule1.h"
#include "data/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "print/common/historique.h"

#include "fixtures/dossiers.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using rtl::encodeDate;

class TestHistorique : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TFHistoPrint> w;

    // Reads column c of the grid's current model as display strings, row by row in view order, so
    // sort order can be compared as a list.
    QStringList colonne(int c)
    {
        QStringList t;
        QAbstractItemModel *m = w->grille->model();
        for (int r = 0; r < m->rowCount(); ++r)
            t << m->index(r, c).data().toString();
        return t;
    }
    // Name of the record the dataset Qh is positioned on. It follows the grid's current row.
    QString courant() { return w->Qh.FieldByName(QStringLiteral("NOMPATIENT")).asString(); }
    // Number of audit rows in T_trace. Only a confirmed deletion adds one.
    int traces() { return dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_trace")).toInt(); }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        // Four history rows: patient label, day of March 2024, and a monthly flag. DUPONT has two
        // rows, so ties in the sort can be seen.
        const struct { const char *nom; int jour; bool mensuel; } lignes[] = {
            {"DUPONT Jean (3)", 4, false}, {"DUBOIS Marie (1)", 11, false}, {"DUPONT Jean (3)", 11, false},
            {"ARNAUD Paul (7)", 1, true},
        };
        // The clock is set to noon on 1 March before the rows are added, and the same clock is
        // passed to every call.
        app->horloge.set(encodeDate(2024, 3, 1) + 0.5);
        for (const auto &l : lignes)
            AjoutHistoriquePourLivraison(*dm, QString::fromUtf8(l.nom), encodeDate(2024, 3, l.jour), 1, false, 7,
                                         app->horloge);
        // ARNAUD's row is made monthly directly in the table, using -1 as true, after it was
        // added.
        dm->ADOConnection1.exec(QStringLiteral("update T_HISTOIMPRESSION set MENSUEL = -1 where NOMPATIENT like 'ARNAUD%'"));
        // The modify right is a global read by the window. It is set before the window is built
        // and cleared in cleanup so it does not leak into other tests.
        DroitModification = true;
        w = std::make_unique<TFHistoPrint>(*dm);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup()
    {
        w.reset();
        DroitModification = false;
        dm.reset();
        app.reset();
    }

    void ordre()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Historique des impressions"));
        QCOMPARE(colonne(0), (QStringList{"ARNAUD Paul (7)", "DUBOIS Marie (1)", "DUPONT Jean (3)", "DUPONT Jean (3)"}));
        // The default order is by name, and for DUPONT's two rows the 11/03 row comes before
        // 04/03, so within a name the newest date comes first.
        QCOMPARE(colonne(1), (QStringList{"01/03/2024", "11/03/2024", "11/03/2024", "04/03/2024"}));

        // The header signal is emitted directly, without a real click, to ask for the date sort:
        // newest first, 11/03 down to 01/03.
        w->grille->horizontalHeader()->sectionClicked(1);
        QCOMPARE(colonne(1).first(), QStringLiteral("11/03/2024"));
        QCOMPARE(colonne(1).last(), QStringLiteral("01/03/2024"));
        const QStringList parDate = colonne(1);
        // "Mensuel" and "Par..." keep the order in force.
        w->grille->horizontalHeader()->sectionClicked(3);
        QCOMPARE(colonne(1), parDate);
        // The sort clause in force stays the date-descending one after the click on column 3.
        QCOMPARE(w->OrdreTri, QStringLiteral("DATESEMAINIER DESC"));
        w->grille->horizontalHeader()->sectionClicked(0);
        QCOMPARE(colonne(0).first(), QStringLiteral("ARNAUD Paul (7)"));

        // Saves a screenshot of the window only when this environment variable names a folder;
        // otherwise nothing is written.
        const QString vue = qEnvironmentVariable("VELMA_IMAGES");
        if (!vue.isEmpty())
            QVERIFY(w->grab().save(QDir(vue).filePath(QStringLiteral("historique.png"))));
    }

    void recherche()
    {
        w->Enom->setFocus();
        // Each key searches with the text typed before it: at the third key, "du".
        QTest::keyClicks(w->Enom, QStringLiteral("dup"));
        QCOMPARE(courant(), QStringLiteral("DUBOIS Marie (1)"));
        QCOMPARE(w->grille->currentIndex().row(), 1);
        // The button searches with the whole text "dup" and moves on to DUPONT, on row 2.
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
        w->grille->selectRow(1);
        QCOMPARE(courant(), QStringLiteral("DUBOIS Marie (1)"));

        // Without the modify right: a beep, nothing changes.
        DroitModification = false;
        // Without the right, Delete only beeps: no question is asked and all 4 records stay.
        QTest::keyClick(w->grille, Qt::Key_Delete);
        QCOMPARE(app->prompts.count(QStringLiteral("beep")), 1);
        QCOMPARE(app->prompts.count(QStringLiteral("yesNo")), 0);
        QCOMPARE(w->Qh.RecordCount(), 4);

        DroitModification = true;
        // Answering No to the question leaves the dataset and the table unchanged and writes no
        // trace.
        app->prompts.answers = {ui::Answer::No};
        QTest::keyClick(w->grille, Qt::Key_Delete);
        QCOMPARE(w->Qh.RecordCount(), 4);
        QCOMPARE(traces(), 0);

        app->prompts.answers = {ui::Answer::Yes};
        QTest::keyClick(w->grille, Qt::Key_Delete);
        QCOMPARE(app->prompts.last(), QStringLiteral("Suppression de cet historique ?"));
        QCOMPARE(w->Qh.RecordCount(), 3);
        // The deletion reaches the table as well as the dataset: 3 rows are left in
        // T_HISTOIMPRESSION.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt(), 3);
        QCOMPARE(traces(), 1);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select LIBELLE from T_trace")).toString(),
                 QStringLiteral("Suppression Historique DUBOIS Marie (1)-11/03/2024"));
        QCOMPARE(colonne(0), (QStringList{"ARNAUD Paul (7)", "DUPONT Jean (3)", "DUPONT Jean (3)"}));
    }

    void couverture_data()
    {
        QTest::addColumn<int>("nbJour");
        QTest::addColumn<bool>("mensuel");
        QTest::addColumn<bool>("exporte");
        QTest::addColumn<int>("jours");
        QTest::newRow("semainier") << 7 << false << false << 7;
        // A stored day count of 0 marks an old row. Its length is inferred from the monthly flag:
        // 7 days for weekly, 28 for monthly.
        QTest::newRow("ancienne ligne hebdomadaire") << 0 << false << false << 7;
        QTest::newRow("ancienne ligne mensuelle") << 0 << true << false << 28;
        // A stored non-zero count is used as is, whatever the monthly flag says: 28 days either
        // way, and 14 for a 14-day run.
        QTest::newRow("carte mensuelle") << 28 << true << false << 28;
        QTest::newRow("séquentiel 1 jour") << 1 << false << false << 1;
        QTest::newRow("séquentiel 14 jours") << 14 << false << false << 14;
        QTest::newRow("séquentiel 28 jours") << 28 << false << false << 28;
        // The export flag does not change the length; it is only carried through to
        // Couverture::exporte.
        QTest::newRow("export robot 10 jours") << 10 << false << true << 10;
    }
    void couverture()
    {
        QFETCH(int, nbJour);
        QFETCH(bool, mensuel);
        QFETCH(bool, exporte);
        QFETCH(int, jours);
        const rtl::TDateTime lundi = encodeDate(2024, 3, 11);
        // A first day that carries a time still starts the period on its day.
        const Couverture c = CouvertureHistorique(lundi + 0.75, nbJour, mensuel, exporte);
        QCOMPARE(c.premier, lundi);
        QCOMPARE(c.dernier, lundi + jours - 1);
        QCOMPARE(c.exporte, exporte);
    }

    void dernierJourCouvert()
    {
        const rtl::TDateTime j = encodeDate(2024, 3, 1);
        // An empty list gives 0.0, the same value as for a patient with no history.
        QCOMPARE(DernierJourCouvert({}), 0.0);
        // A 28-day card, then a weekly sheet that starts later but ends
        // sooner, then a 3-day card: the latest end wins, not the latest row.
        const std::vector<Couverture> l = {CouvertureHistorique(j, 28, false), CouvertureHistorique(j + 7, 7, false),
                                           CouvertureHistorique(j + 14, 3, false)};
        // The ends are j+27 for the 28-day card, j+13 for the weekly sheet starting at j+7, and
        // j+16 for the 3-day card starting at j+14. The maximum, j+27, wins.
        QCOMPARE(DernierJourCouvert(l), j + 27);
        // Without the 28-day card the 3-day card's end, j+16, is the latest.
        QCOMPARE(DernierJourCouvert({l[1], l[2]}), j + 16);
    }

    void historiqueLuEnUneFois()
    {
        db::Connection &c = dm->ADOConnection1;
        const QString insere = QStringLiteral(
            "insert into T_HISTOIMPRESSION (NOPATIENT, DATESEMAINIER, MENSUEL, EXPORT, NBJOUR) values (?, ?, 0, ?, ?)");
        const rtl::TDateTime j = encodeDate(2024, 3, 11);
        // Patient 2: a print and, recorded after it, an export of the same
        // week; then an older print recorded last. Patient 3: the export first.
        c.exec(insere, {2, j, 0, 7});
        c.exec(insere, {2, j, -1, 7});
        c.exec(insere, {2, j - 7, 0, 7});
        c.exec(insere, {3, j, -1, 3});
        c.exec(insere, {3, j, 0, 7});
        Historiques h;
        h.Lit(c);
        auto sorte = [&](qint64 no) {
            QStringList l;
            for (const Couverture &x : h.lignes(no))
                l << rtl::toDate(x.premier).toString(QStringLiteral("dd/MM")) + (x.exporte ? "E" : "I")
                        + QString::number(x.dernier - x.premier + 1);
            return l;
        };
        // Rows come back sorted by first day, so the older print recorded last comes first. Rows
        // starting on the same day keep the order they were recorded in, as patient 3's
        // export-first result confirms.
        QCOMPARE(sorte(2), (QStringList{"04/03I7", "11/03I7", "11/03E7"}));
        QCOMPARE(sorte(3), (QStringList{"11/03E3", "11/03I7"}));
        // The rows of the window's fixture: weekly sheets of 7 days, the monthly one of 7 (it says 7 days).
        QCOMPARE(sorte(1), (QStringList{"01/03I7", "04/03I7", "11/03I7", "11/03I7"}));
        // An unknown patient gets an empty list and a last covered day of 0.0.
        QCOMPARE(h.lignes(99).size(), size_t(0));
        QCOMPARE(h.DernierJourCouvert(99), 0.0);
        // Patient 3's export covers j to j+2 and the print covers j to j+6, so the latest end is
        // j+6.
        QCOMPARE(h.DernierJourCouvert(3), j + 6);
        // The latest ends alone, as the alert reads them: the same days.
        const auto derniers = DerniersJoursCouverts(c);
        QCOMPARE(derniers.size(), size_t(3));
        for (const qint64 no : {1, 2, 3})
            QCOMPARE(derniers.at(no), h.DernierJourCouvert(no));
        QCOMPARE(derniers.at(3), j + 6);
        QVERIFY(!derniers.count(99));
    }
};

QTEST_MAIN(TestHistorique)
#include "test_historique.moc"
