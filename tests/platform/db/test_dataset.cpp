/*
 * Checks Dataset, a cursor over the results of a Connection, against a T_PATIENT table that init
 * builds from a Schema and fills with three rows, the third mostly NULL. Each test opens a Dataset
 * with setSql or setTable, then moves through it with First, Next, Last, Prior, setRecNo or
 * Locate, or changes it through Edit or Append, setValue on fields, then Post or Cancel. Results
 * are checked both through the dataset and by direct scalar queries on m_c, so a value shown by
 * the buffer but never written to the table is caught. Further tests cover parameters, filters,
 * Refresh, the row signals, and what a damaged or changed file does to an opening.
 */
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "fixtures/pages.h"

#include <QtTest>

using namespace db;

// A small patient table: three rows, one with NULLs.
class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void walksForwardAndBack();
    void emptyResult();
    void parametersByNameAndPosition();
    void fieldsIgnoreCaseAndReadNullAsEmpty();
    void unknownFieldThrows();
    void appendPostGivesTheNewKeyAndDefaults();
    void appendWithoutValues();
    void editPostWritesOnlyTheRow();
    void cancelRestores();
    void movingPostsAPendingEdit();
    void setValueOutsideEditThrows();
    void failedPostKeepsTheEdit();
    void deleteStaysInPlace();
    void deleteLastRow();
    void locate_data();
    void locate();
    void locateSeveralColumns();
    void filterOverLoadedRows();
    void refreshKeepsTheRow();
    void refreshAfterTheRowWentAway();
    void editOfARowDeletedElsewhere();
    void queryEditsItsTable();
    void signalsFollowChanges();
    void damagedPageStopsTheOpening();
    void tableChangedElsewhereIsReadAfresh();
    void temporaryTableOfTheSameNameIsRead();
    void openingLeavesTheFileFreeForOthers();
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Connection> m_c;
};

void TestDataset::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_c = std::make_unique<Connection>();
    m_c->open(m_dir->filePath("d.vlq"), Connection::Mode::Create);
    Schema s;
    // This chain fixes the column order: NOPATIENT first, then Nom and Prenom, and so on. That is
    // why fieldIndex("prenom") is 2 and field(0) is NOPATIENT.
    s.table("T_PATIENT").counter("NOPATIENT").text(50, {"Nom", "Prenom"}).datetime({"Datenaissance"})
        .yesno({"Actif"}).integer({"HOR1"}).floating({"QTE"}).memo({"Allergies"}).longbinary({"PHOTO"});
    createSchema(*m_c, s);
    // The counter gives keys 1, 2 and 3 in insertion order. Dates are day counts (12000.5 and
    // 15000), and Actif holds -1 for yes and 0 for no. The Durand row has NULL in Prenom,
    // Datenaissance, HOR1 and QTE, and in the columns never set, Allergies and PHOTO.
    m_c->exec("insert into T_PATIENT (Nom, Prenom, Datenaissance, Actif, HOR1, QTE) values "
              "('Martin', 'Jeanne', 12000.5, -1, 2, 0.25),"
              "('Dupont', 'Éloïse', 15000, 0, 0, 1),"
              "('Durand', null, null, -1, null, null)");
}

void TestDataset::cleanup()
{
    // The connection goes before the directory, so d.vlq is closed when the directory is deleted.
    m_c.reset();
    m_dir.reset();
}

void TestDataset::walksForwardAndBack()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    d.Open();
    QVERIFY(d.Active());
    // A fresh opening sits on the first row with Bof true.
    QCOMPARE(d.RecordCount(), 3);
    QVERIFY(d.Bof());
    QVERIFY(!d.Eof());
    QStringList seen;
    for (d.First(); !d.Eof(); d.Next())
        seen << d.FieldByName("Nom").asString();
    QCOMPARE(seen, (QStringList{"Martin", "Dupont", "Durand"}));
    QCOMPARE(d.RecNo(), 3);   // Eof stays on the last row
    seen.clear();
    for (d.Last(); !d.Bof(); d.Prior())
        seen << d.FieldByName("Nom").asString();
    QCOMPARE(seen, (QStringList{"Durand", "Dupont", "Martin"}));
    // setRecNo counts from 1, so position 2 is the row with key 2 in this order.
    d.setRecNo(2);
    QCOMPARE(d.FieldByName("NOPATIENT").asInteger(), 2);
    d.Close();
    QVERIFY(!d.Active());
    // Close empties the dataset, and moving a closed dataset throws.
    QCOMPARE(d.RecordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, d.Next());
}

