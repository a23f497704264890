#pragma once
// Study rows, follow-up rows and events written straight into a test
// dossier, for the tests of the follow-up sheet, the letters and the study file.

#include "data/datamodule1.h"
#include "platform/rtl/datetime.h"

#include <QString>
#include <QVariantMap>

#include <array>

namespace essai {

/// A T_ETUDEPATIENT row with these columns (others at their defaults); its key.
int AjouteEtude(TDatamodule1 &dm, const QVariantMap &colonnes);
/// A T_SUIVI row of a patient and line, day, codes of dose times 1 to 8.
void AjouteSuivi(TDatamodule1 &dm, int noPatient, int noPrescrip, rtl::TDateTime jour, std::array<int, 8> codes);
/// A T_EVENEMENT row.
void AjouteEvenement(TDatamodule1 &dm, int noPatient, rtl::TDateTime jour, int type,
                     const QString &libelle = QString(), const QString &notes = QString());
/// The study table opened on its row of that key, as the list window holds it.
void OuvreEtude(TDatamodule1 &dm, int cle);

} // namespace essai
