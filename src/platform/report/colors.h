#pragma once
// Colours as the pharmacy's data stores them: Windows colour values whose
// bytes from high to low are blue, green and red (255 red, 65280 green,
// 16711680 blue, 16777215 white). The one place where they become QColor.

#include <QColor>

namespace report {

/// Colour of a stored colour value (the top byte is ignored).
QColor colorFromBgr(qint64 value);
/// Stored colour value of a colour.
qint64 bgrFromColor(const QColor &color);
/// A stored colour where 0 means "none": white for 0, else the colour.
QColor storedColorOrWhite(qint64 value);

} // namespace report
