/*
 * Tests two searches run on a patient folder: the prescriptions of a drug picked in the drug
 * chooser, and prescription lines found by batch number, both through ChercheLot and through its
 * window. Patient and Ligne write rows straight into T_PATIENT and T_PRESCRIPTION. Each test
 * builds its own Application, so no folder is shared between tests. The chooser is driven by
 * app.fenetres.script, whose callback acts on the dialog and returns its result.
 */
#include "data/datamodule1.h"
#include "data/globals.h"
#include "drugs/recherches.h"
#include "drugs/wchoixbcb.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using fixtures::Application;

namespace {

// Inserts an active or inactive patient, storing -1 or 0 in ACTIF, and returns the new row id.
qint64 Patient(db::Connection &c, const QString &nom, const QString &prenom, bool actif)
{
    c.exec("insert into T_PATIENT (NOM, PRENOM, ACTIF, MEDECIN) values (?, ?, ?, 'Dr Patient')",
           {nom, prenom, actif ? -1 : 0});
    return c.lastInsertId();
}

// Writes one prescription line whose end date is its start plus 30. The archive text goes to
// NUMEROORDO. colonneLot from 1 to 4 then writes the batch into NOLOT1 to NOLOT4 of that same
// line, using the insert's id; 0 leaves every batch column empty.
void Ligne(db::Connection &c, qint64 patient, const QString &nompatient, const QString &cip, const QString &nom,
           double debut, const QString &archive = {}, int colonneLot = 0, const QString &lot = {})
{
    c.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMPATIENT, CODECIP, NOMMED, DATEDEBUT, DATEFIN, NUMEROORDO, QTE1, "
           "QTE3, MEDECIN) values (?, ?, ?, ?, ?, ?, ?, 1, 0.5, 'Dr Ligne')",
           {patient, nompatient, cip, nom, debut, debut + 30, archive});
    if (colonneLot > 0)
        c.exec(QStringLiteral("update T_PRESCRIPTION set NOLOT%1 = ? where NOPRESCRIP = ?").arg(colonneLot),
               {lot, c.lastInsertId()});
}

} // namespace

class TestRecherches : public QObject {
    Q_OBJECT
private slots:
    void medicament();
    void lot_data();
    void lot();
    void lotFenetre();
};

void TestRecherches::medicament()
{
    Application app;
    auto dm = app.ouvreDossier();
    auto dib = app.ouvreBaseDib();
    db::Connection &c = dm->ADOConnection1;
    const qint64 a = Patient(c, "DUPONT", "Jean", true);
    const qint64 b = Patient(c, "MARTIN-DES-CHAMPS-ÉLYSÉES", "Marie-Françoise", true);
    const qint64 inactif = Patient(c, "ANCIEN", "Paul", false);
    const QString kard = fixtures::kKardegic.cip;
    // The drug search keeps three of these lines: both active patients' lines, including the
    // archived one. It drops the inactive patient, the other drug, and patient 999, who has no
    // T_PATIENT row.
    Ligne(c, a, "DUPONT Jean", kard, "KARDEGIC", 45000);
    Ligne(c, b, "MARTIN Marie", kard, "KARDEGIC", 45300);
    Ligne(c, a, "DUPONT Jean", kard, "KARDEGIC", 44000, "01/01/2021");   // archived: listed too
    Ligne(c, inactif, "ANCIEN Paul", kard, "KARDEGIC", 45400);
    Ligne(c, b, "MARTIN Marie", fixtures::kDoliprane.cip, "DOLIPRANE", 45350);
    Ligne(c, 999, "SUPPRIMÉ", kard, "KARDEGIC", 45360);

    TFchercheMedoc w(c, dib.get());
    // The script types a search in the chooser, runs it and returns 1, the result the chooser
    // gives when a drug is chosen.
    app.fenetres.script("TFchoixBCB", [](QDialog &fenetre) {
        auto &ch = static_cast<TFchoixBCB &>(fenetre);
        ch.Erecherche->setText("KARD");
        ch.BtnChercheClick();
        return 1;
    });
    w.BtnChoix->click();
    QCOMPARE(w.Lcode->text(), kard);
    QCOMPARE(w.Lnom->text(), fixtures::kKardegic.libelle);
    QAbstractItemModel *m = w.Grille->model();
    QCOMPARE(m->rowCount(), 3);
    QStringList lignes;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cellules;
        for (int col = 0; col < m->columnCount(); ++col)
            cellules << m->index(r, col).data().toString();
        lignes << cellules.join('|');
    }
    // Rows come latest start first. Names come from T_PATIENT, not from the NOMPATIENT stored on
    // the line. Start 45300 shows as 09/01/2024 and its end as 30 days later. QTE1 and QTE3 show
    // as 1 and 0,5, and the other doses are empty.
    QCOMPARE(lignes, (QStringList{"09/01/2024|08/02/2024|MARTIN-DES-CHAMPS-ÉLYSÉES|Marie-Françoise|1||0,5|",
                                  "15/03/2023|14/04/2023|DUPONT|Jean|1||0,5|",
                                  "18/06/2020|18/07/2020|DUPONT|Jean|1||0,5|"}));
    QStringList titres;
    for (int col = 0; col < m->columnCount(); ++col)
        titres << m->headerData(col, Qt::Horizontal).toString();
    QCOMPARE(titres, (QStringList{"Début", "Fin", "Nom", "Prénom", "Matin", "Midi", "Soir", "Coucher"}));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QDir::temp().filePath("velma-recherche-medicament.png"));

    // The chooser closed: the search stays as it was.
    app.fenetres.script("TFchoixBCB", [](QDialog &) { return 2; });
    // A result of 2 closes the chooser without a choice, and the code and the grid keep the
    // earlier search.
    w.BtnChoix->click();
    QCOMPARE(w.Lcode->text(), kard);
    QCOMPARE(m->rowCount(), 3);
}

