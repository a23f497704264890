// A database file as a whole: read without being changed, checked, copied
// through SQLite while another connection works in it.
#include "platform/db/connection.h"
#include "platform/db/databasefile.h"
#include "fixtures/pages.h"

#include <QtTest>

using namespace db;

namespace {

// Reads the whole file into memory. A file that cannot be opened gives an empty array, so a
// missing file compares equal to an empty one.
QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Inserts n rows in one statement. The recursive CTE counts i from 1 to n, and each NOM is the
// prefix followed by i, so n = 3 with "A " writes "A 1", "A 2" and "A 3". The list gives the value
// for :n first, then the one for :p.
void patients(Connection &c, int n, const QString &prefixe)
{
    c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < :n) "
           "insert into T_PATIENT (NOM) select :p || i from n",
           {n, prefixe});
}

} // namespace

class TestDatabaseFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyHoldsWhatIsCommitted();
    void copyOfAWriteAheadFileHoldsItsJournal();
    void interruptedWriteIsUndoneBeforeReading();
    void failedCopyLeavesTheDestination();
    void integrityCheck_data();
    void integrityCheck();
    void journalFilesRemoved();

private:
    // A fresh temporary directory for each test function. Resetting it in cleanup deletes every
    // file a test left behind, so each test starts from a single new base.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_base;
    QString path(const QString &nom) const { return m_dir->filePath(nom); }
};

void TestDatabaseFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_base = path("Essai.vlq");
    Connection c;
    // Creates Essai.vlq holding an empty T_PATIENT. c goes out of scope at the end of init, so no
    // test starts with a handle already open on the file.
    c.open(m_base, Connection::Mode::Create);
    c.exec("create table T_PATIENT (NOPATIENT integer primary key autoincrement, NOM text)");
}

void TestDatabaseFile::cleanup()
{
    m_dir.reset();
}

void TestDatabaseFile::copyHoldsWhatIsCommitted()
{
    // Another workstation keeps the file open: it has committed 40 patients
    // and is in the middle of writing 5 more.
    Connection autre;
    autre.open(m_base);
    patients(autre, 40, "VALIDE ");
    // The transaction stays open during copyDatabase and is rolled back only afterwards, so any EN
    // COURS row found in the copy could only have come from uncommitted pages.
    autre.beginTransaction();
    patients(autre, 5, "EN COURS ");

    copyDatabase(m_base, path("copie.vlq"));
    autre.rollback();

    Connection copie;
    copie.open(path("copie.vlq"));
    QCOMPARE(copie.scalar("select count(*) from T_PATIENT").toInt(), 40);
    QCOMPARE(copie.scalar("select count(*) from T_PATIENT where NOM like 'EN COURS%'").toInt(), 0);
    // The copy must be in rollback-journal mode ("delete"), whatever mode its source was in.
    QCOMPARE(copie.scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    QVERIFY(checkIntegrity(copie, true).isEmpty());
    // Nothing but the two files in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"copie.vlq", "Essai.vlq"}));
}

void TestDatabaseFile::copyOfAWriteAheadFileHoldsItsJournal()
{
    // A file of an earlier version left by a crash: its last rows are in its
    // write-ahead journal only.
    {
        Connection c;
        c.open(m_base);
        patients(c, 3, "FICHIER ");
        QCOMPARE(c.scalar("PRAGMA journal_mode = WAL").toString(), QStringLiteral("wal"));
        // With autocheckpoint off, the 50 JOURNAL rows stay in the -wal file and are not moved
        // into the main file, so fige.vlq read alone would hold only 3 rows.
        c.exec("PRAGMA wal_autocheckpoint = 0");
        patients(c, 50, "JOURNAL ");
        // Both files are copied while c is still open, which freezes the pair as a crash would
        // leave it.
        QVERIFY(QFile::copy(m_base, path("fige.vlq")));
        QVERIFY(QFile::copy(m_base + "-wal", path("fige.vlq-wal")));
    }
    const QByteArray avant = contenu(path("fige.vlq"));
    const QByteArray journal = contenu(path("fige.vlq-wal"));

    copyDatabase(path("fige.vlq"), path("copie.vlq"));

    Connection copie;
    copie.open(path("copie.vlq"), Connection::Mode::ReadOnly);
    // 3 rows from the main file plus 50 from its write-ahead journal.
    QCOMPARE(copie.scalar("select count(*) from T_PATIENT").toInt(), 53);
    QCOMPARE(copie.scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    QVERIFY(!QFile::exists(path("copie.vlq-wal")));
    // The source was only read.
    QCOMPARE(contenu(path("fige.vlq")), avant);
    QCOMPARE(contenu(path("fige.vlq-wal")), journal);
}

void TestDatabaseFile::interruptedWriteIsUndoneBeforeReading()
{
    // The state a crash leaves in the middle of a large write: pages of the
    // unfinished transaction already in the file, their former content in
    // the journal beside it.
    {
        Connection c;
        c.open(m_base);
        patients(c, 10, "AVANT ");
        // A 10-page cache forces SQLite to spill changed pages into the file before commit. At
        // 2000 rows of about 509 characters each, the unfinished insert cannot stay in cache.
        c.exec("PRAGMA cache_size = 10");
        c.beginTransaction();
        c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
               "insert into T_PATIENT (NOM) select printf('INACHEVE %.500c', 'x') from n");
        // The rollback journal beside the base proves the transaction is half-written. Both files
        // are copied before the rollback so that state is kept.
        QVERIFY(QFile::exists(m_base + "-journal"));
        QVERIFY(QFile::copy(m_base, path("crash.vlq")));
        QVERIFY(QFile::copy(m_base + "-journal", path("crash.vlq-journal")));
        c.rollback();
    }
    // A read-only connection cannot undo it.
    {
        Connection c;
        try {
            // Undoing the hot journal needs write access, so a read-only opening must fail with
            // the ReadOnly kind rather than read half-written pages.
            c.open(path("crash.vlq"), Connection::Mode::ReadOnly);
            QFAIL("read a file whose interrupted write is not undone");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::ReadOnly);
        }
    }
    Connection c;
    // openForReading must undo the interrupted write first and still end read-only: only the 10
    // AVANT rows remain, and the journal is gone.
    openForReading(c, path("crash.vlq"));
    QVERIFY(c.readOnly());
    QCOMPARE(c.scalar("select count(*) from T_PATIENT").toInt(), 10);
    QVERIFY(checkIntegrity(c, true).isEmpty());
    QVERIFY(!QFile::exists(path("crash.vlq-journal")));
}

