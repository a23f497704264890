/*
 * Exercises the establishment-settings window against a fixture dossier, through four paths: the
 * command that opens it only when modification is allowed, the edits bound to T_MISC and their
 * column widths, the logo picked through a scripted file dialog, and a window built on an empty
 * table. Each test opens its own Application and dossier. The first test also sets the Datamodule1
 * and FenetresPrincipales globals and resets them before it returns, because the command code
 * reads them. Field edits reach the table only through the Ok button, while the chosen logo is
 * written as soon as the dialog returns.
 */
#include "data/datamodule1.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "patients/choixcouleur.h"
#include "shell/commandes.h"
#include "shell/etablissement.h"
#include "platform/ui/filedialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Minimal command view. Every hook is a no-op except the list refresh and the identity display,
// which append their own names to journal so a test can see which refreshes a command triggered.
struct Vue : VueCommandes {
    QStringList journal;
    QWidget *FenetreParent() override { return nullptr; }
    RequetePatientsSql RequeteListe() const override { return {}; }
    qint64 PatientCourant() const override { return 0; }
    void ReCupservices() override {}
    void RafraichitListe() override { journal << "RafraichitListe"; }
    void RouvreTraitement() override {}
    void LookEcran() override {}
    void FormShow() override {}
    void AfficheIdentite() override { journal << "AfficheIdentite"; }
    void Fermer() override {}
    void ChangeDossier() override {}
    void ChangeUtilisateur() override {}
    void OuvreMenuImpression() override {}
    void NouvelleBulle() override {}
    void Sauvegarde() override {}
};

// Writes a small readable image at the given path so the logo button has a real file to load.
// QImage::save picks the format from the path's extension, and the path is returned so it can go
// straight into the dialog answers.
QString Logo(const QString &chemin)
{
    QImage img(240, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(10, 10, 100, 100, QColor(0, 128, 64));
    p.end();
    img.save(chemin);
    return chemin;
}

// Reads one T_MISC column through the raw connection rather than the window's dataset, so the
// checks see what was actually committed. The column name is concatenated into the SQL, and only
// literal names are passed here.
QVariant Colonne(TDatamodule1 &dm, const QString &colonne)
{
    return dm.ADOConnection1.scalar("select " + colonne + " from T_MISC");
}

} // namespace

class TestEtablissement : public QObject {
    Q_OBJECT
private slots:
    void lectureSeule();
    void ok();
    void logoPuisFermer();
    void effacerLogo();
    void sansLigne();
};

void TestEtablissement::lectureSeule()
{
    // Without the modify right: no window, no beep; caption and colour refreshed.
    Application app;
    auto dm = app.ouvreDossier();
    Datamodule1 = dm.get();
    // Routes the establishment command to the real window opener, so whether a window appears
    // depends only on the right the command checks.
    FenetresPrincipales.Etablissement = [](const ContexteCommande &c) { OuvreEtablissement(c.dm, c.parent); };
    Vue vue;
    CommandesPrincipales commandes(vue);
    DroitModification = false;
    // With the right off, each of the two commands refreshes the identity once and opens nothing,
    // hence two journal entries, no window and no prompt.
    commandes.Execute("T_etablissement");
    commandes.Execute("ResNom");
    QCOMPARE(app.fenetres.ouvertes, QStringList());
    QCOMPARE(app.prompts.shown.size(), size_t(0));
    QCOMPARE(vue.journal, (QStringList{"AfficheIdentite", "AfficheIdentite"}));
    DroitModification = true;
    // With the right on, the window opens (recorded in the fixture's window list) and the journal
    // gains a third entry.
    commandes.Execute("T_etablissement");
    QCOMPARE(app.fenetres.ouvertes, QStringList{"FEtablissement"});
    QCOMPARE(vue.journal.size(), 3);
    // Restored so that later code does not inherit a pointer to a dossier that dies with dm, or
    // the opener lambda.
    DroitModification = false;
    FenetresPrincipales = {};
    Datamodule1 = nullptr;
}

void TestEtablissement::ok()
{
    Application app;
    auto dm = app.ouvreDossier();
    // The row is seeded directly and the dataset refreshed, since the window reads ADOmisc and
    // would otherwise show the fixture's values.
    dm->ADOConnection1.exec("update T_MISC set RESNOM = 'Ancien nom', RESFINESS = '370001234'");
    dm->ADOmisc.Refresh();
    TFEtablissement w(*dm);
    QCOMPARE(w.EResNom->text(), "Ancien nom");
    QCOMPARE(w.EResNom->maxLength(), 50);
    QCOMPARE(w.EPharmacie->maxLength(), 255);
    // Sixty typed characters against a maxLength of 50: only the first 50 land.
    const QString long60 = QString(60, QLatin1Char('N'));
    QTest::keyClicks(w.EResType, "EHPAD");
    w.EResNom->clear();
    QTest::keyClicks(w.EResNom, long60);
    QCOMPARE(w.EResNom->text(), QString(50, QLatin1Char('N')));   // typing stops at the column's width
    // This name is also longer than 50; after Ok the stored value is its first 50 characters.
    w.EResNom->setText("EHPAD Les Grands Tilleuls du Val de Loire et de l'Indre");
    w.EResAdresse->setPlainText("12, avenue des Marronniers\n37000 TOURS");
    w.EResTel->setText("02 47 00 00 00");
    w.EPharmacie->setText("Pharmacie du Centre");
    w.EAdressePharmacie->setPlainText("1, place du Marché\n37000 TOURS");
    w.EIdPharmacie->setText("370009999");
    w.CBCouleur->setValeur(65535);
    // Nothing written before "&Ok".
    QCOMPARE(Colonne(*dm, "RESNOM").toString(), "Ancien nom");
    // Shown and grabbed to a temporary PNG for a visual check; the save result is not verified.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QDir::temp().filePath("velma-etablissement.png"));
    w.BtnOk->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(Colonne(*dm, "RESTYPE").toString(), "EHPAD");
    QCOMPARE(Colonne(*dm, "RESNOM").toString(), "EHPAD Les Grands Tilleuls du Val de Loire et de l'");   // the column's 50 characters
    QCOMPARE(Colonne(*dm, "RESADRESSE").toString(), "12, avenue des Marronniers\n37000 TOURS");
    QCOMPARE(Colonne(*dm, "ADRESSEPHARMACIE").toString(), "1, place du Marché\n37000 TOURS");
    QCOMPARE(Colonne(*dm, "IDPHARMACIE").toString(), "370009999");
    QCOMPARE(Colonne(*dm, "RESFINESS").toString(), "370001234");   // not edited here
    QCOMPARE(Colonne(*dm, "COULEURDOSSIER").toLongLong(), 65535);
}

