#pragma once
// The window "Prescription": one prescribed line of a patient's treatment, its
// drug, doses at the eight dose times, rhythm, dates, flags and the batch
// numbers of the boxes in use.
//
// It works on the current row of a T_PRESCRIPTION cursor that its caller has
// put in Edit or Append, and never posts it: on "&Ok" the line is written into
// the row and the dialog is accepted; the caller posts on QDialog::Accepted and
// cancels otherwise.
//
//   dm.ADOprescription.Edit();
//   TFdetPrescription f(dm.ADOprescription, patient, &dib, this);
//   if (f.exec() == QDialog::Accepted) dm.ADOprescription.Post(); else dm.ADOprescription.Cancel();

#include "patients/editionprescription.h"
#include "platform/ui/champdate.h"
#include "platform/ui/champheure.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDataModuleDib;
class TFchoixBCB;
class TFequivalent;
namespace db { class Dataset; }

class TFdetPrescription : public QDialog {
    Q_OBJECT
public:
    /// On the current row of `ligne`, which the caller has put in Edit or
    /// Append; the row is read at creation (and the patient's extra times
    /// applied when HDIV5 is set). Nothing is posted: on OK the edited line is
    /// written into the row and the dialog is accepted; the caller posts on
    /// QDialog::Accepted, else cancels.
    TFdetPrescription(db::Dataset &ligne, const PatientTraitement &patient, TDataModuleDib *dib,
                      QWidget *parent = nullptr);
    ~TFdetPrescription() override;

    EditionPrescription Edition;   // Edition.Ligne is the line being edited

    /// Refreshes every widget from Edition.Ligne.
    void Affiche();
    /// "&Ok": the checks on Edition.Ligne, the line written into the row, accept().
    void BtnOkClick();
    /// "Choisir le médicament".
    void ChoisirMedicament();
    /// "Scan Datamatrix".
    void ScanDatamatrix();
    /// "Equivalent".
    void EquivalentClick();
    /// "Descendre le lot et la date".
    void DescendLotClick();
    /// The two help pictures.
    void AideSaisie();
    void AideBoites();

    // Drug.
    QLineEdit *EMedicament = nullptr;
    QLineEdit *ECodeCIP = nullptr;
    QPushButton *BtnChoisir = nullptr;
    QPushButton *BtnScan = nullptr;
    QPushButton *BtnEquivalent = nullptr;
    QLabel *ImageMedicament = nullptr;
    QImage Photo;                          // the drug's picture shown

    // Doctor and dates.
    QComboBox *CBMedecin = nullptr;
    ui::ChampDate *EDateDebut = nullptr;
    ui::ChampDate *EDateFin = nullptr;
    ui::ChampDate *EDateVerification = nullptr;
    ui::ChampDate *EDateRenouvelle = nullptr;
    QToolButton *BtnRenouvellement = nullptr;
    QMenu *MenuRenouvellement = nullptr;

    // Doses.
    std::array<QLineEdit *, 8> EQte{};        // QTE1..QTE8
    std::array<ui::ChampHeure *, 4> EHeure{};   // HEUREDIV1..4
    std::array<QRadioButton *, 4> RBDebut{};  // start points under the four dose times
    QRadioButton *RBHeureFixe = nullptr;
    QRadioButton *RBSiBesoin = nullptr;
    QLabel *AideQuantites = nullptr;
    QLineEdit *ERemarque = nullptr;
    QPlainTextEdit *MCommentaire = nullptr;

    // Rhythm.
    QComboBox *CBRythme = nullptr;
    QGroupBox *PanneauJours = nullptr;        // "&Posologie": the day boxes
    std::array<QCheckBox *, 31> CBJour{};     // D01..D31
    QPushButton *BtnToutCocher = nullptr;
    QPushButton *BtnToutDecocher = nullptr;
    QWidget *Panneau17 = nullptr;
    QWidget *Panneau18 = nullptr;
    QWidget *Panneau19 = nullptr;
    QWidget *Panneau20 = nullptr;
    QLineEdit *EN17 = nullptr, *EN18 = nullptr, *EE18 = nullptr, *EN19 = nullptr, *EE19 = nullptr, *EN20 = nullptr;
    QComboBox *CBJourSemaine20 = nullptr;     // "Lundi".."Dimanche": QTEDIV1 1..7

    // Flags.
    QCheckBox *CBNonRenouvelable = nullptr;
    QCheckBox *CBAPiler = nullptr;
    QCheckBox *CBHorsPilulier = nullptr;
    QCheckBox *CBManuel = nullptr;
    QLineEdit *ENbBoite = nullptr;
    QLabel *AideBoite = nullptr;

    // Batch rows.
    std::array<QLineEdit *, 3> ELot{};
    std::array<ui::ChampDate *, 3> EDlu{};
    QPushButton *BtnDescendLot = nullptr;

    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAnnuler = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void AfficheJours();
    void AffichePanneaux();
    void AffichePhoto();
    void ChargePhotoMedicament();
    void SortieDate(QLineEdit *e, rtl::TDateTime &champ);
    void ChoixAuDemarrage();
    /// The doctor as the line holds him, back in the box after the box put its
    /// list's spelling of the same name in place of it.
    void RemetMedecin();

    db::Dataset &m_ligne;
    TDataModuleDib *m_dib;
    bool m_affichage = false;   // widgets being filled: their signals write nothing
    bool m_medecinSaisi = false;   // the user typed in the doctor's box
};
