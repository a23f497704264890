#pragma once
// "Ordonnance": the treatment of the main list's current patient. The list
// of his prescribed lines, the commands that change them (each written at
// once) and the two prints: the treatment list and a weekly organizer of
// the whole treatment or of the lines selected with Ctrl + click. The work
// is done by TraitementPatient; the window shows it.

#include "patients/traitement.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TFdetPrescription;
class TFmodifDates;
class TQRordtraitbinorm;

/// Opens the weekly print window on one patient's lines: the main list's
/// query and bound values, the patient, the lines chosen (none: all of
/// them). The weekly window lives with the weekly models; the program sets
/// this hook (OuvreSemainierPatient).
using FenetreSemainierPatientFn =
    std::function<void(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete, const QVariantMap &parametres,
                       int noPatient, const SelectionLignes &selection, QWidget *parent)>;
inline FenetreSemainierPatientFn FenetreSemainierPatient;

/// The grid's rows: the listed lines as read after each refresh.
class ModeleOrdonnance : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    /// Reads every row of the cursor, which is left on the row it stood on.
    void Recharge(db::Dataset &lignes);
    const LignePrescription &ligne(int row) const { return m_lignes[size_t(row)]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LignePrescription> m_lignes;
};

class TFdetordo : public QDialog {
    Q_OBJECT
public:
    TFdetordo(TDatamodule1 &dm, TDataModuleDib *dib, const PatientTraitement &patient, QWidget *parent = nullptr);
    ~TFdetordo() override;

    TraitementPatient travail;
    /// NoPrescrip of the line to select after each refresh; 0: none.
    qint64 &Positiondepart;

    /// Refresh: the list again, and the grid on the line to select.
    void Actualise();

    // The commands.
    void AjouterClick();
    void ModifierClick();
    void SupprimerClick();
    void ScanClick();
    void MonterClick();
    void DescendreClick();
    void RenumeroterClick();
    void RenumeroterCoinClick();
    void ModifierDatesClick();
    void AffecterMedecinClick();
    void ArchiverClick();
    void ImprimerListeClick();
    void ImprimerSemainierClick();
    void OkClick();

    QLabel *LPrenom = nullptr, *LNom = nullptr, *LAlerte = nullptr, *ImagePatient = nullptr;
    QTableView *Grille = nullptr;
    ModeleOrdonnance *Modele = nullptr;
    QComboBox *ComboTri = nullptr;
    QCheckBox *CBArchives = nullptr;
    QToolButton *BtnMonter = nullptr, *BtnDescendre = nullptr;
    QPushButton *BtnCoin = nullptr;
    QPushButton *BtnAjouter = nullptr, *BtnModifier = nullptr, *BtnSupprimer = nullptr, *BtnScan = nullptr;
    QPushButton *BtnRenumeroter = nullptr, *BtnDates = nullptr, *BtnMedecin = nullptr, *BtnArchiver = nullptr;
    QPushButton *BtnImprimerListe = nullptr, *BtnSemainier = nullptr, *BtnOk = nullptr, *BtnAnnuler = nullptr;

    /// Selects exactly these lines in the grid (as clicks would), the last one current.
    void SelectionneLignes(const std::vector<qint64> &lignes);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void lisGrille();
    void afficheLignes();
    void etatFleches();
    template <class F> void commande(F &&f);

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};

/// The open treatment window, read by the print windows for its line selection.
inline TFdetordo *Fdetordo = nullptr;
