#include "platform/report/painter.h"

#include "platform/report/barcode.h"
#include "platform/report/fonts.h"
#include "platform/report/pdfwriter.h"
#include "platform/report/textfit.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QTextDocument>

namespace report {

namespace {

QPageLayout layoutFor(const QSizeF &mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

struct Mapper {
    double k;   // device pixels per mm
    QRectF rect(const QRectF &r) const { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); }
    QPointF point(const QPointF &pt) const { return pt * k; }
};

/// Texts are set in dots of the measuring device (fonts.h) and scaled to the
/// device painted on: a font's pixel size (which Qt rounds) and so every
/// advance are those the engine measured, whatever the resolution.
double devicePixelsPerDot(double pxPerMm) { return pxPerMm * 25.4 / kMeasureDpi; }

/// The font as the measuring device sees it, for a painter scaled by
/// devicePixelsPerDot: point sizes relative to the device's own resolution.
QFont measuredFont(const FontSpec &desc, QPainter &p)
{
    QFont f = toQFont(desc);
    const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
    f.setPointSizeF(std::max(0.5, desc.sizePt > 0 ? desc.sizePt : f.pointSizeF()) * kMeasureDpi / std::max(1, dpi));
    return f;
}

QPen devicePen(const Pen &pen, double k)
{
    if (pen.style == Qt::NoPen)
        return QPen(Qt::NoPen);
    QPen q(pen.color);
    q.setWidthF(std::max(0.5, pen.widthMm * k));
    q.setStyle(pen.style);
    q.setCapStyle(Qt::FlatCap);
    return q;
}

/// The lines the engine laid out, each where the engine measured it: the
/// device never wraps them again nor moves them. box is in measuring dots.
void drawLines(QPainter &p, const QRectF &box, const PageItem &it)
{
    constexpr double kDotsPerMm = kMeasureDpi / 25.4;
    const QStringList lines = it.text.split(QLatin1Char('\n'));
    const double lineHeight = linesHeightMm(1, it.font) * kDotsPerMm;
    const double pitch = linesHeightMm(2, it.font) * kDotsPerMm - lineHeight;
    const double block = linesHeightMm(int(lines.size()), it.font) * kDotsPerMm;
    double y = box.top();
    if (it.alignment & Qt::AlignBottom)
        y = box.bottom() - block;
    else if (it.alignment & Qt::AlignVCenter)
        y = box.top() + (box.height() - block) / 2;
    const int flags = int(it.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine
        | Qt::TextDontClip;
    for (const QString &line : lines) {
        p.drawText(QRectF(box.left(), y, box.width(), lineHeight), flags, line);
        y += pitch;
    }
}

void paintText(QPainter &p, const PageItem &it, const Mapper &m)
{
    const QRectF r = m.rect(it.rect);
    if (it.fill.isValid())
        p.fillRect(r, it.fill);
    p.save();
    QSizeF size = r.size();
    if (it.rotation == 90) {   // reads upwards from the bottom of the box
        p.translate(r.left(), r.bottom());
        p.rotate(-90);
        size.transpose();
    } else if (it.rotation == 270) {
        p.translate(r.right(), r.top());
        p.rotate(90);
        size.transpose();
    } else {
        p.translate(r.topLeft());
    }
    const double s = devicePixelsPerDot(m.k);
    p.scale(s, s);
    p.setFont(measuredFont(it.font, p));
    p.setPen(it.color);
    const QRectF box(0, 0, size.width() / s, size.height() / s);
    if (it.wordWrap) {
        drawLines(p, box, it);
    } else {
        int flags = int(it.alignment) | Qt::TextDontClip;   // whole, past its box if need be
        if (!(it.alignment & Qt::AlignVertical_Mask))
            flags |= Qt::AlignTop;
        p.drawText(box, flags, it.text);
    }
    p.restore();
    if (it.frame.any()) {
        p.setPen(devicePen(it.pen, m.k));
        if (it.frame.top) p.drawLine(r.topLeft(), r.topRight());
        if (it.frame.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        if (it.frame.left) p.drawLine(r.topLeft(), r.bottomLeft());
        if (it.frame.right) p.drawLine(r.topRight(), r.bottomRight());
    }
}

/// Rich text laid out exactly as the engine measured it (textfit.h): on the
/// measuring device at the box's width, then scaled to this device. Drawn
/// whole, never clipped: an overflow shows.
void paintRichText(QPainter &p, const PageItem &it, const Mapper &m)
{
    const QRectF r = m.rect(it.rect);
    const double s = devicePixelsPerDot(m.k);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&measureDevice());
    setUpRichText(doc, it.html, it.font, r.width() / s);
    p.save();
    p.translate(r.topLeft());
    p.scale(s, s);
    doc.drawContents(&p);
    p.restore();
}

} // namespace

void paintPage(QPainter &p, const Page &page, double pxPerMm)
{
    const Mapper m{pxPerMm};
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem &it : page.items) {
        switch (it.kind) {
        case ItemKind::Text:
            paintText(p, it, m);
            break;
        case ItemKind::RichText:
            paintRichText(p, it, m);
            break;
        case ItemKind::Picture:
            p.save();
            if (it.clip.isValid())
                p.setClipRect(m.rect(it.clip), Qt::IntersectClip);
            p.drawImage(m.rect(it.rect), it.picture);
            p.restore();
            break;
        case ItemKind::Rectangle:
        case ItemKind::Ellipse:
            p.setPen(devicePen(it.pen, m.k));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            if (it.kind == ItemKind::Rectangle)
                p.drawRect(m.rect(it.rect));
            else
                p.drawEllipse(m.rect(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case ItemKind::Line:
            p.setPen(devicePen(it.pen, m.k));
            p.drawLine(QLineF(m.point(it.line.p1()), m.point(it.line.p2())));
            break;
        case ItemKind::Barcode:
            drawBarcode(p, m.rect(it.rect), it.barcode, it.text, it.barcodeText, it.rotation, m.k);
            break;
        }
    }
}

QPageLayout pageLayoutFor(const QSizeF &mm) { return layoutFor(mm); }

QImage renderPage(const Page &page, double dpi)
{
    const double k = dpi / 25.4;
    QImage im(std::max(1, int(page.sizeMm.width() * k + 0.5)), std::max(1, int(page.sizeMm.height() * k + 0.5)),
              QImage::Format_RGB32);
    const int dpm = int(dpi / 0.0254 + 0.5);
    im.setDotsPerMeterX(dpm);
    im.setDotsPerMeterY(dpm);
    im.fill(Qt::white);
    QPainter p(&im);
    paintPage(p, page, k);
    p.end();
    return im;
}

bool writePdf(const Document &doc, const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Impossible d'écrire le fichier PDF « %1 » : %2").arg(path, why);
        return false;
    };
    if (doc.pages.empty())
        return fail(QStringLiteral("le document n'a aucune page."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QString why;
    if (!writePdfTo(doc, file, &why)) {
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace report
