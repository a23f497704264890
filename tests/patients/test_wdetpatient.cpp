/*
 * Exercises the patient record window and what it relies on. The tests cover trimming one blank at
 * each end, the text of a patient's last weekly plan, saving and reopening a record, room for long
 * names, required fields and dates, photo import, erasing and turning, the read-only mode and
 * archive button, and the bin label report. The window works on the current ADOpatient row: a test
 * first Appends or Edits that row, the window writes its fields on OK, and the test then Posts or
 * Cancels. File dialogs are replaced in init by a scripted set whose answers each test queues, and
 * every test opens a fresh dossier through its own Application.
 */
#include "data/datamodule1.h"
#include "data/pictures.h"
#include "fixtures/controlepages.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/residents.h"
#include "patients/choixcouleur.h"
#include "patients/wdetpatient.h"
#include "patients/wprteticbac.h"
#include "platform/report/painter.h"
#include "platform/ui/filedialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QtTest>
#include "fixtures/pdf.h"

using fixtures::Application;

namespace {

// Runs the query and reads its first value as an int, 0 when there is none.
int Compte(db::Connection &c, const QString &sql)
{
    return c.scalar(sql).toInt();
}

// A picture file of the user's, to import.
QString PhotoUtilisateur(const Application &app, const QString &nom, QSize taille = {400, 300})
{
    // Dark cyan picture with a yellow block over the top-left half of the width and third of the
    // height, 200 by 100 for the default 400 by 300. The block lets the rotation test tell which
    // way the picture turned. The file is saved in the Application's folder, in the format its
    // extension gives.
    QImage img(taille, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QPainter p(&img);
    p.fillRect(0, 0, taille.width() / 2, taille.height() / 3, Qt::yellow);
    p.end();
    const QString chemin = app.fichier(nom);
    img.save(chemin);
    return chemin;
}

// A new row as the main window appends it.
void AjouteLigne(TDatamodule1 &dm)
{
    // i * 10 + 1 for i from 1 to 7 names RES11, RES21 and so on up to RES71. The row stays in
    // insert state until the caller Posts or Cancels.
    dm.ADOpatient.Append();
    dm.ADOpatient.FieldByName("ACTIF").setValue(true);
    for (int i = 1; i <= 7; ++i)
        dm.ADOpatient.FieldByName(QString("RES%1").arg(i * 10 + 1)).setValue(true);
}

} // namespace

class TestDetpatient : public QObject {
    Q_OBJECT
private slots:
    // Installs the scripted dialogs and clears their answers, so every test starts with none
    // queued.
    void init() { ui::setFileDialogs(&m_fichiers); m_fichiers = ui::ScriptedFileDialogs{}; }
    void cleanup() { ui::setFileDialogs(nullptr); }
    void retireUnBlanc_data();
    void retireUnBlanc();
    void dernierPilulier();
    void creation();
    void nomsLongsEntiers();
    void nomEtPrenomObligatoires();
    void annulationApresPhoto();
    void effacerAnnule();
    void rotation();
    void lectureSeuleEtArchives();
    void etiquette();
    void etiquettesDeLaListe();
    void boutonEtiquette();

private:
    ui::ScriptedFileDialogs m_fichiers;
};

// At most one blank goes from each end. Two leading blanks leave one, inner blanks and apostrophes
// stay, and one or two blanks alone give an empty text.
void TestDetpatient::retireUnBlanc_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("vide") << "" << "";
    QTest::newRow("un blanc") << " " << "";
    QTest::newRow("une lettre") << "A" << "A";
    QTest::newRow("deux blancs") << "  " << "";
    QTest::newRow("blanc de chaque côté") << " Tilleuls " << "Tilleuls";
    QTest::newRow("deux blancs devant") << "  Tilleuls" << " Tilleuls";
    QTest::newRow("deux blancs derrière") << "Dr X  " << "Dr X ";
    QTest::newRow("rien à retirer") << "Dr D'Amico" << "Dr D'Amico";
}

void TestDetpatient::retireUnBlanc()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(RetireUnBlanc(texte), attendu);
}

