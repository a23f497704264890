/*
 * Checks how services are matched by name and drives the two service dialogs: renaming a service
 * and colouring its patients. Each test opens its own dossier through the Application fixture and
 * seeds it with Patients, one patient per spelling in kServices. It sets the global
 * DroitModification before building a dialog, clicks the dialog's widgets directly, then reads
 * T_PATIENT back in NOPATIENT order with Services or Couleurs. BloquePatient makes one row refuse
 * updates, so the tests can show that a failed change leaves every row as it was.
 */
#include "data/datamodule1.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "patients/choixcouleur.h"
#include "patients/services.h"
#include "patients/wchangeservice.h"
#include "patients/wcolorierservice.h"
#include "platform/report/colors.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Screenshot path: the VELMA_PNG_DIR environment variable if set, otherwise the system temp
// directory, with "velma-" prefixed to the file name.
QString png(const QString &nom)
{
    return qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath()) + "/velma-" + nom;
}

// One patient per spelling of a service; NULL is a patient without one.
const QVariantList kServices = {QString("Médecine"), QString("médecine"), QString("MÉDECINE"), QString("MEDECINE"),
                                QString("Chirurgie"), QVariant(),        QString(""),
                                QString("Soins de suite et de réadaptation gériatrique - aile Nord")};

// The list the main window hands over, as it builds it.
const QStringList kListe = {"<Tous les services>", "MÉDECINE", "MEDECINE", "CHIRURGIE",
                            "SOINS DE SUITE ET DE RÉADAPTATION GÉRIATRIQUE - AILE NORD"};

// Inserts the kServices entries in order as PATIENT 1 to PATIENT 8, each with COULEUR 0. The
// pre-increment makes the first name PATIENT 1, which BloquePatient callers rely on. The
// QVariant() entry binds as NULL, and the "" entry as an empty string.
void Patients(TDatamodule1 &dm)
{
    int i = 0;
    for (const QVariant &s : kServices)
        dm.ADOConnection1.exec("insert into T_PATIENT (Nom, Prenom, Service, COULEUR) values (:n, 'A', :s, 0)",
                               {QString("PATIENT %1").arg(++i), s});
}

// Each patient's service, in the order written; "<null>" for NULL.
QStringList Services(TDatamodule1 &dm)
{
    QStringList l;
    db::Dataset q(&dm.ADOConnection1);
    // The rows come back by NOPATIENT, so the tests' expected lists line up position by position
    // with kServices.
    q.setSql("select SERVICE from T_PATIENT order by NOPATIENT");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        l << (q.FieldByName("SERVICE").isNull() ? QStringLiteral("<null>") : q.FieldByName("SERVICE").asString());
    return l;
}

// Each patient's COULEUR as a 64-bit value, in NOPATIENT order, so the expected lists have one
// entry per kServices element.
QList<qint64> Couleurs(TDatamodule1 &dm)
{
    QList<qint64> l;
    db::Dataset q(&dm.ADOConnection1);
    q.setSql("select COULEUR from T_PATIENT order by NOPATIENT");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        l << q.FieldByName("COULEUR").asLargeInt();
    return l;
}

// Typed key by key, accented letters as a French keyboard sends them.
void Tape(QWidget *w, const QString &texte)
{
    for (const QChar c : texte) {
        // Key_unknown with the character as event text means the widget only sees the text.
        // renomme relies on this to show that the box turns typed letters into capitals.
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &appui);
        QKeyEvent relache(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &relache);
    }
}

// The patient named refuses any change of his row, as a failing disk would
// refuse the write in the middle of a change.
void BloquePatient(TDatamodule1 &dm, const QString &nom)
{
    // raise(abort) makes any UPDATE touching that patient's row fail, so a change spanning several
    // patients breaks partway. The name is spliced into the SQL with arg, so callers pass the bare
    // name.
    dm.ADOConnection1.exec(QStringLiteral("create trigger bloque before update on T_PATIENT when old.NOM = '%1' "
                                          "begin select raise(abort, 'écriture refusée'); end")
                               .arg(nom));
}

} // namespace

class TestServices : public QObject {
    Q_OBJECT
private slots:
    void memeService_data();
    void memeService();
    void renomme_data();
    void renomme();
    void renommeEchoueSansRienChanger();
    void droitRefuse();
    void colorie();
};

// Shows that MemeService ignores case but not accents: "Médecine" matches "MÉDECINE", while
// "MEDECINE" does not. An empty service matches only an empty choice, and "<Tous les services>"
// never matches a real service.
void TestServices::memeService_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("choisi");
    QTest::addColumn<bool>("meme");
    QTest::newRow("minuscules accentuées") << "médecine" << "MÉDECINE" << true;
    QTest::newRow("capitale initiale") << "Médecine" << "MÉDECINE" << true;
    QTest::newRow("sans accent n'est pas avec") << "MEDECINE" << "MÉDECINE" << false;
    QTest::newRow("vide et aucun choix") << "" << "" << true;
    QTest::newRow("vide n'est pas un service") << "" << "CHIRURGIE" << false;
    QTest::newRow("tous les services") << "Chirurgie" << "<Tous les services>" << false;
}

