#pragma once
// What every report form shares: its fonts, the text in a box of its own,
// reading a column without fuss, and the patient header block that the
// weekly sheets, the monthly and sequential cards and the reports print.
//
// A form reads what its bands show once, as it starts, into a plain struct,
// and each element prints from that struct:
//
//   onStart = [this] { m_entete = formulaire::LitEntete(m_dm, true); };
//   h.addLabel("QRDBText5", 0, 0, {}, formulaire::police(14, true)).onPrint =
//       [this](QString &s) { s = m_entete.etablissement(); };

#include "platform/report/report.h"
#include "platform/rtl/datetime.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

class TDatamodule1;
namespace db { class Dataset; }

namespace formulaire {

/// The smallest size a text of a filling plan may shrink to so that it
/// stays whole in its box (compartment contents, outside-organizer lines).
inline constexpr double PlancherTexte = 6;

/// Arial (printed in Liberation Sans).
report::FontSpec police(double pt, bool gras = false, bool italique = false);
/// Arial Narrow (Liberation Sans Narrow).
report::FontSpec etroite(double pt, bool gras = false);
/// Courier New (Liberation Mono): columns of figures that must line up.
report::FontSpec fixe(double pt, bool gras = false);

/// A text in a box of its own: fixed size (no autosize), aligned in it.
report::Label &boite(report::Band &b, const QString &nom, double gauche, double haut, double largeur,
                     double hauteur, const QString &texte, const report::FontSpec &f);

/// The height a wrapped text takes in a box `largeur` wide and at most
/// `hauteurMax` high, laid out as the engine lays it (the largest size, down
/// to the plan's floor, whose lines hold): the height of its lines, or
/// hauteurMax when no size holds it.
double HauteurTexte(const QString &texte, const report::FontSpec &f, double largeur, double hauteurMax);
/// The same for rich text (the sheets' coloured lines), laid out as the
/// engine lays it: the height of its lines at the largest size, down to the
/// plan's floor, that holds in hauteurMax, or hauteurMax when none does.
double HauteurRichTexte(const QString &html, const report::FontSpec &f, double largeur, double hauteurMax);
/// Two lines of a font at the plan's floor.
double DeuxLignes(const report::FontSpec &f);

/// A resident's name at the top of a compartment or a card: on one line of
/// its box when it holds there (smaller as it must, down to the plan's
/// floor), else broken on two lines at most, in the plain narrow face of
/// its font (three when two cannot hold it at the floor; past three lines the
/// engine cuts it at a word, textfit.h), in a wider, taller box laid over the
/// neighbours it hides (the room and bed, which the page header shows too).
/// The sheet moves what stands under the name down by what place() returns,
/// so a long name never crosses into another box.
///
///   m_nom.declare(d, "QRpatient1", QRectF(x + 1, 4.6, 39, 3.8), 46, etroite(9, true));
///   m_nom.cache(chambre);
///   ... before the band prints:
///   const double plusBas = m_nom.place(m_entete.nomPrenom());
class NomDeCase {
public:
    /// Declares the name's box on the band; `largeurDeux` is its width on two lines.
    report::Label &declare(report::Band &b, const QString &nom, const QRectF &ligne, double largeurDeux,
                           const report::FontSpec &f);
    /// An element hidden while the name takes two lines.
    void cache(report::Element &e) { m_caches.push_back(&e); }
    /// Lays the name out in the label's current font, its box `decalage` mm
    /// lower than declared; returns how much lower (mm) what stands under it
    /// goes. What stands under it may leave it no more than `plusBasMax` mm
    /// (the lines of a full compartment): the name then takes the lines that
    /// room holds, or, when it holds fewer than two, one line as wide as two
    /// would be; as large as it holds there, then cut after a whole word and
    /// marked "…". A name that even three lines at the floor cannot hold is
    /// cut the same way.
    double place(const QString &texte, double decalage = 0,
                 double plusBasMax = std::numeric_limits<double>::infinity());
    report::Label *label() const { return m_label; }
    /// The width of the name on two lines, from now on.
    void largeurDeux(double largeur) { m_largeurDeux = std::max(largeur, m_ligne.width()); }

private:
    report::Label *m_label = nullptr;
    QString m_famille;
    bool m_gras = false;
    QRectF m_ligne;
    double m_largeurDeux = 0;
    std::vector<report::Element *> m_caches;
};

/// A resident's name on a label, in a form of any design unit (`unite` mm a
/// unit): on its line (`ligne`, design units) in its font, smaller as it
/// must down to `plancher`; else broken on two lines or three in the plain
/// narrow face of its font, in a box as wide and `hauteurPlusieurs` high, as
/// large as they hold; what even that cannot hold is cut at a word and
/// marked (the label always prints). True when the name takes several lines.
bool PlaceNomEtiquette(report::Label &l, const QString &texte, const report::FontSpec &f, const QRectF &ligne,
                       double hauteurPlusieurs, double unite, double plancher);

/// A column of a cursor's current row: empty (0, false) when the cursor is
/// closed, empty or has no such column. Never throws.
QString texte(db::Dataset &ds, const QString &colonne);
qint64 entier(db::Dataset &ds, const QString &colonne);
double reel(db::Dataset &ds, const QString &colonne);
bool option(db::Dataset &ds, const QString &colonne);

/// The patient and the dossier as the header of a sheet shows them, read
/// once when the form starts.
struct Entete {
    // The patient (T_PATIENT).
    QString nom, prenom, chambre, lit, service, medecin, commentaireCourt, identifiant, sexe;
    rtl::TDateTime dateNaissance = 0;
    qint64 couleur = 0;
    std::array<int, 8> hor{};      // HOR1 .. HOR8
    QImage photo;                  // PHOTOPATIENT, when asked for

