/*
 * Tests the treatment print TQRordtraitbinorm. Table-driven cases check its static text builders
 * for the rhythm code, the days of absence, the number of drugs and a quantity. etat seeds a file,
 * runs the report for one patient over a filtered prescription dataset, and checks the header,
 * rows, colours, pictures and quantity columns. It also checks a second run, the print settings
 * and the PDF export. nombreDeLignes covers a patient with one line and a patient with none. Page
 * items are found by the report's control names.
 */
#include "data/datamodule1.h"
#include "data/pictures.h"
#include "fixtures/controlepages.h"
#include "fixtures/dossiers.h"
#include "fixtures/pdf.h"
#include "patients/ligneprescription.h"
#include "patients/wprtordtraitbinorm.h"
#include "platform/report/painter.h"
#include "print/common/printdialog.h"

#include <QPainter>
#include <QtTest>

using fixtures::Application;

namespace {

using Presence = std::array<bool, 7>;

// A treatment as the treatment window lists it: current lines of the patient, in their order.
void OuvreTraitement(db::Dataset &q, qint64 noPatient)
{
    // Same query as the treatment window; the filter drops every line with a non-empty NUMEROORDO,
    // which keeps the archived line out of the print.
    q.setSql("Select * From T_prescription\nwhere NoPatient = :noPat\norder by ORDRE");
    q.setParam("noPat", noPatient);
    q.Open();
    q.setFilter([](db::Dataset &d) { return d.FieldByName("NUMEROORDO").asString().isEmpty(); });
    q.setFiltered(true);
}

// Builds a small JPEG in memory to store as the patient's photo, so the report has a real picture
// to load.
QByteArray Photo()
{
    QImage img(120, 160, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QPainter p(&img);
    p.fillRect(0, 0, 60, 50, Qt::yellow);
    p.end();
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return jpeg;
}

// Texts of every item with that control name on the page, one per printed row, in page order.
QStringList Textes(const report::Page &p, const QString &nom)
{
    QStringList t;
    for (const report::PageItem *i : p.named(nom))
        t << i->text;
    return t;
}

} // namespace

class TestOrdTrait : public QObject {
    Q_OBJECT
private slots:
    void texteRythme_data();
    void texteRythme();
    void texteAbsence_data();
    void texteAbsence();
    void texteNombre_data();
    void texteNombre();
    void texteQuantite_data();
    void texteQuantite();
    void etat();
    void nombreDeLignes();
};

void TestOrdTrait::texteRythme_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("e");
    // Day numbers count from 1 and are copied into D[j - 1]; only code 15 reads them.
    QTest::addColumn<QList<int>>("jours");   // D01.. set
    QTest::addColumn<QString>("attendu");
    const QList<int> aucun;
    QTest::newRow("0 manuel") << 0 << 0 << 0.0 << aucun << "";
    QTest::newRow("1") << 1 << 0 << 0.0 << aucun << " Tous les jours";
    QTest::newRow("2") << 2 << 0 << 0.0 << aucun << " Jours pairs";
    QTest::newRow("3") << 3 << 0 << 0.0 << aucun << " Jours impairs";
    QTest::newRow("4") << 4 << 0 << 0.0 << aucun << " Tous sauf samedi et dimanche";
    QTest::newRow("5") << 5 << 0 << 0.0 << aucun << " Un jour sur deux";
    QTest::newRow("6") << 6 << 0 << 0.0 << aucun << " Un jour sur trois";
    QTest::newRow("7") << 7 << 0 << 0.0 << aucun << " Tous les Lundis";
    QTest::newRow("8") << 8 << 0 << 0.0 << aucun << " Tous les Mardis";
    QTest::newRow("9") << 9 << 0 << 0.0 << aucun << " Tous les Mercredis";
    QTest::newRow("10") << 10 << 0 << 0.0 << aucun << " Tous les Jeudis";
    QTest::newRow("11") << 11 << 0 << 0.0 << aucun << " Tous les Vendredis";
    QTest::newRow("12") << 12 << 0 << 0.0 << aucun << " Tous les Samedis";
    QTest::newRow("13") << 13 << 0 << 0.0 << aucun << " Tous les Dimanches";
    QTest::newRow("14") << 14 << 0 << 0.0 << aucun << " 2 jours sur 3";
    // Code 15 maps D01 to D07 onto LUN to DIM, each followed by a space; days 8 and 31 in the next
    // case add nothing.
    QTest::newRow("15 lundi jeudi") << 15 << 0 << 0.0 << QList<int>{1, 4} << "LUN JEU ";
    QTest::newRow("15 toute la semaine, le reste du mois ignoré")
        << 15 << 0 << 0.0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 31} << "LUN MAR MER JEU VEN SAM DIM ";
    QTest::newRow("15 aucun jour") << 15 << 0 << 0.0 << aucun << "";
    QTest::newRow("16") << 16 << 0 << 0.0 << aucun << " Sélection de certains jours du mois !!";
    QTest::newRow("17 N=3") << 17 << 3 << 0.0 << aucun << " Tous les 3 jours";
    // Codes 18 to 20 read N from FrequenceJour and E from QteDiv1; E prints with a decimal comma,
    // so 1.5 shows as "1,5".
    QTest::newRow("18") << 18 << 21 << 7.0 << aucun << "Donner 21 jours, ne pas donner 7 jours";
    QTest::newRow("18 E réel") << 18 << 5 << 1.5 << aucun << "Donner 5 jours, ne pas donner 1,5 jours";
    QTest::newRow("19") << 19 << 15 << 2.0 << aucun << "Donner le 15 jour, tous les 2 mois";
    QTest::newRow("20 lundi") << 20 << 1 << 1.0 << aucun << "Donner le 1 ième lundi tous les mois";
    QTest::newRow("20 dimanche") << 20 << 3 << 7.0 << aucun << "Donner le 3 ième dimanche tous les mois";
    // For code 20, an E of 1 to 7 names the weekday; 9 and 0 name none, which leaves two spaces.
    QTest::newRow("20 E=9") << 20 << 2 << 9.0 << aucun << "Donner le 2 ième  tous les mois";
    QTest::newRow("20 E=0") << 20 << 2 << 0.0 << aucun << "Donner le 2 ième  tous les mois";
    // Codes outside 0 to 20 give empty text.
    QTest::newRow("21 inconnu") << 21 << 3 << 2.0 << aucun << "";
    QTest::newRow("-1 négatif") << -1 << 3 << 2.0 << aucun << "";
}

