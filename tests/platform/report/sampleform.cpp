/*
 * Builds a test report that lists patients grouped by service, using each band kind set up below:
 * page header, title, column header, group header and footer, a detail with a child band, a
 * sub-detail with header, body and footer, a summary and a page footer. Their items cover labels,
 * data texts with masks, shapes, a picture, barcodes, rich text, page number and print date. Each
 * band's beforePrint appends a tag such as PH2, T, G:service, D:name, S:line or SUM to events, so
 * a test can read the order in which bands printed. onStart clears events and headerPrints, so
 * every run starts from zero. Patients are the main rows; each time the sub-detail opens, lines is
 * refilled from allLines with the current patient's rows.
 */
#include "sampleform.h"

#include "platform/report/colors.h"

#include <QPainter>

using namespace report;

// Patients are numbered across all services in order: two services with 2 patients each give
// numbers 1 to 4, named PATIENT01 to PATIENT04.
SampleForm::SampleForm(const QStringList &services, int patientsPerService)
{
    Report::title = QStringLiteral("Essai");
    page.units = Units::Millimetres;
    page.leftMm = page.topMm = page.rightMm = page.bottomMm = 10;

    int n = 0;
    for (const QString &s : services)
        for (int i = 1; i <= patientsPerService; ++i) {
            ++n;
            const QString nom = QStringLiteral("PATIENT%1").arg(n, 2, 10, QLatin1Char('0'));
            // POIDS is 60.5 + n and NAISSANCE 20000 + n, so patient 3 has 63.5 and 20003, values
            // the number and date masks below format.
            patients.append({{"NOPATIENT", n}, {"SERVICE", s}, {"NOM", nom}, {"POIDS", 60.5 + n},
                             {"NAISSANCE", 20000.0 + n}});
            // Each patient gets two lines, suffixed -L1 and -L2, tied to it by NOPATIENT.
            allLines.push_back({{"NOPATIENT", n}, {"LIBELLE", nom + QStringLiteral("-L1")}});
            allLines.push_back({{"NOPATIENT", n}, {"LIBELLE", nom + QStringLiteral("-L2")}});
        }
    setRows(&patients);

    onStart = [this] {
        headerPrints = 0;
        events.clear();
    };

    // Page header: every page but the first.
    Band &ph = pageHeader();
    ph.height = 10;
    ph.printOnFirstPage = false;
    ph.addLabel("ph", 0, 0, "Liste des patients (suite)", {"Arial", 10, true});
    auto &num = ph.add<PageNumberText>("phnum");
    num.setGeometry(150, 0, 40, 5);
    num.prefix = QStringLiteral("Page ");
    num.alignment = Qt::AlignRight;
    // headerPrints counts page-header prints, and the tag carries the page number, for example
    // PH2.
    ph.beforePrint = [this](Band &, bool &) { events << QStringLiteral("PH%1").arg(pageNumber()); ++headerPrints; };

    // Title: first page only.
    Band &t = titleBand();
    t.height = 40;
    Label &tl = t.addLabel("titre", 0, 0, "Liste des patients", {"Arial", 14, true});
    tl.autoSize = false;
    tl.setGeometry(0, 0, 190, 8);
    tl.alignment = Qt::AlignHCenter;
    tl.setFramed(true, Qt::black, 1, Qt::DotLine);
    // These members point at items owned by the title band.
    titleLabel = &tl;
    rich = &t.add<RichText>("rich");
    rich->setGeometry(0, 10, 90, 12);
    rich->html = QStringLiteral("<font color=\"#FF0000\">Rouge</font><br><b>Gras</b>");
    picture = &t.add<Picture>("photo");
    picture->setGeometry(100, 10, 20, 20);
    QImage im(40, 20, QImage::Format_RGB32);
    im.fill(Qt::yellow);
    picture->image = im;
    picture->stretch = true;
    picture->keepProportions = true;
    picture->center = true;
    disc = &t.addShape("disque", ShapeKind::Circle, 125, 10, 8, 8);
    disc->brush = colorFromBgr(255);
    t.addShape("cadre", ShapeKind::Rectangle, 0, 32, 190, 7).penStyle = Qt::DotLine;
    t.addShape("barre", ShapeKind::Diagonal, 140, 10, 10, 10);
    auto &code = t.add<Barcode>("code");
    code.setGeometry(155, 5, 8, 30);
    code.text = QStringLiteral("JJ1000123");
    code.bottomToTop = true;
    auto &qr = t.add<Barcode>("qr");
    qr.setGeometry(170, 10, 18, 18);
    qr.kind = BarcodeKind::QrCode;
    qr.text = QStringLiteral("https://example.org");
    auto &date = t.add<PrintDateText>("date");
    date.setGeometry(0, 25, 60, 5);
    date.prefix = QStringLiteral("Imprimé le ");
    date.autoSize = true;
    t.beforePrint = [this](Band &, bool &) { events << QStringLiteral("T"); };

    // Column header: every page.
    Band &ch = columnHeader();
    ch.height = 8;
    ch.addLabel("colnom", 0, 1, "Nom");
    Label &v = ch.addLabel("vertical", 180, 0, "Vertical", {"Arial Narrow", 6});
    v.rotation = 90;
    ch.beforePrint = [this](Band &, bool &) { events << QStringLiteral("CH"); };

    // One group per service.
    Group &g = addGroup([this] { return patients.value("SERVICE"); });
    g.header->height = 8;
    g.header->addDataText("service", 0, 1, "SERVICE", {"Arial", 10, true});
    g.header->beforePrint = [this](Band &, bool &) { events << QStringLiteral("G:") + patients.value("SERVICE").toString(); };
    g.footer->height = 6;
    g.footer->addLabel("finservice", 0, 0, "Fin du service");
    g.footer->beforePrint = [this](Band &, bool &) { events << QStringLiteral("GF"); };

    // Detail: one patient, with a child band.
    Band &d = detail();
    d.height = 7;
    d.addDataText("nom", 5, 1, "NOM");
    d.addDataText("poids", 60, 1, "POIDS").setNumberMask(QStringLiteral("0.00"));
    d.addDataText("naissance", 90, 1, "NAISSANCE").setDateMask(QStringLiteral("dd/mm/yyyy"));
    d.beforePrint = [this](Band &, bool &) { events << QStringLiteral("D:") + patients.value("NOM").toString(); };
    Band &c = d.child();
    c.height = 5;
    c.addLabel("enfant", 10, 0, "suite du patient", {"Arial", 7, false, true});
    c.beforePrint = [this](Band &, bool &) { events << QStringLiteral("C"); };

    // Sub-detail: the patient's lines.
    SubDetail &sd = addSubDetail();
    sd.rows = &lines;
    // Before each opening, lines keeps only the allLines rows whose NOPATIENT equals the current
    // patient's, so patient 3 gets PATIENT03-L1 and PATIENT03-L2.
    sd.beforeOpen = [this] {
        lines.clear();
        for (const QVariantMap &l : allLines)
            if (l.value("NOPATIENT") == patients.value("NOPATIENT"))
                lines.append(l);
    };
    sd.header().height = 5;
    sd.header().addLabel("lignes", 10, 0, "Lignes :", {"Arial", 8});
    sd.header().beforePrint = [this](Band &, bool &) { events << QStringLiteral("SH"); };
    sd.band().height = 5;
    auto &lib = sd.band().addDataText("ligne", 15, 0, "LIBELLE", {"Arial", 8});
    // This data text reads LIBELLE from the sub-detail rows, not from the patients.
    lib.source = &lines;
    sd.band().beforePrint = [this](Band &, bool &) { events << QStringLiteral("S:") + lines.value("LIBELLE").toString(); };
    sd.footer().height = 3;
    sd.footer().addShape("trait", ShapeKind::HorizontalLine, 10, 1, 170, 1);
    sd.footer().beforePrint = [this](Band &, bool &) { events << QStringLiteral("SF"); };

    // Summary and page footer (every page but the last).
    summary().height = 10;
    summary().addLabel("fin", 0, 2, "Fin de la liste", {"Arial", 10, true});
    summary().beforePrint = [this](Band &, bool &) { events << QStringLiteral("SUM"); };
    Band &pf = pageFooter();
    pf.height = 8;
    // The page footer is left off the last page, just as the page header is left off the first.
    pf.printOnLastPage = false;
    pf.addLabel("suite", 0, 2, "Suite page suivante");
    pf.beforePrint = [this](Band &, bool &) { events << QStringLiteral("PF%1").arg(pageNumber()); };
}
