// The TITAN XML files, small and large, and Euraf's: the same orders in both
// layouts give the same table; what is written into a real dossier; the take
// rules, the summary of recent orders, and a file that stops its reading.

#include "banc.h"
#include "data/preferences.h"
#include "exchange/importation.h"
#include "exchange/lecteursxml.h"
#include "platform/db/connection.h"
#include "tablesessai.h"

#include <QFile>
#include <QtTest>

using banc::Banc;

namespace {

// Reads a fixture from the test data folder under the source tree; a missing or unreadable file
// gives an empty byte array instead of stopping, so the test then fails at its comparisons.
QByteArray Donnees(const QString &nom)
{
    QFile f(QStringLiteral(VELMA_SOURCE_DIR "/tests/exchange/donnees/") + nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Read options with four take-time windows, for the tests that call LitTitanXml directly; the
// import tests load a new workstation's preferences instead. The take at 08:00 used throughout
// lies between the first start (06:00) and the first end (09:00).
OptionsLecture Lecture()
{
    OptionsLecture o;
    o.fenetres.debut = {rtl::encodeTime(6, 0), rtl::encodeTime(11, 0), rtl::encodeTime(18, 0), rtl::encodeTime(20, 0)};
    o.fenetres.fin = {rtl::encodeTime(9, 0), rtl::encodeTime(13, 59), rtl::encodeTime(19, 59), rtl::encodeTime(23, 0)};
    return o;
}

// Import options for the given format that add to the dossier, since remplacer is false. The
// formats used here are 17 (small TITAN), 7 (large TITAN) and 12 (Euraf).
OptionsImport MiseAJour(int format)
{
    OptionsImport o;
    o.format = format;
    o.remplacer = false;
    return o;
}

/// A large file of one order for P1 starting on 1 March 2024 with one drug
/// taken on the days given, at 08:00.
QByteArray GrosJours(const QList<int> &jours)
{
    // The order date and the start date are both 1 March, so a take on any listed day is on or
    // after the start. There is no XML declaration before ORDERS.
    QByteArray x = "<ORDERS>\n<ORDERINFO>\n<ORDERDT>20240301</ORDERDT>\n<ORDERSTARTDT>20240301</ORDERSTARTDT>\n"
                   "<PTNTITEM><PTNTID>P1</PTNTID>\n<PTNTNOM>UN</PTNTNOM>\n</PTNTITEM>\n"
                   "<MEDITEM><MEDID>3148716</MEDID>\n<MEDNOM>DOLIPRANE</MEDNOM>\n";
    // Each day gives one MEDITEMDOSE block, with the day padded to two digits: 3 becomes "03",
    // which gives TAKEDT 20240303.
    for (int j : jours)
        x += QStringLiteral("<MEDITEMDOSE><TAKEDT>202403%1</TAKEDT>\n<TAKETIME>0800</TAKETIME>\n<TAKEQTY>1</TAKEQTY>\n"
                            "</MEDITEMDOSE>\n")
                 .arg(j, 2, 10, QLatin1Char('0'))
                 .toUtf8();
    return x + "</MEDITEM>\n</ORDERINFO>\n</ORDERS>\n";
}

/// One order for P1 of one drug with its note and one take with its note, in
/// the layout of format 17 (small TITAN), 7 (large TITAN) or 12 (Euraf).
QByteArray DeuxNotes(int format, const QString &noteMedicament, const QString &notePrise)
{
    QStringList x = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"};
    // Euraf wraps the order in EURAF/ORDONNANCE, with DATEPRESC, NOMBEN, and CIP and LIBELLE
    // inside LIGNEPRESC. Formats 17 and 7 share the same ORDERS/ORDERINFO/MEDITEM text and differ
    // only in the reader.
    if (format == 12)
        x << "<EURAF>" << "<ORDONNANCE>" << "<DATEPRESC>20240301</DATEPRESC>" << "<PTNTID>P1</PTNTID>"
          << "<NOMBEN>UN</NOMBEN>" << "<LIGNEPRESC>" << "<CIP>1234567</CIP>" << "<LIBELLE>FLUDEX LP 1,5MG CPR</LIBELLE>";
    else
        x << "<ORDERS>" << "<ORDERINFO>" << "<ORDERDT>20240301</ORDERDT>" << "<ORDERSTARTDT>20240301</ORDERSTARTDT>"
          << "<PTNTITEM><PTNTID>P1</PTNTID>" << "<PTNTNOM>UN</PTNTNOM>" << "</PTNTITEM>" << "<MEDITEM><MEDID>1234567</MEDID>"
          << "<MEDNOM>FLUDEX LP 1,5MG CPR</MEDNOM>";
    // An empty note leaves its element out entirely, rather than writing an empty element.
    if (!noteMedicament.isEmpty())
        x << "<MEDNOTE>" + noteMedicament + "</MEDNOTE>";
    // The take block uses the same tags in all three layouts; only the elements around it differ.
    x << "<MEDITEMDOSE><TAKEDT>20240301</TAKEDT>" << "<TAKETIME>0800</TAKETIME>" << "<TAKEQTY>1</TAKEQTY>";
    if (!notePrise.isEmpty())
        x << "<TAKENOTE>" + notePrise + "</TAKENOTE>";
    x << "</MEDITEMDOSE>";
    if (format == 12)
        x << "</LIGNEPRESC>" << "</ORDONNANCE>" << "</EURAF>";
    else
        x << "</MEDITEM>" << "</ORDERINFO>" << "</ORDERS>";
    return x.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

class TestTitanXml : public QObject {
    Q_OBJECT
private slots:
    void petitEtGrosDonnentLaMemeTable();
    void importPetit();
    void importGros();
    void resumeDesOrdonnancesRecentes();
    void quantiteAvantToutHoraire();
    void heureIllisible();
    void dateDePriseIllisible();
    void tousLesJours_data();
    void tousLesJours();
    void deuxFichiers();
    void codePartageDansLaBase_data();
    void codePartageDansLaBase();
    void euraf();
    void eurafSansOrdonnance();
    void deuxNotes_data();
    void deuxNotes();
};

void TestTitanXml::petitEtGrosDonnentLaMemeTable()
{
    // The second argument of LitTitanXml selects the large layout. Each file gets its own
    // FichierLu, so its warnings can be checked on their own.
    FichierLu fp, fg;
    const QString petit = banc::DecritTable(LitTitanXml(Donnees("titan_petit.xml"), false, Lecture(), fp));
    const QString gros = banc::DecritTable(LitTitanXml(Donnees("titan_gros.xml"), true, Lecture(), fg));
    QCOMPARE(fp.erreur, QString());
    // DecritTable turns each parsed table into text, so the two layouts are compared as strings.
    // The result is then checked against the stored titan_xml.table.
    QCOMPARE(gros, petit);
    QVERIFY(banc::ConformeA(petit, "titan_xml.table"));
    // The take dated the day before its order's start.
    const QStringList avertissement = {QStringLiteral(
        "Erreur dans le fichier XML de cohérence de date début de traitement et de date de prise")};
    QCOMPARE(fp.avertissements, avertissement);
    QCOMPARE(fg.avertissements, avertissement);
}

void TestTitanXml::importPetit()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    // This patient is created before the import, so the last check can show that a non-replacing
    // import leaves another patient's record as it was.
    const qint64 manuel = b.Patient("MANUEL", "p001");   // the key in another case: that patient, unchanged
    const QString chemin = b.Copie("titan_petit.xml");
    Importation imp(*b.dm, *b.dib);
    // Execute runs the reader over the listed paths. It returns one result per file, with its read
    // line count, and importes() counts the files that went in.
    const BilanImportation bilan = imp.Execute(LecteurTitanXml(false), {chemin}, MiseAJour(17));
    QCOMPARE(bilan.importes(), 1);
    QCOMPARE(bilan.fichiers[0].lignes, 3);
    // DepotXml dumps the whole database, and the dump is compared with the stored expected state
    // for the small file.
    QVERIFY(banc::ConformeA(banc::DepotXml(b.dm->ADOConnection1), "titan_petit.attendu"));
    QCOMPARE(b.dm->ADOConnection1.scalar("select NOM || ' ' || PRENOM from T_PATIENT where NOPATIENT = ?", {manuel})
                 .toString(),
             QStringLiteral("MANUEL Manuel"));
}

void TestTitanXml::importGros()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurTitanXml(true), {b.Copie("titan_gros.xml")}, MiseAJour(7));
    // The large layout of the same orders reads the same three lines as the small one and has its
    // own expected database dump.
    QCOMPARE(bilan.fichiers[0].lignes, 3);
    QVERIFY(banc::ConformeA(banc::DepotXml(b.dm->ADOConnection1), "titan_gros.attendu"));
}

void TestTitanXml::resumeDesOrdonnancesRecentes()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    // The application clock is set before the import, because the recent-order summary in the
    // announcement depends on it.
    b.app.horloge.set(rtl::encodeDate(2024, 3, 13) + rtl::encodeTime(9, 0));   // order 2 is three days old
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurTitanXml(false), {b.Copie("titan_petit.xml")}, MiseAJour(17));
    Importation::AnnonceBilan(bilan);
    // After the fixed success line, the summary adds one line for the recent order, with the
    // patient's full name and the prescribing doctor.
    QCOMPARE(b.app.prompts.texts().last(),
             QStringLiteral("Fichier importé correctement\n"
                            "LEFÈVRE-DES-ROCHES DE LA TOUR D'AUVERGNE François-Xavier Médecin : Dr Girard"));
    // At midnight on 14 March, one day later, the message ends after the success line, so the
    // order no longer counts as recent. Lit is called here without any import.
    b.app.horloge.set(rtl::encodeDate(2024, 3, 14));
    QCOMPARE(LecteurTitanXml(false).Lit(Donnees("titan_petit.xml"), Lecture()).messageFin,
             QStringLiteral("Fichier importé correctement"));
}

