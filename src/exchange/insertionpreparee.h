#pragma once
// One statement of the dossier prepared once on the connection's own handle
// and run for every row of an import.

#include "platform/db/connection.h"

#include <QSqlError>
#include <QString>

#include <functional>
#include <optional>

#include <sqlite3.h>

/// One statement of the dossier prepared once and run for every row, its
/// values bound in the order of its parameters:
///   ins << noPatient << nom << std::optional<QString>() ; ins.execute();
class InsertionPreparee {
public:
    InsertionPreparee(db::Connection &c, const QString &sql) : m_c(c), m_sql(sql)
    {
        sqlite3 *base = c.handle();
        if (!base)
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Aucune base de données n'est ouverte."));
        if (sqlite3_prepare16_v2(base, sql.utf16(), int(sql.size() * 2), &m_stmt, nullptr) != SQLITE_OK)
            echec();
    }
    ~InsertionPreparee() { sqlite3_finalize(m_stmt); }
    InsertionPreparee(const InsertionPreparee &) = delete;
    InsertionPreparee &operator=(const InsertionPreparee &) = delete;

    /// A text, empty when null.
    InsertionPreparee &operator<<(const QString &v)
    {
        const void *texte = v.isEmpty() ? static_cast<const void *>(u"") : static_cast<const void *>(v.constData());
        return verifie(sqlite3_bind_text16(m_stmt, ++m_i, texte, int(v.size() * 2), SQLITE_TRANSIENT));
    }
    InsertionPreparee &operator<<(const std::optional<QString> &v) { return v ? *this << *v : nul(); }
    InsertionPreparee &operator<<(double v) { return verifie(sqlite3_bind_double(m_stmt, ++m_i, v)); }
    InsertionPreparee &operator<<(const std::optional<double> &v) { return v ? *this << *v : nul(); }
    InsertionPreparee &operator<<(qint64 v) { return verifie(sqlite3_bind_int64(m_stmt, ++m_i, v)); }
    InsertionPreparee &operator<<(int v) { return *this << qint64(v); }
    InsertionPreparee &operator<<(const std::optional<int> &v) { return v ? *this << *v : nul(); }
    /// A Yes/No column: -1 yes, 0 no.
    InsertionPreparee &operator<<(bool v) { return *this << qint64(v ? -1 : 0); }
    InsertionPreparee &nul() { return verifie(sqlite3_bind_null(m_stmt, ++m_i)); }

    /// Runs a query with the values bound; `ligne` reads each row it gives.
    void lignes(const std::function<void(sqlite3_stmt *)> &ligne)
    {
        m_i = 0;
        for (;;) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_ROW) {
                try {
                    ligne(m_stmt);
                } catch (...) {
                    sqlite3_reset(m_stmt);
                    throw;
                }
                continue;
            }
            sqlite3_reset(m_stmt);
            if (rc != SQLITE_DONE)
                echec();
            return;
        }
    }
    /// The first column of the first row, 0 when there is none.
    qint64 premier()
    {
        qint64 n = 0;
        bool lu = false;
        lignes([&](sqlite3_stmt *s) {
            if (!lu)
                n = sqlite3_column_int64(s, 0);
            lu = true;
        });
        return n;
    }

    /// Runs the statement with the values bound; the key of the row inserted.
    qint64 execute()
    {
        m_i = 0;
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            sqlite3_reset(m_stmt);
            echec();
        }
        sqlite3_reset(m_stmt);
        return sqlite3_last_insert_rowid(sqlite3_db_handle(m_stmt));
    }

private:
    InsertionPreparee &verifie(int rc)
    {
        if (rc != SQLITE_OK)
            echec();
        return *this;
    }
    [[noreturn]] void echec()
    {
        sqlite3 *base = m_c.handle();
        const QString texte = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(base)));
        m_c.fail(QSqlError(QString(), texte, QSqlError::StatementError,
                           QString::number(sqlite3_extended_errcode(base))),
                 m_sql);
    }

    db::Connection &m_c;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    int m_i = 0;
};

