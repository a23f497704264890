// Data texts apart from the other elements: they are the only ones that
// format values with the program's number and date masks.
#include "platform/report/elements.h"

#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/rtl/format.h"

namespace report {

QString DataText::formatValue(const QVariant &v, MaskKind kind, const QString &mask)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (kind) {
    case MaskKind::Number: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return v.toString();
        return mask.isEmpty() ? rtl::FloatToStr(d) : rtl::FormatFloat(mask, d);
    }
    case MaskKind::Date: {
        bool ok = false;
        double d = v.toDouble(&ok);
        if (v.typeId() == QMetaType::QDate)
            d = rtl::fromDate(v.toDate()), ok = true;
        else if (v.typeId() == QMetaType::QDateTime)
            d = rtl::fromDateTime(v.toDateTime()), ok = true;
        if (!ok)
            return v.toString();
        if (d == 0)
            return QString();   // a date that is not set prints nothing
        return rtl::FormatDateTime(mask.isEmpty() ? rtl::frenchFormat().shortDateFormat : mask, d);
    }
    case MaskKind::Text:
        break;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return rtl::FloatToStr(v.toDouble());
    return v.toString();
}

QString DataText::baseText(const RenderContext &ctx) const
{
    ReportRows *src = source ? source : ctx.report.rows();
    if (!src || src->eof())
        return QString();
    return formatValue(src->value(field), maskKind, mask);
}

} // namespace report
