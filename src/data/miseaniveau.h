#pragma once
// The schema upgrade run by the data modules when a dossier or the drug base
// does not open as declared: a safety copy of the file next to it (with the
// shared file-copy routine, under the file's write lock), then the upgrade
// against the model file in one transaction, under the wait cursor.

#include "platform/db/comparateur.h"

#include <QString>

#include <functional>

/// Upgrades the file `base` to the tables of the file `modele`; one
/// information message per column left as it was ("Impossible d'ajouter ...",
/// "Impossible de modifier ..."). True when it ran to its end. Throws
/// db::DbError, with the file unchanged, when the file is locked or read-only
/// (no copy made), the safety copy cannot be made, the model cannot be read
/// or a table cannot be created. The safety copy is made with CopieFichier
/// unless another copy routine is given.
bool MiseANiveauBase(const QString &modele, const QString &base, const db::CopieFichierFn &copie = {});

/// How the opening of a data file ended.
struct OuvertureBase {
    enum class Issue {
        Ouverte,              // opened and as declared
        Illisible,            // missing, not a database, or not the kind of file expected
        MiseANiveauEchouee,   // did not match, and the upgrade failed
        NonConforme,          // does not match (after the upgrade, when one ran), or failed otherwise
        Verrouillee,          // another workstation holds its lock
        LectureSeule,         // the file or its folder cannot be written
        Endommagee,           // some of its pages can no longer be read
    };
    Issue issue = Issue::Ouverte;
    QString detail;           // the fault found, or the upgrade's own error ("" when it gave none)
    bool misANiveau = false;  // the upgrade ran
};

/// Opens a data file, checks it and, when it does not match its declaration,
/// upgrades it once and opens it again. `ouvreEtSonde` opens the file and
/// returns the first difference of its tables from their declaration ("" when
/// none) or throws db::DbError, whose kind gives the issue (no upgrade then);
/// `ferme` closes it again after a fault; `miseANiveau` (may be empty: no
/// upgrade) upgrades the closed file, true when it ran to its end. The file
/// is left open only when the result is Ouverte.
OuvertureBase OuvreEtMetANiveau(const std::function<QString()> &ouvreEtSonde, const std::function<void()> &ferme,
                                const std::function<bool()> &miseANiveau);
