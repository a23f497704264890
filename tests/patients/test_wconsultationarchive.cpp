/*
 * Exercises the archive consultation window and the helpers under it: the file-name mask built
 * from a month and a patient number, stepping a MoisArchive back and forth, listing a dossier
 * folder's PDF copies, and the window's navigation, opening and purging. Each test builds its own
 * Application and writes the same set of placeholder copies with Copies. Where the window needs
 * patient names, the test also inserts patients with Patients. The clock set on the Application
 * decides which month the window opens on. The global DroitModification decides whether purging
 * may go on, and the tests that raise it lower it again, since it outlives each test.
 */
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/routines.h"
#include "fixtures/dossiers.h"
#include "patients/archivespiluliers.h"
#include "patients/wconsultationarchive.h"
#include "platform/ui/opener.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Screenshot path: the folder named by VELMA_PNG_DIR when set, otherwise the system temp folder,
// then "velma-" and the name, so "consultation-archive.png" becomes
// ".../velma-consultation-archive.png".
QString png(const QString &nom)
{
    return qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath()) + "/velma-" + nom;
}

// The copies of a dossier's folder: three kinds for patient 42 in March
// 2019 and a second copy of the same second, his February and April plans,
// patients 7 and 420 in March, a file that is no copy, and a copy of another
// dossier's folder.
const QStringList kCopies = {
    "C20190320093000-00042.pdf", "M20190312080000-00042.pdf", "S20190305101500-00042-2.pdf",
    "S20190305101500-00042.pdf", "S20190228101500-00042.pdf", "S20190405101500-00042.pdf",
    "S20190306101500-00007.pdf", "S20190307101500-00420.pdf", "notes.txt",
};

// Creates the parent folders first, since the dossier's folder does not exist yet in a fresh
// Application; a failing QVERIFY here only leaves this helper, and the test goes on with the
// failure recorded. Only a PDF header line is written.
void Ecrit(const QString &chemin)
{
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
}

// Besides every name of kCopies in DossierArchivesPdf(), writes a copy named like patient 42's
// March copy into the sibling folder piluliers/Autre; the purge test checks that it survives.
void Copies(Application &app)
{
    for (const QString &nom : kCopies)
        Ecrit(QDir(DossierArchivesPdf()).filePath(nom));
    Ecrit(app.fichier("piluliers/Autre/S20190305101500-00042.pdf"));
}

// Patients 7, 42 (inactive) and 420, and one with the longest names.
void Patients(TDatamodule1 &dm)
{
    // ACTIF takes -1 for an active patient and 0 for an inactive one, which is why the window
    // labels 42 "(archivé)". Patient 421's names go through bound parameters because the surname
    // holds an apostrophe that a literal would have to double.
    db::Connection &c = dm.ADOConnection1;
    c.exec("insert into T_PATIENT (NOPATIENT, Nom, Prenom, ACTIF) values (7, 'MARTIN', 'Paul', -1)");
    c.exec("insert into T_PATIENT (NOPATIENT, Nom, Prenom, ACTIF) values (42, 'DURAND', 'Marie', 0)");
    c.exec("insert into T_PATIENT (NOPATIENT, Nom, Prenom, ACTIF) values (420, 'BERTRAND', 'Luc', -1)");
    c.exec("insert into T_PATIENT (NOPATIENT, Nom, Prenom, ACTIF) values (421, :n, :p, -1)",
           {QString("DE LA ROCHEFOUCAULD-MONTMORENCY D'ESTAING"), QString("Marie-Bernadette Françoise")});
}

} // namespace

class TestConsultationArchive : public QObject {
    Q_OBJECT
private slots:
    void masque_data();
    void masque();
    void mois_data();
    void mois();
    void fichiers_data();
    void fichiers();
    void fenetre();
    void purge();
    void purgeArreteeParUnFichier();
};

void TestConsultationArchive::masque_data()
{
    QTest::addColumn<int>("annee");
    QTest::addColumn<int>("mois");
    QTest::addColumn<qint64>("patient");
    QTest::addColumn<QString>("masque");
    QTest::newRow("patient 42 en mars 2019") << 2019 << 3 << qint64(42) << "?201903????????" "-00042.pdf";
    QTest::newRow("tous en décembre") << 2018 << 12 << qint64(0) << "?201812????????" "-*.pdf";
    QTest::newRow("cinq chiffres") << 2024 << 1 << qint64(12345) << "?202401????????" "-12345.pdf";
}

