#include "data/minihtml.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cctype>
#include <vector>

namespace {

// Current look of the text: a font and a colour (invalid = the document's).
struct Style {
    QFont font;
    QColor colour;
};

// Look and list state in force from a position of the text on.
struct Record {
    // Offset into the plain text being built; it is also a cursor position of the document,
    // because setPlainText turns each '\n' into one block separator.
    int position;
    Style style;
    // True when a UL was open after the tag that made this record; the bullet pass groups
    // consecutive true records.
    bool list;
};

// Heading sizes in points, H1 to H7.
constexpr int HeadingSize[7] = {6, 9, 12, 15, 18, 22, 27};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\n');
}

// name=value items of a tag's attribute text: split at blanks, except the
// blanks next to "="; quotes dropped; names upper-cased.
QList<QPair<QString, QString>> attributes(QString text)
{
    // Example: color = "#FF0000" size=3 loses its quotes, then the blanks around "=" go, giving
    // color=#FF0000 size=3, which splits into (COLOR, #FF0000) and (SIZE, 3); values keep their
    // case.
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char('\''));
    QString joined;
    joined.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isBlank(c)) {
            // Drop a run of blanks that touches "=" on either side.
            qsizetype j = i;
            while (j < text.size() && isBlank(text.at(j)))
                ++j;
            const bool beforeEq = j < text.size() && text.at(j) == QLatin1Char('=');
            // A blank after "=" is detected from the joined text, whose last character is then
            // "="; setting i to j - 1 puts it on the run's last blank, so the loop's ++i lands
            // after the run.
            const bool afterEq = !joined.isEmpty() && joined.back() == QLatin1Char('=');
            if (!beforeEq && !afterEq)
                joined += QLatin1Char(' ');
            i = j - 1;
            continue;
        }
        joined += c;
    }
    QList<QPair<QString, QString>> out;
    const QStringList items = joined.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            out.append({item.toUpper(), QString()});
        else
            out.append({item.left(eq).toUpper(), item.mid(eq + 1)});
    }
    return out;
}

void applyStyle(QTextCursor &cursor, const Style &style)
{
    // setCharFormat replaces the selection's whole format, so bold, italic and underline are
    // written even when false, and a range never keeps them from an earlier record.
    QTextCharFormat f;
    f.setFontFamilies(style.font.families());
    f.setFontPointSize(style.font.pointSizeF());
    f.setFontWeight(style.font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.font.italic());
    f.setFontUnderline(style.font.underline());
    if (style.colour.isValid())
        f.setForeground(style.colour);
    cursor.setCharFormat(f);
    if (!style.colour.isValid()) {
        QTextCharFormat clear;
        clear.clearForeground();
        cursor.mergeCharFormat(clear);
    }
}

} // namespace

int TailleTitre(int taille)
{
    // Example: 3 gives HeadingSize[2] = 12; 0, 7 or a negative number gives 30, so FONT size=7
    // comes out larger than H7 (27).
    if (taille >= 1 && taille <= 6)
        return HeadingSize[taille - 1];
    return 30;
}

