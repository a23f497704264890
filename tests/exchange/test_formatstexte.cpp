// The text and CSV formats besides TITAN and MdrWin, imported into a real
// dossier with the small drug base: Cédi'Acte, Progor V1, Elite Medical
// Server, PharmaGest / WinPharma, ALLIADIS CSV, Solware and Vindilis, each
// from its hand-written file against its expected dump, with the questions,
// messages and refusals of each; a CR alone inside a field; the drug base and
// the dossier left as they were when the database refuses a row.

#include "banc.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "exchange/importation.h"
#include "fixtures/pages.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"

#include <QDir>
#include <QtTest>

using banc::Banc;

namespace {

// The workstation's take-time windows as a workstation without settings has them.
OptionsLecture Lecture()
{
    // The four take-time windows as debut[i]/fin[i] pairs: morning 06:00-09:00, noon 11:00-13:59,
    // evening 18:00-19:59, night 20:00-23:00.
    OptionsLecture o;
    o.automatiserHP = true;
    // Parses "hh:mm" into a time of day; a text that does not parse leaves 0.
    auto h = [](const char *t) {
        rtl::TDateTime v = 0;
        rtl::TryStrToTime(QString::fromLatin1(t), v);
        return v;
    };
    o.fenetres.debut = {h("06:00"), h("11:00"), h("18:00"), h("20:00")};
    o.fenetres.fin = {h("09:00"), h("13:59"), h("19:59"), h("23:00")};
    return o;
}

const QString kFin = QStringLiteral("Fichier importé correctement");
// The end message used when some doses could not be read.
const QString kFin999 = QStringLiteral(
    "Fichier importé correctement, mais certaines valeurs de posologie peuvent être erronées ou manquantes.\n"
    "Certaines d'entre elles seront notées 999 dans la posologie");

// Options for the given format id, in update mode unless remplacer is true. The ids match the
// import window's buttons: 13 is Solware and 14 is Vindilis.
OptionsImport options(int format, bool remplacer = false)
{
    OptionsImport o;
    o.format = format;
    o.remplacer = remplacer;
    return o;
}

// A line of `nombre` columns (1-based column -> text), the others empty.
QString Ligne(int nombre, const std::map<int, QString> &colonnes, QChar separateur)
{
    // nombre empty strings joined give nombre-1 separators, and column numbers outside 1..nombre
    // are dropped. For example, Ligne(3, {{2, "a"}}, ';') gives ";a;".
    QStringList c(nombre);
    for (const auto &[n, texte] : colonnes)
        if (n >= 1 && n <= nombre)
            c[n - 1] = texte;
    return c.join(separateur);
}

// One character for each entry of m.jours, "O" when the day is set and "." otherwise. The rows
// below compare 31 characters.
QString Jours(const PrescriptionLue &m)
{
    QString s;
    for (bool j : m.jours)
        s += j ? QLatin1Char('O') : QLatin1Char('.');
    return s;
}

// The first column of the first row, as an int.
int Compte(Banc &b, const QString &sql, const QVariantList &valeurs = {})
{
    return b.dm->ADOConnection1.scalar(sql, valeurs).toInt();
}

QString Texte(Banc &b, const QString &sql, const QVariantList &valeurs = {})
{
    return b.dm->ADOConnection1.scalar(sql, valeurs).toString();
}

// A dossier with a patient, his order and line, as before an import.
void Remplit(Banc &b)
{
    // The order's id is taken from lastInsertId right after its insert, which attaches the line to
    // that order.
    db::Connection &c = b.dm->ADOConnection1;
    const qint64 p = b.Patient("AVANT", "AV1");
    c.exec("INSERT INTO T_ORDONNANCE (NOPATIENT, NOMPATIENT) VALUES (?, 'AVANT Manuel')", {p});
    c.exec("INSERT INTO T_PRESCRIPTION (NOORDO, NOPATIENT, NOMMED, NUMEROORDO) VALUES (?, ?, 'ANCIEN', '')",
           {c.lastInsertId(), p});
}

// A Solware line: the patient, drug and dates of `colonnes`, doses by hour,
// the seven weekday numbers.
QString LigneSolware(std::map<int, QString> colonnes, const std::map<int, QString> &heures = {},
                     const QStringList &semaine = QStringList(7, QStringLiteral("0")))
{
    // Defaults for the key (4), name (8), dates (13, 14, 55, 56), code (15), label (17) and doctor
    // (57). emplace never replaces an existing key, so the caller's columns win.
    const std::map<int, QString> defaut = {{4, "S1"},          {8, "NOM"},         {13, "01/03/2024"},
                                           {14, "31/12/2999"}, {15, "3148716"},    {17, "LIBELLÉ"},
                                           {55, "01/03/2024"}, {56, "01/03/2024"}, {57, "Dr X"}};
    for (const auto &[n, t] : defaut)
        colonnes.emplace(n, t);
    // Hours 0..23 fill columns 20..43, with "0" where no dose is given; the weekday numbers fill
    // 45..51. Column 44 (rhythm) and column 52 (day of the month) come from the caller, in a
    // 106-column line.
    for (int h = 0; h < 24; ++h)
        colonnes.emplace(20 + h, heures.count(h) ? heures.at(h) : QStringLiteral("0"));
    for (int k = 0; k < 7; ++k)
        colonnes.emplace(45 + k, semaine.value(k));
    return Ligne(106, colonnes, QLatin1Char(';'));
}

FichierLu LitSolware(const QStringList &lignes)
{
    // A header line comes first. In solwareDateModification, a file of four lines that starts with
    // it counts three lines read.
    QStringList avecEntete = {QStringLiteral("ENTETE")};
    avecEntete += lignes;
    return LecteurSolware().Lit(rtl::toCp1252Lines(avecEntete), Lecture());
}

// A Vindilis take.
QString Prise(const QString &date, const QString &heure, const QString &ligne, const QString &patient,
              const QString &qte = QStringLiteral("1"))
{
    // 28 columns: date, time, code, quantity, drug, line number, patient number and name,
    // establishment.
    return Ligne(28, {{1, date}, {2, heure}, {3, "3400931487166"}, {4, qte}, {6, "DOLIPRANE"}, {7, ligne},
                      {8, patient}, {9, "NOM " + patient}, {17, "EHPAD"}},
                 QLatin1Char(';'));
}

// The doses of a line as read: QTE1..QTE4, then each extra slot as its
// quantity "@" its hour; "-" for a dose left unset.
QString Doses(const PrescriptionLue &m)
{
    // For example, qte {1, -, -, -, 2, -, -, -} with heureDiv[0] at 10:00 gives "1 - - - | 2@10:00
    // - - -". A quantity without an hour gives "2@".
    QStringList s;
    for (size_t i = 0; i < 4; ++i)
        s << (m.qte[i] ? QString::number(*m.qte[i]) : QStringLiteral("-"));
    s << QStringLiteral("|");
    for (size_t n = 0; n < 4; ++n)
        s << (m.qte[4 + n] ? QString::number(*m.qte[4 + n]) + QLatin1Char('@')
                                 + (m.heureDiv[n] ? rtl::FormatDateTime(QStringLiteral("hh:nn"), *m.heureDiv[n])
                                                  : QString())
                           : QStringLiteral("-"));
    return s.join(QLatin1Char(' '));
}

// A Progor line of patient `cle` born on `naissance`, starting on `debut`.
QString LigneProgor(const QString &cle, const QString &naissance, const QString &debut)
{
    // 24 tab-separated columns: key in 5, birth date in 8, start in 12, a duration of 28 in 13,
    // code in 14.
    return Ligne(24, {{2, "EHPAD"}, {5, cle}, {6, "NOM " + cle}, {8, naissance}, {12, debut}, {13, "28"},
                      {14, "3148716"}, {15, "DOLIPRANE"}, {18, "0"}, {20, "1"}},
                 QLatin1Char('\t'));
}

} // namespace

