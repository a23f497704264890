// The schema upgrade of a file against its model file: what is missing is
// added, what the model declares wider is widened with every row kept, what
// would lose or convert data is reported and left alone; a safety copy comes
// first and the whole upgrade is one transaction.
#include "platform/db/comparateur.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QtTest>

using namespace db;

// Registers JetType so QTest data columns can carry it.
Q_DECLARE_METATYPE(db::JetType)

namespace {

// One fixed instant for every upgrade here; with the seconds dropped it names the safety copy
// BKP202403050907 (year, month, day, hour, minute), so expected names are known in advance.
const rtl::TDateTime kQuand = rtl::encodeDate(2024, 3, 5) + rtl::encodeTime(9, 7, 42);

// The whole file as bytes, empty if it cannot be opened; compared before and after to prove a file
// was left untouched.
QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates a new file at chemin, builds schema s, runs each extra statement in order and closes, so
// the file is complete on disk before the upgrade opens it.
void ecrit(const QString &chemin, const Schema &s, const QStringList &sql = {})
{
    Connection c;
    c.open(chemin, Connection::Mode::Create);
    createSchema(c, s);
    for (const QString &q : sql)
        c.exec(q);
    c.close();
}

// The model the upgrades aim at: T_A with a counter key, a 255-character NOM, an integer AGE, a
// memo NOTE and an index on NOM; T_B with a counter key, a 50-character LIBELLE, a yes/no ACTIF
// and an index on LIBELLE.
Schema modeleAB()
{
    Schema s;
    s.table("T_A").counter("NOA").text(255, {"NOM"}).integer({"AGE"}).memo({"NOTE"}).index({"NOM"});
    s.table("T_B").counter("NOB").text(50, {"LIBELLE"}).yesno({"ACTIF"}).index({"LIBELLE"});
    return s;
}

// Safety copies in the folder sorted by name; with BKP followed by the date and time digits this
// is also the order they were made in.
QStringList bkp(const QString &dossier)
{
    return QDir(dossier).entryList({"BKP*"}, QDir::Files, QDir::Name);
}

} // namespace

// Each test gets a fresh temporary folder holding the model Modele.mdb and the file to upgrade
// Essai.vlq; init creates the folder and cleanup deletes it with its content.
class TestComparateur : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typeTexts_data();
    void typeTexts();
    void olderFileReachesTheModelWithEveryRow();
    void secondRunChangesNothing();
    void onlyWidening_data();
    void onlyWidening();
    void failedSafetyCopyLeavesFileUntouched();
    void missingModelLeavesFileUntouched();
    void failureMidwayLeavesFileAsItWas();
    void safetyCopyName();
    void safetyCopyKeepsUnwrittenJournal();
    void fileBeingWrittenElsewhereIsLeftAlone();

private:
    // Held by pointer so init can make a new folder for each test and cleanup can delete it before
    // the next test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_modele, m_base;
};

void TestComparateur::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_modele = m_dir->filePath("Modele.mdb");
    m_base = m_dir->filePath("Essai.vlq");
}

void TestComparateur::cleanup()
{
    m_dir.reset();
}

// Each row gives a Jet type, a size and the column type text TypeChampJet must write; the size
// shows only for TEXT, and an unknown type is written as text of the given size, so Unknown with
// 20 gives TEXT(20).
void TestComparateur::typeTexts_data()
{
    QTest::addColumn<JetType>("type");
    QTest::addColumn<int>("taille");
    QTest::addColumn<QString>("texte");
    QTest::newRow("text") << JetType::Text << 50 << "TEXT(50)";
    QTest::newRow("smallint") << JetType::SmallInt << 2 << "SMALLINT";
    QTest::newRow("integer") << JetType::Integer << 4 << "INTEGER";
    QTest::newRow("word") << JetType::Word << 2 << "WORD";
    QTest::newRow("yesno") << JetType::YesNo << 2 << "YESNO";
    QTest::newRow("float") << JetType::Float << 8 << "FLOAT";
    QTest::newRow("currency") << JetType::Currency << 8 << "CURRENCY";
    QTest::newRow("datetime") << JetType::DateTime << 8 << "DATETIME";
    QTest::newRow("counter") << JetType::Counter << 4 << "COUNTER";
    QTest::newRow("longbinary") << JetType::LongBinary << 0 << "LONGBINARY";
    QTest::newRow("memo") << JetType::Memo << 0 << "MEMO";
    QTest::newRow("other") << JetType::Unknown << 20 << "TEXT(20)";
}

