#include "platform/db/connection.h"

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
private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestConnection::missingFileIsRefused()
{
    Connection c;
    try {
        c.open(path("absent.vlq"));
        QFAIL("opened a missing file");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::FileMissing);
        QVERIFY(e.message().contains("introuvable"));
    }
    QVERIFY(!c.isOpen());
    QVERIFY(!QFile::exists(path("absent.vlq")));
}

void TestConnection::createMakesTheFile()
{
    Connection c;
    c.open(path("new.vlq"), Connection::Mode::Create);
    QVERIFY(c.isOpen());
    c.exec("create table T (A integer)");
    c.close();
    QVERIFY(QFile::exists(path("new.vlq")));
    c.open(path("new.vlq"));
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 0);
}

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
        QCOMPARE(e.message(), QStringLiteral("Le fichier « %1 » n'est pas une base de données lisible.").arg(p));
    }
    QVERIFY(!c.isOpen());
    // The file is left as it was.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

void TestConnection::pragmasAreSet()
{
    Connection c;
    c.open(path("pragmas.vlq"), Connection::Mode::Create);
    QCOMPARE(c.scalar("PRAGMA foreign_keys").toInt(), 0);
    QCOMPARE(c.scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    QCOMPARE(c.scalar("PRAGMA secure_delete").toInt(), 1);
}

void TestConnection::parametersBindByOrderOfFirstUse()
{
    Connection c;
    c.open(path("params.vlq"), Connection::Mode::Create);
    c.exec("create table T (A integer, B text, C real)");
    QCOMPARE(c.exec("insert into T (A, B, C) values (:a, :b, :a)", {7, "x"}), 1);
    c.exec("insert into T (A, B, C) values (?, ?, ?)", {true, "y", QDate(1900, 1, 1)});
    QCOMPARE(c.scalar("select C from T where B = :b", {"x"}).toDouble(), 7.0);
    QCOMPARE(c.scalar("select A from T where B = 'y'").toInt(), -1);   // yes is stored -1
    QCOMPARE(c.scalar("select typeof(C) from T where B = 'y'").toString(), QStringLiteral("real"));
    QCOMPARE(c.scalar("select C from T where B = 'y'").toDouble(), 2.0);
    QVERIFY(c.scalar("select A from T where B = 'none'").isNull());
    // Text that merely looks like a parameter is not bound.
    c.exec("insert into T (A, B) values (:a, ':a')", {3});
    QCOMPARE(c.scalar("select B from T where A = 3").toString(), QStringLiteral(":a"));
}

void TestConnection::nestedTransactionsRollBack()
{
    Connection c;
    c.open(path("tx.vlq"), Connection::Mode::Create);
    c.exec("create table T (A integer)");
    c.beginTransaction();
    c.exec("insert into T values (1)");
    c.beginTransaction();
    c.exec("insert into T values (2)");
    c.rollback();
    QCOMPARE(c.transactionDepth(), 1);
    c.commit();
    QCOMPARE(c.scalar("select group_concat(A) from T").toString(), QStringLiteral("1"));
    c.beginTransaction();
    c.exec("insert into T values (3)");
    c.rollback();
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 1);
}

void TestConnection::transactionGuardRollsBackOnException()
{
    Connection c;
    c.open(path("guard.vlq"), Connection::Mode::Create);
    c.exec("create table T (A integer not null)");
    try {
        Transaction t(c);
        c.exec("insert into T values (1)");
        c.exec("insert into T values (null)");   // fails
        t.commit();
        QFAIL("the failing insert did not throw");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Other);
    }
    QCOMPARE(c.transactionDepth(), 0);
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 0);
}

void TestConnection::readOnlyRefusesWrites()
{
    {
        Connection c;
        c.open(path("ro.vlq"), Connection::Mode::Create);
        c.exec("create table T (A integer)");
    }
    Connection c;
    c.open(path("ro.vlq"), Connection::Mode::ReadOnly);
    QCOMPARE(c.scalar("select count(*) from T").toInt(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, c.exec("insert into T values (1)"));
}

QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
