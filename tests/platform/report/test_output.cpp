// Output of the page model: PDF read back, pictures, the print backends and
// the preview window's print command.
#include "platform/report/painter.h"
#include "platform/report/pagemodel.h"
#include "platform/report/preview.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/prompts.h"
#include "sampleform.h"

#include <QAction>
#include <QPainter>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include "fixtures/pdf.h"

using namespace report;

// The leak checker of this toolchain stumbles over the thread-local storage of
// a library loaded while PDFs are read back (its tracer crashes at exit after
// every test passed); not intercepting __tls_get_addr keeps it working.
extern "C" const char *__asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {
QString pdfText(const QString &path) { return fixtures::TextePdf(path); }

int pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    // The wait's outcome is not checked: whatever output arrived is parsed, and no output at all
    // ends in -1.
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &line : out.split('\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

/// A page holding one compartment box of the weekly sheet (32 × 7.5 mm,
/// 9 pt bold, wrapped) showing the dose times 1 to `last`.
Document compartment(int last, double floor, int rotation = 0)
{
    Report r;
    r.page.units = Units::Millimetres;
    r.page.leftMm = r.page.topMm = 10;
    r.setDetailCount(1);
    r.detail().height = 60;
    QStringList times;
    for (int i = 1; i <= last; ++i)
        times << QString::number(i);
    // One text of dose times joined by dashes, so last 3 gives "Pr :  1-2-3"; the tests read these
    // numbers back in order to prove that none was cut or lost.
    Label &l = r.detail().addLabel("QRDBdetail1", 20, 20, "Pr :  " + times.join('-'), {"Arial", 9, true});
    l.autoSize = false;
    l.wordWrap = true;
    // floor is the smallest point size the shrink may reach; the data rows pass 0 to see what the
    // engine does with no floor at all.
    l.minSizePt = floor;
    l.keepWhole = true;   // its numbers are never cut
    l.rotation = rotation;
    // A turned label swaps width and height, so the text still runs along the 32 mm side.
    if (rotation == 0)
        l.setGeometry(20, 20, 32, 7.5);
    else
        l.setGeometry(20, 20, 7.5, 32);
    // The frame is pure blue: compartmentStaysInItsBox skips pixels with much blue, so the frame
    // never counts as text ink.
    l.setFramed(true, QColor(0, 0, 255));
    // The laid-out page keeps the label under its name, which is how the tests find its overflow
    // flag, rect and final text.
    return r.run();
}

/// Numbers read in a text, in order.
QList<int> numbersIn(const QString &text)
{
    QList<int> out;
    // A digit run is one match, so "Pr :  1-2-10" gives 1, 2, 10. A dash is never read as a minus
    // sign, and a number split over two lines comes back as two numbers.
    auto it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured().toInt();
    return out;
}

/// Standard output of a tool; its exit code in *code (-1 when it did not run).
QString runTool(const QString &tool, const QStringList &args, int *code = nullptr)
{
    QProcess p;
    p.start(tool, args);
    // done is false when the tool cannot start, takes more than 60 s, or crashes; the output read
    // so far is still returned.
    const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    if (code)
        *code = done ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds a Text item that keeps PageItem's defaults for everything but text, rect, font and turn
// (degrees).
PageItem textItem(const QString &text, const QRectF &rect, const FontSpec &font, int rotation = 0)
{
    PageItem it;
    it.kind = ItemKind::Text;
    it.text = text;
    it.rect = rect;
    it.font = font;
    it.rotation = rotation;
    return it;
}

/// A page of every kind of item the forms lay out: texts in the four report
/// faces with accents, turned texts, wrapped lines, rich text, a clipped
/// picture with transparency, shapes, a dashed line and both bar codes.
Page everyKind(const QSizeF &size, const QString &name)
{
    Page page;
    // Page size and every rect below are in millimetres: the callers pass 210 × 297 for upright
    // paper and 297 × 210 for landscape.
    page.sizeMm = size;
    page.items.push_back(textItem(name, {10, 10, 150, 8}, {"Arial", 14, true}));
    page.items.push_back(textItem(QStringLiteral("Résidence « Les Érables » — chambre 12, prise à 8 h"),
                                  {10, 22, 180, 6}, {"Arial", 10}));
    page.items.push_back(textItem(QStringLiteral("Kardégic 75 mg : ½ sachet à midi"), {10, 30, 120, 6},
                                  {"Arial Narrow", 9, false, true}));
    page.items.push_back(textItem(QStringLiteral("Lévothyrox gras souligné"), {10, 38, 120, 6},
                                  {"Arial", 9, true, true, true}));
    PageItem right = textItem(QStringLiteral("Semaine du 18/03/2024"), {100, 46, 90, 6}, {"Arial", 8});
    // Right alignment and a red colour check that both survive into the PDF and the picture.
    right.alignment = Qt::AlignRight | Qt::AlignVCenter;
    right.color = QColor(200, 0, 0);
    page.items.push_back(right);
    // Two turned texts, at 90 and 270 degrees, in 6 mm wide, 40 mm tall boxes, so each reads along
    // the long side.
    page.items.push_back(textItem(QStringLiteral("Matin ↑ montée"), {10, 60, 6, 40}, {"Arial", 9}, 90));
    page.items.push_back(textItem(QStringLiteral("Soir ↓ descente"), {20, 60, 6, 40}, {"Arial", 9}, 270));
    PageItem wrapped = textItem(QStringLiteral("Pr : 1-2-3\nDoliprane 1000 mg\nà écraser"), {30, 60, 40, 16},
                                {"Arial", 9, true});
    wrapped.wordWrap = true;
    wrapped.frame = FrameSides::all();
    wrapped.pen.color = Qt::blue;
    page.items.push_back(wrapped);
    PageItem rich;
    rich.kind = ItemKind::RichText;
    rich.rect = {80, 60, 70, 20};
    rich.font = {"Arial", 9};
    rich.html = QStringLiteral("<b>Matin</b> : Efferalgan<br><i>Soir</i> : Dafalgan codéiné");
    // The plain text repeats the HTML's words without markup, next to the html field.
    rich.text = QStringLiteral("Matin : Efferalgan\nSoir : Dafalgan codéiné");
    page.items.push_back(rich);
    // A 60 × 60 pixel picture on a transparent ground, so the output must keep the alpha around
    // the disc.
    QImage picture(60, 60, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter pp(&picture);
        pp.setBrush(Qt::red);
        pp.setPen(Qt::NoPen);
        pp.drawEllipse(5, 5, 50, 50);
        pp.fillRect(20, 20, 20, 20, Qt::darkGreen);
    }
    PageItem pic;
    pic.kind = ItemKind::Picture;
    pic.rect = {160, 60, 30, 30};
    // The clip is 22 mm wide where the rect is 30 mm, so the right part of the picture must be cut
    // away in every output.
    pic.clip = {160, 60, 22, 30};
    pic.picture = picture;
    page.items.push_back(pic);
    PageItem box;
    box.kind = ItemKind::Rectangle;
    box.rect = {10, 110, 60, 25};
    box.fill = QColor(255, 230, 150);
    box.pen = {Qt::darkBlue, 0.5};
    page.items.push_back(box);
    // The disc starts as a copy of the box, so it keeps the box's dark blue pen; only its kind,
    // rect and fill change.
    PageItem disc = box;
    disc.kind = ItemKind::Ellipse;
    disc.rect = {80, 110, 25, 25};
    disc.fill = QColor(0, 120, 0);
    page.items.push_back(disc);
    PageItem line;
    line.kind = ItemKind::Line;
    line.line = QLineF(10, 140, 190, 145);
    line.pen = {Qt::black, 0.4, Qt::DashLine};
    page.items.push_back(line);
    PageItem code;
    code.kind = ItemKind::Barcode;
    code.rect = {115, 110, 50, 20};
    code.text = QStringLiteral("JJ1000123");
    page.items.push_back(code);
    // The QR code starts as a copy of the bar code item and changes its kind, box, text and
    // barcodeText flag.
    PageItem qr = code;
    qr.barcode = BarcodeKind::QrCode;
    qr.rect = {170, 110, 25, 25};
    qr.barcodeText = false;
    qr.text = QStringLiteral("DURAND Élodie 18/03/2024");
    page.items.push_back(qr);
    return page;
}

/// Dark pixels of one picture with no ink within a pixel in the other: what
/// one drawing shows that the other misses or puts elsewhere.
int strayInk(const QImage &colourA, const QImage &colourB)
{
    // Both pictures go to grey; only the area the two share is compared, and the outer pixel ring
    // is skipped so every 3 × 3 neighbourhood stays inside both.
    const QImage a = colourA.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = colourB.convertToFormat(QImage::Format_Grayscale8);
    int stray = 0;
    for (int y = 1; y + 1 < std::min(a.height(), b.height()); ++y) {
        const uchar *line = a.constScanLine(y);
        for (int x = 1; x + 1 < std::min(a.width(), b.width()); ++x) {
            // A pixel of a counts as ink below 100. Its match in b may be as light as 199, so an
            // anti-aliased edge drawn a little lighter still matches. Example: a dark pixel at
            // (5,5) whose nine neighbours in b are all 200 or lighter adds 1.
            if (line[x] >= 100)
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                const uchar *other = b.constScanLine(y + dy);
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = other[x + dx] < 200;
            }
            stray += !near;
        }
    }
    return stray;
}

// Counts pixels darker than 100 in grey, the same threshold strayInk uses for ink, so ink / 200 is
// a tolerance of half a percent of the drawing.
int inkOf(const QImage &colour)
{
    const QImage a = colour.convertToFormat(QImage::Format_Grayscale8);
    int ink = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *line = a.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            ink += line[x] < 100;
    }
    return ink;
}

/// Runs an action on the preview window once it is shown modally.
void whenPreviewShows(std::function<void(PreviewWindow &)> action)
{
    // A zero timer fires only once the event loop runs, here inside the preview's modal loop, so
    // the active modal widget is then the preview window.
    QTimer::singleShot(0, [action] {
        auto *w = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
        QVERIFY(w);
        action(*w);
        // Rejecting closes the window, which lets the blocking preview() call return to the test.
        w->reject();
    });
}
} // namespace

