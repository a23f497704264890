#pragma once
// The weekly follow-up sheet of a study patient, printed with each week's
// organizer during phase 3: the drugs of the week with their doses per day
// and dose time, boxes in which the patient or the nurse ticks each dose
// taken, boxes for the week's events; and the window that prints it and
// records how the week's organizer reaches the patient.
//
//   FeuilleSuivi f = CalculeFeuilleSuivi(lignes, presence, lundi, comptage, fiche);   // plain data
//   TQRrapSuivi etat(dm, dib, noPatient);  etat.DateRapport = lundi;  etat.IDE = nomIdel;

#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "print/common/formulaire.h"
#include "reports/semainerapport.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class TDatamodule1;
class TDataModuleDib;
namespace db { class DatasetModel; }

/// One drug row of the sheet.
struct LigneFeuilleSuivi {
    QString nomMed, remarque, commentaireAuBesoin;
    QString galenique = QStringLiteral(" ");
    bool horsPilulier = false;
    QString auBesoin = QStringLiteral(" ");   // "B"
    bool irreguliere = false;                 // not due on every one of the seven days
    /// [day 0..6][dose time 0..3]: "-" when not due or outside the line's period.
    std::array<std::array<QString, 4>, 7> cellules;
    /// Under each day: "-" when not due, else the extra dose times ("" when none).
    std::array<QString, 7> autres;
};

/// The week of the sheet.
struct FeuilleSuivi {
    rtl::TDateTime dateRapport = 0;
    std::vector<LigneFeuilleSuivi> lignes;
    /// Pieces per [dose time 0..7][day 0..6]: organizer lines (neither outside
    /// the organizer nor as needed), and outside-organizer lines not as needed.
    std::array<std::array<float, 7>, 8> totaux{};
    std::array<std::array<float, 7>, 8> totauxHorsPilulier{};
};

/// The sheet of the seven days from dateRapport: every line within its dates
/// that week, due on some day or not.
FeuilleSuivi CalculeFeuilleSuivi(const std::vector<LigneRapportLue> &lignes, PresenceSemaine presence,
                                 rtl::TDateTime dateRapport, ComptageCachets comptage, const LectureFiche &fiche = {});

/// The follow-up sheet, A4 landscape.
class TQRrapSuivi : public report::Report {
public:
    TQRrapSuivi(TDatamodule1 &dm, TDataModuleDib *dib, int noPatient);
    ~TQRrapSuivi() override;

    /// The first of the seven days printed.
    rtl::TDateTime DateRapport = 0;
    /// The nurse ("IDE : " + it on the sheet; nothing when empty).
    QString IDE;

    const FeuilleSuivi &feuille() const { return m_feuille; }

private:
    void prepare();
    void titre();
    void entetePage();
    void enteteColonnes();
    void ligneMedicament();
    void totaux();
    void piedPage();
    const LigneFeuilleSuivi &ligne() const;
    QString siChambre(const QString &texte) const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    int m_noPatient;

    formulaire::Entete m_entete;
    QString m_allergies, m_commentaires;
    QImage m_image;
    FeuilleSuivi m_feuille;
    QImage m_imageHP, m_imageIrreguliere;
};

inline const QString MessageTestNonRenseigne =
    QStringLiteral("Le test de Morisky n'a pas été renseigné, impresssion impossible");
inline const QString MessageSelectionSemaine = QStringLiteral("Sélectionnez la semaine");
inline const QString MessageSelectionLivraison =
    QStringLiteral("Sélectionnez d'abord le mode de livraison prévu pour la semaine");

/// The delivery modes of the box, by code (0: none).
const QStringList &ModesLivraison();

/// Prints the sheet of week k (1-based, 0: none chosen) of the study row under
/// the cursor, whose delivery mode is `livraison` (0: none chosen): the three
/// refusals, the print dialog, then the sheet. False when nothing was printed.
bool ImprimeFeuilleSuivi(TDatamodule1 &dm, TDataModuleDib *dib, db::Dataset &etude, int semaine, int livraison,
                         QWidget *parent = nullptr);

/// "Impression du suivi de l'étude".
class TFimpressionSuivi : public QDialog {
    Q_OBJECT
public:
    TFimpressionSuivi(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);

    QLabel *LabelTitre = nullptr;           // "Impression des feuilles de suivi"
    QPushButton *BtnFermer = nullptr;
    QTableView *GrillePatients = nullptr;   // "Patient"
    QListWidget *ListeSemaines = nullptr;
    QComboBox *ComboLivraison = nullptr;    // "Type de livraison prévue pour la semaine  :"
    QPushButton *BtnImprimer = nullptr;     // "&Imprimer feuille de suivi"

    db::Dataset &etudes() { return m_etude; }
    /// The week list of the current study row, the week after today's preselected.
    void ChargeSemaines();
    /// The delivery mode of the selected week into the box.
    void AfficheLivraison();
    /// The box's item written into the selected week's column at once.
    void ChoixLivraison(int index);
    void ImprimerClick();

private:
    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    db::Dataset m_etude;
    db::DatasetModel *m_modele = nullptr;
};

/// The main window's "Imprimer" of the study page.
void OuvreImpressionSuivi(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent);
