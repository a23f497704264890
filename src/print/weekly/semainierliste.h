#pragma once
// The staging of the list models: one T_PRINT row per day, from the last day
// of the week (row 1) back to the first (row 7), and one T_DETAILPRINT line
// per drug line and dose time, named in full ("1 DOLIPRANE 500 au repas");
// then the lines of each compartment numbered into pages of nine, one sheet
// printed per page.
//
//   SemaineCalculee s = jour.calcule(no, presence, lundi, /*trie*/ false);
//   std::vector<LignePrint> rows = LignesListe(s, jour, contexte, supplement);
//   const int pages = PagineListe(rows);

#include "print/weekly/semainiernumero.h"

#include <vector>

/// Display of DATEETIQ on the list sheets.
inline const QString FormatDateSemainierListe = QStringLiteral("dd-mm-yy");

/// Compartment lines of one page of the list sheets.
inline constexpr int LignesParPage = 9;

/// Writes the lines of a prescribed line given on the row's day
/// (EcritDetailPrintListe) and sets its marks where the week's tables keep
/// it: Discontinu when it is not renewable, StopEnCours when it stops before
/// the last day of the week. Sets supplement when a dose time 5 to 8 served
/// by the weekly organizer has a quantity.
void EcritDetailPrintListe(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                           bool &supplement);

/// The second pass: the seven day rows and their compartment lines, in the
/// order of the line query; the slots within their dates but not given on a
/// day are marked Discontinu.
std::vector<LignePrint> LignesListe(SemaineCalculee &s, const JourSemainier &jour, const ContexteEcriture &c,
                                   bool &supplement);

/// Numbers the lines of dose times 1 to 4 of each compartment, in writing
/// order, into pages of nine (NOPAGE). Returns the week's page count: the
/// most pages any compartment needs; 0 when no compartment 1 to 4 has a line.
int PagineListe(std::vector<LignePrint> &rows);
