#pragma once
// "Commande": a supply order printed for the pharmacy's files. A title band
// with the pharmacy's coordinates, the order date and remark; the column
// titles "Code", "Libellé", "Quantité"; one row per line ordered (lines
// without a quantity or with 0 are left out); a footer with the date and
// time of printing and the page number. A4 portrait, margins 10 mm at top
// and bottom, 8 mm at left and right; the page setup of ordinary reports.
//
//   TQRbdc etat(commandes.Lit(no), CoordonneesBdc::Lit(dib));
//   ImprimeEtat(etat);

#include "drugs/commandes.h"
#include "platform/report/report.h"
#include "platform/report/rows.h"

class TQRbdc : public report::Report {
public:
    TQRbdc(CommandeBdc commande, CoordonneesBdc coordonnees);

    /// The lines that print, in order.
    static std::vector<LigneBdc> LignesImprimees(const CommandeBdc &c);

private:
    CommandeBdc m_commande;
    CoordonneesBdc m_coord;
    report::ListRows m_rows;
};
