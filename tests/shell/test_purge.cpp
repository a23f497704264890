// The purge of old archived lines and print history, on a real dossier:
// which dates and confirmations it accepts, what it deletes and keeps, its
// count, and a failure that deletes nothing.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "shell/apropos.h"
#include "shell/purge.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Today for the fixed clock of fixtures::Application.
const QDate kAujourdhui(2024, 3, 15);

// Converts an offset in days from kAujourdhui into the date value stored in DATEFIN and
// DATEIMPRESSION; Jour(-30), for instance, is 2024-02-14, because 2024 is a leap year.
double Jour(int decalage)
{
    return rtl::fromDate(kAujourdhui.addDays(decalage));
}

// Inserts one prescription line for patient 1. The values bind positionally to :m, :o and :f, so
// the list order nom, numeroOrdo, dateFin must match the SQL. An empty or null numeroOrdo marks a
// line still in progress rather than archived.
qint64 Ligne(db::Connection &c, const QString &numeroOrdo, const QVariant &dateFin, const QString &nom)
{
    c.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, NUMEROORDO, DATEFIN) values (1, :m, :o, :f)",
           {nom, numeroOrdo, dateFin});
    return c.lastInsertId();
}

QStringList Restantes(db::Connection &c)
{
    QStringList l;
    // Ordering by NOPRESCRIP returns the names in insertion order, which lets the tests compare
    // against a literal list.
    QSqlQuery q = c.run(db::parseSql("select NOMMED from T_PRESCRIPTION order by NOPRESCRIP"), {});
    while (q.next())
        l << q.value(0).toString();
    return l;
}

int Historique(db::Connection &c)
{
    return c.scalar("select count(*) from T_HISTOIMPRESSION").toInt();
}

// The window played by the pharmacist.
int Purger(TFpurge &w, int decalage, const QString &confirmation)
{
    // Plays the pharmacist: picks the cut-off date, types the confirmation and clicks. The
    // dialog's result is returned so callers can tell an accepted purge from a refusal.
    w.Jvd1->setDate(kAujourdhui.addDays(decalage));
    w.Eouinon->setText(confirmation);
    w.BtnPurger->click();
    return w.result();
}

} // namespace

class TestPurge : public QObject {
    Q_OBJECT
private slots:
    // Every test grants the modify right, so it is taken back after each one to keep it from
    // leaking into the next.
    void cleanup() { DroitModification = false; }
    void refus_data();
    void refus();
    void purge();
    void grandNombre();
    void echecSansSuppression();
    void droit();
};

void TestPurge::refus_data()
{
    QTest::addColumn<int>("decalage");
    QTest::addColumn<QString>("confirmation");
    // The rows show three rules. A date 15 days back or later is refused, while 16 days back is
    // accepted. The confirmation must be exactly "OUI", with case counting. The date is checked
    // before the confirmation, so -3 with "non" gets the date message.
    QTest::addColumn<QString>("message");   // empty: the purge runs
    QTest::newRow("15 jours") << -15 << "OUI" << "Date trop proche. Purge impossible";
    QTest::newRow("aujourd'hui") << 0 << "OUI" << "Date trop proche. Purge impossible";
    QTest::newRow("demain") << 1 << "OUI" << "Date trop proche. Purge impossible";
    QTest::newRow("16 jours") << -16 << "OUI" << "";
    QTest::newRow("proposée: 62 jours") << -62 << "OUI" << "";
    QTest::newRow("oui") << -16 << "oui" << "Il faut confirmer par OUI";
    QTest::newRow("Oui") << -100 << "Oui" << "Il faut confirmer par OUI";
    QTest::newRow("vide") << -100 << "" << "Il faut confirmer par OUI";
    QTest::newRow("date trop proche d'abord") << -3 << "non" << "Date trop proche. Purge impossible";
}

void TestPurge::refus()
{
    QFETCH(int, decalage);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);

    Application app;
    auto dm = app.ouvreDossier();
    DroitModification = true;
    db::Connection &c = dm->ADOConnection1;
    // There is one archived line well before any accepted cut-off, so each accepted row deletes
    // exactly 1.
    Ligne(c, "01/01/2023", Jour(-400), "ANCIENNE");
    TFpurge w(*dm);
    // The window proposes a cut-off 62 days before today.
    QCOMPARE(w.Jvd1->date(), kAujourdhui.addDays(-62));
    const int resultat = Purger(w, decalage, confirmation);
    if (message.isEmpty()) {
        QCOMPARE(app.prompts.texts(), QStringList{"La purge est terminée avec 1 suppressions"});
        QCOMPARE(resultat, int(QDialog::Accepted));
        QCOMPARE(Restantes(c), QStringList{});
    } else {
        QCOMPARE(app.prompts.texts(), QStringList{message});
        QCOMPARE(app.prompts.shown.front().kind, QString("warning"));
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(Restantes(c), QStringList{"ANCIENNE"});
    }
}

