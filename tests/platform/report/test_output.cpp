// Output of the page model: PDF read back, pictures, the print backends and
// the preview window's print command.
#include "platform/report/painter.h"
#include "platform/report/preview.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/prompts.h"
#include "sampleform.h"

#include <QAction>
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
    Label &l = r.detail().addLabel("QRDBdetail1", 20, 20, "Pr :  " + times.join('-'), {"Arial", 9, true});
    l.autoSize = false;
    l.wordWrap = true;
    l.minSizePt = floor;
    l.rotation = rotation;
    if (rotation == 0)
        l.setGeometry(20, 20, 32, 7.5);
    else
        l.setGeometry(20, 20, 7.5, 32);
    l.setFramed(true, QColor(0, 0, 255));
    return r.run();
}

/// Numbers read in a text, in order.
QList<int> numbersIn(const QString &text)
{
    QList<int> out;
    auto it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured().toInt();
    return out;
}

/// Runs an action on the preview window once it is shown modally.
void whenPreviewShows(std::function<void(PreviewWindow &)> action)
{
    QTimer::singleShot(0, [action] {
        auto *w = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
        QVERIFY(w);
        action(*w);
        w->reject();
    });
}
} // namespace

class TestOutput : public QObject {
    Q_OBJECT
    rtl::FixedClock clock{rtl::encodeDate(2026, 3, 14) + rtl::encodeTime(9, 30)};
    RecordingPrintBackend backend;
    ui::ScriptedPrompts prompts;
private slots:
    void initTestCase()
    {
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
        backend = RecordingPrintBackend{};
        setPrintBackend(&backend);
        prompts.clear();
    }

    void pdfHoldsTheTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("essai.pdf");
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
        QCOMPARE(im.width(), int(210 / 25.4 * 100 + 0.5));
        // The red disc (stored colour 255) at 125 + 4, 10 + 4 mm from the body's corner.
        const double k = 100 / 25.4;
        QCOMPARE(im.pixelColor(int((10 + 129) * k), int((10 + 14) * k)), QColor(Qt::red));
        // The bar code draws black bars inside its box, the margin stays white.
        int black = 0;
        for (int y = int(15 * k); y < int(45 * k); ++y)
            for (int x = int(165 * k); x < int(173 * k); ++x)
                black += im.pixelColor(x, y).lightness() < 80;
        QVERIFY(black > 50);
        QCOMPARE(im.pixelColor(2, 2), QColor(Qt::white));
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
        QCOMPARE(doc.pages[0].item("QRDBdetail1")->overflow, overflow);
        QTemporaryDir dir;
        const QString path = dir.filePath("case.pdf");
        QString error;
        QVERIFY2(writePdf(doc, path, &error), qPrintable(error));
        const QString text = pdfText(path);
        QList<int> expected;
        for (int i = 1; i <= last; ++i)
            expected << i;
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
        const QRectF box(it->rect.left() * k, it->rect.top() * k, it->rect.width() * k, it->rect.height() * k);
        const QRectF frame = box.adjusted(-1.5, -1.5, 1.5, 1.5);
        int outside = 0;
        QList<int> inkPerRow(int(box.height()) + 1, 0);   // along the lines: rows, or columns when turned
        QList<int> inkPerColumn(int(box.width()) + 1, 0);
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) {
                const QColor c = im.pixelColor(x, y);
                if (c.lightness() > 100 || c.blue() > 150)
                    continue;
                if (!frame.contains(x + 0.5, y + 0.5))
                    ++outside;
                else if (box.contains(x + 0.5, y + 0.5)) {
                    ++inkPerRow[int(y - box.top())];
                    ++inkPerColumn[int(x - box.left())];
                }
            }
        QCOMPARE(outside, 0);
        // Every line the engine laid out is drawn: as many bands of ink across
        // the box, one after the other, as there are lines.
        const QList<int> &across = rotation == 0 ? inkPerRow : inkPerColumn;
        int bands = 0;
        for (int i = 0; i < across.size(); ++i)
            if (across[i] > 0 && (i == 0 || across[i - 1] == 0))
                ++bands;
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
        rich.setGeometry(10, 10, 78, 26);
        rich.font = {"Arial", 9};
        rich.minSizePt = 6;
        QStringList lines;
        for (int i = 1; i <= 9; ++i)
            lines << QStringLiteral("MEDICAMENT %1 : 1 le matin").arg(i);
        rich.html = lines.join("<br>");
        r.detail().addShape("cadre", ShapeKind::Rectangle, 10, 10, 78, 26).penColor = Qt::blue;
        const Document doc = r.run();
        const PageItem *it = doc.pages[0].item("QRRich");
        QVERIFY(!it->overflow);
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
        QCOMPARE(backend.jobs.size(), size_t(1));
        const PrintSettings &s = backend.jobs[0].settings;
        QCOMPARE(s.printerName, QStringLiteral("Imprimante B"));
        QCOMPARE(s.copies, 3);
        QVERIFY(s.duplex);
        QVERIFY(s.greyscale);
        QCOMPARE(s.bin, QStringLiteral("Tractor"));
        QCOMPARE(s.documentName, QStringLiteral("Essai"));
        QCOMPARE(backend.jobs[0].document, f.run());
        QCOMPARE(applicationPrinter(), QStringLiteral("Imprimante B"));
    }

    void designedBinWhenNoneIsChosen()
    {
        SampleForm f({"Soins A"}, 1);
        f.designedBin = QStringLiteral("First");
        QVERIFY(f.print());
        QCOMPARE(backend.jobs.back().settings.bin, QStringLiteral("First"));
        QCOMPARE(backend.jobs.back().settings.printerName, QStringLiteral("Imprimante A"));   // the default
    }

    void refusedJobIsReported()
    {
        SampleForm f({"Soins A"}, 1);
        f.printSettings.printerName = QStringLiteral("Disparue");
        QString error;
        QVERIFY(!f.print(&error));
        QCOMPARE(error, QStringLiteral("L'imprimante « Disparue » n'est pas installée."));
        QVERIFY(backend.jobs.empty());
    }

    void systemPrinterMustBeInstalled()
    {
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
        whenPreviewShows([&](PreviewWindow &w) {
            shown = w.document();
            QVERIFY(w.isMaximized());
            QVERIFY(w.fitsWidth());
            QCOMPARE(w.pageCount(), 2);
            w.nextPage();
            QCOMPARE(w.currentPage(), 1);
            w.nextPage();
            QCOMPARE(w.currentPage(), 1);
            w.firstPage();
            QCOMPARE(w.currentPage(), 0);
            QCOMPARE(told, 0);
            w.printAction()->trigger();
            QCOMPARE(told, 1);
            const QString out = qEnvironmentVariable("VELMA_PNG_DIR");
            if (!out.isEmpty())
                w.grab().save(out + "/apercu.png");
        });
        f.preview();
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
        whenPreviewShows([](PreviewWindow &w) { w.lastPage(); });
        f.preview();
        QCOMPARE(told, 0);
        QVERIFY(backend.jobs.empty());
    }

    void refusedPrintFromPreviewTellsNothing()
    {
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

QTEST_MAIN(TestOutput)
#include "test_output.moc"