void TestTitanXml::quantiteAvantToutHoraire()
{
    // The first take block has a TAKEQTY of 2 before its TAKETIME and a TAKEQTY of 1 after it. The
    // second block has no TAKETIME at all.
    const QByteArray x = "<ORDERS><ORDERINFO><ORDERDT>20240301</ORDERDT><PTNTITEM><PTNTID>P1</PTNTID></PTNTITEM>"
                         "<MEDITEM><MEDNOM>X</MEDNOM><MEDITEMDOSE><TAKEDT>20240301</TAKEDT><TAKEQTY>2</TAKEQTY>"
                         "<TAKETIME>0800</TAKETIME><TAKEQTY>1</TAKEQTY></MEDITEMDOSE>"
                         "<MEDITEMDOSE><TAKEDT>20240302</TAKEDT><TAKEQTY>3</TAKEQTY></MEDITEMDOSE>"
                         "</MEDITEM></ORDERINFO></ORDERS>";
    FichierLu f;
    const TableOrdonnances t = LitTitanXml(x, false, Lecture(), f);
    // Index 1 is the file's only order and its only drug. In distrib, [1] and [2] are the two take
    // blocks in file order.
    const PrescOrdo &m = t.ordres[1].presc[1];
    // A quantity met before any take time has no slot, so it is kept as text in the take's notes.
    QCOMPARE(m.distrib[1].notes, QStringLiteral(" Qté 2"));
    // The 1 that follows 0800 goes into slot 0, the window that holds 08:00.
    QCOMPARE(m.distrib[1].quantite[0], 1.0);
    // The slot of the last take time stays for the rest of the file.
    QCOMPARE(m.distrib[2].quantite[0], 3.0);
    QCOMPARE(m.distrib[2].notes, QString());
}

