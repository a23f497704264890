#pragma once
// One open SQLite file (a dossier, the drug base, a model to compare with),
// through Qt SQL's SQLite driver. Foreign keys are off and erased rows are
// overwritten on disk (secure_delete). A file opened for writing uses the
// rollback journal ("delete" mode, synchronous "full"): every committed row
// is in the file itself, so a dossier may sit in a folder the pharmacy's
// workstations share, be copied whole and be read from read-only media. A
// file still in write-ahead mode is converted when it is opened for writing.

#include "platform/db/dberror.h"
#include "platform/db/sqltext.h"

#include <QSqlDatabase>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace db {

class Statement;
struct Table;

class Connection {
public:
    enum class Mode {
        ReadWrite,   // an existing file
        ReadOnly,    // an existing file, never written
        Create,      // created when missing
    };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Opens the file; throws DbError with a French message when the file is
    /// missing (unless Create), is not a database (NotADatabase), is damaged
    /// where its catalogue lies (Damaged), is locked by another connection
    /// (Locked) or, unless ReadOnly, when the file or its folder cannot be
    /// written (ReadOnly).
    void open(const QString &path, Mode mode = Mode::ReadWrite);
    /// Rolls back an unfinished transaction and closes. Harmless when closed.
    void close();
    bool isOpen() const { return m_open; }
    const QString &path() const { return m_path; }
    bool readOnly() const { return m_mode == Mode::ReadOnly; }

    /// Runs one statement; values bind to its parameters in order of first
    /// appearance (":name" or "?"). Returns the number of rows changed.
    int exec(const QString &sql, const QVariantList &values = {});
    /// First column of the first row, or a null value when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    /// Key of the last row inserted through this connection.
    qint64 lastInsertId() const { return m_lastInsertId; }

    /// Prepares and runs a statement once, ready to read.
    QSqlQuery run(const ParsedSql &sql, const QVariantList &values);
    /// The statement of that text, prepared once and kept while the file
    /// stays open and its schema the same. Whoever starts it reads or
    /// finishes it before the next statement runs on this connection.
    std::shared_ptr<Statement> statement(const QString &sql);
    /// The description readTable gives of a table (null when absent), kept
    /// while the file's schema stays the same.
    std::shared_ptr<const Table> describedTable(const QString &name);
    /// Forgets the kept statements and tables when the file's schema changed
    /// since they were kept: another workstation may have changed it.
    void followSchema();

    /// Transactions may nest; only the outermost commit writes to the file.
    void beginTransaction();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    QSqlDatabase database() const;
    /// The engine's own handle of the open file (nullptr when closed).
    sqlite3 *handle() const;

    /// Throws the DbError of an engine error met on this file (its kind from
    /// SQLite's code: locked, read-only, damaged, not a database, other).
    [[noreturn]] void fail(const QSqlError &error, const QString &sql) const;
    /// After reading the rows of a query: a read that stopped on an error
    /// (a damaged page, a lock) throws instead of passing for the end.
    void checkRead(const QSqlQuery &q, const QString &sql) const;

    /// How long a statement waits for a lock held by another workstation
    /// before it fails, in milliseconds, for the connections opened next
    /// (5000; tests shorten it).
    static void setBusyTimeoutMs(int ms);
    static int busyTimeoutMs();

private:
    friend class Statement;
    void checkOpen() const;
    /// The statement of exec() and scalar() for that text, prepared once and
    /// kept while the file stays open (they run to their end at once, so one
    /// is never in use twice).
    Statement &prepared(const QString &sql);

    QString m_name;     // Qt connection name, unique per object
    QString m_path;
    Mode m_mode = Mode::ReadWrite;
    bool m_open = false;
    int m_depth = 0;
    qint64 m_lastInsertId = 0;
    QHash<QString, std::shared_ptr<Statement>> m_prepared;
    QHash<QString, std::shared_ptr<const Table>> m_tables;   // by lower-case name
    qint64 m_schemaVersion = -1;                              // of what is kept
};

/// One statement prepared once and run again with other values, as the rows
/// of a table written in a loop: the engine parses it once, not per row.
/// Lives no longer than its connection stays open.
class Statement {
public:
    Statement(Connection &c, const QString &sql);
    /// Runs it with these values (bound as Connection::exec binds them);
    /// returns the number of rows changed. Throws DbError as exec does.
    int exec(const QVariantList &values);
    /// Runs it and returns the first column of its first row (null when
    /// there is none).
    QVariant scalar(const QVariantList &values);
    /// Runs it and returns its first row with its values (an empty record
    /// when there is none).
    QSqlRecord firstRecord(const QVariantList &values);
    /// Runs it, ready to read its rows with next(); finish() when done.
    QSqlQuery &start(const QVariantList &values);
    void finish() { m_q.finish(); }

private:
    void bind(const QVariantList &values);
    Connection &m_c;
    ParsedSql m_sql;
    QSqlQuery m_q;
};

/// Rolls back on destruction unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.beginTransaction(); }
    ~Transaction()
    {
        if (!m_done) {
            try { m_c.rollback(); } catch (...) {}
        }
    }
    void commit() { m_c.commit(); m_done = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    Connection &m_c;
    bool m_done = false;
};

} // namespace db