class TestFormatsTexte : public QObject {
    Q_OBJECT
private slots:
    void cediacte();
    void progorDeuxFois();
    void progorDuree_data();
    void progorDuree();
    void emsDossier();
    void emsDossierVide();
    void pharmagestPlusieursFichiers();
    void alliadisRefuse();
    void alliadis();
    void solware();
    void solwareRythmes_data();
    void solwareRythmes();
    void solwareHeures_data();
    void solwareHeures();
    void solwareDateModification();
    void vindilisAnnule();
    void vindilis();
    void vindilisGrandFichier();
    void vindilisOrdreDesPrises();
    void vindilisHeuresDiverses_data();
    void vindilisHeuresDiverses();
    void progorNaissance_data();
    void progorNaissance();
    void retourChariotTitan();
    void echecBaseDeDonnees();
};

void TestFormatsTexte::cediacte()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    // A resident already in the dossier, with a first name, a maiden name and a Saturday absence.
    db::Connection &c = b.dm->ADOConnection1;
    // Identifiant E1, with RES61 at 0 and every other RES column at -1.
    c.exec("INSERT INTO T_PATIENT (ACTIF, Identifiant, NOM, PRENOM, JEUNEFILLE, NumeroChambre, RES11, RES21, RES31, "
           "RES41, RES51, RES61, RES71) VALUES (-1, 'E1', 'ANCIEN NOM', 'Marie', 'DUPUIS', '1', -1, -1, -1, -1, -1, 0, "
           "-1)");
    Importation imp(*b.dm, *b.dib);
    // Execute reads the files with the given reader and returns the summary without showing
    // anything. AnnonceBilan then turns it into the prompts checked below.
    const BilanImportation bilan = imp.Execute(LecteurCediActe(), {b.Copie("cediacte.txt")}, options(10));
    Importation::AnnonceBilan(bilan);
    // Five lines counted in the summary.
    QCOMPARE(bilan.fichiers[0].lignes, 5);
    QVERIFY(banc::ConformeA(banc::DepotComplet(c), "cediacte.attendu"));
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"Erreur de format de date création 20240230", "Erreur de format de date début 20240230",
                          "Erreur de format de date fin 2024", kFin999}));
    // The resident keeps his first name, maiden name and absence; his name and room follow the file.
    QCOMPARE(Texte(b, "select NOM || '|' || PRENOM || '|' || JEUNEFILLE || '|' || NumeroChambre || '|' || RES61 "
                      "from T_PATIENT where Identifiant = 'E1'"),
             QStringLiteral("NOUVEAU NOM|Marie|DUPUIS|5|0"));
    // Two lines without a key: two patients.
    QCOMPARE(Compte(b, "select count(*) from T_PATIENT where coalesce(Identifiant, '') = ''"), 2);
}

void TestFormatsTexte::progorDeuxFois()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    const QString chemin = b.Copie("progor.txt");
    Importation imp(*b.dm, *b.dib);
    // First run: the dump must match the expected file, with the two date warnings and the end
    // message.
    Importation::AnnonceBilan(imp.Execute(LecteurProgor(), {chemin}, options(1)));
    QVERIFY(banc::ConformeA(banc::DepotComplet(b.dm->ADOConnection1), "progor.attendu"));
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"Erreur de format de date début", "Erreur de format de date de naissance", kFin}));

    // The same file again adds nothing, but still says it was imported.
    b.dm->ADOConnection1.exec("UPDATE T_MISC SET ResNom = 'AUTRE', ResFiness = ''");
    b.app.prompts.clear();
    const BilanImportation second = imp.Execute(LecteurProgor(), {chemin}, options(1));
    Importation::AnnonceBilan(second);
    // No line counted on the second run, yet the same end message, and the dump still matches.
    QCOMPARE(second.fichiers[0].lignes, 0);
    QCOMPARE(b.app.prompts.last(), kFin);
    QVERIFY(banc::ConformeA(banc::DepotComplet(b.dm->ADOConnection1), "progor.attendu"));
}

