/*
 * Lays a banded report out into a Document of pages holding PageItems. Report owns every Band
 * through makeBand; its accessors create the standard bands on first use, and bands create their
 * child band and GrowingRow the same way. run resets the layout state, starts the first page and
 * then, for each row of the row source or each of a fixed count, closes and opens groups, places
 * the detail band and runs each sub-detail. placeBand decides page and column breaks, keeps runs
 * of bands together and records headers to repeat; emitBand renders the elements at the chosen
 * position. Band geometry is in report units converted with unitMm; page layout works in
 * millimetres.
 */
#include "platform/report/report.h"

#include "platform/report/painter.h"
#include "platform/report/preview.h"
#include "platform/report/printbackend.h"
#include "platform/report/rows.h"
#include "platform/report/textfit.h"
#include "platform/rtl/datetime.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace report {

// Outside millimetre mode a unit is a 96-dpi pixel scaled by zoom: at zoom 100 it is 25.4 / 96 ≈
// 0.2646 mm, at zoom 200 about 0.1323 mm; a zoom of 0 or less counts as 100.
double PageSetup::unitMm() const
{
    if (units == Units::Millimetres)
        return 1.0;
    const double z = zoom > 0 ? zoom / 100.0 : 1.0;
    return 25.4 / (96.0 * z);
}

// ---------------------------------------------------------------- Band

void Band::setHeightMm(double mm) { height = mm / m_report.unitMm(); }
double Band::heightMm() const { return height * m_report.unitMm(); }

// The child is made by the report, which owns it; m_child only points to it.
Band &Band::child()
{
    if (!m_child)
        m_child = &m_report.makeBand(BandKind::Child);
    return *m_child;
}

// maxLines counts only on the first call; later calls return the existing row unchanged.
GrowingRow &Band::growingRow(int maxLines)
{
    if (!m_growing)
        m_growing = std::make_unique<GrowingRow>(maxLines);
    return *m_growing;
}

// ---------------------------------------------------------------- GrowingRow

void GrowingRow::grow(TextElement &e, int maxLines)
{
    // Growing text must wrap; a maxLines of 0 or less takes the row's own limit.
    e.wordWrap = true;
    m_texts.push_back({&e, maxLines > 0 ? maxLines : m_maxLines});
}

void GrowingRow::stretch(Element &e) { m_stretched.push_back(&e); }
void GrowingRow::moveDown(Element &e) { m_movedDown.push_back(&e); }
void GrowingRow::keepAtFoot(Element &e) { m_atFoot.push_back(&e); }

// Called by placeBand before the band's beforePrint hook, so restore undoes both the hook's
// changes and fit's growth once the band is emitted.
void GrowingRow::keep(Band &b)
{
    m_bandHeight = b.height;
    m_kept.clear();
    auto keep = [this](Element *e) { m_kept.push_back({e, e->top, e->height}); };
    for (const Text &t : m_texts)
        keep(t.e);
    for (Element *e : m_stretched)
        keep(e);
    for (Element *e : m_movedDown)
        keep(e);
    for (Element *e : m_atFoot)
        keep(e);
}

void GrowingRow::restore(Band &b)
{
    b.height = m_bandHeight;
    // Backwards: an element kept twice gets the first (the earliest) values.
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
        it->e->top = it->top;
        it->e->height = it->height;
    }
}

