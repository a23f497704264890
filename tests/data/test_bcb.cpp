/*
 * Checks the text scrambling in data/bcb.h in both directions, and the splitting of a scanned pack
 * code into code, expiry, batch and serial. Each scramble row goes through EncodeBcb and then
 * DecodeBcb, and the shift of every unit is checked. Each data-matrix row feeds one scan to
 * DecodeDataMatrix, which writes its four results through references. Every scan is built from the
 * constants below, so all rows share one product code.
 */
#include "data/bcb.h"

#include <QtTest>

namespace {
// UTF-16 unit 29 is the ASCII group separator, which ends a variable-length field in a GS1 scan;
// the rows place it between fields, after the GTIN or before the whole scan.
const QString GS = QString(QChar(char16_t(29)));
const QString CIP = QStringLiteral("3400936124605");
// Application identifier 01, then a 14-digit GTIN made of a leading 0 and the 13-digit CIP;
// DecodeDataMatrix is expected to hand back the CIP alone.
const QString GTIN = QLatin1String("01") + QLatin1String("0") + CIP;
}

class TestBcb : public QObject {
    Q_OBJECT
private slots:
    // The rows cover the empty string, a single unit, units below the shift and the top of the
    // 16-bit range, so both the wrap below zero and the highest values are exercised.
    void scramble_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QTest::newRow("one character") << QStringLiteral("A");
        QTest::newRow("code") << QStringLiteral("3612460");
        QTest::newRow("label") << QStringLiteral("DOLIPRANE 1000MG CPR");
        QTest::newRow("accents") << QStringLiteral("Comprimé pelliculé, sécable, gravé « ŒIL »");
        QTest::newRow("below the shift wraps") << QString::fromUtf16(u"\u0000\u0001\u0002\u0003\u0004");
        QTest::newRow("top of the range") << QString::fromUtf16(u"\uFFFE\uFFFF");
        QTest::newRow("date row key") << QStringLiteral("***");
    }
    void scramble()
    {
        QFETCH(QString, plain);
        const QString scrambled = EncodeBcb(plain);
        // Scrambling keeps the length unit for unit, and decoding gives back exactly the text that
        // went in.
        QCOMPARE(scrambled.size(), plain.size());
        QCOMPARE(DecodeBcb(scrambled), plain);
        for (qsizetype i = 0; i < plain.size(); ++i) {
            // Even positions move by 2 and odd ones by 4; adding the shift back in char16_t wraps
            // modulo 65536, so 0xFFFF + 2 gives back 0x0001, as in the wrap row.
            const char16_t shift = (i % 2 == 0) ? 2 : 4;
            QCOMPARE(char16_t(scrambled.at(i).unicode() + shift), plain.at(i).unicode());
        }
    }

    void scrambleKnownValues()
    {
        QCOMPARE(EncodeBcb(QStringLiteral("ABCD")),
                 QString::fromUtf16(u"?>A@"));   // 'A'-2, 'B'-4, 'C'-2, 'D'-4
        // Below the shift the unit wraps round to the top of the range.
        QCOMPARE(EncodeBcb(QString::fromUtf16(u"\u0001\u0003")),
                 QString::fromUtf16(u"\uFFFF\uFFFF"));
        // Decoding goes the other way with the same wrap: 0xFFFF + 2 = 0x0001 at position 0 and
        // 0xFFFF + 4 = 0x0003 at position 1.
        QCOMPARE(DecodeBcb(QString::fromUtf16(u"\uFFFF\uFFFF")),
                 QString::fromUtf16(u"\u0001\u0003"));
        // A scrambled key depends on where the text starts: the same letters
        // at an even position scramble differently.
        QVERIFY(EncodeBcb(QStringLiteral("AB")) != EncodeBcb(QStringLiteral("xAB")).mid(1));
    }

    // In these rows the code comes out as the CIP, the expiry as six digits read as YYMMDD, and
    // any field missing from the scan as an empty string.
    void dataMatrix_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("serial");

        QTest::newRow("expiry first, no separator")
            << GTIN + "17" + "270431" + "10" + "AB1234" << CIP << "270431" << "AB1234" << "";
        // A day of 00 comes back as 01: 270400 gives 270401, and 281200 in a later row gives
        // 281201.
        QTest::newRow("expiry first, day 00")
            << GTIN + "17" + "270400" + "10" + "LOT7" << CIP << "270401" << "LOT7" << "";
        QTest::newRow("expiry first, batch then serial")
            << GTIN + "17" + "270431" + "10" + "AB1234" + GS + "21" + "SN998877"
            << CIP << "270431" << "AB1234" << "SN998877";
        // After an expiry, a batch of 60 units is cut to its first 50; a batch that comes first in
        // the scan, two rows below, keeps up to 200.
        QTest::newRow("expiry first, long batch cut to 50")
            << GTIN + "17" + "270431" + "10" + QString(60, QLatin1Char('B'))
            << CIP << "270431" << QString(50, QLatin1Char('B')) << "";
        QTest::newRow("serial first, separator, expiry and batch")
            << GTIN + "21" + "SN42" + GS + "17" + "281200" + "10" + "X9"
            << CIP << "281201" << "X9" << "SN42";
        QTest::newRow("serial first, separator, batch only")
            << GTIN + "21" + "SN42" + GS + "10" + "X9" << CIP << "" << "X9" << "SN42";
        QTest::newRow("serial first, separator, batch then expiry")
            << GTIN + "21" + "SN42" + GS + "10" + "X9" + GS + "17" + "290115"
            << CIP << "290115" << "X9" << "SN42";
        // There is no separator after the serial, yet the decoder still finds 17 and reads the
        // expiry and the batch that follow it.
        QTest::newRow("serial first, no separator, expiry found by 17")
            << GTIN + "21" + "SN42" + "17" + "281231" + "10" + "X9"
            << CIP << "281231" << "X9" << "SN42";
        // With only a serial and no 17 after it, the expiry stays empty rather than being read out
        // of the serial's characters.
        QTest::newRow("serial first, nothing after: no expiry invented")
            << GTIN + "21" + "SN42ZZ" << CIP << "" << "" << "SN42ZZ";
        QTest::newRow("batch first, then expiry and serial")
            << GTIN + "10" + "LOT5" + GS + "17" + "300630" + "21" + "S1"
            << CIP << "300630" << "LOT5" << "S1";
        QTest::newRow("batch first, alone, long batch cut to 200")
            << GTIN + "10" + QString(250, QLatin1Char('L'))
            << CIP << "" << QString(200, QLatin1Char('L')) << "";
        QTest::newRow("leading separator ignored")
            << GS + GTIN + "17" + "270431" + "10" + "AB1234" << CIP << "270431" << "AB1234" << "";
        QTest::newRow("separator after the GTIN tolerated")
            << GTIN + GS + "17" + "270431" + "10" + "AB" << CIP << "270431" << "AB" << "";
        // Identifier 11 is not one the decoder reads, so everything after the GTIN is dropped and
        // only the code is filled.
        QTest::newRow("unknown identifier: code only")
            << GTIN + "11" + "250101" << CIP << "" << "" << "";
        QTest::newRow("code only") << GTIN << CIP << "" << "" << "";
        // A scan too short for a full GTIN still yields a code: "0103400" gives "3400", the text
        // after its first three characters.
        QTest::newRow("short text") << QStringLiteral("0103400") << QStringLiteral("3400") << "" << "" << "";
        QTest::newRow("empty") << QString() << "" << "" << "" << "";
    }
    void dataMatrix()
    {
        QFETCH(QString, scan);
        QFETCH(QString, code);
        QFETCH(QString, expiry);
        QFETCH(QString, batch);
        QFETCH(QString, serial);
        // The outputs start as "old", so rows that expect an empty field prove the decoder clears
        // what it does not find; c goes in as the scan and comes out as the code.
        QString c = scan, e = QStringLiteral("old"), b = QStringLiteral("old"), s = QStringLiteral("old");
        DecodeDataMatrix(c, e, b, s);
        QCOMPARE(c, code);
        QCOMPARE(e, expiry);
        QCOMPARE(b, batch);
        QCOMPARE(s, serial);
    }
};

QTEST_GUILESS_MAIN(TestBcb)
#include "test_bcb.moc"
