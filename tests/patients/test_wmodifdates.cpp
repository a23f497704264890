/*
 * Tests the date-change feature for prescription lines. AppliqueDates writes the ticked dates of a
 * ChoixDates into the current row of a prescription dataset and adds one audit row per ticked
 * date. The TFmodifDates dialog collects those ticks and dates, checks them on Ok or Enter, and
 * computes a renewal date from the start box. Database tests seed a fresh file through Traitement,
 * fill a ChoixDates through Coche, and apply it row by row. They then reread the prescription
 * table and the T_trace rows and compare them with the ticked dates.
 */
#include "data/datamodule1.h"
#include "fixtures/dossiers.h"
#include "patients/ligneprescription.h"
#include "patients/wmodifdates.h"
#include "platform/db/dataset.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Turns a calendar date into the rtl date value held by the date columns, so expectations can be
// written as year, month and day.
double J(int a, int m, int j) { return rtl::fromDate(QDate(a, m, j)); }

// Three current lines of DURAND, with every date set, and a line of another patient.
struct Traitement {
    // Key of DURAND, taken from the insert; MARTIN's key stays local because only its untouched
    // line is checked.
    qint64 durand = 0;
    // Dataset over DURAND's lines on the module's own connection, ordered by ORDRE; it is the
    // cursor handed to AppliqueDates.
    db::Dataset qpresc;

    explicit Traitement(TDatamodule1 &dm) : qpresc(&dm.ADOConnection1)
    {
        db::Connection &c = dm.ADOConnection1;
        c.exec("insert into T_PATIENT (Nom, Prenom) values ('DURAND', 'Marie')");
        durand = c.lastInsertId();
        c.exec("insert into T_PATIENT (Nom, Prenom) values ('MARTIN', 'Paul')");
        const qint64 martin = c.lastInsertId();
        const char *noms[3] = {"DOLIPRANE 500", "KARDEGIC 75", "SERESTA 10"};
        // The three lines get Ordre 1 to 3 and start dates of 10, 11 and 12 January 2024; the end,
        // verification and renewal dates are the same on all three.
        for (int i = 0; i < 3; ++i)
            c.exec("insert into T_PRESCRIPTION (NoPatient, NomMed, NumeroOrdo, Ordre, DateDebut, DateFin, "
                   "DATEVERIFICATION, DATERENOUVELLE) values (:p, :n, '', :o, :d, :f, :v, :r)",
                   {durand, noms[i], i + 1, J(2024, 1, 10 + i), J(2024, 6, 30), J(2024, 1, 12), J(2024, 4, 1)});
        // Inserted last, so a reread ordered by NoPrescrip meets it after the three DURAND lines.
        c.exec("insert into T_PRESCRIPTION (NoPatient, NomMed, NumeroOrdo, DateDebut, DateFin) "
               "values (:p, 'AUTRE', '', :d, :f)", {martin, J(2024, 1, 1), J(2024, 6, 30)});
        qpresc.setSql("Select * From T_prescription\nwhere NoPatient = :noPat\norder by ORDRE");
        qpresc.setParam("noPat", durand);
        qpresc.Open();
    }
};

// Returns every audit label in NOEVEN order, which is the order the traces were written.
QStringList Traces(db::Connection &c)
{
    QStringList t;
    db::Dataset q(&c);
    q.setSql("select LIBELLE from T_trace order by NOEVEN");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        t << q.FieldByName("LIBELLE").asString();
    return t;
}

// "-" unticked; otherwise the box's text ("" empty).
void Coche(bool &coche, rtl::TDateTime &date, const QString &texte)
{
    // Any text other than "-" ticks the box; unticked boxes carry 0, and a text LitDateBoite
    // cannot read gives -1.
    coche = texte != "-";
    date = coche ? LitDateBoite(texte).value_or(-1) : 0;
}

} // namespace

class TestModifDates : public QObject {
    Q_OBJECT
private slots:
    void appliqueDates_data();
    void appliqueDates();
    void appliqueDatesEchecNeLaisseRien();
    void dialogue();
    void renouvellement_data();
    void renouvellement();
    void dateIllisibleRefusee();
    void entreeLitLaDate();
};

