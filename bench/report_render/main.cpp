// Pages per second of a dense one-page sheet (about 200 elements, a photo
// and a bar code) laid out and written to PDF; then weekly reports per
// second of a whole print run: a dossier of 100 patients with 10 lines each
// (one outside the organizer, one as needed, one every other day), four
// weeks each, with directives, through a print backend that only counts.
//   bench_report_render [iterations [page.png [patients [weeks]]]]
#include "data/datamodule1.h"
#include "data/preferences.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "reports/imprimerapports.h"

#include "fixtures/dossiers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace report;

namespace {

// Draws a synthetic 320x400 portrait, a gradient with an ellipse, so the sheet has a picture
// without reading any file.
QImage photo()
{
    QImage im(320, 400, QImage::Format_RGB32);
    QPainter p(&im);
    QLinearGradient g(0, 0, 320, 400);
    g.setColorAt(0, QColor(230, 200, 170));
    g.setColorAt(1, QColor(90, 60, 40));
    p.fillRect(im.rect(), g);
    p.setBrush(QColor(250, 220, 190));
    p.drawEllipse(QPoint(160, 170), 90, 120);
    return im;
}

/// A weekly sheet's worth of elements: a 15-row drug list, identity lines,
/// a photo, and seven day rows of four compartments.
void buildSheet(Report &r, const QImage &picture)
{
    r.title = QStringLiteral("Banc d'essai");
    // Units are pixels at zoom 140. The margins are given separately in millimetres.
    r.page.units = Units::Pixels;
    r.page.zoom = 140;
    r.page.leftMm = 3;
    r.page.topMm = 8;
    r.page.bottomMm = 0;
    Band &h = r.pageHeader();
    // A height of 463 contains the frame, which runs from y=8 to 457.
    h.height = 463;
    h.addShape("cadre", ShapeKind::Rectangle, 0, 8, 573, 449);
    for (int i = 0; i < 15; ++i) {
        // Rows are 28 apart starting at 32, so row 15 (i=14) sits at y=424. Its separator is drawn
        // 4 above it.
        const double y = 32 + 28 * i;
        h.addShape(QString(), ShapeKind::HorizontalLine, 0, y - 4, 573, 1);
        h.addLabel(QString(), 2, y, QString::number(i + 1), {"Arial", 8});
        h.addLabel(QString(), 20, y, QStringLiteral("*P"), {"Arial Narrow", 9});
        h.addLabel(QString(), 49, y, QStringLiteral("PARACETAMOL 500 MG CPR %1").arg(i), {"Arial Narrow", 8});
        h.addLabel(QString(), 288, y, QStringLiteral("1    1/2  1    3/4"), {"Arial Narrow", 8});
    }
    h.addLabel("etab", 594, 31, QStringLiteral("EHPAD LES TILLEULS"), {"Arial", 14, true});
    h.addLabel("patient", 594, 66, QStringLiteral("DUPONT Jeanne"), {"Arial", 10, true});
    h.addLabel("pharma", 594, 90, QStringLiteral("Pharmacie du Centre"), {"Arial", 10, true});
    h.addLabel("periode", 594, 8, QStringLiteral("Période du 02/03/2026 au 08/03/2026"), {"Arial", 9});
    // Rich text is laid out from HTML, with two colored lines.
    auto &rich = h.add<RichText>("hp");
    rich.setGeometry(603, 250, 457, 209);
    rich.html = QStringLiteral("<font color=\"#FF0000\">DOLIPRANE 1G si douleur</font><br>"
                               "<font color=\"#0000FF\">SPASFON au besoin</font><br>");
    // The picture is placed in a 97x125 box, with stretch, proportion and centering flags set on
    // the element.
    auto &pic = h.addPicture("photo", 969, 0, 97, 125, picture);
    pic.stretch = true;
    pic.keepProportions = true;
    pic.center = true;
    // addShape returns the shape, so its brush can be set on the same line.
    h.addShape("couleur", ShapeKind::Circle, 1031, 168, 35, 31).brush = Qt::green;

    // The detail band repeats seven times, one per day row as the comment above describes.
    r.setDetailCount(7);
    Band &d = r.detail();
    d.height = 149;
    for (int c = 0; c < 4; ++c) {
        // Four columns 280 apart: c=3 gives x=851. Each frame starts 2 to the left and is 276
        // wide.
        const double x = 11 + 280 * c;
        d.addLabel(QString(), x, 3, QStringList{"MATIN", "MIDI", "SOIR", "NUIT"}.at(c), {"Arial", 9, true});
        d.addLabel(QString(), x + 67, 3, QStringLiteral("LUN 02-3-26"), {"Arial Narrow", 10, true});
        d.addLabel(QString(), x, 24, QStringLiteral("DUPONT Jeanne"), {"Arial Narrow", 9, true});
        for (int l = 0; l < 3; ++l)
            d.addLabel(QString(), x, 44 + 11 * l, QStringLiteral("(HP) PARACETAMOL 500 MG"), {"Arial", 5});
        // Only the quantity label is framed.
        d.addLabel(QString(), x + 207, 116, QStringLiteral("3"), {"Arial Narrow", 8}).setFramed();
        d.addShape(QString(), ShapeKind::Rectangle, x - 2, 0, 276, 147);
    }
    // The barcode is a tall, narrow 24x100 box, with text running bottom to top.
    auto &code = d.add<Barcode>("code");
    code.setGeometry(246, 6, 24, 100);
    code.text = QStringLiteral("JJ1000123");
    code.bottomToTop = true;
}

/// A printer that takes every job and keeps only its number of pages.
class Compteur : public PrintBackend {
public:
    // Holds the sum of the page counts of every job received.
    int pages = 0;
    QStringList printers() const override { return {QStringLiteral("Banc")}; }
    QString defaultPrinter() const override { return QStringLiteral("Banc"); }
    // Adds the job's page count and reports success. The document itself is not kept.
    bool print(const Document &doc, const PrintSettings &, QString &) override
    {
        pages += doc.pageCount();
        return true;
    }
};

/// Weekly reports of a whole run; false when one was not printed.
bool rapports(int patients, int semaines)
{
    // A new application and dossier are opened here, separate from the layout measurement in main.
    fixtures::Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    if (!dm) {
        std::fprintf(stderr, "cannot open the dossier\n");
        return false;
    }
    auto &cx = dm->ADOConnection1;
    const rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1);
    // The new patient numbers are collected, so the request covers exactly the seeded patients.
    std::vector<int> numeros;
    for (int p = 1; p <= patients; ++p) {
        cx.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, NUMEROCHAMBRE, RES11, RES21, RES31, RES41, RES51, "
                               "RES61, RES71) values (?, ?, ?, -1, -1, -1, -1, -1, -1, -1)"),
                {QStringLiteral("PATIENT%1").arg(p, 3, 10, QLatin1Char('0')), QStringLiteral("Jean"), QString::number(p)});
        const int no = int(cx.lastInsertId());
        numeros.push_back(no);
        for (int l = 1; l <= 10; ++l)
            cx.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, ORDRE, DATEDEBUT, CODAGEPRESCRIPTION, "
                                   "QTE1, QTE3, QTE5, HEUREDIV1, NOLOT1, HORSPILULIER, AUBESOIN) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {no, QStringLiteral("MEDICAMENT %1 500MG CPR").arg(l), l, debut, l == 4 ? 5 : 1, 1,
                     l % 3 == 0 ? 0.5 : 0, l == 6 ? 1 : 0, l == 6 ? 0.5 : 0, QStringLiteral("LOT%1").arg(l),
                     l == 9 ? -1 : 0, l == 10 ? -1 : 0});
    }

    Compteur compteur;
    // Installed only for the time of the report run, and reset right after it.
    setPrintBackend(&compteur);
    DemandeRapports d;
    d.type = TypeRapportSemaine::Hebdo;
    d.patients = numeros;
    d.debut = rtl::encodeDate(2024, 3, 18);
    d.semaines = semaines;
    d.options.directives = true;
    QElapsedTimer t;
    t.start();
    // Only this call is timed. The bilan says how many reports were printed.
    const BilanRapports b = ImprimeRapports(*dm, nullptr, d);
    const double secondes = double(t.nsecsElapsed()) / 1e9;
    setPrintBackend(nullptr);
    std::printf("weekly reports, patients %d, weeks %d: %d reports (%d pages) in %.2f s: %.1f reports/s\n", patients,
                semaines, b.imprimes, compteur.pages, secondes, b.imprimes / secondes);
    // Success needs one report per patient per week: 100 patients over 4 weeks must give 400.
    return b.imprimes == patients * semaines;
}

} // namespace

