#pragma once
// A database file as a whole: read without being changed, checked page by
// page by SQLite, copied through SQLite itself (never by copying the bytes
// of a file another workstation may be writing), and the journal files
// SQLite keeps beside it.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace db {

/// Opens `c` read-only on the file. A file left with the journal of an
/// interrupted write (a crash) is first put back as it was at its last
/// commit, which only a writing connection can do; nothing else of it
/// changes. Throws DbError as Connection::open.
void openForReading(Connection &c, const QString &path);

/// The faults SQLite finds in the open file, one text each; empty when the
/// file is sound. `full`: PRAGMA integrity_check (every page, record and
/// index); otherwise PRAGMA quick_check (every page and record). A file too
/// damaged to be checked throws DbError (Damaged).
QStringList checkIntegrity(Connection &c, bool full);

/// Writes a copy of the database file `source` at `destination` through
/// SQLite's online backup: every row committed when the copy is taken, also
/// those another workstation has just committed, never half a transaction.
/// The source is only read (see openForReading). The copy uses the rollback
/// journal; it is written beside `destination` under a temporary name and
/// renamed over it once complete, so a failure leaves `destination` as it
/// was. Throws DbError.
void copyDatabase(const QString &source, const QString &destination);

/// The journal files SQLite may keep beside a database file: "-journal",
/// "-wal", "-shm".
QStringList journalFiles(const QString &path);
/// Removes those of them that exist; true when none is left. Only for a
/// file that is gone, or whose rows are safe elsewhere: a journal left by an
/// interrupted write belongs to its file.
bool removeJournalFiles(const QString &path);

} // namespace db
