/*
 * ListRows holds its rows in a vector with a cursor index; value() reads the row under the cursor,
 * trying the exact field name first and then a case-insensitive scan.
 */
#include "platform/report/rows.h"

namespace report {

ListRows::ListRows(std::vector<QVariantMap> rows) : m_rows(std::move(rows)) {}

void ListRows::append(const QVariantMap &row) { m_rows.push_back(row); }

void ListRows::clear()
{
    m_rows.clear();
    // Without this reset, rows appended later would sit before a stale cursor.
    m_pos = 0;
}

QVariant ListRows::value(const QString &field) const
{
    if (eof())
        return {};
    const QVariantMap &row = m_rows[size_t(m_pos)];
    auto it = row.constFind(field);
    if (it != row.constEnd())
        return it.value();
    // When several keys differ only by case, the first in map key order wins.
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return i.value();
    return {};
}

} // namespace report
