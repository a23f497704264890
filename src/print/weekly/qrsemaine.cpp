// TQRSEMAINE and TQRsupplement: the by-number filling plan and the sheet of
// the extra dose times.

#include "print/weekly/qrsemaine.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/minihtml.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "print/weekly/feuillesemaine.h"
#include "print/weekly/feuillesupplement.h"
#include "print/common/formulaire.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cmath>

namespace {

using formulaire::police;

// ------------------------------------------------------------ TQRSEMAINE

class TQRSEMAINE : public FeuilleSemaine {
public:
    TQRSEMAINE(const ContexteFeuille &c, bool partiel) : FeuilleSemaine(c, partiel)
    {
        title = QStringLiteral("Semainier par numéro");
        const QImage piler = PictoPiler();
        const QImage hp = PictoHorsPilulier();

        // Page header.
        report::Band &h = pageHeader();
        h.name = QStringLiteral("QRBand1");
        enteteParNumero(h, false);

        // Detail band: one day row of four compartments.
        report::Band &d = detail();
        d.name = QStringLiteral("QRdetail");
        // The band is 27 mm high so that each frame, drawn from 0.5 mm with a height of 26 mm,
        // ends at 26.5 mm and stays inside the row.
        d.height = 27;
        static const char *const titres[4] = {"MATIN", "MIDI", "SOIR", "COUCHER"};
        // Each of the four compartments gets a quarter of the 197 mm width, 49.25 mm, so
        // compartment 3 starts at x = 98.5; each frame is 0.8 mm narrower than its quarter,
        // leaving a gap before the next one.
        const double larg = 197.0 / 4;
        for (int k = 1; k <= 4; ++k) {
            const double x = larg * (k - 1);
            const size_t i = size_t(k - 1);
            auto &cadre = d.addShape(QStringLiteral("cadre%1").arg(k), report::ShapeKind::Rectangle, x, 0.5,
                                     larg - 0.8, 26);
            cadre.penWidthPx = 1.5;
            auto &t = d.addLabel(QStringLiteral("prise%1").arg(k), x + 1, 1, QLatin1String(titres[i]), police(8, true));
            t.transparent = false;
            t.background = QColor(225, 225, 225);
            d.addLabel(QStringLiteral("QRdate%1").arg(k), x + 1, 4.2, QString(), police(8, true)).onPrint
                = [this](QString &s) {
                      s = rtl::FormatDateTime(FormatDateSemainierNumero, nombre(QStringLiteral("DATEETIQ")));
                  };
            // The name, with the room under it when both fit, in the text
            // column left of the picture and the code.
            auto &nom = nomAlveole(d, QStringLiteral("QRpatient%1").arg(k), x + 1, 7.4, 32, 7.5,
                                   ChambreAlveole::Toujours);
            // The slot numbers of the drugs to put in: every one of them is
            // printed, above the pictograms of the row under them.
            auto &contenu = formulaire::boite(d, QStringLiteral("QRDBdetail%1").arg(k), x + 1, 15, 32, 6.4,
                                              QString(), police(9, true));
            contenu.wordWrap = true;
            contenu.minSizePt = formulaire::PlancherTexte;
            contenu.keepWhole = true;
            // Shows "Pr : " followed by the slot numbers of DETAILk when there are any. Otherwise
            // it shows "Voir Mensuel" when entry k-1 of hor is above 1, and "NEANT" when it is
            // not.
            contenu.onPrint = [this, k](QString &s) {
                const QString detail = champ(QStringLiteral("DETAIL%1").arg(k));
                if (!detail.isEmpty())
                    s = QStringLiteral("Pr : ") + detail;
                else
                    s = m_entete.hor[size_t(k - 1)] > 1 ? QStringLiteral("Voir Mensuel") : QStringLiteral("NEANT");
            };
            auto &cpt = d.addLabel(QStringLiteral("QRcpt%1").arg(k), x + 1, 22.5, QString(), police(8, true));
            cpt.onPrint = [this, k, &cpt](QString &s) {
                const double n = nombre(QStringLiteral("NBCACHET%1").arg(k));
                if (champ(QStringLiteral("DETAIL%1").arg(k)).contains(MarqueQuantiteInconnue))
                    s = QStringLiteral("??");
                else
                    s = rtl::FormatFloat(QStringLiteral("#.##"), n);
                cpt.font.sizePt = n == std::trunc(n) ? 8 : 6;
            };
            auto &marque = d.addPicture(QStringLiteral("QRHP%1").arg(k), x + 9, 21.5, 4.5, 4.5);
            marque.stretch = true;
            auto &pil = d.addPicture(QStringLiteral("QRpiler%1").arg(k), x + 15, 21, 5, 5);
            pil.stretch = true;
            // The picture spans x+33.5 to x+47.5 and the code spans x+36 to x+47.5, both right of
            // the 32 mm text column that ends at x+33.
            auto &im = d.addPicture(QStringLiteral("QRImageP%1").arg(k), x + 33.5, 5, 14, 15);
            im.stretch = true;
            im.keepProportions = true;
            im.center = true;
            auto &code = d.add<report::Barcode>(QStringLiteral("QRcode%1").arg(k));
            code.setGeometry(x + 36, 1.5, 11.5, 24.5);
            // Drawn across almost the whole compartment; it is shown only when DETAILk is empty,
            // i.e. when the compartment reads NEANT or Voir Mensuel.
            code.bottomToTop = true;
            auto &barre = d.addShape(QStringLiteral("QRBarre%1").arg(k), report::ShapeKind::Diagonal, x, 1.6, 40.5,
                                     24.5);
            barre.penWidthPx = 2;
            // Stores pointers to items owned by the band, so that the row's beforePrint can change
            // them for each day.
            m_alveoles[i] = {&marque, &pil, &im, &code, &barre, &nom};
        }
        d.beforePrint = [this, hp, piler, larg](report::Band &, bool &) {
            // The pictures and codes are filled first, because elargitNomAlveole is passed the
            // picture and code of each compartment to judge whether they print.
            std::array<report::Picture *, 4> images;
            std::array<report::Barcode *, 4> codes;
            for (size_t c = 0; c < 4; ++c) {
                images[c] = m_alveoles[c].image;
                codes[c] = m_alveoles[c].code;
            }
            imagesAlveoles(images, codes, &m_pictos);
            // A name too long for the text column takes the compartment's
            // width where neither its picture nor its code prints.
            for (Alveole &a : m_alveoles)
                elargitNomAlveole(*a.nom, 32, larg - 2.8, {a.image, a.code});

            // Crush pictograms where a drug to crush is given that day at that dose time.
            const std::array<bool, 4> piler4 = pilerDuJour();
            for (size_t c = 0; c < 4; ++c) {
                m_alveoles[c].piler->image = piler4[c] ? piler : QImage();
                const QString obs = champ(QStringLiteral("OBS%1").arg(c + 1));
                // The outside-organizer mark is shown only when OBSk is exactly "HP"; any other
                // text leaves the picture empty.
                m_alveoles[c].hp->image = obs == QLatin1String("HP") ? hp : QImage();
                m_alveoles[c].barre->visible = champ(QStringLiteral("DETAIL%1").arg(c + 1)).isEmpty();
            }
        };
    }

private:
    // The items of one compartment that change from row to row; the pointers stay null until the
    // constructor sets them.
    struct Alveole {
        report::Picture *hp = nullptr, *piler = nullptr, *image = nullptr;
        report::Barcode *code = nullptr;
        report::Shape *barre = nullptr;
        report::Label *nom = nullptr;
    };
    std::array<Alveole, 4> m_alveoles{};
};

// --------------------------------------------------------- TQRsupplement

class TQRsupplement : public FeuilleSupplement {
public:
    TQRsupplement(const ContexteFeuille &c, bool partiel) : FeuilleSupplement(c, partiel)
    {
        title = QStringLiteral("Suppléments");

        report::Band &h = pageHeader();
        // The band is 88 mm high; the drug list starts at 35.5 mm, under the identity lines and
        // the comment.
        h.height = 88;
        // The identity on the left, the title and the period in the middle,
        // the header picture at the right end: none runs into another.
        lignesIdentite(h, {0, 0}, {0, 6.2}, false, {120, 18}, {118, 5.8});
        // Moves the header picture so that its right edge sits on the 197 mm line, whatever width
        // lignesIdentite gave it.
        m_photoEntete->left = 197 - m_photoEntete->width;
        h.addLabel(QStringLiteral("titre"), 120, 3, QStringLiteral("Suppléments"), police(20, true));
        h.addLabel(QStringLiteral("QRperiode"), 120, 12, QString(), police(10, true)).onPrint = [this](QString &s) {
            // Spans seven days: a start day D prints as "D - D+6".
            const rtl::TDateTime j = m_semaine.JourDepartSemaine;
            s = rtl::DateToStr(j) + QStringLiteral(" - ") + rtl::DateToStr(j + 6);
        };
        const report::FontSpec ligne = police(9);
        auto &chambre = ligneEntete(h, QStringLiteral("QRchambre"), 0, 12, 118, ligne);
        chambre.onPrint = [this](QString &s) {
            // A single space is printed when the dossier does not ask for the room and the
            // service.
            s = m_entete.imprimerChambreService ? m_entete.chambreLit() : QStringLiteral(" ");
        };
        auto &service = ligneEntete(h, QStringLiteral("QRservice"), 0, 16, 118, ligne);
        service.onPrint = [this](QString &s) {
            s = m_entete.imprimerChambreService ? QStringLiteral("Service : ") + m_entete.service
                                                : QStringLiteral(" ");
        };
        h.addLabel(QStringLiteral("titreMedecin"), 0, 20, QStringLiteral("Médecin :"), ligne);
        // Starts 16 mm in, after the "Médecin :" title, and is 102 mm wide, so it ends at 118 mm
        // like the other identity lines.
        auto &medecin = ligneEntete(h, QStringLiteral("QRmedecin"), 16, 20, 102, ligne);
        medecin.onPrint = [this](QString &s) { s = m_entete.medecin; };
        auto &prepare = ligneEntete(h, QStringLiteral("QRPrepare"), 0, 24, 118, ligne);
        prepare.onPrint = [this](QString &s) {
            // The floor drops the time of day from the run time, so only the date is passed on.
            s = m_entete.lignePreparation(std::floor(runDateTime()), UtilisateurCourant);
        };
        // Under the picture, the sheet's width.
        auto &commentaire = ligneEntete(h, QStringLiteral("QRcommentaire"), 0, 28, 197, police(9, true));
        commentaire.onPrint = [this](QString &s) { s = m_entete.commentaireCourt; };
        StyleListe style;
        // One title per dose time, plus one for the other times, with the supplement's dosage
        // layout.
        style.titresPrises = QStringLiteral("Mat  Midi Soir Couc Autr.");
        style.posologieSupplement = true;
        listeMedicaments(h, 35.5, style);

        // Runs before each page header: it counts the page and sets the header picture again.
        h.beforePrint = [this](report::Band &, bool &) {
            ++m_page;
            imageEntete(*m_photoEntete);
        };
    }
};

} // namespace

std::unique_ptr<report::Report> CreeTQRSEMAINE(const ContexteFeuille &c, bool partiel)
{
    return std::make_unique<TQRSEMAINE>(c, partiel);
}

std::unique_ptr<report::Report> CreeTQRsupplement(const ContexteFeuille &c, bool partiel)
{
    return std::make_unique<TQRsupplement>(c, partiel);
}

// The closure keeps partiel by value; each call with a context builds a new by-number sheet.
FabriqueFeuille FabriqueSemaine(bool partiel)
{
    return [partiel](const ContexteFeuille &c) { return CreeTQRSEMAINE(c, partiel); };
}

FabriqueFeuille FabriqueSupplement(bool partiel)
{
    // Like FabriqueSemaine, but each call builds a new supplement sheet.
    return [partiel](const ContexteFeuille &c) { return CreeTQRsupplement(c, partiel); };
}