void TestDataset::emptyResult()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT where NOPATIENT < 0");
    d.Open();
    // On an empty result, Eof and Bof are both true and RecNo is 0. Fields still read as null,
    // while Edit and Delete throw because there is no row.
    QVERIFY(d.Eof());
    QVERIFY(d.Bof());
    QVERIFY(d.IsEmpty());
    QCOMPARE(d.RecNo(), 0);
    QVERIFY(d.FieldByName("Nom").isNull());
    QCOMPARE(d.FieldByName("Nom").asString(), QString());
    QVERIFY_THROWS_EXCEPTION(DbError, d.Edit());
    QVERIFY_THROWS_EXCEPTION(DbError, d.Delete());
}

void TestDataset::parametersByNameAndPosition()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT\nwhere Datenaissance >= :d1\nand Datenaissance <= :d2\norder by Nom");
    // Names are listed in order of appearance, without the colon.
    QCOMPARE(d.paramNames(), (QStringList{"d1", "d2"}));
    // Name lookup ignores case, so "D1" sets d1. Position 1 counts from 0 and sets d2, with the
    // QDate turned into the day count 15000.
    d.setParam("D1", 10000);
    d.setParam(1, QDate(1941, 1, 24));   // 15000
    d.Open();
    // The range 10000 to 15000 holds Martin (12000.5) and Dupont (15000). order by Nom puts Dupont
    // first, and Durand's NULL date fails both comparisons.
    QCOMPARE(d.RecordCount(), 2);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Dupont"));
    QVERIFY_THROWS_EXCEPTION(DbError, d.setParam("absent", 1));
    // With two parameters, position 2 is out of range.
    QVERIFY_THROWS_EXCEPTION(DbError, d.setParam(2, 1));

    // Values stay for the next opening; a name used twice binds both places.
    d.Close();
    // The leading colon is accepted. d1 stays at 10000, so the range becomes 10000 to 12000.5 and
    // holds Martin only.
    d.setParam(":d2", 12000.5);
    d.Open();
    QCOMPARE(d.RecordCount(), 1);
    // New text, same binding: d2 still holds 12000.5 in both places. The date matches Martin, and
    // no key equals 12000.5.
    d.setSql("select * from T_PATIENT where Datenaissance = :d2 or NOPATIENT = :d2");
    d.Open();
    QCOMPARE(d.RecordCount(), 1);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Martin"));
    // Text that holds the name of a parameter is only text.
    d.setSql("select * from T_PATIENT where Nom = ':d2' or Nom = :nom");
    d.setParam("nom", "durand");   // text compares ignore case
    d.Open();
    QCOMPARE(d.RecordCount(), 1);
}

