/*
 * Brings the files of the pre-import transfer into the destination folder, by disk copy (method 1)
 * or by FTP (method 2), as the dossier's T_MISC row says. DuDossier reads those settings and
 * Execute picks the route. Both routes share Decompresse for zip archives and fill one
 * BilanTransfert: a blocking error that stops the run, per-file problems that do not, and the
 * files received. Annonce then shows the error and the problems. Progress text goes through Dit to
 * the optional Progression callback, and each step is followed by an empty text that clears it.
 */
#include "exchange/transfert.h"

#include "data/routines.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/net/distant.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

bool EstArchive(const QString &nom)
{
    // The extension of the archives, whatever its case (".Zip", ".ZIP").
    return nom.endsWith(QLatin1String("zip"), Qt::CaseInsensitive);
}

// A folder of the settings: a complete path to an existing folder.
QString VerifieDossier(const QString &dossier, const QString &role)
{
    if (dossier.trimmed().isEmpty())
        return QStringLiteral("Le dossier %1 du transfert n'est pas renseigné (préférences).").arg(role);
    if (!QDir::isAbsolutePath(dossier))
        return QStringLiteral("Le dossier %1 du transfert « %2 » doit être un chemin complet (préférences).")
            .arg(role, dossier);
    if (!QFileInfo(dossier).isDir())
        return QStringLiteral("Le dossier %1 du transfert « %2 » est introuvable.")
            .arg(role, QDir::toNativeSeparators(dossier));
    // An empty text means the folder is usable; callers take any other text as the blocking error.
    return QString();
}

} // namespace

// Only the first row of T_MISC is read; with no row, every field keeps the default of
// ParametresTransfert.
ParametresTransfert ParametresTransfert::DuDossier(db::Connection &dossier)
{
    ParametresTransfert p;
    db::Dataset q(&dossier);
    q.setSql(QStringLiteral("select METHODETRANSFERT, SOURCE, DESTINATION, DECOMPRESSE, SERVEURFTP, DOSSIERFTP, "
                            "IDENTIFIANTFTP, PSWFTP from T_MISC"));
    q.Open();
    q.First();
    if (!q.Eof()) {
        auto t = [&](const char *c) { return q.FieldByName(QLatin1String(c)).asString(); };
        // Any value other than 1 or 2 makes Execute do nothing.
        p.methode = q.FieldByName(QStringLiteral("METHODETRANSFERT")).asInteger();
        p.source = t("SOURCE").trimmed();
        p.destination = t("DESTINATION").trimmed();
        p.decompresse = q.FieldByName(QStringLiteral("DECOMPRESSE")).asBoolean();
        p.serveur = t("SERVEURFTP").trimmed();
        p.dossierFtp = t("DOSSIERFTP").trimmed();
        // The login and password are kept as stored, untrimmed, unlike the other text fields.
        p.identifiant = t("IDENTIFIANTFTP");
        p.motDePasse = t("PSWFTP");
        // "hote:port" names another port than FTP's own.
        const qsizetype deuxPoints = p.serveur.lastIndexOf(QLatin1Char(':'));
        // "hote:2121" gives port 2121 and server "hote". A colon in first place, a non-number, or
        // a port outside 1..65535 leaves the text whole and the port at its default.
        if (deuxPoints > 0) {
            bool ok = false;
            const int port = p.serveur.mid(deuxPoints + 1).toInt(&ok);
            if (ok && port > 0 && port <= 65535) {
                p.port = port;
                p.serveur.truncate(deuxPoints);
            }
        }
    }
    q.Close();
    return p;
}

// Does nothing when no Progression callback is set.
void TransfertPrealable::Dit(const QString &texte)
{
    if (Progression)
        Progression(texte);
}

// Other methods return an empty BilanTransfert: no error and nothing received.
BilanTransfert TransfertPrealable::Execute(const ParametresTransfert &p)
{
    if (p.methode == 1)
        return CopieDisque(p);
    if (p.methode == 2)
        return RecoitFtp(p);
    return {};
}

