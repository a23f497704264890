/*
 * Builds and fills the compartments of a day row on the sheets that list each compartment's lines
 * by name. compartiment declares, for compartment k, a count box, a green hand-count box, the
 * "NEANT"/"Voir Mensuel" label, a rich-text area for the lines and a diagonal bar, and keeps their
 * pointers and places per compartment. The count boxes read m_compartiments only when they print.
 * So remplitCompartiments must run for each row first: it computes the four CompartimentListe from
 * the current staged row, then places the resident's name and moves the lines and the label down
 * by the room the name takes.
 */
#include "print/weekly/feuilleliste.h"

#include "data/dosetexts.h"
#include "platform/report/fonts.h"
#include "platform/report/textfit.h"
#include "platform/rtl/format.h"

#include <cmath>

FeuilleListe::FeuilleListe(const ContexteFeuille &c, bool partiel, bool supplement)
    : FeuilleSemaine(c, partiel), m_supplement(supplement)
{
}

void FeuilleListe::compartiment(report::Band &d, int k, const PlaceCompartiment &place)
{
    // k is 1-based (1..4) and i indexes the four-element arrays, so a k outside 1..4 would index
    // past them.
    const size_t i = size_t(k - 1);
    Elements &e = m_elements[i];
    auto boite = [&](const QString &nom, const QRectF &r, const report::FontSpec &f) -> report::Label & {
        return formulaire::boite(d, nom, r.left(), r.top(), r.width(), r.height(), QString(), f);
    };
    auto &cpt = boite(QStringLiteral("QRcpt%1").arg(k), place.pieces, place.policePieces);
    cpt.alignment = Qt::AlignCenter;
    cpt.setFramed(true);
    // The label is captured by reference because it lives in the band. A whole count prints at 8
    // pt and a fractional one at 6 pt: 2 gives "2" at 8 pt, 1.5 gives "1.5" at 6 pt, with at most
    // two decimals from "0.##".
    cpt.onPrint = [this, i, &cpt](QString &s) {
        const CompartimentListe &c = m_compartiments[i];
        s = c.piecesInconnues ? QStringLiteral("??") : rtl::FormatFloat(QStringLiteral("0.##"), c.pieces);
        cpt.font.sizePt = c.pieces == std::trunc(c.pieces) ? 8 : 6;
    };
    // Pieces the pharmacist counts by hand, in green.
    auto &manuel = boite(QStringLiteral("QRNbM%1").arg(k), place.manuel, formulaire::police(7));
    manuel.alignment = Qt::AlignCenter;
    manuel.color = QColor(0, 128, 0);
    manuel.onPrint = [this, i, &manuel](QString &s) {
        const CompartimentListe &c = m_compartiments[i];
        // The green frame shows only when there is something to show (an unknown or non-zero hand
        // count); otherwise a white frame and a single space leave the box looking empty.
        const bool montre = c.manuelInconnu || c.manuel != 0;
        s = c.manuelInconnu ? QStringLiteral("??") : c.manuel != 0 ? QLatin1Char('+') + TexteDose(c.manuel) : QStringLiteral(" ");
        manuel.setFramed(true, montre ? QColor(0, 128, 0) : QColor(Qt::white));
    };
    e.fond = &boite(QStringLiteral("QRfond%1").arg(k), place.fond, formulaire::police(8));
    e.fond->onPrint = [this, i](QString &s) { s = texteFond(i); };
    // The compartment's lines, by name: none may be left out.
    e.lignes = &d.add<report::RichText>(QStringLiteral("QRlignes%1").arg(k));
    // The declared place is kept so that remplitCompartiments can reposition the elements from
    // their original geometry on every row, rather than from the last row's shifted positions.
    m_places[i] = place;
    e.lignes->setGeometry(place.lignes.left(), place.lignes.top(), place.lignes.width(), place.lignes.height());
    e.lignes->font = place.policeLignes;
    e.lignes->minSizePt = place.plancherLignes;
    // With keepWhole and a floor size, lines that cannot fit are not cut; per the command's
    // header, that sheet is then refused and its resident listed in Refusees.
    e.lignes->keepWhole = true;
    e.barre = &d.addShape(QStringLiteral("QRBarre%1").arg(k), report::ShapeKind::Diagonal, place.barre.left(),
                          place.barre.top(), place.barre.width(), place.barre.height());
    e.barre->penWidthPx = 2;
}

