#pragma once
// The windows of the patients folder that the main window and its tools
// open: the archived plans, the service rename and colour, the exchange of
// patients with another dossier and the missing-code repair; the drug
// chooser's photo window and drug-base update. The program
// sets them once, on its main window.

#include <QStringList>

class TFmain;

/// The services as the main window's filter list names them:
/// "<Tous les services>", then each service in capitals.
QStringList ServicesDeLaListe(const TFmain &fmain);

/// Sets FenetreArchivesPatient, the hooks ChangeService, ColorierService,
/// EchangePatient and RattrapeCode of FenetresPrincipales, and the drug
/// chooser's photo and update windows.
void BrancheFenetresPatients(TFmain &fmain);
