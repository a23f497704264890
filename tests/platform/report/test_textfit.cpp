// Texts fitted into their boxes by the engine: where wrapped lines break,
// how a text shrinks to its floor, and what is an overflow.
#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/report/textfit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtTest>

#include "fixtures/debordement.h"

using namespace report;

namespace {

const FontSpec kCompartment{QStringLiteral("Arial"), 9, true};   // the weekly sheet's compartment box
const QSizeF kCompartmentBox(32, 7.5);

/// "1-2-…-n"
QString countTo(int n, const QString &separator = QStringLiteral("-"))
{
    QStringList numbers;
    for (int i = 1; i <= n; ++i)
        numbers << QString::number(i);
    return numbers.join(separator);
}

double widthMm(const QString &text, const FontSpec &font) { return textSizeMm(text, font).width(); }

/// The lines put back together: a line broken after a list separator goes
/// on without a blank, one broken at a blank with one.
QString joined(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines) {
        if (!out.isEmpty() && !out.endsWith('-') && !out.endsWith(';'))
            out += ' ';
        out += l;
    }
    return out;
}

/// A report of one detail band holding one element, laid out on A4.
struct OneBox {
    Report r;
    Band &band;
    OneBox() : band(r.detail())
    {
        r.page.units = Units::Millimetres;
        r.page.leftMm = r.page.topMm = 10;
        r.setDetailCount(1);
        band.height = 100;
    }
    Label &wrapped(const QString &name, const QString &text, const QSizeF &box, const FontSpec &font, double floor)
    {
        Label &l = band.addLabel(name, 0, 0, text, font);
        l.autoSize = false;
        l.wordWrap = true;
        l.setGeometry(0, 0, box.width(), box.height());
        l.minSizePt = floor;
        return l;
    }
};

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT
private slots:
    // In a box narrower than any token every allowed break is taken: the
    // lines show exactly where a text may break and where it may not.
    void breaksWhereAllowed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("dose times 1 to 15") << countTo(15)
            << QStringList({"1-", "2-", "3-", "4-", "5-", "6-", "7-", "8-", "9-", "10-", "11-", "12-", "13-", "14-", "15"});
        QTest::newRow("compartment") << "Pr :  1-2-3" << QStringList({"Pr", ":", "1-", "2-", "3"});
        QTest::newRow("negative number") << "-5" << QStringList({"-5"});
        QTest::newRow("negative after a blank") << "de -5 à 10" << QStringList({"de", "-5", "à", "10"});
        QTest::newRow("negative after a separator") << "1;-5" << QStringList({"1;", "-5"});
        QTest::newRow("negative at the end of a range") << "1--5" << QStringList({"1-", "-5"});
        QTest::newRow("negative in brackets") << "(-5)" << QStringList({"(-5)"});
        QTest::newRow("decimal comma") << "1,5" << QStringList({"1,5"});
        QTest::newRow("decimal point") << "0.5" << QStringList({"0.5"});
        QTest::newRow("fraction") << "1/4" << QStringList({"1/4"});
        QTest::newRow("time") << "14:00" << QStringList({"14:00"});
        QTest::newRow("fractions in a list") << "1/4-1/2;3/4" << QStringList({"1/4-", "1/2;", "3/4"});
        QTest::newRow("semicolons") << "8h;12h; 20h" << QStringList({"8h;", "12h;", "20h"});
        QTest::newRow("hyphen between blanks") << "a - b" << QStringList({"a", "-", "b"});
        QTest::newRow("compound name") << "Jean-Pierre" << QStringList({"Jean-", "Pierre"});
        QTest::newRow("no-break space") << QString::fromUtf8("Pr\u00a0: 10\u202f000") << QStringList({QString::fromUtf8("Pr\u00a0:"), QString::fromUtf8("10\u202f000")});
        QTest::newRow("long word") << QString::fromUtf8("Paracétamolcodéinecaféine") << QStringList({QString::fromUtf8("Paracétamolcodéinecaféine")});
        QTest::newRow("blanks dropped at the breaks") << "a   b\tc" << QStringList({"a", "b", "c"});
        QTest::newRow("explicit newlines") << "a\nb\r\nc\rd" << QStringList({"a", "b", "c", "d"});
        QTest::newRow("empty paragraph kept") << "a\n\nb" << QStringList({"a", "", "b"});
        QTest::newRow("empty text") << "" << QStringList({""});
    }
    void breaksWhereAllowed()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(breakLines(text, kCompartment, 1), lines);
    }

    // In a wide box a text stays on its lines as written: blanks inside a
    // line, leading blanks, explicit newlines.
    void wideBoxKeepsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("compartment") << "Pr :  1-2-3" << QStringList({"Pr :  1-2-3"});
        QTest::newRow("leading blanks") << "  ---" << QStringList({"  ---"});
        QTest::newRow("paragraphs") << "Autres :\nDOLIPRANE 1-0-1\n\nFin" << QStringList({"Autres :", "DOLIPRANE 1-0-1", "", "Fin"});
    }
    void wideBoxKeepsTheText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(breakLines(text, kCompartment, 150), lines);
    }

    // Each line takes as much as fits: the next piece would not have fitted,
    // every line fits the width (unless a single token is wider), and
    // nothing is lost.
    void linesAreFilled_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::newRow("1-15 in the compartment") << "Pr :  " + countTo(15) << 31.8;
        QTest::newRow("1-30 in the compartment") << "Pr :  " + countTo(30) << 31.8;
        QTest::newRow("1;…;20 narrow") << countTo(20, ";") << 12.0;
        QTest::newRow("words") << QString::fromUtf8("DOLIPRANE 500 mg comprimé sécable 1/2-1-1/2 au repas") << 25.0;
    }
    void linesAreFilled()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        const QStringList lines = breakLines(text, kCompartment, width);
        QVERIFY2(lines.size() > 1, qPrintable(lines.join('|')));
        // Nothing lost: the lines follow each other in the text, only blanks
        // between them.
        qsizetype at = 0;
        for (const QString &l : lines) {
            const qsizetype found = text.indexOf(l, at);
            QVERIFY2(found >= 0 && text.mid(at, found - at).trimmed().isEmpty(), qPrintable(l));
            at = found + l.size();
        }
        QCOMPARE(at, text.size());
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(widthMm(lines[i], kCompartment) <= width, qPrintable(lines[i]));
            QVERIFY(!lines[i].isEmpty() && !lines[i].endsWith(' ') && !lines[i].startsWith(' '));
            if (i + 1 < lines.size()) {
                const QString next = breakLines(lines[i + 1], kCompartment, 1).first();
                const QString longer = joined({lines[i], next});
                QVERIFY2(widthMm(longer, kCompartment) > width, qPrintable(longer));
            }
        }
    }

    void shrinkSteps_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("floor");
        QTest::addColumn<QList<double>>("sizes");
        QTest::newRow("9 down to 7") << 9.0 << 7.0 << QList<double>({9, 8.5, 8, 7.5, 7});
        QTest::newRow("floor off the steps") << 9.0 << 7.8 << QList<double>({9, 8.5, 8, 7.8});
        QTest::newRow("no floor") << 9.0 << 0.0 << QList<double>({9});
        QTest::newRow("floor above the size") << 9.0 << 10.0 << QList<double>({9});
        QTest::newRow("floor at the size") << 9.0 << 9.0 << QList<double>({9});
    }
    void shrinkSteps()
    {
        QFETCH(double, size);
        QFETCH(double, floor);
        QFETCH(QList<double>, sizes);
        const std::vector<double> got = shrinkSizes(size, floor);
        QCOMPARE(QList<double>(got.begin(), got.end()), sizes);
    }

    // A text is laid out at the largest step that fits, or at its floor and
    // marked when none does.
    void shrinkToTheFloor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<double>("floor");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("overflow");
        QTest::newRow("fits at its size") << "Pr :  1-2" << kCompartmentBox << true << 6.0 << false << false;
        QTest::newRow("two lines fit at its size") << "Pr :  " + countTo(10) << kCompartmentBox << true << 6.0 << false << false;
        QTest::newRow("fits once shrunk") << "Pr :  " + countTo(20) << kCompartmentBox << true << 6.0 << true << false;
        QTest::newRow("overflow at the floor") << "Pr :  " + countTo(40) << kCompartmentBox << true << 6.0 << true << true;
        QTest::newRow("no floor: no shrinking") << "Pr :  " + countTo(20) << kCompartmentBox << true << 0.0 << false << true;
        QTest::newRow("long word shrinks") << QString::fromUtf8("Paracétamolcodéine") << QSizeF(26, 7.5) << true << 5.0 << true << false;
        QTest::newRow("long word at the floor") << QString::fromUtf8("Paracétamolcodéinecaféinetramadol") << QSizeF(20, 7.5) << true << 7.0 << true << true;
        QTest::newRow("unwrapped fits") << "Chambre : 12" << QSizeF(40, 4) << false << 5.0 << false << false;
        QTest::newRow("unwrapped shrinks to the width") << "Chambre : 12   Lit : A" << QSizeF(30, 4) << false << 5.0 << true << false;
        QTest::newRow("unwrapped at the floor") << "Chambre : 1234567890   Lit : A" << QSizeF(20, 4) << false << 6.0 << true << true;
        QTest::newRow("only blanks") << "   " << QSizeF(0.5, 0.5) << true << 0.0 << false << false;
    }
    void shrinkToTheFloor()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, box);
        QFETCH(bool, wrap);
        QFETCH(double, floor);
        QFETCH(bool, shrunk);
        QFETCH(bool, overflow);
        const FittedText fit = fitText(text, kCompartment, box, wrap, floor);
        QCOMPARE(fit.overflow, overflow);
        QCOMPARE(fit.sizePt < kCompartment.sizePt, shrunk);
        FontSpec f = kCompartment;
        f.sizePt = fit.sizePt;
        QCOMPARE(fit.lines, wrap ? breakLines(text, f, box.width() - kWidthSafetyMm) : QStringList{text});
        double widest = 0;
        for (const QString &l : fit.lines)
            widest = std::max(widest, widthMm(l, f));
        const bool fits = widest <= box.width() - kWidthSafetyMm
            && (!wrap || linesHeightMm(int(fit.lines.size()), f) <= box.height() + 0.01);
        QVERIFY(fits || text.trimmed().isEmpty() ? !overflow : overflow);
        if (overflow) {
            QCOMPARE(fit.sizePt, floor > 0 ? floor : kCompartment.sizePt);
        } else if (shrunk) {
            // Half a point larger did not fit.
            FontSpec larger = kCompartment;
            larger.sizePt = fit.sizePt + 0.5;
            QVERIFY(fitText(text, larger, box, wrap, 0).overflow);
        }
    }

    void cutAtAWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QString>("printed");   // empty: the text whole
        const QString nom = QString::fromUtf8("DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine");
        QTest::newRow("fits: whole") << nom << QSizeF(80, 8) << true << QString();
        QTest::newRow("two lines hold it") << nom << QSizeF(40, 6) << true << QString();
        QTest::newRow("cut after a word") << nom << QSizeF(40, 2.6) << true
                                          << QString::fromUtf8("DE LA ROCHEFOUCAULD-…");
        QTest::newRow("unwrapped, cut after a word") << nom << QSizeF(40, 4) << false
                                                     << QString::fromUtf8("DE LA ROCHEFOUCAULD-…");
        QTest::newRow("one long word cut inside") << QString::fromUtf8("Paracétamolcodéinecaféinetramadol")
                                                  << QSizeF(20, 2.6) << true << QString::fromUtf8("Paracétamolcodé…");
        QTest::newRow("a sign stays with its number") << QString::fromUtf8("Dose -5 puis -10 puis -15 puis -20")
                                                   << QSizeF(20, 2.6) << true << QString::fromUtf8("Dose -5 puis -10…");
    }
    void cutAtAWord()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, box);
        QFETCH(bool, wrap);
        QFETCH(QString, printed);
        const CutText fit = fitTextCut(text, kCompartment, box, wrap, 6);
        QVERIFY(!fit.overflow);
        QCOMPARE(fit.cut, !printed.isEmpty());
        if (printed.isEmpty()) {
            QCOMPARE(fit.lines, fitText(text, kCompartment, box, wrap, 6).lines);
            return;
        }
        // What prints is the text's beginning, then the mark; one word more would not fit.
        QString joined;
        for (const QString &l : fit.lines)
            joined += (joined.isEmpty() || joined.endsWith('-') ? QString() : QStringLiteral(" ")) + l;
        QCOMPARE(joined, printed);
        // At the largest size that beginning holds, never below the floor.
        QVERIFY(fit.sizePt >= 6.0);
    }

    void cutTextsOfADocument()
    {
        Report r;
        r.page.units = Units::Millimetres;
        Label &l = r.detail().addLabel("QRNom", 0, 0, "", kCompartment);
        l.autoSize = false;
        l.minSizePt = 6;
        l.setGeometry(0, 0, 40, 4);
        l.caption = QString::fromUtf8("SAINT-EXUPÉRY DE VILLENEUVE Anne-Sophie Bénédicte et d'autres prénoms encore");
        // Kept whole, it is an overflow; as every text by default, it is cut.
        l.keepWhole = true;
        QCOMPARE(r.run().overflowing().size(), size_t(1));
        QVERIFY(r.run().cut().empty());
        l.keepWhole = false;
        const Document doc = r.run();
        QVERIFY(doc.overflowing().empty());
        const std::vector<PlacedItem> cut = doc.cut();
        QCOMPARE(cut.size(), size_t(1));
        QCOMPARE(cut[0].item->cutFrom, l.caption);
        QVERIFY(cut[0].item->text.endsWith(kCutMark));
        QVERIFY(l.caption.startsWith(cut[0].item->text.chopped(1).trimmed()));
        l.caption = QStringLiteral("SAINT-EXUPÉRY");
        QVERIFY(r.run().cut().empty());
    }

    // Texts that read as figures are never cut, whatever their element says.
    void readsAsFigures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("figures");
        QTest::newRow("a fraction") << "1 1/2" << true;
        QTest::newRow("a time") << "14:00" << true;
        QTest::newRow("a date") << "12/03/2024" << true;
        QTest::newRow("compartment numbers") << countTo(15) << true;
        QTest::newRow("a sum of doses") << "2,5 + 1" << true;
        QTest::newRow("a telephone") << "06 12 34 56 78" << true;
        QTest::newRow("a drug name") << "DOLIPRANE 1000MG" << false;
        QTest::newRow("a room") << "E-214 bis" << false;
        QTest::newRow("a name") << QString::fromUtf8("Marie-Thérèse") << false;
        QTest::newRow("dashes") << "---" << false;
        QTest::newRow("empty") << "" << false;
    }
    void readsAsFigures()
    {
        QFETCH(QString, text);
        QFETCH(bool, figures);
        QCOMPARE(report::readsAsFigures(text), figures);
    }

    // The one rule, through the engine, for every kind of text it fits: a
    // text wraps (where its element wraps), shrinks to its floor, then is cut
    // after a whole word with the one mark, the page item keeping the whole
    // text; a text kept whole (a dose) or that reads as figures stays whole
    // and is an overflow.
    void oneRuleForEveryText_data()
    {
        QTest::addColumn<QString>("kind");      // label, line (unwrapped, a floor), data, rich
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keepWhole");
        QTest::addColumn<QString>("outcome");   // fits, cut, refused
        const QString service = QString::fromUtf8("Unité de soins de longue durée (USLD) - Aile 3 - Bâtiment des "
                                                  "Glycines, rez-de-chaussée côté jardin");
        for (const char *kind : {"label", "line", "data", "rich"}) {
            const QString k = QLatin1String(kind);
            QTest::newRow(qPrintable(k + " short")) << k << "EHPAD" << false << "fits";
            QTest::newRow(qPrintable(k + " long service")) << k << service << false << "cut";
            QTest::newRow(qPrintable(k + " kept whole")) << k << service << true << "refused";
            QTest::newRow(qPrintable(k + " figures")) << k << countTo(60, " ") << false << "refused";
        }
    }
    void oneRuleForEveryText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, keepWhole);
        QFETCH(QString, outcome);
        Report r;
        r.page.units = Units::Millimetres;
        ListRows rows;
        rows.append({{"SERVICE", text}});
        r.setRows(&rows);
        r.detail().height = 20;
        const QSizeF box(30, kind == "line" ? 5 : 8);
        if (kind == "rich") {
            RichText &e = r.detail().add<RichText>("boite");
            e.setGeometry(0, 0, box.width(), box.height());
            e.font = kCompartment;
            e.minSizePt = 6;
            e.keepWhole = keepWhole;
            e.setPlainText(text);
        } else {
            TextElement *e = nullptr;
            if (kind == "data")
                e = &r.detail().addDataText("boite", 0, 0, "SERVICE", kCompartment);
            else
                e = &r.detail().addLabel("boite", 0, 0, text, kCompartment);
            e->autoSize = false;
            e->wordWrap = kind != "line";
            e->setGeometry(0, 0, box.width(), box.height());
            e->minSizePt = 6;
            e->keepWhole = keepWhole;
        }
        const Document doc = r.run();
        const PageItem *it = doc.pages[0].item("boite");
        QVERIFY(it);
        const QString printed = it->text.split('\n').join(' ');
        if (outcome == "fits") {
            QVERIFY(!it->overflow);
            QVERIFY(it->cutFrom.isEmpty());
            QCOMPARE(printed, text);
        } else if (outcome == "cut") {
            QVERIFY(!it->overflow);
            QVERIFY(doc.overflowing().empty());
            QCOMPARE(it->cutFrom, text);
            QVERIFY2(printed.endsWith(kCutMark), qPrintable(printed));
            // The beginning of the text, after a whole word, at the floor at least.
            const QString debut = printed.chopped(kCutMark.size()).trimmed();
            QVERIFY2(text.startsWith(debut), qPrintable(debut));
            const QChar apres = text.at(debut.size());
            QVERIFY2(apres == ' ' || debut.endsWith('-'), qPrintable(debut));
            QVERIFY(it->font.sizePt >= 6);
            QCOMPARE(doc.cut().size(), size_t(1));
        } else {
            QVERIFY(it->overflow);
            QVERIFY(it->cutFrom.isEmpty());
            QCOMPARE(doc.overflowing().size(), size_t(1));
            QVERIFY(doc.cut().empty());
        }
    }

    // Rich text cut keeps the look of what it keeps: the mark ends the last
    // line kept, in its colour.
    void richTextCutKeepsItsLook()
    {
        const QString html = QStringLiteral("<font color=\"#FF0000\">KARDEGIC 75 MG</font> poudre pour solution "
                                            "buvable en sachet-dose<br><font color=\"#0000FF\">DOLIPRANE 1000 MG</font> "
                                            "comprimé si douleur au-delà de trois jours");
        const CutRichText fit = fitRichTextCut(html, kCompartment, QSizeF(30, 8), 6);
        QVERIFY(fit.cut);
        QVERIFY(!fit.overflow);
        QTextDocument doc;
        doc.setHtml(fit.html);
        const QString plain = doc.toPlainText();
        QVERIFY2(plain.endsWith(kCutMark), qPrintable(plain));
        QVERIFY2(plain.startsWith("KARDEGIC 75 MG"), qPrintable(plain));
        QVERIFY(fit.sizePt >= 6.0);
        // The mark takes the look of the character before it.
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        const QColor marque = c.charFormat().foreground().color();
        c.movePosition(QTextCursor::Left);
        QCOMPARE(c.charFormat().foreground().color(), marque);
        // A box that holds it all: nothing cut.
        QVERIFY(!fitRichTextCut(html, kCompartment, QSizeF(120, 40), 6).cut);
    }

    // Rich text keeps its lines in its box: shrunk with its floor, marked
    // when it still does not fit.
    void richText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<double>("floor");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("overflow");
        QStringList few, many, lots;
        for (int i = 1; i <= 3; ++i)
            few << QStringLiteral("MEDICAMENT %1 : 1 le matin").arg(i);
        for (int i = 1; i <= 9; ++i)
            many << QStringLiteral("MEDICAMENT %1 : 1 le matin").arg(i);
        for (int i = 1; i <= 30; ++i)
            lots << QStringLiteral("MEDICAMENT %1 : 1 le matin").arg(i);
        // As the forms give it: sizes set by the HTML itself.
        QTextDocument sized;
        sized.setDefaultFont(toQFont({QStringLiteral("Arial"), 9}));
        sized.setPlainText(many.join('\n'));
        const QString sizedHtml = sized.toHtml();
        QVERIFY(sizedHtml.contains("9pt"));
        QTest::newRow("fits") << few.join("<br>") << 6.0 << false << false;
        QTest::newRow("shrinks") << many.join("<br>") << 6.0 << true << false;
        QTest::newRow("sizes of the HTML shrink too") << sizedHtml << 6.0 << true << false;
        QTest::newRow("no floor") << many.join("<br>") << 0.0 << false << true;
        QTest::newRow("overflow at the floor") << lots.join("<br>") << 6.0 << true << true;
        QTest::newRow("word wider than the box") << countTo(40) << 8.5 << true << true;
    }
    void richText()
    {
        QFETCH(QString, html);
        QFETCH(double, floor);
        QFETCH(bool, shrunk);
        QFETCH(bool, overflow);
        const FontSpec font{QStringLiteral("Arial"), 9};
        const QSizeF box(78, 26);   // the weekly sheet's box of other prescriptions
        const FittedRichText fit = fitRichText(html, font, box, floor);
        QCOMPARE(fit.overflow, overflow);
        QCOMPARE(fit.sizePt < font.sizePt, shrunk);
        if (overflow)
            QCOMPARE(fit.sizePt, floor > 0 ? floor : font.sizePt);
        // Laid out as the painter lays it out, on the measuring device.
        FontSpec f = font;
        f.sizePt = fit.sizePt;
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&measureDevice());
        setUpRichText(doc, fit.html, f, (box.width() - kWidthSafetyMm) / 25.4 * kMeasureDpi);
        const double heightMm = doc.size().height() * 25.4 / kMeasureDpi;
        QVERIFY2(overflow == (heightMm > box.height() + 0.01 || doc.idealWidth() > doc.textWidth()),
                 qPrintable(QString::number(heightMm)));
        QCOMPARE(doc.toPlainText(), QTextDocumentFragment::fromHtml(html).toPlainText());
        if (shrunk && !overflow) {
            // Every line shrank with the default font: half a point larger was too tall.
            QVERIFY(fitRichText(html, font, box, fit.sizePt + 0.5).overflow);
        }
    }

    // Shrinking keeps the proportions the HTML sets: a larger heading stays
    // larger by the same ratio, bold stays bold.
    void richTextShrinksEverySize()
    {
        const FontSpec font{QStringLiteral("Arial"), 9};
        QString html = QStringLiteral("<span style=\"font-size:12pt\">AUTRES</span><br><b>GRAS</b><br><big>GRAND</big>");
        for (int i = 1; i <= 9; ++i)
            html += QStringLiteral("<br>MEDICAMENT %1").arg(i);
        // The format of the first run of a document that shows that text.
        const auto formatOf = [](const QTextDocument &doc, const QString &text) {
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().text().contains(text))
                        return it.fragment().charFormat();
            return QTextCharFormat();
        };
        // Sizes as the HTML sets them, at the font's own size.
        QTextDocument before;
        setUpRichText(before, html, font, 1000);
        const double grand = formatOf(before, "GRAND").font().pointSizeF();
        QVERIFY(grand > 9);

        const FittedRichText fit = fitRichText(html, font, QSizeF(78, 26), 5);
        QVERIFY(!fit.overflow);
        QVERIFY(fit.sizePt < 9);
        QTextDocument doc;
        FontSpec f = font;
        f.sizePt = fit.sizePt;
        setUpRichText(doc, fit.html, f, 1000);
        QCOMPARE(doc.toPlainText(), before.toPlainText());
        const auto sizeOf = [&](const QString &text) { return formatOf(doc, text).font().pointSizeF(); };
        QVERIFY2(qAbs(sizeOf("AUTRES") - 12 * fit.sizePt / 9) < 0.01, qPrintable(QString::number(sizeOf("AUTRES"))));
        QVERIFY(qAbs(sizeOf("GRAS") - fit.sizePt) < 0.01);
        QVERIFY(formatOf(doc, "GRAS").font().bold());
        QVERIFY(qAbs(sizeOf("MEDICAMENT 9") - fit.sizePt) < 0.01);
        QVERIFY(qAbs(sizeOf("GRAND") - grand * fit.sizePt / 9) < 0.01);
    }

    // Through the engine: the page item holds the lines, the size chosen and
    // the overflow mark; texts that are not wrapped keep their ways.
    void pageItemsOfTheEngine()
    {
        OneBox b;
        b.wrapped("court", "Pr :  1-2", kCompartmentBox, kCompartment, 6).top = 0;
        b.wrapped("reduit", "Pr :  " + countTo(20), kCompartmentBox, kCompartment, 6).top = 10;
        // The numbers of a compartment are never cut.
        b.wrapped("deborde", "Pr :  " + countTo(20), kCompartmentBox, kCompartment, 0).keepWhole = true;
        b.band.find("deborde")->top = 20;
        Label &libre = b.band.addLabel("libre", 0, 30, "Chambre : 12   Lit : A  " + countTo(30), kCompartment);
        libre.autoSize = false;
        libre.setGeometry(0, 30, 20, 4);
        Label &ajuste = b.band.addLabel("ajuste", 0, 40, "Chambre : 12   Lit : A", kCompartment);
        ajuste.autoSize = false;
        ajuste.setGeometry(0, 40, 30, 4);
        ajuste.minSizePt = 5;
        const Document doc = b.r.run();
        const Page &p = doc.pages[0];

        QCOMPARE(p.item("court")->text, QStringLiteral("Pr :  1-2"));
        QCOMPARE(p.item("court")->font, kCompartment);
        QVERIFY(!p.item("court")->overflow);

        const PageItem *reduit = p.item("reduit");
        QVERIFY(reduit->font.sizePt < 9 && reduit->font.sizePt >= 6);
        QVERIFY(!reduit->overflow);
        QVERIFY(reduit->text.contains('\n'));
        QCOMPARE(joined(reduit->text.split('\n')), "Pr :  " + countTo(20));
        QCOMPARE(reduit->rect, QRectF(10, 20, 32, 7.5));   // the box stays as designed

        const PageItem *deborde = p.item("deborde");
        QCOMPARE(deborde->font.sizePt, 9.0);
        QVERIFY(deborde->overflow);
        QCOMPARE(joined(deborde->text.split('\n')), "Pr :  " + countTo(20));

        // Unwrapped without a floor: as before, whole and unmarked.
        QCOMPARE(p.item("libre")->text, "Chambre : 12   Lit : A  " + countTo(30));
        QCOMPARE(p.item("libre")->font.sizePt, 9.0);
        QVERIFY(!p.item("libre")->overflow);
        // Unwrapped with a floor: shrunk to its width, its text as it was.
        QVERIFY(p.item("ajuste")->font.sizePt < 9);
        QCOMPARE(p.item("ajuste")->text, QStringLiteral("Chambre : 12   Lit : A"));
        QVERIFY(!p.item("ajuste")->overflow);

        const auto onPage = p.overflowing();
        QCOMPARE(onPage.size(), size_t(1));
        QCOMPARE(onPage[0]->name, QStringLiteral("deborde"));

        // The mark is part of what an item is.
        PageItem other = *deborde;
        other.overflow = false;
        QVERIFY(!(other == *deborde));
    }

    // The document tells which items of which pages overflow; the tests'
    // shared check lists them readably.
    void overflowsOfADocument()
    {
        Report r;
        r.page.units = Units::Millimetres;
        r.setDetailCount(3);
        r.detail().setHeightMm(200);   // one row a page
        RichText &rich = r.detail().add<RichText>("hors");
        rich.setGeometry(100, 0, 78, 10);
        rich.font = {QStringLiteral("Arial"), 9};
        rich.minSizePt = 7;
        rich.keepWhole = true;   // a compartment's lines
        Label &l = r.detail().addLabel("QRDBdetail1", 0, 0, "", kCompartment);
        l.autoSize = false;
        l.wordWrap = true;
        l.minSizePt = 6;
        l.keepWhole = true;      // its numbers
        l.setGeometry(0, 0, 32, 7.5);
        l.onPrint = [&r](QString &s) { s = "Pr :  " + countTo(r.recordNumber() == 2 ? 40 : 5); };
        rich.html = "Rien";
        r.detail().beforePrint = [&](Band &, bool &) {
            rich.html = r.recordNumber() == 3 ? QString("Ligne<br>").repeated(10) : QString("Rien");
        };
        const Document doc = r.run();
        QCOMPARE(doc.pageCount(), 3);
        const std::vector<PlacedItem> all = doc.overflowing();
        QCOMPARE(all.size(), size_t(2));
        QCOMPARE(all[0].page, 1);
        QCOMPARE(all[0].item, doc.pages[1].item("QRDBdetail1"));
        QCOMPARE(all[1].page, 2);
        QCOMPARE(all[1].item->name, QStringLiteral("hors"));
        QCOMPARE(all[1].item->font.sizePt, 7.0);

        const QStringList d = fixtures::Debordements(doc);
        QCOMPARE(d, QStringList({QString::fromUtf8("page 2, QRDBdetail1 : « Pr :  1-2-3-4-5-6-7-8-9-10-11-12-13-14-1… »"),
                                 QString::fromUtf8("page 3, hors : « Ligne Ligne Ligne Ligne Ligne Ligne Lign… »")}));
        r.setDetailCount(1);
        QVERIFY(fixtures::Debordements(r.run()).isEmpty());
    }
};

QTEST_MAIN(TestTextFit)
#include "test_textfit.moc"