// Heights are measured in millimetres and converted back to units. Example: a text of 10 units
// grows to 25 (push 15) and a moved-down text grows by 5 (below 5); stretched elements and the
// band grow by 20, moved-down elements go down 15 and elements at the foot go down 20.
void GrowingRow::fit(Band &b)
{
    Report &r = b.report();
    const double mm = r.unitMm();
    auto movedDown = [this](const Element *e) {
        return std::find(m_movedDown.begin(), m_movedDown.end(), e) != m_movedDown.end();
    };
    // How much the texts at the top of the row grow (what stands under them
    // goes down as much), and how much those under them grow in turn.
    double push = 0, below = 0;
    for (const Text &t : m_texts) {
        // Hidden texts neither grow nor push anything.
        if (!t.e->visible)
            continue;
        const QString text = t.e->currentText(r);
        const double designed = t.e->height;
        const double grown =
            grownHeightMm(text, t.e->font, t.e->minSizePt, t.e->width * mm, designed * mm, t.maxLines) / mm;
        // A text never shrinks below its designed height.
        t.e->height = std::max(designed, grown);
        double &growth = movedDown(t.e) ? below : push;
        growth = std::max(growth, t.e->height - designed);
    }
    for (Element *e : m_stretched)
        e->height += push + below;
    for (Element *e : m_movedDown)
        e->top += push;
    for (Element *e : m_atFoot)
        e->top += push + below;
    b.height += push + below;
}

// Elements added while the report is running are marked transient and dropped at the start of the
// next run.
void Band::adopt(std::unique_ptr<Element> e)
{
    e->m_band = this;
    e->m_transient = m_report.running();
    m_elements.push_back(std::move(e));
}

Label &Band::addLabel(const QString &elementName, double left, double top, const QString &caption,
                      const FontSpec &font)
{
    Label &l = add<Label>(elementName);
    l.left = left;
    l.top = top;
    l.caption = caption;
    l.font = font;
    l.autoSize = true;
    // The label's height follows its caption in this font, converted from millimetres to units.
    l.height = textSizeMm(caption, font).height() / m_report.unitMm();
    return l;
}

DataText &Band::addDataText(const QString &elementName, double left, double top, const QString &field,
                            const FontSpec &font)
{
    DataText &d = add<DataText>(elementName);
    d.left = left;
    d.top = top;
    d.field = field;
    d.font = font;
    d.autoSize = true;
    // The value is not known yet, so the height is measured on a sample with both a capital and a
    // descender.
    d.height = textSizeMm(QStringLiteral("Xg"), font).height() / m_report.unitMm();
    return d;
}

Shape &Band::addShape(const QString &elementName, ShapeKind kind, double left, double top, double width,
                      double height)
{
    Shape &s = add<Shape>(elementName);
    s.shape = kind;
    s.setGeometry(left, top, width, height);
    return s;
}

Picture &Band::addPicture(const QString &elementName, double left, double top, double width, double height,
                          const QImage &image)
{
    Picture &p = add<Picture>(elementName);
    p.setGeometry(left, top, width, height);
    p.image = image;
    return p;
}

// The first element with that name, or null when there is none.
Element *Band::find(const QString &elementName) const
{
    for (const auto &e : m_elements)
        if (e->name == elementName)
            return e.get();
    return nullptr;
}

void Band::removeTransient()
{
    std::erase_if(m_elements, [](const std::unique_ptr<Element> &e) { return e->m_transient; });
}

// emitBand walks m_elements in order, so moving an element to the end puts its items after all the
// others, and to the start before them.
void Band::moveElement(Element *e, bool front)
{
    auto it = std::find_if(m_elements.begin(), m_elements.end(),
                           [e](const std::unique_ptr<Element> &p) { return p.get() == e; });
    if (it == m_elements.end())
        return;
    std::unique_ptr<Element> keep = std::move(*it);
    m_elements.erase(it);
    if (front)
        m_elements.push_back(std::move(keep));
    else
        m_elements.insert(m_elements.begin(), std::move(keep));
}

// ---------------------------------------------------------------- SubDetail

Band &SubDetail::band()
{
    // Sub-detail bands are created on first use, like the report's own bands.
    if (!m_band)
        m_band = &m_report.makeBand(BandKind::SubDetail);
    return *m_band;
}

Band &SubDetail::header()
{
    if (!m_header)
        m_header = &m_report.makeBand(BandKind::SubDetailHeader);
    return *m_header;
}

Band &SubDetail::footer()
{
    if (!m_footer)
        m_footer = &m_report.makeBand(BandKind::SubDetailFooter);
    return *m_footer;
}

// ---------------------------------------------------------------- Report

