#include "platform/db/databasefile.h"

#include "platform/db/dberror.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace db {

void openForReading(Connection &c, const QString &path)
{
    try {
        c.open(path, Connection::Mode::ReadOnly);
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::ReadOnly)
            throw;
        // The journal of an interrupted write: a writing connection rolls it
        // back, then the file is read as it was at its last commit.
        c.open(path, Connection::Mode::ReadWrite);
        c.close();
        c.open(path, Connection::Mode::ReadOnly);
    }
}

QStringList checkIntegrity(Connection &c, bool full)
{
    const QString sql = full ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check");
    QSqlQuery q = c.run(parseSql(sql), {});
    QStringList faults;
    while (q.next()) {
        const QString text = q.value(0).toString();
        if (text.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0)
            faults << text;
    }
    c.checkRead(q, sql);
    q.finish();
    return faults;
}

void copyDatabase(const QString &source, const QString &destination)
{
    Connection src;
    openForReading(src, source);

    // The copy is written whole under a name of its own in the destination's
    // folder, then renamed: no reader ever finds half a copy.
    QTemporaryFile reserve(destination + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Impossible d'écrire dans le dossier « %1 ».")
                          .arg(QFileInfo(destination).absolutePath()),
                      reserve.errorString());
    const QString temp = reserve.fileName();
    reserve.close();
    bool done = false;
    const auto cleanup = qScopeGuard([&] {
        if (!done) {
            QFile::remove(temp);
            removeJournalFiles(temp);
        }
    });

    {
        Connection dst;
        dst.open(temp);   // an empty file: an empty database
        sqlite3_backup *backup = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
        if (!backup)
            dst.fail(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(dst.handle())),
                               QSqlError::StatementError, QString::number(sqlite3_errcode(dst.handle()))),
                     QStringLiteral("backup"));
        // One step: the source stays under one read lock from the first page
        // to the last, so the copy is one committed state of it.
        const int step = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        const int rc = step == SQLITE_DONE ? finish : step;
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            src.fail(QSqlError(QString(), QString::fromUtf8(sqlite3_errstr(rc)), QSqlError::StatementError,
                               QString::number(rc)),
                     QStringLiteral("copie vers %1").arg(destination));
        dst.close();
    }
    src.close();
    {
        // The copy of a file still in write-ahead mode says so in its header:
        // opened for writing once, it takes the rollback journal.
        Connection dst;
        dst.open(temp);
        dst.close();
    }

    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp).toStdString()),
                            std::filesystem::path(QFile::encodeName(destination).toStdString()), error);
    if (error)
        throw DbError(DbError::Kind::Other, QStringLiteral("Impossible d'écrire le fichier « %1 ».").arg(destination),
                      QString::fromStdString(error.message()));
    done = true;
}

QStringList journalFiles(const QString &path)
{
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

bool removeJournalFiles(const QString &path)
{
    bool none = true;
    for (const QString &f : journalFiles(path))
        if (QFileInfo::exists(f) && !QFile::remove(f))
            none = false;
    return none;
}

} // namespace db