// The batch is written in each of the four columns in turn; the last row also searches in
// lowercase.
void TestRecherches::lot_data()
{
    QTest::addColumn<int>("colonne");
    QTest::addColumn<QString>("cherche");
    QTest::newRow("NOLOT1") << 1 << "AB123";
    QTest::newRow("NOLOT2") << 2 << "AB123";
    QTest::newRow("NOLOT3") << 3 << "AB123";
    QTest::newRow("NOLOT4") << 4 << "AB123";
    QTest::newRow("casse ignorée") << 4 << "ab123";
}

void TestRecherches::lot()
{
    QFETCH(int, colonne);
    QFETCH(QString, cherche);
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 a = Patient(c, "DUPONT", "Jean", true);
    Ligne(c, a, "DUPONT Jean", "3327291", "KARDEGIC", 45000, {}, colonne, "AB123");
    Ligne(c, a, "DUPONT Jean", "3148716", "DOLIPRANE", 45000, {}, colonne, "AB1234");   // not the same batch
    // Only an exact batch matches: "AB1234" is not returned for "AB123", and the beginning "AB12"
    // finds nothing.
    QCOMPARE(ChercheLot(c, cherche), (std::vector<LigneLot>{{"DUPONT Jean", "3327291", "KARDEGIC"}}));
    QVERIFY(ChercheLot(c, "AB12").empty());
}

void TestRecherches::lotFenetre()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 a = Patient(c, "DUPONT", "Jean", true);
    const qint64 b = Patient(c, "ZOLA", "Émile", false);
    Ligne(c, a, "DUPONT Jean", "3327291", "KARDEGIC 75 MG POUDRE POUR SOLUTION BUVABLE EN SACHET-DOSE", 45000, {}, 2,
          "L2024-07");
    Ligne(c, b, "ZOLA Émile", "3148716", "DOLIPRANE", 45000, "01/01/2024", 3, "L2024-07");
    Ligne(c, 999, "AAA supprimé", "3098145", "PREVISCAN", 45000, {}, 1, "l2024-07");
    TFchercheLot w(c);
    // Empty: nothing done.
    w.BtnAfficher->click();
    // Clicking with an empty box does nothing and shows no prompt.
    QCOMPARE(app.prompts.shown.size(), size_t(0));
    // Typed, then Enter.
    QTest::keyClicks(w.Enolot, "L2024-07");
    // Enter in the batch box runs the same search as the button.
    QTest::keyClick(w.Enolot, Qt::Key_Return);
    QCOMPARE(w.Grille->rowCount(), 3);
    QStringList lignes;
    for (int r = 0; r < w.Grille->rowCount(); ++r)
        lignes << w.Grille->item(r, 0)->text() + '|' + w.Grille->item(r, 1)->text() + '|' + w.Grille->item(r, 2)->text();
    QCOMPARE(lignes, (QStringList{"??|3098145|PREVISCAN",
                                  "DUPONT Jean|3327291|KARDEGIC 75 MG POUDRE POUR SOLUTION BUVABLE EN SACHET-DOSE",
                                  "ZOLA Émile|3148716|DOLIPRANE"}));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QDir::temp().filePath("velma-recherche-lot.png"));

    // Unknown batch: a beep, the message, an empty grid.
    w.Enolot->setText("INCONNU");
    // An unknown batch empties the grid, beeps once and shows one message, with the beep recorded
    // before the message.
    w.BtnAfficher->click();
    QCOMPARE(w.Grille->rowCount(), 0);
    QCOMPARE(app.prompts.count("beep"), 1);
    QCOMPARE(app.prompts.texts(), QStringList{"Ce code n'a pas été trouvé"});
    QCOMPARE(app.prompts.shown.front().kind, "beep");
}

QTEST_MAIN(TestRecherches)
#include "test_recherches.moc"
