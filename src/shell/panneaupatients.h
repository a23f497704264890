#pragma once
// The page "Accueil" of the main window: on the left the patient list with
// its filters, search box and buttons; on the right the selected patient's
// name, photo and current treatment. The logic it calls is in listepatients.h.

#include "patients/ligneprescription.h"
#include "shell/listepatients.h"

#include <QObject>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TDatamodule1;
namespace db { class DatasetModel; }

/// The patient record window, opened on the current row of the shared
/// patient cursor (appended or in edit); true on OK. The program registers
/// the real window; without one nothing opens.
inline std::function<bool(TDatamodule1 &dm, bool modifiable, QWidget *parent)> FenetreFichePatient;
/// The treatment window of the current patient (read with the list's doctors
/// and query), starting on a line (0: none).
inline std::function<void(TDatamodule1 &dm, const PatientTraitement &patient, qint64 noPrescripDepart,
                          QWidget *parent)> FenetreTraitement;

class PanneauPatients : public QObject {
    Q_OBJECT
public:
    /// Builds the widgets into the two halves of the page.
    PanneauPatients(QWidget *gauche, QWidget *droite);
    ~PanneauPatients() override;

    /// Starts on a newly opened dossier: the queries on its connection, the
    /// filter lists, the list.
    void Ouvre(TDatamodule1 &dm);
    /// The dossier is closed: the queries close, the grids empty.
    void Ferme();
    bool Ouvert() const { return m_dm != nullptr; }

    /// Refills both filter lists from the patient table.
    void ReCupservices();
    /// Rebuilds and reopens the patient list.
    void Afficher();
    /// The query the list was last opened with (the selection handed to the print windows).
    const RequetePatientsSql &Requete() const { return m_requete; }
    /// The patient list's query and the current patient's lines.
    db::Dataset Qpatient;
    db::Dataset QPresc;
    QString OrdreTriPatients = OrdreTriDefaut;

    void Creer();
    void Voir();
    void Supprimer();
    void SaisiePrescriptions();
    /// The current patient as the treatment windows need him: his row, the
    /// doctor filter list and the list's query. False when no patient is listed.
    bool PatientCourant(PatientTraitement &patient);
    /// Moves the list to a patient; false when not listed.
    bool VaSurPatient(qint64 noPatient);
    /// The number of the list's current patient; 0 when the list is empty or closed.
    qint64 NoPatientCourant() const;
    /// Rereads the current patient's treatment (after a window changed his lines).
    void RouvreTraitement();
    /// A click on a column title of the patient grid.
    void TitreClique(int colonne);

    QCheckBox *CBinactif;
    QComboBox *ComboService;
    QComboBox *ComboDocteur;
    QLineEdit *Rechercher;
    QTableView *JvDBGridPatient;
    QLabel *Ltotal;
    QPushButton *BtnCreer;
    QPushButton *BtnVoir;
    QPushButton *BtnSupprimer;
    QLabel *LNomPatient;
    QLabel *ImagePatient;
    QPushButton *BtnPrescriptions;
    QTableView *JvDBGridPresc;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

signals:
    /// The list was rebuilt (the main window then shows or hides the ribbon
    /// parts that follow the dossier's options).
    void listeAffichee();

private:
    /// The patient grid's columns for its current width (LargeursColonnesPatients).
    void PlaceColonnesPatients();
    RequetePatientsSql m_requete;
    void PatientChange();
    void SelectionneLigneCourante();
    TDatamodule1 *m_dm = nullptr;
    QWidget *m_parent;
    std::unique_ptr<db::DatasetModel> m_modelePatients;
    std::unique_ptr<db::DatasetModel> m_modelePresc;
    bool m_remplissage = false;
};
