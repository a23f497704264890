// The TITAN / ELITE and MdrWin readers on bytes: columns, refused lines,
// doses, dates, outside-organizer rules, line ends and very long lines.

#include "banc.h"
#include "exchange/lecteurs.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"

#include <QtTest>

using banc::LigneTitan;

namespace {

// Converts the lines to Windows-1252 bytes with rtl::toCp1252Lines and reads them through the
// given reader, with automatiserHP set as asked. Every test thus feeds the reader encoded bytes,
// as a file on disk would. Automation is on unless a test turns it off.
FichierLu lit(const LecteurImport &l, const QStringList &lignes, bool automatiserHP = true)
{
    OptionsLecture o;
    o.automatiserHP = automatiserHP;
    return l.Lit(rtl::toCp1252Lines(lignes), o);
}

// Writes one character per day flag, 'O' when set and '.' when clear, so that a whole month
// compares as one string. For example, clearing only day 2 gives "O." followed by 29 'O'.
QString jours(const PrescriptionLue &m)
{
    QString s;
    for (bool j : m.jours)
        s += j ? QLatin1Char('O') : QLatin1Char('.');
    return s;
}

// A TITAN line whose day columns are all "O", with its patient and drug.
std::map<int, QString> titan(const QString &cle)
{
    // Keys are column numbers handed to LigneTitan. Reading them back below, 1 and 2 give the
    // FINESS and name of the establishment, 5 the patient key, 6 the name, 8 the doctor, 9 and 10
    // the dates, 11 the CIP, 12 the label, 19 the first dose, and 58 to 60 the room, first name
    // and maiden name.
    std::map<int, QString> c = {{1, "750000001"}, {2, "EHPAD"}, {5, cle}, {6, "NOM"}, {8, "Dr X"},
                                {9, "20240301"},  {10, ""},     {11, "3148716"}, {12, "LIBELLE"},
                                {19, "1"},        {58, "12"},   {59, "Prénom"}, {60, "JF"}};
    // Columns 27 to 57 hold the 31 day flags, so day d is column 26 + d; day 31 is column 57.
    for (int j = 27; j <= 57; ++j)
        c[j] = "O";
    return c;
}

} // namespace

class TestLecteurs : public QObject {
    Q_OBJECT
private slots:
    void titanColonnes();
    void titanLigneCourte();
    void lignesRefusees();
    void doses();
    void datesVidesEtIllisibles();
    void horsPilulierTitan_data();
    void horsPilulierTitan();
    void horsPilulierMdrWin_data();
    void horsPilulierMdrWin();
    void mdrwinColonnes();
    void finsDeLigne();
    void retourChariotDansUnChamp_data();
    void retourChariotDansUnChamp();
    void lignesTresLongues();
    void fichierDeLignesVides();
};

