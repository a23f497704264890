// The export of a period's takes: the robot file and the own file of a full
// fixture against files written by hand, the rules of the takes and of the
// robot's doses, the extra dose times, commas between digits in the texts,
// the codes, the history rows, the failures, the upload. Every export file
// read is split line by line and its fields counted (LitExport).

#include "exportessai.h"

#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "fixtures/serveurs.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/rtl/cp1252.h"
#include "platform/ui/commande.h"
#include "data/bcb.h"
#include "exchange/finfo.h"

#include <QPlainTextEdit>

#include <QDir>
#include <QFile>
#include <QTest>

using namespace exportessai;

namespace {

// Reads a whole file for a comparison. A file that cannot be opened reads as "<absent>", so
// comparing it with the expected bytes fails rather than passing as an empty file.
QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// The lines that differ, for a failing comparison.
QString Ecarts(const QByteArray &obtenu, const QByteArray &attendu)
{
    // Both sides are decoded as CP1252 lines and compared position by position, up to the longer
    // list. QStringList::value gives an empty string past the end, so an extra or missing line
    // shows against an empty counterpart. Lines are numbered from 1.
    const QStringList o = rtl::fromCp1252Lines(obtenu), a = rtl::fromCp1252Lines(attendu);
    QStringList s;
    for (qsizetype i = 0; i < std::max(o.size(), a.size()); ++i)
        if (o.value(i) != a.value(i))
            s << QStringLiteral("ligne %1\n  obtenu  %2\n  attendu %3").arg(i + 1).arg(o.value(i), a.value(i));
    return s.join(QLatin1Char('\n'));
}

const QStringList kMemo = {
    QStringLiteral("3400931487166  -  DURAND Jean - DELTA GEL : dose de 0,4 que le robot ne peut pas servir (le 18/03/2024 à 08h00)"),
    QStringLiteral("3400931487166  -  DURAND Jean - DELTA GEL : quantité non renseignée (999) (le 18/03/2024 à 12h00)"),
    QStringLiteral("3400931487166  -  DURAND Jean - DELTA GEL : dose de 0,4 que le robot ne peut pas servir (le 19/03/2024 à 08h00)"),
    QStringLiteral("3400931487166  -  DURAND Jean - DELTA GEL : quantité non renseignée (999) (le 19/03/2024 à 12h00)"),
    QStringLiteral("3400931487166  -  DURAND Jean - DELTA GEL : dose de 0,4 que le robot ne peut pas servir (le 20/03/2024 à 08h00)"),
    QStringLiteral("3400931487166  -  DURAND Jean - DELTA GEL : quantité non renseignée (999) (le 20/03/2024 à 12h00)"),
    QStringLiteral("9999999  -  DURAND Jean - ETA CPR"),
    QStringLiteral("9999999  -  DURAND Jean - ETA CPR"),
    QStringLiteral("9999999  -  DURAND Jean - ETA CPR"),
    QStringLiteral("3400930000  -  DURAND Jean - ZETA CPR"),
    QStringLiteral("3400930000  -  DURAND Jean - ZETA CPR"),
    QStringLiteral("3400930000  -  DURAND Jean - ZETA CPR"),
};

} // namespace

// Each slot that touches the dossier builds its own bench, so no test depends on the database or
// output folder of another.
class TestExportPresc : public QObject {
    Q_OBJECT

private slots:
    void fichiersDeReference_data();
    void fichiersDeReference();
    void prises_data();
    void prises();
    void heuresSupplementaires_data();
    void heuresSupplementaires();
    void virgulesEntreChiffres_data();
    void virgulesEntreChiffres();
    void doseDuRobot_data();
    void doseDuRobot();
    void codesUneFoisParExport();
    void exportVide();
    void formatInconnu();
    void fichierImpossible();
    void historiqueRefuse();
    void envoiAuRobot_data();
    void envoiAuRobot();
};

void TestExportPresc::fichiersDeReference_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<int>("champs");
    QTest::addColumn<QChar>("separateur");
    // Each row gives the TYPEEXPORT value, the reference file kept in donnees/, the number of
    // fields per record and their separator.
    QTest::newRow("robot SynMED") << 0 << "export_robot.attendu" << 30 << QChar(',');
    QTest::newRow("Velmaquorin") << 1 << "export_propre.attendu" << 17 << QChar(';');
}

