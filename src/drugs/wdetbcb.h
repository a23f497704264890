#pragma once
// "Médicament BCB": the detail dialog of one drug, for adding a drug of the
// pharmacy's own (both groups enabled) and for modifying the pharmacy's
// settings of a drug (the reference fields disabled).

#include "drugs/medicamentsbcb.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFdetBCB : public QDialog {
    Q_OBJECT
public:
    /// `ajout`: the "Zones non modifiables" group is enabled.
    explicit TFdetBCB(bool ajout, QWidget *parent = nullptr);

    void setFiche(const FicheBcb &f);
    FicheBcb fiche() const;

    /// "&Ok": closes with OK when the fields pass, else shows the first fault.
    void OkClick();

    QGroupBox *GBfixe = nullptr;         // "Zones non modifiables"
    QLabel *Lcip7 = nullptr;
    QLineEdit *Ecip7 = nullptr;
    QLineEdit *Ecip13 = nullptr;
    QLineEdit *ELibelle = nullptr;
    QLabel *Laspect = nullptr;
    QLineEdit *Econdition = nullptr;
    QGroupBox *GBmodifiable = nullptr;   // "Zones modifiables"
    QCheckBox *CBHP = nullptr;
    QCheckBox *CBavk = nullptr;
    QCheckBox *CBcontraceptif = nullptr;
    QCheckBox *CBfavoris = nullptr;
    QLineEdit *Elibelleperso = nullptr;
    QPlainTextEdit *EobsPerso = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAnnuler = nullptr;
};
