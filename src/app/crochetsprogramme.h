#pragma once
// The hooks between folders that the program sets at its start: the windows
// of the main window's commands that later folders provide, the about box's
// utilities, the patient windows, the study's letters, events and sending,
// the weekly window's chained reports, the restore of a damaged dossier. The
// program and its tests set them through the same call.
//
//   TFmain Fmain;
//   InstalleCrochetsProgramme(Fmain);   // before the data modules are created
//   ...
//   RetireCrochetsProgramme();          // before the main window goes

class TFmain;

/// Sets every hook. The windows read the data modules (Datamodule1,
/// DataModuleDib) when they open, and the main list from `Fmain`, which
/// must outlive the hooks.
void InstalleCrochetsProgramme(TFmain &Fmain);

/// Clears what InstalleCrochetsProgramme set.
void RetireCrochetsProgramme();
