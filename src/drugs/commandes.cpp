/*
 * Keeps supply orders and the pharmacy's supplier coordinates in the drug base, and sends orders
 * by e-mail. CoordonneesBdc reads and writes the first T_PARAM row. Commandes makes an order with
 * one line per catalogue article, then reads, edits and deletes it. Envoie reads the order, asks
 * the user through Prompts, reads the coordinates again, builds the body and subject, and sends.
 * It stamps DATEENVOI only when the sending function returns an empty error string, the only
 * failure signal such a function gives.
 */
#include "drugs/commandes.h"

#include "drugs/envoiemail.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"

#include <QSqlQuery>

namespace {

// A NULL column gives an empty QString.
QString texte(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A header text on one line: line breaks typed in a box become blanks.
QString uneLigne(const QString &t)
{
    QString r = t;
    // Every control character, tab included, becomes a blank, so a subject never spans lines.
    for (QChar &c : r)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return r;
}

Commandes::FonctionEnvoi envoiParDefaut()
{
    // Adapts EnvoyerEmail to the five arguments of FonctionEnvoi. The two it does not take are
    // passed as false and an empty string.
    return [](const QString &texte, const QString &de, const QString &a, const QString &objet, qint64 port) {
        return EnvoyerEmail(texte, de, a, objet, false, QString(), port);
    };
}

} // namespace

// --- coordinates ----------------------------------------------------------

CoordonneesBdc CoordonneesBdc::Lit(db::Connection &dib)
{
    // Only the row with the lowest NOPARAM is read. An empty table gives empty texts and port 0,
    // which Refus then refuses.
    CoordonneesBdc c;
    QSqlQuery q = dib.run(db::parseSql(QStringLiteral(
                              "select CODECLIENT, NOMCLIENT, EMAILCLIENT, ADRESSE, CP, VILLE, TEL, PORTSMTP "
                              "from T_PARAM order by NOPARAM")),
                          {});
    if (q.next()) {
        c.codeClient = texte(q.value(0));
        c.nomClient = texte(q.value(1));
        c.emailClient = texte(q.value(2));
        c.adresse = texte(q.value(3));
        c.cp = texte(q.value(4));
        c.ville = texte(q.value(5));
        c.tel = texte(q.value(6));
        c.portSmtp = q.value(7).toLongLong();
    }
    dib.checkRead(q, QStringLiteral("T_PARAM"));
    return c;
}

bool CoordonneesBdc::Completes() const
{
    // A code, name or e-mail of blanks only counts as missing.
    return !codeClient.trimmed().isEmpty() && !nomClient.trimmed().isEmpty() && !emailClient.trimmed().isEmpty();
}

QString CoordonneesBdc::Refus() const
{
    if (!Completes())
        return QStringLiteral("Le code, nom et adresse Email sont requis");
    if (portSmtp < 0 || portSmtp > 65535)
        return QStringLiteral("Le port d'envoi des emails doit être compris entre 0 et 65535");
    return QString();
}

void CoordonneesBdc::Ecrit(db::Connection &dib) const
{
    const QString refus = Refus();
    // The check runs before the transaction opens, so refused coordinates write nothing.
    if (!refus.isEmpty())
        throw std::runtime_error(refus.toStdString());
    db::Transaction tr(dib);
    // An empty table first gets a default row. The update below then hits the row with the lowest
    // NOPARAM, the same row Lit reads.
    if (dib.scalar(QStringLiteral("select count(*) from T_PARAM")).toLongLong() == 0)
        dib.exec(QStringLiteral("INSERT INTO T_PARAM DEFAULT VALUES"));
    // Code and e-mail are stored trimmed; the other texts are stored as typed.
    dib.exec(QStringLiteral("update T_PARAM set CODECLIENT = ?, NOMCLIENT = ?, EMAILCLIENT = ?, ADRESSE = ?, CP = ?, "
                            "VILLE = ?, TEL = ?, PORTSMTP = ? "
                            "where NOPARAM = (select min(NOPARAM) from T_PARAM)"),
             {codeClient.trimmed(), nomClient, emailClient.trimmed(), adresse, cp, ville, tel, portSmtp});
    tr.commit();
}

// --- orders ---------------------------------------------------------------

qint64 Commandes::Nouvelle(rtl::TDateTime aujourdhui)
{
    db::Transaction tr(m_dib);
    // The qint64 cast drops the time of day, so 45000.75 is stored as 45000. DATEENVOI 0 marks the
    // order as not sent.
    m_dib.exec(QStringLiteral("insert into T_COMMANDE (DATECOMMANDE, DATEENVOI) values (?, 0)"),
               {double(qint64(aujourdhui))});
    // The number is read before the line insert, which would otherwise leave the last line's id
    // there.
    const qint64 no = m_dib.lastInsertId();
    // Each catalogue article becomes one line in NOARTICLE order, with QTE not set here. The first
    // lines therefore follow the catalogue.
    m_dib.exec(QStringLiteral("insert into T_LIGNEBDC (NOBDC, CODE, LIBELLE) "
                              "select ?, CODEART, LIBELLE from T_ARTICLE order by NOARTICLE"),
               {no});
    tr.commit();
    return no;
}

CommandeBdc Commandes::Lit(qint64 noCommande)
{
    CommandeBdc c;
    {
        QSqlQuery q = m_dib.run(db::parseSql(QStringLiteral(
                                    "select NOCOMMANDE, DATECOMMANDE, REMARQUE, DATEENVOI from T_COMMANDE "
                                    "where NOCOMMANDE = :no")),
                                {noCommande});
        if (!q.next()) {
            // checkRead sees the query first; only after it is the missing order reported by a
            // throw.
            m_dib.checkRead(q, QStringLiteral("T_COMMANDE"));
            throw std::runtime_error(QStringLiteral("La commande n° %1 n'existe plus.").arg(noCommande).toStdString());
        }
        c.noCommande = q.value(0).toLongLong();
        c.dateCommande = q.value(1).toDouble();
        c.remarque = texte(q.value(2));
        c.dateEnvoi = q.value(3).toDouble();
    }
    QSqlQuery q = m_dib.run(db::parseSql(QStringLiteral(
                                "select NOLIGNEBDC, CODE, LIBELLE, QTE from T_LIGNEBDC where NOBDC = :no "
                                "order by NOLIGNEBDC")),
                            {noCommande});
    while (q.next()) {
        LigneBdc l;
        l.noLigne = q.value(0).toLongLong();
        l.code = texte(q.value(1));
        l.libelle = texte(q.value(2));
        // A NULL QTE stays an empty optional, which is not the same as a typed 0.
        if (!q.value(3).isNull())
            l.qte = q.value(3).toLongLong();
        c.lignes.push_back(l);
    }
    m_dib.checkRead(q, QStringLiteral("T_LIGNEBDC"));
    return c;
}

void Commandes::Supprime(qint64 noCommande)
{
    db::Transaction tr(m_dib);
    // A missing order reads as NULL, hence 0, so the deletes below run and remove no rows.
    const double envoi = m_dib.scalar(QStringLiteral("select DATEENVOI from T_COMMANDE where NOCOMMANDE = ?"),
                                      {noCommande}).toDouble();
    if (envoi != 0)
        throw std::runtime_error("Cette commande a été envoyée. Impossible de la supprimer");
    m_dib.exec(QStringLiteral("delete from T_LIGNEBDC where NOBDC = ?"), {noCommande});
    m_dib.exec(QStringLiteral("delete from T_COMMANDE where NOCOMMANDE = ?"), {noCommande});
    tr.commit();
}

void Commandes::EcritEntete(qint64 noCommande, rtl::TDateTime date, const QString &remarque)
{
    // Unlike Nouvelle, the date here is stored as given, time of day included.
    m_dib.exec(QStringLiteral("update T_COMMANDE set DATECOMMANDE = ?, REMARQUE = ? where NOCOMMANDE = ?"),
               {date, remarque, noCommande});
}

void Commandes::EcritQuantite(qint64 noLigne, std::optional<qint64> qte)
{
    // Zero is accepted. An empty optional writes NULL, which clears the quantity.
    if (qte && *qte < 0)
        throw std::runtime_error("La quantité doit être un nombre entier positif ou nul.");
    m_dib.exec(QStringLiteral("update T_LIGNEBDC set QTE = ? where NOLIGNEBDC = ?"),
               {qte ? QVariant(*qte) : QVariant(), noLigne});
}

void Commandes::MarqueEnvoyee(qint64 noCommande, rtl::TDateTime quand)
{
    m_dib.exec(QStringLiteral("update T_COMMANDE set DATEENVOI = ? where NOCOMMANDE = ?"), {quand, noCommande});
}

qint64 Commandes::TotalFranco(const CommandeBdc &c)
{
    qint64 total = 0;
    // Only the first four lines count, and a missing quantity counts as 0. Quantities 1, empty, 2,
    // 0 and 5 give 3, which meets FrancoDePort; the fifth line is ignored.
    for (size_t i = 0; i < c.lignes.size() && i < 4; ++i)
        total += c.lignes[i].qte.value_or(0);
    return total;
}

QString Commandes::CorpsHtml(const CommandeBdc &c, const CoordonneesBdc &coord)
{
    auto h = [](const QString &t) { return t.toHtmlEscaped(); };
    QString r = QStringLiteral("<p>Commande N°") + QString::number(c.noCommande) + QStringLiteral("<br>")
                + QStringLiteral("Code client : ") + h(coord.codeClient) + QStringLiteral("<br>")
                + QStringLiteral("Date : ") + rtl::FormatDateTime(QStringLiteral("dd/MM/yyyy"), c.dateCommande)
                + QStringLiteral("<br>") + QStringLiteral("Remarque : ") + h(c.remarque) + QStringLiteral("<br>")
                + QStringLiteral("<br></p>") + QStringLiteral("<table>");
    for (const LigneBdc &l : c.lignes) {
        // value_or(0) treats an empty quantity and 0 alike, so *l.qte below is read only when it
        // is set.
        if (l.qte.value_or(0) == 0)
            continue;
        // Each row has five cells: quantity, a dash, code, a dash and label.
        r += QStringLiteral("<tr>") + QStringLiteral("<td>") + QString::number(*l.qte) + QStringLiteral(" </td>")
             + QStringLiteral("<td>") + QStringLiteral(" - ") + QStringLiteral(" </td>") + QStringLiteral("<td>  ")
             + h(l.code) + QStringLiteral("</td>") + QStringLiteral("<td>") + QStringLiteral(" - ")
             + QStringLiteral(" </td>") + QStringLiteral("<td>  ") + h(l.libelle) + QStringLiteral("</td>")
             + QStringLiteral("</tr>");
    }
    return r + QStringLiteral("</table>");
}

QString Commandes::Objet(const CoordonneesBdc &coord)
{
    return uneLigne(QStringLiteral("Commande Pharmacie ") + coord.codeClient + QStringLiteral(" - ") + coord.nomClient);
}

ResultatEnvoi Commandes::Envoie(qint64 noCommande, ui::Prompts &prompts, const rtl::Clock &horloge,
                                const FonctionEnvoi &envoi)
{
    const CommandeBdc c = Lit(noCommande);
    // A sent order is sent again only after the user answers yes.
    if (c.Envoyee()
        && !prompts.yesNo(QStringLiteral("Cette commande a déjà été envoyée. Voulez vous la renvoyer à nouveau ?")))
        return ResultatEnvoi::Abandonnee;
    // Below the carriage minimum the user is warned, but the steps go on to the confirmation.
    if (TotalFranco(c) < FrancoDePort) {
        prompts.beep();
        prompts.warning(QStringLiteral("Attention, vous n'avez pas atteint le franco de port\nMinimum 3 cartons panachés"));
    }
    if (!prompts.yesNo(QStringLiteral("Confirmez vous l'envoi de la commande ?")))
        return ResultatEnvoi::Abandonnee;

    // The coordinates are read from the base at sending time, not taken from any window.
    const CoordonneesBdc coord = CoordonneesBdc::Lit(m_dib);
    const QString adresse = ValeurServeurs(QStringLiteral("Commandes"), QStringLiteral("adressecommande"));
    QString erreur;
    // Without a configured address the sending function is never called, and the order fails with
    // that message.
    if (adresse.isEmpty())
        erreur = QStringLiteral("l'adresse de commande du fournisseur n'est pas configurée dans « serveurs.ini ».");
    else
        erreur = (envoi ? envoi : envoiParDefaut())(CorpsHtml(c, coord), coord.emailClient, adresse, Objet(coord),
                                                     coord.portSmtp);
    if (!erreur.isEmpty()) {
        prompts.beep();
        prompts.warning(QStringLiteral("La commande n'a pas pu être envoyée. Erreur ") + erreur);
        // On failure DATEENVOI is left alone, so a later attempt does not ask the resend question.
        return ResultatEnvoi::Echec;
    }
    // Stamped when the server has the message: the questions and the sending
    // may have taken a while since the click.
    MarqueEnvoyee(noCommande, horloge.now());
    prompts.information(QStringLiteral("La commande a été envoyée avec succès"));
    return ResultatEnvoi::Envoyee;
}

void Commandes::EnvoieTest(const CoordonneesBdc &coord, ui::Prompts &prompts, const FonctionEnvoi &envoi)
{
    const QString texte = QStringLiteral("<p>Test d'envoi commande Velmaquorin<br></p>") + QStringLiteral("<p> Port : ")
                          + QString::number(coord.portSmtp) + QStringLiteral("<br></p>");
    const QString objet = uneLigne(QStringLiteral("Test Commande Velmaquorin ") + coord.codeClient
                                   + QStringLiteral(" - ") + coord.nomClient);
    const FonctionEnvoi envoie = envoi ? envoi : envoiParDefaut();
    QStringList bilan;
    bool echec = false;
    const QString adresseTest = ValeurServeurs(QStringLiteral("Commandes"), QStringLiteral("adressetest"));
    // The maker's test address goes first, then the pharmacy's trimmed e-mail. An empty address
    // counts as a failure and is not sent, and each address is tried whatever happened to the
    // other.
    for (const QString &a : {adresseTest, coord.emailClient.trimmed()}) {
        if (a.isEmpty()) {
            bilan << QStringLiteral("L'adresse de test n'est pas configurée dans « serveurs.ini ».");
            echec = true;
            continue;
        }
        const QString erreur = envoie(texte, coord.emailClient, a, objet, coord.portSmtp);
        if (erreur.isEmpty()) {
            bilan << QStringLiteral("Message de test envoyé à %1.").arg(a);
        } else {
            bilan << QStringLiteral("Échec de l'envoi à %1 : %2").arg(a, erreur);
            echec = true;
        }
    }
    // All the outcomes are shown together: as a warning with a beep when any address failed,
    // otherwise as information.
    if (echec) {
        prompts.beep();
        prompts.warning(bilan.join(QLatin1Char('\n')));
    } else {
        prompts.information(bilan.join(QLatin1Char('\n')));
    }
}
