/*
 * Exercises the Jet-style schema layer over a SQLite connection. Schema builders declare tables,
 * createSchema writes them, and readTable and readSchema read them back as columns with Jet type
 * names. compare, addColumn and retypeColumns bring an existing file into line with a wanted
 * Schema. init opens a new file in a fresh temporary directory before every test, so each starts
 * from an empty database. The tests also fix the storage rules: counters never reuse keys, Yes/No
 * holds 0 or -1 and is not null, text compares without case, and table names are matched without
 * regard to case.
 */
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QtTest>

using namespace db;

// Lets JetType be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(db::JetType)

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void jetTypeRoundTrip_data();
    void jetTypeRoundTrip();
    void parseJetNames_data();
    void parseJetNames();
    void counterKeysAreNeverReused();
    void yesNoDefaultsToZeroAndIsNotNull();
    void textComparesIgnoringCase();
    void addColumnFillsExistingRows();
    void compareFindsEveryDifference();
    void retypeKeepsRowsKeysAndCounter();
    void retypeRefusesUnknownColumns();
    void tableNamesAreFoundWithoutRegardToCase();
    void declarationRefusesTableWithoutKey();
    void serieNames();
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Connection> m_c;
};

void TestSchema::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_c = std::make_unique<Connection>();
    m_c->open(m_dir->filePath("schema.vlq"), Connection::Mode::Create);
}

void TestSchema::cleanup()
{
    m_c.reset();
    m_dir.reset();
}

void TestSchema::jetTypeRoundTrip_data()
{
    QTest::addColumn<JetType>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storage");   // SQLite storage class of the value written

    // The storage class follows the column's type, not the variant written. For example, the
    // string "12" lands as an integer in WORD, the integer 2 as a real in FLOAT, and 3.0 as an
    // integer in INTEGER.
    QTest::newRow("TEXT(50)") << JetType::Text << 50 << "TEXT(50)" << QVariant("abc") << "text";
    QTest::newRow("TEXT(255)") << JetType::Text << 255 << "TEXT(255)" << QVariant("abc") << "text";
    // Only TEXT keeps a width; every other type is declared with width 0.
    QTest::newRow("MEMO") << JetType::Memo << 0 << "MEMO" << QVariant(QString(5000, 'x')) << "text";
    QTest::newRow("SMALLINT") << JetType::SmallInt << 0 << "SMALLINT" << QVariant(3) << "integer";
    QTest::newRow("INTEGER") << JetType::Integer << 0 << "INTEGER" << QVariant(3.0) << "integer";
    QTest::newRow("WORD") << JetType::Word << 0 << "WORD" << QVariant("12") << "integer";
    QTest::newRow("YESNO") << JetType::YesNo << 0 << "YESNO" << QVariant(true) << "integer";
    QTest::newRow("FLOAT") << JetType::Float << 0 << "FLOAT" << QVariant(2) << "real";
    QTest::newRow("CURRENCY") << JetType::Currency << 0 << "CURRENCY" << QVariant(2) << "real";
    QTest::newRow("DATETIME") << JetType::DateTime << 0 << "DATETIME" << QVariant(45000) << "real";
    QTest::newRow("LONGBINARY") << JetType::LongBinary << 0 << "LONGBINARY" << QVariant(QByteArray("\xff\xd8\x00", 3))
                                << "blob";
}

void TestSchema::jetTypeRoundTrip()
{
    QFETCH(JetType, type);
    QFETCH(int, width);
    QFETCH(QString, jet);
    QFETCH(QVariant, value);
    QFETCH(QString, storage);

    Schema s;
    s.table("T_X").counter("NOX").add(type, {"C"}, width);
    createSchema(*m_c, s);
    m_c->exec("insert into T_X (C) values (:v)", {value});
    QCOMPARE(m_c->scalar("select typeof(C) from T_X").toString(), storage);

    // readTable returns an empty optional when the table does not exist.
    const std::optional<Table> t = readTable(*m_c, "T_X");
    QVERIFY(t);
    // Two columns: the counter key declared first, then C.
    QCOMPARE(int(t->columns.size()), 2);
    QCOMPARE(t->columns[0].type, JetType::Counter);
    QCOMPARE(t->columns[0].jetName(), QStringLiteral("COUNTER"));
    QCOMPARE(t->columns[1].type, type);
    QCOMPARE(t->columns[1].width, width);
    QCOMPARE(t->columns[1].jetName(), jet);
    // A file just created from the schema shows no differences against it.
    QVERIFY(compare(*m_c, s).empty());
}

