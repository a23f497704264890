// TQRmixte: the "Semainier par numéro + HP" filling plan.

#include "print/weekly/feuillesemaine.h"
#include "print/weekly/qrsemaine.h"

namespace {

/// The numbers of the organizer drugs as on the by-number sheet, and in each
/// compartment the lines given outside the organizer, in colour, with the
/// pieces counted by hand; each day row is a label high.
class TQRmixte : public FeuilleSemaine {
public:
    TQRmixte(const ContexteFeuille &c, bool partiel) : FeuilleSemaine(c, partiel, GroupeEtat::SemainiersEtiquettes)
    {
        title = QStringLiteral("Semainier par numéro + HP");
        report::Band &h = pageHeader();
        h.name = QStringLiteral("QRBand1");
        enteteParNumero(h, true);
        joursAvecLignes(detail());
    }
};

} // namespace

std::unique_ptr<report::Report> CreeTQRmixte(const ContexteFeuille &c, bool partiel)
{
    return std::make_unique<TQRmixte>(c, partiel);
}
