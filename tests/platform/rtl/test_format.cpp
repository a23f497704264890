/*
 * Checks the rtl text conversions: FormatFloat masks with a decimal comma, grouping, sections and
 * quoted literals; FormatDateTime with French day and month names; parsing of day/month/year dates
 * and of times; FloatToStr; and the cp1252 byte encoding, line by line as well. strToDate pins the
 * clock so that rows depending on the current year give fixed results.
 */
#include "platform/rtl/cp1252.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

#include <QtTest>

using namespace rtl;

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void formatFloat_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // The no-break space that a ',' grouping mask puts between thousands.
        const QString nb = QString(QChar(0x00A0));
        // A '.' in the mask prints a comma; '#' digits vanish when not needed, '0' digits are
        // always printed.
        QTest::newRow("0.## integer") << "0.##" << 2.0 << "2";
        QTest::newRow("0.## half") << "0.##" << 0.5 << "0,5";
        QTest::newRow("0.## quarter") << "0.##" << 0.25 << "0,25";
        QTest::newRow("0.## third rounds") << "0.##" << (1.0 / 3.0) << "0,33";
        // Ties round away from zero here, so 0.125 gives 0,13, unlike Round in the date tests.
        QTest::newRow("0.## tie rounds away") << "0.##" << 0.125 << "0,13";
        // A double cannot hold 2.675 exactly and stores slightly less, yet the expected text is
        // 2,68.
        QTest::newRow("0.## 2.675 as written") << "0.##" << 2.675 << "2,68";
        // Rounding 9.999 to two places carries into the integer part and the '#' decimals then
        // drop, leaving 10.
        QTest::newRow("0.## carry") << "0.##" << 9.999 << "10";
        QTest::newRow("0.## zero") << "0.##" << 0.0 << "0";
        QTest::newRow("0.## negative") << "0.##" << -1.5 << "-1,5";
        // -0.001 rounds to zero at two places and prints with no minus sign.
        QTest::newRow("0.## tiny negative is zero") << "0.##" << -0.001 << "0";
        // With no '0' before the point, zero prints nothing and 0.75 prints with no leading 0.
        QTest::newRow("#.## zero is empty") << "#.##" << 0.0 << "";
        QTest::newRow("#.## below one") << "#.##" << 0.75 << ",75";
        QTest::newRow("#.## plain") << "#.##" << 12.5 << "12,5";
        QTest::newRow("##0.## small") << "##0.##" << 3.0 << "3";
        QTest::newRow("##0.## wide") << "##0.##" << 12345.678 << "12345,68";
        QTest::newRow("### ##0.## small") << "### ##0.##" << 3.0 << "3";
        QTest::newRow("### ##0.## thousands") << "### ##0.##" << 1234.5 << "1 234,5";
        // A space groups only where it stands in the mask; digits beyond the mask's width stay
        // together on the left, so 1234567 gives 1234 567.
        QTest::newRow("### ##0.## millions") << "### ##0.##" << 1234567.0 << "1234 567";
        QTest::newRow("00000 pads") << "00000" << 42.0 << "00042";
        // Digits beyond the mask's width are never cut.
        QTest::newRow("00000 overflows") << "00000" << 1234567.0 << "1234567";
        QTest::newRow("00000 rounds half away") << "00000" << 2.5 << "00003";
        QTest::newRow("0.00 forced decimals") << "0.00" << 1.5 << "1,50";
        // A comma in the mask turns on grouping by three across the whole integer part.
        QTest::newRow("#,##0 grouping") << "#,##0" << 1234567.0 << "1" + nb + "234" + nb + "567";
        // Sections split by ';' are positive, negative and zero; the negative one formats the
        // absolute value, so -2.25 at one place rounds away to 2,3 inside the brackets.
        QTest::newRow("sections negative") << "0.0;(0.0)" << -2.25 << "(2,3)";
        // Quoted text is printed literally, and a zero value takes the third section.
        QTest::newRow("sections zero") << "0;-0;'néant'" << 0.0 << "néant";
        QTest::newRow("quoted literal") << "0' cp'" << 2.0 << "2 cp";
    }
    void formatFloat()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatFloat(mask, value), expected);
    }

    void formatDateTime_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Monday 5 February 2024, 08:07:09
        const double v = encodeDate(2024, 2, 5) + encodeTime(8, 7, 9);
        QTest::newRow("short date") << "dd/MM/yyyy" << v << "05/02/2024";
        // Day and month names are French abbreviations ending in a dot, though the August row
        // stays unabbreviated.
        QTest::newRow("day and short name") << "ddd dd" << v << "lun. 05";
        QTest::newRow("long day, short month") << "dddd dd mmm yyyy" << v << "lundi 05 févr. 2024";
        QTest::newRow("stamp") << "yyyymmddhhnnss" << v << "20240205080709";
        QTest::newRow("hours minutes") << "hh:nn" << v << "08:07";
        // mm right after an hour token means minutes, elsewhere months.
        QTest::newRow("mm after hh is minutes") << "hh:mm" << v << "08:07";
        QTest::newRow("single d and m") << "d/m/yy" << v << "5/2/24";
        QTest::newRow("long month") << "d mmmm yyyy" << v << "5 février 2024";
        // dddddd is the long date form, ddddd the short dd/MM/yyyy form.
        QTest::newRow("long date") << "dddddd" << v << "lundi 5 février 2024";
        QTest::newRow("short date shortcut") << "ddddd" << v << "05/02/2024";
        QTest::newRow("sunday") << "dddd" << encodeDate(2024, 2, 4) << "dimanche";
        QTest::newRow("august") << "mmm" << encodeDate(2024, 8, 1) << "août";
        QTest::newRow("quoted") << "'le' dd" << v << "le 05";
    }
    void formatDateTime()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatDateTime(mask, value), expected);
    }

    void strToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("date");
        // Dates are read as day, month, year; ISO order is refused.
        QTest::newRow("full") << "05/02/2024" << true << QDate(2024, 2, 5);
        QTest::newRow("short figures") << "5/2/2024" << true << QDate(2024, 2, 5);
        QTest::newRow("leap day") << "29/02/2024" << true << QDate(2024, 2, 29);
        QTest::newRow("not a leap year") << "29/02/2023" << false << QDate();
        // Two-digit years map into either century: 25 gives 2025, 90 gives 1990.
        QTest::newRow("two-digit year") << "01/03/25" << true << QDate(2025, 3, 1);
        QTest::newRow("two-digit old year") << "01/03/90" << true << QDate(1990, 3, 1);
        // With no year, the year of the current clock is used, which the pinned clock below fixes.
        QTest::newRow("no year") << "14/07" << true << QDate(2026, 7, 14);
        QTest::newRow("month 13") << "01/13/2024" << false << QDate();
        QTest::newRow("text") << "abc" << false << QDate();
        QTest::newRow("empty") << "" << false << QDate();
        QTest::newRow("iso is not a french date") << "2024-02-05" << false << QDate();
    }
    void strToDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDate, date);
        FixedClock fixed(encodeDate(2026, 12, 12));
        setClock(&fixed);
        TDateTime v = -1;
        QCOMPARE(TryStrToDate(text, v), ok);
        if (ok)
            QCOMPARE(toDate(v), date);
        // StrToDateDef returns the default 7 for any text that fails, and the parsed day count
        // otherwise.
        QCOMPARE(StrToDateDef(text, 7), ok ? fromDate(date) : 7.0);
        setClock(nullptr);
    }

    void timesAndFloats()
    {
        TDateTime t = 0;
        // A time without seconds is accepted, and TimeToStr always prints hours, minutes and
        // seconds.
        QVERIFY(TryStrToTime(QStringLiteral("13:59"), t));
        QCOMPARE(TimeToStr(t), QStringLiteral("13:59:00"));
        QVERIFY(TryStrToTime(QStringLiteral("06:00:30"), t));
        QCOMPARE(TimeToStr(t), QStringLiteral("06:00:30"));
        // Hours past 23 and non-numeric text are refused.
        QVERIFY(!TryStrToTime(QStringLiteral("25:00"), t));
        QVERIFY(!TryStrToTime(QStringLiteral("midi"), t));
        QCOMPARE(DateToStr(encodeDate(2024, 12, 31)), QStringLiteral("31/12/2024"));
        QCOMPARE(FloatToStr(2.5), QStringLiteral("2,5"));
        // A float widened to double prints its full double value to 15 significant digits, not the
        // shorter float form.
        QCOMPARE(FloatToStr(double(51.1f)), QStringLiteral("51,0999984741211"));
        QCOMPARE(FloatToStr(3), QStringLiteral("3"));
        // Large values switch to exponent form with a capital E and no plus sign.
        QCOMPARE(FloatToStr(1e20), QStringLiteral("1E20"));
    }

    void cp1252RoundTrip()
    {
        const QString text = QStringLiteral("é œ ’ € Ÿ ç");
        const QByteArray bytes = toCp1252(text);
        QCOMPARE(bytes, QByteArray("\xE9 \x9C \x92 \x80 \x9F \xE7"));
        QCOMPARE(fromCp1252(bytes), text);
        // Every byte survives decoding and encoding again.
        QByteArray all;
        // All 256 byte values, so every byte must decode to exactly one character and encode back
        // to itself.
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString decoded = fromCp1252(all);
        QCOMPARE(decoded.size(), 256);
        QCOMPARE(toCp1252(decoded), all);
        // Outside the code page: one '?' per character, even beyond the basic plane.
        QCOMPARE(toCp1252(QStringLiteral("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
    }

    void cp1252Lines()
    {
        // Each line, the last and the empty one included, is encoded and ended with CRLF.
        const QByteArray bytes = toCp1252Lines({QStringLiteral("Né"), QString(), QStringLiteral("fin")});
        QCOMPARE(bytes, QByteArray("N\xE9\r\n\r\nfin\r\n"));
        QCOMPARE(fromCp1252Lines(bytes), QStringList({QStringLiteral("Né"), QString(), QStringLiteral("fin")}));
        // LF, CR and CRLF all end a line, and the final terminator adds no empty line.
        QCOMPARE(fromCp1252Lines("a\nb\rc"), QStringList({"a", "b", "c"}));
    }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
