/*
 * Table-driven checks of the dose text helpers: CompteCachet turns a dose into a count of pieces,
 * TexteDose and TexteFraction turn a number into the text shown, and ChaineVersReel reads typed
 * text back into a number. Each _data slot fills named columns and rows. QtTest feeds them, one
 * row at a time, to the slot of the same name without the suffix, which fetches them with QFETCH.
 */
#include "data/dosetexts.h"
#include "data/routines.h"

#include <QtTest>

#include <cmath>

class TestDoseTexts : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the rules. Without litteral, a fraction rounds up to whole pieces (0.25 and 0.5
    // give 1, 2.5 gives 3). troisQuarts turns exactly 0.75 into 2 but leaves 1.75 at its rounded
    // 2. litteral returns the value itself and wins over troisQuarts, so 0.75 stays 0.75. 999
    // gives 0 even with litteral.
    void compteCachet_data()
    {
        QTest::addColumn<float>("v");
        QTest::addColumn<bool>("litteral");
        QTest::addColumn<bool>("troisQuarts");
        QTest::addColumn<float>("pieces");
        QTest::newRow("nothing") << 0.0f << false << false << 0.0f;
        QTest::newRow("unknown") << 999.0f << false << false << 0.0f;
        QTest::newRow("unknown, literal") << 999.0f << true << true << 0.0f;
        QTest::newRow("quarter") << 0.25f << false << false << 1.0f;
        QTest::newRow("half") << 0.5f << false << false << 1.0f;
        QTest::newRow("one and a half") << 1.5f << false << false << 2.0f;
        QTest::newRow("two and a half") << 2.5f << false << false << 3.0f;
        QTest::newRow("one") << 1.0f << false << false << 1.0f;
        QTest::newRow("two") << 2.0f << false << false << 2.0f;
        QTest::newRow("three quarters") << 0.75f << false << false << 1.0f;
        QTest::newRow("three quarters as two") << 0.75f << false << true << 2.0f;
        QTest::newRow("1.75 not the 3/4 rule") << 1.75f << false << true << 2.0f;
        QTest::newRow("literal half") << 0.5f << true << false << 0.5f;
        QTest::newRow("literal before 3/4") << 0.75f << true << true << 0.75f;
        QTest::newRow("literal whole") << 3.0f << true << false << 3.0f;
    }
    void compteCachet()
    {
        QFETCH(float, v);
        QFETCH(bool, litteral);
        QFETCH(bool, troisQuarts);
        QFETCH(float, pieces);
        QCOMPARE(CompteCachet(v, litteral, troisQuarts), pieces);
    }

    // Values that are not finite count as no pieces, both the NaN from std::nanf and positive
    // infinity.
    void compteCachetPasUnNombre()
    {
        QCOMPARE(CompteCachet(std::nanf(""), false, false), 0.0f);
        QCOMPARE(CompteCachet(INFINITY, false, false), 0.0f);
    }

    void texteDose_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("texte");
        QTest::newRow("one") << 1.0 << "1";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("quarter") << 0.25 << "1/4";
        QTest::newRow("three quarters") << 0.75 << "3/4";
        QTest::newRow("half") << 0.5 << "0,5";
        QTest::newRow("two and a half") << 2.5 << "2,5";
        QTest::newRow("two decimals at most") << 1.3333 << "1,33";
        QTest::newRow("rounds half up") << 0.125 << "0,13";
        QTest::newRow("no trailing zero") << 1.10 << "1,1";
        QTest::newRow("twelve") << 12.0 << "12";
        QTest::newRow("1.25 keeps its decimals") << 1.25 << "1,25";
        QTest::newRow("unknown") << 999.0 << "??";
        QTest::newRow("not a number") << double(NAN) << "?";
    }
    void texteDose()
    {
        QFETCH(double, v);
        QFETCH(QString, texte);
        QCOMPARE(TexteDose(v), texte);
    }

    // TexteFraction differs from TexteDose on some values: a half is 1/2, and 1.25 is 1 followed
    // by the single U+00BC quarter character. A third is recognised only when the float equals
    // float(1.0 / 3.0) exactly; 0.33f and float(0.333333) are other floats and fall back to two
    // decimals. 1.5 is expected with a point and 2.5 with a comma.
    void texteFraction_data()
    {
        QTest::addColumn<float>("v");
        QTest::addColumn<QString>("texte");
        QTest::newRow("quarter") << 0.25f << "1/4";
        QTest::newRow("half") << 0.5f << "1/2";
        QTest::newRow("three quarters") << 0.75f << "3/4";
        QTest::newRow("one third") << float(1.0 / 3.0) << "1/3";
        QTest::newRow("0.33 is not a third") << 0.33f << "0,33";
        QTest::newRow("0.333333 is not a third at single precision") << float(0.333333) << "0,33";
        QTest::newRow("one and a half, with a point") << 1.5f << "1.5";
        QTest::newRow("one and a quarter") << 1.25f << QStringLiteral("1\u00BC");
        QTest::newRow("unknown") << 999.0f << "??";
        QTest::newRow("two") << 2.0f << "2";
        QTest::newRow("two and a half") << 2.5f << "2,5";
        QTest::newRow("zero") << 0.0f << "0";
    }
    void texteFraction()
    {
        QFETCH(float, v);
        QFETCH(QString, texte);
        QCOMPARE(TexteFraction(v), texte);
    }

    // Comma and point both act as the decimal mark, and a leading minus and surrounding blanks are
    // accepted. Anything else (empty text, a trailing unit, thousands marks, two separators, inf)
    // yields 0.0, the same value the text "0" gives.
    void chaineVersReel_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("valeur");
        QTest::newRow("comma") << "1,5" << 1.5;
        QTest::newRow("point") << "1.5" << 1.5;
        QTest::newRow("whole") << "12" << 12.0;
        QTest::newRow("negative") << "-0,25" << -0.25;
        QTest::newRow("blanks around") << "  2,75 " << 2.75;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("number then letters") << "1,5 mg" << 0.0;
        QTest::newRow("thousands point and decimal comma") << "1.234,5" << 0.0;
        QTest::newRow("thousands comma and decimal point") << "1,234.5" << 0.0;
        QTest::newRow("two commas") << "1,2,3" << 0.0;
        QTest::newRow("infinity") << "inf" << 0.0;
    }
    void chaineVersReel()
    {
        QFETCH(QString, texte);
        QFETCH(double, valeur);
        QCOMPARE(ChaineVersReel(texte), valeur);
    }
};

QTEST_GUILESS_MAIN(TestDoseTexts)
#include "test_dosetexts.moc"
