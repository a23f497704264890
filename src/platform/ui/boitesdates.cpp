/*
 * Converts between the texts of the date and time boxes and TDateTime values, where 0 stands for
 * an empty box; the readers return nothing for unreadable text so the caller can refuse it.
 */
#include "platform/ui/boitesdates.h"

#include "platform/rtl/format.h"

#include <QTime>

#include <cmath>

QString TexteDateBoite(rtl::TDateTime d)
{
    return d != 0 ? rtl::FormatDateTime(QStringLiteral("dd/MM/yyyy"), d) : QString();
}

std::optional<rtl::TDateTime> LitDateBoite(const QString &texte)
{
    // An empty box is a valid answer (0), not a failure.
    if (texte.trimmed().isEmpty())
        return 0.0;
    rtl::TDateTime d = 0;
    if (!rtl::TryStrToDate(texte.trimmed(), d))
        return std::nullopt;
    return rtl::dateOf(d);
}

QString TexteHeureBoite(rtl::TDateTime h)
{
    if (h == 0)
        return QString();
    const double f = h - std::floor(h);
    // Day fraction to whole minutes: 0.75 gives 1080, shown "18:00"; the modulo turns a value
    // rounding up to 1440 into "00:00".
    const int minutes = int(std::lround(f * 24 * 60)) % (24 * 60);
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<rtl::TDateTime> LitHeureBoite(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty() || t == QStringLiteral(":"))
        return 0.0;
    const QTime h = QTime::fromString(t, QStringLiteral("HH:mm"));
    if (!h.isValid())
        return std::nullopt;
    // 08:30 is 510 minutes, 510/1440 ≈ 0.354 of a day.
    return (h.hour() * 60 + h.minute()) / (24.0 * 60.0);
}
