// Whether a line is due on a day and which dose times of that day lie in
// its period, for lines written to a real dossier and read back as the
// reports read them.
#include "data/datamodule1.h"
#include "print/organizer/semainier.h"
#include "reports/joursdistribution.h"

#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

using rtl::TDateTime;

namespace {

/// Wednesday 20/03/2024, the day the cases ask about.
const TDateTime D = essai::Jour(3);

} // namespace

class TestJoursDistribution : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    int patient = 0;

    LigneSemainier lue(const essai::Ligne &l)
    {
        dm->ADOConnection1.exec(QStringLiteral("delete from T_PRESCRIPTION"));
        essai::AjouteLigne(*dm, patient, l);
        // Lines are read back the way the weekly sheets read them, so each case checks the stored
        // and reloaded form of a line, not the struct it was built from.
        JourSemainier j(*dm, nullptr);
        std::vector<LigneSemainier> lignes = j.litLignes(patient);
        // Each case deletes every prescription first, because the dossier is opened once for the
        // whole test case. Without the delete, lines written by earlier data rows would still be
        // there, and the single-line assertion below would fail.
        Q_ASSERT(lignes.size() == 1);
        return lignes.front();
    }

private slots:
    void initTestCase()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        patient = essai::Patient(*dm, QStringLiteral("DURAND"));
    }
    void cleanupTestCase()
    {
        // Released in reverse order of creation: the datamodule was opened through the application
        // fixture.
        dm.reset();
        app.reset();
    }

    void jourDeDistribution_data()
    {
        // Every date column is an offset in days from D, Wednesday 20/03/2024. Offset 4 is
        // therefore Sunday 24/03, which the Sunday presence rows rely on.
        QTest::addColumn<int>("debut");        // days from D
        QTest::addColumn<int>("fin");          // days from D; 99: no end (0)
        QTest::addColumn<QString>("archive");  // NUMEROORDO
        QTest::addColumn<int>("codage");
        QTest::addColumn<int>("jour");         // days from D
        QTest::addColumn<bool>("absentDimanche");
        QTest::addColumn<bool>("due");
        const QString vide;
        const QString archiveD = QStringLiteral("20/03/2024");
        // Worked cases: start D-30 and end D-1, asked about D, gives not due. Archive mark
        // 20/03/2024 with no end date, asked about D+1, gives not due, so the mark acts as a last
        // day. A mark that reads as no date ("ORD-12") makes the line not due even on D.
        QTest::newRow("sans fin") << -30 << 99 << vide << 1 << 0 << false << true;
        QTest::newRow("fin le jour même") << -30 << 0 << vide << 1 << 0 << false << true;
        QTest::newRow("fin la veille") << -30 << -1 << vide << 1 << 0 << false << false;
        QTest::newRow("commence le lendemain") << 1 << 99 << vide << 1 << 0 << false << false;
        QTest::newRow("commence le lendemain, tous les mercredis") << 1 << 99 << vide << 9 << 0 << false << false;
        QTest::newRow("commence le jour même") << 0 << 99 << vide << 1 << 0 << false << true;
        QTest::newRow("archivée le jour même") << -30 << 99 << archiveD << 1 << 0 << false << true;
        QTest::newRow("archivée la veille") << -30 << 99 << archiveD << 1 << 1 << false << false;
        QTest::newRow("archive illisible") << -30 << 99 << QStringLiteral("ORD-12") << 1 << 0 << false << false;
        QTest::newRow("dimanche, présent") << -30 << 99 << vide << 1 << 4 << false << true;
        QTest::newRow("dimanche, absent") << -30 << 99 << vide << 1 << 4 << true << false;
        QTest::newRow("tous les mercredis, un mercredi") << -30 << 99 << vide << 9 << 0 << false << true;
        QTest::newRow("tous les mercredis, un jeudi") << -30 << 99 << vide << 9 << 1 << false << false;
    }
    void jourDeDistribution()
    {
        QFETCH(int, debut);
        QFETCH(int, fin);
        QFETCH(QString, archive);
        QFETCH(int, codage);
        QFETCH(int, jour);
        QFETCH(bool, absentDimanche);
        QFETCH(bool, due);
        essai::Ligne l;
        l.debut = D + debut;
        // 99 is the data rows' sentinel for "no end", stored as a zero date.
        l.fin = fin == 99 ? 0 : D + fin;
        l.numeroOrdo = archive;
        l.codage = codage;
        // Only the seventh flag varies: the Sunday rows turn it off to test a resident absent that
        // day.
        const PresenceSemaine presence(true, true, true, true, true, true, !absentDimanche);
        QCOMPARE(EstJourDeDistribution(lue(l), D + jour, presence), due);
    }

    void dansPeriode_data()
    {
        QTest::addColumn<int>("indexDebut");
        QTest::addColumn<int>("debut");   // days from D
        QTest::addColumn<int>("fin");     // days from D; 99: no end
        QTest::addColumn<bool>("variante");
        // Character n-1 of the string is the expected answer for dose time n. For example,
        // "00111111" with index 3 on the first day leaves dose times 1 and 2 outside.
        QTest::addColumn<QString>("dedans");   // dose times 1 to 8 of D: 1 inside, 0 outside
        QTest::newRow("index 3, premier jour") << 3 << 0 << 5 << false << QStringLiteral("00111111");
        QTest::newRow("index 3, dernier jour") << 3 << -5 << 0 << false << QStringLiteral("11000000");
        QTest::newRow("index 3, un autre jour") << 3 << -5 << 5 << false << QStringLiteral("11111111");
        QTest::newRow("index 3, dernier jour, liste") << 3 << -5 << 0 << true << QStringLiteral("11000000");
        // On a line of a single day, index 3 leaves every dose time outside and index 1 leaves
        // every one inside. With the DernierJourSansIndexDebut variant, index 1 instead gives none
        // inside, while index 0 gives all inside under both variants.
        QTest::newRow("index 3, un seul jour") << 3 << 0 << 0 << false << QStringLiteral("00000000");
        QTest::newRow("index 1, un seul jour") << 1 << 0 << 0 << false << QStringLiteral("11111111");
        QTest::newRow("index 1, un seul jour, liste") << 1 << 0 << 0 << true << QStringLiteral("00000000");
        QTest::newRow("index 1, dernier jour, liste") << 1 << -5 << 0 << true << QStringLiteral("00000000");
        QTest::newRow("index 0, un seul jour") << 0 << 0 << 0 << false << QStringLiteral("11111111");
        QTest::newRow("index 0, un seul jour, liste") << 0 << 0 << 0 << true << QStringLiteral("11111111");
        QTest::newRow("index 2, commence ce jour") << 2 << 0 << 99 << false << QStringLiteral("01111111");
        QTest::newRow("index 2, sans fin, liste") << 2 << 0 << 99 << true << QStringLiteral("01111111");
    }
    void dansPeriode()
    {
        QFETCH(int, indexDebut);
        QFETCH(int, debut);
        QFETCH(int, fin);
        QFETCH(bool, variante);
        QFETCH(QString, dedans);
        essai::Ligne l;
        l.indexDebut = indexDebut;
        l.debut = D + debut;
        l.fin = fin == 99 ? 0 : D + fin;
        const LigneSemainier ligne = lue(l);
        const VariantePeriode v = variante ? VariantePeriode::DernierJourSansIndexDebut : VariantePeriode::Standard;
        QString obtenu;
        // Asks about the eight dose times of D in order and builds a 0/1 string to compare with
        // the expected one.
        for (int n = 1; n <= 8; ++n)
            obtenu += EstDansPeriode(ligne, n, D, v) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(obtenu, dedans);
    }

    void rythmeQuotidienCommenceApresLeMatin()
    {
        // Given every day from D, starting at noon: due on D, its morning outside.
        essai::Ligne l;
        l.debut = D;
        l.indexDebut = 2;
        const LigneSemainier ligne = lue(l);
        QVERIFY(EstJourDeDistribution(ligne, D, PresenceSemaine::tousLesJours()));
        // With the three-argument call, the standard variant is used: a line starting at index 2
        // excludes dose time 1 on its first day but keeps dose time 2.
        QVERIFY(!EstDansPeriode(ligne, 1, D));
        QVERIFY(EstDansPeriode(ligne, 2, D));
    }

    void archivageDeLaFenetreTraitement()
    {
        // The treatment window archives with the start date in the mark: such a
        // line ends on its start day, as on the weekly sheets.
        essai::Ligne l;
        l.debut = D;
        l.fin = D + 10;
        l.numeroOrdo = QStringLiteral("20/03/2024");
        const LigneSemainier ligne = lue(l);
        QVERIFY(EstJourDeDistribution(ligne, D, PresenceSemaine::tousLesJours()));
        // Even with an end date of D+10, the archive mark equal to the start date makes D+1 not
        // due.
        QVERIFY(!EstJourDeDistribution(ligne, D + 1, PresenceSemaine::tousLesJours()));
    }
};

QTEST_MAIN(TestJoursDistribution)
#include "test_joursdistribution.moc"