void TestLecteurs::titanColonnes()
{
    std::map<int, QString> c = titan("P001");
    c[6] = "DUPONT";
    c[10] = "20240331";
    c[11] = "3400931487166";
    c[12] = "DOLIPRANE";
    c[19] = "1";
    // "0,5" uses a decimal comma and reads as 0.5. The empty column 21 reads as 0.0, while qte[4]
    // is left unset.
    c[20] = "0,5";
    c[21] = "";
    c[22] = "2";
    c[26] = "O";
    // Day 2 is column 28, so the expected pattern has '.' as its second character.
    c[27 + 1] = "N";   // day 2
    // A value past the read columns must add no warning.
    c[61] = "ignorée";
    const FichierLu f = lit(LecteurTitan(), {LigneTitan(c)});
    QCOMPARE(f.lignes.size(), size_t(1));
    const LigneLue &l = f.lignes[0];
    QCOMPARE(l.numero, 1);
    QCOMPARE(*f.etablissement->resFiness, QStringLiteral("750000001"));
    QCOMPARE(f.etablissement->resNom, QStringLiteral("EHPAD"));
    QCOMPARE(l.patient.identifiant, QStringLiteral("P001"));
    QCOMPARE(*l.patient.nom, QStringLiteral("DUPONT"));
    QCOMPARE(*l.patient.prenom, QStringLiteral("Prénom"));
    QCOMPARE(*l.patient.jeuneFille, QStringLiteral("JF"));
    QCOMPARE(*l.patient.numeroChambre, QStringLiteral("12"));
    // No TITAN column fills the service, so it stays unset; column 4 fills it under MdrWin in
    // mdrwinColonnes.
    QVERIFY(!l.patient.service);
    QCOMPARE(l.ordonnance.medecin, QStringLiteral("Dr X"));
    QCOMPARE(rtl::DateToStr(*l.ordonnance.date), QStringLiteral("01/03/2024"));
    const PrescriptionLue &m = l.prescription;
    QCOMPARE(m.nomMed, QStringLiteral("DOLIPRANE"));
    QCOMPARE(m.codeCip, QStringLiteral("3400931487166"));
    QCOMPARE(m.codage, 0);
    // The start date comes from column 9, like the prescription date, so both read "20240301" as
    // 01/03/2024; the end date comes from column 10.
    QCOMPARE(rtl::DateToStr(*m.dateDebut), QStringLiteral("01/03/2024"));
    QCOMPARE(rtl::DateToStr(*m.dateFin), QStringLiteral("31/03/2024"));
    QCOMPARE(*m.qte[0], 1.0);
    QCOMPARE(*m.qte[1], 0.5);
    QCOMPARE(*m.qte[2], 0.0);
    QCOMPARE(*m.qte[3], 2.0);
    QVERIFY(!m.qte[4]);
    // Column 26 holding "O" sets auBesoin for TITAN.
    QVERIFY(m.auBesoin);
    QCOMPARE(jours(m), QStringLiteral("O.OOOOOOOOOOOOOOOOOOOOOOOOOOOOO"));
    QVERIFY(!f.posologieDouteuse);
    QVERIFY(f.avertissements.isEmpty());
}

void TestLecteurs::titanLigneCourte()
{
    // A line of 57 columns repeats the day-31 flag as room, first and maiden name.
    std::map<int, QString> c = titan("P003");
    c[57] = "N";
    // With 57 columns, columns 58 to 60 are absent. The assertions show room, first name and
    // maiden name taking column 57's value "N", while day 31 reads as clear.
    const FichierLu f = lit(LecteurTitan(), {LigneTitan(c, 57)});
    QCOMPARE(f.lignes.size(), size_t(1));
    const PatientLu &p = f.lignes[0].patient;
    QCOMPARE(*p.numeroChambre, QStringLiteral("N"));
    QCOMPARE(*p.prenom, QStringLiteral("N"));
    QCOMPARE(*p.jeuneFille, QStringLiteral("N"));
    QVERIFY(!f.lignes[0].prescription.jours[30]);
}

void TestLecteurs::lignesRefusees()
{
    // Line numbers count every input line from 1, refused or not, so the accepted lines "A" and
    // "B" are numbers 2 and 7. Blank lines count as neither refused kind. The empty and blank keys
    // count as sansIdentifiant, and the free text counts as horsFormat.
    const FichierLu f = lit(LecteurTitan(), {"", LigneTitan(titan("A")), "   ", LigneTitan(titan("")),
                                             LigneTitan(titan(" ")), "pas une ligne de ce format",
                                             LigneTitan(titan("B")), "\t"});
    QCOMPARE(f.lignes.size(), size_t(2));
    QCOMPARE(f.lignes[0].numero, 2);
    QCOMPARE(f.lignes[1].numero, 7);
    QCOMPARE(f.sansIdentifiant, 2);   // an empty key, a key of blanks (a line of one TAB is blank)
    QCOMPARE(f.horsFormat, 1);
    QVERIFY(f.avertissements.isEmpty());
}

