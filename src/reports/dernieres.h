#pragma once
// "Dernières prescriptions": the lines, current or archived, that started
// during the last three days up to a calculation day (or later), each
// marked by the colour of its start day, shown in a grid and printed; and
// the patient list, the main list as it stands printed on paper.
//
//   TFderniere w(dm);  w.BtnAfficheClick();  ui::ouvre(w);
//   ImprimeListePatients(dm, lignes, parametres, parent);

#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/rtl/datetime.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDialog>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class QDateEdit;
class QPushButton;
class QTableView;
class TDatamodule1;
namespace db { class Connection; }

/// The colour mark of a line's start day against the calculation day C,
/// compared as whole days: C red, C - 1 orange (255, 128, 0), C - 2 yellow;
/// any other day none (an invalid colour).
QColor CouleurDerniere(rtl::TDateTime debut, rtl::TDateTime calcul);

/// A line of the list.
struct LigneDerniere {
    QString nom, prenom;
    QString medecin;             // the prescriber (T_PRESCRIPTION.MEDECIN)
    QString nomMed;
    rtl::TDateTime debut = 0;
};

/// The lines of every patient that started on or after C - 2, by patient
/// name then drug label.
std::vector<LigneDerniere> LignesDernieres(db::Connection &dossier, rtl::TDateTime calcul);

/// The grid's model: "Nom du patient", "Prénom", "Médecin", "Médicament",
/// "Début" and a sixth column whose background is the colour mark.
class ModeleDernieres : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void remplit(std::vector<LigneDerniere> lignes, rtl::TDateTime calcul);
    const std::vector<LigneDerniere> &lignes() const { return m_lignes; }
    rtl::TDateTime calcul() const { return m_calcul; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LigneDerniere> m_lignes;
    rtl::TDateTime m_calcul = 0;
};

/// "Dernières prescriptions au <day>", A4 portrait; each line's square
/// filled with its colour mark (white without one).
class TQRderniere : public report::Report {
public:
    TQRderniere(const QString &resNom, const QString &jourAffiche, const std::vector<LigneDerniere> &lignes,
                rtl::TDateTime calcul);
    ~TQRderniere() override;

private:
    std::vector<LigneDerniere> m_lignes;
    rtl::TDateTime m_calcul;
    report::ListRows m_rows;
};

class TFderniere : public QDialog {
    Q_OBJECT
public:
    explicit TFderniere(TDatamodule1 &dm, QWidget *parent = nullptr);

    QDateEdit *JvDate = nullptr;        // "Date de calcul :"
    QPushButton *BtnAffiche = nullptr;  // "Afficher"
    QPushButton *BtnImprimer = nullptr; // "Imprimer"
    QPushButton *BtnFermer = nullptr;   // "Fermer"
    QTableView *Grille = nullptr;
    ModeleDernieres *Modele = nullptr;

    /// "Afficher": the lines read again for the day in the box.
    void BtnAfficheClick();
    /// "Imprimer": the print dialog; then the lines read again for the day
    /// in the box (the grid shows them too) and printed; the window stays.
    void Imprimer();

private:
    TDatamodule1 &m_dm;
};

/// "Liste des patients": the main list's query as it stands (its filter and
/// order), A4 portrait, two-sided when the print dialog asks.
class TQRlistepatient : public report::Report {
public:
    TQRlistepatient(TDatamodule1 &dm, QStringList requete, QVariantMap parametres);
    ~TQRlistepatient() override;
    int nombre() const { return m_rows.size(); }

private:
    TDatamodule1 &m_dm;
    QStringList m_requete;
    QVariantMap m_parametres;
    QString m_resNom;
    report::ListRows m_rows;
};

/// The main window's "Liste des p&atients": the print dialog, then the list.
void ImprimeListePatients(TDatamodule1 &dm, const QStringList &requete, const QVariantMap &parametres,
                          QWidget *parent);
