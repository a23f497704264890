/*
 * Turns each band element into page items in millimetres. Every render call converts the element's
 * design-unit box through the RenderContext (band origin plus millimetres per unit) and appends at
 * most one PageItem to the caller's list. Text elements take their string from the subclass's
 * baseText and let onPrint edit it. They then either size the box to the text (autoSize) or hand
 * it to the textfit routines to wrap, shrink or cut; rich text is fitted the same way from its
 * HTML. Pictures, shapes and bar codes only place what they hold, with pen widths given in screen
 * pixels turned into millimetres through kPixelMm.
 */
#include "platform/report/elements.h"

#include "platform/report/report.h"
#include "platform/report/textfit.h"
#include "platform/rtl/datetime.h"

#include <QFile>
#include <QTextDocument>

namespace report {

namespace {
// Millimetres per screen pixel at 96 per inch: 1 px is about 0.2646 mm, so a 2 px pen prints about
// 0.53 mm wide.
constexpr double kPixelMm = 25.4 / 96.0;
}

// Values stay in design units; only rectMm turns them into millimetres. Returns the element so
// setters chain.
Element &Element::setGeometry(double l, double t, double w, double h)
{
    left = l;
    top = t;
    width = w;
    height = h;
    return *this;
}

void Element::bringToFront()
{
    // An element not yet held by a band keeps its place; the reordering itself is Band's.
    if (m_band)
        m_band->moveElement(this, true);
}

void Element::sendToBack()
{
    if (m_band)
        m_band->moveElement(this, false);
}

QRectF Element::rectMm(const RenderContext &ctx) const
{
    // Example: origin (10, 20) mm, unitMm 0.5, left 30, top 4, width 100, height 12 gives a 50 × 6
    // mm rectangle at (25, 22).
    return QRectF(ctx.originMm.x() + left * ctx.unitMm, ctx.originMm.y() + top * ctx.unitMm,
                  width * ctx.unitMm, height * ctx.unitMm);
}

// ---------------------------------------------------------------- texts

TextElement &TextElement::setFont(const QString &family, double sizePt, bool bold, bool italic, bool underline)
{
    font = FontSpec{family, sizePt, bold, italic, underline};
    return *this;
}

TextElement &TextElement::setFramed(bool on, const QColor &c, double widthPx, Qt::PenStyle style)
{
    // Turning the frame off clears all four sides, yet the pen is still replaced.
    frame = on ? FrameSides::all() : FrameSides{};
    framePen = Pen{c, widthPx * kPixelMm, style};
    return *this;
}

TextElement &TextElement::setOpaque(bool on, const QColor &c)
{
    transparent = !on;
    background = c;
    return *this;
}

void TextElement::render(const RenderContext &ctx, std::vector<PageItem> &out)
{
    QString text = baseText(ctx);
    // onPrint edits the text before any measuring, so box sizing and fitting see the edited
    // string.
    if (onPrint)
        onPrint(text);
    QRectF r = rectMm(ctx);
    // An autoSize text that also wraps keeps the box as placed.
    if (autoSize && !wordWrap) {
        const QSizeF s = textSizeMm(text, font);
        const bool vertical = rotation == 90 || rotation == 270;
        if (!vertical) {
            // The box becomes exactly the text's width, narrower or wider. Right alignment keeps
            // the right edge, centring keeps the centre, otherwise the left edge stays. Example: a
            // 40 mm box at 10 mm holding a 25 mm text, right-aligned, now spans 25 to 50 mm.
            if (alignment & Qt::AlignRight)
                r.setLeft(r.right() - s.width());
            else if (alignment & Qt::AlignHCenter)
                r = QRectF(r.center().x() - s.width() / 2, r.top(), s.width(), r.height());
            else
                r.setWidth(s.width());
            // The height only ever grows, to one line of the font.
            if (r.height() < s.height())
                r.setHeight(s.height());
        } else {
            // Turned, the text's length runs along the box's height and its line height across the
            // box's width.
            if (r.width() < s.height())
                r.setWidth(s.height());
            if (rotation == 90)   // reads upwards from the bottom of the box
                r.setTop(r.bottom() - s.width());
            else
                r.setHeight(s.width());
        }
    }
    PageItem it;
    it.kind = ItemKind::Text;
    it.name = name;
    it.rect = r;
    it.text = text;
    it.font = font;
    // The engine breaks wrapped texts itself and shrinks those given a floor;
    // the painters draw the lines it chose.
    if (wordWrap || (!autoSize && minSizePt > 0)) {
        const bool vertical = rotation == 90 || rotation == 270;
        // Fitting works in the text's own frame, so a turned box is passed with width and height
        // swapped.
        const QSizeF box = vertical ? r.size().transposed() : r.size();
        // A text that must stay whole goes through fitText, which never cuts; its result is
        // wrapped into a CutText so both paths read alike.
        const bool whole = keepWhole || readsAsFigures(text);
        const CutText fit = whole ? CutText{fitText(text, font, box, wordWrap, minSizePt)}
                                  : fitTextCut(text, font, box, wordWrap, minSizePt);
        // An unwrapped text that fitted keeps its own string; only wrapped or cut texts take the
        // chosen lines.
        if (wordWrap || fit.cut)
            it.text = fit.lines.join(QLatin1Char('\n'));
        if (fit.cut)
            it.cutFrom = text;
        // The size may now be below the form's font, down to minSizePt.
        it.font.sizePt = fit.sizePt;
        it.overflow = fit.overflow;
    }
    it.color = color;
    it.alignment = alignment;
    it.wordWrap = wordWrap;
    it.rotation = rotation;
    // A transparent box leaves fill invalid, which the page model reads as no fill.
    if (!transparent)
        it.fill = background;
    it.frame = frame;
    it.pen = framePen;
    out.push_back(std::move(it));
}

QString TextElement::currentText(Report &report)
{
    // Only the text matters here, so the context has no band origin, just the report's scale.
    const RenderContext ctx{report, QPointF(), report.unitMm()};
    QString text = baseText(ctx);
    // onPrint runs here and again at render, so both see the same text only if the handler gives
    // the same result each call.
    if (onPrint)
        onPrint(text);
    return text;
}

QString PageNumberText::baseText(const RenderContext &ctx) const
{
    return prefix + QString::number(ctx.report.pageNumber());
}

QString PrintDateText::baseText(const RenderContext &ctx) const
{
    return prefix + rtl::toDateTime(ctx.report.runDateTime()).toString(format);
}

// ---------------------------------------------------------------- rich text

void RichText::setPlainText(const QString &text)
{
    // Escaping makes markup characters print literally and each newline becomes a break: "a<b\nc"
    // becomes "a&lt;b<br>c".
    html = text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString RichText::plainText() const
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

void RichText::render(const RenderContext &ctx, std::vector<PageItem> &out)
{
    PageItem it;
    it.kind = ItemKind::RichText;
    it.name = name;
    it.rect = rectMm(ctx);
    it.html = html;
    // Plain text of the HTML before fitting; replaced below only when the fit cut it.
    it.text = plainText();
    it.font = font;
    const bool whole = keepWhole || readsAsFigures(it.text);
    // Rich text has no rotation, so the box is passed as it is.
    const CutRichText fit = whole ? CutRichText{fitRichText(html, font, it.rect.size(), minSizePt)}
                                  : fitRichTextCut(html, font, it.rect.size(), minSizePt);
    it.html = fit.html;
    it.font.sizePt = fit.sizePt;
    it.overflow = fit.overflow;
    if (fit.cut) {
        it.cutFrom = it.text;
        QTextDocument doc;
        doc.setHtml(fit.html);
        it.text = doc.toPlainText();
    }
    out.push_back(std::move(it));
}

// ---------------------------------------------------------------- pictures

bool Picture::loadFromData(const QByteArray &data)
{
    QImage im;
    // Empty data is refused before decoding; any failure leaves a null image, which render skips.
    if (data.isEmpty() || !im.loadFromData(data)) {
        image = QImage();
        return false;
    }
    image = im;
    return true;
}

bool Picture::loadFromFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened blanks the image as well.
    if (!f.open(QIODevice::ReadOnly)) {
        image = QImage();
        return false;
    }
    return loadFromData(f.readAll());
}

void Picture::render(const RenderContext &ctx, std::vector<PageItem> &out)
{
    if (image.isNull())
        return;
    const QRectF box = rectMm(ctx);
    // Unstretched, a picture shows at its size in screen pixels of the design.
    QSizeF size(image.width() * ctx.unitMm, image.height() * ctx.unitMm);
    if (stretch) {
        size = box.size();
        if (keepProportions)
            size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    }
    QPointF at = box.topLeft();
    // A picture larger than its box, centred, starts above and left of it; clip, set to the box,
    // bounds what shows.
    if (center)
        at = QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2);
    PageItem it;
    it.kind = ItemKind::Picture;
    it.name = name;
    it.rect = QRectF(at, size);
    it.clip = box;
    it.picture = image;
    out.push_back(std::move(it));
}

