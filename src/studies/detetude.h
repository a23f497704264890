#pragma once
// The study record "Etude": one study row over its four phases, edited on
// the list window's cursor (the row is in edit or insert mode while the
// window is open; the caller posts it on "&Ok" or cancels it).

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ui {
class ChampDate;
}
class TDatamodule1;
namespace db { class Dataset; }

class TFdetEtude : public QDialog {
    Q_OBJECT
public:
    TFdetEtude(TDatamodule1 &dm, db::Dataset &etude, QWidget *parent = nullptr);

    /// "Choisir le patient": confirmation when a patient is already set, then the chooser.
    void ChoisirPatient();
    /// "Automatique" of the doses due in the control period.
    void CalculeAPrendre();
    /// "Saisie du test" of test 1 or 2.
    void SaisieTest(int test);
    /// The duration box after a change or when a date box is left.
    void VerifieDuree();
    /// "Impression Courrier information patient".
    void NoteInformation();
    /// "&Ok": refused without a patient; otherwise the boxes and the week dates are written.
    void Valide();

    QLineEdit *ENomPatient, *ENoPatient;
    QPushButton *BtnChoisir, *BtnImprimer, *BtnOk, *BtnAnnuler;
    QMenu *MenuImprimer;
    QTabWidget *Onglets;
    // Phase 1
    ui::ChampDate *DateP1;
    QCheckBox *CB75, *CBChronique, *CBCognitif, *CBDomicile, *CBObservant, *CBP1Idel;
    QLabel *LScore1, *LScore2, *LTaux;
    QSpinBox *EHospit, *EMedecin, *EIndesirable;
    QLineEdit *EAPrendre, *EPris;
    QComboBox *CBP1Q1;
    // Phase 3
    ui::ChampDate *DateP2;
    QSpinBox *EDuree;
    QCheckBox *CBP2Idel;
    QLineEdit *ENomIdel;
    // Phase 4
    QComboBox *CBP2Q1, *CBP2Q2, *CBP2Q3;

private:
    void Charge();
    void Ecrit();
    void AfficheTaux();
    void AfficheScores();
    void Imprime(int document);

    TDatamodule1 &m_dm;
    db::Dataset &m_etude;
    bool m_verification = false;
};
