// The MIME text of an outgoing message.

#include "net.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace net {

namespace {

// MIME lines end in CR LF, also used to fold long header values.
const QByteArray crlf("\r\n");

bool ascii(const QString &texte)
{
    // Only printable ASCII from 0x20 to 0x7e passes, so a tab or line break also fails.
    for (const QChar c : texte)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A subject or a name: every control character (line breaks included)
// becomes a blank, so that nothing can add a header.
QString uneLigne(const QString &texte)
{
    QString r = texte;
    for (QChar &c : r)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return r;
}

// "Subject: " value: plain when it is short ASCII, else encoded words of
// UTF-8 in base64, each whole characters, folded one per line.
QByteArray enTete(const QString &texte)
{
    const QString t = uneLigne(texte);
    // A plain subject containing "=?" is encoded too, since it could otherwise be read as the
    // start of an encoded word.
    if (ascii(t) && t.size() <= 900 && !t.contains(QLatin1String("=?")))
        return t.toLatin1();
    QByteArrayList mots;
    QByteArray morceau;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // a surrogate pair stays in one word
        qsizetype n = (t.at(i).isHighSurrogate() && i + 1 < t.size()) ? 2 : 1;
        const QByteArray c = t.mid(i, n).toUtf8();
        i += n - 1;
        // At most 45 bytes per word: 45 bytes give 60 base64 characters, plus the 10 of
        // "=?UTF-8?B?" and the 2 of "?=", so each word is at most 72 characters. A character's
        // bytes are never split between words.
        if (morceau.size() + c.size() > 45) {
            mots << "=?UTF-8?B?" + morceau.toBase64() + "?=";
            morceau.clear();
        }
        morceau += c;
    }
    if (!morceau.isEmpty() || mots.isEmpty())
        mots << "=?UTF-8?B?" + morceau.toBase64() + "?=";
    // Joining with CR LF plus a space folds the header; the leading blank marks each following
    // line as a continuation.
    return mots.join(crlf + ' ');
}

QByteArray base64EnLignes(const QByteArray &donnees)
{
    const QByteArray b = donnees.toBase64();
    QByteArray r;
    // Room for the base64 text plus one CR LF per 76-character line and a spare one for the last
    // partial line.
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    // Each line holds at most 76 base64 characters and ends in CR LF, including the last.
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + crlf;
    return r;
}

QByteArray nomDePiece(const QString &nom)
{
    const QString n = uneLigne(nom);
    // The quoted form is used only for ASCII without '"' or '\'. Other names use the extended
    // form, e.g. "é.pdf" becomes filename*=UTF-8''%C3%A9.pdf.
    if (ascii(n) && !n.contains(QLatin1Char('"')) && !n.contains(QLatin1Char('\\')))
        return "filename=\"" + n.toLatin1() + '"';
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(n);
}

} // namespace

bool adresseValide(const QString &adresse)
{
    // Exactly one '@' with a non-empty part on each side, and no whitespace, angle brackets,
    // comma, semicolon, quote, parentheses, square brackets or backslash anywhere.
    static const QRegularExpression forme(QStringLiteral("^[^@\\s<>,;\"()\\[\\]\\\\]+@[^@\\s<>,;\"()\\[\\]\\\\]+$"));
    return adresse.size() <= 254 && ascii(adresse) && forme.match(adresse).hasMatch();
}

QByteArray composeCourriel(const Courriel &courriel, const QDateTime &date)
{
    // All addresses are checked before any attachment is read. Only the address shown in the error
    // message is flattened with uneLigne.
    if (!adresseValide(courriel.expediteur))
        throw Erreur(Cause::Configuration,
                     QStringLiteral("L'adresse de l'expéditeur « %1 » n'est pas valide.").arg(uneLigne(courriel.expediteur)));
    if (courriel.destinataires.isEmpty())
        throw Erreur(Cause::Configuration, QStringLiteral("Le courriel n'a aucun destinataire."));
    for (const QString &a : courriel.destinataires)
        if (!adresseValide(a))
            throw Erreur(Cause::Configuration,
                         QStringLiteral("L'adresse du destinataire « %1 » n'est pas valide.").arg(uneLigne(a)));

    struct Piece {
        QString nom;
        QByteArray type;
        QByteArray donnees;
    };
    QList<Piece> pieces;
    QMimeDatabase types;
    // Every attachment is read whole into memory before the text is built; the first unreadable
    // one aborts with Cause::Fichier.
    for (const QString &chemin : courriel.piecesJointes) {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            throw Erreur(Cause::Fichier, QStringLiteral("La pièce jointe « %1 » ne peut pas être lue (%2).")
                                             .arg(QDir::toNativeSeparators(chemin), f.errorString()));
        pieces.append({QFileInfo(chemin).fileName(), types.mimeTypeForFile(chemin).name().toLatin1(), f.readAll()});
    }

    // The C locale keeps day and month names in English whatever the user's language.
    const QLocale c = QLocale::c();
    // Seconds to minutes, then hours and minutes: 7200 s gives 120 and "+0200", -16200 s gives
    // -270 and "-0430".
    const int decalage = date.offsetFromUtc() / 60;
    const QByteArray zone = QStringLiteral("%1%2%3")
                                .arg(decalage < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                .arg(qAbs(decalage) / 60, 2, 10, QLatin1Char('0'))
                                .arg(qAbs(decalage) % 60, 2, 10, QLatin1Char('0'))
                                .toLatin1();
    auto *alea = QRandomGenerator::global();
    // Two random 64-bit numbers in base 36 make one token, used both in the Message-ID and in the
    // multipart boundary.
    const QByteArray marque = QByteArray::number(alea->generate64(), 36) + QByteArray::number(alea->generate64(), 36);
    const QByteArray domaine = courriel.expediteur.section(QLatin1Char('@'), 1).toLatin1();

    QByteArray m;
    m += "Date: " + c.toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone + crlf;
    // The addresses passed adresseValide, so they are printable ASCII and toLatin1 keeps them
    // intact.
    m += "From: " + courriel.expediteur.toLatin1() + crlf;
    m += "To: " + courriel.destinataires.join(QStringLiteral(", ")).toLatin1() + crlf;
    m += "Subject: " + enTete(courriel.objet) + crlf;
    m += "Message-ID: <" + marque + '@' + domaine + '>' + crlf;
    m += "MIME-Version: 1.0" + crlf;

    const QByteArray corps = "Content-Type: text/html; charset=UTF-8" + crlf + "Content-Transfer-Encoding: base64" + crlf +
                             crlf + base64EnLignes(courriel.html.toUtf8());
    // Without attachments the message is a single HTML part whose headers follow the main ones
    // directly.
    if (pieces.isEmpty())
        return m + corps;

    const QByteArray limite = "=_velma_" + marque;
    m += "Content-Type: multipart/mixed; boundary=\"" + limite + '"' + crlf + crlf;
    // The HTML part comes first; every part is preceded by "--" and the boundary.
    m += "--" + limite + crlf + corps;
    for (const Piece &p : pieces) {
        m += "--" + limite + crlf;
        m += "Content-Type: " + (p.type.isEmpty() ? QByteArray("application/octet-stream") : p.type) + crlf;
        m += "Content-Transfer-Encoding: base64" + crlf;
        m += "Content-Disposition: attachment; " + nomDePiece(p.nom) + crlf + crlf;
        m += base64EnLignes(p.donnees);
    }
    // The boundary followed by "--" closes the multipart body.
    m += "--" + limite + "--" + crlf;
    return m;
}

} // namespace net
