/*
 * Uses libzip for three jobs: writing an archive from files on disk, listing its file entries, and
 * extracting one into a folder within limits. Writing and extraction both work under temporary
 * names inside the destination folder, and results are renamed into place only once complete.
 * Extraction checks every declared name and size before writing a byte, then counts the bytes
 * actually decompressed against the same limits. Breaching a limit refuses the whole archive and
 * empties its extracted list. A bad name or an unreadable entry only adds that name to the refused
 * or failed list.
 */
#include "platform/archive/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

namespace archive {

namespace {

// Turns a code set by zip_open into its text. The error structure is initialised and released
// around the call.
QString zipErrorText(int code)
{
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

// The error text is optional: a null pointer leaves callers with only the return value.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Discarding drops any pending changes, so an early return from writeZip never writes an archive.
// The success path releases the pointer and closes it by hand.
struct ZipCloser {
    void operator()(zip_t *z) const { if (z) zip_discard(z); }
};

} // namespace

// Accepts only a name that stays directly in the target folder and shows what it is. It rejects
// blank names, "." and "..", any path or drive separator, control characters and direction marks.
// For example, "../x", "a/b" and "C:x" are all refused.
bool isPlainFileName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
        if (c.category() == QChar::Other_Control)
            return false;
        // Marks that change the direction of the text: a right-to-left
        // override before "txt.exe" shows the name as ending in "exe.txt".
        if (u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            return false;
    }
    return true;
}

bool writeZip(const QString &zipPath, const std::vector<ZipEntry> &entries, QString *error)
{
    const QFileInfo target(zipPath);
    const QString dir = target.absolutePath();
    if (!QFileInfo(dir).isDir()) {
        setError(error, QStringLiteral("Le dossier %1 n'existe pas.").arg(dir));
        return false;
    }
    // Reserve a temporary name in the destination folder.
    QTemporaryFile tmp(dir + QStringLiteral("/.zip-XXXXXX"));
    if (!tmp.open()) {
        setError(error, QStringLiteral("Impossible d'écrire dans le dossier %1.").arg(dir));
        return false;
    }
    const QString tmpPath = tmp.fileName();
    // Closed so libzip can open the path itself. The object is kept so that an early return still
    // deletes the file.
    tmp.close();

    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive whatever the reserved file holds.
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(QFile::encodeName(tmpPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!z) {
        setError(error, zipErrorText(code));
        return false;
    }
    for (const ZipEntry &e : entries) {
        zip_source_t *src = zip_source_file(z.get(), QFile::encodeName(e.sourcePath).constData(), 0, -1);
        if (!src) {
            setError(error, QStringLiteral("%1 : %2").arg(e.sourcePath, QString::fromUtf8(zip_strerror(z.get()))));
            return false;
        }
        // ZIP_FL_OVERWRITE means a repeated name replaces the earlier entry, so the last one in
        // `entries` wins.
        if (zip_file_add(z.get(), e.name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // A source that was not added still belongs to the caller and is freed here. Once
            // added, the archive owns it.
            zip_source_free(src);
            setError(error, QStringLiteral("%1 : %2").arg(e.name, QString::fromUtf8(zip_strerror(z.get()))));
            return false;
        }
    }
    // zip_close frees the archive only when it succeeds. On failure the pointer is still valid and
    // must be discarded by hand.
    zip_t *raw = z.release();
    if (zip_close(raw) < 0) {
        setError(error, QString::fromUtf8(zip_strerror(raw)));
        zip_discard(raw);
        return false;
    }
    // An archive with no entry is not written by libzip: make an empty one.
    if (!QFileInfo::exists(tmpPath)) {
        QFile f(tmpPath);
        if (!f.open(QIODevice::WriteOnly)) {
            setError(error, f.errorString());
            return false;
        }
        static const char emptyZip[22] = {'P', 'K', 5, 6};
        f.write(emptyZip, sizeof emptyZip);
    }
    // The file is about to be renamed or removed explicitly, so the temporary object must not
    // delete it afterwards.
    tmp.setAutoRemove(false);
    // QFile::rename does not overwrite an existing file, so the old archive is removed first.
    QFile::remove(zipPath);
    if (!QFile::rename(tmpPath, zipPath)) {
        QFile::remove(tmpPath);
        setError(error, QStringLiteral("Impossible de créer %1.").arg(zipPath));
        return false;
    }
    return true;
}

// Folder entries ending in "/" are skipped. If the archive cannot be opened, the list is empty and
// only the error text tells this apart from an empty archive.
QStringList listZip(const QString &zipPath, QString *error)
{
    QStringList names;
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!z) {
        setError(error, zipErrorText(code));
        return names;
    }
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        if (!name.endsWith(QLatin1Char('/')))
            names << name;
    }
    return names;
}

namespace {

// Rounds up to whole megabytes of 2^20 bytes: 1 byte gives "1" and 1 048 577 bytes give "2".
QString megaOctets(qint64 n)
{
    return QString::number((n + (qint64(1) << 20) - 1) >> 20);
}

} // namespace

// An archive that cannot be opened returns with `opened` false and nothing else set. A non-empty
// password becomes the default for every entry.
ExtractResult extractZip(const QString &zipPath, const QString &folder, const QString &password,
                         const ExtractLimits &limits)
{
    ExtractResult r;
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!z)
        return r;
    r.opened = true;
    if (!password.isEmpty())
        zip_set_default_password(z.get(), password.toLatin1().constData());
    const QString archiveName = QFileInfo(zipPath).fileName();
    // Returns a copy of the result with the message set and the extracted list emptied, so a
    // refusal never reports files. The refused and failed lists are kept.
    const auto refuse = [&](const QString &why) {
        r.error = QStringLiteral("L'archive « %1 » est refusée : %2. Rien n'en a été extrait.").arg(archiveName, why);
        r.extracted.clear();
        return r;
    };

