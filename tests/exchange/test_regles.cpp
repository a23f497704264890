// The rules every reader shares: fields of a line, "YYYYMMDD" dates, doses,
// fraction codes and take-time windows.

#include "data/preferences.h"
#include "exchange/regles.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"
#include "platform/settings/keystore.h"

#include <QtTest>

class TestRegles : public QObject {
    Q_OBJECT
private slots:
    void champs_data();
    void champs();
    void champsSuivants();
    void lignes_data();
    void lignes();
    void dates_data();
    void dates();
    void quantites_data();
    void quantites();
    void fractions_data();
    void fractions();
    void creneaux_data();
    void creneaux();
    void creneauxQuiSeChevauchent();
    void heures_data();
    void heures();
};

// QTest pairs each slot with the slot named after it plus _data: the rows built here are fetched
// there by column name, so names and types must match on both sides.
void TestRegles::champs_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<int>("nombre");
    QTest::addColumn<QStringList>("champs1a5");

    QTest::newRow("full") << "a\tb\tc\td\te" << 5 << QStringList{"a", "b", "c", "d", "e"};
    // When fewer fields exist than asked, ChampsLigne answers with its last field, so indices 3 to
    // 5 of "a\tb" all give "b".
    QTest::newRow("short line repeats its last field") << "a\tb" << 2 << QStringList{"a", "b", "b", "b", "b"};
    QTest::newRow("empty fields are kept") << "a\t\t\td" << 4 << QStringList{"a", "", "", "d", "d"};
    // A trailing tab counts as a third, empty field, so nombre is 3 and the repeated last field is
    // empty too.
    QTest::newRow("trailing separator gives an empty last field") << "a\tb\t" << 3 << QStringList{"a", "b", "", "", ""};
    QTest::newRow("no separator") << "texte seul" << 1 << QStringList(5, "texte seul");
    // An empty line still counts as one field, the empty string.
    QTest::newRow("empty line") << "" << 1 << QStringList(5, "");
    QTest::newRow("nothing is trimmed") << " a \t b" << 2 << QStringList{" a ", " b", " b", " b", " b"};
}

void TestRegles::champs()
{
    QFETCH(QString, ligne);
    QFETCH(int, nombre);
    QFETCH(QStringList, champs1a5);
    const ChampsLigne c(ligne, QLatin1Char('\t'));
    QCOMPARE(c.nombre(), nombre);
    // Fields are addressed from 1, so c[n] is compared with the list entry n - 1.
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(c[n], champs1a5.at(n - 1));
}

void TestRegles::champsSuivants()
{
    // The trailing ';' makes a third, empty field; a fourth call past it still yields an empty
    // string.
    ChampsLigne c(QStringLiteral("1;2;"), QLatin1Char(';'));
    QCOMPARE(c.suivant(), QStringLiteral("1"));
    QCOMPARE(c.suivant(), QStringLiteral("2"));
    QCOMPARE(c.suivant(), QString(""));
    QCOMPARE(c.suivant(), QString(""));
    // A separator of another reader does not cut.
    QCOMPARE(ChampsLigne(QStringLiteral("1;2"), QLatin1Char('\t'))[1], QStringLiteral("1;2"));
}

void TestRegles::lignes_data()
{
    QTest::addColumn<QByteArray>("octets");

    // Some 4000 CP1252 lines with an accented letter and 0 to 299 filler bytes. The end is CR
    // alone when i is a multiple of 7, else LF when a multiple of 3, else CR LF: i = 0 and i = 21
    // end in CR, i = 3 in LF, i = 1 in CR LF.
    QByteArray grand;
    for (int i = 0; i < 4000; ++i) {
        grand += rtl::toCp1252(QStringLiteral("ligne %1 é\t").arg(i)) + QByteArray(i % 300, 'x');
        grand += i % 7 == 0 ? "\r" : i % 3 == 0 ? "\n" : "\r\n";
    }
    QTest::newRow("large file, CR LF, LF and a CR alone") << grand;
    QTest::newRow("a line longer than a slice, no end") << QByteArray(300000, 'y') + "\r\nfin";
    // 262143 bytes of 'z' put the CR as the last byte of the first 256 KiB and its LF as the first
    // byte after it.
    QTest::newRow("CR LF on a slice's edge") << QByteArray(256 * 1024 - 1, 'z') + "\r\nsuite\r\n";
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\nb\n");
    QTest::newRow("empty file") << QByteArray();
    // Split on LF this gives "a\tb\rc\td\r", "e\r\r" and an empty tail; with one CR chopped per
    // line, the lines are "a\tb\rc\td" and "e\r".
    QTest::newRow("a CR alone stays in its field") << QByteArray("a\tb\rc\td\r\ne\r\r\n");
}

