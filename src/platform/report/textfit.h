#pragma once
// Fitting texts into their boxes. The engine, not the painter, decides where
// a wrapped text breaks and at what size it prints, measuring on the fixed
// device of fonts.h; the painters then draw exactly those lines.
//
// The one rule every form gets, for every text the engine fits (a wrapped
// one, or one given a floor): the text wraps (where its element wraps), then
// shrinks 0.5 pt at a time down to the floor its form sets, then is cut
// after its last whole word that holds and ended by "…" (kCutMark); the page
// item keeps the whole text (PageItem::cutFrom) and the print call names it
// once the pages are out. A list's row may first grow for its texts
// (GrowingRow, report.h). Only a text that must never be cut stays whole and,
// when it does not fit even at its floor, is an overflow
// (PageItem::overflow) that the print call refuses: a dose, a quantity, a
// count, a date, which a cut would turn into another figure. Such a text is
// one its element keeps whole (TextElement::keepWhole, RichText::keepWhole),
// or one that reads as figures (readsAsFigures).
//
// Break rules of a wrapped text (a pill count must never be split or lost):
//  - at blanks (dropped at the end of a line; a no-break space is no blank);
//  - at explicit newlines ("\n", "\r\n", "\r"): paragraphs are kept;
//  - after the list separators '-' and ';' ("1-2-3" may break as "1-2-" /
//    "3"); a hyphen separates only after a letter, a digit or a closing mark:
//    one that begins a token (at the start, after a blank, a separator or an
//    opening bracket) is a sign, so "-5", "(-5)" and "1;-5" keep their "-5";
//  - never at ',', '.', '/', ':' or inside a word: "1,5", "0.5", "1/4",
//    "14:00" stay whole, even when they are wider than the box.

#include "platform/report/fonts.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QTextDocument;

namespace report {

/// Room kept free at the right of a box when the engine measures lines, so a
/// device that draws a little wider than the 600 dpi measure does not spill.
constexpr double kWidthSafetyMm = 0.2;

/// Lines of a text broken, by the rules above, to fit widthMm in a font
/// (kWidthSafetyMm is not deducted here). A token wider than the box stands
/// alone on its line. An empty text gives one empty line.
QStringList breakLines(const QString &text, const FontSpec &font, double widthMm);

/// Height in millimetres of a block of that many lines in a font, as the
/// painters set them (line height, leading between lines).
double linesHeightMm(int lines, const FontSpec &font);

/// Sizes a text is tried at: its font's size, then 0.5 pt smaller each time
/// down to the floor (the floor itself last). No floor (0) or a floor at or
/// above the size: the size alone.
std::vector<double> shrinkSizes(double sizePt, double minSizePt);

struct FittedText {
    QStringList lines;       // the lines to print
    double sizePt = 0;       // the size they print at
    bool overflow = false;   // they do not fit even at the floor
};

/// Lays a text out in a box of boxMm (width, height). Wrapped: broken into
/// lines that must fit the width and, together, the height. Not wrapped: its
/// own lines (explicit newlines only) must fit the width; the height is not
/// checked. Tried at each of shrinkSizes(font.sizePt, minSizePt); the first
/// size that fits wins, else the floor with overflow set.
FittedText fitText(const QString &text, const FontSpec &font, const QSizeF &boxMm, bool wrap, double minSizePt);

/// Mark ending a text cut to fit its box (fitTextCut, fitRichTextCut).
inline const QString kCutMark = QStringLiteral("…");

/// A text that reads as figures: it holds a digit and no letter ("1 1/2",
/// "14:00", "12/03/2024", "1-2-3", "2,5 + 1", "06 12 34 56 78"). Cut after a
/// word it would read as another figure: the engine never cuts it, whatever
/// its element says.
bool readsAsFigures(const QString &text);

/// fitText, and when the text does not fit even at the floor: its longest
/// beginning that fits at the floor, ended after a whole word (a blank, or a
/// list separator '-' or ';') and followed by kCutMark; `cut` is then set. A
/// first word that does not fit alone is cut inside, so something of the
/// text always prints. An empty text, or one that fits, is never cut.
struct CutText : FittedText {
    bool cut = false;
};
CutText fitTextCut(const QString &text, const FontSpec &font, const QSizeF &boxMm, bool wrap, double minSizePt);

struct FittedRichText {
    QString html;            // the HTML to print (sizes scaled when shrunk)
    double sizePt = 0;       // the default font's size
    bool overflow = false;
};

/// Lays rich text out at the width of its box and fits its height the same
/// way: when it shrinks, the default font and every size the HTML sets are
/// scaled together. A word wider than the box does not fit either.
FittedRichText fitRichText(const QString &html, const FontSpec &font, const QSizeF &boxMm, double minSizePt);

/// fitRichText, and when the text does not fit even at the floor: its
/// longest beginning that fits at the floor, ended after a whole word (a
/// blank, a line break, a list separator) and followed by kCutMark in the
/// look of the last character kept (colours and weights of the lines kept);
/// `cut` is then set. As fitTextCut, something of the text always prints.
struct CutRichText : FittedRichText {
    bool cut = false;
};
CutRichText fitRichTextCut(const QString &html, const FontSpec &font, const QSizeF &boxMm, double minSizePt);

/// The height, in millimetres, a wrapped text takes in a box widthMm wide
/// and heightMm high as designed, that may grow to maxLines lines of its
/// font's size (a list's row, GrowingRow): the designed height when it holds
/// there, else the least height that holds it at its size, then at sizes
/// down to its floor, keeping the room the design left round its lines;
/// the height of maxLines lines when nothing holds it (it is then cut there).
double grownHeightMm(const QString &text, const FontSpec &font, double minSizePt, double widthMm, double heightMm,
                     int maxLines);

/// Sets a document up as rich text is painted and measured: no margin, the
/// default font, lines broken at word boundaries only, textWidth in pixels of
/// the document's paint device.
void setUpRichText(QTextDocument &doc, const QString &html, const FontSpec &font, double textWidth);

} // namespace report
