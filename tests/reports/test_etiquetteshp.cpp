// The labels for the back of the weekly organizer: the week read backwards,
// the outside-organizer drugs merged by code (or by name without code), their
// wording and colour, the label rows of each mode, the numbering across
// runs; then the label page: the drug grid with its squares, photos and
// aspects, the identity on every label, the swap of names.
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "reports/etiquetteshp.h"
#include "reports/qretiqhp.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"
#include "rapportessai.h"

#include <QPainter>
#include <QtTest>

using rapport::Textes;

// Tests the labels for the back of the weekly organizer, from the week reading through the label
// rows to the printed page. `init` and `cleanup` give each test function its own bench.
class TestEtiquettesHP : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;

    TDatamodule1 &dm() { return *banc->dm; }

    // Positions the dataset on the patient first, because `PresencePatient` reads the current row
    // of `ADOpatient`. The local `numero` is thrown away, so the label numbers start from 0 on
    // every call.
    SemaineEtiquettes semaine()
    {
        int numero = 0;
        essai::Positionne(dm(), banc->patient);
        return LitSemaineEtiquettes(LitLignesRapport(dm(), banc->patient), PresencePatient(dm().ADOpatient),
                                    essai::Lundi, numero);
    }
    // Builds a line flagged outside the organizer, with order 1 unless given.
    static essai::Ligne hp(const QString &nom, const QString &cip, int ordre = 1)
    {
        essai::Ligne l;
        l.nom = nom;
        l.cip = cip;
        l.ordre = ordre;
        l.horsPilulier = true;
        return l;
    }
    // Sets the line's box count, which `nombreDEtiquettes` shows decides how many labels the line
    // gets.
    void boites(int noPrescrip, int n)
    {
        rapport::Colonnes(dm(), noPrescrip, {{QStringLiteral("NBBOITE"), n}});
    }
    /// Labels per row of the rows written.
    static QList<int> etiquettesParRang(const std::vector<LignePrint> &rows)
    {
        // Counts the non-empty texts among a row's first four `Detail` slots, that is, the labels
        // it prints. For example, `{"A", "B", "", ""}` counts 2.
        QList<int> n;
        for (const LignePrint &r : rows)
            n << int(std::count_if(r.Detail.begin(), r.Detail.begin() + 4, [](const QString &d) { return !d.isEmpty(); }));
        return n;
    }