void TestPurge::purge()
{
    Application app;
    auto dm = app.ouvreDossier();
    DroitModification = true;
    db::Connection &c = dm->ADOConnection1;
    const int date = -30;
    Ligne(c, "01/01/2023", Jour(-400), "ARCHIVÉE ANCIENNE");
    Ligne(c, "01/02/2024", Jour(date), "ARCHIVÉE LE JOUR MÊME");
    Ligne(c, "01/02/2024", Jour(date + 1), "ARCHIVÉE LE LENDEMAIN");
    // A DATEFIN of 0.0 or null never falls before the cut-off. These lines and those without an
    // order number must survive.
    Ligne(c, "01/01/2023", 0.0, "ARCHIVÉE SANS FIN");
    Ligne(c, "01/01/2023", QVariant(), "ARCHIVÉE FIN NULLE");
    Ligne(c, "", Jour(-400), "EN COURS TERMINÉE");
    Ligne(c, QString(), Jour(-400), "EN COURS SANS NUMÉRO");
    Ligne(c, "", 0.0, "EN COURS");
    for (int d : {-400, date, date + 1, -2})
        c.exec("insert into T_HISTOIMPRESSION (NOPATIENT, DATEIMPRESSION) values (1, :d)", {Jour(d) + 0.0});
    // The 0.4 fraction puts this print on the cut-off day but after midnight, so it must be kept.
    c.exec("insert into T_HISTOIMPRESSION (NOPATIENT, DATEIMPRESSION) values (1, :d)", {Jour(date) + 0.4});
    // The shared cursor is read again: it no longer shows the deleted lines.
    dm->ADOprescription.Close();
    dm->ADOprescription.Open();
    QCOMPARE(dm->ADOprescription.RecordCount(), 8);

    TFpurge w(*dm);
    // With the cut-off at -30, only ANCIENNE and LE JOUR MÊME are archived and ended on or before
    // it. History at -400 and at -30 exactly goes. -30+0.4, -29 and -2 stay, leaving 3.
    QCOMPARE(Purger(w, date, "OUI"), int(QDialog::Accepted));
    // Only the prescribed lines are counted, not the history rows.
    QCOMPARE(app.prompts.texts(), QStringList{"La purge est terminée avec 2 suppressions"});
    QCOMPARE(Restantes(c), (QStringList{"ARCHIVÉE LE LENDEMAIN", "ARCHIVÉE SANS FIN", "ARCHIVÉE FIN NULLE",
                                        "EN COURS TERMINÉE", "EN COURS SANS NUMÉRO", "EN COURS"}));
    // Printed on or before the date at midnight: the print later that day stays.
    QCOMPARE(Historique(c), 3);
    // The cursor is left open and refreshed by the purge, dropping from 8 to 6 rows.
    QVERIFY(dm->ADOprescription.Active());
    QCOMPARE(dm->ADOprescription.RecordCount(), 6);
}

void TestPurge::grandNombre()
{
    // More archived lines than a 16-bit counter holds.
    Application app;
    auto dm = app.ouvreDossier();
    DroitModification = true;
    db::Connection &c = dm->ADOConnection1;
    // A recursive CTE inserts 70000 archived rows in a single statement, all ended at -1000
    // through the bound :d.
    c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 70000) "
           "insert into T_PRESCRIPTION (NOPATIENT, NOMMED, NUMEROORDO, DATEFIN) select 1, 'X', '01/01/2020', :d from n",
           {Jour(-1000)});
    Ligne(c, "", 0.0, "EN COURS");
    TFpurge w(*dm);
    Purger(w, -20, "OUI");
    // The count shown must be the full 70000, above 65535.
    QCOMPARE(app.prompts.texts(), QStringList{"La purge est terminée avec 70000 suppressions"});
    QCOMPARE(Restantes(c), QStringList{"EN COURS"});
}

void TestPurge::echecSansSuppression()
{
    Application app;
    auto dm = app.ouvreDossier();
    DroitModification = true;
    db::Connection &c = dm->ADOConnection1;
    Ligne(c, "01/01/2023", Jour(-400), "ARCHIVÉE");
    c.exec("insert into T_HISTOIMPRESSION (NOPATIENT, DATEIMPRESSION) values (1, :d)", {Jour(-400)});
    // The history refuses its deletion after the lines went: both stay.
    c.exec("create trigger refus before delete on T_HISTOIMPRESSION begin select raise(abort, 'refusé'); end");
    TFpurge w(*dm);
    Purger(w, -100, "OUI");
    // Exactly one error or warning is expected, and no success message.
    QCOMPARE(app.prompts.count("error") + app.prompts.count("warning"), 1);
    QVERIFY(!app.prompts.last().startsWith("La purge est terminée"));
    QVERIFY(w.result() != QDialog::Accepted);
    QCOMPARE(Restantes(c), QStringList{"ARCHIVÉE"});
    QCOMPARE(Historique(c), 1);
}

void TestPurge::droit()
{
    // From the about box: without the modify right a beep, no window; with it the window.
    Application app;
    auto dm = app.ouvreDossier();
    // The global is set for the about box and cleared before dm is destroyed. The inner block
    // destroys the box before that happens.
    Datamodule1 = dm.get();
    DroitModification = false;
    {
        TFabout boite(ContexteCommande{*dm});
        app.prompts.clear();
        boite.findChild<QAction *>("MnuPurge")->trigger();
        // Without the right, the action only beeps and opens no window.
        QCOMPARE(app.prompts.count("beep"), 1);
        QCOMPARE(app.fenetres.ouvertes, QStringList{});
        DroitModification = true;
        boite.findChild<QAction *>("MnuPurge")->trigger();
        QCOMPARE(app.fenetres.ouvertes, QStringList{"TFpurge"});
    }
    Datamodule1 = nullptr;
}

QTEST_MAIN(TestPurge)
#include "test_purge.moc"
