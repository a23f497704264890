#pragma once
// What the sheets whose compartments list their lines by name share (the
// list model and the lab model): each compartment of a day row shows its
// lines of the page in colour, "NEANT" or "Voir Mensuel" crossed out when it
// has none, the pieces to count and, in green, those counted by hand. The
// sheets place these elements where their organizer has them.

#include "print/weekly/feuillesemaine.h"

#include <QRectF>

#include <array>

class FeuilleListe : public FeuilleSemaine {
public:
    /// supplement: the compartments show dose times 5 to 8 of every page.
    FeuilleListe(const ContexteFeuille &c, bool partiel, bool supplement);

protected:
    /// Where the elements of a compartment stand on the day band (mm).
    struct PlaceCompartiment {
        QRectF fond;      // "NEANT" / "Voir Mensuel"
        QRectF lignes;    // the coloured lines
        QRectF barre;     // crossed out when empty
        QRectF pieces, manuel;
        report::FontSpec policeLignes;
        double plancherLignes = formulaire::PlancherTexte;
        report::FontSpec policePieces;
    };
    /// Declares compartment k (1..4) of the day band.
    void compartiment(report::Band &d, int k, const PlaceCompartiment &place);
    /// The resident's name at the top of compartment k (1..4): on one line
    /// of `ligne`, else on two lines `largeurDeux` wide, the compartment's
    /// lines moved down under it (see formulaire::NomDeCase).
    formulaire::NomDeCase &nomCompartiment(report::Band &d, int k, const QRectF &ligne, double largeurDeux,
                                           const report::FontSpec &f);
    /// Works out the four compartments of the row being printed (before it
    /// prints): at most `lignes` lines each, of `coupe` characters.
    void remplitCompartiments(int lignes, int coupe = 40);

    struct Elements {
        report::Label *fond = nullptr;
        report::RichText *lignes = nullptr;
        report::Shape *barre = nullptr;
        report::Picture *image = nullptr;
        report::Barcode *code = nullptr;
    };
    bool m_supplement = false;
    std::array<Elements, 4> m_elements{};
    std::array<CompartimentListe, 4> m_compartiments{};

private:
    /// "NEANT", or "Voir Mensuel" for a dose time served by the monthly card.
    QString texteFond(size_t c) const;

    std::array<formulaire::NomDeCase, 4> m_noms{};
    std::array<PlaceCompartiment, 4> m_places{};
};
