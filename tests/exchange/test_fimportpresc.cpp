// The import window: its defaults, the list of formats, the options kept at
// every close, the formats not available yet, the e-mail transfer, NetSoins
// without address, an import and its failures through "&Importer", the XML
// viewer and the main window's entry point.

#include "banc.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "exchange/fimportpresc.h"
#include "exchange/formats.h"
#include "exchange/fvoirxml.h"
#include "fixtures/pages.h"
#include "platform/rtl/cp1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

using banc::Banc;

namespace {

// Pictures of the windows go in the system's temporary folder, under the given name.
QString png(const QString &nom) { return QDir::temp().filePath(nom); }

// Formats is a QButtonGroup keyed by format id, so button(format) finds the radio button with that
// id. The ids are the 0..18 positions of the labels checked in defautsSansReglages.
void Coche(TFimportPresc &w, int format) { w.Formats->button(format)->setChecked(true); }

} // namespace

class TestFimportPresc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void defautsSansReglages();
    void fermetures_data();
    void fermetures();
    void netSoinsEchoue();
    void transfertParEmail();
    void transfertParDisque();
    void netSoinsSansAdresse();
    void importe();
    void importeDossierEms();
    void dialogueAnnule();
    void transfertPuisDialogueAnnule();
    void dossierVerrouille();
    void voirXml();
    void ouvreImportation();
};

// Qt Test calls init before every test function, so each test starts with modification rights on.
// ouvreImportation turns them off and then on again.
void TestFimportPresc::init()
{
    DroitModification = true;
}

void TestFimportPresc::defautsSansReglages()
{
    Banc b;
    // The settings come from an empty store, so every value checked below is the window's own
    // default.
    LitPreferences(b.app.reglages.get());   // a workstation without settings
    TFimportPresc w(*b.dm, *b.dib);
    QCOMPARE(w.windowTitle(), QStringLiteral("Importation de prescriptions"));
    // Id 1, the Progor V1 button, is the format chosen when nothing is stored.
    QCOMPARE(w.Formats->checkedId(), 1);
    QCOMPARE(w.Formats->checkedButton()->text(), QStringLiteral("Format Progor V1 (->2010)"));
    QVERIFY(w.CBremplacer->isChecked());
    QVERIFY(w.CbHP->isChecked());
    QVERIFY(!w.CBsupprfichier->isChecked());
    QVERIFY(!w.DBCheckTransfert->isChecked());
    QVERIFY(w.AdvDir->text().isEmpty());
    QVERIFY(!w.Enom->isEnabled());
    QCOMPARE(w.Onglets->tabText(w.Onglets->currentIndex()), QStringLiteral("Prescriptions"));

    // The labels in id order, spelling and trailing space included. The loop below compares
    // button(i) with the label for each id from 0 to 18.
    const QStringList attendus = {"Format TITAN / ELITE (text)",
                                  "Format Progor V1 (->2010)",
                                  "FORMAT Eureka (XML)",
                                  "Format ALLIADIS/Alliance (CSV)",
                                  "Format OSIRIS (XML)",
                                  "MdrWin (Text)",
                                  "Elite Medical Server (EMS)",
                                  "Format TITAN (XML) Version gros fichiers",
                                  "PharmaGest/LGPI Unidose/Manrex (Text)",
                                  "WinPharma Format Manrex (Text)",
                                  "CERIG - Cédi'Acte",
                                  "NetSoins - Teranga",
                                  "Format Euraf (XML) (Non validé)",
                                  "Solware (CSV) ",
                                  "Vindilis",
                                  "Format ALLIADIS/Alliance (XML)",
                                  "Asclepios (XML)",
                                  "Format TITAN (XML) Version Petits fichiers",
                                  "Berger Levrault, Arcadis - Médic'or"};
    QCOMPARE(w.Formats->buttons().size(), 19);
    for (int i = 0; i < 19; ++i)
        QCOMPARE(w.Formats->button(i)->text(), attendus.at(i));
    QCOMPARE(w.RGFormat->title(), QStringLiteral("Format de l'importation"));
    QCOMPARE(w.DBCheckTransfert->text(), QStringLiteral("Utiliser au préalable les paramétres du transfert"));
    QCOMPARE(w.CBremplacer->text(), QStringLiteral("Remplacer les saisies en cours (Sinon Mise à jour)"));
    QCOMPARE(w.CBsupprfichier->text(), QStringLiteral("Supprimer les fichiers correctement importés"));
    QCOMPARE(w.CbHP->text(), QStringLiteral("Automatiser les hors piluliers"));
    QCOMPARE(w.Button1->text(), QStringLiteral("&Importer"));
    QCOMPARE(w.Button3->text(), QStringLiteral("Voir XML"));
    QCOMPARE(w.BtnFermer->text(), QStringLiteral("Fermer"));

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(png("velma-fimportpresc.png")));
    // reject closes the dialog without importing.
    w.reject();
}

