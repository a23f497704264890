#pragma once
// The two small searches of the "Statistiques" page: who takes a drug (the
// active patients whose prescribed lines, current or archived, carry its
// code, newest start first), and which lines carry a batch number, for a
// drug recall (any of the four batch columns; case ignored).

#include "drugs/choixmedicament.h"
#include "platform/db/dataset.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class TDataModuleDib;
namespace db { class DatasetModel; }

/// The lines of the active patients that carry a drug code (parameter
/// "code"), newest start first.
extern const QString TexteQcherche;

/// The drug search.
class RechercheMedicament {
public:
    explicit RechercheMedicament(db::Connection &dossier);

    db::Dataset Qcherche;
    QString Code;      // the chosen code
    QString Libelle;   // the chosen drug's label

    /// The drug chooser (the real one when not set): codes and label in plain
    /// text in France, as stored elsewhere.
    std::function<std::optional<MedicamentChoisi>()> Choix;
    /// "Choix": the drug chosen, then its lines; nothing changes when the
    /// chooser is closed.
    void Choisit();
    /// Opens the lines of Code (nothing listed for an empty code).
    void Cherche();
};

/// A line carrying the batch number sought.
struct LigneLot {
    QString patient;   // "NOM PRENOM", "??" when the patient no longer exists
    QString codeCip;
    QString nomMed;
    bool operator==(const LigneLot &) const = default;
};

/// The prescribed lines whose NOLOT1..NOLOT4 equals the batch text (case
/// ignored), by patient name. Throws db::DbError.
std::vector<LigneLot> ChercheLot(db::Connection &dossier, const QString &lot);

/// "Recherche Médicament".
class TFchercheMedoc : public QDialog {
    Q_OBJECT
public:
    TFchercheMedoc(db::Connection &dossier, TDataModuleDib *dib, QWidget *parent = nullptr);
    ~TFchercheMedoc() override;

    RechercheMedicament travail;
    QLabel *Lcode = nullptr;
    QLabel *Lnom = nullptr;
    QTableView *Grille = nullptr;
    QPushButton *BtnChoix = nullptr;
    QPushButton *BtnFermer = nullptr;

    void ChoixClick();

private:
    db::DatasetModel *m_modele = nullptr;
};

/// "Recherche d'un numéro de lot".
class TFchercheLot : public QDialog {
    Q_OBJECT
public:
    TFchercheLot(db::Connection &dossier, QWidget *parent = nullptr);

    QLineEdit *Enolot = nullptr;
    QPushButton *BtnAfficher = nullptr;
    QTableWidget *Grille = nullptr;
    QPushButton *BtnFermer = nullptr;

    /// "Afficher" (and Enter in the edit).
    void AfficherClick();

private:
    db::Connection &m_dossier;
};

void OuvreChercheMedoc(db::Connection &dossier, TDataModuleDib *dib, QWidget *parent);
void OuvreChercheLot(db::Connection &dossier, QWidget *parent);
