#pragma once
// The drug search of the chooser: what the user types in the search box
// becomes a query on the reference drug table, whose codes and labels are
// stored scrambled.
//
// A text that begins with a digit (or any character sorting below "A", or
// nothing at all) is a code: 13 characters search the 13-digit code, any other
// length the 7-digit code; a scanned GS1 text (longer than 13) is first cut to
// the 13-digit code it carries. Any other text is a name: one word finds the
// labels beginning with it; two words (split at the first space) the labels
// beginning with the first and holding the second anywhere. Archived drugs are
// never found. Favourites come first, then the labels in their stored order.
//
// Every value is bound: the typed text is scrambled, then its LIKE wildcards
// are escaped, so that no character typed or produced by the scrambling acts
// as a quote or a wildcard.

#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace db { class Connection; }

struct RechercheBcb {
    /// The text the search box shows after the search: upper-cased, and cut
    /// to the 13-digit code of a scanned GS1 text.
    QString saisie;
    /// The query text: four lines.
    QString sql;
    /// Value of each named parameter of the query.
    std::vector<std::pair<QString, QVariant>> parametres;
    /// Plain second word of a two-word name. The query tries it at both
    /// parities of position; the rows it lets through are kept only when the
    /// decoded label really holds the word.
    QString secondMot;
    bool deuxMots = false;
};

/// Column the results are sorted by, after the favourites.
inline const QString TriRechercheBcb = QStringLiteral("LibelleMedoc");

/// The query of a search box text.
RechercheBcb ConstruitRechercheBcb(const QString &texte);

/// Points the dataset at the search (text, parameters, and the second-word
/// check as its filter) and opens it.
void OuvreRechercheBcb(db::Dataset &q, const RechercheBcb &r);

/// Escapes the LIKE wildcards ("%", "_") and the escape character itself with
/// EchappementLike, so that the text matches only itself.
QString EchappeLike(const QString &texte);
inline const QString EchappementLike = QStringLiteral("\\");

/// The out-of-date notice of the chooser: "Votre base de données est du
/// <date>. Pour la mettre à jour, cliquez ici" when the date of the drug base
/// (the label of its "***" row) is more than 60 days before `aujourdhui`;
/// empty when it is recent, missing or not a date.
QString BandeauMiseAJour(db::Connection &c, rtl::TDateTime aujourdhui);
