// One extra dose time, two hours: a resident takes AMLOR at 16:00 and
// TRAMADOL at 14:45, both in their line's first extra time. The card prints a
// sheet for each hour, titled with it, whose cells hold that hour's drug only;
// each sheet has its history row and PDF copy. A line without an hour of its
// own is given at the patient's hour of that extra time.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/printbackend.h"
#include "print/monthly/printmensuel.h"

#include "fixtures/bancimpression.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"
#include "mensuelessai.h"

#include <QtTest>

using rtl::encodeTime;

class TestDeuxHeuresMensuel : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    int patient = 0;

    /// AMLOR (line 1) and TRAMADOL (line 2), one each at the first extra time,
    /// at their own hours or, when 0, at the patient's HDIV5.
    void resident(rtl::TDateTime hdiv5, rtl::TDateTime amlor, rtl::TDateTime tramadol)
    {
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set HDIV5 = ? where NOPATIENT = ?"), {hdiv5, patient});
        essai::Ligne a = mensuel::Ligne(QStringLiteral("AMLOR 5MG GELULE"), 1, {0, 0, 0, 0, 1, 0, 0, 0});
        a.heures[0] = amlor;
        essai::AjouteLigne(*dm, patient, a);
        essai::Ligne t = mensuel::Ligne(QStringLiteral("TRAMADOL 50MG GELULE"), 2, {0, 0, 0, 0, 1, 0, 0, 0});
        t.heures[0] = tramadol;
        essai::AjouteLigne(*dm, patient, t);
        essai::Positionne(*dm, patient);
    }
    /// The T_PRINT rows as staged: "DETAIL1|DETAIL2|DETAIL3|DETAIL4|pieces|TITRE" each.
    QStringList rangs()
    {
        db::Dataset p(&dm->ADOConnection1);
        p.setSql(QStringLiteral("select * from T_PRINT order by NOPRINT"));
        p.Open();
        QStringList out;
        for (p.First(); !p.Eof(); p.Next()) {
            QStringList r;
            double pieces = 0;
            for (int s = 1; s <= 4; ++s) {
                r << p.FieldByName(QStringLiteral("DETAIL%1").arg(s)).asString();
                pieces += p.FieldByName(QStringLiteral("NBCACHET%1").arg(s)).asFloat();
            }
            out << r.join(QLatin1Char('|')) + QLatin1Char('|') + QString::number(pieces) + QLatin1Char('|')
                    + p.FieldByName(QStringLiteral("TITRE")).asString();
        }
        return out;
    }
    static QString texte(const report::Page &p, const QString &nom)
    {
        const report::PageItem *i = p.item(nom);
        return i ? i->text : QStringLiteral("<absent>");
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        banc.reglagesTirage();
        patient = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
    }
    void cleanup()
    {
        banc.ferme();
    }

    void feuilleParHeure_data()
    {
        QTest::addColumn<double>("hdiv5");
        QTest::addColumn<double>("amlor");
        QTest::addColumn<QStringList>("titres");    // of the sheets, in the order they print
        QTest::newRow("heures des lignes") << 0.0 << encodeTime(16, 0) << QStringList{"14:45", "16:00"};
        // AMLOR has no hour of its own: the patient's 16:00.
        QTest::newRow("heure du patient") << encodeTime(16, 0) << 0.0 << QStringList{"14:45", "16:00"};
        QTest::newRow("sans heure") << 0.0 << 0.0 << QStringList{"14:45", "AUTRE 1"};
    }
    void feuilleParHeure()
    {
        QFETCH(double, hdiv5);
        QFETCH(double, amlor);
        QFETCH(QStringList, titres);
        resident(hdiv5, amlor, encodeTime(14, 45));
        ImpressionMensuelle w(*dm, nullptr);
        w.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        w.liste.Charger();
        w.liste.toutCocher(true);
        w.JvDate = mensuel::Debut;
        w.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
        w.Imprime();

        // A sheet for each hour, each with its history row and its copy.
        QCOMPARE(int(backend.jobs.size()), 2);
        QCOMPARE(w.FeuillesImprimees, 2);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt(), 2);
        QCOMPARE(w.FichiersPdf.size(), 2);
        // TRAMADOL (2) at 14:45, AMLOR (1) at the other hour: one piece a cell, every day.
        const QStringList numeros{QStringLiteral("Pr: 2"), QStringLiteral("Pr: 1")};
        for (int f = 0; f < 2; ++f) {
            const report::Document &doc = backend.jobs[size_t(f)].document;
            essai::Images(doc, QStringLiteral("mensuel-deuxheures-%1-%2").arg(QTest::currentDataTag()).arg(f + 1));
            QCOMPARE(doc.pageCount(), 1);
            const QStringList d = fixtures::Debordements(doc);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            const report::Page &p = doc.pages[0];
            QCOMPARE(texte(p, QStringLiteral("QRtitre")), titres[f]);
            // The list's column of the first extra time names no hour: its doses have two.
            QCOMPARE(texte(p, QStringLiteral("QRtitreHoraire5")), QStringLiteral("  +  "));
            for (int s = 1; s <= 4; ++s) {
                const auto cellules = p.named(QStringLiteral("QRDBdetail%1").arg(s));
                const auto pieces = p.named(QStringLiteral("QRNBCACHET%1").arg(s));
                const auto zones = p.named(QStringLiteral("QROBS%1_1").arg(s));
                QCOMPARE(int(cellules.size()), 7);
                for (size_t q = 0; q < 7; ++q) {
                    QCOMPARE(cellules[q]->text, numeros[f]);
                    QCOMPARE(pieces[q]->text, QStringLiteral("1"));
                    QVERIFY2(zones[q]->text.startsWith(titres[f] + QLatin1Char(' ')), qPrintable(zones[q]->text));
                }
            }
            // The copy says the same, and nothing of the other hour.
            const QString pdf = essai::SansBlancs(fixtures::TextePdf(w.FichiersPdf[f]));
            QVERIFY2(pdf.contains(essai::SansBlancs(titres[f])), qPrintable(pdf));
            QVERIFY2(pdf.contains(essai::SansBlancs(numeros[f])), qPrintable(pdf));
            QVERIFY2(!pdf.contains(QStringLiteral("Pr:1-2")), qPrintable(pdf));
            QVERIFY2(!pdf.contains(essai::SansBlancs(numeros[1 - f])), qPrintable(pdf));
            QVERIFY2(!pdf.contains(essai::SansBlancs(titres[1 - f])), qPrintable(pdf));
        }
        // The staged rows of the last sheet: AMLOR only, its hour in TITRE.
        const QStringList r = rangs();
        QCOMPARE(r.size(), 7);
        const QString titre = titres[1] == QLatin1String("AUTRE 1") ? QString() : titres[1];
        for (const QString &rang : r)
            QCOMPARE(rang, QStringLiteral(" 1| 1| 1| 1|4|") + titre);
    }

    void uneHeureUneFeuille()
    {
        // Both lines at the patient's hour, one by its own and one by the
        // patient's: one sheet holding both, as always.
        resident(encodeTime(16, 0), encodeTime(16, 0), 0);
        MoteurMensuel m(*dm, nullptr);
        const CarteMensuelle c = m.charge(patient, PresenceSemaine::tousLesJours(), mensuel::Debut,
                                          {encodeTime(16, 0), 0, 0, 0});
        QCOMPARE(c.feuillesHoraire(5).size(), size_t(1));
        QVERIFY(!c.feuillesHoraire(5).front());
        QVERIFY(c.toutesAHeure(5, QStringLiteral("16:00")));
        const std::vector<LignePrint> rows = LignesMensuelles(c, 5, 1, {});
        QCOMPARE(rows.front().Detail[0], QStringLiteral(" 1-2"));
        QCOMPARE(TitreHoraire(5, rows), QStringLiteral("16:00"));
    }
};

QTEST_MAIN(TestDeuxHeuresMensuel)
#include "test_deuxheures.moc"