void TestFormatsTexte::progorDuree_data()
{
    QTest::addColumn<QString>("duree");
    QTest::addColumn<QString>("fin");   // empty: no end
    QTest::addColumn<bool>("avertie");
    // The end is the start + duration - 1: 01/03/2024 + 28 - 1 gives 28/03. An empty duration
    // reads as 0 and gives 29/02/2024 in this leap year.
    QTest::newRow("28 jours") << "28" << "28/03/2024" << false;
    QTest::newRow("vide") << "" << "29/02/2024" << false;
    // An end of 1e300 days once went into the dossier as a date no calendar holds.
    QTest::newRow("1e300 jours") << "1e300" << "" << true;
    QTest::newRow("-1e300 jours") << "-1e300" << "" << true;
    // 2913114 days end exactly on 31/12/9999. One day more leaves no end and gives the duration
    // warning.
    QTest::newRow("jusqu'au 31/12/9999") << "2913114" << "31/12/9999" << false;
    QTest::newRow("un jour de plus") << "2913115" << "" << true;
}

void TestFormatsTexte::progorDuree()
{
    QFETCH(QString, duree);
    QFETCH(QString, fin);
    QFETCH(bool, avertie);
    // Only the key, name, start 20240301, duration and code are set; every other column stays
    // empty.
    const QString ligne = Ligne(24, {{5, "P1"}, {6, "NOM"}, {12, "20240301"}, {13, duree}, {14, "3148716"}}, '\t');
    const FichierLu f = LecteurProgor().Lit(rtl::toCp1252Lines({ligne}), Lecture());
    QCOMPARE(f.lignes.size(), size_t(1));
    const std::optional<rtl::TDateTime> d = f.lignes[0].prescription.dateFin;
    QCOMPARE(d ? rtl::DateToStr(*d) : QString(), fin);
    QCOMPARE(f.avertissements.contains("Erreur de format de durée " + duree), avertie);
}

void TestFormatsTexte::emsDossier()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    const QString dossier = b.app.fichier("ems");
    QDir().mkpath(dossier);
    // Two ".ems" files and one file of another type in the same folder.
    for (const QString nom : {"premier.ems", "second.ems"})
        QFile::copy(b.Copie(nom), dossier + "/" + nom);
    QFile::copy(b.Copie("titan.txt"), dossier + "/titan.txt");   // not an ".ems" file
    OptionsImport o = options(6);
    o.dossier = dossier;
    // With supprimerFichiers, the imported ".ems" files are removed; titan.txt is not read, so it
    // stays.
    o.supprimerFichiers = true;
    Importation imp(*b.dm, *b.dib);
    QVERIFY(imp.Importer(o));
    QVERIFY(b.dialogues.shown.empty());   // no file dialog
    QVERIFY(banc::ConformeA(banc::DepotComplet(b.dm->ADOConnection1), "ems.attendu"));
    // One end message per file.
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"« premier.ems » : " + kFin, "« second.ems » : Erreur de format de date création",
                          "« second.ems » : Erreur de format de date début",
                          "« second.ems » : " + kFin + "\n1 ligne sans identifiant de patient n'a pas été importée."}));
    // Only the file that is not of the format is left.
    QCOMPARE(QDir(dossier).entryList(QDir::Files), QStringList{"titan.txt"});
}

void TestFormatsTexte::emsDossierVide()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    Remplit(b);
    const QString avant = fixtures::Releve(CheminBase);
    const QString dossier = b.app.fichier("vide");
    QDir().mkpath(dossier);
    // Replace mode with Yes queued, on a folder with no file.
    OptionsImport o = options(6, true);
    o.dossier = dossier;
    b.app.prompts.answers = {ui::Answer::Yes};
    Importation imp(*b.dm, *b.dib);
    QVERIFY(imp.Importer(o));   // the window closes
    QCOMPARE(b.app.prompts.count("information") + b.app.prompts.count("warning"), 0);
    QCOMPARE(fixtures::Releve(CheminBase), avant);   // nothing to import: nothing erased
}

void TestFormatsTexte::pharmagestPlusieursFichiers()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    const QString illisible = b.app.fichier("absent.txt");
    // The multi-file dialog's answer is the paths joined by line breaks. The third path has no
    // file behind it.
    b.dialogues.answers = {QStringList{b.Copie("pharmagest1.txt"), b.Copie("pharmagest2.txt"), illisible,
                                       b.Copie("pharmagest3.txt")}
                               .join('\n')};
    Importation imp(*b.dm, *b.dib);
    QVERIFY(imp.Importer(options(8)));
    // PharmaGest asks for several files at once.
    QCOMPARE(b.dialogues.shown.at(0).kind, QStringLiteral("openMany"));
    QVERIFY(banc::ConformeA(banc::DepotComplet(b.dm->ADOConnection1), "pharmagest.attendu"));
    // One end message for the run, the 999 of the second file in it; the unreadable file named by its path.
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"« pharmagest2.txt » : Erreur de format de date création",
                          "Le fichier " + illisible + " est occupé ou illisible", kFin999}));
    // One information message for the whole run, where the EMS folder gives one per file.
    QCOMPARE(b.app.prompts.count("information"), 1);
}

