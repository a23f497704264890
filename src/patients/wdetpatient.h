#pragma once
// The window "Patient": identity, photo, colour, comments and alert message,
// default dispensing modes, extra dose times and the weekdays the patient is
// served. It edits the current row of the shared patient cursor (appended or
// in edit) and leaves posting or cancelling to its caller: nothing it does
// is written before the caller posts on OK, so a cancelled new patient
// leaves nothing behind, photo included.

#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QImage>

#include <functional>

class ChoixCouleur;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDatamodule1;
namespace db { class Connection; }

/// A service or doctor's name as kept on OK: one blank removed from the
/// start, then one from the end. Any length, empty included.
QString RetireUnBlanc(const QString &texte);

/// "-" without print history, else "dd/MM/yyyy au dd/MM/yyyy" for the week of
/// the newest printed organizer of the patient.
QString TexteDernierPilulier(db::Connection &c, qint64 noPatient);

/// The archived plans of a patient (0: not saved yet). Registered by the program.
inline std::function<void(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)> FenetreArchivesPatient;

class TFdetpatient : public QDialog {
    Q_OBJECT
public:
    /// On the current row of dm.ADOpatient; `modifiable` false disables the identity group.
    TFdetpatient(TDatamodule1 &dm, bool modifiable, QWidget *parent = nullptr);

    /// The window on the current row, modal; true on OK (the row is then filled, not posted).
    static bool Execute(TDatamodule1 &dm, bool modifiable, QWidget *parent);

    // "&Ok": checks, then writes the controls into the row.
    void BtnOkClick();
    void Parcourir();
    void Effacer();
    void Tourne(int angle);
    void ToutMensuel();
    void ToutHebdo();
    void Etiquette();

    QLabel *LDernierPilulier;
    QLabel *LEntete;
    QGroupBox *Groupe;
    QLineEdit *ENom, *EPrenom, *EJeuneFille, *ENoSecu, *EChambre, *ELit, *EMedecin, *EService, *EIdentifiant;
    QLineEdit *ENaissance, *EEntree, *ESortie, *EPassage;
    QComboBox *CBSexe;
    QCheckBox *CBActif;
    ChoixCouleur *CBCouleur;
    QPushButton *BtnSansCouleur;
    QLabel *ImagePhoto;
    QPushButton *BtnParcourir, *BtnEffacer, *BtnGauche, *BtnDroite;
    QTabWidget *Pages;
    QPlainTextEdit *MAllergies, *MCommentaires;
    QLineEdit *ECommentaireCourt, *EMessageAlerte;
    QComboBox *CBHor[8];
    QLineEdit *EHdiv[4];
    QCheckBox *CBJour[7];
    QPushButton *BtnOk, *BtnAnnuler, *BtnEtiquette, *BtnArchives;

    /// The photo as it will be stored on OK (JPEG bytes, empty: none).
    const QByteArray &Photo() const { return m_photo; }

private:
    void Charge();
    bool Ecrit();
    void AffichePhoto();
    TDatamodule1 &m_dm;
    QByteArray m_photo;
};