void TestOrdTrait::texteRythme()
{
    QFETCH(int, code);
    QFETCH(int, n);
    QFETCH(double, e);
    QFETCH(QList<int>, jours);
    QFETCH(QString, attendu);
    LignePrescription l;
    l.Codage = code;
    l.FrequenceJour = n;
    l.QteDiv1 = e;
    for (int j : jours)
        l.D[size_t(j - 1)] = true;
    QCOMPARE(TQRordtraitbinorm::TexteRythme(l), attendu);
}

void TestOrdTrait::texteAbsence_data()
{
    QTest::addColumn<Presence>("presence");
    QTest::addColumn<QString>("attendu");
    // Presence runs from Monday to Sunday. A patient present every day gets a single space;
    // otherwise the text is "Absent " plus a short name and a space for each day absent.
    QTest::newRow("toujours là") << Presence{true, true, true, true, true, true, true} << " ";
    QTest::newRow("absent le week-end") << Presence{true, true, true, true, true, false, false} << "Absent  Sam Dim ";
    QTest::newRow("absent le lundi") << Presence{false, true, true, true, true, true, true} << "Absent  Lun ";
    QTest::newRow("jamais là") << Presence{} << "Absent  Lun Mar Mer Jeu Ven Sam Dim ";
}

void TestOrdTrait::texteAbsence()
{
    QFETCH(Presence, presence);
    QFETCH(QString, attendu);
    QCOMPARE(TQRordtraitbinorm::TexteAbsence(presence), attendu);
}

void TestOrdTrait::texteNombre_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("attendu");
    // Singular for 0 and 1, plural from 2 on.
    QTest::newRow("0") << 0 << "0 médicament";
    QTest::newRow("1") << 1 << "1 médicament";
    QTest::newRow("2") << 2 << "2 médicaments";
    QTest::newRow("12") << 12 << "12 médicaments";
}

void TestOrdTrait::texteNombre()
{
    QFETCH(int, n);
    QFETCH(QString, attendu);
    QCOMPARE(TQRordtraitbinorm::TexteNombre(n), attendu);
}

