#pragma once
// The elements a band holds: labels, data texts, rich text, pictures,
// shapes, bar codes, page number and print date. Geometry is in the report's
// design units (see PageSetup); an element placed wholly outside the page
// (as forms do to hide one) prints nothing.

#include "platform/report/fonts.h"
#include "platform/report/pagemodel.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace report {

class Band;
class Report;
class ReportRows;

/// Where a band is being laid: its top-left corner on the page and the scale.
struct RenderContext {
    Report &report;
    QPointF originMm;   // top-left corner of the band on the page
    double unitMm;      // millimetres per design unit
};

class Element {
public:
    explicit Element(QString name = {}) : name(std::move(name)) {}
    virtual ~Element() = default;
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    QString name;
    double left = 0, top = 0, width = 0, height = 0;   // design units
    bool visible = true;

    Element &setGeometry(double l, double t, double w, double h);
    Band *band() const { return m_band; }
    /// Draw this element after (over) / before (under) the others of its band.
    void bringToFront();
    void sendToBack();
    /// Created while a report runs: removed when the report starts again.
    bool createdAtRunTime() const { return m_transient; }

    virtual void render(const RenderContext &ctx, std::vector<PageItem> &out) = 0;

protected:
    QRectF rectMm(const RenderContext &ctx) const;

private:
    friend class Band;
    Band *m_band = nullptr;
    bool m_transient = false;
};

/// Common part of every element that prints one text.
class TextElement : public Element {
public:
    using Element::Element;
    FontSpec font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool autoSize = false;        // the box takes the width of the text (unless wrapped)
    /// Broken into lines by the engine to fit the box's width (see textfit.h
    /// for where lines may break); the lines must also fit its height.
    bool wordWrap = false;
    /// The smallest size the text may shrink to, 0.5 pt at a time, when it
    /// does not fit its box; 0: it keeps its size. A text the engine fits (a
    /// wrapped one, or one given a floor and not autoSize) that does not fit
    /// even at its floor is cut after its last whole word that holds and
    /// ended by "…" (report::fitTextCut; the page item keeps the whole text,
    /// PageItem::cutFrom), unless it must stay whole (keepWhole, or a text
    /// that reads as figures): that one is marked PageItem::overflow, and the
    /// print call refuses the page. An unwrapped text without a floor prints
    /// whole at its size, past its box if need be.
    double minSizePt = 0;
    /// A text that must never be cut: a dose, a quantity, a count, the
    /// numbers of a compartment, a date, a line of drugs with their doses.
    /// Cut, it would print another figure or leave a drug out: when it does
    /// not fit even at its floor it is an overflow, and the page is refused.
    bool keepWhole = false;
    bool transparent = true;      // false: the box is filled with `background`
    QColor background = Qt::white;
    FrameSides frame;
    Pen framePen;
    int rotation = 0;             // 0, 90 (reads bottom to top) or 270 (top to bottom)
    /// Called as the element prints, with the text it is about to print.
    std::function<void(QString &text)> onPrint;

    TextElement &setFont(const QString &family, double sizePt, bool bold = false,
                         bool italic = false, bool underline = false);
    /// Frames the four sides with a pen of widthPx screen pixels.
    TextElement &setFramed(bool on = true, const QColor &c = Qt::black, double widthPx = 1,
                           Qt::PenStyle style = Qt::SolidLine);
    /// White opaque box (false: transparent).
    TextElement &setOpaque(bool on = true, const QColor &c = Qt::white);

    void render(const RenderContext &ctx, std::vector<PageItem> &out) override;
    /// The text the element prints now (its source, then onPrint), as a
    /// growing row measures it before the band is laid.
    QString currentText(Report &report);

protected:
    virtual QString baseText(const RenderContext &ctx) const = 0;
};

class Label : public TextElement {
public:
    using TextElement::TextElement;
    QString caption;
protected:
    QString baseText(const RenderContext &) const override { return caption; }
};

