// The adherence reports: colours by kind of drug, the second totals row for
// the drugs outside the organizer, the extra dose times with their hours,
// the signature rows, and the variant with each drug's aspect and photo.
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/report/colors.h"
#include "reports/qrrapports.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "rapportessai.h"
#include "fixtures/semaineessai.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

using rapport::Textes;

namespace {

/// A JPEG photo of a drug box, 3 wide for 2 high.
QByteArray photo()
{
    // The 120 by 80 size gives the 1.5 width-to-height ratio that aspectEtPhoto checks on the
    // printed photo, so changing either side changes that expectation.
    QImage im(120, 80, QImage::Format_RGB32);
    im.fill(QColor(240, 240, 220));
    QPainter p(&im);
    p.setBrush(QColor(60, 120, 200));
    p.drawEllipse(QRect(20, 15, 80, 50));
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    // The image is encoded as JPEG into the byte array through the buffer; init stores these bytes
    // in the SURPRISE180 column, which is where the photo report finds a drug's picture.
    im.save(&buf, "JPG");
    return b;
}

} // namespace

// Each slot gets a fresh bench and drug base from init and loses them in cleanup, so no test sees
// another test's lines or drug base edits.
class TestRapportObservance : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Opened through the bench's application in init; it must hold a value before any report is
    // built, since every report here receives dib.get().
    std::unique_ptr<TDataModuleDib> dib;

    TDatamodule1 &dm() { return *banc->dm; }
    // Gives the row index of a drug among the texts of the QRNomMed items, or -1 when no row has
    // that name; the other per-row items (QRCellule11, QRAutres1, QRGalenique, QRAspect) are
    // looked up at this same index.
    static int rang(const report::Page &p, const QString &nom) { return int(Textes(p, QStringLiteral("QRNomMed")).indexOf(nom)); }
    // Takes the line by value, sets its name and adds it for the bench patient, returning what
    // AjouteLigne returns.
    int ligne(const QString &nom, essai::Ligne l)
    {
        l.nom = nom;
        return essai::AjouteLigne(dm(), banc->patient, l);
    }