// Dates are day numbers, so ±7 is one week. Patient 1 has plans on 31 December 2018 and 7 January
// 2019, and patient 2 a later one. The text is patient 1's latest plan, shown as 07/01 to 13/01
// even though NBJOUR is 3; with no row the text is "-".
void TestDetpatient::dernierPilulier()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    QCOMPARE(TexteDernierPilulier(c, 1), "-");
    const double semaine = rtl::fromDate(QDate(2019, 1, 7));
    c.exec("insert into T_HISTOIMPRESSION (NOPATIENT, DATESEMAINIER, NBJOUR) values (1, :d, 3)", {semaine - 7});
    c.exec("insert into T_HISTOIMPRESSION (NOPATIENT, DATESEMAINIER, NBJOUR) values (1, :d, 3)", {semaine});
    c.exec("insert into T_HISTOIMPRESSION (NOPATIENT, DATESEMAINIER, NBJOUR) values (2, :d, 7)", {semaine + 7});
    QCOMPARE(TexteDernierPilulier(c, 1), "07/01/2019 au 13/01/2019");
}

void TestDetpatient::creation()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteLigne(*dm);
    TFdetpatient f(*dm, true);
    QCOMPARE(f.Pages->currentIndex(), 0);
    QCOMPARE(f.LDernierPilulier->text(), "-");
    f.ENom->setText("DURAND");
    f.EPrenom->setText("Marie");
    f.EJeuneFille->setText("MARTIN");
    f.EService->setText(" Tilleuls ");
    f.EMedecin->setText("Dr X ");
    f.ENaissance->setText("02/05/1931");
    f.EHdiv[0]->setText("10:30");
    f.CBJour[6]->setChecked(false);
    f.findChild<QPushButton *>("BtnToutMensuel")->click();
    f.CBHor[1]->setCurrentIndex(0);
    f.CBCouleur->setCurrentIndex(f.CBCouleur->findData(qint64(255)));
    f.show();
    f.grab().save(QDir::temp().filePath("velma-fdetpatient.png"));
    f.BtnOk->click();
    QCOMPARE(f.result(), 1);
    dm->ADOpatient.Post();
    db::Connection &c = dm->ADOConnection1;
    // Surrounding blanks typed in service and doctor are trimmed on save, and COULEUR keeps the
    // data value 255 chosen in the combo box.
    QCOMPARE(Compte(c, "select count(*) from T_PATIENT where Nom = 'DURAND' and Service = 'Tilleuls' and "
                       "Medecin = 'Dr X' and JeuneFille = 'MARTIN' and COULEUR = 255 and ACTIF = -1"), 1);
    QCOMPARE(c.scalar("select Datenaissance from T_PATIENT").toDouble(), rtl::fromDate(QDate(1931, 5, 2)));
    // "10:30" in the first divided-hour box is saved in HDIV5 as a fraction of a day: 10.5 / 24.
    QCOMPARE(c.scalar("select HDIV5 from T_PATIENT").toDouble(), 10.5 / 24);
    // Unticking the seventh day box saves RES71 as 0, while RES61 stays -1.
    QCOMPARE(c.scalar("select RES61 || '/' || RES71 from T_PATIENT").toString(), "-1/0");
    // After BtnToutMensuel the HOR fields read 2, except HOR2, which CBHor[1] set back to index 0.
    QCOMPARE(c.scalar("select HOR1 || HOR2 || HOR3 || HOR8 from T_PATIENT").toString(), "2022");
    QVERIFY(c.scalar("select PHOTOPATIENT from T_PATIENT").isNull());

    // Reopened: the controls show what was saved; "Tout hebdo" sets every mode.
    dm->ADOpatient.Edit();
    // Reopening through Edit shows the trimmed and saved values. BtnToutHebdo then writes 1 in
    // every HOR field, and BtnSansCouleur sets the colour to 0.
    TFdetpatient g(*dm, true);
    QCOMPARE(g.EService->text(), "Tilleuls");
    QCOMPARE(g.EHdiv[0]->text(), "10:30");
    QCOMPARE(g.ENaissance->text(), "02/05/1931");
    QVERIFY(!g.CBJour[6]->isChecked());
    g.findChild<QPushButton *>("BtnToutHebdo")->click();
    g.BtnSansCouleur->click();
    g.BtnOk->click();
    dm->ADOpatient.Post();
    QCOMPARE(c.scalar("select HOR1 || HOR2 || HOR8 || '/' || COULEUR from T_PATIENT").toString(), "111/0");
}

