// The page check of the tests (fixtures/controlepages.h) on small hand-made
// pages: each kind of fault found and named, and what forms do on purpose
// (a background, a frame round its text, cells that share their edges, a
// picture beside a name) left alone. The ink it reads (platform/report/ink.h)
// is where the painter really draws.
#include "platform/report/ink.h"
#include "platform/report/painter.h"
#include "platform/report/report.h"
#include "platform/report/textfit.h"

#include "fixtures/controlepages.h"
#include "fixtures/pdf.h"

#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace report;

namespace {

// Default font of the hand-made texts; the cases that size a box from its text (linesHeightMm,
// textSizeMm, breakLines) measure with this same font, so each box matches the glyphs it holds.
const FontSpec kArial10{QStringLiteral("Arial"), 10};

// Builds a text item with only kind, name, box, text, font and alignment set; every other field
// keeps PageItem's default, and cases change rotation, frame, fill or wordWrap on the returned
// copy.
PageItem texte(const QString &nom, const QRectF &r, const QString &t, Qt::Alignment a = Qt::AlignLeft,
               const FontSpec &font = kArial10)
{
    PageItem it;
    it.kind = ItemKind::Text;
    it.name = nom;
    it.rect = r;
    it.text = t;
    it.font = font;
    it.alignment = a;
    return it;
}

/// A wrapped text: its lines as the engine broke them for the box.
PageItem texteLignes(const QString &nom, const QRectF &r, const QString &t, Qt::Alignment a = Qt::AlignLeft)
{
    // The text is broken for the box width less kWidthSafetyMm and joined with newlines, so the
    // item carries its lines as the engine would; the wrapped cases then check only whether those
    // lines fit the box's height.
    PageItem it = texte(nom, r, breakLines(t, kArial10, r.width() - kWidthSafetyMm).join(QLatin1Char('\n')), a);
    it.wordWrap = true;
    return it;
}

// An empty QColor is passed when a case wants a frame with no fill; the filled-band cases pass a
// real colour.
PageItem forme(ItemKind k, const QString &nom, const QRectF &r, const QColor &fond = {})
{
    PageItem it;
    it.kind = k;
    it.name = nom;
    it.rect = r;
    it.fill = fond;
    return it;
}

PageItem trait(const QString &nom, const QLineF &l)
{
    PageItem it;
    it.kind = ItemKind::Line;
    it.name = nom;
    it.line = l;
    // The box is the normalized bounds of the segment, so a line drawn leftwards or upwards still
    // gets a positive size; QLineF(5, 12.5, 200, 12.5) gives QRectF(5, 12.5, 195, 0), a box of
    // zero height.
    it.rect = QRectF(l.p1(), l.p2()).normalized();
    return it;
}

PageItem image(const QString &nom, const QRectF &r)
{
    PageItem it;
    it.kind = ItemKind::Picture;
    it.name = nom;
    it.rect = r;
    // The clip is the whole box, so the picture is shown uncut.
    it.clip = r;
    it.picture = QImage(20, 20, QImage::Format_RGB32);
    // Qt::darkGray has a grey level of 128, below the 160 that encrePeinte counts as ink, so the
    // whole box reads as drawn.
    it.picture.fill(Qt::darkGray);
    return it;
}

PageItem codeBarres(const QString &nom, const QRectF &r, const QString &t)
{
    PageItem it;
    it.kind = ItemKind::Barcode;
    it.name = nom;
    it.rect = r;
    it.text = t;
    return it;
}

// A single page whose size is left at Page's default; the off-page cases measure against it, e.g.
// a picture at 190 mm that is 30 mm wide ends at 220 mm, 10 mm past a 210 mm sheet, as its
// expected line says.
Document document(std::vector<PageItem> items)
{
    Document d;
    d.pages.push_back(Page{});
    d.pages.back().items = std::move(items);
    return d;
}

// Long enough to overrun the boxes it is put in; fault lines quote such a text cut after its first
// characters and followed by an ellipsis.
const QString kService = QStringLiteral("Service : Unité de vie protégée Alzheimer - Les Glycines Chambre : E-214 bis");
const QString kNom = QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine");

// One test row: its name, a function that builds its document, and the fault lines the check must
// return.
struct Cas {
    const char *nom;
    // A function rather than a Document, so the page and its font measurements are built only when
    // the row runs.
    std::function<Document()> page;
    QStringList attendus;   // one fragment per fault line, in order; none: no fault
};

/// The hand-made pages: faults, then forms that are right.
const std::vector<Cas> &lesCas()
{
    // Built once, on the first call; casDePages_data and casDePages both index this list, so the
    // order of the cases fixes the row indices.
    static const std::vector<Cas> cas{
        // ---- a text out of its box
        {"unwrapped text past its box",
         [] { return document({texte("QRService", QRectF(10, 10, 40, 5), kService)}); },
         {"page 1, QRService « Service : Unité de vie protégée Alzheime… » dépasse son cadre de"}},
        {"right-aligned text past the left of its box",
         [] { return document({texte("QRNom", QRectF(100, 10, 40, 5), kNom, Qt::AlignRight)}); },
         {"QRNom « DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Cl… » dépasse son cadre de"}},
        {"wrapped lines taller than the box",
         [] { return document({texteLignes("QRComm", QRectF(10, 10, 30, 5), kService)}); },
         {"mm en bas"}},
        {"centred lines taller than the box, both ways",
         [] { return document({texteLignes("QRComm", QRectF(10, 40, 30, 5), kService, Qt::AlignVCenter)}); },
         {"en haut et "}},
        {"turned text past the top of its box",
         [] {
             // A narrow, tall box: once turned 90 degrees the text runs along the 30 mm height,
             // and the long name overruns it at the top.
             PageItem t = texte("QRVertical", QRectF(10, 150, 6, 30), kNom);
             t.rotation = 90;
             return document({t});
         },
         {"QRVertical « DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Cl… » dépasse son cadre de"}},
        // ---- off the paper
        {"text off the right of the page",
         [] { return document({texte("QRCommentaire", QRectF(150, 280, 200, 5), kService)}); },
         {"QRCommentaire « Service : Unité de vie protégée Alzheime… » sort de la page de", }},
        {"page number below the paper",
         [] { return document({texte("QRPage", QRectF(180, 295, 25, 6), "Page 1", Qt::AlignRight)}); },
         {"QRPage « Page 1 » sort de la page de"}},
        {"picture off the page", [] { return document({image("QRLogo", QRectF(190, 10, 30, 20))}); },
         {"l'image QRLogo sort de la page de 10,0 mm à droite"}},
        {"frame off the page", [] { return document({forme(ItemKind::Rectangle, "QRCadre", QRectF(-5, 100, 50, 30))}); },
         {"le cadre QRCadre sort de la page de 5,1 mm à gauche"}},
        {"bar code off the page",
         [] { return document({codeBarres("QRCode", QRectF(100, 290, 40, 12), "3400930000001")}); },
         {"le code-barres QRCode « 3400930000001 » sort de la page de 5,0 mm en bas"}},
        // ---- a text over another element's ink
        {"text over text",
         [] {
             // The second box starts 50 mm into the first and 1 mm lower, so the glyphs meet; only
             // the overlap is expected, so the 150 mm box holds the whole service line.
             return document({texte("QRService", QRectF(10, 100, 150, 5), kService),
                              texte("QRRemarque", QRectF(60, 101, 80, 5), "Écraser et mélanger à la compote")});
         },
         {"QRService « Service : Unité de vie protégée Alzheime… » chevauche QRRemarque « Écraser et mélanger à la compote »"}},
        {"text past its box over the next one",
         [] {
             // Two lines are expected, in this order: the name first overruns its 40 mm box, then
             // runs into the neighbouring box that starts 5 mm to its right.
             return document({texte("QRNom", QRectF(10, 10, 40, 5), kNom),
                              texte("QRChambre", QRectF(55, 10, 40, 5), "Chambre : E-214 bis")});
         },
         {"QRNom « DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Cl… » dépasse son cadre de",
          "QRNom « DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Cl… » chevauche QRChambre « Chambre : E-214 bis »"}},
        {"picture over the pharmacy's name",
         [] {
             // The picture comes after the text in the list, so it is drawn over it and the fault
             // reads "est sous l'image".
             return document({texte("QRPharmacie", QRectF(10, 10, 80, 6), "Pharmacie du Centre et de la Gare"),
                              image("QRImage1", QRectF(40, 8, 20, 20))});
         },
         {"QRPharmacie « Pharmacie du Centre et de la Gare » est sous l'image QRImage1"}},
        {"text on a picture",
         [] {
             // Same overlap with the order reversed: the text drawn last lies on the picture, and
             // the wording changes with it.
             return document({image("QRPhoto", QRectF(40, 8, 20, 20)), texte("QRNom", QRectF(10, 10, 110, 6), kNom)});
         },
         {"QRNom « DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Cl… » est sur l'image QRPhoto"}},
        {"frame's edge across a text",
         [] {
             // The frame's bottom edge at y = 60 crosses the text box, which spans 57 to 63.
             return document({forme(ItemKind::Rectangle, "QRShapeHP", QRectF(80, 20, 100, 40)),
                              texte("QRService", QRectF(10, 57, 180, 6), kService)});
         },
         {"QRService « Service : Unité de vie protégée Alzheime… » est traversé par le cadre QRShapeHP"}},
        {"rule through a text",
         [] {
             // A horizontal rule at y = 12.5 passes through the middle of a box that spans 10 to
             // 16.
             return document({texte("QRNom", QRectF(10, 10, 110, 6), kNom),
                              trait("QRTrait", QLineF(5, 12.5, 200, 12.5))});
         },
         {"QRNom « DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Cl… » est traversé par le trait QRTrait"}},
        {"thick rule over the top of a text",
         [] {
             // A three-pixel rule whose middle passes just above the capitals.
             const QFontMetricsF fm(toQFont(kArial10), &measureDevice());
             // The top of the capitals: the box top plus the gap between ascent and cap height,
             // converted from measuring-device pixels to millimetres by 25.4 / kMeasureDpi.
             const double haut = 30 + (fm.ascent() - fm.capHeight()) * 25.4 / kMeasureDpi;
             // The rule's middle sits 0.05 mm above the capitals, so only its stroke width can
             // reach the letters; the check must count the pen, not just the line.
             PageItem regle = trait("QRRegle", QLineF(5, haut - 0.05, 100, haut - 0.05));
             // Three pixels at 96 dpi is about 0.79 mm, so half the stroke reaches well below the
             // rule's middle.
             regle.pen.widthMm = 3 * 25.4 / 96;
             return document({texte("QRNom", QRectF(10, 30, 80, 6), "DUPONT"), regle});
         },
         {"QRNom « DUPONT » est traversé par le trait QRRegle"}},
        {"circle over a text",
         [] {
             // The ellipse spans 5 to 15 vertically and 20 to 30 across, so its outline crosses
             // the text box, which spans 10 to 16.
             return document({texte("QRCase", QRectF(10, 10, 40, 6), "DOLIPRANE 500"),
                              forme(ItemKind::Ellipse, "QRRond", QRectF(20, 5, 10, 10))});
         },
         {"QRCase « DOLIPRANE 500 » est traversé par le cercle QRRond"}},
        {"framed side of another text box across a text",
         [] {
             // A text item framed on all sides acts as a frame: its bottom side at y = 15 crosses
             // the box of the other text, which spans 13 to 19, and the message names the framed
             // text.
             PageItem cadre = texte("QRCadreHP", QRectF(20, 5, 60, 10), "Autres prescriptions");
             cadre.frame = FrameSides::all();
             return document({cadre, texte("QRNom", QRectF(10, 13, 80, 6), "DUPONT Jean")});
         },
         {"QRNom « DUPONT Jean » est traversé par le cadre de QRCadreHP « Autres prescriptions »"}},
        {"bar code under a text",
         [] {
             // The text, listed after the bar code, is printed on its bars from x = 30 and y = 15.
             return document({codeBarres("QRCode", QRectF(10, 10, 40, 12), "3400930000001"),
                              texte("QRLibelle", QRectF(30, 15, 60, 5), "DOLIPRANE 500 mg")});
         },
         {"QRLibelle « DOLIPRANE 500 mg » est sur le code-barres QRCode « 3400930000001 »"}},
        {"filled shape drawn over a text",
         [] {
             // The filled rectangle is listed after the text, so it is painted over it; compare
             // the band drawn first further down, which is accepted.
             return document({texte("QRNom", QRectF(10, 10, 80, 6), "DUPONT Jean"),
                              forme(ItemKind::Rectangle, "QRBande", QRectF(5, 8, 100, 10), QColor(255, 230, 180))});
         },
         {"QRNom « DUPONT Jean » est caché par le rectangle plein QRBande"}},
        {"opaque box drawn over a text",
         [] {
             // An empty text with a white fill, drawn after the name, hides it like a filled
             // shape; the message quotes its empty text as «  ».
             PageItem opaque = texte("QRCase", QRectF(20, 9, 30, 8), "");
             opaque.fill = Qt::white;
             return document({texte("QRNom", QRectF(10, 10, 80, 6), "DUPONT Jean"), opaque});
         },
         {"QRNom « DUPONT Jean » est caché par la case opaque QRCase «  »"}},
        {"faults named on their page",
         [] {
             // Page 1 alone has no fault; page 2 adds an overlapping box, so the only line
             // expected starts with "page 2".
             Document d = document({texte("QRNom", QRectF(10, 10, 80, 6), "DUPONT Jean")});
             d.pages.push_back(Page{});
             d.pages.back().items = {texte("QRNom", QRectF(10, 10, 80, 6), "DURAND Paul"),
                                     texte("QRChambre", QRectF(20, 10, 30, 6), "Ch. 12")};
             return d;
         },
         {"page 2, QRNom « DURAND Paul » chevauche QRChambre « Ch. 12 »"}},

        // ---- what forms do on purpose
        {"background drawn under its text",
         [] {
             PageItem t = texte("QRTitre", QRectF(10, 10, 100, 8), "Pilulier hebdomadaire", Qt::AlignCenter);
             // The band comes first in the list, so the text is painted on top of it and no fault
             // is expected.
             return document({forme(ItemKind::Rectangle, "QRBande", QRectF(5, 8, 190, 12), QColor(200, 220, 255)), t});
         },
         {}},
        {"opaque text box with its own background",
         [] {
             PageItem t = texte("QRJour", QRectF(10, 10, 30, 6), "Lundi 18", Qt::AlignCenter);
             // A text's own background and frame do not count against its own glyphs.
             t.fill = QColor(255, 255, 200);
             t.frame = FrameSides::all();
             return document({t});
         },
         {}},
        {"frame round its text, the text at its edges",
         [] {
             // The text's box is the frame's: its glyphs touch the frame from inside.
             const QRectF r(10, 10, 60, linesHeightMm(2, kArial10));
             // The box is exactly two lines high, and the text has descenders and accented
             // capitals, so its glyphs reach the frame drawn on the same box.
             PageItem t = texte("QRNom", r, QStringLiteral("Jgpqy DUPONT\nÉlodie gypq"));
             t.wordWrap = true;
             // A second copy 20 mm lower, aligned right and bottom, so the glyphs press against
             // the frame's right and bottom sides.
             PageItem d = texte("QRDroite", r.translated(0, 20), QStringLiteral("Jgpqy DUPONT"), Qt::AlignRight | Qt::AlignBottom);
             return document({forme(ItemKind::Rectangle, "QRCadre", r), t,
                              forme(ItemKind::Rectangle, "QRCadre2", r.translated(0, 20)), d});
         },
         {}},
        {"texts in an empty rectangle",
         [] {
             // An unfilled rectangle drawn first, with texts kept 2 mm inside it: only its edges
             // could cross them, and they do not.
             return document({forme(ItemKind::Rectangle, "QRShapeHP", QRectF(10, 10, 120, 40)),
                              texte("QRHP1", QRectF(12, 12, 110, 5), "DOLIPRANE 500 mg 1 le matin"),
                              texte("QRHP2", QRectF(12, 18, 110, 5), "KARDEGIC 75 mg 1 le midi")});
         },
         {}},
        {"cells of a table sharing their edges",
         [] {
             // Three rows of three framed cells as high as a line, rules on each row's foot.
             std::vector<PageItem> items;
             // Each cell is one line high, so accents and descenders touch the top and bottom
             // sides of the cell's frame.
             const double h = linesHeightMm(1, kArial10);
             const char *textes[3][3] = {{"Jgpq", "Évêque", "1/2"}, {"gypsy", "ÂÉÎ", "14:45"}, {"pqg", "Ç", "16:00"}};
             for (int l = 0; l < 3; ++l) {
                 for (int c = 0; c < 3; ++c) {
                     // The three columns are aligned left, centre and right, so the glyphs also
                     // meet the left and right sides.
                     const Qt::Alignment a = c == 0 ? Qt::AlignLeft : c == 1 ? Qt::AlignHCenter : Qt::AlignRight;
                     // Cells are 25 mm wide side by side, and the rows are h apart, so
                     // neighbouring cells share their edges.
                     PageItem t = texte(QStringLiteral("QRCase%1%2").arg(l).arg(c), QRectF(10 + 25 * c, 10 + h * l, 25, h),
                                        QString::fromUtf8(textes[l][c]), a | Qt::AlignVCenter);
                     t.frame = FrameSides::all();
                     items.push_back(t);
                 }
                 // A rule at y = 10 + h * (l + 1), the bottom edge of row l, from 10 to 85 mm: the
                 // width of the three 25 mm columns.
                 items.push_back(trait(QStringLiteral("QRRegle%1").arg(l), QLineF(10, 10 + h * (l + 1), 85, 10 + h * (l + 1))));
             }
             return document(items);
         },
         {}},
        {"texts stacked line under line",
         [] {
             const double h = linesHeightMm(1, kArial10);
             // The second box starts where the first ends, so the first line's descenders meet the
             // second line's accents without either overrunning its box.
             return document({texte("QRNom", QRectF(10, 10, 80, h), "Jgpqy DUPONT"),
                              texte("QRPrenom", QRectF(10, 10 + h, 80, h), "ÉLODIE Ç")});
         },
         {}},
        {"picture beside a name",
         [] {
             return document({image("QRPhoto", QRectF(10, 10, 20, 20)),
                              texte("QRNom", QRectF(30, 10, 110, 6), kNom),
                              image("QRLogo", QRectF(30 + textSizeMm(kNom, kArial10).width(), 10, 20, 20))});
         },
         {}},
        {"text centred in a cell of a coloured band",
         [] {
             // A coloured fill on exactly the text's box, drawn first, under the centred text.
             return document({forme(ItemKind::Rectangle, "QRFond", QRectF(10, 10, 30, 10), QColor(255, 200, 200)),
                              texte("QRDose", QRectF(10, 10, 30, 10), "1/2", Qt::AlignCenter)});
         },
         {}},
        {"rich text in a frame",
         [] {
             PageItem r;
             r.kind = ItemKind::RichText;
             r.name = QStringLiteral("QRAlveole");
             r.rect = QRectF(10, 10, 40, 20);
             r.font = kArial10;
             // The html is what the item draws; the plain text beside it carries the same words
             // without markup.
             r.html = QStringLiteral("<b>DOLIPRANE</b> 500 mg<br>KARDEGIC 75 mg");
             r.text = QStringLiteral("DOLIPRANE 500 mg\nKARDEGIC 75 mg");
             return document({forme(ItemKind::Rectangle, "QRCadre", r.rect), r});
         },
         {}},
        {"empty compartment struck out over its captions",
         [] {
             // The corner-to-corner stroke crosses both captions, yet no fault is expected, unlike
             // the horizontal rule through a text.
             return document({forme(ItemKind::Rectangle, "QRAlveole", QRectF(10, 10, 50, 25)),
                              texte("QRPrise", QRectF(11, 11, 40, 5), "MIDI"),
                              texte("QRDate", QRectF(11, 16, 40, 5), "dimanche 24 mars 2024"),
                              trait("QRBarre", QLineF(10, 10, 60, 35))});
         },
         {}},
        {"descenders on the frame under their box",
         [] {
             // The box ends a little past the frame's middle: its tails reach the rule.
             const double h = linesHeightMm(1, kArial10);
             // The frame's top edge lies 0.1 mm above the bottom of the text box, where the
             // descenders reach.
             return document({texte("QRCommentaire", QRectF(10, 10, 80, h), "Diabétique, troubles de la déglutition"),
                              forme(ItemKind::Rectangle, "QRCadreHP", QRectF(5, 10 + h - 0.1, 120, 25))});
         },
         {}},
        {"text out of its box by a comma's tail",
         [] {
             // A row as high as its text's capitals: the comma goes a little lower.
             return document({texte("QRP1", QRectF(10, 10, 40, 3.4), "1    0,5  1    1/4")});
         },
         {}},
        {"frame on the paper's edge", [] { return document({forme(ItemKind::Rectangle, "QRPage", QRectF(0, 0, 210, 297))}); },
         {}},
    };
    return cas;
}

/// The bounds of what is drawn darker than a light grey on a page painted
/// at 600 dpi, in millimetres.
QRectF encrePeinte(const Page &page)
{
    // The page is painted at 600 dpi, so one pixel is about 0.042 mm, finer than the 0.1 and 0.15
    // mm margins the test allows.
    constexpr double kDpi = 600;
    const QImage im = renderPage(page, kDpi).convertToFormat(QImage::Format_RGB32);
    // The bounds start inverted (minimum at the image size, maximum at -1), so the first dark
    // pixel sets all four.
    int x0 = im.width(), y0 = im.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < im.height(); ++y) {
        const QRgb *l = reinterpret_cast<const QRgb *>(im.constScanLine(y));
        for (int x = 0; x < im.width(); ++x)
            if (qGray(l[x]) < 160) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    // No dark pixel at all leaves x1 at -1 and gives an empty rectangle, which the caller rejects.
    if (x1 < 0)
        return {};
    const double k = 25.4 / kDpi;
    // The +1 takes in the whole last pixel: a single dark pixel at x = 100 gives a width of one
    // pixel, 25.4 / 600 mm.
    return QRectF(x0 * k, y0 * k, (x1 + 1 - x0) * k, (y1 + 1 - y0) * k);
}

/// A text printed on its lines in a wide box.
PageItem texte_(const QString &lignes)
{
    // A 150 mm by 20 mm box, wrapped, so the text is printed on the lines given by its own
    // newlines.
    PageItem it = texte("QRNom", QRectF(10, 10, 150, 20), lignes);
    it.wordWrap = true;
    return it;
}

} // namespace

