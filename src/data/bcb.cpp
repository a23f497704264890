#include "data/bcb.h"

namespace {

// Shift of the unit at 0-based index i: 2 at odd 1-based positions, 4 at even.
inline char16_t shiftAt(qsizetype i)
{
    return (i % 2 == 0) ? 2 : 4;
}

const QChar GS(char16_t(29));

// Longest text the reader looks at, and the cuts of the batch number.
constexpr qsizetype MaxScan = 500;
constexpr qsizetype MaxBatch = 50;
constexpr qsizetype MaxBatchFirst = 200;

// A day "00" (end of the month, in GS1 usage) is read as the first day.
QString fixExpiry(const QString &yymmdd)
{
    if (yymmdd.size() >= 6 && yymmdd.mid(4, 2) == QLatin1String("00"))
        return yymmdd.left(4) + QLatin1String("01") + yymmdd.mid(6);
    return yymmdd;
}

// The field that starts `rest` runs to the next group separator or to the
// end; `rest` then holds what follows the separator.
QString takeVariable(QString &rest)
{
    const qsizetype gs = rest.indexOf(GS);
    if (gs < 0) {
        QString field = rest;
        rest.clear();
        return field;
    }
    QString field = rest.left(gs);
    rest = rest.mid(gs + 1);
    return field;
}

} // namespace

QString EncodeBcb(const QString &text)
{
    QString out(text);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i)
        p[i] = char16_t(p[i] - shiftAt(i));   // wraps modulo 65536
    return out;
}

QString DecodeBcb(const QString &text)
{
    QString out(text);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i)
        p[i] = char16_t(p[i] + shiftAt(i));
    return out;
}

void DecodeDataMatrix(QString &code, QString &expiry, QString &batch, QString &serial)
{
    QString t = code;
    code.clear();
    expiry.clear();
    batch.clear();
    serial.clear();

    if (t.startsWith(GS))
        t.remove(0, 1);
    t.truncate(MaxScan);

    // "01" + the 14-digit GTIN: its digits 2 to 14 are the drug's 13-digit code.
    code = t.mid(3, 13);
    QString rest = t.mid(16);
    if (rest.startsWith(GS))   // tolerated after the fixed-length GTIN
        rest.remove(0, 1);
    // In the batch-first form the batch may run longer.
    const bool batchFirst = rest.startsWith(QLatin1String("10"));

    // The identifiers that follow, in whatever order the box carries them.
    // A fixed-length field (17) needs no separator; a variable one (10, 21)
    // ends at GS. Each identifier is read once; anything else ends the scan.
    bool haveExpiry = false, haveBatch = false, haveSerial = false;
    while (rest.size() >= 2) {
        const QString ai = rest.left(2);
        rest.remove(0, 2);
        if (ai == QLatin1String("17") && !haveExpiry) {
            expiry = fixExpiry(rest.left(6));
            rest.remove(0, 6);
            haveExpiry = true;
            if (rest.startsWith(GS))   // tolerated after a fixed field
                rest.remove(0, 1);
        } else if (ai == QLatin1String("10") && !haveBatch) {
            batch = takeVariable(rest).left(batchFirst ? MaxBatchFirst : MaxBatch);
            haveBatch = true;
        } else if (ai == QLatin1String("21") && !haveSerial) {
            if (!rest.contains(GS) && !haveExpiry) {
                // No separator: an expiry written after the serial is found by
                // its identifier 17; without one the rest is all serial.
                const qsizetype at17 = rest.indexOf(QLatin1String("17"));
                if (at17 >= 0) {
                    serial = rest.left(at17);
                    rest = rest.mid(at17);
                } else {
                    serial = rest;
                    rest.clear();
                }
            } else {
                serial = takeVariable(rest);
            }
            haveSerial = true;
        } else {
            break;
        }
    }
}
