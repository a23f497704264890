// The extraction of an archive sent by an outside system, with the password
// the pharmacy systems use, into an empty folder: whatever the archive holds,
// only plain file names are written, all of them inside the folder and all
// of them listed as extracted; nothing appears beside the folder.

#include "common/harnais.h"
#include "platform/archive/ziparchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    harnais::Application();
    QTemporaryDir racine;
    VERIFIE(racine.isValid());
    const QString zip = racine.filePath(QStringLiteral("envoi.zip"));
    const QString dossier = racine.filePath(QStringLiteral("dossier"));
    {
        QFile f(zip);
        VERIFIE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    VERIFIE(QDir().mkpath(dossier));

    const archive::ExtractResult r = archive::extractZip(zip, dossier, QStringLiteral("629"));

    for (const QString &n : r.extracted)
        VERIFIE_DIT(archive::isPlainFileName(n), n);
    // Beside the folder: the archive alone.
    const QStringList aCote = QDir(racine.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    VERIFIE_DIT(aCote == (QStringList{QStringLiteral("dossier"), QStringLiteral("envoi.zip")}), aCote.join(QLatin1Char(',')));
    // In the folder: plain files, each one extracted.
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        VERIFIE_DIT(fi.isFile() && !fi.isSymLink(), fi.filePath());
        VERIFIE_DIT(r.extracted.contains(fi.fileName()), fi.fileName());
    }
    if (!r.error.isEmpty())
        VERIFIE(QDir(dossier).isEmpty());
    return 0;
}