void TestLecteurs::doses()
{
    // Puts four dose strings into columns 19 to 22, reads the line, and returns qte[0] to qte[3].
    // It reports posologieDouteuse through douteuse.
    auto doses = [](const QStringList &q, bool &douteuse) {
        std::map<int, QString> c = titan("P");
        for (int k = 0; k < 4; ++k)
            c[19 + k] = q.at(k);
        const FichierLu f = lit(LecteurTitan(), {LigneTitan(c)});
        douteuse = f.posologieDouteuse;
        QList<double> v;
        for (int k = 0; k < 4; ++k)
            v << *f.lignes[0].prescription.qte[size_t(k)];
        return v;
    };
    bool douteuse = true;
    // A decimal comma and a decimal point both give 1.5, and an empty column gives 0 without
    // making the posology doubtful.
    QCOMPARE(doses({"1,5", "1.5", "0", ""}, douteuse), (QList<double>{1.5, 1.5, 0, 0}));
    QVERIFY(!douteuse);
    // An unreadable dose such as "abc" becomes 999 and sets posologieDouteuse.
    QCOMPARE(doses({"abc", "1", "", ""}, douteuse), (QList<double>{999, 1, 0, 0}));
    QVERIFY(douteuse);
    // A dose written as 999 raises the same flag as an unreadable one.
    QCOMPARE(doses({"", "", "", "999"}, douteuse), (QList<double>{0, 0, 0, 999}));
    QVERIFY(douteuse);

    // Columns 23 to 25 are not doses.
    std::map<int, QString> c = titan("P");
    c[23] = c[24] = c[25] = "abc";
    QVERIFY(!lit(LecteurTitan(), {LigneTitan(c)}).posologieDouteuse);
}

void TestLecteurs::datesVidesEtIllisibles()
{
    std::map<int, QString> c = titan("P");
    c[9] = "";
    c[10] = "";
    // Empty dates leave all three dates unset and add no warning, even over two lines.
    FichierLu f = lit(LecteurTitan(), {LigneTitan(c), LigneTitan(c)});
    QVERIFY(f.avertissements.isEmpty());
    QVERIFY(!f.lignes[0].ordonnance.date);
    QVERIFY(!f.lignes[0].prescription.dateDebut);
    QVERIFY(!f.lignes[0].prescription.dateFin);

    // "20240230" names a day that does not exist and "2024" has no month or day. One warning is
    // expected per date, in the order creation, start, end. Column 9 produces both the creation
    // and the start warnings, and every date stays unset.
    c[9] = "20240230";
    c[10] = "2024";
    f = lit(LecteurTitan(), {LigneTitan(c)});
    QCOMPARE(f.avertissements, (QStringList{"Erreur de format de date création", "Erreur de format de date début",
                                            "Erreur de format de date fin"}));
    QVERIFY(!f.lignes[0].ordonnance.date);
    QVERIFY(!f.lignes[0].prescription.dateDebut);
    QVERIFY(!f.lignes[0].prescription.dateFin);
}

void TestLecteurs::horsPilulierTitan_data()
{
    QTest::addColumn<QString>("colonne13");
    QTest::addColumn<bool>("automatiserHP");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("valeur");
    // Source values are compared as int because the data columns are declared as int.
    const int fichier = int(RegleHorsPilulier::Source::Fichier), base = int(RegleHorsPilulier::Source::Base);

    // For TITAN, "O" in column 13 is outside the organizer, taken from the file, with or without
    // automation. "N" defers to the base only when automated, defaulting to false. Without
    // automation it stays false from the file. The test is case-sensitive, so "o" is not "O".
    QTest::newRow("O, automated: outside, base not asked") << "O" << true << fichier << true;
    QTest::newRow("O, not automated") << "O" << false << fichier << true;
    QTest::newRow("N, automated: the base, false when absent") << "N" << true << base << false;
    QTest::newRow("N, not automated") << "N" << false << fichier << false;
    QTest::newRow("lower-case o is not O") << "o" << false << fichier << false;
}

void TestLecteurs::horsPilulierTitan()
{
    QFETCH(QString, colonne13);
    QFETCH(bool, automatiserHP);
    QFETCH(int, source);
    QFETCH(bool, valeur);
    std::map<int, QString> c = titan("P");
    c[13] = colonne13;
    const RegleHorsPilulier r = lit(LecteurTitan(), {LigneTitan(c)}, automatiserHP).lignes[0].prescription.horsPilulier;
    QCOMPARE(int(r.source), source);
    QCOMPARE(r.valeur, valeur);
}

void TestLecteurs::horsPilulierMdrWin_data()
{
    QTest::addColumn<QString>("colonne13");
    QTest::addColumn<QString>("colonne26");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("valeur");
    const int fichier = int(RegleHorsPilulier::Source::Fichier), base = int(RegleHorsPilulier::Source::Base);

    // For MdrWin, "O" in column 26 forces outside, taken from the file. Otherwise "O" in column 13
    // defers to the base with false as its default, and any other value is outside, taken from the
    // file.
    QTest::newRow("13 O: inside unless the base says outside") << "O" << "N" << base << false;
    QTest::newRow("13 not O: outside") << "N" << "N" << fichier << true;
    QTest::newRow("26 O: outside whatever 13 says") << "O" << "O" << fichier << true;
    QTest::newRow("26 O, 13 not O") << "" << "O" << fichier << true;
}

