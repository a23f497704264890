#pragma once
// The fullest realistic residents and a random sweep written into a dossier
// for the lists and control reports, with what each list must show of them,
// and their printed pages read back from a PDF.
//
//   const auto residents = pleins::Residents(dm, pleins::Population::Pleins);
//   pleins::PrepareListes(dm, residents);
//   const QString texte = pleins::TexteLu(documents, dossier);

#include "data/datamodule1.h"
#include "platform/report/pagemodel.h"
#include "platform/rtl/datetime.h"

#include "fixtures/residents.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pleins {

enum class Population {
    Pleins,     // « DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine » and the two other fullest residents
    Balayage,   // random realistic residents from a fixed seed
    PleineLongueur,   // the three residents whose every stored text is at its column's width
    LieuxReels, // random realistic residents with services, rooms and beds as care homes name them
};

/// The day the lists are printed for: every line's alert, check and start.
rtl::TDateTime Jour();
/// The prescriber written on every line.
inline const QString Prescripteur = QStringLiteral("Dr VAN DEN BERGHE-LAMBERT DE LA HAYE");

/// The residents of the population written into the dossier, every one
/// active, each line prescribed by Prescripteur (at full length: by
/// essai::PrescripteurPlein, its 255 characters), its alert and its check on
/// Jour(), and one week printed from Jour() in the history.
std::vector<essai::Resident> Residents(TDatamodule1 &dm, Population p);

/// Every drug of the residents, each once.
QStringList Medicaments(const std::vector<essai::Resident> &residents);

/// The documents written as one PDF each in the folder, read back in drawing
/// order, every blank removed.
QString TexteLu(const std::vector<report::Document> &documents, const QString &dossier);

} // namespace pleins