int main(int argc, char **argv)
{
    // A platform that the caller has already chosen is kept. Offscreen is only the default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    // An empty second argument skips the picture, yet still lets the patient and week counts
    // follow it.
    const QString png = argc > 2 && argv[2][0] ? QString::fromLocal8Bit(argv[2]) : QString();   // optional picture of the page
    const int patients = argc > 3 ? std::max(1, atoi(argv[3])) : 100;
    // Weeks are clamped to 1 to 4, so "9" gives 4.
    const int semaines = argc > 4 ? std::clamp(atoi(argv[4]), 1, 4) : 4;

    Report r;
    buildSheet(r, photo());
    // A single probe run reports the element and page counts, and supplies the page for the
    // optional picture.
    const Document probe = r.run();
    std::printf("elements on the page: %zu, pages: %d\n", probe.pages[0].items.size(), probe.pageCount());
    if (!png.isEmpty())
        renderPage(probe.pages[0], 150).save(png);

    QElapsedTimer t;
    t.start();
    int pages = 0;
    for (int i = 0; i < iterations; ++i)
        pages += r.run().pageCount();
    const double layoutRate = pages / (t.nsecsElapsed() / 1e9);

    QTemporaryDir dir;
    const QString path = dir.filePath("banc.pdf");
    t.restart();
    pages = 0;
    for (int i = 0; i < iterations; ++i) {
        QString error;
        // Each iteration rewrites the same file. Any failure prints the error and exits 1, before
        // the reports run.
        if (!r.exportPdf(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // Counts one page per export, matching the one-page sheet.
        ++pages;
    }
    const double pdfRate = pages / (t.nsecsElapsed() / 1e9);
    std::printf("layout only: %.1f pages/s\n", layoutRate);
    std::printf("layout + PDF: %.1f pages/s (%d pages, PDF of %lld bytes)\n", pdfRate, pages,
                qlonglong(QFileInfo(path).size()));
    // The exit status depends only on the report run, since the layout part already returned 1 on
    // any PDF failure.
    return rapports(patients, semaines) ? 0 : 1;
}
