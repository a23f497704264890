#pragma once
// "Etiquettes Hors piluliers/Aspect/Photos": for each ticked patient, one
// page of labels to stick on the back of his weekly organizer. The week is
// read from its last day back to its first; the lines given inside the
// organizer fill the page's drug grid (their photo or aspect and quantities),
// the outside-organizer and as-needed lines become labels, one entry per
// drug (by code, or by name for a line without code), the line filed last
// giving the wording.
//
//   int numero = NumeroEtiquette;
//   SemaineEtiquettes s = LitSemaineEtiquettes(lignes, presence, lundi, numero);
//   std::vector<LignePrint> rows = LignesEtiquettesHP(s, ModeEtiquettesHP::AvecPosologie, 1, lundi, numero);
//   EcritTPrint(dm, rows);   // then TQREtiqHP prints them

#include "platform/ui/champdate.h"
#include "platform/rtl/datetime.h"
#include "print/common/etapeimpression.h"
#include "print/common/listecoches.h"
#include "print/organizer/lignesprint.h"
#include "print/organizer/semainier.h"
#include "reports/semainerapport.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QToolButton;
class TDatamodule1;
class TDataModuleDib;

/// Running number of the label rows (T_PRINT.NUMERO): it only orders them.
/// It starts at 0 with the program and grows by one for every day read and
/// every row written, across patients and runs.
inline int NumeroEtiquette = 0;

/// Label colours (stored colour values, blue-green-red).
inline constexpr qint64 CouleurEtiquetteHP = 0x0000FF;       // red
inline constexpr qint64 CouleurEtiquetteAuBesoin = 0xFF0000; // blue
inline constexpr qint64 CouleurEtiquetteManuel = 0x008000;   // green

/// One drug of the labels.
struct EtiquetteHP {
    QString CodeCip;          // empty for a line without drug code (known by its name)
    QString NoMMedicament;
    QString Posologie;
    QString Remarque;         // at most 50 characters
    qint64 Couleur = CouleurEtiquetteHP;
    int Boite = 0;            // NBBOITE, 0 .. 65535
};

/// What the week of one patient gives the label page.
struct SemaineEtiquettes {
    /// The organizer lines, one slot per line (slot n is [n - 1]); only the
    /// fields the page shows are set (line, code, name, order, quantities,
    /// Discontinu, StopEnCours).
    std::vector<T_distri> TabDistriEtiq;
    /// The outside-organizer and as-needed drugs, in the order first met.
    std::vector<EtiquetteHP> TabHPEtiq;
};

/// The dose wording of a label: "Matin:1 Soir:2 ", the extra dose times
/// (" (14:00 Qté:1) " or " (Qté:2) "), " Si besoin", " (Manuel)". The remark
/// is not part of it (it prints on its own).
QString PosologieEtiquetteHP(const LigneSemainier &l);

/// The week starting on debut, read from its last day back: every line due
/// on a day (the reports' day test) is filed. numero grows by one per day read.
SemaineEtiquettes LitSemaineEtiquettes(const std::vector<LigneRapportLue> &lignes, PresenceSemaine presence,
                                       rtl::TDateTime debut, int &numero);

/// Label mode (the window's CBprintHP, setting ImpressionHPsurEtiqblanche).
enum class ModeEtiquettesHP : int {
    Blanches = 0,          // "Imprimer étiquettes blanches"
    SansPosologie = 1,     // "Imprimer médicaments HP sans la posologie"
    AvecPosologie = 2,     // "Imprimer médicaments HP avec la posologie"
};

/// The label rows of the page, numbered from numero on: mode 0 seven rows of
/// blank labels dated from debut + 6 down to debut; modes 1 and 2 for each
/// drug its boxes' count of labels (else quantite, 1 to 8), four a row, a
/// drug never sharing a row with another.
std::vector<LignePrint> LignesEtiquettesHP(const SemaineEtiquettes &s, ModeEtiquettesHP mode, int quantite,
                                           rtl::TDateTime debut, int &numero);

/// The window's work: the check list, the choices and the print run.
class ImpressionEtiquettesHP {
public:
    ImpressionEtiquettesHP(TDatamodule1 &dm, TDataModuleDib *dib);

    /// The patients ("Tri par …"), every one of the main list.
    ListeCochePatients liste;
    rtl::TDateTime JvDate = 0;
    ModeEtiquettesHP Mode = ModeEtiquettesHP::Blanches;
    int Quantite = 1;          // CBQte: 1 to 8
    /// Sets up the print step of the run (tests replace the printer delay).
    std::function<void(EtapeImpression &)> prepareEtape;

    /// The print dialog on the cards' printer (cancel, or no patient ticked:
    /// nothing); then for each ticked patient still in the dossier, his
    /// labels staged and his page previewed or printed; a refused job stops
    /// the run.
    void Imprime();

    // Of the last run.
    SemaineEtiquettes derniere;    // the last patient's week
    int Pages = 0;                 // pages sent to the printer or previewed
    QStringList Refusees;          // residents whose page was left out (told at the end)
    QStringList Coupes;            // texts printed cut to fit, by resident (told at the end)

private:
    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};

/// The form's name in the messages.
extern const QString NomEtiquettesHP;

/// The text of the info box beside the label count.
extern const QString MessageBoiteEtiquettesHP;

class CadreListePatients;

class TFetiqHP : public QDialog {
    Q_OBJECT
public:
    TFetiqHP(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);
    ~TFetiqHP() override;

    ImpressionEtiquettesHP travail;
    CadreListePatients *cadre = nullptr;
    ui::ChampDate *JvDate = nullptr;
    QComboBox *CBprintHP = nullptr;
    QComboBox *CBQte = nullptr;
    QToolButton *Info = nullptr;
    QPushButton *BImprimer = nullptr, *BFermer = nullptr, *SBpref = nullptr, *SBReglages = nullptr;

    void BImprimerClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    bool m_charge = false;
};