namespace {
// The width a line edit gives its text.
int LargeurTexte(QLineEdit *e)
{
    // Mirrors the style's layout of a line edit: the contents rectangle for its current size and
    // frame width, less the text margins and four more pixels.
    QStyleOptionFrame o;
    o.initFrom(e);
    o.rect = e->rect();
    o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
    const QMargins m = e->textMargins();
    return e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).width() - m.left() - m.right() - 4;
}
} // namespace

void TestDetpatient::nomsLongsEntiers()
{
    // The fullest resident opened at the window's own size: his surname,
    // first names, doctor and service are shown whole.
    Application app;
    auto dm = app.ouvreDossier();
    const essai::Resident r = essai::ResidentPlein(*dm, essai::MedicamentsLivres());
    dm->ADOConnection1.exec("update T_PATIENT set MEDECIN = 'Dr N''GUYEN-MARCHETTI Sophie', "
                            "SERVICE = 'Unité Alzheimer Les Glycines' where NOPATIENT = ?", {r.no});
    dm->ADOpatient.Refresh();
    QVERIFY(dm->ADOpatient.Locate("NOPATIENT", r.no));
    dm->ADOpatient.Edit();
    TFdetpatient f(*dm, true);
    f.show();
    // Waiting for exposure gives the window its real size before widths are measured.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.ENom->text(), r.nom);
    f.grab().save(QDir::temp().filePath("velma-fdetpatient-nom-long.png"));
    // The maiden name box gets the surname so that it is tested with a long text too. Each box
    // must be at least as wide as its text's advance.
    for (QLineEdit *e : {f.ENom, f.EPrenom, f.EMedecin, f.EService, f.EJeuneFille}) {
        if (e == f.EJeuneFille)
            e->setText(r.nom);
        QVERIFY2(LargeurTexte(e) >= e->fontMetrics().horizontalAdvance(e->text()),
                 qPrintable(e->objectName() + QString(" : %1 < %2").arg(LargeurTexte(e))
                                                  .arg(e->fontMetrics().horizontalAdvance(e->text()))));
    }
    // Cancel leaves the resident's row as it was.
    dm->ADOpatient.Cancel();
}

// OK with the surname alone shows the message and keeps the window open. An impossible date such
// as 31/02/2020 is refused with a message naming it, and nothing is written to the row; with the
// date cleared, the record is accepted with result 1.
void TestDetpatient::nomEtPrenomObligatoires()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteLigne(*dm);
    TFdetpatient f(*dm, true);
    f.show();
    f.ENom->setText("SEUL");
    f.BtnOk->click();
    QCOMPARE(app.prompts.last(), "Attention, vous devez saisir le nom ET le prénom du patient.");
    QVERIFY(f.isVisible());
    f.EPrenom->setText("Un");
    f.ENaissance->setText("31/02/2020");
    f.BtnOk->click();
    QVERIFY(f.isVisible());
    QVERIFY(app.prompts.last().contains("31/02/2020"));
    QCOMPARE(dm->ADOpatient.FieldByName("Nom").asString(), "");   // nothing written
    f.ENaissance->clear();
    f.BtnOk->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), 1);
    dm->ADOpatient.Cancel();
}