void TestLecteurs::horsPilulierMdrWin()
{
    QFETCH(QString, colonne13);
    QFETCH(QString, colonne26);
    QFETCH(int, source);
    QFETCH(bool, valeur);
    std::map<int, QString> c = titan("M");
    c[13] = colonne13;
    c[26] = colonne26;
    // The automation box does not matter to MdrWin.
    for (bool automatiser : {true, false}) {
        const PrescriptionLue m = lit(LecteurMdrWin(), {LigneTitan(c, 57)}, automatiser).lignes[0].prescription;
        QCOMPARE(int(m.horsPilulier.source), source);
        QCOMPARE(m.horsPilulier.valeur, valeur);
        // Even in the rows with "O" in column 26, MdrWin never sets auBesoin, unlike TITAN in
        // titanColonnes.
        QVERIFY(!m.auBesoin);
    }
}

void TestLecteurs::mdrwinColonnes()
{
    std::map<int, QString> c = titan("M01");
    // MdrWin yields an empty but non-null FINESS even though column 1 holds nine digits.
    c[1] = "123456789";
    c[3] = "CHAMBRE-12345";
    c[4] = "UNITÉ PROTÉGÉE DU PREMIER ÉTAGE";
    c[6] = QString(60, QLatin1Char('N'));
    c[8] = QString(160, QLatin1Char('D'));
    c[11] = QString(25, QLatin1Char('1'));
    c[12] = QString(170, QLatin1Char('L'));
    // Each oversized field is cut by MdrWin. The room goes to 10 characters, the service to 20,
    // the name from 60 to 50, the doctor from 160 to 150, the CIP from 25 to 20 and the label from
    // 170 to 150.
    const FichierLu f = lit(LecteurMdrWin(), {LigneTitan(c, 57)});
    QCOMPARE(*f.etablissement->resFiness, QString(""));
    QVERIFY(!f.etablissement->resFiness->isNull());
    QCOMPARE(f.etablissement->resNom, QStringLiteral("EHPAD"));
    QCOMPARE(f.longueurNomPatient, 150);
    const LigneLue &l = f.lignes[0];
    QCOMPARE(*l.patient.numeroChambre, QStringLiteral("CHAMBRE-12"));
    QCOMPARE(*l.patient.service, QStringLiteral("UNITÉ PROTÉGÉE DU PR"));
    QCOMPARE(l.patient.nom->size(), 50);
    // With 57 columns, MdrWin gives empty but non-null first and maiden names, where TITAN repeats
    // column 57 (see titanLigneCourte).
    QCOMPARE(*l.patient.prenom, QString(""));
    QVERIFY(!l.patient.prenom->isNull());
    QCOMPARE(*l.patient.jeuneFille, QString(""));
    QCOMPARE(l.ordonnance.medecin.size(), 150);
    QCOMPARE(l.prescription.codeCip.size(), 20);
    QCOMPARE(l.prescription.nomMed.size(), 150);
}

void TestLecteurs::finsDeLigne()
{
    // The same lines with CR LF or LF, accents in Windows-1252, give the same records.
    std::map<int, QString> c = titan("PÉ");
    c[6] = "LEFÈVRE";
    c[12] = "KARDÉGIC 75MG";
    const QString ligne = LigneTitan(c);
    // The CR LF version ends with a line break and the LF version does not; both must give exactly
    // two lines.
    const QByteArray crlf = rtl::toCp1252(ligne + "\r\n" + ligne + "\r\n");
    const QByteArray lf = rtl::toCp1252(ligne + "\n" + ligne);
    // Checks that the bytes really are single-byte Windows-1252 and not UTF-8, so the accented
    // values below prove the reader decodes that code page.
    QVERIFY(crlf.contains('\xC8'));   // È
    for (const QByteArray &octets : {crlf, lf}) {
        const FichierLu f = LecteurTitan().Lit(octets, OptionsLecture());
        QCOMPARE(f.lignes.size(), size_t(2));
        QCOMPARE(*f.lignes[1].patient.nom, QStringLiteral("LEFÈVRE"));
        QCOMPARE(f.lignes[1].patient.identifiant, QStringLiteral("PÉ"));
        QCOMPARE(f.lignes[1].prescription.nomMed, QStringLiteral("KARDÉGIC 75MG"));
        QCOMPARE(*f.lignes[1].patient.jeuneFille, QStringLiteral("JF"));   // no CR left in the last column
    }
}

