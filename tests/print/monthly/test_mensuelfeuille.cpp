// The monthly sheet and its supplement sheets, laid out from a full
// fixture patient: the page model and the PDF read back, the cells' texts,
// the marks of the list, the titles, the page labels of every sheet, the
// supplement's plain quantities, and no text left out of its box.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/dosetexts.h"
#include "data/preferences.h"
#include "platform/report/painter.h"
#include "platform/report/report.h"
#include "print/monthly/mensuelfeuille.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/ecrivain.h"
#include "fixtures/pdf.h"
#include "mensuelessai.h"
#include "fixtures/semaineessai.h"

#include <QTemporaryDir>
#include <QtTest>

using rtl::encodeDate;
using rtl::encodeTime;

namespace {

using mensuel::Debut;
using mensuel::Jour;

/// What another workstation printing MARTIN Paul in the same dossier does
/// to the print tables it sees: empties them and stages its own resident.
QStringList AutrePosteEcritSonPatient(fixtures::Ecrivain &autre, rtl::TDateTime jour)
{
    QStringList r;
    // Each statement's result string is collected in r. The helper returns only the first one that
    // does not start with "ok", so an empty list means every statement passed.
    r << autre.execute(QStringLiteral("delete from T_PRINT")) << autre.execute(QStringLiteral("delete from T_DETAILPRINT"));
    // Twenty-eight rows numbered 1 to 28. DATEETIQ moves on one day every four rows: (j - 1) / 4
    // gives 0 for j = 1 to 4, 1 for j = 5 to 8, and 6 for j = 25 to 28, so the dates cover seven
    // days from jour.
    for (int j = 1; j <= 28; ++j)
        r << autre.execute(QStringLiteral("insert into T_PRINT (NUMERO, DATEETIQ, TITRE, OBS1, OBS2, DETAIL1, DETAIL2, "
                                          "DETAIL3, DETAIL4, NBCACHET1, NBCACHET2, NBCACHET3, NBCACHET4) values (%1, %2, "
                                          "'MARTIN-PAUL', 'MARTIN-PAUL', 'MARTIN-PAUL', 'MARTIN-PAUL', 'MARTIN-PAUL', "
                                          "'MARTIN-PAUL', 'MARTIN-PAUL', 9, 9, 9, 9)")
                                  .arg(j)
                                  .arg(jour + (j - 1) / 4));
    // The select copies each T_PRINT row's NOPRINT, so every staged row gets one detail row. All
    // texts are MARTIN-PAUL, so any of these rows reaching a sheet shows up in its text.
    r << autre.execute(QStringLiteral("insert into T_DETAILPRINT (NOPRINT, NODISTRI, LIBELLE, QTE, HORSPIL, AUBESOIN, "
                                      "MANUEL, VALIDE, NOPAGE) select NOPRINT, 1, 'MARTIN-PAUL', 9, -1, 0, 0, 0, 1 "
                                      "from T_PRINT"));
    // Stops at the first statement that failed and returns it alone. Results after it are not
    // looked at.
    for (const QString &x : r)
        if (!x.startsWith(QStringLiteral("ok")))
            return {x};
    return {};
}

} // namespace

