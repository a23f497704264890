/*
 * Formats and parses numbers and date-times by mask, with names and separators taken from a
 * FormatSettings. FormatFloat splits a number mask into positive;negative;zero sections and hands
 * one to applySection. applySection reads that section twice: first to count placeholders, then to
 * fill them with digits that decimalDigits has rounded from a 15-significant-digit string.
 * FormatDateTime walks a date mask in runs of one letter. The French settings are one static built
 * on first use that frenchFormat and mutableFrenchFormat both return, so a change made through the
 * mutable one is seen by every later caller.
 */
#include "platform/rtl/format.h"

#include "platform/rtl/math.h"

#include <cmath>

namespace rtl {

namespace {

// Day name tables start at Sunday, matching the dayOfWeek % 7 index FormatDateTime uses; month
// tables start at January. Only the names are set, and every other field keeps its default.
FormatSettings makeFrench()
{
    FormatSettings fs;
    fs.shortDayNames = {QStringLiteral("dim."), QStringLiteral("lun."), QStringLiteral("mar."),
                        QStringLiteral("mer."), QStringLiteral("jeu."), QStringLiteral("ven."),
                        QStringLiteral("sam.")};
    fs.longDayNames = {QStringLiteral("dimanche"), QStringLiteral("lundi"), QStringLiteral("mardi"),
                       QStringLiteral("mercredi"), QStringLiteral("jeudi"), QStringLiteral("vendredi"),
                       QStringLiteral("samedi")};
    fs.shortMonthNames = {QStringLiteral("janv."), QStringLiteral("févr."), QStringLiteral("mars"),
                          QStringLiteral("avr."), QStringLiteral("mai"), QStringLiteral("juin"),
                          QStringLiteral("juil."), QStringLiteral("août"), QStringLiteral("sept."),
                          QStringLiteral("oct."), QStringLiteral("nov."), QStringLiteral("déc.")};
    fs.longMonthNames = {QStringLiteral("janvier"), QStringLiteral("février"), QStringLiteral("mars"),
                         QStringLiteral("avril"), QStringLiteral("mai"), QStringLiteral("juin"),
                         QStringLiteral("juillet"), QStringLiteral("août"), QStringLiteral("septembre"),
                         QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre")};
    return fs;
}

FormatSettings &frenchInstance()
{
    // Built once on the first call, then shared by both accessors.
    static FormatSettings fs = makeFrench();
    return fs;
}

// Decimal digits of |value| rounded half away from zero to `decimals` places,
// taken from its 15 significant digits (so 0.125 and 2.675 round up, as a
// person reading the number expects). Returns the integer digits (no leading
// zeros, "" for zero) and exactly `decimals` fraction digits.
void decimalDigits(double value, int decimals, QString &intDigits, QString &fracDigits)
{
    value = std::fabs(value);
    intDigits.clear();
    fracDigits.clear();
    // Zero and non-finite values both yield no integer digits and `decimals` zeros, so they print
    // as zero.
    if (value == 0 || !std::isfinite(value)) {
        fracDigits = QString(decimals, QLatin1Char('0'));
        return;
    }
    // d.dddddddddddddde±xx
    const QString sci = QString::number(value, 'e', 14);
    // Example, 2.675 to two places: mantissa 267500000000000, exponent 0, point 1, keep 3. The
    // fourth digit is 5, so 267 becomes 268, giving "2" and "68".
    const int ePos = sci.indexOf(QLatin1Char('e'));
    QString mantissa = sci.left(ePos);
    mantissa.remove(QLatin1Char('.'));
    const int exponent = sci.mid(ePos + 1).toInt();
    // Position of the decimal point inside `mantissa`: after exponent+1 digits.
    int point = exponent + 1;
    QString digits = mantissa;
    // A value below 1 gets zeros in front so the point sits after the first digit: 0.05 (exponent
    // -2, point -1) becomes 00500… with point 1.
    if (point <= 0) {
        digits = QString(-point + 1, QLatin1Char('0')) + digits;
        point = 1;
    }
    const int keep = point + decimals;   // digits kept
    // Pads so that the digit just past the kept ones, the one that decides rounding, always
    // exists.
    if (digits.size() < keep + 1)
        digits += QString(keep + 1 - digits.size(), QLatin1Char('0'));
    const bool roundUp = digits.at(keep).unicode() >= '5';
    digits.truncate(keep);
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        // A carry past the first digit adds a new one: 9.96 to one place rounds 99 to 00, then
        // becomes 100 with point 2, giving "10" and "0".
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    intDigits = digits.left(point);
    fracDigits = digits.mid(point);
    // 0.05 to one place ends as "" and "1"; the mask's zeros supply any leading zero.
    while (intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
}

QString applySection(const QString &mask, double value, bool withMinus, const FormatSettings &fs)
{
    // First pass: where the decimal point is, how many placeholders on each side,
    // whether grouping is asked for.
    int intPlaces = 0, intZeros = 0, fracZeros = 0, fracPlaces = 0;
    bool seenPoint = false, grouping = false, firstZeroSeen = false;
    int firstZeroIndex = -1;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // Quoted text is skipped here and copied as-is in the second pass, so a '0' inside quotes
        // is no placeholder.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (seenPoint) {
                ++fracPlaces;
                if (c == QLatin1Char('0'))
                    fracZeros = fracPlaces;
            } else {
                ++intPlaces;
                if (c == QLatin1Char('0') && !firstZeroSeen) {
                    firstZeroSeen = true;
                    firstZeroIndex = intPlaces;
                }
            }
        } else if (c == QLatin1Char('.')) {
            seenPoint = true;
        } else if (c == QLatin1Char(',') && !seenPoint) {
            // A ',' anywhere before the point turns grouping on; where it stands does not matter.
            grouping = true;
        }
    }
    // intZeros counts the integer places from the first '0' to the point, the fewest integer
    // digits printed: "#,##0.00" has four places with its '0' fourth, so one. fracZeros is the
    // place of the last '0' after the point, the fewest decimals kept.
    if (firstZeroSeen)
        intZeros = intPlaces - firstZeroIndex + 1;

