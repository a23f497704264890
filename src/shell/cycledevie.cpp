/*
 * Runs the main window's life cycle: start-up, activation, change of dossier or user, the close
 * with its backup reminder, and the stops. m_premiere holds until the start-up has run, and
 * m_arrete marks a stop. Until Demarre has run, or once either stop has happened, Activation,
 * FormShow and FermetureDemandee return early. Login rights live in the globals UtilisateurCourant
 * and DroitModification. They are cleared before each login and set only by a successful one.
 * OuvreDossier must come before Connexion, because the login reads the first row of ADOmisc.
 */
#include "shell/cycledevie.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/fichiers.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"
#include "shell/apropos.h"
#include "shell/version.h"

#include <QDir>
#include <QSettings>
#include <QUrl>

#include <cmath>

namespace {
// The colour shown when the dossier's stored colour is 0.
constexpr quint32 kBlanc = 16777215;
}

CycleDeVie::CycleDeVie(VuePrincipale &vue, TDatamodule1 &dm, TDataModuleDib &dib, FenetresCycle fenetres)
    : m_vue(vue), m_dm(dm), m_dib(dib), m_fenetres(std::move(fenetres))
{
}

// Only an empty value or "fr-FR" becomes "FRA". Any other value comes back unchanged, so "nl-BE"
// stays "nl-BE" and the French formats are not forced.
QString CycleDeVie::CodePaysDeLocale(const QString &valeur)
{
    if (valeur.isEmpty() || valeur == QStringLiteral("fr-FR"))
        return QStringLiteral("FRA");
    return valeur;
}

// Both times are counted in days and turned into seconds. A backup 14.5 days old gives 1252800 s,
// which is more than 1209600 s, so a reminder is returned. A value of 0 for derniereSauvegarde
// means the dossier was never backed up.
std::optional<QString> CycleDeVie::TexteRappel(double derniereSauvegarde, bool nePasDemander, double maintenant,
                                               const QString &dateTexte)
{
    if (nePasDemander)
        return std::nullopt;
    // Counted in whole seconds: exactly fourteen days ago is not yet too old.
    const double secondes = std::round((maintenant - derniereSauvegarde) * 86400.0);
    // The negated comparison also returns nothing when the difference is NaN.
    if (!(secondes > 14.0 * 86400.0))
        return std::nullopt;
    QString texte = derniereSauvegarde != 0
                        ? QStringLiteral("Ce dossier n'a pas été sauvegardé depuis le ") + dateTexte
                        : QStringLiteral("Ce dossier n'a jamais été sauvegardé");
    return texte + QStringLiteral("</br>") + QStringLiteral("Voulez vous sauvegarder maintenant ?");
}

void CycleDeVie::FormShow()
{
    if (m_arrete)
        return;
    QString version = TexteVersion();
    if (const std::optional<QString> date = DateBaseMedicaments(m_dib))
        version += QLatin1Char(' ') + *date;
    m_vue.AfficheVersion(version);
}

bool CycleDeVie::Demarre()
{
    // After the first call, this only reports whether the program is still running.
    if (!m_premiere || m_arrete)
        return !m_arrete;

    // Locale override of this program; the French date formats are forced,
    // several texts are cut by character position.
    const QString nom = QDir::toNativeSeparators(RepApplication + QStringLiteral("/Velmaquorin.exe"));
    const std::optional<QString> locale = LitLocale ? LitLocale(nom) : std::nullopt;
    CodePays = CodePaysDeLocale(locale.value_or(QString()));
    if (CodePays == QStringLiteral("FRA")) {
        rtl::FormatSettings &fs = rtl::mutableFrenchFormat();
        fs.shortDateFormat = QStringLiteral("dd/MM/yyyy");
        fs.longDateFormat = QStringLiteral("dddd d MMMM yyyy");
    }
    // Applied after the formats are chosen, so a French locale keeps its forced formats even on a
    // Belgian base.
    if (BaseBelgique)
        CodePays = QStringLiteral("BEL");

    // Cleared before the dossier is chosen: a failure further on is not retried.
    m_premiere = false;
    LitPreferences(Reglages);
    m_vue.FixeLargeurPanneau(TaillePanelGauche);

    m_dib.Ouvre_Mybase();
    FormShow();

    // The last dossier is reopened without asking only when one is remembered and the preference
    // allows it.
    if (!AncienDossier.isEmpty() && ouvredernierdossier) {
        CheminBase = AncienDossier;
    } else if (!m_fenetres.ChoixDossier(QString())) {
        Arreter();
        return false;
    }
    // A failure here has already set m_arrete, and a refused login stops through FinSansRappel.
    if (!OuvreDossier())
        return false;
    if (!Connexion(Contexte::Demarrage))
        return false;

    QDir().mkpath(RepApplication + QStringLiteral("/Photos"));   // errors ignored
    m_vue.OuvreListePatients(m_dm);
    AppliqueCouleur();
    // Shown again once the dossier is open.
    FormShow();
    return true;
}

