#pragma once
// The printed monthly card of one patient for one dose time, and its
// supplement sheets.
//
// The sheet: a header with the numbered list of organizer lines 1 to 10
// (quantity of each dose time, photo, comment and batch lines), the period,
// the dose time's title, the patient and information lines the dossier
// chose, the picture, the colour disc, "Page 1/n" and the box of the lines
// given outside the organizer; below it one row of 4 day cells per staged
// T_PRINT row (date, the numbers to put in, the pieces, the outside-organizer
// lines of the day).
//
// A supplement sheet k (2 to n) lists lines 10(k-1)+1 to 10k under the same
// header, with a cutting guide below: the upper part is stuck to the back of
// the organizer.
//
//   ContexteFeuilleMensuelle c{dm, carte, t, 1, TitreHoraire(t, lignes)};
//   std::unique_ptr<report::Report> feuille = CreeFeuilleMensuelle(c);

#include "print/monthly/mensuel.h"

#include <QString>

#include <memory>

class TDatamodule1;
namespace report { class Report; }

struct ContexteFeuilleMensuelle {
    TDatamodule1 &dm;
    const CarteMensuelle &carte;
    int horaire = 1;        // the dose time 1 to 8
    int page = 1;           // 1 the sheet; 2 to carte.pages() the supplements
    QString titre;          // the dose time's title (TitreHoraire)
};

/// The sheet (TQRmodeleMensuel): reads the staged rows of T_PRINT and
/// T_DETAILPRINT as it starts.
std::unique_ptr<report::Report> CreeFeuilleMensuelle(const ContexteFeuilleMensuelle &c);
/// A supplement sheet (TQRmodeleMensuelSupplement), one page.
std::unique_ptr<report::Report> CreeSupplementMensuel(const ContexteFeuilleMensuelle &c);

/// The posology of an outside-organizer line on the card, from its first
/// day's quantities: "Matin:1 Soir:1/2 ", " Si besoin", " (Manuel)" (the
/// sheet only), then the remark (cleaned on the sheet).
QString PosologieMensuelle(const LigneMensuelle &e, bool feuille);
/// A quantity in the supplement's boxes: "0.##", "??" when not known.
QString QuantiteSupplement(double q);
