// TQRBiogaran1: one page of the "Modèle Biogaran" filling plan, laid out for
// the lab's organizer, or its sheet of the extra dose times.

#include "print/weekly/qrtableau.h"

#include "print/weekly/feuilleliste.h"
#include "print/weekly/qrsemaine.h"
#include "print/weekly/semainierliste.h"

#include "data/dosetexts.h"
#include "data/globals.h"
#include "platform/report/colors.h"
#include "platform/rtl/format.h"
#include "platform/settings/keystore.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <memory>

using formulaire::etroite;
using formulaire::police;

QString TexteQRCodeLabo(const QString &repApplication)
{
    const QString fichier = QDir(repApplication).filePath(QStringLiteral("serveurs.ini"));
    if (repApplication.isEmpty() || !QFileInfo::exists(fichier))
        return QString();
    const settings::KeyStore serveurs(fichier, QStringLiteral("Biogaran"));
    return serveurs.readString(QStringLiteral("qrcode")).trimmed();
}

namespace {

/// Lines a compartment shows on a page, in the supplement.
constexpr int LignesLabo = LignesParPage;
constexpr int LignesLaboSupplement = 6;
/// Characters of a line, prefixes included.
constexpr int CoupeLabo = 50;
constexpr int CoupeLaboSupplement = 40;

/// Where a compartment stands, in millimetres from the band's left: its
/// lines, and its turned caption and date beside it, as the lab's organizer
/// has them (morning and noon face each other, then evening and night).
struct PlaceLabo {
    double gauche, largeur;
    double legende, hauteurLegende;
};
constexpr PlaceLabo Places[4] = {
    {1.2, 42.4, 44.6, 10.4},
    {55.0, 42.4, 49.6, 10.4},
    {99.4, 42.4, 142.4, 10.4},
    {153.4, 42.4, 147.4, 10.4},
};
const char *const Legendes[4] = {"MATIN", "MIDI", "SOIR", "NUIT"};

class TQRBiogaran1 : public FeuilleListe {
public:
    TQRBiogaran1(const ContexteFeuille &c, bool partiel, bool supplement) : FeuilleListe(c, partiel, supplement)
    {
        title = QStringLiteral("Modèle Biogaran");
        entete();
        jours();
    }

protected:
    void preparation() override { m_qrcode = TexteQRCodeLabo(RepApplication); }

private:
    void entete()
    {
        report::Band &h = pageHeader();
        h.name = QStringLiteral("QRBandeEntete");
        // Seven day rows fit under it.
        h.height = 60;
        // Eleven drugs, by name only: no numbers, no marks; a long name takes two lines.
        TableauMedicaments::Geometrie g;
        g.rangees = 11;
        g.titre = 4.3;
        g.rangee = 5;
        g.numero = 0;
        g.marques = 0;
        g.nom = 41;
        g.prise = 5;
        g.jour = 3.4;
        g.policeNom = etroite(7.5);
        g.policeQuantite = etroite(7.5);
        m_tableau = std::make_unique<TableauMedicaments>(h, m_semaine, g);

        // The drugs outside the organizer.
        const double xHP = g.largeur() + 2, largeurHP = 48;   // the name beside it takes two lines of 80 characters
        report::FontSpec titre = etroite(8);
        titre.italic = true;
        titre.underline = true;
        h.addLabel(QStringLiteral("titreHP"), xHP, 0, QStringLiteral("Autres prescriptions (Hors piluliers) :"), titre);
        auto &rich = h.add<report::RichText>(QStringLiteral("QRRich"));
        rich.setGeometry(xHP, 4.4, largeurHP, 55);
        rich.minSizePt = formulaire::PlancherTexte;

        // The patient, right-aligned.
        const double x = xHP + largeurHP + 1, largeur = 197 - x;
        // A long name on two lines, narrow, before it gets smaller.
        auto &patient = m_nomEntete.declare(h, QStringLiteral("QRpatient"), QRectF(x, 1.3, largeur, 5), largeur,
                                            police(11, true));
        patient.alignment = Qt::AlignRight;
        patient.onPrint = [this](QString &s) { s = m_entete.nomPrenom(); };
        auto &pharmacie = formulaire::boite(h, QStringLiteral("QRpharmacie"), x, 6.8, largeur, 4, QString(),
                                            etroite(9, true));
        pharmacie.alignment = Qt::AlignRight;
        pharmacie.minSizePt = formulaire::PlancherTexte;
        pharmacie.onPrint = [this](QString &s) { s = m_entete.lignePharmacie(); };
        h.addLabel(QStringLiteral("QRperiode"), x, 12.2, QString(), police(9, true)).onPrint = [this](QString &s) {
            const rtl::TDateTime j = m_semaine.JourDepartSemaine;
            s = rtl::DateToStr(j) + QStringLiteral(" - ") + rtl::DateToStr(j + 6);
        };
        auto &no = h.add<report::PageNumberText>(QStringLiteral("QRnumeroPage"));
        no.prefix = QStringLiteral("Page ");
        no.font = police(8);
        no.alignment = Qt::AlignRight;
        no.setGeometry(197 - 15, 12, 15, 3.5);
        h.addLabel(QStringLiteral("titreMedecin"), x, 16.5, QStringLiteral("Médecin :"), police(8));
        // Down to the comment's line: a long name takes two lines.
        auto &medecin = formulaire::boite(h, QStringLiteral("QRmedecin"), x + 14, 16.3, largeur - 25, 5.1, QString(),
                                          etroite(8, true));
        medecin.minSizePt = formulaire::PlancherTexte;
        medecin.wordWrap = true;
        medecin.onPrint = [this](QString &s) { s = m_entete.medecin; };
        report::FontSpec italique = etroite(8);
        italique.italic = true;
        auto &commentaire = formulaire::boite(h, QStringLiteral("QRcommentaire"), x, 21.5, largeur - 12, 3.6,
                                              QString(), italique);
        commentaire.minSizePt = formulaire::PlancherTexte;
        commentaire.onPrint = [this](QString &s) { s = m_entete.commentaireCourt; };
        // The lab's address as a QR Code, when the pharmacy configured one.
        auto &qr = h.add<report::Barcode>(QStringLiteral("QRCode"));
        qr.kind = report::BarcodeKind::QrCode;
        qr.setGeometry(197 - 10, 17.8, 10, 10);
        // Under the QR Code.
        auto &p = h.addLabel(QStringLiteral("QRpartiel"), 197 - 24, 28.2, QStringLiteral(" Partiel "), etroite(9, true));
        p.transparent = false;
        p.background = QColor(255, 255, 0);
        p.setFramed(true);
        p.visible = m_partiel;

        h.beforePrint = [this, &rich, &qr](report::Band &, bool &) {
            ++m_page;
            // Each header print lists the next eleven slots.
            m_tableau->remplit(11 * (m_page - 1) + 1);
            m_nomEntete.place(m_entete.nomPrenom());
            rich.font = etroite(LignesHorsPilulier(m_semaine.TabHP) < 7 ? 9 : 7);
            rich.html = RichTexteHorsPilulier(LignesTexteHorsPilulier(m_semaine.TabHP), rich.font,
                                          QSizeF(rich.width, rich.height) * unitMm(), rich.minSizePt);
            qr.text = m_qrcode;
            qr.visible = !m_qrcode.isEmpty();
        };
    }

