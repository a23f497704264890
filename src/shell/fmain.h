#pragma once
// The main window of the program: the ribbon with its caption, its pages,
// its print menu and its application menu (all built from the table of
// commands, commandes.h), the main pager with the page "Accueil" (patient
// panel, splitter, treatment grid), the establishment's name at the foot,
// the dossier colour strip, the status bar, the sticky notes and the
// stop-file timer. Its life cycle (start-up, change of dossier or user,
// close) is CycleDeVie.

#include "shell/commandes.h"
#include "shell/cycledevie.h"

#include <QMainWindow>

#include <map>
#include <memory>

class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class BullesFenetre;
class PanneauPatients;
class TAlerteOubli;

/// The rounded strip along the right edge that shows the dossier's colour.
class TShapeCouleur : public QWidget {
    Q_OBJECT
public:
    explicit TShapeCouleur(QWidget *parent = nullptr);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &c);
protected:
    void paintEvent(QPaintEvent *e) override;
private:
    QColor m_couleur = Qt::white;
};

class TFmain : public QMainWindow, public VuePrincipale, public VueCommandes {
    Q_OBJECT
public:
    /// The stop-file timer's interval: 15 seconds.
    static constexpr int IntervalleArret = 15000;

    explicit TFmain(QWidget *parent = nullptr, int intervalleArret = IntervalleArret);
    ~TFmain() override;

    /// The windows the life cycle opens (the real ones unless replaced before the first show).
    FenetresCycle Fenetres;
    /// Where the settings are read and saved (nullptr: the workstation's store).
    settings::KeyStore *Reglages = nullptr;
    /// An immediate stop also leaves the application's event loop (tests that
    /// run several starts in one process turn this off).
    bool QuitteApplication = true;
    /// The locale override reader (the workstation's unless replaced).
    std::function<std::optional<QString>(const QString &)> LitLocale = LocaleDuPoste;

    /// The life cycle, once the first activation created it.
    CycleDeVie *Cycle() const { return m_cycle.get(); }

    // Elements driven by the life cycle.
    QTabWidget *AdvPager;        // the ribbon
    QLabel *AdvPagerCaption;     // its caption
    QTabWidget *PagerPrincipal;
    QWidget *PageAccueil;
    QWidget *PanelGauche;
    QSplitter *Splitter1;
    QWidget *GrilleTraitement;
    TShapeCouleur *ShapeCouleur;
    QLabel *sb1[5];
    QTimer *TimerCrash;
    QToolButton *AdvOUVRIR;
    QToolButton *AdvTBconnexion;
    QToolButton *AdvQuitter;
    QToolButton *AdvAssist;
    QToolButton *AdvExporter;
    QToolButton *AdvImprimer;      // "   Imprimer   ", with the print menu
    QToolButton *AdvMenu;          // the application menu
    QMenu *MenuImpression;
    QMenu *MenuApplication;
    QPushButton *ResNom;           // the establishment's name at the foot
    /// The patient list and the treatment grid of the page "Accueil".
    PanneauPatients *Patients;
    /// The sticky notes over the window.
    BullesFenetre *Bulles;
    /// The missed-production notification; a click opens the planning.
    TAlerteOubli *AdvAlerte;

    /// The ribbon button of a command (nullptr for a menu entry).
    QToolButton *Bouton(const QString &nom) const;
    /// The menu entry of a command (nullptr for a ribbon button).
    QAction *Entree(const QString &nom) const;
    /// The index of a ribbon page; -1 when there is none.
    int OngletRuban(const QString &page) const;
    /// The ribbon group of a page ("" for a page without groups).
    QGroupBox *Groupe(const QString &page, const QString &groupe) const;
    /// Runs a command of the table as its button or entry does.
    void Commande(const QString &nom);
    /// The weekly print window on the main list's selection.
    void PiluliersHebdomadaires();

    // VuePrincipale
    void AfficheVersion(const QString &texte) override;
    void AfficheUtilisateur(const QString &pseudo) override;
    void AfficheTitreRuban(const QString &titre) override;
    void AfficheNomEtablissement(const QString &nom) override;
    void AfficheCouleurDossier(quint32 couleur) override;
    void FixeLargeurPanneau(int largeur) override;
    int LargeurPanneau() const override;
    void LookEcran(bool assistant, bool exporter) override;
    void CurseurAttente(bool attente) override;
    void OuvreListePatients(TDatamodule1 &dm) override;
    void FermeListePatients() override;
    void Affiche_bulle() override;
    /// Counts the patients due and shows the notification, with a beep,
    /// when there are some (the hook FenetresPrincipales.AfficheAlerteOubli
    /// of the program runs this too).
    void AfficheAlerteOubli() override;

    // VueCommandes
    QWidget *FenetreParent() override { return this; }
    RequetePatientsSql RequeteListe() const override;
    qint64 PatientCourant() const override;
    void ReCupservices() override;
    void RafraichitListe() override;
    void RouvreTraitement() override;
    void LookEcran() override;
    void FormShow() override;
    void AfficheIdentite() override;
    void Fermer() override;
    void ChangeDossier() override;
    void ChangeUtilisateur() override;
    void OuvreMenuImpression() override;
    void NouvelleBulle() override;
    void Sauvegarde() override;

    /// The first activation runs the start-up; every activation its refresh.
    void FormActivate();
    void TimerCrashTimer();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void ConstruitRuban();
    void ConstruitMenus();
    /// After each list refresh: the study page only with SUIVIPRISEMEDOC,
    /// the group "Connexion" only without PASDEUSER.
    void AppliqueOptionsDossier();
    void FenetresParDefaut();
    /// Runs a step of the life cycle; a database failure is told and ends the program.
    void Protege(const std::function<void()> &travail);
    bool CreeCycle();
    std::unique_ptr<CycleDeVie> m_cycle;
    CommandesPrincipales m_commandes;
    std::map<QString, QToolButton *> m_boutons;
    std::map<QString, QAction *> m_entrees;
    std::map<QString, QGroupBox *> m_groupes;   // "page/groupe"
    bool m_demarrageDemande = false;
    bool m_enDemarrage = false;
};