void TestSchema::parseJetNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("jet");
    // Case and spaces inside the brackets are ignored, bare TEXT gets width 255, and VARCHAR
    // becomes TEXT; in "MEMO TEXT" and "DATETIME REAL" the first word decides.
    QTest::newRow("text width") << "TEXT(20)" << "TEXT(20)";
    QTest::newRow("text spaces") << "text ( 100 )" << "TEXT(100)";
    QTest::newRow("text bare") << "TEXT" << "TEXT(255)";
    QTest::newRow("varchar") << "VARCHAR(30)" << "TEXT(30)";
    QTest::newRow("memo") << "MEMO TEXT" << "MEMO";
    QTest::newRow("long") << "LONG" << "INTEGER";
    QTest::newRow("bit") << "BIT" << "YESNO";
    QTest::newRow("double") << "DOUBLE" << "FLOAT";
    QTest::newRow("datetime") << "DATETIME REAL" << "DATETIME";
    QTest::newRow("blob") << "BLOB" << "LONGBINARY";
    QTest::newRow("unknown") << "GEOMETRY" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSchema::parseJetNames()
{
    QFETCH(QString, text);
    QFETCH(QString, jet);
    const auto c = parseJetType(text);
    // An unknown or empty type text gives no type, compared here as an empty name.
    QCOMPARE(c ? c->jetName() : QString(), jet);
}

void TestSchema::counterKeysAreNeverReused()
{
    Schema s;
    s.table("T_A").counter("NOA").text(10, {"NOM"});
    createSchema(*m_c, s);
    m_c->exec("insert into T_A (NOM) values ('a')");
    m_c->exec("insert into T_A (NOM) values ('b')");
    m_c->exec("delete from T_A where NOA = 2");
    m_c->exec("insert into T_A (NOM) values ('c')");
    // The deleted key 2 was the highest, yet the next row gets 3, not 2.
    QCOMPARE(m_c->scalar("select NOA from T_A where NOM = 'c'").toInt(), 3);
}

void TestSchema::yesNoDefaultsToZeroAndIsNotNull()
{
    Schema s;
    s.table("T_A").counter("NOA").yesno({"ACTIF"}).datetime({"D"});
    createSchema(*m_c, s);
    m_c->exec("insert into T_A default values");
    QCOMPARE(m_c->scalar("select ACTIF from T_A").toInt(), 0);
    QVERIFY(m_c->scalar("select D from T_A").isNull());
    // Writing null into a Yes/No column is refused with DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, m_c->exec("update T_A set ACTIF = null"));
    m_c->exec("update T_A set ACTIF = :v", {true});
    // True is stored as -1.
    QCOMPARE(m_c->scalar("select ACTIF from T_A").toInt(), -1);
    // "no" rows come first in a descending order, as the queries expect.
    m_c->exec("insert into T_A (ACTIF) values (0)");
    // With rows NOA 1 at -1 and NOA 2 at 0, descending order puts 0 first, giving NOA 2.
    QCOMPARE(m_c->scalar("select NOA from T_A order by ACTIF desc").toInt(), 2);
}

void TestSchema::textComparesIgnoringCase()
{
    Schema s;
    s.table("T_A").counter("NOA").text(50, {"NOM"}).memo({"NOTE"});
    createSchema(*m_c, s);
    m_c->exec("insert into T_A (NOM, NOTE) values ('Dupont', 'Allergie')");
    QCOMPARE(m_c->scalar("select count(*) from T_A where NOM = :n", {"DUPONT"}).toInt(), 1);
    // MEMO columns ignore case just as TEXT ones do.
    QCOMPARE(m_c->scalar("select count(*) from T_A where NOTE = :n", {"allergie"}).toInt(), 1);
}

