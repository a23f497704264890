// One extra dose time, two hours: a resident takes AMLOR at 16:00 and
// TRAMADOL at 14:45, both in their line's first extra time. Each day of the
// card has a 14:45 compartment holding TRAMADOL, then a 16:00 one holding
// AMLOR; the pages follow the compartments. A line without an hour of its
// own is given at the patient's hour of that extra time.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/printbackend.h"
#include "print/sequential/printchrono.h"
#include "print/sequential/qrchrono.h"

#include "chronoessai.h"
#include "fixtures/bancimpression.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

using rtl::encodeTime;

class TestDeuxHeuresChrono : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    int patient = 0;

    /// AMLOR and TRAMADOL, one each at the first extra time, at their own
    /// hours or, when empty, at the patient's HDIV5.
    void resident(const QString &hdiv5, rtl::TDateTime amlor, rtl::TDateTime tramadol)
    {
        chrono::HeuresPatient(*dm, patient, {hdiv5});
        essai::Ligne a;
        a.nom = QStringLiteral("AMLOR 5MG GELULE");
        a.cip = QStringLiteral("3400930000001");
        a.ordre = 1;
        a.qte = {0, 0, 0, 0, 1, 0, 0, 0};
        a.heures[0] = amlor;
        essai::AjouteLigne(*dm, patient, a);
        essai::Ligne t = a;
        t.nom = QStringLiteral("TRAMADOL 50MG GELULE");
        t.cip = QStringLiteral("3400930000002");
        t.ordre = 2;
        t.heures[0] = tramadol;
        essai::AjouteLigne(*dm, patient, t);
        essai::Positionne(*dm, patient);
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        banc.reglagesTirage();
        MargeGauche = 3;
        patient = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
    }
    void cleanup()
    {
        banc.ferme();
    }

    void alveoleParHeure_data()
    {
        QTest::addColumn<QString>("hdiv5");
        QTest::addColumn<double>("amlor");
        QTest::addColumn<QString>("heureAmlor");   // the label of AMLOR's compartments
        QTest::newRow("heures des lignes") << QString() << encodeTime(16, 0) << QStringLiteral("16:00");
        // AMLOR has no hour of its own: the patient's 16:00.
        QTest::newRow("heure du patient") << QStringLiteral("16:00") << 0.0 << QStringLiteral("16:00");
        // Neither: the compartment has no hour, after those that have one.
        QTest::newRow("sans heure") << QString() << 0.0 << QString();
    }
    void alveoleParHeure()
    {
        QFETCH(QString, hdiv5);
        QFETCH(double, amlor);
        QFETCH(QString, heureAmlor);
        resident(hdiv5, amlor, encodeTime(14, 45));
        CarteChrono carte(*dm, nullptr);
        carte.JvDate1 = chrono::Debut;
        carte.JvDate2 = chrono::Debut + 1;
        QVERIFY(carte.PrepareChrono());
        // AMLOR is drug 1, TRAMADOL drug 2: each day 14:45 then AMLOR's hour, one piece each.
        QCOMPARE(chrono::Releve(*dm).mid(0, 4),
                 QStringList({QStringLiteral("7|01/03/2024|ven. 01 14:45|2|1"),
                              QStringLiteral("14|01/03/2024|ven. 01 %1|1|1").arg(heureAmlor),
                              QStringLiteral("21|02/03/2024|sam. 02 14:45|2|1"),
                              QStringLiteral("28|02/03/2024|sam. 02 %1|1|1").arg(heureAmlor)}));
        QCOMPARE(carte.Alveoles, 4);
    }

    void uneHeureUnAlveole()
    {
        // One by its own hour, one by the patient's, both at 16:00: one compartment a day, as always.
        resident(QStringLiteral("16:00"), encodeTime(16, 0), 0);
        CarteChrono carte(*dm, nullptr);
        carte.JvDate1 = chrono::Debut;
        carte.JvDate2 = chrono::Debut;
        QVERIFY(carte.PrepareChrono());
        QCOMPARE(chrono::Releve(*dm).front(), QStringLiteral("7|01/03/2024|ven. 01 16:00|1-2|2"));
        QCOMPARE(carte.Alveoles, 1);
        QCOMPARE(int(carte.Heure.size()), 8);
        TQRmodeleChrono etat(*dm, nullptr, carte);
        QCOMPARE(etat.run().pages[0].item(QStringLiteral("QRh5"))->text, QStringLiteral("16:00"));
    }

    void carteImprimee_data()
    {
        QTest::addColumn<QString>("hdiv5");
        QTest::addColumn<double>("amlor");
        QTest::newRow("heures des lignes") << QString() << encodeTime(16, 0);
        QTest::newRow("heure du patient") << QStringLiteral("16:00") << 0.0;
    }
    void carteImprimee()
    {
        // Fifteen days, two compartments a day: 30 compartments, two pages.
        QFETCH(QString, hdiv5);
        QFETCH(double, amlor);
        resident(hdiv5, amlor, encodeTime(14, 45));
        ImpressionChrono w(*dm, nullptr);
        w.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        w.liste.Charger();
        w.liste.toutCocher(true);
        w.JvDate1 = chrono::Debut;
        w.JvDate2 = chrono::Debut + 14;
        w.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
        w.Imprime();
        QCOMPARE(int(backend.jobs.size()), 1);
        QCOMPARE(w.CartesImprimees, 1);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select NBJOUR from T_HISTOIMPRESSION")).toInt(), 15);
        QCOMPARE(w.FichiersPdf.size(), 1);

        const report::Document &doc = backend.jobs[0].document;
        essai::Images(doc, QStringLiteral("chrono-deuxheures-%1").arg(QTest::currentDataTag()));
        QCOMPARE(doc.pageCount(), 2);
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        // From the bottom left, left to right: day 1 at 14:45, day 1 at 16:00, day 2 at 14:45...
        struct Cas {
            int page, colonne, rangee;
            const char *libelle, *contenu;
        };
        const Cas cas[] = {{1, 1, 7, "ven. 01 14:45", "Pr:2"}, {1, 2, 7, "ven. 01 16:00", "Pr:1"},
                           {1, 3, 7, "sam. 02 14:45", "Pr:2"}, {1, 4, 7, "sam. 02 16:00", "Pr:1"},
                           {1, 4, 1, "jeu. 14 16:00", "Pr:1"}, {2, 1, 7, "ven. 15 14:45", "Pr:2"},
                           {2, 2, 7, "ven. 15 16:00", "Pr:1"}};
        const double l = (210 - 3) / 4.0;
        for (const Cas &c : cas) {
            const report::Page &p = doc.pages[size_t(c.page - 1)];
            const report::PageItem *libelle = chrono::DansAlveole(p, QStringLiteral("QRDBzone1"), c.colonne, c.rangee);
            const report::PageItem *contenu = chrono::DansAlveole(p, QStringLiteral("QRDBText8"), c.colonne, c.rangee);
            const report::PageItem *pieces = chrono::DansAlveole(p, QStringLiteral("QRdbqte1"), c.colonne, c.rangee);
            QVERIFY2(libelle && contenu && pieces, c.libelle);
            QCOMPARE(libelle->text, QString::fromUtf8(c.libelle));
            QCOMPARE(contenu->text, QString::fromUtf8(c.contenu));
            QCOMPARE(pieces->text, QStringLiteral("1"));
            // The copy says the same at the same spot.
            const QRectF zone(3 + (c.colonne - 1) * l, 8 + 87.5 + (c.rangee - 1) * 28.4, l - 16, 4.5);
            QCOMPARE(essai::SansBlancs(fixtures::TextePdfZone(w.FichiersPdf[0], c.page, zone)),
                     essai::SansBlancs(QString::fromUtf8(c.libelle)));
        }
        for (int page = 1; page <= 2; ++page) {
            const report::Page &p = doc.pages[size_t(page - 1)];
            QCOMPARE(p.item(QStringLiteral("QRLabel1"))->text, QStringLiteral("Page %1/2").arg(page));
            // The grid's column of the first extra time names no hour: its doses have two.
            QCOMPARE(p.item(QStringLiteral("QRh5"))->text, QStringLiteral("  +  "));
        }
        const QString pdf = essai::SansBlancs(fixtures::TextePdf(w.FichiersPdf[0]));
        QVERIFY2(!pdf.contains(QStringLiteral("Pr:1-2")), qPrintable(pdf));
        QVERIFY2(pdf.contains(QStringLiteral("Page2/2")), qPrintable(pdf));
    }
};

QTEST_MAIN(TestDeuxHeuresChrono)
#include "test_deuxheures.moc"