Report::Report() = default;
Report::~Report() = default;

// Bands live behind unique_ptr, so references to them stay valid as more bands are added.
Band &Report::makeBand(BandKind kind)
{
    m_bands.push_back(std::make_unique<Band>(*this, kind));
    return *m_bands.back();
}

Band &Report::titleBand() { return m_title ? *m_title : *(m_title = &makeBand(BandKind::Title)); }
Band &Report::pageHeader() { return m_pageHeader ? *m_pageHeader : *(m_pageHeader = &makeBand(BandKind::PageHeader)); }
Band &Report::columnHeader()
{
    return m_columnHeader ? *m_columnHeader : *(m_columnHeader = &makeBand(BandKind::ColumnHeader));
}
Band &Report::detail() { return m_detail ? *m_detail : *(m_detail = &makeBand(BandKind::Detail)); }
Band &Report::summary() { return m_summary ? *m_summary : *(m_summary = &makeBand(BandKind::Summary)); }
Band &Report::pageFooter() { return m_pageFooter ? *m_pageFooter : *(m_pageFooter = &makeBand(BandKind::PageFooter)); }

// Groups are levels in the order they are added, 0 outermost: detailRow compares keys from index 0
// and closeGroups closes from the last.
Group &Report::addGroup(std::function<QVariant()> key, bool withFooter)
{
    auto g = std::make_unique<Group>();
    g->key = std::move(key);
    g->header = &makeBand(BandKind::GroupHeader);
    if (withFooter)
        g->footer = &makeBand(BandKind::GroupFooter);
    m_groups.push_back(std::move(g));
    return *m_groups.back();
}

SubDetail &Report::addSubDetail()
{
    m_subDetails.push_back(std::make_unique<SubDetail>(*this));
    return *m_subDetails.back();
}

// The designed bin is used only when the settings name neither a bin nor a bin code.
PrintSettings Report::effectivePrintSettings() const
{
    PrintSettings s = printSettings;
    if (s.bin.isEmpty() && s.customBin < 0)
        s.bin = designedBin;
    if (s.documentName.isEmpty())
        s.documentName = title;
    if (s.copies < 1)
        s.copies = 1;
    return s;
}

double Report::bodyLeft() const { return page.leftMm; }

// Example: 210 mm page, 10 mm margins each side, 2 columns 5 mm apart: (190 - 5) / 2 = 92.5 mm; 0
// or fewer columns count as 1.
double Report::columnWidth() const
{
    const int n = std::max(1, page.columns);
    const double usable = page.widthMm() - page.leftMm - page.rightMm;
    return (usable - (n - 1) * page.columnSpaceMm) / n;
}

// Sums the band and its children as designed, without running their beforePrint hooks.
double Report::chainHeightMm(const Band &b) const
{
    double h = 0;
    for (const Band *p = &b; p; p = p->childIfAny())
        h += p->heightMm();
    return h;
}

// m_repeat has one slot per group level plus one more, at index m_groups.size(), for a
// sub-detail's repeated master row; SIZE_MAX in m_placingRepeat means no repeated header is being
// laid.
Document Report::run()
{
    for (auto &b : m_bands)
        b->removeTransient();
    m_doc = Document{};
    m_doc.title = title;
    m_pageNumber = 0;
    m_record = 0;
    m_groupKeys.clear();
    m_groupsOpen = false;
    m_kept = {};
    m_repeat.assign(m_groups.size() + 1, Repeated{});
    m_repeatOpen = 0;
    m_keeping = nullptr;
    m_placingRepeat = SIZE_MAX;
    m_runTime = rtl::Now();
    m_running = true;

    if (onStart)
        onStart();

    startPage();

    if (m_rows) {
        for (m_rows->first(); !m_rows->eof(); m_rows->next()) {
            ++m_record;
            detailRow();
        }
    } else {
        // Without a row source a form prints its detail once, or the count it was given.
        const int n = m_count < 0 ? 1 : m_count;
        for (int i = 0; i < n; ++i) {
            ++m_record;
            detailRow();
        }
    }
    // All group footers close, innermost first; then no header repeats on any page the summary
    // breaks onto.
    closeGroups(0);
    m_repeatOpen = 0;

    if (m_summary)
        placeChain(*m_summary, false);
    endPage(true);
    m_running = false;
    return std::move(m_doc);
}

