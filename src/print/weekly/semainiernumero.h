#pragma once
// The staging of the weekly models by number: after the day computation each
// model writes one T_PRINT row per day (rows 1 to 7 from the last day back to
// the first; the models by number add rows 8 to 14 for slots 16 to 30) with
// the T_DETAILPRINT lines of its compartments, through one of the writers
// below. The sheets are made by factories (FabriqueFeuille) from a
// ContexteFeuille: the week's tables and the staged rows with their
// compartment lines. The command that prints them is CommandeSemainier
// (commandesemainier.h).

#include "print/organizer/lignesprint.h"
#include "print/organizer/semainier.h"

#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

namespace report { class Report; }

/// Display format of DATEETIQ on the by-number sheet.
inline const QString FormatDateSemainierNumero = QStringLiteral("dddd dd mmm yyyy");
/// Slots listed on one page of the by-number sheet.
inline constexpr int CasesParPage = 15;
/// Slots listed on one page of the customizable sheet.
inline constexpr int CasesParPagePersonnalisable = 10;

/// Milliseconds the mixed and table models wait before their supplement sheet.
inline constexpr int PauseSupplementMixte = 1000;

/// A dose time served by the weekly organizer (HORi 0: weekly and monthly, 1: weekly only).
inline bool HoraireHebdo(int hor) { return hor == 0 || hor == 1; }


/// The weekly models this command prints, by TypeSemainier.
enum class ModeleSemainier {
    Numero = 0,   // "Semainier par numéro"
    Liste = 1,    // "Semainier en liste"
    Mixte = 2,    // "Semainier par numéro + HP"
    Tableau = 3,  // "Semainier Tableau"
    Personnalisable = 4,  // "Semainier personnalisable"
    Biogaran = 5, // "Modèle Biogaran", the lab's organizer: staged as the list model
};

/// Slots on the first page of a model's sheet (the others go to page 2):
/// 10 for the customizable sheet, 15 for the others.
int CasesParPageModele(ModeleSemainier modele);


/// What the writers need of the patient, the dossier and the workstation.
struct ContexteEcriture {
    PresenceSemaine presence = PresenceSemaine::tousLesJours();
    std::array<int, 8> hor{};            // HOR1 .. HOR8: 0 weekly and monthly, 1 weekly only, 2 monthly only
    bool comptageLitteral = false;       // T_MISC.COMPTAGELITERAL
    bool comptage3Quarts = false;        // T_MISC.COMPTAGE3QUARTS
    bool nePasImprimerHP = false;        // NePasImprimerlesHP
    bool auBesoinSurAlveole = false;     // ImpressionAuBesoinSurAlveole
    bool queLesHP = false;               // QuelesHP
    bool imprimerPilulierVide = false;   // T_MISC.IMPRIMERPILULIERVIDE
    int casesParPage = CasesParPage;     // slots of page 1; the next ones go to page 2
};

/// Writes a line into a row; page is 1 or 2. Sets supplement when the
/// supplement sheet is needed.
using EcrivainLigne = std::function<void(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s,
                                         const ContexteEcriture &c, int page, bool &supplement)>;

/// The by-number writer (EcritPrintNumero): slot numbers in the
/// compartments, "HP" marks for the lines outside the organizer.
void EcritPrintNumero(LignePrint &row, const LigneSemainier &l, const SemaineCalculee &s,
                      const ContexteEcriture &c, int page, bool &supplement);
/// The mixed writer (EcritPrintMixte): as by number, plus a compartment line
/// for each outside-organizer line and dose time 1 to 4, and the marks of the
/// slots not renewable or stopping during the week.
void EcritPrintMixte(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                     int page, bool &supplement);

/// The table writer (EcritPrintTableau) of the table and customizable
/// models: as the mixed writer, with "(Ref n Qté:...)" pieces at the extra
/// dose times, and the lines outside the organizer listed there too
/// (" (1 NAME à 14:00)"); the page holds the slots up to c.casesParPage.
void EcritPrintTableau(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                       int page, bool &supplement);

/// Stages 4 and 5 of the models by number: the rows of the week (7, or 14
/// when more than c.casesParPage slots), each line written by the model's writer. Marks
/// the slots not given on a day within their dates as Discontinu.
std::vector<LignePrint> LignesNumero(SemaineCalculee &s, const JourSemainier &jour, const ContexteEcriture &c,
                                     bool &supplement, const EcrivainLigne &ecrit = EcritPrintNumero);


/// What a sheet form is made from.
struct ContexteFeuille {
    TDatamodule1 &dm;
    const SemaineCalculee &semaine;
    int noPatient = 0;
    QString nomPatient;           // the patient's line in the print window's list
    /// The staged rows, as written to T_PRINT and T_DETAILPRINT, with what the
    /// tables do not keep (the counts left open by an unknown quantity).
    const std::vector<LignePrint> *lignes = nullptr;
    TDataModuleDib *dib = nullptr; // the drug base (drug photos); may be null
    int page = 1;                 // the list model: the page printed (NOPAGE of its lines)
    int pages = 1;                // the list model: the week's page count

    /// The staged row of that NUMERO, or nullptr.
    const LignePrint *ligne(int numero) const;
};
using FabriqueFeuille = std::function<std::unique_ptr<report::Report>(const ContexteFeuille &)>;