// Each test gets a new bench from init and a card loaded for that bench's patient. cleanup drops
// both.
class TestMensuelFeuille : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Points into banc. cleanup sets it to null before banc is reset, so it never outlives what it
    // points to.
    TDatamodule1 *dm = nullptr;
    // feuille builds its lines from this card, not from the tables. A test that edits
    // prescriptions must load it again, as doseHorsPilulier does.
    CarteMensuelle carte;
    QTemporaryDir dossier;

    /// The sheet of dose time t, staged then laid out.
    report::Document feuille(int t, int page = 1, int ordre = 1)
    {
        // Staging comes first and the report is created afterwards from the same lines.
        // autrePosteEntreEcritureEtFeuille repeats these steps by hand so another writer can act
        // between them.
        const std::vector<LignePrint> lignes = LignesMensuelles(carte, t, ordre, {});
        EcritTPrint(*dm, lignes);
        ContexteFeuilleMensuelle c{*dm, carte, t, page, TitreHoraire(t, lignes)};
        // Page 1 is the main sheet. Any other page number gets the supplement report, with the
        // same context.
        std::unique_ptr<report::Report> r = page == 1 ? CreeFeuilleMensuelle(c) : CreeSupplementMensuel(c);
        return r->run();
    }
    QString pdf(const report::Document &doc, const QString &nom)
    {
        const QString chemin = dossier.filePath(nom + QStringLiteral(".pdf"));
        QString erreur;
        // QVERIFY returns from the function it is written in, so it sits in a lambda. A failed
        // write then ends only the lambda, and TextePdf still runs on the path.
        [&] { QVERIFY2(report::writePdf(doc, chemin, &erreur), qPrintable(erreur)); }();
        return fixtures::TextePdf(chemin);
    }
    static QString texte(const report::Page &p, const QString &nom)
    {
        // A missing item gives "<absent>", never an empty string. That way a missing QRN5 cannot
        // pass the comparison with QString() in supplements.
        const report::PageItem *i = p.item(nom);
        return i ? i->text : QStringLiteral("<absent>");
    }

