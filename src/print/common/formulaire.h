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
#include <QString>

#include <array>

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
