#include "platform/db/ordrenoms.h"

#include <sqlite3.h>

namespace db {

namespace {

/// The letters of a name without accents or case: each character in its
/// compatibility decomposition with its marks dropped, the ligatures spelt
/// out, then case-folded.
QString Lettres(QStringView s)
{
    QString plat;
    plat.reserve(s.size() + 2);
    for (const QChar c : s) {
        switch (c.unicode()) {
        case 0x0152: case 0x0153: plat += QLatin1String("oe"); continue;   // Œ œ
        case 0x00C6: case 0x00E6: plat += QLatin1String("ae"); continue;   // Æ æ
        case 0x00DF: plat += QLatin1String("ss"); continue;                 // ß
        default: break;
        }
        if (c.unicode() < 0x80) {
            plat += c.toLower();
            continue;
        }
        const QString d = c.decomposition().isEmpty() ? QString(c)
                                                      : QString(c).normalized(QString::NormalizationForm_KD);
        for (const QChar e : d)
            if (e.category() != QChar::Mark_NonSpacing && e.category() != QChar::Mark_SpacingCombining
                && e.category() != QChar::Mark_Enclosing)
                plat += e;
    }
    return plat.toCaseFolded();
}

int Signe(int v) { return (v > 0) - (v < 0); }

bool Ascii(const char *t, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(t[i]) >= 0x80)
            return false;
    return true;
}

char Minuscule(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

/// Two texts of plain ASCII: the same order as CompareNoms, without a copy.
int CompareAscii(const char *a, int na, const char *b, int nb)
{
    const int n = na < nb ? na : nb;
    for (int i = 0; i < n; ++i) {
        const char x = Minuscule(a[i]), y = Minuscule(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (na != nb)
        return na < nb ? -1 : 1;
    return 0;
}

int Collation(void *, int na, const void *a, int nb, const void *b)
{
    const char *ta = static_cast<const char *>(a);
    const char *tb = static_cast<const char *>(b);
    if (Ascii(ta, na) && Ascii(tb, nb))
        return CompareAscii(ta, na, tb, nb);
    return CompareNoms(QString::fromUtf8(ta, na), QString::fromUtf8(tb, nb));
}

} // namespace

int CompareNoms(QStringView a, QStringView b)
{
    if (int r = Signe(Lettres(a).compare(Lettres(b))))
        return r;
    // Texts that differ only by case are one name, one service, one doctor
    // (as the dossier's comparisons hold them): the next column decides.
    return Signe(a.toString().toCaseFolded().compare(b.toString().toCaseFolded()));
}

QString ParNom(const QString &colonne)
{
    return colonne + QStringLiteral(" COLLATE ") + QLatin1String(CollationNoms);
}

bool InstalleOrdreNoms(sqlite3 *handle)
{
    return handle
        && sqlite3_create_collation_v2(handle, CollationNoms, SQLITE_UTF8, nullptr, &Collation, nullptr) == SQLITE_OK;
}

} // namespace db
