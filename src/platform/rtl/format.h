#pragma once
// Number and date texts in the French manner, from an explicit settings
// object, never from the machine's locale.

#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

namespace rtl {

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QChar(0x00A0);   // no-break space
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longDateFormat = QStringLiteral("dddd d MMMM yyyy");
    QStringList shortDayNames;    // Sunday first, as the original numbered them: "dim.", "lun.", ...
    QStringList longDayNames;     // "dimanche", "lundi", ...
    QStringList shortMonthNames;  // "janv.", "févr.", ...
    QStringList longMonthNames;   // "janvier", "février", ...
};

/// The French settings the whole program formats with.
const FormatSettings &frenchFormat();
/// Changed once at start-up by the locale override (short and long date formats).
FormatSettings &mutableFrenchFormat();

/// Number with a mask: "0.##", "#.##", "##0.##", "### ##0.##", "00000", "0.00"...
/// The decimal point of the mask prints as the settings' separator.
QString FormatFloat(const QString &mask, double value, const FormatSettings &fs = frenchFormat());

/// Date-time with a mask: "dd/MM/yyyy", "ddd dd", "dddd dd mmm yyyy",
/// "yyyymmddhhnnss", "hh:nn", "hh:nn:ss", "d", "m" ... (case-insensitive like
/// the original; "mm" right after "hh" is minutes).
QString FormatDateTime(const QString &mask, TDateTime value, const FormatSettings &fs = frenchFormat());

/// "dd/MM/yyyy" (or the settings' short date): true on success.
bool TryStrToDate(const QString &text, TDateTime &out, const FormatSettings &fs = frenchFormat());
/// As TryStrToDate, 0 when the text is not a date.
TDateTime StrToDateDef(const QString &text, TDateTime def = 0, const FormatSettings &fs = frenchFormat());
/// "hh:nn" or "hh:nn:ss": true on success.
bool TryStrToTime(const QString &text, TDateTime &out);

QString DateToStr(TDateTime value, const FormatSettings &fs = frenchFormat());
QString TimeToStr(TDateTime value);   // "hh:nn:ss"

/// Plain decimal text of a number with the settings' separator (as FloatToStr).
QString FloatToStr(double value, const FormatSettings &fs = frenchFormat());

} // namespace rtl