    // The dossier (T_MISC).
    QString resnom, pharmacie, logoDossier;
    bool inverse = false;                  // INVSERNOMETETS: the patient's name on top
    bool imprimerNomPharmacie = false;     // IMPRIMERNOMPHARMACIE
    bool imprimerNaissanceSexe = false;    // IMPRIMERNAISSANCESEXE
    bool imprimerChambreService = false;   // IMPRIMERCHAMBRESERVICE
    bool imprimerDatePreparation = false;  // IMPRIMERDATEPREPARATION
    int logoEntete = 0, logoAlveole = 0;   // LOGOENTETE, LOGOALVEOLE

    /// "NOM Prénom".
    QString nomPrenom() const { return nom + QLatin1Char(' ') + prenom; }
    /// First line of the header: the establishment, or the patient when the dossier swaps them.
    QString etablissement() const { return inverse ? nomPrenom() : resnom; }
    /// Second line: the patient, or the establishment.
    QString patient() const { return inverse ? resnom : nomPrenom(); }
    /// The pharmacy's name, or a blank when the dossier does not print it.
    QString lignePharmacie() const;
    /// "F - Née le 01/02/1930", "M - Né le  -"; a blank when the dossier does not print it.
    QString ligneNaissance() const;
    /// "Service : X Chambre : 12 A"; a blank when the dossier does not print it.
    QString ligneService() const;
    /// "Chambre : 12   Lit : A".
    QString chambreLit() const;
    /// "Préparé le <date> par <user>" when the dossier prints it, else a blank.
    QString lignePreparation(rtl::TDateTime jour, const QString &utilisateur) const;
};

/// Reads the header from the shared patient cursor (where the print window
/// positioned it) and the dossier's options; the photo only when asked.
Entete LitEntete(TDatamodule1 &dm, bool avecPhoto);
/// The same from any patient and options cursors.
Entete LitEntete(db::Dataset &patient, db::Dataset &misc, bool avecPhoto);

} // namespace formulaire
