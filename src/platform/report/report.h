#pragma once
// The banded report engine. A form declares its page and its bands (title,
// page header, column header, detail with groups, child bands and
// sub-details, summary, page footer) and the elements on them; hooks run
// before each band prints and may change anything on it or suppress it.
// run() lays the bands out into a page model; print(), exportPdf() and
// preview() paint that model.
//
//   report::Report r;
//   r.page.units = report::Units::Millimetres;
//   auto &head = r.pageHeader();  head.height = 20;
//   head.addLabel("titre", 0, 0, "Liste des patients", {"Arial", 14, true});
//   r.detail().height = 6;
//   r.detail().addDataText("nom", 0, 0, "NOM");
//   r.setRows(&rows);
//   report::Document doc = r.run();

#include "platform/report/elements.h"
#include "platform/report/pagemodel.h"
#include "platform/report/printsettings.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace report {

class ReportRows;
class Report;
class GrowingRow;

enum class Units { Pixels, Millimetres };

struct PageSetup {
    double paperWidthMm = 210, paperHeightMm = 297;   // A4, as in portrait
    bool landscape = false;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
    /// Pixels: one design unit is a screen pixel at 96 dpi at the design zoom
    /// (25.4 / 96 mm at 100 %, 25.4 / (96 × 1.4) mm at 140 %).
    Units units = Units::Pixels;
    int zoom = 100;
    int columns = 1;              // detail filled down in this many columns
    double columnSpaceMm = 0;

    double widthMm() const { return landscape ? paperHeightMm : paperWidthMm; }
    double heightMm() const { return landscape ? paperWidthMm : paperHeightMm; }
    double unitMm() const;
};

enum class BandKind {
    Title, PageHeader, ColumnHeader, Detail, GroupHeader, GroupFooter,
    SubDetailHeader, SubDetail, SubDetailFooter, Child, Summary, PageFooter
};

class Band {
public:
    Band(Report &report, BandKind kind) : m_report(report), m_kind(kind) {}
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return m_kind; }
    Report &report() const { return m_report; }

    QString name;
    double height = 0;            // design units
    bool keepWithChildren = false; // this band and its child bands on one page
    /// Keeps the band on the page of the band that follows it: when that one
    /// starts a new page, this band (and the kept bands right before it)
    /// moves there too, unless it already stands first on its page. A group
    /// header never stands alone at the foot of a page, its rows on the next.
    bool keepWithNext = false;
    bool printOnFirstPage = true;  // page header
    bool printOnLastPage = true;   // page footer
    /// Starts a new page before the band (when the page already holds body
    /// bands); the band's hook may set it row by row.
    bool forceNewPage = false;
    /// Starts the next column before the band (when the column already holds
    /// bands), a new page after the last column or in a report of one column;
    /// the band's hook may set it row by row. A card that places its rows by
    /// number keeps so many a column, whatever its margins and band height.
    bool forceNewColumn = false;
    /// Runs before the band prints; setting print to false suppresses the band
    /// (it then takes no room; its child bands still run).
    std::function<void(Band &band, bool &print)> beforePrint;

    void setHeightMm(double mm);
    double heightMm() const;

    /// The child band printed right after this one (created on first use).
    Band &child();
    Band *childIfAny() const { return m_child; }

    /// The band as a row that grows for its texts (created on first use, with
    /// `maxLines` lines of a text's size before it shrinks): see GrowingRow.
    GrowingRow &growingRow(int maxLines = 3);
    GrowingRow *growingRowIfAny() const { return m_growing.get(); }

    /// Adds an element; one added while the report runs is removed when it starts again.
    template <class T>
    T &add(const QString &elementName = {})
    {
        auto e = std::make_unique<T>(elementName);
        T &ref = *e;
        adopt(std::move(e));
        return ref;
    }
    Label &addLabel(const QString &elementName, double left, double top, const QString &caption,
                    const FontSpec &font = {});
    DataText &addDataText(const QString &elementName, double left, double top, const QString &field,
                          const FontSpec &font = {});
    Shape &addShape(const QString &elementName, ShapeKind kind, double left, double top, double width,
                    double height);
    Picture &addPicture(const QString &elementName, double left, double top, double width, double height,
                        const QImage &image = {});

    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }
    Element *find(const QString &elementName) const;

private:
    friend class Element;
    friend class Report;
    void adopt(std::unique_ptr<Element> e);
    void removeTransient();
    void moveElement(Element *e, bool front);

    Report &m_report;
    BandKind m_kind;
    Band *m_child = nullptr;
    std::vector<std::unique_ptr<Element>> m_elements;
    std::unique_ptr<GrowingRow> m_growing;
};

