// The by-number sheet and its supplement as laid out pages: the drug list
// and its second page, the compartments, the marks, the pictures and bar
// codes, the outside-organizer box.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"
#include "platform/report/preview.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "print/weekly/qrsemaine.h"
#include "print/weekly/commandesemainier.h"

#include "fixtures/dossiers.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

/// A picture item of that name that shows something.
bool image(const report::Page &p, const QString &nom)
{
    // True as soon as one item of that name holds a non-null picture; items with empty pictures
    // are skipped.
    for (const report::PageItem *it : p.named(nom))
        if (!it->picture.isNull())
            return true;
    return false;
}
QString texte(const report::Page &p, const QString &nom)
{
    const report::PageItem *it = p.item(nom);
    return it ? it->text : QStringLiteral("<absent>");
}
/// Items of that name, on the whole page (one per day row in the detail).
int nombre(const report::Page &p, const QString &nom)
{
    return int(p.named(nom).size());
}

} // namespace

// The test owns the application, the data module and the recording backend directly; init
// registers the backend and cleanup unregisters it before destroying dm, then app.
class TestQRSemaine : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    report::RecordingPrintBackend backend;
    int patient = 0;

    /// Stages the patient's week and lays the sheets out as the preview would.
    std::vector<report::Document> feuilles(bool partiel = false, rtl::TDateTime lundi = essai::Lundi)
    {
        std::vector<report::Document> docs;
        // Preview mode shows each sheet in an "Apercu" window; the script copies each shown
        // document into docs and closes it with 0, so docs holds the sheet and then the
        // supplement.
        SemainierNumero c(*dm, nullptr);
        c.attente = [](int) {};
        c.Apercu = true;
        // partiel goes to both factories, so a partial week shows on the sheet and the supplement
        // alike.
        c.feuille = FabriqueSemaine(partiel);
        c.supplement = FabriqueSupplement(partiel);
        app->fenetres.script(QStringLiteral("Apercu"), [&](QDialog &d) {
            docs.push_back(static_cast<report::PreviewWindow &>(d).document());
            return 0;
        });
        essai::Positionne(*dm, patient);
        // The return value is not checked here; tests count the documents in docs instead.
        c.PrepareSemaine(QStringLiteral("DURAND Jean (12)"), lundi);
        return docs;
    }
    void misc(const QString &colonne, const QVariant &v)
    {
        // Edits the first row of ADOmisc; Post writes the change back and needs Edit first.
        dm->ADOmisc.First();
        dm->ADOmisc.Edit();
        dm->ADOmisc.FieldByName(colonne).setValue(v);
        dm->ADOmisc.Post();
    }
    void patientChamp(const QString &colonne, const QVariant &v)
    {
        // The column name is put into the SQL text with arg, so only constant names are passed
        // here.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set %1 = ? where NOPATIENT = ?").arg(colonne),
                                {v, patient});
    }
    /// Pages painted to PNG when VELMA_PNG_DIR names a folder, to be looked at.
    void png(const report::Document &doc, const QString &nom)
    {
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
        if (dir.isEmpty())
            return;
        for (int i = 0; i < doc.pageCount(); ++i)
            report::renderPage(doc.pages[size_t(i)], 110).save(QDir(dir).filePath(nom + QStringLiteral("-%1.png").arg(i + 1)));
    }
    void ligne(const QString &nom, std::array<double, 8> qte, int ordre, bool apiler = false, int codage = 1)
    {
        essai::Ligne l;
        l.nom = nom;
        l.qte = qte;
        l.ordre = ordre;
        l.apiler = apiler;
        l.codage = codage;
        essai::AjouteLigne(*dm, patient, l);
    }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        report::setPrintBackend(&backend);
        // The supplement prints by default in these tests; cleanup sets the global back to false,
        // since it outlives the slot.
        ImpressionFeuilleSupplement = true;
        Margehaut = 8;
        MargeGauche = 3;
        // "TEST" is the name that appears in "Préparé ... par TEST"; identifier P042 ends the bar
        // codes, e.g. "JJ5P042".
        UtilisateurCourant = QStringLiteral("TEST");
        patient = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
        patientChamp(QStringLiteral("NumeroLit"), QStringLiteral("A"));
        patientChamp(QStringLiteral("Identifiant"), QStringLiteral("P042"));
        patientChamp(QStringLiteral("Medecin"), QStringLiteral("Dr MARTIN"));
        misc(QStringLiteral("RESNOM"), QStringLiteral("Les Tilleuls"));
    }
    void cleanup()
    {
        report::setPrintBackend(nullptr);
        ImpressionFeuilleSupplement = false;
        dm.reset();
        app.reset();
    }

    // Texts are 21 characters with a fixed column per time: in these rows morning at 0, evening at
    // 10, bedtime at 15, time 6 at 21, and ">>" there when times 6 and 8 are both used.
    void posologie_data()
    {
        QTest::addColumn<QList<double>>("qte");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("supplement");
        QTest::newRow("matin et soir") << QList<double>{1, 0, 2, 0, 0, 0, 0, 0} << QStringLiteral("1         2          ")
                                       << QStringLiteral("1         2          ");
        QTest::newRow("trois quarts") << QList<double>{0.75, 0, 0, 0.25, 0, 0, 0, 0}
                                      << QStringLiteral("3/4            1/4   ") << QStringLiteral("0,75           0,25  ");
        QTest::newRow("inconnue") << QList<double>{999, 0, 0, 0, 0, 0, 0, 0} << QStringLiteral("??                   ")
                                  << QStringLiteral("999                  ");
        QTest::newRow("heure 6 seule") << QList<double>{0, 0, 0, 0, 0, 2, 0, 0}
                                       << QStringLiteral("                     2") << QStringLiteral("                     2");
        QTest::newRow("heures 6 et 8") << QList<double>{1, 0, 0, 0, 0, 1, 0, 1}
                                       << QStringLiteral("1                    >>")
                                       << QStringLiteral("1                    >>");
    }
    void posologie()
    {
        QFETCH(QList<double>, qte);
        QFETCH(QString, numero);
        QFETCH(QString, supplement);
        T_distri d;
        for (int i = 0; i < 8; ++i)
            d.Qte[size_t(i)] = float(qte[i]);
        QCOMPARE(TextePosologie(d), numero);
        QCOMPARE(TextePosologieSupplement(d), supplement);
    }

    void feuilleDUneSemaine()
    {
        ligne(QStringLiteral("DOLIPRANE 500"), {1, 0, 1, 0, 0, 0, 0, 0}, 1);
        // The crushed drug's line gets the " P" mark and the even-days line the "*" mark, as
        // checked on qrs02 and qrs03.
        ligne(QStringLiteral("KARDEGIC 75"), {0, 1, 0, 0, 0, 0, 0, 0}, 2, /*apiler*/ true);
        ligne(QStringLiteral("LASILIX 40"), {1, 0, 0, 0, 0, 0, 0, 0}, 3, false, /*jours pairs*/ 2);
        essai::Ligne hp;
        hp.nom = QStringLiteral("LOVENOX");
        hp.horsPilulier = true;
        hp.qte = {0, 0, 1, 0, 0, 0, 0, 0};
        essai::AjouteLigne(*dm, patient, hp);
        essai::Ligne besoin;
        besoin.nom = QStringLiteral("SPASFON");
        besoin.aubesoin = true;
        essai::AjouteLigne(*dm, patient, besoin);

        const auto docs = feuilles();
        QCOMPARE(int(docs.size()), 1);   // no extra dose time: no supplement
        const report::Document &doc = docs[0];
        png(doc, QStringLiteral("semaine"));
        QCOMPARE(doc.pageCount(), 1);
        const report::Page &p = doc.pages[0];
        QCOMPARE(texte(p, QStringLiteral("QRperiode")), QStringLiteral("Période du 18/03/2024 au 24/03/2024"));
        QCOMPARE(texte(p, QStringLiteral("QRDBText5")), QStringLiteral("Les Tilleuls"));
        QCOMPARE(texte(p, QStringLiteral("QRDBText1")), QStringLiteral("DURAND Jean"));
        QVERIFY(!p.item(QStringLiteral("QRpartiel")));

        // The list: used slots, then "---" with a blank number.
        QCOMPARE(texte(p, QStringLiteral("QRN1")), QStringLiteral("1"));
        QCOMPARE(texte(p, QStringLiteral("QRM1")), QStringLiteral("DOLIPRANE 500"));
        QCOMPARE(texte(p, QStringLiteral("QRP1")), QStringLiteral("1         1          "));
        QCOMPARE(texte(p, QStringLiteral("qrs02")), QStringLiteral(" P"));
        QCOMPARE(texte(p, QStringLiteral("qrs03")), QStringLiteral("*"));
        // Three slots are used, so slot 4 is the first filler, and slot 15 the last one on the
        // page.
        QCOMPARE(texte(p, QStringLiteral("QRN4")), QStringLiteral(" "));
        QCOMPARE(texte(p, QStringLiteral("QRM4")), QStringLiteral("---"));
        QCOMPARE(texte(p, QStringLiteral("QRP15")), QStringLiteral("---"));

        // Outside-organizer box: red for the ordinary line, blue as needed.
        const report::PageItem *hpBox = p.item(QStringLiteral("QRRich"));
        QVERIFY(hpBox);
        QVERIFY2(hpBox->text.contains(QStringLiteral("LOVENOX")), qPrintable(hpBox->text));
        QVERIFY(hpBox->text.contains(QStringLiteral("SPASFON")));
        // Two outside-organizer lines print at 9 pt; with seven lines dixSeptMedicaments expects 7
        // pt.
        QCOMPARE(hpBox->font.sizePt, 9.0);

        // Seven day rows of four compartments.
        QCOMPARE(nombre(p, QStringLiteral("QRDBdetail1")), 7);
        const QStringList textes = p.texts();
        QVERIFY(textes.contains(QStringLiteral("lundi 18 mars 2024")));
        QVERIFY(textes.contains(QStringLiteral("Pr :  1")));
        QVERIFY(textes.contains(QStringLiteral("NEANT")));
        // The room on its own line under the name, in every compartment.
        QCOMPARE(textes.filter(QStringLiteral("\nChambre : 12   Lit : A")).size(), 28);
        // The noon compartment holds the crushed drug every day; evening has the outside-organizer marker.
        QCOMPARE(nombre(p, QStringLiteral("QRBarre4")), 7);   // bedtime: nothing, barred
        // Noon holds the crushed drug each day, hence no bar there and seven crush pictograms.
        QCOMPARE(nombre(p, QStringLiteral("QRBarre2")), 0);
        int pilers = 0, marques = 0;
        for (const report::PageItem *it : p.named(QStringLiteral("QRpiler2")))
            pilers += !it->picture.isNull();
        for (const report::PageItem *it : p.named(QStringLiteral("QRHP3")))
            marques += !it->picture.isNull();
        QCOMPARE(pilers, 7);
        // The evening marker comes from LOVENOX's evening dose outside the organizer, one per day
        // row.
        QCOMPARE(marques, 7);
        QVERIFY(!image(p, QStringLiteral("QRpiler1")));
        QVERIFY(!image(p, QStringLiteral("QRHP2")));
        QVERIFY(!image(p, QStringLiteral("QRHP4")));
        // No compartment picture by default.
        QVERIFY(!image(p, QStringLiteral("QRImageP1")));
        QCOMPARE(nombre(p, QStringLiteral("QRcode1")), 0);
    }

    void dixSeptMedicaments()
    {
        for (int i = 1; i <= 17; ++i)
            ligne(QStringLiteral("MEDICAMENT %1").arg(i), {1, 0, 0, 0, 0, 0, 0, 0}, i);
        for (int i = 1; i <= 7; ++i) {
            essai::Ligne hp;
            hp.nom = QStringLiteral("HORS %1").arg(i);
            hp.horsPilulier = true;
            hp.ordre = 20 + i;
            essai::AjouteLigne(*dm, patient, hp);
        }
        const auto docs = feuilles();
        QCOMPARE(int(docs.size()), 1);
        const report::Document &doc = docs[0];
        png(doc, QStringLiteral("dixsept"));
        // Fifteen slots fit a page, so slots 16 and 17 move to page 2, whose compartments read "Pr
        // :  16-17".
        QCOMPARE(doc.pageCount(), 2);
        const report::Page &p2 = doc.pages[1];
        QCOMPARE(texte(doc.pages[0], QStringLiteral("QRN15")), QStringLiteral("15"));
        QCOMPARE(texte(p2, QStringLiteral("QRN1")), QStringLiteral("16"));
        QCOMPARE(texte(p2, QStringLiteral("QRM2")), QStringLiteral("MEDICAMENT 17"));
        QCOMPARE(texte(p2, QStringLiteral("QRN3")), QStringLiteral(" "));
        QCOMPARE(texte(p2, QStringLiteral("QRM3")), QStringLiteral("---"));
        QCOMPARE(nombre(p2, QStringLiteral("QRDBdetail1")), 7);
        QVERIFY(p2.texts().contains(QStringLiteral("Pr :  16-17")));
        // Seven outside-organizer lines: the box in 7 pt, on both pages.
        QCOMPARE(p2.item(QStringLiteral("QRRich"))->font.sizePt, 7.0);
        QVERIFY(p2.item(QStringLiteral("QRRich"))->text.contains(QStringLiteral("HORS 7")));
    }

    void voirMensuelEtEntete()
    {
        patientChamp(QStringLiteral("HOR3"), 2);
        patientChamp(QStringLiteral("SEXE"), QStringLiteral("f"));
        patientChamp(QStringLiteral("SERVICE"), QStringLiteral("Bleu"));
        patientChamp(QStringLiteral("COULEUR"), 255);
        // -1 switches on these misc options; INVSERNOMETETS swaps the residence and patient name
        // items seen in feuilleDUneSemaine.
        misc(QStringLiteral("IMPRIMERNAISSANCESEXE"), -1);
        misc(QStringLiteral("IMPRIMERCHAMBRESERVICE"), -1);
        misc(QStringLiteral("INVSERNOMETETS"), -1);
        ligne(QStringLiteral("DOLIPRANE 500"), {1, 0, 1, 0, 0, 0, 0, 0}, 1);
        const auto docs = feuilles(/*partiel*/ true);
        const report::Page &p = docs.at(0).pages[0];
        QCOMPARE(texte(p, QStringLiteral("QRdateNaissance")), QStringLiteral("M - Né le  -"));
        QCOMPARE(texte(p, QStringLiteral("QRservice")), QStringLiteral("Service : Bleu Chambre : 12 A"));
        QCOMPARE(texte(p, QStringLiteral("QRDBText5")), QStringLiteral("DURAND Jean"));
        QCOMPARE(texte(p, QStringLiteral("QRDBText1")), QStringLiteral("Les Tilleuls"));
        QCOMPARE(texte(p, QStringLiteral("QRDBText32")), QStringLiteral(" "));
        QCOMPARE(texte(p, QStringLiteral("QRpartiel")), QStringLiteral(" Partiel "));
        // COULEUR 255 is expected to give a pure red fill behind the patient colour.
        QCOMPARE(p.item(QStringLiteral("QRcouleurPatient"))->fill, QColor(255, 0, 0));
        // Evening is served by the monthly card: "Voir Mensuel", barred.
        QCOMPARE(nombre(p, QStringLiteral("QRBarre3")), 7);
        QCOMPARE(p.named(QStringLiteral("QRDBdetail3"))[0]->text, QStringLiteral("Voir Mensuel"));
        QCOMPARE(p.named(QStringLiteral("QRDBdetail4"))[0]->text, QStringLiteral("NEANT"));
    }

    void commentaireAuDessusDeLaListe()
    {
        // The short comment line keeps clear of the drug list's frame, the
        // fullest header filled in.
        patientChamp(QStringLiteral("Commentairecourt"),
                     QStringLiteral("Écraser les comprimés, eau gélifiée, pas de pamplemousse — Ü É Ç"));
        patientChamp(QStringLiteral("SERVICE"), QStringLiteral("Unité Alzheimer Les Glycines"));
        patientChamp(QStringLiteral("Medecin"), QStringLiteral("Dr N'GUYEN-MARCHETTI Sophie"));
        misc(QStringLiteral("IMPRIMERNAISSANCESEXE"), -1);
        misc(QStringLiteral("IMPRIMERCHAMBRESERVICE"), -1);
        ligne(QStringLiteral("DOLIPRANE 500"), {1, 0, 1, 0, 0, 0, 0, 0}, 1);
        const auto docs = feuilles();
        const report::Document &d = docs.at(0);
        png(d, QStringLiteral("commentaire-court"));
        const report::Page &p = d.pages[0];
        const report::PageItem *commentaire = p.item(QStringLiteral("QRcommentaire"));
        const report::PageItem *cadre = p.item(QStringLiteral("cadreListe"));
        const report::PageItem *medecin = p.item(QStringLiteral("QRmedecin"));
        QVERIFY(commentaire && cadre && medecin);
        QVERIFY(commentaire->text.startsWith(QStringLiteral("Écraser")));
        // Half a millimetre at least between the text's box and the frame's
        // line (drawn half over its edge), and none over the doctor's line.
        QVERIFY2(commentaire->rect.bottom() + 0.5 <= cadre->rect.top(),
                 qPrintable(QStringLiteral("%1 / %2").arg(commentaire->rect.bottom()).arg(cadre->rect.top())));
        // The 0.01 allowance absorbs rounding in the computed rectangles.
        QVERIFY2(commentaire->rect.top() >= medecin->rect.bottom() - 0.01,
                 qPrintable(QStringLiteral("%1 / %2").arg(commentaire->rect.top()).arg(medecin->rect.bottom())));
        // The list still ends inside the header.
        const report::PageItem *derniere = p.item(QStringLiteral("QRM15"));
        // The fifteenth slot must still end inside the list's frame, and no item may overflow.
        QVERIFY(derniere && derniere->rect.bottom() <= cadre->rect.bottom());
        QVERIFY(p.overflowing().empty());
    }

    void imagesDesCases_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("codes barres") << 1;
        QTest::newRow("photo") << 2;
        QTest::newRow("logo png") << 3;
        QTest::newRow("pictogrammes") << 4;
    }
    void imagesDesCases()
    {
        QFETCH(int, mode);
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QByteArray jpeg;
        {
            QBuffer b(&jpeg);
            b.open(QIODevice::WriteOnly);
            photo.save(&b, "JPG");
        }
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set PHOTOPATIENT = ? where NOPATIENT = ?"),
                                {jpeg, patient});
        QImage logo(500, 100, QImage::Format_RGB32);
        logo.fill(Qt::darkRed);
        const QString png = app->fichier(QStringLiteral("logo.png"));
        QVERIFY(logo.save(png));
        misc(QStringLiteral("LOGODOSSIER"), png);
        // Mode 1 bar codes, 2 photo, 3 logo file, 4 pictograms; LOGOENTETE 1 puts the patient
        // photo in the header whatever the mode.
        misc(QStringLiteral("LOGOALVEOLE"), mode);
        misc(QStringLiteral("LOGOENTETE"), 1);
        ligne(QStringLiteral("DOLIPRANE 500"), {1, 1, 1, 1, 0, 0, 0, 0}, 1);
        const auto docs = feuilles();
        const report::Page &p = docs.at(0).pages[0];
        // this-> is needed because the local QString png hides the member function.
        this->png(docs[0], QStringLiteral("mode%1").arg(mode));
        QVERIFY(image(p, QStringLiteral("QRImagePatient")));
        // With mode 1 each of the seven day rows has its own code item.
        QCOMPARE(nombre(p, QStringLiteral("QRcode1")), mode == 1 ? 7 : 0);
        if (mode == 1) {
            const report::PageItem *code = p.item(QStringLiteral("QRcode3"));
            QCOMPARE(code->text, QStringLiteral("JJ5P042"));
            // Codes in compartments are turned 90 degrees.
            QCOMPARE(code->rotation, 90);
            QCOMPARE(p.item(QStringLiteral("QRcode4"))->text, QStringLiteral("JJ6P042"));
        }
        QCOMPARE(image(p, QStringLiteral("QRImageP2")), mode >= 2);
        if (mode == 3)   // a PNG logo is taken unscaled
            QCOMPARE(p.item(QStringLiteral("QRImageP1"))->picture.size(), QSize(500, 100));
    }

    void logoJpegReduit()
    {
        QImage logo(800, 400, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        const QString jpg = app->fichier(QStringLiteral("logo.JPEG"));
        QVERIFY(logo.save(jpg, "JPG"));
        const QByteArray avant = [&] { QFile f(jpg); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        const QString tempo = app->fichier(QStringLiteral("tempo"));
        // An 800×400 JPEG is brought to 320 wide with its 2:1 ratio kept, so 320×160, and that
        // copy is written to tempo.
        const QImage im = LogoAlveole(jpg, tempo);
        QCOMPARE(im.size(), QSize(320, 160));
        QVERIFY(QFileInfo::exists(tempo));
        QCOMPARE(QImage(tempo).size(), QSize(320, 160));
        // The user's file stays as it was.
        QFile f(jpg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The reduced copy must not replace the user's file: its bytes are compared with those
        // read before.
        QCOMPARE(f.readAll(), avant);
        // A missing file gives a null image.
        QVERIFY(LogoAlveole(app->fichier(QStringLiteral("absent.jpg")), tempo).isNull());
    }

    void supplementEnteteDeSesLignes_data()
    {
        // Each row lists the slots with a time-5 dose and the first slot named on each supplement
        // page.
        QTest::addColumn<QList<int>>("avecHeure");   // slots with an extra dose time
        QTest::addColumn<QStringList>("premiers");    // first slot listed by each page of the supplement
        QTest::newRow("la case 16 seule") << QList<int>{16} << QStringList{QStringLiteral("16")};
        QTest::newRow("les cases 2 et 16") << QList<int>{2, 16} << QStringList{QStringLiteral("1"), QStringLiteral("16")};
        QTest::newRow("la case 2 seule") << QList<int>{2} << QStringList{QStringLiteral("1")};
    }
    void supplementEnteteDeSesLignes()
    {
        // The days of slots 16 to 30 print under the header of slots 16 to 30,
        // even when no day of slots 1 to 15 comes before them.
        QFETCH(QList<int>, avecHeure);
        QFETCH(QStringList, premiers);
        for (int i = 1; i <= 16; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT %1").arg(i);
            l.ordre = i;
            // All sixteen lines have the 15:00 hour set, but only the listed slots have a time-5
            // quantity.
            l.qte = {1, 0, 0, 0, avecHeure.contains(i) ? 1.0 : 0, 0, 0, 0};
            l.heures[0] = rtl::encodeTime(15, 0);
            essai::AjouteLigne(*dm, patient, l);
        }
        const auto docs = feuilles();
        QCOMPARE(int(docs.size()), 2);
        const report::Document &s = docs[1];
        png(s, QStringLiteral("supplement-entete-%1").arg(avecHeure.size()));
        QCOMPARE(s.pageCount(), premiers.size());
        const QString pdf = app->fichier(QStringLiteral("supplement.pdf"));
        QVERIFY(report::writePdf(s, pdf));
        for (int p = 0; p < s.pageCount(); ++p) {
            const report::Page &page = s.pages[size_t(p)];
            QCOMPARE(texte(page, QStringLiteral("QRN1")), premiers[p]);
            const int premier = premiers[p].toInt();
            // Page numbers in the PDF start at 1; only the text inside the list frame is read.
            const QString liste = fixtures::TextePdfZone(pdf, p + 1, page.item(QStringLiteral("cadreListe"))->rect);
            // The trailing space keeps "MEDICAMENT 1 " from matching "MEDICAMENT 16".
            QVERIFY2(liste.contains(QStringLiteral("MEDICAMENT %1 ").arg(premier)), qPrintable(liste));
            // The days on the page are those of its slots.
            for (const report::PageItem *it : page.named(QStringLiteral("QRdbDet5")))
                for (int slot : avecHeure)
                    if (it->text.contains(QStringLiteral("(Ref %1 ").arg(slot)))
                        QCOMPARE(slot > CasesParPage, premier > CasesParPage);
        }
    }

    void supplement()
    {
        essai::Ligne l;
        l.nom = QStringLiteral("LEVOTHYROX");
        l.qte = {0.75, 0, 0, 0, 0, 1, 0, 0};
        // heures[k] is the hour of time 5 + k, so heures[1] = 16:00 belongs to the time-6 dose.
        l.heures = {0, rtl::encodeTime(16, 0, 0, 0), 0, 0};
        l.codage = RythmeLundi + 1;   // Tuesdays
        l.apiler = true;
        essai::AjouteLigne(*dm, patient, l);
        essai::Ligne v = l;
        v.nom = QStringLiteral("VITAMINE D");
        v.codage = RythmeLundi + 4;   // Fridays
        v.apiler = false;
        v.ordre = 2;
        essai::AjouteLigne(*dm, patient, v);
        misc(QStringLiteral("IMPRIMERDATEPREPARATION"), -1);

        const auto docs = feuilles();
        QCOMPARE(int(docs.size()), 2);
        const report::Document &s = docs[1];
        png(s, QStringLiteral("supplement"));
        QCOMPARE(s.pageCount(), 1);
        const report::Page &p = s.pages[0];
        QVERIFY(p.texts().contains(QStringLiteral("Suppléments")));
        QCOMPARE(texte(p, QStringLiteral("QRperiode")), QStringLiteral("18/03/2024 - 24/03/2024"));
        // The supplement writes 0,75 where the sheet writes 3/4; the time-6 dose sits in column 21
        // on both.
        QCOMPARE(texte(p, QStringLiteral("QRP1")), QStringLiteral("0,75                 1"));
        QCOMPARE(texte(docs[0].pages[0], QStringLiteral("QRP1")), QStringLiteral("3/4                  1"));
        QCOMPARE(texte(p, QStringLiteral("QRPrepare")), QStringLiteral("Préparé le 15/03/2024 par TEST"));
        // Tuesday and Friday only.
        QCOMPARE(nombre(p, QStringLiteral("QRdbDet6")), 2);
        QStringList dates;
        for (const report::PageItem *it : p.named(QStringLiteral("QRdate6")))
            dates << it->text;
        // Sorted because the order of items on the page is not asserted.
        dates.sort();
        QCOMPARE(dates, (QStringList{QStringLiteral("MAR. 19-3-24"), QStringLiteral("VEN. 22-3-24")}));
        // A drug to crush among the first 15: the pictogram in every compartment of every row.
        int pilers = 0;
        for (int k = 1; k <= 4; ++k)
            for (const report::PageItem *it : p.named(QStringLiteral("QRpiler%1").arg(k)))
                pilers += !it->picture.isNull();
        // LEVOTHYROX is slot 1 and to be crushed: 2 rows × 4 compartments = 8 pictograms.
        QCOMPARE(pilers, 8);
    }

    // A workstation that does not print the supplement: before the sheet
    // prints, the pharmacist is told which resident has doses at which extra
    // time; accepted, the supplement prints for the rest of the run.
    void supplementHorsPoste_data()
    {
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<double>("heure");
        QTest::addColumn<QString>("horaires");   // as the question names them
        QTest::newRow("accepted") << true << rtl::encodeTime(16, 0, 0, 0) << QStringLiteral("(16:00)");
        QTest::newRow("declined") << false << rtl::encodeTime(16, 0, 0, 0) << QStringLiteral("(16:00)");
        // A take imported without its hour: the supplement sheet's mark.
        QTest::newRow("no hour") << false << 0.0 << QStringLiteral("(\?\?)");
    }
    void supplementHorsPoste()
    {
        QFETCH(bool, accepte);
        QFETCH(double, heure);
        QFETCH(QString, horaires);
        // Switched off for this workstation, so the extra time must be asked about, once.
        ImpressionFeuilleSupplement = false;
        essai::Ligne l;
        l.nom = QStringLiteral("LEVOTHYROX");
        l.qte = {1, 0, 0, 0, 0.5, 0, 0, 0};
        l.heures = {heure, 0, 0, 0};
        essai::AjouteLigne(*dm, patient, l);
        // One queued answer answers the single yes/no question.
        app->prompts.answers = {accepte ? ui::Answer::Yes : ui::Answer::No};
        const auto docs = feuilles();
        QCOMPARE(app->prompts.count(QStringLiteral("yesNo")), 1);
        const QString question = app->prompts.last();
        QVERIFY2(question.contains(QStringLiteral("DURAND Jean (12)")) && question.contains(horaires),
                 qPrintable(question));
        // Declining leaves only the sheet; accepting adds the supplement.
        QCOMPARE(int(docs.size()), accepte ? 2 : 1);
        if (!accepte)
            return;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("supplement.pdf"));
        QVERIFY(report::writePdf(docs[1], pdf));
        const QString texte = fixtures::TextePdf(pdf);
        // The 16:00 dose is on the supplement.
        QVERIFY2(texte.contains(QStringLiteral("0,5")), qPrintable(texte));
    }

    // The outside-organizer box of the by-number, mixed and list sheets: each
    // as-needed dose prints as the dose texts do, its decimal comma kept.
    void dosesHorsPilulier_data()
    {
        // Three models by four doses make twelve rows; the dose sits at index 3, which the box
        // labels "Coucher".
        QTest::addColumn<int>("modele");
        QTest::addColumn<double>("qte");
        QTest::addColumn<QString>("attendu");
        const std::pair<int, const char *> modeles[] = {{int(ModeleSemainier::Numero), "numero"},
                                                        {int(ModeleSemainier::Mixte), "mixte"},
                                                        {int(ModeleSemainier::Liste), "liste"}};
        const std::pair<double, const char *> doses[] = {{0.5, "Coucher:0,5"}, {1.5, "Coucher:1,5"},
                                                         {0.25, "Coucher:1/4"}, {2, "Coucher:2"}};
        for (const auto &[m, nomModele] : modeles)
            for (const auto &[q, texte] : doses)
                QTest::addRow("%s %s", nomModele, texte) << m << q << QString::fromLatin1(texte);
    }
    void dosesHorsPilulier()
    {
        QFETCH(int, modele);
        QFETCH(double, qte);
        QFETCH(QString, attendu);
        ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
        essai::Ligne l;
        l.nom = QStringLiteral("TRAMADOL");
        l.qte = {0, 0, 0, qte, 0, 0, 0, 0};
        l.aubesoin = true;
        l.horsPilulier = true;
        l.ordre = 2;
        essai::AjouteLigne(*dm, patient, l);

        std::vector<report::Document> docs;
        // CommandeSemainier is used here, not SemainierNumero, so each model takes its own path;
        // the first document shown is the sheet with the box.
        CommandeSemainier c(*dm, nullptr, ModeleSemainier(modele));
        c.attente = [](int) {};
        c.Apercu = true;
        app->fenetres.script(QStringLiteral("Apercu"), [&](QDialog &d) {
            docs.push_back(static_cast<report::PreviewWindow &>(d).document());
            return 0;
        });
        essai::Positionne(*dm, patient);
        QVERIFY(c.PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(!docs.empty());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("feuille.pdf"));
        QVERIFY(report::writePdf(docs.front(), pdf));
        const QString texte = fixtures::TextePdf(pdf);
        QVERIFY2(texte.contains(QStringLiteral("TRAMADOL")), qPrintable(texte.left(400)));
        QVERIFY2(texte.contains(attendu), qPrintable(texte));
        // The picture name holds the model number and dose, e.g. "hp-<modele>-0.25".
        png(docs.front(), QStringLiteral("hp-%1-%2").arg(modele).arg(qte));
    }
};

QTEST_MAIN(TestQRSemaine)
#include "test_qrsemaine.moc"