void CycleDeVie::Activation()
{
    if (m_arrete || m_premiere || !m_dm.Ouverte())
        return;
    try {
        m_vue.Affiche_bulle();
        m_vue.AfficheAlerteOubli();
    } catch (...) {
        // Told once: closing the message activates the main window again,
        // which would read the dossier again and fail again, for as long as
        // another workstation holds it.
        if (m_activationEnEchec)
            return;
        m_activationEnEchec = true;
        throw;
    }
    // Cleared after a success, so a later failure is reported again.
    m_activationEnEchec = false;
}

bool CycleDeVie::OuvreDossier()
{
    // The list is closed before the base it reads from.
    m_vue.FermeListePatients();
    m_dm.Ferme_baseSQL();
    m_vue.CurseurAttente(true);
    const bool ouvert = m_dm.Ouvre_BaseSQL();
    m_vue.CurseurAttente(false);
    if (!ouvert) {
        // The dossier module told the user and asked the program to end.
        m_dib.Ferme_Mybase();
        m_arrete = true;
        return false;
    }
    // The establishment's settings (name, user mode, colour) are read from the first row of
    // ADOmisc.
    m_dm.ADOmisc.First();
    const QString resnom = m_dm.ADOmisc.FieldByName(QStringLiteral("RESNOM")).asString();
    m_vue.AfficheTitreRuban(QStringLiteral("Velmaquorin - ") + resnom);
    m_vue.AfficheNomEtablissement(resnom);
    LookEcran();
    return true;
}

void CycleDeVie::LookEcran()
{
    m_vue.LookEcran(FichierPresent(RepApplication, QStringLiteral("VelmaquorinAssist.exe")), ExportActif);
}

void CycleDeVie::AfficheIdentite()
{
    if (!m_dm.Ouverte())
        return;
    // Read again: the establishment window changed the row.
    m_dm.ADOmisc.Refresh();
    m_dm.ADOmisc.First();
    const QString resnom = m_dm.ADOmisc.FieldByName(QStringLiteral("RESNOM")).asString();
    m_vue.AfficheTitreRuban(QStringLiteral("Velmaquorin - ") + resnom);
    m_vue.AfficheNomEtablissement(resnom);
    AppliqueCouleur();
}

bool CycleDeVie::Connexion(Contexte contexte)
{
    // Nobody is logged in until this login succeeds: no rights survive a
    // refused login or the change of dossier.
    UtilisateurCourant.clear();
    DroitModification = false;
    m_vue.AfficheUtilisateur(QString());

    m_dm.ADOmisc.First();
    // With PASDEUSER set, there is no prompt: the user is ADMIN and has the modify right.
    if (m_dm.ADOmisc.FieldByName(QStringLiteral("PASDEUSER")).asBoolean()) {
        UtilisateurCourant = QStringLiteral("ADMIN");
        DroitModification = true;
        m_dm.AjoutTrace(contexte == Contexte::Demarrage
                            ? QStringLiteral("Ouverture base sans identification utilisateur")
                            : QStringLiteral("Ouverture base sans utilisateur"));
        m_vue.AfficheUtilisateur(UtilisateurCourant);
        return true;
    }
    if (!m_fenetres.Identification()) {
        FinSansRappel();
        return false;
    }
    UtilisateurCourant = m_dm.ADOuser.FieldByName(QStringLiteral("Pseudo")).asString();
    // Only the status "2" grants the modify right.
    DroitModification = m_dm.ADOuser.FieldByName(QStringLiteral("Statut")).asString() == QStringLiteral("2");
    m_dm.AjoutTrace((contexte == Contexte::Demarrage ? QStringLiteral("Identifiction ")
                                                      : QStringLiteral("Identification ")) +
                    UtilisateurCourant);
    m_vue.AfficheUtilisateur(UtilisateurCourant);
    return true;
}

void CycleDeVie::AppliqueCouleur()
{
    m_dm.ADOmisc.First();
    const qint64 couleur = m_dm.ADOmisc.FieldByName(QStringLiteral("COULEURDOSSIER")).asLargeInt();
    m_vue.AfficheCouleurDossier(couleur != 0 ? quint32(couleur) : kBlanc);
}