void TestLecteurs::retourChariotDansUnChamp_data()
{
    QTest::addColumn<bool>("mdrwin");
    QTest::newRow("TITAN") << false;
    QTest::newRow("MdrWin") << true;
}

void TestLecteurs::retourChariotDansUnChamp()
{
    // A label holding a CR alone, as a prescribing program leaves one: the line
    // stays whole, the label keeps its CR and the establishment is the file's.
    QFETCH(bool, mdrwin);
    std::map<int, QString> c = titan("P1");
    c[12] = "DOLIPRANE\r1000MG";
    // The line has 61 columns for TITAN and 57 for MdrWin.
    const QString ligne = LigneTitan(c, mdrwin ? 57 : 61);
    const QByteArray octets = rtl::toCp1252(ligne + "\r\n" + ligne + "\r\n");
    const LecteurTitan titanLu;
    const LecteurMdrWin mdrwinLu;
    // The cast gives both branches of the conditional the common base type.
    const LecteurImport &lecteur = mdrwin ? static_cast<const LecteurImport &>(mdrwinLu) : titanLu;
    const FichierLu f = lecteur.Lit(octets, OptionsLecture());
    QCOMPARE(f.lignes.size(), size_t(2));
    // No refused line at all shows that the lone CR did not split the record in two.
    QCOMPARE(f.horsFormat + f.sansIdentifiant, 0);
    QCOMPARE(f.lignes[1].prescription.nomMed, QStringLiteral("DOLIPRANE\r1000MG"));
    QCOMPARE(f.lignes[1].patient.identifiant, QStringLiteral("P1"));
    QCOMPARE(f.etablissement->resNom, QStringLiteral("EHPAD"));
    // The dose in column 19 still reads as 1.0, so the columns after the CR kept their places.
    QCOMPARE(*f.lignes[1].prescription.qte[0], 1.0);
}

void TestLecteurs::lignesTresLongues()
{
    // A label of 100,000 characters: the columns after it are read at their places.
    std::map<int, QString> c = titan("P");
    c[12] = QString(100000, QLatin1Char('X'));
    c[19] = "3";
    c[59] = "Fin";
    const FichierLu f = lit(LecteurTitan(), {LigneTitan(c)});
    // TITAN keeps all 100,000 characters of the label, whereas MdrWin cuts labels to 150
    // characters.
    QCOMPARE(f.lignes[0].prescription.nomMed.size(), 100000);
    QCOMPARE(*f.lignes[0].prescription.qte[0], 3.0);
    QCOMPARE(*f.lignes[0].patient.prenom, QStringLiteral("Fin"));
}

void TestLecteurs::fichierDeLignesVides()
{
    // Four million line feeds (a binary file chosen by mistake) once reserved
    // a record for each of them, gigabytes before the first line was read.
    const QByteArray vides(4 << 20, '\n');
    const LecteurTitan titan;
    const LecteurMdrWin mdrwin;
    // Both readers go through the LecteurImport base pointer, with default options.
    for (const LecteurImport *l : {static_cast<const LecteurImport *>(&titan), static_cast<const LecteurImport *>(&mdrwin)}) {
        const FichierLu f = l->Lit(vides, OptionsLecture());
        QVERIFY(f.lignes.empty());
        // The reserved storage must stay under 64 MiB (67,108,864 bytes) for 4,194,304 line feeds.
        // On failure, the message prints the capacity.
        QVERIFY2(f.lignes.capacity() * sizeof(LigneLue) < (size_t(64) << 20),
                 qPrintable(QString::number(f.lignes.capacity())));
    }
}

QTEST_GUILESS_MAIN(TestLecteurs)
#include "test_lecteurs.moc"
