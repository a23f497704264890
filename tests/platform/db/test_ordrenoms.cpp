// Names in French order: the comparison itself, the collation every
// connection knows, and a file sorted with it that a connection without it
// still opens and reads.
#include "platform/db/connection.h"
#include "platform/db/ordrenoms.h"

#include <QtTest>

#include <sqlite3.h>

#include <algorithm>

using namespace db;

namespace {

// Residents as the pharmacies type them, in the order a French reader
// expects them.
const QStringList kNomsEnOrdre = {
    QStringLiteral("CELIK"),        QStringLiteral("ÇELIK"),         QStringLiteral("Celikoglu"),
    QStringLiteral("DE LA TOUR"),   QStringLiteral("DELATOUR"),      QStringLiteral("ÉLOI"),
    QStringLiteral("ÉLOI-DUCHÊNE"), QStringLiteral("éloise"),        QStringLiteral("EMERY"),
    QStringLiteral("ÉMERY"),        QStringLiteral("MÜLLER"),        QStringLiteral("MULLIER"),
    QStringLiteral("ODIN"),         QStringLiteral("ŒUVRE"),         QStringLiteral("OFFRE"),
    QStringLiteral("ZORN"),
};

// Returns the names reversed, then rotated left by five, so the insert order differs from the
// expected order. With these 16 names the first inserted is MÜLLER (index 10). rotate needs at
// least five elements.
QStringList Melange(QStringList l)
{
    std::reverse(l.begin(), l.end());
    std::rotate(l.begin(), l.begin() + 5, l.end());
    return l;
}

} // namespace

class TestOrdreNoms : public QObject {
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
    void ordreTotal();
    void orderByDeLaBase();
    void fichierLuSansLaCollation();
private:
    // One temporary directory for the whole test object; each test that writes a file uses its own
    // file name within it.
    QTemporaryDir m_dir;
};

void TestOrdreNoms::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The exact value CompareNoms must return, -1, 0 or 1, not just its sign.
    QTest::addColumn<int>("signe");
    QTest::newRow("cédille avec sa lettre") << "ÇELIK" << "DURAND" << -1;
    QTest::newRow("accent avant Z") << "ÉLOI-DUCHÊNE" << "ZORN" << -1;
    QTest::newRow("accent, puis lettre suivante") << "ÉLOI" << "EMERY" << -1;
    QTest::newRow("sans accent d'abord") << "EMERY" << "ÉMERY" << -1;
    QTest::newRow("casse ignorée d'abord") << "éloi" << "ELOIS" << -1;
    // Œ is compared as the two letters OE, so ŒUVRE comes after ODIN and before OFFRE.
    QTest::newRow("ligature en deux lettres") << "ŒUVRE" << "ODIN" << 1;
    QTest::newRow("ligature avant la lettre suivante") << "ŒUVRE" << "OFFRE" << -1;
    QTest::newRow("tréma") << "MÜLLER" << "MULLIER" << -1;
    // Case alone gives 0, so DURAND and Durand sort as equals.
    QTest::newRow("la casse seule ne départage pas") << "DURAND" << "Durand" << 0;
    QTest::newRow("identiques") << "ÉLOI" << "ÉLOI" << 0;
    QTest::newRow("vide d'abord") << "" << "A" << -1;
}

void TestOrdreNoms::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, signe);
    QCOMPARE(CompareNoms(a, b), signe);
    // Swapping the arguments must negate the result, so each row also checks that the comparison
    // is antisymmetric.
    QCOMPARE(CompareNoms(b, a), -signe);
}

void TestOrdreNoms::ordreTotal()
{
    // Every pair agrees with the expected order: a sort gives it back whatever
    // the order it starts from.
    for (int i = 0; i < kNomsEnOrdre.size(); ++i)
        for (int j = 0; j < kNomsEnOrdre.size(); ++j)
            QVERIFY2((CompareNoms(kNomsEnOrdre[i], kNomsEnOrdre[j]) < 0) == (i < j),
                     qPrintable(kNomsEnOrdre[i] + " / " + kNomsEnOrdre[j]));
}

void TestOrdreNoms::orderByDeLaBase()
{
    Connection c;
    c.open(m_dir.filePath("noms.vlq"), Connection::Mode::Create);
    // The column itself keeps NOCASE; only the order by term built by ParNom sorts in French
    // order.
    c.exec("create table T_PATIENT (NOPATIENT integer primary key, NOM TEXT COLLATE NOCASE)");
    for (const QString &n : Melange(kNomsEnOrdre))
        c.exec("insert into T_PATIENT (NOM) values (?)", {n});
    // No parameters are bound, so the empty list suffices.
    QSqlQuery q = c.run(parseSql("select NOM from T_PATIENT order by " + ParNom("NOM")), {});
    QStringList lus;
    while (q.next())
        lus << q.value(0).toString();
    QCOMPARE(lus, kNomsEnOrdre);
    // The column's own comparison is unchanged: case ignored for plain letters only.
    QCOMPARE(c.scalar("select count(*) from T_PATIENT where NOM = 'eloi'").toInt(), 0);
    // 'emery' equals EMERY under NOCASE but not ÉMERY, and 'eloi' equals none of ÉLOI,
    // ÉLOI-DUCHÊNE or éloise, giving 1 and 0.
    QCOMPARE(c.scalar("select count(*) from T_PATIENT where NOM = 'emery'").toInt(), 1);
}

void TestOrdreNoms::fichierLuSansLaCollation()
{
    const QString chemin = m_dir.filePath("autre.vlq");
    {
        Connection c;
        c.open(chemin, Connection::Mode::Create);
        c.exec("create table T_PATIENT (NOPATIENT integer primary key, NOM TEXT COLLATE NOCASE)");
        // The index uses the column's NOCASE collation, which every SQLite build has, so the file
        // needs nothing extra to be checked.
        c.exec("create index IX_NOM on T_PATIENT (NOM)");
        for (const QString &n : kNomsEnOrdre)
            c.exec("insert into T_PATIENT (NOM) values (?)", {n});
        // The French order is used once on this connection before it closes at the end of the
        // block.
        c.scalar("select NOM from T_PATIENT order by " + ParNom("NOM"));
    }
    // A program that does not know the collation opens, checks and reads the file.
    sqlite3 *h = nullptr;
    // A plain read-only SQLite handle, with no collation registered beyond SQLite's own.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(chemin).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Closes the handle on every way out, including a failed QCOMPARE that returns early.
    auto ferme = qScopeGuard([h] { sqlite3_close(h); });
    sqlite3_stmt *s = nullptr;
    // Only ZORN matches 'zorn' under NOCASE.
    QCOMPARE(sqlite3_prepare_v2(h, "select count(*) from T_PATIENT where NOM = 'zorn'", -1, &s, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(s, 0), 1);
    sqlite3_finalize(s);
    QCOMPARE(sqlite3_prepare_v2(h, "pragma integrity_check", -1, &s, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    // integrity_check answers a single row "ok" when the tables and the index agree.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))), QByteArray("ok"));
    sqlite3_finalize(s);
}

QTEST_GUILESS_MAIN(TestOrdreNoms)
#include "test_ordrenoms.moc"