void TestTitanXml::heureIllisible()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    // The take time 1O00 contains a letter O, so it cannot be read as an hour.
    const QByteArray x = "<ORDERS><ORDERINFO><ORDERDT>20240301</ORDERDT><PTNTITEM><PTNTID>P1</PTNTID><PTNTNOM>UN</PTNTNOM>"
                         "</PTNTITEM><MEDITEM><MEDNOM>X</MEDNOM><MEDITEMDOSE><TAKEDT>20240301</TAKEDT>"
                         "<TAKETIME>1O00</TAKETIME><TAKEQTY>1</TAKEQTY></MEDITEMDOSE></MEDITEM></ORDERINFO></ORDERS>";
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurTitanXml(false), {b.Ecrit("h.xml", x)}, MiseAJour(17));
    // An unreadable time does not stop the file: it is still imported, with a warning that names
    // the drug and the patient.
    QCOMPARE(bilan.importes(), 1);
    QCOMPARE(bilan.fichiers[0].avertissements,
             QStringList{"L'heure de prise « 1O:00 » de X pour UN  ne peut être lue : elle n'est pas reprise."});
    db::Connection &c = b.dm->ADOConnection1;
    // The quantity is stored in QTE5 while HEUREDIV1 stays null, so the bad time is dropped but
    // the take itself is kept.
    QCOMPARE(c.scalar("select QTE5 from T_PRESCRIPTION").toDouble(), 1.0);
    QVERIFY(c.scalar("select HEUREDIV1 from T_PRESCRIPTION").isNull());
}

