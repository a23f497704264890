#pragma once
// Zip archives over libzip: writing a backup of data files, and extracting
// the archives other systems send us (optionally password-protected).

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace archive {

/// One file to put in an archive: the name it takes inside, the file on disk.
struct ZipEntry {
    QString name;
    QString sourcePath;
};

/// Writes a new archive holding the given files (deflated). The archive is
/// written next to its destination under a temporary name and renamed into
/// place only once complete, so a failure never leaves a truncated archive or
/// destroys the previous one. False with a message in `error` on failure.
bool writeZip(const QString &zipPath, const std::vector<ZipEntry> &entries, QString *error = nullptr);

/// Names of the entries of an archive (folders excluded); empty on error.
QStringList listZip(const QString &zipPath, QString *error = nullptr);

/// What an extraction may write, by the archive's purpose: each file at most
/// `maxEntrySize` bytes, all of them together at most `maxTotalSize` and
/// `maxEntries` files. Whatever the bounds, the whole must also fit in the
/// free space of the folder with `spareSpace` bytes left over.
struct ExtractLimits {
    qint64 maxEntrySize = qint64(256) << 20;   // 256 MiB
    qint64 maxTotalSize = qint64(512) << 20;   // 512 MiB
    int maxEntries = 1000;
    qint64 spareSpace = qint64(64) << 20;      // 64 MiB
};

struct ExtractResult {
    bool opened = false;        // the archive could be read
    QStringList extracted;      // file names written into the folder
    QStringList refused;        // entries whose name is not a plain file name
    QStringList failed;         // entries that could not be read or written
    QString error;              // set when the whole archive was refused (French): nothing was written
};

/// Extracts every file entry into `folder`, replacing files of the same name.
/// An entry name must be a single plain file name (isPlainFileName); other
/// entries are refused. An archive that would write more than its limits
/// allow, by what its entries declare or by what they really hold, is
/// refused whole and writes nothing. Every file is written under a temporary
/// name and renamed into place only once all of them are complete.
ExtractResult extractZip(const QString &zipPath, const QString &folder, const QString &password = QString(),
                         const ExtractLimits &limits = ExtractLimits());

/// True when `name` is usable as one plain file name inside a folder: not
/// blank, no folder part, not "." or "..", no drive letter, no control
/// character and no character that reverses the direction of the text (which
/// would show the name as another one).
bool isPlainFileName(const QString &name);

} // namespace archive
