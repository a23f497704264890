#pragma once
// Transfers with the outside world: a file downloaded over HTTP(S), a file
// sent to an FTP server, an e-mail sent through an SMTP server. Every call
// blocks until the transfer ends and throws net::Erreur on any failure, with a
// French message that names the cause; it never returns after a failure.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace net {

/// Why a transfer failed.
enum class Cause {
    Annule,        // stopped by the progress callback (the user cancelled)
    Configuration, // a missing or unusable host, address or option
    Connexion,     // host not found, refused, unreachable, timed out
    Certificat,    // the server's certificate could not be checked
    Authentification, // account or password refused
    Statut,        // the server answered with a refusal (HTTP status, FTP or SMTP reply)
    Fichier,       // a local file could not be read or written
    Transfert,     // the transfer broke off
};

class Erreur : public std::runtime_error {
public:
    Erreur(Cause cause, const QString &message, long statut = 0);
    Cause cause() const { return m_cause; }
    /// The server's answer code (HTTP status, FTP or SMTP reply), 0 when none.
    long statut() const { return m_statut; }
    QString message() const { return m_message; }

private:
    Cause m_cause;
    QString m_message;
    long m_statut;
};

/// Called during a transfer with the bytes done and the bytes expected (0 when
/// not known yet). Returning false cancels the transfer (Cause::Annule).
using Progression = std::function<bool(qint64 fait, qint64 total)>;

/// What every connection shares.
struct Options {
    /// "hote:port" of an HTTP proxy; empty: no proxy, whatever the environment says.
    QString proxy;
    /// A file of the certificate authorities to trust in place of the system's
    /// (a test server's own certificate); empty: the system's authorities.
    QString certificatsCA;
    /// Seconds allowed to connect.
    int delaiConnexion = 30;
    /// Seconds a transfer may stall (no byte at all) before it is given up.
    int delaiInactivite = 60;
};

/// Downloads `url` (http or https; redirections followed within those) into
/// `destination`. The data goes to a temporary file beside it, renamed into
/// place only once complete with status 200: on any failure or cancel the
/// destination is left as it was.
void telecharge(const QString &url, const QString &destination, const Progression &progression = {},
                const Options &options = {});

/// An FTP account.
struct CompteFtp {
    QString hote;
    int port = 21;
    QString utilisateur;
    QString motDePasse;
    /// Explicit TLS ("AUTH TLS" on the ordinary port), the server's certificate checked.
    bool tls = false;
    /// Explicit TLS whenever the server offers it: "AUTH TLS" is tried and,
    /// once accepted, the account and the data go encrypted, the certificate
    /// checked (a certificate that fails stops the transfer); a server that
    /// refuses it gets the plain connection. `tls` requires it instead.
    bool tlsSiPropose = false;
};

/// Sends `fichierLocal` to `cheminDistant` (a path from the account's root,
/// folders separated by "/"), passive mode, binary, replacing a remote file of
/// that name.
void envoieFtp(const CompteFtp &compte, const QString &fichierLocal, const QString &cheminDistant,
               const Progression &progression = {}, const Options &options = {});

/// An outgoing-mail account. With an account name the connection is
/// encrypted, the certificate checked: TLS from the start on port 465, else
/// STARTTLS required; without one, no authentication and no encryption.
struct CompteSmtp {
    enum class Chiffrement { SelonPort, Implicite, StartTls };
    QString hote;
    int port = 587;
    QString utilisateur;
    QString motDePasse;
    /// With an account: TLS from the start or STARTTLS; by default, implicit on 465 only.
    Chiffrement chiffrement = Chiffrement::SelonPort;
};

/// Whether the connection of this account starts in TLS.
bool tlsImplicite(const CompteSmtp &compte);

/// One HTML message.
struct Courriel {
    QString expediteur;
    QStringList destinataires;
    QString objet;
    QString html;
    /// Full paths of the files to attach.
    QStringList piecesJointes;
};

/// The message as it goes on the wire: MIME headers (subject encoded, no
/// line break in any header), the HTML part, then each attachment in base64.
/// Throws Erreur (Configuration or Fichier) for an unusable address or an
/// attachment that cannot be read.
QByteArray composeCourriel(const Courriel &courriel, const QDateTime &date);

/// Sends the message through the account's server.
void envoieCourriel(const CompteSmtp &compte, const Courriel &courriel, const Options &options = {});

/// An address usable in a header: one "local@domain" without blank, control
/// character, "<", ">" or ",".
bool adresseValide(const QString &adresse);

} // namespace net