QColor CouleurHtml(const QString &texte)
{
    if (texte.size() != 7 || texte.at(0) != QLatin1Char('#'))
        return QColor();
    bool ok = false;
    const uint rgb = texte.mid(1).toUInt(&ok, 16);
    // Each of the six characters must be a hexadecimal digit, whatever the conversion accepted;
    // then "#FF8000" gives 0xFF8000, split into red 255, green 128 and blue 0.
    for (qsizetype i = 1; i < 7 && ok; ++i)
        ok = std::isxdigit(static_cast<unsigned char>(texte.at(i).toLatin1()));
    if (!ok)
        return QColor();
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

void HtmlVersRichEdit(const QString &texte, QTextDocument &document)
{
    document.clear();
    if (texte.isEmpty())
        return;

    // The style starts from the document's default font; text before the first tag gets no record
    // and so keeps that default after setPlainText.
    Style current{document.defaultFont(), QColor()};
    std::vector<Style> saved;
    std::vector<Record> records;
    bool listOpen = false;
    QString placed;

    const qsizetype n = texte.size();
    qsizetype i = 0;
    // Example: a<B>b</B> gives the plain text "ab" with records (1, bold) and (2, not bold); the
    // first styles "b" bold, the second covers nothing and is skipped.
    while (i < n) {
        const QChar c = texte.at(i);
        if (c != QLatin1Char('<')) {
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                placed += c;
            ++i;
            continue;
        }
        // A tag: its name up to the first blank, its attributes up to ">";
        // it also ends at the next "<" (swallowed) or at the end of the text.
        ++i;
        while (i < n && isBlank(texte.at(i)))
            ++i;
        qsizetype j = i;
        while (j < n && !isBlank(texte.at(j)) && texte.at(j) != QLatin1Char('>')
               && texte.at(j) != QLatin1Char('<'))
            ++j;
        const QString name = texte.mid(i, j - i).toUpper();
        qsizetype k = j;
        while (k < n && texte.at(k) != QLatin1Char('>') && texte.at(k) != QLatin1Char('<'))
            ++k;
        const QString attrText = texte.mid(j, k - j);
        i = k < n ? k + 1 : n;

        if (name == QLatin1String("FONT")) {
            saved.push_back(current);
            for (const auto &[attr, value] : attributes(attrText)) {
                if (attr == QLatin1String("SIZE")) {
                    bool ok = false;
                    const int size = value.toInt(&ok);
                    if (ok)
                        current.font.setPointSize(TailleTitre(size));
                } else if (attr == QLatin1String("COLOR")) {
                    const QColor colour = CouleurHtml(value);
                    if (colour.isValid())
                        current.colour = colour;
                }
            }
        } else if (name.size() == 2 && name.at(0) == QLatin1Char('H') && name.at(1) >= QLatin1Char('1')
                   && name.at(1) <= QLatin1Char('7')) {
            saved.push_back(current);
            // H3 gives HeadingSize['3' - '1'] = HeadingSize[2] = 12 points.
            current.font.setPointSize(HeadingSize[name.at(1).unicode() - u'1']);
        } else if (name == QLatin1String("/FONT")
                   || (name.size() == 3 && name.startsWith(QLatin1String("/H"))
                       && name.at(2) >= QLatin1Char('1') && name.at(2) <= QLatin1Char('7'))) {
            // Any closing FONT or heading tag pops the last saved style, whatever pushed it; with
            // nothing saved it changes nothing.
            if (!saved.empty()) {
                current = saved.back();
                saved.pop_back();
            }
        } else if (name == QLatin1String("B")) {
            current.font.setBold(true);
        } else if (name == QLatin1String("/B")) {
            current.font.setBold(false);
        } else if (name == QLatin1String("I")) {
            current.font.setItalic(true);
        } else if (name == QLatin1String("/I")) {
            current.font.setItalic(false);
        } else if (name == QLatin1String("U")) {
            current.font.setUnderline(true);
        } else if (name == QLatin1String("/U")) {
            current.font.setUnderline(false);
        } else if (name == QLatin1String("UL")) {
            listOpen = true;
        } else if (name == QLatin1String("/UL")) {
            listOpen = false;
            // The record made after this tag has list false, which ends the run the bullet pass
            // collects.
            placed += QLatin1String("\n\n");
        } else if (name == QLatin1String("BR") || name == QLatin1String("LI")) {
            placed += QLatin1Char('\n');
        }
        // A record follows every tag, known or not, so an unknown tag only repeats the current
        // state.
        records.push_back({int(placed.size()), current, listOpen});
    }

    // The text first, then its looks: each record's style runs from its
    // position to the next record's (the last one to the end).
    document.setPlainText(placed);
    QTextCursor cursor(&document);
    const int end = int(placed.size());
    for (size_t r = 0; r < records.size(); ++r) {
        const int from = records[r].position;
        const int to = r + 1 < records.size() ? records[r + 1].position : end;
        if (to <= from)
            continue;
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        applyStyle(cursor, records[r].style);
    }

    // Bullets: for each run of records taken while a list was open, the
    // paragraphs from the second record's position to the last one's.
    for (size_t r = 0; r < records.size();) {
        if (!records[r].list) {
            ++r;
            continue;
        }
        const size_t k0 = r;
        while (r < records.size() && records[r].list)
            ++r;
        const size_t k1 = r - 1;
        // A run of one record, such as a bare <UL>, makes no bullets.
        if (k1 <= k0)
            continue;
        // Example: <UL><LI>x<LI>y</UL> gives the plain text "\nx\ny\n\n" and records at 0, 1 and 3
        // with list true, then 6 with list false; the bullets span positions 1 to 3, the
        // paragraphs of x and y.
        cursor.setPosition(records[k0 + 1].position);
        cursor.setPosition(records[k1].position, QTextCursor::KeepAnchor);
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        cursor.createList(bullets);
    }
}

QString HtmlVersRichText(const QString &texte, const QFont &police)
{
    QTextDocument document;
    // The font is set before the conversion because HtmlVersRichEdit takes its starting style from
    // the document's default font.
    document.setDefaultFont(police);
    HtmlVersRichEdit(texte, document);
    return document.toHtml();
}