void TestFormatsTexte::alliadisRefuse()
{
    // "&Non" to the format's question comes before the erase: nothing changes.
    Banc b;
    LitPreferences(b.app.reglages.get());
    Remplit(b);
    const QString avant = fixtures::Releve(CheminBase);
    b.dialogues.answers = {b.Copie("alliadis.csv")};
    // Yes to the first question, No to the ALLIADIS warning about durations.
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::No};
    Importation imp(*b.dm, *b.dib);
    // Importer returns false, and the snapshot is unchanged.
    QVERIFY(!imp.Importer(options(3, true)));
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    // Both questions were asked; the second one is the duration warning.
    QCOMPARE(b.app.prompts.count("yesNo"), 2);
    QVERIFY(b.app.prompts.last().startsWith("ATTENTION, L'import ALLIADIS ne spécifie aucune durée de traitement."));
}

void TestFormatsTexte::alliadis()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    db::Connection &c = b.dm->ADOConnection1;
    // The patient's Doliprane lines: archived until after the new date, current, archived long before.
    const qint64 p = b.Patient("LEROY", "A1");
    c.exec("INSERT INTO T_ORDONNANCE (NOPATIENT, NOMPATIENT) VALUES (?, 'LEROY Manuel')", {p});
    const qint64 ordo = c.lastInsertId();
    // Adds a line to the same patient's order, with NUMEROORDO set to archive and DATEFIN set to
    // fin.
    auto ligne = [&](const QString &archive, const QString &fin) {
        c.exec("INSERT INTO T_PRESCRIPTION (NOORDO, NOPATIENT, NOMMED, CODECIP, NUMEROORDO, DATEFIN) "
               "VALUES (?, ?, 'AVANT', '3400931487166', ?, ?)",
               {ordo, p, archive, rtl::StrToDateDef(fin)});
    };
    // First a line archived with an end of 31/03, then a current one with an empty NUMEROORDO,
    // then one archived with an end of 01/02.
    ligne("31/03/2024", "31/03/2024");
    ligne("", "31/03/2024");
    ligne("01/02/2024", "01/02/2024");
    b.dialogues.answers = {b.Copie("alliadis.csv")};
    b.app.prompts.answers = {ui::Answer::Yes};
    Importation imp(*b.dm, *b.dib);
    QVERIFY(imp.Importer(options(3)));
    QVERIFY(banc::ConformeA(banc::DepotComplet(c), "alliadiscsv.attendu"));
    QCOMPARE(b.app.prompts.last(), kFin);
}

void TestFormatsTexte::solware()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    db::Connection &c = b.dm->ADOConnection1;
    // Kardégic is given as Previscan here.
    c.exec("INSERT INTO T_correspondance (CIPORIGINE, CIPDESTINATION) VALUES ('3327291', '3098145')");
    Importation imp(*b.dm, *b.dib);
    // The Solware reader on the hand-written file, in update mode.
    const BilanImportation bilan = imp.Execute(LecteurSolware(), {b.Copie("solware.csv")}, options(13));
    Importation::AnnonceBilan(bilan);
    QVERIFY(banc::ConformeA(banc::DepotComplet(c), "solware.attendu"));
    // The unknown drug added once, as the pharmacy's own outside the organizer; no row for an empty code.
    QCOMPARE(banc::DepotAjoutsBase(b.dib->ADOMyConnection),
             QStringLiteral("CODECIP=9000001 CODECIP13= LIBELLEMEDOC=MÉDICAMENT INCONNU GALENIQUE=Gélule "
                            "HORSPILULIER=-1 ARCHIVE=0 PERSO=-1 AVK=0\n"));
    QCOMPARE(b.app.prompts.texts(),
             (QStringList{"Impossibilité d'importer des prescriptions non constantes pour LAMBERT - KARDÉGIC 75MG",
                          "Erreur de format de date début [32/03/2024]",
                          "Jour du mois illisible [abc] pour LAMBERT - PRODUIT SANS CLASSE GEL : il est ignoré",
                          "Débordement des posologies par jour pour LAMBERT - PRODUIT SANS CLASSE GEL", kFin}));
}

