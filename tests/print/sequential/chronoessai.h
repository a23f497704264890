#pragma once
// What the tests of the sequential card share: the period of the worked
// example, the staging tables read back as text, and the expected dumps
// kept beside the tests.

#include "data/datamodule1.h"
#include "platform/report/pagemodel.h"
#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

namespace chrono {

/// The first day of the tests' cards: Friday 01/03/2024.
inline const rtl::TDateTime Debut = rtl::encodeDate(2024, 3, 1);

/// T_PRINT in NOPRINT order (the order the engine wrote it), one line a row,
/// "NUMERO|DATEETIQ|OBS1|DETAIL1|NBCACHET1" (dates "dd/MM/yyyy", 99999 as
/// it is, an empty column "-"), each followed by its T_DETAILPRINT lines
/// "  > LIBELLE|QTE|flags|NODISTRI|NOPAGE" (flags HP, AB, M, V).
QStringList Releve(TDatamodule1 &dm);

/// The lines of an expected dump in tests/print/sequential/donnees.
QStringList Attendu(const QString &fichier);

/// The item of an element whose box starts inside the compartment at that
/// column (1..4) and row (1..7) of the page (margins and label height of the
/// workstation's settings, as the card lays them out), or nullptr.
const report::PageItem *DansAlveole(const report::Page &p, const QString &nom, int colonne, int rangee);

/// Sets the patient's extra dose times HDIV5 .. HDIV8 ("hh:mm", empty: not set).
void HeuresPatient(TDatamodule1 &dm, int noPatient, const QStringList &heures);

} // namespace chrono
