#pragma once
// "Impression semainier": the pharmacist ticks patients, picks the start
// date, one to four weeks, a sort order and a sheet model, and prints. The
// work is done by ImpressionSemainier; the window gathers the choices.

#include "platform/ui/champdate.h"
#include "print/weekly/impressionsemainier.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QToolButton;

class TFprintSemainier : public QDialog {
    Q_OBJECT
public:
    TFprintSemainier(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);
    ~TFprintSemainier() override;

    ImpressionSemainier travail;

    ui::ChampDate *JvDate = nullptr;
    QComboBox *ComboDureeSemaine = nullptr;
    CadreListePatients *cadre = nullptr;  // the check list, its sort and tick buttons
    QComboBox *ComboTri = nullptr;
    QListView *CBListe = nullptr;
    QPushButton *Button4 = nullptr;       // "&Tout sélectionner"
    QPushButton *Button5 = nullptr;       // "Tout &déselectionner"
    QToolButton *JvBoutonPrint = nullptr;  // "&Imprimer" with the model menu
    QMenu *PopupMenu1 = nullptr;
    QPushButton *SBpref = nullptr, *SBReglages = nullptr, *SBHisto = nullptr, *AdvMetroButton1 = nullptr;

    /// (Re)fills the check list (ChargerPatient).
    void ChargerPatient();
    /// The print command with the current model (JvBoutonPrintClick).
    void JvBoutonPrintClick();
    /// A model chosen in the menu: it becomes the current model and prints.
    void choisitModele(int modele);

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void litChoix();
    void placeColonnes();

    TDatamodule1 &m_dm;
    bool m_charge = false;
};

/// The window on one patient's lines, opened from his treatment window:
/// the main list's query and bound values, the patient, the chosen lines.
void OuvreSemainierPatient(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete,
                           const QVariantMap &parametres, int noPatient, const SelectionLignes &selection,
                           QWidget *parent);
