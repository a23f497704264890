#pragma once
// The weekly print window's work, apart from its widgets: the patient list
// with its ticks and sort orders, the print command with the
// end-of-prescription check, the loop over the ticked patients and their
// weeks, and the chained reports.
//
//   ImpressionSemainier w(*Datamodule1, DataModuleDib);
//   w.RequeteDeBase = {"select * from T_patient"};
//   w.ChargerPatient();                // the check list: w.liste
//   w.toutCocher(true);
//   w.JvDate = lundi;  w.NombreSemaines = 2;
//   w.Imprime(0);

#include "print/common/finordo.h"
#include "print/common/listecoches.h"
#include "print/weekly/commandesemainier.h"

#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// Captions of the six sheet models, by TypeSemainier.
extern const std::array<QString, 6> CaptionsModeles;
/// The chained reports the program prints after the weekly sheets, for every
/// window that does not set its own (the reports come after the weekly
/// printing in the link order: the program sets this).
using RapportsEnchainesFn = std::function<void(TDatamodule1 &dm, TDataModuleDib *dib, int enchainement,
                                               const std::vector<int> &patients, rtl::TDateTime date)>;
inline RapportsEnchainesFn RapportsEnchainesProgramme;

class ImpressionSemainier {
public:
    ImpressionSemainier(TDatamodule1 &dm, TDataModuleDib *dib);

    // Set by the caller.
    QStringList RequeteDeBase;         // the main list's query without its ORDER BY line
    QVariantMap ParametresRequete;     // the values of its parameters (service, doctor)
    int FiltrePatient = 0;
    SelectionLignes Selection;         // the treatment window's line selection
    bool AppelDepuisPlanification = false;
    std::vector<int> TableauPlanif;     // the patients to tick, read up to the first 0

    // Choices of the window.
    rtl::TDateTime JvDate = 0;
    int NombreSemaines = 1;            // 1 to 4
    int Tri = 0;                       // index of CaptionsTriHebdo

    /// The check list ("Tri par …"), loaded from the fields above.
    ListeCochePatients liste;

    /// (Re)fills the list from the query and the sort order; a call from the
    /// planning ticks the planned patients.
    void ChargerPatient();
    void toutCocher(bool coche);
    bool PatientPlanifie(int index) const;
    /// The positioned patient's eight dose times are all monthly only.
    bool TousHorairesMensuels() const;

    /// The print command with a model (0..5): end-of-prescription check,
    /// the model's sheets, then the chained reports. False when the model
    /// cannot print yet (the user has been told).
    bool Imprime(int modele);
    /// Models the command prints: every one of the six (a saved lab model
    /// prints from the button even when its menu item is hidden).
    static bool ModeleDisponible(int modele);

    // What the command talks to.
    /// Chained reports (T_MISC.ENCHAINEMENT: 1 weekly report, 2 adherence
    /// report) for the ticked patients; when not set, RapportsEnchainesProgramme.
    std::function<void(int enchainement, const std::vector<int> &patients, rtl::TDateTime date)>
        rapportsEnchaines;
    /// Set up each command (tests replace the preview and the delay).
    std::function<void(CommandeSemainier &)> prepareCommande;

    // Of the last command.
    int FeuillesImprimees = 0;
    QStringList FichiersPdf;
    QStringList Refusees;   // residents a sheet of whom was left out (a text that must stay whole does not fit)

private:
    bool imprimeModele(ModeleSemainier modele);
    std::vector<int> patientsCoches() const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};
