#pragma once
// What a report row of the week shares, whatever the report: the seven days'
// dose cells and extra times, and the drug's column that grows under a long
// name or as-needed comment. The weekly and adherence reports and the
// outside-organizer list lay their rows out with it.

#include "platform/report/report.h"

#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace rapports {

constexpr double kMm = 25.4 / 96;   // one design unit

// The week's columns: four dose cells a day, from `xJours`, `lJour` wide each.
struct ColonnesJours {
    double xJours = 0, lJour = 0;
    double lCellule() const { return lJour / 4; }
    double xJour(int k) const { return xJours + k * lJour; }
    double xCellule(int k, int s) const { return xJour(k) + s * lCellule(); }
};

using Cellules = std::array<std::array<QString, 4>, 7>;
using Autres = std::array<QString, 7>;

// Adds to the row the 28 framed dose cells ("QRCellule11" to "QRCellule74")
// and under each day the box of its extra dose times ("QRAutres1" to
// "QRAutres7", `hauteurAutres` high), filled at print time from the current
// line. Returns the cells, day by day.
std::vector<report::Label *> CellulesDesJours(report::Band &d, const ColonnesJours &c, double hauteurAutres,
                                              std::function<const Cellules &()> cellules,
                                              std::function<const Autres &()> autres);

// The drug's column: the name (14 high as designed), what stands under it
// with its designed top, and the as-needed comment last. A name that does not
// fit at its floor size takes as many lines as it needs and pushes the rest
// down; a comment longer than its box grows it.
struct ColonneNom {
    report::Label *nom = nullptr;
    std::vector<std::pair<report::Element *, double>> sous;
    report::Label *commentaire = nullptr;
    double hauteurCommentaire = 0;
    double largeur = 0;   // design units

    // Places the column for this row's texts; returns how much the row grows.
    double Ajuste(const QString &nomMed, const QString &commentaireAuBesoin) const;
};

} // namespace rapports
