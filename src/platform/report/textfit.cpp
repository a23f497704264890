#include "platform/report/textfit.h"

#include "platform/report/memo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double kMmPerDot = 25.4 / kMeasureDpi;
/// What a height may exceed its box by: rounding of the measure, not room.
constexpr double kHeightSlackMm = 0.01;

/// A blank a line may break at; the no-break spaces of French typography
/// ("Pr :", "10 000") hold their neighbours together.
bool isBlank(QChar c)
{
    switch (c.unicode()) {
    case 0x00A0: case 0x2007: case 0x202F: case 0xFEFF:
        return false;
    default:
        return c.isSpace();
    }
}

/// A hyphen separates two items of a list only after a letter, a digit or a
/// closing mark; anywhere else (start, after a blank, after another
/// separator, after an opening bracket) it begins a token: a sign.
bool hyphenSeparates(QChar before)
{
    if (before.isLetterOrNumber())
        return true;
    switch (before.category()) {
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
        return true;
    default:
        return before == QLatin1Char('%');
    }
}

/// What must stay on one line, then the blanks after it (dropped when the
/// line ends there).
struct Piece {
    QString body;
    QString gap;
};

std::vector<Piece> piecesOf(const QString &para)
{
    std::vector<Piece> out;
    Piece cur;
    bool ink = false;   // cur.body holds more than blanks (a paragraph may start with blanks)
    const qsizetype n = para.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = para[i];
        if (isBlank(c) && ink) {
            while (i < n && isBlank(para[i]))
                cur.gap += para[i++];
            out.push_back(std::move(cur));
            cur = {};
            ink = false;
            continue;
        }
        cur.body += c;
        ink = ink || !isBlank(c);
        ++i;
        if (i == n || isBlank(para[i]))
            continue;   // the blank (or the end) is the break
        const bool separator = c == QLatin1Char(';') || (c == QLatin1Char('-') && i >= 2 && hyphenSeparates(para[i - 2]));
        if (separator) {
            out.push_back(std::move(cur));
            cur = {};
            ink = false;
        }
    }
    if (!cur.body.isEmpty() || out.empty())
        out.push_back(std::move(cur));
    return out;
}

QStringList paragraphsOf(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

QFontMetricsF metrics(const FontSpec &font)
{
    return QFontMetricsF(toQFont(font), &measureDevice());
}

bool hasInk(const QStringList &lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return std::any_of(l.begin(), l.end(), [](QChar c) { return !c.isSpace(); });
    });
}

double dotsOf(double mm) { return mm / kMmPerDot; }

/// Rich text with the default font and every size its HTML sets scaled from
/// font's size to sizePt.
QString scaledHtml(const QString &html, const FontSpec &font, double sizePt)
{
    QTextDocument doc;
    doc.setDefaultFont(toQFont(font));
    doc.setHtml(html);
    const QFont base = doc.defaultFont();
    const double k = sizePt / base.pointSizeF();
    struct Run {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    std::vector<std::pair<int, QTextCharFormat>> blocks;
    // A format of the document holds its font resolved against the default
    // font, relative sizes (<big>, <font size=+1>) included.
    auto scaled = [&](QTextCharFormat f) {
        const double pt = f.font().pointSizeF();
        if (pt > 0) {
            f.setFontPointSize(pt * k);
            f.clearProperty(QTextFormat::FontSizeAdjustment);
        }
        return f;
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        blocks.emplace_back(b.position(), scaled(b.charFormat()));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.isValid())
                runs.push_back({fr.position(), fr.position() + fr.length(), scaled(fr.charFormat())});
        }
    }
    QTextCursor c(&doc);
    for (const auto &[at, format] : blocks) {
        c.setPosition(at);
        c.setBlockCharFormat(format);
    }
    for (const Run &r : runs) {
        c.setPosition(r.from);
        c.setPosition(r.to, QTextCursor::KeepAnchor);
        c.setCharFormat(r.format);
    }
    QFont f = base;
    f.setPointSizeF(sizePt);
    doc.setDefaultFont(f);
    return doc.toHtml();
}

} // namespace

QStringList breakLines(const QString &text, const FontSpec &font, double widthMm)
{
    const QFontMetricsF fm = metrics(font);
    const double limit = dotsOf(widthMm) + 1e-9;
    QStringList lines;
    for (const QString &para : paragraphsOf(text)) {
        const std::vector<Piece> pieces = piecesOf(para);
        QString line = pieces.front().body;
        QString gap = pieces.front().gap;
        for (size_t i = 1; i < pieces.size(); ++i) {
            const Piece &p = pieces[i];
            const QString longer = line + gap + p.body;
            if (fm.horizontalAdvance(longer) <= limit) {
                line = longer;
            } else {
                lines << line;
                line = p.body;
            }
            gap = p.gap;
        }
        lines << line;
    }
    return lines;
}

