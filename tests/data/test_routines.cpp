/*
 * Tests the text, number, date and file helpers of data/routines.h. Covered are fixed-width
 * padding, formatting with a decimal comma, cleaning text for a file field or a sheet cell, and
 * month arithmetic on TDateTime serials. Also covered are hour and short-date labels, the GUID
 * form, the PDF archive path, and file copying and permission changes in a real temporary folder.
 * Date rows build their serials with D, so expected and actual values are both TDateTime doubles.
 * The copy tests check the result, and also compare folder listings before and after so that any
 * leftover file shows.
 */
#include "data/globals.h"
#include "data/routines.h"
#include "platform/rtl/datetime.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using rtl::TDateTime;

namespace {

// Shortens rtl::encodeDate so data rows read as year, month, day. The rows add fractions to it
// when they need a time of day.
TDateTime D(int y, int m, int d) { return rtl::encodeDate(y, m, d); }

// QVERIFY and QCOMPARE return from this helper only, not from the calling test. A failed write is
// recorded, but the test goes on to its next line.
void ecrire(const QString &chemin, const QByteArray &contenu)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(contenu), contenu.size());
}

// Gives the text <absent> when the file cannot be opened. A missing file then compares unequal to
// any expected contents, empty ones included.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<absent>");
    return f.readAll();
}

} // namespace

class TestRoutines : public QObject {
    Q_OBJECT
private slots:
    void textesFixes()
    {
        QCOMPARE(RepeteCaractere(QLatin1Char('-'), 4), QStringLiteral("----"));
        // A zero or negative count gives an empty string rather than failing.
        QCOMPARE(RepeteCaractere(QLatin1Char('-'), 0), QString());
        QCOMPARE(RepeteCaractere(QLatin1Char('-'), -3), QString());
        // CadreGauche always yields exactly the width: longer text is cut, shorter text is padded
        // with spaces on the right, and width 0 gives empty.
        QCOMPARE(CadreGauche(QStringLiteral("ABCDEF"), 4), QStringLiteral("ABCD"));
        QCOMPARE(CadreGauche(QStringLiteral("AB"), 4), QStringLiteral("AB  "));
        QCOMPARE(CadreGauche(QStringLiteral("ABCD"), 4), QStringLiteral("ABCD"));
        QCOMPARE(CadreGauche(QStringLiteral("AB"), 0), QString());
        // Every space becomes '0', a trailing one included, so " 1 2 " gives "01020".
        QCOMPARE(EspacesEnZeros(QStringLiteral(" 5")), QStringLiteral("05"));
        QCOMPARE(EspacesEnZeros(QStringLiteral(" 1 2 ")), QStringLiteral("01020"));
        QCOMPARE(OuiNon(true), QStringLiteral("OUI"));
        QCOMPARE(OuiNon(false), QStringLiteral("NON"));
    }

