#pragma once
// The finished weekly sheets on the report engine, one A4 filling plan of
// one patient and one week each:
//  - TQRSEMAINE, "Semainier par numéro": the numbered drug list at the top,
//    seven day rows of four compartments holding the numbers to put in;
//  - TQRmixte, "Semainier par numéro + HP": the same numbers, and in each
//    compartment the lines given outside the organizer, in colour, with the
//    pieces counted by hand; day rows a label high;
//  - TQRsupplement, the sheet of the extra dose times 5 to 8 of both;
//  - TQRSEMAINELISTE, "Semainier en liste": a drawn drug table, and each
//    compartment listing its drug lines by name, nine per page; the same
//    form prints the extra dose times in supplement mode.
// They read the staged rows of T_PRINT in NUMERO order (and their
// compartment lines from the context), the patient on which the shared
// patient cursor stands, the dossier options of T_MISC and the week's tables
// of the engine.
//
//   CommandeSemainier cmd(*Datamodule1, DataModuleDib);
//   cmd.feuille = FabriqueSemaine(partiel);
//   cmd.supplement = FabriqueSupplement(partiel);

#include "print/weekly/semainiernumero.h"

#include <QImage>
#include <QString>

#include <memory>

namespace report { class Report; }

/// Posology column of a slot on the by-number sheet: dose times 1 to 4 as
/// dose texts ("1/4", "3/4", "??") on 5 characters each (5 blanks for none),
/// one blank, then the first extra dose time's text, or ">>" when there are
/// several.
QString TextePosologie(const T_distri &d);
/// The same on the supplement sheet, with plain "0.##" numbers.
QString TextePosologieSupplement(const T_distri &d);

/// The outside-organizer box as mini-HTML: one coloured line per entry of
/// TabHP (blue as needed, green manual, red otherwise).
QString TexteHorsPilulier(const std::vector<T_hp> &tabhp);
/// Lines of that box (the box prints in 7 pt from 7 lines on).
int LignesHorsPilulier(const std::vector<T_hp> &tabhp);

/// The dossier logo for the compartments: a JPEG is brought to a longer
/// side of 320 pixels and its copy written to the work file `tempo`; any
/// other picture is taken as it is. A null picture when it cannot be read.
QImage LogoAlveole(const QString &fichier, const QString &tempo);

/// Where the sheets keep their copy of the logo: "tempo" in the application folder.
QString FichierTempo();

/// The sheets, made for one patient and one week. partiel: only part of the
/// patient's lines is printed (from the treatment window's selection).
std::unique_ptr<report::Report> CreeTQRSEMAINE(const ContexteFeuille &c, bool partiel);
std::unique_ptr<report::Report> CreeTQRsupplement(const ContexteFeuille &c, bool partiel);
std::unique_ptr<report::Report> CreeTQRmixte(const ContexteFeuille &c, bool partiel);
/// One page (ContexteFeuille::page) of the list model; supplement: the
/// extra dose times of every page.
std::unique_ptr<report::Report> CreeTQRSEMAINELISTE(const ContexteFeuille &c, bool partiel, bool supplement);

FabriqueFeuille FabriqueSemaine(bool partiel);
FabriqueFeuille FabriqueSupplement(bool partiel);
