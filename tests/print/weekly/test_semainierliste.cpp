// The "Semainier en liste" model: its staging rows and pages of nine lines,
// the marks it sets, its sheet (the drawn drug table, the compartments
// listing their lines by name, the counts) and its supplement, and its print
// step: one sheet, one history row and one PDF copy per page.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "print/common/pictogrammes.h"
#include "print/weekly/qrsemaine.h"
#include "print/weekly/commandesemainier.h"
#include "print/weekly/semainierliste.h"

#include "platform/report/preview.h"
#include "print/weekly/feuillesemaine.h"

#include "controlefeuilles.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using rtl::encodeTime;

// Qt test class for the list organizer model; init builds a fresh essai::Banc before each test and
// cleanup destroys it, so every test starts from its own database, application and recording print
// backend.
class TestSemainierListe : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Borrowed from banc in init; these pointers are only valid until cleanup resets banc, and
    // must not be kept across tests.
    fixtures::Application *app = nullptr;
    TDatamodule1 *dm = nullptr;
    // Collects every document sent to print, so the tests can count jobs and inspect their pages
    // without a real printer.
    report::RecordingPrintBackend *backend = nullptr;
    int patient = 0;

    // Builds a print command for ModeleSemainier::Liste on the test's data module; the attente
    // callback is replaced by one that does nothing, so PrepareSemaine runs straight through.
    std::unique_ptr<CommandeSemainier> commande()
    {
        auto c = std::make_unique<CommandeSemainier>(*dm, nullptr, ModeleSemainier::Liste);
        c->attente = [](int) {};
        return c;
    }
    /// Stages the week as the list engine does; the page count in `pages`.
    SemaineCalculee etage(const ContexteEcriture &c, bool &supplement, int &pages)
    {
        // The staging steps run in a fixed order: compute the week from Monday, turn it into rows
        // (which also sets supplement), count pages on those rows, then write them to the print
        // tables that the tests query afterwards.
        JourSemainier j(*dm, nullptr);
        SemaineCalculee s = j.calcule(patient, c.presence, essai::Lundi, false);
        std::vector<LignePrint> rows = LignesListe(s, j, c, supplement);
        pages = PagineListe(rows);
        EcritTPrint(*dm, rows);
        return s;
    }
    // Adds one line for the test patient and returns the number AjouteLigne gives it; marques
    // compares that number with CodeCIP and with SemaineCalculee::slot.
    int ligne(const QString &nom, std::array<double, 8> qte, int ordre = 1)
    {
        essai::Ligne l;
        l.nom = nom;
        l.qte = qte;
        l.ordre = ordre;
        return essai::AjouteLigne(*dm, patient, l);
    }
    // Adds n lines named MEDICAMENT 1 to MEDICAMENT n, each with a quantity only in the first dose
    // time, and with ordre equal to its index, so their order is fixed.
    void matins(int n)
    {
        for (int i = 1; i <= n; ++i)
            ligne(QStringLiteral("MEDICAMENT %1").arg(i), {1, 0, 0, 0, 0, 0, 0, 0}, i);
    }
    // Counts the rows in T_HISTOIMPRESSION; the tests expect one row per printed sheet page, and
    // none when a preview is closed or no sheet is printed.
    int historiques()
    {
        return dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt();
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        app = banc->app.get();
        dm = banc->dm.get();
        QVERIFY(dm);
        backend = &banc->backend;
        patient = banc->patient;
    }
    void cleanup() { banc.reset(); }

    // Each row names a setup case, the day to read back, the detail strings expected for that day,
    // the page count and whether a supplement is requested.
    void etage_data()
    {
        QTest::addColumn<int>("cas");
        QTest::addColumn<int>("jour");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("supplement");
        const auto m = [](int i, int page) { return QStringLiteral("1|1 MEDICAMENT %1 |1||%2").arg(i).arg(page); };
        QStringList neuf;
        for (int i = 1; i <= 9; ++i)
            neuf << m(i, 1);
        QTest::newRow("neuf lignes le matin: une page") << 0 << 1 << neuf << 1 << false;
        QTest::newRow("dix lignes le matin: deux pages") << 1 << 1 << (QStringList(neuf) << m(10, 2)) << 2 << false;
        // Shared middle part of the AMLOR details; each expected string adds a leading digit (the
        // dose time, as the row names use it) and a final field, which is '1' for times 1 to 3 and
        // '-' for time 5.
        const QString a = QStringLiteral("|1 AMLOR |1||");
        // AMLOR starts on day 2 at index 3, so on that day dose times 1 and 2 are dropped and only
        // times 3 and 5 remain.
        QTest::newRow("départ le 2e jour au 3e horaire")
            << 2 << 2 << QStringList{QLatin1Char('3') + a + QLatin1Char('1'), QLatin1Char('5') + a + QLatin1Char('-')}
            << 1 << true;
        QTest::newRow("le lendemain: tout") << 2 << 3
                                           << QStringList{QLatin1Char('1') + a + QLatin1Char('1'),
                                                          QLatin1Char('2') + a + QLatin1Char('1'),
                                                          QLatin1Char('3') + a + QLatin1Char('1'),
                                                          QLatin1Char('5') + a + QLatin1Char('-')}
                                           << 1 << true;
        // On the end day (day 6) the line stops before the same index 3: times 1 and 2 remain, and
        // time 5 is gone as well.
        QTest::newRow("dernier jour: avant le 3e horaire, sans l'heure en plus")
            << 2 << 6 << QStringList{QLatin1Char('1') + a + QLatin1Char('1'), QLatin1Char('2') + a + QLatin1Char('1')}
            << 1 << true;
        // Start and end on the same day with indexDebut 2 give no detail at all and zero pages,
        // yet a supplement is still requested.
        QTest::newRow("un seul jour, index 2: rien") << 3 << 3 << QStringList{} << 0 << true;
        QTest::newRow("un seul jour, index 1: tout") << 4 << 3
                                                     << QStringList{QLatin1Char('1') + a + QLatin1Char('1'),
                                                                    QLatin1Char('2') + a + QLatin1Char('1'),
                                                                    QLatin1Char('3') + a + QLatin1Char('1'),
                                                                    QLatin1Char('5') + a + QLatin1Char('-')}
                                                     << 1 << true;
        // With c.hor[4] set to 2, the fifth quantity produces neither a time-5 detail nor a
        // supplement.
        QTest::newRow("HOR5 mensuel: ni ligne ni supplément") << 5 << 1 << QStringList{QLatin1Char('1') + a + QLatin1Char('1')}
                                                            << 1 << false;
        QTest::newRow("que les hors pilulier") << 6 << 1 << QStringList{QStringLiteral("1|1 LOVENOX |1|HP|1")} << 1
                                               << false;
        // Case 7 ends on day 4 with indexDebut 2, so day 4 keeps only dose time 1 of quantities
        // {1,0,0,0,0,1,0,0}.
        QTest::newRow("index 2, heure 6, fin le 4e jour")
            << 7 << 4 << QStringList{QStringLiteral("1|1 AMLOR |1||1")} << 1 << true;
    }
    void etage()
    {
        QFETCH(int, cas);
        QFETCH(int, jour);
        QFETCH(QStringList, details);
        QFETCH(int, pages);
        QFETCH(bool, supplement);
        ContexteEcriture c;
        essai::Ligne l;
        l.nom = QStringLiteral("AMLOR");
        // Default AMLOR line with quantities in dose times 1, 2, 3 and 5; the cases below change
        // its dates, start index or quantities.
        l.qte = {1, 1, 1, 0, 1, 0, 0, 0};
        l.heures[0] = encodeTime(15, 0);
        switch (cas) {
        case 0:
        case 1:
            // Case 0 adds nine morning lines and case 1 adds ten, which is one more than a page
            // holds.
            matins(cas == 0 ? 9 : 10);
            break;
        case 2:
            l.debut = essai::Jour(2);
            l.fin = essai::Jour(6);
            l.indexDebut = 3;
            essai::AjouteLigne(*dm, patient, l);
            break;
        case 3:
        case 4:
            l.debut = l.fin = essai::Jour(3);
            l.indexDebut = cas == 3 ? 2 : 1;
            essai::AjouteLigne(*dm, patient, l);
            break;
        case 5:
            // Sets hor[4] to 2 in the context, which the row name calls monthly; the line keeps
            // only quantities in times 1 and 5.
            c.hor[4] = 2;
            l.qte = {1, 0, 0, 0, 1, 0, 0, 0};
            essai::AjouteLigne(*dm, patient, l);
            break;
        case 6: {
            // Only outside-organizer lines are to be written: AMLOR is added too, and the expected
            // details hold only LOVENOX with its HP field.
            c.queLesHP = true;
            essai::AjouteLigne(*dm, patient, l);
            essai::Ligne hp;
            hp.nom = QStringLiteral("LOVENOX");
            hp.horsPilulier = true;
            essai::AjouteLigne(*dm, patient, hp);
            break;
        }
        case 7:
            l.qte = {1, 0, 0, 0, 0, 1, 0, 0};
            l.heures[1] = encodeTime(14, 30);
            l.fin = essai::Jour(4);
            l.indexDebut = 2;
            essai::AjouteLigne(*dm, patient, l);
            break;
        }
        // Set to values that differ from every expected result, so a staging call that does not
        // set them fails the comparisons.
        bool demande = false;
        int nbPages = -1;
        etage(c, demande, nbPages);
        QCOMPARE(essai::DetailsEcrits(*dm, essai::NumeroDuJour(jour)), details);
        QCOMPARE(nbPages, pages);
        QCOMPARE(demande, supplement);
        // T_PRINT always holds seven rows, even in case 3 where no detail is written and the page
        // count is zero.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRINT")).toInt(), 7);
        // Case 1 only: ten morning lines give two pages, and the seven page-2 detail rows are the
        // tenth line, one per day.
        if (cas == 1)
            // The tenth line is on page 2 every day, the other compartments have no page 2.
            QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_DETAILPRINT where NOPAGE = 2"))
                         .toInt(),
                     7);
    }

    void marques_data()
    {
        QTest::addColumn<double>("fin");
        QTest::addColumn<bool>("nonRenouvelable");
        QTest::addColumn<bool>("horsPilulier");
        QTest::addColumn<bool>("queLesHP");
        QTest::addColumn<bool>("discontinu");
        QTest::addColumn<bool>("arret");
        // Ending on day 6 sets StopEnCours, while ending on day 7, the last day of the week, sets
        // nothing.
        QTest::newRow("fin le 6e jour") << essai::Jour(6) << false << false << false << false << true;
        QTest::newRow("fin le 7e jour") << essai::Jour(7) << false << false << false << false << false;
        // A non-renewable line with fin 0.0 is marked Discontinu but not StopEnCours.
        QTest::newRow("non renouvelable") << 0.0 << true << false << false << true << false;
        // When only outside-organizer lines are written, neither mark is set even though the line
        // ends on day 6 and is non-renewable.
        QTest::newRow("que les HP: pas de marque") << essai::Jour(6) << true << false << true << false << false;
        // The horsPilulier column sets aubesoin; with auBesoinSurAlveole on, that line goes to
        // TabHP with both marks and leaves tabdis empty.
        QTest::newRow("au besoin sur l'alvéole: dans TabHP") << essai::Jour(5) << true << true << false << true
                                                             << true;
    }
    void marques()
    {
        QFETCH(double, fin);
        QFETCH(bool, nonRenouvelable);
        QFETCH(bool, horsPilulier);
        QFETCH(bool, queLesHP);
        QFETCH(bool, discontinu);
        QFETCH(bool, arret);
        essai::Ligne l;
        l.nom = QStringLiteral("KARDEGIC");
        l.fin = fin;
        l.nonRenouvelable = nonRenouvelable;
        l.aubesoin = horsPilulier;
        const int no = essai::AjouteLigne(*dm, patient, l);
        ContexteEcriture c;
        c.queLesHP = queLesHP;
        c.auBesoinSurAlveole = true;
        bool demande = false;
        int pages = 0;
        const SemaineCalculee s = etage(c, demande, pages);
        // The as-needed case is checked in TabHP and returns early; every other case reads the
        // single line from slot 1 of tabdis.
        if (horsPilulier) {
            QCOMPARE(int(s.TabHP.size()), 1);
            QCOMPARE(s.TabHP[0].CodeCIP, QString::number(no));
            QCOMPARE(s.TabHP[0].Discontinu, discontinu);
            QCOMPARE(s.TabHP[0].StopEnCours, arret);
            QVERIFY(s.tabdis.empty());
            return;
        }
        QCOMPARE(s.slot(no), 1);
        QCOMPARE(s.tabdis[0].Discontinu, discontinu);
        QCOMPARE(s.tabdis[0].StopEnCours, arret);
    }

    // VINGT (ordre 20) runs all week while DIX (ordre 10) ends on day 5. VINGT still comes first,
    // so tabdis is not sorted by ordre.
    void tableauNonTrie()
    {
        // The list keeps the lines in the order the days met them.
        ligne(QStringLiteral("VINGT"), {1, 0, 0, 0, 0, 0, 0, 0}, 20);
        essai::Ligne dix;
        dix.nom = QStringLiteral("DIX");
        dix.ordre = 10;
        dix.fin = essai::Jour(5);
        essai::AjouteLigne(*dm, patient, dix);
        bool demande = false;
        int pages = 0;
        const SemaineCalculee s = etage(ContexteEcriture{}, demande, pages);
        QCOMPARE(s.tabdis.at(0).NomMedicament, QStringLiteral("VINGT"));
        QCOMPARE(s.tabdis.at(1).NomMedicament, QStringLiteral("DIX"));
    }

    void dixLignesDeuxFeuilles()
    {
        // One sheet, one history row and one PDF copy per page; page 2 holds only the tenth line.
        matins(10);
        auto c = commande();
        // On failure, the last prompt the application showed is used as the message.
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        QCOMPARE(c->Pages, 2);
        QCOMPARE(int(backend->jobs.size()), 2);
        QCOMPARE(historiques(), 2);
        QCOMPARE(c->FichiersPdf.size(), 2);
        // Each page gets its own PDF file name; if the two names were the same, page 2 would
        // overwrite page 1.
        QVERIFY(c->FichiersPdf[0] != c->FichiersPdf[1]);
        const report::Document &p2 = backend->jobs[1].document;
        QCOMPARE(p2.pageCount(), 1);
        // Seven QRlignes1 items, one per day, and each reads back as the tenth line alone.
        const auto matins = p2.pages[0].named(QStringLiteral("QRlignes1"));
        QCOMPARE(int(matins.size()), 7);
        for (const report::PageItem *it : matins) {
            const QString lu = fixtures::TextePdfZone(c->FichiersPdf[1], 1, it->rect).simplified();
            QCOMPARE(lu, QStringLiteral("1 MEDICAMENT 10"));
        }
        // The other compartments of page 2 are crossed out.
        QCOMPARE(int(p2.pages[0].named(QStringLiteral("QRBarre2")).size()), 7);
        // Page 2 has crossed-out items for the other compartments but none for the morning
        // compartment, which holds the tenth line.
        QCOMPARE(int(p2.pages[0].named(QStringLiteral("QRBarre1")).size()), 0);
        // Page 1's first morning box is read back from its PDF: it must end at MEDICAMENT 9 and
        // must not show the tenth line.
        const QString page1 = fixtures::TextePdfZone(c->FichiersPdf[0], 1,
                                                     backend->jobs[0].document.pages[0].item(QStringLiteral("QRlignes1"))->rect);
        QVERIFY2(page1.contains(QStringLiteral("1 MEDICAMENT 9")) && !page1.contains(QStringLiteral("MEDICAMENT 10")),
                 qPrintable(page1));
        // Saves pictures of both sheet pages under these names.
        essai::Images(backend->jobs[0].document, QStringLiteral("liste-page1"));
        essai::Images(p2, QStringLiteral("liste-page2"));
    }

    void pageVideSansFeuille()
    {
        // Only outside-organizer lines, not printed in the compartments: no
        // sheet whatever IMPRIMERPILULIERVIDE says; the supplement still prints.
        ImpressionFeuilleSupplement = true;
        NePasImprimerlesHP = true;
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        essai::Ligne hp;
        hp.nom = QStringLiteral("LOVENOX");
        hp.horsPilulier = true;
        essai::AjouteLigne(*dm, patient, hp);
        // LEVOTHYROX has a quantity only in the fifth dose time, so it is not printed in the
        // compartments and appears only on the supplement.
        ligne(QStringLiteral("LEVOTHYROX"), {0, 0, 0, 0, 1, 0, 0, 0}, 2);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        QCOMPARE(c->Pages, 0);
        // The single job is the supplement: no sheet page, no history row and no PDF file.
        QCOMPARE(int(backend->jobs.size()), 1);
        QCOMPARE(historiques(), 0);
        QVERIFY(c->FichiersPdf.isEmpty());
        QVERIFY(backend->jobs[0].document.pages[0].texts().filter(QStringLiteral("LEVOTHYROX")).size() >= 7);
        // Every line of the extra dose times went through the supplement.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_DETAILPRINT where VALIDE <> 0")).toInt(),
                 7);
    }

    void comptes_data()
    {
        // Quantities of ordinary lines and of manual lines, all in the first dose time; pieces and
        // manuel are the texts expected in QRcpt1 and QRNbM1.
        QTest::addColumn<QList<double>>("normales");
        QTest::addColumn<QList<double>>("manuelles");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<QString>("manuel");
        // 0.5 and 1 give 2 pieces, since the half counts as a whole piece, just as a manual 0.5
        // gives "+1".
        QTest::newRow("0,5 et 1") << QList<double>{0.5, 1} << QList<double>{} << "2" << "";
        QTest::newRow("manuel 2 et normal 1") << QList<double>{1} << QList<double>{2} << "1" << "+2";
        QTest::newRow("manuel 0,5: une pièce") << QList<double>{} << QList<double>{0.5} << "0" << "+1";
        QTest::newRow("999 normal") << QList<double>{999, 1} << QList<double>{} << "??" << "";
        QTest::newRow("999 manuel") << QList<double>{1} << QList<double>{999, 1} << "1" << "??";
    }
    void comptes()
    {
        QFETCH(QList<double>, normales);
        QFETCH(QList<double>, manuelles);
        QFETCH(QString, pieces);
        QFETCH(QString, manuel);
        int ordre = 1;
        // Ordinary lines take ordre 1, 2 and so on, and the manual lines carry on from the next
        // ordre, so names and order never collide.
        for (double q : normales) {
            ligne(QStringLiteral("NORMAL %1").arg(ordre), {q, 0, 0, 0, 0, 0, 0, 0}, ordre);
            ++ordre;
        }
        for (double q : manuelles) {
            essai::Ligne l;
            l.nom = QStringLiteral("MANUEL %1").arg(ordre);
            l.ordre = ordre++;
            l.manuel = true;
            l.qte = {q, 0, 0, 0, 0, 0, 0, 0};
            essai::AjouteLigne(*dm, patient, l);
        }
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        const report::Page &p = backend->jobs.at(0).document.pages[0];
        const report::PageItem *cpt = p.item(QStringLiteral("QRcpt1"));
        const report::PageItem *man = p.item(QStringLiteral("QRNbM1"));
        // The counts are read back from the PDF at the item boxes with blanks removed, so spacing
        // in the layout does not matter.
        QCOMPARE(essai::SansBlancs(fixtures::TextePdfZone(c->NomFichierPdf, 1, cpt->rect)), pieces);
        QCOMPARE(essai::SansBlancs(fixtures::TextePdfZone(c->NomFichierPdf, 1, man->rect)), manuel);
        // The manual count box has a green frame exactly when a manual count is expected.
        QCOMPARE(man->frame.any() && man->pen.color == QColor(0, 128, 0), !manuel.isEmpty());
    }

    void supplementCompteInconnu()
    {
        // The supplement counts every line not outside the organizer, an unknown quantity as "??".
        ImpressionFeuilleSupplement = true;
        essai::Ligne l;
        l.nom = QStringLiteral("LEVOTHYROX");
        l.qte = {1, 0, 0, 0, 999, 0, 0, 0};
        l.heures[0] = encodeTime(16, 0);
        essai::AjouteLigne(*dm, patient, l);
        // Copies LEVOTHYROX, including its 16:00 time, and then turns the copy into a manual line
        // with 2 in the sixth dose time.
        essai::Ligne m = l;
        m.nom = QStringLiteral("INSULINE");
        m.manuel = true;
        m.qte = {0, 0, 0, 0, 0, 2, 0, 0};
        m.ordre = 2;
        essai::AjouteLigne(*dm, patient, m);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        // The second job is the supplement; the test writes it to its own PDF so its text zones
        // can be read back.
        QCOMPARE(int(backend->jobs.size()), 2);
        const report::Document &s = backend->jobs[1].document;
        const QString pdf = app->fichier(QStringLiteral("supplement.pdf"));
        QVERIFY(report::writePdf(s, pdf));
        const report::Page &p = s.pages[0];
        QCOMPARE(essai::SansBlancs(fixtures::TextePdfZone(pdf, 1, p.item(QStringLiteral("QRcpt1"))->rect)), QStringLiteral("??"));
        QCOMPARE(essai::SansBlancs(fixtures::TextePdfZone(pdf, 1, p.item(QStringLiteral("QRcpt2"))->rect)), QStringLiteral("2"));
        QVERIFY(fixtures::TextePdfZone(pdf, 1, p.item(QStringLiteral("QRlignes2"))->rect).contains(
            QStringLiteral("Manuel 2 INSULINE")));
        QCOMPARE(p.item(QStringLiteral("QRdate1"))->text, QStringLiteral("DIM. 24-3-24"));
        // The dose-time label of the first compartment is a single space.
        QCOMPARE(p.item(QStringLiteral("prise1"))->text, QStringLiteral(" "));
        essai::Images(s, QStringLiteral("liste-supplement"));
    }

    void tableauDessine()
    {
        // AMLOR runs from day 3, starting at index 2, to day 6; it is non-renewable and has a half
        // dose in time 2 and a 14:30 time.
        essai::Ligne a;
        a.nom = QStringLiteral("AMLOR");
        a.debut = essai::Jour(3);
        a.fin = essai::Jour(6);
        a.indexDebut = 2;
        a.qte = {1, 0.5, 0, 0, 0, 1, 0, 0};
        a.heures[1] = encodeTime(14, 30);
        a.nonRenouvelable = true;
        essai::AjouteLigne(*dm, patient, a);
        essai::Ligne b;
        b.nom = QStringLiteral("BISOCE");
        b.qte = {0, 0, 0.25, 0, 1, 0, 1, 0};
        b.ordre = 2;
        // BISOCE is given on Mondays only, with a quarter dose in time 3 and quantities in times 5
        // and 7.
        b.codage = RythmeLundi;   // Mondays only
        essai::AjouteLigne(*dm, patient, b);
        // Ending on the first day before its starting dose time, with nothing earlier: never given.
        essai::Ligne n;
        n.nom = QStringLiteral("NEXIUM");
        n.fin = essai::Jour(1);
        n.indexDebut = 3;
        n.qte = {0, 0, 1, 0, 0, 0, 0, 0};
        n.ordre = 3;
        essai::AjouteLigne(*dm, patient, n);
        auto c = commande();
        // Preview mode: the scripted Apercu dialog copies the previewed document and returns 0,
        // which closes it without printing.
        c->Apercu = true;
        fixtures::ScriptImpression(app->fenetres, true, false);
        std::vector<report::Document> docs;
        app->fenetres.script(QStringLiteral("Apercu"), [&](QDialog &d) {
            docs.push_back(static_cast<report::PreviewWindow &>(d).document());
            return 0;
        });
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        QCOMPARE(int(docs.size()), 1);
        // Preview closed: nothing recorded.
        QCOMPARE(historiques(), 0);
        const report::Page &p = docs[0].pages[0];
        const auto texte = [&](const QString &n) { return p.item(n) ? p.item(n)->text : QStringLiteral("<absent>"); };
        QStringList lettres;
        for (int i = 1; i <= 7; ++i)
            lettres << texte(QStringLiteral("Qj%1").arg(i));
        // The seven day headers read L, M, M, J, V, S, D in order.
        QCOMPARE(lettres.join(QString()), QStringLiteral("LMMJVSD"));
        // The list met the Monday line last (the days run backwards): AMLOR is slot 1.
        QCOMPARE(texte(QStringLiteral("QRM1")), QStringLiteral("AMLOR"));
        // Quantities are shown with a decimal comma (0,5), quarters as a fraction (1/4), the 14:30
        // time as "14h", and a time-5 quantity with no time of its own as ">>".
        QCOMPARE(texte(QStringLiteral("QRQ1_1")), QStringLiteral("1"));
        QCOMPARE(texte(QStringLiteral("QRQ1_2")), QStringLiteral("0,5"));
        QCOMPARE(texte(QStringLiteral("QRQ1_5")), QStringLiteral("14h"));
        QCOMPARE(texte(QStringLiteral("QRQ2_3")), QStringLiteral("1/4"));
        QCOMPARE(texte(QStringLiteral("QRQ2_5")), QStringLiteral(">>"));
        // AMLOR, which is non-renewable and ends within the week, shows "*!", while BISOCE shows
        // only "*".
        QCOMPARE(texte(QStringLiteral("qrs01")), QStringLiteral("*!"));
        QVERIFY(p.item(QStringLiteral("QRM1"))->font.bold);
        // Mondays only: not given every day of the week.
        QVERIFY(p.item(QStringLiteral("QRM2"))->font.bold);
        QCOMPARE(texte(QStringLiteral("qrs02")), QStringLiteral("*"));
        QCOMPARE(texte(QStringLiteral("QRM3")), QStringLiteral("NEXIUM"));
        // NEXIUM ends on day 1 before its only dose time, index 3, so it is never given: it is
        // labelled as not distributed and its quantity box stays empty.
        QCOMPARE(texte(QStringLiteral("QRND3")), QStringLiteral("Non distribué"));
        QCOMPARE(texte(QStringLiteral("QRQ3_3")), QString());
        // Slot 4 is unused and is filled with dashes, with a single space as its other text.
        QCOMPARE(texte(QStringLiteral("QRM4")), QStringLiteral("---"));
        QCOMPARE(texte(QStringLiteral("QRN4")), QStringLiteral(" "));
        // Day marks: first day (starting later), given, last day.
        const auto marque = [&](int n, int i) {
            const report::PageItem *it = p.item(QStringLiteral("QRJ%1_%2").arg(n).arg(i));
            return it ? it->picture : QImage();
        };
        // AMLOR has no mark on days 1, 2 and 7, a start mark on day 3, a given mark on day 4 and
        // an end mark on day 6; BISOCE is marked only on Monday.
        QVERIFY(marque(1, 1).isNull() && marque(1, 2).isNull() && marque(1, 7).isNull());
        QCOMPARE(marque(1, 3), PictoJourDebut());
        QCOMPARE(marque(1, 4), PictoJourDonne());
        QCOMPARE(marque(1, 6), PictoJourFin());
        QCOMPARE(marque(2, 1), PictoJourDonne());
        QVERIFY(marque(2, 2).isNull());
        essai::Images(docs[0], QStringLiteral("liste-tableau"));
    }

    void feuilleLaPlusPleine()
    {
        // Nine lines of forty characters in every compartment, fifteen drugs
        // in the table, many lines outside the organizer, the supplement with
        // six lines a compartment: every text whole in its box.
        ImpressionFeuilleSupplement = true;
        ImpressionAuBesoinSurAlveole = true;
        essai::EntetePleine(*dm, patient);
        for (int i = 1; i <= 9; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("PARACETAMOL BIOGARAN %1 MG CPR SECABLE").arg(1000 + i);
            l.remarque = QStringLiteral("APRES LE REPAS");
            l.ordre = i;
            l.qte = {1, 1, 0.5, 2, i <= 6 ? 1.0 : 0, 0, 0, 0};
            l.heures[0] = encodeTime(15, 0);
            l.manuel = i == 2;
            l.apiler = i == 3;
            essai::AjouteLigne(*dm, patient, l);
        }
        for (int i = 10; i <= 15; ++i)
            ligne(QStringLiteral("ANTIHYPERTENSEUR AU NOM LONG NUMERO %1 GELULE").arg(i), {0, 0, 0, 0, 0, 0, 1, 0}, i);
        for (int i = 1; i <= 8; ++i) {
            essai::Ligne hp;
            hp.nom = QStringLiteral("HORS PILULIER NUMERO %1 SOLUTION").arg(i);
            hp.horsPilulier = true;
            hp.aubesoin = i % 3 == 0;
            hp.remarque = QStringLiteral("1 le matin si douleur");
            hp.qte = {0, 0, 0, 0, 0, 0, 0, 1};
            essai::AjouteLigne(*dm, patient, hp);
        }
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        // A full sheet must print without any error or warning prompt.
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 0);
        QCOMPARE(int(backend->jobs.size()), 2);
        // Each job, the sheet and then the supplement, must fit on one page with no text spilling
        // out of its box.
        for (const auto &job : backend->jobs) {
            QCOMPARE(job.document.pageCount(), 1);
            const QStringList d = fixtures::Debordements(job.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        }
        // Checks the sheets against the patient name and the home name given here.
        const QStringList defauts = DefautsFeuilles(*backend, app->dossier(), QStringLiteral("DE LA FONTAINE-MARTIN"),
                                                    QStringLiteral("Les Glycines"));
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
        essai::Images(backend->jobs[0].document, QStringLiteral("liste-pleine"));
        essai::Images(backend->jobs[1].document, QStringLiteral("liste-pleine-supplement"));
        // Every line of the morning compartment of the first day, read back at its spot.
        const report::Page &p = backend->jobs[0].document.pages[0];
        // The last QRlignes1 item is taken as the first day's morning box, and each of the nine
        // BIOGARAN lines must be found in its PDF text.
        const report::PageItem *lundi = p.named(QStringLiteral("QRlignes1")).back();
        const QString lu = fixtures::TextePdfZone(c->NomFichierPdf, 1, lundi->rect);
        for (int i = 1; i <= 9; ++i)
            QVERIFY2(lu.contains(QStringLiteral("BIOGARAN %1").arg(1000 + i)), qPrintable(lu));
    }
};

QTEST_MAIN(TestSemainierListe)
#include "test_semainierliste.moc"
