#pragma once
// "Hors pilulier et Au besoin": for every active patient of the dossier and
// one week, the lines given outside the organizer and the as-needed lines,
// in the seven-day grid of the weekly report, with the pieces to count per
// patient (outside-organizer lines, manual ones included; never as needed).
//
//   RafraichitPatientsPrescriptions(dm.ADOConnection1);   // names and rooms copied into the lines
//   ListeHP l = CalculeListeHP(dm, dib, lundi, TriListeHP::Alphabetique);
//   l.patients[0].lignes[0].cellules[0][0]   // day 1, morning
//
//   TQRListeHP etat(dm, dib);
//   etat.DateDebut = lundi;  etat.Tri = TriListeHP::Chambre;
//   ImprimeEtat(etat, o);

#include "platform/ui/champdate.h"
#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/rtl/datetime.h"
#include "print/common/formulaire.h"
#include "reports/semainerapport.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>
#include <vector>

class QComboBox;
class QPushButton;
class TDatamodule1;
class TDataModuleDib;
namespace db { class Connection; }

/// Order of the list (the window's drop-down).
enum class TriListeHP : int {
    Alphabetique = 0,   // "Trier par ordre alphabétique"
    Chambre = 1,        // "Trier par numéro de chambre"
};

/// One printed line.
struct LigneListeHP {
    int noPrescrip = 0;
    QString nomMed, remarque, commentaireAuBesoin;
    QString lot;                                  // NUMEROLOT and DATEPEREMPTION
    QString apiler = QStringLiteral(" ");         // "A piler"
    QString galenique = QStringLiteral(" ");
    bool horsPilulier = false;
    QString auBesoin = QStringLiteral(" ");       // "B"
    /// [day 0..6][dose time 0..3]: "-" when not given or outside the period.
    std::array<std::array<QString, 4>, 7> cellules;
    /// Under each day: "-" when not given; the extra dose times, or "".
    std::array<QString, 7> autres;
};

/// One patient: his header, his lines and his totals.
struct PatientListeHP {
    int noPatient = 0;
    QString entete;          // "NOM Prénom   (Chambre:12)   - Service:Les Glycines"
    std::vector<LigneListeHP> lignes;
    /// Pieces per [dose time 0..3][day 0..6].
    std::array<std::array<float, 7>, 4> totaux{};
};

struct ListeHP {
    rtl::TDateTime debut = 0;
    std::vector<PatientListeHP> patients;
};

/// Copies each patient's room and surname (its first 50 characters) into
/// all his prescribed lines, current and archived (NOCHAMBRE, NOMPATIENT),
/// which the list sorts on: one statement, in one transaction. Lines whose
/// patient no longer exists are left as they are.
void RafraichitPatientsPrescriptions(db::Connection &connexion);

/// The list of the week starting on debut. Patients who are missing or
/// inactive are left out with their lines; a patient none of whose lines is
/// printed in the week is left out too.
ListeHP CalculeListeHP(TDatamodule1 &dm, TDataModuleDib *dib, rtl::TDateTime debut, TriListeHP tri);

/// The printed list, A4 landscape.
class TQRListeHP : public report::Report {
public:
    TQRListeHP(TDatamodule1 &dm, TDataModuleDib *dib);

    /// The first of the seven days.
    rtl::TDateTime DateDebut = 0;
    TriListeHP Tri = TriListeHP::Alphabetique;

    /// The list as the last run laid it out.
    const ListeHP &liste() const { return m_liste; }

private:
    struct Colonnes;
    void prepare();
    void entetePage(const Colonnes &c);
    void enteteColonnes(const Colonnes &c);
    void entetePatient(const Colonnes &c);
    void ligneMedicament(const Colonnes &c);
    void totaux(const Colonnes &c);
    void piedPage(const Colonnes &c);
    const PatientListeHP &patient() const;
    const LigneListeHP &ligne() const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    QString m_resnom;
    ListeHP m_liste;
    report::ListRows m_rows;   // P: patient index, L: line index
    report::Group *m_groupe = nullptr;
    int m_patientPied = 0;     // the patient whose totals the footer prints
    QImage m_imageHP;
};

/// The window's work: the start date, the order, and the print.
class ImpressionListeHP {
public:
    ImpressionListeHP(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib) {}

    rtl::TDateTime JvDate = 0;
    TriListeHP Tri = TriListeHP::Alphabetique;

    /// The print dialog on the default printer; on its answer the names and
    /// rooms copied into the lines, then the list previewed or printed.
    /// False when the dialog was cancelled.
    bool Imprime();

private:
    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};

/// "Hors pilulier": the start date (today), the order, "&Imprimer" and
/// "&Annuler"; the window closes after a print, confirmed or not.
class TFPrintHP : public QDialog {
    Q_OBJECT
public:
    TFPrintHP(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);

    ImpressionListeHP travail;
    ui::ChampDate *JvDate = nullptr;
    QComboBox *CBtri = nullptr;
    QPushButton *BImprimer = nullptr, *BAnnuler = nullptr;

    void BImprimerClick();
};
