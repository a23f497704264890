#pragma once
// "Renouvellement d'ordonnances": each chosen current line gets a current
// successor that starts at the renewal date and runs for the same length
// (the start + 28 days when the old line spanned 31 days or more), and the
// old line is archived on the day before the successor starts.
//
//   DemandeRenouvellement d;  d.noPatient = 12;          // the main list's patient
//   RenouvelleLignes(dm, d);                             // one transaction per line
//
// Lines are chosen among the patient's current lines with an end date
// (within "du" .. "au" for every patient), never those marked
// NONRENOUVELABLE; the chosen lines are read before anything is written, so
// a successor is never renewed in the same run.

#include "platform/ui/champdate.h"
#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TDatamodule1;

struct DemandeRenouvellement {
    /// "Renouveler uniquement ce patient" (this patient, every current line
    /// with an end date), else "Renouveler les prescriptions qui arrivent à
    /// échéance" (every patient, active or not, lines ending du .. au).
    bool unPatient = true;
    qint64 noPatient = 0;
    rtl::TDateTime du = 0, au = 0;
    /// "date du jour :" with its date, else the day after the old line's end.
    bool dateDuJour = false;
    rtl::TDateTime jour = 0;
};

/// The start of a successor and its end.
struct PeriodeRenouvelee {
    rtl::TDateTime debut = 0, fin = 0;
};
PeriodeRenouvelee PeriodeSuivante(rtl::TDateTime debut, rtl::TDateTime fin, const DemandeRenouvellement &d);

/// Renews the chosen lines; the number renewed. Each line is renewed whole
/// (the successor written and the old line archived in one transaction) or
/// not at all: a failure throws, the lines renewed before it stay renewed.
/// avance is told each patient (its rank from 1, the number of patients).
int RenouvelleLignes(TDatamodule1 &dm, const DemandeRenouvellement &d,
                     const std::function<void(int, int)> &avance = {});

class TFrenouvelle : public QDialog {
    Q_OBJECT
public:
    /// noPatient: the main list's current patient (0: none).
    TFrenouvelle(TDatamodule1 &dm, qint64 noPatient, QWidget *parent = nullptr);

    QRadioButton *RBpatient = nullptr;     // "Renouveler uniquement ce patient"
    QRadioButton *RBecheance = nullptr;    // "Renouveler les prescriptions qui arrivent à échéance"
    ui::ChampDate *DateDu = nullptr;           // "du"
    ui::ChampDate *DateAu = nullptr;           // "au"
    QCheckBox *CBarchive = nullptr;        // "Renouveler aussi la prescription si elle est archivée" (disabled)
    QRadioButton *RBdateDuJour = nullptr;  // "date du jour :"
    ui::ChampDate *DateJour = nullptr;
    QRadioButton *RBlendemain = nullptr;   // "Automatiquement au lendemain du dernier jour ..."
    QPushButton *BtnRenouveler = nullptr;  // "&Renouveler"
    QPushButton *BtnFermer = nullptr;      // "Fermer"
    QProgressBar *ProgressBar1 = nullptr;

    /// "&Renouveler": the confirmation, the run, then the window closes.
    void Renouveler();
    /// What the window asks for as it stands.
    DemandeRenouvellement demande();

private:
    TDatamodule1 &m_dm;
    qint64 m_noPatient;
};
