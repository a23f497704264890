// The window "Export des données" on the main list's query: its order, the
// sort box, the lone patient ticked, the period buttons, the settings kept,
// the checks of "&Exporter", an export run from it, a format the window does
// not offer; a picture of the window with many long names.

#include "exportessai.h"

#include "exchange/fexportpresc.h"
#include "fixtures/dossiers.h"
#include "platform/db/connection.h"
#include "platform/ui/filedialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace exportessai;

namespace {

// The main list as the main window hands it: its lines, the order line last.
const QStringList kRequete = {QStringLiteral("select * from T_PATIENT"), QStringLiteral("where NOM <> :exclu"),
                              QStringLiteral("order by NumeroChambre desc")};
// Bound to the ":exclu" placeholder of kRequete, so every patient whose NOM is not PERSONNE stays
// in the list.
const QVariantMap kParametres = {{QStringLiteral("exclu"), QStringLiteral("PERSONNE")}};

// Reads each line through the frame, one for each index of w.liste, so a comparison sees the rows
// in the order shown after any re-sort.
QStringList Lignes(const TFexportPresc &w)
{
    QStringList l;
    for (int i = 0; i < w.liste.count(); ++i)
        l << w.cadre->texte(i);
    return l;
}

} // namespace

class TestFexportPresc : public QObject {
    Q_OBJECT

private slots:
    void ordreEtTri();
    void seulPatientCoche();
    void periodeEtReglages();
    void parametrageIncomplet_data();
    void parametrageIncomplet();
    void exportDepuisLaFenetre();
    void formatInconnu();
    void image();
};

// Checks that the window keeps the query's own order until a sort is chosen, then that each sort
// choice reorders the rows while a tick stays with its patient rather than with its row.
void TestFexportPresc::ordreEtTri()
{
    BancExport b;
    essai::Patient(b.dm(), QStringLiteral("ALLARD"), QStringLiteral("Luc"), QStringLiteral("7"));
    TFexportPresc w(b.dm(), b.dib.get(), kRequete, kParametres);
    w.show();
    // The main list's order (rooms from the highest), every patient of it.
    QCOMPARE(Lignes(w), (QStringList{"ALLARD Luc (7)", "MARTIN Zoé (3)", "DURAND Jean (12)"}));
    // There are two sort choices and none is selected at first (index -1). That is why the rows
    // still follow "order by NumeroChambre desc", which compares rooms as text: "7" > "3" > "12".
    QCOMPARE(w.cadre->ComboTri->count(), 2);
    QCOMPARE(w.cadre->ComboTri->currentIndex(), -1);
    // Ticks the second row, MARTIN Zoé. Sorting by name moves her to the third row, and the tick
    // must move with her.
    w.cadre->coche(1, true);
    // The sort box reorders; the ticks follow their patients.
    w.cadre->ComboTri->setCurrentIndex(0);
    // Index 0 sorts by name: ALLARD, DURAND, MARTIN.
    QCOMPARE(Lignes(w), (QStringList{"ALLARD Luc (7)", "DURAND Jean (12)", "MARTIN Zoé (3)"}));
    QVERIFY(w.cadre->coche(2));
    QVERIFY(!w.cadre->coche(0) && !w.cadre->coche(1));
    // Index 1 sorts by room, ascending, on the stored text.
    w.cadre->ComboTri->setCurrentIndex(1);
    // By room as stored (text): "12" before "3" before "7".
    QCOMPARE(Lignes(w), (QStringList{"DURAND Jean (12)", "MARTIN Zoé (3)", "ALLARD Luc (7)"}));
    // After both re-sorts there is still exactly one tick, and its id is the fixture's patientB,
    // so MARTIN Zoé is patientB.
    QCOMPARE(w.liste.patientsCoches().size(), size_t(1));
    QCOMPARE(w.liste.patientsCoches()[0].first, b.patientB);
}

// A query that returns a single patient: the window ticks that lone patient by itself, with no
// click.
void TestFexportPresc::seulPatientCoche()
{
    BancExport b;
    TFexportPresc w(b.dm(), b.dib.get(),
                    {QStringLiteral("select * from T_PATIENT where NOM = 'MARTIN'"), QStringLiteral("order by NOM")}, {});
    w.show();
    QCOMPARE(Lignes(w), QStringList{"MARTIN Zoé (3)"});
    QVERIFY(w.cadre->coche(0));
}

