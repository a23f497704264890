#pragma once
// The NetSoins orders: fetched by POST from the dossier's address into
// "ReceptionNetsoins.xml" of the application folder, then imported as a
// large TITAN XML file. The download goes to a temporary file first: a
// refusal, a cut connection or a cancel leaves the previous file, and the
// import does not take place.

#include "platform/net/net.h"

#include <QString>

#include <memory>

class QProgressDialog;

/// The file the NetSoins orders are received into.
inline const QString kFichierNetSoins = QStringLiteral("ReceptionNetsoins.xml");

/// The progress window of a download: "Téléchargement en cours ...", the
/// file name, the bytes received, and "Annuler". Its progression() cancels
/// the download when the button is pressed.
class FenetreTelechargement {
public:
    explicit FenetreTelechargement(const QString &fichier);
    ~FenetreTelechargement();
    net::Progression progression();

private:
    std::unique_ptr<QProgressDialog> m_dialogue;
    QString m_fichier;
};

/// Downloads the NetSoins orders from `adresse` into `destination`; throws
/// net::Erreur with the cause.
void TelechargeNetSoins(const QString &adresse, const QString &destination, const net::Progression &progression = {},
                        const net::Options &options = {});
