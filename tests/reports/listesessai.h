#pragma once
// What the tests of the lists with aspect, the renewal, the control reports
// and the history start from: the drug base of the tests with a drug whose
// aspect says "ABSENCE" (and the pharmacy's complement for it), a code the
// base holds twice and a photo, and readers of printed pages.

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/report/pagemodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace listes {

/// Codes of the drug base of the tests.
inline const QString kCodeAbsence = QStringLiteral("3400001");     // ASPECT "ABSENCE DE DESCRIPTION", complement
inline const QString kCodeDouble = QStringLiteral("3400002");      // two rows of the reference table
inline const QString kComplement = QStringLiteral("Gélule rouge et blanche (description de la pharmacie)");

/// A JPEG photo of a drug box, 3 wide for 2 high.
QByteArray Photo();

/// The drug base of fixtures::BaseDibEssai with the drugs above, and a photo
/// on the Doliprane.
void CompleteBase(TDataModuleDib &dib);

/// Texts of the items of that name on every page, in order, a wrapped text on one line.
QStringList Textes(const report::Document &doc, const QString &nom);

/// The document written as PDF in a temporary file and read back by pdftotext.
QString TextePdf(const report::Document &doc);

} // namespace listes
