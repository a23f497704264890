/*
 * Tests db::Connection, a wrapper over an SQLite file, from opening to reading. open takes a path
 * and a mode (default, Create or ReadOnly) and turns each failure into a DbError whose kind
 * (FileMissing, NotADatabase, Locked, ReadOnly, Damaged or Other) and French message tell the
 * cases apart. Once open, exec and scalar run statements with values bound by name or by position,
 * and transactions nest with a depth count and a Transaction guard.
 */
#include "platform/db/connection.h"
#include "fixtures/pages.h"

#include <QtTest>

using namespace db;

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void missingFileIsRefused();
    void createMakesTheFile();
    void notADatabaseGivesAFrenchMessage_data();
    void notADatabaseGivesAFrenchMessage();
    void pragmasAreSet();
    void parametersBindByOrderOfFirstUse();
    void nestedTransactionsRollBack();
    void transactionGuardRollsBackOnException();
    void readOnlyRefusesWrites();
    void writeAheadFileConvertedWithItsRows();
    void lockedFileIsToldApart();
    void unwritableFileIsToldApart();
    void interruptedReadThrows();
private:
    // Lives as long as the test object, so all tests share one folder; each test uses its own file
    // names.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestConnection::missingFileIsRefused()
{
    Connection c;
    try {
        // The default mode does not create a missing file.
        c.open(path("absent.vlq"));
        QFAIL("opened a missing file");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::FileMissing);
        QVERIFY(e.message().contains("introuvable"));
    }
    QVERIFY(!c.isOpen());
    // The failed open leaves no empty file behind either.
    QVERIFY(!QFile::exists(path("absent.vlq")));
}

void TestConnection::createMakesTheFile()
{
    Connection c;
    // Create mode makes the file; the later default-mode open of the same path then succeeds.
    c.open(path("new.vlq"), Connection::Mode::Create);
    QVERIFY(c.isOpen());
    c.exec("create table T (A integer)");
    c.close();
    QVERIFY(QFile::exists(path("new.vlq")));
    c.open(path("new.vlq"));
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 0);
}

// Three contents that are not databases: plain text, a zip local header followed by filler, and a
// header like an Access file's padded with zeros; each must be refused the same way.
void TestConnection::notADatabaseGivesAFrenchMessage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text file") << QByteArray("Ceci est un fichier texte, pas une base.\r\n").repeated(40);
    QTest::newRow("zip header") << QByteArray("PK\x03\x04", 4) + QByteArray(2000, '\x01');
    QTest::newRow("access header") << QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(2048, '\0');
}

void TestConnection::notADatabaseGivesAFrenchMessage()
{
    QFETCH(QByteArray, content);
    const QString p = path("bad.vlq");
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    Connection c;
    try {
        c.open(p);
        QFAIL("opened a file that is not a database");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::NotADatabase);
        // The message quotes the path between French guillemets.
        QCOMPARE(e.message(), QStringLiteral("Le fichier « %1 » n'est pas une base de données lisible.").arg(p));
    }
    QVERIFY(!c.isOpen());
    // The file is left as it was.
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The refused open wrote nothing into the file.
    QCOMPARE(f.readAll(), content);
}