// Returns true only when the archive opened and every entry came out with no error, failure or
// refused name; the archive file is then deleted, and a failure to delete it is only reported. In
// every other case the files that did come out still count as received.
bool TransfertPrealable::Decompresse(const QString &archive, const QString &dossier, BilanTransfert &b)
{
    const QString nom = QFileInfo(archive).fileName();
    const archive::ExtractResult r = archive::extractZip(archive, dossier, kMotDePasseArchives);
    const bool complete = r.opened && r.error.isEmpty() && r.failed.isEmpty() && r.refused.isEmpty();
    if (complete) {
        b.recu = true;
        b.fichiers << r.extracted;
        if (!QFile::remove(archive))
            b.problemes << QStringLiteral("L'archive « %1 » a été décompressée mais n'a pas pu être supprimée.").arg(nom);
        return true;
    }
    // Kept aside under another name, so that the next search does not take it again.
    QString raison;
    // The first cause met, in this order, is the one named in the message.
    if (!r.error.isEmpty())
        raison = r.error;
    else if (!r.opened)
        raison = QStringLiteral("archive illisible ou mot de passe refusé");
    else if (!r.refused.isEmpty())
        raison = QStringLiteral("noms refusés : %1").arg(r.refused.join(QStringLiteral(", ")));
    else
        raison = QStringLiteral("fichiers illisibles : %1").arg(r.failed.join(QStringLiteral(", ")));
    b.recu = b.recu || !r.extracted.isEmpty();
    b.fichiers << r.extracted;
    const QString mise = archive + QStringLiteral(".erreur");
    // A leftover file with the ".erreur" name is removed first, since QFile::rename does not
    // overwrite an existing file.
    QFile::remove(mise);
    if (QFile::rename(archive, mise))
        b.problemes << QStringLiteral("L'archive « %1 » n'a pas pu être décompressée (%2) ; elle est gardée sous le nom "
                                      "« %3 ».")
                           .arg(nom, raison, QFileInfo(mise).fileName());
    else
        b.problemes << QStringLiteral("L'archive « %1 » n'a pas pu être décompressée (%2), ni mise de côté.")
                           .arg(nom, raison);
    return false;
}

// Both folders are checked first; if either fails, the blocking error is set and nothing is
// touched.
BilanTransfert TransfertPrealable::CopieDisque(const ParametresTransfert &p)
{
    BilanTransfert b;
    b.erreur = VerifieDossier(p.source, QStringLiteral("source"));
    if (b.erreur.isEmpty())
        b.erreur = VerifieDossier(p.destination, QStringLiteral("de destination"));
    if (!b.erreur.isEmpty())
        return b;
    const QDir source(p.source);
    // With decompression set, only the *.zip files are handled: the source's other files are not
    // copied.
    if (p.decompresse) {
        // One archive at a time, until none is left: each one extracted goes,
        // each one that fails is renamed, so the search always moves on.
        std::set<QString> vues;
        // The folder is listed again after each archive, because extracting and renaming change
        // it. The first name in name order that is not yet in vues is taken.
        for (;;) {
            QString suivante;
            for (const QString &nom : source.entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name)) {
                if (!archive::isPlainFileName(nom)) {
                    // A name that is not a plain file name is reported only once, however many
                    // times the folder is listed.
                    if (vues.insert(nom).second)
                        b.problemes << QStringLiteral("Le fichier « %1 » n'a pas été pris : son nom n'est pas un "
                                                      "simple nom de fichier.").arg(nom);
                    continue;
                }
                if (!vues.count(nom)) {
                    suivante = nom;
                    break;
                }
            }
            if (suivante.isEmpty())
                break;
            vues.insert(suivante);
            Dit(QStringLiteral("Décompression ") + QDir::toNativeSeparators(source.filePath(suivante)));
            // The result is not needed here. Since the name is in vues, an archive that could be
            // neither deleted nor renamed is not taken again.
            Decompresse(source.filePath(suivante), p.destination, b);
            Dit(QString());
        }
        return b;
    }
    const QDir destination(p.destination);
    // Without decompression, every file is copied as it is, zips included, and the source files
    // are left in place. A failed copy is reported and the next file tried.
    for (const QString &nom : source.entryList(QDir::Files, QDir::Name)) {
        if (!archive::isPlainFileName(nom)) {
            b.problemes << QStringLiteral("Le fichier « %1 » n'a pas été pris : son nom n'est pas un simple nom de "
                                          "fichier.").arg(nom);
            continue;
        }
        Dit(QStringLiteral("Copie fichier ") + QDir::toNativeSeparators(source.filePath(nom)));
        if (CopieFichier(source.filePath(nom), destination.filePath(nom))) {
            b.recu = true;
            b.fichiers << nom;
        } else {
            b.problemes << QStringLiteral("Le fichier « %1 » n'a pas pu être copié.").arg(nom);
        }
        Dit(QString());
    }
    return b;
}

