#pragma once
// The XML readers' tables written out as readable text, one field a line
// (only the fields that hold something), to compare two readings or keep a
// snapshot beside a fixture.

#include "exchange/tablesxml.h"

#include <QString>

namespace banc {

QString DecritTable(const TableOrdonnances &t);
QString DecritTable(const TableResidents &t);
QString DecritTable(const TableBeneficiaires &t);

} // namespace banc