void TestFormatsTexte::solwareRythmes_data()
{
    QTest::addColumn<QString>("frequence");
    QTest::addColumn<QStringList>("semaine");
    QTest::addColumn<QString>("jourDuMois");
    QTest::addColumn<int>("codage");
    QTest::addColumn<int>("frequenceJour");
    QTest::addColumn<QString>("jours");
    // zero: every weekday number is "0", so no weekday rhythm. aucun: 31 dots.
    const QStringList zero(7, "0");
    const QString aucun(31, '.');

    // A "1" marks a day off, counting from Monday at index 0, so the "0" at 0, 2 and 4 give
    // Monday, Wednesday and Friday.
    QTest::newRow("daily, on weekdays") << "1" << QStringList{"0", "1", "0", "1", "0", "1", "1"} << "" << 15 << -1
                                        << "O.O.O.." + QString(24, '.');
    QTest::newRow("daily") << "1" << zero << "" << 1 << -1 << aucun;
    QTest::newRow("every 3 days") << "3" << zero << "" << 17 << 3 << aucun;
    // "2,5" with a comma also reads. Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    QTest::newRow("2.5 rounds to the even 2") << "2,5" << zero << "" << 17 << 2 << aucun;
    QTest::newRow("3.5 rounds to the even 4") << "3.5" << zero << "" << 17 << 4 << aucun;
    // The day of the month beats the frequency: day 15 sets entry 14 of the 31, while
    // frequenceJour still keeps 3.
    QTest::newRow("day of the month wins") << "3" << zero << "15" << 16 << 3 << QString(14, '.') + "O" + QString(16, '.');
    QTest::newRow("day of the month 31") << "" << zero << "31" << 16 << -1 << QString(30, '.') + "O";
    // 32 is not a day: code 0 and nothing set.
    QTest::newRow("day of the month 32 ignored") << "" << zero << "32" << 0 << -1 << aucun;
    QTest::newRow("no rhythm") << "" << zero << "" << 0 << -1 << aucun;
    QTest::newRow("frequency 0") << "0" << zero << "" << 0 << -1 << aucun;
    // A rhythm beyond the column's 16 bits once wrapped into a negative count of days.
    QTest::newRow("every 3,615,836,979 days") << "3615836979" << zero << "" << 17 << 65535 << aucun;
    // 65535 is the largest 16-bit value; both huge rhythms stop there, with code 17.
    QTest::newRow("every 1e300 days") << "1e300" << zero << "" << 17 << 65535 << aucun;
    // "a" is not "1", so Monday counts as given. In the next row, 1801500492 + 450375123 + five
    // ones make 2251875620, above 2147483647, and both big numbers mark their days as given.
    QTest::newRow("an unreadable weekday is given") << "1" << QStringList{"a", "1", "1", "1", "1", "1", "1"} << ""
                                                    << 15 << -1 << "O......" + QString(24, '.');
    // Their sum once wrapped past the largest int.
    QTest::newRow("weekday numbers near the int limit")
        << "1" << QStringList{"1801500492", "450375123", "1", "1", "1", "1", "1"} << "" << 15 << -1
        << "OO....." + QString(24, '.');
}

void TestFormatsTexte::solwareRythmes()
{
    QFETCH(QString, frequence);
    QFETCH(QStringList, semaine);
    QFETCH(QString, jourDuMois);
    QFETCH(int, codage);
    QFETCH(int, frequenceJour);
    QFETCH(QString, jours);
    // The line before has Monday off: nothing of it may leak into the line read.
    const QString avant = LigneSolware({{44, "1"}}, {}, {"1", "0", "0", "0", "0", "0", "0"});
    // The second line gets the row's rhythm in column 44 and its day of the month in column 52.
    const FichierLu f = LitSolware({avant, LigneSolware({{44, frequence}, {52, jourDuMois}}, {}, semaine)});
    QCOMPARE(f.lignes.size(), size_t(2));
    const PrescriptionLue &m = f.lignes[1].prescription;
    QCOMPARE(m.codage, codage);
    // value_or(-1): -1 in the rows means no frequency is set.
    QCOMPARE(m.frequenceJour.value_or(-1), frequenceJour);
    QCOMPARE(Jours(m), jours);
}

void TestFormatsTexte::solwareHeures_data()
{
    QTest::addColumn<QStringList>("heures");   // "hh=quantité"
    QTest::addColumn<QString>("attendu");      // QTE1..QTE8 and the extra hours
    QTest::addColumn<int>("avertissements");

    // 08 h takes the morning slot QTE1. 09 h, also in the morning, finds that slot taken and goes
    // to the first extra slot, with its hour.
    QTest::newRow("08 h and 09 h, both in the morning") << QStringList{"8=1", "9=1"}
                                                        << "1 - - - 1 - - - | 09:00 - - -" << 0;
    QTest::newRow("16 h, in no window") << QStringList{"16=1"} << "- - - - 1 - - - | 16:00 - - -" << 0;
    // 18:00 opens the evening window, so 0,5 lands in QTE3 with no extra hour.
    QTest::newRow("18 h, the evening's first minute") << QStringList{"18=0,5"} << "- - 0.5 - - - - - | - - - -" << 0;
    // Hours 0 to 3 fill the four extra slots (QTE5..QTE8 with their hours). Hour 4 finds no slot
    // left and gives the single warning.
    QTest::newRow("five hours out of the windows")
        << QStringList{"0=1", "1=2", "2=3", "3=4", "4=5"} << "- - - - 1 2 3 4 | 00:00 01:00 02:00 03:00" << 1;
    // "x" is not a number: one warning and no 08 h dose, while the noon dose goes in QTE2.
    QTest::newRow("a dose that varies") << QStringList{"8=x", "12=1"} << "- 1 - - - - - - | - - - -" << 1;
}

void TestFormatsTexte::solwareHeures()
{
    QFETCH(QStringList, heures);
    QFETCH(QString, attendu);
    QFETCH(int, avertissements);
    std::map<int, QString> doses;
    // "8=1" becomes hour 8 with dose "1".
    for (const QString &h : heures)
        doses[h.section('=', 0, 0).toInt()] = h.section('=', 1);
    // Rhythm 1 in column 44, so the line is daily.
    const FichierLu f = LitSolware({LigneSolware({{44, "1"}}, doses)});
    const PrescriptionLue &m = f.lignes.at(0).prescription;
    QStringList s;
    // Eight quantities in a row, then the four extra hours; a warning count comes from the read
    // itself.
    for (const auto &q : m.qte)
        s << (q ? QString::number(*q) : "-");
    s << "|";
    for (const auto &h : m.heureDiv)
        s << (h ? rtl::FormatDateTime("hh:nn", *h) : "-");
    QCOMPARE(s.join(' '), attendu);
    QCOMPARE(f.avertissements.size(), avertissements);
}