void TestSchema::addColumnFillsExistingRows()
{
    Schema s;
    s.table("T_A").counter("NOA").text(50, {"NOM"});
    createSchema(*m_c, s);
    m_c->exec("insert into T_A (NOM) values ('x')");
    addColumn(*m_c, "T_A", Column{"VALIDE", JetType::YesNo, 0, {}});
    // The table name "t_a" is matched without regard to case.
    addColumn(*m_c, "t_a", Column{"DETAIL", JetType::Text, 255, {}});
    // The row inserted before the column existed reads 0 in the new Yes/No column.
    QCOMPARE(m_c->scalar("select VALIDE from T_A").toInt(), 0);
    const auto t = readTable(*m_c, "T_A");
    QCOMPARE(t->column("VALIDE")->jetName(), QStringLiteral("YESNO"));
    QCOMPARE(t->column("detail")->jetName(), QStringLiteral("TEXT(255)"));
    // A counter cannot be added to an existing table.
    QVERIFY_THROWS_EXCEPTION(DbError, addColumn(*m_c, "T_A", Column{"NOB", JetType::Counter, 0, {}}));
}

void TestSchema::compareFindsEveryDifference()
{
    Schema old;
    old.table("T_PRINT").counter("NOPRINT").text(100, {"DETAIL1"}).text(50, {"TITRE"}).integer({"NUMERO"});
    createSchema(*m_c, old);
    // EXTRA is in the file but not in the wanted schema, and it is not reported: four differences,
    // not five.
    m_c->exec("create table EXTRA (A integer)");

    Schema want;
    want.table("T_PRINT").counter("NOPRINT").text(255, {"DETAIL1"}).text(50, {"TITRE"}).floating({"NUMERO"})
        .yesno({"VALIDE"});
    want.table("T_DETAILPRINT").counter("NODETAILPRINT");

    const auto diffs = compare(*m_c, want);
    // The differences follow the wanted schema's order: DETAIL1's width, NUMERO's type, the
    // missing VALIDE, then the missing table. Each text names the actual type first and the wanted
    // type after "au lieu de".
    QCOMPARE(int(diffs.size()), 4);
    QCOMPARE(diffs[0].kind, Difference::Kind::OtherWidth);
    QCOMPARE(diffs[0].text(), QStringLiteral("table T_PRINT, colonne DETAIL1 : TEXT(100) au lieu de TEXT(255)"));
    QCOMPARE(diffs[1].kind, Difference::Kind::OtherType);
    QCOMPARE(diffs[1].text(), QStringLiteral("table T_PRINT, colonne NUMERO : INTEGER au lieu de FLOAT"));
    QCOMPARE(diffs[2].kind, Difference::Kind::MissingColumn);
    QCOMPARE(diffs[2].text(), QStringLiteral("table T_PRINT, colonne VALIDE absente"));
    QCOMPARE(diffs[3].kind, Difference::Kind::MissingTable);
    QCOMPARE(diffs[3].text(), QStringLiteral("table T_DETAILPRINT absente"));

    // Restricted to one table.
    QCOMPARE(int(compare(*m_c, want, {"t_detailprint"}).size()), 1);
    // The same answer from two catalogues read in memory.
    QCOMPARE(int(compare(want, readSchema(*m_c)).size()), 4);
}