/// A band whose row grows for its texts, as a list's row does. Each text
/// given to grow() wraps in its box; when it does not hold there, the row
/// grows under it, up to `maxLines` lines of the text's size, before the text
/// shrinks to its floor; what still does not hold is cut after a word and
/// marked like any text (textfit.h), and named by the print call. What
/// stands under the texts goes down as much as they grow, frames stretch
/// with the row, rules stay at its foot. Each row starts from the band as it
/// stood before its hook; the hook may make it taller (a comment that grows),
/// the texts add to that, and the band is given back as it stood once laid.
///
///   report::GrowingRow &row = detail().growingRow();   // three lines at most
///   row.grow(name);                     // a label: its caption through its onPrint
///   row.grow(comment, 6);               // a data text: its field
///   row.moveDown(remark);               // under the label, down as it grows
///   row.stretch(frame);                 // as tall as the row
///   row.keepAtFoot(rule);               // at the same distance from the row's foot
class GrowingRow {
public:
    explicit GrowingRow(int maxLines) : m_maxLines(maxLines) {}
    GrowingRow(const GrowingRow &) = delete;
    GrowingRow &operator=(const GrowingRow &) = delete;

    /// The text wraps in its box and the row grows for it, up to `maxLines`
    /// lines of its size (0: the row's).
    void grow(TextElement &e, int maxLines = 0);
    /// An element as tall as the row (a frame, a column's rule).
    void stretch(Element &e);
    /// An element under the texts at the top of the row (a remark under the
    /// label): it goes down as much as they grow; a text given to grow() too
    /// may grow in turn, and the row with it.
    void moveDown(Element &e);
    /// An element kept at the same distance from the row's foot (a rule).
    void keepAtFoot(Element &e);

private:
    friend class Report;
    struct Text {
        TextElement *e = nullptr;
        int maxLines = 0;
    };
    struct Placed {
        Element *e = nullptr;
        double top = 0, height = 0;   // as the row stood before its hook
    };
    /// Before the band's hook: what the row is given back to once laid.
    void keep(Band &b);
    /// After the hook: the texts' heights, the row and what follows them.
    void fit(Band &b);
    /// Once laid: the band as it stood before its hook.
    void restore(Band &b);

    int m_maxLines = 3;
    std::vector<Text> m_texts;
    std::vector<Element *> m_stretched, m_movedDown, m_atFoot;
    double m_bandHeight = 0;
    std::vector<Placed> m_kept;
};

/// Header and footer printed around the rows that share a key. The footer
/// prints when a row brings a new key, the row source then standing on that
/// row (or past the last one): footers show what the form gathered in its
/// hooks, not fields of the current row.
struct Group {
    std::function<QVariant()> key;   // e.g. [&]{ return rows.value("SERVICE"); }
    Band *header = nullptr;
    Band *footer = nullptr;          // nullptr: no footer
    /// The header prints again at the top of every page where its group goes
    /// on (under the page and column headers), as it was laid: a group's rows
    /// or footer carried over to the next page are never under no name. Its
    /// hooks do not run again.
    bool repeatHeader = false;
};

/// Rows printed under each master detail row, with their own header and footer.
class SubDetail {
public:
    explicit SubDetail(Report &r) : m_report(r) {}
    ReportRows *rows = nullptr;      // rows of the sub-detail, or
    int count = -1;                  // a number of rows when there is no row source
    bool printIfEmpty = false;       // header and footer even without rows
    /// The master row (the detail band) and this header print again at the
    /// top of every page where its rows go on, as they were laid: a patient's
    /// lines carried over to the next page are never under no name.
    bool repeatMaster = false;
    /// Runs for each master row before the rows are read (to select them).
    std::function<void()> beforeOpen;
    Band &band();                    // one per sub-detail row
    Band &header();
    Band &footer();
    bool hasHeader() const { return m_header; }
    bool hasFooter() const { return m_footer; }
    int recordNumber() const { return m_record; }
private:
    friend class Report;
    Report &m_report;
    Band *m_band = nullptr, *m_header = nullptr, *m_footer = nullptr;
    int m_record = 0;
};