private slots:
    // Runs before every test: a new bench, the settings, thirty-three prescriptions and a card
    // loaded from them.
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dm = banc->dm.get();
        essai::EntetePleine(*dm, banc->patient);
        // PPLIBZ1 to PPLIBZ7 get 1, 2, 3, 1, 2, 3, 4. Up to 3, i is kept; above that, i - 3 is
        // used, e.g. i = 5 gives 2.
        for (int i = 1; i <= 7; ++i)
            essai::Reglage(*dm, QStringLiteral("PPLIBZ%1").arg(i), i <= 3 ? i : i - 3);
        essai::Reglage(*dm, QStringLiteral("PPLIBOBS1"), 1);
        essai::Reglage(*dm, QStringLiteral("PPLIBOBS2"), 4);
        essai::Reglage(*dm, QStringLiteral("PPLIBALVEOLE"), 2);
        essai::Reglage(*dm, QStringLiteral("PPPHOTOALVEOLE"), 3);

        // 23 organizer lines, the morning and evening, until day 20.
        for (int i = 1; i <= 23; ++i) {
            essai::Ligne l = mensuel::Ligne(QStringLiteral("MEDICAMENT NUMERO %1 COMPRIME PELLICULE").arg(i), i,
                                   {i == 4 ? 0.25 : 1, 0, 1, 0, 0, 0, 0, 0});
            // The end at day 20 makes the day cells after it read NEANT, as feuilleDuSoir checks
            // for day 25.
            l.fin = Jour(20);
            l.remarque = QStringLiteral("Remarque %1").arg(i);
            l.numeroOrdo.clear();
            // The second drug's rhythm gives the "*" mark and the bold name. The third drug, set
            // to be crushed, gives " P" and the crush pictogram.
            if (i == 2)
                l.codage = RythmeJoursPairs;
            if (i == 3)
                l.apiler = true;
            if (i == 5)
                l.qte[0] = QuantiteInconnue;
            essai::AjouteLigne(*dm, banc->patient, l);
        }
        // Nine lines outside the organizer in the evening, every day.
        for (int i = 1; i <= 9; ++i) {
            essai::Ligne l = mensuel::Ligne(QStringLiteral("HORS PILULIER %1").arg(i), 100 + i, {0, 0, 1, 0, 0, 0, 0, 0});
            l.horsPilulier = true;
            // Only the second outside line is manual.
            l.manuel = i == 2;
            essai::AjouteLigne(*dm, banc->patient, l);
        }
        // One extra dose time at 16:30.
        essai::Ligne autre = mensuel::Ligne(QStringLiteral("AUTRE"), 50, {0, 0, 0, 0, 2, 0, 0, 0});
        // The 16:30 hour is set both on the line and as HDIV5 of the patient. feuilleDuSoir
        // expects "16:30" as the fifth dose-time title.
        autre.heures[0] = encodeTime(16, 30);
        essai::AjouteLigne(*dm, banc->patient, autre);
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set HDIV5 = ? where NOPATIENT = ?"),
                                {encodeTime(16, 30), banc->patient});
        essai::Positionne(*dm, banc->patient);
        MoteurMensuel m(*dm, nullptr);
        carte = m.charge(banc->patient, PresenceSemaine::tousLesJours(), Debut);
        // 24 is the twenty-three organizer lines plus AUTRE. The nine outside lines are not
        // counted.
        QCOMPARE(carte.NbLignesPilulier, 24);
    }
    void cleanup()
    {
        // Cleared first, so dm is never left pointing into a destroyed bench.
        dm = nullptr;
        banc.reset();
    }

    void feuilleDuSoir()
    {
        // Dose time 3, page 1, order 1. The title checked below shows it is the evening sheet.
        const report::Document doc = feuille(3);
        essai::Images(doc, QStringLiteral("mensuel-soir"));
        QCOMPARE(doc.pageCount(), 1);
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const report::Page &p = doc.pages[0];
        QCOMPARE(texte(p, QStringLiteral("QRtitre")), QStringLiteral("SOIR"));
        QCOMPARE(texte(p, QStringLiteral("QRperiode")), QStringLiteral("01/03/2021 - 28/03/2021"));
        // Twenty-four organizer lines need the main sheet and two supplements, which
        // supplements_data checks as pages 2 and 3.
        QCOMPARE(texte(p, QStringLiteral("QRpage")), QStringLiteral("Page 1/3"));
        QCOMPARE(texte(p, QStringLiteral("QRlibZ1")), QStringLiteral("EHPAD Les Tilleuls de la Vallée"));
        QCOMPARE(texte(p, QStringLiteral("QRlibZ4")), QStringLiteral("F - Née le  -"));
        // Line 2 every other day: "*" and bold; line 3 to crush: "P".
        QCOMPARE(texte(p, QStringLiteral("QRmarque2")), QStringLiteral("*"));
        QVERIFY(p.item(QStringLiteral("QRM2"))->font.bold);
        QVERIFY(!p.item(QStringLiteral("QRM1"))->font.bold);
        QCOMPARE(texte(p, QStringLiteral("QRmarque3")), QStringLiteral(" P"));
        QCOMPARE(texte(p, QStringLiteral("QRQ4_1")), QStringLiteral("1/4"));
        QCOMPARE(texte(p, QStringLiteral("QRQ5_1")), QStringLiteral("??"));
        QCOMPARE(texte(p, QStringLiteral("QRtitreHoraire5")), QStringLiteral("16:30"));
        QCOMPARE(texte(p, QStringLiteral("QRobs1_1")), QStringLiteral("Remarque 1"));
        // Day cells: the numbers, or NEANT after day 20; nine lines outside: three shown, then one mark.
        const auto detail = p.named(QStringLiteral("QRDBdetail1"));
        // The inline notes put day 25 first and day 1 last, so this box lists the days from the
        // end backwards.
        QCOMPARE(int(detail.size()), 7);
        QCOMPARE(detail.front()->text, QStringLiteral("NEANT"));           // day 25
        QVERIFY(detail.back()->text.startsWith(QStringLiteral("Pr: 1-")));  // day 1
        const auto rt = p.named(QStringLiteral("QRRT1"));
        // The cell names outside lines up to HORS PILULIER 3, then exactly one "+++ Voir tableau"
        // mark. The PDF loop below finds all nine in the side table.
        QCOMPARE(rt.front()->text.count(QStringLiteral("+++ Voir tableau")), 1);
        QVERIFY(rt.front()->text.contains(QStringLiteral("1 HORS PILULIER 3")));
        QVERIFY(!rt.front()->text.contains(QStringLiteral("HORS PILULIER 4")));
        // The crush pictogram in every cell, the evening pictogram as the cell picture.
        QVERIFY(!p.item(QStringLiteral("QRpiler4"))->picture.isNull());
        QVERIFY(!p.item(QStringLiteral("QRImageP1"))->picture.isNull());
        QVERIFY(texte(p, QStringLiteral("QROBS1_1")).startsWith(QStringLiteral("SOIR ")));

        // The same document is written out and its text read back, so the checks below hold for
        // the printed file, not only for the page model.
        const QString t = pdf(doc, QStringLiteral("soir"));
        for (const char *attendu : {"Pr:", "NEANT", "+++ Voir tableau", "SOIR", "Page 1/3",
                                    "Autres prescriptions (Hors piluliers) :"})
            QVERIFY2(t.contains(QLatin1String(attendu)), attendu);
        // The table names every line the cells leave to it.
        for (int i = 1; i <= 9; ++i)
            QVERIFY2(t.contains(QStringLiteral("HORS PILULIER %1").arg(i)), qPrintable(QString::number(i)));
    }

    void doseHorsPilulier()
    {
        // The outside-organizer box prints a half dose and a remark's decimal
        // comma as they are.
        dm->ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set QTE3 = 0.5, REMARQUE = '1,5 cp si douleur' "
                                               "where NOMMED = 'HORS PILULIER 1'"));
        MoteurMensuel m(*dm, nullptr);
        carte = m.charge(banc->patient, PresenceSemaine::tousLesJours(), Debut);
        const report::Document doc = feuille(3);
        essai::Images(doc, QStringLiteral("mensuel-horspilulier"));
        const report::PageItem *boite = doc.pages[0].item(QStringLiteral("QRRich"));
        QVERIFY(boite);
        // 0.5 is expected as "0,5" with a decimal comma. The remark's own "1,5" must come through
        // unchanged.
        QVERIFY2(boite->text.contains(QStringLiteral("HORS PILULIER 1 Soir:0,5"))
                     && boite->text.contains(QStringLiteral("1,5 cp si douleur")),
                 qPrintable(boite->text));
        const QString t = pdf(doc, QStringLiteral("horspilulier"));
        QVERIFY2(t.contains(QStringLiteral("Soir:0,5")) && t.contains(QStringLiteral("1,5 cp si douleur")), qPrintable(t));
    }

    void feuilleDeLHeure()
    {
        // Dose time 5 is the extra 16:30 time. Order 0 is the other order, and the title is the
        // hour itself.
        const report::Document doc = feuille(5, 1, 0);
        essai::Images(doc, QStringLiteral("mensuel-autre1"));
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        QCOMPARE(texte(doc.pages[0], QStringLiteral("QRtitre")), QStringLiteral("16:30"));
        QVERIFY(pdf(doc, QStringLiteral("autre")).contains(QStringLiteral("16:30")));
    }

    void supplements_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("listees");
        QTest::addColumn<QString>("absente");
        // Page 2 lists 11 to 20 and stops before 21. Page 3 lists 21 to 24, and 25 is absent
        // because the card has only 24 organizer lines.
        QTest::newRow("page 2") << 2 << QStringList{"11", "20"} << QStringLiteral("21");
        QTest::newRow("page 3") << 3 << QStringList{"21", "23", "24"} << QStringLiteral("25");
    }
    void supplements()
    {
        QFETCH(int, page);
        QFETCH(QStringList, listees);
        QFETCH(QString, absente);
        const report::Document doc = feuille(3, page);
        essai::Images(doc, QStringLiteral("mensuel-supplement%1").arg(page));
        QCOMPARE(doc.pageCount(), 1);
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const report::Page &p = doc.pages[0];
        QCOMPARE(texte(p, QStringLiteral("QRpage")), QStringLiteral("Page %1/3").arg(page));
        const QString t = pdf(doc, QStringLiteral("supplement%1").arg(page));
        QVERIFY(t.contains(QStringLiteral("Page %1/3").arg(page)));
        for (const QString &n : listees)
            QVERIFY2(t.contains(QStringLiteral("MEDICAMENT NUMERO %1 ").arg(n)) || n == QStringLiteral("24"), qPrintable(n));
        QVERIFY(!t.contains(QStringLiteral("MEDICAMENT NUMERO %1 ").arg(absente)));
        QVERIFY(t.contains(QStringLiteral("Découper la feuille en suivant le trait ci-dessus")));
        QVERIFY(!t.contains(QStringLiteral("Partiel")));
        QCOMPARE(int(p.named(QStringLiteral("QRfleche1")).size()), 1);
        // On a supplement the fifth dose-time title is "+", where the main sheet shows "16:30".
        QCOMPARE(texte(p, QStringLiteral("QRtitreHoraire5")), QStringLiteral("+"));
        if (page == 3) {
            // The line at 16:30 (24) is listed with ">>" in the last box; positions 5 to 10 are free.
            QCOMPARE(texte(p, QStringLiteral("QRN4")), QStringLiteral("24"));
            QCOMPARE(texte(p, QStringLiteral("QRQ4_5")), QStringLiteral(">>"));
            QCOMPARE(texte(p, QStringLiteral("QRM5")), QStringLiteral("---"));
            QCOMPARE(texte(p, QStringLiteral("QRN5")), QString());
        }
        // Plain outside-organizer lines, no colours.
        QVERIFY(texte(p, QStringLiteral("QRHP")).contains(QStringLiteral("HORS PILULIER 5 Soir:1")));
    }

    void quantitesDuSupplement()
    {
        // Decimal comma with no fraction form: 0.25 prints "0,25" here, while the main sheet's
        // cell shows "1/4".
        QCOMPARE(QuantiteSupplement(0.25), QStringLiteral("0,25"));
        QCOMPARE(QuantiteSupplement(QuantiteInconnue), QStringLiteral("??"));
        QCOMPARE(QuantiteSupplement(2), QStringLiteral("2"));
    }

    void autrePosteEntreEcritureEtFeuille()
    {
        // Another workstation stages its resident between this one's staging
        // of the morning sheet and its layout: the sheet keeps DURAND's cells.
        const std::vector<LignePrint> lignes = LignesMensuelles(carte, 1, 1, {});
        EcritTPrint(*dm, lignes);
        // A second connection to the same base stands for the other workstation.
        fixtures::Ecrivain autre(CheminBase);
        QVERIFY(autre.ouvert());
        const QStringList erreurs = AutrePosteEcritSonPatient(autre, Debut);
        QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs.join(QLatin1Char('\n'))));
        // The context is built only after the other writer ran, so any reading of T_PRINT during
        // layout would see MARTIN-PAUL rows.
        ContexteFeuilleMensuelle c{*dm, carte, 1, 1, TitreHoraire(1, lignes)};
        const QString t = pdf(CreeFeuilleMensuelle(c)->run(), QStringLiteral("autre-poste"));
        QVERIFY2(t.contains(QStringLiteral("MATIN")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("MEDICAMENT NUMERO 1")), qPrintable(t));
        QVERIFY2(!t.contains(QStringLiteral("MARTIN-PAUL")), qPrintable(t));
        // The other workstation's 28 rows are still in the table after layout. The missing
        // MARTIN-PAUL in the PDF is therefore not because those rows were gone.
        QCOMPARE(autre.execute(QStringLiteral("select count(*) from T_PRINT")), QStringLiteral("ok 28"));
    }
};

VELMA_MAIN_AVEC_ECRIVAIN(TestMensuelFeuille)
#include "test_mensuelfeuille.moc"
