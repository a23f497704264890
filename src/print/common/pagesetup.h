#pragma once
// The page setup every report form runs as it starts: the printer and the
// copies chosen in the print dialog, the output bin named by the
// workstation setting of the form's group, monochrome when the dossier asks
// for it, two-sided printing for the reports that offer it, and for
// organizer sheets and labels the margins and the label height.

#include "platform/report/report.h"

#include <QString>

#include <functional>
#include <optional>

/// The groups of report forms, each with its own page setup.
enum class GroupeEtat {
    Semainiers,             // weekly sheets and supplements: BacEtiquette, margins
    SemainiersEtiquettes,   // weekly label-row sheets: BacEtiquette, margins, label height
    SupplementMensuel,      // monthly supplement: BacEtiquette, margins
    CartesEtEtiquettes,     // monthly and sequential cards, outside-organizer labels: BacMensuel, margins, label height
    EtiquettesAVK,          // anticoagulant labels: BacMensuel, margins
    RapportsRectoVerso,     // reports that may print two-sided: BacParDefaut, duplex
    Rapports,               // ordinary reports: BacParDefaut
    DroitOubli,             // erasure certificate: printer and copies only
};

/// The output bin of a bin name, compared exactly ("First", "Upper", "Lower",
/// "Middle", "Manual", "Envelope", "EnvManual", "Auto", "Tractor",
/// "SmallFormat", "LargeFormat", "LargeCapacity", "Cassette", "Last");
/// nothing for any other text, which leaves the form's designed bin.
std::optional<QString> BacParNom(const QString &nom);

/// Whether the open dossier prints in monochrome (T_MISC.IMPRESSIONNB);
/// without an open dossier, reports print in colour.
bool ImpressionNB();

/// Label height in millimetres from the setting: 0 reads as 28.4, rounded to
/// the tenth of a millimetre.
double HauteurEtiquetteMm();

/// Printer and copies from the print dialog (steps every group shares).
void AppliqueImprimante(report::Report &etat);

/// The whole page setup of a group. detailEtiquette is the band that takes
/// the label height (the detail band when none is given).
void MiseEnPage(report::Report &etat, GroupeEtat groupe, report::Band *detailEtiquette = nullptr);
