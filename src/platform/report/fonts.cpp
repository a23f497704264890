/*
 * Maps the font names forms use to installed families, builds QFonts from FontSpec and measures
 * one line of text in millimetres on a fixed kMeasureDpi image, so measurements never depend on a
 * screen or printer. textSizeMm combines all three and keeps each answer per thread through
 * memoised, keyed by both text and font.
 */
#include "platform/report/fonts.h"

#include "platform/report/memo.h"

#include <QFontMetricsF>
#include <QImage>

namespace report {

QString mappedFamily(const QString &family)
{
    // Trimmed and lowercased, so " ARIAL " matches; an empty name maps to Liberation Sans, and an
    // unknown one is returned as the form spelled it.
    const QString f = family.trimmed().toLower();
    if (f == QLatin1String("arial") || f.isEmpty() || f == QLatin1String("ms sans serif")
        || f == QLatin1String("tahoma") || f == QLatin1String("verdana"))
        return QStringLiteral("Liberation Sans");
    if (f == QLatin1String("arial narrow"))
        return QStringLiteral("Liberation Sans Narrow");
    if (f == QLatin1String("courier new") || f == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    if (f == QLatin1String("times new roman"))
        return QStringLiteral("Liberation Serif");
    return family;
}

QFont toQFont(const FontSpec &desc)
{
    QFont font(mappedFamily(desc.family));
    // A zero or negative size falls back to 10 pt.
    font.setPointSizeF(desc.sizePt > 0 ? desc.sizePt : 10);
    font.setBold(desc.bold);
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPaintDevice &measureDevice()
{
    // Built once, on the first call, and shared by every later measurement.
    static QImage image = [] {
        QImage im(8, 8, QImage::Format_ARGB32);
        // Dots per metre at 600 dpi: 600 / 0.0254 = 23622.05, rounded to 23622.
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        im.setDotsPerMeterX(dpm);
        im.setDotsPerMeterY(dpm);
        return im;
    }();
    return image;
}

namespace {

struct SizeKey {
    QString text;
    FontSpec font;
    bool operator==(const SizeKey &) const = default;
};

size_t qHash(const SizeKey &k, size_t seed = 0)
{
    // Hashes the same two members operator== compares, so equal keys always hash alike.
    return qHashMulti(hashFont(k.font, seed), k.text);
}

} // namespace

QSizeF textSizeMm(const QString &text, const FontSpec &desc)
{
    // The captions and labels of a form are measured again at every sheet.
    thread_local QHash<SizeKey, QSizeF> memo;
    return memoised(memo, SizeKey{text, desc}, [&] {
        QFontMetricsF fm(toQFont(desc), &measureDevice());
        // Millimetres per measuring dot: an advance of 1200 dots is 50.8 mm.
        const double k = 25.4 / kMeasureDpi;
        return QSizeF(fm.horizontalAdvance(text) * k, fm.height() * k);
    });
}

} // namespace report