void TestFormatsTexte::solwareDateModification()
{
    // An unreadable change date is told only for the order it would have
    // dated: a line joining an order of the dossier, or one the file made
    // earlier, stores nothing of it.
    Banc b;
    LitPreferences(b.app.reglages.get());
    db::Connection &c = b.dm->ADOConnection1;
    // S1 is already in the dossier, with an order created 01/03 and changed 05/03.
    const qint64 s1 = b.Patient("AVANT", "S1");
    c.exec("INSERT INTO T_ORDONNANCE (NOPATIENT, NOMPATIENT, DATECREATION, DATEMODIFICATION) "
           "VALUES (?, 'AVANT Manuel', ?, ?)",
           {s1, rtl::StrToDateDef("01/03/2024"), rtl::StrToDateDef("05/03/2024")});
    // S1's line joins that order. The first S2 line makes a new order, and the second S2 line,
    // with another code, joins the order the file has just made.
    const QString chemin = b.Ecrit(
        "modification.csv",
        rtl::toCp1252Lines({"ENTETE", LigneSolware({{4, "S1"}, {56, "99/99/9999"}}),
                            LigneSolware({{4, "S2"}, {56, "32/03/2024"}}),
                            LigneSolware({{4, "S2"}, {15, "3327291"}, {56, "33/03/2024"}})}));
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurSolware(), {chemin}, options(13));
    QCOMPARE(bilan.fichiers[0].lignes, 3);
    // Only the first S2 line is told, because it dates the order it makes.
    QCOMPARE(bilan.fichiers[0].avertissements, QStringList{"Erreur de format de date modification [32/03/2024]"});
    QCOMPARE(Compte(b, "select count(*) from T_ORDONNANCE"), 2);
    // S1's order keeps 05/03/2024, and the new order has no change date.
    QCOMPARE(c.scalar("select DATEMODIFICATION from T_ORDONNANCE where NOPATIENT = ?", {s1}).toDouble(),
             rtl::StrToDateDef("05/03/2024"));
    QVERIFY(c.scalar("select DATEMODIFICATION from T_ORDONNANCE where NOPATIENT <> ?", {s1}).isNull());
}

void TestFormatsTexte::vindilisAnnule()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    Remplit(b);
    b.dm->ADOConnection1.exec("UPDATE T_MISC SET ResNom = 'EHPAD Les Pins'");
    b.dm->ADOmisc.Refresh();
    const QString avant = fixtures::Releve(CheminBase);
    b.dialogues.answers = {b.Copie("vindilis.txt")};
    // Cancel answers the establishment question.
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Cancel};
    Importation imp(*b.dm, *b.dib);
    // Cancel stops the import: false, and nothing changes even in replace mode.
    QVERIFY(!imp.Importer(options(14, true)));
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QCOMPARE(b.app.prompts.shown.back().kind, QStringLiteral("yesNoCancel"));
    QCOMPARE(b.app.prompts.last(), QStringLiteral("Voulez vous ne prendre que les patients de EHPAD Les Pins"));
}

void TestFormatsTexte::vindilis()
{
    Banc b;
    LitPreferences(b.app.reglages.get());
    db::Connection &c = b.dm->ADOConnection1;
    c.exec("UPDATE T_MISC SET ResNom = 'ehpad les pins'");   // the filter ignores case
    b.dm->ADOmisc.Refresh();
    b.dialogues.answers = {b.Copie("vindilis.txt")};
    b.app.prompts.answers = {ui::Answer::Yes};
    Importation imp(*b.dm, *b.dib);
    QVERIFY(imp.Importer(options(14)));
    QVERIFY(banc::ConformeA(banc::DepotComplet(c), "vindilis.attendu"));
    // mid(1) skips the first prompt, the establishment question.
    QCOMPARE(b.app.prompts.texts().mid(1),
             (QStringList{"Erreur de format de date de prise [31/02/2024] pour MOREL - PREVISCAN : la prise n'est "
                          "pas importée",
                          kFin + "\n2 lignes dont le numéro de patient n'est pas un nombre entier positif n'ont pas "
                                 "été importées."}));

    // The same line numbers again: their orders are found again, a second line each.
    b.dialogues.answers = {b.Copie("vindilis.txt")};
    b.app.prompts.answers = {ui::Answer::No};   // every establishment
    QVERIFY(imp.Importer(options(14)));
    // After both runs: three orders, five lines, and patient 502 only once.
    QCOMPARE(Compte(b, "select count(*) from T_ORDONNANCE"), 3);
    QCOMPARE(Compte(b, "select count(*) from T_PRESCRIPTION"), 5);
    QCOMPARE(Compte(b, "select count(*) from T_PATIENT where Identifiant = '502'"), 1);
}

void TestFormatsTexte::vindilisGrandFichier()
{
    // 201 patients of 51 lines each, beyond any fixed table: every one written.
    Banc b;
    LitPreferences(b.app.reglages.get());
    QStringList lignes;
    // Patient numbers 1 to 201 and line ids "P1L1" to "P201L51": 10251 takes, each with its own
    // line number.
    for (int p = 1; p <= 201; ++p)
        for (int l = 1; l <= 51; ++l)
            lignes << Prise("01/03/2024", "08:00:00", QStringLiteral("P%1L%2").arg(p).arg(l), QString::number(p));
    const QString chemin = b.Ecrit("grand.txt", rtl::toCp1252Lines(lignes));
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurVindilis(false, QString()), {chemin}, options(14));
    QCOMPARE(bilan.fichiers[0].lignes, 201 * 51);
    QCOMPARE(Compte(b, "select count(*) from T_PATIENT"), 201);
    // Each line number makes its own order.
    QCOMPARE(Compte(b, "select count(distinct NUMEROORDO) from T_ORDONNANCE"), 201 * 51);
    QCOMPARE(Compte(b, "select count(*) from T_PRESCRIPTION where QTE1 = 1 and D01 <> 0"), 201 * 51);
}