void TestFexportPresc::periodeEtReglages()
{
    BancExport b;
    // Fixes the clock at 1 March 2024, 09:00. The default period is then 01/03 to 07/03, the start
    // plus six days.
    b.banc.app->horloge.set(rtl::encodeDate(2024, 3, 1) + rtl::encodeTime(9, 0));
    ui::ScriptedFileDialogs dialogues;
    // Scripted dialogs answer the folder prompt from their answers queue. They are unset again
    // once the window has been destroyed.
    ui::setFileDialogs(&dialogues);
    {
        TFexportPresc w(b.dm(), b.dib.get(), kRequete, kParametres);
        QCOMPARE(w.DateDebut->date(), QDate(2024, 3, 1));
        QCOMPARE(w.DateFin->date(), QDate(2024, 3, 7));
        // Plus28 sets the end to the start + 27 days, so 01/03 gives 28/03. Plus7 likewise gives
        // the start + 6 days: 10/03 gives 16/03.
        w.Plus28->click();
        QCOMPARE(w.DateFin->date(), QDate(2024, 3, 28));
        w.DateDebut->setDate(QDate(2024, 3, 10));
        w.Plus7->click();
        QCOMPARE(w.DateFin->date(), QDate(2024, 3, 16));
        QCOMPARE(w.DBNom->text(), QStringLiteral("robot.txt"));
        QVERIFY(w.RobotSynMed->isChecked());
        // Queued before the click so that the folder dialog opened by BDossier returns this path.
        dialogues.answers.push_back(QStringLiteral("/srv/robot/entree"));
        w.BDossier->click();
        w.Velmaquorin->setChecked(true);
        w.DBNom->setText(QStringLiteral("export.csv"));
        // The window closes with BFermer and is destroyed at the end of the block before the
        // dossier is read. The values checked below are therefore the ones written at the close.
        w.BFermer->click();
    }
    ui::setFileDialogs(nullptr);
    // Kept in the dossier at the close.
    const QVariantList r = {b.dm().ADOConnection1.scalar(QStringLiteral("select TYPEEXPORT from T_MISC")),
                            b.dm().ADOConnection1.scalar(QStringLiteral("select DOSSIEREXPORT from T_MISC")),
                            b.dm().ADOConnection1.scalar(QStringLiteral("select NOMEXPORT from T_MISC"))};
    // With Velmaquorin checked, the stored export type is 1.
    QCOMPARE(r[0].toInt(), 1);
    QCOMPARE(r[1].toString(), QStringLiteral("/srv/robot/entree"));
    QCOMPARE(r[2].toString(), QStringLiteral("export.csv"));
}

void TestFexportPresc::parametrageIncomplet_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<int>("jours");   // last day - first day
    // Each row breaks one rule of the export: an empty file name, an empty folder, or a last day
    // before the first (jours -1).
    QTest::newRow("sans nom") << "" << "dossier" << 0;
    QTest::newRow("sans dossier") << "robot.txt" << "" << 0;
    QTest::newRow("période à l'envers") << "robot.txt" << "dossier" << -1;
}

void TestFexportPresc::parametrageIncomplet()
{
    QFETCH(QString, nom);
    QFETCH(QString, dossier);
    QFETCH(int, jours);
    BancExport b;
    TFexportPresc w(b.dm(), b.dib.get(), kRequete, kParametres);
    w.show();
    // Button4 ticks every patient, so the refusal comes from the settings and not from an empty
    // selection.
    w.cadre->Button4->click();
    w.DBNom->setText(nom);
    // An empty row value clears the folder; any other value uses the real output folder. This way
    // only the field that the row names is wrong.
    w.DBDossier->setText(dossier.isEmpty() ? QString() : b.sortie.path());
    w.DateFin->setDate(w.DateDebut->date().addDays(jours));
    w.BExporter->click();
    // A single message, the window stays open, and no file reaches the output folder.
    QCOMPARE(b.banc.app->prompts.texts(), QStringList{kErreurParametrage});
    QVERIFY(w.isVisible());
    QVERIFY(QDir(b.sortie.path()).entryList(QDir::Files).isEmpty());
}