void Report::startPage()
{
    ++m_pageNumber;
    Page p;
    // Every page takes the size of the page setup.
    p.sizeMm = QSizeF(page.widthMm(), page.heightMm());
    m_doc.pages.push_back(std::move(p));
    m_y = page.topMm;
    // The body ends above the bottom margin and the whole page footer chain as designed.
    m_limit = page.heightMm() - page.bottomMm;
    if (m_pageFooter)
        m_limit -= chainHeightMm(*m_pageFooter);
    m_bodyPlaced = false;
    m_column = 0;

    // The page header prints on the first page only when asked to; the title follows it on page 1.
    if (m_pageHeader && (m_pageNumber > 1 || m_pageHeader->printOnFirstPage))
        placeChain(*m_pageHeader, false);
    if (m_pageNumber == 1 && m_title)
        placeChain(*m_title, false);
    if (m_columnHeader)
        placeChain(*m_columnHeader, false);
    // Columns start just below the fixed bands at the top.
    m_colTop = m_colBottom = m_y;
    m_inColumns = false;
    m_bodyPlaced = false;
}

void Report::endPage(bool last)
{
    // The footer is left off the last page unless printOnLastPage is set.
    if (!m_pageFooter || (last && !m_pageFooter->printOnLastPage))
        return;
    // The footer sits at the foot of the page, whatever its hooks leave of its height.
    double y = page.heightMm() - page.bottomMm;
    std::vector<Band *> chain;
    for (Band *p = m_pageFooter; p; p = p->childIfAny())
        chain.push_back(p);
    std::vector<bool> printed;
    double total = 0;
    // Every hook runs before anything is placed, so the printed bands' total height is known and
    // they end exactly at the bottom margin: 287 mm less a 10 mm footer and a 5 mm child starts at
    // 272.
    for (Band *b : chain) {
        bool print = true;
        if (b->beforePrint)
            b->beforePrint(*b, print);
        printed.push_back(print);
        if (print)
            total += b->heightMm();
    }
    y -= total;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (!printed[i])
            continue;
        // Footers are placed at the body's left edge, never in columns.
        emitBand(*chain[i], bodyLeft(), y);
        y += chain[i]->heightMm();
    }
}

void Report::placeChain(Band &b, bool columnar)
{
    for (Band *p = &b; p; p = p->childIfAny())
        placeBand(*p, columnar);
}

