/*
 * Answers questions about laid-out pages: items by element name or by text, and the items that
 * overflowed or were cut, per page or across the document with their page index. Every result
 * points into a page's items vector, so it holds only while that vector is left unchanged.
 * PageItem equality compares every field, which lets whole pages and documents be compared with
 * their defaulted operators.
 */
#include "platform/report/pagemodel.h"

namespace report {

bool PageItem::operator==(const PageItem &o) const
{
    // Every field counts, the picture's pixels and cutFrom included, so two items differing only
    // in being cut are unequal.
    return kind == o.kind && name == o.name && rect == o.rect && text == o.text && font == o.font
        && color == o.color && alignment == o.alignment && wordWrap == o.wordWrap
        && rotation == o.rotation && html == o.html && fill == o.fill && pen == o.pen
        && frame == o.frame && line == o.line && picture == o.picture && clip == o.clip
        && barcode == o.barcode && barcodeText == o.barcodeText && overflow == o.overflow
        && cutFrom == o.cutFrom;
}

std::vector<const PageItem *> Page::named(const QString &name) const
{
    std::vector<const PageItem *> out;
    // Several items may share one name, for instance an element printed in more than one band.
    for (const PageItem &it : items)
        if (it.name == name)
            out.push_back(&it);
    return out;
}

const PageItem *Page::item(const QString &name) const
{
    for (const PageItem &it : items)
        if (it.name == name)
            return &it;
    return nullptr;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem &it : items)
        if (it.kind == ItemKind::Text || it.kind == ItemKind::RichText || it.kind == ItemKind::Barcode)
            out << it.text;
    return out;
}

const PageItem *Page::withText(const QString &text) const
{
    for (const PageItem &it : items)
        if ((it.kind == ItemKind::Text || it.kind == ItemKind::RichText) && it.text == text)
            return &it;
    return nullptr;
}

std::vector<const PageItem *> Page::overflowing() const
{
    std::vector<const PageItem *> out;
    for (const PageItem &it : items)
        if (it.overflow)
            out.push_back(&it);
    return out;
}

std::vector<PlacedItem> Document::overflowing() const
{
    std::vector<PlacedItem> out;
    // Page indices start at 0, as in PlacedItem.
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PageItem *it : pages[p].overflowing())
            out.push_back({int(p), it});
    return out;
}

std::vector<const PageItem *> Page::cut() const
{
    std::vector<const PageItem *> out;
    for (const PageItem &it : items)
        if (!it.cutFrom.isEmpty())
            out.push_back(&it);
    return out;
}

std::vector<PlacedItem> Document::cut() const
{
    std::vector<PlacedItem> out;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PageItem *it : pages[p].cut())
            out.push_back({int(p), it});
    return out;
}

} // namespace report