/// A field of a row source, shown through a display mask.
class DataText : public TextElement {
public:
    using TextElement::TextElement;
    enum class MaskKind { Text, Number, Date };
    ReportRows *source = nullptr;   // nullptr: the report's detail rows
    QString field;
    MaskKind maskKind = MaskKind::Text;
    QString mask;                   // "#.##", "0.00", "dd/MM/yyyy", "ddd dd-m-yy"...
    DataText &setNumberMask(const QString &m) { maskKind = MaskKind::Number; mask = m; return *this; }
    DataText &setDateMask(const QString &m) { maskKind = MaskKind::Date; mask = m; return *this; }
    /// Text of a value through a mask, as a data text prints it.
    static QString formatValue(const QVariant &v, MaskKind kind, const QString &mask);
protected:
    QString baseText(const RenderContext &ctx) const override;
};

/// The number of the page being printed, after an optional text.
class PageNumberText : public TextElement {
public:
    using TextElement::TextElement;
    QString prefix;
protected:
    QString baseText(const RenderContext &ctx) const override;
};

/// The date (and time) the report was run, from the program's clock.
class PrintDateText : public TextElement {
public:
    using TextElement::TextElement;
    QString prefix;
    QString format = QStringLiteral("dd/MM/yyyy");   // QDateTime format, e.g. "dd/MM/yyyy hh:mm"
protected:
    QString baseText(const RenderContext &ctx) const override;
};

/// Rich text from HTML, laid out by QTextDocument in the element's box
/// (lines broken at word boundaries only).
class RichText : public Element {
public:
    using Element::Element;
    QString html;
    FontSpec font;                  // default font of the text
    /// Laid out at the box's width, the text must fit its height; when it does
    /// not, the default font and every size the HTML sets shrink together,
    /// 0.5 pt at a time, down to this size (0: no shrinking). Still too tall,
    /// or a word wider than the box: cut after a whole word and ended by "…"
    /// (report::fitRichTextCut, PageItem::cutFrom), or, when it must stay
    /// whole (keepWhole), PageItem::overflow.
    double minSizePt = 0;
    /// Never cut (a compartment's lines with their doses): see TextElement::keepWhole.
    bool keepWhole = false;
    void setPlainText(const QString &text);
    void clear() { html.clear(); }
    void render(const RenderContext &ctx, std::vector<PageItem> &out) override;
    /// Plain text of the current HTML.
    QString plainText() const;
};

class Picture : public Element {
public:
    using Element::Element;
    QImage image;
    bool stretch = false;           // fill the box
    bool keepProportions = false;   // with stretch: as large as fits, proportions kept
    bool center = false;            // centre in the box
    /// Loads a picture held in memory (a blob); false and blank when unreadable.
    bool loadFromData(const QByteArray &data);
    /// Loads a picture file; false and blank when missing or unreadable.
    bool loadFromFile(const QString &path);
    void clear() { image = QImage(); }
    void render(const RenderContext &ctx, std::vector<PageItem> &out) override;
};

enum class ShapeKind { Rectangle, Circle, HorizontalLine, VerticalLine, Diagonal, DiagonalUp };

class Shape : public Element {
public:
    using Element::Element;
    ShapeKind shape = ShapeKind::Rectangle;
    QColor penColor = Qt::black;
    double penWidthPx = 1;          // screen pixels
    Qt::PenStyle penStyle = Qt::SolidLine;   // Qt::DotLine for dotted frames, Qt::NoPen
    QColor brush;                   // invalid: not filled
    void render(const RenderContext &ctx, std::vector<PageItem> &out) override;
};

class Barcode : public Element {
public:
    using Element::Element;
    BarcodeKind kind = BarcodeKind::Code128;
    QString text;
    bool bottomToTop = false;       // drawn turned to read from bottom to top
    bool showText = true;           // Code 128: the text centred under the bars
    void render(const RenderContext &ctx, std::vector<PageItem> &out) override;
};

} // namespace report