void TestDetpatient::annulationApresPhoto()
{
    Application app;
    auto dm = app.ouvreDossier();
    const QString fichier = PhotoUtilisateur(app, "photo.png");
    QFile::setPermissions(fichier, QFile::ReadOwner);   // read-only: still imported, never written
    QFile lu(fichier);
    QVERIFY(lu.open(QIODevice::ReadOnly));
    // The file's bytes are read first, to prove afterwards that importing never changed them.
    const QByteArray avant = lu.readAll();
    lu.close();

    AjouteLigne(*dm);
    TFdetpatient f(*dm, true);
    f.show();
    f.ENom->setText("FANTOME");
    f.EPrenom->setText("Casper");
    m_fichiers.answers = {fichier};
    // The 400 by 300 picture comes back from ChargeJpegChamp scaled to 320 by 240. Cancelling
    // gives result 2, and once the row is cancelled no patient exists.
    f.BtnParcourir->click();
    QVERIFY(!f.Photo().isEmpty());
    QVERIFY(!f.ImagePhoto->pixmap().isNull());
    QImage importee;
    ChargeJpegChamp(f.Photo(), importee);
    QCOMPARE(importee.size(), QSize(320, 240));
    f.BtnAnnuler->click();
    QCOMPARE(f.result(), 2);
    dm->ADOpatient.Cancel();
    QCOMPARE(Compte(dm->ADOConnection1, "select count(*) from T_PATIENT"), 0);
    QVERIFY(lu.open(QIODevice::ReadOnly));
    QCOMPARE(lu.readAll(), avant);

    // A file that is no picture: the error, the photo unchanged.
    QFile faux(app.fichier("faux.jpg"));
    QVERIFY(faux.open(QIODevice::WriteOnly));
    faux.write("pas une image");
    faux.close();
    AjouteLigne(*dm);
    TFdetpatient g(*dm, true);
    m_fichiers.answers = {faux.fileName()};
    g.BtnParcourir->click();
    QCOMPARE(app.prompts.last(), "Impossible d'affecter cette photo. Son format est incorrect");
    QVERIFY(g.Photo().isEmpty());
    dm->ADOpatient.Cancel();
}

// Erasing and then cancelling keeps the stored bytes unchanged.
void TestDetpatient::effacerAnnule()
{
    Application app;
    auto dm = app.ouvreDossier();
    const QByteArray photo = *ImportePhoto(PhotoUtilisateur(app, "p.png"));
    dm->ADOConnection1.exec("insert into T_PATIENT (Nom, Prenom, PHOTOPATIENT) values ('A', 'B', :p)", {photo});
    dm->ADOpatient.Refresh();
    dm->ADOpatient.First();
    dm->ADOpatient.Edit();
    TFdetpatient f(*dm, true);
    f.BtnEffacer->click();
    QVERIFY(f.Photo().isEmpty());
    f.BtnAnnuler->click();
    dm->ADOpatient.Cancel();
    QCOMPARE(dm->ADOConnection1.scalar("select PHOTOPATIENT from T_PATIENT").toByteArray(), photo);
    // Confirmed, it is gone.
    dm->ADOpatient.Edit();
    TFdetpatient g(*dm, true);
    g.BtnEffacer->click();
    g.BtnOk->click();
    dm->ADOpatient.Post();
    QVERIFY(dm->ADOConnection1.scalar("select PHOTOPATIENT from T_PATIENT").isNull());
}

// Imported at 320 by 240, the yellow block covers 160 by 80 at the top left. One turn right gives
// 240 by 320 and puts the block at x 160 to 239 and y 0 to 159. So pixel (230, 10) is yellow with
// a high red, and (10, 10) is dark cyan with almost none; a turn left restores 320 by 240.
void TestDetpatient::rotation()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteLigne(*dm);
    TFdetpatient f(*dm, true);
    m_fichiers.answers = {PhotoUtilisateur(app, "p.png")};
    f.BtnParcourir->click();
    f.BtnDroite->click();
    QImage tournee;
    ChargeJpegChamp(f.Photo(), tournee);
    QCOMPARE(tournee.size(), QSize(240, 320));
    // The yellow corner was top left; turned clockwise it is top right.
    QVERIFY(QColor(tournee.pixel(230, 10)).red() > 200);
    QVERIFY(QColor(tournee.pixel(10, 10)).red() < 60);
    f.BtnGauche->click();
    ChargeJpegChamp(f.Photo(), tournee);
    QCOMPARE(tournee.size(), QSize(320, 240));
    // Rotation is kept with the record: cancelled, nothing stays.
    f.BtnAnnuler->click();
    dm->ADOpatient.Cancel();
    QCOMPARE(Compte(dm->ADOConnection1, "select count(*) from T_PATIENT"), 0);
}