    // Decimals are rounded to every fraction place: with "0.0#", 2.50 gives 50, then its trailing
    // optional 0 is dropped to leave 5.
    QString intDigits, fracDigits;
    decimalDigits(value, fracPlaces, intDigits, fracDigits);
    // Optional trailing decimals are dropped when zero.
    while (fracDigits.size() > fracZeros && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    // Zeros are added in front up to intZeros: 0.5 with "00.0" prints 00.5.
    if (intDigits.size() < intZeros)
        intDigits = QString(intZeros - intDigits.size(), QLatin1Char('0')) + intDigits;

    bool nonZero = false;
    for (QChar d : intDigits + fracDigits)
        nonZero = nonZero || d != QLatin1Char('0');
    // The minus shows only when a rounded digit is non-zero: -0.001 with "0.00" prints 0.00, not
    // -0.00.
    const bool negative = withMinus && value < 0 && nonZero;
    QString out;
    if (negative)
        out += QLatin1Char('-');

    // Second pass: put the digits in place of the placeholders.
    int placeIndex = 0;              // integer placeholders met so far
    // Surplus integer digits all go at the first place: 12345 with "0.0" has extra 4, so the first
    // place writes 1234 and then 5.
    const int extra = intDigits.size() - intPlaces;   // > 0: more digits than places
    int digitPos = 0;                // next integer digit to write
    bool started = false;            // an integer digit has been written
    int fracIndex = 0;
    seenPoint = false;
    quote = QChar();
    // Writes up to count digits, adding the separator after a digit when the digits still to come
    // are a non-zero multiple of three: 1234567 gives 1, 234, 567 with separators between.
    auto writeIntDigit = [&](int count) {
        for (int k = 0; k < count && digitPos < intDigits.size(); ++k) {
            out += intDigits.at(digitPos++);
            started = true;
            const int remaining = intDigits.size() - digitPos;
            if (grouping && remaining > 0 && remaining % 3 == 0)
                out += fs.thousandSeparator;
        }
    };
    // A literal between integer places, such as the space of "# ##0", prints only once a digit is
    // out or outside the integer places: 5 prints 5, and 12345 prints 12 345.
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !seenPoint) {
            ++placeIndex;
            if (placeIndex == 1 && extra > 0)
                writeIntDigit(extra);
            // This place holds a digit once the digits left fit in the places left.
            const int placesLeft = intPlaces - placeIndex + 1;
            // With "#,##0" and the single digit 5, places one to three stay blank and only the
            // fourth, with one place left, writes it.
            if (intDigits.size() - digitPos >= placesLeft)
                writeIntDigit(1);
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && seenPoint) {
            // Fraction places past the digits kept print nothing.
            if (fracIndex < fracDigits.size())
                out += fracDigits.at(fracIndex);
            ++fracIndex;
        } else if (c == QLatin1Char('.')) {
            // The decimal separator appears only when fraction digits remain: "0.##" with 3 prints
            // 3.
            if (!seenPoint && !fracDigits.isEmpty())
                out += fs.decimalSeparator;
            seenPoint = true;
        } else if (c == QLatin1Char(',')) {
            // grouping marker, placed by writeIntDigit
        } else {
            // A literal between integer places (a grouping space) shows only once
            // digits have started.
            if (seenPoint || started || placeIndex == 0 || placeIndex >= intPlaces)
                out += c;
        }
    }
    return out;
}

} // namespace

