#pragma once
// Files of the application folder are named without regard to case
// ("Basevide.mdb" and "BaseVide.mdb" are the same file), as on the
// pharmacy's former system.

#include <QString>

/// Path of the entry of the folder whose name equals nom without regard to
/// case (the exact spelling first); folder + "/" + nom when there is none.
QString TrouveFichier(const QString &dossier, const QString &nom);
/// True when the folder holds a file of that name, without regard to case.
bool FichierPresent(const QString &dossier, const QString &nom);