void TestOrdTrait::texteQuantite_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<QString>("attendu");
    // Zero prints nothing; other values keep at most two decimals, with a comma and no trailing
    // zeros, so 1/3 gives "0,33" and 10 gives "10".
    QTest::newRow("rien") << 0.0 << "";
    QTest::newRow("un") << 1.0 << "1";
    QTest::newRow("demi") << 0.5 << "0,5";
    QTest::newRow("quart") << 0.25 << "0,25";
    QTest::newRow("tiers") << 1.0 / 3 << "0,33";
    QTest::newRow("dix") << 10.0 << "10";
}

void TestOrdTrait::texteQuantite()
{
    QFETCH(double, q);
    QFETCH(QString, attendu);
    QCOMPARE(TQRordtraitbinorm::TexteQuantite(q), attendu);
}

void TestOrdTrait::etat()
{
    Application app;
    // No print dialog exists here, so the page setup checked below does not come from one.
    QVERIFY(!FprintDialog);   // no print dialog: the page setup runs all the same
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    c.exec("update T_MISC set RESNOM = 'Les Tilleuls'");
    // RES11 to RES71 are the presence flags from Monday to Sunday, with -1 meaning present; RES61
    // and RES71 at 0 give "Absent  Sam Dim ".
    c.exec("insert into T_PATIENT (Nom, Prenom, NoSecu, Medecin, Allergies, Service, NumeroChambre, NumeroLit, "
           "PHOTOPATIENT, RES11, RES21, RES31, RES41, RES51, RES61, RES71) values ('DURAND', 'Marie', "
           "'2310575123456', 'Dr Roux', 'Pénicilline\nAspirine', 'Tilleuls', '12', 'B', :p, -1, -1, -1, -1, -1, 0, 0)",
           {Photo()});
    const qint64 durand = c.lastInsertId();
    c.exec("insert into T_PATIENT (Nom, Prenom, RES11, RES21, RES31, RES41, RES51, RES61, RES71) "
           "values ('MARTIN', 'Paul', -1, -1, -1, -1, -1, -1, -1)");
    const qint64 martin = c.lastInsertId();
    // Adds one line per call; "HP", "SB" and "PIL" in flags set HORSPILULIER, AUBESOIN and APILER
    // to -1. Every line has FREQUENCEJOUR 3, D01 and D04 set, and 1, 0.5, 2 and 0.25 in QTE1,
    // QTE3, QTE5 and QTE8.
    auto ligne = [&](qint64 patient, int ordre, const QString &nom, const QString &code, int codage,
                     const QString &remarque, const QString &flags, const QString &archive) {
        c.exec("insert into T_PRESCRIPTION (NoPatient, Ordre, NomMed, CodeCIP, CODAGEPRESCRIPTION, Remarque, "
               "NumeroOrdo, HORSPILULIER, AUBESOIN, APILER, FREQUENCEJOUR, D01, D04, QTE1, QTE3, QTE5, QTE8) "
               "values (:p, :o, :n, :c, :k, :r, :a, :hp, :sb, :pil, 3, -1, -1, 1, 0.5, 2, 0.25)",
               {patient, ordre, nom, code, codage, remarque, archive, flags.contains("HP") ? -1 : 0,
                flags.contains("SB") ? -1 : 0, flags.contains("PIL") ? -1 : 0});
    };
    // Codage 17 with FREQUENCEJOUR 3 appends " Tous les 3 jours" to the remark; codage 15 with D01
    // and D04 appends "LUN JEU ".
    ligne(durand, 1, "DOLIPRANE 500", "3400930000011", 17, "ALD", "HP", "");
    ligne(durand, 2, "KARDEGIC 75", "3400930000022", 15, "Matin", "", "");
    ligne(durand, 3, "SPASFON", "3400930000033", 0, "Si douleur", "HP SB PIL", "");
    // Its non-empty NumeroOrdo lets OuvreTraitement filter it out.
    ligne(durand, 4, "ANCIEN", "3400930000044", 1, "", "", "10/01/2024");
    ligne(martin, 1, "AUTRE", "3400930000055", 1, "", "", "");

    // Another window left the shared patient cursor on MARTIN.
    dm->ADOpatient.Close();
    dm->ADOpatient.Open();
    QVERIFY(dm->ADOpatient.Locate("NOPATIENT", martin));

    db::Dataset qpresc(&c);
    OuvreTraitement(qpresc, durand);
    TQRordtraitbinorm etat(*dm, qpresc, durand);
    QCOMPARE(etat.title, "Ordonnance");
    QVERIFY(!etat.page.landscape);
    QCOMPARE(etat.page.paperWidthMm, 210.0);
    const report::Document doc = etat.run();
    QCOMPARE(doc.pageCount(), 1);
    const report::Page &p = doc.pages[0];
    report::renderPage(p, 110).save(QDir::temp().filePath("velma-ordonnance.png"));
    // DefautsPages lists the layout faults it finds on the pages; none are expected.
    const QStringList defauts = fixtures::DefautsPages(doc);
    QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join('\n')));

    // Header: the printed patient, whatever the shared cursor stands on.
    QCOMPARE(p.item("QRNom")->text, "Marie DURAND");
    QCOMPARE(p.item("QRResNom")->text, "Les Tilleuls");
    QVERIFY(p.withText("N° sécu :"));
    QCOMPARE(p.item("QRNoSecu")->text, "2310575123456");
    QCOMPARE(p.item("QRMedecin")->text, "Dr Roux");
    QCOMPARE(p.item("QRAllergies")->text, "Pénicilline\nAspirine");
    QCOMPARE(p.item("QRService")->text, "Tilleuls");
    QCOMPARE(p.item("QRChambre")->text, "12");
    QCOMPARE(p.item("QRLit")->text, "B");
    QCOMPARE(p.item("QRAbsence")->text, "Absent  Sam Dim ");
    QVERIFY(!p.item("QRPhoto")->picture.isNull());
    for (const char *titre : {"Code", "Médicament", "Matin", "Midi", "Soir", "Cou.", "Autres horaires"})
        QVERIFY2(p.withText(QString::fromUtf8(titre)), titre);

    // Rows in the listed order, the archived line filtered out.
    QCOMPARE(Textes(p, "QRNomMed"), (QStringList{"DOLIPRANE 500", "KARDEGIC 75", "SPASFON"}));
    QCOMPARE(Textes(p, "QRCode"), (QStringList{"3400930000011", "3400930000022", "3400930000033"}));
    const auto noms = p.named("QRNomMed");
    const auto codes = p.named("QRCode");
    QCOMPARE(noms[0]->color, QColor(255, 0, 0));   // outside the organizer: red
    QCOMPARE(codes[0]->color, QColor(255, 0, 0));
    QCOMPARE(noms[1]->color, QColor(Qt::black));    // ordinary: black
    QCOMPARE(codes[1]->color, QColor(Qt::black));
    QCOMPARE(noms[2]->color, QColor(0, 0, 255));    // as needed wins over outside the organizer
    // Pictures: the band's own rectangles, one per row at most.
    const auto hp = p.named("QRImageHP");
    // DOLIPRANE and SPASFON are outside the organizer, so two HP items carry a picture, and the
    // first sits above the KARDEGIC row.
    QCOMPARE(std::count_if(hp.begin(), hp.end(), [](auto *i) { return !i->picture.isNull(); }), 2);
    QVERIFY(!hp.front()->picture.isNull());
    QVERIFY(hp.front()->rect.top() < noms[1]->rect.top());
    const auto piler = p.named("QRImagePiler");
    // Only SPASFON has APILER, so the one piler picture lies below the KARDEGIC row.
    QCOMPARE(std::count_if(piler.begin(), piler.end(), [](auto *i) { return !i->picture.isNull(); }), 1);
    for (auto *i : piler)
        if (!i->picture.isNull())
            QVERIFY(i->rect.top() > noms[1]->rect.bottom());
    // Rows without AUBESOIN show a single space rather than empty text.
    QCOMPARE(Textes(p, "QRAuBesoin"), (QStringList{" ", " ", "SB"}));
    // Remark and rhythm text are joined; codage 0 adds nothing, so "Si douleur" stands alone.
    QCOMPARE(Textes(p, "QRRemarque"), (QStringList{"ALD Tous les 3 jours", "Matin LUN JEU ", "Si douleur"}));
    QCOMPARE(Textes(p, "QRQte1"), (QStringList{"1", "1", "1"}));
    // QTE2 is not set by the insert and is expected to print empty.
    QCOMPARE(Textes(p, "QRQte2"), (QStringList{"", "", ""}));
    QCOMPARE(Textes(p, "QRQte3"), (QStringList{"0,5", "0,5", "0,5"}));
    QCOMPARE(Textes(p, "QRQte5"), (QStringList{"2", "2", "2"}));
    QCOMPARE(Textes(p, "QRQte8"), (QStringList{"0,25", "0,25", "0,25"}));
    // "Autres horaires" quantities sit under their title.
    const report::PageItem *autres = p.withText("Autres horaires");
    // The 0.01 margin allows for small rounding in item positions.
    QVERIFY(p.item("QRQte5")->rect.left() >= autres->rect.left() - 0.01);
    QVERIFY(p.item("QRQte8")->rect.right() <= autres->rect.right() + 0.01);

    QCOMPARE(p.item("QRNombre")->text, "3 médicaments");
    QCOMPARE(p.item("QRLogiciel")->text, "Velmaquorin");
    // Date and time come from the fixed clock.
    QCOMPARE(p.item("QRDateImpression")->text, "15/03/2024 10:30");
    // The shared cursors were not moved.
    QCOMPARE(dm->ADOpatient.FieldByName("NOPATIENT").asLargeInt(), martin);

    // A second run (the print after a preview) gives the same pages.
    QCOMPARE(etat.run(), doc);
    QCOMPARE(etat.effectivePrintSettings().bin, "First");

    const QString pdf = app.fichier("ordonnance.pdf");
    QString erreur;
    QVERIFY2(etat.exportPdf(pdf, &erreur), qPrintable(erreur));
    const QString texte = fixtures::TextePdf(pdf);
    // simplified() folds the double space after "Absent", which is why the expectation has a
    // single one.
    for (const char *t : {"Marie DURAND", "Les Tilleuls", "DOLIPRANE 500", "KARDEGIC 75", "SPASFON",
                          "ALD Tous les 3 jours", "LUN JEU", "3 médicaments", "Velmaquorin", "Absent Sam Dim"})
        QVERIFY2(texte.simplified().contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + "\n" + texte));
    // Neither the archived line nor the other patient's line may appear in the PDF text.
    QVERIFY(!texte.contains("ANCIEN"));
    QVERIFY(!texte.contains("AUTRE"));
}