const FormatSettings &frenchFormat() { return frenchInstance(); }
FormatSettings &mutableFrenchFormat() { return frenchInstance(); }

QString FormatFloat(const QString &mask, double value, const FormatSettings &fs)
{
    // Sections: positive;negative;zero. The negative section prints no minus sign.
    QStringList sections;
    {
        // Sections split at ';' outside quotes; a quoted ';' stays in its section.
        QString cur;
        QChar quote;
        for (QChar c : mask) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char(';')) {
                sections << cur;
                cur.clear();
                continue;
            }
            cur += c;
        }
        sections << cur;
    }
    // The zero section is used only for an exact 0, and an empty section falls back to the first.
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return applySection(sections.at(2), 0, false, fs);
    // The negative section gets the magnitude, so "0;(0)" prints -5 as (5).
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return applySection(sections.at(1), -value, false, fs);
    // The first section adds the minus itself, so -5 under "0" prints as -5.
    return applySection(sections.at(0), value, true, fs);
}

QString FormatDateTime(const QString &mask, TDateTime value, const FormatSettings &fs)
{
    const QDate date = toDate(value);
    const QTime time = toTime(value);
    QString out;
    const int n = mask.size();
    bool lastWasHour = false;
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    int i = 0;
    while (i < n) {
        const QChar c = mask.at(i);
        const QChar lc = c.toLower();
        int run = 1;
        // A run is the same letter in either case, so "dd" and "DD" act alike.
        while (i + run < n && mask.at(i + run).toLower() == lc)
            ++run;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = mask.indexOf(c, i + 1);
            // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
            // mask.
            out += mask.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            // Qt numbers Monday 1 to Sunday 7, and % 7 makes Sunday 0 to index the name tables.
            // Five d's expand the settings' short date mask, and six or more expand the long one.
            const int dow = date.isValid() ? date.dayOfWeek() % 7 : 0;   // Sunday = 0
            if (run == 1) out += QString::number(date.day());
            else if (run == 2) out += two(date.day());
            else if (run == 3) out += fs.shortDayNames.value(dow);
            else if (run == 4) out += fs.longDayNames.value(dow);
            else if (run == 5) out += FormatDateTime(fs.shortDateFormat, value, fs);
            else out += FormatDateTime(fs.longDateFormat, value, fs);
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            // m or mm right after an hour means minutes. ':' and '/' leave lastWasHour as it is,
            // so "hh:mm" prints minutes and "dd/mm" prints the month.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute()) : two(time.minute());
            } else if (run == 1) out += QString::number(date.month());
            else if (run == 2) out += two(date.month());
            else if (run == 3) out += fs.shortMonthNames.value(date.month() - 1);
            else out += fs.longMonthNames.value(date.month() - 1);
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            // y and yy print the year mod 100 on two digits; three or more print four.
            if (run <= 2) out += two(date.year() % 100);
            else out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            out += run == 1 ? QString::number(time.hour()) : two(time.hour());
            lastWasHour = true;
            // An h run is consumed at most two letters at a time.
            i += std::min(run, 2);
            continue;
        } else if (lc == QLatin1Char('n')) {
            out += run == 1 ? QString::number(time.minute()) : two(time.minute());
            lastWasHour = false;
        } else if (lc == QLatin1Char('s')) {
            out += run == 1 ? QString::number(time.second()) : two(time.second());
            lastWasHour = false;
        } else if (lc == QLatin1Char('z')) {
            out += run >= 3 ? QString::number(time.msec()).rightJustified(3, QLatin1Char('0'))
                            : QString::number(time.msec());
        } else if (c == QLatin1Char('/')) {
            // '/' and ':' print the settings' separators, once per character.
            out += QString(run, fs.dateSeparator);
        } else if (c == QLatin1Char(':')) {
            out += QString(run, fs.timeSeparator);
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

bool TryStrToDate(const QString &text, TDateTime &out, const FormatSettings &fs)
{
    // Reads day, month and an optional year, in that order, split at the settings' date separator.
    const QStringList parts = text.trimmed().split(fs.dateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int k = 0; k < parts.size(); ++k) {
        const QString p = parts.at(k).trimmed();
        // Each part is one to four characters and must be an unsigned whole number.
        if (p.isEmpty() || p.size() > 4)
            return false;
        bool ok = false;
        v[k] = p.toInt(&ok);
        if (!ok || p.startsWith(QLatin1Char('-')) || p.startsWith(QLatin1Char('+')))
            return false;
    }
    int year;
    if (parts.size() == 2) {
        // Without a year, the program clock gives it, so an installed FixedClock decides it.
        year = toDate(Date()).year();
    } else {
        year = v[2];
        if (parts.at(2).trimmed().size() <= 2) {
            // Two-digit years fall within fifty years of the current year.
            const int current = toDate(Date()).year();
            // Two-digit years map into the hundred years running from 50 before to 49 after the
            // current one.
            const int century = current - 50;
            year += (century / 100) * 100;
            if (year < century)
                year += 100;
        }
    }
    const QDate d(year, v[1], v[0]);
    // QDate rejects impossible days such as 31 February.
    if (!d.isValid())
        return false;
    out = fromDate(d);
    return true;
}

TDateTime StrToDateDef(const QString &text, TDateTime def, const FormatSettings &fs)
{
    TDateTime v = 0;
    return TryStrToDate(text, v, fs) ? v : def;
}

bool TryStrToTime(const QString &text, TDateTime &out)
{
    // Reads hours, minutes and optional seconds, always split at ':' whatever the settings say.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int k = 0; k < parts.size(); ++k) {
        bool ok = false;
        v[k] = parts.at(k).trimmed().toInt(&ok);
        if (!ok || parts.at(k).trimmed().isEmpty())
            return false;
    }
    const QTime t(v[0], v[1], v[2]);
    // QTime rejects out-of-range parts such as minute 60.
    if (!t.isValid())
        return false;
    out = fromTime(t);
    return true;
}

QString DateToStr(TDateTime value, const FormatSettings &fs)
{
    return FormatDateTime(fs.shortDateFormat, value, fs);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("hh:nn:ss"), value);
}

QString FloatToStr(double value, const FormatSettings &fs)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    // At most 15 significant digits with trailing zeros dropped; very large or very small values
    // switch to exponent form.
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), fs.decimalSeparator);
    // 1e+20 -> 1E20, 1e-07 -> 1E-7
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString exp = s.mid(e + 1);
        const bool neg = exp.startsWith(QLatin1Char('-'));
        exp.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
        // Leading zeros of the exponent are removed, keeping at least one digit.
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = s.left(e) + QLatin1Char('E') + (neg ? QStringLiteral("-") : QString()) + exp;
    }
    return s;
}

} // namespace rtl
