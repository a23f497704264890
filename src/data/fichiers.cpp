/*
 * Finds files by name without regard to case. TrouveFichier tries the exact spelling, then scans
 * the folder's entries, hidden ones included, and FichierPresent checks that the path found is a
 * regular file.
 */
#include "data/fichiers.h"

#include <QDir>
#include <QFileInfo>

QString TrouveFichier(const QString &dossier, const QString &nom)
{
    const QDir dir(dossier.isEmpty() ? QStringLiteral("/") : dossier);
    if (QFileInfo::exists(dir.filePath(nom)))
        return dir.filePath(nom);
    const QStringList entrees = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &e : entrees)
        if (e.compare(nom, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return dir.filePath(nom);
}

bool FichierPresent(const QString &dossier, const QString &nom)
{
    return QFileInfo(TrouveFichier(dossier, nom)).isFile();
}