    void jours()
    {
        report::Band &d = detail();
        d.name = QStringLiteral("QRdetail");
        d.height = 31;
        const std::array<QImage, 4> pictos = m_pictos;
        for (int k = 1; k <= 4; ++k) {
            const size_t i = size_t(k - 1);
            const PlaceLabo &pl = Places[i];
            d.addShape(QStringLiteral("cadre%1").arg(k), report::ShapeKind::Rectangle, pl.gauche - 0.6, 0.3,
                       pl.largeur + 1.2, 30.4);
            // A name too long for its line takes two (three at the floor
            // would not leave the lines their room) over the pictogram.
            formulaire::NomDeCase &nom = nomCompartiment(d, k, QRectF(pl.gauche, 1, pl.largeur - 6, 3.8), pl.largeur - 0.4,
                                                         etroite(9, true));
            auto &picto = d.addPicture(QStringLiteral("QRpicto%1").arg(k), pl.gauche + pl.largeur - 4.8, 0.6, 4.6, 4.6);
            picto.stretch = true;
            picto.keepProportions = true;
            picto.image = m_supplement ? QImage() : pictos[i];
            nom.cache(picto);
            // The turned caption and date, read from top to bottom.
            auto &legende = formulaire::boite(d, QStringLiteral("QRlegende%1").arg(k), pl.legende, 5.8, 4.6,
                                              pl.hauteurLegende, m_supplement ? QStringLiteral(" ") : QLatin1String(Legendes[i]),
                                              etroite(9, true));
            legende.rotation = 270;
            legende.minSizePt = formulaire::PlancherTexte;
            auto &date = formulaire::boite(d, QStringLiteral("QRdate%1").arg(k), pl.legende, 16.6, 4.6, 13.8, QString(),
                                           etroite(9, true));
            date.rotation = 270;
            date.minSizePt = formulaire::PlancherTexte;
            date.keepWhole = true;
            date.onPrint = [this](QString &s) {
                s = rtl::FormatDateTime(QStringLiteral("ddd dd mm"), nombre(QStringLiteral("DATEETIQ"))).toUpper();
            };
            const double droite = pl.gauche + pl.largeur;
            PlaceCompartiment place;
            place.fond = QRectF(pl.gauche, 8.2, pl.largeur - 1, 4);
            place.lignes = QRectF(pl.gauche, 5.3, pl.largeur - 0.4, 20.5);
            place.barre = place.lignes;
            place.pieces = QRectF(droite - 10, 26.1, 4.6, 4.4);
            place.manuel = QRectF(droite - 5, 26.1, 4.6, 4.4);
            place.policeLignes = police(m_supplement ? 6 : 5);
            place.plancherLignes = 4;
            place.policePieces = etroite(8);
            compartiment(d, k, place);
        }
        d.beforePrint = [this](report::Band &, bool &) {
            remplitCompartiments(m_supplement ? LignesLaboSupplement : LignesLabo,
                                 m_supplement ? CoupeLaboSupplement : CoupeLabo);
        };
    }

    QString m_qrcode;
    std::unique_ptr<TableauMedicaments> m_tableau;
    formulaire::NomDeCase m_nomEntete;
};

} // namespace

std::unique_ptr<report::Report> CreeTQRBiogaran1(const ContexteFeuille &c, bool partiel, bool supplement)
{
    return std::make_unique<TQRBiogaran1>(c, partiel, supplement);
}