void TestComparateur::typeTexts()
{
    QFETCH(JetType, type);
    QFETCH(int, taille);
    QFETCH(QString, texte);
    QCOMPARE(TypeChampJet(type, taille), texte);
}

void TestComparateur::olderFileReachesTheModelWithEveryRow()
{
    ecrit(m_modele, modeleAB());
    // The older file: its table spelled with other capitals, a column too
    // narrow and holding data, a column missing, a column of its own, an
    // index of its own, and the second table missing.
    Schema vieux;
    // Lower-case t_a, noa and nom stand for T_A, NOA and NOM: tables and columns are matched
    // without regard to case. nom is 50 wide against 255 in the model, AGE is missing, PROPRE and
    // its index exist only here, and T_B is missing.
    vieux.table("t_a").counter("noa").text(50, {"nom"}).text(20, {"PROPRE"}).memo({"NOTE"}).index({"PROPRE"});
    // Row 3 is inserted then deleted, so the counter has already handed out 3; a later insert must
    // get 4, not reuse it.
    ecrit(m_base, vieux,
          {"insert into t_a (nom, PROPRE, NOTE) values ('DUPONT Jeanne', 'x', 'note 1')",
           "insert into t_a (nom, PROPRE) values ('MARTIN Paul', 'y')",
           "insert into t_a (nom) values ('effacé')", "delete from t_a where noa = 3"});
    // The bytes before the upgrade, to compare with the safety copy.
    const QByteArray avant = contenu(m_base);

    // An empty copy function is passed, and kQuand fixes the copy's name.
    const RapportComparaison r = Comparateur(m_modele, m_base, {}, kQuand);
    QVERIFY2(r.refus.isEmpty(), qPrintable(r.refus.join('\n')));
    // The copy sits beside the file, named from kQuand.
    QCOMPARE(r.copie, m_dir->filePath("BKP202403050907"));
    // The copy holds exactly the bytes the file had before any change.
    QCOMPARE(contenu(r.copie), avant);
    // Reports use the file's spelling for an existing table (t_a) and the model's for a created
    // one (T_B); PROPRE and its index are kept, so they are not reported.
    QCOMPARE(r.faits, (QStringList{"t_a - AGE ajoutée", "t_a - nom élargie", "T_B créée"}));

    Connection c;
    c.open(m_base);
    // An empty difference list means the file now matches the model.
    QVERIFY(compare(c, modeleAB()).empty());
    // The existing table keeps its own capitals; nothing was renamed.
    QCOMPARE(tableNames(c), (QStringList{"t_a", "T_B"}));
    const Table a = *readTable(c, "T_A");
    // Looked up as T_A while the file spells it t_a.
    QCOMPARE(a.column("NOM")->jetName(), QString("TEXT(255)"));
    QCOMPARE(a.column("PROPRE")->jetName(), QString("TEXT(20)"));   // its own column stays
    // Rows in key order; coalesce turns row 2's missing NOTE into '-', so the string shows both
    // rows kept every value, the widened column included.
    QCOMPARE(c.scalar("select group_concat(noa || ':' || nom || ':' || PROPRE || ':' || coalesce(NOTE, '-'), '|') "
                      "from (select * from t_a order by noa)").toString(),
             QString("1:DUPONT Jeanne:x:note 1|2:MARTIN Paul:y:-"));
    // Text still compares without regard to case, the counter goes on, the indexes are there.
    QCOMPARE(c.scalar("select noa from t_a where nom = 'dupont jeanne'").toInt(), 1);
    c.exec("insert into t_a (nom) values ('NOUVEAU')");
    // Both the case-insensitive lookup and the counter survive the rebuild: the new row gets 4,
    // since 3 was handed out once.
    QCOMPARE(c.lastInsertId(), qint64(4));
    // sql is not null leaves out the indexes SQLite makes on its own, so only declared ones are
    // listed: the model's two and the file's own index on PROPRE, which outlives the rebuild of
    // t_a.
    QCOMPARE(c.scalar("select group_concat(name, ',') from (select name from sqlite_master where type = 'index' "
                      "and sql is not null order by name)").toString(),
             QString("IX_T_A_NOM,IX_T_B_LIBELLE,IX_t_a_PROPRE"));
    c.exec("insert into T_B (LIBELLE) values ('x')");
    // The new yes/no column holds 0 when a row gives no value.
    QCOMPARE(c.scalar("select ACTIF from T_B").toInt(), 0);
}