void TestExportPresc::fichiersDeReference()
{
    QFETCH(int, type);
    QFETCH(QString, attendu);
    QFETCH(int, champs);
    QFETCH(QChar, separateur);
    BancExport b;
    const ParametresExport p = b.parametres(type);
    // A previous export of that name is replaced whole.
    QFile ancien(p.chemin());
    // A 20000-byte file stands at the export path. An export that only overwrote the start of it
    // would leave the tail behind and differ from the reference.
    QVERIFY(ancien.open(QIODevice::WriteOnly));
    ancien.write(QByteArray(20000, 'x'));
    ancien.close();

    ExportPresc e(b.dm(), b.dib.get());
    const ResultatExport r = e.Ecrit(p, b.coches());
    const QByteArray obtenu = LitExport(p.chemin(), type);
    const QByteArray reference = BancExport::Attendu(attendu);
    // Compares byte for byte with the reference. On failure, Ecarts lists only the lines that
    // differ.
    QVERIFY2(obtenu == reference, qPrintable(Ecarts(obtenu, reference)));
    // Counts the separators again with the row's own separator, on top of the check LitExport
    // already makes. Empty lines are skipped.
    for (const QString &ligne : rtl::fromCp1252Lines(obtenu))
        if (!ligne.isEmpty())
            QCOMPARE(ligne.count(separateur) + 1, champs);
    // The fixture has takes in the period, so the result is not empty.
    QVERIFY(!r.vide);
    // The robot leaves out what it cannot serve; the own file keeps 999 and the decimals.
    QCOMPARE(r.ecartees.memo, type == 0 ? kMemo : kMemo.mid(6));
    // codeManquant is set in both formats by the code the drug base lacks. doseRefusee is set only
    // for the robot, which left out the 0.4 and 999 doses.
    QCOMPARE(r.ecartees.codeManquant, true);
    QCOMPARE(r.ecartees.doseRefusee, type == 0);
    // Only the export file remains in the output folder, hidden files included, so no temporary or
    // side file is left behind.
    QDir dossier(b.sortie.path());
    QCOMPARE(dossier.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("robot.txt")});

    // One history row per ticked patient, the one no longer in the dossier too.
    QCOMPARE(Historique(b.dm().ADOConnection1),
             (QStringList{QStringLiteral("DURAND Jean (12)|%1|18/03/2024|0|-1|TEST|3").arg(b.patientA),
                          QStringLiteral("MARTIN Zoé (3)|%1|18/03/2024|0|-1|TEST|3").arg(b.patientB),
                          QStringLiteral("ABSENT Paul (7)|999|18/03/2024|0|-1|TEST|3")}));
    // The patients without an identifier have one now.
    for (int no : {b.patientA, b.patientB}) {
        // A GUID read back as text is 38 characters: 36 for the hex digits and dashes, plus the
        // two braces.
        const QString guid =
            b.dm().ADOConnection1.scalar(QStringLiteral("select GUID from T_PATIENT where NOPATIENT = ?"), {no}).toString();
        QVERIFY2(guid.size() == 38 && guid.startsWith(QLatin1Char('{')), qPrintable(guid));
    }
}

void TestExportPresc::prises_data()
{
    QTest::addColumn<int>("indexDebut");
    QTest::addColumn<int>("debut");        // day of March 2024
    QTest::addColumn<int>("fin");          // 0: none
    QTest::addColumn<QString>("numeroOrdo");
    QTest::addColumn<QString>("attendu");  // "day:time=qty ..." over 18..20 March

    // The line has doses of 1, 2 and 0.5, written at 0800, 1830 and 2200 in the expected strings.
    // In the row "débute à la dose 3, finit le 20", the 18th keeps only 1830 and 2200 and the 20th
    // loses its 1830 take. An archive date of 19/03 ends the line after the 19th, an unreadable
    // archive number gives no take at all, and a start on the 21st falls after Dernier.
    QTest::newRow("un seul jour, débute à la dose 3") << 3 << 19 << 19 << ""
                                                      << "19:2200=0.5";
    QTest::newRow("un seul jour, débute le matin") << 1 << 19 << 19 << ""
                                                  << "19:0800=1 19:1830=2 19:2200=0.5";
    QTest::newRow("sans dose de départ") << 0 << 20 << 20 << "" << "20:0800=1 20:1830=2 20:2200=0.5";
    QTest::newRow("débute à la dose 3, finit le 20") << 3 << 18 << 20 << ""
                                                     << "18:1830=2 18:2200=0.5 19:0800=1 19:1830=2 19:2200=0.5 "
                                                        "20:0800=1 20:2200=0.5";
    QTest::newRow("archivée le 19") << 0 << 1 << 31 << "19/03/2024"
                                    << "18:0800=1 18:1830=2 18:2200=0.5 19:0800=1 19:1830=2 19:2200=0.5";
    QTest::newRow("archive illisible") << 0 << 1 << 0 << "ancienne" << "";
    QTest::newRow("hors période") << 0 << 21 << 0 << "" << "";
}

