#pragma once
// "Saisie du suivi": one week of one study patient, a line per prescribed
// line due that week and, for each day, the eight dose times; each cell
// holding a dose takes an intake code, saved at once in T_SUIVI.

#include "studies/etude.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class TDatamodule1;
namespace db { class Dataset; class DatasetModel; }

/// The code grid's model: column 0 the drug, columns 1 to 56 the cells, one
/// empty row at the end; texts and colours from the week's table.
class ModeleSuivi : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeleSuivi(const etude::SemaineSuivi &semaine, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// After the week's table changed.
    void Recharge();
    void Repeint();

private:
    const etude::SemaineSuivi &m_semaine;
};

class TFsaisieSuivi : public QDialog {
    Q_OBJECT
public:
    TFsaisieSuivi(TDatamodule1 &dm, QWidget *parent = nullptr);
    ~TFsaisieSuivi() override;

    /// The study row changed: the week list, then the week.
    void ChangeEtude();
    /// A week chosen (index in the list).
    void ChoisitSemaine(int index);
    /// The code of a cell of the grid (row, column 1..56) set and its day saved;
    /// nothing for a cell without a dose.
    void SauveCode(int ligne, int colonne, int code);
    /// The cycle of the double click and the space bar.
    void AvanceCode(int ligne, int colonne);
    /// "Tout valider à &Oui" (1), "Tout valider à &Non" (2), "Tout &effacer" (0).
    void ToutValider(int code);
    void Evenements();

    const etude::SemaineSuivi &Semaine() const { return m_semaine; }
    db::Dataset &Etudes() { return *m_etudes; }

    QTableView *GrillePatients;
    QListWidget *ListeSemaines;
    std::array<QLabel *, 7> Jours{};
    QTableView *Grille;
    QComboBox *CBLivraison;
    QMenu *MenuCodes;
    QPushButton *BtnOui, *BtnNon, *BtnEffacer, *BtnEvenements, *BtnFermer;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void done(int r) override;

private:
    void ChargeSemaine();
    void MenuCellule();

    TDatamodule1 &m_dm;
    std::unique_ptr<db::Dataset> m_etudes;
    db::DatasetModel *m_modeleEtudes;
    etude::SemaineSuivi m_semaine;
    ModeleSuivi *m_modele;
    QTimer *m_clic;
    QPoint m_position;
    bool m_ferme = false;
};
