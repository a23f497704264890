#pragma once
// Two lists read from the print history: the delivery note ("Bon de
// livraison"), the active patients whose organizer starting within a
// period was printed or exported, for the care home's staff to sign; and
// the organizers to prepare ("Préparation des semainiers"), each active
// patient whose next organizer starts within a period, the next start being
// the day after the last one his history covers.
//
//   OptionsLivraison o;  o.premier = ...;  o.dernier = ...;
//   TQRlivraison etat(dm, o);   ImprimeEtat(etat);
//   TQRprepSemaine prep(dm, premier, dernier, "01/03/2024", "08/03/2024");

#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class TDatamodule1;
namespace db { class Connection; }

/// What the delivery note covers.
struct OptionsLivraison {
    rtl::TDateTime premier = 0, dernier = 0;   // organizers starting on these days, inclusive
    bool triChambre = false;                   // "Tri par chambre" (else alphabetical)
    bool dateProduction = false;               // "Impression de la date de production"
    /// The service chosen ("" : every service), compared with the patient's
    /// service in capitals.
    QString service;
    /// The text of the service box, printed in the title.
    QString texteService;
    qint64 patient = 0;                        // the resident chosen (0: every one)
};

/// A line of the delivery note.
struct LigneLivraison {
    qint64 noPatient = 0;
    QString nomPatient;          // the history row's name
    QString noSecu, medecin, chambre;
    rtl::TDateTime dateImpression = 0;   // the production date of the row listed
};

/// The patients of the note, each once, on the first of his history rows in
/// the note's order (by name then latest start first, or by room then
/// latest start first): active only, of the chosen service or resident.
std::vector<LigneLivraison> LignesLivraison(db::Connection &dossier, const OptionsLivraison &o);

/// "Bon de livraison", A4 landscape. The lines are read again at every run
/// of the report, so a preview, a print from it and a copy list the same.
class TQRlivraison : public report::Report {
public:
    TQRlivraison(TDatamodule1 &dm, OptionsLivraison options);
    ~TQRlivraison() override;
    OptionsLivraison options;
    /// The lines of the last run.
    const std::vector<LigneLivraison> &lignes() const { return m_lignes; }

private:
    TDatamodule1 &m_dm;
    std::vector<LigneLivraison> m_lignes;
    report::ListRows m_rows;
    QString m_pharmacie, m_adresse, m_resNom;
};

/// A line of the organizers to prepare.
struct LignePreparation {
    qint64 noPatient = 0;
    QString nom, prenom;
    rtl::TDateTime prochain = 0;   // the next start
};

/// The active patients, by name, whose next start (the day after the last
/// day their history covers, CouvertureHistorique) lies within the period;
/// a patient without history is not listed.
std::vector<LignePreparation> LignesPreparation(db::Connection &dossier, rtl::TDateTime premier,
                                                rtl::TDateTime dernier);

/// "Préparation des semainiers", A4 portrait.
class TQRprepSemaine : public report::Report {
public:
    TQRprepSemaine(TDatamodule1 &dm, rtl::TDateTime premier, rtl::TDateTime dernier, const QString &premierAffiche,
                   const QString &dernierAffiche);
    ~TQRprepSemaine() override;
    const std::vector<LignePreparation> &lignes() const { return m_lignes; }

private:
    TDatamodule1 &m_dm;
    rtl::TDateTime m_premier, m_dernier;
    std::vector<LignePreparation> m_lignes;
    report::ListRows m_rows;
};

/// "Impression des livraisons".
class TFprintLivraison : public QDialog {
    Q_OBJECT
public:
    /// services: the main window's service entries ("<Tous les services>"
    /// first) and the one chosen there; liste: the main list's query, order
    /// included, and its values.
    TFprintLivraison(TDatamodule1 &dm, const QStringList &services, int serviceCourant, const QStringList &liste,
                     const QVariantMap &parametres, QWidget *parent = nullptr);

    QDateEdit *DateDebut = nullptr;        // "du"
    QDateEdit *DateFin = nullptr;          // "au"
    QPushButton *Btn7 = nullptr;           // "+7"
    QPushButton *Btn14 = nullptr;          // "+14"
    QComboBox *ComboTri = nullptr;
    QCheckBox *CBdateProduction = nullptr;
    QComboBox *ComboService = nullptr;
    QComboBox *ComboPatient = nullptr;
    QPushButton *BtnImprimer = nullptr;
    QPushButton *BtnAnnuler = nullptr;
    /// The resident box's patients, entry i + 1 of the box being TabPatient[i].
    std::vector<qint64> TabPatient;

    /// The choices as the note takes them.
    OptionsLivraison options() const;
    /// "&Imprimer": the print dialog, the note, then the window closes.
    void Imprimer();

private:
    TDatamodule1 &m_dm;
};

/// "Préparation des semainiers".
class TFprepsemainier : public QDialog {
    Q_OBJECT
public:
    explicit TFprepsemainier(TDatamodule1 &dm, QWidget *parent = nullptr);

    QDateEdit *DateDebut = nullptr;   // "Impression des semainiers qui démarrent à partir du :"
    QDateEdit *DateFin = nullptr;     // "Jusqu'au :"
    QPushButton *BtnImprimer = nullptr;
    QPushButton *BtnFermer = nullptr;

    void Imprimer();

private:
    TDatamodule1 &m_dm;
};
