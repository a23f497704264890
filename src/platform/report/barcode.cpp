/*
 * Encodes a text with libzint into a vector symbol and paints its rectangles, circles and strings
 * with QPainter, scaled into a box. canEncode runs the same encoding and throws the result away.
 */
#include "platform/report/barcode.h"

#include "platform/report/fonts.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace report {

namespace {

// Symbol frees the zint structure on every return path.
struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Null when the symbol cannot be made, when encoding reports an error (warnings below ZINT_ERROR
// pass), or when no vector comes out.
Symbol encode(BarcodeKind kind, const QString &text, bool withText)
{
    Symbol s(ZBarcode_Create());
    if (!s)
        return nullptr;
    s->symbology = kind == BarcodeKind::QrCode ? BARCODE_QRCODE : BARCODE_CODE128;
    s->input_mode = UNICODE_MODE;
    s->show_hrt = withText ? 1 : 0;
    const QByteArray data = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                                     int(data.size()), 0);
    if (rc >= ZINT_ERROR || !s->vector)
        return nullptr;
    return s;
}

} // namespace

bool canEncode(BarcodeKind kind, const QString &text)
{
    return !text.isEmpty() && encode(kind, text, false) != nullptr;
}

bool drawBarcode(QPainter &p, const QRectF &box, BarcodeKind kind, const QString &text, bool withText,
                 int rotation, double pxPerMm)
{
    Symbol s = encode(kind, text, withText);
    if (!s)
        return false;
    const zint_vector *v = s->vector;
    if (v->width <= 0 || v->height <= 0)
        return false;

    p.save();
    // Draw in an upright frame of the symbol, turned for a bottom-to-top code.
    QSizeF frame = box.size();
    // For 90 the origin moves to the box's bottom-left and the axes turn -90°, so the symbol's x
    // runs up the page; 270 starts top-right. The frame is transposed so the symbol's width maps
    // onto the box height; any other value draws upright.
    if (rotation == 90 || rotation == 270) {
        frame.transpose();
        if (rotation == 90) {
            p.translate(box.left(), box.bottom());
            p.rotate(-90);
        } else {
            p.translate(box.right(), box.top());
            p.rotate(90);
        }
    } else {
        p.translate(box.topLeft());
    }
    // Code 128 stretches on each axis alone. A QR code keeps square modules with the smaller
    // factor, centred: a 21×21 symbol in a 100×60 frame gives k≈2.86 and an x offset of 20.
    double sx = frame.width() / v->width;
    double sy = frame.height() / v->height;
    if (kind == BarcodeKind::QrCode) {
        const double k = std::min(sx, sy);
        p.translate((frame.width() - v->width * k) / 2, (frame.height() - v->height * k) / 2);
        sx = sy = k;
    }
    p.setPen(Qt::NoPen);
    // A white background under the whole symbol comes before the modules.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0, 0, v->width * sx, v->height * sy));
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        p.setBrush(r->colour > 0 ? Qt::white : Qt::black);
        p.drawRect(QRectF(r->x * sx, r->y * sy, r->width * sx, r->height * sy));
    }
    for (const zint_vector_circle *c = v->circles; c; c = c->next) {
        p.setBrush(c->colour ? Qt::white : Qt::black);
        p.drawEllipse(QPointF(c->x * sx, c->y * sy), c->diameter / 2 * sx, c->diameter / 2 * sy);
    }
    if (withText) {
        p.setPen(Qt::black);
        for (const zint_vector_string *t = v->strings; t; t = t->next) {
            const QString str = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
            QFont f = toQFont(FontSpec{QStringLiteral("Arial"), 6});
            // Height of the text as zint measures it, in device pixels.
            const double px = std::max(1.0, t->fsize * sy);
            f.setPixelSize(std::max(1, int(px + 0.5)));
            p.setFont(f);
            const double w = t->width > 0 ? t->width * sx : frame.width();
            // The text rectangle is centred on t->x and starts px above t->y, 1.3 times px tall.
            const QRectF r(t->x * sx - w / 2, t->y * sy - px, w, px * 1.3);
            p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, str);
        }
    }
    Q_UNUSED(pxPerMm);
    p.restore();
    return true;
}

} // namespace report