// ---------------------------------------------------------------- shapes

void Shape::render(const RenderContext &ctx, std::vector<PageItem> &out)
{
    const QRectF r = rectMm(ctx);
    PageItem it;
    it.name = name;
    it.rect = r;
    it.pen = Pen{penColor, penWidthPx * kPixelMm, penStyle};
    it.fill = brush;
    switch (shape) {
    case ShapeKind::Rectangle: it.kind = ItemKind::Rectangle; break;
    case ShapeKind::Circle: it.kind = ItemKind::Ellipse; break;
    case ShapeKind::HorizontalLine:
        it.kind = ItemKind::Line;
        // The line runs across the full width at mid-height; the box's height only places it.
        it.line = QLineF(r.left(), r.center().y(), r.right(), r.center().y());
        break;
    case ShapeKind::VerticalLine:
        it.kind = ItemKind::Line;
        it.line = QLineF(r.center().x(), r.top(), r.center().x(), r.bottom());
        break;
    // Diagonal goes from top-left to bottom-right, DiagonalUp from bottom-left to top-right.
    case ShapeKind::Diagonal:
        it.kind = ItemKind::Line;
        it.line = QLineF(r.topLeft(), r.bottomRight());
        break;
    case ShapeKind::DiagonalUp:
        it.kind = ItemKind::Line;
        it.line = QLineF(r.bottomLeft(), r.topRight());
        break;
    }
    out.push_back(std::move(it));
}

// ---------------------------------------------------------------- bar codes

void Barcode::render(const RenderContext &ctx, std::vector<PageItem> &out)
{
    // A bar code with no data prints nothing.
    if (text.isEmpty())
        return;
    PageItem it;
    it.kind = ItemKind::Barcode;
    it.name = name;
    it.rect = rectMm(ctx);
    it.text = text;
    it.barcode = kind;
    // The text under the bars is only ever asked for with Code 128, never with a QR code.
    it.barcodeText = showText && kind == BarcodeKind::Code128;
    it.rotation = bottomToTop ? 90 : 0;
    // The human-readable text always uses 6 pt Arial; the element has no font of its own.
    it.font = FontSpec{QStringLiteral("Arial"), 6};
    out.push_back(std::move(it));
}

} // namespace report
