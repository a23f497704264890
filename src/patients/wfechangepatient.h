#pragma once
// "Echange de patients": copies patients chosen in another dossier file, and
// their prescribed lines when asked, into the open dossier.

#include "patients/echangepatients.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDatamodule1;

class TFechangePatient : public QDialog {
    Q_OBJECT
public:
    explicit TFechangePatient(TDatamodule1 &dm, QWidget *parent = nullptr);

    /// "Rechercher dans la base": a dossier file chosen, opened, its patients
    /// listed; a file that cannot be read is told and the path box emptied.
    void Rechercher();
    /// Opens that file as the source (what a chosen file goes through).
    void OuvreSource(const QString &chemin);
    /// "&Importer ces patients dans la base actuelle": after a yes, the
    /// selected patients copied (modify right); the window then closes.
    void Importer();

    /// The source keys of the selected rows, in the grid's order.
    QList<qint64> Selection() const;
    const EchangePatients &Source() const { return m_source; }

    QLineEdit *EChemin;
    QPushButton *BtnRechercher;
    QTableWidget *Grille;
    QCheckBox *CBTraitements, *CBServiceChambre;
    QPushButton *BtnImporter, *BtnAnnuler;

protected:
    void done(int r) override;

private:
    void Remplit();
    TDatamodule1 &m_dm;
    EchangePatients m_source;
};
