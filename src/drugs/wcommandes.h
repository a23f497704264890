#pragma once
// The supply-order windows: "Gestion des commandes" `TFcommandes` (the list
// of orders: new, open, delete, the pharmacy's coordinates), "Commande de
// fournitures" `TFdetBdc` (one order's date, remark and quantities; send,
// print) and "Mes coordonnées" `TFcoordBdc` (the pharmacy's coordinates and
// outgoing-mail port; test messages). Everything lives in the drug base;
// the work is done by Commandes (commandes.h).
//
//   TFcommandes f(*DataModuleDib, this);
//   ui::ouvre(f);

#include "drugs/commandes.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class TDataModuleDib;
namespace db { class Dataset; class DatasetModel; }

/// The lines of an order for the grid: "Code", "Libellé" read-only,
/// "Quantité" typed (a whole number from 0, or empty), written at once.
class ModeleLignesBdc : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeleLignesBdc(Commandes &commandes, QObject *parent = nullptr);
    void charge(std::vector<LigneBdc> lignes);
    const std::vector<LigneBdc> &lignes() const { return m_lignes; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// A quantity typed: refused with a message unless a whole number from 0 or empty.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    Commandes &m_commandes;
    std::vector<LigneBdc> m_lignes;
};

class TFdetBdc : public QDialog {
    Q_OBJECT
public:
    TFdetBdc(Commandes &commandes, qint64 noCommande, const QString &infos, QWidget *parent = nullptr);

    /// Writes date and remark; a date that cannot be read is refused with a
    /// message (false) and nothing is written.
    bool EnregistreEntete();
    void BtnEnvoyerClick();
    void BtnImprimerClick();

    QLineEdit *EditDate, *EditRemarque;
    QLabel *LabelDateEnvoi, *LabelHeureEnvoi;
    QTableView *Grille;
    ModeleLignesBdc *Lignes;
    QPlainTextEdit *Infos;
    QPushButton *BtnEnvoyer, *BtnImprimer, *BtnFermer;

protected:
    void done(int r) override;

private:
    void Relit();
    Commandes &m_commandes;
    qint64 m_no;
};

class TFcoordBdc : public QDialog {
    Q_OBJECT
public:
    TFcoordBdc(Commandes &commandes, db::Connection &dib, QWidget *parent = nullptr);

    /// The boxes as they stand.
    CoordonneesBdc Saisie() const;
    void BtnOkClick();
    void BtnTestClick();

    QLineEdit *EditCode, *EditNom, *EditEmail, *EditAdresse, *EditCp, *EditVille, *EditTel;
    QSpinBox *EditPort;
    QPushButton *BtnOk, *BtnAnnuler, *BtnTest;

private:
    Commandes &m_commandes;
    db::Connection &m_dib;
};

class TFcommandes : public QDialog {
    Q_OBJECT
public:
    /// Opens the drug base; the window stays disabled when it cannot.
    explicit TFcommandes(TDataModuleDib &dm, QWidget *parent = nullptr);
    ~TFcommandes() override;

    void BtnNouvelleClick();
    void BtnConsulterClick();
    void BtnSupprimerClick();
    void BtnCoordonneesClick();
    /// The order of the grid's current row, 0 when none.
    qint64 CommandeCourante() const;

    QTableView *Grille;
    QPushButton *BtnNouvelle, *BtnConsulter, *BtnSupprimer, *BtnCoordonnees, *BtnFermer;
    std::unique_ptr<db::Dataset> Qbdc;
    db::DatasetModel *Modele = nullptr;

private:
    void Relit(qint64 garder = 0);
    TDataModuleDib &m_dm;
    std::unique_ptr<Commandes> m_commandes;
};
