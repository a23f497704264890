// TQRSEMAINELISTE: one page of the "Semainier en liste" filling plan, or its
// supplement sheet of the extra dose times.

#include "print/weekly/feuilleliste.h"
#include "print/weekly/qrsemaine.h"
#include "print/weekly/semainierliste.h"

#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/minihtml.h"
#include "platform/report/colors.h"
#include "platform/report/fonts.h"
#include "platform/rtl/format.h"

#include <cmath>
#include <memory>

namespace {

using formulaire::etroite;
using formulaire::police;

/// Lines a compartment of the supplement shows.
constexpr int LignesSupplement = 6;

// The one-page list sheet on FeuilleListe: the constructor only lays out the header band (entete)
// and the detail band (jours); their beforePrint handlers fill them each time the engine prints a
// band.
class TQRSEMAINELISTE : public FeuilleListe {
public:
    TQRSEMAINELISTE(const ContexteFeuille &c, bool partiel, bool supplement)
        : FeuilleListe(c, partiel, supplement)
    {
        title = QStringLiteral("Semainier en liste");
        entete();
        jours();
    }

private:
    // The 57.5 mm page header: the drug table at the left, the period and identity lines to its
    // right, and under them the framed box of the lines given outside the organizer.
    void entete()
    {
        report::Band &h = pageHeader();
        h.name = QStringLiteral("QRBandeEntete");
        h.height = 57.5;
        // Table sizes in mm. The identity block's x comes from g.largeur(), so widening any column
        // here moves every element placed from x.
        TableauMedicaments::Geometrie g;
        g.rangee = 3.5;
        g.nom = 55;
        g.numero = 5;
        g.marques = 5;
        g.prise = 5;
        g.jour = 3.6;
        g.policeNom = etroite(8);
        m_tableau = std::make_unique<TableauMedicaments>(h, m_semaine, g);

        const double x = g.largeur() + 3;   // the identity block, right of the table
        // The printed week is seven days: the start day and the start day plus 6.
        h.addLabel(QStringLiteral("QRperiode"), x, 0, QString(), police(9, true)).onPrint = [this](QString &s) {
            const rtl::TDateTime j = m_semaine.JourDepartSemaine;
            s = rtl::DateToStr(j) + QStringLiteral(" - ") + rtl::DateToStr(j + 6);
        };
        lignesIdentite(h, {x, 3.5}, {x, 8.4}, true, {158, 0}, {178 - x, 5});
        // The photo spans 179 to 197 mm, so the text lines to its left stop at 178 (widths 178 -
        // x).
        m_photoEntete->setGeometry(179, 3.5, 18, 22);
        // Each line in a box of its own that stops short of the picture, the
        // colour disc and the page number, as they print.
        const report::FontSpec ligne = police(8);
        auto &pharmacie = ligneEntete(h, QStringLiteral("QRDBText32"), x, 13.4, 178 - x, police(9, true));
        pharmacie.onPrint = [this](QString &s) { s = m_entete.lignePharmacie(); };
        auto &naissance = ligneEntete(h, QStringLiteral("QRnaissance"), x, 17.2, 178 - x, ligne);
        naissance.onPrint = [this](QString &s) { s = m_entete.ligneNaissance(); };
        auto &service = ligneEntete(h, QStringLiteral("QRservice"), x, 20.4, 178 - x, ligne);
        service.onPrint = [this](QString &s) { s = m_entete.ligneService(); };
        h.addLabel(QStringLiteral("titreMedecin"), x, 23.6, QStringLiteral("Médecin :"), ligne);
        // Starts after the "Médecin :" caption (x + 14). Its width of 164 - x still ends the box
        // at 178.
        auto &medecin = ligneEntete(h, QStringLiteral("QRmedecin"), x + 14, 23.6, 164 - x, police(8, true));
        medecin.onPrint = [this](QString &s) { s = m_entete.medecin; };
        auto &prepare = ligneEntete(h, QStringLiteral("QRPrepare"), x, 26.8, 178 - x, ligne);
        prepare.onPrint = [this](QString &s) {
            // floor drops the time of day from the run time, so only the date is passed.
            s = m_entete.lignePreparation(std::floor(runDateTime()), UtilisateurCourant);
        };
        report::FontSpec italique = etroite(9);
        italique.italic = true;
        // Ends at 176, where the page number box starts, rather than at 178.
        auto &commentaire = ligneEntete(h, QStringLiteral("QRcommentaire"), x, 30, 176 - x, italique);
        commentaire.onPrint = [this](QString &s) { s = m_entete.commentaireCourt; };
        auto &no = h.add<report::PageNumberText>(QStringLiteral("QRnumeroPage"));
        no.prefix = QStringLiteral("Page ");
        no.font = police(8);
        no.alignment = Qt::AlignRight;
        no.setGeometry(176, 30, 12, 3.5);
        auto &disque = h.addShape(QStringLiteral("QRcouleurPatient"), report::ShapeKind::Circle, 191, 26.5, 6, 5.5);
        // These three elements were placed by other code, so they are fetched by name to serve as
        // lines or obstacles below.
        report::Element *etablissement = h.find(QStringLiteral("QRDBText5"));
        report::Element *patient = h.find(QStringLiteral("QRDBText1"));
        report::Element *partiel = h.find(QStringLiteral("QRpartiel"));
        // Recomputed at each header print, after the photo and the disc are set, so that each line
        // keeps within 197 mm and short of what prints beside it.
        auto bornes = [=, this, &pharmacie, &naissance, &service, &medecin, &prepare, &commentaire, &no, &disque] {
            borneLignes({etablissement, patient, &pharmacie, &naissance, &service, &medecin, &prepare}, 197,
                        {m_photoEntete, &disque, partiel});
            borneLignes({&commentaire}, 197, {&no, &disque});
        };

        // The box runs from the identity block to the page's right edge at 197 mm.
        const double largeur = 197 - x;
        h.addShape(QStringLiteral("cadreHP"), report::ShapeKind::Rectangle, x, 33.5, largeur, 23.8);
        report::FontSpec titre = etroite(8);
        titre.italic = true;
        titre.underline = true;
        h.addLabel(QStringLiteral("titreHP"), x + 1, 33.8, QStringLiteral("Autres prescriptions (Hors piluliers) :"),
                   titre);
        // The outside-organizer lines: those that hold, then how many others.
        auto &rich = h.add<report::RichText>(QStringLiteral("QRRich"));
        // Spans 37 to 57.1 mm, inside the box (33.5 + 23.8 = 57.3) and the 57.5 mm band.
        rich.setGeometry(x + 1, 37, largeur - 2, 20.1);
        rich.minSizePt = formulaire::PlancherTexte;

        // Runs for each page header, in this order: page counter, table slots, disc colour, photo,
        // line bounds, then the outside-organizer text.
        h.beforePrint = [this, &disque, &rich, bornes](report::Band &, bool &) {
            // Starts at 0, so the first header print is page 1.
            ++m_page;
            // Each header print lists the next fifteen slots.
            m_tableau->remplit(CasesParPage * (m_page - 1) + 1);
            disque.brush = report::storedColorOrWhite(m_entete.couleur);
            imageEntete(*m_photoEntete);
            bornes();
            // Fewer than 7 outside-organizer lines print at 9 pt; 7 or more drop to 7 pt.
            rich.font = police(LignesHorsPilulier(m_semaine.TabHP) < 7 ? 9 : 7);
            // The box is given in mm and scaled by unitMm(), with the floor size, so the text is
            // fitted to the box.
            rich.html = RichTexteHorsPilulier(LignesTexteHorsPilulier(m_semaine.TabHP), rich.font,
                                          QSizeF(rich.width, rich.height) * unitMm(), rich.minSizePt);
        };
    }

