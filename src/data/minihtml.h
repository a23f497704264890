#pragma once
// The small HTML the sheets build their coloured texts in (a drug line
// wrapped in <FONT color="#FF0000"> ... </FONT><br>, headings, bold, lists),
// turned into rich text that a report element can draw.
//
// Understood: FONT (size, color), H1..H7, B, I, U, BR, UL, LI. Every other
// tag is ignored; "&" is an ordinary character; carriage returns and line
// feeds of the text are skipped (BR makes the lines).

#include <QColor>
#include <QFont>
#include <QString>

class QTextDocument;

/// Point size of a FONT size attribute: 1 -> 6, 2 -> 9, 3 -> 12, 4 -> 15,
/// 5 -> 18, 6 -> 22, any other whole number -> 30.
int TailleTitre(int taille);

/// Colour of a "#RRGGBB" text (hexadecimal, either case); an invalid colour
/// for any other text.
QColor CouleurHtml(const QString &texte);

/// Replaces the content of `document` by the rich text of the mini-HTML
/// `texte`. The document's default font is the font of the text before the
/// first tag and the one FONT and headings start from. A size attribute that
/// is not a whole number and a colour that is not "#RRGGBB" are ignored.
void HtmlVersRichEdit(const QString &texte, QTextDocument &document);

/// The same text as Qt rich-text HTML starting from `police`, for a report
/// element that takes HTML (QTextDocument::setHtml gives it back).
QString HtmlVersRichText(const QString &texte, const QFont &police);