bool Report::placeBand(Band &b, bool columnar)
{
    GrowingRow *row = b.m_growing.get();
    if (row)
        row->keep(b);
    bool print = true;
    if (b.beforePrint)
        b.beforePrint(b, print);
    if (!print) {
        if (row)
            row->restore(b);
        return false;
    }
    if (row)
        row->fit(b);

    // Fixed bands never break the page, never start a column and leave m_bodyPlaced and the kept
    // run alone.
    const bool fixed = b.kind() == BandKind::PageHeader || b.kind() == BandKind::ColumnHeader
        || b.kind() == BandKind::Title;
    const bool multi = columnar && page.columns > 1;
    if (!fixed && !multi && m_inColumns) {
        // Leaving a detail laid in columns: go on below its longest column.
        m_y = m_colBottom;
        m_column = 0;
        m_inColumns = false;
    }
    if (multi && !m_inColumns) {
        m_inColumns = true;
        m_column = 0;
        m_colTop = m_colBottom = m_y;
    }

    double need = b.heightMm();
    // With keepWithChildren the whole chain must fit, so the break comes before the parent rather
    // than between it and its children.
    if (b.keepWithChildren && b.childIfAny())
        need = chainHeightMm(b);

    // The column in use already holds a band (the page, in a report of one column).
    const bool columnUsed = multi ? m_y > m_colTop + 1e-9 : m_bodyPlaced;
    // A new column is forced only when something is already in the column; in the last column it
    // becomes a new page.
    const bool newColumn = !fixed && b.forceNewColumn && columnUsed && m_bodyPlaced;
    if (!fixed && ((b.forceNewPage && m_bodyPlaced) || (newColumn && !(multi && m_column + 1 < page.columns)))) {
        newPageCarryingKept();
        if (multi) {
            m_inColumns = true;
            m_colTop = m_colBottom = m_y;
        }
    } else if (newColumn) {
        ++m_column;
        m_y = m_colTop;
    } else if (!fixed && m_y + need > m_limit + 1e-9 && m_bodyPlaced) {
        if (multi && m_column + 1 < page.columns) {
            ++m_column;
            m_y = m_colTop;
        } else {
            newPageCarryingKept();
            if (multi) {
                m_inColumns = true;
                m_colTop = m_colBottom = m_y;
            }
        }
    }

    double x = bodyLeft();
    if (multi)
        x += m_column * (columnWidth() + page.columnSpaceMm);
    if (!fixed) {
        // A band kept with the next one remembers where it starts; a run of
        // such bands, with their child bands, moves together.
        if (b.keepWithNext) {
            if (!m_kept.active || m_kept.page != m_doc.pages.size() - 1)
                m_kept = {true, m_doc.pages.size() - 1, m_doc.pages.back().items.size(), m_y, !m_bodyPlaced,
                          m_placingRepeat};
            else
                m_kept.repeat = std::min(m_kept.repeat, m_placingRepeat);
        } else if (b.kind() != BandKind::Child) {
            // Any band that is not kept with the next one, nor a child, ends the run; first
            // records whether the run began at the top of the body, where newPageCarryingKept
            // leaves it in place.
            m_kept.active = false;
        }
    }
    const size_t from = m_doc.pages.back().items.size();
    emitBand(b, x, m_y);
    if (m_keeping) {
        // What a header printed again shows: these items, from its top.
        const std::vector<PageItem> &items = m_doc.pages.back().items;
        // Items are stored relative to the top of the repeated block: a header laid at 50 mm into
        // an empty block shifts by -50, so an item at 52 mm is kept at 2 mm.
        const double dy = m_keeping->height - m_y;
        for (size_t i = from; i < items.size(); ++i) {
            PageItem it = items[i];
            it.rect.translate(0, dy);
            it.line.translate(0, dy);
            if (it.clip.isValid())
                it.clip.translate(0, dy);
            m_keeping->items.push_back(std::move(it));
        }
        m_keeping->height += b.heightMm();
    }
    m_y += b.heightMm();
    m_colBottom = std::max(m_colBottom, m_y);
    if (!fixed)
        m_bodyPlaced = true;
    // Growth lasts only for this placement; the next placement starts again from the designed
    // sizes.
    if (row)
        row->restore(b);
    return true;
}

// While m_keeping is set, placeBand copies each band's items into the block as well as onto the
// page.
void Report::placeChainKept(Band &b, Repeated &into, bool columnar)
{
    m_keeping = &into;
    for (Band *p = &b; p; p = p->childIfAny())
        placeBand(*p, columnar);
    m_keeping = nullptr;
}

// count is how many group levels, from 0, are still open; each non-empty block is shifted to the
// current position and advances it by its height.
void Report::repeatHeaders(size_t count)
{
    // The headers of the groups that go on, as they were laid, at the top of the body.
    std::vector<PageItem> &items = m_doc.pages.back().items;
    bool any = false;
    for (size_t i = 0; i < std::min(count, m_repeat.size()); ++i) {
        const Repeated &r = m_repeat[i];
        if (r.height <= 0 && r.items.empty())
            continue;
        for (PageItem it : r.items) {
            it.rect.translate(0, m_y);
            it.line.translate(0, m_y);
            if (it.clip.isValid())
                it.clip.translate(0, m_y);
            items.push_back(std::move(it));
        }
        m_y += r.height;
        any = true;
    }
    if (!any)
        return;
    m_colBottom = std::max(m_colBottom, m_y);
    m_bodyPlaced = true;
}

