#pragma once
// The PDF copy of a laid-out document, drawn by cairo's PDF surface through a
// paint device of our own: every page goes through paintPage exactly as on
// the screen and the printer, while fonts are embedded once per file with
// only the glyphs the pages use, taken from the same font files Qt lays the
// text out with.

#include "platform/report/pagemodel.h"

#include <QString>

class QIODevice;

namespace report {

/// Writes the document as PDF into out (opened for writing). On failure
/// returns false with the reason, in French, in *why.
bool writePdfTo(const Document &doc, QIODevice &out, QString *why = nullptr);

} // namespace report
