// The "Semainier personnalisable" sheet: its lines and pictures chosen by
// the dossier's PP options, the drug photos of its table, its second page,
// and its supplement sheet of the extra dose times.
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "print/common/pictogrammes.h"
#include "print/weekly/qrtableau.h"
#include "print/weekly/commandesemainier.h"

#include "controlefeuilles.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QBuffer>
#include <QDir>
#include <QtTest>

using rtl::encodeTime;

namespace {

// Encodes a solid-colour image as JPEG in memory; tests compare only its decoded size, since JPEG
// colours are not exact.
QByteArray jpeg(int largeur, int hauteur, Qt::GlobalColor couleur)
{
    QImage im(largeur, hauteur, QImage::Format_RGB32);
    im.fill(couleur);
    QByteArray octets;
    QBuffer b(&octets);
    b.open(QIODevice::WriteOnly);
    im.save(&b, "JPG");
    return octets;
}

} // namespace

// Every slot starts from a new essai::Banc whose patient init fills with sex, birth date, service,
// bed, doctor and identifier, which the option rows expect verbatim.
class TestQrPersonnalisable : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    fixtures::Application *app = nullptr;
    TDatamodule1 *dm = nullptr;
    report::RecordingPrintBackend *backend = nullptr;
    int patient = 0;

    // dib is passed only when a test needs drug photos from the drug base; otherwise the command
    // gets nullptr.
    std::unique_ptr<CommandeSemainier> commande(TDataModuleDib *dib = nullptr)
    {
        auto c = std::make_unique<CommandeSemainier>(*dm, dib, ModeleSemainier::Personnalisable);
        c->attente = [](int) {};
        return c;
    }
    int ligne(const QString &nom, int ordre, std::array<double, 8> qte = {1, 0, 0, 0, 0, 0, 0, 0})
    {
        essai::Ligne l;
        l.nom = nom;
        l.ordre = ordre;
        l.qte = qte;
        return essai::AjouteLigne(*dm, patient, l);
    }
    /// The week printed: its pages.
    const report::Document &imprime(TDataModuleDib *dib = nullptr)
    {
        auto c = commande(dib);
        const bool ok = c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi);
        // qFatal stops the whole test process, not just the current slot, when the command fails
        // or prints nothing.
        if (!ok || backend->jobs.empty())
            qFatal("not printed: %s", qPrintable(app->prompts.last()));
        // The last job is returned, which is the supplement when one is printed (supplementImages
        // checks its title); the reference lives in backend->jobs until banc is reset.
        return backend->jobs.back().document;
    }
    static QString texte(const report::Page &p, const QString &nom)
    {
        const report::PageItem *it = p.item(nom);
        return it ? it->text : QStringLiteral("<absent>");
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
        // These fields give the expected texts: SEXE F with 1 February 1930 gives "F - Née le
        // 01/02/1930", service and bed give "Glycines 12 B ", the identifier gives the "123"
        // ending of bar codes.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set SEXE = 'F', DATENAISSANCE = ?, SERVICE = 'Glycines', "
                                               "NUMEROLIT = 'B', MEDECIN = 'Dr MARTIN', IDENTIFIANT = '123' "
                                               "where NOPATIENT = ?"),
                                {rtl::encodeDate(1930, 2, 1), patient});
        essai::Positionne(*dm, patient);
        // RESNOM and PHARMACIE are the texts chosen by values 1 and 4 of PPLIBZ1 to PPLIBZ3.
        essai::Reglage(*dm, QStringLiteral("RESNOM"), QStringLiteral("EHPAD Les Tilleuls"));
        essai::Reglage(*dm, QStringLiteral("PHARMACIE"), QStringLiteral("Pharmacie du Centre"));
    }
    void cleanup() { banc.reset(); }

    // Each row sets one option to one value and names the item and the text it must show; an empty
    // expected text accepts an absent item.
    void options_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("valeur");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attendu");
        const QString prepare = QStringLiteral("Préparé le 15/03/2024");
        // Zones 1 to 3 map to these three items, and value v picks valeurs13[v]; e.g. PPLIBZ2 = 3
        // makes QRDBText1 read "Jean DURAND".
        const QStringList zones13{"QRDBText5", "QRDBText1", "QRDBText32"};
        const QStringList valeurs13{"", "EHPAD Les Tilleuls", "DURAND Jean", "Jean DURAND", "Pharmacie du Centre"};
        for (int z = 1; z <= 3; ++z) {
            for (int v = 0; v <= 4; ++v)
                QTest::addRow("PPLIBZ%d = %d", z, v) << QStringLiteral("PPLIBZ%1").arg(z) << v << zones13[z - 1]
                                                     << valeurs13[v];
        }
        // Outside the list: what the line shows by default.
        QTest::newRow("PPLIBZ1 = 9") << "PPLIBZ1" << 9 << "QRDBText5" << "EHPAD Les Tilleuls";
        // Out-of-range values fall back per zone: zone 1 to the residence name, zone 2 to the
        // surname alone, zone 3 to the pharmacy.
        QTest::newRow("PPLIBZ2 = 9") << "PPLIBZ2" << 9 << "QRDBText1" << "DURAND";
        QTest::newRow("PPLIBZ3 = -1") << "PPLIBZ3" << -1 << "QRDBText32" << "Pharmacie du Centre";
        // The preparation date is the fixture's day and "TEST" the current user; zones 4 to 7 go
        // to QRz4 to QRz7, and PPLIBZ7 = 8 leaves QRz7 empty.
        const QStringList valeurs47{"", "F - Née le 01/02/1930", "Glycines 12 B ", "Médecin : Dr MARTIN",
                                    prepare + " par TEST", "Ch:12", "Préparé par TEST", prepare};
        for (int z = 4; z <= 7; ++z)
            for (int v = 0; v <= 7; ++v)
                QTest::addRow("PPLIBZ%d = %d", z, v) << QStringLiteral("PPLIBZ%1").arg(z) << v
                                                     << QStringLiteral("QRz%1").arg(z) << valeurs47[v];
        QTest::newRow("PPLIBZ7 = 8") << "PPLIBZ7" << 8 << "QRz7" << "";
        // The compartment lines, on the morning of the first printed row (Sunday).
        QTest::newRow("PPALVEOLEZ1 = 0") << "PPALVEOLEZ1" << 0 << "QRDBz1H" << "MATIN DIM. 24/03/2024";
        // Each PPALVEOLEZ row checks the compartment item where its choice lands, so the item name
        // changes from row to row, e.g. value 1 of zone 2 lands on the night item QRDBz4B.
        QTest::newRow("PPALVEOLEZ1 = 1") << "PPALVEOLEZ1" << 1 << "QRDBz1H" << "DURAND Jean";
        QTest::newRow("PPALVEOLEZ1 = 2") << "PPALVEOLEZ1" << 2 << "QRDBz1H" << "24-03-24";
        QTest::newRow("PPALVEOLEZ2 = 0") << "PPALVEOLEZ2" << 0 << "QRDBz2B" << "DURAND Jean";
        QTest::newRow("PPALVEOLEZ2 = 1") << "PPALVEOLEZ2" << 1 << "QRDBz4B" << "NUIT DIM. 24/03/2024";
        QTest::newRow("PPALVEOLEZ2 = 5") << "PPALVEOLEZ2" << 5 << "QRDBz1B" << "DURAND";
        // Values 0 and 4 of PPLIBALVEOLE both give a single space.
        const QStringList valeursAlveole{" ", "F - Née le 01/02/1930", "Glycines 12 B ", "Ch:12", " "};
        for (int v = 0; v <= 4; ++v)
            QTest::addRow("PPLIBALVEOLE = %d", v) << "PPLIBALVEOLE" << v << "QRinfosupp3" << valeursAlveole[v];
        // The remark lines of the drug of row 1.
        const QStringList remarques{"", "AU REPAS", "", "", "L123-31/12/25", ""};
        for (int v = 0; v <= 6; ++v) {
            QTest::addRow("PPLIBOBS1 = %d", v) << "PPLIBOBS1" << v << "QRcomment1" << remarques.value(v);
            QTest::addRow("PPLIBOBS2 = %d", v) << "PPLIBOBS2" << v << "QRlot1" << remarques.value(v);
        }
    }
    void options()
    {
        QFETCH(QString, option);
        QFETCH(int, valeur);
        QFETCH(QString, element);
        QFETCH(QString, attendu);
        essai::Ligne l;
        l.nom = QStringLiteral("DOLIPRANE");
        l.remarque = QStringLiteral("AU REPAS");
        essai::AjouteLigne(*dm, patient, l);
        // The update has no where clause; only the DOLIPRANE line exists, so it alone gets lot
        // L123 dated 31/12/2025, printed "L123-31/12/25".
        dm->ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set NOLOT1 = 'L123', DLU1 = ?"),
                                {rtl::encodeDate(2025, 12, 31)});
        essai::Reglage(*dm, option, valeur);
        const report::Page &p = imprime().pages[0];
        // An empty text prints nothing.
        const QString lu = texte(p, element);
        // Absent is turned into an empty string so rows expecting "" pass whether the item is
        // missing or empty.
        QCOMPARE(lu == QLatin1String("<absent>") ? QString() : lu, attendu);
    }

    // Value 4 shows bar codes and no picture; 7, outside the choices, shows neither.
    void imagesDesAlveoles_data()
    {
        QTest::addColumn<int>("valeur");
        QTest::addColumn<QString>("image");   // what the four compartment pictures show
        QTest::addColumn<bool>("codes");
        QTest::newRow("0: rien") << 0 << "vide" << false;
        QTest::newRow("1: photo") << 1 << "photo" << false;
        QTest::newRow("2: logo tel quel") << 2 << "logo" << false;
        QTest::newRow("3: pictogrammes") << 3 << "pictos" << false;
        QTest::newRow("4: codes barres") << 4 << "vide" << true;
        QTest::newRow("7: rien") << 7 << "vide" << false;
    }
    void imagesDesAlveoles()
    {
        QFETCH(int, valeur);
        QFETCH(QString, image);
        QFETCH(bool, codes);
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set PHOTOPATIENT = ? where NOPATIENT = ?"),
                                {jpeg(60, 80, Qt::darkCyan), patient});
        essai::Positionne(*dm, patient);
        // A large PNG logo: shown as it is, never brought down to 320 pixels.
        QImage logo(640, 200, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        const QString fichier = app->fichier(QStringLiteral("logo.png"));
        QVERIFY(logo.save(fichier));
        essai::Reglage(*dm, QStringLiteral("LOGODOSSIER"), fichier);
        essai::Reglage(*dm, QStringLiteral("PPPHOTOALVEOLE"), valeur);
        ligne(QStringLiteral("DOLIPRANE"), 1);
        const report::Page &p = imprime().pages[0];
        // Pictograms are compared by QImage equality, in compartment order morning, noon, evening,
        // night.
        const std::array<QImage, 4> pictos{PictoMatin(), PictoMidi(), PictoSoir(), PictoNuit()};
        for (int k = 1; k <= 4; ++k) {
            const auto images = p.named(QStringLiteral("QRImageP%1").arg(k));
            const QImage im = images.empty() ? QImage() : images.front()->picture;
            if (image == QLatin1String("vide"))
                QVERIFY(im.isNull());
            else if (image == QLatin1String("photo"))
                QCOMPARE(im.size(), QSize(60, 80));
            else if (image == QLatin1String("logo"))
                QCOMPARE(im.size(), QSize(640, 200));
            else
                QCOMPARE(im, pictos[size_t(k - 1)]);
            const auto code = p.named(QStringLiteral("QRcode%1").arg(k));
            QCOMPARE(!code.empty(), codes);
            if (codes)
                QCOMPARE(code.front()->text, QStringLiteral("JJ%1").arg(k == 1 ? 1 : k == 2 ? 3 : k == 3 ? 5 : 6) + QStringLiteral("123"));
        }
    }

    void photosDesMedicaments()
    {
        // A drug with one drug-base row shows its photo, shrunk to its
        // column when wide; a code of two rows, or none, shows none.
        std::unique_ptr<TDataModuleDib> dib = app->ouvreBaseDib();
        QVERIFY(dib && dib->Ouverte());
        auto ajoute = [&](const QString &code, const QByteArray &photo) {
            // Code and label are stored through EncodeBcb, as the drug base keeps them; the photo
            // goes in SURPRISE180.
            dib->ADOMyConnection.exec(QStringLiteral("insert into T_BCB (CODECIP, LIBELLEMEDOC, SURPRISE180) values (?, ?, ?)"),
                                      {EncodeBcb(code), EncodeBcb(QStringLiteral("ESSAI ") + code), photo});
        };
        ajoute(QStringLiteral("9000001"), jpeg(40, 20, Qt::green));
        // 400×10 is wider than the column, so it must be scaled; the test only checks a picture is
        // present in a box of positive width.
        ajoute(QStringLiteral("9000002"), jpeg(400, 10, Qt::blue));
        ajoute(QStringLiteral("9000003"), jpeg(40, 20, Qt::green));
        // A second row for 9000003 makes that code match two rows, so its line shows no photo;
        // 9999999 matches none.
        ajoute(QStringLiteral("9000003"), jpeg(40, 20, Qt::red));
        const QStringList codes{"9000001", "9000002", "9000003", "9999999"};
        for (int i = 0; i < codes.size(); ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT %1").arg(i + 1);
            l.cip = codes[i];
            l.ordre = i + 1;
            essai::AjouteLigne(*dm, patient, l);
        }
        const report::Page &p = imprime(dib.get()).pages[0];
        auto photo = [&](int n) {
            const auto v = p.named(QStringLiteral("QRI%1").arg(n));
            return v.empty() ? nullptr : v.front();
        };
        // The small 40×20 photo keeps its own size.
        QVERIFY(photo(1) && photo(1)->picture.size() == QSize(40, 20));
        // The wide photo keeps its proportions inside its column.
        QVERIFY(photo(2) && !photo(2)->picture.isNull());
        const report::PageItem *colonne = photo(2);
        QVERIFY(colonne->rect.width() > 0);
        QVERIFY(!photo(3) || photo(3)->picture.isNull());
        QVERIFY(!photo(4) || photo(4)->picture.isNull());
        QVERIFY(fixtures::Debordements(backend->jobs.back().document).isEmpty());
    }

    void secondePage()
    {
        // Eleven drugs: page 1 names slots 1 to 10, page 2 slot 11 alone;
        // a name bold on page 1 is not bold in the same row of page 2.
        essai::Ligne l;
        l.nom = QStringLiteral("MEDICAMENT 1");
        l.ordre = 1;
        // Row 1 carries the non-renewable, crush and end-date flags, which give its "*!P" marks
        // and bold name on page 1.
        l.nonRenouvelable = true;
        l.apiler = true;
        l.fin = essai::Jour(5);
        essai::AjouteLigne(*dm, patient, l);
        for (int i = 2; i <= 11; ++i)
            ligne(QStringLiteral("MEDICAMENT %1").arg(i), i);
        const report::Document &doc = imprime();
        QCOMPARE(doc.title, QStringLiteral("Semainier personnalisable"));
        QCOMPARE(doc.pageCount(), 2);
        // Page 1 holds slots 1 to 10, so slot 11 becomes QRN1 of page 2, followed by "---" fillers
        // with a blank number.
        QCOMPARE(texte(doc.pages[0], QStringLiteral("QRN10")), QStringLiteral("10"));
        QCOMPARE(texte(doc.pages[0], QStringLiteral("qrs01")), QStringLiteral("*!P"));
        QVERIFY(doc.pages[0].item(QStringLiteral("QRM1"))->font.bold);
        QCOMPARE(texte(doc.pages[1], QStringLiteral("QRN1")), QStringLiteral("11"));
        QCOMPARE(texte(doc.pages[1], QStringLiteral("QRM1")), QStringLiteral("MEDICAMENT 11"));
        QVERIFY(!doc.pages[1].item(QStringLiteral("QRM1"))->font.bold);
        QCOMPARE(texte(doc.pages[1], QStringLiteral("QRM2")), QStringLiteral("---"));
        QCOMPARE(texte(doc.pages[1], QStringLiteral("QRN2")), QStringLiteral(" "));
        // Page 2's compartments list slot 11 only.
        QCOMPARE(doc.pages[1].named(QStringLiteral("QRDBdetail1")).front()->text, QStringLiteral("Pr: 11"));
    }

    void feuilleLaPlusPleine()
    {
        // Twenty drugs with remarks, photos and long names, the identity
        // lines all set, seven lines outside the organizer: every text whole.
        ImpressionFeuilleSupplement = true;
        ImpressionAuBesoinSurAlveole = true;
        essai::EntetePleine(*dm, patient);
        std::unique_ptr<TDataModuleDib> dib = app->ouvreBaseDib();
        QVERIFY(dib && dib->Ouverte());
        // Each photo is inserted without a label, under a code from 9100001 to 9100020, one row
        // each.
        for (int i = 1; i <= 20; ++i) {
            const QString code = QStringLiteral("%1").arg(9100000 + i);
            dib->ADOMyConnection.exec(QStringLiteral("insert into T_BCB (CODECIP, SURPRISE180) values (?, ?)"),
                                      {EncodeBcb(code), jpeg(60, 30, Qt::darkYellow)});
            essai::Ligne l;
            l.nom = QStringLiteral("PARACETAMOL BIOGARAN %1 MG CPR SECABLE").arg(1000 + i);
            l.cip = code;
            l.remarque = QStringLiteral("APRES LE REPAS DU SOIR");
            l.ordre = i;
            l.qte = {1, 0.5, 0.25, i % 6 == 0 ? 999 : 2.0, i <= 3 ? 1.0 : 0, i == 12 ? 1.0 : 0, 0, 0};
            l.heures[0] = encodeTime(15, 30);
            l.heures[1] = encodeTime(17, 0);
            l.apiler = i % 4 == 0;
            l.nonRenouvelable = i % 5 == 0;
            l.fin = i == 7 ? essai::Jour(4) : 0;
            essai::AjouteLigne(*dm, patient, l);
        }
        // No where clause: every line gets lot LOT2024A dated 31/12/2025, read back below as
        // "LOT2024A-31/12/25".
        dm->ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set NOLOT1 = 'LOT2024A', DLU1 = ?"),
                                {rtl::encodeDate(2025, 12, 31)});
        for (int i = 1; i <= 7; ++i) {
            essai::Ligne hp;
            hp.nom = QStringLiteral("HORS PILULIER AU NOM LONG %1 SOLUTION BUVABLE").arg(i);
            hp.remarque = QStringLiteral("si douleur");
            hp.qte = {0, 1, 0, 0, 0, 0, 0, 0};
            hp.ordre = 40 + i;
            hp.horsPilulier = true;
            hp.aubesoin = i % 3 == 0;
            hp.manuel = i % 2 == 0;
            essai::AjouteLigne(*dm, patient, hp);
        }
        // PPLIBZ1 to PPLIBZ7 get 1, 2, 4, 1, 2, 3, 4 in turn.
        const std::array<int, 7> zones{1, 2, 4, 1, 2, 3, 4};
        for (int z = 1; z <= 7; ++z)
            essai::Reglage(*dm, QStringLiteral("PPLIBZ%1").arg(z), zones[size_t(z - 1)]);
        for (const auto &[option, valeur] : std::vector<std::pair<QString, int>>{
                 {"PPLIBOBS1", 1}, {"PPLIBOBS2", 4}, {"PPLIBALVEOLE", 2}, {"PPPHOTOALVEOLE", 4}, {"PPPHOTOTETE", 1}})
            essai::Reglage(*dm, option, valeur);
        auto c = commande(dib.get());
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine (12)"), essai::Lundi),
                 qPrintable(app->prompts.last()));
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 0);
        // Job 0 is the two-page sheet of twenty drugs, job 1 the supplement.
        QCOMPARE(int(backend->jobs.size()), 2);
        for (const auto &job : backend->jobs) {
            const QStringList d = fixtures::Debordements(job.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        }
        const QStringList defauts = DefautsFeuilles(*backend, app->dossier(), QStringLiteral("DE LA FONTAINE-MARTIN"),
                                                    QStringLiteral("Les Glycines"));
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
        const report::Document &doc = backend->jobs[0].document;
        QCOMPARE(doc.pageCount(), 2);
        essai::Images(doc, QStringLiteral("personnalisable-plein"));
        essai::Images(backend->jobs[1].document, QStringLiteral("personnalisable-supplement"));
        // The PDF copy, read back: the remarks and the identity lines.
        const QString pdf = fixtures::TextePdf(c->NomFichierPdf);
        QVERIFY2(pdf.contains(QStringLiteral("LOT2024A-31/12/25")), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("Médecin : Dr MARTIN-DELACROIX")));
        // The supplement: the days of slot 12 under the header of slots 11 to 20.
        const report::Document &sup = backend->jobs[1].document;
        QCOMPARE(sup.title, QStringLiteral("Suppléments"));
        bool vu12 = false;
        for (const report::Page &page : sup.pages)
            if (page.texts().join(QLatin1Char(' ')).contains(QStringLiteral("(Ref 12 Qté:1"))) {
                vu12 = true;
                QCOMPARE(texte(page, QStringLiteral("QRN1")), QStringLiteral("11"));
            }
        QVERIFY(vu12);
    }

    void supplementImages_data()
    {
        QTest::addColumn<int>("logo");
        QTest::addColumn<bool>("codes");
        QTest::addColumn<bool>("image");
        QTest::newRow("1: codes barres") << 1 << true << false;
        // PPPHOTOALVEOLE is set to pictograms below, so if the supplement followed it, row 4 would
        // show a picture instead of none.
        QTest::newRow("2: photo") << 2 << false << true;
        QTest::newRow("4: rien") << 4 << false << false;
    }
    void supplementImages()
    {
        // The supplement follows LOGOALVEOLE, not the customizable choice.
        QFETCH(int, logo);
        QFETCH(bool, codes);
        QFETCH(bool, image);
        ImpressionFeuilleSupplement = true;
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set PHOTOPATIENT = ? where NOPATIENT = ?"),
                                {jpeg(60, 80, Qt::darkCyan), patient});
        essai::Positionne(*dm, patient);
        essai::Reglage(*dm, QStringLiteral("LOGOALVEOLE"), logo);
        essai::Reglage(*dm, QStringLiteral("PPPHOTOALVEOLE"), 3);
        // A time-5 dose brings the supplement, which imprime returns as the last job.
        ligne(QStringLiteral("LEVOTHYROX"), 1, {0, 0, 0, 0, 1, 0, 0, 0});
        const report::Document &doc = imprime();
        QCOMPARE(doc.title, QStringLiteral("Suppléments"));
        const report::Page &p = doc.pages[0];
        QCOMPARE(!p.named(QStringLiteral("QRcode1")).empty(), codes);
        const auto im = p.named(QStringLiteral("QRImageP1"));
        QCOMPARE(!im.empty() && !im.front()->picture.isNull(), image);
    }
};

QTEST_MAIN(TestQrPersonnalisable)
#include "test_qrpersonnalisable.moc"
