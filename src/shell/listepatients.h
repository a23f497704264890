#pragma once
// The logic of the patient list of the main window: the text of the list
// query (fixed pieces, the chosen service and doctor bound as values), the
// sort orders of the column titles, the filter lists, the colours and texts
// of the treatment grid's drawn cells, and the deletion of a patient.

#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

class TDatamodule1;

/// Colour of a colour value (bytes blue, green, red from high to low).
QColor CouleurValeur(qint64 valeur);

/// The sort order at each start.
inline const QString OrdreTriDefaut = QStringLiteral("Nom,prenom");

/// The current lines of one patient (parameter noPat), in their order. A
/// line is current while its NUMEROORDO is empty (NULL counts as empty).
inline const QString TexteQPresc = QStringLiteral(
    "Select * From T_prescription\nwhere Nopatient = :noPat\nand coalesce(numeroordo, '') = ''\norder by ordre");

/// What the list shows.
struct FiltrePatients {
    bool cacherInactifs = true;
    QString service;   // empty: every service
    QString medecin;   // empty: every doctor
    QString ordre = OrdreTriDefaut;
};

/// A query text as lines, with the values its parameters take.
struct RequetePatientsSql {
    QStringList lignes;
    QVariantMap params;
    QString texte() const { return lignes.join(QLatin1Char('\n')); }
    /// Every line but the last (the order), for windows that start from the selection.
    QStringList selection() const { return lignes.mid(0, lignes.size() - 1); }
};

/// "select * from T_patient", the filter lines, then "order by ..." always last,
/// its names, services and doctors in French order (db::ParNom). An order
/// that is not one of the column orders is replaced by the default.
RequetePatientsSql RequetePatients(const FiltrePatients &filtre);

/// The order given by a click on the title of a column of that field; nothing
/// for the unnamed columns (the list keeps its order).
std::optional<QString> OrdreDeColonne(const QString &champ);

/// Widths of the patient list's columns for a grid of that inner width: the
/// room number, the inactive mark and the colour keep theirs; surname, first
/// name, service and doctor share the rest (3 : 2 : 1.5 : 1.5), never below
/// their first widths (name 80, first name 80, service 80, doctor 80).
std::array<int, 7> LargeursColonnesPatients(int largeur);

/// The filter lists: distinct non-empty services and doctors, upper-cased, in
/// the order of their first appearance, at most 500 of each. Beside each
/// entry, its spelling as first found: the value the filter binds, since
/// the dossier's text comparison ignores the case of plain letters only
/// ("L'Orée" would not match "L'ORÉE").
struct ListesFiltres {
    static constexpr int Maximum = 500;
    QStringList services;
    QStringList medecins;
    QStringList servicesSaisis;
    QStringList medecinsSaisis;
};
ListesFiltres ReCupservices(db::Dataset &patients);

/// One current line of a treatment, as the drawn cells need it.
struct LigneTraitement {
    QString nomMed;
    rtl::TDateTime dateDebut = 0;
    rtl::TDateTime dateFin = 0;
    rtl::TDateTime dateVerification = 0;
    bool horsPilulier = false;
    bool auBesoin = false;
    bool manuel = false;
    double qte5 = 0;
    int codage = 0;   // CODAGEPRESCRIPTION

    static LigneTraitement DeLigne(db::Dataset &presc);
};

/// What a drawn cell of the treatment grid shows: a fill (invalid: none), a
/// text and its colour.
struct CelluleTraitement {
    QColor fond;
    QString texte;
    QColor encre = Qt::black;
    bool dessinee = false;   // false: the column shows its field as it is
};

/// Columns of the treatment grid.
enum ColonneTraitement {
    ColBande = 0, ColMedicament, ColDebut, ColFin, ColMatin, ColMidi, ColSoir, ColCoucher,
    ColAutre, ColHP, ColRythme, ColVerif, NbColonnesTraitement
};

CelluleTraitement RegleCelluleTraitement(int colonne, const LigneTraitement &ligne, rtl::TDateTime aujourdhui);

/// Deletes the patient and the patient's current lines in one transaction,
/// with the audit line "Suppression patient " + name. Archived lines,
/// treatments and print history stay. False when the patient is not found.
/// A database error rolls everything back and reaches the caller.
bool SupprimePatient(TDatamodule1 &dm, qint64 noPatient);
