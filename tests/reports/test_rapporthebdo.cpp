// The weekly report of one patient and one week, as page model: which lines
// print, their cells, marks, numbers, heights and directives, the totals,
// the header, the pages after the first, and the run over several weeks.
#include "data/datamodule1.h"
#include "data/preferences.h"
#include "platform/report/painter.h"
#include "reports/imprimerapports.h"
#include "reports/qrrapports.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "rapportessai.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

using rapport::Textes;

// Builds the weekly report TQRrapHebdo for the bench patient and checks its page model;
// rapport::Lance runs the report, rapport::Tout joins its pages into one, and Textes lists the
// texts of every item of one name in row order, so row indexes match across names.
class TestRapportHebdo : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Prescription numbers of the bench patient's lines by drug name, read once in init, so
    // rapport::Colonnes can change one line's columns before a report runs.
    QMap<QString, int> lignes;

    TDatamodule1 &dm() { return *banc->dm; }
    /// The drug row of that name (its index among the printed rows), -1 when not printed.
    static int rang(const report::Page &p, const QString &nom) { return int(Textes(p, QStringLiteral("QRNomMed")).indexOf(nom)); }
    /// Cells of a row, day by day, dose times joined: "1|-|1|-" for each of the 7 days.
    static QStringList cellules(const report::Page &p, int rang)
    {
        // Items are named QRCellule followed by the day, 1 to 7 from Monday, and the slot, 1 to 4;
        // QRCellule31 is Wednesday's first slot. A row missing a cell gets an empty string in its
        // place.
        QStringList jours;
        for (int k = 1; k <= 7; ++k) {
            QStringList prises;
            for (int s = 1; s <= 4; ++s)
                prises << Textes(p, QStringLiteral("QRCellule%1%2").arg(k).arg(s)).value(rang);
            jours << prises.join(QLatin1Char('|'));
        }
        return jours;
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        // Read after the bench has written its lines and before any test edits them.
        lignes = rapport::LignesCompletes(dm(), banc->patient);
    }
    void cleanup() { banc.reset(); }

    void lignesImprimees()
    {
        TQRrapHebdo etat(dm(), nullptr, banc->patient);
        const report::Document doc = rapport::Lance(etat);
        // Tout puts all pages together, so the eight printed names come in one list, in the order
        // the following comment gives.
        const report::Page p = rapport::Tout(doc);
        // Organizer lines by their order, then outside the organizer, then as needed; the lines
        // archived before the week and those due on no day of it are not printed.
        QCOMPARE(Textes(p, QStringLiteral("QRNomMed")),
                 QStringList({"DOLIPRANE", "KARDEGIC", "MANUEL", "INCONNUE", "AUTRES", "ARCHIVEE", "LOVENOX", "SPASFON"}));
        // Numbers skip the manual, outside-organizer and as-needed lines.
        QCOMPARE(Textes(p, QStringLiteral("QRNumero")), QStringList({"1", "2", " ", "3", "4", "5", " ", " "}));
        // Numbering skipped MANUEL, LOVENOX and SPASFON, so it stops at 5; of these only SPASFON,
        // the last row, is the as-needed line.
        QCOMPARE(Textes(p, QStringLiteral("QRAuBesoin")), QStringList({" ", " ", " ", " ", " ", " ", " ", "B"}));
        QCOMPARE(Textes(p, QStringLiteral("QRManuel")), QStringList({" ", " ", "M", " ", " ", " ", " ", " "}));

        // DOLIPRANE on Monday: 1 in the morning, none at noon, a half in the evening, none at
        // bedtime.
        QCOMPARE(cellules(p, rang(p, QStringLiteral("DOLIPRANE"))).first(), QStringLiteral("1|0|1/2|0"));
        // Before its start the line shows "-" and carries the irregular mark.
        const QStringList kardegic = cellules(p, rang(p, QStringLiteral("KARDEGIC")));
        // KARDEGIC starts on Wednesday, the third day.
        QCOMPARE(kardegic.mid(0, 3), QStringList({"-|-|-|-", "-|-|-|-", "1|0|0|0"}));
        QCOMPARE(cellules(p, rang(p, QStringLiteral("INCONNUE"))).first(), QStringLiteral("??|0|0|0"));
        // Archived on Wednesday: given up to that day.
        const QStringList archivee = cellules(p, rang(p, QStringLiteral("ARCHIVEE")));
        QCOMPARE(archivee.at(2), QStringLiteral("1|0|0|0"));
        QCOMPARE(archivee.at(3), QStringLiteral("-|-|-|-"));
        // Extra dose times print in QRAutres1 as the doses joined by +; a line without them shows
        // - in the first box and leaves the third empty.
        QCOMPARE(Textes(p, QStringLiteral("QRAutres1")).value(rang(p, QStringLiteral("AUTRES"))), QStringLiteral("Autre:1+1/2"));
        QCOMPARE(Textes(p, QStringLiteral("QRAutres1")).value(rang(p, QStringLiteral("KARDEGIC"))), QStringLiteral("-"));
        QCOMPARE(Textes(p, QStringLiteral("QRAutres3")).value(rang(p, QStringLiteral("KARDEGIC"))), QString());

        // Marks: the irregular one on the lines missing a day, outside the organizer on its line.
        QCOMPARE(int(p.named(QStringLiteral("QRImageIrreguliere")).size()), 2);
        // The two irregular marks come from KARDEGIC, starting on Wednesday, and ARCHIVEE,
        // stopping there; the single outside-organizer mark must sit within 5 units of LOVENOX's
        // name.
        QCOMPARE(int(p.named(QStringLiteral("QRImageHP")).size()), 1);
        const double yHP = p.item(QStringLiteral("QRImageHP"))->rect.top();
        const double yLovenox = p.named(QStringLiteral("QRNomMed"))[size_t(rang(p, QStringLiteral("LOVENOX")))]->rect.top();
        QVERIFY(std::abs(yHP - yLovenox) < 5);

        // Pieces: Monday morning DOLIPRANE, MANUEL, ARCHIVEE (the unknown quantity counts none);
        // Wednesday KARDEGIC too; evenings a half counts one piece.
        QCOMPARE(p.item(QStringLiteral("QRTotal11"))->text, QStringLiteral("3"));
        // Wednesday morning adds KARDEGIC to Monday's 3 (DOLIPRANE, MANUEL, ARCHIVEE): 4.
        QCOMPARE(p.item(QStringLiteral("QRTotal31"))->text, QStringLiteral("4"));
        // Thursday morning loses the archived line: 4 - 1 = 3.
        QCOMPARE(p.item(QStringLiteral("QRTotal41"))->text, QStringLiteral("3"));
        // Monday evening: DOLIPRANE's half counts as one whole piece.
        QCOMPARE(p.item(QStringLiteral("QRTotal13"))->text, QStringLiteral("1"));
        QCOMPARE(p.item(QStringLiteral("QRTotal12"))->text, QStringLiteral("0"));
        QVERIFY(p.withText(QStringLiteral("Hors piluliers et \"Au besoin\" non comptés")));
        QVERIFY(p.withText(QStringLiteral("Indique une distribution non régulière pendant la semaine")));
        // Day headings run from the bench Monday, 18 March, to Sunday 24.
        QCOMPARE(p.item(QStringLiteral("QRJour1"))->text, QStringLiteral("lun. 18 mars"));
        QCOMPARE(p.item(QStringLiteral("QRJour7"))->text, QStringLiteral("dim. 24 mars"));
    }

    void totauxEnDemis()
    {
        // Counting halves as they are: the totals show them "0.##".
        essai::Option(dm(), QStringLiteral("COMPTAGELITERAL"), true);
        TQRrapHebdo etat(dm(), nullptr, banc->patient);
        const report::Page p = rapport::Tout(rapport::Lance(etat));
        // With the option on, the same evening half totals 0,5, printed with a decimal comma.
        QCOMPARE(p.item(QStringLiteral("QRTotal13"))->text, QStringLiteral("0,5"));
    }

    void directives()
    {
        TQRrapHebdo etat(dm(), nullptr, banc->patient);
        // Without options the report has no directive items.
        QVERIFY(rapport::Tout(rapport::Lance(etat)).named(QStringLiteral("QRDirective")).empty());
        // The first option turns directives on: one per printed row, 8 in all, each with its
        // glyph.
        const report::Page p = rapport::Tout(rapport::Lance(etat, {true, false}));
        const QStringList d = Textes(p, QStringLiteral("QRDirective"));
        QCOMPARE(d.size(), 8);
        // The quantity fills five characters, right-aligned, with a decimal comma; AUTRES names
        // its dose times instead of morning and evening.
        QCOMPARE(d.at(rang(p, QStringLiteral("DOLIPRANE"))), QStringLiteral("    1 le matin   0,5 le soir, Tous les jours"));
        QCOMPARE(d.at(rang(p, QStringLiteral("INCONNUE"))), QStringLiteral(" ???? le matin, Tous les jours"));
        QCOMPARE(d.at(rang(p, QStringLiteral("AUTRES"))), QStringLiteral("    1 à 08:00   0,5 à 14:00, Tous les jours"));
        QCOMPARE(int(p.named(QStringLiteral("QRGlyphe")).size()), 8);
    }

    void rythmes_data()
    {
        QTest::addColumn<int>("codage");
        QTest::addColumn<QString>("texte");
        const MotifJours lundiMercrediDimanche = MotifJour(1) | MotifJour(3) | MotifJour(7);
        Q_UNUSED(lundiMercrediDimanche);
        // One row per day-pattern code; codes 2, 3 and the unknown 21 expect an empty wording.
        QTest::newRow("0") << 0 << QStringLiteral("Séquence manuelle de distribution");
        QTest::newRow("1") << 1 << QStringLiteral("Tous les jours");
        QTest::newRow("2") << 2 << QString();
        QTest::newRow("3") << 3 << QString();
        QTest::newRow("4") << 4 << QStringLiteral("Tous les jours sauf samedi et dimanche");
        QTest::newRow("5") << 5 << QStringLiteral("Un jour sur deux");
        QTest::newRow("6") << 6 << QStringLiteral("Un jour sur trois");
        QTest::newRow("7") << 7 << QStringLiteral("Tous les Lundis");
        QTest::newRow("8") << 8 << QStringLiteral("Tous les Mardis");
        QTest::newRow("9") << 9 << QStringLiteral("Tous les Mercredis");
        QTest::newRow("10") << 10 << QStringLiteral("Tous les Jeudis");
        QTest::newRow("11") << 11 << QStringLiteral("Tous les Vendredis");
        QTest::newRow("12") << 12 << QStringLiteral("Tous les Samedis");
        QTest::newRow("13") << 13 << QStringLiteral("Tous les Dimanches");
        QTest::newRow("14") << 14 << QStringLiteral("2 jours sur 3");
        QTest::newRow("15") << 15 << QStringLiteral("Lundi,Mercredi,Dimanche");
        QTest::newRow("16") << 16 << QStringLiteral("les 1, 3, 7, de chaque mois");
        QTest::newRow("17") << 17 << QStringLiteral("Tous les 3 jours");
        QTest::newRow("18") << 18 << QStringLiteral("Donner 3 jours, ne pas donner 2,5 jours");
        QTest::newRow("19") << 19 << QStringLiteral("Donner le 3ième jour, tous les 2,5 mois");
        QTest::newRow("20") << 20 << QStringLiteral("Donner le 3 ième mardi tous les mois");
        QTest::newRow("inconnu") << 21 << QString();
    }
    void rythmes()
    {
        // Through the dossier: the wording of a line read back, after its doses.
        QFETCH(int, codage);
        QFETCH(QString, texte);
        // Only the line added next remains, so the read gives exactly one line.
        dm().ADOConnection1.exec(QStringLiteral("delete from T_PRESCRIPTION"));
        essai::Ligne l;
        l.codage = codage;
        const int no = essai::AjouteLigne(dm(), banc->patient, l);
        // A frequency of 3, a divisor of 2,5 and days 1, 3 and 7 are the numbers the wordings
        // quote, as in Tous les 3 jours or Lundi,Mercredi,Dimanche.
        rapport::Colonnes(dm(), no, {{"FREQUENCEJOUR", 3}, {"QTEDIV1", codage == 20 ? 2.5 : 2.5}, {"D01", -1},
                                     {"D03", -1}, {"D07", -1}});
        const std::vector<LigneRapportLue> lues = LitLignesRapport(dm(), banc->patient);
        QCOMPARE(int(lues.size()), 1);
        // Every wording follows the line's morning dose of 1 and a comma.
        QCOMPARE(TexteDirective(lues.front()), QStringLiteral("    1 le matin, ") + texte);
    }

    void hauteursEtLot()
    {
        // KARDEGIC gets batch B123, usable until 31 May 2026.
        rapport::Colonnes(dm(), lignes[QStringLiteral("KARDEGIC")],
                          {{"NOLOT1", QStringLiteral("B123")}, {"DLU1", rtl::encodeDate(2026, 5, 31)}});
        TQRrapHebdo etat(dm(), nullptr, banc->patient);
        report::Page p = rapport::Tout(rapport::Lance(etat));
        // A row at full height measures 70.
        QCOMPARE(rapport::HauteurLigne(p, rang(p, QStringLiteral("DOLIPRANE"))), 70.0);
        // The batch prints with the month and two-digit year of its date: B123 - 05/26.
        QCOMPARE(Textes(p, QStringLiteral("QRLot")).value(rang(p, QStringLiteral("KARDEGIC"))), QStringLiteral("B123 - 05/26"));

        // Without batch numbers a line given every day with nothing under it shrinks.
        p = rapport::Tout(rapport::Lance(etat, {false, true}));
        // The second option leaves batch numbers out; DOLIPRANE, given every day with nothing
        // under its cells, shrinks from 70 to 30.
        QCOMPARE(rapport::HauteurLigne(p, rang(p, QStringLiteral("DOLIPRANE"))), 30.0);
        QCOMPARE(rapport::HauteurLigne(p, rang(p, QStringLiteral("KARDEGIC"))), 70.0);   // "-" under two days
        QCOMPARE(rapport::HauteurLigne(p, rang(p, QStringLiteral("SPASFON"))), 70.0);    // a remark
        QCOMPARE(rapport::HauteurLigne(p, rang(p, QStringLiteral("AUTRES"))), 70.0);     // extra dose times
        // With batch numbers left out, KARDEGIC's B123 prints as a blank.
        QCOMPARE(Textes(p, QStringLiteral("QRLot")).value(rang(p, QStringLiteral("KARDEGIC"))), QStringLiteral(" "));
        // An expiry date or an as-needed comment keeps the full height.
        rapport::Colonnes(dm(), lignes[QStringLiteral("DOLIPRANE")], {{"DATEPEREMPTION", rtl::encodeDate(2026, 1, 1)}});
        // Same options as before, now with an expiry date on DOLIPRANE.
        p = rapport::Tout(rapport::Lance(etat, {false, true}));
        QCOMPARE(rapport::HauteurLigne(p, rang(p, QStringLiteral("DOLIPRANE"))), 70.0);
    }

    void enteteEtAbsence()
    {
        // RES61 and RES71 at 0 mark the patient absent on Saturday and Sunday; bed and service are
        // set for the option tested below.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set RES61 = 0, RES71 = 0, NUMEROLIT = 'B', "
                                                "SERVICE = 'Les Glycines' where NOPATIENT = ?"),
                                 {banc->patient});
        TQRrapHebdo etat(dm(), nullptr, banc->patient);
        report::Page p = rapport::Tout(rapport::Lance(etat));
        QCOMPARE(p.item(QStringLiteral("QRAbsence"))->text, QStringLiteral("Absent  Samedi Dimanche "));
        QCOMPARE(p.item(QStringLiteral("QRNom"))->text, QStringLiteral("DURAND"));
        QCOMPARE(p.item(QStringLiteral("QRPrenom"))->text, QStringLiteral("Jean"));
        // Service and room stay blank until IMPRIMERCHAMBRESERVICE is on; DOLIPRANE's Saturday,
        // index 5, is all -.
        QCOMPARE(p.item(QStringLiteral("QRService"))->text, QStringLiteral(" "));
        QCOMPARE(p.item(QStringLiteral("QRLibChambre"))->text, QStringLiteral(" "));
        // Nothing given at the weekend.
        QCOMPARE(cellules(p, rang(p, QStringLiteral("DOLIPRANE"))).at(5), QStringLiteral("-|-|-|-"));
        // With the option on, the service, the room label, the room and the bed all print.
        essai::Option(dm(), QStringLiteral("IMPRIMERCHAMBRESERVICE"), true);
        p = rapport::Tout(rapport::Lance(etat));
        QCOMPARE(p.item(QStringLiteral("QRService"))->text, QStringLiteral("Les Glycines"));
        QCOMPARE(p.item(QStringLiteral("QRLibChambre"))->text, QStringLiteral("Chambre :"));
        QCOMPARE(p.item(QStringLiteral("QRChambre"))->text, QStringLiteral("12"));
        QCOMPARE(p.item(QStringLiteral("QRLit"))->text, QStringLiteral("B"));

        // Both values back to -1 means no absence, and the item prints a blank.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set RES61 = -1, RES71 = -1 where NOPATIENT = ?"),
                                 {banc->patient});
        QCOMPARE(rapport::Tout(rapport::Lance(etat)).item(QStringLiteral("QRAbsence"))->text, QStringLiteral(" "));
    }

    void pagesSuivantesEtNouvelleImpression()
    {
        // Thirty more lines, orders 11 to 40, after the bench's own, push the report past two
        // pages.
        for (int i = 1; i <= 30; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT %1").arg(i);
            l.ordre = 10 + i;
            essai::AjouteLigne(dm(), banc->patient, l);
        }
        TQRrapHebdo etat(dm(), nullptr, banc->patient);
        const report::Document doc = rapport::Lance(etat);
        QVERIFY(doc.pageCount() >= 3);
        // The title on the first page, the short header on the others; the footer and the
        // column headings on every page; the totals once, on the last.
        QVERIFY(doc.pages[0].item(QStringLiteral("QRNom")));
        // QRNom is on the first page only; each later page carries QRNomPage with the surname.
        QVERIFY(!doc.pages[0].item(QStringLiteral("QRNomPage")));
        for (int i = 1; i < doc.pageCount(); ++i) {
            QVERIFY(!doc.pages[size_t(i)].item(QStringLiteral("QRNom")));
            QCOMPARE(doc.pages[size_t(i)].item(QStringLiteral("QRNomPage"))->text, QStringLiteral("DURAND"));
        }
        for (const report::Page &p : doc.pages) {
            QVERIFY(p.item(QStringLiteral("QRPage")));
            QVERIFY(p.item(QStringLiteral("QRJour1")));
        }
        QVERIFY(doc.pages.back().item(QStringLiteral("QRTotal11")));
        // Five numbered bench lines plus 30 make 35, found once, on the last page.
        QCOMPARE(Textes(doc.pages.back(), QStringLiteral("QRNumero")).filter(QStringLiteral("35")).size(), 1);
        // A second run (a print from the preview) counts from zero again.
        const report::Document encore = rapport::Lance(etat);
        QCOMPARE(encore.pageCount(), doc.pageCount());
        QCOMPARE(Textes(encore.pages[0], QStringLiteral("QRNumero")), Textes(doc.pages[0], QStringLiteral("QRNumero")));
        QCOMPARE(encore.pages.back().item(QStringLiteral("QRTotal11"))->text, doc.pages.back().item(QStringLiteral("QRTotal11"))->text);
    }

    void fichePleine()
    {
        // The fullest report: the longest header, long names, a long as-needed comment
        // (the row grows with it), batch numbers, directives.
        essai::EntetePleine(dm(), banc->patient);
        // The header is filled at length, then long allergies and a long comment are added.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ALLERGIES = ?, COMMENTAIRES = ? where NOPATIENT = ?"),
                                 {QStringLiteral("Pénicilline, aspirine, iode, arachide, latex, sulfamides"),
                                  QStringLiteral("Avaler avec de l'eau gélifiée ; surveiller la tension le matin avant la prise "
                                                 "et le soir ; prévenir le médecin en cas de chute."),
                                  banc->patient});
        rapport::Colonnes(dm(), lignes[QStringLiteral("DOLIPRANE")],
                          {{"NOMMED", QStringLiteral("PARACETAMOL BIOGARAN CONSEIL 1000MG CPR EFFERVESCENT SECABLE B/8")},
                           {"REMARQUE", QStringLiteral("Dissoudre dans un grand verre d'eau, ne pas croquer")},
                           {"NOLOT1", QStringLiteral("LOT2026-4587AB")},
                           {"DLU1", rtl::encodeDate(2026, 5, 31)}});
        const QString commentaire = QStringLiteral("En cas de douleur persistante au-delà de trois jours, "
                                                   "ou de fièvre au-delà de 38,5, appeler le médecin traitant ; "
                                                   "ne pas dépasser 4 prises par 24 heures, 1/2 comprimé la nuit, "
                                                   "espacer les prises de 4 heures au moins.");
        rapport::Colonnes(dm(), lignes[QStringLiteral("SPASFON")], {{"COMMENTAIREAUBESOIN", commentaire}});
        // AUTRES gets a quarter, a three-digit quantity and a third dose time at 20:30 to widen
        // its boxes.
        rapport::Colonnes(dm(), lignes[QStringLiteral("AUTRES")],
                          {{"QTE7", 0.25}, {"QTE8", 999}, {"HEUREDIV3", rtl::encodeTime(20, 30)}});
        TQRrapHebdo etat(dm(), nullptr, banc->patient);
        const report::Document doc = rapport::Lance(etat, {true, false});
        // Each overflowing item is described; the list must be empty, and it is printed when it is
        // not.
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        essai::Images(doc, QStringLiteral("rapport-hebdo"));
        const report::Page p = rapport::Tout(doc);
        // The comment prints whole: its box, and its row, grow past the full height.
        const int spasfon = rang(p, QStringLiteral("SPASFON"));
        QVERIFY(spasfon >= 0);
        const report::PageItem *boite = p.named(QStringLiteral("QRCommentaireAuBesoin"))[size_t(spasfon)];
        // The full row height of 70, times 25.4/96, is about 18.5 page units; the comment box must
        // reach further than that below its row's top.
        QVERIFY(boite->rect.bottom() - p.named(QStringLiteral("QRNomMed"))[size_t(spasfon)]->rect.top() > 70 * 25.4 / 96);
        // The box wraps the comment over several lines; joined back with spaces, it must equal the
        // text given.
        QCOMPARE(Textes(p, QStringLiteral("QRCommentaireAuBesoin")).value(spasfon).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 commentaire);
    }

    void archiveIllisibleUneFoisParImpression()
    {
        // A line carrying prescription number ORD-12, which the report leaves out.
        essai::Ligne l;
        l.nom = QStringLiteral("ILLISIBLE");
        l.numeroOrdo = QStringLiteral("ORD-12");
        essai::AjouteLigne(dm(), banc->patient, l);
        fixtures::DialogueImpression dialogue;
        DemandeRapports d;
        d.type = TypeRapportSemaine::Hebdo;
        d.patients = {banc->patient};
        d.debut = essai::Lundi;
        // Two weeks give two reports, yet only one warning for the left-out line.
        d.semaines = 2;
        const BilanRapports b = ImprimeRapports(dm(), nullptr, d);
        QCOMPARE(b.imprimes, 2);
        QCOMPARE(int(banc->backend.jobs.size()), 2);
        // The warning is shown once for the whole run, not once per report.
        QCOMPARE(banc->app->prompts.count(QStringLiteral("warning")), 1);
        for (const auto &job : banc->backend.jobs)
            QVERIFY(!job.document.pages[0].withText(QStringLiteral("ILLISIBLE")));
    }

    void plusieursSemainesEtPatients()
    {
        // A run of three weeks for two residents: each report shows its own
        // resident's lines, and a line stopped during the second week is in
        // the first two reports only.
        essai::Ligne arret;
        arret.nom = QStringLiteral("ARRET EN SEMAINE DEUX");
        // Ends on the Wednesday of the second week, nine days after the first Monday.
        arret.fin = essai::Lundi + 9;
        essai::AjouteLigne(dm(), banc->patient, arret);
        const int autre = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("14"));
        essai::Ligne l;
        l.nom = QStringLiteral("LIGNE DE MARTIN");
        essai::AjouteLigne(dm(), autre, l);
        fixtures::DialogueImpression dialogue;
        DemandeRapports d;
        d.type = TypeRapportSemaine::Hebdo;
        d.patients = {banc->patient, autre};
        d.debut = essai::Lundi;
        d.semaines = 3;
        // Reports come patient by patient, then week by week: jobs 0 to 2 are the bench patient's,
        // 3 to 5 MARTIN's.
        const BilanRapports b = ImprimeRapports(dm(), nullptr, d);
        QCOMPARE(b.imprimes, 6);
        const auto &jobs = banc->backend.jobs;
        QCOMPARE(int(jobs.size()), 6);
        // The stopped line shows only in jobs 0 and 1, and MARTIN's line only from job 3.
        for (int i = 0; i < 6; ++i) {
            const report::Page &p = jobs[size_t(i)].document.pages[0];
            QCOMPARE(bool(p.withText(QStringLiteral("ARRET EN SEMAINE DEUX"))), i < 2);
            QCOMPARE(bool(p.withText(QStringLiteral("LIGNE DE MARTIN"))), i >= 3);
        }
    }

    void travailRefuse()
    {
        // A refused job is told once and ends the run.
        banc->backend.refusal = QStringLiteral("Imprimante hors ligne");
        // The recording backend refuses every job with this message.
        fixtures::DialogueImpression dialogue;
        DemandeRapports d;
        d.type = TypeRapportSemaine::Hebdo;
        // Two patients over two weeks would make four reports; the first refusal ends the run.
        d.patients = {banc->patient, banc->patient};
        d.debut = essai::Lundi;
        d.semaines = 2;
        const BilanRapports b = ImprimeRapports(dm(), nullptr, d);
        // The run reports that it stopped, with nothing printed and a single message, error or
        // warning.
        QVERIFY(b.arrete);
        QCOMPARE(b.imprimes, 0);
        QCOMPARE(banc->app->prompts.count(QStringLiteral("error"))
                     + banc->app->prompts.count(QStringLiteral("warning")),
                 1);
    }
};

QTEST_MAIN(TestRapportHebdo)
#include "test_rapporthebdo.moc"
