#pragma once
// "Gestion des ordonnances": three lists that help the pharmacy follow its
// prescriptions, over the lines (current and archived) of the active
// patients: the lines whose end-of-prescription alert falls in a period
// (by the patient's doctor, then the patient), the lines not verified since
// a date (by prescriber; a line never verified is one of them, its date
// blank), and the lines verified within a period.
//
//   DemandeControle d{TypeControle::Alerte, debut, fin, medecin};
//   TQRcontrole etat(dm, d);   ImprimeEtat(etat);

#include "platform/report/report.h"
#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace ui {
class ChampDate;
}
class QGroupBox;
class QPushButton;
class QRadioButton;
class TDatamodule1;

/// The radio group "Type d'impression", in its order.
enum class TypeControle {
    Alerte = 0,         // "Alerte de fin des ordonnances": TQRRenouvelle
    NonVerifiees = 1,   // "Ordonnances non vérifiées depuis le ...": TQROrdoCOntrolle
    Verifiees = 2,      // "Médicaments vérifiés dans une période": TQRordoVerif
};

struct DemandeControle {
    TypeControle type = TypeControle::Alerte;
    rtl::TDateTime debut = 0;   // the period's first day, or the date of the lines not verified
    rtl::TDateTime fin = 0;     // the period's last day (included)
    /// The alert list of one doctor (the main window's doctor filter, as the
    /// patients' records spell it); empty: every doctor.
    QString medecin;
};

/// One printed line.
struct LigneControle {
    QString groupe;                // the patient's doctor (alert), the prescriber (not verified), "" (verified)
    QString nom, prenom;
    rtl::TDateTime date = 0;       // DATERENOUVELLE or DATEVERIFICATION (0: blank)
    QString nomMed;
    std::array<QString, 5> doses;  // dose times 1 to 5; "??" for a missing quantity
    QString prescripteur;          // T_PRESCRIPTION.MEDECIN
};

/// A dose as these lists print it: the stored number, "??" for a missing quantity (999).
QString DoseControle(double q);

/// The lines of a list, in its order.
std::vector<LigneControle> LitControle(TDatamodule1 &dm, const DemandeControle &d);

/// The three lists share one form; its title, orientation, columns and
/// groups follow the type.
class TQRcontrole : public report::Report {
public:
    TQRcontrole(TDatamodule1 &dm, DemandeControle demande);
    ~TQRcontrole() override;
    const DemandeControle &demande() const { return m_demande; }
    const std::vector<LigneControle> &lignes() const { return m_lignes; }

private:
    void prepare();
    const LigneControle &ligne() const;

    TDatamodule1 &m_dm;
    DemandeControle m_demande;
    QString m_resnom;
    std::vector<LigneControle> m_lignes;
};

class TFprintRenouvelle : public QDialog {
    Q_OBJECT
public:
    /// medecin: the main window's doctor filter (empty: "<Tous les médecins>").
    TFprintRenouvelle(TDatamodule1 &dm, QString medecin, QWidget *parent = nullptr);

    std::array<QRadioButton *, 3> RGtype{};   // "Type d'impression"
    QGroupBox *GBperiode = nullptr;           // "&Période de calcul"
    ui::ChampDate *DateDebut = nullptr, *DateFin = nullptr;
    QGroupBox *GBdate = nullptr;              // "&Date du calcul"
    ui::ChampDate *DateCalcul = nullptr;
    QGroupBox *GBverif = nullptr;             // "&Période de vérification"
    ui::ChampDate *VerifDebut = nullptr, *VerifFin = nullptr;   // no date at start
    QPushButton *BtnImprimer = nullptr;       // "&Imprimer"
    QPushButton *BtnFermer = nullptr;         // "&Fermer"
    QPushButton *BtnFermerHaut = nullptr;     // "Fermer"

    TypeControle type() const;
    /// What the window asks for; throws with a French message when a date the
    /// list needs is not given.
    DemandeControle demande() const;
    /// "&Imprimer": the print dialog, then the list of the chosen type; the
    /// window closes once printed or previewed.
    void Imprimer();

private:
    void montreGroupe();

    TDatamodule1 &m_dm;
    QString m_medecin;
};