private slots:
    void init() { banc = std::make_unique<essai::Banc>(); }
    void cleanup() { banc.reset(); }

    void blanchesSeptRangsDuDernierJourAuPremier()
    {
        essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("LOVENOX"), QStringLiteral("3000001")));
        int numero = 40;
        // In blank mode the quantity 3 does not matter: seven rows are written whatever it is.
        const std::vector<LignePrint> rows =
            LignesEtiquettesHP(semaine(), ModeEtiquettesHP::Blanches, 3, essai::Lundi, numero);
        QCOMPARE(int(rows.size()), 7);
        for (int i = 0; i < 7; ++i) {
            // Row i carries day 7 − i and number 40 + i, so the week is read from Sunday back to
            // Monday. `numero` ends at 47, seven past its start.
            QCOMPARE(rows[size_t(i)].DateEtiq, essai::Jour(7 - i));
            QCOMPARE(rows[size_t(i)].Numero, 40 + i);
            QVERIFY(rows[size_t(i)].Detail[0].isEmpty());
        }
        QCOMPARE(numero, 47);
    }

    void nombreDEtiquettes_data()
    {
        QTest::addColumn<int>("nbBoite");
        QTest::addColumn<QList<int>>("rangs");
        // A row holds at most four labels. Six boxes give 4 + 2 and nine give 4 + 4 + 1. Zero or a
        // negative count falls back to the quantity 3 passed below.
        QTest::newRow("sans boîte: la quantité choisie") << 0 << QList<int>{3};
        QTest::newRow("six boîtes") << 6 << QList<int>{4, 2};
        QTest::newRow("neuf boîtes") << 9 << QList<int>{4, 4, 1};
        QTest::newRow("négatif: lu comme 0") << -2 << QList<int>{3};
    }
    void nombreDEtiquettes()
    {
        QFETCH(int, nbBoite);
        QFETCH(QList<int>, rangs);
        boites(essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("LOVENOX"), QStringLiteral("3000001"))), nbBoite);
        // A second drug never shares a row with the first.
        essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("FORLAX"), QStringLiteral("3000002"), 2));
        int numero = 0;
        const std::vector<LignePrint> rows =
            LignesEtiquettesHP(semaine(), ModeEtiquettesHP::SansPosologie, 3, essai::Lundi, numero);
        QCOMPARE(etiquettesParRang(rows), rangs + QList<int>{3});
        QCOMPARE(rows.front().Detail[0], QStringLiteral("LOVENOX"));
        QCOMPARE(rows.back().Detail[0], QStringLiteral("FORLAX"));
    }

    void posologieEtCouleurs()
    {
        // An as-needed, manual line with a remark.
        essai::Ligne besoin = hp(QStringLiteral("TRAMADOL"), QStringLiteral("3000003"));
        besoin.horsPilulier = false;
        besoin.aubesoin = true;
        besoin.manuel = true;
        besoin.qte = {1, 0, 2, 0, 0, 0, 0, 0};
        besoin.remarque = QStringLiteral("si douleur intense");
        essai::AjouteLigne(dm(), banc->patient, besoin);
        // An outside-organizer line with 2 in slot 4 and 0.5 in slot 5, and 16:30 as the second
        // extra time.
        essai::Ligne autres = hp(QStringLiteral("INSULINE"), QStringLiteral("3000004"), 2);
        autres.qte = {0, 0, 0, 0, 2, 0.5, 0, 0};
        autres.heures = {0, rtl::encodeTime(16, 30), 0, 0};
        essai::AjouteLigne(dm(), banc->patient, autres);
        // An as-needed line that is not manual, expected in the as-needed colour.
        essai::Ligne bleu = hp(QStringLiteral("SPASFON"), QStringLiteral("3000005"), 3);
        bleu.horsPilulier = false;
        bleu.aubesoin = true;
        essai::AjouteLigne(dm(), banc->patient, bleu);

        int numero = 0;
        const std::vector<LignePrint> rows =
            LignesEtiquettesHP(semaine(), ModeEtiquettesHP::AvecPosologie, 1, essai::Lundi, numero);
        QCOMPARE(int(rows.size()), 3);
        // The remark is not in the wording: it prints on its own.
        QCOMPARE(rows[0].Detail[0], QStringLiteral("TRAMADOL Matin:1 Soir:2  Si besoin (Manuel)"));
        QCOMPARE(rows[0].Obs[0], QStringLiteral("si douleur intense"));
        // The colour comes through `NbCachet`, and with quantity 1 only slot 0 is filled.
        QCOMPARE(*rows[0].NbCachet[0], double(CouleurEtiquetteManuel));
        // The extra dose without a time shows its quantity alone; the one with 16:30 shows the
        // time before its quantity, with a decimal comma.
        QCOMPARE(rows[1].Detail[0], QStringLiteral("INSULINE  (Qté:2)  (16:30 Qté:0,5) "));
        QCOMPARE(*rows[1].NbCachet[0], double(CouleurEtiquetteHP));
        QCOMPARE(*rows[2].NbCachet[0], double(CouleurEtiquetteAuBesoin));
        QVERIFY(!rows[0].NbCachet[1]);
        // Mode 1: the name alone.
        numero = 0;
        // The same week in mode 1 gives only the drug name.
        QCOMPARE(LignesEtiquettesHP(semaine(), ModeEtiquettesHP::SansPosologie, 1, essai::Lundi, numero)[0].Detail[0],
                 QStringLiteral("TRAMADOL"));
    }

    void memeCodeLaDerniereLigneClasseeGagne()
    {
        // Same code: an outside-organizer line and a later as-needed one, every day.
        essai::Ligne a = hp(QStringLiteral("LOVENOX A"), QStringLiteral("3000001"), 1);
        a.remarque = QStringLiteral("A");
        essai::Ligne b = hp(QStringLiteral("LOVENOX B"), QStringLiteral("3000001"), 2);
        b.horsPilulier = false;
        b.aubesoin = true;
        b.remarque = QStringLiteral("B");
        boites(essai::AjouteLigne(dm(), banc->patient, a), 2);
        boites(essai::AjouteLigne(dm(), banc->patient, b), 5);
        SemaineEtiquettes s = semaine();
        QCOMPARE(int(s.TabHPEtiq.size()), 1);
        QCOMPARE(s.TabHPEtiq[0].Remarque, QStringLiteral("B"));
        QCOMPARE(s.TabHPEtiq[0].Couleur, CouleurEtiquetteAuBesoin);
        QCOMPARE(s.TabHPEtiq[0].Boite, 5);

        // Starting on Wednesday, the as-needed line is not filed on the first days: the other one wins.
        dm().ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set DATEDEBUT = ? where NOMMED = 'LOVENOX B'"),
                                 {essai::Jour(3)});
        s = semaine();
        QCOMPARE(s.TabHPEtiq[0].NoMMedicament, QStringLiteral("LOVENOX A"));
        QCOMPARE(s.TabHPEtiq[0].Couleur, CouleurEtiquetteHP);
        QCOMPARE(s.TabHPEtiq[0].Boite, 2);
    }

    void ligneSansCodeEtiquetee()
    {
        // A box scanned unknown leaves the line without code: known by its name.
        essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("POMMADE INCONNUE"), QString(), 1));
        essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("COLLYRE INCONNU"), QString(), 2));
        essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("LOVENOX"), QStringLiteral("3000001"), 3));
        int numero = 0;
        const std::vector<LignePrint> rows =
            LignesEtiquettesHP(semaine(), ModeEtiquettesHP::SansPosologie, 1, essai::Lundi, numero);
        QStringList noms;
        for (const LignePrint &r : rows)
            noms << r.Detail[0];
        QCOMPARE(noms, QStringList({"POMMADE INCONNUE", "COLLYRE INCONNU", "LOVENOX"}));
    }

    void lignesDuPilulier_data()
    {
        QTest::addColumn<rtl::TDateTime>("fin");
        QTest::addColumn<int>("codage");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("discontinu");
        // An end on day 6 sets the running stop and an end on day 7 does not. With no end, dose
        // code 5 is expected to mark the line discontinuous.
        QTest::newRow("fin au sixième jour") << essai::Jour(6) << 1 << true << false;
        QTest::newRow("fin au septième jour") << essai::Jour(7) << 1 << false << false;
        QTest::newRow("sans fin, un jour sur deux") << rtl::TDateTime(0) << 5 << false << true;
    }
    void lignesDuPilulier()
    {
        QFETCH(rtl::TDateTime, fin);
        QFETCH(int, codage);
        QFETCH(bool, stop);
        QFETCH(bool, discontinu);
        essai::Ligne l;
        l.nom = QStringLiteral("AMLOR");
        l.cip = QStringLiteral("3000010");
        l.fin = fin;
        l.codage = codage;
        l.qte = {1, 0, 0.5, 0, 0, 0, 0, 0};
        essai::AjouteLigne(dm(), banc->patient, l);
        const SemaineEtiquettes s = semaine();
        QCOMPARE(int(s.TabDistriEtiq.size()), 1);
        const T_distri &d = s.TabDistriEtiq[0];
        QCOMPARE(d.StopEnCours, stop);
        QCOMPARE(d.Discontinu, discontinu);
        QCOMPARE(d.Nomedic, 100001);
        // `Qte[2]` is a float, so 0.5 is compared as `0.5f`.
        QCOMPARE(d.Qte[2], 0.5f);
        // A line in the organizer makes no outside-organizer label.
        QVERIFY(s.TabHPEtiq.empty());
    }

    void numerotationSurDeuxImpressions()
    {
        fixtures::DialogueImpression dialogue;
        fixtures::ScriptImpression(banc->app->fenetres);
        essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("LOVENOX"), QStringLiteral("3000001")));
        const int martin = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("3"));
        essai::AjouteLigne(dm(), martin, hp(QStringLiteral("FORLAX"), QStringLiteral("3000002")));
        // The run walks every ticked patient of its own list and prints one label page per
        // patient.
        ImpressionEtiquettesHP run(dm(), nullptr);
        run.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        run.liste.Charger();
        run.liste.toutCocher(true);
        run.JvDate = essai::Lundi;
        run.Mode = ModeEtiquettesHP::AvecPosologie;
        run.Quantite = 2;
        // A global counter shared across runs, reset here so the numbers below are known.
        NumeroEtiquette = 0;
        run.Imprime();
        QCOMPARE(run.Pages, 2);
        QCOMPARE(int(banc->backend.jobs.size()), 2);
        // T_PRINT holds the last patient's rows: 7 days read for each patient, one row each.
        QCOMPARE(essai::ColonnePrint(dm(), 15, QStringLiteral("DETAIL2")), QStringLiteral("FORLAX Matin:1 "));
        QCOMPARE(NumeroEtiquette, 16);
        // The counter is not reset, so the second run uses 16–31. Its last row, 31, is MARTIN's
        // again.
        run.Imprime();
        QCOMPARE(essai::ColonnePrint(dm(), 31, QStringLiteral("DETAIL1")), QStringLiteral("FORLAX Matin:1 "));
        QCOMPARE(NumeroEtiquette, 32);
        // No history row for a label page.
        QCOMPARE(dm().ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt(), 0);
    }

    void chaquePatientCocheASaPage()
    {
        // A long name, and a drug text no label can hold even in small type:
        // the page is printed all the same, the text cut at a word and named
        // at the end of the run with the form's name.
        fixtures::DialogueImpression dialogue;
        fixtures::ScriptImpression(banc->app->fenetres);
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set NOM = ?, PRENOM = ? where NOPATIENT = ?"),
                                 {QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY"), QStringLiteral("Marie-Clémentine"),
                                  banc->patient});
        // About 510 characters of drug text, too long for any label.
        const QString enorme = QStringLiteral("SOLUTION BUVABLE ").repeated(30).trimmed();
        essai::AjouteLigne(dm(), banc->patient, hp(enorme, QStringLiteral("3000001")));
        const int martin = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("3"));
        essai::AjouteLigne(dm(), martin, hp(QStringLiteral("FORLAX"), QStringLiteral("3000002")));
        ImpressionEtiquettesHP run(dm(), nullptr);
        run.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        run.liste.Charger();
        run.liste.toutCocher(true);
        run.JvDate = essai::Lundi;
        run.Mode = ModeEtiquettesHP::AvecPosologie;
        // The step's wait is made a no-op, so the run does not pause between pages.
        run.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
        run.Imprime();
        QCOMPARE(int(banc->backend.jobs.size()), 2);
        QCOMPARE(run.Pages, 2);
        // Nothing was refused: the oversized text is cut, not rejected.
        QVERIFY(run.Refusees.isEmpty());
        const report::Document &doc = banc->backend.jobs.front().document;
        QVERIFY(fixtures::Debordements(doc).isEmpty());
        essai::Images(doc, QStringLiteral("etiquetteshp-long"));
        // The whole name on every label, on two lines; the drug cut and marked.
        const report::Page p = rapport::Tout(doc);
        // Every name label must hold the whole name; spaces are removed on both sides, so the line
        // break does not matter.
        for (const QString &t : Textes(p, QStringLiteral("QRNomEtiquette1")))
            QCOMPARE(t.simplified().remove(QLatin1Char(' ')),
                     QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine").remove(QLatin1Char(' ')));
        const QString detail = Textes(p, QStringLiteral("QRDetail1")).first();
        // The cut text ends with an ellipsis and still starts at its first word.
        QVERIFY2(detail.endsWith(QStringLiteral("…")), qPrintable(detail));
        QVERIFY(detail.startsWith(QStringLiteral("SOLUTION")));
        // Told once, by the form's name, with the resident and the whole text.
        QCOMPARE(banc->app->prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(banc->app->prompts.count(QStringLiteral("warning")), 1);
        const QString m = banc->app->prompts.texts().join(QLatin1Char('\n'));
        QVERIFY2(m.contains(QStringLiteral("« Etiquettes hors piluliers » est imprimé")), qPrintable(m));
        // The warning names the patient, the room in brackets and the full text, not the cut one.
        QVERIFY2(m.contains(QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine (12) : « ") + enorme), qPrintable(m));
        QVERIFY(!m.contains(QStringLiteral("feuille de préparation")));
    }

    void impressionAnnuleeNeToucheRien()
    {
        fixtures::DialogueImpression dialogue;
        // The print dialog is scripted to cancel.
        fixtures::ScriptImpressionAnnulee(banc->app->fenetres);
        // A row staged beforehand, which a cancelled run must leave as it is.
        dm().ADOConnection1.exec(QStringLiteral("insert into T_PRINT (NUMERO, DETAIL1) values (1, 'avant')"));
        essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("LOVENOX"), QStringLiteral("3000001")));
        ImpressionEtiquettesHP run(dm(), nullptr);
        run.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        run.liste.Charger();
        run.liste.toutCocher(true);
        run.JvDate = essai::Lundi;
        run.Mode = ModeEtiquettesHP::SansPosologie;
        run.Imprime();
        // No page counted, and row 1 still reads "avant".
        QCOMPARE(run.Pages, 0);
        QCOMPARE(essai::ColonnePrint(dm(), 1, QStringLiteral("DETAIL1")), QStringLiteral("avant"));
    }

    // ------------------------------------------------------------ the page

    void pageGrilleEtEtiquettes()
    {
        auto dib = banc->app->ouvreBaseDib();
        // DOLIPRANE has a photo; PREVISCAN only its aspect; an unknown code neither.
        QImage photo(60, 40, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        dib->ADOMyConnection.exec(QStringLiteral("update T_BCB set SURPRISE180 = ? where CODECIP = ?"),
                                  {EncodeJpeg(photo), EncodeBcb(fixtures::kDoliprane.cip)});
        auto ligne = [&](const QString &nom, const QString &cip, int ordre, std::array<double, 8> qte) {
            essai::Ligne l;
            l.nom = nom;
            l.cip = cip;
            l.ordre = ordre;
            l.qte = qte;
            return essai::AjouteLigne(dm(), banc->patient, l);
        };
        // DOLIPRANE, dose code 5, from Monday to Thursday. It is expected to fill the grid's
        // fourth cell, and its morning dose is expected to print as "1*<" in bold.
        essai::Ligne marquee;
        marquee.nom = QStringLiteral("DOLIPRANE 1000MG CPR");
        marquee.cip = fixtures::kDoliprane.cip;
        marquee.codage = 5;
        marquee.debut = essai::Lundi;
        marquee.fin = essai::Jour(4);
        essai::AjouteLigne(dm(), banc->patient, marquee);
        ligne(QStringLiteral("PREVISCAN 20MG"), fixtures::kPreviscan.cip13, 2, {0, 0, 0, 0, 1, 0, 0, 0});
        ligne(QStringLiteral("SANS HORAIRE"), QStringLiteral("3999999"), 3, {0, 0, 0, 0, 0, 2, 0, 0});
        ligne(QStringLiteral("MOVICOL"), QStringLiteral("3999998"), 4, {0, 1, 0.5, 2, 0, 0, 0, 0});
        // The only outside-organizer line, so it alone gives labels. The four other lines fill the
        // grid.
        essai::AjouteLigne(dm(), banc->patient, hp(QStringLiteral("LOVENOX 4000 UI/0,4 ML SOL INJ EN SERINGUE PRE-REMPLIE"),
                                                   QStringLiteral("3000001")));
        essai::EntetePleine(dm(), banc->patient);
        essai::Reglage(dm(), QStringLiteral("PPLIBALVEOLE"), 3);

        int numero = 0;
        const SemaineEtiquettes s = semaine();
        QCOMPARE(int(s.TabDistriEtiq.size()), 4);
        // Quantity 2 gives LOVENOX two labels, which are staged in `T_PRINT` next and read back by
        // the report.
        std::vector<LignePrint> rows = LignesEtiquettesHP(s, ModeEtiquettesHP::AvecPosologie, 2, essai::Lundi, numero);
        EcritTPrint(dm(), rows);
        // Positioned again before building the report.
        essai::Positionne(dm(), banc->patient);
        TQREtiqHP etat(dm(), dib.get(), s, essai::Lundi);
        const report::Document doc = etat.run();
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(fixtures::Debordements(doc).isEmpty());
        essai::Images(doc, QStringLiteral("etiquetteshp"));
        const report::Page &p = doc.pages[0];

        // The cells in the order the backward reading met the lines: DOLIPRANE, not given on Sunday, comes last.
        auto cellule = [&](const QString &nom) {
            for (size_t c = 0; c < s.TabDistriEtiq.size(); ++c)
                if (s.TabDistriEtiq[c].NomMedicament == nom)
                    return QString::number(c + 1);
            return QString();
        };
        // An element that printed nothing (an empty text) reads as an empty item.
        static const report::PageItem rien;
        auto item = [&](const QString &element, const QString &nom, const QString &suite = {}) {
            const report::PageItem *i = p.item(element + cellule(nom) + suite);
            return i ? i : &rien;
        };
        const QString doliprane = QStringLiteral("DOLIPRANE 1000MG CPR"), movicol = QStringLiteral("MOVICOL");
        // DOLIPRANE is read last, because the reading runs backwards and it has no dose on Sunday,
        // so it takes cell 4 of 4.
        QCOMPARE(cellule(doliprane), QStringLiteral("4"));
        // Marked quantity, bold, in the light-blue square (the rightmost: the morning).
        const report::PageItem *matin = item(QStringLiteral("QRQte"), doliprane, QStringLiteral("_1"));
        QCOMPARE(matin->text, QStringLiteral("1*<"));
        QVERIFY(matin->font.bold);
        const report::PageItem *bleu = item(QStringLiteral("QRCarre"), doliprane, QStringLiteral("_4"));
        QVERIFY(bleu->rect.contains(matin->rect.center()));
        QCOMPARE(bleu->fill, QColor(201, 222, 239));
        // MOVICOL: noon 1, evening 0,5, bedtime 2, from right to left.
        QCOMPARE(item(QStringLiteral("QRQte"), movicol, QStringLiteral("_2"))->text, QStringLiteral("1"));
        QCOMPARE(item(QStringLiteral("QRQte"), movicol, QStringLiteral("_3"))->text, QStringLiteral("0,5"));
        QCOMPARE(item(QStringLiteral("QRQte"), movicol, QStringLiteral("_4"))->text, QStringLiteral("2"));
        QVERIFY(item(QStringLiteral("QRQte"), movicol, QStringLiteral("_1"))->text.isEmpty());
        QVERIFY(!item(QStringLiteral("QRQte"), movicol, QStringLiteral("_4"))->font.bold);
        QVERIFY(item(QStringLiteral("QRQte"), movicol, QStringLiteral("_2"))->rect.left()
                > item(QStringLiteral("QRQte"), movicol, QStringLiteral("_3"))->rect.left());
        // The first extra dose time shows "++" alone; the second shows nothing.
        QCOMPARE(item(QStringLiteral("QRPlus"), QStringLiteral("PREVISCAN 20MG"))->text, QStringLiteral("++"));
        QVERIFY(item(QStringLiteral("QRQte"), QStringLiteral("PREVISCAN 20MG"), QStringLiteral("_1"))->text.isEmpty());
        QVERIFY(item(QStringLiteral("QRPlus"), QStringLiteral("SANS HORAIRE"))->text.isEmpty());
        // A photo, else the aspect (found by its 13-digit code), else nothing.
        QVERIFY(!item(QStringLiteral("QRPhotoMedic"), doliprane)->picture.isNull());
        QVERIFY(item(QStringLiteral("QRAspect"), doliprane)->text.isEmpty());
        QCOMPARE(essai::SansBlancs(item(QStringLiteral("QRAspect"), QStringLiteral("PREVISCAN 20MG"))->text),
                 essai::SansBlancs(fixtures::kPreviscan.aspect));
        QVERIFY(item(QStringLiteral("QRAspect"), QStringLiteral("SANS HORAIRE"))->text.trimmed().isEmpty());
        // Only four lines fill the grid, so a fifth cell is absent or empty.
        QVERIFY(!p.item(QStringLiteral("QRNomMedic5")) || p.item(QStringLiteral("QRNomMedic5"))->text.isEmpty());

        // One drug, two labels: the patient on all four positions, the drug on two, in red.
        QCOMPARE(Textes(p, QStringLiteral("QRNomEtiquette4")), QStringList({"DE LA FONTAINE-MARTIN Marie-Christine"}));
        QCOMPARE(Textes(p, QStringLiteral("QRLigne2Etiquette3")), QStringList({"Ch:12"}));
        QVERIFY(p.item(QStringLiteral("QRDetail2"))->text.startsWith(QStringLiteral("LOVENOX")));
        // The LOVENOX detail is drawn in the outside-organizer colour, converted from BGR.
        QCOMPARE(p.item(QStringLiteral("QRDetail2"))->color, report::colorFromBgr(CouleurEtiquetteHP));
        // LOVENOX has two labels, so detail 3 is absent or empty.
        QVERIFY(!p.item(QStringLiteral("QRDetail3")) || p.item(QStringLiteral("QRDetail3"))->text.isEmpty());
        QCOMPARE(p.item(QStringLiteral("QRNomPatient"))->text, QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine"));
        // The period reads Monday to Sunday, compared with spaces removed.
        QCOMPARE(essai::SansBlancs(p.item(QStringLiteral("QRPeriode"))->text), QStringLiteral("18/03/2024-24/03/2024"));

        // The dossier swaps the names.
        essai::Option(dm(), QStringLiteral("INVSERNOMETETS"), true);
        // The same report object is run again, and it picks up the option.
        const report::Page q = etat.run().pages[0];
        QCOMPARE(q.item(QStringLiteral("QRNomPatient"))->text, QStringLiteral("EHPAD Les Tilleuls de la Vallée"));
        QCOMPARE(essai::SansBlancs(q.item(QStringLiteral("QREtablissement"))->text), QStringLiteral("DELAFONTAINE-MARTINMarie-Christine"));
    }

    void pageBlanchesSurLaHauteurDesEtiquettes()
    {
        int numero = 0;
        // No line was added, so the week holds nothing to label.
        const SemaineEtiquettes s = semaine();
        EcritTPrint(dm(), LignesEtiquettesHP(s, ModeEtiquettesHP::Blanches, 1, essai::Lundi, numero));
        TQREtiqHP etat(dm(), nullptr, s, essai::Lundi);
        const report::Document doc = etat.run();
        essai::Images(doc, QStringLiteral("etiquetteshp-blanches"));
        // The seven rows on the page of the organizer's back.
        QCOMPARE(doc.pageCount(), 1);
        const report::Page p = rapport::Tout(doc);
        QCOMPARE(Textes(p, QStringLiteral("QRNomEtiquette1")).size(), 7);
        QCOMPARE(Textes(p, QStringLiteral("QRNomEtiquette1")).first(), QStringLiteral("DURAND Jean"));
        // Rows one label height apart.
        const auto noms = p.named(QStringLiteral("QRNomEtiquette1"));
        // The row tops are 28.4 units apart, rounded to one decimal, which is one label height.
        QCOMPARE(std::round((noms[1]->rect.top() - noms[0]->rect.top()) * 10) / 10, 28.4);
        // An empty grid: frames only.
        QVERIFY(!p.item(QStringLiteral("QRNomMedic1")) || p.item(QStringLiteral("QRNomMedic1"))->text.isEmpty());

        // Drug labels for a patient without outside-organizer line: the header alone.
        EcritTPrint(dm(), LignesEtiquettesHP(s, ModeEtiquettesHP::AvecPosologie, 1, essai::Lundi, numero));
        const report::Document seul = etat.run();
        QCOMPARE(seul.pageCount(), 1);
        QVERIFY(seul.pages[0].item(QStringLiteral("QRNomPatient")));
        QVERIFY(seul.pages[0].named(QStringLiteral("QRNomEtiquette1")).empty());
    }
};

QTEST_MAIN(TestEtiquettesHP)
#include "test_etiquetteshp.moc"
