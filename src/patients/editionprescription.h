#pragma once
// The rules of the window "Prescription" over the line it edits, kept apart
// from the widgets: dates, rhythm panels and day boxes, flags, the drug
// chosen, scanned or swapped for an equivalent, and the checks of "&Ok".
//
//   EditionPrescription e;
//   e.Ligne = LignePrescription::Lit(dm.ADOprescription);
//   e.ScanDatamatrix(dib.ADOMyConnection);   // asks the code, fills the batch rows
//   e.Valide();                               // the checks of "&Ok"
//   e.Ligne.Ecrit(dm.ADOprescription);
//
// Messages, questions and beeps go through ui::prompts().

#include "patients/ligneprescription.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace db { class Connection; class Dataset; }
class TDataModuleDib;

/// One entry of the rhythm drop-down and the code it stores.
struct EntreeRythme {
    QString libelle;
    int code;
};

/// The panel of the rhythm drop-down shown for a code.
enum class PanneauRythme {
    Aucun,
    CasesJours,        // codes 0, 15, 16: the day boxes
    TousLesX,          // 17: "Prescription tous les " N "jours"
    DonnerNePasDonner, // 18: N days given, E days not
    JourDuMois,        // 19: the N-th day of the month every E months
    XiemeJour,         // 20: the N-th weekday E of each month
};

/// A day box of the panel "Posologie": its caption and whether it shows.
struct CaseJour {
    QString libelle;
    bool visible = true;
};

class EditionPrescription {
public:
    LignePrescription Ligne;
    /// The picture of the drug (SURPRISE180, JPEG), empty: none.
    QByteArray PhotoMedicament;

    // --- Rhythm -------------------------------------------------------------
    /// The 19 entries of the drop-down, in order (codes 2 and 3 are not offered).
    static const std::vector<EntreeRythme> &EntreesRythme();
    /// Index of a code in EntreesRythme(); -1 when it is not offered.
    static int IndexRythme(int code);
    static PanneauRythme PanneauDuCode(int code);
    /// The day boxes 1..31 (index 0..30) for the line's code and dates: by
    /// date "ddd dd" for a manual sequence (a box after the end date hidden;
    /// all shown, numbered, without a start date), "Lundi".."Dimanche" for the
    /// weekdays (boxes 8 to 31 hidden), "1".."31" otherwise.
    std::array<CaseJour, 31> CasesJours() const;
    /// "Tout cocher" (true) / "Tout décocher" (false).
    void CocheTout(bool coche);
    /// A choice in the rhythm drop-down.
    void ChoisitRythme(int code);

    // --- Dates ----------------------------------------------------------------
    /// The end-date rules, run when the focus leaves a date box: a manual
    /// sequence spans at most 29 days; an end before the start is emptied.
    /// True when DateFin changed.
    bool RegleDateFin();
    /// Entry N (0 to 12) of the renewal menu "...": start + 28 × (N + 1) − 1;
    /// refused with a warning while the line has no start date.
    void Renouvellement(int n);
    static QStringList EntreesMenuRenouvellement() { return EntreesRenouvellement(13); }

    // --- Panels ---------------------------------------------------------------
    /// Text of an N box once the focus leaves it: "1" when the code is 19 or
    /// 20 and the value is over 31, else the text as typed.
    QString SortieN(const QString &texte) const;
    /// Text of the E box of code 19 once the focus leaves it: "1" over 12.
    QString SortieE(const QString &texte) const;

    // --- Flags ----------------------------------------------------------------
    /// "Si Besoin" chosen: outside the organizer, with a beep.
    void ChoisitSiBesoin();
    /// "A Heure Fixe" chosen: asks whether an outside-organizer line stays so.
    void ChoisitHeureFixe();
    /// "Géré manuellement par le soignant dans l'alvéole" ticked or not.
    void ChoisitManuel(bool coche);
    /// The start point selected for an INDEXDEBUT: 0 or 1 the first point,
    /// 2 to 4 the matching one, 0 (none) for any other value.
    static int PointDepart(int indexDebut);
    /// A start point clicked (1 to 4).
    void ChoisitPoint(int point);
    /// What the window does each time it shows, before the drug choice:
    /// an as-needed line is put outside the organizer.
    void Activation();

    // --- Drug -----------------------------------------------------------------
    /// The query of a drug by code in the drug base: the code (CIP 13 or 7)
    /// scrambled in both parameters.
    static void PrepareRequeteMedicament(db::Dataset &q, const QString &code);
    /// The drug of the current row of a T_BCB query (the chooser's): marked
    /// favourite in `dib` when given, its label (the pharmacy's substitution
    /// label first), code, outside-organizer flag and picture.
    void AppliqueMedicament(db::Dataset &qmed, TDataModuleDib *dib);
    /// "Scan Datamatrix": asks the code, then AppliqueScan. False when cancelled.
    bool ScanDatamatrix(db::Connection &base);
    /// A scanned DataMatrix text applied to the line: the drug (confirmed when
    /// it is not the line's), the batch rows and the expiry warning. A code
    /// that is not 13 digits, or that the base does not hold exactly once,
    /// is refused with "Ce produit n'est pas reconnu". True when the line took
    /// the scan.
    bool AppliqueScan(db::Connection &base, const QString &texte);
    /// The code picked in the equivalents window and its description.
    void AppliqueEquivalent(const QString &code, const QString &description);

    // --- Doses ---------------------------------------------------------------
    /// The quantity typed in a dose box: empty is 0; a number with a decimal
    /// comma or point ("0,5", "1.5"); a fraction of halves, thirds or quarters,
    /// with or without a whole part ("1/2", "2/3", "1 1/2"). Anything else,
    /// including a negative number, is unreadable (nullopt).
    static std::optional<double> LitQuantite(const QString &texte);
    /// The name of dose box i (0 to 7) in messages: "Matin" .. "Coucher",
    /// then "Autres 1" .. "Autres 4".
    static QString NomCaseQuantite(int i);
    /// The message refusing an unreadable text typed in dose box i.
    static QString MessageQuantiteIllisible(int i, const QString &texte);

    // --- "&Ok" ----------------------------------------------------------------
    /// The checks and corrections of "&Ok", in order; the warnings never stop it.
    void Valide();
};