// Opened with false, the window disables its group and hides the archive button, and the inner
// block destroys it before the row is cancelled. With PDF export on and editing allowed, the
// button is shown and calls the FenetreArchivesPatient hook. The hook is replaced here to capture
// the patient number and unset right after.
void TestDetpatient::lectureSeuleEtArchives()
{
    Application app;
    auto dm = app.ouvreDossier();
    AjouteLigne(*dm);
    {
        TFdetpatient f(*dm, false);
        QVERIFY(!f.Groupe->isEnabled());
        QVERIFY(f.BtnArchives->isHidden());
    }
    dm->ADOpatient.Cancel();
    dm->ADOConnection1.exec("update T_MISC set EXPORTPDFACTIF = -1");
    dm->ADOmisc.Refresh();
    AjouteLigne(*dm);
    TFdetpatient f(*dm, true);
    QVERIFY(f.Groupe->isEnabled());
    QVERIFY(!f.BtnArchives->isHidden());
    qint64 vu = -1;
    FenetreArchivesPatient = [&](TDatamodule1 &, qint64 no, QWidget *) { vu = no; };
    f.BtnArchives->click();
    FenetreArchivesPatient = nullptr;
    QCOMPARE(vu, 0);   // a new patient not saved yet
    dm->ADOpatient.Cancel();
}

// One patient is filled in fully and one has names only, and lastInsertId gives each row's number
// for OuvrePatient. COULEUR 255 comes out as a pure red fill, and the label's text is checked both
// in the report's page and in the exported PDF.
void TestDetpatient::etiquette()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const QByteArray photo = *ImportePhoto(PhotoUtilisateur(app, "p.png", {300, 400}));
    c.exec("insert into T_PATIENT (Nom, Prenom, JeuneFille, Service, NumeroChambre, Medecin, NoSecu, Datenaissance, "
           "COULEUR, PHOTOPATIENT) values ('DURAND', 'Marie', 'MARTIN', 'Tilleuls', '12', 'Dr D''Amico', "
           "'2310575123456', :d, 255, :p)",
           {rtl::fromDate(QDate(1931, 5, 2)), photo});
    const qint64 durand = c.lastInsertId();
    c.exec("insert into T_PATIENT (Nom, Prenom) values ('NU', 'Paul')");
    const qint64 nu = c.lastInsertId();

    TQREtiqBac etat(c);
    etat.OuvrePatient(durand);
    report::Document doc = etat.run();
    QCOMPARE(doc.pageCount(), 1);
    const report::Page &p = doc.pages[0];
    QVERIFY(p.withText("DURAND Marie (MARTIN)"));
    QVERIFY(p.withText("Dr D'Amico"));
    QVERIFY(p.withText("02/05/1931"));
    QVERIFY(p.withText("Né(e) le :"));
    QCOMPARE(p.item("QRCouleur")->fill, QColor(255, 0, 0));
    QVERIFY(!p.item("QRPhoto")->picture.isNull());
    report::renderPage(p, 96).save(QDir::temp().filePath("velma-etiquette.png"));
    const QString pdf = app.fichier("etiquette.pdf");
    QVERIFY(etat.exportPdf(pdf));
    const QString texte = fixtures::TextePdf(pdf);
    QVERIFY2(texte.contains("DURAND Marie (MARTIN)") && texte.contains("Service :") && texte.contains("Tilleuls"),
             qPrintable(texte));

    // Without photo, colour or maiden name.
    TQREtiqBac nue(c);
    nue.OuvrePatient(nu);
    doc = nue.run();
    const report::Page &q = doc.pages[0];
    QVERIFY(q.withText("NU Paul"));
    // With no colour the fill is white, and the photo item is either absent or empty.
    QCOMPARE(q.item("QRCouleur")->fill, QColor(Qt::white));
    const report::PageItem *ph = q.item("QRPhoto");
    QVERIFY(!ph || ph->picture.isNull());
}

