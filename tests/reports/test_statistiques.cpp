// "Statistiques": the lines in force on a day counted over the dossier, the
// texts of the counts, the two pies, the drug grid named from the drug base,
// the copies to the clipboard and the printed page of a pie or of the grid.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/db/connection.h"
#include "reports/fstat.h"
#include "reports/statistiques.h"

#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QPieSeries>
#include <QTableWidget>
#include <QtTest>

namespace {

// D is the day every count is made for; rows shift it by whole days, so D - 1 is the day before
// and D + 1 the day after, as the row names of enVigueur_data show.
const rtl::TDateTime D = rtl::encodeDate(2024, 3, 15);

// A line of one tablet in the morning from `debut` to `fin` (0: no end).
essai::Ligne ligne(rtl::TDateTime debut, rtl::TDateTime fin = 0, const QString &cip = QStringLiteral("3148716"))
{
    // Only the dates and the code are set here; every other field keeps the essai::Ligne default,
    // and the tests change organizer, as-needed or quantities on the returned copy before adding
    // it.
    essai::Ligne l;
    l.debut = debut;
    l.fin = fin;
    l.cip = cip;
    return l;
}

// Looks a slice up by its label; -1 when the label is absent, so a missing slice fails any
// comparison with a count of 0 or more.
int valeurPart(const std::vector<PartCamembert> &parts, const QString &nom)
{
    for (const auto &p : parts)
        if (p.first == nom)
            return p.second;
    return -1;
}

// Whether a picture holds anything but white.
bool dessine(const QImage &image)
{
    // The conversion makes pixel() return plain RGB values whatever the source format; the loops
    // then test every third pixel on every third row and stop at the first one that is not white.
    const QImage i = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < i.height(); y += 3)
        for (int x = 0; x < i.width(); x += 3)
            if (i.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    // Also false for an empty picture, as neither loop runs.
    return false;
}

} // namespace

// Each test gets a new Banc from init() and loses it in cleanup(), so rows written by one test
// never reach the next.
class TestStatistiques : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Both accessors dereference banc, so they are usable only between init() and cleanup().
    TDatamodule1 &dm() { return *banc->dm; }
    db::Connection &c() { return banc->dm->ADOConnection1; }

