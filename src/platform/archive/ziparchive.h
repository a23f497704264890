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

struct ExtractResult {
    bool opened = false;        // the archive could be read
    QStringList extracted;      // file names written into the folder
    QStringList refused;        // entries whose name is not a plain file name
    QStringList failed;         // entries that could not be read or written
};

/// Extracts every file entry into `folder`, replacing files of the same name.
/// An entry name must be a single plain file name (no folder part, no "..",
/// no absolute path, no drive letter); other entries are refused. Each file is
/// written under a temporary name and renamed into place.
ExtractResult extractZip(const QString &zipPath, const QString &folder, const QString &password = QString());

/// True when `name` is usable as one plain file name inside a folder.
bool isPlainFileName(const QString &name);

} // namespace archive