void TestServices::memeService()
{
    QFETCH(QString, service);
    QFETCH(QString, choisi);
    QFETCH(bool, meme);
    QCOMPARE(MemeService(service, choisi), meme);
}

// entree indexes the dialog's sorted list. Row 3 is MÉDECINE, which renames the three case
// variants and leaves MEDECINE alone. Row 2 (MEDECINE) touches only patient 4. With no choice
// (-1), the NULL and empty services both become ACCUEIL. Index 0 changes nothing. New names are
// stored in capitals.
void TestServices::renomme_data()
{
    QTest::addColumn<int>("entree");      // in the window's sorted list; -1: none chosen
    QTest::addColumn<QString>("frappe");  // typed in the box
    QTest::addColumn<QStringList>("apres");
    const QString longue = "Soins de suite et de réadaptation gériatrique - aile Nord";
    // The sorted list: <Tous les services>, CHIRURGIE, MEDECINE, MÉDECINE, SOINS...
    QTest::newRow("toutes les casses et accents")
        << 3 << "gériatrie"
        << QStringList{"GÉRIATRIE", "GÉRIATRIE", "GÉRIATRIE", "MEDECINE", "Chirurgie", "<null>", "", longue};
    QTest::newRow("sans accent seul")
        << 2 << "médecine"
        << QStringList{"Médecine", "médecine", "MÉDECINE", "MÉDECINE", "Chirurgie", "<null>", "", longue};
    QTest::newRow("nouveau nom vide")
        << 1 << "" << QStringList{"Médecine", "médecine", "MÉDECINE", "MEDECINE", "", "<null>", "", longue};
    QTest::newRow("aucun service choisi")
        << -1 << "accueil"
        << QStringList{"Médecine", "médecine", "MÉDECINE", "MEDECINE", "Chirurgie", "ACCUEIL", "ACCUEIL", longue};
    QTest::newRow("tous les services")
        << 0 << "x" << QStringList{"Médecine", "médecine", "MÉDECINE", "MEDECINE", "Chirurgie", "<null>", "", longue};
    QTest::newRow("nom long")
        << 4 << "ssr nord"
        << QStringList{"Médecine", "médecine", "MÉDECINE", "MEDECINE", "Chirurgie", "<null>", "", "SSR NORD"};
}

void TestServices::renomme()
{
    QFETCH(int, entree);
    QFETCH(QString, frappe);
    QFETCH(QStringList, apres);
    Application app;
    auto dm = app.ouvreDossier();
    Patients(*dm);
    // The shared ADOpatient cursor is opened or refreshed so that it holds the rows just inserted
    // before the filter is applied.
    if (dm->ADOpatient.Active())
        dm->ADOpatient.Refresh();
    else
        dm->ADOpatient.Open();
    // A filter keeping only Chirurgie is placed on the shared cursor, so the test can check
    // afterwards that the dialog leaves it unfiltered with every patient.
    dm->ADOpatient.setFilter([](db::Dataset &d) { return d.FieldByName("SERVICE").asString() == "Chirurgie"; });
    dm->ADOpatient.setFiltered(true);
    // Without this right, OK only beeps (see droitRefuse).
    DroitModification = true;

    TFchangeService w(*dm, kListe);
    // The dialog re-sorts kListe: CHIRURGIE comes second here, although it is fourth in the list
    // handed over, and nothing is selected at first.
    QCOMPARE(w.CBService->currentIndex(), -1);
    QCOMPARE(w.CBService->itemText(0), QStringLiteral("<Tous les services>"));
    QCOMPARE(w.CBService->itemText(1), QStringLiteral("CHIRURGIE"));
    w.CBService->setCurrentIndex(entree);
    // Typed key by key: the box keeps capitals.
    Tape(w.ENouveau, frappe);
    QCOMPARE(w.ENouveau->text(), frappe.toUpper());
    // Only the "nom long" row saves a screenshot. The window is shown first so that grab renders
    // the long name in the box.
    if (QTest::currentDataTag() == QByteArray("nom long")) {
        w.CBService->setCurrentIndex(4);
        w.show();
        QVERIFY(w.grab().save(png("change-service.png")));
    }
    w.BtnOk->click();
    // The global right is cleared before the checks, because a failing QCOMPARE returns from the
    // slot and would otherwise leave it set for the next test.
    DroitModification = false;
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // A successful rename shows no prompt at all.
    QVERIFY(app.prompts.shown.empty());
    QCOMPARE(Services(*dm), apres);
    // The shared cursor shows every patient as stored.
    QVERIFY(!dm->ADOpatient.Filtered());
    QCOMPARE(dm->ADOpatient.RecordCount(), int(kServices.size()));
}