void TestDataset::fieldsIgnoreCaseAndReadNullAsEmpty()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    // setTable reads in key order, so the current row is Martin.
    QCOMPARE(d.FieldByName("nom").asString(), QStringLiteral("Martin"));
    QCOMPARE(d.FieldByName("DATENAISSANCE").asDateTime(), 12000.5);
    QCOMPARE(d.FieldByName("actif").asBoolean(), true);
    QCOMPARE(d.FieldByName("Actif").asInteger(), -1);
    QCOMPARE(d.FieldByName("QTE").asFloat(), 0.25);
    // An integer column prints without decimals.
    QCOMPARE(d.FieldByName("HOR1").asString(), QStringLiteral("2"));
    // Texts of reals and dates as the pharmacy reads them.
    QCOMPARE(d.FieldByName("QTE").asString(), QStringLiteral("0,25"));
    // The half day in 12000.5 prints as noon.
    QCOMPARE(d.FieldByName("Datenaissance").asString(), QStringLiteral("07/11/1932 12:00:00"));
    QCOMPARE(d.FieldByName("QTE").jetType(), JetType::Float);
    QCOMPARE(d.FieldByName("Actif").jetType(), JetType::YesNo);
    QCOMPARE(d.FieldByName("NOPATIENT").jetType(), JetType::Counter);
    // Moves to Durand, whose other columns are all NULL. Every reader must give its empty, zero or
    // false value.
    QVERIFY(d.Locate("Nom", "Durand"));
    for (const char *name : {"Prenom", "Datenaissance", "HOR1", "QTE", "Allergies", "PHOTO"}) {
        const Field f = d.FieldByName(name);
        QVERIFY2(f.isNull(), name);
        QCOMPARE(f.asString(), QString());
        QCOMPARE(f.asInteger(), 0);
        QCOMPARE(f.asFloat(), 0.0);
        QCOMPARE(f.asDateTime(), 0.0);
        QCOMPARE(f.asBoolean(), false);
        QVERIFY(f.asBytes().isEmpty());
    }
    QVERIFY(d.Locate("Nom", "Dupont"));
    QCOMPARE(d.FieldByName("Prenom").asString(), QStringLiteral("Éloïse"));
    // A date with no fractional part prints without a time.
    QCOMPARE(d.FieldByName("Datenaissance").asString(), QStringLiteral("24/01/1941"));
    // 1.0 prints as "1", with no decimal comma.
    QCOMPARE(d.FieldByName("QTE").asString(), QStringLiteral("1"));
    QCOMPARE(d.FieldByName("Actif").asBoolean(), false);
    QCOMPARE(d.fieldIndex("prenom"), 2);
    QCOMPARE(d.field(0).name(), QStringLiteral("NOPATIENT"));
    // A computed column has no Jet type and reads as it comes.
    d.setSql("select NOPATIENT, QTE * 2 as DOUBLE_QTE, 0 as ZERO from T_PATIENT order by NOPATIENT");
    d.Open();
    QCOMPARE(d.FieldByName("DOUBLE_QTE").jetType(), JetType::Unknown);
    QCOMPARE(d.FieldByName("DOUBLE_QTE").asString(), QStringLiteral("0.5"));
    QCOMPARE(d.FieldByName("ZERO").asString(), QStringLiteral("0"));
}

void TestDataset::unknownFieldThrows()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    try {
        d.FieldByName("NOMX");
        QFAIL("no error");
    } catch (const DbError &e) {
        // The message text is in French, as users see it.
        QCOMPARE(e.message(), QStringLiteral("Le champ NOMX n'existe pas."));
    }
    QVERIFY(!d.hasField("NOMX"));
}

void TestDataset::appendPostGivesTheNewKeyAndDefaults()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    // Append puts the dataset in Insert state with an empty buffer.
    d.Append();
    QCOMPARE(d.state(), Dataset::State::Insert);
    d.FieldByName("Nom").setValue("Bernard");
    d.FieldByName("Datenaissance").setValue(QDate(1950, 3, 1));
    d.FieldByName("HOR1").setValue(1);
    d.Post();
    QCOMPARE(d.state(), Dataset::State::Browse);
    // The counter hands out 4 after keys 1 to 3, and the new row becomes position 4.
    QCOMPARE(d.LastKey(), 4);
    QCOMPARE(d.FieldByName("NOPATIENT").asInteger(), 4);
    QCOMPARE(d.RecordCount(), 4);
    QCOMPARE(d.RecNo(), 4);
    // The row as stored: Yes/No defaulted to 0, the date a real day count.
    QVERIFY(!d.FieldByName("Actif").isNull());
    QCOMPARE(d.FieldByName("Actif").asInteger(), 0);
    // A QDate is stored as its real day count from rtl::encodeDate, which typeof confirms as real.
    QCOMPARE(d.FieldByName("Datenaissance").asDateTime(), rtl::encodeDate(1950, 3, 1));
    QCOMPARE(m_c->scalar("select typeof(Datenaissance) from T_PATIENT where NOPATIENT = 4").toString(),
             QStringLiteral("real"));
    QCOMPARE(m_c->scalar("select Nom from T_PATIENT where NOPATIENT = 4").toString(), QStringLiteral("Bernard"));

    // A yes written as a bool is stored -1.
    d.Append();
    d.FieldByName("Nom").setValue("Petit");
    d.FieldByName("Actif").setValue(true);
    d.Post();
    QCOMPARE(d.LastKey(), 5);
    QCOMPARE(m_c->scalar("select Actif from T_PATIENT where NOPATIENT = 5").toInt(), -1);
    QCOMPARE(d.FieldByName("Actif").asInteger(), -1);
}

void TestDataset::appendWithoutValues()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    // Posting with no value set still writes a row: key 4, and Actif gets its default 0.
    d.Append();
    d.Post();
    QCOMPARE(d.LastKey(), 4);
    QCOMPARE(m_c->scalar("select count(*) from T_PATIENT").toInt(), 4);
    QCOMPARE(d.FieldByName("Actif").asInteger(), 0);
}