void TestConnection::pragmasAreSet()
{
    Connection c;
    c.open(path("pragmas.vlq"), Connection::Mode::Create);
    // Foreign keys stay off, the rollback journal (delete) is used, synchronous is 2 (FULL), and
    // secure_delete overwrites deleted content.
    QCOMPARE(c.scalar("PRAGMA foreign_keys").toInt(), 0);
    QCOMPARE(c.scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    QCOMPARE(c.scalar("PRAGMA synchronous").toInt(), 2);   // full
    QCOMPARE(c.scalar("PRAGMA secure_delete").toInt(), 1);
    // Reopened: still the rollback journal, and nothing beside the file.
    c.exec("create table T (A integer)");
    c.exec("insert into T values (1)");
    c.close();
    c.open(path("pragmas.vlq"));
    // The journal mode holds after reopening without Create.
    QCOMPARE(c.scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    // After close no write-ahead, shared-memory or rollback journal file remains beside the
    // database.
    for (const char *suffixe : {"-wal", "-shm", "-journal"})
        QVERIFY(!QFile::exists(path("pragmas.vlq") + suffixe));
}

void TestConnection::parametersBindByOrderOfFirstUse()
{
    Connection c;
    c.open(path("params.vlq"), Connection::Mode::Create);
    c.exec("create table T (A integer, B text, C real)");
    // :a appears twice but binds one value: named parameters take the list in order of first
    // appearance, :a then :b, so A and C both get 7 and B gets 'x'; exec returns 1 row changed.
    QCOMPARE(c.exec("insert into T (A, B, C) values (:a, :b, :a)", {7, "x"}), 1);
    // Positional ? markers take the list in order.
    c.exec("insert into T (A, B, C) values (?, ?, ?)", {true, "y", QDate(1900, 1, 1)});
    QCOMPARE(c.scalar("select C from T where B = :b", {"x"}).toDouble(), 7.0);
    // true is stored as -1.
    QCOMPARE(c.scalar("select A from T where B = 'y'").toInt(), -1);   // yes is stored -1
    // A QDate is stored as a real number, and 1900-01-01 reads back as 2.0, a day count.
    QCOMPARE(c.scalar("select typeof(C) from T where B = 'y'").toString(), QStringLiteral("real"));
    QCOMPARE(c.scalar("select C from T where B = 'y'").toDouble(), 2.0);
    // A query with no row gives a null value, not an error.
    QVERIFY(c.scalar("select A from T where B = 'none'").isNull());
    // Text that merely looks like a parameter is not bound.
    c.exec("insert into T (A, B) values (:a, ':a')", {3});
    // ':a' inside quotes is a string literal, so only the unquoted :a takes 3 and B keeps the text
    // ':a'.
    QCOMPARE(c.scalar("select B from T where A = 3").toString(), QStringLiteral(":a"));
}

void TestConnection::nestedTransactionsRollBack()
{
    Connection c;
    c.open(path("tx.vlq"), Connection::Mode::Create);
    c.exec("create table T (A integer)");
    c.beginTransaction();
    c.exec("insert into T values (1)");
    // A second begin opens an inner level, depth 2.
    c.beginTransaction();
    c.exec("insert into T values (2)");
    // The inner rollback undoes only row 2 and returns to depth 1.
    c.rollback();
    QCOMPARE(c.transactionDepth(), 1);
    c.commit();
    // Only row 1 was committed.
    QCOMPARE(c.scalar("select group_concat(A) from T").toString(), QStringLiteral("1"));
    c.beginTransaction();
    c.exec("insert into T values (3)");
    // At depth 1 the rollback undoes row 3 and ends the transaction.
    c.rollback();
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 1);
}

void TestConnection::transactionGuardRollsBackOnException()
{
    Connection c;
    c.open(path("guard.vlq"), Connection::Mode::Create);
    c.exec("create table T (A integer not null)");
    try {
        // The guard opens a transaction; when it is destroyed before commit, as when the exception
        // leaves this block, the transaction is rolled back.
        Transaction t(c);
        c.exec("insert into T values (1)");
        // The not null column refuses null; this error maps to kind Other.
        c.exec("insert into T values (null)");   // fails
        t.commit();
        QFAIL("the failing insert did not throw");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Other);
    }
    // Depth 0 and no rows: row 1 went with the rollback.
    QCOMPARE(c.transactionDepth(), 0);
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 0);
}

void TestConnection::readOnlyRefusesWrites()
{
    {
        // The block closes the writing connection before the read-only reopen.
        Connection c;
        c.open(path("ro.vlq"), Connection::Mode::Create);
        c.exec("create table T (A integer)");
    }
    Connection c;
    c.open(path("ro.vlq"), Connection::Mode::ReadOnly);
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 0);
    // Any write through a read-only connection throws.
    QVERIFY_THROWS_EXCEPTION(DbError, c.exec("insert into T values (1)"));
}