// PATIENT 3 is one of the spellings renamed through MÉDECINE, so the update fails partway. The
// test expects exactly one error prompt, every service unchanged and the dialog not accepted.
void TestServices::renommeEchoueSansRienChanger()
{
    Application app;
    auto dm = app.ouvreDossier();
    Patients(*dm);
    BloquePatient(*dm, "PATIENT 3");   // the third spelling of MÉDECINE
    const QStringList avant = Services(*dm);
    DroitModification = true;
    TFchangeService w(*dm, kListe);
    w.CBService->setCurrentIndex(3);
    w.ENouveau->setText("GÉRIATRIE");
    w.BtnOk->click();
    DroitModification = false;
    QCOMPARE(app.prompts.count("error"), 1);
    QCOMPARE(Services(*dm), avant);
    QCOMPARE(w.result(), int(QDialog::Rejected));   // still open
}

// With DroitModification false, each dialog's action beeps once with no message text, and neither
// services nor colours change.
void TestServices::droitRefuse()
{
    Application app;
    auto dm = app.ouvreDossier();
    Patients(*dm);
    const QStringList services = Services(*dm);
    DroitModification = false;

    TFchangeService r(*dm, kListe);
    r.CBService->setCurrentIndex(3);
    r.ENouveau->setText("X");
    r.BtnOk->click();
    TFcolorierservice c(*dm, kListe);
    c.CBService->setCurrentIndex(1);
    c.CBCouleur->setValeur(255);
    c.BtnColorier->click();

    QCOMPARE(app.prompts.count("beep"), 2);
    QCOMPARE(app.prompts.texts(), QStringList{});
    QCOMPARE(Services(*dm), services);
    QCOMPARE(Couleurs(*dm), (QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0}));
}

// The colour dialog keeps kListe in its own order: index 1 is MÉDECINE and index 3 is CHIRURGIE,
// and "<Tous les services>" starts selected. Its colour box offers 16 entries.
void TestServices::colorie()
{
    Application app;
    auto dm = app.ouvreDossier();
    Patients(*dm);
    DroitModification = true;

    TFcolorierservice w(*dm, kListe);
    QCOMPARE(w.CBService->currentText(), QStringLiteral("<Tous les services>"));
    QCOMPARE(w.CBCouleur->count(), 16);

    // A standard colour for MÉDECINE, then another service.
    w.CBService->setCurrentIndex(1);
    w.CBCouleur->setCurrentIndex(w.CBCouleur->findText("Red"));
    // Answering Yes to "colour another service?" keeps the dialog open. MÉDECINE colours the first
    // three patients, not MEDECINE.
    app.prompts.answers = {ui::Answer::Yes};
    w.BtnColorier->click();
    QCOMPARE(app.prompts.last(), QStringLiteral("Colorier un autre service ?"));
    QCOMPARE(w.result(), int(QDialog::Rejected));   // still open
    QCOMPARE(Couleurs(*dm), (QList<qint64>{255, 255, 255, 0, 0, 0, 0, 0}));

    // A colour of the cube for CHIRURGIE: blue, green and red bytes from high to low.
    app.fenetres.script("DialogueCouleur", [](QDialog &d) {
        // The script stands in for the modal colour dialog. QCOMPARE returns without a value on
        // failure, so it is wrapped in a void lambda inside this int-returning script. The check
        // shows the dialog opens on the current colour, 255 read as pure red.
        auto &dialogue = static_cast<QColorDialog &>(d);
        [&] { QCOMPARE(dialogue.currentColor(), QColor(255, 0, 0)); }();
        dialogue.setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(QDialog::Accepted);
    });
    w.BtnAutreCouleur->click();
    // QColor(0x12, 0x34, 0x56) is stored as 0x563412, with red in the low byte, as the comment
    // above states.
    QCOMPARE(w.CBCouleur->valeur(), qint64(0x563412));
    w.CBService->setCurrentIndex(3);
    w.show();
    QVERIFY(w.grab().save(png("colorier-service.png")));
    app.prompts.answers = {ui::Answer::No};
    // Answering No closes the dialog as accepted. Only patient 5 (Chirurgie) takes the new value.
    w.BtnColorier->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(Couleurs(*dm), (QList<qint64>{255, 255, 255, 0, 0x563412, 0, 0, 0}));
    // colorFromBgr turns the stored value back into the colour chosen in the dialog.
    QCOMPARE(report::colorFromBgr(Couleurs(*dm).at(4)), QColor(0x12, 0x34, 0x56));

    // A cancelled colour dialog keeps the colour chosen.
    app.fenetres.scripts.erase("DialogueCouleur");
    // With the script removed, the colour box still holds 0x563412 afterwards.
    w.BtnAutreCouleur->click();
    QCOMPARE(w.CBCouleur->valeur(), qint64(0x563412));

    // A failure in the middle colours nobody.
    BloquePatient(*dm, "PATIENT 2");
    w.CBService->setCurrentIndex(1);
    w.CBCouleur->setValeur(65280);
    w.BtnColorier->click();
    QCOMPARE(app.prompts.count("error"), 1);
    QCOMPARE(Couleurs(*dm), (QList<qint64>{255, 255, 255, 0, 0x563412, 0, 0, 0}));
    DroitModification = false;
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestServices)
#include "test_services.moc"