void TestDataset::editPostWritesOnlyTheRow()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    QVERIFY(d.Locate("NOPATIENT", 2));
    d.Edit();
    d.FieldByName("Nom").setValue("Dupond");
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Dupond"));   // the buffer is read while editing
    QVERIFY(d.Modified());
    d.Post();
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Dupond"));
    // group_concat in key order shows that only row 2 changed.
    QCOMPARE(m_c->scalar("select group_concat(Nom, ',') from (select Nom from T_PATIENT order by NOPATIENT)")
                 .toString(),
             QStringLiteral("Martin,Dupond,Durand"));
    // Edit then Post without a change writes nothing and leaves Browse.
    d.Edit();
    d.Post();
    QCOMPARE(d.state(), Dataset::State::Browse);
}

void TestDataset::cancelRestores()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    d.Edit();
    d.FieldByName("Nom").setValue("X");
    // Cancel on an edit reloads the buffer from the stored row.
    d.Cancel();
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Martin"));
    d.Append();
    d.FieldByName("Nom").setValue("Y");
    // Cancel on an insert drops the new row and returns to Martin. Nothing reaches the table.
    d.Cancel();
    QCOMPARE(d.RecordCount(), 3);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Martin"));
    QCOMPARE(m_c->scalar("select count(*) from T_PATIENT where Nom in ('X', 'Y')").toInt(), 0);
}

void TestDataset::movingPostsAPendingEdit()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    d.Edit();
    d.FieldByName("Prenom").setValue("Jeanne-Marie");
    // Moving away with a pending edit posts it first and returns to Browse.
    d.Next();
    QCOMPARE(d.state(), Dataset::State::Browse);
    QCOMPARE(m_c->scalar("select Prenom from T_PATIENT where NOPATIENT = 1").toString(),
             QStringLiteral("Jeanne-Marie"));
}

void TestDataset::setValueOutsideEditThrows()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    // setValue in Browse state throws, and the table is left untouched.
    QVERIFY_THROWS_EXCEPTION(DbError, d.FieldByName("Nom").setValue("Z"));
    QCOMPARE(m_c->scalar("select count(*) from T_PATIENT where Nom = 'Z'").toInt(), 0);
}

void TestDataset::failedPostKeepsTheEdit()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    d.Edit();
    d.FieldByName("Nom").setValue("Nouveau");
    d.FieldByName("Actif").clear();   // Yes/No columns refuse NULL
    // A failed Post keeps the Edit state and the buffer, so the caller can correct a value and
    // post again.
    QVERIFY_THROWS_EXCEPTION(DbError, d.Post());
    QCOMPARE(d.state(), Dataset::State::Edit);
    QCOMPARE(m_c->scalar("select Nom from T_PATIENT where NOPATIENT = 1").toString(), QStringLiteral("Martin"));
    d.FieldByName("Actif").setValue(false);
    d.Post();
    QCOMPARE(m_c->scalar("select Nom from T_PATIENT where NOPATIENT = 1").toString(), QStringLiteral("Nouveau"));
}

void TestDataset::deleteStaysInPlace()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    d.Open();
    d.setRecNo(2);
    // After deleting row 2, the count drops to 2 and the cursor stays at position 2, which now
    // holds Durand.
    d.Delete();
    QCOMPARE(d.RecordCount(), 2);
    QCOMPARE(d.RecNo(), 2);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Durand"));
    QCOMPARE(m_c->scalar("select count(*) from T_PATIENT where NOPATIENT = 2").toInt(), 0);
    // The rows after the deleted one stay readable through their positions.
    d.First();
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Martin"));
    d.Next();
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Durand"));
}

void TestDataset::deleteLastRow()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    d.Open();
    d.Last();
    // Deleting the last row moves back to the new last one, position 2 (Dupont). Two more deletes
    // empty the table.
    d.Delete();
    QCOMPARE(d.RecNo(), 2);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Dupont"));
    d.Delete();
    d.Delete();
    QVERIFY(d.IsEmpty());
    QVERIFY(d.Eof());
    QCOMPARE(m_c->scalar("select count(*) from T_PATIENT").toInt(), 0);
}