// Runs the page check on hand-made and engine-made pages, and compares the ink it reads with the
// ink actually painted.
class TestControlePages : public QObject {
    Q_OBJECT
private slots:
    void casDePages_data()
    {
        QTest::addColumn<int>("indice");
        // One row per case, named by the case and carrying its index into lesCas.
        for (size_t i = 0; i < lesCas().size(); ++i)
            QTest::newRow(lesCas()[i].nom) << int(i);
    }
    void casDePages()
    {
        QFETCH(int, indice);
        const Cas &c = lesCas()[size_t(indice)];
        const QStringList d = fixtures::DefautsPages(c.page());
        const QString tout = d.join(QLatin1Char('\n'));
        // The count is checked first, and on failure it prints every line found, so a missing or
        // extra fault shows in full.
        QVERIFY2(d.size() == c.attendus.size(), qPrintable(QStringLiteral("%1 défauts :\n%2").arg(d.size()).arg(tout)));
        for (qsizetype i = 0; i < d.size(); ++i)
            QVERIFY2(d[i].contains(c.attendus[i]), qPrintable(d[i] + QStringLiteral("\nattendu : ") + c.attendus[i]));
    }

    // A print run's documents: each fault prefixed with its job.
    void tirages()
    {
        // The first document has no fault; in the second, the logo ends at 230 mm, 20 mm past the
        // page, so a single line is expected and it is prefixed "tirage 2", counted from 1.
        const std::vector<Document> docs{document({texte("QRNom", QRectF(10, 10, 80, 6), "DUPONT Jean")}),
                                         document({image("QRLogo", QRectF(200, 10, 30, 20))})};
        QCOMPARE(fixtures::DefautsPages(docs),
                 QStringList{QStringLiteral("tirage 2, page 1, l'image QRLogo sort de la page de 20,0 mm à droite")});
    }

