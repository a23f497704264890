#pragma once
// Bar codes drawn through libzint, as vectors, so that they stay sharp on
// every device.

#include "platform/report/pagemodel.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace report {

/// Draws a bar code filling the box (device coordinates). rotation 90 turns
/// it to read from bottom to top. False when the text cannot be encoded.
bool drawBarcode(QPainter &p, const QRectF &box, BarcodeKind kind, const QString &text, bool withText,
                 int rotation, double pxPerMm);

/// Whether a text can be drawn as that kind of bar code.
bool canEncode(BarcodeKind kind, const QString &text);

} // namespace report