void TestSchema::retypeKeepsRowsKeysAndCounter()
{
    Schema old;
    old.table("T_PRINT").counter("NOPRINT").text(100, {"DETAIL1"}).integer({"NUMERO", "VALIDE"}).memo({"NOTE"});
    createSchema(*m_c, old);
    for (int i = 1; i <= 4; ++i)
        m_c->exec("insert into T_PRINT (DETAIL1, NUMERO, VALIDE, NOTE) values (:d, :n, :v, 'x')",
                  {QString("ligne %1").arg(i), i, i == 2 ? QVariant() : QVariant(-1)});
    // Deleting the highest key leaves the counter at 4, so the next key must be 5.
    m_c->exec("delete from T_PRINT where NOPRINT = 4");   // the counter stays at 4

    Schema want;
    want.table("T_PRINT").counter("NOPRINT").text(255, {"DETAIL1"}).integer({"NUMERO"}).yesno({"VALIDE"})
        .memo({"NOTE"}).index({"NUMERO"});
    // The two differences are DETAIL1's width and VALIDE's type; the index is not among them.
    QCOMPARE(int(compare(*m_c, want).size()), 2);
    // Only the named columns are retyped, named here without regard to case.
    retypeColumns(*m_c, *want.find("T_PRINT"), {"detail1", "VALIDE"});
    QVERIFY(compare(*m_c, want).empty());
    // Keys and text survive the rebuild, and the null VALIDE of row 2 reads 0 once the column is
    // Yes/No.
    QCOMPARE(m_c->scalar("select group_concat(NOPRINT || ':' || DETAIL1 || ':' || VALIDE, ',') from "
                         "(select * from T_PRINT order by NOPRINT)").toString(),
             QStringLiteral("1:ligne 1:-1,2:ligne 2:0,3:ligne 3:-1"));
    m_c->exec("insert into T_PRINT (DETAIL1) values ('nouvelle')");
    // The counter carried over: 5, not 4.
    QCOMPARE(m_c->scalar("select NOPRINT from T_PRINT where DETAIL1 = 'nouvelle'").toInt(), 5);
    // Exactly one index on T_PRINT after the rebuild.
    QCOMPARE(m_c->scalar("select count(*) from sqlite_master where type = 'index' and tbl_name = 'T_PRINT'").toInt(),
             1);
    // The rebuild leaves no other table in the file.
    QCOMPARE(tableNames(*m_c), QStringList{"T_PRINT"});
}

void TestSchema::retypeRefusesUnknownColumns()
{
    Schema s;
    s.table("T_A").counter("NOA").text(10, {"NOM"});
    createSchema(*m_c, s);
    m_c->exec("insert into T_A (NOM) values ('a')");
    QVERIFY_THROWS_EXCEPTION(DbError, retypeColumns(*m_c, *s.find("T_A"), {"ABSENT"}));
    Schema other;
    other.table("T_B").counter("NOB");
    // T_B does not exist in the file, so retyping its key is refused too.
    QVERIFY_THROWS_EXCEPTION(DbError, retypeColumns(*m_c, *other.find("T_B"), {"NOB"}));
    // Neither refusal touched the existing row.
    QCOMPARE(m_c->scalar("select NOM from T_A").toString(), QStringLiteral("a"));
}

void TestSchema::tableNamesAreFoundWithoutRegardToCase()
{
    Schema s;
    s.table("T_bulle").counter("NOBULLE");
    s.table("T_trace").counter("NOEVEN");
    createSchema(*m_c, s);
    // Names come back in the case they were declared with.
    QCOMPARE(tableNames(*m_c), (QStringList{"T_bulle", "T_trace"}));
    const auto t = readTable(*m_c, "T_BULLE");
    QVERIFY(t);
    // A lookup in another case reports the name as stored.
    QCOMPARE(t->name, QStringLiteral("T_bulle"));
    QVERIFY(!readTable(*m_c, "T_absent"));
}

void TestSchema::declarationRefusesTableWithoutKey()
{
    // A table with no counter key.
    Table t{"T_A", {Column{"NOM", JetType::Text, 10, {}}}, {}};
    QVERIFY_THROWS_EXCEPTION(DbError, createTable(*m_c, t));
    // The refusal creates nothing.
    QVERIFY(tableNames(*m_c).isEmpty());
}

void TestSchema::serieNames()
{
    QCOMPARE(serie("HOR", 1, 3), (QStringList{"HOR1", "HOR2", "HOR3"}));
    // The fourth argument pads numbers with zeros to that many digits: 8 to 10 at width 2 gives
    // D08, D09, D10.
    QCOMPARE(serie("D", 8, 10, 2), (QStringList{"D08", "D09", "D10"}));
    // The fifth argument is appended after the number.
    QCOMPARE(serie("S", 1, 2, 2, "LIVR"), (QStringList{"S01LIVR", "S02LIVR"}));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