    // The ink read is where the painter draws: the texts of a page painted
    // alone, every alignment, turned or not, wrapped or not, plain or rich.
    void encreCommeLePeintre_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("alignement");
        QTest::addColumn<bool>("lignes");
        QTest::addColumn<bool>("riche");
        const QList<QPair<const char *, int>> alignements{
            {"left top", int(Qt::AlignLeft | Qt::AlignTop)},
            {"right bottom", int(Qt::AlignRight | Qt::AlignBottom)},
            {"centred", int(Qt::AlignCenter)}};
        // Three rotations by three alignments, each wrapped and unwrapped: 18 plain-text rows,
        // plus the two rich-text rows below.
        for (int rotation : {0, 90, 270})
            for (const auto &[nom, a] : alignements)
                for (bool lignes : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1°, %2%3").arg(rotation).arg(QString::fromUtf8(nom),
                                                                                            lignes ? ", wrapped" : "")))
                        << rotation << a << lignes << false;
        QTest::newRow("rich text") << 0 << int(Qt::AlignLeft) << true << true;
        // The left alignment has no effect here; the paragraph's own align=center centres the
        // line.
        QTest::newRow("rich text centred") << 0 << int(Qt::AlignLeft) << false << true;
    }
    void encreCommeLePeintre()
    {
        QFETCH(int, rotation);
        QFETCH(int, alignement);
        QFETCH(bool, lignes);
        QFETCH(bool, riche);
        Page page;
        page.sizeMm = QSizeF(80, 80);
        PageItem it;
        if (riche) {
            it.kind = ItemKind::RichText;
            it.rect = QRectF(10, 10, 45, 40);
            it.font = kArial10;
            it.html = lignes ? QStringLiteral("<b>Jgpq DOLIPRANE</b> 500 mg comprimé<br><i>KARDEGIC</i> 75 mg")
                             : QStringLiteral("<p align=center>Élodie gypq</p>");
        } else {
            // Turned texts get a tall, narrow box, so the turned line has its 50 mm to run along.
            const QRectF r = rotation == 0 ? QRectF(10, 10, 50, 25) : QRectF(20, 10, 25, 50);
            // The wrapped text is broken for the transposed box, whose width is the length a
            // turned line runs along, then the box is set back to r; the unwrapped text has spaces
            // at both ends, which carry no ink.
            it = lignes ? texteLignes("t", rotation == 0 ? r : r.transposed(), QStringLiteral("Jgpq Élodie-Françoise ÂÇ"), Qt::Alignment(alignement))
                        : texte("t", r, QStringLiteral("  Jgpq Élodie ÂÇ,  "), Qt::Alignment(alignement));
            it.rect = r;
            it.rotation = rotation;
        }
        page.items = {it};
        QRectF encre;
        // The union of the per-line ink rectangles; uniting with the null starting rectangle gives
        // the first line's rectangle.
        for (const QRectF &l : textInkMm(it))
            encre |= l;
        const QRectF peinte = encrePeinte(page);
        QVERIFY(!peinte.isEmpty());
        const QString msg = QStringLiteral("lu (%1, %2, %3, %4), peint (%5, %6, %7, %8)")
                                .arg(encre.left()).arg(encre.top()).arg(encre.right()).arg(encre.bottom())
                                .arg(peinte.left()).arg(peinte.top()).arg(peinte.right()).arg(peinte.bottom());
        // What is painted lies within what is read; rich text is read by its
        // lines' height, plain text glyph by glyph.
        const double e = 0.1;
        // All the painted ink must lie within the ink read, with 0.1 mm of slack, about two pixels
        // at 600 dpi.
        QVERIFY2(encre.adjusted(-e, -e, e, e).contains(peinte), qPrintable(msg));
        if (!riche) {
            // Plain text must also match on every side within 0.15 mm; rich text is compared only
            // left and right, within 0.5 mm, since it is read by its lines' height.
            QVERIFY2(std::abs(encre.left() - peinte.left()) < 0.15 && std::abs(encre.right() - peinte.right()) < 0.15
                         && std::abs(encre.top() - peinte.top()) < 0.15 && std::abs(encre.bottom() - peinte.bottom()) < 0.15,
                     qPrintable(msg));
        } else {
            QVERIFY2(std::abs(encre.left() - peinte.left()) < 0.5 && std::abs(encre.right() - peinte.right()) < 0.5,
                     qPrintable(msg));
        }
    }

    // A surname and a service read back from a printed PDF: whole, cut after
    // a whole word with its mark, or not readable (cut inside a word, or with
    // no mark).
    void relectureDansLePdf_data()
    {
        QTest::addColumn<QString>("imprime");
        QTest::addColumn<QString>("cherche");
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("lu");
        const QString service = QStringLiteral("Unité de vie protégée Alzheimer - Les Glycines Est");
        QTest::newRow("whole") << service << service << int(fixtures::Relecture::Entier) << service;
        QTest::newRow("whole on two lines") << QStringLiteral("Unité de vie protégée\nAlzheimer - Les Glycines Est") << service
                                           << int(fixtures::Relecture::Entier) << service;
        QTest::newRow("cut at a word") << QStringLiteral("Unité de vie protégée Alzheimer…") << service
                                       << int(fixtures::Relecture::CoupeAuMot) << QStringLiteral("Unité de vie protégée Alzheimer…");
        QTest::newRow("cut after a hyphen, on two lines") << QStringLiteral("DE LA\nROCHEFOUCAULD-…") << kNom
                                                          << int(fixtures::Relecture::CoupeAuMot)
                                                          << QStringLiteral("DE LA ROCHEFOUCAULD-…");
        QTest::newRow("cut inside a word") << QStringLiteral("DE LA ROCHEFOUCAULD-MO…") << kNom
                                           << int(fixtures::Relecture::Illisible) << QString();
        QTest::newRow("cut with no mark") << QStringLiteral("Héloïse DE LA ROCHEFOUCAULD-MO") << kNom
                                          << int(fixtures::Relecture::Illisible) << QString();
        QTest::newRow("cut at a word with no mark") << QStringLiteral("DE LA ROCHEFOUCAULD-") << kNom
                                                    << int(fixtures::Relecture::Illisible) << QString();
        // The surname is not on the page at all.
        QTest::newRow("missing") << QStringLiteral("DUPONT Jean") << kNom << int(fixtures::Relecture::Illisible) << QString();
    }
    void relectureDansLePdf()
    {
        QFETCH(QString, imprime);
        QFETCH(QString, cherche);
        QFETCH(int, etat);
        QFETCH(QString, lu);
        // The printed text goes in a wide, wrapped box, so the rows with a newline print on two
        // lines.
        PageItem it = texte_(imprime);
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("relu.pdf"));
        // Another text is printed on the page first, so the read-back must find the searched one
        // among the page's texts.
        QVERIFY(writePdf(document({texte("QRAutre", QRectF(10, 100, 100, 6), "Chambre : E2-214 bis"), it}), chemin));
        const fixtures::TexteRelu r = fixtures::RelitDansPdf(chemin, cherche);
        // The state and the text read back are both compared; unreadable rows expect an empty
        // text.
        QCOMPARE(int(r.etat), etat);
        QCOMPARE(r.lu, lu);
    }

    // The engine's own items: a framed label, wrapped, at the floor of its
    // form, and the page number of a footer, are right on a page it laid out.
    void pageDuMoteur()
    {
        Report r;
        r.page.units = Units::Millimetres;
        // Twelve detail rows, each with the framed name and, beside it, the framed dose.
        r.setDetailCount(12);
        Band &d = r.detail();
        d.height = 8;
        Label &nom = d.addLabel(QStringLiteral("QRNom"), 0, 0, kNom, kArial10);
        nom.setGeometry(0, 0, 60, 8);
        nom.wordWrap = true;
        // With wrapping and a minimum of 6 pt, the long name is left to fit its 60 mm by 8 mm box.
        nom.minSizePt = 6;
        nom.setFramed(true);
        Label &dose = d.addLabel(QStringLiteral("QRDose"), 60, 0, QStringLiteral("1/2"), kArial10);
        dose.setGeometry(60, 0, 15, 8);
        dose.alignment = Qt::AlignCenter;
        dose.setFramed(true);
        Band &pied = r.pageFooter();
        pied.height = 6;
        auto &page = pied.add<PageNumberText>(QStringLiteral("QRPage"));
        page.prefix = QStringLiteral("Page ");
        page.setGeometry(150, 0, 40, 6);
        page.alignment = Qt::AlignRight;
        const Document doc = r.run();
        // The engine reports no overflow of its own, and the page check finds no fault on any row
        // or in the footer.
        QVERIFY(doc.overflowing().empty());
        const QStringList defauts = fixtures::DefautsPages(doc);
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
        // The same page with the name unwrapped runs over the dose and out of its box.
        nom.wordWrap = false;
        // Unwrapped and with minSizePt set to 0, the name runs on past its box into the dose box
        // 60 mm along.
        nom.minSizePt = 0;
        const QStringList apres = fixtures::DefautsPages(r.run());
        // One overlap is expected per detail row, 12 in all, plus at least one overflow line.
        QVERIFY2(apres.size() >= 2 && apres.filter(QStringLiteral("chevauche QRDose")).size() == 12,
                 qPrintable(apres.join(QLatin1Char('\n'))));
    }
};

// Expands to the main function that runs every private slot of the class.
QTEST_MAIN(TestControlePages)
#include "test_controlepages.moc"