void TestConnection::writeAheadFileConvertedWithItsRows()
{
    // A file of an earlier version, left by a crash with its last rows in its
    // write-ahead journal only.
    const QString vivant = path("vivant.vlq"), fige = path("fige.vlq");
    {
        Connection c;
        c.open(vivant, Connection::Mode::Create);
        c.exec("create table T_PATIENT (NOPATIENT integer primary key autoincrement, NOM text)");
        // Switches to the write-ahead journal; with autocheckpoint 0 the 25 rows stay in
        // vivant.vlq-wal while the connection is open.
        QCOMPARE(c.scalar("PRAGMA journal_mode = WAL").toString(), QStringLiteral("wal"));
        c.exec("PRAGMA wal_autocheckpoint = 0");
        for (int i = 0; i < 25; ++i)
            c.exec("insert into T_PATIENT (NOM) values (:n)", {QStringLiteral("PATIENT %1").arg(i)});
        // Both files are copied while the connection holds the journal, as a crash would leave
        // them.
        QVERIFY(QFile::copy(vivant, fige));
        QVERIFY(QFile::copy(vivant + "-wal", fige + "-wal"));
    }
    {
        // The file alone holds none of them.
        QTemporaryDir seul;
        // Copied without its -wal file, the database shows 0 rows.
        QVERIFY(QFile::copy(fige, seul.filePath("x.vlq")));
        Connection c;
        c.open(seul.filePath("x.vlq"));
        QCOMPARE(c.scalar("select count(*) from T_PATIENT").toInt(), 0);
    }
    Connection c;
    // Opened with its -wal beside it: open folds the journal's rows into the file and switches it
    // back to the rollback journal.
    c.open(fige);
    QCOMPARE(c.scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    QCOMPARE(c.scalar("select count(*) from T_PATIENT").toInt(), 25);
    c.close();
    // After close no -wal file remains.
    QVERIFY(!QFile::exists(fige + "-wal"));
    // Every row is in the file itself now.
    QTemporaryDir seul;
    // A copy of the file alone now has all 25 rows.
    QVERIFY(QFile::copy(fige, seul.filePath("x.vlq")));
    c.open(seul.filePath("x.vlq"), Connection::Mode::ReadOnly);
    QCOMPARE(c.scalar("select count(*) from T_PATIENT").toInt(), 25);
}

void TestConnection::lockedFileIsToldApart()
{
    const QString p = path("verrou.vlq");
    Connection autre;
    autre.open(p, Connection::Mode::Create);
    autre.exec("create table T (A integer)");
    // BEGIN EXCLUSIVE followed by a write keeps the other connection holding the file.
    autre.exec("BEGIN EXCLUSIVE");
    autre.exec("insert into T values (1)");
    Connection c;
    try {
        // open itself detects the lock instead of leaving it to the first statement.
        c.open(p);
        QFAIL("opened a file another connection holds");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Locked);
        QCOMPARE(e.message(), QStringLiteral("La base « %1 » est verrouillée : un autre poste y enregistre des "
                                             "données.").arg(p));
    }
    QVERIFY(!c.isOpen());
    autre.exec("COMMIT");
    // Once committed, the file opens and shows the committed row.
    c.open(p);
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 1);
}

void TestConnection::unwritableFileIsToldApart()
{
    const QString p = path("protege.vlq");
    {
        Connection c;
        c.open(p, Connection::Mode::Create);
        c.exec("create table T (A integer)");
        c.exec("insert into T values (7)");
    }
    // While protege lives the file is expected to be unwritable; when actif() is false that could
    // not be arranged and the test is skipped.
    fixtures::FichierProtege protege(p);
    if (!protege.actif())
        QSKIP("No way to make a file unwritable here");
    Connection c;
    try {
        // The default mode asks for writing, so it is refused with kind ReadOnly.
        c.open(p);
        QFAIL("opened an unwritable file for writing");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::ReadOnly);
        QVERIFY2(e.message().contains("lecture seule"), qPrintable(e.message()));
    }
    QVERIFY(!c.isOpen());
    // Read-only media are still read.
    c.open(p, Connection::Mode::ReadOnly);
    // ReadOnly mode opens the same file and reads the stored 7.
    QCOMPARE(c.scalar("select A from T").toInt(), 7);
}

void TestConnection::interruptedReadThrows()
{
    // A table whose rows span many pages; one page in the middle is damaged.
    const QString p = path("abime.vlq");
    {
        Connection c;
        c.open(p, Connection::Mode::Create);
        c.exec("create table T (A integer primary key, B text)");
        // The recursive query counts i from 1 to 3000 and inserts one row of padded text per
        // number, enough to fill many pages.
        c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
               "insert into T (A, B) select i, printf('ligne %05d %.200c', i, 'x') from n");
    }
    // AbimeMilieu damages a page in the middle of table T; the test requires that it succeeded.
    QVERIFY(fixtures::AbimeMilieu(p, "T"));
    Connection c;
    // open still succeeds; the damage shows only when those pages are read.
    c.open(p);
    // The count stops at the damaged page: an error, not a smaller number.
    try {
        // count(B) must read every row, so it reaches the damaged page.
        c.scalar("select count(B) from T");
        QFAIL("read a damaged table without error");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Damaged);
    }
}

QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