// Example: a kept run began at 240 mm on a page now filled to 270 mm; it is cut from this page
// and, once the new page's headers end at 40 mm, moved by -200 to span 40 to 70 mm. A run that
// began at the top of the body, or in columns, is not carried.
void Report::newPageCarryingKept()
{
    // The kept bands at the foot of this page go to the next one with the
    // band that follows them, at the top of its body.
    std::vector<PageItem> carried;
    double from = 0;
    const bool carry = m_kept.active && !m_kept.first && !m_inColumns && m_kept.page == m_doc.pages.size() - 1;
    if (carry) {
        std::vector<PageItem> &items = m_doc.pages.back().items;
        carried.assign(std::make_move_iterator(items.begin() + std::ptrdiff_t(m_kept.firstItem)),
                       std::make_move_iterator(items.end()));
        items.erase(items.begin() + std::ptrdiff_t(m_kept.firstItem), items.end());
        from = m_kept.y;
    }
    const double height = m_y - from;
    // The headers of the groups that go on print again above what is carried,
    // but for those carried over themselves.
    const size_t repeat = carry ? std::min(m_repeatOpen, m_kept.repeat) : m_repeatOpen;
    const size_t carriedRepeat = m_kept.repeat;
    m_kept.active = false;
    // The repeated block being recorded is set aside, so the footer, the new page's headers and
    // the repeated headers are not recorded into it.
    Repeated *keeping = std::exchange(m_keeping, nullptr);
    endPage(false);
    startPage();
    repeatHeaders(repeat);
    m_keeping = keeping;
    if (!carry)
        return;
    const double dy = m_y - from;
    std::vector<PageItem> &items = m_doc.pages.back().items;
    for (PageItem &it : carried) {
        it.rect.translate(0, dy);
        it.line.translate(0, dy);
        if (it.clip.isValid())
            it.clip.translate(0, dy);
        items.push_back(std::move(it));
    }
    // The carried run becomes a run that starts at the top of the body, so it is never carried a
    // second time.
    m_kept = {true, m_doc.pages.size() - 1, items.size() - carried.size(), m_y, true, carriedRepeat};
    m_y += height;
    m_colBottom = std::max(m_colBottom, m_y);
    m_bodyPlaced = true;
}

void Report::emitBand(Band &b, double x, double y)
{
    Page &pg = m_doc.pages.back();
    // Elements render relative to the band's origin, in report units.
    RenderContext ctx{*this, QPointF(x, y), unitMm()};
    const QRectF paper(QPointF(0, 0), pg.sizeMm);
    // Elements may create others while printing: walk by index.
    for (size_t i = 0; i < b.m_elements.size(); ++i) {
        Element *e = b.m_elements[i].get();
        if (!e->visible)
            continue;
        std::vector<PageItem> items;
        e->render(ctx, items);
        for (PageItem &it : items) {
            QRectF r = it.rect.normalized();
            // Forms hide an element by moving it off the band: such items print nothing.
            if (r.width() == 0 || r.height() == 0)
                r.adjust(-0.001, -0.001, 0.001, 0.001);
            if (!r.intersects(paper))
                continue;
            pg.items.push_back(std::move(it));
        }
    }
}

void Report::closeGroups(size_t fromLevel)
{
    // Before the first row no group is open, so no footer prints.
    if (!m_groupsOpen)
        return;
    for (size_t i = m_groups.size(); i-- > fromLevel;)
        if (m_groups[i]->footer)
            placeChain(*m_groups[i]->footer, false);
}

