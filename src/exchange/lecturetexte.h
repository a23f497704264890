#pragma once
// What the readers of delimited text files share besides regles.h: dates that
// warn when they cannot be read, trailing blanks, blank lines.

#include "exchange/enregistrements.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace lecture {

/// A date written "YYYYMMDD": unset when empty; unset with the warning
/// `erreur` when it cannot be read.
std::optional<rtl::TDateTime> DateAAAAMMJJ(const QString &texte, const QString &erreur, FichierLu &fichier);
/// A date written "DD/MM/YYYY", the same way.
std::optional<rtl::TDateTime> DateJJMMAAAA(const QString &texte, const QString &erreur, FichierLu &fichier);
/// A date written "DD/MM/YYYY", unset when it cannot be read, without a word.
std::optional<rtl::TDateTime> DateJJMMAAAASilence(const QString &texte);

/// The text without its trailing blanks.
QString SansBlancsFinaux(QStringView texte);

/// A line of blanks only, which the readers pass over.
inline bool LigneBlanche(const QString &ligne) { return ligne.trimmed().isEmpty(); }

/// The sex a social security number gives: its first figure 2 is a woman.
inline QString SexeDuNumero(const QString &noSecu)
{
    return noSecu.startsWith(QLatin1Char('2')) ? QStringLiteral("Féminin") : QStringLiteral("Masculin");
}

} // namespace lecture
