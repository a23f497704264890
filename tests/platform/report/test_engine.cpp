// Layout of the banded engine: bands in order, page breaks, groups,
// sub-details, columns, hooks, run-time elements.
#include "platform/report/colors.h"
#include "platform/report/fonts.h"
#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/report/textfit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "sampleform.h"

#include <QBuffer>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {
// Walks every page and, inside each, its items in order, so the list follows page order and,
// within a page, the order in which items were placed.
QStringList namedTexts(const Document &doc, const QStringList &names)
{
    QStringList out;
    for (const Page &p : doc.pages)
        for (const PageItem &it : p.items)
            if (names.contains(it.name))
                out << it.text;
    return out;
}
// Returns the top of the index-th item with that name, or -1 when the page holds fewer, so a
// missing item fails the comparison instead of reading out of range.
double topOf(const Page &p, const QString &name, int index = 0)
{
    auto items = p.named(name);
    return int(items.size()) > index ? items[size_t(index)]->rect.top() : -1;
}
} // namespace

// The fixed clock stands at 14 March 2026, 09:30, so any printed date such as "Imprimé le
// 14/03/2026" gives the same text on every run.
class TestEngine : public QObject {
    Q_OBJECT
    rtl::FixedClock clock{rtl::encodeDate(2026, 3, 14) + rtl::encodeTime(9, 30)};
private slots:
    // QtTest calls this once before the first test, so every test in the class sees the fixed
    // clock.
    void initTestCase() { rtl::setClock(&clock); }
    // Called once after the last test and before the object that owns clock is destroyed, so the
    // engine stops pointing at it.
    void cleanupTestCase() { rtl::setClock(nullptr); }

    // Two groups of four patients each, every patient with two lines; the sample form records band
    // codes into events as they print.
    void everyBandInOrder()
    {
        SampleForm f({"Soins A", "Soins B"}, 4);
        const Document doc = f.run();
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.title, QStringLiteral("Essai"));

        const QStringList expected = {
            "T", "CH", "G:Soins A",
            "D:PATIENT01", "C", "SH", "S:PATIENT01-L1", "S:PATIENT01-L2", "SF",
            "D:PATIENT02", "C", "SH", "S:PATIENT02-L1", "S:PATIENT02-L2", "SF",
            "D:PATIENT03", "C", "SH", "S:PATIENT03-L1", "S:PATIENT03-L2", "SF",
            "D:PATIENT04", "C", "SH", "S:PATIENT04-L1", "S:PATIENT04-L2", "SF",
            "GF", "G:Soins B",
            "D:PATIENT05", "C", "SH", "S:PATIENT05-L1", "S:PATIENT05-L2", "SF",
            "D:PATIENT06", "C", "SH", "S:PATIENT06-L1", "S:PATIENT06-L2", "SF",
            "D:PATIENT07", "C", "SH", "S:PATIENT07-L1",
            "PF1", "PH2", "CH",
            "S:PATIENT07-L2", "SF",
            "D:PATIENT08", "C", "SH", "S:PATIENT08-L1", "S:PATIENT08-L2", "SF",
            "GF", "SUM"};
        // The only page break falls between PATIENT07's two lines: the page footer and the next
        // page's header print, the column header is repeated, and L2 follows on page 2.
        QCOMPARE(f.events, expected);