class TestOutput : public QObject {
    Q_OBJECT
    rtl::FixedClock clock{rtl::encodeDate(2026, 3, 14) + rtl::encodeTime(9, 30)};
    // The recording backend keeps each job's settings and document instead of printing; the
    // scripted prompts record the messages shown.
    RecordingPrintBackend backend;
    ui::ScriptedPrompts prompts;
private slots:
    void initTestCase()
    {
        // The clock and the prompts are set once for the whole run; cleanupTestCase sets them back
        // to null before these members go away.
        rtl::setClock(&clock);
        ui::setPrompts(&prompts);
    }
    void cleanupTestCase()
    {
        setPrintBackend(nullptr);
        ui::setPrompts(nullptr);
        rtl::setClock(nullptr);
    }
    void init()
    {
        // A fresh backend before each test: no jobs and no refusal left over from the one before.
        // It is registered again right after.
        backend = RecordingPrintBackend{};
        setPrintBackend(&backend);
        prompts.clear();
    }

    void pdfHoldsTheTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("essai.pdf");
        // Two groups of four patients give exactly two pages, which brings in the page footer, the
        // "continued" line and the second page number.
        SampleForm f({"Soins A", "Soins B"}, 4);
        QString error;
        QVERIFY2(f.exportPdf(path, &error), qPrintable(error));
        QCOMPARE(pdfPages(path), 2);
        const QString text = pdfText(path);
        for (const char *s : {"Liste des patients", "Rouge", "Gras", "Soins A", "Soins B", "PATIENT01",
                              "PATIENT08-L2", "61,50", "Fin du service", "Suite page suivante", "Page 2",
                              "Fin de la liste", "Imprimé le 14/03/2026", "JJ1000123"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    }

    void pdfFailureIsReportedAndLeavesNothing()
    {
        QTemporaryDir dir;
        // The "absent" folder does not exist, so the write must fail, say why, and leave no
        // partial file behind.
        const QString path = dir.filePath("absent/essai.pdf");
        SampleForm f({"Soins A"}, 1);
        QString error;
        QVERIFY(!f.exportPdf(path, &error));
        QVERIFY(error.startsWith(QStringLiteral("Impossible d'écrire le fichier PDF")));
        QVERIFY(!QFile::exists(path));
    }

    void pdfReplacesAnEarlierCopyWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("copie.pdf");
        {
            // The earlier file holds bytes that are no PDF, so text read back from it only
            // succeeds if the export replaced the file instead of writing into it.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("ancien contenu");
        }
        SampleForm f({"Soins A"}, 1);
        QVERIFY(f.exportPdf(path));
        QVERIFY(pdfText(path).contains("PATIENT01"));
    }