    void reelFormate_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("texte");
        // Output is right-aligned in the width and uses a decimal comma; the width is a minimum
        // and never cuts the text.
        QTest::newRow("padded") << 2 << 0 << 5.0 << " 5";
        QTest::newRow("two decimals") << 7 << 2 << 3.14159 << "   3,14";
        // "123,46" needs six characters, more than width 2, so it is kept whole.
        QTest::newRow("longer kept whole") << 2 << 2 << 123.456 << "123,46";
        // -2.25 rounds away from zero to -2,3 (four characters), then one space pads it to width
        // 5.
        QTest::newRow("negative, rounded half away") << 5 << 1 << -2.25 << " -2,3";
        QTest::newRow("zero width") << 0 << 0 << 42.0 << "42";
        // A negative decimal count is treated as zero decimals.
        QTest::newRow("negative decimals as none") << 3 << -1 << 7.0 << "  7";
        QTest::newRow("trailing zeros kept") << 6 << 3 << 1.5 << " 1,500";
    }
    void reelFormate()
    {
        QFETCH(int, largeur);
        QFETCH(int, decimales);
        QFETCH(double, valeur);
        QFETCH(QString, texte);
        QCOMPARE(ReelFormate(std::uint16_t(largeur), decimales, valeur), texte);
        // Only the "padded" row matches here. It checks the two routines chained: ReelFormate(2,
        // 0, 5.0) gives " 5", which EspacesEnZeros turns into "05".
        if (largeur == 2 && decimales == 0)
            QCOMPARE(EspacesEnZeros(ReelFormate(2, 0, valeur)), QStringLiteral("05"));
    }

    void nettoieTexte_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("propre");    // for a file field
        QTest::addColumn<QString>("feuille");   // for a sheet
        // NettoieTexte (file field) and NettoieTexteFeuille (sheet) both turn a semicolon, a
        // double quote and a comma between letters into a space.
        QTest::newRow("separators") << "a;b\"c,d" << "a b c d" << "a b c d";
        // Each accented row pairs a stray character with the accented letter both routines must
        // put in its place, as the row names tell.
        QTest::newRow("e acute") << QStringLiteral("caf\u201A") << QStringLiteral("caf\u00E9")
            << QStringLiteral("caf\u00E9");
        QTest::newRow("e grave") << QStringLiteral("m\u0160re") << QStringLiteral("m\u00E8re")
            << QStringLiteral("m\u00E8re");
        QTest::newRow("c cedilla") << QStringLiteral("gar\u2021on") << QStringLiteral("gar\u00E7on")
            << QStringLiteral("gar\u00E7on");
        QTest::newRow("a grave") << QStringLiteral("\u2026 jeun") << QStringLiteral("\u00E0 jeun")
            << QStringLiteral("\u00E0 jeun");
        QTest::newRow("o circumflex") << QStringLiteral("h\u201Cpital") << QStringLiteral("h\u00F4pital")
            << QStringLiteral("h\u00F4pital");
        QTest::newRow("a circumflex") << QStringLiteral("p\u0192te") << QStringLiteral("p\u00E2te")
            << QStringLiteral("p\u00E2te");
        QTest::newRow("e circumflex") << QStringLiteral("f\u02C6te") << QStringLiteral("f\u00EAte")
            << QStringLiteral("f\u00EAte");
        QTest::newRow("i circumflex") << QStringLiteral("g\u0152te") << QStringLiteral("g\u00EEte")
            << QStringLiteral("g\u00EEte");
        QTest::newRow("u grave") << QStringLiteral("o\u2014") << QStringLiteral("o\u00F9")
            << QStringLiteral("o\u00F9");
        // This character has no letter in the rows above and both routines turn it into a space.
        QTest::newRow("u acute blank") << QStringLiteral("a\u00FAb") << QStringLiteral("a b") << QStringLiteral("a b");
        // Angle brackets become the single guillemets U+2039 and U+203A, so no markup survives in
        // either output.
        QTest::newRow("angle brackets") << "<b>x</b>" << QStringLiteral("\u2039b\u203Ax\u2039/b\u203A")
            << QStringLiteral("\u2039b\u203Ax\u2039/b\u203A");
        // A file field loses every comma; a sheet keeps a decimal one.
        QTest::newRow("decimal comma") << QStringLiteral("Coucher:0,5 Soir:1,25")
                                       << QStringLiteral("Coucher:0 5 Soir:1 25")
                                       << QStringLiteral("Coucher:0,5 Soir:1,25");
        QTest::newRow("decimal comma in a label") << QStringLiteral("FLUDEX LP 1,5MG CPR")
                                                  << QStringLiteral("FLUDEX LP 1 5MG CPR")
                                                  << QStringLiteral("FLUDEX LP 1,5MG CPR");
        // The sheet keeps a comma only with a digit on each side. "1, matin" has a space after the
        // comma, and "soir,2" has a letter before it, so both lose the comma.
        QTest::newRow("comma after a number") << QStringLiteral("1, matin") << QStringLiteral("1  matin")
                                              << QStringLiteral("1  matin");
        QTest::newRow("comma before a number") << QStringLiteral("soir,2") << QStringLiteral("soir 2")
                                               << QStringLiteral("soir 2");
        QTest::newRow("plain text untouched") << QStringLiteral("Doliprane 500 mg")
                                              << QStringLiteral("Doliprane 500 mg")
                                              << QStringLiteral("Doliprane 500 mg");
        // An empty input gives an empty output from both routines.
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void nettoieTexte()
    {
        QFETCH(QString, texte);
        QFETCH(QString, propre);
        QFETCH(QString, feuille);
        QCOMPARE(NettoieTexte(texte), propre);
        QCOMPARE(NettoieTexteFeuille(texte), feuille);
    }

    void finDeMois_data()
    {
        QTest::addColumn<double>("date");
        QTest::addColumn<double>("fin");
        QTest::newRow("leap february 2028") << D(2028, 2, 10) << D(2028, 2, 29);
        // A year divisible by 100 but not by 400 has a 28-day February, while one divisible by 400
        // has 29.
        QTest::newRow("february 2100 not leap") << D(2100, 2, 10) << D(2100, 2, 28);
        QTest::newRow("february 2000 leap") << D(2000, 2, 1) << D(2000, 2, 29);
        QTest::newRow("february 2019") << D(2019, 2, 28) << D(2019, 2, 28);
        QTest::newRow("april") << D(2019, 4, 3) << D(2019, 4, 30);
        QTest::newRow("june") << D(2019, 6, 30) << D(2019, 6, 30);
        QTest::newRow("september") << D(2019, 9, 1) << D(2019, 9, 30);
        QTest::newRow("november") << D(2019, 11, 15) << D(2019, 11, 30);
        QTest::newRow("december") << D(2019, 12, 1) << D(2019, 12, 31);
        QTest::newRow("january") << D(2019, 1, 31) << D(2019, 1, 31);
        // A 0.75 day fraction (18:00) on the input still yields the bare serial of the month's
        // last day.
        QTest::newRow("time of day dropped") << D(2028, 2, 10) + 0.75 << D(2028, 2, 29);
    }
    void finDeMois()
    {
        QFETCH(double, date);
        QFETCH(double, fin);
        QCOMPARE(FinDeMois(date), fin);
    }

    void ecartMois_data()
    {
        QTest::addColumn<double>("d1");
        QTest::addColumn<double>("d2");
        QTest::addColumn<int>("mois");
        // Only calendar months count, not days: the last day of one month to the first of the next
        // is 1, while the 1st to the 31st of a month is 0.
        QTest::newRow("end of january to february") << D(2019, 1, 31) << D(2019, 2, 1) << 1;
        QTest::newRow("march to next february") << D(2019, 3, 1) << D(2020, 2, 28) << 11;
        QTest::newRow("same month") << D(2019, 3, 1) << D(2019, 3, 31) << 0;
        QTest::newRow("backwards") << D(2020, 2, 28) << D(2019, 3, 1) << -11;
        // (2021 − 2018) × 12 + (1 − 12) = 36 − 11 = 25 months.
        QTest::newRow("across years") << D(2018, 12, 31) << D(2021, 1, 1) << 25;
        QTest::newRow("times ignored") << D(2019, 1, 31) + 0.9 << D(2019, 2, 1) + 0.1 << 1;
    }
    void ecartMois()
    {
        QFETCH(double, d1);
        QFETCH(double, d2);
        QFETCH(int, mois);
        QCOMPARE(EcartMois(d1, d2), mois);
    }

    void espacesEtRetours()
    {
        QCOMPARE(SupprimeEspacesFin(QStringLiteral("ABC  ")), QStringLiteral("ABC"));
        // Text made only of spaces keeps one space rather than becoming empty.
        QCOMPARE(SupprimeEspacesFin(QStringLiteral("   ")), QStringLiteral(" "));
        QCOMPARE(SupprimeEspacesFin(QString()), QString());
        // Leading and inner spaces are kept; only the tail is trimmed.
        QCOMPARE(SupprimeEspacesFin(QStringLiteral(" A B")), QStringLiteral(" A B"));
        // \r and \n each turn into a space, so \r\n gives two spaces rather than one.
        QCOMPARE(RemplaceRetoursLigne(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a  b c d"));
        QCOMPARE(RemplaceRetoursLigne(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    void heuresEtDates()
    {
        QCOMPARE(HeureMinute(rtl::encodeTime(8, 5)), QStringLiteral("08:05"));
        // The date part of the serial is ignored; only the time of day is printed.
        QCOMPARE(HeureMinute(D(2019, 3, 5) + rtl::encodeTime(23, 59)), QStringLiteral("23:59"));
        QCOMPARE(HeureMinute(D(2019, 3, 5)), QStringLiteral("00:00"));
        QCOMPARE(HeureMinute(0), QStringLiteral("??"));
        // A zero date appends nothing. Otherwise "-dd/mm/yy" is appended, the time part is
        // ignored, and an empty text gives just the suffix.
        QCOMPARE(AjouteDateCourte(QStringLiteral("Lot A"), 0), QStringLiteral("Lot A"));
        QCOMPARE(AjouteDateCourte(QStringLiteral("Lot A"), D(2019, 3, 5)), QStringLiteral("Lot A-05/03/19"));
        QCOMPARE(AjouteDateCourte(QString(), D(2021, 12, 31) + 0.5), QStringLiteral("-31/12/21"));
    }

    void nouveauGuid()
    {
        const QString a = NouveauGUID();
        const QString b = NouveauGUID();
        // Braces around uppercase hex in groups of 8-4-4-4-12.
        const QRegularExpression forme(QStringLiteral(
            "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
        QVERIFY2(forme.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != b);
    }

    void cheminArchivePdf()
    {
        // RepApplication and CheminBase are globals that other tests read, so their values are
        // saved here and put back at the end.
        const QString ancienRep = RepApplication;
        const QString ancienneBase = CheminBase;
        RepApplication = QStringLiteral("/srv/pharma");
        CheminBase = QStringLiteral("/srv/pharma/Residence.vlq");
        // The fixed clock makes the yyyyMMddhhmmss stamp in the name predictable: 14:05:09 gives
        // 140509.
        const rtl::FixedClock horloge(D(2019, 3, 3) + rtl::encodeTime(14, 5, 9));
        // The path is the application folder, then piluliers, then the base's file name without
        // .vlq, then the prefix, the stamp, and the number padded to five digits (42 gives 00042).
        QCOMPARE(CheminArchivePdf(QStringLiteral("S"), 42, horloge),
                 QStringLiteral("/srv/pharma/piluliers/Residence/S20190303140509-00042.pdf"));
        // A number longer than five digits is kept whole.
        QCOMPARE(CheminArchivePdf(QStringLiteral("M"), 123456, horloge),
                 QStringLiteral("/srv/pharma/piluliers/Residence/M20190303140509-123456.pdf"));
        // A trailing slash on the folder is not doubled, and only the base's file name is used,
        // wherever that file lies.
        RepApplication = QStringLiteral("/srv/pharma/");
        CheminBase = QStringLiteral("/autre/Les Tilleuls.vlq");
        QCOMPARE(CheminArchivePdf(QStringLiteral("C"), 7, horloge),
                 QStringLiteral("/srv/pharma/piluliers/Les Tilleuls/C20190303140509-00007.pdf"));
        RepApplication = ancienRep;
        CheminBase = ancienneBase;
    }

    void copieFichier()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString src = dir.filePath(QStringLiteral("source.vlq"));
        QByteArray contenu(200 * 1024 + 17, Qt::Uninitialized);   // several blocks and a partial one
        for (int i = 0; i < contenu.size(); ++i)
            contenu[i] = char((i * 7919) >> 3);
        ecrire(src, contenu);

        const QString dst = dir.filePath(QStringLiteral("copie.vlq"));
        QVERIFY(CopieFichier(src, dst));
        QCOMPARE(lire(dst), contenu);

        // A longer destination is replaced, nothing of it is left behind.
        ecrire(dst, QByteArray(400 * 1024, 'x'));
        QVERIFY(CopieFichier(src, dst));
        QCOMPARE(lire(dst), contenu);

        // An empty source gives an empty copy.
        const QString vide = dir.filePath(QStringLiteral("vide"));
        ecrire(vide, QByteArray());
        QVERIFY(CopieFichier(vide, dst));
        QCOMPARE(lire(dst), QByteArray());

        // Nothing but the files written above stays in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({QStringLiteral("copie.vlq"), QStringLiteral("source.vlq"), QStringLiteral("vide")}));
    }

    void copieSurLuiMeme_data()
    {
        // Each spelling names the source file itself. CopieFichier must refuse all of them,
        // including a symbolic link and a second hard link, whose text differs from the source's.
        QTest::addColumn<QString>("orthographe");
        QTest::newRow("same text") << "source.vlq";
        QTest::newRow("dot folder") << "./source.vlq";
        QTest::newRow("through a sub-folder") << "sous/../source.vlq";
        QTest::newRow("doubled separator") << "sous//../source.vlq";
        QTest::newRow("symbolic link") << "lien.vlq";
        QTest::newRow("hard link") << "dur.vlq";
    }
    void copieSurLuiMeme()
    {
        QFETCH(QString, orthographe);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sous")));
        const QString src = dir.filePath(QStringLiteral("source.vlq"));
        const QByteArray contenu("dossier de la residence\n");
        ecrire(src, contenu);
        QVERIFY(QFile::link(src, dir.filePath(QStringLiteral("lien.vlq"))));
        // POSIX link returns 0 on success and gives the same file a second name in the folder.
        QCOMPARE(::link(QFile::encodeName(src).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("dur.vlq"))).constData()), 0);

        // The copy onto itself is refused, and the source must still hold its contents afterwards.
        QVERIFY(!CopieFichier(src, dir.path() + QLatin1Char('/') + orthographe));
        QCOMPARE(lire(src), contenu);
        // Relative spelling from the folder itself.
        const QString ici = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The same spellings, taken relative to the current folder, are refused too. The previous
        // current folder is then restored for later tests.
        QVERIFY(!CopieFichier(QStringLiteral("source.vlq"), orthographe));
        QVERIFY(QDir::setCurrent(ici));
        QCOMPARE(lire(src), contenu);
    }

    void copieEchouee_data()
    {
        QTest::addColumn<QString>("source");        // relative to the folder
        QTest::addColumn<QString>("destination");
        QTest::newRow("missing source") << "absent.vlq" << "cible.vlq";
        QTest::newRow("source is a folder") << "sous" << "cible.vlq";
        QTest::newRow("destination is a folder") << "source.vlq" << "sous";
        QTest::newRow("destination folder missing") << "source.vlq" << "nulle/part.vlq";
        // Made read-only in copieEchouee, before the copy is tried.
        QTest::newRow("read-only destination") << "source.vlq" << "protege.vlq";
        QTest::newRow("empty source path") << "" << "cible.vlq";
        QTest::newRow("empty destination path") << "source.vlq" << "";
        // Opens, then fails on the first read: the copy stops half-way.
        QTest::newRow("read error") << "/proc/self/mem" << "cible.vlq";
    }
    void copieEchouee()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sous")));
        ecrire(dir.filePath(QStringLiteral("source.vlq")), "nouveau");
        ecrire(dir.filePath(QStringLiteral("cible.vlq")), "ancien contenu");
        ecrire(dir.filePath(QStringLiteral("protege.vlq")), "ancien contenu");
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("protege.vlq")),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // The listing is taken after setup and before the copy, hidden entries included, so any
        // temporary file the failed copy leaves would show.
        const QStringList avant = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        // An empty path stays an empty QString, an absolute path is used as given, and any other
        // path is joined to the temporary folder.
        const QString s = source.isEmpty() ? QString()
                          : QDir::isAbsolutePath(source) ? source : dir.filePath(source);
        const QString d = destination.isEmpty() ? QString() : dir.filePath(destination);
        QVERIFY(!CopieFichier(s, d));
        // What was there stays whole; no temporary file is left.
        QCOMPARE(lire(dir.filePath(QStringLiteral("cible.vlq"))), QByteArray("ancien contenu"));
        QCOMPARE(lire(dir.filePath(QStringLiteral("protege.vlq"))), QByteArray("ancien contenu"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), avant);
    }

    void retireLectureSeule()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString f = dir.filePath(QStringLiteral("base.vlq"));
        ecrire(f, "x");
        // A file that is already writable still gives true.
        QVERIFY(RetireLectureSeule(f));
        QVERIFY(QFile::permissions(f) & QFileDevice::WriteOwner);

        // With only read bits set, the call must add the owner's write bit and leave the contents
        // unchanged.
        QVERIFY(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        QVERIFY(RetireLectureSeule(f));
        QVERIFY(QFile::permissions(f) & QFileDevice::WriteOwner);
        QCOMPARE(lire(f), QByteArray("x"));

        // A missing file or an empty path gives false.
        QVERIFY(!RetireLectureSeule(dir.filePath(QStringLiteral("absent.vlq"))));
        QVERIFY(!RetireLectureSeule(QString()));
    }
};

QTEST_GUILESS_MAIN(TestRoutines)
#include "test_routines.moc"