void TestExportPresc::prises()
{
    QFETCH(int, indexDebut);
    QFETCH(int, debut);
    QFETCH(int, fin);
    QFETCH(QString, numeroOrdo);
    QFETCH(QString, attendu);
    essai::Banc banc;
    essai::Ligne l;
    // Eight dose slots, of which only the first, third and last hold a quantity.
    l.qte = {1, 0, 2, 0, 0, 0, 0, 0.5};
    // The expected "2200" shows that this time is not cut down to 2159.
    l.heures[3] = rtl::encodeTime(22, 0) - 1e-10;   // 22:00 stored a hair short
    l.debut = rtl::encodeDate(2024, 3, debut);
    l.fin = fin ? rtl::encodeDate(2024, 3, fin) : 0;
    l.numeroOrdo = numeroOrdo;
    l.indexDebut = indexDebut;
    essai::AjouteLigne(*banc.dm, banc.patient, l);
    // No drug base is passed: this test only reads the patient's lines and works out their takes.
    ExportPresc e(*banc.dm, nullptr);
    const std::vector<LigneExport> lignes = e.LignesDuPatient(banc.patient);
    QCOMPARE(lignes.size(), size_t(1));
    QStringList obtenu;
    // With a presence on every day, the 18th to the 20th all count. Each take prints as
    // day:time=qty, for example 19:2200=0.5.
    for (const Prise &p : PrisesDeLaLigne(lignes[0].ligne, PresenceSemaine::tousLesJours(), Premier, Dernier))
        obtenu << QStringLiteral("%1:%2=%3").arg(rtl::toDate(p.jour).day()).arg(p.heure).arg(p.quantite);
    QCOMPARE(obtenu.join(QLatin1Char(' ')), attendu);
}

void TestExportPresc::heuresSupplementaires_data()
{
    QTest::addColumn<double>("heure");      // HEUREDIV1 as stored
    QTest::addColumn<QString>("attendu");   // the time text of the file
    // Times are stored as fractions of a day. Seconds are dropped (14:45:30 gives 1445), but a
    // time half a millisecond short of 08:30 counts as 0830, and one a hair past midnight stays
    // 0000.
    QTest::newRow("08:00 saisie") << (8 * 60) / 1440.0 << "0800";
    QTest::newRow("14:45:30") << rtl::encodeTime(14, 45, 30) << "1445";
    QTest::newRow("23:59:59") << rtl::encodeTime(23, 59, 59) << "2359";
    QTest::newRow("08:29:59,9995") << rtl::encodeTime(8, 29, 59, 999) + 0.5 / 86400000.0 << "0830";
    QTest::newRow("minuit") << rtl::encodeTime(0, 0) + 1e-10 << "0000";
}

