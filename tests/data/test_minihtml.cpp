/*
 * Checks the mini-HTML helpers: TailleTitre for size attributes, CouleurHtml for "#RRGGBB"
 * colours, HtmlVersRichEdit filling a QTextDocument, and HtmlVersRichText producing Qt rich text.
 * Each convert case runs its markup into a document whose default font is 8 points and compares
 * the plain text. It then reads the format at chosen positions through lookAt and checks it
 * against a short look string with matches. Further tests cover bulleted lists, replacing earlier
 * content, very deep nesting, and reparsing HtmlVersRichText output with setHtml. A rendered page
 * is also checked by counting pixels of each line colour.
 */
#include "data/minihtml.h"

#include <QtTest>

namespace {

// The 8 points here must agree with the size of 8 that matches assumes for plain text.
QFont baseFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    return f;
}

// Look of the character at a position, with what the document gives it when
// the character itself sets nothing.
struct Look {
    // Point size, taken from the document's default font when the character format sets none.
    double size;
    bool bold, italic, underline;
    QColor colour;   // invalid: the document's colour
};

// The cursor goes to position + 1 because QTextCursor::charFormat gives the format of the
// character before the cursor, so position 0 reads the first character. The const_cast is needed
// because QTextCursor takes a non-const document; the cursor is only read. Italic and underline
// have no fallback and read false when unset.
Look lookAt(const QTextDocument &doc, int position)
{
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(position + 1);
    const QTextCharFormat f = c.charFormat();
    Look l;
    l.size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    // A weight of QFont::Bold or heavier counts as bold; with no weight set, the default font's
    // boldness is used.
    l.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::Bold : doc.defaultFont().bold();
    l.italic = f.fontItalic();
    l.underline = f.fontUnderline();
    l.colour = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
    return l;
}

// "b" bold, "i" italic, "u" underlined, "s12" 12 points, "#FF0000" colour,
// "-" plain (document font, no colour): the expected look of a character.
bool matches(const Look &l, const QString &expected, QString &why)
{
    // The starting values describe plain text: not bold, 8 points, invalid colour. "-" matches no
    // branch and keeps them, and unknown tokens are skipped the same way.
    bool bold = false, italic = false, underline = false;
    double size = 8;
    QColor colour;
    for (const QString &part : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("b")) bold = true;
        else if (part == QLatin1String("i")) italic = true;
        else if (part == QLatin1String("u")) underline = true;
        else if (part.startsWith(QLatin1Char('s'))) size = part.mid(1).toDouble();
        else if (part.startsWith(QLatin1Char('#'))) colour = QColor(part);
    }
    // Filled in whether or not the look matches, so a failing check can print what was found.
    why = QStringLiteral("size %1 bold %2 italic %3 underline %4 colour %5")
              .arg(l.size).arg(l.bold).arg(l.italic).arg(l.underline)
              .arg(l.colour.isValid() ? l.colour.name() : QStringLiteral("none"));
    // Colours are compared with ==, so an expected "no colour" requires the character to carry no
    // foreground brush at all.
    return qFuzzyCompare(l.size, size) && l.bold == bold && l.italic == italic
        && l.underline == underline && l.colour == colour;
}

} // namespace