void TestModifDates::appliqueDates_data()
{
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("verif");
    QTest::addColumn<QString>("renouv");
    // Expected labels for one line, in the order start, end, verification, renewal; the test
    // expects this list once per DURAND line.
    QTest::addColumn<QStringList>("traces");   // for each line

    // A ticked box with empty text still writes a trace, which ends with the patient name and a
    // bare dash.
    QTest::newRow("fin vide") << "-" << "" << "-" << "-"
                              << QStringList{"Modification date de fin du traitement DURAND-"};
    QTest::newRow("rien de coché") << "-" << "-" << "-" << "-" << QStringList{};
    QTest::newRow("les quatre") << "01/02/2019" << "28/02/2019" << "03/02/2019" << "25/04/2019"
                                << QStringList{"Modification date de début du traitement DURAND-01/02/2019",
                                               "Modification date de fin du traitement DURAND-28/02/2019",
                                               "Modification date de vérification DURAND-03/02/2019",
                                               "Modification date renouvellement DURAND-25/04/2019"};
    QTest::newRow("vérification et renouvellement vidé")
        << "-" << "-" << "15/03/2024" << ""
        << QStringList{"Modification date de vérification DURAND-15/03/2024",
                       "Modification date renouvellement DURAND-"};
}

void TestModifDates::appliqueDates()
{
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(QString, verif);
    QFETCH(QString, renouv);
    QFETCH(QStringList, traces);
    Application app;
    auto dm = app.ouvreDossier();
    Traitement t(*dm);
    ChoixDates choix;
    Coche(choix.Debut, choix.DateDebut, debut);
    Coche(choix.Fin, choix.DateFin, fin);
    Coche(choix.Verification, choix.DateVerification, verif);
    Coche(choix.Renouvellement, choix.DateRenouvelle, renouv);

    std::vector<LignePrescription> avant;
    // Each call must leave the dataset in Browse, not in edit, before the loop moves to the next
    // row.
    for (t.qpresc.First(); !t.qpresc.Eof(); t.qpresc.Next()) {
        avant.push_back(LignePrescription::Lit(t.qpresc));
        AppliqueDates(*dm, t.qpresc, choix, "DURAND");
        QCOMPARE(t.qpresc.state(), db::Dataset::State::Browse);
    }
    QCOMPARE(avant.size(), size_t(3));

    // What the file holds: the ticked dates, everything else as it was.
    db::Dataset relu(&dm->ADOConnection1);
    // NoPrescrip follows insertion order, so the three DURAND lines come back in Ordre order,
    // followed by MARTIN's line.
    relu.setSql("select * from T_PRESCRIPTION order by NoPrescrip");
    relu.Open();
    for (size_t i = 0; i < 3; ++i, relu.Next()) {
        const LignePrescription l = LignePrescription::Lit(relu);
        const LignePrescription &a = avant[i];
        // For "les quatre", every line ends with a start of 01/02/2019; for "rien de coché", each
        // line keeps its start of 10, 11 or 12 January 2024.
        QCOMPARE(l.DateDebut, choix.Debut ? choix.DateDebut : a.DateDebut);
        QCOMPARE(l.DateFin, choix.Fin ? choix.DateFin : a.DateFin);
        QCOMPARE(l.DateVerification, choix.Verification ? choix.DateVerification : a.DateVerification);
        QCOMPARE(l.DateRenouvelle, choix.Renouvellement ? choix.DateRenouvelle : a.DateRenouvelle);
        QCOMPARE(l.NomMed, a.NomMed);
    }
    // The other patient's line is untouched.
    QCOMPARE(relu.FieldByName("NomMed").asString(), "AUTRE");
    QCOMPARE(relu.FieldByName("DateFin").asDateTime(), J(2024, 6, 30));

    // One audit line per ticked date and per line, naming the patient and the date, never the drug.
    QStringList attendu;
    // The lines are processed one after another, so the trail is the per-line list three times: 12
    // labels for "les quatre", none for "rien de coché".
    for (int i = 0; i < 3; ++i)
        attendu += traces;
    const QStringList ecrites = Traces(dm->ADOConnection1);
    QCOMPARE(ecrites, attendu);
    for (const QString &e : ecrites)
        QVERIFY2(!e.contains("DOLIPRANE") && !e.contains("KARDEGIC") && !e.contains("SERESTA"), qPrintable(e));
    // When min equals max, every audit row carries the same user; the check is skipped when
    // nothing was written.
    if (!ecrites.isEmpty())
        QCOMPARE(dm->ADOConnection1.scalar("select min(NOMUTIL) || '/' || max(NOMUTIL) from T_trace").toString(),
                 "TEST/TEST");
}