void TestTitanXml::dateDePriseIllisible()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    QByteArray x = Donnees("titan_petit.xml");
    // 30 February is not a real date, so this take date cannot be read.
    x.replace("<TAKEDT>20240302</TAKEDT>", "<TAKEDT>20240230</TAKEDT>");
    const QString chemin = b.Ecrit("illisible.xml", x);
    // A snapshot of the database before the import, so that the check after it can show the failed
    // file wrote nothing at all.
    const QString avant = banc::DepotXml(b.dm->ADOConnection1);
    Importation imp(*b.dm, *b.dib);
    OptionsImport o = MiseAJour(17);
    // Deleting imported files is switched on, so that the check on the path shows a failed file is
    // kept anyway.
    o.supprimerFichiers = true;
    const BilanImportation bilan = imp.Execute(LecteurTitanXml(false), {chemin}, o);
    QCOMPARE(bilan.importes(), 0);
    QCOMPARE(bilan.fichiers[0].etat, ResultatFichier::Etat::Echec);
    // The error names the bad date exactly as the file gives it, in French quotation marks.
    QVERIFY(bilan.fichiers[0].erreur.contains(QStringLiteral("« 20240230 »")));
    QCOMPARE(banc::DepotXml(b.dm->ADOConnection1), avant);
    QVERIFY(QFile::exists(chemin));
    Importation::AnnonceBilan(bilan);
    QVERIFY(b.app.prompts.texts().last().startsWith(QStringLiteral("Le fichier « illisible.xml » n'a pas été importé")));
}

void TestTitanXml::tousLesJours_data()
{
    QTest::addColumn<QList<int>>("jours");
    QTest::addColumn<bool>("drapeau");
    QTest::addColumn<int>("codage");
    // Seven days in a row with the flag set gives prescription coding 1.
    QTest::newRow("jours 1 à 7, tous les jours") << QList<int>{1, 2, 3, 4, 5, 6, 7} << true << 1;
    // Days 1 and 3 with the flag set give coding 0, so the flag alone is not enough.
    QTest::newRow("jours 1 et 3, tous les jours") << QList<int>{1, 3} << true << 0;
    // Without the flag, even seven days in a row give coding 0.
    QTest::newRow("jours 1 à 7, sans le drapeau") << QList<int>{1, 2, 3, 4, 5, 6, 7} << false << 0;
}

void TestTitanXml::tousLesJours()
{
    QFETCH(QList<int>, jours);
    QFETCH(bool, drapeau);
    QFETCH(int, codage);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    // TousLesJoursNetSoins() gives writable global state. It is set only around the import and
    // reset before the checks, so a failing comparison cannot leave it set for later tests.
    TousLesJoursNetSoins() = drapeau;
    Importation imp(*b.dm, *b.dib);
    imp.Execute(LecteurTitanXml(true), {b.Ecrit("j.xml", GrosJours(jours))}, MiseAJour(7));
    TousLesJoursNetSoins() = false;
    QCOMPARE(b.dm->ADOConnection1.scalar("select CODAGEPRESCRIPTION from T_PRESCRIPTION").toInt(), codage);
}

