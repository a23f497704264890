#pragma once
// "Rapports": the pharmacist ticks patients, picks the first day, one to
// four weeks, the directives and batch boxes, and prints the weekly,
// adherence or adherence-with-aspect report of each ticked patient and week.
// The work is done by ImpressionRapports; the window gathers the choices.

#include "platform/ui/champdate.h"
#include "reports/impressionrapports.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListView;
class QMenu;
class QPushButton;
class QToolButton;

class TFprintRapport : public QDialog {
    Q_OBJECT
public:
    TFprintRapport(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);
    ~TFprintRapport() override;

    ImpressionRapports travail;

    CadreListePatients *cadre = nullptr;
    QComboBox *ComBoTri = nullptr;
    QListView *CBListe = nullptr;
    QPushButton *Button4 = nullptr;        // "&Tout sélectionner"
    QPushButton *Button5 = nullptr;        // "Tout &déselectionner"
    QComboBox *ComboDureeSemaine = nullptr;
    ui::ChampDate *JvDate = nullptr;
    QCheckBox *CBdirective = nullptr;
    QCheckBox *DBCheckBoxLot = nullptr;    // T_MISC.RAPPORTSANSLOT
    QToolButton *JvBoutonPrint = nullptr;  // "&Imprimer" with the kinds
    QMenu *PopupMenu1 = nullptr;
    QPushButton *AdvMetroButton1 = nullptr;   // "Fermer"

    /// The print action with the kind of TypeRapport.
    void JvBoutonPrintClick();
    /// A kind chosen in the menu: it becomes the kind and prints.
    void choisitRapport(int type);

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void litChoix();
    void montreBouton();

    bool m_charge = false;
};
