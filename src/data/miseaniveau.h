#pragma once
// The schema upgrade run by the data modules when a dossier or the drug base
// does not open as declared: a safety copy of the file next to it (with the
// shared file-copy routine), then the upgrade against the model file in one
// transaction, under the wait cursor.

#include "platform/db/comparateur.h"

#include <QString>

/// Upgrades the file `base` to the tables of the file `modele`; one
/// information message per column left as it was ("Impossible d'ajouter ...",
/// "Impossible de modifier ..."). True when it ran to its end. Throws
/// db::DbError, with the file unchanged, when the safety copy cannot be made,
/// the model cannot be read or a table cannot be created. The safety copy is
/// made with CopieFichier unless another copy routine is given.
bool MiseANiveauBase(const QString &modele, const QString &base, const db::CopieFichierFn &copie = {});
