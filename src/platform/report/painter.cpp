#include "platform/report/painter.h"

#include "platform/report/barcode.h"
#include "platform/report/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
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

/// The font for a device: point sizes relative to the resolution we paint at,
/// whatever resolution the device reports.
QFont deviceFont(const FontSpec &desc, QPainter &p, double pxPerMm)
{
    QFont f = toQFont(desc);
    const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
    f.setPointSizeF(std::max(0.5, desc.sizePt) * (pxPerMm * 25.4) / std::max(1, dpi));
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

void paintText(QPainter &p, const PageItem &it, const Mapper &m)
{
    const QRectF r = m.rect(it.rect);
    if (it.fill.isValid())
        p.fillRect(r, it.fill);
    p.setFont(deviceFont(it.font, p, m.k));
    p.setPen(it.color);
    int flags = int(it.alignment);
    if (!(it.alignment & Qt::AlignVertical_Mask))
        flags |= Qt::AlignTop;
    if (it.wordWrap)
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextDontClip;   // a device may draw a little wider than measured
    if (it.rotation == 90 || it.rotation == 270) {
        p.save();
        if (it.rotation == 90) {
            p.translate(r.left(), r.bottom());
            p.rotate(-90);
        } else {
            p.translate(r.right(), r.top());
            p.rotate(90);
        }
        p.drawText(QRectF(0, 0, r.height(), r.width()), flags, it.text);
        p.restore();
    } else {
        p.drawText(r, flags, it.text);
    }
    if (it.frame.any()) {
        p.setPen(devicePen(it.pen, m.k));
        if (it.frame.top) p.drawLine(r.topLeft(), r.topRight());
        if (it.frame.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        if (it.frame.left) p.drawLine(r.topLeft(), r.bottomLeft());
        if (it.frame.right) p.drawLine(r.topRight(), r.bottomRight());
    }
}

void paintRichText(QPainter &p, const PageItem &it, const Mapper &m)
{
    const QRectF r = m.rect(it.rect);
    const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
    const double scale = (m.k * 25.4) / std::max(1, dpi);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(p.device());
    QFont f = toQFont(it.font);
    doc.setDefaultFont(f);
    doc.setDocumentMargin(0);
    doc.setHtml(it.html);
    doc.setTextWidth(r.width() / scale);
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.translate(r.topLeft());
    p.scale(scale, scale);
    doc.drawContents(&p, QRectF(0, 0, r.width() / scale, r.height() / scale));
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
    constexpr int kDpi = 600;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kDpi);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Velmaquorin"));
        writer.setPageLayout(layoutFor(doc.pages.front().sizeMm));
        QPainter p;
        if (!p.begin(&writer)) {
            file.cancelWriting();
            return fail(QStringLiteral("le document ne peut pas être créé."));
        }
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layoutFor(doc.pages[i].sizeMm));
                if (!writer.newPage()) {
                    p.end();
                    file.cancelWriting();
                    return fail(QStringLiteral("une page ne peut pas être ajoutée."));
                }
            }
            paintPage(p, doc.pages[i], kDpi / 25.4);
        }
        if (!p.end()) {
            file.cancelWriting();
            return fail(QStringLiteral("l'écriture a échoué."));
        }
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace report
