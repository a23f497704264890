/*
 * Implements the blocking transfers of net.h on libcurl's easy interface. Each public call checks
 * its inputs, builds a Session (one curl handle carrying timeouts, proxy, certificate checks and
 * the progress callback), sets the options of its protocol, then calls Session::execute, which
 * turns any CURLcode into an Erreur through raisonDe, adding the server's reply code and libcurl's
 * own error text. Data goes out to a QSaveFile, or comes in from a QFile or a memory buffer,
 * through the static callbacks below; each gets its object by pointer, so that object must stay
 * alive until execute returns.
 */
#include "net.h"
#include "curlcommun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace net {

// The message is kept twice: as what() text for std::exception handlers and as a QString for
// callers that show it.
Erreur::Erreur(Cause cause, const QString &message, long statut)
    : std::runtime_error(message.toStdString()), m_cause(cause), m_message(message), m_statut(statut)
{
}

namespace interne {

void initialiseCurl()
{
    static std::once_flag fait;
    // call_once keeps the global init to a single run even when the first sessions start on
    // several threads at once; it has to run before any curl_easy_init.
    std::call_once(fait, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Each listed libcurl code gets a Cause and a short French text that execute appends after its own
// sentence; any code not listed falls to Transfert with a generic text. For example
// CURLE_LOGIN_DENIED gives Authentification.
Raison raisonDe(CURLcode code)
{
    switch (code) {
    // Comes from progres returning 1, that is from a Progression that returned false.
    case CURLE_ABORTED_BY_CALLBACK:
        return {Cause::Annule, QStringLiteral("opération annulée")};
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return {Cause::Configuration, QStringLiteral("adresse du serveur inutilisable")};
    case CURLE_COULDNT_RESOLVE_HOST:
        return {Cause::Connexion, QStringLiteral("serveur introuvable")};
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {Cause::Connexion, QStringLiteral("proxy introuvable")};
    case CURLE_COULDNT_CONNECT:
        return {Cause::Connexion, QStringLiteral("connexion au serveur impossible (serveur arrêté ou injoignable)")};
    case CURLE_OPERATION_TIMEDOUT:
        return {Cause::Connexion, QStringLiteral("le serveur ne répond plus (délai dépassé)")};
    case CURLE_USE_SSL_FAILED:
        return {Cause::Certificat, QStringLiteral("le serveur ne propose pas de connexion chiffrée")};
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return {Cause::Certificat, QStringLiteral("le certificat du serveur n'a pas pu être vérifié")};
    case CURLE_SSL_CONNECT_ERROR:
        return {Cause::Certificat, QStringLiteral("la connexion chiffrée n'a pas pu s'établir")};
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return {Cause::Authentification, QStringLiteral("identifiant ou mot de passe refusé par le serveur")};
    case CURLE_REMOTE_ACCESS_DENIED:
        return {Cause::Statut, QStringLiteral("accès refusé par le serveur")};
    case CURLE_UPLOAD_FAILED:
        return {Cause::Statut, QStringLiteral("le serveur a refusé le fichier")};
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return {Cause::Statut, QStringLiteral("fichier absent du serveur")};
    case CURLE_QUOTE_ERROR:
        return {Cause::Statut, QStringLiteral("le serveur a refusé la commande")};
    case CURLE_FTP_COULDNT_RETR_FILE:
        return {Cause::Statut, QStringLiteral("le serveur n'a pas pu donner le fichier")};
    case CURLE_HTTP_RETURNED_ERROR:
        return {Cause::Statut, QStringLiteral("le serveur a refusé la demande")};
    case CURLE_TOO_MANY_REDIRECTS:
        return {Cause::Statut, QStringLiteral("trop de redirections")};
    case CURLE_READ_ERROR:
        return {Cause::Fichier, QStringLiteral("le fichier à envoyer n'a pas pu être lu")};
    case CURLE_WRITE_ERROR:
        return {Cause::Fichier, QStringLiteral("le fichier reçu n'a pas pu être écrit")};
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return {Cause::Transfert, QStringLiteral("la connexion a été interrompue ou refusée en cours d'échange")};
    default:
        return {Cause::Transfert, QStringLiteral("erreur de transfert")};
    }
}

} // namespace interne

namespace {

using namespace interne;

// One libcurl handle set up with what every transfer shares; the progress
// callback and the error text are kept here for the failure message.
class Session {
public:
    // envoi picks the counters progres reports: upload ones when sending, download ones otherwise.
    // A rate under 1 byte per second held for delaiInactivite seconds makes libcurl stop with
    // CURLE_OPERATION_TIMEDOUT.
    Session(const Options &options, const Progression &progression, bool envoi)
        : m_progression(progression), m_envoi(envoi)
    {
        initialiseCurl();
        m_h = curl_easy_init();
        if (!m_h)
            throw Erreur(Cause::Configuration, QStringLiteral("La bibliothèque réseau n'a pas pu démarrer."));
        // The buffer starts empty so execute can tell whether libcurl wrote a detail into it.
        m_erreur[0] = 0;
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_ERRORBUFFER, m_erreur);
        set(CURLOPT_CONNECTTIMEOUT, long(options.delaiConnexion));
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, long(options.delaiInactivite));
        // An empty proxy text keeps the environment's proxy variables out.
        m_proxy = options.proxy.toUtf8();
        set(CURLOPT_PROXY, m_proxy.constData());
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        // With certificatsCA set, that file takes the place of the default authority store; peer
        // and host checks stay on either way.
        if (!options.certificatsCA.isEmpty()) {
            m_ca = QFile::encodeName(options.certificatsCA);
            set(CURLOPT_CAINFO, m_ca.constData());
        }
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, &Session::progres);
        set(CURLOPT_XFERINFODATA, this);
    }
    // The handle has one owner, which is why copying is deleted below: two copies would clean it
    // up twice.
    ~Session() { curl_easy_cleanup(m_h); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Every option is checked: one that libcurl refuses throws Configuration instead of running a
    // transfer that is only partly set up.
    template <typename T> void set(CURLoption option, T valeur)
    {
        const CURLcode c = curl_easy_setopt(m_h, option, valeur);
        if (c != CURLE_OK)
            throw Erreur(Cause::Configuration,
                         QStringLiteral("Option réseau refusée : %1.").arg(QString::fromUtf8(curl_easy_strerror(c))));
    }

    CURL *handle() const { return m_h; }

    // Last reply code of the server (HTTP status, FTP or SMTP reply); 0 when no code is known.
    long reponse() const
    {
        long code = 0;
        curl_easy_getinfo(m_h, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    /// Runs the transfer; a failure throws with `quoi` ("L'envoi de ... a échoué") first.
    void execute(const QString &quoi)
    {
        const CURLcode c = curl_easy_perform(m_h);
        if (c == CURLE_OK)
            return;
        const Raison r = raisonDe(c);
        const long statut = reponse();
        // A cancel gets its own sentence, with no server details.
        if (r.cause == Cause::Annule)
            throw Erreur(Cause::Annule, QStringLiteral("%1 : opération annulée par l'utilisateur.").arg(quoi), statut);
        QString texte = QStringLiteral("%1 : %2").arg(quoi, r.texte);
        QStringList details;
        // Worked case: with statut 550 and an empty libcurl buffer, texte becomes "quoi : reason
        // (réponse du serveur 550 ; the curl_easy_strerror text)."
        if (statut > 0)
            details << QStringLiteral("réponse du serveur %1").arg(statut);
        // libcurl's buffer names the precise problem, so it is preferred over the generic text of
        // the code.
        const QString detail = QString::fromUtf8(m_erreur).trimmed();
        details << (detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(c)) : detail);
        texte += QStringLiteral(" (%1).").arg(details.join(QStringLiteral(" ; ")));
        throw Erreur(r.cause, texte, statut);
    }

private:
    // libcurl's transfer-progress callback: returning nonzero aborts with
    // CURLE_ABORTED_BY_CALLBACK, which raisonDe maps to Annule. Without a Progression the transfer
    // always goes on.
    static int progres(void *moi, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
    {
        auto *s = static_cast<Session *>(moi);
        if (!s->m_progression)
            return 0;
        const bool suite = s->m_envoi ? s->m_progression(qint64(ulnow), qint64(ultotal))
                                      : s->m_progression(qint64(dlnow), qint64(dltotal));
        return suite ? 0 : 1;
    }

    CURL *m_h = nullptr;
    char m_erreur[CURL_ERROR_SIZE];
    Progression m_progression;
    bool m_envoi;
    QByteArray m_proxy;
    QByteArray m_ca;
};

// Refuses any character below 0x20 and DEL (0x7f), so that a host or path cannot carry a line
// break into the URL; an empty text passes.
bool sansControle(const QString &texte)
{
    for (const QChar c : texte)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// --- download -------------------------------------------------------------

struct Reception {
    // Lets the write callback read the reply code while the body arrives.
    Session *session;
    QSaveFile *fichier;
};

// libcurl write callback. Returning fewer bytes than handed over makes libcurl stop with
// CURLE_WRITE_ERROR, reported as Fichier. The body of a reply other than 200 (a redirection, a
// 404) is counted as taken but never written, so the temporary file holds only the final 200 body.
size_t ecritReception(char *donnees, size_t taille, size_t nombre, void *moi)
{
    auto *r = static_cast<Reception *>(moi);
    const qint64 n = qint64(taille * nombre);
    // The body of a refusal (an error page) is read and dropped.
    if (r->session->reponse() != 200)
        return size_t(n);
    // A short write to disk returns 0 and so ends the transfer.
    return r->fichier->write(donnees, n) == n ? size_t(n) : 0;
}

// --- upload ----------------------------------------------------------------

size_t litFichier(char *tampon, size_t taille, size_t nombre, void *moi)
{
    auto *f = static_cast<QFile *>(moi);
    const qint64 n = f->read(tampon, qint64(taille * nombre));
    // QFile::read gives 0 at the end of the file, which ends the upload; -1 on a read error
    // becomes CURL_READFUNC_ABORT, which stops it.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// The whole message in memory and the offset of the next byte to hand to libcurl.
struct Lecture {
    QByteArray donnees;
    qsizetype position = 0;
};

size_t litMemoire(char *tampon, size_t taille, size_t nombre, void *moi)
{
    auto *l = static_cast<Lecture *>(moi);
    // Copies at most what remains. Example: a 10 000-byte message and a 16 384-byte buffer give 10
    // 000 on the first call and 0 on the second, which tells libcurl the body is over.
    const qsizetype n = qMin(qsizetype(taille * nombre), l->donnees.size() - l->position);
    memcpy(tampon, l->donnees.constData() + l->position, size_t(n));
    l->position += n;
    return size_t(n);
}

} // namespace

// Any failure throws before commit, and the QSaveFile destructor then drops the temporary file.
void telecharge(const QString &url, const QString &destination, const Progression &progression,
                const Options &options)
{
    const QString quoi = QStringLiteral("Le téléchargement de « %1 » a échoué").arg(url);
    const QUrl u(url);
    const QString schema = u.scheme().toLower();
    // Refuses an address with no host or with a scheme other than http or https, such as ftp or
    // file.
    if (!u.isValid() || u.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : adresse invalide.").arg(quoi));

    QSaveFile fichier(destination);
    // With the fallback off, QSaveFile never writes straight into destination when it cannot make
    // a temporary file beside it; open fails instead.
    fichier.setDirectWriteFallback(false);
    if (!fichier.open(QIODevice::WriteOnly))
        throw Erreur(Cause::Fichier, QStringLiteral("%1 : le fichier « %2 » ne peut pas être écrit (%3).")
                                         .arg(quoi, QDir::toNativeSeparators(destination), fichier.errorString()));

    Session s(options, progression, false);
    Reception r{&s, &fichier};
    const QByteArray adresse = u.toEncoded();
    s.set(CURLOPT_URL, adresse.constData());
    // Both the first request and every redirection target are held to http and https.
    s.set(CURLOPT_PROTOCOLS_STR, "http,https");
    s.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    s.set(CURLOPT_FOLLOWLOCATION, 1L);
    s.set(CURLOPT_MAXREDIRS, 5L);
    s.set(CURLOPT_WRITEFUNCTION, &ecritReception);
    s.set(CURLOPT_WRITEDATA, &r);
    s.execute(quoi); // a failure drops the temporary file with QSaveFile
    // No fail-on-error option is set, so a 404 or 500 reply still succeeds for libcurl; the final
    // status is checked here.
    const long statut = s.reponse();
    if (statut != 200)
        throw Erreur(Cause::Statut, QStringLiteral("%1 : le serveur a répondu %2 au lieu de 200.").arg(quoi).arg(statut),
                     statut);
    // commit renames the finished temporary file onto destination.
    if (!fichier.commit())
        throw Erreur(Cause::Fichier, QStringLiteral("%1 : le fichier « %2 » n'a pas pu être mis en place (%3).")
                                         .arg(quoi, QDir::toNativeSeparators(destination), fichier.errorString()));
}

void envoieFtp(const CompteFtp &compte, const QString &fichierLocal, const QString &cheminDistant,
               const Progression &progression, const Options &options)
{
    const QString quoi = QStringLiteral("L'envoi de « %1 » au serveur FTP a échoué").arg(QFileInfo(fichierLocal).fileName());
    // The host goes into the URL authority, so it must be non-blank and free of control characters
    // and "/".
    if (compte.hote.trimmed().isEmpty() || !sansControle(compte.hote) || compte.hote.contains(QLatin1Char('/')))
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : le serveur n'est pas renseigné.").arg(quoi));
    if (compte.port < 1 || compte.port > 65535)
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : port %2 invalide.").arg(quoi).arg(compte.port));

    // Each folder of the remote path is one plain name.
    QStringList parties = cheminDistant.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Empty pieces are dropped first: "//in//a.txt" gives the parts "in" and "a.txt", and a path
    // made only of slashes is refused.
    bool cheminSain = !parties.isEmpty() && sansControle(cheminDistant);
    QByteArray chemin;
    for (const QString &p : parties) {
        // "." or ".." would climb or stay in place, so any such part makes the path invalid.
        if (p == QLatin1String(".") || p == QLatin1String(".."))
            cheminSain = false;
        // Percent-encoding each name keeps a space, "#" or "?" in it from being read as URL
        // syntax; no part contains "/" after the split.
        chemin += '/' + QUrl::toPercentEncoding(p);
    }
    if (!cheminSain)
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : chemin distant « %2 » invalide.").arg(quoi, cheminDistant));

    QFile fichier(fichierLocal);
    if (!fichier.open(QIODevice::ReadOnly))
        throw Erreur(Cause::Fichier, QStringLiteral("%1 : le fichier ne peut pas être lu (%2).").arg(quoi, fichier.errorString()));

    Session s(options, progression, true);
    QUrl base;
    base.setScheme(QStringLiteral("ftp"));
    base.setHost(compte.hote.trimmed());
    base.setPort(compte.port);
    const QByteArray adresse = base.toEncoded() + chemin;
    const QByteArray utilisateur = compte.utilisateur.toUtf8();
    const QByteArray motDePasse = compte.motDePasse.toUtf8();
    s.set(CURLOPT_URL, adresse.constData());
    s.set(CURLOPT_PROTOCOLS_STR, "ftp");
    // Without an account name no credentials are set, and libcurl logs in anonymously.
    if (!compte.utilisateur.isEmpty()) {
        s.set(CURLOPT_USERNAME, utilisateur.constData());
        s.set(CURLOPT_PASSWORD, motDePasse.constData());
    }
    // tls wins over tlsSiPropose: CURLUSESSL_ALL fails when the server refuses AUTH TLS, while
    // CURLUSESSL_TRY falls back to the plain connection.
    if (compte.tls || compte.tlsSiPropose) {
        s.set(CURLOPT_USE_SSL, long(compte.tls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        s.set(CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    }
    // A null FTPPORT keeps libcurl in passive mode.
    s.set(CURLOPT_FTPPORT, static_cast<const char *>(nullptr)); // passive
    s.set(CURLOPT_TRANSFERTEXT, 0L);                              // binary
    // Missing remote folders are created; after a failed MKD the change of folder is tried again,
    // for a folder that appeared in the meantime.
    s.set(CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    s.set(CURLOPT_UPLOAD, 1L);
    s.set(CURLOPT_READFUNCTION, &litFichier);
    s.set(CURLOPT_READDATA, &fichier);
    // With the size given, progress calls report a known total.
    s.set(CURLOPT_INFILESIZE_LARGE, curl_off_t(fichier.size()));
    s.execute(quoi);
}

// Without an account name the connection is never encrypted, so this is false whatever is chosen.
// With SelonPort, port 465 gives true and 587 gives false.
bool tlsImplicite(const CompteSmtp &compte)
{
    if (compte.utilisateur.isEmpty())
        return false;
    switch (compte.chiffrement) {
    case CompteSmtp::Chiffrement::Implicite:
        return true;
    case CompteSmtp::Chiffrement::StartTls:
        return false;
    case CompteSmtp::Chiffrement::SelonPort:
        break;
    }
    return compte.port == 465;
}

void envoieCourriel(const CompteSmtp &compte, const Courriel &courriel, const Options &options)
{
    const QString quoi = QStringLiteral("L'envoi du courriel « %1 » a échoué").arg(courriel.objet.simplified());
    if (compte.hote.trimmed().isEmpty() || !sansControle(compte.hote) || compte.hote.contains(QLatin1Char('/')))
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : le serveur d'envoi n'est pas renseigné.").arg(quoi));
    if (compte.port < 1 || compte.port > 65535)
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : port %2 invalide.").arg(quoi).arg(compte.port));

    // The message is composed before any connection, so an unreadable attachment or unusable
    // address throws before the network is used; its date is the current time.
    Lecture message{composeCourriel(courriel, QDateTime::currentDateTime()), 0};

    const bool chiffre = !compte.utilisateur.isEmpty();
    QUrl base;
    // smtps encrypts from the connection on; smtp combined with CURLUSESSL_ALL below requires
    // STARTTLS.
    base.setScheme(tlsImplicite(compte) ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    base.setHost(compte.hote.trimmed());
    base.setPort(compte.port);
    const QByteArray adresse = base.toEncoded();
    // SMTP's MAIL FROM and RCPT TO take the address between angle brackets.
    const QByteArray de = '<' + courriel.expediteur.toUtf8() + '>';
    const QByteArray utilisateur = compte.utilisateur.toUtf8();
    const QByteArray motDePasse = compte.motDePasse.toUtf8();

    // No Progression is passed, so progres always lets a mail transfer go on.
    Session s(options, {}, true);
    s.set(CURLOPT_URL, adresse.constData());
    s.set(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (chiffre) {
        s.set(CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        s.set(CURLOPT_USERNAME, utilisateur.constData());
        s.set(CURLOPT_PASSWORD, motDePasse.constData());
    }
    s.set(CURLOPT_MAIL_FROM, de.constData());
    // curl_slist_append copies each string, so the temporary QByteArray may die right after the
    // call.
    curl_slist *destinataires = nullptr;
    for (const QString &a : courriel.destinataires)
        destinataires = curl_slist_append(destinataires, ('<' + a.toUtf8() + '>').constData());
    // Frees the recipient list on every exit, including the throw from execute.
    struct Liberation {
        curl_slist *l;
        ~Liberation() { curl_slist_free_all(l); }
    } liberation{destinataires};
    s.set(CURLOPT_MAIL_RCPT, destinataires);
    s.set(CURLOPT_UPLOAD, 1L);
    s.set(CURLOPT_READFUNCTION, &litMemoire);
    s.set(CURLOPT_READDATA, &message);
    s.set(CURLOPT_INFILESIZE_LARGE, curl_off_t(message.donnees.size()));
    s.execute(quoi);
}

} // namespace net
