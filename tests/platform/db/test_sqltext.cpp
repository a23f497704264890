/*
 * Checks parseSql, which turns named :parameters into positional ? marks. It lists each distinct
 * name once in names and, in places, gives for each ? the index of its name. Quoted strings,
 * quoted identifiers, comments and :: casts are left untouched. The file also checks lookup
 * through indexOf, the stored form of values through storedValue, and identifier quoting.
 */
#include "platform/db/sqltext.h"

#include <QtTest>

using namespace db;

class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void indexOfIgnoresCaseAndColon();
    void storedValues();
};

void TestSqlText::parse_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("places");

    QTest::newRow("one name") << "select * from T where NOPATIENT = :nopat"
                              << "select * from T where NOPATIENT = ?" << QStringList{"nopat"} << QList<int>{0};
    // Names are matched without case, so :D1 reuses d1 and its place is 0 again.
    QTest::newRow("name used twice") << "where a >= :d1 and b <= :d2 or c = :D1"
                                     << "where a >= ? and b <= ? or c = ?" << QStringList{"d1", "d2"}
                                     << QList<int>{0, 1, 0};
    QTest::newRow("quoted text kept") << "where a = ':x' and b = :y and c = 'it''s :z'"
                                      << "where a = ':x' and b = ? and c = 'it''s :z'" << QStringList{"y"}
                                      << QList<int>{0};
    QTest::newRow("quoted name kept") << "select \"a:b\", [c:d] from T where e = :e"
                                      << "select \"a:b\", [c:d] from T where e = ?" << QStringList{"e"}
                                      << QList<int>{0};
    QTest::newRow("comments kept") << "select 1 -- :no\n, :yes /* :no */"
                                   << "select 1 -- :no\n, ? /* :no */" << QStringList{"yes"} << QList<int>{0};
    QTest::newRow("double colon") << "select a::text, :p" << "select a::text, ?" << QStringList{"p"}
                                  << QList<int>{0};
    // A plain ? keeps its place and gets a name "?1", "?2" in order of appearance.
    QTest::newRow("plain question marks") << "values (?, :n, ?)" << "values (?, ?, ?)"
                                          << QStringList{"?1", "n", "?2"} << QList<int>{0, 1, 2};
    QTest::newRow("time in text") << "where h = '12:30'" << "where h = '12:30'" << QStringList{} << QList<int>{};
    // An unclosed quote runs to the end of the text, so :x inside it is not a parameter.
    QTest::newRow("unterminated quote") << "where a = 'abc :x" << "where a = 'abc :x" << QStringList{}
                                        << QList<int>{};
}

void TestSqlText::parse()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, places);
    const ParsedSql p = parseSql(sql);
    QCOMPARE(p.text, text);
    QCOMPARE(p.names, names);
    // places is copied into a QList so it can be compared whatever container holds it.
    QCOMPARE(QList<int>(p.places.begin(), p.places.end()), places);
}

void TestSqlText::indexOfIgnoresCaseAndColon()
{
    const ParsedSql p = parseSql("where a = :NoPat and b = :d");
    QCOMPARE(p.indexOf("nopat"), 0);
    // The lookup ignores case and a leading colon; an unknown name gives -1.
    QCOMPARE(p.indexOf(":NOPAT"), 0);
    QCOMPARE(p.indexOf("d"), 1);
    QCOMPARE(p.indexOf("x"), -1);
}

void TestSqlText::storedValues()
{
    // Yes/No true is stored as -1.
    QCOMPARE(storedValue(true), QVariant(-1));
    QCOMPARE(storedValue(false), QVariant(0));
    QCOMPARE(storedValue(QDate(1899, 12, 31)).toDouble(), 1.0);
    // Dates are day serials where 1899-12-31 is 1, and the time adds a fraction of a day:
    // 1900-01-01 at noon is 2 + 0.5 = 2.5.
    QCOMPARE(storedValue(QDateTime(QDate(1900, 1, 1), QTime(12, 0))).toDouble(), 2.5);
    QCOMPARE(storedValue(QStringLiteral("abc")), QVariant(QStringLiteral("abc")));
    QVERIFY(storedValue(QVariant()).isNull());
    QCOMPARE(quoteName("T_PATIENT"), QStringLiteral("\"T_PATIENT\""));
    // A double quote inside the name is doubled.
    QCOMPARE(quoteName("a\"b"), QStringLiteral("\"a\"\"b\""));
}

QTEST_GUILESS_MAIN(TestSqlText)
#include "test_sqltext.moc"
