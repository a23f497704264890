// The sequential card engine: which compartments a patient's lines give, in
// which order, with what numbers and pieces, and the staged rows read back
// from the dossier.
#include "data/datamodule1.h"
#include "data/dayrule.h"
#include "platform/db/dataset.h"
#include "print/sequential/chrono.h"

#include "chronoessai.h"
#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

using rtl::encodeTime;

// init gives each test a fresh dossier with the patient DURAND, and cleanup drops both, so nothing
// a test adds carries over to the next.
class TestChrono : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    int patient = 0;

    /// The card of the patient from the first day of the tests, for that many days.
    std::unique_ptr<CarteChrono> carte(int jours, int noPatient = 0)
    {
        auto c = std::make_unique<CarteChrono>(*dm, nullptr);
        c->JvDate1 = chrono::Debut;
        // Both ends are included: 2 days cover the first and second of the month.
        c->JvDate2 = chrono::Debut + (jours - 1);
        // The patient is positioned before PrepareChrono, which reads the current patient; 0 means
        // the test's own patient.
        essai::Positionne(*dm, noPatient ? noPatient : patient);
        c->PrepareChrono();
        return c;
    }
    /// The compartments written, blank ones left out: "OBS1=DETAIL1".
    static QStringList alveoles(const CarteChrono &c)
    {
        QStringList out;
        for (const LignePrint &l : c.lignesPrint)
            if (l.DateEtiq != DateAlveoleVide)
                out << l.Obs[0] + QLatin1Char('=') + l.Detail[0];
        return out;
    }
    essai::Ligne ligne(const QString &nom, int ordre, std::array<double, 8> qte, const QString &cip = QStringLiteral("3400000000001"))
    {
        essai::Ligne l;
        l.nom = nom;
        l.ordre = ordre;
        l.qte = qte;
        l.cip = cip;
        return l;
    }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        patient = essai::Patient(*dm, QStringLiteral("DURAND"));
    }
    void cleanup()
    {
        // The dossier goes before the application that opened it.
        dm.reset();
        app.reset();
    }

    void exempleTravaille_data()
    {
        QTest::addColumn<bool>("vide");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<int>("compartiments");
        // Without empty compartments the count is 5: A gives a morning and an evening on both days
        // (4), and B a noon on the first day only (1).
        QTest::newRow("sans les alvéoles vides") << false << QStringLiteral("exemple.attendu") << 5;
        QTest::newRow("IMPRIMERPILULIERVIDE") << true << QStringLiteral("exemple-vide.attendu") << 7;
    }
    void exempleTravaille()
    {
        QFETCH(bool, vide);
        QFETCH(QString, attendu);
        QFETCH(int, compartiments);
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), vide);
        // A: one morning and evening; B: half at noon, ending on the first day;
        // C: outside the organizer, one at night.
        essai::AjouteLigne(*dm, patient, ligne(QStringLiteral("A"), 1, {1, 0, 1, 0, 0, 0, 0, 0}));
        essai::Ligne b = ligne(QStringLiteral("B"), 2, {0, 0.5, 0, 0, 0, 0, 0, 0}, QStringLiteral("3400000000002"));
        b.fin = chrono::Debut;
        essai::AjouteLigne(*dm, patient, b);
        essai::Ligne c = ligne(QStringLiteral("LOVENOX 4000"), 3, {0, 0, 0, 1, 0, 0, 0, 0}, QStringLiteral("3400000000003"));
        c.horsPilulier = true;
        c.remarque = QStringLiteral("sous-cutané");
        essai::AjouteLigne(*dm, patient, c);
        // Rows of an earlier card go.
        dm->ADOConnection1.exec(QStringLiteral("insert into T_PRINT (NUMERO, OBS1) values (1, 'ancien')"));

        auto k = carte(2);
        QVERIFY(k->aImprimer());
        QCOMPARE(k->Alveoles, compartiments);
        // Only A and B are counted; C is outside the organizer.
        QCOMPARE(k->DernierIndex, 2);
        QCOMPARE(k->tabdis[0].NomMedicament, QStringLiteral("A"));
        QCOMPARE(k->tabdis[1].NomMedicament, QStringLiteral("B"));
        QCOMPARE(chrono::Releve(*dm), chrono::Attendu(attendu));
        QCOMPARE(k->pagesCarte(), 1);
    }

    void numero_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("numero");
        // The expected numbers run up each column: in the first 28, 1 gives 7, 2 gives 14, 5 gives
        // 6 and 25 gives 1. Each further 28 adds 28, so 29 gives 35 and 113 gives 119.
        const int cas[][2] = {{1, 7}, {2, 14}, {3, 21}, {4, 28}, {5, 6}, {8, 27}, {25, 1}, {28, 22}, {29, 35}, {56, 50}, {113, 119}};
        for (const auto &c : cas)
            QTest::newRow(qPrintable(QString::number(c[0]))) << c[0] << c[1];
    }
    void numero()
    {
        QFETCH(int, n);
        QFETCH(int, numero);
        QCOMPARE(NumeroChrono(n), numero);
    }

    void heuresDuPatient_data()
    {
        QTest::addColumn<QStringList>("hdiv");
        QTest::addColumn<int>("maxheure");
        QTest::addColumn<QList<int>>("ordre");
        QTest::newRow("07:00") << QStringList{"07:00"} << 5 << QList<int>{5, 1, 2, 3, 4, 6, 7, 8};
        // The empty second time keeps maxheure at 5 even though a third time is given.
        QTest::newRow("10:30, vide, 22:00") << QStringList{"10:30", "", "22:00"} << 5 << QList<int>{1, 5, 2, 3, 4, 6, 7, 8};
        QTest::newRow("quatre heures") << QStringList{"23:00", "10:30", "22:00", "06:15"} << 8
                                       << QList<int>{8, 1, 6, 2, 3, 4, 7, 5};
    }
    void heuresDuPatient()
    {
        QFETCH(QStringList, hdiv);
        QFETCH(int, maxheure);
        QFETCH(QList<int>, ordre);
        // Zero entries stand for times not set.
        std::array<rtl::TDateTime, 4> h{};
        for (int i = 0; i < hdiv.size(); ++i)
            if (!hdiv[i].isEmpty())
                h[size_t(i)] = rtl::fromTime(QTime::fromString(hdiv[i], QStringLiteral("hh:mm")));
        int max = 0;
        TableHeures t = HeuresPatient(h, max);
        QCOMPARE(max, maxheure);
        QList<std::pair<int, int>> echanges;
        // Records each exchange the sort reports through its callback.
        TriHoraires(t, max, [&](int a, int b) { echanges << std::pair{a, b}; });
        QList<int> obtenu;
        for (const HeureChrono &x : t)
            obtenu << x.Ordre;
        QCOMPARE(obtenu, ordre);
        // The columns of the tables move with every exchange of the sort.
        QVERIFY(!echanges.isEmpty());
    }

    void heuresExtraDuPatient()
    {
        // HDIV5 07:00: each day starts with the 07:00 compartment, labelled so.
        chrono::HeuresPatient(*dm, patient, {QStringLiteral("07:00")});
        essai::AjouteLigne(*dm, patient, ligne(QStringLiteral("A"), 1, {1, 0, 0, 1, 1, 0, 0, 0}));
        auto k = carte(2);
        // HDIV5 set makes a fifth time, and its 07:00 sorts it before the morning.
        QCOMPARE(k->maxheure, 5);
        QCOMPARE(k->Heure[0].Ordre, 5);
        QCOMPARE(alveoles(*k), QStringList({"ven. 01 07:00=1", "ven. 01 MATIN=1", "ven. 01 NUIT=1", "sam. 02 07:00=1",
                                            "sam. 02 MATIN=1", "sam. 02 NUIT=1"}));

        // The next patient, without extra times, gets the natural order again.
        const int autre = essai::Patient(*dm, QStringLiteral("MARTIN"));
        essai::AjouteLigne(*dm, autre, ligne(QStringLiteral("B"), 1, {1, 1, 1, 1, 0, 0, 0, 0}));
        essai::Positionne(*dm, autre);
        // The same card prepared again for another patient must forget the first patient's extra
        // time: maxheure drops back to 4 and the day starts with the morning.
        k->PrepareChrono();
        QCOMPARE(k->maxheure, 4);
        QCOMPARE(alveoles(*k).mid(0, 4),
                 QStringList({"ven. 01 MATIN=1", "ven. 01 MIDI=1", "ven. 01 SOIR=1", "ven. 01 NUIT=1"}));
    }

    void heuresExtraDesLignes()
    {
        // Without HDIV5 each extra time takes the hour of the first line that
        // gives it a quantity (A's own 14:00 carries none), and the day is in clock order.
        essai::Ligne a = ligne(QStringLiteral("A"), 1, {1, 0, 0, 0, 0, 0, 0, 0});
        a.heures = {encodeTime(14, 0), 0, 0, 0};
        essai::AjouteLigne(*dm, patient, a);
        essai::Ligne b = ligne(QStringLiteral("B"), 2, {0, 0, 0, 0, 1, 0, 0, 0});
        b.heures = {encodeTime(7, 0), 0, 0, 0};
        essai::AjouteLigne(*dm, patient, b);
        // The numbers after "=" are the lines' positions in tabdis counted from 1, so the 07:00
        // compartment shows B's 2 and the 22:30 one C's 3.
        essai::Ligne c = ligne(QStringLiteral("C"), 3, {0, 0, 0, 1, 0, 2, 0, 0});
        c.heures = {0, encodeTime(22, 30), 0, 0};
        essai::AjouteLigne(*dm, patient, c);
        auto k = carte(1);
        QCOMPARE(k->maxheure, 6);
        QCOMPARE(alveoles(*k), QStringList({"ven. 01 07:00=2", "ven. 01 MATIN=1", "ven. 01 NUIT=3", "ven. 01 22:30=3"}));
        QCOMPARE(k->lignesPrint[0].NbCachet[0].value_or(-1), 1.0);
        // C's 2 pieces at 22:30 make up the fourth compartment's count.
        QCOMPARE(k->lignesPrint[3].NbCachet[0].value_or(-1), 2.0);
    }

    void premierEtDernierJour_data()
    {
        QTest::addColumn<QList<double>>("qte");
        QTest::addColumn<bool>("horsPilulier");
        QTest::addColumn<QStringList>("attendu");
        // Starting on the first day at the evening, ending on the third before it.
        QTest::newRow("quatre prises") << QList<double>{1, 1, 1, 1} << false
                                       << QStringList{"ven. 01 SOIR=1", "ven. 01 NUIT=1", "sam. 02 MATIN=1",
                                                      "sam. 02 MIDI=1", "sam. 02 SOIR=1", "sam. 02 NUIT=1",
                                                      "dim. 03 MATIN=1", "dim. 03 MIDI=1"};
        QTest::newRow("rien avant le soir") << QList<double>{0, 0, 1, 1} << false
                                            << QStringList{"ven. 01 SOIR=1", "ven. 01 NUIT=1", "sam. 02 SOIR=1",
                                                           "sam. 02 NUIT=1"};
        // Outside the organizer the compartments still come out, but with no lines in them.
        QTest::newRow("hors pilulier") << QList<double>{1, 1, 1, 1} << true
                                       << QStringList{"ven. 01 SOIR=", "ven. 01 NUIT=", "sam. 02 MATIN=",
                                                      "sam. 02 MIDI=", "sam. 02 SOIR=", "sam. 02 NUIT=",
                                                      "dim. 03 MATIN=", "dim. 03 MIDI="};
    }
    void premierEtDernierJour()
    {
        QFETCH(QList<double>, qte);
        QFETCH(bool, horsPilulier);
        QFETCH(QStringList, attendu);
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        essai::Ligne l = ligne(QStringLiteral("A"), 1, {qte[0], qte[1], qte[2], qte[3], 0, 0, 0, 0});
        l.debut = chrono::Debut;
        l.fin = chrono::Debut + 2;
        // Start index 3 makes the line begin at the evening of its first day.
        l.indexDebut = 3;
        l.horsPilulier = horsPilulier;
        essai::AjouteLigne(*dm, patient, l);
        auto k = carte(4);
        QCOMPARE(alveoles(*k), attendu);
    }

    void ligneSansCode()
    {
        // A line without a drug code between two coded ones: every one is in the compartments.
        essai::AjouteLigne(*dm, patient, ligne(QStringLiteral("A"), 1, {1, 0, 0, 0, 0, 0, 0, 0}));
        // An empty code, passed as {}.
        essai::AjouteLigne(*dm, patient, ligne(QStringLiteral("PREPARATION MAGISTRALE"), 2, {1, 0, 0, 0, 0, 0, 0, 0}, {}));
        essai::AjouteLigne(*dm, patient, ligne(QStringLiteral("C"), 3, {2, 0, 0, 0, 0, 0, 0, 0}));
        auto k = carte(1);
        QCOMPARE(k->tabdis.size(), size_t(3));
        QCOMPARE(k->DernierIndex, 3);
        QCOMPARE(alveoles(*k), QStringList({"ven. 01 MATIN=1-2-3"}));
        // The one morning compartment holds 1 + 1 + 2 pieces.
        QCOMPARE(k->lignesPrint[0].NbCachet[0].value_or(-1), 4.0);
    }

    void horsPilulierSansCode()
    {
        // Outside-organizer lines without a code are known by their label.
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        for (int i = 0; i < 2; ++i) {
            essai::Ligne l = ligne(QStringLiteral("POMMADE"), 1 + i, {1, 0, 0, 0, 0, 0, 0, 0}, {});
            l.horsPilulier = true;
            l.remarque = QStringLiteral("genou");
            essai::AjouteLigne(*dm, patient, l);
        }
        essai::Ligne sb = ligne(QStringLiteral("DOLIPRANE"), 3, {1, 0, 0, 0, 0, 0, 0, 0});
        sb.aubesoin = true;
        sb.remarque = QStringLiteral("si douleur");
        essai::AjouteLigne(*dm, patient, sb);
        auto k = carte(1);
        // The two POMMADE lines share a label and no code, so they make one entry; DOLIPRANE makes
        // the second.
        QCOMPARE(k->TabHP.size(), size_t(2));
        QCOMPARE(k->TabHP[0].NomMedicament, QStringLiteral("POMMADE"));
        QCOMPARE(k->TabHP[0].NoMedic, 200001);
        QCOMPARE(k->TabHP[1].NomMedicament, QStringLiteral("DOLIPRANE si douleur"));
        // Nothing in the organizer: the card prints only because the dossier asks for empty ones.
        QCOMPARE(k->DernierIndex, 0);
        QVERIFY(k->aImprimer());
        // The first compartment is numbered 7, as in the numero cases.
        QCOMPARE(chrono::Releve(*dm).mid(0, 3), QStringList({"7|01/03/2024|ven. 01 MATIN|-|0",
                                                             "  > POMMADE|1|HP|-|-",
                                                             "  > DOLIPRANE si douleur|1|AB|-|-"}));
    }

    void rienAImprimer()
    {
        // Only outside-organizer lines, empty cards not asked for: nothing staged, nothing to print.
        essai::Ligne l = ligne(QStringLiteral("LOVENOX"), 1, {1, 0, 0, 0, 0, 0, 0, 0});
        l.horsPilulier = true;
        essai::AjouteLigne(*dm, patient, l);
        dm->ADOConnection1.exec(QStringLiteral("insert into T_PRINT (NUMERO, OBS1) values (1, 'ancien')"));
        auto k = carte(7);
        QVERIFY(!k->aImprimer());
        // The old row is gone even though nothing is to print.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRINT")).toInt(), 0);
        QCOMPARE(k->pagesAlveoles(), 0);
    }

    void pages_data()
    {
        QTest::addColumn<int>("jours");
        QTest::addColumn<int>("prises");      // dose times of the line, from the morning
        QTest::addColumn<int>("compartiments");
        QTest::addColumn<int>("lignes");
        // One day with two doses fills 2 compartments, but the lines still fill a whole page.
        QTest::newRow("un jour") << 1 << 2 << 2 << 28;
        QTest::newRow("28 alvéoles") << 7 << 4 << 28 << 28;
        QTest::newRow("29 alvéoles") << 29 << 1 << 28 << 28;   // a period never goes past 28 days
        // 28 days at 4 doses fill 112 compartments, so the lines fill several whole pages.
        QTest::newRow("28 jours, 4 prises") << 28 << 4 << 112 << 112;
    }
    void pages()
    {
        QFETCH(int, jours);
        QFETCH(int, prises);
        QFETCH(int, compartiments);
        QFETCH(int, lignes);
        std::array<double, 8> q{};
        for (int i = 0; i < prises; ++i)
            q[size_t(i)] = 1;
        essai::AjouteLigne(*dm, patient, ligne(QStringLiteral("A"), 1, q));
        auto k = carte(jours);
        QCOMPARE(k->Alveoles, compartiments);
        QCOMPARE(int(k->lignesPrint.size()), lignes);
        QCOMPARE(k->pagesAlveoles(), lignes / AlveolesParPage);
    }

    void vingtNeufAlveoles()
    {
        // 28 compartments, then one more on the eighth day: two pages, 27 blank compartments.
        essai::Ligne a = ligne(QStringLiteral("A"), 1, {1, 1, 1, 1, 0, 0, 0, 0});
        a.fin = chrono::Debut + 6;
        essai::AjouteLigne(*dm, patient, a);
        essai::Ligne b = ligne(QStringLiteral("B"), 2, {0, 0, 1, 0, 0, 0, 0, 0});
        b.debut = chrono::Debut + 7;
        essai::AjouteLigne(*dm, patient, b);
        auto k = carte(8);
        QCOMPARE(k->Alveoles, 29);
        // The 29th compartment starts a second page, which is padded out like the first, and it is
        // numbered 35 as in the numero cases.
        QCOMPARE(int(k->lignesPrint.size()), 56);
        QCOMPARE(k->lignesPrint[28].Numero, 35);
        QCOMPARE(k->lignesPrint[28].Obs[0], QStringLiteral("ven. 08 SOIR"));
        // B is given on the last day: it comes first.
        QCOMPARE(k->lignesPrint[28].Detail[0], QStringLiteral("1"));
        QCOMPARE(k->tabdis[0].NomMedicament, QStringLiteral("B"));
    }

    void tablesSansLimite()
    {
        // Twenty outside-organizer drugs in one compartment: none is left out.
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        for (int i = 1; i <= 20; ++i) {
            // The two-digit suffix gives each of the 20 lines its own code.
            essai::Ligne l = ligne(QStringLiteral("HP %1").arg(i), i, {1, 0, 0, 0, 0, 0, 0, 0},
                                   QStringLiteral("34000000001%1").arg(i, 2, 10, QLatin1Char('0')));
            l.horsPilulier = true;
            essai::AjouteLigne(*dm, patient, l);
        }
        auto k = carte(1);
        QCOMPARE(k->lignesPrint[0].Details.size(), size_t(20));
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_DETAILPRINT")).toInt(), 20);
    }

    void valeursHorsLimites()
    {
        // A start index past 16 bits is never given; an unknown quantity counts no piece.
        essai::Ligne a = ligne(QStringLiteral("A"), 1, {1, 0, 0, 0, 0, 0, 0, 0});
        // A is dropped, which leaves two lines in tabdis.
        a.indexDebut = 70000;
        essai::AjouteLigne(*dm, patient, a);
        essai::AjouteLigne(*dm, patient, ligne(QStringLiteral("B"), 2, {999, 0, 0, 0, 0, 0, 0, 0}));
        essai::AjouteLigne(*dm, patient, ligne(QStringLiteral("C"), 3, {1, 0, 0, 0, 0, 0, 0, 0}));
        auto k = carte(1);
        QCOMPARE(k->tabdis.size(), size_t(2));
        // B, in first place, carries the unknown-quantity mark, and C follows at position 2.
        QCOMPARE(alveoles(*k), QStringList({QStringLiteral("ven. 01 MATIN=1") + MarqueQuantiteInconnue + QStringLiteral("-2")}));
        // Only C's piece counts; B's unknown quantity adds none.
        QCOMPARE(k->lignesPrint[0].NbCachet[0].value_or(-1), 1.0);
    }
};

QTEST_MAIN(TestChrono)
#include "test_chrono.moc"
