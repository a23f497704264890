#pragma once
// "Modification des dates": up to four dates (start, end, verification,
// renewal) set at once on several lines of a treatment. The treatment window
// shows the dialog and, on OK, applies the ticked dates to each chosen line
// with AppliqueDates.
//
//   TFmodifDates f(this);
//   if (f.exec() == 1)
//       for (each chosen line of Qpresc)
//           AppliqueDates(dm, Qpresc, f.Choix(), patient.Nom);

#include "platform/rtl/datetime.h"

#include <QDialog>
#include "platform/ui/boitesdates.h"
#include "platform/ui/champdate.h"

#include <QString>

#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TDatamodule1;
namespace db { class Dataset; }

/// The dates ticked in "Modification des dates", 0 = an empty box (no date).
struct ChoixDates {
    bool Debut = false, Fin = false, Verification = false, Renouvellement = false;
    rtl::TDateTime DateDebut = 0, DateFin = 0, DateVerification = 0, DateRenouvelle = 0;
};

/// Applies the ticked dates to the current row of `lignes` (put in Edit, each ticked date written in the order
/// start, end, verification, renewal with its audit line through dm.AjoutTrace, then posted). nomPatient is the
/// patient's NOM for the audit lines. A row with nothing ticked is posted unchanged, no audit line.
/// The row and its audit lines are written together: on a database error neither stays, the row is
/// left as it was and the error reaches the caller.
void AppliqueDates(TDatamodule1 &dm, db::Dataset &lignes, const ChoixDates &choix, const QString &nomPatient);

class TFmodifDates : public QDialog {
    Q_OBJECT
public:
    explicit TFmodifDates(QWidget *parent = nullptr);

    /// What the boxes say now (an unreadable date box reads as 0).
    ChoixDates Choix() const;
    /// Renewal menu entry n (0..5): the renewal box := the start box's date + 28 × (n + 1) − 1, whether
    /// the start box is ticked or not. Without a readable start date, says so and changes nothing.
    void Renouvellement(int n);
    /// "&Ok": every ticked box must hold a date or nothing; a wrong one is refused with a message and the
    /// dialog stays open. Then the ticked boxes show their dates as "dd/MM/yyyy" and the result is 1.
    void BtnOkClick();

    QCheckBox *CBDebut, *CBFin, *CBVerif, *CBRenouv;
    ui::ChampDate *JvDateDebut, *JVdateFin, *JvDateVerif, *JvDateRenouv;
    QPushButton *BtnRenouv;
    QMenu *MenuRenouv;
    QPushButton *BtnOk, *BtnAnnuler;
};
