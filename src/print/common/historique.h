#pragma once
// The print history T_HISTOIMPRESSION: the row every printed organizer sheet
// leaves, the days such a row covers, and the window that lists, sorts,
// searches and deletes those rows.

#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QString>

#include <unordered_map>
#include <vector>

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

/// The days one history row covers, from its first day.
struct Couverture {
    rtl::TDateTime premier = 0;   // first day covered (DATESEMAINIER, without its time)
    rtl::TDateTime dernier = 0;   // last day covered
    bool exporte = false;         // written by an export to the dispensing robot (EXPORT)
};

/// The coverage of a history row, the one rule every reader of the history
/// follows: DATESEMAINIER to DATESEMAINIER + n - 1, n being NBJOUR, or, for
/// a row that does not say (NBJOUR 0), 28 for a monthly card and 7 otherwise.
Couverture CouvertureHistorique(rtl::TDateTime dateSemainier, int nbJour, bool mensuel, bool exporte = false);

/// The last day covered by a patient's rows: the latest end over them; 0
/// when he has none.
rtl::TDateTime DernierJourCouvert(const std::vector<Couverture> &lignes);

/// Every patient's last covered day (DernierJourCouvert over his rows), read
/// in one query; a patient without history is not in it.
std::unordered_map<qint64, rtl::TDateTime> DerniersJoursCouverts(db::Connection &c);

/// Every patient's history, read in one query, each patient's rows in
/// DATESEMAINIER then NOIMPRESSION order (the order in which a later row
/// overwrites an earlier one on the same day).
class Historiques {
public:
    /// Reads the whole history of the dossier (what was read before is dropped).
    void Lit(db::Connection &c);
    /// Adds one row after those of its patient.
    void Ajoute(qint64 noPatient, const Couverture &c) { m_lignes[noPatient].push_back(c); }
    /// A patient's rows; empty when he has none.
    const std::vector<Couverture> &lignes(qint64 noPatient) const;
    /// The last day covered for a patient; 0 without history.
    rtl::TDateTime DernierJourCouvert(qint64 noPatient) const { return ::DernierJourCouvert(lignes(noPatient)); }

private:
    std::unordered_map<qint64, std::vector<Couverture>> m_lignes;
};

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