class TestMiniHtml : public QObject {
    Q_OBJECT
private slots:
    void fontSizes_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("points");
        // Indexed by attribute: 1 to 6 give 6, 9, 12, 15, 18, 22 points, while 0 and 7 to 9 give
        // 30.
        const int expected[] = {30, 6, 9, 12, 15, 18, 22, 30, 30, 30};
        for (int a = 0; a <= 9; ++a)
            QTest::newRow(qPrintable(QString::number(a))) << a << expected[a];
        // A negative attribute is expected to fall back to 30 like the other out-of-range values.
        QTest::newRow("negative") << -2 << 30;
    }
    void fontSizes()
    {
        QFETCH(int, attribute);
        QFETCH(int, points);
        QCOMPARE(TailleTitre(attribute), points);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << "#FF0000" << QColor(255, 0, 0);
        QTest::newRow("green of the sheets") << "#008000" << QColor(0, 128, 0);
        QTest::newRow("blue") << "#0000FF" << QColor(0, 0, 255);
        QTest::newRow("lower case") << "#12ab9f" << QColor(0x12, 0xAB, 0x9F);
        QTest::newRow("white") << "#FFFFFF" << QColor(255, 255, 255);
        // Only '#' followed by exactly six hex digits, in either case, gives a valid colour.
        // Names, three-digit forms, non-hex digits, a sign, a missing '#' and empty text all give
        // an invalid QColor.
        QTest::newRow("name") << "red" << QColor();
        QTest::newRow("short") << "#F00" << QColor();
        QTest::newRow("not hex") << "#GG0000" << QColor();
        QTest::newRow("sign") << "#+12345" << QColor();
        QTest::newRow("no hash") << "FF00000" << QColor();
        QTest::newRow("empty") << "" << QColor();
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(CouleurHtml(text), colour);
    }

    // Each case: the mini-HTML, the plain text it gives (lines joined by
    // "\n"), and the look of some characters as "position=look" items.
    void convert_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QStringList>("looks");
        // Without tags, every character keeps the document's font and has no colour.
        QTest::newRow("no tag") << "abc" << "abc" << QStringList{"0=-", "1=-", "2=-"};
        QTest::newRow("red line then break")
            << "<FONT color=\"#FF0000\">x</FONT><br>" << "x\n" << QStringList{"0=#FF0000"};
        QTest::newRow("bold word then plain")
            << "<B>gras</B> normal" << "gras normal" << QStringList{"0=b", "3=b", "4=-", "10=-"};
        QTest::newRow("size 3") << "<FONT size=3>a</FONT>b" << "ab" << QStringList{"0=s12", "1=-"};
        QTest::newRow("size 9") << "<FONT size=9>a</FONT>" << "a" << QStringList{"0=s30"};
        // A size that is not a number is skipped, but the colour in the same tag still applies.
        QTest::newRow("size not a number ignored")
            << "<FONT size=grand color=#0000FF>a</FONT>" << "a" << QStringList{"0=#0000FF"};
        QTest::newRow("bad colour ignored") << "<FONT color=rouge>a" << "a" << QStringList{"0=-"};
        QTest::newRow("text before the first tag keeps the document font")
            << "avant<B>x" << "avantx" << QStringList{"0=-", "4=-", "5=b"};
        // Unknown tags are dropped while their text stays, and entities are not decoded: "&amp;"
        // remains literal.
        QTest::newRow("unknown tag and ampersand")
            << "<P>a &amp; b</P>" << "a &amp; b" << QStringList{"0=-", "2=-"};
        // CR and LF in the source produce nothing; only <br> makes a line break.
        QTest::newRow("line ends of the text skipped") << "a\r\nb<br>c" << "ab\nc" << QStringList{};
        // Closing the inner FONT brings back the outer red, and closing the outer one returns to
        // plain.
        QTest::newRow("nested fonts")
            << "<FONT color=\"#FF0000\">r<FONT color=\"#0000FF\">b</FONT>r</FONT>n" << "rbrn"
            << QStringList{"0=#FF0000", "1=#0000FF", "2=#FF0000", "3=-"};
        // A closing tag with nothing open before it changes nothing.
        QTest::newRow("closing tag with nothing saved")
            << "</FONT>x</H2>y" << "xy" << QStringList{"0=-", "1=-"};
        QTest::newRow("headings")
            << "<H1>a</H1><H3>b</H3><H7>c</H7>d" << "abcd" << QStringList{"0=s6", "1=s12", "2=s27", "3=-"};
        QTest::newRow("italic and underline")
            << "<I>a<U>b</I>c</U>d" << "abcd" << QStringList{"0=i", "1=i u", "2=u", "3=-"};
        QTest::newRow("blanks around = and quotes")
            << "<FONT color = '#00FF00'  size= 5>g" << "g" << QStringList{"0=s18 #00FF00"};
        QTest::newRow("lower-case tags and attributes")
            << "<font COLOR=#FF0000><b>x</b></font>" << "x" << QStringList{"0=b #FF0000"};
        QTest::newRow("blanks before the tag name") << "< B>x" << "x" << QStringList{"0=b"};
        // A '<' inside a tag ends it: "<B" applies bold, and "I>x" is kept as text.
        QTest::newRow("tag cut by <") << "<B<I>x" << "I>x" << QStringList{"0=b"};
        // A tag still open at the end of the text is dropped and applies nothing.
        QTest::newRow("tag open at the end") << "a<FONT color=#FF0000" << "a" << QStringList{"0=-"};
        QTest::newRow("heading inside a coloured font keeps the colour")
            << "<FONT color=#FF0000><H5>t</H5>u</FONT>" << "tu" << QStringList{"0=s18 #FF0000", "1=#FF0000"};
    }
    void convert()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QFETCH(QStringList, looks);
        QTextDocument doc;
        doc.setDefaultFont(baseFont());
        HtmlVersRichEdit(html, doc);
        QCOMPARE(doc.toPlainText(), plain);
        for (const QString &item : looks) {
            // Splits each item on its first '=', so "10=-" gives position 10 and look "-".
            const int pos = item.section(QLatin1Char('='), 0, 0).toInt();
            const QString want = item.section(QLatin1Char('='), 1);
            QString why;
            QVERIFY2(matches(lookAt(doc, pos), want, why),
                     qPrintable(QStringLiteral("position %1, expected %2, got %3").arg(pos).arg(want, why)));
        }
    }

    void bulletedList()
    {
        QTextDocument doc;
        doc.setDefaultFont(baseFont());
        HtmlVersRichEdit(QStringLiteral("Traitement<UL><LI>un<LI>deux</UL>fin"), doc);
        // Each LI starts a new block; an empty block follows </UL>, before "fin".
        QCOMPARE(doc.toPlainText(), QStringLiteral("Traitement\nun\ndeux\n\nfin"));
        QStringList bulleted;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            bulleted << (b.textList() ? QStringLiteral("*") : QString()) + b.text();
        QCOMPARE(bulleted, (QStringList{"Traitement", "*un", "*deux", "", "fin"}));
        // The list uses the disc bullet style.
        QCOMPARE(doc.begin().next().textList()->format().style(), QTextListFormat::ListDisc);
        // Both items belong to one list.
        QCOMPARE(doc.begin().next().textList(), doc.begin().next().next().textList());
    }

    void replacesContentAndEmptyText()
    {
        QTextDocument doc;
        doc.setDefaultFont(baseFont());
        doc.setPlainText(QStringLiteral("ancien texte"));
        // Empty input clears the old text.
        HtmlVersRichEdit(QString(), doc);
        QVERIFY(doc.isEmpty());
        HtmlVersRichEdit(QStringLiteral("<B>a</B>"), doc);
        // The second call replaces the first, and the bold from "<B>a</B>" must not carry over to
        // "b".
        HtmlVersRichEdit(QStringLiteral("b"), doc);
        QCOMPARE(doc.toPlainText(), QStringLiteral("b"));
        QString why;
        QVERIFY2(matches(lookAt(doc, 0), QStringLiteral("-"), why), qPrintable(why));
    }

    void manyTagsAndDeepNesting()
    {
        QString html;
        // With 1500 nested FONT tags, "x" must still be red and all 1500 closes must return "y" to
        // plain.
        for (int i = 0; i < 1500; ++i)
            html += QStringLiteral("<FONT color=#FF0000>");
        html += QStringLiteral("x");
        for (int i = 0; i < 1500; ++i)
            html += QStringLiteral("</FONT>");
        html += QStringLiteral("y");
        QTextDocument doc;
        doc.setDefaultFont(baseFont());
        HtmlVersRichEdit(html, doc);
        QCOMPARE(doc.toPlainText(), QStringLiteral("xy"));
        QString why;
        QVERIFY2(matches(lookAt(doc, 0), QStringLiteral("#FF0000"), why), qPrintable(why));
        QVERIFY2(matches(lookAt(doc, 1), QStringLiteral("-"), why), qPrintable(why));
    }

    void qtHtmlGivesTheSameText()
    {
        const QString html = QStringLiteral(
            "<FONT color=\"#FF0000\"> DOLIPRANE 1000MG 1 cp</FONT><br><B>gras</B><UL><LI>un</UL>");
        // The HTML is converted to Qt rich text, then parsed back by QTextDocument::setHtml.
        const QString rich = HtmlVersRichText(html, baseFont());
        QTextDocument back;
        back.setHtml(rich);
        // The trailing "\n\n" comes from the list item and the empty block after the list.
        QCOMPARE(back.toPlainText(), QStringLiteral(" DOLIPRANE 1000MG 1 cp\ngras\nun\n\n"));
        // Position 0 is the leading space, so position 1 is the first red letter.
        QCOMPARE(lookAt(back, 1).colour, QColor(255, 0, 0));
        // The 22-character first line plus its line break put the first letter of the bold word at
        // position 23.
        QVERIFY(lookAt(back, 23).bold);
        // The third block is the list item.
        QVERIFY(back.begin().next().next().textList() != nullptr);
    }

    // The outside-organizer box of a sheet, drawn as a report would draw it.
    void renderedSample()
    {
        const QString html = QStringLiteral(
            "<H4>Hors pilulier</H4><br>"
            "<FONT color=\"#FF0000\"> KARDEGIC 75MG PDR SOL BUV SACH 1 le matin</FONT><br>"
            "<FONT color=\"#008000\"> PREVISCAN 20MG CPR QUADRISEC 3/4 le soir</FONT><br>"
            "<FONT color=\"#0000FF\"> DOLIPRANE 1000MG CPR si douleur</FONT><br>"
            "<B>A écraser :</B> <I>LEVOTHYROX 50MCG CPR SEC</I> <U>à jeun</U>"
            "<UL><LI>Eau gélifiée<LI>Compote</UL><FONT size=2>fin de liste</FONT>");
        QTextDocument doc;
        doc.setDefaultFont(baseFont());
        HtmlVersRichEdit(html, doc);
        // A 420 text width fits the 440-pixel image with 10 pixels on each side, matching the
        // translate below.
        doc.setTextWidth(420);
        QImage page(440, int(doc.size().height()) + 20, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.translate(10, 10);
            doc.drawContents(&p);
        }
        // The image is written to the current directory, and its path is printed for looking at by
        // hand.
        const QString file = QDir::current().filePath(QStringLiteral("minihtml_sample.png"));
        QVERIFY(page.save(file));
        qInfo() << "rendered sample:" << file;

        // Each coloured line really comes out in its colour.
        auto countNear = [&](QColor c) {
            int n = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x) {
                    const QRgb px = page.pixel(x, y);
                    // The comparison gives true or false, which adds 1 or 0 to the count.
                    n += qAbs(qRed(px) - c.red()) < 40 && qAbs(qGreen(px) - c.green()) < 40
                         && qAbs(qBlue(px) - c.blue()) < 40;
                }
            return n;
        };
        // More than 50 matching pixels shows that the line was drawn in that colour.
        QVERIFY(countNear(QColor(255, 0, 0)) > 50);
        QVERIFY(countNear(QColor(0, 128, 0)) > 50);
        QVERIFY(countNear(QColor(0, 0, 255)) > 50);
    }
};

QTEST_MAIN(TestMiniHtml)
#include "test_minihtml.moc"
