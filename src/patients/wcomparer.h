#pragma once
// "Comparer": the window of the comparison of two dossiers.

#include "patients/comparaison.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace db { class DatasetModel; }
namespace settings { class KeyStore; }

class TFcomparer : public QDialog {
    Q_OBJECT
public:
    /// Starts on the path of the setting BaseAComparer; its settings are saved
    /// to `reglages` (nullptr: the workstation's store) as it closes.
    TFcomparer(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr,
               settings::KeyStore *reglages = nullptr);
    ~TFcomparer() override;

    Comparaison travail;

    QLineEdit *EChemin = nullptr;
    QLineEdit *Ejour = nullptr;
    QLabel *LTitreActuel = nullptr;
    QTableView *GrillePatients2 = nullptr;
    QTableView *GrillePresc2 = nullptr;
    QTableView *GrillePatients = nullptr;
    QTableView *GrillePresc = nullptr;
    QPushButton *BtnChoisir = nullptr;
    QPushButton *BtnCalculer = nullptr;
    QPushButton *BtnRecentes = nullptr;
    QPushButton *BtnVoir = nullptr;
    QPushButton *BtnSupprimer = nullptr;
    QPushButton *BtnCopieResident = nullptr;
    QPushButton *BtnCopieTraitement = nullptr;
    QPushButton *BtnCopieMedicament = nullptr;
    QPushButton *BtnFermer = nullptr;

    void ChoisirClick();
    void CalculerClick();
    void RecentesClick();

protected:
    void done(int r) override;

private:
    void relie(QTableView *grille, db::DatasetModel *modele, std::function<void()> suite);
    void suitGrilles();
    db::DatasetModel *m_patients2 = nullptr;
    db::DatasetModel *m_presc2 = nullptr;
    db::DatasetModel *m_patients = nullptr;
    db::DatasetModel *m_presc = nullptr;
    settings::KeyStore *m_reglages;
};

/// The main window's "Comparer".
void OuvreComparer(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent);