double linesHeightMm(int lines, const FontSpec &font)
{
    if (lines <= 0)
        return 0;
    const QFontMetricsF fm = metrics(font);
    return (fm.height() + (lines - 1) * fm.lineSpacing()) * kMmPerDot;
}

std::vector<double> shrinkSizes(double sizePt, double minSizePt)
{
    std::vector<double> out{sizePt};
    if (sizePt <= 0 || minSizePt <= 0 || minSizePt >= sizePt)
        return out;
    for (int step = 1; sizePt - 0.5 * step > minSizePt + 1e-9; ++step)
        out.push_back(sizePt - 0.5 * step);
    out.push_back(minSizePt);
    return out;
}

namespace {

FittedText fitTextMeasured(const QString &text, const FontSpec &font, const QSizeF &boxMm, bool wrap,
                           double minSizePt);

/// What fitText answered, by its inputs (kept as memo.h says).
struct FitKey {
    QString text;
    FontSpec font;
    double width, height, minSizePt;
    bool wrap;
    bool operator==(const FitKey &) const = default;
};

size_t qHash(const FitKey &k, size_t seed = 0)
{
    return qHashMulti(hashFont(k.font, seed), k.text, k.width, k.height, k.minSizePt, k.wrap);
}

} // namespace

FittedText fitText(const QString &text, const FontSpec &font, const QSizeF &boxMm, bool wrap, double minSizePt)
{
    thread_local QHash<FitKey, FittedText> memo;
    return memoised(memo, FitKey{text, font, boxMm.width(), boxMm.height(), minSizePt, wrap},
                    [&] { return fitTextMeasured(text, font, boxMm, wrap, minSizePt); });
}

namespace {

FittedText fitTextMeasured(const QString &text, const FontSpec &font, const QSizeF &boxMm, bool wrap,
                           double minSizePt)
{
    const double widthMm = boxMm.width() - kWidthSafetyMm;
    FittedText out;
    for (double size : shrinkSizes(font.sizePt, minSizePt)) {
        FontSpec f = font;
        f.sizePt = size;
        out.sizePt = size;
        out.lines = wrap ? breakLines(text, f, widthMm) : paragraphsOf(text);
        if (!hasInk(out.lines)) {
            out.overflow = false;
            return out;
        }
        const QFontMetricsF fm = metrics(f);
        double widest = 0;
        for (const QString &l : out.lines)
            widest = std::max(widest, fm.horizontalAdvance(l));
        const bool fitsWidth = widest <= dotsOf(widthMm) + 1e-9;
        const bool fitsHeight = !wrap || linesHeightMm(int(out.lines.size()), f) <= boxMm.height() + kHeightSlackMm;
        out.overflow = !(fitsWidth && fitsHeight);
        if (!out.overflow)
            return out;
    }
    return out;
}

} // namespace

namespace {

/// The longest of the ends (in increasing order) whose attempt fits, by
/// halving (the longer, the less it fits); 0 for none.
template <class Attempt>
qsizetype longestFitting(const std::vector<qsizetype> &ends, Attempt attempt)
{
    size_t lo = 0, hi = ends.size();   // ends[0, lo) fit, ends[hi, ...) do not
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (!attempt(ends[mid]).overflow)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo > 0 ? ends[lo - 1] : 0;
}

/// A break between words: a blank, or a line or paragraph break.
bool isWordBreak(QChar c)
{
    return isBlank(c) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

/// Where a text may be cut after a whole word: before a break that follows
/// ink, or after a list separator that follows a letter or a digit; in
/// increasing order. at(i) gives the i-th character of n.
template <class At>
std::vector<qsizetype> wordEnds(qsizetype n, At at)
{
    std::vector<qsizetype> ends;
    for (qsizetype i = 1; i < n; ++i) {
        const QChar before = at(i - 1);
        if ((isWordBreak(at(i)) && !isWordBreak(before))
            || ((before == QLatin1Char('-') || before == QLatin1Char(';')) && i >= 2 && at(i - 2).isLetterOrNumber()
                && !isWordBreak(at(i))))
            ends.push_back(i);
    }
    return ends;
}

/// Every end inside the first word (when not even it fits alone).
std::vector<qsizetype> insideFirstWord(const std::vector<qsizetype> &words, qsizetype n)
{
    std::vector<qsizetype> ends;
    const qsizetype first = words.empty() ? n : words.front();
    for (qsizetype i = 1; i < first; ++i)
        ends.push_back(i);
    return ends;
}

} // namespace

bool readsAsFigures(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isLetter())
            return false;
        digit = digit || c.isDigit();
    }
    return digit;
}