void TestModifDates::appliqueDatesEchecNeLaisseRien()
{
    // The audit trail cannot be written: the line keeps its dates and is not left in edit.
    Application app;
    auto dm = app.ouvreDossier();
    Traitement t(*dm);
    // Without the audit table, the trace write inside AppliqueDates fails.
    dm->ADOConnection1.exec("drop table T_trace");
    ChoixDates choix;
    choix.Debut = choix.Fin = true;
    choix.DateDebut = J(2019, 2, 1);
    t.qpresc.First();
    // Only the start date is given; the checks below show that neither start nor end changed, in
    // the cursor or in the table.
    QVERIFY_THROWS_EXCEPTION(std::exception, AppliqueDates(*dm, t.qpresc, choix, "DURAND"));
    QCOMPARE(t.qpresc.state(), db::Dataset::State::Browse);
    QCOMPARE(t.qpresc.FieldByName("DateDebut").asDateTime(), J(2024, 1, 10));
    QCOMPARE(dm->ADOConnection1.scalar("select DateDebut from T_PRESCRIPTION where NomMed = 'DOLIPRANE 500'")
                 .toDouble(),
             J(2024, 1, 10));
    QCOMPARE(dm->ADOConnection1.scalar("select DateFin from T_PRESCRIPTION where NomMed = 'DOLIPRANE 500'")
                 .toDouble(),
             J(2024, 6, 30));
}

void TestModifDates::dialogue()
{
    Application app;
    TFmodifDates f;
    QCOMPARE(f.windowTitle(), "Modification des dates");
    for (QCheckBox *c : {f.CBDebut, f.CBFin, f.CBVerif, f.CBRenouv})
        QVERIFY(!c->isChecked());
    // Start and verification today (the fixed clock), end and renewal empty.
    QCOMPARE(f.JvDateDebut->text(), "15/03/2024");
    QCOMPARE(f.JVdateFin->text(), "");
    QCOMPARE(f.JvDateVerif->text(), "15/03/2024");
    QCOMPARE(f.JvDateRenouv->text(), "");
    QVERIFY(f.BtnOk->isDefault());
    // Six renewal entries; index 2 reads "28 jours, 2 renouvellements", matching the
    // renouvellement cases, where the index is the number of renewals.
    QCOMPARE(f.MenuRenouv->actions().size(), 6);
    QCOMPARE(f.MenuRenouv->actions().at(2)->text(), "28 jours, 2 renouvellements");

    // Unticked boxes still report their dates: the start is the clock's day, and the empty end
    // reads as 0.
    ChoixDates c = f.Choix();
    QVERIFY(!c.Debut && !c.Fin && !c.Verification && !c.Renouvellement);
    QCOMPARE(c.DateDebut, J(2024, 3, 15));
    QCOMPARE(c.DateFin, 0.0);

    f.CBFin->setChecked(true);
    f.CBVerif->setChecked(true);
    f.JvDateVerif->setText("1/2/2019");
    f.JvDateDebut->setText("n'importe quoi");   // not ticked: not checked, reads as 0
    f.show();
    // Saves a picture of the shown dialog in the temp directory; nothing compares it.
    f.grab().save(QDir::temp().filePath("velma-fmodifdates.png"));
    f.BtnOk->click();
    // Ok accepts with 1 and no prompt, and rewrites "1/2/2019" in full form.
    QCOMPARE(f.result(), 1);
    QVERIFY(app.prompts.shown.empty());
    QCOMPARE(f.JvDateVerif->text(), "01/02/2019");
    c = f.Choix();
    QVERIFY(!c.Debut && c.Fin && c.Verification && !c.Renouvellement);
    // The end box is ticked but empty, so it reads as 0.
    QCOMPARE(c.DateFin, 0.0);
    QCOMPARE(c.DateVerification, J(2019, 2, 1));
    // The start box is unticked, so its unreadable text was not checked and reads as 0.
    QCOMPARE(c.DateDebut, 0.0);

    TFmodifDates g;
    g.show();
    g.BtnAnnuler->click();
    // Cancel ends the dialog with 2, not the 1 of Ok.
    QCOMPARE(g.result(), 2);
}