void TestExportPresc::heuresSupplementaires()
{
    // The file and the list of takes left out carry the hour and minute of
    // the stored time, on the day of the take.
    QFETCH(double, heure);
    QFETCH(QString, attendu);
    BancExport b;
    const int no = essai::Patient(b.dm(), QStringLiteral("LEROY"), QStringLiteral("Anne"), QStringLiteral("5"));
    essai::Ligne servie;
    servie.nom = QStringLiteral("KAPPA CPR");
    servie.cip = QStringLiteral("3400931487166");
    // A dose of 1 in the fifth slot, whose time here comes from heures[0], the value under test.
    servie.qte = {0, 0, 0, 0, 1, 0, 0, 0};
    servie.heures[0] = heure;
    essai::AjouteLigne(b.dm(), no, servie);
    // A copy with a dose of 0.4 at the same time. The robot cannot serve it, so it goes to the
    // list of left-out takes with that same time.
    essai::Ligne ecartee = servie;
    ecartee.nom = QStringLiteral("LAMBDA CPR");
    ecartee.qte = {0, 0, 0, 0, 0.4, 0, 0, 0};
    essai::AjouteLigne(b.dm(), no, ecartee);
    const ParametresExport p = b.parametres(0);
    ExportPresc e(b.dm(), b.dib.get());
    // Only this patient is ticked, so the file holds just the served line, once per day.
    const ResultatExport r = e.Ecrit(p, {{no, QStringLiteral("LEROY Anne (5)")}});
    const QStringList lignes = rtl::fromCp1252Lines(LitExport(p.chemin(), 0));
    QCOMPARE(lignes.size(), 3);
    const QStringList jours = {QStringLiteral("18032024"), QStringLiteral("19032024"), QStringLiteral("20032024")};
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QStringList champs = lignes[i].split(QLatin1Char(','));
        QCOMPARE(champs.value(0), jours[i]);
        QCOMPARE(champs.value(1), attendu);
    }
    QCOMPARE(r.ecartees.memo.size(), 3);
    // The list writes the time as 14h45 where the file writes 1445.
    const QString heureListe = attendu.left(2) + QLatin1Char('h') + attendu.mid(2);
    for (qsizetype i = 0; i < r.ecartees.memo.size(); ++i)
        QVERIFY2(r.ecartees.memo[i].endsWith(QStringLiteral("(le %1/03/2024 à %2)").arg(18 + i).arg(heureListe)),
                 qPrintable(r.ecartees.memo[i]));
}

void TestExportPresc::virgulesEntreChiffres_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("robot SynMED") << 0;
    QTest::newRow("Velmaquorin") << 1;
}

void TestExportPresc::virgulesEntreChiffres()
{
    // A comma between two digits in a label, a remark or the dossier's
    // identifier is a separator all the same: it becomes a blank, and every
    // record keeps its number of fields.
    QFETCH(int, type);
    BancExport b;
    // The identifier "ID 42,1" has a comma between two digits; it is expected as "ID 42 1" in
    // every record.
    essai::Reglage(b.dm(), QStringLiteral("IDDOSSIER"), QStringLiteral("ID 42,1"));
    const int no = essai::Patient(b.dm(), QStringLiteral("LEROY"), QStringLiteral("Anne"), QStringLiteral("5"));
    essai::Ligne l;
    l.nom = QStringLiteral("FLUDEX LP 1,5MG CPR");
    l.cip = QStringLiteral("3400935955838");
    l.qte = {1.5, 0, 0, 0, 0, 0, 0, 0};
    l.remarque = QStringLiteral("1,5 cp si douleur");
    essai::AjouteLigne(b.dm(), no, l);
    const ParametresExport p = b.parametres(type);
    ExportPresc e(b.dm(), b.dib.get());
    std::vector<PatientCoche> coches = b.coches();
    coches.push_back({no, QStringLiteral("LEROY Anne (5)")});
    e.Ecrit(p, coches);
    const QStringList lignes = rtl::fromCp1252Lines(LitExport(p.chemin(), type));
    QStringList fludex;
    for (const QString &ligne : lignes)
        if (ligne.contains(QStringLiteral("3400935955838")))
            fludex << ligne;
    // The patient number follows the cleaned identifier directly, so patient 13 would give "ID 42
    // 113".
    const QString identifiant = QStringLiteral("ID 42 1%1").arg(no);
    if (type == 0) {
        // 1.5: a line of 1 and a line of a half, each day.
        QCOMPARE(fludex.size(), 6);
        for (const QString &ligne : fludex) {
            const QStringList champs = ligne.split(QLatin1Char(','));
            QCOMPARE(champs.size(), 30);
            // Field 23 holds the remark, and its comma between digits has become a blank.
            QCOMPARE(champs[23], QStringLiteral("1 5 cp si douleur"));
            QCOMPARE(champs[29], identifiant);
        }
    } else {
        QCOMPARE(fludex.size(), 3);
        for (const QString &ligne : fludex) {
            const QStringList champs = ligne.split(QLatin1Char(';'));
            QCOMPARE(champs.size(), 17);
            // The label loses its comma, but field 4 keeps the quantity written with a decimal
            // comma.
            QCOMPARE(champs[3], QStringLiteral("FLUDEX LP 1 5MG CPR"));
            QCOMPARE(champs[4], QStringLiteral("1,5"));
            QCOMPARE(champs[16], identifiant);
        }
    }
    // The other patients' records carry the identifier cleaned the same way.
    QCOMPARE(lignes.size() - fludex.size(), 38);
    const QChar separateur = type == 0 ? QLatin1Char(',') : QLatin1Char(';');
    for (const QString &ligne : lignes)
        QVERIFY2(ligne.section(separateur, -1).startsWith(QStringLiteral("ID 42 1")), qPrintable(ligne));
}

