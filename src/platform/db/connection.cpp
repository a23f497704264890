/*
 * Runs Connection and Statement over Qt's QSQLITE driver, each Connection registering its own
 * named Qt database that open() sets up and close() tears down, rolling back any open transaction
 * first. exec() and scalar() go through prepared(), which keeps one Statement per SQL text in
 * m_prepared. Every engine error ends in fail(), which maps SQLite's primary result code to a
 * DbError kind with a French message. followSchema() drops the kept statements and table
 * descriptions once the schema version moves. Nested transactions use BEGIN
 * IMMEDIATE/COMMIT/ROLLBACK at the outer level and savepoints named by depth inside.
 */
#include "platform/db/connection.h"

#include "platform/db/ordrenoms.h"
#include "platform/db/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace db {

namespace {
// Source of each Connection's unique Qt connection name; atomic so connections made on different
// threads never share a name.
std::atomic<int> g_counter{0};
// Read only in open(), so a change reaches only connections opened afterwards.
std::atomic<int> g_busyTimeoutMs{5000};

// SQLite primary result codes, compared with the low byte that nativeCode() keeps.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADb = 26;

// Extended codes carry the primary code in their low 8 bits: 261 (busy during recovery) & 0xff
// gives 5, busy; -1 when the driver gave no numeric code.
int nativeCode(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}
} // namespace

// Pre-increment, so the first connection is named velma_db_1.
Connection::Connection()
    : m_name(QStringLiteral("velma_db_%1").arg(++g_counter))
{
}

Connection::~Connection()
{
    // Closing here rolls back any unfinished transaction and unregisters the Qt connection name.
    close();
}

void Connection::setBusyTimeoutMs(int ms) { g_busyTimeoutMs = std::max(0, ms); }

int Connection::busyTimeoutMs() { return g_busyTimeoutMs; }

QSqlDatabase Connection::database() const
{
    // false: returns the registered connection without trying to open it.
    return QSqlDatabase::database(m_name, false);
}

