#pragma once
// What the study windows open of the windows of the follow-up sheet, events,
// study file and letters: the program installs them once at start.
//
//   InstalleCrochetsEtudes();   // etude::Crochets.EnvoiEtude, .Evenements, .Imprime

/// Sets the hooks of etude::Crochets that this part provides.
void InstalleCrochetsEtudes();
