/*
 * Reads outgoing-server settings from serveurs.ini in the application folder and sends mail
 * through the net layer. ValeurServeurs is the single reader: it trims every value and gives empty
 * text when the file or key is missing. LitServeurFtp and EnvoyerEmail build net account and
 * option structures from those values. EnvoyerEmail turns configuration and net::Erreur failures
 * into returned French text instead of letting them escape.
 */
#include "drugs/envoiemail.h"

#include "data/globals.h"
#include "platform/net/net.h"
#include "platform/settings/keystore.h"
#include "platform/ui/commande.h"

#include <QDir>
#include <QFileInfo>

// Pieces are split on ';' and empty ones dropped, so "a.pdf;;b.pdf;" gives two paths. Pieces are
// not trimmed, so " b.pdf" keeps its leading space.
QStringList GetAttachments(const QString &piecesJointes)
{
    QStringList r;
    for (const QString &p : piecesJointes.split(QLatin1Char(';')))
        if (!p.isEmpty())
            r << p;
    return r;
}

QString ValeurServeurs(const QString &groupe, const QString &cle)
{
    const QString fichier = QDir(RepApplication).filePath(QStringLiteral("serveurs.ini"));
    // An empty RepApplication gives nothing, even if a serveurs.ini exists in the working
    // directory.
    if (RepApplication.isEmpty() || !QFileInfo::exists(fichier))
        return QString();
    const settings::KeyStore serveurs(fichier, groupe);
    return serveurs.readString(cle).trimmed();
}

std::optional<CompteServeurFtp> LitServeurFtp(const QString &groupe)
{
    CompteServeurFtp s;
    s.compte.hote = ValeurServeurs(groupe, QStringLiteral("hote"));
    s.compte.utilisateur = ValeurServeurs(groupe, QStringLiteral("utilisateur"));
    s.compte.motDePasse = ValeurServeurs(groupe, QStringLiteral("motdepasse"));
    // All three values are required; without any one of them the group counts as not configured.
    if (s.compte.hote.isEmpty() || s.compte.utilisateur.isEmpty() || s.compte.motDePasse.isEmpty())
        return std::nullopt;
    const QString port = ValeurServeurs(groupe, QStringLiteral("port"));
    // A missing port keeps the account's default. A port that is present but not a number, or out
    // of range such as "70000", rejects the whole server instead of falling back to the default.
    if (!port.isEmpty()) {
        bool ok = false;
        s.compte.port = port.toInt(&ok);
        if (!ok || s.compte.port < 1 || s.compte.port > 65535)
            return std::nullopt;
    }
    // Only "exige" sets tls, in any letter case. tlsSiPropose is always set, so encryption is
    // still used whenever the server offers it.
    s.compte.tls = ValeurServeurs(groupe, QStringLiteral("tls")).compare(QLatin1String("exige"), Qt::CaseInsensitive) == 0;
    s.compte.tlsSiPropose = true;
    const QString certificats = ValeurServeurs(groupe, QStringLiteral("certificats"));
    if (!certificats.isEmpty())
        s.options.certificatsCA = QDir(RepApplication).absoluteFilePath(certificats);
    return s;
}

QString EnvoyerEmail(const QString &texte, const QString &emailFrom, const QString &emailTo, const QString &objet,
                     bool avecInteraction, const QString &piecesJointes, qint64 portSmtp)
{
    Q_UNUSED(avecInteraction);
    // 0 selects 587. A negative value or one above 65535 is refused before any setting is read.
    if (portSmtp == 0)
        portSmtp = 587;
    if (portSmtp < 1 || portSmtp > 65535)
        return QStringLiteral("Le port d'envoi des emails %1 n'est pas valide (1 à 65535).").arg(portSmtp);

    net::CompteSmtp compte;
    compte.hote = ValeurServeurs(QStringLiteral("Smtp"), QStringLiteral("hote"));
    // Only the host is required here; the user and password may be empty.
    if (compte.hote.isEmpty())
        return QStringLiteral("L'envoi des emails n'est pas configuré : le serveur d'envoi manque dans « serveurs.ini ».");
    compte.port = int(portSmtp);
    compte.utilisateur = ValeurServeurs(QStringLiteral("Smtp"), QStringLiteral("utilisateur"));
    compte.motDePasse = ValeurServeurs(QStringLiteral("Smtp"), QStringLiteral("motdepasse"));
    net::Options options;
    const QString certificats = ValeurServeurs(QStringLiteral("Smtp"), QStringLiteral("certificats"));
    if (!certificats.isEmpty())
        options.certificatsCA = QDir(RepApplication).absoluteFilePath(certificats);

    net::Courriel courriel;
    courriel.expediteur = emailFrom.trimmed();
    courriel.destinataires = {emailTo.trimmed()};
    courriel.objet = objet;
    courriel.html = texte;
    courriel.piecesJointes = GetAttachments(piecesJointes);

    // The wait cursor is scoped to the sending and ends on both return paths.
    ui::CurseurAttente attente;
    try {
        net::envoieCourriel(compte, courriel, options);
        return QString();
    } catch (const net::Erreur &e) {
        return e.message();
    }
}
