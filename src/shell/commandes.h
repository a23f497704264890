#pragma once
// Every command of the main window in one table: the ribbon with its pages
// and groups, the print menu behind "   Imprimer   ", the ribbon's
// application menu and the establishment's name at the foot. The table
// gives each command its place, caption, hint, whether it needs the modify
// right, what it opens, what it hands over and what it refreshes afterwards;
// the main window builds its buttons and menus from it, and CommandesPrincipales
// runs a command the same way from any of them.
//
// Windows that other parts of the program provide are hooks (FenetresPrincipales):
// until one is set, its command says "Cette fonction n'est pas encore
// disponible." and still runs the steps around it.

#include "shell/listepatients.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

class QWidget;
class TDatamodule1;
namespace settings { class KeyStore; }

/// What a window opened by a command is given.
struct ContexteCommande {
    TDatamodule1 &dm;
    QWidget *parent = nullptr;
    /// The main list's query lines, without or with its ORDER BY line as the
    /// command hands them over (empty for a window that does not start from
    /// the list), and the values bound to them (service, doctor).
    QStringList RequeteDeBase;
    QVariantMap ParametresRequete;
    /// The list's current patient (0: the list is empty).
    qint64 noPatient = 0;
};

/// A window of a command: created, shown modally and freed by the hook.
using FenetreCommande = std::function<void(const ContexteCommande &)>;

/// The windows of the commands that other parts of the program provide,
/// set by the program.
struct FenetresCommandes {
    FenetreCommande Calendrier;        // TFcalendrier: "Planification", "Planification de la préparation/livraisons" (without the order)
    FenetreCommande ImportPresc;       // TFimportPresc: "Importer"
    FenetreCommande ExportPresc;       // TFexportPresc: "Exporter" (the list, order included)
    FenetreCommande Stat;              // TFstat: "Statistiques"
    FenetreCommande StatDistri;        // TFstatDistri: "Distribution" (the list, order included)
    FenetreCommande ChercheMedoc;      // TFchercheMedoc: "Recherche"
    FenetreCommande Derniere;          // TFderniere: "Dernières" (its display run once before it shows)
    FenetreCommande ChercheLot;        // TFchercheLot: "N° Lot"
    FenetreCommande About;             // TFabout: "A propos de ..."
    FenetreCommande Correspondance;    // TFcorrespondance: "Correspondances"
    FenetreCommande ChangeService;     // TFchangeService: "Changer service"
    FenetreCommande ColorierService;   // TFcolorierservice: "Colorier service"
    FenetreCommande EchangePatient;    // TFechangePatient: the about box's "Echanger des patients d'une base à une autre"
    FenetreCommande RattrapeCode;      // TFrattrapeCode: the about box's "Rattrapage code médicaments pour Robot" (the list, order included)
    FenetreCommande Comparer;          // TFcomparer: "Comparer"
    FenetreCommande Commandes;         // TFcommandes: "Commandes"
    FenetreCommande Renouvelle;        // TFrenouvelle: "Renouveler.." (ADOpatient on the list's patient)
    FenetreCommande SaisieSuivi;       // TFsaisieSuivi: "Saisie..."
    FenetreCommande ImpressionSuivi;   // TFimpressionSuivi: "Imprimer" of the study page
    FenetreCommande EtudeARS;          // TFetudeARS: "Etudes..." (the list, order included)
    FenetreCommande AnalyseEtude;      // TFanalyseEtude: "Analyse"
    FenetreCommande EtudeEnvoi;        // TFEtudeEnvoi: "Envoi étude"
    FenetreCommande PrintMensuel;      // TFprintMensuel: "Pilulier &mensuel" (the list without its order)
    FenetreCommande PrintChrono;       // TFprintChrono: "Pilulier séquentiel/Chronologique" (without its order)
    FenetreCommande EtiqHP;            // TFetiqHP: "Etiquettes h&ors piluliers/Aspect/Photos" (without its order)
    FenetreCommande Avk;               // TFavk: "Etiquettes AV&K/Contraceptifs"
    FenetreCommande PrintRapport;      // TFprintRapport: "&Rapports ..." (without its order)
    FenetreCommande PrintHP;           // TFPrintHP: "Hors &pilulier et Si besoin"
    FenetreCommande Histo;             // TFhisto: "&Historiques"
    FenetreCommande MedocDistri;       // TFmedocDistri (the list, order included)
    FenetreCommande PatientDistri;     // TFpatientDistri (the list, order included)
    FenetreCommande ListePatients;     // TQRlistepatient through the print dialog (the list, order included)
    FenetreCommande PrintRenouvelle;   // TFprintRenouvelle: "&Gestion des ordonnances" (ADOpatient reopened; the list without its order, for its doctor filter)
    FenetreCommande PrepSemainier;     // TFprepsemainier: "&Semainiers à préparer" (ADOpatient reopened)
    FenetreCommande PrintLivraison;    // TFprintLivraison: "&Livraisons" (the list, order included)
    FenetreCommande Etablissement;     // TFEtablissement: "Etablissement", the name at the foot
    FenetreCommande Rgpd;              // TFrgpd: "RGPD..."
    /// The missed-production alert, run after the organizer print windows.
    std::function<void()> AfficheAlerteOubli;
};

/// The program's hooks.
inline FenetresCommandes FenetresPrincipales;

