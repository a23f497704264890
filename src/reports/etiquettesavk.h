#pragma once
// "Suivi des Antivitaminiques K et des contraceptifs hormonaux": the week
// labels of the current lines of active patients that use a drug the drug
// base flags as an anticoagulant (AVK) or a hormonal contraceptive. For each
// ticked line and each of the seven days a label: patient, room, drug, the
// dose times and the date, with an empty box for the dose the nurse writes
// after the INR (anticoagulants) or the pieces of the day (contraceptives).
// A day the line is not given prints a struck-out label.
//
//   EtiquettesAvk e(dm, dib);
//   e.Type = TypeProduitAvk::Contraceptifs;  e.JvDate = lundi;
//   e.Affiche();                    // the products, the lines, all ticked
//   EcritTPrint(dm, LignesPrintAvk(e.lignesCochees(), lundi));
//   TQRAVK etat(dm, e.Type, lundi);  etat.PrintQte = true;

#include "platform/ui/champdate.h"
#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/rtl/datetime.h"
#include "print/common/formulaire.h"
#include "print/organizer/lignesprint.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>
#include <map>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TDatamodule1;
class TDataModuleDib;

enum class TypeProduitAvk : int {
    Antivitaminiques = 0,   // "Antivitaminiques K"
    Contraceptifs = 1,      // "Contraceptifs hormonaux à usage systémique"
};

/// A flagged drug of the drug base, its codes unscrambled.
struct ProduitAvk {
    QString Codecip;      // 7 characters
    QString Codecip13;
    QString NomMedoc;     // COMMENTAIRE when given, else the drug's label
    bool hp = false;      // HP
};

/// The flagged drugs of a type, by code.
std::vector<ProduitAvk> ChargeProduitsAvk(TDataModuleDib *dib, TypeProduitAvk type);

/// Position (from 1) of the first product whose 7- or 13-digit code is the
/// line's code; 0 for none or an empty code.
int IndexProduitAvk(const std::vector<ProduitAvk> &produits, const QString &code);

/// The take of a day: empty when the line is not given that day.
struct PriseAvk {
    QString Cip, NomMedoc;
    QString Horaire;      // "-MATIN SOIR "
    double Qte = 0;       // pieces of the day
};

/// One kept line of one patient.
struct LigneAvk {
    int NoPatient = 0;
    QString Nompatient, Service, Chambre;
    std::array<PriseAvk, 7> Jour;   // day k is start + k
};

/// The kept lines of the week: the current lines of the active patients (by
/// name, then by line order) that use a flagged drug and overlap the week.
std::vector<LigneAvk> ChargeLignesAvk(TDatamodule1 &dm, const std::vector<ProduitAvk> &produits,
                                      rtl::TDateTime debut);

/// The line's text in the list: "NOM Prénom (drug of the first day)".
QString LibelleLigneAvk(const LigneAvk &l);

/// The label rows: for each group of four ticked lines, seven rows, the last
/// day first; column j of a row describes the group's j-th line (patient,
/// room, drug, wording, pieces, patient number), empty past the last line.
std::vector<LignePrint> LignesPrintAvk(const std::vector<const LigneAvk *> &cochees, rtl::TDateTime debut);

/// The window's work.
class EtiquettesAvk {
public:
    EtiquettesAvk(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib) {}

    TypeProduitAvk Type = TypeProduitAvk::Antivitaminiques;
    rtl::TDateTime JvDate = 0;

    std::vector<ProduitAvk> produits;
    std::vector<LigneAvk> lignes;
    std::vector<bool> Coches;

    /// The list load: the products of the type, the kept lines, every line ticked.
    void Affiche();
    void toutCocher(bool coche);
    std::vector<const LigneAvk *> lignesCochees() const;

    /// The title lines of the label page (T_MISC.TITRE1AVK, TITRE2AVK), as stored.
    QString Titre1() const;
    QString Titre2() const;
    /// Stores the title lines in the dossier.
    void EnregistreTitres(const QString &titre1, const QString &titre2);

    /// Nothing when the list is empty; else the rows written, the print
    /// dialog on the cards' printer, then the labels previewed or printed.
    void Imprime();

private:
    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};

/// The form's name in the messages.
extern const QString NomEtiquettesAvk;

/// The label page: four columns, one row per day.
class TQRAVK : public report::Report {
public:
    TQRAVK(TDatamodule1 &dm, TypeProduitAvk type, rtl::TDateTime debut);

    /// The pieces print in the dose box (contraceptives).
    bool PrintQte = false;
    static constexpr std::array<double, 4> PositionsCellules{24, 225, 408, 616};
    static constexpr double LargeurCellule = 162;

private:
    struct Rang {
        rtl::TDateTime date = 0;
        std::array<QString, 8> detail, obs;
        std::array<double, 8> nbCachet{};
    };
    void prepare();
    void entete();
    void cellules();
    const Rang &rang() const;

    TDatamodule1 &m_dm;
    TypeProduitAvk m_type;
    rtl::TDateTime m_debut;
    QString m_resnom, m_pharmacie, m_titre1, m_titre2;
    int m_logoAlveole = 0;
    QImage m_logo;
    std::map<int, QImage> m_photos;   // by patient
    std::vector<Rang> m_rangs;
    report::ListRows m_rows;
};

class TFavk : public QDialog {
    Q_OBJECT
public:
    TFavk(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);

    EtiquettesAvk travail;
    QComboBox *ComboType = nullptr;
    QTabWidget *Pages = nullptr;
    ui::ChampDate *JvDate = nullptr;
    QPushButton *BtnAfficher = nullptr, *BtnDecocher = nullptr, *BtnCocher = nullptr, *BtnPrint = nullptr,
                *BtnFermer = nullptr;
    QListWidget *CBListe = nullptr;
    QTableWidget *GrilleProduits = nullptr;
    QLineEdit *Titre1 = nullptr, *Titre2 = nullptr;

    void BtnAfficherClick();
    void BtnPrintClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void remplitListe();
    bool m_charge = false;
};
