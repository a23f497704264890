/*
 * Reads dates written in delimited text files into optional values. When a date is written but
 * cannot be read, the caller's warning is added to the file's list. Also trims trailing spaces
 * from a text.
 */
#include "exchange/lecturetexte.h"

#include "exchange/regles.h"
#include "platform/rtl/format.h"

namespace lecture {

std::optional<rtl::TDateTime> DateAAAAMMJJ(const QString &texte, const QString &erreur, FichierLu &fichier)
{
    rtl::TDateTime d = 0;
    switch (LitDateAAAAMMJJ(texte, d)) {
    case EtatDate::Lue: return d;
    case EtatDate::Vide: return std::nullopt;
    case EtatDate::Illisible: break;
    }
    fichier.avertissements << erreur;
    return std::nullopt;
}

std::optional<rtl::TDateTime> DateJJMMAAAASilence(const QString &texte)
{
    rtl::TDateTime d = 0;
    if (texte.trimmed().isEmpty() || !rtl::TryStrToDate(texte.trimmed(), d))
        return std::nullopt;
    return d;
}

std::optional<rtl::TDateTime> DateJJMMAAAA(const QString &texte, const QString &erreur, FichierLu &fichier)
{
    // A blank date is unset with no warning; only a date that is written but unreadable warns.
    if (texte.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<rtl::TDateTime> d = DateJJMMAAAASilence(texte);
    if (!d)
        fichier.avertissements << erreur;
    return d;
}

QString SansBlancsFinaux(QStringView texte)
{
    // Only the space character is dropped: tabs and other blanks at the end stay.
    qsizetype n = texte.size();
    while (n > 0 && texte.at(n - 1) == QLatin1Char(' '))
        --n;
    return texte.left(n).toString();
}

} // namespace lecture