void TestRegles::lignes()
{
    // Read a slice at a time, the lines are those of the whole file.
    QFETCH(QByteArray, octets);
    QStringList lues;
    int dernier = 0;
    // Line numbers must come 1, 2, 3 and so on; comparing with dernier + 1 catches a skipped or
    // repeated number.
    PourChaqueLigne(octets, [&](int numero, const QString &ligne) {
        QCOMPARE(numero, dernier + 1);
        dernier = numero;
        lues << ligne;
    });
    // Lines end at LF (a CR before it belongs to the end); a CR alone is text.
    QStringList attendues = rtl::fromCp1252(octets).split(QLatin1Char('\n'));
    // A final LF leaves one empty piece, which is dropped; an empty file splits into a single
    // empty piece and so expects no line at all.
    if (attendues.last().isEmpty())
        attendues.removeLast();
    for (QString &l : attendues)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    QCOMPARE(lues, attendues);
    // NombreDeLignes is only required to be at least the count of lines read, not equal to it.
    QVERIFY(NombreDeLignes(octets) >= lues.size());
}

void TestRegles::dates_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("etat");
    QTest::addColumn<QString>("date");
    // The states are compared as ints so that they fit a QTest column.
    const int vide = int(EtatDate::Vide), lue = int(EtatDate::Lue), illisible = int(EtatDate::Illisible);

    QTest::newRow("a date") << "20240315" << lue << "15/03/2024";
    QTest::newRow("leap day") << "20240229" << lue << "29/02/2024";
    QTest::newRow("characters after the eighth are not read") << "20240315 12:00" << lue << "15/03/2024";
    QTest::newRow("30 February") << "20240230" << illisible << "";
    QTest::newRow("29 February of a common year") << "20230229" << illisible << "";
    QTest::newRow("month 13") << "20241301" << illisible << "";
    QTest::newRow("short text") << "2024031" << illisible << "";
    QTest::newRow("year only") << "2024" << illisible << "";
    QTest::newRow("not digits") << "2024-3-1" << illisible << "";
    QTest::newRow("day first") << "15/03/2024" << illisible << "";
    // Empty or blank-only text gives Vide rather than Illisible.
    QTest::newRow("empty") << "" << vide << "";
    QTest::newRow("blanks") << "   " << vide << "";
}

void TestRegles::dates()
{
    QFETCH(QString, texte);
    QFETCH(int, etat);
    QFETCH(QString, date);
    // d starts at -1 so the check below sees whether it was written: every row with no date needs
    // d set back to 0, since DateToStr(-1) is not empty.
    rtl::TDateTime d = -1;
    QCOMPARE(int(LitDateAAAAMMJJ(texte, d)), etat);
    QCOMPARE(d == 0 ? QString() : rtl::DateToStr(d), date);
}

void TestRegles::quantites_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<double>("valeur");
    QTest::addColumn<bool>("douteuse");

    QTest::newRow("decimal comma") << "1,5" << 1.5 << false;
    QTest::newRow("decimal point") << "1.5" << 1.5 << false;
    QTest::newRow("whole") << "2" << 2.0 << false;
    QTest::newRow("written zero") << "0" << 0.0 << false;
    QTest::newRow("written zero with decimals") << "0,00" << 0.0 << false;
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("blank") << " " << 0.0 << false;
    // 999 itself and any unreadable dose both come back as 999 with the flag raised, while empty
    // or blank text is a quiet 0.
    QTest::newRow("999") << "999" << 999.0 << true;
    QTest::newRow("not a number") << "abc" << 999.0 << true;
    QTest::newRow("a fraction as text") << "1/2" << 999.0 << true;
    QTest::newRow("two separators") << "1,5,2" << 999.0 << true;
}

void TestRegles::quantites()
{
    QFETCH(QString, texte);
    QFETCH(double, valeur);
    QFETCH(bool, douteuse);
    bool drapeau = false;
    QCOMPARE(QuantiteControlee(texte, drapeau), valeur);
    QCOMPARE(drapeau, douteuse);
    // The flag of a file is never cleared by a later dose.
    bool deja = true;
    QuantiteControlee(texte, deja);
    QVERIFY(deja);
}

void TestRegles::fractions_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<double>("valeur");

    // Listed negative codes give fixed fractions, thirds cut to two decimals (0.33, 0.66); other
    // negative codes and unreadable text give 0, and other text is read as a number with a decimal
    // comma.
    QTest::newRow("-41") << "-41" << 0.25;
    QTest::newRow("-21") << "-21" << 0.5;
    QTest::newRow("-43") << "-43" << 0.75;
    QTest::newRow("-31") << "-31" << 0.33;
    QTest::newRow("-32") << "-32" << 0.66;
    QTest::newRow("-99") << "-99" << 0.0;
    QTest::newRow("-1") << "-1" << 0.0;
    QTest::newRow("2") << "2" << 2.0;
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("1,5") << "1,5" << 1.5;
    QTest::newRow("abc") << "abc" << 0.0;
}

void TestRegles::fractions()
{
    QFETCH(QString, texte);
    QFETCH(double, valeur);
    QCOMPARE(CodeFraction(texte), valeur);
}