void TestConsultationArchive::masque()
{
    QFETCH(int, annee);
    QFETCH(int, mois);
    QFETCH(qint64, patient);
    QFETCH(QString, masque);
    QCOMPARE(MasqueArchives({annee, mois}, patient), masque);
}

// The rows cover both year boundaries, January back to December and December on to January, plus a
// step inside one year.
void TestConsultationArchive::mois_data()
{
    QTest::addColumn<int>("annee");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("anneePrecedente");
    QTest::addColumn<int>("moisPrecedent");
    QTest::addColumn<int>("anneeSuivante");
    QTest::addColumn<int>("moisSuivant");
    QTest::newRow("janvier") << 2019 << 1 << 2018 << 12 << 2019 << 2;
    QTest::newRow("décembre") << 2018 << 12 << 2018 << 11 << 2019 << 1;
    QTest::newRow("juin") << 2019 << 6 << 2019 << 5 << 2019 << 7;
}

// The last check makes the two steps inverses: one month back and one month forward give the same
// value again.
void TestConsultationArchive::mois()
{
    QFETCH(int, annee);
    QFETCH(int, mois);
    QFETCH(int, anneePrecedente);
    QFETCH(int, moisPrecedent);
    QFETCH(int, anneeSuivante);
    QFETCH(int, moisSuivant);
    const MoisArchive m{annee, mois};
    QCOMPARE(m.precedent(), (MoisArchive{anneePrecedente, moisPrecedent}));
    QCOMPARE(m.suivant(), (MoisArchive{anneeSuivante, moisSuivant}));
    QCOMPARE(m.precedent().suivant(), m);
}

// All rows are for 2019. The expected lists are in ascending name order, which puts
// "S20190305101500-00042-2.pdf" before "S20190305101500-00042.pdf" because '-' sorts before '.'.
// That second copy is expected although the mask's fixed "-00042.pdf" ending cannot match it. The
// row for 420 must not pick up 42's copies, and notes.txt is never listed.
void TestConsultationArchive::fichiers_data()
{
    QTest::addColumn<int>("mois");
    QTest::addColumn<qint64>("patient");
    QTest::addColumn<QStringList>("attendus");
    QTest::newRow("42 en mars: trois sortes et la seconde copie")
        << 3 << qint64(42)
        << QStringList{"C20190320093000-00042.pdf", "M20190312080000-00042.pdf", "S20190305101500-00042-2.pdf",
                       "S20190305101500-00042.pdf"};
    QTest::newRow("tous en mars")
        << 3 << qint64(0)
        << QStringList{"C20190320093000-00042.pdf", "M20190312080000-00042.pdf", "S20190305101500-00042-2.pdf",
                       "S20190305101500-00042.pdf", "S20190306101500-00007.pdf", "S20190307101500-00420.pdf"};
    QTest::newRow("420 n'est pas 42") << 3 << qint64(420) << QStringList{"S20190307101500-00420.pdf"};
    QTest::newRow("7 en février") << 2 << qint64(7) << QStringList{};
    QTest::newRow("tous en février") << 2 << qint64(0) << QStringList{"S20190228101500-00042.pdf"};
}

// The last check expects an empty list, not a failure, for a folder that has never been created.
void TestConsultationArchive::fichiers()
{
    QFETCH(int, mois);
    QFETCH(qint64, patient);
    QFETCH(QStringList, attendus);
    Application app;
    Copies(app);
    QCOMPARE(DossierArchivesPdf(), app.fichier("piluliers/Essai"));
    QCOMPARE(FichiersArchives(DossierArchivesPdf(), {2019, mois}, patient), attendus);
    // A dossier without copies yet.
    QVERIFY(FichiersArchives(app.fichier("piluliers/Nouveau"), {2019, mois}, patient).isEmpty());
}

