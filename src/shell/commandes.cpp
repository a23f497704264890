/*
 * Holds the main window's commands and carries them out. Construit builds one table of the ribbon
 * pages, the print menu, the application menu and the establishment name at the foot. Fen entries
 * open a window through a hook member of FenetresCommandes, and Cmd entries name an Action the
 * shell carries out itself. Execute looks a command up by name, checks the write right, gives it
 * the main list's query when the entry asks, and runs its preparation steps. It then calls Lance
 * and finally refreshes the main view in a fixed order. Documentation and Assistant throw
 * std::runtime_error when they fail.
 */
#include "shell/commandes.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/fichiers.h"
#include "data/fpref.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "drugs/wchoixbcb.h"
#include "patients/wdetpatient.h"
#include "patients/wprteticbac.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/opener.h"
#include "platform/ui/prompts.h"
#include "print/weekly/printsemainier.h"
#include "shell/listeutil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace {

using F = FenetresCommandes;
namespace E = Etape;
// Short aliases keep each table entry on few lines.
constexpr Lieu R = Lieu::Ruban;
constexpr Lieu M = Lieu::MenuImpression;
constexpr Lieu A = Lieu::MenuApplication;
constexpr Transmission Aucune = Transmission::Aucune;
constexpr Transmission SansOrdre = Transmission::SansOrdre;
constexpr Transmission AvecOrdre = Transmission::AvecOrdre;

// A command that opens a window of the hooks.
Commande Fen(const char *nom, Lieu lieu, const char *page, const char *groupe, const char *libelle,
             const char *aide, FenetreCommande F::*fenetre, Transmission t = Aucune, unsigned avant = 0,
             unsigned apres = 0, bool droit = false)
{
    // The fields in the order Commande declares them. The hook is set, the preparation and
    // follow-up steps are passed through, and cachee starts false.
    return {nom, lieu, page, groupe, libelle, aide, droit, Action::Fenetre, fenetre, t, avant, apres, false};
}

// A command the shell carries out itself.
Commande Cmd(const char *nom, Lieu lieu, const char *page, const char *groupe, const char *libelle,
             const char *aide, Action action, Transmission t = Aucune, unsigned apres = 0, bool droit = false)
{
    // A Cmd has no hook and never any preparation step: only Fen entries can read settings, place
    // the patient or reopen patients first.
    return {nom, lieu, page, groupe, libelle, aide, droit, action, nullptr, t, 0, apres, false};
}