void TestEtablissement::logoPuisFermer()
{
    // A logo chosen, then "&Fermer": the logo stays, the other edits go.
    Application app;
    auto dm = app.ouvreDossier();
    const QString logo = Logo(app.fichier("logo pharmacie.png"));
    // The scripted dialog returns the queued answers in order and records each request in shown.
    // It is installed only around the click and cleared with nullptr afterwards.
    ui::ScriptedFileDialogs dialogues;
    dialogues.answers = {logo};
    ui::setFileDialogs(&dialogues);
    TFEtablissement w(*dm);
    w.EResNom->setText("Nom non validé");
    w.CBCouleur->setValeur(255);
    w.BtnLogo->click();
    ui::setFileDialogs(nullptr);
    QCOMPARE(dialogues.shown.at(0).kind, "open");
    QVERIFY(dialogues.shown.at(0).filter.startsWith(
        "Tous (*.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.ico *.emf *.wmf);;"));
    QVERIFY(!w.ImageLogo->pixmap().isNull());
    // Right after the dialog the logo path is already stored, while the unvalidated name is still
    // empty.
    QCOMPARE(Colonne(*dm, "LOGODOSSIER").toString(), logo);
    QCOMPARE(Colonne(*dm, "RESNOM").toString(), QString());
    w.BtnFermer->click();
    QCOMPARE(Colonne(*dm, "LOGODOSSIER").toString(), logo);
    QCOMPARE(Colonne(*dm, "RESNOM").toString(), QString());
    // The colour set before Fermer is not written either; the fresh dossier holds 0.
    QCOMPARE(Colonne(*dm, "COULEURDOSSIER").toLongLong(), 0);

    // A name longer than the column: refused, the logo kept.
    dialogues.answers = {app.fichier(QString(300, QLatin1Char('x')) + ".png")};
    ui::setFileDialogs(&dialogues);
    // A second window on the same dossier: the 300-character file name exceeds the column, so one
    // warning is shown and the stored logo stays the first one.
    TFEtablissement w2(*dm);
    w2.BtnLogo->click();
    ui::setFileDialogs(nullptr);
    QCOMPARE(app.prompts.count("warning"), 1);
    QCOMPARE(Colonne(*dm, "LOGODOSSIER").toString(), logo);
}

void TestEtablissement::effacerLogo()
{
    Application app;
    auto dm = app.ouvreDossier();
    // Points the logo at a file that is never created, so loading the preview fails.
    dm->ADOConnection1.exec("update T_MISC set LOGODOSSIER = ?", {app.fichier("absent.png")});
    dm->ADOmisc.Refresh();
    {
        // A logo file that cannot be read: an empty preview.
        TFEtablissement w(*dm);
        QVERIFY(w.ImageLogo->pixmap().isNull());
        // Clearing the logo and then pressing Fermer leaves the stored path unchanged. The clear
        // is only written by Ok, as the second window shows.
        w.BtnEffacerLogo->click();
        w.BtnFermer->click();
        QCOMPARE(Colonne(*dm, "LOGODOSSIER").toString(), app.fichier("absent.png"));
    }
    // The scoped first window has been destroyed by now, so this one is built alone on the
    // refreshed dataset.
    TFEtablissement w(*dm);
    w.BtnEffacerLogo->click();
    w.BtnOk->click();
    QCOMPARE(Colonne(*dm, "LOGODOSSIER").toString(), QString());
}

void TestEtablissement::sansLigne()
{
    Application app;
    auto dm = app.ouvreDossier();
    // With every row deleted, building the window recreates exactly one. Ok then updates that row
    // rather than inserting a second, so the count stays 1.
    dm->ADOConnection1.exec("delete from T_MISC");
    dm->ADOmisc.Refresh();
    TFEtablissement w(*dm);
    QCOMPARE(dm->ADOConnection1.scalar("select count(*) from T_MISC").toInt(), 1);
    w.EResNom->setText("Résidence");
    w.BtnOk->click();
    QCOMPARE(Colonne(*dm, "RESNOM").toString(), "Résidence");
    QCOMPARE(dm->ADOConnection1.scalar("select count(*) from T_MISC").toInt(), 1);
}

// QTEST_MAIN supplies main() with the application object. The moc include is required because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestEtablissement)
#include "test_etablissement.moc"
