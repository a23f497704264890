// A drug box scanned as at the counter: the keyboard-wedge scanner types the
// box's DataMatrix into the real scan box, key by key, the group separator as
// Ctrl+], then Enter; the treatment window and the line editor store the
// box's batch and expiry, whatever the order of the fields on the box.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/scanner.h"
#include "patients/wdetordo.h"
#include "patients/wdetprescription.h"
#include "platform/db/connection.h"
#include "platform/rtl/format.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Scripted answers to every message, but the real scan box for the scans.
class PromptsBoiteReelle : public ui::ScriptedPrompts {
public:
    std::optional<QString> scanBox(const QString &caption, const QString &label) override
    {
        shown.push_back({QStringLiteral("scan"), caption + QLatin1Char('|') + label});
        return ui::QtPrompts().scanBox(caption, label);
    }
};

// A box's code from a readable pattern: {gtin} is "01" and the drug's GTIN,
// {GS} the group separator; blanks are left out.
QString Boite(const QString &modele, const fixtures::MedicamentEssai &m)
{
    QString s = modele;
    s.replace(QStringLiteral("{gtin}"), "010" + m.cip13);
    s.replace(QStringLiteral("{GS}"), QString(ui::SeparateurGroupe));
    s.remove(QLatin1Char(' '));
    return s;
}

// The four orders the boxes carry, then two boxes whose code needs no separator.
void TableDesBoites()
{
    QTest::addColumn<QString>("modele");
    QTest::addColumn<QString>("lot");
    QTest::addColumn<QDate>("peremption");   // null: none read
    QTest::addColumn<QString>("serie");      // must appear in no batch row

    const QString lot = QStringLiteral("JX0HKT5VJ7S");
    const QString serie = QStringLiteral("SN1710X4Q9");   // holds "17" and "10"
    const QDate fin2028(2028, 12, 15);
    QTest::newRow("01 17 10 {GS} 21") << "{gtin} 17 281215 10 JX0HKT5VJ7S {GS} 21 SN1710X4Q9" << lot << fin2028 << serie;
    QTest::newRow("01 21 {GS} 17 10") << "{gtin} 21 SN1710X4Q9 {GS} 17 281215 10 JX0HKT5VJ7S" << lot << fin2028 << serie;
    QTest::newRow("01 10 {GS} 17 21") << "{gtin} 10 JX0HKT5VJ7S {GS} 17 281215 21 SN1710X4Q9" << lot << fin2028 << serie;
    QTest::newRow("01 17 21 {GS} 10") << "{gtin} 17 281215 21 SN1710X4Q9 {GS} 10 JX0HKT5VJ7S" << lot << fin2028 << serie;
    QTest::newRow("sans séparateur : 01 17 10") << "{gtin} 17 281215 10 JX0HKT5VJ7S" << lot << fin2028 << QString();
    QTest::newRow("sans séparateur ni péremption : 01 10") << "{gtin} 10 JX0HKT5VJ7S" << lot << QDate() << QString();
}

QString Affiche(const QString &scan)
{
    QString s = scan;
    return s.replace(ui::SeparateurGroupe, QStringLiteral("¦"));
}

double Jour(const QDate &d)
{
    return d.isNull() ? 0 : rtl::fromDate(d);
}

qint64 AjoutePatient(db::Connection &c)
{
    c.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, MEDECIN, ACTIF) values ('MARTIN', 'Jeanne', 'DR HOUSE', -1)"));
    return c.scalar(QStringLiteral("select max(NOPATIENT) from T_PATIENT")).toLongLong();
}

// A Doliprane line whose box in use is the batch "ANCIEN".
qint64 LigneDoliprane(db::Connection &c, qint64 patient)
{
    c.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, CODECIP, ORDRE, NUMEROORDO, "
                          "CODAGEPRESCRIPTION, QTE1, NOLOT1, DLU1) values (:p, :n, :c, 1, '', 1, 1, 'ANCIEN', :d)"),
           {patient, fixtures::kDoliprane.libelle, fixtures::kDoliprane.cip, rtl::fromDate(QDate(2025, 6, 30))});
    return c.scalar(QStringLiteral("select max(NOPRESCRIP) from T_PRESCRIPTION")).toLongLong();
}

// The batch rows of a line, "|"-separated, and its first expiry.
QString Lots(db::Connection &c, qint64 ligne)
{
    return c.scalar(QStringLiteral("select coalesce(NOLOT1, '') || '|' || coalesce(NOLOT2, '') || '|' || "
                                   "coalesce(NOLOT3, '') || '|' || coalesce(NOLOT4, '') from T_PRESCRIPTION "
                                   "where NOPRESCRIP = :n"), {ligne}).toString();
}

double Dlu1(db::Connection &c, qint64 ligne)
{
    return c.scalar(QStringLiteral("select coalesce(DLU1, 0) from T_PRESCRIPTION where NOPRESCRIP = :n"), {ligne})
        .toDouble();
}

} // namespace

// A dossier and the small drug base, opened in a temporary application folder;
// closed in the reverse order.
struct Dossier {
    Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    std::unique_ptr<TDataModuleDib> dib = app.ouvreBaseDib();
};