std::vector<Commande> Construit()
{
    const char *actions = "Actions", *stats = "Statistiques", *outils = "Outils", *etude = "Etude du suivi URPS";
    // TrouveCommande returns the first entry with a given name, so a repeated name would hide the
    // later entry. Some hooks, such as Calendrier, About and Etablissement, are reached under two
    // names.
    std::vector<Commande> t = {
        // Ribbon page "Actions".
        Cmd("AdvQuitter", R, actions, "Général", "Quitter", "Quitter le logiciel", Action::Quitter),
        Cmd("AdvOUVRIR", R, actions, "Général", "    Dossiers    ", "Changer le dossier de travail",
            Action::Dossiers),
        Cmd("AdvImprimer", R, actions, "Général", "   Imprimer   ", "Imprimer", Action::MenuImpression),
        Cmd("AdvMedicaments", R, actions, "Outils", "Médicaments", "Fichier des médicaments", Action::Medicaments),
        Cmd("AdvDocumentation", R, actions, "Outils", "Documentation", "Consultez la documentation",
            Action::Documentation),
        Cmd("AdvBulles", R, actions, "Outils", "Bulles", "", Action::Bulles),
        Cmd("AdvAssist", R, actions, "Outils", "Velmaquorin'Assist", "Assistant de remplissage des piluliers",
            Action::Assistant),
        Fen("AdvPlanification", R, actions, "Outils", "Planification", "Tableau de planification", &F::Calendrier,
            SansOrdre),
        Fen("AdvImporter", R, actions, "Echanges", "Importer", "Importer des données d'autres logiciels",
            &F::ImportPresc, Aucune, E::LitReglages, E::Services | E::Liste | E::Identite, true),
        Fen("AdvExporter", R, actions, "Echanges", "Exporter",
            "Exporter les données vers d'autres logiciels ou robots", &F::ExportPresc, AvecOrdre, 0, 0, true),
        Cmd("AdvSauvegarde", R, actions, "Echanges", "Sauvegarde", "Echanges de données entre logiciels Velmaquorin",
            Action::Sauvegarde, Aucune, E::Liste, true),
        Cmd("AdvTBconnexion", R, actions, "Connexion", "Déconnecter", "Déconnecter l'utilisateur",
            Action::Deconnecter),

        // Ribbon page "Statistiques".
        Fen("AdvStatistiques", R, stats, "comptages", "Statistiques", "", &F::Stat),
        Fen("AdvDistribution", R, stats, "comptages", "Distribution", "Distribution des médicaments", &F::StatDistri,
            AvecOrdre),
        Fen("AdvRecherche", R, stats, "comptages", "Recherche", "Recherche d'un médicament", &F::ChercheMedoc),
        Fen("AdvDernieres", R, stats, "comptages", "Dernières", "Dernières prescriptions", &F::Derniere),
        Fen("AdvLot", R, stats, "comptages", "N° Lot", "Recherche d'un N° Lot", &F::ChercheLot),

        // Ribbon page "Outils".
        Cmd("AdvPreferences", R, outils, "", "Préférences", "", Action::Preferences, Aucune, E::Liste | E::Look),
        Cmd("AdvUtilisateurs", R, outils, "", "Utilisateurs", "", Action::Utilisateurs, Aucune, 0, true),
        // The about box hands the list on to its missing-code repair.
        Fen("AdvAPropos", R, outils, "", "A propos de ...", "", &F::About, AvecOrdre, 0, E::Liste),
        Fen("AdvCorrespondances", R, outils, "", "Correspondances", "", &F::Correspondance),
        Fen("AdvChangerService", R, outils, "", "Changer service", "", &F::ChangeService, Aucune, 0,
            E::Services | E::Liste),
        Fen("AdvColorierService", R, outils, "", "Colorier service", "", &F::ColorierService, Aucune, 0, E::Liste),
        Fen("AdvComparer", R, outils, "", "Comparer", "", &F::Comparer, Aucune, E::LitReglages),
        Fen("AdvCommandes", R, outils, "", "Commandes", "", &F::Commandes),
        // A renewal writes lines: a user who may only read hears a beep.
        Fen("AdvRenouveler", R, outils, "", "Renouveler..", "", &F::Renouvelle, Aucune, E::PlacePatient, E::Traitement,
            true),
        Cmd("AdvArchives", R, outils, "", "Archives", "Archives des impressions", Action::Archives),

        // Ribbon page "Etude du suivi URPS".
        Fen("AdvSaisieSuivi", R, etude, "", "Saisie...", "Retour de saisie", &F::SaisieSuivi),
        Fen("AdvImpressionSuivi", R, etude, "", "Imprimer", "Imprimer les feuilles", &F::ImpressionSuivi),
        Fen("AdvEtudes", R, etude, "", "Etudes...", "Gestion des études", &F::EtudeARS, AvecOrdre),
        Fen("AdvAnalyse", R, etude, "", "Analyse", "", &F::AnalyseEtude),
        Fen("AdvEnvoiEtude", R, etude, "", "Envoi étude", "", &F::EtudeEnvoi),

        // The print menu, run by run.
        Cmd("MenuSemainier", M, "", "piluliers", "&Piluliers hebdomadaires", "", Action::Semainier, SansOrdre,
            E::Alerte),
        Fen("MenuMensuel", M, "", "piluliers", "Pilulier &mensuel", "", &F::PrintMensuel, SansOrdre, 0, E::Alerte),
        Fen("MenuChrono", M, "", "piluliers", "Pilulier séquentiel/Chronologique", "", &F::PrintChrono, SansOrdre, 0,
            E::Alerte),
        Fen("MenuEtiqHP", M, "", "etiquettes", "Etiquettes h&ors piluliers/Aspect/Photos", "", &F::EtiqHP, SansOrdre),
        Fen("MenuAvk", M, "", "etiquettes", "Etiquettes AV&K/Contraceptifs", "", &F::Avk),
        Fen("MenuRapports", M, "", "rapports", "&Rapports ...", "", &F::PrintRapport, SansOrdre),
        Fen("MenuHorsPilulier", M, "", "rapports", "Hors &pilulier et Si besoin", "", &F::PrintHP),
        Fen("MenuHistoriques", M, "", "rapports", "&Historiques", "", &F::Histo),
        Fen("MenuMedocDistri", M, "", "rapports", "Liste des médicaments distribués avec aspect", "", &F::MedocDistri,
            AvecOrdre),
        Fen("MenuPatientDistri", M, "", "rapports", "Liste des traitements par patient avec aspect", "",
            &F::PatientDistri, AvecOrdre),
        Fen("MenuListePatients", M, "", "listes", "Liste des p&atients", "", &F::ListePatients, AvecOrdre),
        Cmd("MenuEtiquettes", M, "", "listes", "Etiquettes d'identification", "", Action::Etiquettes, AvecOrdre),
        // The control reports take the list's doctor filter from the values it hands over.
        Fen("MenuGestionOrdonnances", M, "", "preparation", "&Gestion des ordonnances", "", &F::PrintRenouvelle,
            SansOrdre, E::RouvrePatients),
        Fen("MenuSemainiersAPreparer", M, "", "preparation", "&Semainiers à préparer", "", &F::PrepSemainier, Aucune,
            E::RouvrePatients),
        Fen("MenuLivraisons", M, "", "preparation", "&Livraisons", "", &F::PrintLivraison, AvecOrdre),
        Fen("MenuPlanification", M, "", "preparation", "Planification de la préparation/livraisons", "",
            &F::Calendrier, SansOrdre),

        // The application menu of the ribbon.
        Cmd("T_fermer", A, "", "", "Fermer", "", Action::Quitter),
        Cmd("T_dossiers", A, "", "", "Dossiers...", "", Action::Dossiers),
        Fen("T_etablissement", A, "", "", "Etablissement", "", &F::Etablissement, Aucune, 0, E::Identite),
        Cmd("T_utilisateurs", A, "", "", "Utilisateurs", "", Action::Utilisateurs, Aucune, 0, true),
        Fen("T_rgpd", A, "", "", "RGPD...", "", &F::Rgpd, Aucune, 0, E::Liste, true),
        Cmd("T_preferences", A, "", "", "Préférences", "", Action::Preferences, Aucune, E::Liste | E::Look),
        Fen("T_apropos", A, "", "", "A propos de ..", "", &F::About, AvecOrdre, 0, E::Liste | E::Version),

        // The establishment's name at the foot of the main window.
        Fen("ResNom", Lieu::Pied, "", "", "", "", &F::Etablissement, Aucune, 0, E::Identite),
    };
    // AdvAnalyse is hidden but stays in the table. TrouveCommande still finds it, and Execute does
    // not check cachee.
    for (Commande &c : t)
        if (QLatin1String(c.nom) == QLatin1String("AdvAnalyse"))
            c.cachee = true;
    return t;
}

} // namespace