void TestDatabaseFile::failedCopyLeavesTheDestination()
{
    // About 6 KB of plain text, with no database header.
    QFile f(path("pas-une-base.vlq"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("Liste des résidents\r\n").repeated(300));
    f.close();
    // The destination is filled beforehand. Its content must still be there after both failed
    // copies.
    QFile d(path("copie.vlq"));
    QVERIFY(d.open(QIODevice::WriteOnly));
    d.write("la copie d'avant");
    d.close();
    try {
        copyDatabase(path("pas-une-base.vlq"), path("copie.vlq"));
        QFAIL("copied a file that is not a database");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::NotADatabase);
    }
    QVERIFY_THROWS_EXCEPTION(DbError, copyDatabase(path("absent.vlq"), path("copie.vlq")));
    QCOMPARE(contenu(path("copie.vlq")), QByteArray("la copie d'avant"));
    // Neither failure may leave temporary or journal files in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"copie.vlq", "Essai.vlq", "pas-une-base.vlq"}));
}

void TestDatabaseFile::integrityCheck_data()
{
    // Each test row runs the check in quick or in full mode.
    QTest::addColumn<bool>("complet");
    QTest::newRow("quick") << false;
    QTest::newRow("full") << true;
}

void TestDatabaseFile::integrityCheck()
{
    QFETCH(bool, complet);
    {
        Connection c;
        c.open(m_base);
        // The index plus 2000 rows of about 114 characters spread both the table and the index
        // over many pages, so damage in the middle lands inside them.
        c.exec("create index IX_NOM on T_PATIENT (NOM)");
        c.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
               "insert into T_PATIENT (NOM) select printf('PATIENT %05d %.100c', i, 'x') from n");
        QVERIFY(checkIntegrity(c, complet).isEmpty());
    }
    // Both outcomes are accepted: checkIntegrity may return its defects or throw Damaged. Either
    // way, at least one defect must come back.
    QVERIFY(fixtures::AbimeMilieu(m_base, "T_PATIENT"));
    Connection c;
    c.open(m_base, Connection::Mode::ReadOnly);
    QStringList defauts;
    try {
        defauts = checkIntegrity(c, complet);
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Damaged);
        defauts << e.message();
    }
    QVERIFY(!defauts.isEmpty());
}

void TestDatabaseFile::journalFilesRemoved()
{
    // Writes a file under each name that journalFiles gives for the base, so removeJournalFiles
    // has something to delete.
    for (const QString &f : journalFiles(m_base)) {
        QFile j(f);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write("reste");
    }
    // Returns true and leaves only the base in the folder.
    QVERIFY(removeJournalFiles(m_base));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Essai.vlq"});
    // Also returns true when there is nothing to remove.
    QVERIFY(removeJournalFiles(path("absent.vlq")));
}

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "test_databasefile.moc"