void TestFimportPresc::fermetures_data()
{
    // The three ways to close: the Fermer button, close() on the window, and Escape, which a
    // QDialog turns into reject.
    QTest::addColumn<int>("maniere");
    QTest::newRow("Fermer") << 0;
    QTest::newRow("window closed") << 1;
    QTest::newRow("Escape") << 2;
}

void TestFimportPresc::fermetures()
{
    QFETCH(int, maniere);
    Banc b;
    LitPreferences(b.app.reglages.get());
    TFimportPresc w(*b.dm, *b.dib);
    // Every option is set against its default before the close, so a value that is not saved shows
    // up in the reads below.
    Coche(w, 5);
    w.AdvDir->setText("/srv/ordonnances");
    w.CBremplacer->setChecked(false);
    w.CBsupprfichier->setChecked(true);
    w.CbHP->setChecked(false);
    w.DBCheckTransfert->setChecked(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (maniere == 0)
        w.BtnFermer->click();
    else if (maniere == 1)
        w.close();
    else
        QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());

    settings::KeyStore &s = *b.app.reglages;
    // sync before reading, so that the values written at the close are seen in the store.
    s.sync();
    // Each read's fallback is the opposite of the expected value, so a missing key fails the
    // comparison instead of passing by default.
    QCOMPARE(s.readInteger("ImportDefaut", -1), 5);
    QCOMPARE(s.readString("DossierParDefautImport"), QStringLiteral("/srv/ordonnances"));
    QCOMPARE(s.readBool("RemplacerSaisiesEnCours", true), false);
    QCOMPARE(s.readBool("Supprimerfichiersimportes", false), true);
    QCOMPARE(s.readBool("AutomatiserHP", true), false);
    // The prior-transfer box is kept in T_MISC rather than in the store, as -1 when ticked.
    QCOMPARE(b.dm->ADOConnection1.scalar("select TRANSFERTPREALABLE from T_MISC").toInt(), -1);

    // Opened again, the window shows them.
    LitPreferences(b.app.reglages.get());
    // The globals are read from the store again before the second window opens, so it shows what
    // the first one saved.
    TFimportPresc w2(*b.dm, *b.dib);
    QCOMPARE(w2.Formats->checkedId(), 5);
    QVERIFY(w2.DBCheckTransfert->isChecked());
    QVERIFY(!w2.CbHP->isChecked());
}

void TestFimportPresc::netSoinsEchoue()
{
    // The orders cannot be fetched (nothing listens there): told with the
    // cause, nothing erased even in replace mode, the window stays open.
    Banc b;
    LitPreferences(b.app.reglages.get());
    // Port 1 on the local machine, so the NetSoins download fails at once.
    b.dm->ADOConnection1.exec("update T_MISC set CHAINENETSOINS = 'http://127.0.0.1:1/commandes'");
    // Refresh so that the dataset sees the address written straight through the connection.
    b.dm->ADOmisc.Refresh();
    // A snapshot of the dossier, compared at the end to show that replace mode erased nothing.
    const QString avant = fixtures::Releve(CheminBase);
    TFimportPresc w(*b.dm, *b.dib);
    Coche(w, 11);
    w.CBremplacer->setChecked(true);
    // Yes then No, queued for whatever questions come before the download fails.
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::No};
    w.Button1Click();
    QCOMPARE(b.app.prompts.shown.back().kind, QStringLiteral("error"));
    QVERIFY2(b.app.prompts.last().startsWith("Les prescriptions NetSoins n'ont pas pu être téléchargées"),
             qPrintable(b.app.prompts.last()));
    // No file dialog: NetSoins fetches its orders instead of asking for a file.
    QVERIFY(b.dialogues.shown.empty());
    // result() is 0, QDialog::Rejected, so the dialog has not been accepted.
    QCOMPARE(w.result(), 0);
    QVERIFY(w.Button1->isEnabled());
    QCOMPARE(fixtures::Releve(CheminBase), avant);
}

