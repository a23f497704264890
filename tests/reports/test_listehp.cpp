// The list of the lines given outside the organizer and as needed, for every
// active patient and one week: its groups by patient and their totals, the
// last day of a line, the names and rooms copied into the lines, the order
// by room, and the printed list read back from its PDF.
#include "data/datamodule1.h"
#include "platform/db/dataset.h"
#include "reports/listehp.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"
#include "rapportessai.h"

#include <QTemporaryDir>
#include <QtTest>

using rapport::Textes;

// Each test gets a fresh bench from init, so patients and lines from one test never reach another.
class TestListeHP : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;

    TDatamodule1 &dm() { return *banc->dm; }

    int patient(const QString &nom, const QString &prenom, const QString &chambre, bool actif = true)
    {
        const int no = essai::Patient(dm(), nom, prenom, chambre);
        // ACTIF is written as -1 for an active patient and 0 for an inactive one; only active
        // patients are listed.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = ? where NOPATIENT = ?"),
                                 {actif ? -1 : 0, no});
        return no;
    }
    // Builds a line given outside the organizer, starting on 01/01/2024 unless told otherwise, so
    // it runs through the whole week under test.
    static essai::Ligne hp(const QString &nom, rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1))
    {
        essai::Ligne l;
        l.nom = nom;
        l.horsPilulier = true;
        l.debut = debut;
        return l;
    }
    /// A line's seven days, dose times joined: "1|0|-|-".
    static QStringList jours(const LigneListeHP &l)
    {
        QStringList j;
        // Each element of cellules is one day. Its dose-time strings are joined, so a day fully
        // outside the line's period reads "-|-|-|-".
        for (const auto &jour : l.cellules)
            j << QStringList(jour.begin(), jour.end()).join(QLatin1Char('|'));
        return j;
    }
    // Returns the first line with that name across all patient groups, or nullptr. The pointer
    // points into liste, so liste must outlive it.
    static const LigneListeHP *ligne(const ListeHP &liste, const QString &nom)
    {
        for (const PatientListeHP &p : liste.patients)
            for (const LigneListeHP &l : p.lignes)
                if (l.nomMed == nom)
                    return &l;
        return nullptr;
    }

