/*
 * Turns a dose quantity into its printed text and into the count of pieces it adds to a
 * compartment; 999 and non-finite values count as unknown.
 */
#include "data/dosetexts.h"

#include "platform/rtl/format.h"

#include <cmath>

float CompteCachet(float v, bool comptageLitteral, bool comptage3Quarts)
{
    if (v == 999.0f || !std::isfinite(v))
        return 0;
    if (comptageLitteral)
        return v;
    if (comptage3Quarts && v == 0.75f)
        return 2;
    // A started piece counts as a whole one: 1.5 truncates to 1, differs from it and gives 2,
    // while 3.0 stays 3.
    const float entier = std::trunc(v);
    if (v == entier)
        return v;
    return entier + 1;
}

QString TexteDose(double v)
{
    if (v == QuantiteInconnue)
        return QStringLiteral("??");
    if (!std::isfinite(v))
        return QStringLiteral("?");
    if (v == 0.25)
        return QStringLiteral("1/4");
    if (v == 0.75)
        return QStringLiteral("3/4");
    const QString texte = rtl::FormatFloat(QStringLiteral("0.##"), v);
    return texte.isEmpty() ? QStringLiteral("?") : texte;
}

QString TexteFraction(float v)
{
    if (v == 0.5f)
        return QStringLiteral("1/2");
    // Matches only a value equal to one third rounded to float.
    if (v == static_cast<float>(1.0 / 3.0))
        return QStringLiteral("1/3");
    if (v == 1.5f)
        return QStringLiteral("1.5");
    if (v == 1.25f)
        return QStringLiteral("1") + QChar(0x00BC);
    // 1/4, 3/4, ?? and the plain numbers.
    return TexteDose(static_cast<double>(v));
}
