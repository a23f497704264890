#pragma once
// Names in the order a French reader expects: a letter with or without its
// accent or cedilla in the same place ("ÇELIK" beside "CELIK", "ÉLOI" before
// "EMERY"), "Œ" and "Æ" read as two letters, capitals and small letters
// together. Every connection knows it as the collation "FRANCAIS"; the lists'
// ORDER BY clauses ask for it on their name columns through ParNom. The
// stored texts and the columns' own comparison (NOCASE, used by "=" and
// by the indexes) stay as they are: nothing in a file's schema names the
// collation, so any other program still opens and reads the dossier.

#include <QString>
#include <QStringView>

struct sqlite3;

namespace db {

/// The collation's name in SQL.
inline constexpr char CollationNoms[] = "FRANCAIS";

/// < 0, 0 or > 0 as a comes before, with or after b. Letters first without
/// accents and case; then a word without accents before its accented
/// spelling. Texts that differ only by case compare equal, as the dossier's
/// own comparisons hold them: the next column of the ORDER BY decides.
int CompareNoms(QStringView a, QStringView b);

/// "colonne COLLATE FRANCAIS": a name column in an ORDER BY clause.
QString ParNom(const QString &colonne);

/// Registers the collation on an open engine handle (every Connection does).
bool InstalleOrdreNoms(sqlite3 *handle);

} // namespace db