sqlite3 *Connection::handle() const
{
    if (!m_open)
        return nullptr;
    // The driver hands its handle as a QVariant holding a sqlite3*; the type name check refuses
    // any other driver's handle before the pointer is read out of constData().
    const QVariant v = database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

void Connection::checkOpen() const
{
    if (!m_open)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Aucune base de données n'est ouverte."));
}

void Connection::fail(const QSqlError &error, const QString &sql) const
{
    const int code = nativeCode(error);
    const QString detail = error.text() + (sql.isEmpty() ? QString() : QStringLiteral(" — ") + sql);
    // Each branch throws, so the first matching code wins; busy and locked both count as Locked.
    if (code == kSqliteNotADb)
        throw DbError(DbError::Kind::NotADatabase,
                      QStringLiteral("Le fichier « %1 » n'est pas une base de données lisible.").arg(m_path), detail);
    if (code == kSqliteBusy || code == kSqliteLocked)
        throw DbError(DbError::Kind::Locked,
                      QStringLiteral("La base « %1 » est verrouillée : un autre poste y enregistre des données.")
                          .arg(m_path),
                      detail);
    if (code == kSqliteReadOnly)
        throw DbError(DbError::Kind::ReadOnly,
                      QStringLiteral("La base « %1 » est en lecture seule : elle ne peut pas être modifiée.").arg(m_path),
                      detail);
    if (code == kSqliteCorrupt)
        throw DbError(DbError::Kind::Damaged,
                      QStringLiteral("Le fichier « %1 » est endommagé : ce n'est plus une base de données lisible.")
                          .arg(m_path),
                      detail);
    throw DbError(DbError::Kind::Other,
                  QStringLiteral("Erreur de la base de données « %1 » : %2").arg(m_path, error.databaseText()),
                  detail);
}

void Connection::checkRead(const QSqlQuery &q, const QString &sql) const
{
    if (q.lastError().isValid())
        fail(q.lastError(), sql);
}

namespace {

/// False when SQLite opened the file read-only (a protected file, read-only
/// media) or when its folder takes no new file: the rollback journal is
/// written beside the file, so nothing could be changed.
bool writable(sqlite3 *handle, const QString &path)
{
    // sqlite3_db_readonly gives 1 for read-only, 0 for writable and -1 for an unknown database
    // name; only 1 refuses.
    if (handle && sqlite3_db_readonly(handle, "main") == 1)
        return false;
    const QString folder = QFileInfo(path).absolutePath();
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
#else
    return QFileInfo(folder).isWritable();
#endif
}

} // namespace

void Connection::open(const QString &path, Mode mode)
{
    // Closing first lets the same object reopen another file, freeing m_name before addDatabase
    // registers it again.
    close();
    m_path = path;
    m_mode = mode;
    // Create skips the check: SQLite makes the file when it is missing.
    if (mode != Mode::Create && !QFileInfo(path).isFile())
        throw DbError(DbError::Kind::FileMissing, QStringLiteral("Le fichier « %1 » est introuvable.").arg(path));

    {
        // Scoped so this QSqlDatabase copy is gone before any removeDatabase; on failure it is
        // also reset first for the same reason.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs.load());
        if (mode == Mode::ReadOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Impossible d'ouvrir la base de données « %1 ».").arg(path), e.text());
        }
    }
    // Set before the checks because handle(), exec() and scalar() need an open connection; the
    // catch below closes again on any failure.
    m_open = true;
    try {
        // The lists' order of names (only ever named in their ORDER BY clauses).
        if (!InstalleOrdreNoms(handle()))
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Impossible d'ouvrir la base de données « %1 ».").arg(path),
                          QStringLiteral("collation %1").arg(QLatin1String(CollationNoms)));
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        exec(QStringLiteral("PRAGMA secure_delete = ON"));
        // Reading the catalogue checks that the file really is a database.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // A ReadOnly open never changes the journal mode or synchronous setting.
        if (mode != Mode::ReadOnly) {
            if (!writable(handle(), path))
                throw DbError(DbError::Kind::ReadOnly,
                              QStringLiteral("Le fichier « %1 » est en lecture seule (support protégé en écriture, ou "
                                             "droits insuffisants sur le fichier ou sur son dossier) : il ne peut pas "
                                             "être modifié.")
                                  .arg(path));
            // A file left in write-ahead mode has its journal written back
            // into it; that needs every other connection to have let it go.
            const QString journal = scalar(QStringLiteral("PRAGMA journal_mode = DELETE")).toString();
            if (journal.compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0)
                throw DbError(DbError::Kind::Locked,
                              QStringLiteral("La base « %1 » est verrouillée : un autre poste l'utilise.").arg(path),
                              QStringLiteral("journal_mode = %1").arg(journal));
            exec(QStringLiteral("PRAGMA synchronous = FULL"));
        }
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    if (!m_open)
        return;
    // The kept statements and tables belong to this file; a version of -1 makes the next
    // followSchema() refresh.
    m_prepared.clear();
    m_tables.clear();
    m_schemaVersion = -1;
    // Raw ROLLBACK through a plain query with its result ignored, so close() never throws from the
    // destructor or open()'s catch.
    if (m_depth > 0) {
        QSqlQuery q(database());
        q.exec(QStringLiteral("ROLLBACK"));
        m_depth = 0;
    }
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_open = false;
}

// Not kept: each call prepares a fresh forward-only query. Each placeholder position takes
// values[slot]; a slot past the end of values binds null.
QSqlQuery Connection::run(const ParsedSql &sql, const QVariantList &values)
{
    checkOpen();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql.text))
        fail(q.lastError(), sql.text);
    for (const int slot : sql.places)
        q.addBindValue(slot < values.size() ? storedValue(values.at(slot)) : QVariant());
    if (!q.exec())
        fail(q.lastError(), sql.text);
    // Kept only when valid, so a statement that inserts nothing leaves the previous id.
    const QVariant id = q.lastInsertId();
    if (id.isValid())
        m_lastInsertId = id.toLongLong();
    return q;
}

// The comma expression runs checkOpen() before m_q is built on database(), so a closed connection
// throws before any query exists.
Statement::Statement(Connection &c, const QString &sql) : m_c(c), m_sql(parseSql(sql)), m_q((c.checkOpen(), c.database()))
{
    m_q.setForwardOnly(true);
    if (!m_q.prepare(m_sql.text))
        c.fail(m_q.lastError(), m_sql.text);
}

void Statement::bind(const QVariantList &values)
{
    // bindValue by position replaces the previous run's values in the reused query.
    for (int i = 0; i < int(m_sql.places.size()); ++i) {
        const int slot = m_sql.places[size_t(i)];
        m_q.bindValue(i, slot < values.size() ? storedValue(values.at(slot)) : QVariant());
    }
    if (!m_q.exec()) {
        // The error is copied, then the query finished, so it is not left active when the
        // exception leaves.
        const QSqlError e = m_q.lastError();
        m_q.finish();
        m_c.fail(e, m_sql.text);
    }
    const QVariant id = m_q.lastInsertId();
    if (id.isValid())
        m_c.m_lastInsertId = id.toLongLong();
}

int Statement::exec(const QVariantList &values)
{
    bind(values);
    // Read before finish(), which ends the query.
    const int n = m_q.numRowsAffected();
    m_q.finish();
    return n;
}