const std::vector<Commande> &TableCommandes()
{
    // The table is built on the first call. Because it is a function-local static, the pointers
    // TrouveCommande returns stay valid until the program ends.
    static const std::vector<Commande> table = Construit();
    return table;
}

// A linear search over the table. An unknown name gives nullptr.
const Commande *TrouveCommande(const QString &nom)
{
    for (const Commande &c : TableCommandes())
        if (nom == QLatin1String(c.nom))
            return &c;
    return nullptr;
}

void CommandesPrincipales::Execute(const QString &nom)
{
    // An unknown name does nothing.
    if (const Commande *c = TrouveCommande(nom))
        Execute(*c);
}

void CommandesPrincipales::Execute(const Commande &c)
{
    // The write right is checked first, before even the dossier check. A command that needs it
    // only beeps for a user without it.
    if (c.droit && !DroitModification) {
        ui::prompts().beep();
        return;
    }
    TDatamodule1 *dm = Datamodule1;
    // No data module, or a closed dossier: only Quitter and Documentation do anything.
    if (!dm || !dm->Ouverte()) {
        // Before a dossier is open (or once it is closed) only these have a meaning.
        if (c.action == Action::Quitter)
            m_vue.Fermer();
        else if (c.action == Action::Documentation)
            Documentation();
        return;
    }

    // The context starts with the data module, the parent window, an empty query and the main
    // list's current patient.
    ContexteCommande contexte{*dm, m_vue.FenetreParent(), {}, {}, m_vue.PatientCourant()};
    if (c.transmission != Transmission::Aucune) {
        const RequetePatientsSql r = m_vue.RequeteListe();
        // SansOrdre hands over r.selection(), and AvecOrdre hands over r.lignes. Both pass the
        // same bound values.
        contexte.RequeteDeBase = c.transmission == Transmission::SansOrdre ? r.selection() : r.lignes;
        contexte.ParametresRequete = r.params;
    }

    // Preparation runs in this order: settings read, patient located, patients reopened.
    if (c.avant & Etape::LitReglages)
        LitPreferences(Reglages);
    if (c.avant & Etape::PlacePatient) {
        // Unfiltered, so that the list's patient is found whatever another
        // window left on the cursor.
        db::Dataset &p = dm->ADOpatient;
        p.setFiltered(false);
        if (p.Active())
            p.Refresh();
        else
            p.Open();
        // Puts the patient cursor on the main list's current patient number.
        p.Locate(QStringLiteral("NOPATIENT"), contexte.noPatient);
    }
    if (c.avant & Etape::RouvrePatients)
        dm->RouvrePatients();

    Lance(c, contexte);

    // The follow-up refreshes run in this fixed order: services, list, treatment, look, version,
    // identity, alert. For example, T_apropos refreshes the list and then the version.
    if (c.apres & Etape::Services)
        m_vue.ReCupservices();
    if (c.apres & Etape::Liste)
        m_vue.RafraichitListe();
    if (c.apres & Etape::Traitement)
        m_vue.RouvreTraitement();
    if (c.apres & Etape::Look)
        m_vue.LookEcran();
    if (c.apres & Etape::Version)
        m_vue.FormShow();
    if (c.apres & Etape::Identite)
        m_vue.AfficheIdentite();
    // The oversight alert runs only when its hook is set.
    if ((c.apres & Etape::Alerte) && FenetresPrincipales.AfficheAlerteOubli)
        FenetresPrincipales.AfficheAlerteOubli();
}

