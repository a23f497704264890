/*
 * Lists, downloads and deletes files on an FTP server and downloads the answer to an HTTP(S) POST,
 * all through libcurl. Each public function first builds its French failure prefix and checks the
 * host, folders and file name. It then creates one Echange, which owns the easy handle and the
 * options all exchanges share, adds protocol-specific options and calls execute, which turns a
 * libcurl failure into Erreur. Downloads go through ecritFichier into a QSaveFile that is opened
 * before the transfer and committed by metEnPlace only after success. On failure the QSaveFile is
 * not committed, so the previous destination file stays as it was.
 */
#include "platform/net/distant.h"
#include "platform/net/curlcommun.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>


namespace net {

namespace {

// One exchange: a libcurl handle with what they all share (IPv4, time
// limits, no proxy unless given, certificates checked, progress and cancel).
class Echange {
public:
    Echange(const Options &options, const Progression &progression) : m_progression(progression)
    {
        // Runs before curl_easy_init, which needs the library already started.
        interne::initialiseCurl();
        m_h = curl_easy_init();
        if (!m_h)
            throw Erreur(Cause::Configuration, QStringLiteral("La bibliothèque réseau n'a pas pu démarrer."));
        // The error buffer starts empty so execute can tell whether libcurl filled it.
        m_erreur[0] = 0;
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_ERRORBUFFER, m_erreur);
        set(CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
        set(CURLOPT_CONNECTTIMEOUT, long(options.delaiConnexion));
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, long(options.delaiInactivite));
        // Kept in a member for the handle's lifetime. libcurl treats an empty proxy string as "use
        // no proxy", environment variables included.
        m_proxy = options.proxy.toUtf8();
        set(CURLOPT_PROXY, m_proxy.constData());
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.certificatsCA.isEmpty()) {
            m_ca = QFile::encodeName(options.certificatsCA);
            set(CURLOPT_CAINFO, m_ca.constData());
        }
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, &Echange::progres);
        set(CURLOPT_XFERINFODATA, this);
    }
    ~Echange()
    {
        curl_easy_cleanup(m_h);
        // Freed after the handle, since the handle refers to the command list until cleanup.
        curl_slist_free_all(m_commandes);
    }
    Echange(const Echange &) = delete;
    Echange &operator=(const Echange &) = delete;

    template <typename T> void set(CURLoption option, T valeur)
    {
        // A refused option throws at once, so a handle is never run with a partial setup.
        const CURLcode c = curl_easy_setopt(m_h, option, valeur);
        if (c != CURLE_OK)
            throw Erreur(Cause::Configuration,
                         QStringLiteral("Option réseau refusée : %1.").arg(QString::fromUtf8(curl_easy_strerror(c))));
    }

    /// FTP: the account, passive mode, binary.
    void compte(const CompteFtp &c)
    {
        m_utilisateur = c.utilisateur.toUtf8();
        m_motDePasse = c.motDePasse.toUtf8();
        set(CURLOPT_PROTOCOLS_STR, "ftp");
        // Without a user name libcurl logs in with its anonymous default.
        if (!c.utilisateur.isEmpty()) {
            set(CURLOPT_USERNAME, m_utilisateur.constData());
            set(CURLOPT_PASSWORD, m_motDePasse.constData());
        }
        if (c.tls) {
            set(CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            set(CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        }
        set(CURLOPT_FTPPORT, static_cast<const char *>(nullptr));
        set(CURLOPT_TRANSFERTEXT, 0L);
    }

    /// A raw FTP command sent once logged in, before the folder is changed.
    void commande(const QByteArray &texte)
    {
        // libcurl does not copy the list, so it is kept in m_commandes until the destructor.
        m_commandes = curl_slist_append(m_commandes, texte.constData());
        set(CURLOPT_QUOTE, m_commandes);
    }

    long reponse() const
    {
        long code = 0;
        // Stays 0 when no reply was received.
        curl_easy_getinfo(m_h, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    void execute(const QString &quoi)
    {
        const CURLcode c = curl_easy_perform(m_h);
        if (c == CURLE_OK)
            return;
        const auto [cause, texte] = interne::raisonDe(c);
        const long statut = reponse();
        // A cancellation gets a short message without the server reply or libcurl's detail.
        if (cause == Cause::Annule)
            throw Erreur(cause, QStringLiteral("%1 : %2.").arg(quoi, texte), statut);
        QStringList details;
        if (statut > 0)
            details << QStringLiteral("réponse du serveur %1").arg(statut);
        const QString detail = QString::fromUtf8(m_erreur).trimmed();
        // libcurl's own error text is preferred; the generic text for the code is used only when
        // it is empty.
        details << (detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(c)) : detail);
        throw Erreur(cause, QStringLiteral("%1 : %2 (%3).").arg(quoi, texte, details.join(QStringLiteral(" ; "))),
                     statut);
    }

private:
    static int progres(void *moi, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto *e = static_cast<Echange *>(moi);
        if (!e->m_progression)
            return 0;
        // Upload figures are ignored; returning 1 when the callback refuses makes libcurl stop the
        // transfer.
        return e->m_progression(qint64(dlnow), qint64(dltotal)) ? 0 : 1;
    }

    CURL *m_h = nullptr;
    char m_erreur[CURL_ERROR_SIZE];
    Progression m_progression;
    QByteArray m_proxy, m_ca, m_utilisateur, m_motDePasse;
    curl_slist *m_commandes = nullptr;
};

bool sansControle(const QString &texte)
{
    for (const QChar c : texte)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// The host of an FTP account, checked.
void verifieCompte(const CompteFtp &c, const QString &quoi)
{
    // A host with a '/' or a control character would change the built URL, so it is rejected like
    // an empty one.
    if (c.hote.trimmed().isEmpty() || !sansControle(c.hote) || c.hote.contains(QLatin1Char('/')))
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : le serveur n'est pas renseigné.").arg(quoi));
    if (c.port < 1 || c.port > 65535)
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : port %2 invalide.").arg(quoi).arg(c.port));
}

// The folders of a remote path, each a plain name.
QStringList partiesDossier(const QString &dossier, const QString &quoi)
{
    // Empty parts are skipped, so "/a//b/" gives ["a", "b"]; a "." or ".." part, as in "a/../b",
    // is refused.
    const QStringList parties = dossier.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool sain = sansControle(dossier);
    for (const QString &p : parties)
        sain = sain && p != QLatin1String(".") && p != QLatin1String("..");
    if (!sain)
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : dossier distant « %2 » invalide.").arg(quoi, dossier));
    return parties;
}

void verifieNom(const QString &nom, const QString &quoi)
{
    if (nom.isEmpty() || !sansControle(nom) || nom.contains(QLatin1Char('/')) || nom.contains(QLatin1Char('\\'))
        || nom == QLatin1String(".") || nom == QLatin1String(".."))
        throw Erreur(Cause::Configuration, QStringLiteral("%1 : nom de fichier distant invalide.").arg(quoi));
}

// "ftp://host:port/folder/.../" then the encoded name, if any.
QByteArray adresseFtp(const CompteFtp &c, const QStringList &dossier, const QString &nom = QString())
{
    QUrl base;
    base.setScheme(QStringLiteral("ftp"));
    base.setHost(c.hote.trimmed());
    base.setPort(c.port);
    // Each folder is percent-encoded and followed by '/', so a space becomes %20 and a '/' cannot
    // appear inside a part.
    QByteArray a = base.toEncoded() + '/';
    for (const QString &p : dossier)
        a += QUrl::toPercentEncoding(p) + '/';
    if (!nom.isEmpty())
        a += QUrl::toPercentEncoding(nom);
    return a;
}

size_t ajouteMemoire(char *donnees, size_t taille, size_t nombre, void *moi)
{
    static_cast<QByteArray *>(moi)->append(donnees, qsizetype(taille * nombre));
    // Returning the full count tells libcurl that every byte was taken.
    return taille * nombre;
}

struct Reception {
    Echange *echange;
    QSaveFile *fichier;
    bool http = false;
};

size_t ecritFichier(char *donnees, size_t taille, size_t nombre, void *moi)
{
    auto *r = static_cast<Reception *>(moi);
    const qint64 n = qint64(taille * nombre);
    // The body of a refusal (an error page) is read and dropped.
    if (r->http && (r->echange->reponse() < 200 || r->echange->reponse() > 299))
        return size_t(n);
    // A short write returns 0, which makes libcurl stop with a write error.
    return r->fichier->write(donnees, n) == n ? size_t(n) : 0;
}

QSaveFile *ouvreDestination(QSaveFile &f, const QString &quoi)
{
    // The file is never written in place when no temporary file can be made; open fails instead.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        throw Erreur(Cause::Fichier, QStringLiteral("%1 : le fichier « %2 » ne peut pas être écrit (%3).")
                                         .arg(quoi, QDir::toNativeSeparators(f.fileName()), f.errorString()));
    return &f;
}

void metEnPlace(QSaveFile &f, const QString &quoi)
{
    if (!f.commit())
        throw Erreur(Cause::Fichier, QStringLiteral("%1 : le fichier « %2 » n'a pas pu être mis en place (%3).")
                                         .arg(quoi, QDir::toNativeSeparators(f.fileName()), f.errorString()));
}

} // namespace

QStringList listeFtp(const CompteFtp &compte, const QString &dossier, const Options &options)
{
    const QString quoi = QStringLiteral("La lecture du dossier FTP de %1 a échoué").arg(compte.hote.trimmed());
    verifieCompte(compte, quoi);
    const QStringList parties = partiesDossier(dossier, quoi);
    // No progress callback: a listing cannot be cancelled through Progression.
    Echange e(options, {});
    e.compte(compte);
    const QByteArray adresse = adresseFtp(compte, parties);
    QByteArray reponse;
    e.set(CURLOPT_URL, adresse.constData());
    // Asks for names only (NLST), which nomsListeFtp splits one per line.
    e.set(CURLOPT_DIRLISTONLY, 1L);
    e.set(CURLOPT_WRITEFUNCTION, &ajouteMemoire);
    e.set(CURLOPT_WRITEDATA, &reponse);
    e.execute(quoi);
    return nomsListeFtp(reponse);
}

QStringList nomsListeFtp(const QByteArray &reponse)
{
    QStringList noms;
    // One name a line, CR LF or LF; the names are UTF-8 (RFC 2640) when
    // they decode as such, else the server's 8-bit code page.
    for (QByteArray ligne : reponse.split('\n')) {
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        if (ligne.isEmpty())
            continue;
        const QString utf8 = QString::fromUtf8(ligne);
        noms << (utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(ligne) : utf8);
    }
    return noms;
}

void recoitFtp(const CompteFtp &compte, const QString &dossier, const QString &nom, const QString &destination,
               const Progression &progression, const Options &options)
{
    const QString quoi = QStringLiteral("Le téléchargement de « %1 » depuis le serveur FTP %2 a échoué")
                             .arg(nom, compte.hote.trimmed());
    verifieCompte(compte, quoi);
    const QStringList parties = partiesDossier(dossier, quoi);
    verifieNom(nom, quoi);
    QSaveFile fichier(destination);
    // The destination is opened before connecting, so an unwritable path fails without any network
    // exchange.
    ouvreDestination(fichier, quoi);
    Echange e(options, progression);
    e.compte(compte);
    Reception r{&e, &fichier, false};
    const QByteArray adresse = adresseFtp(compte, parties, nom);
    e.set(CURLOPT_URL, adresse.constData());
    e.set(CURLOPT_WRITEFUNCTION, &ecritFichier);
    e.set(CURLOPT_WRITEDATA, &r);
    e.execute(quoi); // a failure drops the temporary file with QSaveFile
    metEnPlace(fichier, quoi);
}

void supprimeFtp(const CompteFtp &compte, const QString &dossier, const QString &nom, const Options &options)
{
    const QString quoi =
        QStringLiteral("La suppression de « %1 » sur le serveur FTP %2 a échoué").arg(nom, compte.hote.trimmed());
    verifieCompte(compte, quoi);
    const QStringList parties = partiesDossier(dossier, quoi);
    verifieNom(nom, quoi);
    Echange e(options, {});
    e.compte(compte);
    // Sent once logged in, before any change of folder: the path from the login folder.
    e.commande("DELE " + (parties + QStringList{nom}).join(QLatin1Char('/')).toUtf8());
    // The URL names only the server, and NOBODY stops any listing or transfer: the exchange is the
    // login and the DELE command.
    const QByteArray adresse = adresseFtp(compte, {});
    e.set(CURLOPT_URL, adresse.constData());
    e.set(CURLOPT_NOBODY, 1L);
    e.execute(quoi);
}

void posteHttp(const QString &url, const QByteArray &corps, const QString &destination,
               const Progression &progression, const Options &options)
{
    const QUrl u(url.trimmed());
    const QString quoi = QStringLiteral("Le téléchargement depuis %1 a échoué")
                             .arg(u.host().isEmpty() ? QStringLiteral("« %1 »").arg(url) : u.host());
    const QString schema = u.scheme().toLower();
    // Only http and https URLs with a host pass; anything else fails before any file is opened.
    if (!u.isValid() || u.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        throw Erreur(Cause::Configuration,
                     QStringLiteral("%1 : adresse invalide (seules les adresses http et https sont admises).").arg(quoi));
    QSaveFile fichier(destination);
    ouvreDestination(fichier, quoi);
    Echange e(options, progression);
    Reception r{&e, &fichier, true};
    const QByteArray adresse = u.toEncoded();
    e.set(CURLOPT_URL, adresse.constData());
    // Both the first request and every redirection are limited to http and https, with at most
    // five redirections.
    e.set(CURLOPT_PROTOCOLS_STR, "http,https");
    e.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    e.set(CURLOPT_FOLLOWLOCATION, 1L);
    // A POST answered by a redirection stays a POST.
    e.set(CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    e.set(CURLOPT_MAXREDIRS, 5L);
    e.set(CURLOPT_USERAGENT, kAgentWebCopy);
    e.set(CURLOPT_POST, 1L);
    e.set(CURLOPT_POSTFIELDS, corps.constData());
    // The explicit size lets the body hold zero bytes; without it libcurl would measure it as a C
    // string.
    e.set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corps.size()));
    e.set(CURLOPT_WRITEFUNCTION, &ecritFichier);
    e.set(CURLOPT_WRITEDATA, &r);
    e.execute(quoi);
    const long statut = e.reponse();
    // libcurl reports success for any completed HTTP reply, so the status is checked here.
    // Throwing before metEnPlace leaves the destination unchanged.
    if (statut < 200 || statut > 299)
        throw Erreur(Cause::Statut, QStringLiteral("%1 : le serveur a répondu %2.").arg(quoi).arg(statut), statut);
    metEnPlace(fichier, quoi);
}

} // namespace net