class TestScanDatamatrix : public QObject {
    Q_OBJECT
    // One patient whose treatment holds a Doliprane line, and the real scan box.
    std::unique_ptr<Dossier> d;
    TDatamodule1 *dm = nullptr;
    TDataModuleDib *dib = nullptr;
    PromptsBoiteReelle prompts;
    PatientTraitement patient;
    qint64 doliprane = 0;

private slots:
    void init()
    {
        d = std::make_unique<Dossier>();
        dm = d->dm.get();
        dib = d->dib.get();
        QVERIFY(dm && dib);
        const qint64 no = AjoutePatient(dm->ADOConnection1);
        doliprane = LigneDoliprane(dm->ADOConnection1, no);
        patient = PatientTraitement();
        QVERIFY(patient.Lit(dm->ADOConnection1, no));
        patient.Medecins = {QStringLiteral("<Tous les médecins>"), QStringLiteral("DR HOUSE")};
        prompts.clear();
        ui::setPrompts(&prompts);
    }
    void cleanup() { d.reset(); }   // the program's prompts come back with the folder

    void fenetreTraitement_data() { TableDesBoites(); }
    void fenetreTraitement();
    void editeurLigne_data() { TableDesBoites(); }
    void editeurLigne();
};

void TestScanDatamatrix::fenetreTraitement()
{
    QFETCH(QString, modele);
    QFETCH(QString, lot);
    QFETCH(QDate, peremption);
    QFETCH(QString, serie);
    db::Connection &c = dm->ADOConnection1;

    TFdetordo w(*dm, dib, patient);
    int editeurs = 0;
    d->app.fenetres.script(QStringLiteral("FdetPrescription"), [&](QDialog &) {
        ++editeurs;
        return int(QDialog::Rejected);
    });
    w.show();
    QCoreApplication::processEvents();

    // A box of a drug the treatment does not have: a new line with its batch.
    const QString kardegic = Boite(modele, fixtures::kKardegic);
    auto vue = fixtures::ScanneDansLaBoite(kardegic);
    w.BtnScan->click();
    QVERIFY(vue->ouverte);
    QCOMPARE(vue->titre, QStringLiteral("Scan d'un code datamatrix"));
    QCOMPARE(vue->invite, QStringLiteral("Scan"));
    const qint64 nouvelle = c.scalar(QStringLiteral("select max(NOPRESCRIP) from T_PRESCRIPTION")).toLongLong();
    QVERIFY(nouvelle != doliprane);
    QCOMPARE(c.scalar(QStringLiteral("select CODECIP from T_PRESCRIPTION where NOPRESCRIP = :n"), {nouvelle})
                 .toString(), fixtures::kKardegic.cip);
    QCOMPARE(Lots(c, nouvelle), lot + "|||");
    QCOMPARE(Dlu1(c, nouvelle), Jour(peremption));
    QCOMPARE(vue->affiche, Affiche(kardegic));   // the separator shown where it was typed

    // A box of the Doliprane in the treatment: the new batch on top, the old one below.
    const QString boiteDoliprane = Boite(modele, fixtures::kDoliprane);
    vue = fixtures::ScanneDansLaBoite(boiteDoliprane);
    w.BtnScan->click();
    QVERIFY(vue->ouverte);
    QCOMPARE(Lots(c, doliprane), lot + "|ANCIEN||");
    QCOMPARE(Dlu1(c, doliprane), Jour(peremption));
    // An expiry that the code did not give counts as past.
    QCOMPARE(prompts.count(QStringLiteral("warning")), peremption.isNull() ? 1 : 0);
    if (peremption.isNull())
        QCOMPARE(prompts.last(), QStringLiteral("Attention, date de péremption proche ou dépassée"));

    QCOMPARE(editeurs, 2);
    QCOMPARE(prompts.count(QStringLiteral("error")), 0);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from T_PRESCRIPTION")).toInt(), 2);
    if (!serie.isEmpty())
        QVERIFY(!Lots(c, nouvelle).contains(serie) && !Lots(c, doliprane).contains(serie));
}

void TestScanDatamatrix::editeurLigne()
{
    QFETCH(QString, modele);
    QFETCH(QString, lot);
    QFETCH(QDate, peremption);
    QFETCH(QString, serie);
    db::Connection &c = dm->ADOConnection1;
    const qint64 ligne = doliprane;

    db::Dataset &presc = dm->ADOprescription;
    presc.Close();   // read again: the line was written after the dossier opened
    presc.Open();
    QVERIFY(presc.Locate(QStringLiteral("NOPRESCRIP"), ligne));
    presc.Edit();
    TFdetPrescription f(presc, patient, dib);

    const QString scan = Boite(modele, fixtures::kDoliprane);
    const auto vue = fixtures::ScanneDansLaBoite(scan);
    f.BtnScan->click();
    QVERIFY(vue->ouverte);
    QCOMPARE(vue->titre, QStringLiteral("Scan d'un code datamatrix"));
    QCOMPARE(vue->invite, QStringLiteral("Code :"));
    QCOMPARE(f.ELot[0]->text(), lot);
    QCOMPARE(f.ELot[1]->text(), QStringLiteral("ANCIEN"));
    QCOMPARE(prompts.count(QStringLiteral("warning")), peremption.isNull() ? 1 : 0);
    QCOMPARE(prompts.count(QStringLiteral("error")), 0);
    QCOMPARE(prompts.count(QStringLiteral("yesNo")), 0);   // the line's own drug

    // What "&Ok" leaves in the row, posted by the caller.
    f.BtnOkClick();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    presc.Post();
    QCOMPARE(Lots(c, ligne), lot + "|ANCIEN||");
    QCOMPARE(Dlu1(c, ligne), Jour(peremption));
    if (!serie.isEmpty())
        QVERIFY(!Lots(c, ligne).contains(serie));
    QCOMPARE(vue->affiche, Affiche(scan));
}

QTEST_MAIN(TestScanDatamatrix)
#include "test_scandatamatrix.moc"
