// Pages per second of a dense one-page sheet (about 200 elements, a photo
// and a bar code) laid out and written to PDF.
//   bench_report_render [iterations [page.png]]
#include "platform/report/painter.h"
#include "platform/report/report.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace report;

namespace {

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
    r.page.units = Units::Pixels;
    r.page.zoom = 140;
    r.page.leftMm = 3;
    r.page.topMm = 8;
    r.page.bottomMm = 0;
    Band &h = r.pageHeader();
    h.height = 463;
    h.addShape("cadre", ShapeKind::Rectangle, 0, 8, 573, 449);
    for (int i = 0; i < 15; ++i) {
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
    auto &rich = h.add<RichText>("hp");
    rich.setGeometry(603, 250, 457, 209);
    rich.html = QStringLiteral("<font color=\"#FF0000\">DOLIPRANE 1G si douleur</font><br>"
                               "<font color=\"#0000FF\">SPASFON au besoin</font><br>");
    auto &pic = h.addPicture("photo", 969, 0, 97, 125, picture);
    pic.stretch = true;
    pic.keepProportions = true;
    pic.center = true;
    h.addShape("couleur", ShapeKind::Circle, 1031, 168, 35, 31).brush = Qt::green;

    r.setDetailCount(7);
    Band &d = r.detail();
    d.height = 149;
    for (int c = 0; c < 4; ++c) {
        const double x = 11 + 280 * c;
        d.addLabel(QString(), x, 3, QStringList{"MATIN", "MIDI", "SOIR", "NUIT"}.at(c), {"Arial", 9, true});
        d.addLabel(QString(), x + 67, 3, QStringLiteral("LUN 02-3-26"), {"Arial Narrow", 10, true});
        d.addLabel(QString(), x, 24, QStringLiteral("DUPONT Jeanne"), {"Arial Narrow", 9, true});
        for (int l = 0; l < 3; ++l)
            d.addLabel(QString(), x, 44 + 11 * l, QStringLiteral("(HP) PARACETAMOL 500 MG"), {"Arial", 5});
        d.addLabel(QString(), x + 207, 116, QStringLiteral("3"), {"Arial Narrow", 8}).setFramed();
        d.addShape(QString(), ShapeKind::Rectangle, x - 2, 0, 276, 147);
    }
    auto &code = d.add<Barcode>("code");
    code.setGeometry(246, 6, 24, 100);
    code.text = QStringLiteral("JJ1000123");
    code.bottomToTop = true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    const QString png = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();   // optional picture of the page

    Report r;
    buildSheet(r, photo());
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
        if (!r.exportPdf(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        ++pages;
    }
    const double pdfRate = pages / (t.nsecsElapsed() / 1e9);
    std::printf("layout only: %.1f pages/s\n", layoutRate);
    std::printf("layout + PDF: %.1f pages/s (%d pages, PDF of %lld bytes)\n", pdfRate, pages,
                qlonglong(QFileInfo(path).size()));
    return 0;
}
