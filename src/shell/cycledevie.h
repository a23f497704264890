#pragma once
// The life cycle of the main window: the start-up run on its first
// activation (locale, settings, drug base, dossier, login), the change of
// dossier and of user, the close with its backup reminder and the stop file.
// The main window shows what this class tells it through VuePrincipale; the
// windows it opens (dossier chooser, login, backup) are functions, so that
// tests drive the whole cycle with scripted answers.

#include <QString>

#include <functional>
#include <optional>

class TDatamodule1;
class TDataModuleDib;
namespace settings { class KeyStore; }

/// What the life cycle drives on the main window.
class VuePrincipale {
public:
    virtual ~VuePrincipale() = default;
    virtual void AfficheVersion(const QString &texte) = 0;      // status panel 4
    virtual void AfficheUtilisateur(const QString &pseudo) = 0; // status panel 1
    virtual void AfficheTitreRuban(const QString &titre) = 0;   // "Velmaquorin - " + establishment
    /// The establishment's name at the foot of the window.
    virtual void AfficheNomEtablissement(const QString &nom) { (void)nom; }
    /// Colour value (bytes blue, green, red) of the strip and the splitter.
    virtual void AfficheCouleurDossier(quint32 couleur) = 0;
    virtual void FixeLargeurPanneau(int largeur) = 0;
    virtual int LargeurPanneau() const = 0;
    /// Optional ribbon buttons, the page "Accueil", the window maximised.
    virtual void LookEcran(bool assistant, bool exporter) = 0;
    virtual void CurseurAttente(bool attente) = 0;
    /// The dossier is open: fill the service and doctor filters and the patient list.
    virtual void OuvreListePatients(TDatamodule1 &dm) { (void)dm; }
    /// The dossier is about to close: the patient list lets go of it.
    virtual void FermeListePatients() {}
    /// Rebuilds the sticky notes of the open dossier.
    virtual void Affiche_bulle() {}
    /// The missed-production alert (nothing when the dossier switched it off).
    virtual void AfficheAlerteOubli() {}
};

/// The windows and stops of the cycle, replaced by tests.
struct FenetresCycle {
    /// The dossier chooser, given the dossier in use; true on OK (CheminBase set).
    std::function<bool(const QString &enCours)> ChoixDossier;
    /// The login window; true on OK with the shared T_USER cursor on the user.
    std::function<bool()> Identification;
    /// The backup reminder (HTML text); true on "Oui".
    std::function<bool(const QString &texte)> RappelSauvegarde;
    /// The backup window.
    std::function<void()> Sauvegarde;
    /// Ends the program at once (no close sequence).
    std::function<void()> Arret;
};

class CycleDeVie {
public:
    CycleDeVie(VuePrincipale &vue, TDatamodule1 &dm, TDataModuleDib &dib, FenetresCycle fenetres);

    /// Where the settings are read and saved (nullptr: the workstation's store).
    settings::KeyStore *Reglages = nullptr;
    /// Reads the locale override of the program (value named after the
    /// program's path); nothing when absent.
    std::function<std::optional<QString>(const QString &nomValeur)> LitLocale;

    /// FormShow: version text, drug base, date of the drug base.
    void FormShow();
    /// The first activation. False when the program stops.
    bool Demarre();
    /// Every activation of the main window (the first one included): the
    /// sticky notes, then the missed-production alert. A failure throws once;
    /// while the dossier keeps failing, the next activations are silent (the
    /// message box that told it gives the activation back to the main window
    /// when it closes), until one succeeds.
    void Activation();
    /// "Dossiers": false when the program stops.
    bool ChangeDossier();
    /// "Déconnecter": false when the program stops.
    bool ChangeUtilisateur();
    /// Any close of the main window: false when the close is refused (the
    /// backup reminder was answered "Oui"), true once the bases are closed
    /// and the settings saved.
    bool FermetureDemandee();
    /// The stop-file timer: true when "CRASH.TXT" was found; the bases are
    /// then closed and the program stopped, nothing saved.
    bool VerifieFichierArret();

    /// The optional ribbon buttons after a change of the settings: the
    /// assistant when its program is in the application folder, "Exporter"
    /// when ExportActif is set.
    void LookEcran();
    /// The ribbon caption, the establishment's name and the dossier colour,
    /// as T_MISC holds them now.
    void AfficheIdentite();

    /// Closes both bases and ends the program at once (after a failure the
    /// program cannot go on from).
    void ArretImmediat() { Arreter(); }

    bool PremiereActivation() const { return m_premiere; }
    /// True once the program was told to stop.
    bool Arrete() const { return m_arrete; }

    /// The country code of a locale override value.
    static QString CodePaysDeLocale(const QString &valeur);
    /// The reminder text, or nothing when no reminder is due.
    static std::optional<QString> TexteRappel(double derniereSauvegarde, bool nePasDemander, double maintenant,
                                              const QString &dateTexte);

private:
    bool OuvreDossier();
    enum class Contexte { Demarrage, Changement };
    bool Connexion(Contexte contexte);
    void AppliqueCouleur();
    void FermeBases();
    void Sauve();
    void Arreter();
    void FinSansRappel();

    VuePrincipale &m_vue;
    TDatamodule1 &m_dm;
    TDataModuleDib &m_dib;
    FenetresCycle m_fenetres;
    bool m_premiere = true;
    bool m_arrete = false;
    bool m_activationEnEchec = false;
};

/// The locale override of the workstation: the value of that name under the
/// user's key "Embarcadero/Locales" (the name percent-encoded, as it holds
/// path separators); nothing when absent.
std::optional<QString> LocaleDuPoste(const QString &nomValeur);
