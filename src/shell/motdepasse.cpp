/*
 * Turns passwords into salted PBKDF2-SHA256 digests for storage. It checks a typed password
 * against such a digest or against a value still kept in clear. HacheMotDePasse draws a random
 * salt and joins the prefix, rounds, salt and digest with '$'. VerifieMotDePasse splits that
 * string back and derives again with the stored rounds and salt.
 */
#include "shell/motdepasse.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kPrefixe = QStringLiteral("pbkdf2-sha256");
// Kept in each stored value, so a later version may raise it for new passwords.
constexpr int kTours = 20000;
constexpr int kTailleSel = 16;
constexpr int kTailleCle = 32;

QByteArray Derive(const QString &motDePasse, const QByteArray &sel, int tours)
{
    // The password is upper-cased before hashing, so "secret" and "Secret" give the same digest.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, motDePasse.toUpper().toUtf8(), sel,
                                              tours, kTailleCle);
}

// Constant-time comparison: the time taken says nothing of where the digests differ.
bool Egaux(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

} // namespace

QString HacheMotDePasse(const QString &motDePasse)
{
    QByteArray sel(kTailleSel, '\0');
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sel.data()), kTailleSel / 4);
    return kPrefixe + QLatin1Char('$') + QString::number(kTours) + QLatin1Char('$') +
           QString::fromLatin1(sel.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(Derive(motDePasse, sel, kTours).toBase64());
}

bool EstMotDePasseHache(const QString &stocke)
{
    return stocke.startsWith(kPrefixe + QLatin1Char('$'));
}

bool VerifieMotDePasse(const QString &stocke, const QString &tape)
{
    if (!EstMotDePasseHache(stocke))
        return stocke.toUpper() == tape.toUpper();
    const QStringList parts = stocke.split(QLatin1Char('$'));
    // Expects four parts: prefix, rounds, salt, digest. Base 64 never contains '$', so a
    // well-formed value always splits into exactly four.
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int tours = parts[1].toInt(&ok);
    // The rounds come from the stored value, not kTours, so digests written with another count
    // still verify. Counts outside 1 to 10,000,000 are refused.
    if (!ok || tours < 1 || tours > 10'000'000)
        return false;
    const QByteArray sel = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray attendu = QByteArray::fromBase64(parts[3].toLatin1());
    if (sel.isEmpty() || attendu.size() != kTailleCle)
        return false;
    return Egaux(Derive(tape, sel, tours), attendu);
}