void CommandesPrincipales::Lance(const Commande &c, const ContexteCommande &contexte)
{
    QWidget *parent = contexte.parent;
    switch (c.action) {
    case Action::Fenetre: {
        // The pointer to member picks the hook out of FenetresPrincipales. An unset hook shows the
        // "not available" message instead.
        const FenetreCommande &f = FenetresPrincipales.*(c.fenetre);
        if (f)
            f(contexte);
        else
            ui::prompts().information(MessagePasDisponible);
        break;
    }
    case Action::Quitter:
        m_vue.Fermer();
        break;
    case Action::Dossiers:
        m_vue.ChangeDossier();
        break;
    case Action::MenuImpression:
        m_vue.OuvreMenuImpression();
        break;
    case Action::Medicaments: {
        TFchoixBCB w(parent, DataModuleDib);
        ui::ouvre(w);
        break;
    }
    case Action::Documentation:
        Documentation();
        break;
    case Action::Bulles:
        m_vue.NouvelleBulle();
        break;
    case Action::Assistant:
        Assistant();
        break;
    case Action::Sauvegarde:
        m_vue.Sauvegarde();
        break;
    case Action::Deconnecter:
        m_vue.ChangeUtilisateur();
        break;
    case Action::Preferences: {
        TFpref w(parent, &contexte.dm, DataModuleDib, Reglages);
        ui::ouvre(w);
        break;
    }
    case Action::Utilisateurs: {
        TFListeUtil w(contexte.dm, parent);
        ui::ouvre(w);
        break;
    }
    case Action::Archives: {
        // The dossier's own switch, as stored now.
        const bool archive =
            contexte.dm.ADOConnection1.scalar(QStringLiteral("select EXPORTPDFACTIF from T_MISC")).toInt() != 0;
        if (!archive)
            ui::prompts().warning(MessageArchivageInactif);
        else if (FenetreArchivesPatient)
            FenetreArchivesPatient(contexte.dm, 0, parent);
        else
            ui::prompts().information(MessagePasDisponible);
        break;
    }
    case Action::Semainier: {
        // The weekly print from the menu gets only the list's query and values, without the
        // planning's due patients.
        TFprintSemainier w(contexte.dm, DataModuleDib, parent);
        w.travail.RequeteDeBase = contexte.RequeteDeBase;
        w.travail.ParametresRequete = contexte.ParametresRequete;
        ui::ouvre(w);
        break;
    }
    case Action::Etiquettes:
        // The labels are printed from the list's query and bound values on the dossier's
        // connection.
        ImprimeEtiquettes(contexte.dm.ADOConnection1, contexte.RequeteDeBase, contexte.ParametresRequete, parent);
        break;
    }
}

void CommandesPrincipales::Documentation()
{
    // Two failures are possible: a missing file, or no program able to open it. Each throws with
    // the path in native separators, and the message names the program folder for the first one.
    const QString chemin = TrouveFichier(RepApplication, FichierDocumentation);
    if (!QFileInfo(chemin).isFile())
        throw std::runtime_error(
            QStringLiteral("Le mode d'emploi « %1 » est introuvable dans le dossier du logiciel (%2).")
                .arg(FichierDocumentation, QDir::toNativeSeparators(RepApplication))
                .toStdString());
    if (!ui::opener().open(chemin))
        throw std::runtime_error(
            QStringLiteral("Le mode d'emploi « %1 » n'a pas pu être ouvert : aucun programme de ce poste ne lit les "
                           "documents PDF.")
                .arg(QDir::toNativeSeparators(chemin))
                .toStdString());
}

void CommandesPrincipales::Assistant()
{
    // The settings are written before the check, so they are written even when the launch then
    // fails.
    EcritPreferences(Reglages);
    // The assistant works on the dossier open here and its user, whatever
    // dossier the settings remember.
    const QString programme = TrouveFichier(RepApplication, FichierAssistant);
    // The assistant receives CheminBase and UtilisateurCourant and starts in the program folder. A
    // missing program or a failed detached start throws.
    if (!QFileInfo(programme).isFile() ||
        !QProcess::startDetached(programme, {CheminBase, UtilisateurCourant}, RepApplication))
        throw std::runtime_error(
            QStringLiteral("L'assistant de remplissage « %1 » n'a pas pu être lancé.")
                .arg(QDir::toNativeSeparators(programme))
                .toStdString());
}
