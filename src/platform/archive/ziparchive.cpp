#include "platform/archive/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <zip.h>

#include <memory>

namespace archive {

namespace {

QString zipErrorText(int code)
{
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

struct ZipCloser {
    void operator()(zip_t *z) const { if (z) zip_discard(z); }
};

} // namespace

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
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
    tmp.close();

    int code = 0;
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
        if (zip_file_add(z.get(), e.name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            setError(error, QStringLiteral("%1 : %2").arg(e.name, QString::fromUtf8(zip_strerror(z.get()))));
            return false;
        }
    }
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
    tmp.setAutoRemove(false);
    QFile::remove(zipPath);
    if (!QFile::rename(tmpPath, zipPath)) {
        QFile::remove(tmpPath);
        setError(error, QStringLiteral("Impossible de créer %1.").arg(zipPath));
        return false;
    }
    return true;
}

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

ExtractResult extractZip(const QString &zipPath, const QString &folder, const QString &password)
{
    ExtractResult r;
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!z)
        return r;
    r.opened = true;
    if (!password.isEmpty())
        zip_set_default_password(z.get(), password.toLatin1().constData());
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        if (name.endsWith(QLatin1Char('/')))
            continue;   // folder entry
        if (!isPlainFileName(name)) {
            r.refused << name;
            continue;
        }
        zip_file_t *f = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
        if (!f) {
            r.failed << name;
            continue;
        }
        QSaveFile out(QDir(folder).filePath(name));
        bool ok = out.open(QIODevice::WriteOnly);
        char buf[65536];
        zip_int64_t got = 0;
        while (ok && (got = zip_fread(f, buf, sizeof buf)) > 0)
            ok = out.write(buf, got) == got;
        if (ok && got < 0)
            ok = false;
        zip_fclose(f);
        if (ok && out.commit())
            r.extracted << name;
        else {
            out.cancelWriting();
            r.failed << name;
        }
    }
    return r;
}

} // namespace archive