    void pageAsPicture()
    {
        SampleForm f({"Soins A", "Soins B"}, 4);
        const Document doc = f.run();
        const QImage im = renderPage(doc.pages[0], 100);
        // At 100 dpi, 210 mm is 826.77 pixels; adding 0.5 and truncating rounds to 827.
        QCOMPARE(im.width(), int(210 / 25.4 * 100 + 0.5));
        // The red disc (stored colour 255) at 125 + 4, 10 + 4 mm from the body's corner.
        const double k = 100 / 25.4;
        // k is about 3.937 pixels per mm, so the disc's centre at 139, 24 mm lands on pixel 547,
        // 94.
        QCOMPARE(im.pixelColor(int((10 + 129) * k), int((10 + 14) * k)), QColor(Qt::red));
        // The bar code draws black bars inside its box, the margin stays white.
        int black = 0;
        // Scans 165 to 173 mm across and 15 to 45 mm down for dark pixels (lightness below 80);
        // more than 50 shows that bars were drawn.
        for (int y = int(15 * k); y < int(45 * k); ++y)
            for (int x = int(165 * k); x < int(173 * k); ++x)
                black += im.pixelColor(x, y).lightness() < 80;
        QVERIFY(black > 50);
        // Pixel (2, 2) is in the page margin, which must stay white.
        QCOMPARE(im.pixelColor(2, 2), QColor(Qt::white));
        // When this environment variable names a folder, the tests also save their pictures there
        // for viewing; they pass without it.
        const QString out = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!out.isEmpty())
            renderPage(doc.pages[0], 150).save(out + "/essai-page1.png");
    }

    // Every dose time of a full compartment reaches the paper, shrunk to fit
    // or, past its floor, drawn whole (and marked for the print step).
    void compartmentPrintsEveryDoseTime_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<double>("floor");
        QTest::addColumn<bool>("overflow");
        // overflow is the flag the layout must set: false while shrinking down to the 6 pt floor
        // can fit the text, true with no floor or past it.
        QTest::newRow("11 at its size") << 11 << 6.0 << false;
        QTest::newRow("15 at its size") << 15 << 6.0 << false;
        QTest::newRow("20 shrunk") << 20 << 6.0 << false;
        QTest::newRow("30 at the floor") << 30 << 6.0 << false;
        QTest::newRow("30 without a floor") << 30 << 0.0 << true;
        QTest::newRow("40 past the floor") << 40 << 6.0 << true;
    }
    void compartmentPrintsEveryDoseTime()
    {
        QFETCH(int, last);
        QFETCH(double, floor);
        QFETCH(bool, overflow);
        const Document doc = compartment(last, floor);
        // The flag is read from the laid-out page before any PDF is written, so it reflects the
        // layout alone.
        QCOMPARE(doc.pages[0].item("QRDBdetail1")->overflow, overflow);
        QTemporaryDir dir;
        const QString path = dir.filePath("case.pdf");
        QString error;
        QVERIFY2(writePdf(doc, path, &error), qPrintable(error));
        const QString text = pdfText(path);
        QList<int> expected;
        for (int i = 1; i <= last; ++i)
            expected << i;
        // The whole list must match: a number dropped, repeated, cut in two or out of order fails
        // here. "Pr :" holds no digits.
        QCOMPARE(numbersIn(text), expected);
        QVERIFY2(text.contains("Pr :"), qPrintable(text));
    }

    // Painted as a picture, the lines stay in their box: nothing spills out
    // of the frame, and every line is drawn (ink down to the last line).
    void compartmentStaysInItsBox_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<double>("dpi");
        QTest::newRow("15 at 150 dpi") << 15 << 0 << 150.0;
        QTest::newRow("15 at 96 dpi") << 15 << 0 << 96.0;
        QTest::newRow("15 at 600 dpi") << 15 << 0 << 600.0;
        QTest::newRow("20 at 150 dpi") << 20 << 0 << 150.0;
        QTest::newRow("20 at 100 dpi") << 20 << 0 << 100.0;
        QTest::newRow("30 at 100 dpi") << 30 << 0 << 100.0;
        QTest::newRow("15 turned at 150 dpi") << 15 << 90 << 150.0;
    }
    void compartmentStaysInItsBox()
    {
        QFETCH(int, last);
        QFETCH(int, rotation);
        QFETCH(double, dpi);
        // Each row uses a 6 pt floor and a count that fits, so the label must not overflow before
        // its pixels are checked.
        const Document doc = compartment(last, 6, rotation);
        const PageItem *it = doc.pages[0].item("QRDBdetail1");
        QVERIFY(!it->overflow);
        const QImage im = renderPage(doc.pages[0], dpi);
        const QString out = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!out.isEmpty())
            im.copy(QRectF(20 * dpi / 25.4, 20 * dpi / 25.4, 50 * dpi / 25.4, 50 * dpi / 25.4).toRect())
                .save(QStringLiteral("%1/case-%2-%3-%4.png").arg(out).arg(last).arg(rotation).arg(dpi));
        // Dark ink (the text; the frame is blue) inside and outside the box.
        const double k = dpi / 25.4;
        // The label's rect in pixels: at 150 dpi k is about 5.906, so the 32 mm side spans about
        // 189 pixels.
        const QRectF box(it->rect.left() * k, it->rect.top() * k, it->rect.width() * k, it->rect.height() * k);
        // The frame rect adds 1.5 pixels on each side for the frame line's width and
        // anti-aliasing; ink in that ring counts neither as outside nor as text.
        const QRectF frame = box.adjusted(-1.5, -1.5, 1.5, 1.5);
        int outside = 0;
        // One extra slot because the index of the last pixel centre inside the box can equal
        // int(box.height()).
        QList<int> inkPerRow(int(box.height()) + 1, 0);   // along the lines: rows, or columns when turned
        QList<int> inkPerColumn(int(box.width()) + 1, 0);
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) {
                const QColor c = im.pixelColor(x, y);
                // Light pixels and blue ones (the frame) are skipped, so only dark, non-blue text
                // ink is counted.
                if (c.lightness() > 100 || c.blue() > 150)
                    continue;
                if (!frame.contains(x + 0.5, y + 0.5))
                    ++outside;
                else if (box.contains(x + 0.5, y + 0.5)) {
                    // A pixel whose centre is just inside the top edge gives y - box.top() of
                    // about -0.5, which int truncates to 0, so the index never goes negative.
                    ++inkPerRow[int(y - box.top())];
                    ++inkPerColumn[int(x - box.left())];
                }
            }
        QCOMPARE(outside, 0);
        // Every line the engine laid out is drawn: as many bands of ink across
        // the box, one after the other, as there are lines.
        const QList<int> &across = rotation == 0 ? inkPerRow : inkPerColumn;
        int bands = 0;
        // A band begins at a row (or column) with ink after one with none. Three lines separated
        // by blank rows give three bands.
        for (int i = 0; i < across.size(); ++i)
            if (across[i] > 0 && (i == 0 || across[i - 1] == 0))
                ++bands;
        // The laid-out text must hold a line break, so each case really tests wrapped lines; bands
        // must then equal breaks plus one.
        QVERIFY(it->text.count('\n') >= 1);
        QCOMPARE(bands, int(it->text.count('\n')) + 1);
    }

    // Rich text too: every line of a long list of other prescriptions reaches
    // the paper once shrunk.
    void richTextPrintsEveryLine()
    {
        Report r;
        r.page.units = Units::Millimetres;
        r.setDetailCount(1);
        r.detail().height = 60;
        RichText &rich = r.detail().add<RichText>("QRRich");
        // Nine lines at 9 pt in a 26 mm high box: the text has to shrink to fit, but the 6 pt
        // floor allows it.
        rich.setGeometry(10, 10, 78, 26);
        rich.font = {"Arial", 9};
        rich.minSizePt = 6;
        QStringList lines;
        for (int i = 1; i <= 9; ++i)
            lines << QStringLiteral("MEDICAMENT %1 : 1 le matin").arg(i);
        rich.html = lines.join("<br>");
        // A blue rectangle over the same area shows the box in the saved picture.
        r.detail().addShape("cadre", ShapeKind::Rectangle, 10, 10, 78, 26).penColor = Qt::blue;
        const Document doc = r.run();
        const PageItem *it = doc.pages[0].item("QRRich");
        QVERIFY(!it->overflow);
        // A size below 9 pt proves the shrink ran, while the overflow flag stays false.
        QVERIFY(it->font.sizePt < 9);
        QTemporaryDir dir;
        const QString path = dir.filePath("riche.pdf");
        QVERIFY(writePdf(doc, path));
        const QString text = pdfText(path);
        for (const QString &l : lines)
            QVERIFY2(text.contains(l), qPrintable(text));
        const QString out = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!out.isEmpty())
            renderPage(doc.pages[0], 150).copy(0, 0, 700, 300).save(out + "/riche.png");
    }

    // The PDF copy draws the same pages as the screen and the printer: each
    // page read back as a picture shows the ink of the page model's picture,
    // its texts read back with their accents, each face is embedded once as
    // a subset, and the file passes qpdf's check.
    void pdfCopyIsThePagePainted()
    {
        Document doc;
        doc.title = QStringLiteral("Semainier DURAND");
        // One upright and one landscape page, to check that each page keeps its own size and
        // orientation in the PDF.
        doc.pages.push_back(everyKind({210, 297}, QStringLiteral("DURAND Élodie")));
        doc.pages.push_back(everyKind({297, 210}, QStringLiteral("MARTIN-PAUL Noël")));
        QTemporaryDir dir;
        const QString path = dir.filePath("copie.pdf");
        QString error;
        QVERIFY2(writePdf(doc, path, &error), qPrintable(error));
        const QString out = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!out.isEmpty()) {
            QFile::remove(out + "/copie.pdf");
            QFile::copy(path, out + "/copie.pdf");
        }

        int code = -1;
        const QString check = runTool("qpdf", {"--check", path}, &code);
        // qpdf exits 0 only when it finds no structural error; its report is shown if it does.
        QVERIFY2(code == 0, qPrintable(check));

        const QString info = runTool("pdfinfo", {"-f", "1", "-l", "2", path});
        // 210 mm is 595.28 pt and 297 mm is 841.89 pt; the pattern accepts any further decimals.
        QVERIFY2(info.contains(QRegularExpression("Page +1 size: +595\\.2\\d* x 841\\.8\\d* pts")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Page +2 size: +841\\.8\\d* x 595\\.2\\d* pts")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Title: +Semainier DURAND\n")), qPrintable(info));

        const QString text = pdfText(path);
        for (const char *s : {"DURAND Élodie", "MARTIN-PAUL Noël", "Résidence « Les Érables » — chambre 12, prise à 8 h",
                              "Kardégic 75 mg : ½ sachet à midi", "Lévothyrox gras souligné", "Semaine du 18/03/2024",
                              "Doliprane 1000 mg", "à écraser", "Dafalgan codéiné", "JJ1000123"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);

        // pdffonts: name type encoding emb sub uni object ID. Each face is
        // embedded once for the file (cairo keeps the characters outside the
        // Latin-1 set in a second subset of the face, of its own encoding).
        const QStringList fonts = runTool("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
        // pdffonts' type column can contain spaces, so columns are counted from the end: the last
        // two tokens are the object ID, the three before are emb, sub and uni, and the one before
        // those is the encoding.
        QStringList faces, subsets;
        for (const QString &line : fonts) {
            const QStringList f = line.split(' ', Qt::SkipEmptyParts);
            QVERIFY2(f.size() >= 7, qPrintable(line));
            QVERIFY2(f[0].contains('+'), qPrintable(line));                        // a subset
            QCOMPARE(f.mid(f.size() - 5, 3), (QStringList{"yes", "yes", "yes"}));  // embedded, subset, ToUnicode
            const QString face = f[0].mid(f[0].indexOf('+') + 1);
            // A face plus its encoding names one subset; seeing the same pair twice means the face
            // was embedded more than once.
            const QString subset = face + ' ' + f[f.size() - 6];
            QVERIFY2(!subsets.contains(subset), qPrintable(line));
            subsets << subset;
            if (!faces.contains(face))
                faces << face;
        }
        faces.sort();
        // The sorted list must be exactly these five faces, the ones the page's regular, bold,
        // italic, bold italic and narrow italic text resolve to, with no extras.
        QCOMPARE(faces, (QStringList{"LiberationSans", "LiberationSans-Bold", "LiberationSans-BoldItalic",
                                     "LiberationSans-Italic", "LiberationSansNarrow-Italic"}));

        for (int i = 0; i < 2; ++i) {
            const QString prefix = dir.filePath(QStringLiteral("page%1").arg(i + 1));
            // -singlefile makes pdftoppm write prefix.png for the one page chosen by -f and -l, at
            // the same 100 dpi as renderPage below.
            runTool("pdftoppm", {"-r", "100", "-png", "-singlefile", "-f", QString::number(i + 1), "-l",
                                 QString::number(i + 1), path, prefix},
                    &code);
            QCOMPARE(code, 0);
            const QImage copy(prefix + ".png");
            const QImage painted = renderPage(doc.pages[size_t(i)], 100);
            // Same paper: pdftoppm rounds the pixel count up, the picture to the nearest.
            QVERIFY(std::abs(copy.width() - painted.width()) <= 1 && std::abs(copy.height() - painted.height()) <= 1);
            if (!out.isEmpty()) {
                copy.save(QStringLiteral("%1/copie-pdf-%2.png").arg(out).arg(i + 1));
                painted.save(QStringLiteral("%1/copie-peinte-%2.png").arg(out).arg(i + 1));
            }
            const int ink = inkOf(painted);
            // Both pictures must hold real ink, so two blank pages cannot pass the comparison
            // below.
            QVERIFY(ink > 5000);
            // The check runs both ways: ink in the PDF picture that the painted page lacks, and
            // the reverse. Each may stray by less than half a percent of the painted ink.
            QVERIFY2(strayInk(copy, painted) < ink / 200, qPrintable(QString::number(strayInk(copy, painted))));
            QVERIFY2(strayInk(painted, copy) < ink / 200, qPrintable(QString::number(strayInk(painted, copy))));
        }
    }

    void printKeepsTheJobsSettings()
    {
        SampleForm f({"Soins A"}, 2);
        f.printSettings.printerName = QStringLiteral("Imprimante B");
        f.printSettings.copies = 3;
        f.printSettings.duplex = true;
        f.printSettings.greyscale = true;
        f.printSettings.bin = QStringLiteral("Tractor");
        QString error;
        QVERIFY2(f.print(&error), qPrintable(error));
        // Exactly one job must reach the backend, carrying every setting the form was given.
        QCOMPARE(backend.jobs.size(), size_t(1));
        const PrintSettings &s = backend.jobs[0].settings;
        QCOMPARE(s.printerName, QStringLiteral("Imprimante B"));
        QCOMPARE(s.copies, 3);
        QVERIFY(s.duplex);
        QVERIFY(s.greyscale);
        QCOMPARE(s.bin, QStringLiteral("Tractor"));
        QCOMPARE(s.documentName, QStringLiteral("Essai"));
        // The printed document must equal a fresh run of the form, which also needs two runs of
        // the same form to give equal documents.
        QCOMPARE(backend.jobs[0].document, f.run());
        // After the print, this printer is the one applicationPrinter reports.
        QCOMPARE(applicationPrinter(), QStringLiteral("Imprimante B"));
    }

    void designedBinWhenNoneIsChosen()
    {
        SampleForm f({"Soins A"}, 1);
        f.designedBin = QStringLiteral("First");
        QVERIFY(f.print());
        // With no bin chosen for the job, the bin set on the form's design is used.
        QCOMPARE(backend.jobs.back().settings.bin, QStringLiteral("First"));
        QCOMPARE(backend.jobs.back().settings.printerName, QStringLiteral("Imprimante A"));   // the default
    }

    void refusedJobIsReported()
    {
        SampleForm f({"Soins A"}, 1);
        f.printSettings.printerName = QStringLiteral("Disparue");
        QString error;
        QVERIFY(!f.print(&error));
        // A printer name the recording backend does not know is refused with this message, and no
        // job is recorded.
        QCOMPARE(error, QStringLiteral("L'imprimante « Disparue » n'est pas installée."));
        QVERIFY(backend.jobs.empty());
    }

    void systemPrinterMustBeInstalled()
    {
        // The same check on the system backend: a printer name that is not installed is refused
        // before anything is sent.
        QtPrintBackend system;
        SampleForm f({"Soins A"}, 1);
        PrintSettings s;
        s.printerName = QStringLiteral("Imprimante absente");
        QString error;
        QVERIFY(!system.print(f.run(), s, error));
        QCOMPARE(error, QStringLiteral("L'imprimante « Imprimante absente » n'est pas installée."));
    }

    void previewPrintCommandTellsTheCaller()
    {
        SampleForm f({"Soins A", "Soins B"}, 4);
        int told = 0;
        f.onPrintedFromPreview = [&] { ++told; };
        f.printSettings.copies = 2;
        Document shown;
        // Runs inside the modal preview; shown keeps the pages the window was given so the printed
        // job can be compared with them afterwards.
        whenPreviewShows([&](PreviewWindow &w) {
            shown = w.document();
            QVERIFY(w.isMaximized());
            QVERIFY(w.fitsWidth());
            QCOMPARE(w.pageCount(), 2);
            w.nextPage();
            QCOMPARE(w.currentPage(), 1);
            // Going past the last page keeps the window on page 1.
            w.nextPage();
            QCOMPARE(w.currentPage(), 1);
            w.firstPage();
            QCOMPARE(w.currentPage(), 0);
            // Nothing is reported before the print command; its trigger calls the callback once.
            QCOMPARE(told, 0);
            w.printAction()->trigger();
            QCOMPARE(told, 1);
            const QString out = qEnvironmentVariable("VELMA_PNG_DIR");
            if (!out.isEmpty())
                w.grab().save(out + "/apercu.png");
        });
        f.preview();
        // Closing the window after printing does not call the callback again.
        QCOMPARE(told, 1);
        QCOMPARE(backend.jobs.size(), size_t(1));
        QCOMPARE(backend.jobs[0].settings.copies, 2);
        // The print from the preview gives the pages the preview showed.
        QCOMPARE(backend.jobs[0].document, shown);
    }

    void cancelledPreviewTellsNothing()
    {
        SampleForm f({"Soins A"}, 1);
        int told = 0;
        f.onPrintedFromPreview = [&] { ++told; };
        // Moving around and then closing without printing must neither send a job nor call the
        // callback.
        whenPreviewShows([](PreviewWindow &w) { w.lastPage(); });
        f.preview();
        QCOMPARE(told, 0);
        QVERIFY(backend.jobs.empty());
    }

    void refusedPrintFromPreviewTellsNothing()
    {
        // The backend refuses every job with this message: printDocument returns false, the
        // message is shown once as an error, and the callback is not called.
        backend.refusal = QStringLiteral("L'imprimante ne répond pas.");
        SampleForm f({"Soins A"}, 1);
        int told = 0;
        f.onPrintedFromPreview = [&] { ++told; };
        whenPreviewShows([](PreviewWindow &w) { QVERIFY(!w.printDocument()); });
        f.preview();
        QCOMPARE(told, 0);
        QCOMPARE(prompts.count("error"), 1);
        QCOMPARE(prompts.last(), QStringLiteral("L'imprimante ne répond pas."));
    }
};

// QTEST_MAIN builds the application object that the preview window and the painting need, then
// runs every private slot in order.
QTEST_MAIN(TestOutput)
#include "test_output.moc"