void TestComparateur::secondRunChangesNothing()
{
    ecrit(m_modele, modeleAB());
    Schema vieux;
    vieux.table("T_A").counter("NOA").text(50, {"NOM"});
    ecrit(m_base, vieux, {"insert into T_A (NOM) values ('a')"});
    // The first run has work to do: NOM widened, AGE and NOTE added, T_B created.
    QVERIFY(!Comparateur(m_modele, m_base, {}, kQuand).faits.isEmpty());
    // Same instant again; the second run still makes a copy, and with BKP202403050907 taken it
    // moves to the next minute, BKP202403050908.
    const RapportComparaison r = Comparateur(m_modele, m_base, {}, kQuand);
    QVERIFY(r.faits.isEmpty());
    QVERIFY(r.refus.isEmpty());
    // The second copy did not take the place of the first.
    QCOMPARE(bkp(m_dir->path()), (QStringList{"BKP202403050907", "BKP202403050908"}));
}

// Each row gives the column type in the file, the type the model declares, a value stored first,
// and whether the change is made. Only changes that keep every value as it is are made: longer
// text, text to memo, smaller to wider integers, integer to float. The rest are refused, with
// values showing why: 120 characters do not fit 50, 0.75 is no integer, 70000 is beyond SMALLINT,
// '12 cp' is no number.
void TestComparateur::onlyWidening_data()
{
    QTest::addColumn<QString>("dansBase");
    QTest::addColumn<QString>("dansModele");
    QTest::addColumn<QVariant>("valeur");
    QTest::addColumn<bool>("elargi");

    QTest::newRow("longer text") << "TEXT(50)" << "TEXT(255)" << QVariant("Doliprane 1000") << true;
    QTest::newRow("text to memo") << "TEXT(255)" << "MEMO" << QVariant("Doliprane") << true;
    QTest::newRow("word to integer") << "WORD" << "INTEGER" << QVariant(200) << true;
    QTest::newRow("smallint to integer") << "SMALLINT" << "INTEGER" << QVariant(-300) << true;
    QTest::newRow("integer to float") << "INTEGER" << "FLOAT" << QVariant(7) << true;
    QTest::newRow("shorter text") << "TEXT(255)" << "TEXT(50)" << QVariant(QString(120, 'x')) << false;
    QTest::newRow("memo to text") << "MEMO" << "TEXT(255)" << QVariant("long") << false;
    QTest::newRow("float to integer") << "FLOAT" << "INTEGER" << QVariant(0.75) << false;
    QTest::newRow("integer to smallint") << "INTEGER" << "SMALLINT" << QVariant(70000) << false;
    QTest::newRow("text to integer") << "TEXT(50)" << "INTEGER" << QVariant("12 cp") << false;
    // YESNO to TEXT and DATETIME to FLOAT would convert the stored value rather than widen it, so
    // both are refused.
    QTest::newRow("yesno to text") << "YESNO" << "TEXT(10)" << QVariant(-1) << false;
    QTest::newRow("float to currency") << "FLOAT" << "CURRENCY" << QVariant(1.23456) << false;
    QTest::newRow("datetime to float") << "DATETIME" << "FLOAT" << QVariant(45000.5) << false;
}

void TestComparateur::onlyWidening()
{
    QFETCH(QString, dansBase);
    QFETCH(QString, dansModele);
    QFETCH(QVariant, valeur);
    QFETCH(bool, elargi);

    Schema modele, vieux;
    // parseJetType turns a type text into a type and a width; the column C is built from them for
    // the model and for the file.
    modele.table("T_A").counter("NOA").add(parseJetType(dansModele)->type, {"C"}, parseJetType(dansModele)->width);
    vieux.table("T_A").counter("NOA").add(parseJetType(dansBase)->type, {"C"}, parseJetType(dansBase)->width);
    ecrit(m_modele, modele);
    ecrit(m_base, vieux);
    {
        // The enclosing block closes this connection before the upgrade opens the file.
        Connection c;
        c.open(m_base);
        // The value is bound as a parameter so it keeps its own type in the file.
        c.exec("insert into T_A (C) values (:v)", {valeur});
    }

    const RapportComparaison r = Comparateur(m_modele, m_base, {}, kQuand);
    Connection c;
    c.open(m_base);
    // The column has the model's type if widened, or the file's type if left alone.
    QCOMPARE(readTable(c, "T_A")->column("C")->jetName(), elargi ? dansModele : dansBase);
    // Either way the stored value reads back equal.
    QCOMPARE(c.scalar("select C from T_A"), valeur);
    if (elargi) {
        QVERIFY(r.refus.isEmpty());
    } else {
        QCOMPARE(r.refus.size(), 1);
        // The refusal names the table and column, then the file's type and the model's type, in
        // that order.
        QVERIFY2(r.refus[0].startsWith("Impossible de modifier T_A - C : " + dansBase + " dans la base, " + dansModele
                                       + " dans le modèle"),
                 qPrintable(r.refus[0]));
    }
}