void TestExportPresc::doseDuRobot_data()
{
    QTest::addColumn<double>("quantite");
    QTest::addColumn<QString>("entier");
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<bool>("refusee");
    // Each row gives the whole pieces, the robot's code for the remaining part, and whether the
    // dose is refused. 1.66, held as 1.6599…, must not be refused, and 0.999 counts as one whole
    // piece. A dose with a part the robot cannot serve is refused whole: 1.4 gives nothing, not 1.
    QTest::newRow("1,5") << 1.5 << "1" << "-21" << false;
    QTest::newRow("0,5") << 0.5 << "" << "-21" << false;
    QTest::newRow("1,66 stocké 1,6599…") << 1.66 << "1" << "-32" << false;
    QTest::newRow("0,33") << 0.33 << "" << "-31" << false;
    QTest::newRow("0,333") << 0.333 << "" << "-31" << false;
    QTest::newRow("2,75") << 2.75 << "2" << "-43" << false;
    QTest::newRow("3") << 3.0 << "3" << "" << false;
    QTest::newRow("0,999 : une pièce") << 0.999 << "1" << "" << false;
    QTest::newRow("999 : quantité manquante") << 999.0 << "" << "" << true;
    QTest::newRow("0,4") << 0.4 << "" << "" << true;
    QTest::newRow("1,4 : la part entière non plus") << 1.4 << "" << "" << true;
    QTest::newRow("0,001") << 0.001 << "" << "" << true;
    QTest::newRow("négative") << -1.0 << "" << "" << true;
}

void TestExportPresc::doseDuRobot()
{
    QFETCH(double, quantite);
    QFETCH(QString, entier);
    QFETCH(QString, fraction);
    QFETCH(bool, refusee);
    const DoseRobot d = DoseDuRobot(quantite);
    // A refusal shows as a non-empty reason text.
    QCOMPARE(d.refus.isEmpty(), !refusee);
    QCOMPARE(d.entier, entier);
    QCOMPARE(d.fraction, fraction);
}

void TestExportPresc::codesUneFoisParExport()
{
    BancExport b;
    CodesExport codes(&b.dib->ADOMyConnection);
    // Each code that needs the base costs one query, and the answer is kept whether a code was
    // found or not. The repeated 3327291 and 9999999 each ask once, and the CIS code makes the
    // third query. The 10-character code, the empty one and the 13-character one never query.
    QCOMPARE(codes.code13(QStringLiteral("3327291")), QStringLiteral("3400933272913"));
    QCOMPARE(codes.code13(QStringLiteral("3327291")), QStringLiteral("3400933272913"));
    QCOMPARE(codes.code13(kCis), QStringLiteral("3400930981452"));   // PREVISCAN before PRODUIT by label
    QCOMPARE(codes.code13(QStringLiteral("9999999")), QString());
    QCOMPARE(codes.code13(QStringLiteral("9999999")), QString());
    QCOMPARE(codes.code13(QStringLiteral("3400930000")), QString());
    QCOMPARE(codes.code13(QString()), QString());
    QCOMPARE(codes.code13(QStringLiteral("3400931487166")), QStringLiteral("3400931487166"));
    QCOMPARE(codes.requetes, 3);
    // A row whose 13-character code is empty gives no code.
    b.dib->ADOMyConnection.exec(QStringLiteral("update T_BCB set CODECIP13 = '' where CODECIP = ?"),
                                {EncodeBcb(QStringLiteral("3148716"))});
    // A new instance, which reads the base as it stands after the update.
    CodesExport autres(&b.dib->ADOMyConnection);
    QCOMPARE(autres.code13(QStringLiteral("3148716")), QString());
    // Without a drug base, a short code finds nothing.
    CodesExport sansBase(nullptr);
    QCOMPARE(sansBase.code13(QStringLiteral("3327291")), QString());
}