/// The message of a command whose window is not provided yet.
inline const QString MessagePasDisponible = QStringLiteral("Cette fonction n'est pas encore disponible.");
/// "Archives" while the dossier does not keep PDF copies of its plans.
inline const QString MessageArchivageInactif =
    QStringLiteral("L'archivage automatique des piluliers n'est pas activé dans les préférences");
/// The user manual and the filling assistant, in the application folder.
inline const QString FichierDocumentation = QStringLiteral("mode-emploi-velmaquorin.pdf");
inline const QString FichierAssistant = QStringLiteral("VelmaquorinAssist.exe");

/// Where a command sits.
enum class Lieu { Ruban, MenuImpression, MenuApplication, Pied };

/// What a command hands over of the main list.
enum class Transmission {
    Aucune,      // nothing
    SansOrdre,   // its lines without the ORDER BY line, and their values (print windows)
    AvecOrdre,   // every line, and their values (windows that walk the list as it stands)
};

/// What a command does besides a window of the hooks.
enum class Action {
    Fenetre,          // the hook named by `fenetre`
    Quitter,          // closes the main window
    Dossiers,         // dossier change
    MenuImpression,   // opens the print menu
    Medicaments,      // drug chooser TFchoixBCB
    Documentation,    // the user manual
    Bulles,           // a new sticky note
    Assistant,        // "Velmaquorin'Assist"
    Sauvegarde,       // backup window TFechanges (the one the close reminder opens)
    Deconnecter,      // user change
    Preferences,      // TFpref
    Utilisateurs,     // TFListeUtil
    Archives,         // the archived plans (FenetreArchivesPatient, every patient), when the dossier keeps them
    Semainier,        // weekly print window TFprintSemainier
    Etiquettes,       // identification labels of the listed patients
};

/// Steps run before and after a command's window.
namespace Etape {
enum : unsigned {
    LitReglages = 1u << 0,      // before: the workstation settings loaded again
    PlacePatient = 1u << 1,     // before: ADOpatient moved to the list's current patient
    RouvrePatients = 1u << 2,   // before: ADOpatient closed and reopened, unfiltered
    Services = 1u << 3,         // after: the service and doctor filters refilled
    Liste = 1u << 4,            // after: the patient list rebuilt
    Traitement = 1u << 5,       // after: the current patient's treatment reread
    Look = 1u << 6,             // after: LookEcran
    Alerte = 1u << 7,           // after: the missed-production alert
    Version = 1u << 8,          // after: FormShow (the drug base's date again)
    Identite = 1u << 9,         // after: ribbon caption, establishment name and dossier colour again
};
} // namespace Etape

struct Commande {
    const char *nom;        // object name of the button or menu entry
    Lieu lieu;
    const char *page;       // ribbon page
    const char *groupe;     // ribbon group; in the print menu, the run between two separators
    const char *libelle;    // caption, blanks included
    const char *aide;       // hint
    bool droit;             // needs the modify right
    Action action;
    FenetreCommande FenetresCommandes::*fenetre;   // for Action::Fenetre
    Transmission transmission;
    unsigned avant;
    unsigned apres;
    bool cachee;            // hidden and disabled
};

/// The table, in the order of the ribbon's pages and groups, then the print
/// menu, the application menu and the foot.
const std::vector<Commande> &TableCommandes();
/// The command of that object name; nullptr when there is none.
const Commande *TrouveCommande(const QString &nom);

/// What the commands drive on the main window.
class VueCommandes {
public:
    virtual ~VueCommandes() = default;
    /// The owner of the windows the commands open.
    virtual QWidget *FenetreParent() = 0;
    /// The query the list was last opened with, and its current patient (0: none).
    virtual RequetePatientsSql RequeteListe() const = 0;
    virtual qint64 PatientCourant() const = 0;
    virtual void ReCupservices() = 0;
    virtual void RafraichitListe() = 0;
    virtual void RouvreTraitement() = 0;
    virtual void LookEcran() = 0;
    virtual void FormShow() = 0;
    virtual void AfficheIdentite() = 0;
    virtual void Fermer() = 0;
    virtual void ChangeDossier() = 0;
    virtual void ChangeUtilisateur() = 0;
    virtual void OuvreMenuImpression() = 0;
    virtual void NouvelleBulle() = 0;
    /// The backup window, as the close reminder opens it.
    virtual void Sauvegarde() = 0;
};

/// Runs the commands: the right, the steps before, the window (or the
/// message that it is not available yet), the steps after. A failure
/// throws to the caller's runner.
class CommandesPrincipales {
public:
    explicit CommandesPrincipales(VueCommandes &vue) : m_vue(vue) {}

    /// Where the settings are read and saved (nullptr: the workstation's store).
    settings::KeyStore *Reglages = nullptr;

    /// The command of that object name (nothing for an unknown name).
    void Execute(const QString &nom);
    void Execute(const Commande &c);

    /// "Documentation": the path of the manual; throws when it is missing or
    /// cannot be opened.
    void Documentation();
    /// "Velmaquorin'Assist": the settings saved, then the assistant started on
    /// the open dossier and the user; throws when it cannot start.
    void Assistant();

private:
    void Lance(const Commande &c, const ContexteCommande &contexte);
    VueCommandes &m_vue;
};
