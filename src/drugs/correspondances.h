#pragma once
// The drug-code correspondences the prescription import applies: a code found
// in an imported prescription ("Le code") is replaced by another ("Est
// remplacé par"), so that the brands and products the pharmacy sells take the
// place of the doctor's prescription. Codes are kept plain, as prescriptions
// carry them.
//
// Correspondances holds the list and its commands; TFcorrespondance shows it,
// TFdetCorresp is the dialog of a new correspondence, whose two codes are
// picked in the drug chooser.

#include "drugs/choixmedicament.h"
#include "platform/db/dataset.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;
class TDataModuleDib;
namespace db { class DatasetModel; }

/// The width of both code columns.
inline constexpr int LargeurCodeCorrespondance = 20;

class Correspondances {
public:
    explicit Correspondances(db::Connection &dossier);

    /// Every correspondence, by code to replace.
    db::Dataset Qcor;
    void Ouvre();
    void Ferme();

    /// The drug chooser (the real one when not set).
    std::function<std::optional<MedicamentChoisi>()> Choix;
    /// "..." of either code: the code of the drug chosen, in France only;
    /// elsewhere the warning "Cette fonction n'est pas disponible pour votre
    /// pays" and nothing.
    std::optional<QString> ChoisitCode();

    /// Why "&Ok" cannot save a correspondence: which code is missing; empty
    /// when both are there.
    static QString CodeManquant(const QString &origine, const QString &destination);
    /// Writes a new correspondence (both codes given; a missing one throws,
    /// nothing written) and moves the list to it.
    void Ajoute(const QString &origine, const QString &destination);
    /// "&Supprimer": the current correspondence, after the question.
    void Supprime();

private:
    db::Connection &m_dossier;
};

/// "Correspondance": a new correspondence, both codes picked.
class TFdetCorresp : public QDialog {
    Q_OBJECT
public:
    TFdetCorresp(Correspondances &liste, QWidget *parent = nullptr);

    QLineEdit *ECipOrigine = nullptr;
    QLineEdit *ECipDestination = nullptr;
    QPushButton *BtnOrigine = nullptr;
    QPushButton *BtnDestination = nullptr;
    QPushButton *BtnOk = nullptr;

    /// "&Ok": accepted with both codes, else the missing one is named.
    void BtnOkClick();

private:
    Correspondances &m_liste;
};

/// "Correspondances": the list, "&Créer", "&Supprimer", "Retour".
class TFcorrespondance : public QDialog {
    Q_OBJECT
public:
    TFcorrespondance(db::Connection &dossier, TDataModuleDib *dib, QWidget *parent = nullptr);
    ~TFcorrespondance() override;

    Correspondances travail;
    QTableView *Grille = nullptr;
    QPushButton *BtnCreer = nullptr;
    QPushButton *BtnSupprimer = nullptr;
    QPushButton *BtnRetour = nullptr;

    void CreerClick();
    void SupprimerClick();

private:
    void suitGrille();
    db::DatasetModel *m_modele = nullptr;
};

/// The window of the main window's "Correspondances".
void OuvreCorrespondances(db::Connection &dossier, TDataModuleDib *dib, QWidget *parent);