void TestComparateur::failedSafetyCopyLeavesFileUntouched()
{
    ecrit(m_modele, modeleAB());
    Schema vieux;
    vieux.table("T_A").counter("NOA").text(50, {"NOM"});
    ecrit(m_base, vieux, {"insert into T_A (NOM) values ('a')"});
    const QByteArray avant = contenu(m_base);
    QStringList copies;
    try {
        // The copy function receives source and destination paths; returning false reports that
        // the copy failed.
        Comparateur(m_modele, m_base, [&](const QString &de, const QString &vers) {
            copies << QFileInfo(de).fileName() + " > " + QFileInfo(vers).fileName();
            return false;
        }, kQuand);
        // Reaching this line means no exception was thrown.
        QFAIL("no error");
    } catch (const DbError &e) {
        // The message names the copy path that could not be written and states that the file was
        // not modified.
        QCOMPARE(e.message(), "la copie de sécurité « " + m_dir->filePath("BKP202403050907")
                                  + " » n'a pas pu être faite, la base n'a pas été modifiée");
    }
    // Called exactly once, from the file to the name built from kQuand.
    QCOMPARE(copies, QStringList{"Essai.vlq > BKP202403050907"});
    QCOMPARE(contenu(m_base), avant);
    // No write-ahead journal was left beside the file either.
    QVERIFY(!QFile::exists(m_base + "-wal"));
}

void TestComparateur::missingModelLeavesFileUntouched()
{
    Schema vieux;
    vieux.table("T_A").counter("NOA").text(50, {"NOM"});
    ecrit(m_base, vieux);
    const QByteArray avant = contenu(m_base);
    // A missing model throws before any safety copy is taken.
    QVERIFY_THROWS_EXCEPTION(DbError, Comparateur(m_dir->filePath("Absent.mdb"), m_base, {}, kQuand));
    QCOMPARE(contenu(m_base), avant);
    QVERIFY(bkp(m_dir->path()).isEmpty());
}

void TestComparateur::failureMidwayLeavesFileAsItWas()
{
    // The model's second table has no key and cannot be created: the changes
    // already made to the first table go away with it.
    ecrit(m_modele, modeleAB());
    {
        // T_Z is made with raw SQL so it has no counter key, which the Schema builder used by
        // modeleAB would always add.
        Connection m;
        m.open(m_modele);
        m.exec("create table T_Z (NOM TEXT(50))");
    }
    Schema vieux;
    vieux.table("T_A").counter("NOA").text(50, {"NOM"});
    ecrit(m_base, vieux, {"insert into T_A (NOM) values ('a')"});
    // The upgrade fails on T_Z after changes to the earlier tables, and the whole transaction is
    // undone.
    QVERIFY_THROWS_EXCEPTION(DbError, Comparateur(m_modele, m_base, {}, kQuand));

    Connection c;
    c.open(m_base);
    // T_B, created earlier in the same run, went away with the rollback.
    QCOMPARE(tableNames(c), QStringList{"T_A"});
    const Table a = *readTable(c, "T_A");
    // NOA and NOM only: AGE and NOTE, added before the failure, are gone too.
    QCOMPARE(int(a.columns.size()), 2);
    QCOMPARE(a.column("NOM")->jetName(), QString("TEXT(50)"));
    QCOMPARE(c.scalar("select NOM from T_A").toString(), QString("a"));
    // The safety copy was made before.
    QCOMPARE(bkp(m_dir->path()), QStringList{"BKP202403050907"});
}

