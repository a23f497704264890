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
