// The printed sequential card: where its compartments land, what a blank
// or crowded compartment shows, the drug list pages, the colours and
// pictures by the dossier's options, read on the page model and in the PDF.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/painter.h"
#include "print/sequential/chrono.h"
#include "print/organizer/feuilleorganiseur.h"
#include "print/sequential/qrchrono.h"

#include "chronoessai.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/ecrivain.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

namespace {

using chrono::DansAlveole;


/// What another workstation printing MARTIN Paul in the same dossier does
/// to the print tables it sees: empties them and stages its own resident.
QStringList AutrePosteEcritSonPatient(fixtures::Ecrivain &autre, rtl::TDateTime jour)
{
    // Collects the result text of every statement; each result is expected to begin with "ok", as
    // the final count check in autrePosteEntreEcritureEtFeuille reads "ok 28".
    QStringList r;
    // Both print tables are emptied first, so the only rows the other connection leaves behind are
    // its own resident's.
    r << autre.execute(QStringLiteral("delete from T_PRINT")) << autre.execute(QStringLiteral("delete from T_DETAILPRINT"));
    // Writes 28 rows, four a day for seven days: (j - 1) / 4 is integer division, so j = 1 to 4
    // fall on jour, j = 5 to 8 on jour + 1, and j = 28 on jour + 6. Every text zone reads
    // MARTIN-PAUL, so any of it leaking onto a card shows in the PDF.
    for (int j = 1; j <= 28; ++j)
        r << autre.execute(QStringLiteral("insert into T_PRINT (NUMERO, DATEETIQ, TITRE, OBS1, OBS2, DETAIL1, DETAIL2, "
                                          "DETAIL3, DETAIL4, NBCACHET1, NBCACHET2, NBCACHET3, NBCACHET4) values (%1, %2, "
                                          "'MARTIN-PAUL', 'MARTIN-PAUL', 'MARTIN-PAUL', 'MARTIN-PAUL', 'MARTIN-PAUL', "
                                          "'MARTIN-PAUL', 'MARTIN-PAUL', 9, 9, 9, 9)")
                                  .arg(j)
                                  .arg(jour + (j - 1) / 4));
    // The insert-select adds one detail row per T_PRINT row just written, all flagged HORSPIL -1
    // on page 1.
    r << autre.execute(QStringLiteral("insert into T_DETAILPRINT (NOPRINT, NODISTRI, LIBELLE, QTE, HORSPIL, AUBESOIN, "
                                      "MANUEL, VALIDE, NOPAGE) select NOPRINT, 1, 'MARTIN-PAUL', 9, -1, 0, 0, 0, 1 "
                                      "from T_PRINT"));
    // Only the first failing result is returned, as a one-item list; the caller treats an empty
    // list as every statement having succeeded.
    for (const QString &x : r)
        if (!x.startsWith(QStringLiteral("ok")))
            return {x};
    return {};
}

} // namespace

// Each test starts with a fresh application and dossier, made in init, holding one patient,
// DURAND. Cards are staged through carte and laid out by TQRmodeleChrono. Results are read on the
// page model and, through pdf, in the written file.
class TestQRChrono : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    // Opened by app in init and reset before it in cleanup, the reverse of their creation order.
    std::unique_ptr<TDatamodule1> dm;
    // DURAND's number; ajoute and carte both work on this patient.
    int patient = 0;

    // Stages a card from chrono::Debut over jours days: jours = 7 gives JvDate2 = Debut + 6.
    // Positionne runs on every call, after whatever lines the test has already added with ajoute.
    std::unique_ptr<CarteChrono> carte(int jours)
    {
        auto c = std::make_unique<CarteChrono>(*dm, nullptr);
        c->JvDate1 = chrono::Debut;
        c->JvDate2 = chrono::Debut + (jours - 1);
        essai::Positionne(*dm, patient);
        c->PrepareChrono();
        return c;
    }
    // Builds the CIP from ordre padded to five digits, so ordre 3 gives "3400930000003". In the
    // tests below, qte slot 0 is the morning dose, 3 the night dose and 4 the first extra time.
    void ajoute(const QString &nom, int ordre, std::array<double, 8> qte, bool horsPilulier = false)
    {
        essai::Ligne l;
        l.nom = nom;
        l.cip = QStringLiteral("34009300%1").arg(ordre, 5, 10, QLatin1Char('0'));
        l.ordre = ordre;
        l.qte = qte;
        l.horsPilulier = horsPilulier;
        essai::AjouteLigne(*dm, patient, l);
    }
    // Returns the written file's path, or the error message when writing fails. Callers hand the
    // result straight to the PDF readers, so a failed write surfaces there.
    QString pdf(const report::Document &doc, const QString &nom)
    {
        const QString chemin = app->fichier(nom + QStringLiteral(".pdf"));
        QString erreur;
        if (!report::writePdf(doc, chemin, &erreur))
            return erreur;
        return chemin;
    }

