#pragma once
// "Importation de prescriptions": the window of every prescription import.
// It shows the formats and the options, runs "&Importer" through the import
// (importation.h) and opens the XML viewer; every close keeps the options in
// the workstation settings and the transfer switch in the dossier.

#include "exchange/importation.h"

#include <QDialog>
#include <QElapsedTimer>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class TFimportPresc : public QDialog {
    Q_OBJECT
public:
    TFimportPresc(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent = nullptr);

    /// The options as the window shows them.
    OptionsImport Options() const;
    /// "&Importer".
    void Button1Click();
    /// "Voir XML".
    void Button3Click();
    /// Every close: the options go to the settings, the transfer switch to the dossier.
    void done(int resultat) override;

    QGroupBox *RGFormat;
    QButtonGroup *Formats;           // the radio buttons of RGFormat, by format number
    QCheckBox *DBCheckTransfert;
    QLineEdit *AdvDir;
    QToolButton *BtnDossier;
    QCheckBox *CBremplacer;
    QCheckBox *CBsupprfichier;
    QCheckBox *CbHP;
    QLineEdit *Enom;
    QPushButton *Button1;            // "&Importer"
    QPushButton *Button3;            // "Voir XML"
    QPushButton *BtnFermer;
    QLabel *Lnomfichier;
    QLabel *Label1;
    QTabWidget *Onglets;

private:
    void Progres(const QString &texte);
    void Enregistre();

    TDatamodule1 &m_dm;
    Importation m_import;
    bool m_enCours = false;
    QElapsedTimer m_repeint;
};

/// The main window's "Importer": with the modify right, reloads the
/// workstation settings and opens the import window; without it, a beep.
/// The caller then redoes its service and patient lists.
void OuvreImportation(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent);
