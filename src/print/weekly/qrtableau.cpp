// TQRmodeleTableau: the "Semainier Tableau" filling plan.

#include "print/weekly/qrtableau.h"

#include "print/weekly/feuillesemaine.h"

#include <memory>

namespace {

/// The mixed sheet's header and day rows; in the header the drawn table of
/// the page's fifteen slots in place of the numbered list.
class TQRmodeleTableau : public FeuilleSemaine {
public:
    TQRmodeleTableau(const ContexteFeuille &c, bool partiel)
        : FeuilleSemaine(c, partiel, GroupeEtat::SemainiersEtiquettes)
    {
        title = QStringLiteral("Semainier Tableau");
        report::Band &h = pageHeader();
        h.name = QStringLiteral("QRBandeEntete");
        enteteParNumero(h, true, false);
        TableauMedicaments::Geometrie g;
        g.haut = 31.5;
        g.titre = 4;
        g.rangees = CasesParPage;
        g.rangee = 2.93;
        g.numero = 6;
        g.marques = 6;
        g.prise = 6;
        g.jour = 5;
        g.nom = 197 - g.numero - g.marques - 5 * g.prise - 7 * g.jour;
        g.policeNom = formulaire::etroite(8);
        m_tableau = std::make_unique<TableauMedicaments>(h, m_semaine, g);
        auto identite = h.beforePrint;
        h.beforePrint = [this, identite](report::Band &b, bool &print) {
            identite(b, print);
            // The slots of the page's rows: 1 to 15, then 16 to 30.
            m_tableau->remplit(CasesParPage * (groupeSlots() - 1) + 1);
        };
        joursAvecLignes(detail());
    }

private:
    std::unique_ptr<TableauMedicaments> m_tableau;
};

} // namespace

std::unique_ptr<report::Report> CreeTQRmodeleTableau(const ContexteFeuille &c, bool partiel)
{
    return std::make_unique<TQRmodeleTableau>(c, partiel);
}
