#pragma once
// What the two lists "with aspect" share (the distributed drugs and the
// treatments per patient): the drug base's card of a drug as they print it,
// the main window's patient list walked as it stands on a cursor of their
// own, and their page foot.
//
//   FicheAspect f = LitFicheAspect(DataModuleDib, ligne.codeCip);
//   if (f.trouvee) ... f.aspect, f.classe, f.horsPilulier, f.photo
//
//   db::Dataset patients(&dm.ADOConnection1);
//   OuvreListePrincipale(patients, contexte.RequeteDeBase, contexte.ParametresRequete);

#include "platform/report/report.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TDataModuleDib;
namespace db { class Dataset; }

/// A drug as the lists print it. Only a code that exactly one row of the
/// reference table holds is described; any other prints blank.
struct FicheAspect {
    bool trouvee = false;
    /// The reference table's aspect; when it is empty or says "ABSENCE…", the
    /// pharmacy's complement (T_BcbSupp of the row's plain code) when it gave
    /// one. " " when the drug is not described.
    QString aspect = QStringLiteral(" ");
    QString classe;              // the therapeutic class's label, "" when none
    bool horsPilulier = false;   // the reference row's outside-organizer flag
    QImage photo;                // SURPRISE180; null when none or unreadable
};

/// The card of a drug by its plain code; blank when the drug base is closed.
FicheAspect LitFicheAspect(TDataModuleDib *dib, const QString &code, bool avecClasse = true, bool avecPhoto = true);

/// Opens the cursor on the main list's query as its command handed it (its
/// lines, order included, and the values bound to them): a cursor of the
/// caller's, so the main list's current patient never moves.
void OuvreListePrincipale(db::Dataset &patients, const QStringList &requete, const QVariantMap &parametres);

/// The foot of a list's pages: the date and time of printing at the left, the
/// page number at the right, over the width in millimetres.
void PiedListe(report::Band &pied, double largeurMm);

/// Width in millimetres of a picture shown at that height, its proportions
/// kept (0 for a picture without height).
double LargeurPhoto(const QImage &photo, double hauteurMm);
