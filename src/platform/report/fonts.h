#pragma once
// Fonts of the report forms. Forms name the fonts of the original sheets
// ("Arial", "Arial Narrow"); they are mapped here, once, to the metric-
// compatible Liberation fonts shipped with the system.

#include <QFont>
#include <QSizeF>
#include <QString>

class QPaintDevice;

namespace report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

/// Installed family that stands for a family named by a form.
QString mappedFamily(const QString &family);
/// The QFont of a font description (point size; resolution comes from the device).
QFont toQFont(const FontSpec &desc);
/// Size in millimetres of one line of text in a font (width of the text,
/// height of the line).
QSizeF textSizeMm(const QString &text, const FontSpec &desc);

/// Resolution of the device every text is measured and laid out on, so that
/// a layout never depends on the screen or the printer.
constexpr int kMeasureDpi = 600;
/// That device (a small picture at kMeasureDpi).
QPaintDevice &measureDevice();

} // namespace report
