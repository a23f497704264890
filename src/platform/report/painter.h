#pragma once
// Painting the page model on any device: screen pictures, printers, PDF.

#include "platform/report/pagemodel.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

class QPainter;

namespace report {

/// Paints a page; pxPerMm is the device's resolution in pixels per millimetre.
void paintPage(QPainter &p, const Page &page, double pxPerMm);
/// Page layout (no margins) of a page of that size in millimetres.
QPageLayout pageLayoutFor(const QSizeF &mm);
/// The page as a picture at the given resolution (white background).
QImage renderPage(const Page &page, double dpi);
/// Writes the document as a PDF file (replaced whole, or left as it was on failure).
bool writePdf(const Document &doc, const QString &path, QString *error = nullptr);

} // namespace report