void TestOrdTrait::nombreDeLignes()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    c.exec("insert into T_PATIENT (Nom, Prenom) values ('MARTIN', 'Paul')");
    const qint64 martin = c.lastInsertId();
    c.exec("insert into T_PATIENT (Nom, Prenom) values ('NU', 'Jean')");
    const qint64 nu = c.lastInsertId();
    c.exec("insert into T_PRESCRIPTION (NoPatient, Ordre, NomMed, NumeroOrdo, CODAGEPRESCRIPTION) "
           "values (:p, 1, 'AUTRE', '', 1)", {martin});

    db::Dataset q(&c);
    OuvreTraitement(q, martin);
    TQRordtraitbinorm un(*dm, q, martin);
    report::Document doc = un.run();
    QCOMPARE(doc.pages[0].item("QRNombre")->text, "1 médicament");
    // Codage 1 gives " Tous les jours"; the line has no remark, so the text starts with the space.
    QCOMPARE(doc.pages[0].item("QRRemarque")->text, " Tous les jours");
    // No presence flag set: absent every day.
    QCOMPARE(doc.pages[0].item("QRAbsence")->text, "Absent  Lun Mar Mer Jeu Ven Sam Dim ");
    const report::PageItem *photo = doc.pages[0].item("QRPhoto");
    // The patient has no photo, so the item may be absent or hold an empty picture.
    QVERIFY(!photo || photo->picture.isNull());

    db::Dataset vide(&c);
    OuvreTraitement(vide, nu);
    TQRordtraitbinorm aucun(*dm, vide, nu);
    doc = aucun.run();
    // An empty treatment still gives one page, with the header, a count of 0 and no drug row.
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.pages[0].item("QRNom")->text, "Jean NU");
    QCOMPARE(doc.pages[0].item("QRNombre")->text, "0 médicament");
    QVERIFY(doc.pages[0].named("QRNomMed").empty());
}

// Runner for this test class; the moc include supplies the meta-object code for its slots.
QTEST_MAIN(TestOrdTrait)
#include "test_wprtordtraitbinorm.moc"