void TestTitanXml::deuxFichiers()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    // Two files, each with its own order for the same patient P1. The order of the paths is also
    // the order of the rows read back below.
    const BilanImportation bilan =
        imp.Execute(LecteurTitanXml(true), {b.Ecrit("a.xml", GrosJours({1})), b.Ecrit("b.xml", GrosJours({2, 3}))},
                    MiseAJour(7));
    QCOMPARE(bilan.importes(), 2);
    db::Connection &c = b.dm->ADOConnection1;
    QCOMPARE(c.scalar("select count(*) from T_ORDONNANCE").toInt(), 2);
    // Both files carry PTNTID P1, so the second import reuses the patient that the first one
    // created.
    QCOMPARE(c.scalar("select count(*) from T_PATIENT").toInt(), 1);
    // D01 to D03 are the first three days: a taken day holds -1 and the others hold 0. File a (day
    // 1) gives "-100" and file b (days 2 and 3) gives "0-1-1".
    QCOMPARE(c.scalar("select group_concat(D01 || D02 || D03, ' ') from T_PRESCRIPTION").toString(),
             QStringLiteral("-100 0-1-1"));
}

void TestTitanXml::codePartageDansLaBase_data()
{
    QTest::addColumn<bool>("gros");
    QTest::addColumn<QString>("code");
    // The base drug is written with both its 7-digit and its 13-digit code, so the file's code
    // matches the base in either form and in either layout.
    QTest::newRow("petit fichier, code à 13 chiffres") << false << "3400931487166";
    QTest::newRow("petit fichier, code à 7 chiffres") << false << "3148716";
    QTest::newRow("gros fichier, code à 13 chiffres") << true << "3400931487166";
    QTest::newRow("gros fichier, code à 7 chiffres") << true << "3148716";
}

void TestTitanXml::codePartageDansLaBase()
{
    // Two drugs of the base carry the file's code: neither is the line's
    // drug, which keeps the file's label, code and outside-organizer flag.
    QFETCH(bool, gros);
    QFETCH(QString, code);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    // The drug goes into the drug base connection (dib), not into the dossier's connection.
    fixtures::EcritMedicament(b.dib->ADOMyConnection,
                              {"3148716", "3400931487166", "DOLIPRANE 500MG GELULE", "", "", "", true});
    const QByteArray x = "<ORDERS>\n<ORDERINFO>\n<ORDERDT>20240301</ORDERDT>\n<ORDERSTARTDT>20240301</ORDERSTARTDT>\n"
                         "<PTNTITEM><PTNTID>P1</PTNTID>\n<PTNTNOM>UN</PTNTNOM>\n</PTNTITEM>\n"
                         "<MEDITEM><MEDID>"
                         + code.toLatin1()
                         + "</MEDID>\n<MEDNOM>PARACETAMOL DU FICHIER</MEDNOM>\n"
                           "<MEDOUTSIDEPILLBOX>0</MEDOUTSIDEPILLBOX>\n"
                           "<MEDITEMDOSE><TAKEDT>20240301</TAKEDT>\n<TAKETIME>0800</TAKETIME>\n<TAKEQTY>1</TAKEQTY>\n"
                           "</MEDITEMDOSE>\n</MEDITEM>\n</ORDERINFO>\n</ORDERS>\n";
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan =
        imp.Execute(LecteurTitanXml(gros), {b.Ecrit("partage.xml", x)}, MiseAJour(gros ? 7 : 17));
    QCOMPARE(bilan.fichiers[0].lignes, 1);
    // The stored code is the one written in the file, in its own length, and NOMED stays null, so
    // no base drug is attached.
    QCOMPARE(b.dm->ADOConnection1
                 .scalar("select NOMMED || '|' || CODECIP || '|' || HORSPILULIER || '|' || coalesce(NOMED, 'NULL') "
                         "from T_PRESCRIPTION")
                 .toString(),
             QStringLiteral("PARACETAMOL DU FICHIER|%1|0|NULL").arg(code));
}

void TestTitanXml::euraf()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    const QString chemin = b.Copie("euraf.xml");
    Importation imp(*b.dm, *b.dib);
    OptionsImport o = MiseAJour(12);
    // Deleting the file on success is switched on, and the last check sees that the file was
    // removed.
    o.supprimerFichiers = true;
    const BilanImportation bilan = imp.Execute(LecteurEuraf(), {chemin}, o);
    Importation::AnnonceBilan(bilan);
    QVERIFY(banc::ConformeA(banc::DepotXml(b.dm->ADOConnection1), "euraf.attendu"));
    // texts() is compared as a whole, so the announcement is exactly one prompt, with no summary
    // line of recent orders.
    QCOMPARE(b.app.prompts.texts(), QStringList{"Fichier Euraf importé correctement"});
    QVERIFY(!QFile::exists(chemin));
}