void TestModifDates::renouvellement_data()
{
    QTest::addColumn<QString>("debut");
    QTest::addColumn<int>("entree");
    QTest::addColumn<QString>("attendu");
    // The expected end is the start plus 28 × (entries + 1) days, counted inclusively. From
    // 01/02/2019, 28 days end on 28/02/2019, 84 days on 25/04/2019 and 168 days on 18/07/2019. In
    // 2024 the period still ends on 28/02, so the count is in days, not months.
    QTest::newRow("pas de renouvellement") << "01/02/2019" << 0 << "28/02/2019";
    QTest::newRow("2 renouvellements") << "01/02/2019" << 2 << "25/04/2019";
    QTest::newRow("5 renouvellements") << "01/02/2019" << 5 << "18/07/2019";
    QTest::newRow("année bissextile") << "01/02/2024" << 0 << "28/02/2024";
}

void TestModifDates::renouvellement()
{
    QFETCH(QString, debut);
    QFETCH(int, entree);
    QFETCH(QString, attendu);
    Application app;
    TFmodifDates f;
    f.JvDateDebut->setText(debut);   // the start box counts, ticked or not
    // Triggers the menu action directly; the row's index is the number of renewals.
    f.MenuRenouv->actions().at(entree)->trigger();
    QCOMPARE(f.JvDateRenouv->text(), attendu);
    // Filling in the renewal date does not tick its box.
    QVERIFY(!f.CBRenouv->isChecked());
    QVERIFY(app.prompts.shown.empty());
}

void TestModifDates::dateIllisibleRefusee()
{
    Application app;
    TFmodifDates f;
    f.show();
    // A wrong date in a ticked box: refused, the dialog stays open.
    f.CBFin->setChecked(true);
    f.JVdateFin->setText("31/02/2019");
    f.BtnOk->click();
    // Result 0 means the dialog is still open and undecided; the wrong text is kept for the user
    // to correct.
    QCOMPARE(f.result(), 0);
    QVERIFY(f.isVisible());
    QCOMPARE(app.prompts.count("warning"), 1);
    QCOMPARE(app.prompts.shown.back().text, "La date de fin \"31/02/2019\" est incorrecte (jj/mm/aaaa).");
    QCOMPARE(f.JVdateFin->text(), "31/02/2019");

    // No start date to compute the renewal from: said, and the renewal box keeps its date.
    f.JvDateRenouv->setText("01/01/2025");
    f.JvDateDebut->setText("");
    // With an empty start date, the menu's slot warns and writes nothing.
    f.Renouvellement(1);
    QCOMPARE(f.JvDateRenouv->text(), "01/01/2025");
    QCOMPARE(app.prompts.count("warning"), 2);
    // An impossible start date is refused the same way, with one more warning.
    f.JvDateDebut->setText("32/01/2019");
    f.Renouvellement(1);
    QCOMPARE(f.JvDateRenouv->text(), "01/01/2025");
    QCOMPARE(app.prompts.count("warning"), 3);

    f.JVdateFin->setText("28/02/2019");
    // Once the end date is valid, the same Ok accepts and reports it.
    f.BtnOk->click();
    QCOMPARE(f.result(), 1);
    QCOMPARE(f.Choix().DateFin, J(2019, 2, 28));
}

// Enter in a date box reads the date typed and stops there: "&Ok", the
// default button, would change the dates of every line of the order.
void TestModifDates::entreeLitLaDate()
{
    Application app;
    TFmodifDates f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.JvDateDebut->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the whole box, so the typed text replaces the date already there.
    QTest::keyClick(f.JvDateDebut, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.JvDateDebut, "1/4/2024");
    QTest::keyClick(f.JvDateDebut, Qt::Key_Return);
    QVERIFY(f.isVisible());
    QCOMPARE(f.result(), 0);
    // Return rewrites the date in full form and leaves the dialog open with no result.
    QCOMPARE(f.JvDateDebut->text(), "01/04/2024");
    QTest::keyClick(f.JvDateDebut, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.JvDateDebut, "31/04/2024");
    QTest::keyClick(f.JvDateDebut, Qt::Key_Return);
    QVERIFY(f.isVisible());
    QCOMPARE(app.prompts.texts(), QStringList{"La date \"31/04/2024\" est incorrecte (jj/mm/aaaa)."});
    // The refused text is replaced by the last date that was read, and Choix returns that date.
    QCOMPARE(f.JvDateDebut->text(), "01/04/2024");
    QCOMPARE(f.Choix().DateDebut, J(2024, 4, 1));
}

// Runner for this test class; the moc include supplies the meta-object code for its slots.
QTEST_MAIN(TestModifDates)
#include "test_wmodifdates.moc"