// The clock is set to 10 April 2019 so the window opens on April. A RecordingOpener takes the
// place of the desktop opener, so a double click only records the path, and the opener is unset at
// the end.
void TestConsultationArchive::fenetre()
{
    Application app;
    auto dm = app.ouvreDossier();
    Patients(*dm);
    Copies(app);
    app.horloge.set(rtl::encodeDate(2019, 4, 10));
    ui::RecordingOpener opener;
    ui::setOpener(&opener);

    // From the record of patient 42: he is chosen, April shown.
    TFconsultationArchive w(*dm, 42, nullptr);
    // Index 0 of the patient list is the entry for every patient. With names sorted by surname,
    // BERTRAND is first and the long name second, which is what the check on index 2 expects.
    QCOMPARE(w.CBPatient->itemText(0), QStringLiteral("<Tous les patients>"));
    QCOMPARE(w.CBPatient->itemText(2), QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY D'ESTAING Marie-Bernadette Françoise"));
    QCOMPARE(w.CBPatient->currentText(), QStringLiteral("DURAND Marie (archivé)"));
    QCOMPARE(w.PatientChoisi(), qint64(42));
    QCOMPARE(w.CBMois->currentText(), QStringLiteral("Avril"));
    QCOMPARE(w.EAnnee->text(), QStringLiteral("2019"));
    QCOMPARE(w.Fichiers(), QStringList{"S20190405101500-00042.pdf"});
    // Months are listed from index 0, so index 7 is August, spelled here without its accent.
    QCOMPARE(w.CBMois->itemText(7), QStringLiteral("Aout"));

    // Back a month with the arrow: March, with the second copy.
    w.BtnPrecedent->click();
    QCOMPARE(w.CBMois->currentText(), QStringLiteral("Mars"));
    QCOMPARE(w.Fichiers().size(), 4);
    w.resize(880, 400);
    QVERIFY(w.grab().save(png("consultation-archive.png")));

    // Two steps more: January, then December of the year before.
    w.BtnPrecedent->click();
    w.BtnPrecedent->click();
    QCOMPARE(w.Mois(), (MoisArchive{2019, 1}));
    w.BtnPrecedent->click();
    QCOMPARE(w.CBMois->currentText(), QStringLiteral("Décembre"));
    QCOMPARE(w.EAnnee->text(), QStringLiteral("2018"));
    QVERIFY(w.Fichiers().isEmpty());
    w.BtnSuivant->click();
    QCOMPARE(w.Mois(), (MoisArchive{2019, 1}));
    QCOMPARE(w.EAnnee->text(), QStringLiteral("2019"));

    // Every patient, February chosen in the list.
    w.CBPatient->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand. Patient index 0 means every patient and month index 1 is February, which
    // leaves the one February copy.
    w.CBMois->setCurrentIndex(1);
    emit w.CBMois->activated(1);
    QCOMPARE(w.Mois(), (MoisArchive{2019, 2}));
    QCOMPARE(w.Fichiers(), QStringList{"S20190228101500-00042.pdf"});

    // A double click opens the copy with the desktop's reader.
    emit w.Liste->itemDoubleClicked(w.Liste->item(0));
    // The opener receives the full path inside the dossier folder, and no prompt is shown while it
    // succeeds. Once result is false, the next open fails and must give exactly one error or
    // warning naming the file.
    QCOMPARE(opener.opened, QStringList{QDir(app.fichier("piluliers/Essai")).filePath("S20190228101500-00042.pdf")});
    QVERIFY(app.prompts.shown.empty());
    // Without a reader the user is told.
    opener.result = false;
    emit w.Liste->itemDoubleClicked(w.Liste->item(0));
    QCOMPARE(app.prompts.count("error") + app.prompts.count("warning"), 1);
    QVERIFY(app.prompts.last().contains("S20190228101500-00042.pdf"));
    ui::setOpener(nullptr);
}

// With the clock on 1 March 2019 and patient 42 chosen, the window lists his four March copies.
// Purging is tried without the right, then with the right answering "Non", then "Oui", then on an
// empty list.
void TestConsultationArchive::purge()
{
    Application app;
    auto dm = app.ouvreDossier();
    Patients(*dm);
    Copies(app);
    app.horloge.set(rtl::encodeDate(2019, 3, 1));
    const QDir dossier(DossierArchivesPdf());
    TFconsultationArchive w(*dm, 42, nullptr);
    QCOMPARE(w.Fichiers().size(), 4);

    // A read-only user: a beep, nothing asked or deleted.
    DroitModification = false;
    // Without the right, a click gives one beep and asks no question.
    w.BtnPurger->click();
    QCOMPARE(app.prompts.count("beep"), 1);
    QCOMPARE(app.prompts.count("yesNo"), 0);

    // "Non": nothing deleted.
    DroitModification = true;
    // The question is asked with its exact text, and "Non" leaves the four copies both listed and
    // on disk.
    app.prompts.answers = {ui::Answer::No};
    w.BtnPurger->click();
    QCOMPARE(app.prompts.last(),
             QStringLiteral("Voulez vous supprimer toutes les archives affichées dans le tableau ci-dessous ?"));
    QCOMPARE(w.Fichiers().size(), 4);
    QVERIFY(dossier.exists("S20190305101500-00042-2.pdf"));

    // "Oui": the four listed copies go, the second copy with them; the rest stays.
    app.prompts.answers = {ui::Answer::Yes};
    // Only the four listed copies go. The other patients' copies, February's copy, notes.txt and
    // the copy in piluliers/Autre all stay, with no error or warning.
    w.BtnPurger->click();
    QVERIFY(w.Fichiers().isEmpty());
    for (const QString &nom : {"C20190320093000-00042.pdf", "M20190312080000-00042.pdf",
                               "S20190305101500-00042-2.pdf", "S20190305101500-00042.pdf"})
        QVERIFY2(!dossier.exists(nom), qPrintable(nom));
    for (const QString &nom : {"S20190306101500-00007.pdf", "S20190307101500-00420.pdf", "S20190228101500-00042.pdf",
                               "notes.txt"})
        QVERIFY2(dossier.exists(nom), qPrintable(nom));
    QVERIFY(QFile::exists(app.fichier("piluliers/Autre/S20190305101500-00042.pdf")));
    QCOMPARE(app.prompts.count("error") + app.prompts.count("warning"), 0);

    // An empty list: nothing asked.
    const int questions = app.prompts.count("yesNo");
    w.BtnPurger->click();
    QCOMPARE(app.prompts.count("yesNo"), questions);
    DroitModification = false;
}

void TestConsultationArchive::purgeArreteeParUnFichier()
{
    Application app;
    auto dm = app.ouvreDossier();
    Copies(app);
    app.horloge.set(rtl::encodeDate(2019, 3, 1));
    QDir dossier(DossierArchivesPdf());
    TFconsultationArchive w(*dm, 0, nullptr);
    // Patient 0 shows every patient, so March holds six copies, in name order: C, M, 42's second
    // copy, 42's copy, then 7's and 420's.
    QCOMPARE(w.Fichiers().size(), 6);

    // The third listed copy became something that cannot be deleted (here a
    // folder of that name: the tests may run as the administrator).
    const QString bloque = "S20190305101500-00042-2.pdf";
    QVERIFY(dossier.remove(bloque));
    QVERIFY(QDir().mkpath(dossier.filePath(bloque + "/contenu")));
    DroitModification = true;
    app.prompts.answers = {ui::Answer::Yes};
    // Deletion follows the listed order and stops at the first failure. One message therefore
    // reports both the blocked name and the count of the two copies removed before it.
    w.BtnPurger->click();
    DroitModification = false;
    QCOMPARE(app.prompts.count("error") + app.prompts.count("warning"), 1);
    QVERIFY(app.prompts.last().contains(bloque));
    QVERIFY(app.prompts.last().contains("2 archive(s) supprimée(s)"));
    // Deleted before it: gone; after it: kept; the list shows what is left.
    QVERIFY(!dossier.exists("C20190320093000-00042.pdf"));
    QVERIFY(!dossier.exists("M20190312080000-00042.pdf"));
    QVERIFY(dossier.exists("S20190305101500-00042.pdf"));
    QVERIFY(dossier.exists("S20190306101500-00007.pdf"));
    // The folder named like a copy is absent from the refreshed list, so the listing keeps only
    // files.
    QCOMPARE(w.Fichiers(), (QStringList{"S20190305101500-00042.pdf", "S20190306101500-00007.pdf",
                                         "S20190307101500-00420.pdf"}));
}

QTEST_MAIN(TestConsultationArchive)
#include "test_wconsultationarchive.moc"