        // Texts of the data elements, through their masks, in page order.
        QCOMPARE(namedTexts(doc, {"nom"}).size(), 8);
        // The mask prints the decimal part with a comma, and "61,50" keeps both decimals.
        QCOMPARE(namedTexts(doc, {"poids"}).first(), QStringLiteral("61,50"));
        QCOMPARE(namedTexts(doc, {"naissance"}).first(), rtl::FormatDateTime("dd/mm/yyyy", 20001));
        QCOMPARE(namedTexts(doc, {"service", "ligne"}).mid(0, 3),
                 QStringList({"Soins A", "PATIENT01-L1", "PATIENT01-L2"}));
    }

    // Checks the layout of the same two-group form as above, position by position, in millimetres.
    void positionsAndPageBreak()
    {
        SampleForm f({"Soins A", "Soins B"}, 4);
        const Document doc = f.run();
        const Page &p1 = doc.pages[0];
        const Page &p2 = doc.pages[1];
        QCOMPARE(p1.sizeMm, QSizeF(210, 297));

        // Page 1: no page header, the title at the top margin, then the column header.
        QVERIFY(!p1.item("ph"));
        QCOMPARE(topOf(p1, "titre"), 10.0);
        // Each expected top is written as the start of the band plus the element's own offset:
        // here 10 + 40, then 1 mm down.
        QCOMPARE(topOf(p1, "colnom"), 10.0 + 40 + 1);
        QCOMPARE(topOf(p1, "service"), 58.0 + 1);
        QCOMPARE(topOf(p1, "nom"), 66.0 + 1);
        QCOMPARE(topOf(p1, "enfant"), 73.0);
        QCOMPARE(topOf(p1, "nom", 1), 96.0 + 1);
        QCOMPARE(topOf(p1, "finservice"), 186.0);
        QCOMPARE(p1.item("nom")->rect.left(), 15.0);

        // The line that no longer fits above the footer opens page 2.
        QCOMPARE(topOf(p1, "lignes", 6), 272.0);   // PATIENT07's line header: the last band of page 1
        QCOMPARE(p1.named("ligne").size(), size_t(12));
        // 297 − 10 − 8 gives 279, the same bound the loop below holds the body to; the footer's
        // element sits 2 mm down from there.
        QCOMPARE(topOf(p1, "suite"), 297.0 - 10 - 8 + 2);

        // Page 2: header (every page but the first), column header, the rest.
        QCOMPARE(topOf(p2, "ph"), 10.0);
        QCOMPARE(p2.item("phnum")->text, QStringLiteral("Page 2"));
        QCOMPARE(topOf(p2, "colnom"), 21.0);
        QCOMPARE(p2.named("ligne").front()->text, QStringLiteral("PATIENT07-L1"));
        QCOMPARE(topOf(p2, "ligne"), 28.0);
        QVERIFY(!p2.item("titre"));
        // Summary on the last page; the footer is not printed on the last page.
        QCOMPARE(topOf(p2, "fin"), 77.0 + 2);
        QVERIFY(!p2.item("suite"));
        // Nothing of the body runs into the footer's room.
        for (const PageItem &it : p1.items)
            if (it.name != "suite")
                QVERIFY2(it.rect.bottom() <= 279.0 + 1e-6, qPrintable(it.name));
    }

    // A single group with one patient keeps every element on the first page.
    void elementsOnThePage()
    {
        SampleForm f({"Soins A"}, 1);
        const Document doc = f.run();
        const Page &p = doc.pages[0];
        const PageItem *t = p.item("titre");
        QCOMPARE(t->kind, ItemKind::Text);
        QCOMPARE(t->rect, QRectF(10, 10, 190, 8));
        QCOMPARE(t->alignment, Qt::AlignHCenter);
        // A frame with any side set, drawn with a dotted pen.
        QVERIFY(t->frame.any());
        QCOMPARE(t->pen.style, Qt::DotLine);
        QVERIFY(t->font.bold);

        const PageItem *rich = p.item("rich");
        QCOMPARE(rich->kind, ItemKind::RichText);
        QCOMPARE(rich->text, QStringLiteral("Rouge\nGras"));

        // A 40 × 20 picture stretched into 20 × 20, proportions kept, centred.
        const PageItem *ph = p.item("photo");
        QCOMPARE(ph->kind, ItemKind::Picture);
        // The 40 × 20 picture scaled by 0.5 to fit 20 wide gives 20 × 10; centred in the 20 mm box
        // its top is 20 + (20 − 10) / 2 = 25.
        QCOMPARE(ph->rect, QRectF(110, 25, 20, 10));
        // The clip keeps the whole box as placed, not the drawn size.
        QCOMPARE(ph->clip, QRectF(110, 20, 20, 20));

        const PageItem *disc = p.item("disque");
        QCOMPARE(disc->kind, ItemKind::Ellipse);
        QCOMPARE(disc->fill, QColor(Qt::red));
        QCOMPARE(p.item("cadre")->pen.style, Qt::DotLine);
        QCOMPARE(p.item("barre")->line, QLineF(150, 20, 160, 30));
        QCOMPARE(p.item("trait")->kind, ItemKind::Line);

        const PageItem *code = p.item("code");
        QCOMPARE(code->kind, ItemKind::Barcode);
        QCOMPARE(code->barcode, BarcodeKind::Code128);
        QCOMPARE(code->rotation, 90);
        // The code's text is also printed with the bars.
        QVERIFY(code->barcodeText);
        QCOMPARE(code->text, QStringLiteral("JJ1000123"));
        QCOMPARE(p.item("qr")->barcode, BarcodeKind::QrCode);

        // Built from the fixed clock installed in initTestCase.
        QCOMPARE(p.item("date")->text, QStringLiteral("Imprimé le 14/03/2026"));
        const PageItem *v = p.item("vertical");
        QCOMPARE(v->rotation, 90);
        QVERIFY(v->rect.height() > v->rect.width());   // turned: the text runs up the box
        QVERIFY(p.item("enfant")->font.italic);
    }

    // A hook that sets print to false leaves that record out without taking room.
    void hookSuppressesBandWithoutRoom()
    {
        Report r;
        r.page.units = Units::Millimetres;
        r.page.topMm = 10;
        r.setDetailCount(3);
        Band &d = r.detail();
        d.height = 10;
        Label &l = d.addLabel("n", 0, 0, "");
        d.beforePrint = [&](Band &, bool &print) {
            // The caption is changed through the reference l before each row prints, so each
            // printed item keeps the record number of its row.
            l.caption = QString::number(r.recordNumber());
            print = r.recordNumber() != 2;
        };
        const Document doc = r.run();
        const auto items = doc.pages[0].named("n");
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0]->text, QStringLiteral("1"));
        QCOMPARE(items[1]->text, QStringLiteral("3"));
        // Top margin 10 plus one 10 mm band for row 1: row 3 takes the place that row 2 left
        // empty.
        QCOMPARE(items[1]->rect.top(), 20.0);   // where row 2 would have been
    }

    // A hook may change the band's height and move or recolour its elements for the row about to
    // print.
    void hooksChangeHeightsAndElements()
    {
        Report r;
        r.page.units = Units::Millimetres;
        r.page.topMm = 0;
        r.setDetailCount(2);
        Band &d = r.detail();
        d.height = 10;
        Label &l = d.addLabel("n", 0, 0, "x");
        d.beforePrint = [&](Band &b, bool &) {
            // Row 1 becomes 28.44 mm tall and row 2 5 mm, so row 2 starts at 28.44.
            b.setHeightMm(r.recordNumber() == 1 ? 28.44 : 5);
            // The label moves down by the record number: 1 mm on row 1, 2 mm on row 2.
            l.top = r.recordNumber();
            l.color = colorFromBgr(16711680);
        };
        const Document doc = r.run();
        const auto items = doc.pages[0].named("n");
        QCOMPARE(items[0]->rect.top(), 1.0);
        // Row 2 starts at 28.44 and its label sits 2 mm down.
        QCOMPARE(items[1]->rect.top(), 28.44 + 2);
        // colorFromBgr(16711680) gives blue, as the colour table below also checks.
        QCOMPARE(items[1]->color, QColor(Qt::blue));
    }

    // Elements added by a hook during a run are dropped when the next run starts, so a second run
    // does not pile them up.
    void runTimeElementsAreResetAtEachStart()
    {
        Report r;
        r.page.units = Units::Millimetres;
        r.setDetailCount(3);
        int counter = 0;
        // Resetting counter at the start keeps the two runs identical, so the documents compare
        // equal.
        r.onStart = [&] { counter = 0; };
        Band &d = r.detail();
        d.height = 10;
        d.beforePrint = [&](Band &b, bool &) {
            ++counter;
            // Each row adds one more label to the same band: row 1 prints one, row 2 two, row 3
            // three, 6 in all.
            b.addLabel(QStringLiteral("ajout"), counter * 10, 0, QString::number(counter));
        };
        const Document first = r.run();
        const Document second = r.run();
        QCOMPARE(first.pages[0].named("ajout").size(), size_t(1 + 2 + 3));
        QVERIFY(first == second);
        // After the second run the band holds the three labels added during that run.
        QCOMPARE(d.elements().size(), size_t(3));   // those of the last run only
        QVERIFY(d.elements().front()->createdAtRunTime());
    }

    // Elements placed wholly outside the band, or not visible, produce no page item.
    void elementsMovedOffTheBandPrintNothing()
    {
        Report r;
        r.setDetailCount(1);
        r.detail().height = 50;
        r.detail().addLabel("cache", 5000, 0, "caché");
        r.detail().addLabel("cache2", -5000, 0, "caché");
        r.detail().addLabel("vu", 10, 0, "vu").visible = true;
        Label &inv = r.detail().addLabel("invisible", 10, 20, "non");
        inv.visible = false;
        const Document doc = r.run();
        QCOMPARE(doc.pages[0].texts(), QStringList{"vu"});
    }

    // Items are laid in the band's element order: bringToFront moves a to the end of that order,
    // sendToBack moves it to the start.
    void frontAndBack()
    {
        Report r;
        r.setDetailCount(1);
        r.detail().height = 50;
        Label &a = r.detail().addLabel("a", 0, 0, "a");
        r.detail().addLabel("b", 0, 0, "b");
        a.bringToFront();
        QCOMPARE(r.run().pages[0].texts(), QStringList({"b", "a"}));
        a.sendToBack();
        QCOMPARE(r.run().pages[0].texts(), QStringList({"a", "b"}));
    }

    // Rows run down a column, then on to the next column, and only after the last column to a new
    // page.
    void detailFilledDownInColumns()
    {
        // A card of 4 columns of 7 compartments, as the sequential card lays them.
        Report r;
        r.page.units = Units::Millimetres;
        r.page.leftMm = 10;
        r.page.rightMm = 10;
        r.page.topMm = 8;
        r.page.bottomMm = 0;
        r.page.columns = 4;
        // Body per column: 297 − 8 − 87.5 = 201.5 mm; 201.5 / 28.4 ≈ 7.09, so 7 rows fit and a
        // page holds 4 × 7 = 28.
        r.pageHeader().height = 87.5;
        r.pageHeader().addLabel("entete", 0, 0, "En-tête");
        r.setDetailCount(30);
        Band &d = r.detail();
        d.setHeightMm(28.4);
        Label &n = d.addLabel("case", 1, 1, "");
        d.beforePrint = [&](Band &, bool &) { n.caption = QString::number(r.recordNumber()); };
        r.summary().height = 5;
        r.summary().addLabel("fin", 0, 0, "fin");
        const Document doc = r.run();
        QCOMPARE(doc.pageCount(), 2);
        const auto cells = doc.pages[0].named("case");
        QCOMPARE(cells.size(), size_t(28));
        // 210 − 10 − 10 = 190 mm of printable width, 47.5 mm per column.
        const double colWidth = 190.0 / 4;
        for (int i = 0; i < 28; ++i) {
            QCOMPARE(cells[size_t(i)]->text, QString::number(i + 1));
            // Row i goes in column i / 7 and place i % 7: for i = 9 that is column 1, left 10 +
            // 47.5 + 1 = 58.5.
            QCOMPARE(cells[size_t(i)]->rect.left(), 10 + (i / 7) * colWidth + 1);
            // Multiples of 28.4 are not exact in binary, so tops are compared within 1e-9.
            QVERIFY(qAbs(cells[size_t(i)]->rect.top() - (8 + 87.5 + (i % 7) * 28.4 + 1)) < 1e-9);
        }
        // Page 2: two compartments down the first column, then the summary under them.
        const auto rest = doc.pages[1].named("case");
        QCOMPARE(rest.size(), size_t(2));
        QCOMPARE(rest[1]->rect.left(), 11.0);
        // Rows 29 and 30 fill two places of the first column; the summary starts just under them
        // at 8 + 87.5 + 56.8 = 152.3.
        QVERIFY(qAbs(doc.pages[1].item("fin")->rect.top() - (8 + 87.5 + 2 * 28.4)) < 1e-9);
    }

    // Both heights give columns of seven, because the hook forces a new column every seven rows
    // whatever room is left.
    void newColumnForcedByTheHook_data()
    {
        QTest::addColumn<double>("hauteur");
        // Eight rows would fit a column of 20 mm rows; seven of 28.4 mm fill it.
        QTest::newRow("room for more") << 20.0;
        QTest::newRow("just seven") << 28.4;
    }
    void newColumnForcedByTheHook()
    {
        QFETCH(double, hauteur);
        Report r;
        r.page.units = Units::Millimetres;
        r.page.leftMm = 10;
        r.page.rightMm = 0;
        r.page.topMm = 8;
        r.page.bottomMm = 0;
        r.page.columns = 4;
        r.pageHeader().height = 87.5;
        r.setDetailCount(30);
        Band &d = r.detail();
        d.setHeightMm(hauteur);
        Label &n = d.addLabel("case", 1, 1, "");
        // Seven a column: the 29th row goes on by itself to the next page.
        d.beforePrint = [&](Band &b, bool &) {
            n.caption = QString::number(r.recordNumber());
            // True on records 1, 8, 15, 22 and 29; on record 1 the first column is still empty, so
            // no column is skipped.
            b.forceNewColumn = (r.recordNumber() - 1) % 7 == 0;
        };
        const Document doc = r.run();
        QCOMPARE(doc.pageCount(), 2);
        const auto cells = doc.pages[0].named("case");
        QCOMPARE(cells.size(), size_t(28));
        // With no right margin the printable width is 200 mm, 50 mm per column.
        const double colWidth = 200.0 / 4;
        for (int i = 0; i < 28; ++i) {
            QCOMPARE(cells[size_t(i)]->text, QString::number(i + 1));
            QVERIFY(qAbs(cells[size_t(i)]->rect.left() - (10 + (i / 7) * colWidth + 1)) < 1e-9);
            QVERIFY(qAbs(cells[size_t(i)]->rect.top() - (8 + 87.5 + (i % 7) * hauteur + 1)) < 1e-9);
        }
        // Record 29 is forced past the fourth and last column, so it opens page 2 in its first
        // column.
        QCOMPARE(doc.pages[1].named("case").size(), size_t(2));
        QVERIFY(qAbs(doc.pages[1].item("case")->rect.left() - 11) < 1e-9);

        // Forced on every row: one a column, never an empty column or page.
        d.beforePrint = [&](Band &b, bool &) {
            n.caption = QString::number(r.recordNumber());
            b.forceNewColumn = true;
        };
        // Five rows, each forced into its own column: four on page 1, the fifth in the first
        // column of page 2.
        r.setDetailCount(5);
        const Document une = r.run();
        QCOMPARE(une.pageCount(), 2);
        QCOMPARE(une.pages[0].named("case").size(), size_t(4));
        QVERIFY(qAbs(une.pages[0].named("case")[3]->rect.left() - (10 + 3 * colWidth + 1)) < 1e-9);
        // In a report of one column, a new page.
        r.page.columns = 1;
        // With one column, each forced column becomes a new page: one page per row, five in all.
        QCOMPARE(r.run().pageCount(), 5);
    }

    // A band kept with its children moves to a new page together with them when the pair does not
    // fit.
    void keptWholeWithItsChildren()
    {
        Report r;
        r.page.units = Units::Millimetres;
        r.page.topMm = 0;
        r.page.bottomMm = 0;
        r.setDetailCount(3);
        Band &d = r.detail();
        d.height = 100;
        d.keepWithChildren = true;
        d.addLabel("parent", 0, 0, "parent");
        d.child().height = 50;
        d.child().addLabel("enfant", 0, 0, "enfant");
        // 150 per row: row 2 starts at 150 and its child would end at 300 > 297.
        const Document doc = r.run();
        // Row 1 fills 0..150; rows 2 and 3 each need 150 mm and cannot share a 297 mm page with
        // row 1 or with each other, so each opens a page.
        QCOMPARE(doc.pageCount(), 3);
        QCOMPARE(doc.pages[1].item("parent")->rect.top(), 0.0);
        QCOMPARE(doc.pages[1].item("enfant")->rect.top(), 100.0);
        // Without the rule the parent of row 2 stays on page 1 at 150, and only its child, ending
        // at 300, moves to page 2.
        d.keepWithChildren = false;
        const Document loose = r.run();
        QCOMPARE(loose.pages[0].named("parent").size(), size_t(2));
        QCOMPARE(loose.pages[1].item("enfant")->rect.top(), 0.0);
    }

    // A list's row grows for its texts: up to three lines of their size, then
    // smaller down to their floor, then cut after a word with the one mark;
    // what stands under them goes down, frames stretch, rules stay at the
    // foot, and the next row starts from the row as designed.
    void rowGrowsForItsTexts_data()
    {
        // A name of one line, one of several lines at full size, one that must shrink, and one
        // long enough to be cut.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("smaller");      // below its size
        QTest::addColumn<bool>("cut");
        const QString mots = QStringLiteral("ROCHEFOUCAULD MONTMORENCY SAINT-EXUPERY");
        QTest::newRow("one line") << "DUPONT Jean" << false << false;
        QTest::newRow("more lines") << mots << false << false;
        QTest::newRow("smaller") << mots + ' ' + mots << true << false;
        QTest::newRow("cut") << QString(mots + ' ').repeated(6).trimmed() << true << true;
    }
    // The name grows the row; the remark moves down by the same amount, the frame stretches and
    // the rule stays at the foot.
    void rowGrowsForItsTexts()
    {
        QFETCH(QString, name);
        QFETCH(bool, smaller);
        QFETCH(bool, cut);
        ListRows rows;
        rows.append({{"NOM", name}, {"REM", "remarque"}});
        rows.append({{"NOM", "DUPONT"}, {"REM", "remarque"}});
        Report r;
        r.page.units = Units::Millimetres;
        r.setRows(&rows);
        Band &d = r.detail();
        d.height = 10;
        const FontSpec f{QStringLiteral("Arial"), 9};
        DataText &nom = d.addDataText("nom", 0, 0.5, "NOM", f);
        nom.autoSize = false;
        nom.setGeometry(0, 0.5, 40, 4.5);
        nom.minSizePt = 6;
        DataText &rem = d.addDataText("rem", 0, 5, "REM", f);
        rem.autoSize = false;
        rem.setGeometry(0, 5, 40, 4.5);
        Shape &cadre = d.addShape("cadre", ShapeKind::Rectangle, 0, 0, 100, 10);
        Shape &trait = d.addShape("trait", ShapeKind::HorizontalLine, 0, 9.8, 100, 0.2);
        GrowingRow &row = d.growingRow();
        row.grow(nom);
        row.moveDown(rem);
        row.stretch(cadre);
        row.keepAtFoot(trait);
        const Document doc = r.run();
        const Page &p = doc.pages[0];
        const PageItem *n = p.named("nom")[0];
        // The growth is how much taller than its designed 4.5 mm the printed name box is; every
        // follower moves by this amount.
        const double pousse = n->rect.height() - 4.5;
        QVERIFY(pousse >= 0);
        // Page top margin 10 plus the remark's designed offset 5, pushed down by the growth.
        QCOMPARE(p.named("rem")[0]->rect.top(), 10 + 5 + pousse);
        QCOMPARE(p.named("cadre")[0]->rect.height(), 10 + pousse);
        QCOMPARE(p.named("trait")[0]->rect.top(), 10 + 9.8 + pousse);
        QCOMPARE(n->cutFrom.isEmpty(), !cut);
        QCOMPARE(n->font.sizePt < 9, smaller);
        QVERIFY(!n->overflow);
        if (!smaller)   // at its size, on the lines it takes there
            QCOMPARE(n->text.split('\n'), breakLines(name, f, 40 - kWidthSafetyMm));
        QCOMPARE(n->text.endsWith(QString::fromUtf8("…")), cut);
        // At most three lines of its size.
        QVERIFY(n->rect.height() <= 4.5 + linesHeightMm(3, f) - linesHeightMm(1, f) + 1e-6);
        // The next row as designed.
        QCOMPARE(p.named("nom")[1]->rect, QRectF(10, 10 + 10 + pousse + 0.5, 40, 4.5));
        QCOMPARE(p.named("rem")[1]->rect.top(), 10 + 10 + pousse + 5);
        QCOMPARE(p.named("trait")[1]->rect.top(), 10 + 10 + pousse + 9.8);
        // Growth applies only to what is printed; the band and the element keep the heights they
        // were designed with.
        QCOMPARE(d.height, 10.0);
        QCOMPARE(nom.height, 4.5);
    }

    void headerKeptWithItsFirstRow_data()
    {
        // Heights: page header 20, group header 15, rows 10, page 297 with no margins; B's header
        // is printed once, right after A's rows.
        QTest::addColumn<int>("rowsBefore");    // rows of group A: 10 mm each
        QTest::addColumn<int>("headerPage");    // where group B's header prints (0-based)
        QTest::addColumn<double>("headerTop");
        // Page body 20..297 under a 20 mm header; group A's header 15, its rows 10.
        QTest::newRow("room for header and row") << 20 << 0 << 235.0;
        // 25 rows end at 285: B's header (to 300) does not fit: next page.
        QTest::newRow("no room for the header") << 25 << 1 << 20.0;
        // 24 rows end at 275: the header fits (290), its row (300) not: both go.
        QTest::newRow("room for the header alone") << 24 << 1 << 20.0;
    }
    void headerKeptWithItsFirstRow()
    {
        QFETCH(int, rowsBefore);
        QFETCH(int, headerPage);
        QFETCH(double, headerTop);
        ListRows rows;
        for (int i = 0; i < rowsBefore; ++i)
            rows.append({{"G", "A"}});
        rows.append({{"G", "B"}});
        rows.append({{"G", "B"}});
        Report r;
        r.page.units = Units::Millimetres;
        r.page.topMm = r.page.bottomMm = 0;
        r.pageHeader().height = 20;
        r.pageHeader().addLabel("entete", 0, 0, "entete");
        r.setRows(&rows);
        // The key is read from the current row; a change of value opens a new group.
        Group &g = r.addGroup([&] { return rows.value("G"); }, false);
        g.header->height = 15;
        g.header->keepWithNext = true;
        // The text is set when the label prints, so it shows the group of the row being printed.
        g.header->addLabel("groupe", 0, 0, "").onPrint = [&](QString &t) { t = rows.value("G").toString(); };
        g.header->addShape("fond", ShapeKind::Rectangle, 0, 0, 100, 15);
        r.detail().height = 10;
        r.detail().addLabel("ligne", 0, 0, "").onPrint = [&](QString &t) { t = rows.value("G").toString(); };
        const Document doc = r.run();
        const PageItem *b = nullptr, *ligneB = nullptr;
        int page = -1;
        // Finds the page and element of B's header and B's first row, wherever they landed.
        for (int p = 0; p < doc.pageCount(); ++p) {
            for (const PageItem *it : doc.pages[size_t(p)].named("groupe"))
                if (it->text == "B")
                    b = it, page = p;
            for (const PageItem *it : doc.pages[size_t(p)].named("ligne"))
                if (it->text == "B" && !ligneB)
                    ligneB = it;
        }
        QVERIFY(b && ligneB);
        QCOMPARE(page, headerPage);
        QCOMPARE(b->rect.top(), headerTop);
        // The header moves whole, its shapes with it, and its row follows it.
        QCOMPARE(doc.pages[size_t(page)].named("fond").back()->rect.top(), headerTop);
        // item() gives the page's first "ligne", so the page holding B's header must also hold a
        // row.
        QCOMPARE(doc.pages[size_t(page)].item("ligne") ? 1 : 0, 1);
        QCOMPARE(ligneB->rect.top(), headerTop + 15);
        // The page it left ends with group A's rows.
        if (page > 0)
            QCOMPARE(int(doc.pages[size_t(page - 1)].named("groupe").size()), 1);
    }

    // A group that goes on over a page break prints its header again at the
    // top of the next page, as it was laid, its hook not run again: its rows
    // or its footer are never under no name. A header carried over with its
    // first row is not printed twice.
    void groupHeaderAgainWhereItGoesOn_data()
    {
        // Same heights as above, with a 10 mm group footer: A's header at 20..35, each row 10
        // more.
        QTest::addColumn<int>("rowsA");             // rows of group A: 10 mm each
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QStringList>("page2");     // the texts of page 2 under its page header
        // Page body 20..297 under a 20 mm header; A's header 15 (20..35), 26 rows to 295.
        QTest::newRow("its rows go on") << 30 << true
            << QStringList({"A", "A27", "A28", "A29", "A30", "total A", "B", "B1", "B2", "total B"});
        QTest::newRow("its footer goes on") << 26 << true << QStringList({"A", "total A", "B", "B1", "B2", "total B"});
        // A's footer to 285, B's header (to 300) does not fit: it opens page 2.
        QTest::newRow("the next header on the next page") << 24 << true
            << QStringList({"B", "B1", "B2", "total B"});
        // A's footer to 275, B's header fits (to 290), its row not: both go, the header once.
        QTest::newRow("the next header goes with its row") << 23 << true
            << QStringList({"B", "B1", "B2", "total B"});
        // Without repeatHeader, page 2 starts directly with A27.
        QTest::newRow("not asked") << 30 << false
            << QStringList({"A27", "A28", "A29", "A30", "total A", "B", "B1", "B2", "total B"});
    }
    void groupHeaderAgainWhereItGoesOn()
    {
        QFETCH(int, rowsA);
        QFETCH(bool, repeat);
        QFETCH(QStringList, page2);
        ListRows rows;
        for (int i = 1; i <= rowsA; ++i)
            rows.append({{"G", "A"}, {"N", i}});
        rows.append({{"G", "B"}, {"N", 1}});
        rows.append({{"G", "B"}, {"N", 2}});
        Report r;
        r.page.units = Units::Millimetres;
        r.page.topMm = r.page.bottomMm = 0;
        r.pageHeader().height = 20;
        r.pageHeader().addLabel("entete", 0, 0, "entete");
        r.setRows(&rows);
        Group &g = r.addGroup([&] { return rows.value("G"); });
        g.repeatHeader = repeat;
        g.header->height = 15;
        g.header->keepWithNext = true;
        // courant holds the group that the last header opened; the footer reads it because by then
        // the row cursor already stands on the next group.
        QString courant;
        int entetes = 0;
        g.header->addLabel("groupe", 0, 0, "").onPrint = [&](QString &t) { t = rows.value("G").toString(); };
        g.header->addShape("fond", ShapeKind::Rectangle, 0, 0, 100, 15);
        // Counts how many times the header hook runs, to check that a repeated header does not run
        // it again.
        g.header->beforePrint = [&](Band &, bool &) {
            ++entetes;
            courant = rows.value("G").toString();
        };
        // The footer speaks of the group its header opened, the rows standing on the next one.
        g.footer->height = 10;
        g.footer->addLabel("total", 0, 0, "").onPrint = [&](QString &t) { t = "total " + courant; };
        r.detail().height = 10;
        r.detail().addLabel("ligne", 0, 0, "").onPrint = [&](QString &t) {
            t = rows.value("G").toString() + rows.value("N").toString();
        };
        const Document doc = r.run();
        QCOMPARE(doc.pageCount(), 2);
        QStringList lu;
        for (const PageItem &it : doc.pages[1].items)
            if (it.name != "entete" && it.kind == ItemKind::Text)
                lu << it.text;
        QCOMPARE(lu, page2);
        // The header its hook laid once, at the top of the body, with its shapes.
        QCOMPARE(entetes, 2);
        // Only when page 2 opens with a group header; in "not asked" it opens with a row.
        if (page2.first() == "A" || page2.first() == "B") {
            QCOMPARE(doc.pages[1].item("groupe")->rect.top(), 20.0);
            QCOMPARE(doc.pages[1].item("fond")->rect.top(), 20.0);
            // The header's rectangle comes with each printed header, once per header, never
            // without it.
            QCOMPARE(doc.pages[1].named("fond").size(), doc.pages[1].named("groupe").size());
        }
    }

    // A patient whose lines go on over a page break: his row and the lines'
    // header print again at the top of the next page.
    void masterRowAgainWhereItsLinesGoOn()
    {
        ListRows patients;
        patients.append({{"NOM", "DUPONT"}});
        patients.append({{"NOM", "MARTIN"}});
        int lignes = 0;
        Report r;
        r.page.units = Units::Millimetres;
        r.page.topMm = r.page.bottomMm = 0;
        r.setRows(&patients);
        r.detail().height = 10;
        r.detail().addLabel("patient", 0, 0, "").onPrint = [&](QString &t) { t = patients.value("NOM").toString(); };
        // With repeatMaster set, a master row whose sub-detail lines go over a page break prints
        // again at the top of the next page, above the lines' header.
        SubDetail &sd = r.addSubDetail();
        sd.repeatMaster = true;
        // Runs before the sub-detail opens for each master row, so count follows the current
        // patient: 30 lines for DUPONT, 2 for MARTIN.
        sd.beforeOpen = [&] { sd.count = patients.value("NOM") == "DUPONT" ? 30 : 2; };
        sd.header().height = 5;
        sd.header().addLabel("titres", 0, 0, QString::fromUtf8("Début Fin"));
        sd.band().height = 10;
        sd.band().addLabel("ligne", 0, 0, "").onPrint = [&](QString &t) {
            ++lignes;
            // sd.recordNumber() counts lines within the current master row, restarting at 1 for
            // MARTIN.
            t = QStringLiteral("%1-%2").arg(patients.value("NOM").toString()).arg(sd.recordNumber());
        };
        const Document doc = r.run();
        QCOMPARE(doc.pageCount(), 2);
        // Page 1: DUPONT, the titles, 28 lines (15 to 295); page 2: again, then lines 29 and 30.
        const Page &p2 = doc.pages[1];
        QCOMPARE(p2.texts().mid(0, 4), QStringList({"DUPONT", QString::fromUtf8("Début Fin"), "DUPONT-29", "DUPONT-30"}));
        QCOMPARE(p2.item("patient")->rect.top(), 0.0);
        QCOMPARE(p2.named("ligne").front()->rect.top(), 15.0);
        // MARTIN's lines follow on the same page under his own row, once.
        QCOMPARE(p2.texts().mid(4), QStringList({"MARTIN", QString::fromUtf8("Début Fin"), "MARTIN-1", "MARTIN-2"}));
        // 30 + 2: each line printed once, none repeated by the break.
        QCOMPARE(lignes, 32);
    }

    // 100 + 250 = 350 exceeds the 297 mm page, so keeping the header with its row cannot succeed
    // on any page.
    void headerFirstOnItsPageStays()
    {
        // A header and a row taller than what a page holds after it: the header
        // stands first on its page and stays there (no empty pages).
        ListRows rows;
        rows.append({{"G", "A"}});
        Report r;
        r.page.units = Units::Millimetres;
        r.page.topMm = r.page.bottomMm = 0;
        r.setRows(&rows);
        Group &g = r.addGroup([&] { return rows.value("G"); }, false);
        g.header->height = 100;
        g.header->keepWithNext = true;
        g.header->addLabel("groupe", 0, 0, "A");
        r.detail().height = 250;
        r.detail().addLabel("ligne", 0, 0, "ligne");
        const Document doc = r.run();
        // The header, already first on page 1, stays there and the row alone moves: two pages, not
        // three.
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages[0].item("groupe")->rect.top(), 0.0);
        QCOMPARE(doc.pages[1].item("ligne")->rect.top(), 0.0);
    }

    void newPageForcedByTheHook()
    {
        Report r;
        r.page.units = Units::Millimetres;
        r.page.topMm = r.page.bottomMm = 0;
        r.pageHeader().height = 20;
        r.pageHeader().addLabel("entete", 0, 0, "entete");
        r.setDetailCount(5);
        Band &d = r.detail();
        d.height = 10;
        d.addLabel("ligne", 0, 0, "ligne");
        // Room for all five rows; the fourth starts a page of its own.
        d.beforePrint = [&r](Band &b, bool &) { b.forceNewPage = r.recordNumber() == 4; };
        const Document doc = r.run();
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages[0].named("ligne").size(), size_t(3));
        QCOMPARE(doc.pages[1].named("ligne").size(), size_t(2));
        QCOMPARE(doc.pages[1].item("entete")->rect.top(), 0.0);
        QCOMPARE(doc.pages[1].item("ligne")->rect.top(), 20.0);
        // Forced on the first row of a page: no empty page.
        d.beforePrint = [](Band &b, bool &) { b.forceNewPage = true; };
        QCOMPARE(r.run().pageCount(), 5);
    }

    // Design units are converted to millimetres: a pixel is 25.4/96 mm, divided by zoom / 100.
    void designUnitsAndZoom_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("mmPerUnit");
        QTest::newRow("millimetres") << int(Units::Millimetres) << 100 << 1.0;
        // At 120 %, 100 pixels give 100 × 25.4 / 115.2 ≈ 22.05 mm.
        QTest::newRow("pixels 100 %") << int(Units::Pixels) << 100 << 25.4 / 96;
        QTest::newRow("pixels 120 %") << int(Units::Pixels) << 120 << 25.4 / (96 * 1.2);
        QTest::newRow("pixels 140 %") << int(Units::Pixels) << 140 << 25.4 / (96 * 1.4);
    }
    void designUnitsAndZoom()
    {
        QFETCH(int, units);
        QFETCH(int, zoom);
        QFETCH(double, mmPerUnit);
        Report r;
        r.page.units = Units(units);
        r.page.zoom = zoom;
        r.page.landscape = true;
        r.page.leftMm = 6;
        r.page.topMm = 10;
        r.setDetailCount(1);
        r.detail().height = 200;
        r.detail().addShape("s", ShapeKind::Rectangle, 100, 50, 30, 20);
        const Document doc = r.run();
        // Landscape swaps the A4 sides to 297 × 210.
        QCOMPARE(doc.pages[0].sizeMm, QSizeF(297, 210));
        const QRectF got = doc.pages[0].item("s")->rect;
        QVERIFY(qAbs(got.left() - (6 + 100 * mmPerUnit)) < 1e-9);
        QVERIFY(qAbs(got.top() - (10 + 50 * mmPerUnit)) < 1e-9);
        QVERIFY(qAbs(got.width() - 30 * mmPerUnit) < 1e-9);
    }

    // Labels take the width of their text in their font; a right-aligned label keeps its right
    // edge and shrinks towards it.
    void autoSizedLabels()
    {
        Report r;
        r.page.units = Units::Millimetres;
        r.page.leftMm = r.page.topMm = 0;
        r.setDetailCount(1);
        r.detail().height = 50;
        Label &left = r.detail().addLabel("g", 10, 0, "Médicament", {"Arial", 9});
        Label &right = r.detail().addLabel("d", 10, 10, "Médicament", {"Arial", 9});
        right.width = 100;
        right.alignment = Qt::AlignRight;
        Label &narrow = r.detail().addLabel("n", 10, 20, "Médicament", {"Arial Narrow", 9});
        Q_UNUSED(left);
        Q_UNUSED(narrow);
        const Page p = r.run().pages[0];
        const double w = p.item("g")->rect.width();
        QVERIFY(w > 10 && w < 30);
        // Designed at 10 with width 100, its right edge stays at 110.
        QVERIFY(qAbs(p.item("d")->rect.right() - 110) < 1e-9);
        QVERIFY(qAbs(p.item("d")->rect.width() - w) < 1e-9);
        // Widths come from the installed faces the fonts test checks below, so the result depends
        // on their metrics.
        QVERIFY(p.item("n")->rect.width() < w * 0.9);   // the narrow face is narrower
    }

    // Stored values hold red in the low byte and blue in the high one: 255 is red, 16711680 blue,
    // 0x808000 gives red 0, green 0x80, blue 0x80.
    void windowsColours_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << qint64(255) << QColor(255, 0, 0);
        QTest::newRow("green") << qint64(65280) << QColor(0, 255, 0);
        QTest::newRow("blue") << qint64(16711680) << QColor(0, 0, 255);
        QTest::newRow("white") << qint64(16777215) << QColor(255, 255, 255);
        QTest::newRow("teal 0x808000") << qint64(0x808000) << QColor(0, 0x80, 0x80);
    }
    void windowsColours()
    {
        QFETCH(qint64, stored);
        QFETCH(QColor, colour);
        QCOMPARE(colorFromBgr(stored), colour);
        QCOMPARE(bgrFromColor(colour), stored);
        // A stored 0 gives white here, not the black that colorFromBgr(0) would follow from the
        // packing above.
        QCOMPARE(storedColorOrWhite(0), QColor(Qt::white));
    }

    void fontsOfTheSheets_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("installed");
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Arial Narrow") << "Arial Narrow" << "Liberation Sans Narrow";
        // The family name is matched without regard to case.
        QTest::newRow("arial narrow") << "Arial narrow" << "Liberation Sans Narrow";
        QTest::newRow("Courier New") << "Courier New" << "Liberation Mono";
    }
    void fontsOfTheSheets()
    {
        QFETCH(QString, family);
        QFETCH(QString, installed);
        QCOMPARE(mappedFamily(family), installed);
        // The mapped family must be installed on the test machine, or QFontInfo reports another
        // face.
        QCOMPARE(QFontInfo(toQFont(FontSpec{family, 9})).family(), installed);
    }

    // A group breaks only where the key changes between neighbouring rows: the last A opens a
    // third group, not a return to the first.
    void groupsOnlyOnChange()
    {
        ListRows rows;
        for (const char *s : {"A", "A", "B", "A"})
            rows.append({{"S", QString::fromLatin1(s)}});
        Report r;
        r.setRows(&rows);
        QStringList seen;
        // Looking up "s" finds the field stored as "S".
        Group &g = r.addGroup([&] { return rows.value("s"); });   // field names ignore case
        g.header->beforePrint = [&](Band &, bool &) { seen << "H" + rows.value("S").toString(); };
        g.footer->beforePrint = [&](Band &, bool &) { seen << "F"; };
        r.detail().beforePrint = [&](Band &, bool &) { seen << "d"; };
        r.run();
        // Each footer prints before the next group's header.
        QCOMPARE(seen, QStringList({"HA", "d", "d", "F", "HB", "d", "F", "HA", "d", "F"}));
    }

    void unreadablePictureStaysBlank()
    {
        QTemporaryDir dir;
        Report r;
        r.setDetailCount(1);
        r.detail().height = 50;
        // A 40 × 40 box; the loaded picture prints at its own size, not stretched to the box.
        Picture &p = r.detail().addPicture("photo", 0, 0, 40, 40);
        QImage good(10, 10, QImage::Format_RGB32);
        good.fill(Qt::blue);
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        QVERIFY(good.save(&buf, "JPG"));
        QVERIFY(p.loadFromData(jpeg));
        // 10 pixels at 96 per inch: 10 × 25.4 / 96 ≈ 2.65 mm a side.
        QCOMPARE(r.run().pages[0].item("photo")->rect.size(), QSizeF(10 * 25.4 / 96, 10 * 25.4 / 96));
        // A failed load leaves the image null, and a null image gives no page item.
        QVERIFY(!p.loadFromData("pas une image"));
        QVERIFY(p.image.isNull());
        QVERIFY(!r.run().pages[0].item("photo"));
        QVERIFY(!p.loadFromFile(dir.filePath("absent.jpg")));
        const QString file = dir.filePath("logo.png");
        QVERIFY(good.save(file));
        QVERIFY(p.loadFromFile(file));
        QCOMPARE(p.image.size(), QSize(10, 10));
    }

    void displayMasks_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        // Numbers print with a comma for the decimals; "#.##" drops zeros that "0.00" keeps.
        const int number = int(DataText::MaskKind::Number), date = int(DataText::MaskKind::Date),
                  text = int(DataText::MaskKind::Text);
        QTest::newRow("pieces #.##") << QVariant(2.5) << number << "#.##" << "2,5";
        QTest::newRow("whole #.##") << QVariant(3.0) << number << "#.##" << "3";
        QTest::newRow("0.00") << QVariant(1.5) << number << "0.00" << "1,50";
        QTest::newRow("date") << QVariant(rtl::encodeDate(2026, 3, 2)) << date << "dd/mm/yyyy" << "02/03/2026";
        // A date value of 0.0 counts as not set and prints nothing.
        QTest::newRow("date not set") << QVariant(0.0) << date << "dd/mm/yyyy" << "";
        QTest::newRow("QDate") << QVariant(QDate(2026, 3, 2)) << date << "dd/mm/yyyy" << "02/03/2026";
        QTest::newRow("null") << QVariant() << number << "0.00" << "";
        QTest::newRow("text") << QVariant("Chambre 12") << text << "" << "Chambre 12";
        QTest::newRow("real as text") << QVariant(0.75) << text << "" << "0,75";
        // A value that is not a number passes through unchanged rather than printing as zero.
        QTest::newRow("not a number") << QVariant("abc") << number << "0.00" << "abc";
    }
    void displayMasks()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QCOMPARE(DataText::formatValue(value, DataText::MaskKind(kind), mask), text);
    }

    // With no rows set the detail prints once; a count of 0 leaves it out.
    void withoutRowsTheDetailPrintsOnce()
    {
        Report r;
        r.titleBand().height = 10;
        r.titleBand().addLabel("t", 0, 0, "Feuille supplémentaire");
        r.titleBand().child().height = 10;
        // The title's child band follows the title band, before the detail.
        r.titleBand().child().addLabel("c", 0, 0, "Découper la feuille");
        r.detail().height = 10;
        r.detail().addLabel("d", 0, 0, "détail");
        QCOMPARE(r.run().pages[0].texts(), QStringList({"Feuille supplémentaire", "Découper la feuille", "détail"}));
        r.setDetailCount(0);
        QCOMPARE(r.run().pages[0].texts(), QStringList({"Feuille supplémentaire", "Découper la feuille"}));
    }

    // An empty list of rows still gives one page, with the title and no detail.
    void emptyRowsStillGiveOnePage()
    {
        ListRows rows;
        Report r;
        r.setRows(&rows);
        r.titleBand().height = 10;
        r.titleBand().addLabel("t", 0, 0, "Aucune ligne");
        r.detail().height = 10;
        const Document doc = r.run();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages[0].texts(), QStringList{"Aucune ligne"});
    }
};

QTEST_MAIN(TestEngine)
#include "test_engine.moc"