void TestExportPresc::exportVide()
{
    BancExport b;
    ParametresExport p = b.parametres(0);
    p.premier = p.dernier = rtl::encodeDate(2023, 6, 1);   // before every line
    ExportPresc e(b.dm(), b.dib.get());
    // Exporte still reports success for an empty period, and the three ticked patients still get
    // their history rows.
    QVERIFY(e.Exporte(p, b.coches()));
    QCOMPARE(LitExport(p.chemin(), 0), QByteArray());
    // The user sees only the empty-export notice, and no list window opens.
    QCOMPARE(b.banc.app->prompts.texts(), QStringList{kExportVide});
    QCOMPARE(Historique(b.dm().ADOConnection1).size(), 3);
    QCOMPARE(b.banc.app->fenetres.count(QStringLiteral("TFinfo")), 0);
}

void TestExportPresc::formatInconnu()
{
    // TYPEEXPORT 2: neither the robot's file nor the own one, so nothing.
    BancExport b;
    const ParametresExport p = b.parametres(2);
    ExportPresc e(b.dm(), b.dib.get());
    // Exporte returns false, and no file, message or history row appears.
    QVERIFY(!e.Exporte(p, b.coches()));
    QVERIFY(!QFile::exists(p.chemin()));
    QVERIFY(b.banc.app->prompts.texts().isEmpty());
    QVERIFY(Historique(b.dm().ADOConnection1).isEmpty());
}

void TestExportPresc::fichierImpossible()
{
    BancExport b;
    ParametresExport p = b.parametres(0);
    // A folder that does not exist, so the export file cannot be created there.
    p.dossier = b.sortie.filePath(QStringLiteral("absent"));
    ExportPresc e(b.dm(), b.dib.get());
    // ui::execute reports false: the error ends the run before it completes.
    QVERIFY(!ui::execute([&] { e.Exporte(p, b.coches()); }));
    QCOMPARE(b.banc.app->prompts.count(QStringLiteral("error")), 1);
    QVERIFY2(b.banc.app->prompts.last().startsWith(kImpossibleCreerFichier), qPrintable(b.banc.app->prompts.last()));
    QCOMPARE(b.banc.app->prompts.texts().size(), 1);
    // No history row is written and no patient is given an identifier.
    QVERIFY(Historique(b.dm().ADOConnection1).isEmpty());
    QCOMPARE(b.dm().ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT where coalesce(GUID, '') <> ''"))
                 .toInt(),
             0);
}

void TestExportPresc::historiqueRefuse()
{
    // Another workstation holds the dossier's write lock: the file is
    // written, the rows are not, and the user is told once.
    BancExport b;
    const ParametresExport p = b.parametres(1);
    // A short busy timeout makes the locked write fail within about 100 ms instead of waiting; it
    // is set back to 5000 after the export.
    db::Connection::setBusyTimeoutMs(100);
    db::Connection autre;
    autre.open(CheminBase);
    // A second connection opens a transaction and writes to T_MISC, holding the write lock until
    // its rollback.
    autre.beginTransaction();
    autre.exec(QStringLiteral("update T_MISC set RESNOM = RESNOM"));
    ExportPresc e(b.dm(), b.dib.get());
    const bool fini = ui::execute([&] { e.Exporte(p, b.coches()); });
    // The lock is released and the timeout restored before any check, since a failing check
    // returns from the slot at once.
    autre.rollback();
    autre.close();
    db::Connection::setBusyTimeoutMs(5000);
    QVERIFY(!fini);
    // The file is complete even though writing the history rows failed.
    QCOMPARE(LitExport(p.chemin(), 1), BancExport::Attendu(QStringLiteral("export_propre.attendu")));
    QCOMPARE(b.banc.app->prompts.count(QStringLiteral("error")), 1);
    QVERIFY(Historique(b.dm().ADOConnection1).isEmpty());
    // The identifiers were not kept either.
    QCOMPARE(b.dm().ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT where coalesce(GUID, '') <> ''"))
                 .toInt(),
             0);
}

