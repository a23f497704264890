#pragma once
// The study patients "Etude des prises de médicaments" and the patient
// chooser "Choix des patients".

#include <QDialog>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class QListWidget;
class QPushButton;
class QTableView;
class TDatamodule1;
namespace db { class Dataset; class DatasetModel; class Connection; }

/// "Choix des patients": the active patients; a patient already in the study
/// (other than in the row of key saufNoEtude) is refused with a warning.
class TFchoixpatients : public QDialog {
    Q_OBJECT
public:
    TFchoixpatients(db::Connection &c, qint64 saufNoEtude, QWidget *parent = nullptr);
    /// The NOPATIENT of each list item (grows with the list).
    std::vector<qint64> tab;
    QListWidget *Liste;
    QPushButton *BtnChoisir, *BtnAnnuler;
    /// The chosen patient (0: none) and the item's text.
    qint64 NoChoisi() const;
    QString NomChoisi() const;
    /// "&Choisir".
    void Choisir();

private:
    void Remplit();
    db::Connection &m_c;
    qint64 m_sauf;
};

class TFetudeARS : public QDialog {
    Q_OBJECT
public:
    /// The main list's query (lines, order included, and bound values) for "Automatique".
    TFetudeARS(TDatamodule1 &dm, QStringList requete, QVariantMap parametres, QWidget *parent = nullptr);
    ~TFetudeARS() override;

    /// What each activation does: the warning and the establishment window
    /// while the pharmacy's name or identifier is missing.
    void Activation();
    void Automatique();
    void Ajouter();
    void Modifier();
    void Supprimer();

    db::Dataset &Etudes() { return *m_etudes; }
    QTableView *Grille;
    QPushButton *BtnAutomatique, *BtnAjouter, *BtnModifier, *BtnSupprimer, *BtnFermer;

protected:
    bool event(QEvent *e) override;

private:
    TDatamodule1 &m_dm;
    QStringList m_requete;
    QVariantMap m_parametres;
    /// Posts the row on OK, else cancels it; true when it was stored.
    bool Termine(bool ok);

    std::unique_ptr<db::Dataset> m_etudes;
    db::DatasetModel *m_modele;
    bool m_rappelEnCours = false;
};
