#pragma once
// "Statistiques" (heading "Statistique de distribution"): the counts of the
// lines in force on the chosen day, the drug grid and the two pies. Each
// pie and the grid have a menu "Copier" (to the clipboard) and "Imprimer"
// (the shared print dialog, then a page of its own). The counting is
// statistiques.h's; the window only shows it.

#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "reports/statistiques.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TDatamodule1;
class TDataModuleDib;
class QChartView;

/// The printed page of a pie or of the drug grid: the heading, the day, then
/// the pie's picture scaled to the page, or the grid's rows.
class TQRstatistique : public report::Report {
public:
    /// A pie: its title and picture.
    TQRstatistique(const QString &resNom, const QString &jour, const QString &titre, const QImage &image);
    /// The grid's rows.
    TQRstatistique(const QString &resNom, const QString &jour, const std::vector<LigneGrilleStat> &grille);
    ~TQRstatistique() override;

private:
    void entete(const QString &resNom, const QString &jour, const QString &titre);
    void pied();
    report::ListRows m_rows;
};

class TFstat : public QDialog {
    Q_OBJECT
public:
    TFstat(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);
    ~TFstat() override;

    QDateEdit *JvDate = nullptr;          // "Calcul au :"
    QPushButton *BtnCalcul = nullptr;     // "Calculer"
    QLabel *LNbPatients = nullptr;
    QLabel *LNbLignes = nullptr;
    QLabel *LMoyenneLignes = nullptr;
    QLabel *LEnPilulier = nullptr;
    QLabel *LMoyennePilulier = nullptr;
    QLabel *LHorsPilulier = nullptr;
    QLabel *LAuBesoin = nullptr;
    QTableWidget *Grille = nullptr;       // "Médicament", "Nb Presc."
    QTabWidget *Onglets = nullptr;        // "Patients", "Journée"
    QChartView *ChartPatients = nullptr;  // "Nombre de médicaments par patient"
    QChartView *ChartJournee = nullptr;   // "Répartition dans la journée"
    QProgressBar *Progression = nullptr;
    QPushButton *BtnFermer = nullptr;

    /// "Calculer": counts the chosen day and shows the result.
    void Calculer();
    const StatistiquesJour &resultat() const { return m_stat; }
    const std::vector<LigneGrilleStat> &grille() const { return m_grille; }

    /// The picture of a pie as it is drawn (the width given, proportions of the view kept).
    QImage ImageGraphique(QChartView *vue, int largeur = 900) const;
    /// "Copier" of a pie: its picture on the clipboard.
    void CopieGraphique(QChartView *vue);
    /// "Copier" of the grid: its rows, a TAB between the columns.
    void CopieGrille();
    /// "Imprimer" of a pie or of the grid: through the shared print dialog.
    void ImprimeGraphique(QChartView *vue);
    void ImprimeGrille();

private:
    QMenu *menu(QWidget *cible, std::function<void()> copier, std::function<void()> imprimer);
    QString jourAffiche() const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    StatistiquesJour m_stat;
    std::vector<LigneGrilleStat> m_grille;
};

/// The main window's "Statistiques".
void OuvreStatistiques(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent);
