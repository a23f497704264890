#pragma once
// The one way the program sends e-mail: an HTML message through the maker's
// outgoing-mail server, with its account, whose host, account and password
// are read from "serveurs.ini" of the application folder (group "Smtp":
// "hote", "utilisateur", "motdepasse", and "certificats" for a file of
// certificate authorities to trust beyond the system's). With an account the
// connection is encrypted and the server's certificate checked.
//
//   const QString erreur = EnvoyerEmail(html, de, a, objet, false, QString(), portSmtp);
//   if (!erreur.isEmpty()) ...

#include "platform/net/net.h"

#include <QString>
#include <QStringList>

#include <optional>

/// The paths of an attachment list separated by ";", empty items skipped.
QStringList GetAttachments(const QString &piecesJointes);

/// Sends the HTML `texte` from `emailFrom` to `emailTo`. `portSmtp` 0 means
/// 587. Returns the French error text of a failed sending (the server not
/// set up, unreachable, refusing the login or an address), or an empty text
/// when the message went out. `avecInteraction` is not used.
QString EnvoyerEmail(const QString &texte, const QString &emailFrom, const QString &emailTo, const QString &objet,
                     bool avecInteraction, const QString &piecesJointes, qint64 portSmtp);

/// The value `cle` of the group `groupe` of "serveurs.ini" in the application
/// folder, trimmed; empty when the file or the value is missing.
QString ValeurServeurs(const QString &groupe, const QString &cle);

/// An FTP server of "serveurs.ini", group `groupe`: "hote", "utilisateur" and
/// "motdepasse" (all three needed), "port" (1 to 65535, else the default),
/// "certificats" (certificate authorities to trust beyond the system's, in the
/// application folder) and "tls" ("exige" to require encryption; otherwise it
/// is used whenever the server offers it). Nothing when the configuration is
/// missing, incomplete or its port is not a port.
struct CompteServeurFtp {
    net::CompteFtp compte;
    net::Options options;
};
std::optional<CompteServeurFtp> LitServeurFtp(const QString &groupe);