void TestExportPresc::envoiAuRobot_data()
{
    QTest::addColumn<bool>("serveurArrete");
    QTest::newRow("envoyé") << false;
    QTest::newRow("serveur arrêté") << true;
}

void TestExportPresc::envoiAuRobot()
{
    QFETCH(bool, serveurArrete);
    BancExport b;
    QTemporaryDir racine;
    // The robot's previous file, longer than the new one.
    QFile ancien(racine.filePath(QStringLiteral("robot.txt")));
    QVERIFY(ancien.open(QIODevice::WriteOnly));
    // 100000 bytes, longer than the new export, so a partial overwrite would leave trailing 'y's.
    ancien.write(QByteArray(100000, 'y'));
    ancien.close();
    // An FTP server fixture serving racine, with the account synmed / robot.
    fixtures::ServeurFtp serveur(racine.path(), QStringLiteral("synmed"), QStringLiteral("robot"));
    essai::Reglage(b.dm(), QStringLiteral("ROBOTFTP"), QStringLiteral("127.0.0.1"));
    essai::Reglage(b.dm(), QStringLiteral("ROBOTIDFTP"), QStringLiteral("synmed"));
    // The host, user and password settings match the server fixture's account.
    essai::Reglage(b.dm(), QStringLiteral("TOBOTPSWFTP"), QStringLiteral("robot"));
    ParametresExport p = b.parametres(0);
    p.portFtp = serveur.port();
    if (serveurArrete)
        serveur.arrete();
    QStringList memo;
    // When TFinfo opens, its memo lines are captured and the dialog is accepted.
    b.banc.app->fenetres.script(QStringLiteral("TFinfo"), [&](QDialog &d) {
        memo = static_cast<TFinfo &>(d).Memo1->toPlainText().split(QLatin1Char('\n'));
        return int(QDialog::Accepted);
    });
    ExportPresc e(b.dm(), b.dib.get());
    // In both cases the run completes: a failed upload does not stop the export.
    QVERIFY(ui::execute([&] { e.Exporte(p, b.coches()); }));

    const QStringList messages = b.banc.app->prompts.texts();
    if (serveurArrete) {
        // Two messages: the error naming the host, then the end message.
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[0].contains(QStringLiteral("127.0.0.1")), qPrintable(messages[0]));
        QCOMPARE(b.banc.app->prompts.shown.front().kind, QStringLiteral("error"));
        // The server's previous file is left untouched.
        QCOMPARE(lit(racine.filePath(QStringLiteral("robot.txt"))), QByteArray(100000, 'y'));
    } else {
        QCOMPARE(messages.size(), 1);
        // The 100000-byte file is replaced whole by the new export.
        QCOMPARE(LitExport(racine.filePath(QStringLiteral("robot.txt")), 0),
                 BancExport::Attendu(QStringLiteral("export_robot.attendu")));
        const QStringList commandes = serveur.commandes();
        // The file is sent in binary and stored under the same name; no DELE is ever sent, so STOR
        // alone replaces it.
        QVERIFY2(commandes.contains(QStringLiteral("STOR robot.txt")), qPrintable(commandes.join(QLatin1Char('|'))));
        QVERIFY(commandes.contains(QStringLiteral("TYPE I")));
        for (const QString &c : commandes)
            QVERIFY2(!c.startsWith(QStringLiteral("DELE")), qPrintable(c));
    }
    // The end message and the list always follow.
    QCOMPARE(messages.last(), kExportEcartees);
    QCOMPARE(b.banc.app->fenetres.count(QStringLiteral("TFinfo")), 1);
    QCOMPARE(memo, kMemo);
    // The local copy in the output folder matches the reference as well.
    QCOMPARE(LitExport(p.chemin(), 0), BancExport::Attendu(QStringLiteral("export_robot.attendu")));
}

QTEST_MAIN(TestExportPresc)
#include "test_exportpresc.moc"
