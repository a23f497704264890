#include "platform/report/ink.h"

#include "platform/report/fonts.h"
#include "platform/report/textfit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace report {

namespace {

constexpr double kMmPerDot = 25.4 / kMeasureDpi;

bool hasInk(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return !c.isSpace(); });
}

QString withoutTrailingBlanks(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

/// The lines of a plain text in its box (in measuring dots, the box's
/// top-left corner at 0, 0), placed as painter.cpp draws them: a wrapped
/// text line by line at the engine's pitch, an unwrapped one as QPainter
/// sets a text in a rectangle (lines at the same pitch, the block aligned).
std::vector<QRectF> plainLines(const PageItem &it, const QSizeF &box)
{
    QString text = it.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QFontMetricsF fm(toQFont(it.font), &measureDevice());
    const double pitch = fm.lineSpacing();
    const double block = fm.height() + (lines.size() - 1) * pitch;
    Qt::Alignment a = it.alignment;
    double y = 0;
    if (a & Qt::AlignBottom)
        y = box.height() - block;
    else if (a & Qt::AlignVCenter)
        y = (box.height() - block) / 2;
    std::vector<QRectF> out;
    for (const QString &line : lines) {
        if (hasInk(line)) {
            // The line is aligned by its whole advance, blanks included; its
            // glyphs begin after its leading blanks and end before its
            // trailing ones (which Qt's tight bounds would count as ink).
            const double advance = fm.horizontalAdvance(line);
            double x = 0;
            if (a & Qt::AlignRight)
                x = box.width() - advance;
            else if (a & Qt::AlignHCenter)
                x = (box.width() - advance) / 2;
            qsizetype debut = 0;
            while (line.at(debut).isSpace())
                ++debut;
            const QString glyphes = withoutTrailingBlanks(line).mid(debut);
            const QRectF glyphs = fm.tightBoundingRect(glyphes);
            if (!glyphs.isEmpty())
                out.push_back(glyphs.translated(x + fm.horizontalAdvance(line.left(debut)), y + fm.ascent()));
        }
        y += pitch;
    }
    return out;
}

/// A rectangle of a text's own frame of reference (in millimetres from the
/// top-left corner of its, possibly turned, box) on the page.
QRectF onPage(const QRectF &local, const PageItem &it)
{
    const QRectF &r = it.rect;
    switch (it.rotation) {
    case 90:   // drawn from the bottom-left corner, reading upwards
        return QRectF(QPointF(r.left() + local.top(), r.bottom() - local.right()),
                      QPointF(r.left() + local.bottom(), r.bottom() - local.left()));
    case 270:   // from the top-right corner, reading downwards
        return QRectF(QPointF(r.right() - local.bottom(), r.top() + local.left()),
                      QPointF(r.right() - local.top(), r.top() + local.right()));
    default:
        return local.translated(r.topLeft());
    }
}

std::vector<QRectF> richLines(const PageItem &it)
{
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&measureDevice());
    setUpRichText(doc, it.html, it.font, it.rect.width() / kMmPerDot);
    std::vector<QRectF> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        if (!layout)
            continue;
        const QString text = b.text();
        const QPointF at = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString shown = text.mid(line.textStart(), line.textLength());
            if (!hasInk(shown))
                continue;
            const int end = line.textStart() + int(withoutTrailingBlanks(shown).size());
            const double from = line.cursorToX(line.textStart());
            const double to = line.cursorToX(end);
            const QRectF dots(at.x() + std::min(from, to), at.y() + line.y(), std::abs(to - from), line.height());
            out.push_back(QRectF(it.rect.left() + dots.left() * kMmPerDot, it.rect.top() + dots.top() * kMmPerDot,
                                 dots.width() * kMmPerDot, dots.height() * kMmPerDot));
        }
    }
    return out;
}

} // namespace

std::vector<QRectF> textInkMm(const PageItem &item)
{
    if (item.kind == ItemKind::RichText)
        return richLines(item);
    if (item.kind != ItemKind::Text)
        return {};
    const bool turned = item.rotation == 90 || item.rotation == 270;
    const QSizeF boxMm = turned ? item.rect.size().transposed() : item.rect.size();
    std::vector<QRectF> out;
    for (const QRectF &dots : plainLines(item, boxMm / kMmPerDot)) {
        const QRectF local(dots.left() * kMmPerDot, dots.top() * kMmPerDot, dots.width() * kMmPerDot,
                           dots.height() * kMmPerDot);
        out.push_back(onPage(local, item));
    }
    return out;
}

} // namespace report
