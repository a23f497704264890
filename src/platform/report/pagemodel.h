#pragma once
// The laid-out document: pages of positioned items, in millimetres from the
// top-left corner of the paper. The engine produces it; the painters (screen,
// printer, PDF, picture) only draw it, so every output shows the same pages.

#include "platform/report/fonts.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

enum class ItemKind { Text, RichText, Picture, Rectangle, Ellipse, Line, Barcode };
enum class BarcodeKind { Code128, QrCode };

struct Pen {
    QColor color = Qt::black;
    double widthMm = 25.4 / 96;   // one screen pixel
    Qt::PenStyle style = Qt::SolidLine;
    bool operator==(const Pen &) const = default;
};

/// Sides of a frame drawn round a text box.
struct FrameSides {
    bool left = false, top = false, right = false, bottom = false;
    bool any() const { return left || top || right || bottom; }
    static FrameSides all() { return {true, true, true, true}; }
    bool operator==(const FrameSides &) const = default;
};

struct PageItem {
    ItemKind kind = ItemKind::Text;
    QString name;               // name of the element that produced it
    QRectF rect;                // mm, page coordinates
    QString text;               // text shown (plain text of rich text, data of a bar code);
                                // a wrapped text holds the lines the engine chose, joined by '\n'

    // Text and rich text
    FontSpec font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false;      // text is laid out in lines: painted as they are, never wrapped again
    int rotation = 0;           // 0, 90 (reads bottom to top) or 270 (top to bottom)
    QString html;               // rich text only
    /// A text that must stay whole (a dose, a quantity, a date: textfit.h)
    /// does not fit its box even at the floor its form set: drawn whole at
    /// that size, past the box. The print call refuses such a page.
    bool overflow = false;
    /// The whole text, when it did not fit even at its floor and prints cut
    /// after a word, ended by "…" (textfit.h); empty otherwise.
    QString cutFrom;

    // Boxes and shapes
    QColor fill;                // invalid: transparent
    Pen pen;
    FrameSides frame;           // text frames
    QLineF line;                // Line: from, to (mm)

    // Pictures (drawn into rect, clipped to clip when valid)
    QImage picture;
    QRectF clip;

    // Bar codes
    BarcodeKind barcode = BarcodeKind::Code128;
    bool barcodeText = true;    // the human-readable text under the bars

    bool operator==(const PageItem &o) const;
};

struct Page {
    QSizeF sizeMm{210, 297};
    std::vector<PageItem> items;

    /// Items produced by the element of that name, in drawing order.
    std::vector<const PageItem *> named(const QString &name) const;
    /// The first item of that name, or nullptr.
    const PageItem *item(const QString &name) const;
    /// Texts of every text, rich text and bar code item, in drawing order.
    QStringList texts() const;
    /// The first item whose text is exactly that text, or nullptr.
    const PageItem *withText(const QString &text) const;
    /// Items whose text does not fit their box (PageItem::overflow), in drawing order.
    std::vector<const PageItem *> overflowing() const;
    /// Items printed cut (PageItem::cutFrom), in drawing order.
    std::vector<const PageItem *> cut() const;
    bool operator==(const Page &) const = default;
};

/// An item of a document and the index of its page (0 for the first).
struct PlacedItem {
    int page = 0;
    const PageItem *item = nullptr;
};

struct Document {
    QString title;
    std::vector<Page> pages;
    int pageCount() const { return int(pages.size()); }
    /// Items of every page whose text does not fit their box, page by page.
    std::vector<PlacedItem> overflowing() const;
    /// Items of every page printed cut, page by page.
    std::vector<PlacedItem> cut() const;
    bool operator==(const Document &) const = default;
};

} // namespace report