    // One detail band per staged day row: four compartments across the 197 mm width, each with a
    // frame, a title, the date, the patient and room, and its drug lines.
    void jours()
    {
        static const char *const titres[4] = {"MATIN", "MIDI", "SOIR", "NUIT"};
        report::Band &d = detail();
        d.name = QStringLiteral("QRdetail");
        d.height = 31.6;
        // 197 / 4 = 49.25 mm per compartment.
        const double larg = 197.0 / 4;
        for (int k = 1; k <= 4; ++k) {
            const double x = larg * (k - 1);
            const size_t i = size_t(k - 1);
            Elements &e = m_elements[i];
            // 0.8 mm narrower than the column, which leaves a gap between neighbouring frames.
            auto &cadre = d.addShape(QStringLiteral("cadre%1").arg(k), report::ShapeKind::Rectangle, x, 0.3,
                                     larg - 0.8, 31);
            cadre.penWidthPx = 1.5;
            d.addLabel(QStringLiteral("prise%1").arg(k), x + 1, 0.5,
                       m_supplement ? QStringLiteral(" ") : QLatin1String(titres[i]), police(9, true));
            d.addLabel(QStringLiteral("QRdate%1").arg(k), x + 13.5, 0.3, QString(), etroite(10, true)).onPrint
                = [this](QString &s) {
                      // DATEETIQ of the row being printed. The supplement shows the day name in
                      // capitals, the main sheet FormatDateSemainierListe.
                      const double jour = nombre(QStringLiteral("DATEETIQ"));
                      s = m_supplement ? rtl::FormatDateTime(QStringLiteral("ddd dd-m-yy"), jour).toUpper()
                                       : rtl::FormatDateTime(FormatDateSemainierListe, jour);
                  };
            // The patient, then room and bed; a name too long for its line
            // takes two over the room's box, the lines under it.
            formulaire::NomDeCase &patient = nomCompartiment(d, k, QRectF(x + 1, 4.6, 39, 3.8), larg - 2.8,
                                                             etroite(9, true));
            // Sits at 40.2 to 48 mm of the compartment, just right of the 39 mm patient box.
            auto &chambre = formulaire::boite(d, QStringLiteral("QRchambre%1").arg(k), x + 40.2, 4.9, 7.8, 3.4,
                                              QString(), police(7));
            chambre.alignment = Qt::AlignRight;
            chambre.minSizePt = formulaire::PlancherTexte;
            chambre.onPrint = [this](QString &s) {
                s = m_entete.imprimerChambreService ? m_entete.chambre + QLatin1Char(' ') + m_entete.lit
                                                    : QStringLiteral(" ");
            };
            patient.cache(chambre);
            m_nomsCompartiments[i] = &patient;
            PlaceCompartiment place;
            place.pieces = QRectF(x + 35.6, 0.5, 6, 4);
            place.manuel = QRectF(x + 42, 0.5, 5.8, 4);
            place.fond = QRectF(x + 1, 9.5, 46, 6);
            // Clear of the frame's stroke at the foot.
            place.lignes = QRectF(x + 1, 8.5, larg - 2.4, 22.4);
            place.barre = QRectF(x, 0.3, larg - 0.8, 31);
            place.policeLignes = etroite(6.5);
            place.policePieces = etroite(8, true);
            compartiment(d, k, place);
            // The picture and bar code of a compartment are created only in supplement mode, and
            // beforePrint reads them only in that mode.
            if (m_supplement) {
                e.image = &d.addPicture(QStringLiteral("QRImageP%1").arg(k), x + 42.2, 9.5, 5.8, 8);
                e.image->stretch = true;
                e.image->keepProportions = true;
                e.image->center = true;
                e.code = &d.add<report::Barcode>(QStringLiteral("QRcode%1").arg(k));
                e.code->setGeometry(x + 42.6, 8.8, 5, 22);
                e.code->bottomToTop = true;
            }
        }
        // Per day row: in supplement mode the compartment pictures are placed first, then the
        // compartments are filled.
        d.beforePrint = [this, larg](report::Band &, bool &) {
            if (m_supplement) {
                // The compartment pictures take a column of their own at the
                // right: the lines and a name on two lines keep left of it.
                std::array<report::Picture *, 4> images;
                std::array<report::Barcode *, 4> codes;
                for (size_t c = 0; c < 4; ++c) {
                    images[c] = m_elements[c].image;
                    codes[c] = m_elements[c].code;
                }
                imagesAlveoles(images, codes, nullptr);
                // A logoAlveole of 1 to 3 takes the picture column. The lines then narrow by 6 mm,
                // from 46.85 to 40.85.
                const bool colonne = m_entete.logoAlveole >= 1 && m_entete.logoAlveole <= 3;
                for (size_t c = 0; c < 4; ++c) {
                    m_elements[c].lignes->width = colonne ? larg - 8.4 : larg - 2.4;
                    m_nomsCompartiments[c]->largeurDeux(colonne ? larg - 8.4 : larg - 2.8);
                }
            }
            // A supplement compartment shows 6 lines, a main sheet compartment 9.
            remplitCompartiments(m_supplement ? LignesSupplement : LignesParPage);
        };
    }

    std::unique_ptr<TableauMedicaments> m_tableau;
    std::array<formulaire::NomDeCase *, 4> m_nomsCompartiments{};
};

} // namespace

// The sheet for one page (c.page) of the list model, or for its supplement.
std::unique_ptr<report::Report> CreeTQRSEMAINELISTE(const ContexteFeuille &c, bool partiel, bool supplement)
{
    return std::make_unique<TQRSEMAINELISTE>(c, partiel, supplement);
}
