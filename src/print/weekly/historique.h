#pragma once
// The print history T_HISTOIMPRESSION: the row every printed organizer sheet
// leaves, and the window that lists, sorts, searches and deletes those rows.

#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableView;
class TDatamodule1;

namespace db { class DatasetModel; }

/// Appends the history row of a printed organizer sheet: the name as given
/// (the print window's line, " (Mensuel)" added by the monthly card), the
/// first day, now, monthly or not, not an export, the current user, the days
/// covered (7 weekly, 28 monthly).
void AjoutHistoriquePourLivraison(TDatamodule1 &dm, const QString &nomPatient, rtl::TDateTime jour, int noPatient,
                                  bool mensuel, int nbJours, const rtl::Clock &horloge = rtl::clock());

/// "Historique des impressions".
class TFHistoPrint : public QDialog {
    Q_OBJECT
public:
    explicit TFHistoPrint(TDatamodule1 &dm, QWidget *parent = nullptr);
    ~TFHistoPrint() override;

    db::Dataset Qh;
    QString OrdreTri = QStringLiteral("NOMPATIENT,DATESEMAINIER DESC");

    QLineEdit *Enom = nullptr;
    QPushButton *BRecherche = nullptr;
    QPushButton *BFermer = nullptr;
    QTableView *grille = nullptr;

    /// Reads the history again in the order in force.
    void Recharge();
    /// A click on the title of a grid column.
    void TitreClique(int colonne);
    /// Moves to the first row whose name starts with the text (case ignored);
    /// stays put when none does.
    void Recherche(const QString &texte);
    /// Deletes the current row after a yes (the modify right is needed).
    void SupprimeLigne();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void suitCurseur();

    TDatamodule1 &m_dm;
    db::DatasetModel *m_modele = nullptr;
};