private slots:
    // Seven lines cover each case the reports treat differently. Their ordre values 1 to 6 fix the
    // row order that couleursEtTotaux expects, and the line without ordre comes last.
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dib = banc->app->ouvreBaseDib();
        QVERIFY(dib);
        essai::Ligne l;
        l.ordre = 1;
        // Quantity 1 in the sixth slot with 14:00 in the second hour slot is what couleursEtTotaux
        // expects to see printed as " [1 à 14:00]" in this line's QRAutres1.
        l.qte = {1, 0, 0, 0, 0, 1, 0, 0};
        l.heures = {0, rtl::encodeTime(14, 0), 0, 0};
        l.cip = fixtures::kDoliprane.cip;
        ligne(QStringLiteral("ORDINAIRE"), l);
        essai::Ligne sansHeure;
        sansHeure.ordre = 2;
        sansHeure.qte = {0, 0, 0, 0, 1, 0, 0, 0};
        ligne(QStringLiteral("SANSHEURE"), sansHeure);
        essai::Ligne compacte;
        compacte.ordre = 3;
        // Kardegic gets a photo in the drug base further down; that is why this row takes the full
        // height in aspectEtPhoto.
        compacte.cip = fixtures::kKardegic.cip;
        ligne(QStringLiteral("COMPACTE"), compacte);
        essai::Ligne double_;
        double_.ordre = 4;
        double_.cip = fixtures::kPreviscan.cip;
        // The only line marked apiler, so exactly one QRImagePiler item is expected.
        double_.apiler = true;
        ligne(QStringLiteral("DOUBLE"), double_);
        essai::Ligne manuelHP;
        manuelHP.ordre = 5;
        manuelHP.manuel = true;
        manuelHP.horsPilulier = true;
        // Manual and outside the organizer: printed in green, and not counted in the second totals
        // row.
        ligne(QStringLiteral("MANUELHP"), manuelHP);
        essai::Ligne hp;
        hp.ordre = 6;
        hp.horsPilulier = true;
        // Two pieces in the first slot, outside the organizer: red name and cell, and the "2" of
        // QRTotalHP11.
        hp.qte = {2, 0, 0, 0, 0, 0, 0, 0};
        ligne(QStringLiteral("HP"), hp);
        essai::Ligne besoin;
        besoin.aubesoin = true;
        besoin.manuel = true;
        // As needed and manual: printed in blue.
        ligne(QStringLiteral("BESOINMANUEL"), besoin);

        // The drug base: an aspect with a note after "@", two photos, a code held twice.
        db::Connection &c = dib->ADOMyConnection;
        // The "@" splits the aspect from a note; aspectEtPhoto expects only the part before it,
        // "Comprimé blanc sécable".
        c.exec(QStringLiteral("update T_BCB set ASPECT = ?, SURPRISE180 = ? where CODECIP = ?"),
               {EncodeBcb(QStringLiteral("Comprimé blanc sécable@réf. interne 12")), photo(), EncodeBcb(fixtures::kDoliprane.cip)});
        c.exec(QStringLiteral("update T_BCB set SURPRISE180 = ? where CODECIP = ?"), {photo(), EncodeBcb(fixtures::kKardegic.cip)});
        // A second T_BCB row with Previscan's code makes that code held twice, so DOUBLE gets no
        // aspect, no galenic form and no photo.
        c.exec(QStringLiteral("insert into T_BCB (CODECIP, LIBELLEMEDOC, ASPECT) values (?, ?, ?)"),
               {EncodeBcb(fixtures::kPreviscan.cip), EncodeBcb(QStringLiteral("PREVISCAN BIS")), EncodeBcb(QStringLiteral("Rond"))});
    }
    // The drug base opened through the bench's application is released before the bench, the
    // reverse of their creation in init.
    void cleanup()
    {
        dib.reset();
        banc.reset();
    }

    void couleursEtTotaux()
    {
        // Lance renders the report into a Document; the checks read the single Page that Tout
        // returns from it.
        TQRrapObservance etat(dm(), dib.get(), banc->patient);
        const report::Document doc = rapport::Lance(etat);
        const report::Page p = rapport::Tout(doc);
        QCOMPARE(Textes(p, QStringLiteral("QRNomMed")),
                 QStringList({"ORDINAIRE", "SANSHEURE", "COMPACTE", "DOUBLE", "MANUELHP", "HP", "BESOINMANUEL"}));
        // Both lambdas index a per-row item list by the drug's rank; size_t(rang(...)) only makes
        // sense for a name that has a row.
        auto couleur = [&](const QString &nom) { return p.named(QStringLiteral("QRNomMed"))[size_t(rang(p, nom))]->color; };
        auto couleurCellule = [&](const QString &nom) {
            return p.named(QStringLiteral("QRCellule11"))[size_t(rang(p, nom))]->color;
        };
        // Colours by kind: as needed (and manual) blue, manual outside the organizer green,
        // outside the organizer red, any other line black.
        QCOMPARE(couleur(QStringLiteral("BESOINMANUEL")), QColor(0, 0, 255));
        QCOMPARE(couleur(QStringLiteral("MANUELHP")), QColor(0, 128, 0));
        QCOMPARE(couleur(QStringLiteral("HP")), QColor(255, 0, 0));
        QCOMPARE(couleurCellule(QStringLiteral("HP")), QColor(255, 0, 0));
        QCOMPARE(couleur(QStringLiteral("ORDINAIRE")), QColor(Qt::black));
        // The organizer's pieces on the first row; outside the organizer, neither manual
        // nor as needed, on the second.
        QCOMPARE(p.item(QStringLiteral("QRTotal11"))->text, QStringLiteral("3"));
        // HP's 2 pieces in the first slot; MANUELHP and BESOINMANUEL add nothing, because manual
        // and as-needed lines are left out of this row.
        QCOMPARE(p.item(QStringLiteral("QRTotalHP11"))->text, QStringLiteral("2"));
        QCOMPARE(p.item(QStringLiteral("QRTotalHP12"))->text, QStringLiteral("0"));
        QVERIFY(p.withText(QStringLiteral("Total des hors piluliers (Au besoin et manuels non comptés)")));
        QVERIFY(p.withText(QStringLiteral("Paraphe de distribution")));
        QVERIFY(p.withText(QStringLiteral("Paraphe de distribution pour autre horaire")));
        QVERIFY(p.withText(QStringLiteral("Observations")));
        QVERIFY(p.withText(QStringLiteral("Rapport d'observance")));
        QVERIFY(p.withText(QStringLiteral("HP : Hors piluliers    B : Au besoin\"")));
        // The headings cover the fixture week, Monday 18 to Sunday 24 March 2024.
        QCOMPARE(p.item(QStringLiteral("QRJour1"))->text, QStringLiteral("lun. 18 mars 24"));
        QCOMPARE(p.item(QStringLiteral("QRJour7"))->text, QStringLiteral("dim. 24 mars  24"));
        QCOMPARE(p.item(QStringLiteral("QRNom"))->text, QStringLiteral("DURAND Jean"));
        // The extra dose times with their hour, "??" without one.
        QCOMPARE(Textes(p, QStringLiteral("QRAutres1")).value(rang(p, QStringLiteral("ORDINAIRE"))), QStringLiteral(" [1 à 14:00]"));
        QCOMPARE(Textes(p, QStringLiteral("QRAutres7")).value(rang(p, QStringLiteral("SANSHEURE"))), QStringLiteral(" [1 à ??]"));
        // The crush mark on its line only; no galenic form.
        QCOMPARE(int(p.named(QStringLiteral("QRImagePiler")).size()), 1);
        // The plain observance report has neither galenic form nor aspect items; those come with
        // the weekly report and the photo variant.
        QVERIFY(p.named(QStringLiteral("QRGalenique")).empty());
        QVERIFY(p.named(QStringLiteral("QRAspect")).empty());
    }

    void galeniqueDuRapportHebdomadaire()
    {
        // Only Doliprane's code gets a galenic form, so ORDINAIRE alone should show "Comprimé".
        dib->ADOMyConnection.exec(QStringLiteral("update T_BCB set GALENIQUE = 'Comprimé' where CODECIP = ?"),
                                  {EncodeBcb(fixtures::kDoliprane.cip)});
        // The weekly report, built with the same three arguments as the observance report.
        TQRrapHebdo etat(dm(), dib.get(), banc->patient);
        const report::Document doc = rapport::Lance(etat);
        const report::Page p = rapport::Tout(doc);
        QCOMPARE(Textes(p, QStringLiteral("QRGalenique")).value(rang(p, QStringLiteral("ORDINAIRE"))), QStringLiteral("Comprimé"));
        // A code held twice in the drug base, or not at all: blank.
        QCOMPARE(Textes(p, QStringLiteral("QRGalenique")).value(rang(p, QStringLiteral("DOUBLE"))), QStringLiteral(" "));
        QCOMPARE(Textes(p, QStringLiteral("QRGalenique")).value(rang(p, QStringLiteral("SANSHEURE"))), QStringLiteral(" "));
        // Each page framed between its margins.
        const report::PageItem *cadre = doc.pages[0].item(QStringLiteral("QRCadrePage"));
        QVERIFY(cadre);
        // Round the margins (10 mm top and bottom, 6 mm at the sides), inside the paper.
        QVERIFY(cadre->rect.top() < 10 && cadre->rect.top() > 7);
        QVERIFY(cadre->rect.bottom() > 200 && cadre->rect.bottom() < 203);
        QVERIFY(cadre->rect.left() < 6 && cadre->rect.left() > 3);
        QVERIFY(cadre->rect.right() > 291 && cadre->rect.right() < 294);
    }

    void naissanceSelonLeDossier()
    {
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set DATENAISSANCE = ? where NOPATIENT = ?"),
                                 {rtl::encodeDate(1931, 2, 1), banc->patient});
        TQRrapObservance etat(dm(), dib.get(), banc->patient);
        report::Page p = rapport::Lance(etat).pages[0];
        // With the option off, the birth date prints as a single space even though the patient has
        // one.
        QCOMPARE(p.item(QStringLiteral("QRNaissance"))->text, QStringLiteral(" "));
        // The same report object runs again after the option changes, and this time it shows the
        // label and the date.
        essai::Option(dm(), QStringLiteral("IMPRIMERCHAMBRESERVICE"), true);
        p = rapport::Lance(etat).pages[0];
        QCOMPARE(p.item(QStringLiteral("QRLibNaissance"))->text, QStringLiteral("Né(e) le :"));
        QCOMPARE(p.item(QStringLiteral("QRNaissance"))->text, QStringLiteral("01/02/1931"));
    }

    void aspectEtPhoto()
    {
        TQRrapObservancePhotos etat(dm(), dib.get(), banc->patient);
        // The photo variant, run with the flags {false, true}.
        const report::Document doc = rapport::Lance(etat, {false, true});
        const report::Page p = rapport::Tout(doc);
        // The aspect stops before "@"; a code held twice, or unknown, gives neither aspect nor photo.
        QCOMPARE(Textes(p, QStringLiteral("QRAspect")).value(rang(p, QStringLiteral("ORDINAIRE"))),
                 QStringLiteral("Comprimé blanc sécable"));
        QCOMPARE(Textes(p, QStringLiteral("QRAspect")).value(rang(p, QStringLiteral("DOUBLE"))), QStringLiteral(" "));
        QCOMPARE(Textes(p, QStringLiteral("QRAspect")).value(rang(p, QStringLiteral("SANSHEURE"))), QStringLiteral(" "));
        // Two photos: Doliprane's and Kardegic's. Previscan's doubled code and lines without a
        // code get none.
        QCOMPARE(int(p.named(QStringLiteral("QRPhoto")).size()), 2);
        // The photo keeps its proportions at the box's height.
        const report::PageItem *ph = p.item(QStringLiteral("QRPhoto"));
        // The source image is 120 by 80, so the printed ratio should stay within 0.05 of 1.5.
        QVERIFY(std::abs(ph->rect.width() / ph->rect.height() - 1.5) < 0.05);
        // A row with a photo takes the full height even when it could be compact;
        // without a photo it is compact.
        QCOMPARE(rapport::HauteurLigne(p, rang(p, QStringLiteral("COMPACTE"))), 104.0);
        QCOMPARE(rapport::HauteurLigne(p, rang(p, QStringLiteral("DOUBLE"))), 39.0);
        // Debordements lists the items that overflow their boxes; on failure the list is printed,
        // one per line.
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        essai::Images(doc, QStringLiteral("rapport-aspect"));
    }

    void fichePleine()
    {
        // Fills the header with long values, then overwrites the columns of row key 1 with a long
        // name, remark and comment, 999 and fractional quantities, hours, a lot and a date. Both
        // report variants must fit all of this without overflow.
        essai::EntetePleine(dm(), banc->patient);
        rapport::Colonnes(dm(), 1, {{"NOMMED", QStringLiteral("PARACETAMOL BIOGARAN CONSEIL 1000MG CPR EFFERVESCENT SECABLE B/8")},
                                    {"REMARQUE", QStringLiteral("Dissoudre dans un grand verre d'eau, ne pas croquer")},
                                    {"COMMENTAIREAUBESOIN", QStringLiteral("Si la douleur persiste plus de trois jours, "
                                                                           "appeler le médecin ; 4 prises par jour au plus.")},
                                    {"QTE5", 0.5}, {"QTE7", 999}, {"QTE8", 0.25},
                                    {"HEUREDIV1", rtl::encodeTime(8, 0)}, {"HEUREDIV3", rtl::encodeTime(20, 30)},
                                    {"NOLOT1", QStringLiteral("LOT2026-4587AB")}, {"DLU1", rtl::encodeDate(2026, 5, 31)}});
        TQRrapObservancePhotos etat(dm(), dib.get(), banc->patient);
        // Both variants run with {true, false}, each checked for overflow and rendered to images
        // under its own name.
        const report::Document doc = rapport::Lance(etat, {true, false});
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        essai::Images(doc, QStringLiteral("rapport-observance-plein"));
        TQRrapObservance simple(dm(), dib.get(), banc->patient);
        const report::Document doc2 = rapport::Lance(simple, {true, false});
        const QStringList d2 = fixtures::Debordements(doc2);
        QVERIFY2(d2.isEmpty(), qPrintable(d2.join(QLatin1Char('\n'))));
        essai::Images(doc2, QStringLiteral("rapport-observance"));
    }
};

QTEST_MAIN(TestRapportObservance)
#include "test_rapportobservance.moc"
