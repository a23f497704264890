#pragma once
// Where a text of a page really leaves ink: its lines as the painters set
// them (painter.cpp), at the size the engine chose, each placed by the
// item's alignment and bounded by its glyphs. A page is checked with it for
// texts that run out of their box, off the paper or over something else.

#include "platform/report/pagemodel.h"

#include <QRectF>

#include <vector>

namespace report {

/// The ink of a text or rich text item, in millimetres on the page: one
/// rectangle per line that prints something, bounding that line's glyphs
/// (a line of blanks leaves none). Plain texts are bounded glyph by glyph;
/// rich text by its laid-out lines (their height, their text's width).
/// Turned texts give their rectangles turned onto the page. Empty for other
/// kinds of items.
std::vector<QRectF> textInkMm(const PageItem &item);

} // namespace report
