/*
 * Reads each patient's photo from a folder tree keyed by T_PATIENT.Identifiant and stores it in
 * PHOTOPATIENT. Patients with a non-empty key are listed first, in NOPATIENT order. Each key is
 * then checked and its file located and read through ImportePhoto. The updates all run in one
 * transaction, committed only after the loop. Refused keys and unreadable files are collected into
 * the message returned with the count, while a missing file is skipped without a word.
 */
#include "exchange/photosresidents.h"

#include "data/pictures.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

#include <vector>

PhotosImportees ImportePhotosResidents(db::Connection &dossier, const QString &dossierPhotos,
                                       const std::function<void(const QString &)> &progression)
{
    PhotosImportees r;
    if (dossierPhotos.trimmed().isEmpty())
        return r;
    struct Patient {
        qint64 numero;
        QString identifiant;
    };
    // The list is read in full and its query released at the end of the block before any update
    // runs, so no update happens while the select is still open.
    std::vector<Patient> patients;
    {
        static const QString sql = QStringLiteral(
            "select NOPATIENT, Identifiant from T_PATIENT where coalesce(Identifiant, '') <> '' order by NOPATIENT");
        QSqlQuery q = dossier.run(db::parseSql(sql), {});
        while (q.next())
            patients.push_back({q.value(0).toLongLong(), q.value(1).toString()});
        dossier.checkRead(q, sql);
    }
    QStringList refuses, illisibles;
    const QDir racine(dossierPhotos);
    // If exec throws, commit is never reached, so none of the photos written so far stay.
    db::Transaction t(dossier);
    for (const Patient &p : patients) {
        // The key names a folder and a file: a plain name only, never a path.
        if (!archive::isPlainFileName(p.identifiant)) {
            refuses << p.identifiant;
            continue;
        }
        // For the key "A12" this gives "<folder>/A12/IDA12.jpg".
        const QString chemin =
            racine.filePath(p.identifiant + QLatin1Char('/') + QStringLiteral("ID") + p.identifiant + QStringLiteral(".jpg"));
        // A patient without a photo file is not a problem: no message is added for it.
        if (!QFileInfo(chemin).isFile())
            continue;
        if (progression)
            progression(QStringLiteral("Import photo ") + QDir::toNativeSeparators(chemin));
        const std::optional<QByteArray> jpeg = ImportePhoto(chemin);
        // ImportePhoto gives nothing for a file it cannot read; the path is reported and the
        // patient's photo is left as it was.
        if (!jpeg) {
            illisibles << QDir::toNativeSeparators(chemin);
            continue;
        }
        dossier.exec(QStringLiteral("UPDATE T_PATIENT SET PHOTOPATIENT = ? WHERE NOPATIENT = ?"), {*jpeg, p.numero});
        ++r.chargees;
    }
    t.commit();
    QStringList m;
    if (!refuses.isEmpty())
        m << QStringLiteral("Les photos de ces identifiants n'ont pas été cherchées, car ils ne sont pas de simples "
                            "noms de fichier : %1")
                 .arg(refuses.join(QStringLiteral(", ")));
    if (!illisibles.isEmpty())
        m << QStringLiteral("Ces photos n'ont pas pu être lues : %1").arg(illisibles.join(QStringLiteral(", ")));
    r.message = m.join(QLatin1Char('\n'));
    return r;
}
