#pragma once
// The week the report tests print: Monday 18/03/2024 to Sunday 24/03, a
// patient "DURAND Jean (12)" and lines that show every kind of row.

#include "data/datamodule1.h"
#include "platform/report/pagemodel.h"
#include "reports/qrrapports.h"

#include "fixtures/semaineessai.h"

#include <QString>
#include <QVariantMap>

namespace rapport {

/// Columns of a line the weekly engines' builder does not write
/// (COMMENTAIREAUBESOIN, DATEPEREMPTION, NOLOT1, DLU1, FREQUENCEJOUR, QTEDIV1, D01...).
void Colonnes(TDatamodule1 &dm, int noPrescrip, const QVariantMap &valeurs);

/// The report of a kind laid out for the patient and the week of the tests.
report::Document Lance(EtatRapportSemaine &etat, const OptionsRapport &options = {});

/// The height of the n-th drug row of a page (0-based), in design units.
double HauteurLigne(const report::Page &page, int n);

/// Every page's items as one page, in page order (texts of a report that runs over pages).
report::Page Tout(const report::Document &doc);

/// Texts of the items of that name on a page, in order.
QStringList Textes(const report::Page &page, const QString &nom);

/// The lines of every kind the weekly report prints, for the patient:
/// as needed, outside the organizer, two ordinary lines (one starting on
/// Wednesday), a manual line, an unknown quantity, extra dose times, a line
/// archived on Wednesday, one archived the day before the week, and one due
/// on no day of the week. Returns their NOPRESCRIP by name.
QMap<QString, int> LignesCompletes(TDatamodule1 &dm, int patient);

} // namespace rapport
