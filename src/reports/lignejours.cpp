/*
 * Builds the parts of a week-grid report row that several reports share. CellulesDesJours adds to
 * a band the four framed dose cells of each of the seven days and, under each day, a box for its
 * extra dose times. None of these labels holds data: at print time each one reads its text from
 * the current row through the callbacks it was given. ColonneNom::Ajuste runs before each row
 * prints. It sets the name and comment labels back to their designed heights, grows them when
 * their text overflows, moves what stands under the name, and returns the growth so the caller can
 * add it to the band height.
 */
#include "reports/lignejours.h"

#include "platform/report/textfit.h"
#include "print/common/formulaire.h"

#include <QColor>

namespace rapports {

using formulaire::boite;
using formulaire::police;

std::vector<report::Label *> CellulesDesJours(report::Band &d, const ColonnesJours &c, double hauteurAutres,
                                              std::function<const Cellules &()> cellules,
                                              std::function<const Autres &()> autres)
{
    std::vector<report::Label *> faites;
    for (int k = 0; k < 7; ++k) {
        for (int s = 0; s < 4; ++s) {
            auto &cel = boite(d, QStringLiteral("QRCellule%1%2").arg(k + 1).arg(s + 1), c.xCellule(k, s), 3,
                              c.lCellule(), 20, QString(), police(9));
            cel.alignment = Qt::AlignCenter;
            cel.minSizePt = 6;
            cel.keepWhole = true;
            cel.setFramed(true, QColor(160, 160, 160));
            // The lambda keeps copies of both callbacks and of k and s, and calls the callback
            // again on every print. The reference the callback returns must therefore point at the
            // row being printed. Cells sit at top 3 and are 20 high; the day box below starts at
            // 25.
            cel.onPrint = [cellules, k, s](QString &t) { t = cellules()[size_t(k)][size_t(s)]; };
            faites.push_back(&cel);
        }
        // One box per day spans the day's four cells, at top 25, with its height chosen by the
        // caller.
        auto &jour = boite(d, QStringLiteral("QRAutres%1").arg(k + 1), c.xJour(k), 25, c.lJour, hauteurAutres,
                           QString(), police(7));
        jour.alignment = Qt::AlignHCenter;
        jour.wordWrap = true;
        jour.minSizePt = 5;
        jour.keepWhole = true;
        jour.onPrint = [autres, k](QString &t) { t = autres()[size_t(k)]; };
    }
    // Only the 28 cells are returned, not the day boxes. They come day by day, so cell (k, s) is
    // at index k*4+s.
    return faites;
}

double ColonneNom::Ajuste(const QString &nomMed, const QString &commentaireAuBesoin) const
{
    // The height a text needs on as many lines as it takes at its floor size.
    auto besoin = [this](const QString &texte, const report::FontSpec &f, double plancher) {
        report::FontSpec petite = f;
        petite.sizePt = plancher;
        // Counts the lines the text breaks into at the floor size, over the column width in
        // millimetres less the safety margin.
        const int n = int(report::breakLines(texte, petite, largeur * kMm - report::kWidthSafetyMm).size());
        // Converts back from millimetres to design units and adds one unit of slack.
        return report::linesHeightMm(n, petite) / kMm + 1;
    };
    // The labels are shared by every row, so the designed height is set again on each call;
    // without this, one long name would keep the next rows tall. The method is const, yet it
    // changes the labels its pointers reach.
    nom->height = 14;
    double pousse = 0;
    // Only a name that still overflows 14 units at its minimum size grows. For example, if besoin
    // returns 30, the name becomes 30 high and pousse is 16.
    if (report::fitText(nomMed, nom->font, QSizeF(largeur * kMm, 14 * kMm), true, nom->minSizePt).overflow) {
        nom->height = besoin(nomMed, nom->font, nom->minSizePt);
        pousse = nom->height - 14;
    }
    // Each top comes from its designed value plus the push rather than from its current top, so
    // repeated calls never drift.
    for (const auto &[element, haut] : sous)
        element->top = haut + pousse;
    commentaire->height = hauteurCommentaire;
    if (!commentaireAuBesoin.isEmpty()) {
        const double h = besoin(commentaireAuBesoin, commentaire->font, commentaire->minSizePt);
        // The comment only ever grows past its designed height. Its growth is added to pousse
        // after the tops are placed, so it moves nothing else; it is expected to be last.
        if (h > hauteurCommentaire) {
            commentaire->height = h;
            pousse += h - hauteurCommentaire;
        }
    }
    return pousse;
}

} // namespace rapports