// The copy name comes from the file's folder and the instant: 2031-12-31 23:59:59 gives
// BKP203112312359, seconds dropped.
void TestComparateur::safetyCopyName()
{
    const rtl::TDateTime quand = rtl::encodeDate(2031, 12, 31) + rtl::encodeTime(23, 59, 59);
    const QString attendu = m_dir->filePath("BKP203112312359");
    QCOMPARE(CheminCopieSecurite(m_base, quand), attendu);
    // BKP followed by exactly 12 digits.
    QVERIFY(QRegularExpression("^BKP\\d{12}$").match(QFileInfo(attendu).fileName()).hasMatch());
    // A name taken (even by a folder) is never written over: the next minute.
    QVERIFY(QDir(m_dir->path()).mkdir("BKP203112312359"));
    // With that name taken by a folder, the next minute is 2032-01-01 00:00, which crosses into
    // the next year: BKP203201010000.
    QCOMPARE(CheminCopieSecurite(m_base, quand), m_dir->filePath("BKP203201010000"));
}

void TestComparateur::safetyCopyKeepsUnwrittenJournal()
{
    ecrit(m_modele, modeleAB());
    Schema vieux;
    vieux.table("T_A").counter("NOA").text(50, {"NOM"});
    ecrit(m_base, vieux);
    // A file of an earlier version left with rows only in its write-ahead
    // journal (as after a crash): the copy keeps them.
    {
        Connection c;
        c.open(m_base);
        // Switches the file to the write-ahead journal; the returned mode confirms the switch.
        QCOMPARE(c.scalar("PRAGMA journal_mode = WAL").toString(), QString("wal"));
        // With automatic checkpoints off, the inserted row stays in the -wal file only.
        c.exec("PRAGMA wal_autocheckpoint = 0");
        c.exec("insert into T_A (NOM) values ('dans le journal')");
        // Both files are copied while the connection is still open, before closing could fold the
        // journal back into the file.
        QVERIFY(QFile::copy(m_base, m_dir->filePath("fige.vlq")));
        QVERIFY(QFile::copy(m_base + "-wal", m_dir->filePath("fige.vlq-wal")));
    }
    // The snapshot replaces the file and its journal, so the upgrade meets a file whose last row
    // lives only in Essai.vlq-wal.
    QFile::remove(m_base);
    QVERIFY(QFile::rename(m_dir->filePath("fige.vlq"), m_base));
    QVERIFY(QFile::rename(m_dir->filePath("fige.vlq-wal"), m_base + "-wal"));

    const RapportComparaison r = Comparateur(m_modele, m_base, {}, kQuand);
    Connection copie;
    // Opened read-only so reading the copy cannot change it.
    copie.open(r.copie, Connection::Mode::ReadOnly);
    // The copy holds the journal's row, so it was taken with the journal's content, not from the
    // main file alone.
    QCOMPARE(copie.scalar("select NOM from T_A").toString(), QString("dans le journal"));
}

void TestComparateur::fileBeingWrittenElsewhereIsLeftAlone()
{
    ecrit(m_modele, modeleAB());
    Schema vieux;
    vieux.table("T_A").counter("NOA").text(50, {"NOM"});
    ecrit(m_base, vieux, {"insert into T_A (NOM) values ('a')"});
    // Another workstation is in the middle of writing.
    Connection autre;
    autre.open(m_base);
    // The open transaction with a pending insert holds a write lock on the file.
    autre.beginTransaction();
    autre.exec("insert into T_A (NOM) values ('b')");
    try {
        Comparateur(m_modele, m_base, {}, kQuand);
        QFAIL("upgraded a file another connection is writing");
    } catch (const DbError &e) {
        // The upgrade reports the lock as Locked instead of writing.
        QCOMPARE(e.kind(), DbError::Kind::Locked);
    }
    // No safety copy taken under the other's lock, nothing changed.
    QVERIFY(bkp(m_dir->path()).isEmpty());
    // After committing, the other connection's row is kept (two rows in all) and T_A keeps its old
    // shape, so the upgrade touched nothing.
    autre.commit();
    QCOMPARE(tableNames(autre), QStringList{"T_A"});
    QCOMPARE(readTable(autre, "T_A")->column("NOM")->jetName(), QString("TEXT(50)"));
    QCOMPARE(autre.scalar("select count(*) from T_A").toInt(), 2);
}

QTEST_GUILESS_MAIN(TestComparateur)
#include "test_comparateur.moc"