private slots:
    void init() { banc = std::make_unique<essai::Banc>(); }
    void cleanup() { banc.reset(); }

    // Which lines are in force on D: started on or before it, ending on it
    // or later, or without end (stored 0 or NULL).
    void enVigueur_data()
    {
        // finNulle makes the test overwrite DATEFIN with NULL after the insert, because ligne()
        // stores 0 for a line without end; comptees is expected both as lines and as patients, the
        // bench having one patient.
        QTest::addColumn<double>("debut");
        QTest::addColumn<double>("fin");
        QTest::addColumn<bool>("finNulle");
        QTest::addColumn<int>("comptees");
        QTest::newRow("commence le jour") << D << 0.0 << false << 1;
        QTest::newRow("sans fin (0)") << D - 40 << 0.0 << false << 1;
        QTest::newRow("sans fin (NULL)") << D - 40 << 0.0 << true << 1;
        // The end day is included: a line ending on D still counts, while one ending on D - 1 does
        // not.
        QTest::newRow("finit le jour") << D - 40 << D << false << 1;
        QTest::newRow("finit la veille") << D - 40 << D - 1 << false << 0;
        QTest::newRow("commence le lendemain") << D + 1 << 0.0 << false << 0;
    }
    void enVigueur()
    {
        QFETCH(double, debut);
        QFETCH(double, fin);
        QFETCH(bool, finNulle);
        QFETCH(int, comptees);
        // The returned prescription number lets the next statement set DATEFIN to NULL on this row
        // alone.
        const int no = essai::AjouteLigne(dm(), banc->patient, ligne(debut, fin));
        if (finNulle)
            c().exec(QStringLiteral("update T_PRESCRIPTION set DATEFIN = null where NOPRESCRIP = ?"), {no});
        // An archived line counts like a current one.
        c().exec(QStringLiteral("update T_PRESCRIPTION set NUMEROORDO = '01/01/2025'"));
        // The statistics are read through the bench's own connection, so they see the rows just
        // written.
        const StatistiquesJour s = CalculeStatistiques(c(), D);
        QCOMPARE(s.lignes, comptees);
        QCOMPARE(int(s.patients.size()), comptees);
    }

    // Patients by number of lines; the counts' texts with their percentages
    // and averages.
    void tranchesEtTextes()
    {
        // The counts sit on both sides of the slice limits; the asserts below put 4 in "- 5", 5
        // and 10 in "5 - 10" and 11 in "10 +".
        const int lignes[] = {4, 5, 10, 11};
        // The bench's patient is the first of four; three more are added as P1 to P3.
        std::vector<int> patients{banc->patient};
        for (int i = 1; i < 4; ++i)
            patients.push_back(essai::Patient(dm(), QStringLiteral("P%1").arg(i)));
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < lignes[i]; ++k)
                essai::AjouteLigne(dm(), patients[size_t(i)], ligne(D - 3));
        StatistiquesJour s = CalculeStatistiques(c(), D);
        const auto parts = PartsPatients(s);
        QCOMPARE(valeurPart(parts, QStringLiteral("- 5")), 1);
        QCOMPARE(valeurPart(parts, QStringLiteral("5 - 10")), 2);
        QCOMPARE(valeurPart(parts, QStringLiteral("10 +")), 1);

        // 20 lines of 3 patients: 12 in the organizer (3 of them as needed), 8 outside.
        banc.reset();
        // A new bench gives an empty dossier, so the 38 lines above do not enter the texts below.
        banc = std::make_unique<essai::Banc>();
        const int a = banc->patient, b = essai::Patient(dm(), QStringLiteral("B")),
                  p3 = essai::Patient(dm(), QStringLiteral("C"));
        // k < 8 gives 8 lines outside the organizer, k from 8 to 10 gives 3 as-needed ones, and k
        // % 3 shares the 20 lines as 7 for a, 7 for b and 6 for p3.
        for (int k = 0; k < 20; ++k) {
            essai::Ligne l = ligne(D - 1);
            l.horsPilulier = k < 8;
            l.aubesoin = k >= 8 && k < 11;
            essai::AjouteLigne(dm(), k % 3 == 0 ? a : (k % 3 == 1 ? b : p3), l);
        }
        s = CalculeStatistiques(c(), D);
        const TextesStatistiques t = TextesStat(s);
        QCOMPARE(t.patients, QStringLiteral("3"));
        QCOMPARE(t.lignes, QStringLiteral("20"));
        // Each text is the count and its share of all 20 lines: 12/20 = 60%, 8/20 = 40%, and the 3
        // as-needed lines give 3/20 = 15%, the percentage padded to three characters.
        QCOMPARE(t.enPilulier, QStringLiteral("12 ( 60%)"));
        QCOMPARE(t.horsPilulier, QStringLiteral("8 ( 40%)"));
        QCOMPARE(t.auBesoin, QStringLiteral("3 ( 15%)"));
        // 20 lines over 3 patients is 6.67, shown with one decimal, a comma and a leading space;
        // 12 organizer lines over 3 patients gives " 4,0".
        QCOMPARE(t.moyenneLignes, QStringLiteral(" 6,7"));
        QCOMPARE(t.moyennePilulier, QStringLiteral(" 4,0"));
    }

    // A dose time counts when its quantity is neither empty nor 0; an
    // as-needed line counts in the organizer but in no dose time.
    void prisesDeLaJournee()
    {
        essai::Ligne l = ligne(D - 1);
        // This line has a dose in the first slot (1), a half in the third (0.5) and 2 in the last,
        // so a fraction counts as a dose.
        l.qte = {1, 0, 0.5, 0, 0, 0, 0, 2};
        essai::AjouteLigne(dm(), banc->patient, l);
        const int vide = essai::AjouteLigne(dm(), banc->patient, ligne(D - 1));
        // With both quantities emptied this line still counts in the organizer (3 below) but adds
        // to no dose time.
        c().exec(QStringLiteral("update T_PRESCRIPTION set QTE1 = null, QTE2 = null where NOPRESCRIP = ?"), {vide});
        essai::Ligne siBesoin = ligne(D - 1);
        siBesoin.aubesoin = true;
        siBesoin.qte = {1, 1, 1, 1, 1, 1, 1, 1};
        essai::AjouteLigne(dm(), banc->patient, siBesoin);
        const StatistiquesJour s = CalculeStatistiques(c(), D);
        QCOMPARE(s.auBesoin, 1);
        // The as-needed line is one of the 3 organizer lines, though its eight doses reach no
        // slice.
        QCOMPARE(s.enPilulier, 3);
        const auto parts = PartsJournee(s);
        // All five slices are there even when their value is 0, in this fixed order.
        QCOMPARE(int(parts.size()), 5);
        QCOMPARE(parts[0].first, QStringLiteral("Mat"));
        QCOMPARE(parts[1].first, QStringLiteral("Mi"));
        QCOMPARE(parts[2].first, QStringLiteral("Soir"));
        QCOMPARE(parts[3].first, QStringLiteral("Cou"));
        QCOMPARE(parts[4].first, QStringLiteral("Autre"));
        QCOMPARE(valeurPart(parts, QStringLiteral("Mat")), 1);
        QCOMPARE(valeurPart(parts, QStringLiteral("Mi")), 0);
        QCOMPARE(valeurPart(parts, QStringLiteral("Soir")), 1);
        QCOMPARE(valeurPart(parts, QStringLiteral("Cou")), 0);
        QCOMPARE(valeurPart(parts, QStringLiteral("Autre")), 1);
    }

    // Beyond 2,000 patients and 32,767 lines nothing is cut or wraps round.
    void grandDossier()
    {
        // The 33,600 inserts are written in one transaction, committed before the count is read.
        db::Transaction t(c());
        for (int p = 0; p < 2100; ++p) {
            c().exec(QStringLiteral("insert into T_PATIENT (NOM) values (?)"), {QStringLiteral("P%1").arg(p)});
            const qint64 no = c().lastInsertId();
            for (int k = 0; k < 16; ++k)
                c().exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, CODECIP, DATEDEBUT, DATEFIN, QTE1) "
                                        "values (?, ?, ?, 0, 1)"),
                         {no, QStringLiteral("C%1").arg((p * 16 + k) % 2500), D - 5});
        }
        t.commit();
        const StatistiquesJour s = CalculeStatistiques(c(), D);
        QCOMPARE(s.lignes, 33600);
        QCOMPARE(int(s.patients.size()), 2100);
        QCOMPARE(int(s.medicaments.size()), 2500);
        QCOMPARE(s.prises[0], 33600);
        QCOMPARE(TextesStat(s).enPilulier, QStringLiteral("33600 (100%)"));
        // Every patient has 16 lines, so all 2,100 fall in "10 +".
        QCOMPARE(valeurPart(PartsPatients(s), QStringLiteral("10 +")), 2100);
    }

    // The exchange sort: most lines first.
    void tri()
    {
        // B and D tie at 3; the test checks only their counts, not which of them comes first.
        std::vector<StatMedicament> m{{"A", 1}, {"B", 3}, {"C", 2}, {"D", 3}};
        TriStatMedicaments(m);
        QCOMPARE(m[0].lignes, 3);
        QCOMPARE(m[1].lignes, 3);
        QCOMPARE(m[2].code, QStringLiteral("C"));
        QCOMPARE(m[3].code, QStringLiteral("A"));
    }

    // No line on the day: every count "0", an empty grid, pies without a slice drawn.
    void aucuneLigne()
    {
        // No drug base is given, and the bench's dossier has no line.
        TFstat w(dm(), nullptr);
        w.JvDate->setDate(QDate(2024, 3, 15));
        w.Calculer();
        // The averages show "0" too, like the counts, when there is no patient.
        for (QLabel *l : {w.LNbPatients, w.LNbLignes, w.LMoyenneLignes, w.LEnPilulier, w.LMoyennePilulier,
                          w.LHorsPilulier, w.LAuBesoin})
            QCOMPARE(l->text(), QStringLiteral("0"));
        QCOMPARE(w.Grille->rowCount(), 0);
        for (QChartView *v : {w.ChartPatients, w.ChartJournee}) {
            const auto series = v->chart()->series();
            QCOMPARE(series.size(), 1);
            auto *pie = static_cast<QPieSeries *>(series.first());
            QCOMPARE(pie->sum(), 0.0);
        }
        // Both pies keep their slices at value 0: five for the times of day and three for the
        // patient groups.
        QCOMPARE(static_cast<QPieSeries *>(w.ChartJournee->chart()->series().first())->count(), 5);
        QCOMPARE(static_cast<QPieSeries *>(w.ChartPatients->chart()->series().first())->count(), 3);
    }

    // The window on a real drug base: the grid named from it (an unknown
    // code left out), the pies drawn, copied and printed.
    void fenetreComplete()
    {
        auto dib = banc->app->ouvreBaseDib();
        for (int k = 0; k < 3; ++k)
            essai::AjouteLigne(dm(), banc->patient, ligne(D - 2, 0, fixtures::kDoliprane.cip));
        const int martin = essai::Patient(dm(), QStringLiteral("MARTIN"));
        // This line is stored with the 13-digit code, and the grid still names it from the drug
        // base.
        essai::AjouteLigne(dm(), martin, ligne(D - 2, 0, fixtures::kKardegic.cip13));
        // The unknown code is counted among the 6 lines but gets no grid row, which leaves 3 rows.
        essai::AjouteLigne(dm(), martin, ligne(D - 2, 0, QStringLiteral("9999999")));
        essai::Ligne soir = ligne(D - 2, 0, fixtures::kPreviscan.cip);
        soir.qte = {0, 0, 0.25, 0, 0, 0, 0, 0};
        essai::AjouteLigne(dm(), martin, soir);

        TFstat w(dm(), dib.get());
        w.JvDate->setDate(QDate(2024, 3, 15));
        w.show();
        w.Calculer();
        QCOMPARE(w.LNbLignes->text(), QStringLiteral("6"));
        QCOMPARE(w.Grille->rowCount(), 3);
        QCOMPARE(w.Grille->item(0, 0)->text(), fixtures::kDoliprane.libelle);
        QCOMPARE(w.Grille->item(0, 1)->text(), QStringLiteral("3"));
        // Rows 1 and 2 both hold one line, so their order is not fixed and the names are sorted
        // before they are compared.
        QStringList autres{w.Grille->item(1, 0)->text(), w.Grille->item(2, 0)->text()};
        autres.sort();
        QCOMPARE(autres, (QStringList{fixtures::kKardegic.libelle, fixtures::kPreviscan.libelle}));

        // Looked at: the window and both pies.
        const QString dossierPng = qEnvironmentVariable("VELMA_PNG_DIR");
        // The pies are rendered to pictures and must hold something other than white; they are
        // saved only when the directory variable is set.
        const QImage journee = w.ImageGraphique(w.ChartJournee);
        const QImage patients = w.ImageGraphique(w.ChartPatients);
        QVERIFY(dessine(journee));
        QVERIFY(dessine(patients));
        if (!dossierPng.isEmpty()) {
            // The second tab is shown before the window is grabbed.
            w.Onglets->setCurrentIndex(1);
            w.grab().save(dossierPng + QStringLiteral("/statistiques-fenetre.png"));
            journee.save(dossierPng + QStringLiteral("/statistiques-journee.png"));
            patients.save(dossierPng + QStringLiteral("/statistiques-patients.png"));
        }

        // The pie goes to the clipboard as a picture and the grid as text, with each name followed
        // by a tab and its count.
        w.CopieGraphique(w.ChartJournee);
        QVERIFY(!QGuiApplication::clipboard()->image().isNull());
        w.CopieGrille();
        QVERIFY(QGuiApplication::clipboard()->text().contains(fixtures::kDoliprane.libelle + QStringLiteral("\t3")));

        // The print dialog fixture and the window script are set up before the print call; the
        // resulting job is then read from the bench's backend.
        fixtures::DialogueImpression dialogue;
        fixtures::ScriptImpression(banc->app->fenetres);
        w.ImprimeGraphique(w.ChartJournee);
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        const report::Document &doc = banc->backend.jobs.front().document;
        QCOMPARE(int(doc.pages.size()), 1);
        const report::PageItem *image = doc.pages.front().item(QStringLiteral("QRGraphique"));
        QVERIFY(image);
        QVERIFY(dessine(image->picture));
        // The subtitle names the pie printed, and QRJour gives the day in dd/mm/yyyy form.
        QCOMPARE(doc.pages.front().item(QStringLiteral("QRSousTitre"))->text,
                 QStringLiteral("Répartition dans la journée"));
        QCOMPARE(doc.pages.front().item(QStringLiteral("QRJour"))->text, QStringLiteral("Calcul au : 15/03/2024"));
        essai::Images(doc, QStringLiteral("statistiques-imprime"));

        // The grid print is a second job, with one QRMedicament item per grid row and the drug
        // with the most lines first.
        w.ImprimeGrille();
        QCOMPARE(int(banc->backend.jobs.size()), 2);
        const report::Page &grille = banc->backend.jobs.back().document.pages.front();
        QCOMPARE(grille.named(QStringLiteral("QRMedicament")).size(), size_t(3));
        QCOMPARE(grille.named(QStringLiteral("QRMedicament")).front()->text, fixtures::kDoliprane.libelle);
    }
};

QTEST_MAIN(TestStatistiques)
#include "test_statistiques.moc"