void TestFexportPresc::exportDepuisLaFenetre()
{
    BancExport b;
    TFexportPresc w(b.dm(), b.dib.get(), kRequete, kParametres);
    w.show();
    // Premier and Dernier bound the period whose lines the reference file holds.
    w.DateDebut->setDate(rtl::toDate(Premier));
    w.DateFin->setDate(rtl::toDate(Dernier));
    // Nothing ticked: nothing happens.
    w.BExporter->click();
    QVERIFY(w.isVisible());
    QVERIFY(b.banc.app->prompts.texts().isEmpty());
    w.Velmaquorin->setChecked(true);
    // ALLARD is not added in this test, so descending text order of "3" and "12" puts MARTIN in
    // row 0.
    w.cadre->coche(0, true);   // MARTIN Zoé, room 3 first
    w.BExporter->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(b.banc.app->prompts.texts(), QStringList{kExportComplet});
    const QByteArray attendu = BancExport::Attendu(QStringLiteral("export_propre.attendu"));
    // Zoé's three lines: the last three of the reference file.
    QList<QByteArray> lignes = attendu.split('\n');
    // The file ends with a line break, so split leaves an empty last element. Dropping it makes
    // lignes.size() - 3 point at the last three real lines.
    lignes.removeLast();   // after the last CR LF
    QByteArray troisDernieres;
    for (const QByteArray &l : lignes.mid(lignes.size() - 3))
        troisDernieres += l + '\n';
    QCOMPARE(LitExport(QDir(b.sortie.path()).filePath(QStringLiteral("robot.txt")), 1), troisDernieres);
    // One history row for the export: the patient's label, her id, then the recorded fields.
    QCOMPARE(Historique(b.dm().ADOConnection1), QStringList{QStringLiteral("MARTIN Zoé (3)|%1|18/03/2024|0|-1|TEST|3").arg(b.patientB)});
}

void TestFexportPresc::formatInconnu()
{
    // A format no button offers: "&Exporter" writes nothing, records
    // nothing, says nothing, and the dossier keeps its format.
    BancExport b;
    // Stores a TYPEEXPORT value that neither radio button stands for.
    essai::Reglage(b.dm(), QStringLiteral("TYPEEXPORT"), 2);
    TFexportPresc w(b.dm(), b.dib.get(), kRequete, kParametres);
    w.show();
    QVERIFY(!w.RobotSynMed->isChecked() && !w.Velmaquorin->isChecked());
    w.DateDebut->setDate(rtl::toDate(Premier));
    w.DateFin->setDate(rtl::toDate(Dernier));
    w.cadre->Button4->click();
    // Patients are ticked, so any silence from "&Exporter" comes from the format and not from an
    // empty selection.
    QVERIFY(!w.liste.patientsCoches().empty());
    w.BExporter->click();
    QVERIFY(!w.isVisible());
    QVERIFY(b.banc.app->prompts.texts().isEmpty());
    // QDir::Hidden also lists hidden files, so even a hidden temporary file left by a partial
    // export would fail the check.
    QVERIFY(QDir(b.sortie.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(Historique(b.dm().ADOConnection1).isEmpty());
    QCOMPARE(b.dm().ADOConnection1.scalar(QStringLiteral("select TYPEEXPORT from T_MISC")).toInt(), 2);
    QCOMPARE(b.banc.app->fenetres.count(QStringLiteral("TFinfo")), 0);
}

void TestFexportPresc::image()
{
    BancExport b;
    // Adds 90 patients with long hyphenated names and rooms "100B" to "189B" to the fixture's two,
    // which gives the 92 checked below.
    for (int i = 0; i < 90; ++i)
        essai::Patient(b.dm(), QStringLiteral("DE LA FONTAINE-MARTIN %1").arg(i), QStringLiteral("Marie-Christine"),
                       QStringLiteral("%1B").arg(100 + i));
    TFexportPresc w(b.dm(), b.dib.get(), kRequete, kParametres);
    w.resize(1280, 760);
    w.show();
    w.cadre->Button4->click();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The picture is saved only when VELMA_PNG_DIR is set; the counts are checked either way.
    const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QStringLiteral("fexportpresc.png")));
    QCOMPARE(w.liste.count(), 92);
    QCOMPARE(w.liste.patientsCoches().size(), size_t(92));
}

QTEST_MAIN(TestFexportPresc)
#include "test_fexportpresc.moc"