formulaire::NomDeCase &FeuilleListe::nomCompartiment(report::Band &d, int k, const QRectF &ligne, double largeurDeux,
                                                     const report::FontSpec &f)
{
    formulaire::NomDeCase &nom = m_noms[size_t(k - 1)];
    nom.declare(d, QStringLiteral("QRpatient%1").arg(k), ligne, largeurDeux, f).onPrint
        = [this](QString &s) { s = m_entete.nomPrenom(); };
    return nom;
}

QString FeuilleListe::texteFond(size_t c) const
{
    // c is 0-based; in supplement mode the compartments stand for dose times 5 to 8, so the
    // header's times are read four further on (index 4..7).
    const int hor = m_entete.hor[c + (m_supplement ? 4 : 0)];
    return HoraireHebdo(hor) ? QStringLiteral("NEANT") : QStringLiteral("Voir Mensuel");
}

void FeuilleListe::remplitCompartiments(int lignes, int coupe)
{
    RegleListe regle;
    regle.supplement = m_supplement;
    regle.page = m_ctx.page;
    regle.lignes = lignes;
    regle.coupe = coupe;
    regle.comptageLitteral = m_comptageLitteral;
    regle.comptage3Quarts = m_comptage3Quarts;
    // With no staged row for the current NUMERO, all four compartments get an empty default
    // CompartimentListe.
    const LignePrint *row = ligneCourante();
    for (size_t c = 0; c < 4; ++c) {
        Elements &e = m_elements[c];
        // Dose time c+1 (1..4), or c+5 (5..8) on the supplement sheet.
        m_compartiments[c] = row ? RemplitCompartimentListe(*row, int(c) + (m_supplement ? 5 : 1), regle)
                                 : CompartimentListe{};
        const CompartimentListe &comp = m_compartiments[c];
        const PlaceCompartiment &place = m_places[c];
        e.lignes->html = RichTexteFeuille(comp.html, e.lignes->font);
        // The lines start under the name, on one line or more: the name takes
        // the room the lines leave (an empty compartment: all but its
        // "NEANT", which goes down with it), cut at a word when that is too
        // little.
        const QRectF &boite = place.lignes;
        // For an empty compartment the name may take all but the background label and a 4 mm
        // margin: a 20 mm box with a 5 mm label leaves 11 mm.
        double libre = boite.height() - place.fond.height() - 4;
        if (!comp.vide) {
            // At their own size: the name never makes them smaller.
            auto tient = [&](double plusBas) {
                // The floor passed is the font's own size, so a text only counts as fitting if it
                // needs no shrinking.
                return !report::fitRichText(e.lignes->html, e.lignes->font, QSizeF(e.lignes->width, boite.height() - plusBas),
                                            e.lignes->font.sizePt)
                            .overflow;
            };
            // The most room that leaves the lines theirs, to a tenth of a millimetre.
            double bas = 0, haut = boite.height();
            // If the lines overflow even with the whole box, no room is left for the name: haut
            // becomes 0, the loop does not run and libre is 0.
            if (!tient(0))
                haut = 0;
            // Bisection: bas is always a room known to leave the lines fitting, haut one known not
            // to; each pass halves the gap, so a 20 mm box needs about eight passes to get within
            // 0.1 mm.
            while (haut - bas > 0.1) {
                const double milieu = (bas + haut) / 2;
                (tient(milieu) ? bas : haut) = milieu;
            }
            libre = bas;
        }
        // The clamp at 0 covers a background label taller than the box less its margin; place
        // returns how far the lines must move down under the name.
        const double plusBas = m_noms[c].place(m_entete.nomPrenom(), 0, std::max(0.0, libre));
        e.lignes->top = boite.top() + plusBas;
        // At least 1 mm high, even when the name takes nearly the whole box.
        e.lignes->height = std::max(1.0, boite.height() - plusBas);
        e.fond->visible = comp.vide;
        e.barre->visible = comp.vide;
        e.fond->top = place.fond.top() + plusBas;
    }
}