class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString title;                   // name of the document for the print queue
    PageSetup page;
    PrintSettings printSettings;
    QString designedBin = QStringLiteral("Auto");   // the bin the form was designed with

    Band &titleBand();
    Band &pageHeader();
    Band &columnHeader();
    Band &detail();
    Band &summary();
    Band &pageFooter();
    Group &addGroup(std::function<QVariant()> key, bool withFooter = true);
    SubDetail &addSubDetail();

    /// Detail rows: one detail band per row; or a number of detail bands.
    /// A form given neither prints its detail once (a one-page form).
    void setRows(ReportRows *rows) { m_rows = rows; m_count = -1; }
    void setDetailCount(int n) { m_count = n; m_rows = nullptr; }
    ReportRows *rows() const { return m_rows; }

    /// Report preparation, run first at each start (page setup, counters).
    std::function<void()> onStart;
    /// Told when a print asked from the preview window has been accepted.
    std::function<void()> onPrintedFromPreview;

    // While running
    bool running() const { return m_running; }
    int pageNumber() const { return m_pageNumber; }
    int recordNumber() const { return m_record; }
    double runDateTime() const { return m_runTime; }   // day count of the run's start

    double unitMm() const { return page.unitMm(); }
    double toUnits(double mm) const { return mm / unitMm(); }

    /// Lays the report out. Everything a previous run created is removed first.
    Document run();

    /// Prints through the print backend with printSettings; false and error on failure.
    bool print(QString *error = nullptr);
    /// Writes the pages to a PDF file; false and error on failure.
    bool exportPdf(const QString &path, QString *error = nullptr);
    /// Shows the preview window (modal). Its print command prints the report
    /// again through the backend and, once accepted, calls onPrintedFromPreview.
    void preview(QWidget *parent = nullptr);
    /// The print command of the preview: true once the job was accepted.
    bool printFromPreview(QString *error = nullptr);

    /// Settings the print backend receives: printSettings with the designed
    /// bin in place of an empty one.
    PrintSettings effectivePrintSettings() const;

private:
    friend class Band;
    friend class SubDetail;
    Band &makeBand(BandKind kind);

    // layout
    void startPage();
    void endPage(bool last);
    bool placeBand(Band &b, bool columnar);
    void placeChain(Band &b, bool columnar);
    void emitBand(Band &b, double x, double y);
    double chainHeightMm(const Band &b) const;
    double bodyLeft() const;
    double columnWidth() const;
    void detailRow();
    void runSubDetail(SubDetail &s);
    void closeGroups(size_t fromLevel);
    void newPageCarryingKept();
    void repeatHeaders(size_t count);

    /// What a header printed again shows: the items it was laid with, from
    /// its top, and its height.
    struct Repeated {
        std::vector<PageItem> items;
        double height = 0;
    };
    /// Lays a band's chain like placeChain, keeping what it printed in `into`.
    void placeChainKept(Band &b, Repeated &into, bool columnar = false);

    std::vector<std::unique_ptr<Band>> m_bands;
    Band *m_title = nullptr, *m_pageHeader = nullptr, *m_columnHeader = nullptr, *m_detail = nullptr,
         *m_summary = nullptr, *m_pageFooter = nullptr;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<SubDetail>> m_subDetails;
    ReportRows *m_rows = nullptr;
    int m_count = -1;

    // run state
    bool m_running = false;
    Document m_doc;
    int m_pageNumber = 0;
    int m_record = 0;
    double m_runTime = 0;
    double m_y = 0, m_limit = 0, m_colTop = 0, m_colBottom = 0;
    int m_column = 0;
    bool m_inColumns = false;
    bool m_bodyPlaced = false;
    std::vector<QVariant> m_groupKeys;
    bool m_groupsOpen = false;
    /// The headers printed again at the top of a page where their rows go on,
    /// outermost first: the open groups' (those asking it, by level), then a
    /// master row with its sub-detail's header. Only the first m_repeatOpen
    /// are open; a kept run that carries headers over starts at m_kept.repeat.
    std::vector<Repeated> m_repeat;
    size_t m_repeatOpen = 0;
    Repeated *m_keeping = nullptr;   // where the bands being laid are kept
    size_t m_placingRepeat = SIZE_MAX;   // the header being laid, when it may print again
    Repeated m_master;               // the master row as laid, for its sub-details
    /// The bands kept with the next one, still at the foot of the page being laid.
    struct Kept {
        bool active = false;
        size_t page = 0, firstItem = 0;
        double y = 0;              // where they start
        bool first = false;        // they stand first on their page: nothing to gain by moving
        size_t repeat = SIZE_MAX;  // the first header printed again they carry
    } m_kept;
};

} // namespace report
