#pragma once
// The work of the window "Ordonnance" apart from its widgets: the list of a
// patient's prescribed lines in the chosen order, with or without the
// archived ones, their numbering, and every command that changes them (add,
// modify, delete, move, renumber, archive and unarchive, doctor, batch
// dates, DataMatrix scan), plus the line selection handed to the weekly
// print. Every change is written at once, each command in one transaction.
//
//   TraitementPatient t(*Datamodule1, DataModuleDib, patient);
//   t.ExecEditeur = [](db::Dataset &ligne) { ...; return true; };
//   t.Rafraichir();
//   t.Ajouter();

#include "patients/ligneprescription.h"
#include "platform/db/dataset.h"
#include "print/organizer/semainier.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// The sort entries of the window and the column each sorts on.
extern const std::array<QString, 4> CaptionsTriPrescriptions;
extern const std::array<QString, 4> ColonnesTriPrescriptions;

/// The sort column of the treatment list, back to "ORDRE" with each new window.
inline QString OrdreTriPrescriptions = QStringLiteral("ORDRE");

/// Lines a partial organizer print can hand over.
inline constexpr int CapaciteCoche = 1000;

/// The text of the line query: the patient's lines (":noPat"), current only
/// unless archives are asked for, in the order of the sort column. The stop
/// date ("NUMEROORDO", a "dd/MM/yyyy" text) is sorted as a date.
QString TexteQpresc(const QString &ordre, bool avecArchives);

/// Columns of the treatment grid.
enum ColonneOrdonnance {
    OrdVerif = 0, OrdMedicament, OrdDebut, OrdFin, OrdMatin, OrdMidi, OrdSoir, OrdCoucher, OrdAutre, OrdHP,
    OrdVerifieLe, OrdRythme, OrdStop, OrdMedecin, OrdFinOrdo, NbColonnesOrdonnance
};
/// Titles of the grid's columns.
extern const std::array<QString, NbColonnesOrdonnance> TitresOrdonnance;

/// What a cell of the treatment grid shows: its text, ink and fill (invalid:
/// the grid's own), and for the stop column whether the stop picture is drawn.
struct CelluleOrdonnance {
    QString texte;
    QColor encre = Qt::black;
    QColor fond;
    bool stop = false;
};
CelluleOrdonnance RegleCelluleOrdonnance(int colonne, const LignePrescription &l, rtl::TDateTime aujourdhui);

class TraitementPatient {
public:
    TraitementPatient(TDatamodule1 &dm, TDataModuleDib *dib, PatientTraitement patient);
    TraitementPatient(const TraitementPatient &) = delete;
    TraitementPatient &operator=(const TraitementPatient &) = delete;

    PatientTraitement Patient;
    db::Dataset Qpresc;   // the listed lines
    /// The one line being added, changed or deleted, read afresh from the
    /// file each time (the editor works on its row).
    db::Dataset Qligne;
    db::Dataset Qmed;     // the drug of a scanned box

    // The choices of the window.
    bool AvecArchives = false;
    /// NoPrescrip of the line to select after each refresh; 0: none.
    qint64 Positiondepart = 0;
    /// The lines selected in the grid, in the grid's order.
    std::vector<qint64> Selection;

    // The organizer-print selection, read by the weekly print.
    std::array<int, CapaciteCoche> tabcoche{};
    bool FiltrageMedocActif = false;

    int MaxOrdre() const { return m_maxOrdre; }
    /// The arrows move lines only in the plain order with archives hidden.
    bool FlechesActives() const;

    /// Reopens the list (sort, filter), numbers the lines without a number
    /// and goes to Positiondepart.
    void Rafraichir();
    /// Chooses a sort entry (0 to 3) and refreshes.
    void ChoisitTri(int index);
    void ChoisitArchives(bool avec);

    /// Runs the line editor on the current row of the cursor it is given (in
    /// Edit or Append); true on OK. Nothing is posted by it.
    std::function<bool(db::Dataset &ligne)> ExecEditeur;

    void Ajouter();
    void Modifier();
    void Supprimer();
    /// "(dé)Archi&ver" on the current line.
    void Archiver();
    void Monter();
    void Descendre();
    void Renumeroter();
    /// The unlabelled button: renumbers only while archives are hidden.
    void RenumeroterSansArchives();
    void AffecterMedecin();
    /// "&Ok": the lines are given to the patient once more.
    void Valider();
    /// "Modifier Dates": `demande` shows the dialog and returns, on OK, the
    /// routine that changes one line (the current row of the cursor it is
    /// given); nothing on cancel. False when nothing was done.
    bool ModifierDates(const std::function<std::function<void(db::Dataset &)>()> &demande);
    /// "Scan Datamatrix".
    void ScanDatamatrix();
    /// Fills tabcoche and FiltrageMedocActif for an organizer print of the
    /// whole treatment or of the selected lines (the current line when none
    /// is selected); the selection the weekly print takes.
    SelectionLignes SelectionSemainier(bool toutLeTraitement);

    /// Moves the list to a line; false when it is not listed.
    bool VaSurLigne(qint64 noPrescrip);
    qint64 LigneCourante();

private:
    void numerote();
    /// Refreshes, then goes to that line (Positiondepart stays as it was).
    void rafraichirSur(qint64 noPrescrip);
    void deplace(bool versLeHaut);
    void renumerote();
    void ouvreLigne(qint64 noPrescrip);
    void modifieLigne(qint64 noPrescrip);
    /// Appends a line with the defaults of "Ajouter", completed, through the
    /// editor or at once; its key, or 0 when nothing was written.
    qint64 ajouteLigne(const std::function<void(LignePrescription &)> &complete, bool editeur);
    LignePrescription ligneParDefaut() const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    int m_maxOrdre = 0;
};
