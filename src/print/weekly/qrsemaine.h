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

#include "print/weekly/feuillesemaine.h"

#include <QString>

#include <memory>

namespace report { class Report; }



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
