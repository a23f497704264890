#pragma once
// The study file the pharmacy sends to the study's organisers: one text file
// named after the pharmacy's identifier (IDPHARMACIE + ".urps") in the
// application folder, rebuilt from the whole study table at each sending
// (Windows-1252, CR LF, one "key:value" a line), then uploaded by FTP to the
// server named in "serveurs.ini" (group "EtudeURPS"), over the copy sent
// before.
//
//   const ResultatEnvoiEtude r = EnvoiFtpEtude(dm);     // write, then send
//   AnnonceEnvoiEtude(r, ModeEnvoiEtude::Explicite);    // what the user is told

#include "platform/net/net.h"
#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class TDatamodule1;
namespace db { class Dataset; }

/// A study file that cannot be written: the French reason.
class ErreurFichierEtude : public std::runtime_error {
public:
    explicit ErreurFichierEtude(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The delivery codes of a week (S01LIVR .. S16LIVR).
enum LivraisonSemaine { LivraisonAucune = 0, LivreParPharmacie = 1, LivreParInfirmiere = 2, RecupereEnOfficine = 3 };

/// The counts of one study patient that the file gives besides the columns.
struct ComptesEtude {
    int livreParPharmacie = 0;    // weeks whose delivery code is 1
    int livreParInfirmiere = 0;   // weeks whose delivery code is 2
    qint64 aPrendre = 0;          // doses due in phase 3
    qint64 pris = 0, nonPris = 0, partiel = 0;   // intake codes 1, 2, 3 of every follow-up row
    /// Events by type: 1 to 6 and 25 ("Autre"); other types are not kept.
    int evenements[26] = {};
};

/// The counts of the study row under the cursor `etude`, from the dossier's
/// follow-up rows and events of its patient, whatever their dates.
ComptesEtude CompteEtude(TDatamodule1 &dm, db::Dataset &etude);

/// The lines of the file: four header lines, then 36 lines per study row in
/// the table's order. `maintenant`: the moment of the sending.
QStringList LignesFichierEtude(TDatamodule1 &dm, rtl::TDateTime maintenant);

/// "<identifier>.urps" in the application folder. Throws ErreurFichierEtude
/// when the identifier is empty or is not a plain file name.
QString CheminFichierEtude(const QString &idPharmacie);

/// Writes the file in the application folder (a temporary file renamed into
/// place: a failure leaves the previous file whole) and returns its path.
/// Throws ErreurFichierEtude.
QString EcritFichierEtude(TDatamodule1 &dm, const rtl::Clock &horloge = rtl::clock());

/// The study's FTP server ("serveurs.ini", group "EtudeURPS": hote, port,
/// utilisateur, motdepasse, dossier, tls, certificats).
struct ServeurEtude {
    net::CompteFtp compte;
    net::Options options;
    QString dossier;   // remote folder, "" for the account's root
};

/// The server, or nothing when the workstation has no complete configuration.
std::optional<ServeurEtude> LitServeurEtude();

/// What became of a sending.
struct ResultatEnvoiEtude {
    enum class Etat { Envoye, NonConfigure, FichierRefuse, EnvoiEchoue };
    Etat etat = Etat::EnvoiEchoue;
    QString fichier;   // the file written (empty when refused)
    QString message;   // the French reason of a refusal or failure
};

/// Writes the study file, then uploads it over the server's copy (no
/// deletion first). Nothing is written or sent when the file is refused.
ResultatEnvoiEtude EnvoiFtpEtude(TDatamodule1 &dm, const rtl::Clock &horloge = rtl::clock());

/// Who asked for the sending.
enum class ModeEnvoiEtude {
    Explicite,   // the user asked: every outcome is told, "Envoi terminé" once the server has the file
    Silencieux,  // after a study record was confirmed: failures only
};

inline const QString MessageEnvoiTermine = QStringLiteral("Envoi terminé");
inline const QString MessageEtudeNonConfiguree =
    QStringLiteral("L'envoi de l'étude n'est pas configuré sur ce poste : le serveur de l'étude (groupe "
                   "« EtudeURPS ») manque dans « serveurs.ini ». Le fichier de l'étude a été écrit mais pas envoyé.");

/// Tells the user the outcome, as the mode says.
void AnnonceEnvoiEtude(const ResultatEnvoiEtude &r, ModeEnvoiEtude mode);
