// The monthly card's engine and staging rows: which lines are given on
// which of the 28 days and how they are numbered, which dose-time sheets
// print, how many supplement sheets follow, the cells of both label orders
// and the rows staged for a fixture patient, read back from the dossier.
#include "data/datamodule1.h"
#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/dosetexts.h"
#include "platform/db/dataset.h"
#include "print/monthly/mensuel.h"

#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "mensuelessai.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

using rtl::encodeDate;
using rtl::encodeTime;

namespace {

using mensuel::Debut;
using mensuel::Jour;

/// The days (1..28) of a line that hold a quantity at dose time t, as "1,2,3".
QString jours(const LigneMensuelle &e, int t)
{
    // Scans all JoursMensuels days, indexing Jour by day-1 and then time-1. Any nonzero value
    // counts, QuantiteInconnue included, so a line starting on day 12 gives "12,13,...,28". An
    // empty result means the line holds nothing at that time.
    QStringList d;
    for (int j = 1; j <= JoursMensuels; ++j)
        if (e.Jour[size_t(j - 1)][size_t(t - 1)] != 0)
            d << QString::number(j);
    return d.join(QLatin1Char(','));
}

/// The staging tables as the sheet reads them: T_PRINT rows in added order,
/// each followed by its compartment lines.
QString Releve(TDatamodule1 &dm)
{
    // Each T_PRINT row is written as its four cells, OBS[DETAIL/NBCACHET], with a null count shown
    // as "-". Then come its TITRE and whether NUMERO is null ("-") or set ("?"), so the expected
    // text never depends on the NUMERO value.
    db::Dataset p(&dm.ADOConnection1);
    p.setSql(QStringLiteral("select * from T_PRINT order by NOPRINT"));
    p.Open();
    QStringList lignes;
    for (p.First(); !p.Eof(); p.Next()) {
        auto f = [&](const QString &c) { return p.FieldByName(c); };
        QStringList cellules;
        for (int s = 1; s <= 4; ++s)
            cellules << f(QStringLiteral("OBS%1").arg(s)).asString() + QLatin1Char('[')
                    + f(QStringLiteral("DETAIL%1").arg(s)).asString() + QLatin1Char('/')
                    + (f(QStringLiteral("NBCACHET%1").arg(s)).isNull()
                           ? QStringLiteral("-")
                           : QString::number(f(QStringLiteral("NBCACHET%1").arg(s)).asFloat()))
                    + QLatin1Char(']');
        lignes << cellules.join(QLatin1Char(' ')) + QStringLiteral(" T=") + f(QStringLiteral("TITRE")).asString()
                + QStringLiteral(" N=") + (f(QStringLiteral("NUMERO")).isNull() ? QStringLiteral("-") : QStringLiteral("?"));
        // Compartment lines are read per row by NOPRINT, in insertion order. Each is written as
        // NODISTRI, LIBELLE and the letters HP, AB, M, V of its set flags run together, so an
        // outside-organizer manual line ends in "HPM".
        db::Dataset d(&dm.ADOConnection1);
        d.setSql(QStringLiteral("select * from T_DETAILPRINT where NOPRINT = :n order by NODETAILPRINT"));
        d.setParam(QStringLiteral("n"), f(QStringLiteral("NOPRINT")).asInteger());
        d.Open();
        for (d.First(); !d.Eof(); d.Next())
            lignes << QStringLiteral("  %1 %2 %3%4%5%6")
                          .arg(d.FieldByName(QStringLiteral("NODISTRI")).asInteger())
                          .arg(d.FieldByName(QStringLiteral("LIBELLE")).asString())
                          .arg(d.FieldByName(QStringLiteral("HORSPIL")).asBoolean() ? QStringLiteral("HP") : QString())
                          .arg(d.FieldByName(QStringLiteral("AUBESOIN")).asBoolean() ? QStringLiteral("AB") : QString())
                          .arg(d.FieldByName(QStringLiteral("MANUEL")).asBoolean() ? QStringLiteral("M") : QString())
                          .arg(d.FieldByName(QStringLiteral("VALIDE")).asBoolean() ? QStringLiteral("V") : QString());
    }
    return lignes.join(QLatin1Char('\n'));
}

} // namespace

