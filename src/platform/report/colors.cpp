/*
 * Converts stored BGR integers to QColor and back: red in the low byte, blue in the third.
 * Example: 255 gives red.
 */
#include "platform/report/colors.h"

namespace report {

QColor colorFromBgr(qint64 value)
{
    const quint32 v = quint32(value & 0xFFFFFF);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 bgrFromColor(const QColor &color)
{
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

QColor storedColorOrWhite(qint64 value)
{
    // 0 also reads as black here.
    return value == 0 ? QColor(Qt::white) : colorFromBgr(value);
}

} // namespace report