private slots:
    void init() { banc = std::make_unique<essai::Banc>(); }
    void cleanup() { banc.reset(); }

    void groupesParPatientEtTotaux()
    {
        // Two patients of one surname whose lines start on interleaved dates.
        const int paul = patient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("5"));
        const int anne = patient(QStringLiteral("MARTIN"), QStringLiteral("Anne"), QStringLiteral("7"));
        // BERNARD is inactive, so neither he nor his KARDEGIC line may appear, which leaves
        // exactly two groups.
        const int absent = patient(QStringLiteral("BERNARD"), QStringLiteral("Luc"), QStringLiteral("1"), false);
        essai::AjouteLigne(dm(), paul, hp(QStringLiteral("LOVENOX"), rtl::encodeDate(2024, 1, 1)));
        essai::AjouteLigne(dm(), anne, hp(QStringLiteral("FORLAX"), rtl::encodeDate(2024, 1, 2)));
        essai::Ligne manuel = hp(QStringLiteral("INSULINE"), rtl::encodeDate(2024, 1, 3));
        manuel.manuel = true;
        // Eight quantities, one per dose time: 2 at the first, 1 at the third.
        manuel.qte = {2, 0, 1, 0, 0, 0, 0, 0};
        essai::AjouteLigne(dm(), paul, manuel);
        essai::Ligne besoin = hp(QStringLiteral("DOLIPRANE"), rtl::encodeDate(2024, 1, 4));
        besoin.horsPilulier = false;
        besoin.aubesoin = true;
        essai::AjouteLigne(dm(), anne, besoin);
        essai::AjouteLigne(dm(), absent, hp(QStringLiteral("KARDEGIC")));
        // An organizer line is not listed.
        essai::Ligne pilulier;
        pilulier.nom = QStringLiteral("AMLOR");
        essai::AjouteLigne(dm(), paul, pilulier);

        // Copies the patients' current data into their prescriptions before the list is built; the
        // room test below checks what this rewrites.
        RafraichitPatientsPrescriptions(dm().ADOConnection1);
        TQRListeHP etat(dm(), nullptr);
        // Monday of the tested week: the exported PDF heads it "Semaine débutant le 18/03/2024".
        etat.DateDebut = essai::Lundi;
        const report::Document doc = etat.run();
        const ListeHP &liste = etat.liste();
        QCOMPARE(int(liste.patients.size()), 2);
        // Each patient once, his lines together, by start date.
        const report::Page p = rapport::Tout(doc);
        QCOMPARE(Textes(p, QStringLiteral("QRPatient")),
                 QStringList({"MARTIN Paul   (Chambre:5)", "MARTIN Anne   (Chambre:7)"}));
        // Both MARTIN groups sort under one surname, yet each patient's lines stay together,
        // ordered by start date: Paul's 01/01 and 03/01, then Anne's 02/01 and 04/01.
        QCOMPARE(Textes(p, QStringLiteral("QRNomMed")), QStringList({"LOVENOX", "INSULINE", "FORLAX", "DOLIPRANE"}));
        QCOMPARE(Textes(p, QStringLiteral("QRAuBesoin")), QStringList({" ", " ", " ", "B"}));
        // Paul: LOVENOX 1 and INSULINE 2 in the morning, INSULINE 1 in the evening (manual lines count).
        QCOMPARE(Textes(p, QStringLiteral("QRTotal11")), QStringList({"3", "1"}));
        QCOMPARE(Textes(p, QStringLiteral("QRTotal13")), QStringList({"1", "0"}));
        QCOMPARE(Textes(p, QStringLiteral("QRTotal71")), QStringList({"3", "1"}));
        // Anne: the as-needed line is shown but never counted.
        QCOMPARE(jours(*ligne(liste, QStringLiteral("DOLIPRANE"))).first(), QStringLiteral("1|0|0|0"));
        // Anne's first total is 1.0 although DOLIPRANE shows a 1 on that dose time: as-needed
        // quantities are displayed but left out of the totals.
        QCOMPARE(liste.patients[1].totaux[0][0], 1.0f);
        QVERIFY(!ligne(liste, QStringLiteral("KARDEGIC")));
        QVERIFY(!ligne(liste, QStringLiteral("AMLOR")));
        QVERIFY(fixtures::Debordements(doc).isEmpty());
    }

    void dernierJour_data()
    {
        // The expected column holds the seven days of the week, each as four joined dose times; an
        // empty list means the line must not be listed at all.
        QTest::addColumn<rtl::TDateTime>("fin");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("attendu");   // the seven days; empty: not listed
        const QString vide = QStringLiteral("-|-|-|-");
        const QString plein = QStringLiteral("1|1|1|1");
        QTest::newRow("fin la veille") << essai::Lundi - 1 << 3 << QStringList();
        // Ending on Monday with index 3 keeps Monday's first two dose times and blanks the rest,
        // matching the "dernier jour" case of the period test.
        QTest::newRow("fin le premier jour, début au soir")
            << essai::Lundi << 3 << QStringList({"1|1|-|-", vide, vide, vide, vide, vide, vide});
        // Ending on Thursday with index 1 blanks the whole Thursday, while index 0 keeps it full:
        // the index decides whether the last day counts.
        QTest::newRow("fin le jeudi, début au matin")
            << essai::Jour(4) << 1 << QStringList({plein, plein, plein, vide, vide, vide, vide});
        QTest::newRow("fin le jeudi, sans heure de début")
            << essai::Jour(4) << 0 << QStringList({plein, plein, plein, plein, vide, vide, vide});
        // A zero end date means no end, so all seven days are full.
        QTest::newRow("sans fin") << rtl::TDateTime(0) << 2 << QStringList(7, plein);
    }
    void dernierJour()
    {
        QFETCH(rtl::TDateTime, fin);
        QFETCH(int, index);
        QFETCH(QStringList, attendu);
        const int no = patient(QStringLiteral("PETIT"), QStringLiteral("Rose"), QStringLiteral("3"));
        essai::Ligne l = hp(QStringLiteral("LASILIX"));
        l.fin = fin;
        l.indexDebut = index;
        l.qte = {1, 1, 1, 1, 0, 0, 0, 0};
        essai::AjouteLigne(dm(), no, l);
        // Computes the list without running the report.
        const ListeHP liste = CalculeListeHP(dm(), nullptr, essai::Lundi, TriListeHP::Alphabetique);
        const LigneListeHP *r = ligne(liste, QStringLiteral("LASILIX"));
        // PETIT has only this line, so when it is excluded her whole group must vanish too.
        if (attendu.isEmpty()) {
            QVERIFY(!r);
            QVERIFY(liste.patients.empty());
            return;
        }
        QVERIFY(r);
        QCOMPARE(jours(*r), attendu);
    }

    void chambreReecriteEtTriParChambre()
    {
        const int zoe = patient(QStringLiteral("ZOLA"), QStringLiteral("Zoé"), QStringLiteral("2"));
        const int abel = patient(QStringLiteral("ABEL"), QStringLiteral("Marc"), QStringLiteral("9"));
        const int courante = essai::AjouteLigne(dm(), zoe, hp(QStringLiteral("FORLAX")));
        essai::Ligne archivee = hp(QStringLiteral("ANCIEN"));
        archivee.numeroOrdo = QStringLiteral("01/02/2024");
        const int ancienne = essai::AjouteLigne(dm(), zoe, archivee);
        essai::AjouteLigne(dm(), abel, hp(QStringLiteral("LOVENOX")));
        // Zoé moves to room 10; a line of a patient who is gone stays as it was.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set NUMEROCHAMBRE = '10' where NOPATIENT = ?"), {zoe});
        // A line for a patient number with no patient row: its hand-set room and name must survive
        // the refresh unchanged.
        const int orpheline = essai::AjouteLigne(dm(), 9999, hp(QStringLiteral("ORPHELINE")));
        dm().ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set NOCHAMBRE = 'x', NOMPATIENT = 'y' where NOPRESCRIP = ?"),
                                 {orpheline});

        RafraichitPatientsPrescriptions(dm().ADOConnection1);
        // Reads one column of one prescription as text. The column name is spliced in with arg
        // because it is a fixed literal, not a bound value.
        auto colonne = [&](int no, const char *c) {
            return dm().ADOConnection1.scalar(QStringLiteral("select %1 from T_PRESCRIPTION where NOPRESCRIP = ?")
                                                  .arg(QLatin1String(c)), {no}).toString();
        };
        QCOMPARE(colonne(courante, "NOCHAMBRE"), QStringLiteral("10"));
        QCOMPARE(colonne(ancienne, "NOCHAMBRE"), QStringLiteral("10"));
        QCOMPARE(colonne(courante, "NOMPATIENT"), QStringLiteral("ZOLA"));
        QCOMPARE(colonne(orpheline, "NOCHAMBRE"), QStringLiteral("x"));

        // By room as text: "10" before "9".
        ListeHP liste = CalculeListeHP(dm(), nullptr, essai::Lundi, TriListeHP::Chambre);
        QCOMPARE(int(liste.patients.size()), 2);
        QCOMPARE(liste.patients[0].noPatient, zoe);
        liste = CalculeListeHP(dm(), nullptr, essai::Lundi, TriListeHP::Alphabetique);
        QCOMPARE(liste.patients[0].noPatient, abel);
    }

    void enteteAvecSaPremiereLigne()
    {
        // The first resident's lines fill the page by one more row each time:
        // one of these lengths leaves room at its foot for the second
        // resident's header and not for his first line.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        const int premier = patient(QStringLiteral("ABEL"), QStringLiteral("Marc"), QStringLiteral("1"));
        const int second = patient(QStringLiteral("ZOLA"), QStringLiteral("Zoé"), QStringLiteral("2"));
        essai::AjouteLigne(dm(), second, hp(QStringLiteral("FORLAX")));
        RafraichitPatientsPrescriptions(dm().ADOConnection1);
        bool enPiedDePage = false;
        // Each pass adds one LOVENOX line to the first resident and rebuilds the report. Over the
        // 24 lengths, the second header reaches the foot of a page.
        for (int n = 1; n <= 24; ++n) {
            essai::AjouteLigne(dm(), premier, hp(QStringLiteral("LOVENOX %1").arg(n)));
            RafraichitPatientsPrescriptions(dm().ADOConnection1);
            TQRListeHP etat(dm(), nullptr);
            etat.DateDebut = essai::Lundi;
            const report::Document doc = etat.run();
            // The second header and the second resident's line on one page,
            // the header above it.
            int pageEntete = -1, pageLigne = -1;
            double yEntete = 0, yLigne = 0;
            for (int p = 0; p < doc.pageCount(); ++p)
                for (const report::PageItem &it : doc.pages[size_t(p)].items) {
                    // His header where it first prints (its totals carried over name him again).
                    if (it.name == QLatin1String("QRPatient") && it.text.startsWith(QLatin1String("ZOLA")) && pageEntete < 0)
                        pageEntete = p, yEntete = it.rect.top();
                    // No first-occurrence guard here: if FORLAX printed twice, its last position
                    // would be the one kept.
                    if (it.name == QLatin1String("QRNomMed") && it.text == QLatin1String("FORLAX"))
                        pageLigne = p, yLigne = it.rect.top();
                }
            // The message carries n, so a failure names the length that broke the layout.
            QVERIFY2(pageEntete >= 0 && pageLigne >= 0, qPrintable(QString::number(n)));
            QVERIFY2(pageEntete == pageLigne, qPrintable(QStringLiteral("%1 lignes : en-tête page %2, ligne page %3")
                                                             .arg(n).arg(pageEntete + 1).arg(pageLigne + 1)));
            QVERIFY(yEntete < yLigne);
            // No page ends on a header: every header has a line, or its totals, under it on its page.
            for (const report::Page &page : doc.pages)
                for (const report::PageItem *e : page.named(QStringLiteral("QRPatient"))) {
                    bool ligne = false;
                    // A header passes if any line name or first total on its page sits lower than
                    // it. A header left alone at a page foot fails.
                    for (const QString nom : {QStringLiteral("QRNomMed"), QStringLiteral("QRTotal11")})
                        for (const report::PageItem *l : page.named(nom))
                            ligne = ligne || l->rect.top() > e->rect.top();
                    QVERIFY2(ligne, qPrintable(e->text));
                }
            // The header moved: the first resident's rows end low on the page before.
            if (pageEntete > 0 && doc.pages[size_t(pageEntete)].named(QStringLiteral("QRPatient")).size() == 1
                && doc.pages[size_t(pageEntete - 1)].named(QStringLiteral("QRTotal11")).size() == 1)
                enPiedDePage = true;
            // Only the longest run saves page images.
            if (n == 24)
                essai::Images(doc, QStringLiteral("listehp-entete"));
        }
        // One of the lengths put the second header at the top of a new page.
        QVERIFY(enPiedDePage);
    }

    // A resident whose lines go on over a page break is named again at the
    // top of the next page, above them: no KARDEGIC under no name.
    void patientNommeSurLaPageSuivante()
    {
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        const int premier = patient(QStringLiteral("ABEL"), QStringLiteral("Marc"), QStringLiteral("1"));
        const int second = patient(QStringLiteral("ZOLA"), QStringLiteral("Zoé"), QStringLiteral("2"));
        // Forty two-digit-numbered lines for the first resident force at least one page break
        // before the second resident's FORLAX.
        for (int n = 1; n <= 40; ++n)
            essai::AjouteLigne(dm(), premier, hp(QStringLiteral("KARDEGIC %1").arg(n, 2, 10, QLatin1Char('0'))));
        essai::AjouteLigne(dm(), second, hp(QStringLiteral("FORLAX")));
        RafraichitPatientsPrescriptions(dm().ADOConnection1);
        TQRListeHP etat(dm(), nullptr);
        etat.DateDebut = essai::Lundi;
        const report::Document doc = etat.run();
        QVERIFY(doc.pageCount() >= 2);
        essai::Images(doc, QStringLiteral("listehp-suite"));
        // On every page that holds lines, the first header must sit above the first line. It must
        // also name ABEL exactly when that line is one of his KARDEGIC lines.
        for (int p = 0; p < doc.pageCount(); ++p) {
            const report::Page &page = doc.pages[size_t(p)];
            const auto lignes = page.named(QStringLiteral("QRNomMed"));
            if (lignes.empty())
                continue;
            const auto noms = page.named(QStringLiteral("QRPatient"));
            QVERIFY2(!noms.empty() && noms.front()->rect.top() < lignes.front()->rect.top(),
                     qPrintable(QStringLiteral("page %1 : %2 sous aucun nom").arg(p + 1).arg(lignes.front()->text)));
            // The header above a line is its resident's.
            QCOMPARE(noms.front()->text.startsWith(QLatin1String("ABEL")),
                     lignes.front()->text.startsWith(QLatin1String("KARDEGIC")));
        }
        // The second page opens with ABEL repeated, since his lines carry over the break.
        QVERIFY(doc.pages[1].named(QStringLiteral("QRPatient")).front()->text.startsWith(QLatin1String("ABEL")));
        QVERIFY(fixtures::Debordements(doc).isEmpty());
    }

    void pdfRelu()
    {
        essai::EntetePleine(dm(), banc->patient);
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        essai::Ligne l = hp(QStringLiteral("LOVENOX 4000 UI/0,4 ML SOLUTION INJECTABLE EN SERINGUE PRE-REMPLIE"));
        l.qte = {1, 0, 0.5, 0, 2, 0, 0, 0};
        l.heures = {rtl::encodeTime(14, 0, 0, 0), 0, 0, 0};
        l.remarque = QStringLiteral("en sous-cutané");
        l.apiler = true;
        const int no = essai::AjouteLigne(dm(), banc->patient, l);
        rapport::Colonnes(dm(), no, {{QStringLiteral("COMMENTAIREAUBESOIN"),
                                      QStringLiteral("Injecter dans l'abdomen en alternant les côtés, "
                                                     "surveiller les plaquettes chaque semaine")},
                                     {QStringLiteral("NUMEROLOT"), QStringLiteral("L2024A")}});
        // Thirty as-needed lines on the same patient push the list past one page, so the footer
        // check below has a first and a last page to compare.
        for (int i = 0; i < 30; ++i) {
            essai::Ligne b = hp(QStringLiteral("SPASFON %1").arg(i + 1));
            b.aubesoin = true;
            b.horsPilulier = false;
            essai::AjouteLigne(dm(), banc->patient, b);
        }
        RafraichitPatientsPrescriptions(dm().ADOConnection1);
        TQRListeHP etat(dm(), nullptr);
        etat.DateDebut = essai::Lundi;
        const report::Document doc = etat.run();
        QVERIFY(doc.pageCount() >= 2);
        QVERIFY(fixtures::Debordements(doc).isEmpty());
        essai::Images(doc, QStringLiteral("listehp"));
        // The footer on every page but the last.
        QCOMPARE(int(doc.pages.back().named(QStringLiteral("QRPage")).size()), 0);
        QCOMPARE(int(doc.pages.front().named(QStringLiteral("QRPage")).size()), 1);

        // The temporary directory and the exported PDF are removed when the test returns.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
        QVERIFY(etat.exportPdf(pdf));
        const QString texte = fixtures::TextePdf(pdf);
        QVERIFY2(texte.contains(QStringLiteral("Semaine débutant le 18/03/2024")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Hors pilulier et Au besoin")));
        QVERIFY(texte.contains(QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine")));
        QVERIFY(texte.contains(QStringLiteral("[2 à 14:00]")));
        QVERIFY(texte.contains(QStringLiteral("A piler")));
        // Blanks are stripped before searching, so the long comment is found whatever line breaks
        // the PDF text puts in it.
        QVERIFY(essai::SansBlancs(texte).contains(QStringLiteral("surveillerlesplaquettes")));
        QVERIFY(texte.contains(QStringLiteral("Total")));
        QVERIFY(texte.contains(QStringLiteral("1/2")));
    }
};

QTEST_MAIN(TestListeHP)
#include "test_listehp.moc"
