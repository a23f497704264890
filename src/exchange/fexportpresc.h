#pragma once
// "Export des données": the pharmacist ticks patients of the main list,
// picks the period, the format (robot or own file), the folder and the file
// name, and exports; the work is ExportPresc's. The format, folder and name
// are the dossier's (T_MISC), kept at every close and before each export.

#include "platform/ui/champdate.h"
#include "exchange/exportpresc.h"
#include "print/common/listecoches.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFexportPresc : public QDialog {
    Q_OBJECT
public:
    /// `requete`: the main list's lines, its ORDER BY line last, and their values.
    TFexportPresc(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete, const QVariantMap &parametres,
                  QWidget *parent = nullptr);

    ExportPresc travail;
    ListeCochePatients liste;

    CadreListePatients *cadre = nullptr;
    QButtonGroup *RGTypeExport = nullptr;   // "Robot SynMED" 0, "Velmaquorin" 1
    QRadioButton *RobotSynMed = nullptr;
    QRadioButton *Velmaquorin = nullptr;
    QLineEdit *DBDossier = nullptr;          // DOSSIEREXPORT
    QToolButton *BDossier = nullptr;         // "..."
    QLineEdit *DBNom = nullptr;              // NOMEXPORT
    ui::ChampDate *DateDebut = nullptr;          // "Période d'exportation :"
    ui::ChampDate *DateFin = nullptr;            // "au :"
    QPushButton *Plus7 = nullptr, *Plus14 = nullptr, *Plus21 = nullptr, *Plus28 = nullptr;
    QProgressBar *Barre = nullptr;
    QPushButton *BExporter = nullptr;        // "&Exporter"
    QPushButton *BFermer = nullptr;          // "Fermer"

    /// Loads the list in the main list's order, or in the sort box's (ticks kept).
    void ChargerPatient();
    /// "&Exporter".
    void Exporter();
    /// "...": the folder browser.
    void ChoisitDossier();
    /// The last day := the first + jours - 1.
    void Periode(int jours);
    /// Every close keeps the format, folder and name in the dossier.
    void done(int resultat) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Enregistre();

    TDatamodule1 &m_dm;
    QStringList m_requete;
    bool m_charge = false;
};

/// The main window's "Exporter" (the modify right is checked by the command).
void OuvreExportation(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete, const QVariantMap &parametres,
                      QWidget *parent);
