#pragma once
// "Historique des patients": for each ticked patient, every prescribed line
// (current or archived) that started within a period, by drug label, one
// report "TQRHisto" per patient. The check list shows every patient of the
// dossier, active or not, whatever the main window's filters.
//
//   TQRHisto etat(dm, noPatient, debut, fin);   ImprimeEtat(etat, o);

#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "print/common/listecoches.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QDateEdit;
class QPushButton;
class TDatamodule1;

/// One line of the history.
struct LigneHisto {
    QString nomMed, commentaireAuBesoin, noOrdo, numeroOrdo, remarque;
    bool auBesoin = false, horsPilulier = false, rythme = false;
    rtl::TDateTime debut = 0, fin = 0;
    std::array<QString, 4> doses;   // Matin .. Coucher; "??" for a missing quantity
};

/// The patient's lines that started from debut to fin (both days included), by label.
std::vector<LigneHisto> LitHistorique(TDatamodule1 &dm, qint64 noPatient, rtl::TDateTime debut, rtl::TDateTime fin);

class TQRHisto : public report::Report {
public:
    TQRHisto(TDatamodule1 &dm, qint64 noPatient, rtl::TDateTime debut, rtl::TDateTime fin);
    ~TQRHisto() override;
    /// Whether the patient was found as the last run started.
    bool patientTrouve() const { return m_trouve; }

private:
    void prepare();
    const LigneHisto &ligne() const;

    TDatamodule1 &m_dm;
    qint64 m_noPatient;
    rtl::TDateTime m_debut, m_fin;
    bool m_trouve = false;
    QString m_resnom, m_nom, m_chambre, m_lit, m_service, m_medecin, m_allergies;
    std::vector<LigneHisto> m_lignes;
    QImage m_imageRythme;
};

/// The report's title, which its messages give.
inline const QString TitreHistorique = QStringLiteral("Historique des patients");

/// Prints the history of each patient in the order given, the print dialog
/// already answered; a patient no longer in the dossier is skipped. A report
/// refused for a text that must stay whole is left out and the others print;
/// the end of the run names every patient left out and every text cut, once.
/// Returns the reports printed or previewed; stops when the printer refuses
/// a job (the user has been told).
int ImprimeHistoriques(TDatamodule1 &dm, const std::vector<int> &patients, rtl::TDateTime debut, rtl::TDateTime fin,
                       bool apercu, QWidget *parent = nullptr);

class TFhisto : public QDialog {
    Q_OBJECT
public:
    TFhisto(TDatamodule1 &dm, QWidget *parent = nullptr);
    ~TFhisto() override;

    ListeCochePatients liste;
    CadreListePatients *cadre = nullptr;
    QPushButton *BtnService = nullptr;   // "Service..."
    QDateEdit *DateDu = nullptr;         // "Prescriptions du "
    QDateEdit *DateAu = nullptr;         // "au"
    QPushButton *BtnImprimer = nullptr;  // "&Imprimer"
    QPushButton *BtnFermer = nullptr;    // "Fermer"

    /// "Service...": ticks the patients of the typed service (case ignored), unticks the others.
    void Service();
    /// "&Imprimer": the print dialog on the default printer, then each ticked patient's report.
    void Imprimer();

private:
    TDatamodule1 &m_dm;
};
