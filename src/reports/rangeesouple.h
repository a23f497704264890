#pragma once
// A list row whose texts never run out of their column: a name or a drug too
// long for its box goes on a second line, a third, the row growing under it,
// and shrinks down to its floor (TextElement::minSizePt); a text that still
// does not hold is cut after its last whole word and marked " …", so the
// list prints whole and the reader sees that something was cut.
//
//   rapports::RangeeSouple rangee(detail());   // three lines at most
//   rangee.ajoute(nom);                 // the text its onPrint gives
//   rangee.ajoute(libelle);             // a data text: its field
//   rangee.etire(cadre);                // a frame as tall as the row
//   rangee.descend(remarque);           // under the label, down as it grows
//   rangee.pied(trait);                 // a rule kept at the row's foot

#include "platform/report/report.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace rapports {

/// The mark of a text cut to hold in its box.
inline const QString MarqueCoupe = QStringLiteral(" …");

/// How a text holds in a box `largeurMm` wide that may grow from `hauteurMm`
/// to `lignesMax` lines of its font: the height it takes and, when even that
/// box at the floor cannot hold it, the text cut at a word and marked (else a
/// null string).
struct Tenue {
    double hauteurMm = 0;
    QString coupe;
};
Tenue TenueTexte(const QString &texte, const report::FontSpec &f, double minSizePt, double largeurMm, double hauteurMm,
                 int lignesMax);

class RangeeSouple {
public:
    /// `lignesMax`: the lines of its own size a text may take before it is cut.
    explicit RangeeSouple(report::Band &b, int lignesMax = 3);
    RangeeSouple(const RangeeSouple &) = delete;
    RangeeSouple &operator=(const RangeeSouple &) = delete;

    /// The element wraps in its column and the row grows for it, up to
    /// `lignesMax` lines of its size (0: the row's); its text is what it
    /// prints (a label: its caption through its onPrint; a data text: its field).
    void ajoute(report::TextElement &e, int lignesMax = 0);
    /// An element as tall as the row (a frame, a column's rule).
    void etire(report::Element &e);
    /// An element under the texts at the top of the row (a remark under the
    /// label): it goes down as much as they grow; a text added too may grow in turn.
    void descend(report::Element &e);
    /// An element kept at the same distance from the row's foot (a rule).
    void pied(report::Element &e);

private:
    struct Texte {
        report::TextElement *e = nullptr;
        double hauteur = 0;   // as designed
        int lignesMax = 0;
        std::function<QString()> source;
        std::shared_ptr<QString> coupe;
    };
    struct Autre {
        report::Element *e = nullptr;
        double haut = 0, hauteur = 0;
    };
    void ajuste(report::Band &b);

    report::Band &m_band;
    double m_hauteur = 0;   // the row as designed
    int m_lignesMax = 3;
    std::vector<Texte> m_textes;
    std::vector<Autre> m_etires, m_descendus, m_pieds;
};

} // namespace rapports