// The eight surnames end in H down to A and are inserted in that order, so the ordering by Nom
// must put A first. The inactive patient of the same service is kept out by the WHERE part, and
// the :service value is bound separately from the clauses.
void TestDetpatient::etiquettesDeLaListe()
{
    // The main list's lines and values, order included: one label per
    // listed patient, in the list's order, however long the texts.
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    for (int i = 0; i < 8; ++i)
        c.exec("insert into T_PATIENT (Nom, Prenom, JeuneFille, Service, NumeroChambre, Medecin, NoSecu, Actif) "
               "values (:n, :p, :j, :s, '1204 bis', :m, '2310575123456 78', -1)",
               {QString("DE LA ROCHEFOUCAULD-MONTMORENCY %1").arg(char('H' - i)), "Marie-Bernadette Philippine",
                "SAINT-EXUPERY D'ARTAGNAN", "Unité de vie protégée Alzheimer - Les Glycines du Parc (2e étage)",
                "Dr Jean-Christophe Vandenbroucke-Delacroix-Marchand"});
    c.exec("insert into T_PATIENT (Nom, Prenom, Service, Actif) values ('INACTIF', 'X', 'Unité de vie protégée "
           "Alzheimer - Les Glycines du Parc (2e étage)', 0)");
    TQREtiqBac etat(c);
    etat.Ouvre({"select * from T_patient", "WHERE ACTIF <> 0", "AND service = :service", "order by Nom,prenom"},
               {{"service", "Unité de vie protégée Alzheimer - Les Glycines du Parc (2e étage)"}});
    const report::Document doc = etat.run();
    QCOMPARE(doc.pageCount(), 2);
    QStringList noms;
    // Wrapped lines are joined back, with a hyphen at a line end kept and no space added. The
    // first 34 characters are the 31-character surname, a blank, the letter and the blank before
    // the first names, as in "... MONTMORENCY A ".
    for (const report::Page &p : doc.pages)
        for (const report::PageItem &i : p.items)
            if (i.name == "QRNom")   // the lines put back together
                noms << QString(i.text).replace("-\n", "-").replace('\n', ' ').left(34);
    QCOMPARE(noms.size(), 8);
    QCOMPARE(noms.front(), "DE LA ROCHEFOUCAULD-MONTMORENCY A ");
    QCOMPARE(noms.back(), "DE LA ROCHEFOUCAULD-MONTMORENCY H ");
    // Each check must return an empty list; otherwise the found entries are printed one per line.
    const QStringList d = fixtures::Debordements(doc);
    QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
    const QStringList p = fixtures::DefautsPages(doc);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
    report::renderPage(doc.pages[0], 96).save(QDir::temp().filePath("velma-etiquettes-longues.png"));
}

void TestDetpatient::boutonEtiquette()
{
    // The record window prints its patient's label through the same routine.
    Application app;
    auto dm = app.ouvreDossier();
    fixtures::DialogueImpression dialogue;
    fixtures::ScriptImpression(app.fenetres, true);
    report::Document doc;
    // The preview is scripted to keep its document and reject, so nothing is printed.
    app.fenetres.script("Apercu", [&](QDialog &d) {
        doc = static_cast<report::PreviewWindow &>(d).document();
        return int(QDialog::Rejected);
    });
    db::Connection &c = dm->ADOConnection1;
    c.exec("insert into T_PATIENT (Nom, Prenom, Actif) values ('DURAND', 'Marie', -1), ('NU', 'Paul', -1)");
    dm->ADOpatient.Refresh();
    // Locate makes NU the current row, so the label must be his alone.
    QVERIFY(dm->ADOpatient.Locate("Nom", "NU"));
    dm->ADOpatient.Edit();
    TFdetpatient f(*dm, true);
    f.BtnEtiquette->click();
    dm->ADOpatient.Cancel();
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(doc.pages[0].withText("NU Paul"));
    QVERIFY(!doc.pages[0].withText("DURAND Marie"));
    // The colour chooser: the sixteen colours by name, from "Black" to "White", after "none".
    QCOMPARE(f.CBCouleur->count(), 17);
    QCOMPARE(f.CBCouleur->itemText(1), "Black");
    QCOMPARE(f.CBCouleur->itemText(16), "White");
}

QTEST_MAIN(TestDetpatient)
#include "test_wdetpatient.moc"
