#pragma once
// Application-wide state of the data layer, set at start-up and by the
// dossier and login windows.

#include "platform/rtl/datetime.h"

#include <QImage>
#include <QString>

inline QString RepApplication;          // the application folder (current folder at start)
inline QString CheminBase;              // path of the open dossier
inline bool BaseBelgique = false;       // Belgian mode ("BaseBelgique.mdb" present)
inline QString CodePays = QStringLiteral("FRA");
inline QString UtilisateurCourant;      // pseudonym of the logged-in user
inline bool DroitModification = false;  // the current user may modify
inline int IndexImprimanteChoisie = -1; // printer chosen in the print dialog (position in its list)
inline QString NomImprimanteChoisie;     // name of that printer, which the reports print on
inline rtl::TDateTime DateDebutImpression = 0;
inline QImage PhotoImportee;          // picture of the last photo import
inline bool ImpressionFaite = false;    // set once an organizer sheet was really printed
