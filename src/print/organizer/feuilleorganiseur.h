#pragma once
// What the organizer cards' forms share, whatever the card: the mini-HTML of
// their coloured lines made safe and turned into rich text, the colour of a
// line by its kind, the dossier logo of the compartments, and the rule of
// seven day rows a page.

#include "print/organizer/lignesprint.h"

#include "platform/report/fonts.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace report { class Report; }

/// A name or remark made safe for the sheets' mini-HTML: "<" and ">" become
/// single angle quotes, as NettoieTexte does, so no text is taken for a tag.
QString SansBalises(const QString &texte);

/// The sheets' mini-HTML as rich text for a report element, in its font;
/// the break after the last line is left out, so that no empty line takes
/// the room of a text.
QString RichTexteFeuille(const QString &miniHtml, const report::FontSpec &police);

/// A box's coloured lines (mini-HTML, one entry each, ending with "<br>") as
/// rich text for a box of that size in millimetres, when `total` entries are
/// due and `lignes` holds the first of them: every line given while they
/// hold there, down to `plancher` points; otherwise as many as hold. When
/// fewer than `total` are shown, the line `marque(others)` comes after them,
/// so a box never leaves entries out unsaid, and a sheet is never refused
/// for the number of its lines.
QString RichTexteBorne(const QStringList &lignes, int total, const std::function<QString(int)> &marque,
                       const report::FontSpec &police, const QSizeF &boiteMm, double plancher);
/// The outside-organizer box of a card's header: its lines, bounded as
/// above, with the mark of the list that names them all.
QString RichTexteHorsPilulier(const QStringList &lignes, const report::FontSpec &police, const QSizeF &boiteMm,
                              double plancher);
/// The same for a plain wrapped text box: lines joined by line breaks.
QString TexteHorsPilulierBorne(const QStringList &lignes, const report::FontSpec &police, const QSizeF &boiteMm,
                               double plancher);
/// The line after those that hold: " +++ 2 autres : voir la liste « Hors
/// pilulier et Au besoin »".
QString MarqueAutresHorsPilulier(int autres);

/// Colour of a compartment line: blue as needed, else green manual, else red
/// outside the organizer; none of them: empty.
QString CouleurLigne(bool aubesoin, bool manuel, bool horsPil);

/// The dossier logo for the compartments: a JPEG is brought to a longer
/// side of 320 pixels and its copy written to the work file `tempo`; any
/// other picture is taken as it is. A null picture when it cannot be read.
QImage LogoAlveole(const QString &fichier, const QString &tempo);

/// Where the sheets keep their copy of the logo: "tempo" in the application folder.
QString FichierTempo();

/// Whether seven day rows fit under the page header of a page of the form
/// with its current page setup.
bool SeptJoursTiennent(report::Report &feuille);

/// Makes the form start a new page before staged row 8, whatever its margins.
void ForceSecondePage(report::Report &feuille);