void TestFimportPresc::transfertParEmail()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    // Transfer method 3 with the prior transfer ticked. The constructor shows that tick from
    // T_MISC.
    b.dm->ADOConnection1.exec("update T_MISC set METHODETRANSFERT = 3, TRANSFERTPREALABLE = -1");
    b.dm->ADOmisc.Refresh();
    TFimportPresc w(*b.dm, *b.dib);
    QVERIFY(w.DBCheckTransfert->isChecked());
    Coche(w, 0);
    w.CBremplacer->setChecked(false);
    w.Button1Click();
    // The only prompt is the warning and no file dialog follows, so the import stops there.
    QCOMPARE(b.app.prompts.texts(), QStringList{"Import email non encore traité"});
    QCOMPARE(b.app.prompts.shown.back().kind, QStringLiteral("warning"));
    QVERIFY(b.dialogues.shown.empty());
    QCOMPARE(w.result(), 0);
}

void TestFimportPresc::transfertParDisque()
{
    // A transfer without its source folder: said, and the import goes on as after a failed transfer.
    Banc b;
    LitPreferences(b.app.reglages.get());
    // Transfer method 1 with no SOURCE set in T_MISC.
    b.dm->ADOConnection1.exec("update T_MISC set METHODETRANSFERT = 1, TRANSFERTPREALABLE = -1");
    b.dm->ADOmisc.Refresh();
    TFimportPresc w(*b.dm, *b.dib);
    Coche(w, 0);
    w.CBremplacer->setChecked(false);
    w.Button1Click();
    QCOMPARE(b.app.prompts.texts(), QStringList{"Le dossier source du transfert n'est pas renseigné (préférences)."});
    // After the message the import goes on and opens its file dialog, which no queued answer
    // fills.
    QCOMPARE(b.dialogues.shown.size(), size_t(1));
}

void TestFimportPresc::netSoinsSansAdresse()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    const QString avant = fixtures::Releve(CheminBase);
    TFimportPresc w(*b.dm, *b.dib);
    Coche(w, 11);
    w.CBremplacer->setChecked(true);
    w.Button1Click();
    // The only prompt is the error. Although replace mode is ticked, no question about erasing is
    // asked before the missing address stops the import.
    QCOMPARE(b.app.prompts.texts(),
             QStringList{"La chaine de connexion n'a pas été initialisée. Connexion impossible (préférences)"});
    QCOMPARE(b.app.prompts.shown.back().kind, QStringLiteral("error"));
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QCOMPARE(w.result(), 0);
}

void TestFimportPresc::importe()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    TFimportPresc w(*b.dm, *b.dib);
    Coche(w, 0);
    // The file dialog must open in this folder, as dialogues.shown[0].folder checks.
    w.AdvDir->setText(b.app.dossier());
    // Yes answers the question asked before the import; the dialog answer is a copy of the
    // reference TITAN file.
    b.app.prompts.answers = {ui::Answer::Yes};
    b.dialogues.answers = {b.Copie("titan.txt")};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Button1->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    QCOMPARE(b.dialogues.shown[0].folder, b.app.dossier());
    // The reference TITAN file gives five prescription rows.
    QCOMPARE(b.dm->ADOConnection1.scalar("select count(*) from T_PRESCRIPTION").toInt(), 5);
    QCOMPARE(b.app.prompts.count("error"), 0);
    QVERIFY(b.app.prompts.last().startsWith("Fichier importé correctement"));
    // A successful import stores the format used, id 0, as the new default.
    QCOMPARE(b.app.reglages->readInteger("ImportDefaut", -1), 0);
}

void TestFimportPresc::importeDossierEms()
{
    // "Elite Medical Server (EMS)": the ".ems" files of the default folder, without a file dialog.
    Banc b;
    LitPreferences(b.app.reglages.get());
    // Id 6 reads every ".ems" file of the folder in AdvDir without asking, so the folder is made
    // and filled before the window opens.
    const QString dossier = b.app.fichier("ems");
    QDir().mkpath(dossier);
    QFile::copy(b.Copie("premier.ems"), dossier + "/premier.ems");
    TFimportPresc w(*b.dm, *b.dib);
    Coche(w, 6);
    w.CBremplacer->setChecked(false);
    w.AdvDir->setText(dossier);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Button1->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(b.dialogues.shown.empty());
    QCOMPARE(b.dm->ADOConnection1.scalar("select count(*) from T_PRESCRIPTION").toInt(), 2);
    // The establishment's name comes from the file into T_MISC.
    QCOMPARE(b.dm->ADOmisc.FieldByName("ResNom").asString(), QStringLiteral("EHPAD Les Mimosas"));
    QCOMPARE(b.app.prompts.last(), QStringLiteral("Fichier importé correctement"));
}