// Only the destination folder and the server are required.
BilanTransfert TransfertPrealable::RecoitFtp(const ParametresTransfert &p)
{
    BilanTransfert b;
    b.erreur = VerifieDossier(p.destination, QStringLiteral("de destination"));
    if (b.erreur.isEmpty() && p.serveur.isEmpty())
        b.erreur = QStringLiteral("Le serveur FTP du transfert n'est pas renseigné (préférences).");
    if (!b.erreur.isEmpty())
        return b;
    const net::CompteFtp compte{p.serveur, p.port, p.identifiant, p.motDePasse, false};
    const QDir destination(p.destination);
    QStringList noms;
    // A listing failure is this route's only blocking error: nothing is fetched.
    try {
        noms = net::listeFtp(compte, p.dossierFtp, options);
    } catch (const net::Erreur &e) {
        b.erreur = QStringLiteral("Connexion au serveur FTP impossible.\n") + e.message();
        return b;
    }
    QStringList archives;
    // A file that fails to download is reported and stays on the server; a received plain file is
    // deleted from the server.
    for (const QString &nom : noms) {
        if (!archive::isPlainFileName(nom)) {
            b.problemes << QStringLiteral("« %1 » n'a pas été téléchargé : son nom n'est pas un simple nom de fichier ; "
                                          "il reste sur le serveur.").arg(nom);
            continue;
        }
        Dit(nom);
        try {
            net::recoitFtp(compte, p.dossierFtp, nom, destination.filePath(nom), {}, options);
        } catch (const net::Erreur &e) {
            b.problemes << QStringLiteral("« %1 » n'a pas été téléchargé ; il reste sur le serveur.\n%2")
                               .arg(nom, e.message());
            Dit(QString());
            continue;
        }
        Dit(QString());
        if (EstArchive(nom)) {
            // Taken off the server only once extracted.
            archives << nom;
            continue;
        }
        b.recu = true;
        b.fichiers << nom;
        try {
            net::supprimeFtp(compte, p.dossierFtp, nom, options);
        } catch (const net::Erreur &e) {
            b.problemes << QStringLiteral("« %1 » a été reçu mais n'a pas pu être supprimé du serveur.\n%2")
                               .arg(nom, e.message());
        }
    }
    // Archives are extracted after all downloads. Only one that extracted completely is deleted
    // from the server, so a failed one is fetched again on the next run.
    for (const QString &nom : archives) {
        Dit(QStringLiteral("Décompression ") + nom);
        if (Decompresse(destination.filePath(nom), p.destination, b)) {
            try {
                net::supprimeFtp(compte, p.dossierFtp, nom, options);
            } catch (const net::Erreur &e) {
                b.problemes << QStringLiteral("« %1 » a été décompressé mais n'a pas pu être supprimé du serveur.\n%2")
                                   .arg(nom, e.message());
            }
        }
        Dit(QString());
    }
    return b;
}

// Both messages may be shown, the error first; a bilan with neither shows nothing.
void TransfertPrealable::Annonce(const BilanTransfert &b)
{
    if (!b.erreur.isEmpty())
        ui::prompts().error(b.erreur);
    if (!b.problemes.isEmpty())
        ui::prompts().warning(QStringLiteral("Transfert préalable : certains fichiers n'ont pas été reçus.\n\n")
                              + b.problemes.join(QStringLiteral("\n")));
}
