#pragma once
// "Préférences du poste": edits the workstation settings, the dossier's
// options (T_MISC) and the pharmacy's options (T_PARAM) in one dialog. The
// caller creates it, may choose the page shown, shows it modally and frees
// it. "&Ok" writes everything (EditionPreferences::Enregistre); "&Annuler"
// and closing the window drop every change.

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/editionpreferences.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTabWidget;

namespace settings { class KeyStore; }
namespace ui { class ChampHeure; }

class TFpref : public QDialog {
    Q_OBJECT
public:
    /// The rows of the given modules are edited (by default the program's
    /// own); the settings go to `reglages` (nullptr: the workstation's store).
    explicit TFpref(QWidget *parent = nullptr, TDatamodule1 *dossier = Datamodule1,
                    TDataModuleDib *dib = DataModuleDib, settings::KeyStore *reglages = nullptr);

    enum class Page { General, Transferts, Autre, PilulierPersonnalisable, Sauvegardes };
    /// The page shown first (the "Général" page unless told otherwise).
    void montrePage(Page page);

    EditionPreferences &edition() { return m_edition; }

    /// What the dialog does each time it is shown: loads the workstation
    /// settings, lists the installed printers and shows every setting.
    void Active();

    QTabWidget *PageControl = nullptr;
    QWidget *TabGeneral = nullptr;
    QWidget *TabTransferts = nullptr;
    QWidget *TabSheetAutre = nullptr;
    QWidget *TabPilulierPerso = nullptr;
    QWidget *Tabsauvegarde = nullptr;
    QTabWidget *PageTransferts = nullptr;   // the pages of "Transferts"

    QLineEdit *EditTemporisation = nullptr;
    QSpinBox *SpinDelaiAlerte = nullptr;
    QLabel *ImageTete = nullptr;                 // header picture of the customizable card
    std::array<QLabel *, 4> ImagesAlveole{};     // its compartment pictures
    QMenu *MenuTete = nullptr;
    QMenu *MenuAlveole = nullptr;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *pageGeneral();
    QWidget *pageTransferts();
    QWidget *pageAutre();
    QWidget *pagePilulierPersonnalisable();
    QWidget *pageSauvegardes();

    // Controls of a row's column, showing its value and recording each change.
    QCheckBox *caseColonne(LigneEnEdition &ligne, const QString &colonne, const QString &caption);
    QLineEdit *texteColonne(LigneEnEdition &ligne, const QString &colonne, bool motDePasse = false);
    QComboBox *listeColonne(LigneEnEdition &ligne, const QString &colonne, const QStringList &choix);
    QWidget *choixColonne(LigneEnEdition &ligne, const QString &colonne, const QStringList &choix, int premier,
                          bool enLigne);
    QWidget *dossierColonne(EditionPreferences::Dossier quoi, const QString &colonne);

    // Controls of a workstation setting, filled by Active.
    QCheckBox *casePoste(bool PostePreferences::*membre, const QString &nom, const QString &caption);
    QComboBox *listePoste(QString PostePreferences::*membre, const QString &nom);

    void activeDelaiAlerte();
    void choisitPhotoTete(int valeur);
    void choisitPhotoAlveole(int valeur);
    void redessineApercu();

    EditionPreferences m_edition;
    bool m_remplissage = false;   // Active is filling the controls

    struct LienCase { QCheckBox *c; bool PostePreferences::*membre; };
    struct LienListe { QComboBox *c; QString PostePreferences::*membre; bool imprimante; };
    std::vector<LienCase> m_casesPoste;
    std::vector<LienListe> m_listesPoste;
    std::array<ui::ChampHeure *, 8> m_horaires{};
};