void TestFimportPresc::dialogueAnnule()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    TFimportPresc w(*b.dm, *b.dib);
    Coche(w, 5);
    // Only the question is answered. With no dialog answer queued, the file dialog comes back
    // empty, as if cancelled.
    b.app.prompts.answers = {ui::Answer::Yes};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Button1->click();
    // A cancelled choice leaves the window open, with both buttons enabled again.
    QVERIFY(w.isVisible());
    QVERIFY(w.Button1->isEnabled());
    QVERIFY(w.Button3->isEnabled());
    QCOMPARE(b.dialogues.shown.size(), size_t(1));
    w.reject();
}

void TestFimportPresc::transfertPuisDialogueAnnule()
{
    // The transfer brings a file, then the file dialog is cancelled: nothing
    // erased, and the window is usable again.
    Banc b;
    LitPreferences(b.app.reglages.get());
    // Two folders under the application's folder: the transfer copies from source into
    // destination.
    const QString source = b.app.fichier("source"), destination = b.app.fichier("arrivee");
    QDir().mkpath(source);
    QDir().mkpath(destination);
    QFile::copy(b.Copie("titan.txt"), source + "/titan.txt");
    // Method 1 with the prior transfer ticked and DECOMPRESSE 0. The two folders are bound as
    // parameters.
    b.dm->ADOConnection1.exec("update T_MISC set METHODETRANSFERT = 1, TRANSFERTPREALABLE = -1, DECOMPRESSE = 0, "
                              "SOURCE = ?, DESTINATION = ?",
                              {source, destination});
    b.dm->ADOmisc.Refresh();
    // A patient that is present before the import, so an erase done too early would change the
    // snapshot.
    b.Patient("AVANT", "AV1");
    const QString avant = fixtures::Releve(CheminBase);
    TFimportPresc w(*b.dm, *b.dib);
    Coche(w, 0);
    w.CBremplacer->setChecked(true);
    w.AdvDir->setText(destination);
    b.app.prompts.answers = {ui::Answer::Yes};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Button1->click();
    // The transfer ran before the file dialog: the file is now in the destination folder.
    QVERIFY(QFile::exists(destination + "/titan.txt"));
    QCOMPARE(b.dialogues.shown.size(), size_t(1));
    QVERIFY(w.isVisible());
    QVERIFY(w.Button1->isEnabled());
    QVERIFY(w.Button3->isEnabled());
    // Enom stays empty because no file was chosen.
    QVERIFY(w.Enom->text().isEmpty());
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QVERIFY(w.grab().save(png("velma-fimportpresc-apres-transfert.png")));
    w.reject();
}

void TestFimportPresc::dossierVerrouille()
{
    // Another workstation writes: one message, nothing changed, the window stays usable.
    Banc b;
    LitPreferences(b.app.reglages.get());
    const QString avant = fixtures::Releve(CheminBase);
    TFimportPresc w(*b.dm, *b.dib);
    Coche(w, 0);
    b.app.prompts.answers = {ui::Answer::Yes};
    b.dialogues.answers = {b.Copie("titan.txt")};
    // Waits at most 100 ms for a lock, so the blocked import fails quickly. The timeout is set
    // back to 5000 ms afterwards.
    db::Connection::setBusyTimeoutMs(100);
    db::Connection autre;
    autre.open(CheminBase);
    // A second connection to the same base holds an open transaction while the import runs.
    autre.beginTransaction();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Button1->click();
    autre.rollback();
    autre.close();
    db::Connection::setBusyTimeoutMs(5000);
    // A single error that names the locked base, and the snapshot is unchanged.
    QCOMPARE(b.app.prompts.count("error"), 1);
    QVERIFY(b.app.prompts.last().contains("verrouillée"));
    QVERIFY(w.isVisible());
    QVERIFY(w.Button1->isEnabled());
    QVERIFY(w.Enom->text().isEmpty());
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    w.reject();
}