void TestDataset::locate_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("key");   // 0: not found

    // Keys in this table: Martin 1, Dupont 2, Durand 3.
    QTest::newRow("exact") << "Nom" << QVariant("Dupont") << false << false << 2;
    QTest::newRow("case differs") << "Nom" << QVariant("DUPONT") << false << false << 0;
    QTest::newRow("case ignored") << "nom" << QVariant("DUPONT") << true << false << 2;
    // "Du" is a prefix of both Dupont and Durand. The search finds Dupont, the one with the lower
    // key.
    QTest::newRow("partial") << "Nom" << QVariant("Du") << false << true << 2;
    QTest::newRow("partial, case ignored") << "Nom" << QVariant("dur") << true << true << 3;
    // Partial matching works from the start of the value only.
    QTest::newRow("partial needs the start") << "Nom" << QVariant("pont") << true << true << 0;
    QTest::newRow("whole value without partial") << "Nom" << QVariant("Du") << true << false << 0;
    QTest::newRow("number") << "HOR1" << QVariant(2) << false << false << 1;
    QTest::newRow("real") << "QTE" << QVariant(0.25) << false << false << 1;
    QTest::newRow("yes as bool") << "Actif" << QVariant(false) << false << false << 2;
    QTest::newRow("null value finds null") << "Prenom" << QVariant() << false << false << 3;
    // A null value and an empty text both match Durand's NULL Prenom.
    QTest::newRow("empty text finds null") << "Prenom" << QVariant("") << false << false << 3;
    // Ignoring case extends to accented letters, so ÉLOÏSE matches Éloïse.
    QTest::newRow("accented text") << "Prenom" << QVariant("ÉLOÏSE") << true << false << 2;
}

void TestDataset::locate()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partial);
    QFETCH(int, key);
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    d.Open();
    // Starting from the last row makes a move visible for any key other than 3, and shows that a
    // miss leaves the cursor on 3.
    d.Last();
    const bool found = d.Locate(column, value, LocateOptions{caseInsensitive, partial});
    QCOMPARE(found, key != 0);
    // Not found: the cursor does not move.
    QCOMPARE(d.FieldByName("NOPATIENT").asInteger(), key != 0 ? key : 3);
}

void TestDataset::locateSeveralColumns()
{
    // A second Martin, Paul, gets key 4.
    m_c->exec("insert into T_PATIENT (Nom, Prenom) values ('Martin', 'Paul')");
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    // Semicolon-separated columns take one value each, matched case-insensitively but not
    // partially. "martin"/"paul" finds key 4, not Martin Jeanne at key 1.
    QVERIFY(d.Locate("Nom;Prenom", {"martin", "paul"}, {true, false}));
    QCOMPARE(d.FieldByName("NOPATIENT").asInteger(), 4);
    QVERIFY(!d.Locate("Nom;Prenom", {"Martin", "Pierre"}));
    // The number of values must match the number of columns, and an unknown column throws.
    QVERIFY_THROWS_EXCEPTION(DbError, d.Locate("Nom;Prenom", QVariantList{"Martin"}));
    QVERIFY_THROWS_EXCEPTION(DbError, d.Locate("Nom;Absent", {"Martin", "x"}));
}

void TestDataset::filterOverLoadedRows()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    d.Open();
    // The predicate receives the dataset positioned on each row it tests.
    d.setFilter([](Dataset &row) { return row.FieldByName("Actif").asBoolean(); });
    QCOMPARE(d.RecordCount(), 3);   // not applied until switched on
    d.setFiltered(true);
    // Martin and Durand have Actif -1, so Dupont (0) is hidden.
    QCOMPARE(d.RecordCount(), 2);
    QStringList seen;
    for (d.First(); !d.Eof(); d.Next())
        seen << d.FieldByName("Nom").asString();
    QCOMPARE(seen, (QStringList{"Martin", "Durand"}));
    // Locate searches only the rows that pass the filter.
    QVERIFY(!d.Locate("Nom", "Dupont"));
    // Editing through the filter writes the right row.
    d.Last();
    d.Edit();
    d.FieldByName("HOR1").setValue(7);
    d.Post();
    QCOMPARE(m_c->scalar("select HOR1 from T_PATIENT where Nom = 'Durand'").toInt(), 7);
    d.First();
    // First is Martin. Deleting it leaves Durand alone; with the filter off, Dupont and Durand
    // make 2.
    d.Delete();
    QCOMPARE(d.RecordCount(), 1);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Durand"));
    d.setFiltered(false);
    QCOMPARE(d.RecordCount(), 2);
    QVERIFY(d.Locate("Nom", "Dupont"));
    // The filter holds across a refresh.
    d.setFiltered(true);
    // After the reload, the filter is applied again, leaving Durand only.
    d.Refresh();
    QCOMPARE(d.RecordCount(), 1);
}

