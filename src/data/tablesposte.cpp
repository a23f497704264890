/*
 * Gives the open connection its own in-memory copies of the three print work tables, built by
 * rewriting the main schema's CREATE TABLE and CREATE INDEX statements into temp ones. It returns
 * early on a closed connection or when all three already exist, and it creates only the missing
 * ones. It ends with followSchema, so statements prepared earlier are prepared again against the
 * new tables.
 */
#include "data/tablesposte.h"

#include "platform/db/connection.h"
#include "platform/db/sqltext.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

void TablesDuPoste(db::Connection &cx)
{
    static const QStringList tables{QStringLiteral("T_PRINT"), QStringLiteral("T_DETAILPRINT"),
                                    QStringLiteral("T_LISTEMEDOC")};
    if (!cx.isOpen())
        return;
    // When all three are already present there is nothing to do, so repeated calls cost one query.
    if (cx.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name IN "
                                 "('T_PRINT', 'T_DETAILPRINT', 'T_LISTEMEDOC') COLLATE NOCASE"))
            .toInt()
        == tables.size())
        return;
    // Kept in memory: changing where they live drops the connection's own
    // tables, so it is set before the first is made.
    if (cx.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt() == 0)
        cx.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // The dossier's own declarations, so that the columns, their types, the
    // counters and the indexes are those the forms and the files expect.
    static const QRegularExpression table(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString &t : tables) {
        if (cx.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ? "
                                     "COLLATE NOCASE"),
                      {t})
                .toInt()
            > 0)
            continue;
        const QString ddl = cx.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND "
                                                     "name = ? COLLATE NOCASE"),
                                      {t})
                                .toString();
        // A table the dossier does not declare is skipped rather than made up.
        if (ddl.isEmpty())
            continue;
        QString t2 = ddl;
        cx.exec(t2.replace(table, QStringLiteral("CREATE TEMP TABLE ")));
        // The condition sql IS NOT NULL leaves out SQLite's automatic indexes for UNIQUE and
        // PRIMARY KEY constraints, which the temp CREATE TABLE makes again by itself.
        QSqlQuery q = cx.run(db::parseSql(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'index' AND "
                                                         "tbl_name = :t COLLATE NOCASE AND sql IS NOT NULL")),
                             {t});
        // The statements are collected first, so the read of sqlite_master is over before any new
        // index changes the schema.
        QStringList indexes;
        while (q.next())
            indexes << q.value(0).toString();
        cx.checkRead(q, QStringLiteral("sqlite_master"));
        for (QString i : indexes) {
            const QRegularExpressionMatch m = index.match(i);
            if (m.hasMatch())
                cx.exec(i.replace(0, m.capturedLength(),
                                  QStringLiteral("CREATE %1INDEX temp.").arg(m.captured(1).isEmpty() ? QString()
                                                                                                     : QStringLiteral("UNIQUE "))));
        }
    }
    // Statements kept before named the file's tables: prepare them again.
    cx.followSchema();
}