void TestTitanXml::eurafSansOrdonnance()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    const QString chemin =
        b.Ecrit("vide.xml", "<EURAF><ORDONNANCE><NOMORG>EHPAD</NOMORG><LIGNEPRESC><LIBELLE>X</LIBELLE></LIGNEPRESC>"
                            "</ORDONNANCE></EURAF>");
    Importation imp(*b.dm, *b.dib);
    OptionsImport o = MiseAJour(12);
    o.supprimerFichiers = true;
    const BilanImportation bilan = imp.Execute(LecteurEuraf(), {chemin}, o);
    Importation::AnnonceBilan(bilan);
    QCOMPARE(b.app.prompts.texts().last(), QStringLiteral("Aucune ordonnance n'a été importée du fichier vide.xml"));
    // Even with deletion switched on, a file that gave no order is kept.
    QVERIFY(QFile::exists(chemin));
    QCOMPARE(b.dm->ADOConnection1.scalar("select count(*) from T_ORDONNANCE").toInt(), 0);
}

void TestTitanXml::deuxNotes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("noteMedicament");
    QTest::addColumn<QString>("notePrise");
    // The expected value is built from the two columns joined by "|", with "NULL" standing for a
    // missing value.
    QTest::addColumn<QString>("commentaire");   // CommentaireAuBesoin | REMARQUE

    const QString medicament = QStringLiteral("Ne pas écraser, avaler entier");
    const QString prise = QStringLiteral("Au petit-déjeuner");
    // With both notes, CommentaireAuBesoin holds the drug's note, a newline, and then the drug
    // label followed by the take's note. REMARQUE holds only the label and the take's note.
    const QString lesDeux =
        QStringLiteral("Ne pas écraser, avaler entier\nFLUDEX LP 1,5MG CPR Au petit-déjeuner|FLUDEX LP 1,5MG CPR Au "
                       "petit-déjeuner");
    const struct {
        int format;
        const char *nom;
    } formats[] = {{17, "small TITAN"}, {7, "large TITAN"}, {12, "Euraf"}};
    // Each of the three note cases runs for each layout, so there are nine rows.
    for (const auto &f : formats) {
        QTest::addRow("%s, both notes", f.nom) << f.format << medicament << prise << lesDeux;
        // With only the drug's note, that note alone is the comment and REMARQUE stays null.
        QTest::addRow("%s, the drug's note", f.nom) << f.format << medicament << QString() << medicament + "|NULL";
        // With only the take's note, the label and the note go into both columns, just as in the
        // second part of the two-note case.
        QTest::addRow("%s, the take's note", f.nom)
            << f.format << QString() << prise
            << QStringLiteral("FLUDEX LP 1,5MG CPR Au petit-déjeuner|FLUDEX LP 1,5MG CPR Au petit-déjeuner");
    }
}

void TestTitanXml::deuxNotes()
{
    QFETCH(int, format);
    QFETCH(QString, noteMedicament);
    QFETCH(QString, notePrise);
    QFETCH(QString, commentaire);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    std::unique_ptr<LecteurImport> lecteur;
    // Format 12 uses the Euraf reader; otherwise the TITAN reader is used, in its large layout
    // only for format 7. The same number is then passed as the import format.
    if (format == 12)
        lecteur = std::make_unique<LecteurEuraf>();
    else
        lecteur = std::make_unique<LecteurTitanXml>(format == 7);
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan =
        imp.Execute(*lecteur, {b.Ecrit("notes.xml", DeuxNotes(format, noteMedicament, notePrise))}, MiseAJour(format));
    QCOMPARE(bilan.fichiers[0].lignes, 1);
    QCOMPARE(b.dm->ADOConnection1
                 .scalar("select coalesce(CommentaireAuBesoin, 'NULL') || '|' || coalesce(REMARQUE, 'NULL') "
                         "from T_PRESCRIPTION")
                 .toString(),
             commentaire);
}

QTEST_GUILESS_MAIN(TestTitanXml)
#include "test_titanxml.moc"
