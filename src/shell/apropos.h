#pragma once
// "A Propos de ...": the version, the open dossier with its drug-base update
// level, the date of the drug base, the link to the remote-support tool, and
// the utilities menu from which the maintenance windows open: the reserved
// tools, the missing-code repair, the printer bin test, the troubleshooting
// upload, the patient exchange, the purge, the audit trail, the drug-base
// update and the pharmacy's coordinates.
//
// The troubleshooting upload copies the open dossier through SQLite (every
// committed row, the dossier left open) to "<name>.svg" beside it and sends
// the copy to the support FTP server under the dossier's own file name. The
// server, its port, account and password come from "serveurs.ini" of the
// application folder (group "Depannage": "hote", "port", "utilisateur",
// "motdepasse", "certificats" for certificate authorities to trust beyond the
// system's, "tls" = "exige" to refuse a server without TLS); the copy holds
// every patient's health data, so it goes over TLS whenever the server offers it.
//
//   FenetresPrincipales.About = &OuvreAbout;

#include "platform/net/net.h"
#include "shell/commandes.h"

#include <QDialog>

#include <optional>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class TDataModuleDib;

/// The message of a workstation whose "serveurs.ini" lacks the support server.
inline const QString MessageDepannageNonConfigure =
    QStringLiteral("La sauvegarde de dépannage n'est pas configurée sur ce poste");
/// The end of a troubleshooting upload the server confirmed.
inline const QString MessageFinTransfert = QStringLiteral("Fin de transfert");
/// The download page of the remote-support tool.
inline const QString AdresseTeamviewer = QStringLiteral("https://www.teamviewer.com/fr/telecharger/");

/// The date text of the drug base: LIBELLEMEDOC of its "***" row (the key is
/// not scrambled), opening the base when needed; nothing without the base or
/// without that row.
std::optional<QString> DateBaseMedicaments(TDataModuleDib &dib);

/// The support server of "serveurs.ini"; nothing when its host, account or
/// password is missing or its port is not a number from 1 to 65535.
struct ServeurDepannage {
    net::CompteFtp compte;
    net::Options options;
};
std::optional<ServeurDepannage> LitServeurDepannage();

/// The troubleshooting copy of a dossier: its name without the last four
/// characters (".vlq"), then ".svg", in the dossier's folder.
QString CheminCopieDepannage(const QString &cheminBase);
/// The name the copy takes on the server: the dossier's own file name.
QString NomDistantDepannage(const QString &cheminBase);

/// Copies the open dossier to its ".svg" copy (through SQLite, the dossier
/// left open), then sends the copy, replacing a remote file of that name.
/// Returns only once the server confirmed the file; throws (net::Erreur,
/// db::DbError) with a French message otherwise.
void EnvoieSauvegardeDepannage(const QString &cheminBase, const ServeurDepannage &serveur,
                               const net::Progression &progression = {});

class TFabout : public QDialog {
    Q_OBJECT
public:
    explicit TFabout(const ContexteCommande &contexte);

    QLabel *Label1 = nullptr;      // the product's name
    QLabel *Label2 = nullptr;      // under it: a double click opens the reserved tools
    QLabel *Lversion = nullptr;
    QLabel *Label3 = nullptr;      // CheminBase
    QLabel *LVersionBdd = nullptr; // VERSIONBDD of T_MISC
    QLabel *Vbcb = nullptr;        // "BCB : " and the drug base's date; a double click opens the reserved tools
    QLabel *LienTeamviewer = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QToolButton *BtnUtilitaires = nullptr;
    QMenu *MenuUtilitaires = nullptr;
    QPushButton *BtnOk = nullptr;

    /// The texts of the box, read again.
    void FormShow();

    /// The utilities menu's entries.
    void Reserve();
    void RattrapageCode();
    void TestBacs();
    void SauvegardeDepannage();
    void EchangePatients();
    void PurgeClick();
    void ListeEvenements();
    void MiseAJourMedicaments();
    void CoordonneesPharmacie();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    ContexteCommande m_contexte;
};

/// The main window's "A propos de ...": the box, modal.
void OuvreAbout(const ContexteCommande &contexte);
