#pragma once
// "Mise à jour médicaments" `TFmajMedoc`: asks, downloads the newest drug
// base when the box is ticked (the progress shown in the window, cancel
// possible), then runs the update (majmedoc.h) and tells its end. Result 1
// after an update, 2 when cancelled.
//
//   TFmajMedoc f(*Datamodule1, *DataModuleDib, this);
//   ui::ouvre(f);

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TDataModuleDib;
class TDatamodule1;

class TFmajMedoc : public QDialog {
    Q_OBJECT
public:
    TFmajMedoc(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent = nullptr);

    void BtnMajClick();

    QLabel *LabelQuestion, *LabelVersion, *LabelProgression;
    QCheckBox *CBTelechargement;
    QProgressBar *Progression;
    QPushButton *BtnMaj, *BtnAnnuler;

private:
    TDatamodule1 &m_dm;
    TDataModuleDib &m_dib;
    bool m_annule = false;
    bool m_enCours = false;
};
