#pragma once
// The window "Envoi de l'étude" of the main window's study command "Envoi
// étude", and the sending that the study windows start themselves (after a
// study record is confirmed, when the follow-up entry closes).
//
//   EnvoieEtude(dm, ModeEnvoiEtude::Silencieux);   // after "Modifier": failures only

#include "studies/fichieretude.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TDatamodule1;

/// Writes and sends the study file, then tells the user as the mode says. A
/// database failure while the file is computed is told once; nothing is sent.
void EnvoieEtude(TDatamodule1 &dm, ModeEnvoiEtude mode);

class TFEtudeEnvoi : public QDialog {
    Q_OBJECT
public:
    explicit TFEtudeEnvoi(TDatamodule1 &dm, QWidget *parent = nullptr);

    QLabel *LabelTitre = nullptr;       // "Envoi de l'étude vers URPS"
    QPushButton *BtnFermer = nullptr;   // "Fermer"
    QPushButton *BtnEnvoi = nullptr;    // "Cliquez ici pour envoyer l'étude "

    /// The button: the study is written and sent, the outcome told, the window closed.
    void EnvoiClick();

private:
    TDatamodule1 &m_dm;
};

/// The main window's "Envoi étude".
void OuvreEtudeEnvoi(TDatamodule1 &dm, QWidget *parent);