private slots:
    // The globals below are process-wide. The 3 mm left and 8 mm top margins and the 28.4 mm
    // compartment height are the figures the PDF zone arithmetic in alveolesEnPlace relies on.
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        MargeGauche = 3;
        Margehaut = 8;
        Etiquettehauteur = 28.4f;
        patient = essai::Patient(*dm, QStringLiteral("DURAND"));
    }
    void cleanup()
    {
        // hauteurEtiquette raises this global to 40; restoring it here keeps the next test at the
        // default height.
        Etiquettehauteur = 28.4f;
        dm.reset();
        app.reset();
    }

    void alveolesEnPlace()
    {
        // Four compartments a day for seven days: n = 1 bottom left, 5 above it, 25 top left.
        ajoute(QStringLiteral("DOLIPRANE 500"), 1, {1, 1, 1, 1, 0, 0, 0, 0});
        // Four doses a day over seven days gives 28 compartments.
        auto k = carte(7);
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const report::Document doc = etat.run();
        essai::Images(doc, QStringLiteral("chrono-semaine"));
        QCOMPARE(doc.pageCount(), 1);
        const report::Page &p = doc.pages[0];
        // One QRDBzone1 label per compartment: 4 × 7 = 28.
        QCOMPARE(p.named(QStringLiteral("QRDBzone1")).size(), size_t(28));
        struct Cas { int n, colonne, rangee; };
        // The n-th compartment sits at column (n - 1) % 4 + 1 and row 7 - (n - 1) / 4. So n = 5
        // gives column 1, row 6, and n = 28 gives column 4, row 1.
        for (const Cas c : {Cas{1, 1, 7}, Cas{2, 2, 7}, Cas{4, 4, 7}, Cas{5, 1, 6}, Cas{25, 1, 1}, Cas{28, 4, 1}}) {
            const report::PageItem *it = DansAlveole(p, QStringLiteral("QRDBzone1"), c.colonne, c.rangee);
            QVERIFY2(it, qPrintable(QString::number(c.n)));
            // Each label carries the first observation of the n-th staged line, in staging order.
            QCOMPARE(it->text, k->lignesPrint[size_t(c.n - 1)].Obs[0]);
        }
        QCOMPARE(DansAlveole(p, QStringLiteral("QRDBzone1"), 1, 7)->text, QStringLiteral("ven. 01 MATIN"));
        QCOMPARE(DansAlveole(p, QStringLiteral("QRDBText8"), 1, 7)->text, QStringLiteral("Pr:1"));
        // The morning box in column 1 and the night box in column 4 take the same fills that
        // CouleurPrise gives in couleurs.
        QCOMPARE(DansAlveole(p, QStringLiteral("QRdbqte1"), 1, 7)->fill, QColor(0xC9, 0xDE, 0xEF));
        QCOMPARE(DansAlveole(p, QStringLiteral("QRdbqte1"), 4, 7)->fill, QColor(0xC7, 0xC8, 0xC3));
        QCOMPARE(p.item(QStringLiteral("QRLabel1"))->text, QStringLiteral("Page 1/1"));
        QCOMPARE(p.item(QStringLiteral("QRperiode"))->text, QStringLiteral("01/03/2024 - 07/03/2024"));

        // The PDF says the same at the same spot.
        const QString chemin = pdf(doc, QStringLiteral("semaine"));
        // Column width across the 210 mm page less the 3 mm left margin: 207 / 4 = 51.75 mm.
        const double l = (210 - 3) / 4.0;
        // Label zone of column 1, row 7. It starts at x = 3 and y = 8 + 87.5 + 6 × 28.4 = 265.9
        // mm, and spans 51.75 - 16 = 35.75 mm by 4.5 mm.
        QCOMPARE(essai::SansBlancs(fixtures::TextePdfZone(chemin, 1, QRectF(3, 8 + 87.5 + 6 * 28.4, l - 16, 4.5))),
                 QStringLiteral("ven.01MATIN"));
    }

    void alveoleVide()
    {
        // Four compartments: the fifth, first of the row above the bottom one, is blank.
        ajoute(QStringLiteral("A"), 1, {1, 0, 1, 0, 0, 0, 0, 0});
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), false);
        auto k = carte(2);
        // Two days with two doses a day: 4 compartments, filling row 7, so the fifth slot is
        // column 1 of row 6.
        QCOMPARE(k->Alveoles, 4);
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const report::Document doc = etat.run();
        const report::Page &p = doc.pages[0];
        // The blank slot still shows the patient in zone 2 and "NEANT". Its box is empty and
        // white, and it has no outside-organizer list.
        QCOMPARE(DansAlveole(p, QStringLiteral("QRDBzone1"), 1, 6)->text, QStringLiteral(" "));
        QCOMPARE(DansAlveole(p, QStringLiteral("QRDBzone2"), 1, 6)->text, QStringLiteral("DURAND Jean"));
        QCOMPARE(DansAlveole(p, QStringLiteral("QRDBText8"), 1, 6)->text, QStringLiteral("NEANT"));
        const report::PageItem *boite = DansAlveole(p, QStringLiteral("QRdbqte1"), 1, 6);
        QCOMPARE(boite->text, QString());
        QCOMPARE(boite->fill, QColor(Qt::white));
        QVERIFY(!DansAlveole(p, QStringLiteral("QRRT1"), 1, 6));
    }

    void voirTableau()
    {
        // Five outside-organizer drugs at night: three listed, then " +++ Voir tableau" twice;
        // the compartment holds nothing else: "NEANT" and a blank box.
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        // Five outside-organizer lines with only a night dose, in order 1 to 5.
        for (int i = 1; i <= 5; ++i)
            ajoute(QStringLiteral("HORS PILULIER %1").arg(i), i, {0, 0, 0, 1, 0, 0, 0, 0}, true);
        auto k = carte(1);
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const report::Document doc = etat.run();
        essai::Images(doc, QStringLiteral("chrono-voirtableau"));
        // With one day of night doses only, the lone compartment is column 1 of the bottom row.
        const report::PageItem *liste = DansAlveole(doc.pages[0], QStringLiteral("QRRT1"), 1, 7);
        QVERIFY(liste);
        // The list stops after the third name and adds the mark twice, so HORS PILULIER 4 never
        // appears.
        QCOMPARE(liste->text.count(QStringLiteral("+++ Voir tableau")), 2);
        QVERIFY(liste->text.contains(QStringLiteral("HORS PILULIER 3")));
        QVERIFY(!liste->text.contains(QStringLiteral("HORS PILULIER 4")));
        QCOMPARE(DansAlveole(doc.pages[0], QStringLiteral("QRDBText8"), 1, 7)->text, QStringLiteral("NEANT"));
        QCOMPARE(DansAlveole(doc.pages[0], QStringLiteral("QRdbqte1"), 1, 7)->text, QString());
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const QString texte = fixtures::TextePdf(pdf(doc, QStringLiteral("voir")));
        QCOMPARE(texte.count(QStringLiteral("+++ Voir tableau")), 2);
        // More of them: still two marks, the header lists every one.
        std::vector<LigneDetailPrint> sept(7);
        QCOMPARE(TexteHorsPilulierAlveole(sept).count(QStringLiteral("+++ Voir tableau")), 2);
    }

    void doseHorsPilulier()
    {
        // The outside-organizer box prints a half dose with its decimal comma.
        ajoute(QStringLiteral("DOLIPRANE 500"), 1, {1, 0, 0, 0, 0, 0, 0, 0});
        ajoute(QStringLiteral("TRAMADOL"), 2, {0, 0, 0, 0.5, 0, 0, 0, 0}, true);
        auto k = carte(7);
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const report::Document doc = etat.run();
        essai::Images(doc, QStringLiteral("chrono-horspilulier"));
        const report::PageItem *boite = doc.pages[0].item(QStringLiteral("QRRich"));
        QVERIFY(boite);
        // Blanks are stripped so the check holds whatever spacing surrounds "Coucher" and the 0,5
        // dose.
        QVERIFY2(essai::SansBlancs(boite->text).contains(QStringLiteral("TRAMADOLCoucher:0,5")), qPrintable(boite->text));
        // The PDF is read only inside the box's own rectangle on page 1.
        const QString lu = essai::SansBlancs(fixtures::TextePdfZone(pdf(doc, QStringLiteral("horspilulier")), 1, boite->rect));
        QVERIFY2(lu.contains(QStringLiteral("TRAMADOLCoucher:0,5")), qPrintable(lu));
    }

    void douzeMedicaments()
    {
        // Twelve drugs: the card's first page lists 1 to 10, a second page 11 and 12.
        for (int i = 1; i <= 12; ++i)
            ajoute(QStringLiteral("MEDICAMENT %1").arg(i), i, {1, 0, 0, 0, 0, 0, 0, 0});
        auto k = carte(3);
        // Twelve drugs at ten per list page need two pages.
        QCOMPARE(k->pagesCarte(), 2);
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const report::Document doc = etat.run();
        essai::Images(doc, QStringLiteral("chrono-douze"));
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages[0].item(QStringLiteral("QRLabel1"))->text, QStringLiteral("Page 1/2"));
        QCOMPARE(doc.pages[0].item(QStringLiteral("QRM10"))->text, QStringLiteral("MEDICAMENT 10"));
        QCOMPARE(doc.pages[1].item(QStringLiteral("QRLabel1"))->text, QStringLiteral("Page 2/2"));
        // Numbering continues on the second page: its first slot holds drug 11 and its second
        // MEDICAMENT 12.
        QCOMPARE(doc.pages[1].item(QStringLiteral("QRN1"))->text, QStringLiteral("11"));
        QCOMPARE(doc.pages[1].item(QStringLiteral("QRM2"))->text, QStringLiteral("MEDICAMENT 12"));
        // Unused list slots read "---".
        QCOMPARE(doc.pages[1].item(QStringLiteral("QRM3"))->text, QStringLiteral("---"));
        // Compartments are laid out on the first page only; the second carries just the rest of
        // the list.
        QVERIFY(doc.pages[1].named(QStringLiteral("QRDBzone1")).empty());
        // Every compartment still names all twelve drug numbers, joined by dashes.
        QCOMPARE(DansAlveole(doc.pages[0], QStringLiteral("QRDBText8"), 1, 7)->text,
                 QStringLiteral("Pr:1-2-3-4-5-6-7-8-9-10-11-12"));
        const QString texte = fixtures::TextePdf(pdf(doc, QStringLiteral("douze")));
        QVERIFY(texte.contains(QStringLiteral("MEDICAMENT 12")));
        QVERIFY(texte.contains(QStringLiteral("Page 2/2")));
    }

    void medicamentSansCode()
    {
        // A drug without a code is listed by its label, numbered like the others.
        essai::Ligne l;
        // No cip or ordre is set here, unlike lines added through ajoute.
        l.nom = QStringLiteral("GELULE MAGISTRALE");
        essai::AjouteLigne(*dm, patient, l);
        auto k = carte(1);
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const report::Document doc = etat.run();
        QCOMPARE(doc.pages[0].item(QStringLiteral("QRM1"))->text, QStringLiteral("GELULE MAGISTRALE"));
        QCOMPARE(doc.pages[0].item(QStringLiteral("QRN1"))->text, QStringLiteral("1"));
        QCOMPARE(doc.pages[0].item(QStringLiteral("QRq1_1"))->text, QStringLiteral("1"));
    }

    void couleurs_data()
    {
        QTest::addColumn<QString>("obs1");
        QTest::addColumn<QColor>("couleur");
        QTest::newRow("matin") << "ven. 01 MATIN" << QColor(0xC9, 0xDE, 0xEF);
        QTest::newRow("midi") << "ven. 01 MIDI" << QColor(0xFF, 0xE3, 0xAF);
        QTest::newRow("soir") << "ven. 01 SOIR" << QColor(0xF6, 0xAD, 0xCD);
        QTest::newRow("nuit") << "ven. 01 NUIT" << QColor(0xC7, 0xC8, 0xC3);
        // A compartment labelled by an hour gets no dose-time colour.
        QTest::newRow("heure") << "ven. 01 07:00" << QColor(Qt::white);
        // Both MATIN and NUIT appear, and the night colour wins: the last word decides.
        QTest::newRow("dernier mot") << "MATIN NUIT" << QColor(0xC7, 0xC8, 0xC3);
        // A blank label, as a filler compartment carries, is white.
        QTest::newRow("vide") << " " << QColor(Qt::white);
    }
    void couleurs()
    {
        QFETCH(QString, obs1);
        QFETCH(QColor, couleur);
        QCOMPARE(CouleurPrise(obs1), couleur);
    }

    void reglagesDuDossier()
    {
        // Zones by the dossier's options; a value off the table keeps the zone's own column.
        essai::EntetePleine(*dm, patient);
        // Z1 and Z3 get 9 while the other zones get values from 1 to 5.
        essai::Reglage(*dm, QStringLiteral("PPLIBZ1"), 9);
        essai::Reglage(*dm, QStringLiteral("PPLIBZ2"), 3);
        essai::Reglage(*dm, QStringLiteral("PPLIBZ3"), 9);
        essai::Reglage(*dm, QStringLiteral("PPLIBZ4"), 1);
        essai::Reglage(*dm, QStringLiteral("PPLIBZ5"), 5);
        essai::Reglage(*dm, QStringLiteral("PPALVEOLEZ1"), 1);
        essai::Reglage(*dm, QStringLiteral("PPALVEOLEZ2"), 1);
        essai::Reglage(*dm, QStringLiteral("PPLIBALVEOLE"), 3);
        essai::Reglage(*dm, QStringLiteral("PPPHOTOALVEOLE"), 3);
        // The patient's first extra time is 14:00. The line's qte[4] = 1 below, with no hour of
        // its own, is given at that time.
        chrono::HeuresPatient(*dm, patient, {QStringLiteral("14:00")});
        ajoute(QStringLiteral("A"), 1, {1, 0, 0, 0, 1, 0, 0, 0});
        auto k = carte(1);
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const report::Document doc = etat.run();
        const report::Page &p = doc.pages[0];
        QCOMPARE(p.item(QStringLiteral("QRDBText5"))->text, QStringLiteral("EHPAD Les Tilleuls de la Vallée"));
        QCOMPARE(p.item(QStringLiteral("QRDBText1"))->text, QStringLiteral("Marie-Christine DE LA FONTAINE-MARTIN"));
        QCOMPARE(p.item(QStringLiteral("QRDBText32"))->text, QStringLiteral("Pharmacie du Centre"));
        QCOMPARE(p.item(QStringLiteral("QRz4"))->text, QStringLiteral("F - Née le  -"));
        QCOMPARE(p.item(QStringLiteral("QRz5"))->text, QStringLiteral("Ch:12"));
        // The grid's header for the first extra time shows the patient's single hour.
        QCOMPARE(p.item(QStringLiteral("QRh5"))->text, QStringLiteral("14:00"));
        // The morning compartment, then the 14:00 one.
        QCOMPARE(DansAlveole(p, QStringLiteral("QRDBzone1"), 1, 7)->text, QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine"));
        // The 14:00 dose is the day's second compartment, so it lands in column 2 of the bottom
        // row.
        QCOMPARE(DansAlveole(p, QStringLiteral("QRDBzone2"), 2, 7)->text, QStringLiteral("ven. 01 14:00"));
        QCOMPARE(DansAlveole(p, QStringLiteral("QRinfosupp1"), 1, 7)->text, QStringLiteral("Ch:12"));
        // The dose-time pictogram in the morning, none at the extra time.
        QVERIFY(DansAlveole(p, QStringLiteral("QRImageP1"), 1, 7));
        QVERIFY(!DansAlveole(p, QStringLiteral("QRImageP1"), 2, 7));
        // The extra-time box stays white, as the hour-labelled case in couleurs.
        QCOMPARE(DansAlveole(p, QStringLiteral("QRdbqte1"), 2, 7)->fill, QColor(Qt::white));
    }

    void hauteurEtiquette()
    {
        // Seven compartments of 40 mm do not fit under the header: the print warns of it.
        ajoute(QStringLiteral("A"), 1, {1, 0, 0, 0, 0, 0, 0, 0});
        auto k = carte(1);
        {
            TQRmodeleChrono etat(*dm, nullptr, *k);
            QVERIFY(SeptJoursTiennent(etat));
        }
        // For scale, with the 8 + 87.5 mm offset used in alveolesEnPlace, seven 28.4 mm rows end
        // at 294.3 mm. Seven 40 mm rows would end at 375.5 mm.
        Etiquettehauteur = 40;
        TQRmodeleChrono etat(*dm, nullptr, *k);
        QVERIFY(!SeptJoursTiennent(etat));
        // Printed all the same, every page lists the card's drugs.
        ajoute(QStringLiteral("B"), 2, {1, 1, 1, 1, 0, 0, 0, 0});
        // B adds four doses a day, so seven days give 28 compartments of 40 mm, which spread over
        // more than one page.
        auto semaine = carte(7);
        TQRmodeleChrono grande(*dm, nullptr, *semaine);
        const report::Document doc = grande.run();
        QVERIFY(doc.pageCount() > 1);
        // Each page repeats the drug list, so QRM1 reads A everywhere.
        for (const report::Page &p : doc.pages)
            QCOMPARE(p.item(QStringLiteral("QRM1"))->text, QStringLiteral("A"));
    }

    void cartePleine()
    {
        // The fullest card: long names, every zone, twelve drugs in every
        // compartment, eight drugs outside the organizer, four of them at night.
        essai::EntetePleine(*dm, patient);
        // Zones 1 to 3 get 2, 3 and 4; zones 4 to 7 get 2, 3, 4 and 5.
        for (int z = 1; z <= 7; ++z)
            essai::Reglage(*dm, QStringLiteral("PPLIBZ%1").arg(z), z <= 3 ? z + 1 : z - 2);
        essai::Reglage(*dm, QStringLiteral("PPLIBOBS1"), 1);
        essai::Reglage(*dm, QStringLiteral("PPLIBOBS2"), 4);
        essai::Reglage(*dm, QStringLiteral("PPLIBALVEOLE"), 2);
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        // A birth date fills the header's birth zone, which reglagesDuDossier leaves empty.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set DATENAISSANCE = ? where NOPATIENT = ?"),
                                {rtl::encodeDate(1931, 5, 17), patient});
        essai::Positionne(*dm, patient);
        for (int i = 1; i <= 12; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("METFORMINE BIOGARAN 1000 MG CPR PELLIC %1").arg(i);
            l.cip = QStringLiteral("34009300%1").arg(i, 5, 10, QLatin1Char('0'));
            l.ordre = i;
            // Quarter, half and whole doses in every one of the four daily compartments.
            l.qte = {1.5, 0.5, 0.25, 2, 0, 0, 0, 0};
            l.remarque = QStringLiteral("à prendre au milieu du repas avec un grand verre d'eau");
            essai::AjouteLigne(*dm, patient, l);
        }
        for (int i = 1; i <= 8; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("LOVENOX 4000 UI/0,4 ML SOL INJ SERINGUE %1").arg(i);
            l.cip = QStringLiteral("34009400%1").arg(i, 5, 10, QLatin1Char('0'));
            l.ordre = 20 + i;
            // Odd i gets a night dose, so 1, 3, 5 and 7 are the four night lines. Every line also
            // gets a morning dose.
            l.qte = {0, 0, 0, double(i % 2), 0, 0, 0, 0};
            l.qte[0] = 1;
            // i = 3 and 6 are as-needed and stay inside the organizer; the six others are outside
            // it. Only i = 2 is marked manual.
            l.horsPilulier = i % 3 != 0;
            l.aubesoin = i % 3 == 0;
            l.manuel = i == 2;
            l.remarque = QStringLiteral("injection sous-cutanée abdominale");
            essai::AjouteLigne(*dm, patient, l);
        }
        // Four doses a day over 28 days: 112 compartments.
        auto k = carte(28);
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const report::Document doc = etat.run();
        essai::Images(doc, QStringLiteral("chrono-pleine"));
        QCOMPARE(doc.pageCount(), k->pagesCarte());
        // Page count must match pagesCarte and come to five.
        QCOMPARE(doc.pageCount(), 5);
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
    }

    void autrePosteEntreEcritureEtFeuille()
    {
        // Another workstation stages its resident between this one's staging
        // of the card and its layout: the card keeps DURAND's compartments.
        ajoute(QStringLiteral("DOLIPRANE 500"), 1, {1, 1, 1, 1, 0, 0, 0, 0});
        ajoute(QStringLiteral("SPASFON LYOC"), 2, {1, 0, 0, 0, 0, 0, 0, 0}, true);
        // DURAND's card is staged here, before the other connection writes.
        auto k = carte(7);
        // A second connection opened on the same database file.
        fixtures::Ecrivain autre(CheminBase);
        QVERIFY(autre.ouvert());
        // All of the other connection's statements must succeed, or the later checks would prove
        // nothing.
        const QStringList erreurs = AutrePosteEcritSonPatient(autre, chrono::Debut);
        QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs.join(QLatin1Char('\n'))));
        // The layout runs after the other connection has replaced the print tables' rows.
        TQRmodeleChrono etat(*dm, nullptr, *k);
        const QString t = fixtures::TextePdf(pdf(etat.run(), QStringLiteral("autre-poste")));
        QVERIFY2(t.contains(QStringLiteral("DURAND")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("MATIN")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("SPASFON")), qPrintable(t));
        // None of the other connection's text reaches DURAND's card.
        QVERIFY2(!t.contains(QStringLiteral("MARTIN-PAUL")), qPrintable(t));
        // The other connection's 28 rows are still in place, so the layout ran while they were
        // present.
        QCOMPARE(autre.execute(QStringLiteral("select count(*) from T_PRINT")), QStringLiteral("ok 28"));
    }
};

VELMA_MAIN_AVEC_ECRIVAIN(TestQRChrono)
#include "test_qrchrono.moc"
