#pragma once
// Files fetched from outside systems before an import: the names of an FTP
// folder, a remote file downloaded or deleted, and the answer of a web
// address asked by POST (the NetSoins orders). Like net.h, every call blocks
// and throws net::Erreur, with a French message naming the host, on any
// failure. Connections go over IPv4, FTP in passive mode and binary.

#include "platform/net/net.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace net {

/// The user agent of the POST below: the name the NetSoins servers know.
inline constexpr const char *kAgentWebCopy = "WebCopy";

/// The names in the remote folder `dossier` (folders separated by "/",
/// relative to the login folder; empty: the login folder), in the server's
/// order, as the server gives them (NLST). The caller decides which of them
/// are usable names.
QStringList listeFtp(const CompteFtp &compte, const QString &dossier, const Options &options = {});
/// The names of a listing as the server sent it: one a line (CR LF or LF),
/// empty lines skipped.
QStringList nomsListeFtp(const QByteArray &reponse);

/// Downloads the remote file `nom` of `dossier` into `destination`: the
/// bytes go to a temporary file beside it, renamed into place only once the
/// whole file arrived; on any failure or cancel the destination is as it was.
void recoitFtp(const CompteFtp &compte, const QString &dossier, const QString &nom, const QString &destination,
               const Progression &progression = {}, const Options &options = {});

/// Deletes the remote file `nom` of `dossier`.
void supprimeFtp(const CompteFtp &compte, const QString &dossier, const QString &nom, const Options &options = {});

/// Sends `corps` by POST to `url` (http or https only, redirections within
/// those) with the user agent "WebCopy" and writes the answer into
/// `destination` through a temporary file, renamed into place only on a 2xx
/// status; any other status, a failure or a cancel leaves the destination as it was.
void posteHttp(const QString &url, const QByteArray &corps, const QString &destination,
               const Progression &progression = {}, const Options &options = {});

} // namespace net