void TestFimportPresc::voirXml()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    // Windows-1252 text with accented names, a comment over several lines, and a 150-character
    // remark that is longer than the viewer's 100 columns.
    QString texte = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!-- ordonnances\r\n du jour -->\r\n"
                    "<Patients etablissement=\"Les Glycines\">\r\n  <Patient nom=\"LEFÈVRE\" prenom='Hélène'>"
                    "<Medicament code=\"3400931487166\">DOLIPRANE 1000MG CPR</Medicament></Patient>\r\n"
                    "  <Remarque>"
                    + QString(150, QLatin1Char('x')) + "</Remarque>\r\n</Patients>\r\n";
    const QString chemin = b.Ecrit("ordonnances.xml", rtl::toCp1252(texte));
    b.dialogues.answers = {chemin};
    // Filled by the scripted viewer, since the memo can only be read while that window is open.
    struct {
        bool vu = false, lectureSeule = false;
        QTextEdit::LineWrapMode coupure = QTextEdit::NoWrap;
        int colonnes = 0;
        QString police, texte;
    } vu;
    // Stands in for the modal run of FvoirXML: the lambda reads the memo's settings and text,
    // saves a picture, closes with BtnFermer and returns the result as the dialog's exit code.
    b.app.fenetres.script("FvoirXML", [&](QDialog &d) {
        auto &v = static_cast<TFvoirXML &>(d);
        vu.vu = true;
        vu.lectureSeule = v.AdvMemo1->isReadOnly();
        vu.coupure = v.AdvMemo1->lineWrapMode();
        vu.colonnes = v.AdvMemo1->lineWrapColumnOrWidth();
        vu.police = v.AdvMemo1->font().family();
        vu.texte = v.AdvMemo1->toPlainText();
        v.show();
        if (QTest::qWaitForWindowExposed(&v))
            v.grab().save(png("velma-fvoirxml.png"));
        v.BtnFermer->click();
        return int(v.result());
    });
    TFimportPresc w(*b.dm, *b.dib);
    w.AdvDir->setText(b.app.dossier());
    w.Button3->click();
    QVERIFY(vu.vu);
    QVERIFY(vu.lectureSeule);
    QCOMPARE(vu.coupure, QTextEdit::FixedColumnWidth);
    QCOMPARE(vu.colonnes, 100);
    QCOMPARE(vu.police, QStringLiteral("Liberation Mono"));
    // The accents come through the Windows-1252 decoding intact.
    QVERIFY(vu.texte.contains("LEFÈVRE"));
    QVERIFY(vu.texte.contains("Hélène"));
    QCOMPARE(b.dialogues.shown[0].folder, b.app.dossier());
    QVERIFY(b.dialogues.shown[0].filter.startsWith("Fichiers XML (*.xml)"));
    // Viewing a file writes nothing: the patient table stays empty.
    QCOMPARE(b.dm->ADOConnection1.scalar("select count(*) from T_PATIENT").toInt(), 0);

    // A file that cannot be read: said, no viewer.
    b.dialogues.answers = {b.app.fichier("absent.xml")};
    w.Button3->click();
    QCOMPARE(b.app.prompts.last(), QStringLiteral("Le fichier est occupé ou illisible"));
    // One viewer in all, for the first file only.
    QCOMPARE(b.app.fenetres.count("FvoirXML"), 1);

    // Declared encodings.
    QCOMPARE(TexteXml(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9</a>")),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>é</a>"));
    // Byte 0xE9 under ISO-8859-1 and the UTF-8 pair 0xC3 0xA9 both give "é", so the declared
    // encoding decides how the bytes are read.
    QCOMPARE(TexteXml(QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>")),
             QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?><a>é</a>"));
    // A UTF-8 byte order mark is dropped from the text.
    QCOMPARE(TexteXml(QByteArray("\xEF\xBB\xBF<a>\xC3\xA9</a>")), QStringLiteral("<a>é</a>"));
    // With neither a declaration nor a mark, the bytes are read as UTF-8.
    QCOMPARE(TexteXml(QByteArray("<a>\xC3\xA9</a>")), QStringLiteral("<a>é</a>"));
}

void TestFimportPresc::ouvreImportation()
{
    Banc b;
    b.app.reglages->writeInteger("ImportDefaut", 5);
    LitPreferences(b.app.reglages.get());
    // Set away from the stored 5, so a 5 seen by the window shows that OuvreImportation reads the
    // settings again.
    ImportDefaut = 0;   // reloaded from the settings before the window opens

    DroitModification = false;
    // Without modification rights the call only beeps and opens no window.
    OuvreImportation(*b.dm, *b.dib, nullptr);
    QCOMPARE(b.app.prompts.count("beep"), 1);
    QVERIFY(b.app.fenetres.ouvertes.isEmpty());

    DroitModification = true;
    int format = -1;
    // The scripted window records the checked format and closes at once with Rejected.
    b.app.fenetres.script("FimportPresc", [&](QDialog &d) {
        format = static_cast<TFimportPresc &>(d).Formats->checkedId();
        d.reject();
        return int(QDialog::Rejected);
    });
    OuvreImportation(*b.dm, *b.dib, nullptr);
    QCOMPARE(b.app.fenetres.ouvertes, QStringList{"FimportPresc"});
    QCOMPARE(format, 5);
}

QTEST_MAIN(TestFimportPresc)
#include "test_fimportpresc.moc"
