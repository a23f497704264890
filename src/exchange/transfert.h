#pragma once
// The transfer that brings an outside system's files into a local folder
// before an import: a copy of a source folder (or the extraction of its zip
// archives), or the download of every file of an FTP folder (its archives
// extracted). Archives are opened with the password "629". Only plain file
// names are taken, anywhere: a name with a folder part stays where it is,
// and so does an archive holding one. An archive is deleted (in the source
// folder, on the server, or downloaded) only once all of it was extracted;
// one that failed is kept beside, its name followed by ".erreur", and told.
// A file is deleted on the server only once it is here whole.

#include "platform/net/net.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db { class Connection; }

/// The password of the archives outside systems send.
inline const QString kMotDePasseArchives = QStringLiteral("629");

/// The dossier's transfer settings (T_MISC).
struct ParametresTransfert {
    int methode = 0;          // METHODETRANSFERT: 1 folder copy, 2 FTP, 3 e-mail
    QString source;           // SOURCE
    QString destination;      // DESTINATION
    bool decompresse = false; // DECOMPRESSE: extract the source's archives instead of copying its files
    QString serveur;          // SERVEURFTP, without its ":port"
    int port = 21;            // the port SERVEURFTP names after ":", else 21
    QString dossierFtp;       // DOSSIERFTP (empty: the login folder)
    QString identifiant;      // IDENTIFIANTFTP
    QString motDePasse;       // PSWFTP

    static ParametresTransfert DuDossier(db::Connection &dossier);
};

/// What a transfer did.
struct BilanTransfert {
    bool recu = false;          // a file copied, or an archive extracted
    QStringList fichiers;       // names received into the destination (files copied or downloaded, extracted)
    QStringList problemes;      // one French line for each file or archive that did not go through
    QString erreur;             // the transfer could not start (settings, connection): nothing was touched
};

class TransfertPrealable {
public:
    /// Told the file being copied or downloaded; "" once it is done.
    std::function<void(const QString &)> Progression;
    /// What every connection shares (the dossier's proxy is not used).
    net::Options options;

    /// Runs the dossier's method 1 or 2.
    BilanTransfert Execute(const ParametresTransfert &p);
    BilanTransfert CopieDisque(const ParametresTransfert &p);
    BilanTransfert RecoitFtp(const ParametresTransfert &p);

    /// Tells the user what went wrong: the reason a transfer could not start,
    /// then the files that did not go through. Nothing when all went well.
    static void Annonce(const BilanTransfert &b);

private:
    bool Decompresse(const QString &archive, const QString &dossier, BilanTransfert &b);
    void Dit(const QString &texte);
};
