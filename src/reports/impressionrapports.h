#pragma once
// "Rapports", apart from its widgets: the ticked patients of the main list
// ("Tri par …"), the first day and one to four weeks, the directives and
// batch boxes, and the print action of a report kind.
//
//   ImpressionRapports r(dm, dib);
//   r.liste.RequeteDeBase = {"select * from T_patient"};
//   r.Initialise();  r.liste.Charger();  r.liste.toutCocher(true);
//   r.JvDate = lundi;  r.NombreSemaines = 3;
//   r.Imprime(int(TypeRapportSemaine::Observance));

#include "platform/rtl/datetime.h"
#include "print/common/listecoches.h"
#include "reports/imprimerapports.h"

#include <array>

class TDatamodule1;
class TDataModuleDib;

/// The report kinds of the menu, by TypeRapport (also the print button's caption).
extern const std::array<QString, 3> CaptionsRapports;
/// The batch box's caption.
extern const QString CaptionSansLot;

class ImpressionRapports {
public:
    ImpressionRapports(TDatamodule1 &dm, TDataModuleDib *dib);

    /// The patients: the main list's query read again at each load, no
    /// single-patient filter.
    ListeCochePatients liste;

    // Choices of the window.
    rtl::TDateTime JvDate = 0;
    int NombreSemaines = 1;        // 1 to 4
    bool directives = false;       // "Imprimer les directives (Poso en toutes lettres)"
    bool sansLot = false;          // the dossier's T_MISC.RAPPORTSANSLOT

    /// The choices as the window opens: the last start date, the directives
    /// setting, the dossier's batch option.
    void Initialise();
    /// Stores the batch box in the dossier.
    void EnregistreSansLot();
    /// The print action of a kind (0 weekly, 1 adherence, 2 with aspect),
    /// which becomes the kind for the next prints: the batch box stored,
    /// then the print dialog on the default printer, then for each ticked
    /// patient in list order one report per week. Any other kind prints
    /// nothing. Nothing printed when the dialog is cancelled.
    BilanRapports Imprime(int type);
    /// Closing: the directives box and the kind kept in the workstation's
    /// settings (saved), the batch box in the dossier, the start date for
    /// the next print windows.
    void Ferme();

private:
    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};