bool CycleDeVie::ChangeDossier()
{
    m_vue.FermeListePatients();
    m_dm.Ferme_baseSQL();
    // The chooser starts from the current dossier. AncienDossier is updated only once the dossier
    // has opened and the login has succeeded.
    if (!m_fenetres.ChoixDossier(CheminBase)) {
        Arreter();
        return false;
    }
    if (!OuvreDossier())
        return false;
    if (!Connexion(Contexte::Changement))
        return false;
    m_vue.OuvreListePatients(m_dm);
    AppliqueCouleur();
    m_vue.Affiche_bulle();
    AncienDossier = CheminBase;
    return true;
}

// The rights are cleared before the prompt, so cancelling it ends the program with nobody logged
// in.
bool CycleDeVie::ChangeUtilisateur()
{
    UtilisateurCourant.clear();
    DroitModification = false;
    m_vue.AfficheUtilisateur(QString());
    if (!m_fenetres.Identification()) {
        FinSansRappel();
        return false;
    }
    UtilisateurCourant = m_dm.ADOuser.FieldByName(QStringLiteral("Pseudo")).asString();
    DroitModification = m_dm.ADOuser.FieldByName(QStringLiteral("Statut")).asString() == QStringLiteral("2");
    m_dm.AjoutTrace(QStringLiteral("Identification ") + UtilisateurCourant);
    m_vue.AfficheUtilisateur(UtilisateurCourant);
    return true;
}

bool CycleDeVie::FermetureDemandee()
{
    // Before the start-up or after a stop there is nothing to remind of or to save.
    if (m_premiere || m_arrete)
        return true;
    // ADOparam is closed and reopened so the stored backup date and flag are read again. Without
    // the drug base, there is no reminder.
    if (m_dib.Ouverte()) {
        db::Dataset &p = m_dib.ADOparam;
        p.Close();
        p.Open();
        p.First();
        if (!p.IsEmpty()) {
            const db::Field date = p.FieldByName(QStringLiteral("DATEDERNIERESAUVEGARDE"));
            const auto texte = TexteRappel(date.asDateTime(), p.FieldByName(QStringLiteral("SVGNEPASDEMANDER")).asBoolean(),
                                           rtl::Now(), date.asString());
            // When the user accepts the reminder, the close is refused. With the modify right the
            // backup window opens; without it there is only a beep.
            if (texte && m_fenetres.RappelSauvegarde(*texte)) {
                if (DroitModification)
                    m_fenetres.Sauvegarde();
                else
                    ui::prompts().beep();
                return false;
            }
        }
    }
    // The bases are closed before the settings are saved, so the list width and dossier path are
    // taken from the state at the close.
    FermeBases();
    Sauve();
    return true;
}

bool CycleDeVie::VerifieFichierArret()
{
    // This returns true only on the call that stops the program. Later calls return false, because
    // m_arrete is already set.
    if (m_arrete || !FichierPresent(RepApplication, QStringLiteral("CRASH.TXT")))
        return false;
    Arreter();
    return true;
}

void CycleDeVie::FermeBases()
{
    m_vue.FermeListePatients();
    m_dm.Ferme_baseSQL();
    m_dib.Ferme_Mybase();
}

void CycleDeVie::Sauve()
{
    if (ouvredernierdossier)
        AncienDossier = CheminBase;
    // The panel width is clamped to fit 16 bits: -5 is saved as 0 and 70000 as 65535.
    TaillePanelGauche = quint16(qBound(0, m_vue.LargeurPanneau(), 65535));
    EcritPreferences(Reglages);
}

// Unlike FinSansRappel, this stop does not save the settings.
void CycleDeVie::Arreter()
{
    FermeBases();
    m_arrete = true;
    if (m_fenetres.Arret)
        m_fenetres.Arret();
}

void CycleDeVie::FinSansRappel()
{
    // A login that is not OK ends the program: the bases are closed and the
    // settings saved as at a close, but no backup is offered (it would keep
    // the program running without a user).
    FermeBases();
    Sauve();
    m_arrete = true;
    if (m_fenetres.Arret)
        m_fenetres.Arret();
}

// Reads the per-user native settings of organization "Embarcadero", application "Locales". The
// value name is percent-encoded so that the slashes and backslashes in an executable path are not
// taken as key groups.
std::optional<QString> LocaleDuPoste(const QString &nomValeur)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Embarcadero"),
                QStringLiteral("Locales"));
    const QString cle = QString::fromLatin1(QUrl::toPercentEncoding(nomValeur));
    if (!s.contains(cle))
        return std::nullopt;
    return s.value(cle).toString();
}