namespace {

/// After a statement ran: true when it stands on its first row; false when
/// it has none; an error met instead of the first row is thrown.
bool onFirstRow(QSqlQuery &q, const Connection &c, const QString &sql)
{
    // next() is false both at the end and on an error; lastError() tells the two apart.
    if (q.next())
        return true;
    const QSqlError e = q.lastError();
    if (e.isValid()) {
        q.finish();
        c.fail(e, sql);
    }
    return false;
}

} // namespace

QVariant Statement::scalar(const QVariantList &values)
{
    bind(values);
    QVariant v;
    if (onFirstRow(m_q, m_c, m_sql.text))
        v = m_q.value(0);
    m_q.finish();
    return v;
}

QSqlRecord Statement::firstRecord(const QVariantList &values)
{
    bind(values);
    QSqlRecord r;
    if (onFirstRow(m_q, m_c, m_sql.text))
        r = m_q.record();
    m_q.finish();
    return r;
}

QSqlQuery &Statement::start(const QVariantList &values)
{
    // Leaves the query active; the caller reads it and calls finish() before another statement
    // runs on this connection.
    bind(values);
    return m_q;
}

std::shared_ptr<Statement> Connection::statement(const QString &sql)
{
    // The returned shared pointer keeps the Statement alive even if the cache is cleared later.
    prepared(sql);
    return m_prepared.value(sql);
}

void Connection::followSchema()
{
    // The connection's own temporary tables count too: a text that named the
    // file's table resolves to the temporary one of that name once it exists.
    const qint64 version = (scalar(QStringLiteral("PRAGMA main.schema_version")).toLongLong() << 32)
        + scalar(QStringLiteral("PRAGMA temp.schema_version")).toLongLong();
    if (version == m_schemaVersion)
        return;
    // A statement prepared before keeps the columns it had; start afresh.
    m_prepared.clear();
    m_tables.clear();
    m_schemaVersion = version;
    // The engine still holds the old catalogue in memory: a statement
    // prepared on it now would be recompiled while it runs, with more
    // columns than Qt's driver made room for. A read of the catalogue
    // brings it up to date first.
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM main.sqlite_master")))
        fail(q.lastError(), q.lastQuery());
    q.finish();
}

std::shared_ptr<const Table> Connection::describedTable(const QString &name)
{
    // Keyed by lower case, so "T_Patient" and "t_patient" share one entry; an absent table is kept
    // as null too and not read again until followSchema() clears it.
    const QString key = name.toLower();
    const auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd())
        return *it;
    std::optional<Table> t = readTable(*this, name);
    std::shared_ptr<const Table> kept = t ? std::make_shared<const Table>(std::move(*t)) : nullptr;
    m_tables.insert(key, kept);
    return kept;
}

Statement &Connection::prepared(const QString &sql)
{
    checkOpen();
    const auto it = m_prepared.constFind(sql);
    if (it != m_prepared.constEnd())
        return **it;
    // Texts built on the fly (a row's columns, a savepoint's depth) are many:
    // past a few hundred, start afresh.
    if (m_prepared.size() >= 256)
        m_prepared.clear();
    auto s = std::make_shared<Statement>(*this, sql);
    Statement &r = *s;
    m_prepared.insert(sql, std::move(s));
    return r;
}

int Connection::exec(const QString &sql, const QVariantList &values)
{
    return prepared(sql).exec(values);
}

QVariant Connection::scalar(const QString &sql, const QVariantList &values)
{
    return prepared(sql).scalar(values);
}

void Connection::beginTransaction()
{
    checkOpen();
    // IMMEDIATE takes the write lock at once, so a file another workstation is writing fails here
    // as Locked rather than at the first write. At depth 1 the savepoint is velma_1, which commit
    // and rollback at depth 2 name again.
    if (m_depth == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT velma_%1").arg(m_depth));
    // Raised only once the statement succeeded; a throw leaves the depth as it was.
    ++m_depth;
}

void Connection::commit()
{
    checkOpen();
    if (m_depth == 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Aucune transaction en cours."));
    if (m_depth == 1)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE velma_%1").arg(m_depth - 1));
    --m_depth;
}

void Connection::rollback()
{
    checkOpen();
    if (m_depth == 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Aucune transaction en cours."));
    --m_depth;
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the work but keeps the savepoint open; RELEASE then removes it. From
        // depth 2: depth becomes 1 and velma_1 is rolled back and released.
        exec(QStringLiteral("ROLLBACK TO velma_%1").arg(m_depth));
        exec(QStringLiteral("RELEASE velma_%1").arg(m_depth));
    }
}

} // namespace db
