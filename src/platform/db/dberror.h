#pragma once
// Failures of the database layer. Messages are French and meant for the user;
// the native text of the engine and the statement are kept for diagnosis.

#include <QString>

#include <stdexcept>

namespace db {

class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,          // any other failure of a statement
        FileMissing,    // the file to open does not exist
        NotADatabase,   // the file exists but is not a database (or not the kind of file expected)
        Damaged,        // the file is a database some of whose pages can no longer be read
        Locked,         // another connection (another workstation) holds the file's lock
        ReadOnly,       // the file, or its folder, cannot be written
        Usage,          // a call the cursor cannot honour (no row, wrong state, unknown field)
        RowGone,        // the row to change or delete is no longer in the table
    };
    DbError(Kind kind, const QString &message, const QString &detail = QString());

    Kind kind() const { return m_kind; }
    /// French text for the user.
    const QString &message() const { return m_message; }
    /// Engine text and statement, for diagnosis.
    const QString &detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_message;
    QString m_detail;
};

} // namespace db
