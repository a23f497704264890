#include "data/routines.h"

#include <cmath>

double ChaineVersReel(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    // The French system separator is ","; a point is accepted in its place.
    const int point = s.indexOf(QLatin1Char('.'));
    if (point >= 0)
        s[point] = QLatin1Char(',');
    if (s.count(QLatin1Char(',')) > 1 || s.contains(QLatin1Char('.')))
        return 0;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    return v;
}
