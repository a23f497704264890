#pragma once
// The sheets of the weekly models with a drawn drug table:
//  - TQRmodeleTableau, "Semainier Tableau": the mixed sheet's header and day
//    rows, its numbered list replaced by the drawn table of 15 drugs (the
//    quantity at each dose time, a mark for each day of the week);
//  - TQRmodelePhoto, "Semainier personnalisable": a table of 10 drugs with
//    their photos and two remark lines, the identity lines, the pictures and
//    the lines of each compartment chosen by the dossier's PP options;
//  - TQRsupplementPhoto, the extra dose times 5 to 8 of both, under the
//    customizable header titled "Suppléments";
//  - TQRBiogaran1, "Modèle Biogaran": one page of the list staging laid out
//    for the lab's organizer, 11 drugs in its table, turned captions and
//    dates, a QR Code; in supplement mode the extra dose times.
// They read the staged rows of T_PRINT in NUMERO order, the patient on
// which the shared patient cursor stands, the T_MISC options and the week's
// tables, as the other weekly sheets do.

#include "print/common/formulaire.h"
#include "print/weekly/semainiernumero.h"

#include <QImage>
#include <QString>

#include <array>
#include <memory>

class TDataModuleDib;
namespace db { class Dataset; }
namespace report { class Report; }

/// The choices of the customizable sheet (T_MISC columns PP...), read once.
/// A value outside the list the preferences offer keeps what the element
/// shows by default (see the texts below).
struct OptionsPersonnalisable {
    int photoTete = 0;        // PPPHOTOTETE: 0 blank, 1 patient photo, 2 dossier logo
    int photoAlveole = 0;     // PPPHOTOALVEOLE: 0 blank, 1 photo, 2 logo, 3 pictograms, 4 bar codes
    std::array<int, 7> libZ{};   // PPLIBZ1 .. PPLIBZ7: the identity lines
    int libObs1 = 0, libObs2 = 0;   // PPLIBOBS1, PPLIBOBS2: the remark lines of a drug
    int alveoleZ1 = 0, alveoleZ2 = 0, libAlveole = 0;   // PPALVEOLEZ1, PPALVEOLEZ2, PPLIBALVEOLE

    static OptionsPersonnalisable lit(db::Dataset &misc);
};

/// "F - Née le 01/02/1930", "M - Né le  -" (the date, or " -" when not set).
QString TexteSexeNaissance(const formulaire::Entete &e);
/// SERVICE + " " + room + " " + bed + " ".
QString TexteServiceChambreLit(const formulaire::Entete &e);
/// "Ch:" + room.
QString TexteChambre(const formulaire::Entete &e);

/// Identity line `zone` (1 to 7) of the customizable header for the option
/// value: lines 1 to 3 name the establishment, the patient or the pharmacy
/// (another value: the establishment, the patient's NOM, the pharmacy, as
/// the lines show by default); lines 4 to 7 the birth, the service, the
/// doctor, who prepared and when (another value: empty).
QString TexteZone(int zone, int valeur, const formulaire::Entete &e, rtl::TDateTime aujourdhui,
                  const QString &utilisateur);
/// Line 1 to 3 of compartment k (1..4) on the day: the time word and the
/// date, or the patient; line 3 the birth, service or room.
QString TexteLigneAlveole(int ligne, int valeur, int k, rtl::TDateTime jour, const formulaire::Entete &e);
/// The remark line of a drug for PPLIBOBS1 / PPLIBOBS2: its posology
/// remark, DCI, the pharmacist's note, batch and use-by date, aspect.
QString TexteRemarque(int valeur, const T_distri &d);

/// The photo of a drug from the drug base: the picture of the one drug row
/// of that code; a blank picture when none, several, or no readable photo.
QImage PhotoMedicament(TDataModuleDib *dib, const QString &code);

/// The text of the lab sheet's QR Code: the key "qrcode" of the group
/// "Biogaran" of "serveurs.ini" in the application folder; empty (no QR
/// Code) when the file or the key is missing.
QString TexteQRCodeLabo(const QString &repApplication);

std::unique_ptr<report::Report> CreeTQRmodeleTableau(const ContexteFeuille &c, bool partiel);
std::unique_ptr<report::Report> CreeTQRmodelePhoto(const ContexteFeuille &c, bool partiel);
/// cases: the slots of a page of the main sheet (15 table, 10 customizable):
/// the header lists them, so that each day prints under the slots it names.
std::unique_ptr<report::Report> CreeTQRsupplementPhoto(const ContexteFeuille &c, bool partiel, int cases);
/// One page (ContexteFeuille::page) of the lab model; supplement: the extra
/// dose times of every page.
std::unique_ptr<report::Report> CreeTQRBiogaran1(const ContexteFeuille &c, bool partiel, bool supplement);
