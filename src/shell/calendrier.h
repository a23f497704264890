#pragma once
// "Planification": for every patient of the main list, the days of five
// weeks his organizers cover, who runs out soon, the table printed, and the
// weekly print started for the patients due or for one. The work is
// Planification (planification.h); the grid takes its looks from
// ModelePlanification, the printed table is TQRplanification.

#include "platform/report/report.h"
#include "shell/commandes.h"
#include "shell/planification.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
namespace db { class Dataset; }

/// The planning's rows as a grid: column 0 the name with its icon, columns
/// 1 to 35 the days (colour of the mark, a tick when marked), the headers
/// "dd mm" in red on Saturdays and Sundays.
class ModelePlanification : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModelePlanification(const Planification &p, QObject *parent = nullptr);
    /// Changes the rows (a rebuild, a sort) and shows them.
    void Recharge(const std::function<void()> &changement);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// The tick of a marked day.
    static const QString Coche;

private:
    const Planification &m_p;
};

/// The icon of a name cell: a red disc when overdue, an orange one when due
/// soon; invalid for none.
QColor CouleurIcone(IconePlanification icone);

/// The printed table "Préparation des piluliers": landscape, the grid
/// scaled to the page's width, rows of 40 grid pixels, the colours of the
/// screen, the tick drawn.
class TQRplanification : public report::Report {
public:
    explicit TQRplanification(const Planification &p);
    /// Millimetres per grid pixel.
    double Echelle() const { return m_echelle; }

private:
    Planification m_p;   // the table as it was when the print was asked
    double m_echelle = 0;
};

class TFcalendrier : public QDialog {
    Q_OBJECT
public:
    /// On the main list (its rows walked by index, as filtered) and its
    /// selection lines and bound values, handed over to the weekly print.
    TFcalendrier(const ContexteCommande &contexte, const db::Dataset &liste);
    ~TFcalendrier() override;

    Planification travail;
    ModelePlanification *modele = nullptr;

    QLabel *Titre = nullptr;
    QToolButton *BtnPrecedent = nullptr;    // hint "Semaine précédente"
    QToolButton *BtnSuivant = nullptr;      // hint "Semaine suivante"
    QComboBox *ComboTri = nullptr;
    QPushButton *BtnImprimer = nullptr;     // "Imprimer"
    QPushButton *BtnHebdo = nullptr;        // "Piluliers hebdo"
    QPushButton *BtnUnPatient = nullptr;    // "Pilulier 1 patient"
    QPushButton *BtnFermer = nullptr;       // "Fermer"
    QTableView *sg1 = nullptr;

    /// The rows rebuilt (CalculeOubli), then sorted by the choice.
    void Actualise();
    /// "Semaine précédente" / "Semaine suivante".
    void ChangeSemaine(int sens);
    /// "Imprimer": the print dialog, then the table previewed or printed.
    void Imprimer();
    /// "Piluliers hebdo": the weekly print with the patients due ticked.
    void PiluliersHebdo();
    /// "Pilulier 1 patient": the weekly print of the current row's patient,
    /// from the day after the last day the row shows covered.
    void PilulierUnPatient();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void Trie();
    /// Rows changed by `changement`, the same patient current after it
    /// when he is still listed, else the first row.
    void Change(const std::function<void()> &changement);
    void place();

    TDatamodule1 &m_dm;
    const db::Dataset &m_liste;
    QStringList m_requete;
    QVariantMap m_parametres;
    bool m_sauteActivation = false;   // the next activation does not read the table again
};

/// The planning opened from a command (the hook FenetresPrincipales.Calendrier)
/// on the main list's rows.
void OuvreCalendrier(const ContexteCommande &contexte, const db::Dataset &liste);