// The level is the first group whose key changed; groups from there on close innermost first and
// reopen outermost first. Example: keys (A, 1) then (A, 2) close and reopen only level 1; the
// first row opens every level.
void Report::detailRow()
{
    if (!m_groups.empty()) {
        std::vector<QVariant> keys;
        for (auto &g : m_groups)
            keys.push_back(g->key ? g->key() : QVariant());
        size_t level = m_groups.size();
        if (!m_groupsOpen) {
            level = 0;
        } else {
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i] != m_groupKeys[i]) {
                    level = i;
                    break;
                }
        }
        if (level < m_groups.size()) {
            closeGroups(level);
            m_groupKeys = keys;
            m_groupsOpen = true;
            for (size_t i = level; i < m_groups.size(); ++i) {
                // Header i is being laid: those before it go on.
                m_repeatOpen = i;
                m_repeat[i] = {};
                m_placingRepeat = i;
                if (m_groups[i]->repeatHeader)
                    placeChainKept(*m_groups[i]->header, m_repeat[i]);
                else
                    placeChain(*m_groups[i]->header, false);
                m_placingRepeat = SIZE_MAX;
                m_repeatOpen = i + 1;
            }
        }
    }
    // During the detail and its sub-details every group's header is open for repeating.
    m_repeatOpen = m_groups.size();
    const bool master = std::any_of(m_subDetails.begin(), m_subDetails.end(),
                                    [](const std::unique_ptr<SubDetail> &s) { return s->repeatMaster; });
    m_master = {};
    // Only the detail is laid in columns; when a sub-detail repeats its master row, the detail is
    // also recorded into m_master.
    if (m_detail && master)
        placeChainKept(*m_detail, m_master, true);
    else if (m_detail)
        placeChain(*m_detail, true);
    for (auto &s : m_subDetails)
        runSubDetail(*s);
}

void Report::runSubDetail(SubDetail &s)
{
    // beforeOpen runs before the rows are checked, so it can prepare the row source.
    if (s.beforeOpen)
        s.beforeOpen();
    s.m_record = 0;
    bool any = false;
    if (s.rows) {
        s.rows->first();
        any = !s.rows->eof();
    } else {
        any = s.count > 0;
    }
    // Without rows, nothing of the sub-detail prints unless printIfEmpty; then its header and
    // footer print with no rows between.
    if (!any && !s.printIfEmpty)
        return;
    // The master row and this header print again where the rows go on.
    const size_t level = m_groups.size();
    if (s.repeatMaster)
        m_repeat[level] = m_master;
    if (s.m_header && s.repeatMaster)
        placeChainKept(*s.m_header, m_repeat[level]);
    else if (s.m_header)
        placeChain(*s.m_header, false);
    if (s.repeatMaster)
        m_repeatOpen = level + 1;
    if (s.rows) {
        for (; !s.rows->eof(); s.rows->next()) {
            ++s.m_record;
            if (s.m_band)
                placeChain(*s.m_band, false);
        }
    } else {
        for (int i = 0; i < s.count; ++i) {
            ++s.m_record;
            if (s.m_band)
                placeChain(*s.m_band, false);
        }
    }
    if (s.m_footer)
        placeChain(*s.m_footer, false);
    // After the footer the master row and header stop repeating.
    m_repeatOpen = level;
}

// ---------------------------------------------------------------- output

bool Report::print(QString *error)
{
    // Each output runs the whole layout again.
    const Document doc = run();
    QString err;
    const bool ok = printBackend().print(doc, effectivePrintSettings(), err);
    if (!ok && error)
        *error = err;
    return ok;
}

bool Report::exportPdf(const QString &path, QString *error)
{
    const Document doc = run();
    return writePdf(doc, path, error);
}

bool Report::printFromPreview(QString *error)
{
    if (!print(error))
        return false;
    // The hook runs only after a successful print.
    if (onPrintedFromPreview)
        onPrintedFromPreview();
    return true;
}

void Report::preview(QWidget *parent)
{
    // The window runs modally inside this call, so the captured this outlives the print command.
    PreviewWindow w(run(), parent);
    w.setPrintCommand([this](QString &error) { return printFromPreview(&error); });
    w.exec();
}

} // namespace report
