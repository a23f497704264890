// The listing an FTP server sends before the transfer downloads its files:
// every name the transfer accepts is one plain file name, and a file written
// under that name into an empty folder lands in that folder and nowhere else.

#include "common/harnais.h"
#include "platform/archive/ziparchive.h"
#include "platform/net/distant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    harnais::Application();
    const QByteArray octets = harnais::Octets(data, size);
    const QStringList noms = net::nomsListeFtp(octets);
    VERIFIE(noms == net::nomsListeFtp(octets));
    QTemporaryDir racine;
    VERIFIE(racine.isValid());
    const QString dossier = racine.filePath(QStringLiteral("dossier"));
    VERIFIE(QDir().mkpath(dossier));
    const QDir destination(dossier);
    for (const QString &nom : noms) {
        VERIFIE(!nom.isEmpty());
        if (!archive::isPlainFileName(nom))
            continue;
        VERIFIE_DIT(!nom.contains(QLatin1Char('/')) && !nom.contains(QLatin1Char('\\')) && nom != QStringLiteral(".")
                        && nom != QStringLiteral("..") && !nom.contains(QChar(0)),
                    nom);
        const QString chemin = destination.filePath(nom);
        VERIFIE_DIT(QFileInfo(chemin).absolutePath() == QFileInfo(dossier).absoluteFilePath(), chemin);
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    // Beside the folder: nothing; in it, plain files only.
    VERIFIE(QDir(racine.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            == QStringList{QStringLiteral("dossier")});
    for (const QFileInfo &fi :
         destination.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        VERIFIE_DIT(fi.isFile(), fi.filePath());
    return 0;
}