// Every test gets a new fixture application and dossier holding only patient DURAND, so lines
// added by one test never reach another.
class TestMensuel : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    int patient = 0;

    // Loads the card for the test patient, present every day of the 28 starting at Debut. It reads
    // the dossier, so tests call it after adding their lines.
    CarteMensuelle carte()
    {
        MoteurMensuel m(*dm, nullptr);
        return m.charge(patient, PresenceSemaine::tousLesJours(), Debut);
    }
    int ajoute(const essai::Ligne &l) { return essai::AjouteLigne(*dm, patient, l); }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        patient = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
    }
    void cleanup()
    {
        // The datamodule is released before the application that opened it.
        dm.reset();
        app.reset();
    }

    // Order 0 fills each column upward and then moves right, so the top row holds the four Sundays
    // and the bottom row the four Mondays. Order 1 fills each row left to right and then moves up,
    // so the top row holds days 25 to 28 and the bottom row days 1 to 4.
    void cellules_data()
    {
        QTest::addColumn<int>("ordre");
        QTest::addColumn<QStringList>("premiere");
        QTest::addColumn<QStringList>("derniere");
        QTest::newRow("vers le haut, puis à droite")
            << 0 << QStringList{"dim. 07/03/21", "dim. 14/03/21", "dim. 21/03/21", "dim. 28/03/21"}
            << QStringList{"lun. 01/03/21", "lun. 08/03/21", "lun. 15/03/21", "lun. 22/03/21"};
        QTest::newRow("à droite, puis vers le haut")
            << 1 << QStringList{"jeu. 25/03/21", "ven. 26/03/21", "sam. 27/03/21", "dim. 28/03/21"}
            << QStringList{"lun. 01/03/21", "mar. 02/03/21", "mer. 03/03/21", "jeu. 04/03/21"};
    }
    void cellules()
    {
        QFETCH(int, ordre);
        QFETCH(QStringList, premiere);
        QFETCH(QStringList, derniere);
        // An empty card with only Debut set is enough here, because the cell labels come from the
        // dates, not from lines.
        CarteMensuelle c;
        c.Debut = Debut;
        const std::vector<LignePrint> rows = LignesMensuelles(c, 1, ordre, {});
        QCOMPARE(int(rows.size()), 7);
        auto obs = [](const LignePrint &r) { return QStringList(r.Obs.begin(), r.Obs.end()); };
        QCOMPARE(obs(rows.front()), premiere);
        QCOMPARE(obs(rows.back()), derniere);
        // Every day once.
        QSet<int> vus;
        // Seven rows of four slots give 28 cells. Getting 28 distinct values with no 0 shows that
        // JourDeCellule maps them one to one onto days 1 to 28 for that order.
        for (int q = 1; q <= 7; ++q)
            for (int s = 1; s <= 4; ++s)
                vus << JourDeCellule(ordre, q, s);
        QCOMPARE(vus.size(), 28);
        QVERIFY(!vus.contains(0));
        // Another order writes no row.
        QVERIFY(LignesMensuelles(c, 1, 2, {}).empty());
    }

    void feuilles_data()
    {
        QTest::addColumn<double>("a");      // organizer and as-needed quantities at the dose time
        QTest::addColumn<double>("b");      // outside-organizer quantities
        QTest::addColumn<bool>("coche");
        QTest::addColumn<int>("hor");
        QTest::addColumn<bool>("vide");     // IMPRIMERPILULIERVIDE
        QTest::addColumn<bool>("imprimee");
        // hor 0 and 2 print and hor 1 does not, and an unchecked box prints nothing.
        // Outside-organizer quantities alone print only with IMPRIMERPILULIERVIDE, and that flag
        // with no quantity at all prints nothing.
        QTest::newRow("dans le pilulier") << 1.0 << 0.0 << true << 0 << false << true;
        QTest::newRow("mensuel seulement") << 1.0 << 0.0 << true << 2 << false << true;
        QTest::newRow("hebdomadaire seulement") << 1.0 << 0.0 << true << 1 << false << false;
        QTest::newRow("case décochée") << 1.0 << 0.0 << false << 0 << false << false;
        QTest::newRow("hors pilulier seul") << 0.0 << 1.0 << true << 0 << false << false;
        QTest::newRow("hors pilulier seul, pilulier vide") << 0.0 << 1.0 << true << 0 << true << true;
        QTest::newRow("rien, pilulier vide") << 0.0 << 0.0 << true << 0 << true << false;
    }
    void feuilles()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, coche);
        QFETCH(int, hor);
        QFETCH(bool, vide);
        QFETCH(bool, imprimee);
        CarteMensuelle c;
        c.Debut = Debut;
        // The organizer quantity sits on day 4 at dose time 2 and the outside one on day 1 at dose
        // time 2, so both concern the sheet asked about below.
        if (a != 0)
            c.tabdis.emplace_back().Jour[3][1] = a;
        if (b != 0) {
            LigneMensuelle &e = c.tabdis.emplace_back();
            e.Hp = true;
            e.Jour[0][1] = b;
        }
        QCOMPARE(c.feuilleImprimee(2, coche, hor, vide), imprimee);
        // Dose time 1 holds nothing in any case, so its sheet stays unprinted even with the
        // empty-organizer flag.
        QVERIFY(!c.feuilleImprimee(1, true, 0, true));
    }

    void siBesoinCompteDansLePilulier()
    {
        // An as-needed dose of 2 at dose time 3 makes that sheet print, yet the line is not
        // counted in NbLignesPilulier.
        essai::Ligne l = mensuel::Ligne(QStringLiteral("SPASFON"), 1, {0, 0, 2, 0, 0, 0, 0, 0});
        l.aubesoin = true;
        ajoute(l);
        const CarteMensuelle c = carte();
        QVERIFY(c.feuilleImprimee(3, true, 0, false));
        QCOMPARE(c.NbLignesPilulier, 0);
    }

    // JAMAIS starts after the card's 28 days and VIDE has no dose left on its one day, so neither
    // appears. The five organizer lines left are numbered 1 to 5 in ORDRE order.
    void numerotation()
    {
        // Query order: organizer lines by ORDRE, then outside the organizer, then as needed.
        essai::Ligne besoin = mensuel::Ligne(QStringLiteral("SPASFON"), 1);
        besoin.aubesoin = true;
        ajoute(besoin);
        essai::Ligne hp = mensuel::Ligne(QStringLiteral("LOVENOX"), 2);
        hp.horsPilulier = true;
        ajoute(hp);
        essai::Ligne tard = mensuel::Ligne(QStringLiteral("TARDIF"), 3);
        // TARDIF starts on day 12, so its morning doses cover days 12 to 28.
        tard.debut = Jour(12);
        ajoute(tard);
        essai::Ligne jamais = mensuel::Ligne(QStringLiteral("JAMAIS"), 4);
        jamais.debut = encodeDate(2021, 6, 1);
        ajoute(jamais);
        essai::Ligne archive = mensuel::Ligne(QStringLiteral("ARCHIVE"), 5);
        // ARCHIVE's prescription number is set as shown, and the card then gives it days 1 to 5
        // only.
        archive.numeroOrdo = QStringLiteral("05/03/2021");
        ajoute(archive);
        // SOIR starts on day 3 at 09:00 and ends on day 10, with doses at the first four times.
        essai::Ligne index = mensuel::Ligne(QStringLiteral("SOIR"), 6, {1, 1, 1, 1, 0, 0, 0, 0});
        index.debut = Jour(3) + encodeTime(9, 0);
        index.fin = Jour(10);
        index.indexDebut = 3;
        ajoute(index);
        // Starting at noon on its last day: nothing left that day, nor a number.
        essai::Ligne rien = mensuel::Ligne(QStringLiteral("VIDE"), 7, {1, 0, 0, 0, 0, 0, 0, 0});
        rien.debut = Jour(28);
        rien.indexDebut = 2;
        ajoute(rien);
        // The card keeps the unknown quantity as that value itself, not as zero.
        essai::Ligne inconnu = mensuel::Ligne(QStringLiteral("INCONNU"), 8, {QuantiteInconnue, 0, 0, 0, 0, 0, 0, 0});
        ajoute(inconnu);
        essai::Ligne autre = mensuel::Ligne(QStringLiteral("AUTRE"), 9, {0, 0, 0, 0, 1, 0, 0, 0});
        autre.heures[0] = encodeTime(16, 30);
        // AUTRE's even-day rhythm marks it Discontinu, and its own hour at the first extra time
        // becomes its LibelleHoraire.
        autre.codage = RythmeJoursPairs;
        ajoute(autre);

        const CarteMensuelle c = carte();
        QStringList noms;
        for (const LigneMensuelle &e : c.tabdis)
            noms << e.NomMedicament;
        QCOMPARE(noms, (QStringList{"TARDIF", "ARCHIVE", "SOIR", "INCONNU", "AUTRE", "LOVENOX", "SPASFON"}));
        QCOMPARE(c.NbLignesPilulier, 5);
        QCOMPARE(jours(c.tabdis[0], 1), QStringLiteral("12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28"));
        QCOMPARE(jours(c.tabdis[1], 1), QStringLiteral("1,2,3,4,5"));
        // INDEXDEBUT 3: from the evening on the first day, before it on the last.
        QCOMPARE(jours(c.tabdis[2], 1), QStringLiteral("4,5,6,7,8,9,10"));
        QCOMPARE(jours(c.tabdis[2], 2), QStringLiteral("4,5,6,7,8,9,10"));
        QCOMPARE(jours(c.tabdis[2], 3), QStringLiteral("3,4,5,6,7,8,9"));
        QCOMPARE(jours(c.tabdis[2], 4), QStringLiteral("3,4,5,6,7,8,9"));
        QCOMPARE(c.tabdis[3].Jour[0][0], QuantiteInconnue);
        QVERIFY(c.tabdis[4].Discontinu);
        QVERIFY(!c.tabdis[0].Discontinu);
        QCOMPARE(c.tabdis[4].LibelleHoraire[0], QStringLiteral("16:30"));
        QVERIFY(c.tabdis[5].Hp);
        QVERIFY(c.tabdis[6].AuBesoin);

        // The cells of the morning: the unknown quantity marked and not counted.
        const std::vector<LignePrint> rows = LignesMensuelles(c, 1, 1, {});
        const LignePrint &premiere = rows.back();   // days 1 to 4
        QCOMPARE(premiere.Detail[0], QStringLiteral(" 2-4") + MarqueQuantiteInconnue);
        QCOMPARE(premiere.NbCachet[0], std::optional<double>(1));
        QVERIFY(premiere.CachetsInconnus[0]);
        QCOMPARE(premiere.Detail[3], QStringLiteral(" 2-3-4") + MarqueQuantiteInconnue);
        // The outside-organizer line is a compartment line; the as-needed one only when asked.
        QCOMPARE(int(premiere.Details.size()), 4);
        QCOMPARE(premiere.Details[0].Libelle, QStringLiteral("1 LOVENOX"));
        QCOMPARE(int(LignesMensuelles(c, 1, 1, {false, false, true}).back().Details.size()), 8);
        // The extra dose time: its hour, on the rows that hold the line.
        const std::vector<LignePrint> autres = LignesMensuelles(c, 5, 1, {});
        QCOMPARE(autres.back().Titre, QStringLiteral("16:30"));
        // TitreHoraire takes the extra time's hour from the rows. Dose time 3 has no hour of its
        // own and falls back to its label SOIR.
        QCOMPARE(TitreHoraire(5, autres), QStringLiteral("16:30"));
        QCOMPARE(TitreHoraire(3, autres), QStringLiteral("SOIR"));
    }

    void titreDuPremierRangQuiEnA()
    {
        // The first row (days 25 to 28) has no line at 16:30: the title still says it.
        essai::Ligne l = mensuel::Ligne(QStringLiteral("AUTRE"), 1, {0, 0, 0, 0, 1, 0, 0, 0});
        l.heures[0] = encodeTime(16, 30);
        // AUTRE ends on day 20, so the first row in order 1 (days 25 to 28) has no Titre, and
        // TitreHoraire must look at later rows.
        l.fin = Jour(20);
        ajoute(l);
        const std::vector<LignePrint> rows = LignesMensuelles(carte(), 5, 1, {});
        QVERIFY(rows.front().Titre.isEmpty());
        QCOMPARE(TitreHoraire(5, rows), QStringLiteral("16:30"));
        // Dose time 6 holds no line and gets its default label.
        QCOMPARE(TitreHoraire(6, LignesMensuelles(carte(), 6, 1, {})), QStringLiteral("AUTRE 2"));
    }

    void supplements_data()
    {
        QTest::addColumn<int>("lignes");
        QTest::addColumn<int>("supplements");
        // The first page holds 10 organizer lines, and each further 10 adds a supplement sheet: 11
        // and 20 give 1, 21 gives 2, 31 gives 3.
        QTest::newRow("10") << 10 << 0;
        QTest::newRow("11") << 11 << 1;
        QTest::newRow("20") << 20 << 1;
        QTest::newRow("21") << 21 << 2;
        QTest::newRow("31") << 31 << 3;
    }
    void supplements()
    {
        QFETCH(int, lignes);
        QFETCH(int, supplements);
        for (int i = 1; i <= lignes; ++i)
            ajoute(mensuel::Ligne(QStringLiteral("MEDICAMENT %1").arg(i), i));
        // The outside-organizer line is not counted in NbLignesPilulier, so it does not change the
        // supplement count.
        essai::Ligne hp = mensuel::Ligne(QStringLiteral("LOVENOX"), 99);
        hp.horsPilulier = true;
        ajoute(hp);
        const CarteMensuelle c = carte();
        QCOMPARE(c.NbLignesPilulier, lignes);
        QCOMPARE(c.supplements(), supplements);
        QCOMPARE(c.pages(), supplements + 1);
    }

    void aspectAbsence_data()
    {
        QTest::addColumn<QString>("aspect");       // T_BCB.ASPECT, plain
        QTest::addColumn<QString>("complement");   // T_BCBSUPP.COMPLEMENT; "-": no row
        QTest::addColumn<QString>("attendu");
        QTest::newRow("décrit") << "Comprimé blanc" << "Gélule rouge" << "Comprimé blanc";
        QTest::newRow("absence") << "Absence de description" << "Gélule rouge" << "Gélule rouge";
        QTest::newRow("vide") << "" << "Gélule rouge" << "Gélule rouge";
        QTest::newRow("absence sans complément") << "ABSENCE" << "-" << "ABSENCE";
    }
    void aspectAbsence()
    {
        QFETCH(QString, aspect);
        QFETCH(QString, complement);
        QFETCH(QString, attendu);
        auto dib = app->ouvreBaseDib();
        QVERIFY(dib);
        const QString code = QStringLiteral("9999991");
        // ASPECT is stored through EncodeBcb, while T_BCBSUPP values are plain. The aspect is
        // returned as is unless it is an absence text or empty. In that case the complement
        // replaces it when a T_BCBSUPP row exists; otherwise the aspect is kept.
        dib->ADOMyConnection.exec(QStringLiteral("insert into T_BCB (CODECIP, LIBELLEMEDOC, ASPECT) values (?, ?, ?)"),
                                  {EncodeBcb(code), EncodeBcb(QStringLiteral("ESSAI")), EncodeBcb(aspect)});
        if (complement != QStringLiteral("-"))
            dib->ADOMyConnection.exec(QStringLiteral("insert into T_BCBSUPP (CODECIP, COMPLEMENT) values (?, ?)"),
                                      {code, complement});
        QCOMPARE(DonneAspectAbsence(*dib, code), attendu);
        // A code in neither table keeps a blank.
        QCOMPARE(DonneAspectAbsence(*dib, QStringLiteral("0000000")), QStringLiteral(" "));
    }

    void releveDesLignesEcrites()
    {
        // DOLIPRANE gives 1 every morning; its 0.5 at dose time 3 belongs to another sheet.
        // LASILIX gives 0.75 each morning of an even day.
        ajoute(mensuel::Ligne(QStringLiteral("DOLIPRANE 500"), 1, {1, 0, 0.5, 0, 0, 0, 0, 0}));
        essai::Ligne pair = mensuel::Ligne(QStringLiteral("LASILIX 40"), 2, {0.75, 0, 0, 0, 0, 0, 0, 0});
        pair.codage = RythmeJoursPairs;
        ajoute(pair);
        essai::Ligne hp = mensuel::Ligne(QStringLiteral("LOVENOX"), 3, {1, 0, 0, 0, 0, 0, 0, 0});
        hp.horsPilulier = true;
        // LOVENOX is outside the organizer, manual and ends on day 2, so it appears as "1 LOVENOX
        // HPM" only under the rows holding days 1 and 2. SPASFON, as needed, does not appear with
        // this context.
        hp.manuel = true;
        hp.fin = Jour(2);
        ajoute(hp);
        essai::Ligne besoin = mensuel::Ligne(QStringLiteral("SPASFON"), 4);
        besoin.aubesoin = true;
        ajoute(besoin);
        ContexteMensuel ctx;
        ctx.comptage3Quarts = true;
        // Order 0 writes the Sunday row first and the Monday row last, each as its own T_PRINT row
        // with an empty title and a null NUMERO.
        EcritTPrint(*dm, LignesMensuelles(carte(), 1, 0, ctx));
        const QString attendu = QStringLiteral(
            "dim. 07/03/21[ 1/1] dim. 14/03/21[ 1-2/3] dim. 21/03/21[ 1/1] dim. 28/03/21[ 1-2/3] T= N=-\n"
            "sam. 06/03/21[ 1-2/3] sam. 13/03/21[ 1/1] sam. 20/03/21[ 1-2/3] sam. 27/03/21[ 1/1] T= N=-\n"
            "ven. 05/03/21[ 1/1] ven. 12/03/21[ 1-2/3] ven. 19/03/21[ 1/1] ven. 26/03/21[ 1-2/3] T= N=-\n"
            "jeu. 04/03/21[ 1-2/3] jeu. 11/03/21[ 1/1] jeu. 18/03/21[ 1-2/3] jeu. 25/03/21[ 1/1] T= N=-\n"
            "mer. 03/03/21[ 1/1] mer. 10/03/21[ 1-2/3] mer. 17/03/21[ 1/1] mer. 24/03/21[ 1-2/3] T= N=-\n"
            "mar. 02/03/21[ 1-2/3] mar. 09/03/21[ 1/1] mar. 16/03/21[ 1-2/3] mar. 23/03/21[ 1/1] T= N=-\n"
            "  1 1 LOVENOX HPM\n"
            "lun. 01/03/21[ 1/1] lun. 08/03/21[ 1-2/3] lun. 15/03/21[ 1/1] lun. 22/03/21[ 1-2/3] T= N=-\n"
            "  1 1 LOVENOX HPM");
        QCOMPARE(Releve(*dm), attendu);
    }
};

// QTEST_MAIN runs every private slot, calling init before each test and cleanup after it.
QTEST_MAIN(TestMensuel)
#include "test_mensuel.moc"
