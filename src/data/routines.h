#pragma once
// Small shared routines every part of the program calls: numbers read from
// text, fixed-width texts, cleaning of imported texts, month arithmetic, file
// copy, identifiers and the path of a plan's PDF copy.

#include "platform/rtl/datetime.h"

#include <QChar>
#include <QString>

#include <cstdint>

/// The real a text holds; "," or "." accepted as the decimal separator.
/// Empty or unreadable text gives 0.
double ChaineVersReel(const QString &text);

/// The character repeated count times; "" when count <= 0.
QString RepeteCaractere(QChar c, int count);
/// The text cut to the width when longer, else padded with blanks to it.
QString CadreGauche(const QString &text, int largeur);
/// The value in fixed notation with that many decimals (French separator),
/// blanks in front up to the width; a longer text is returned whole.
QString ReelFormate(std::uint16_t largeur, int decimales, long double valeur);
/// A text made safe for a field of a separated file: every ";", double quote
/// and "," becomes a blank, DOS accented letters become Windows ones, "<" and
/// ">" become single angle quotes. Every file written for an outside system
/// cleans its free texts with it.
QString NettoieTexte(const QString &text);
/// The same cleaning for a text printed on a sheet, but a comma between two
/// digits is kept: a dose "0,5" prints "0,5", not "0 5".
QString NettoieTexteFeuille(const QString &text);
/// Every blank replaced by "0".
QString EspacesEnZeros(const QString &text);
/// Last day of the date's month, at 00:00.
rtl::TDateTime FinDeMois(rtl::TDateTime date);
/// Whole months from d1 to d2, days ignored:
/// (year2 - year1) * 12 + (month2 - month1).
int EcartMois(rtl::TDateTime d1, rtl::TDateTime d2);
/// Copies a file; true when the copy is complete. The same file (however
/// spelled) is refused. The destination is replaced only once the whole copy is
/// written: a failed copy leaves it as it was.
bool CopieFichier(const QString &source, const QString &destination);
/// "OUI" or "NON".
QString OuiNon(bool valeur);
/// The text without its trailing blanks, but never shorter than one character.
QString SupprimeEspacesFin(const QString &text);
/// Every carriage return and every line feed replaced by one blank each.
QString RemplaceRetoursLigne(const QString &text);
/// "hh:nn" of the time of day; "??" for 0.
QString HeureMinute(rtl::TDateTime valeur);
/// A new GUID "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in capitals; "" when none can be made.
QString NouveauGUID();
/// Makes the file writable when it is read-only; true when it is (now) writable,
/// false for a missing file or a failure.
bool RetireLectureSeule(const QString &chemin);
/// The text + "-" + the date as "dd/mm/yy"; the text alone when the date is 0.
QString AjouteDateCourte(const QString &text, rtl::TDateTime date);
/// The folder of the open dossier's PDF copies of printed plans:
/// <application folder>/piluliers/<dossier name without its extension>.
QString DossierArchivesPdf();
/// Path of a printed plan's PDF copy:
/// <application folder>/piluliers/<dossier name>/<prefix><yyyymmddhhnnss>-<number 00000>.pdf
QString CheminArchivePdf(const QString &prefixe, int numero, const rtl::Clock &horloge = rtl::clock());