void TestRegles::creneaux_data()
{
    QTest::addColumn<QString>("heure");
    QTest::addColumn<QString>("masque");
    QTest::addColumn<int>("creneau");

    // With default preferences the windows are 06:00-09:00 (1), 11:00-13:59 (2), 18:00-19:59 (3)
    // and 20:00-23:00 (4), ends included; a time in no window gives 0, and empty text gives -1.
    QTest::newRow("18:00, the evening's start") << "18:00" << "hh:nn" << 3;
    QTest::newRow("19:59, the evening's end") << "19:59" << "hh:nn" << 3;
    QTest::newRow("06:00") << "06:00" << "hh:nn" << 1;
    QTest::newRow("09:00, the morning's end") << "09:00" << "hh:nn" << 1;
    QTest::newRow("09:01, after the morning") << "09:01" << "hh:nn" << 0;
    QTest::newRow("11:00") << "11:00" << "hh:nn" << 2;
    QTest::newRow("13:59") << "13:59" << "hh:nn" << 2;
    QTest::newRow("14:00") << "14:00" << "hh:nn" << 0;
    QTest::newRow("20:00") << "20:00" << "hh:nn" << 4;
    QTest::newRow("23:00") << "23:00" << "hh:nn" << 4;
    QTest::newRow("23:30") << "23:30" << "hh:nn" << 0;
    QTest::newRow("05:59") << "05:59" << "hh:nn" << 0;
    QTest::newRow("1800 written hhnn") << "1800" << "hhnn" << 3;
    // The mask must match the text's layout; with seconds, 23:00:30 falls past the night's end, so
    // the end is compared to the second.
    QTest::newRow("18:00:00 long time") << "18:00:00" << "hh:nn:ss" << 3;
    QTest::newRow("23:00:30 after the night's end") << "23:00:30" << "hh:nn:ss" << 0;
    QTest::newRow("empty") << "" << "hh:nn" << -1;
}

void TestRegles::creneaux()
{
    QFETCH(QString, heure);
    QFETCH(QString, masque);
    QFETCH(int, creneau);
    // The windows of a workstation without settings: the defaults.
    QTemporaryDir dir;
    // The ini file lives in a temporary directory removed when the slot ends, so each row starts
    // from a store with no keys.
    settings::KeyStore vide(dir.filePath("reglages.ini"));
    LitPreferences(&vide);
    // Built after LitPreferences, so it holds the windows just loaded.
    const FenetresPrise f = FenetresPrise::DesPreferences();
    QCOMPARE(CreneauPrise(heure, masque, f), creneau);
}

void TestRegles::creneauxQuiSeChevauchent()
{
    // The last window that holds the time wins.
    FenetresPrise f;
    // Windows [2] and [3] answer as 3 and 4, so CreneauPrise returns the array index plus one.
    rtl::TryStrToTime(QStringLiteral("18:00"), f.debut[2]);
    rtl::TryStrToTime(QStringLiteral("21:00"), f.fin[2]);
    rtl::TryStrToTime(QStringLiteral("20:00"), f.debut[3]);
    rtl::TryStrToTime(QStringLiteral("23:00"), f.fin[3]);
    // Windows [0] and [1] shrink to the single instant 0.99 of a day, a little before midnight,
    // clear of 19:00 and 20:30.
    f.debut[0] = f.fin[0] = f.debut[1] = f.fin[1] = 0.99;
    // 20:30 lies in both windows [2] and [3]; the answer 4 is window [3].
    QCOMPARE(CreneauPrise(QStringLiteral("20:30"), QStringLiteral("hh:nn"), f), 4);
    // 19:00 lies only in window [2], hence 3.
    QCOMPARE(CreneauPrise(QStringLiteral("19:00"), QStringLiteral("hh:nn"), f), 3);
}

void TestRegles::heures_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("heure");   // "hh:nn:ss"; empty: not a time

    QTest::newRow("hh:nn") << "10:00" << "10:00:00";
    QTest::newRow("hh:nn:ss") << "10:00:00" << "10:00:00";
    QTest::newRow("hhnn") << "1000" << "10:00:00";
    QTest::newRow("hh h nn") << "10h00" << "10:00:00";
    QTest::newRow("hh H nn") << "10H30" << "10:30:00";
    QTest::newRow("h h nn") << "8h15" << "08:15:00";
    QTest::newRow("h:nn") << "8:15" << "08:15:00";
    // Blanks around the text are dropped; three figures, hour 24, minute 60, a word or an hour
    // without minutes give no time.
    QTest::newRow("blanks around") << " 05:30 " << "05:30:00";
    QTest::newRow("seconds kept") << "05:30:15" << "05:30:15";
    QTest::newRow("midnight") << "0000" << "00:00:00";
    QTest::newRow("three figures") << "930" << "";
    QTest::newRow("hour 24") << "2400" << "";
    QTest::newRow("minute 60") << "10:60" << "";
    QTest::newRow("a word") << "Matin" << "";
    QTest::newRow("hour alone") << "10h" << "";
    QTest::newRow("empty") << "" << "";
}

void TestRegles::heures()
{
    QFETCH(QString, texte);
    QFETCH(QString, heure);
    const std::optional<rtl::TDateTime> lue = LitHeure(texte);
    // A time that cannot be read becomes the empty string, so one column covers both outcomes.
    QCOMPARE(lue ? rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), *lue) : QString(), heure);
}

QTEST_GUILESS_MAIN(TestRegles)
#include "test_regles.moc"