void TestDataset::refreshKeepsTheRow()
{
    Dataset d(m_c.get());
    // Ordered by Nom: Dupont, Durand, Martin, so Martin sits at position 3.
    d.setSql("select * from T_PATIENT order by Nom");
    d.Open();
    QVERIFY(d.Locate("Nom", "Martin"));
    QCOMPARE(d.RecNo(), 3);
    m_c->exec("insert into T_PATIENT (Nom) values ('Aubert')");
    m_c->exec("update T_PATIENT set Prenom = 'Jeanne-Marie' where NOPATIENT = 1");
    // Aubert sorts first, so Refresh keeps Martin's row at its new position 4 and reads its new
    // Prenom.
    d.Refresh();
    QCOMPARE(d.RecordCount(), 4);
    QCOMPARE(d.RecNo(), 4);
    QCOMPARE(d.FieldByName("Prenom").asString(), QStringLiteral("Jeanne-Marie"));
}

void TestDataset::refreshAfterTheRowWentAway()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    d.Open();
    d.setRecNo(2);
    m_c->exec("delete from T_PATIENT where NOPATIENT = 2");
    // Row 2 is gone, so Refresh keeps position 2, which now holds Durand.
    d.Refresh();
    QCOMPARE(d.RecordCount(), 2);
    QCOMPARE(d.RecNo(), 2);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Durand"));
}

void TestDataset::editOfARowDeletedElsewhere()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    d.Open();
    // The row is deleted outside the dataset while the cursor still holds key 1 as it was loaded.
    m_c->exec("delete from T_PATIENT where NOPATIENT = 1");
    d.Edit();
    d.FieldByName("Nom").setValue("Fantôme");
    try {
        // A Post for a missing row must throw RowGone rather than insert it again. The count stays
        // at 2.
        d.Post();
        QFAIL("posted a row that no longer exists");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::RowGone);
    }
    QCOMPARE(m_c->scalar("select count(*) from T_PATIENT").toInt(), 2);
}

void TestDataset::queryEditsItsTable()
{
    Dataset d(m_c.get());
    d.setSql("Select * from t_patient\nwhere Actif = :a\norder by Nom");
    // The table to update is taken from the query's from clause, with its case as written.
    QCOMPARE(d.updateTable(), QStringLiteral("t_patient"));
    // true matches the rows stored with -1, Martin and Durand. order by Nom puts Durand first, so
    // the edit goes to Durand.
    d.setParam("a", true);
    d.Open();
    QCOMPARE(d.RecordCount(), 2);
    d.Edit();
    d.FieldByName("QTE").setValue(3.5);
    d.Post();
    QCOMPARE(m_c->scalar("select QTE from T_PATIENT where Nom = 'Durand'").toDouble(), 3.5);
}

void TestDataset::signalsFollowChanges()
{
    Dataset d(m_c.get());
    d.setTable("T_PATIENT");
    // The spies are attached before Open so that the reset from opening is counted.
    QSignalSpy resets(&d, &Dataset::reset);
    QSignalSpy inserted(&d, &Dataset::rowInserted);
    QSignalSpy removed(&d, &Dataset::rowRemoved);
    QSignalSpy changed(&d, &Dataset::rowChanged);
    d.Open();
    QCOMPARE(resets.count(), 1);
    d.Append();
    d.FieldByName("Nom").setValue("A");
    d.Post();
    QCOMPARE(inserted.count(), 1);
    // Row indexes start at 0, so the new fourth row is index 3.
    QCOMPARE(inserted.at(0).at(0).toInt(), 3);
    d.First();
    d.Edit();
    d.FieldByName("Nom").setValue("B");
    d.Post();
    QVERIFY(changed.count() >= 1);
    // The last rowChanged comes from the Post on the first row, index 0.
    QCOMPARE(changed.last().at(0).toInt(), 0);
    d.Delete();
    QCOMPARE(removed.count(), 1);
    // Deleting the first row reports index 0.
    QCOMPARE(removed.at(0).at(0).toInt(), 0);
}