    // What the entries declare, checked before one byte is written.
    struct Entry {
        zip_uint64_t index;
        QString name;
        qint64 size;
    };
    std::vector<Entry> entries;
    int files = 0;
    qint64 total = 0;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        if (name.endsWith(QLatin1Char('/')))
            continue;   // folder entry
        // The count includes entries refused for their names, since it is incremented before the
        // name checks.
        if (++files > limits.maxEntries)
            return refuse(QStringLiteral("elle contient plus de %1 fichiers").arg(limits.maxEntries));
        // The name as stored too: a name without the UTF-8 mark is read as
        // code page 437, where control bytes become pictures.
        const QByteArray raw(zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW));
        // The stored bytes are checked as well as the decoded name. Any byte below 0x20, or 0x7f,
        // refuses the entry.
        const bool controlByte = std::any_of(raw.begin(), raw.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
        });
        if (controlByte || !isPlainFileName(name)) {
            r.refused << name;
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry whose size cannot be read fails on its own, without refusing the archive.
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            r.failed << name;
            continue;
        }
        // A declared size beyond qint64 is clamped to the maximum, so it compares above any limit
        // instead of turning negative.
        const qint64 size = st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                         : qint64(st.size);
        if (size > limits.maxEntrySize)
            return refuse(QStringLiteral("le fichier « %1 » qu'elle contient ferait %2 Mo, plus que les %3 Mo permis")
                              .arg(name, megaOctets(size), megaOctets(limits.maxEntrySize)));
        total += size;
        if (total > limits.maxTotalSize)
            return refuse(QStringLiteral("son contenu ferait plus de %1 Mo, plus que les %2 Mo permis")
                              .arg(megaOctets(total), megaOctets(limits.maxTotalSize)));
        entries.push_back({zip_uint64_t(i), name, size});
    }
    const QStorageInfo disk(folder);
    // Skipped when the storage information is invalid or unknown. spareSpace must remain free:
    // with 100 MB available, 20 MB spare and 90 MB to extract, the archive is refused.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() - limits.spareSpace < total)
        return refuse(QStringLiteral("son contenu (%1 Mo) ne tient pas dans la place libre du dossier « %2 »")
                          .arg(megaOctets(total), QDir::toNativeSeparators(folder)));
    // Nothing left to write. The result is opened, with only the refused or failed lists filled.
    if (entries.empty())
        return r;

    // Every file is written in a work folder inside the destination, counted
    // as it comes: an entry that holds more than it declares is a bomb too.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".extraction-XXXXXX")));
    if (!work.isValid()) {
        for (const Entry &e : entries)
            r.failed << e.name;
        return r;
    }
    std::vector<std::pair<QString, QString>> done;   // work file, name
    qint64 written = 0;
    for (const Entry &e : entries) {
        zip_file_t *f = zip_fopen_index(z.get(), e.index, 0);
        if (!f) {
            r.failed << e.name;
            continue;
        }
        // Files are numbered by completed entries only. A failed entry's file is therefore reused
        // and truncated by the next one.
        const QString workFile = work.filePath(QString::number(done.size()));
        QFile out(workFile);
        bool ok = out.open(QIODevice::WriteOnly);
        bool tooMuch = false;
        char buf[65536];
        zip_int64_t got = 0;
        qint64 entryWritten = 0;
        while (ok && (got = zip_fread(f, buf, sizeof buf)) > 0) {
            entryWritten += got;
            written += got;
            // For example, an entry declared at 10 KB that inflates beyond it is caught at the
            // first 64 KB chunk. Because one entry that lies refuses the whole archive, nothing
            // reaches the destination.
            if (entryWritten > e.size || entryWritten > limits.maxEntrySize || written > limits.maxTotalSize) {
                tooMuch = true;
                break;
            }
            ok = out.write(buf, got) == got;
        }
        // A negative read marks a decompression or read error, so the entry fails.
        if (ok && got < 0)
            ok = false;
        zip_fclose(f);
        out.close();
        if (tooMuch)
            return refuse(QStringLiteral("le fichier « %1 » qu'elle contient est plus grand qu'elle ne le dit").arg(e.name));
        if (ok && out.error() == QFileDevice::NoError)
            done.emplace_back(workFile, e.name);
        else
            r.failed << e.name;
    }

    // All complete: each takes its place.
    for (const auto &[workFile, name] : done) {
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(workFile).toStdString()),
                                std::filesystem::path(QFile::encodeName(QDir(folder).filePath(name)).toStdString()),
                                error);
        if (error)
            r.failed << name;
        else
            r.extracted << name;
    }
    return r;
}

} // namespace archive
