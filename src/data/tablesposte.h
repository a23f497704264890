#pragma once
// The work tables every print empties and refills (T_PRINT, T_DETAILPRINT,
// T_LISTEMEDOC) are the workstation's own: tables of its connection to the
// dossier, kept in memory, with the names and columns of the dossier's, which
// they hide while the dossier is open. Another workstation printing in the
// same dossier at the same time stages into its own and never touches the
// rows this one lays its sheet out from, and staging writes nothing to the
// shared file. The dossier keeps its own tables for the files and programs
// that expect them.
//
//   TablesDuPoste(dm.ADOConnection1);   // once the dossier is open; harmless again

namespace db { class Connection; }

/// Makes the workstation's work tables on the open connection, from the
/// dossier's declarations of them (columns, counters, indexes); those already
/// made are kept. Nothing when the connection is closed.
void TablesDuPoste(db::Connection &cx);