void TestFormatsTexte::vindilisOrdreDesPrises()
{
    // Unsorted takes give the lines sorted takes give: the start is the
    // earliest take and the thirty days count from it.
    QStringList triees = {Prise("29/02/2024", "20:00:00", "L1", "7", "-21")};
    // 28 takes at 08:00 from 01/03 to 28/03. The 29/02 take at 20:00 comes before them and the
    // 04/04 take after.
    for (int j = 1; j <= 28; ++j)
        triees << Prise(QStringLiteral("%1/03/2024").arg(j, 2, 10, QLatin1Char('0')), "08:00:00", "L1", "7");
    triees << Prise("04/04/2024", "08:00:00", "L1", "7", "3");
    QStringList melangees = triees;
    std::reverse(melangees.begin(), melangees.end());
    // Reversed, then the first element (the 04/04 take) is moved to position 14, so the earliest
    // and latest takes are neither first nor last.
    melangees.move(0, 14);
    const LecteurVindilis lecteur(false, QString());
    const OptionsLecture o = Lecture();
    const FichierLu a = lecteur.Lit(rtl::toCp1252Lines(triees), o);
    const FichierLu b = lecteur.Lit(rtl::toCp1252Lines(melangees), o);
    for (const FichierLu *f : {&a, &b}) {
        QCOMPARE(f->lignes.size(), size_t(1));
        const PrescriptionLue &m = f->lignes[0].prescription;
        QCOMPARE(rtl::DateToStr(*m.dateDebut), QStringLiteral("29/02/2024"));
        QCOMPARE(rtl::DateToStr(*m.dateFin), QStringLiteral("28/03/2024"));   // 04/04 is past the thirty days
        // 29 days from 29/02 to 28/03 are set, and the last two of the 31 entries are not.
        QCOMPARE(Jours(m), QString(29, 'O') + "..");
        QCOMPARE(*m.qte[0], 1.0);
        QCOMPARE(*m.qte[3], 0.5);   // 20:00, the night
        // The order is dated by the earliest take as well.
        QCOMPARE(rtl::DateToStr(*f->lignes[0].ordonnance.date), QStringLiteral("29/02/2024"));
    }
}

void TestFormatsTexte::vindilisHeuresDiverses_data()
{
    // The takes of one line: "day time quantity" (March 2024); the doses read.
    // The windows: morning 06:00-09:00, noon 11:00-13:59, evening
    // 18:00-19:59, night 20:00-23:00.
    QTest::addColumn<QStringList>("prises");
    QTest::addColumn<QString>("doses");

    // 05:30 and 10:00 fall in no window. "05:30" and "05:30:00" are one time, so four takes fill
    // two extra slots.
    QTest::newRow("two spellings of two times, two slots")
        << QStringList{"01 05:30:00 1", "01 10:00:00 1", "02 05:30 1", "02 10:00 1"}
        << "- - - - | 1@05:30 1@10:00 - -";
    // Both takes are at 10:00; the quantity stored is the day 02 one.
    QTest::newRow("the later take's quantity") << QStringList{"01 10:00 1", "02 10:00:00 2"}
                                               << "- - - - | 2@10:00 - - -";
    QTest::newRow("10h00 is 10:00:00") << QStringList{"01 10h00 1", "02 10:00:00 1"} << "- - - - | 1@10:00 - - -";
    QTest::newRow("1000 is 10:00:00") << QStringList{"01 1000 1", "02 10:00:00 1"} << "- - - - | 1@10:00 - - -";
    // 20:00 opens the night window, so both spellings land in QTE4.
    QTest::newRow("20:00 starts the night as 20:00:00")
        << QStringList{"01 20:00 1", "02 20:00:00 1"} << "- - - 1 | - - - -";
    QTest::newRow("06:00 starts the morning as 06:00:00")
        << QStringList{"01 06:00 0,5", "02 06:00:00 0,5"} << "0.5 - - - | - - - -";
    // The 10:00 take on day 02 updates the slot already held for 10:00, so it needs no fifth slot.
    QTest::newRow("a time already held when the four slots are taken")
        << QStringList{"01 05:00:00 1", "01 10:00:00 1", "01 15:00:00 1", "01 16:00:00 1", "02 10:00 2"}
        << "- - - - | 1@05:00 2@10:00 1@15:00 1@16:00";
    // With all four slots full, 17:00 has nowhere to go.
    QTest::newRow("a fifth other time is left out")
        << QStringList{"01 05:00:00 1", "01 10:00:00 1", "01 15:00:00 1", "01 16:00:00 1", "01 17:00:00 1"}
        << "- - - - | 1@05:00 1@10:00 1@15:00 1@16:00";
    QTest::newRow("a time that cannot be read keeps one slot without hour")
        << QStringList{"01 vers dix heures 1", "02 vers dix heures 2"} << "- - - - | 2@ - - -";
}

void TestFormatsTexte::vindilisHeuresDiverses()
{
    QFETCH(QStringList, prises);
    QFETCH(QString, doses);
    QStringList lignes;
    for (const QString &p : prises) {
        // "01 vers dix heures 1" splits into "01", the time "vers dix heures" rebuilt from the
        // middle words, and the quantity "1".
        const QStringList t = p.split(QLatin1Char(' '));
        // Every take is on line L1 of patient 7.
        lignes << Prise(t[0] + QStringLiteral("/03/2024"), t.mid(1, t.size() - 2).join(QLatin1Char(' ')), "L1", "7",
                        t.last());
    }
    const FichierLu f = LecteurVindilis(false, QString()).Lit(rtl::toCp1252Lines(lignes), Lecture());
    QCOMPARE(f.lignes.size(), size_t(1));
    QCOMPARE(Doses(f.lignes[0].prescription), doses);
}

