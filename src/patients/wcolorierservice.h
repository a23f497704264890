#pragma once
// "Colorier un service": gives one colour to every patient of a service,
// then offers another service. The colour is one of the sixteen standard
// colours, or any colour of the colour dialog.

#include <QDialog>
#include <QStringList>

class ChoixCouleur;
class QComboBox;
class QPushButton;
class TDatamodule1;

class TFcolorierservice : public QDialog {
    Q_OBJECT
public:
    TFcolorierservice(TDatamodule1 &dm, const QStringList &services, QWidget *parent = nullptr);

    /// "&Colorier": the colour given (modify right), then "Colorier un autre
    /// service ?": the window stays on yes, closes with OK on no.
    void ColorierClick();
    /// "...": the colour dialog (object name "DialogueCouleur"), starting on
    /// the colour chosen; its colour is chosen on OK.
    void AutreCouleur();

    QComboBox *CBService;
    ChoixCouleur *CBCouleur;
    QPushButton *BtnAutreCouleur, *BtnColorier, *BtnAnnuler;

private:
    TDatamodule1 &m_dm;
};