CutText fitTextCut(const QString &text, const FontSpec &font, const QSizeF &boxMm, bool wrap, double minSizePt)
{
    CutText out;
    static_cast<FittedText &>(out) = fitText(text, font, boxMm, wrap, minSizePt);
    if (!out.overflow)
        return out;
    out.cut = true;
    const QString t = text.simplified();
    auto attempt = [&](qsizetype end) {
        return fitText(t.left(end).trimmed() + kCutMark, font, boxMm, wrap, minSizePt);
    };
    const std::vector<qsizetype> mots = wordEnds(t.size(), [&t](qsizetype i) { return t.at(i); });
    qsizetype end = longestFitting(mots, attempt);
    if (end == 0)
        end = longestFitting(insideFirstWord(mots, t.size()), attempt);   // not even the first word
    static_cast<FittedText &>(out) = end > 0 ? attempt(end) : fitText(kCutMark, font, boxMm, wrap, minSizePt);
    return out;
}

double grownHeightMm(const QString &text, const FontSpec &font, double minSizePt, double widthMm, double heightMm,
                     int maxLines)
{
    // The lines the box was designed for at the font's size, and the room
    // left above and below them.
    int designed = 1;
    while (linesHeightMm(designed + 1, font) <= heightMm)
        ++designed;
    const double margin = std::max(0.0, heightMm - linesHeightMm(designed, font));
    // First on more lines at its own size, then smaller down to the floor.
    double height = heightMm;
    for (const double floor : {font.sizePt, minSizePt}) {
        for (int n = designed; n <= std::max(designed, maxLines); ++n) {
            height = std::max(heightMm, linesHeightMm(n, font) + margin);
            if (!fitText(text, font, QSizeF(widthMm, height), true, floor).overflow)
                return height;
        }
    }
    return height;
}

void setUpRichText(QTextDocument &doc, const QString &html, const FontSpec &font, double textWidth)
{
    doc.setDefaultFont(toQFont(font));
    doc.setDocumentMargin(0);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);   // never inside a word (nor a number)
    doc.setDefaultTextOption(option);
    doc.setHtml(html);
    doc.setTextWidth(textWidth);
}

FittedRichText fitRichText(const QString &html, const FontSpec &font, const QSizeF &boxMm, double minSizePt)
{
    const double width = dotsOf(boxMm.width() - kWidthSafetyMm);
    FittedRichText out;
    for (double size : shrinkSizes(font.sizePt, minSizePt)) {
        out.sizePt = size;
        out.html = size == font.sizePt ? html : scaledHtml(html, font, size);
        FontSpec f = font;
        f.sizePt = size;
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&measureDevice());
        setUpRichText(doc, out.html, f, width);
        if (doc.isEmpty() || doc.toPlainText().trimmed().isEmpty()) {
            out.overflow = false;
            return out;
        }
        const bool fitsWidth = doc.idealWidth() <= width + 1e-6;
        const bool fitsHeight = doc.size().height() * kMmPerDot <= boxMm.height() + kHeightSlackMm;
        out.overflow = !(fitsWidth && fitsHeight);
        if (!out.overflow)
            return out;
    }
    return out;
}

CutRichText fitRichTextCut(const QString &html, const FontSpec &font, const QSizeF &boxMm, double minSizePt)
{
    CutRichText out;
    static_cast<FittedRichText &>(out) = fitRichText(html, font, boxMm, minSizePt);
    if (!out.overflow)
        return out;
    out.cut = true;
    QTextDocument whole;
    whole.setDefaultFont(toQFont(font));
    whole.setHtml(html);
    const qsizetype n = whole.characterCount() - 1;   // the last position is the document's end
    // The text up to a position, with the mark in the look of the character before it.
    auto attempt = [&](qsizetype end) {
        QTextDocument doc;
        doc.setDefaultFont(toQFont(font));
        doc.setHtml(html);
        QTextCursor c(&doc);
        c.setPosition(int(end));
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.insertText(kCutMark);
        return fitRichText(doc.toHtml(), font, boxMm, minSizePt);
    };
    auto at = [&whole](qsizetype i) { return whole.characterAt(int(i)); };
    const std::vector<qsizetype> mots = wordEnds(n, at);
    qsizetype end = longestFitting(mots, attempt);
    if (end == 0)
        end = longestFitting(insideFirstWord(mots, n), attempt);
    static_cast<FittedRichText &>(out) = attempt(end);
    return out;
}

} // namespace report
