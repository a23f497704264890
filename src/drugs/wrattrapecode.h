#pragma once
// "Rattrapage des codes": the drug codes of the main list's patients' lines
// that the drug base lacks, each repaired by creating the drug in the base
// or by pointing its lines to a drug chosen in the base.

#include "drugs/rattrapagecodes.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class TDatamodule1;
class TDataModuleDib;

class TFrattrapeCode : public QDialog {
    Q_OBJECT
public:
    /// `requete`, `parametres`: the main list's query lines (order included)
    /// and bound values; empty: every patient by name.
    TFrattrapeCode(TDatamodule1 &dm, TDataModuleDib &dib, const QStringList &requete, const QVariantMap &parametres,
                   QWidget *parent = nullptr);

    /// "Rechercher >>>".
    void Rechercher();
    /// "Créer le code": the selected entry's drug added to the base through
    /// the drug detail dialog (modify right).
    void CreerCode();
    /// "Réaffecter": the selected entry's lines pointed to a drug chosen in
    /// the drug chooser, its search box holding the entry's label (modify right).
    void Reaffecter();

    /// The entry of the selected row; -1 for none (no row, or a row without entry).
    int EntreeChoisie() const;
    const RattrapageCodes &Table() const { return m_table; }

    QTableWidget *Grille;
    QPushButton *BtnRechercher, *BtnCreer, *BtnReaffecter, *BtnFermer;

private:
    void Affiche();
    TDatamodule1 &m_dm;
    TDataModuleDib &m_dib;
    QStringList m_requete;
    QVariantMap m_parametres;
    RattrapageCodes m_table;
};