void TestFormatsTexte::progorNaissance_data()
{
    // The patients of the dossier before the import, the lines (key and
    // birth date), the birth-date warnings the import gives.
    QTest::addColumn<QStringList>("dossier");
    QTest::addColumn<QStringList>("lignes");
    QTest::addColumn<int>("avertissements");

    // G1 is in the dossier, so its unreadable dates 19451301 (month 13) and 1945 are not told.
    QTest::newRow("a resident of the dossier: nothing said")
        << QStringList{"G1"} << QStringList{"G1 19451301", "G1 1945"} << 0;
    // The same new key on two lines with the same bad date is told once.
    QTest::newRow("a new resident on two lines: said once")
        << QStringList{} << QStringList{"G1 19451301", "G1 19451301"} << 1;
    // The new G1 "1945" and G2 "abc" give two warnings; G0 is in the dossier.
    QTest::newRow("two new residents") << QStringList{"G0"} << QStringList{"G1 1945", "G2 abc", "G0 abc"} << 2;
    // "G2 " splits into "G2" and an empty date: no date and no warning.
    QTest::newRow("a date that reads, or none") << QStringList{} << QStringList{"G1 19450302", "G2 "} << 0;
}

void TestFormatsTexte::progorNaissance()
{
    QFETCH(QStringList, dossier);
    QFETCH(QStringList, lignes);
    QFETCH(int, avertissements);
    Banc b;
    LitPreferences(b.app.reglages.get());
    for (const QString &cle : dossier)
        b.Patient(QStringLiteral("NOM ") + cle, cle);
    QStringList texte;
    // Each line starts one day later than the one before.
    int jour = 0;
    for (const QString &l : lignes) {
        const QStringList c = l.split(QLatin1Char(' '));
        // arg with width 2 and a '0' fill: jour 1 gives "20240301".
        texte << LigneProgor(c[0], c[1], QStringLiteral("202403%1").arg(++jour, 2, 10, QLatin1Char('0')));
    }
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan =
        imp.Execute(LecteurProgor(), {b.Ecrit("progor.txt", rtl::toCp1252Lines(texte))}, options(1));
    // Every line counts, whatever its birth date.
    QCOMPARE(bilan.fichiers[0].lignes, int(lignes.size()));
    QCOMPARE(bilan.fichiers[0].avertissements,
             QStringList(avertissements, QStringLiteral("Erreur de format de date de naissance")));
    // The resident of the dossier keeps his birth date (none).
    for (const QString &cle : dossier)
        QCOMPARE(Compte(b, "select count(*) from T_PATIENT where Identifiant = ? and DateNaissance is null", {cle}), 1);
}

void TestFormatsTexte::retourChariotTitan()
{
    // A label holding a CR alone: one patient, one line, and the establishment is the file's.
    Banc b;
    LitPreferences(b.app.reglages.get());
    // Columns 1 and 2 give the establishment's code and name, 5 the key, and 12 the label with a
    // lone CR inside.
    std::map<int, QString> c = {{1, "750000009"}, {2, "EHPAD Les Tilleuls"}, {5, "T1"},   {6, "DUPONT"},
                                {9, "20240301"},  {11, "3148716"},          {12, "DOLI\rPRANE"}, {19, "1"}};
    // The same line twice: two lines are counted and one patient is made.
    const QString chemin = b.Ecrit("cr.txt", rtl::toCp1252Lines({banc::LigneTitan(c), banc::LigneTitan(c)}));
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurTitan(), {chemin}, options(0));
    QCOMPARE(bilan.fichiers[0].lignes, 2);
    QCOMPARE(Compte(b, "select count(*) from T_PATIENT"), 1);
    QCOMPARE(Texte(b, "select ResNom || '|' || ResFiness from T_MISC"), QStringLiteral("EHPAD Les Tilleuls|750000009"));
    // The CR is kept in the stored label.
    QCOMPARE(Texte(b, "select min(NOMMED) from T_PRESCRIPTION"), QStringLiteral("DOLI\rPRANE"));
}

void TestFormatsTexte::echecBaseDeDonnees()
{
    // The dossier refuses a line after the drug base has been given a drug:
    // neither the dossier nor the drug base keeps anything of the file.
    Banc b;
    LitPreferences(b.app.reglages.get());
    Remplit(b);
    // RAISE(ABORT) makes SQLite refuse the insert with the message "ligne refusée", which the
    // single error prompt must carry.
    b.dm->ADOConnection1.exec("CREATE TRIGGER echec BEFORE INSERT ON T_PRESCRIPTION WHEN NEW.NOMMED = 'DOLIPRANE' "
                              "BEGIN SELECT RAISE(ABORT, 'ligne refusée'); END");
    const QString avant = fixtures::Releve(CheminBase);
    const QString baseAvant = banc::DepotAjoutsBase(b.dib->ADOMyConnection);
    b.dialogues.answers = {b.Copie("solware.csv")};
    b.app.prompts.answers = {ui::Answer::Yes};
    Importation imp(*b.dm, *b.dib);
    // Importer still returns true, while both snapshots stay as they were.
    QVERIFY(imp.Importer(options(13, true)));
    QCOMPARE(fixtures::Releve(CheminBase), avant);
    QCOMPARE(banc::DepotAjoutsBase(b.dib->ADOMyConnection), baseAvant);
    QCOMPARE(b.app.prompts.count("error"), 1);
    QVERIFY(b.app.prompts.last().contains("ligne refusée"));
    // No transaction is left open on the drug base.
    QCOMPARE(b.dib->ADOMyConnection.transactionDepth(), 0);
}

QTEST_MAIN(TestFormatsTexte)
#include "test_formatstexte.moc"