void TestDataset::damagedPageStopsTheOpening()
{
    // 3000 prescribed lines over many pages; one page in the middle is damaged.
    const QString chemin = m_dir->filePath("abime.vlq");
    {
        Connection c;
        c.open(chemin, Connection::Mode::Create);
        Schema s;
        s.table("T_PRESCRIPTION").counter("NoPrescrip").text(255, {"LIBELLE"});
        createSchema(c, s);
        c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
               "insert into T_PRESCRIPTION (LIBELLE) select printf('ligne %04d %.150c', i, 'x') from n");
    }
    // The test only goes on once the fixture reports that it damaged a page in the middle of the
    // table.
    QVERIFY(fixtures::AbimeMilieu(chemin, "T_PRESCRIPTION"));

    Connection c;
    c.open(chemin);
    Dataset d(&c);
    d.setTable("T_PRESCRIPTION");
    // The cursor does not open on the lines before the damage as if they were all.
    try {
        // Open must raise Damaged rather than list the rows found before the damage. The message
        // must mention "endommagé", and the dataset stays closed with no rows.
        d.Open();
        QFAIL(qPrintable(QString("listed %1 lines of a damaged table").arg(d.RecordCount())));
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Damaged);
        QVERIFY(e.message().contains("endommagé"));
    }
    QVERIFY(!d.Active());
    QCOMPARE(d.RecordCount(), 0);
}

QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"

void TestDataset::tableChangedElsewhereIsReadAfresh()
{
    // The same text read again after another workstation added a column:
    // the new column is read, with the type the file declares.
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    d.Open();
    // The dataset is closed between two openings of the same text, so the second one must see the
    // column added in between.
    d.Close();
    {
        Connection other;
        other.open(m_dir->filePath("d.vlq"));
        // A second connection on the same file adds the column, as another workstation would.
        other.exec("alter table T_PATIENT add column POIDS FLOAT");
        other.exec("update T_PATIENT set POIDS = 61.5 where NOPATIENT = 1");
    }
    d.Open();
    const int poids = d.fieldIndex("POIDS");
    // POIDS comes after NOPATIENT at index 0, so its index is above 0. Its type comes from the
    // declared FLOAT.
    QVERIFY(poids > 0);
    QCOMPARE(d.fieldType(poids), JetType::Float);
    QCOMPARE(d.FieldByName("POIDS").asFloat(), 61.5);
}

void TestDataset::temporaryTableOfTheSameNameIsRead()
{
    // A workstation's own table of the file's name answers for that name
    // once it exists, even for a text read before it was made.
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT");
    d.Open();
    QCOMPARE(d.RecordCount(), 3);
    d.Close();
    // The temp copy holds row 2 only. SQLite looks up an unqualified name in the temp schema
    // before main.
    m_c->exec("create temp table T_PATIENT as select * from main.T_PATIENT where NOPATIENT = 2");
    d.Open();
    QCOMPARE(d.RecordCount(), 1);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Dupont"));
}

void TestDataset::openingLeavesTheFileFreeForOthers()
{
    // Statements are kept for the next opening, never the file's read lock:
    // another workstation writes at once, after a full read and after a
    // read that failed halfway.
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    d.Open();
    Dataset bad(m_c.get());
    // For NOPATIENT 1 the difference is -9223372036854775807, which abs handles. For 2 it is
    // -9223372036854775808, whose absolute value does not fit in 64 bits, so SQLite raises an
    // integer overflow and Open fails partway through the read.
    bad.setSql("select NOPATIENT, abs(-9223372036854775806 - NOPATIENT) from T_PATIENT "
               "order by NOPATIENT");
    QVERIFY_THROWS_EXCEPTION(DbError, bad.Open());
    const int before = Connection::busyTimeoutMs();
    // The timeout is 0 only while other is opened, so the value in force at that opening is 0 and
    // a lock still held makes the write fail at once instead of waiting.
    Connection::setBusyTimeoutMs(0);
    Connection other;
    other.open(m_dir->filePath("d.vlq"));
    Connection::setBusyTimeoutMs(before);
    // exec returns the number of rows changed. It must be 1, with no wait on a lock held by d or
    // bad.
    QCOMPARE(other.exec("update T_PATIENT set Nom = 'Ailleurs' where NOPATIENT = 3"), 1);
    // Refresh must read the row that other changed.
    d.Refresh();
    d.Last();
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Ailleurs"));
}
